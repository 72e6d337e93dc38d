/*
 * Exercises which settings the editor classes publish and whether those settings survive a trip
 * through a component stream. Tests that work on bare property objects ask the property table
 * whether a name exists and whether its value would be written, before and after a setter runs.
 * Tests that work on forms build named components, write the form, read it into a second form and
 * look the components up there by name, so the name given on the way in is the key on the way out.
 * Classes a reader has to create must be known by name before reading starts, which is why those
 * tests register classes first. The small helpers at the top judge storage and compare bitmaps;
 * table rows of name and setter drive the loops.
 */
#include <gtest/gtest.h>

#include "platform/gfx/ImageList.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WindowSystem.h"
#include "suite/data/cxVariants.h"
#include "suite/editors-extra/cxBlobEdit.h"
#include "suite/editors-extra/cxButtons.h"
#include "suite/editors-extra/cxEditRepositoryItems.h"
#include "suite/editors-extra/cxHyperLinkEdit.h"
#include "suite/editors-extra/cxImage.h"
#include "suite/editors-extra/cxImageComboBox.h"
#include "platform/gfx/Picture.h"
#include "suite/editors-extra/cxMRUEdit.h"
#include "suite/editors-extra/cxRadioGroup.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// True when a writer would have something to write: the property is published, its stored
// condition holds and its value differs from the default. An unknown name records a failure here
// as well as giving false, so an EXPECT_FALSE around this call cannot pass because of a misspelt
// or unpublished name.
bool Stored(TObject* O, const char* Name) {
  PPropInfo Info = GetPropInfo(O, Name);
  EXPECT_NE(Info, nullptr) << Name;
  return Info != nullptr && IsStoredProp(O, Info) && !IsDefaultPropValue(O, Info);
}

TEST(ExtraEditorsPublished, DefaultsAreNotWrittenAndChangedValuesAre) {
  auto Link = TcxCustomEditProperties::Create(TcxHyperLinkEditProperties::StaticClass(), nullptr);
  auto Mru = TcxCustomEditProperties::Create(TcxMRUEditProperties::StaticClass(), nullptr);
  auto Image = TcxCustomEditProperties::Create(TcxImageComboBoxProperties::StaticClass(), nullptr);
  auto* L = static_cast<TcxHyperLinkEditProperties*>(Link.get());
  auto* M = static_cast<TcxMRUEditProperties*>(Mru.get());
  auto* I = static_cast<TcxImageComboBoxProperties*>(Image.get());
  auto Picture = TcxCustomEditProperties::Create(TcxImageProperties::StaticClass(), nullptr);
  auto* G = static_cast<TcxImageProperties*>(Picture.get());
  // One row is one published name and a setter that moves it off its default. The setters capture
  // by reference, so they act on the same objects that the Object column points to.
  struct Case {
    TObject* Object;
    const char* Name;
    std::function<void()> Set;
  } Cases[] = {
      {L, "LinkColor", [&] { L->SetLinkColor(clRed); }},
      {L, "SingleClick", [&] { L->SetSingleClick(true); }},
      {L, "StartKey", [&] { L->SetStartKey(0); }},
      {L, "AutoSelect", [&] { L->SetAutoSelect(true); }},
      {M, "MaxItemCount", [&] { M->SetMaxItemCount(5); }},
      {M, "ShowEllipsis", [&] { M->SetShowEllipsis(false); }},
      {I, "ImageAlign", [&] { I->SetImageAlign(iaRight); }},
      {I, "ShowDescriptions", [&] { I->SetShowDescriptions(false); }},
      {I, "DefaultImageIndex", [&] { I->SetDefaultImageIndex(3); }},
      {G, "GraphicClassName", [&] { G->SetGraphicClassName("TJPEGImage"); }},
      {G, "Center", [&] { G->SetCenter(false); }},
      {G, "GraphicTransparency", [&] { G->SetGraphicTransparency(gtOpaque); }},
  };
  // Each row is tested on both sides of its setter. For MaxItemCount the untouched value must
  // count as not stored, then 5 is set and the same question must give true. StartKey goes to 0,
  // so a zero has to be recognised as a change there and not taken for an unset value.
  for (const Case& C : Cases) {
    EXPECT_FALSE(Stored(C.Object, C.Name)) << C.Name;
    C.Set();
    EXPECT_TRUE(Stored(C.Object, C.Name)) << C.Name;
  }
}

// Three editors and an image list go through the stream together, because one of the settings, the
// combo's Images, is a reference from one component to another and can only be checked with both
// on the same form.
TEST(ExtraEditorsPublished, EditorsOnAFormSurviveWritingAndReading) {
  // Declared before the forms so that it is destroyed after them; locals go in reverse order, and
  // the controls still exist while the forms are torn down.
  THarness H;
  // The stream holds class names, not types. The reader turns a name back into a class through
  // this registry, so a component class used on the form but absent from the list could not be
  // created on reading.
  RegisterClasses({TcxHyperLinkEdit::StaticClass(), TcxImageComboBox::StaticClass(), TcxImage::StaticClass(), TImageList::StaticClass(),
                   TForm::StaticClass()});
  auto Form = MakeTestForm(Rect(0, 0, 300, 200));
  Form->SetName("TourForm");
  // Built with the form as owner, like the editors below. The owner frees its components, so
  // nothing here is deleted by hand.
  auto* Images = new TImageList(16, 16, Form.get());
  Images->SetName("TransportImages");
  auto* Link = new TcxHyperLinkEdit(Form.get());
  // Called by hand after new, because C++ runs nothing by itself once the whole constructor chain
  // has finished. It comes before the editor is parented, named or given settings.
  Link->AfterConstruction();
  Link->SetParent(Form.get());
  Link->SetName("SiteLink");
  Link->Properties()->SetLinkColor(clGreen);
  Link->Properties()->SetSingleClick(true);
  Link->SetText("www.example.com");
  auto* Combo = new TcxImageComboBox(Form.get());
  Combo->AfterConstruction();
  Combo->SetParent(Form.get());
  Combo->SetName("TransportCombo");
  // Stored as a reference to another component of the form, not as a copy of the list, so the
  // image list needs a name of its own for the stream to refer to.
  Combo->Properties()->SetImages(Images);
  Combo->Properties()->SetImageAlign(iaRight);
  auto* Item = Combo->Properties()->Items()->Add();
  Item->SetDescription("火车");
  Item->SetValue(Variant(2));
  // Gets a description but no value, so that the read side can tell a value that was never set
  // from one that was.
  Combo->Properties()->Items()->Add()->SetDescription("none");
  // Equals the first item's value, which makes that item the selected one and its description the
  // text expected after reading.
  Combo->SetEditValue(Variant(2));
  auto* Photo = new TcxImage(Form.get());
  Photo->AfterConstruction();
  Photo->SetParent(Form.get());
  Photo->SetName("GuidePhoto");
  Photo->Properties()->SetGraphicClassName("");  // a class name that streams as nothing
  Photo->Properties()->SetStretch(true);
  Photo->Properties()->SetCaption("无照片");
  // An image at its defaults writes none of the control's own settings.
  for (const char* Name : {"Picture", "Enabled", "ParentColor", "TabStop", "Visible", "Align", "Anchors"})
    EXPECT_FALSE(Stored(Photo, Name)) << Name;

  // From here on the expectations look at the copy; the written form stays alive but is not
  // consulted.
  auto Copy = ReadBackForm(Form.get());
  auto* L = dynamic_cast<TcxHyperLinkEdit*>(Copy->FindComponent("SiteLink"));
  auto* C = dynamic_cast<TcxImageComboBox*>(Copy->FindComponent("TransportCombo"));
  // Fatal checks, since the pointers are dereferenced right below; the cast also gives null when a
  // component of that name has come back as another class.
  ASSERT_NE(L, nullptr);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(L->Properties()->LinkColor(), clGreen);
  EXPECT_TRUE(L->Properties()->SingleClick());
  EXPECT_EQ(L->Text(), "www.example.com");
  // The reference must point at the copy's own image list. A pointer to the list on the written
  // form would fail here, even though both lists have the same name and size.
  EXPECT_EQ(C->Properties()->Images(), Copy->FindComponent("TransportImages"));
  EXPECT_EQ(C->Properties()->ImageAlign(), iaRight);
  // Fatal because the lines below index items 0 and 1.
  ASSERT_EQ(C->Properties()->Items()->Count(), 2);
  EXPECT_EQ(C->Properties()->Items()->GetItem(0)->Description(), "火车");
  // The stream keeps integers in their smallest width: the value is equal, not of the same type.
  EXPECT_TRUE(cxVarEquals(C->Properties()->Items()->GetItem(0)->Value(), Variant(2)));
  // The second item was never given a value, so reading must leave it null and not turn it into 0
  // or an empty text.
  EXPECT_TRUE(C->Properties()->Items()->GetItem(1)->Value().IsNull());
  EXPECT_TRUE(cxVarEquals(C->GetEditValue(), Variant(2)));
  auto* ReadPhoto = dynamic_cast<TcxImage*>(Copy->FindComponent("GuidePhoto"));
  ASSERT_NE(ReadPhoto, nullptr);
  // An empty class name stands for no graphic class at all. If the empty name were lost on the
  // way, the copy would keep the class a new image editor starts with.
  EXPECT_EQ(ReadPhoto->Properties()->GraphicClass(), nullptr);
  EXPECT_TRUE(ReadPhoto->Properties()->Stretch());
  EXPECT_EQ(ReadPhoto->Properties()->Caption(), "无照片");
  // No height was set above, so this is the height the editor takes on its own, and the copy has
  // to arrive at it as well.
  EXPECT_EQ(ReadPhoto->Height(), 100);
  // Derived and not set directly: value 2 has to find item 0 among the items read, whatever order
  // the value and the items arrived in.
  EXPECT_EQ(C->Text(), "火车");
}

// A 16 x 16 glyph: a mark in its upper part over a face whose colour (the bottom-left pixel's)
// is drawn transparent, so that a picture read back upside down or shifted differs from it.
void PaintGlyph(TBitmap& B, TColor Face, TColor Mark) {
  B.SetSize(16, 16);
  B.Canvas()->Brush()->SetColor(Face);
  B.Canvas()->FillRect(Rect(0, 0, 16, 16));
  B.Canvas()->Brush()->SetColor(Mark);
  // FillRect leaves out the right and bottom edges, so the mark covers columns 1 to 12 and rows 1
  // to 8. Rows 9 to 15 stay in the face colour, including pixel (0, 15), the one that decides
  // transparency. Turned upside down, the mark would sit in rows 7 to 14 and the comparison would
  // fail.
  B.Canvas()->FillRect(Rect(1, 1, 13, 9));
}

// Compares sizes first, so that the loops never read outside the smaller bitmap, then colours
// through the canvas, which keeps a different inner pixel format from counting as a difference.
// Stops at the first mismatch. Both pointers must be non-null, so callers check a glyph's presence
// beforehand where it could be absent.
bool SamePixels(TBitmap* A, TBitmap* B) {
  if (A->Width() != B->Width() || A->Height() != B->Height()) return false;
  for (int Y = 0; Y < A->Height(); ++Y)
    for (int X = 0; X < A->Width(); ++X)
      if (A->Canvas()->Pixels(X, Y) != B->Canvas()->Pixels(X, Y)) return false;
  return true;
}

// The pictures of a form's editors are written as their graphics' bytes and come back the same:
// the image editor's picture and its menu's custom glyph, a drop-down button's glyph (which
// turns the button into a glyph button again) and a button's glyph.
TEST(ExtraEditorsPublished, PicturesAndGlyphsSurviveWritingAndReading) {
  THarness H;
  RegisterClasses({TcxImageComboBox::StaticClass(), TcxImage::StaticClass(), TcxButton::StaticClass(),
                   TForm::StaticClass()});
  auto Form = MakeTestForm(Rect(0, 0, 320, 180));
  Form->SetName("PictureForm");
  // Kept as locals of the test because they are the reference for the comparisons at the end,
  // after the written form is gone.
  TBitmap Photo, Arrow, Custom, Print;
  Photo.SetSize(60, 40);
  Photo.Canvas()->Brush()->SetColor(RGB(40, 120, 200));
  Photo.Canvas()->FillRect(Rect(0, 0, 60, 40));
  Photo.Canvas()->Brush()->SetColor(clYellow);
  // Sits off centre, in columns 10 to 29 and rows 8 to 19 of a 60 by 40 picture. Mirrored it would
  // land in columns 30 to 49, upside down in rows 20 to 31, so either change shows in the pixels.
  Photo.Canvas()->FillRect(Rect(10, 8, 30, 20));
  PaintGlyph(Arrow, clLime, clBlack);
  PaintGlyph(Custom, clAqua, clRed);
  PaintGlyph(Print, clFuchsia, clNavy);

  auto* Image = new TcxImage(Form.get());
  Image->AfterConstruction();
  Image->SetParent(Form.get());
  Image->SetName("GuidePhoto");
  Image->SetBounds(8, 8, 100, 70);
  // The photo is handed over as a PNG and not as the bitmap it was painted in, so the read side
  // can check that the graphic's class comes back along with its contents.
  TPngImage Png;
  Png.Assign(&Photo);
  Image->Picture()->SetGraphic(&Png);
  Image->Properties()->PopupMenuLayout()->SetCustomMenuItemGlyph(&Custom);
  auto* Combo = new TcxImageComboBox(Form.get());
  Combo->AfterConstruction();
  Combo->SetParent(Form.get());
  Combo->SetName("TransportCombo");
  Combo->SetBounds(120, 8, 150, 24);
  Combo->Properties()->SetButtonGlyph(&Arrow);
  auto* Button = new TcxButton(Form.get());
  Button->SetParent(Form.get());
  Button->SetName("PrintButton");
  Button->SetBounds(120, 50, 100, 30);
  Button->SetCaption("打印");
  Button->SetGlyph(&Print);

  auto Copy = ReadBackForm(Form.get());
  // Destroys the written form before anything is checked. The copy must own its pictures outright;
  // one still shared with the original would no longer exist at this point.
  Form.reset();

  auto* ReadImage = dynamic_cast<TcxImage*>(Copy->FindComponent("GuidePhoto"));
  auto* ReadCombo = dynamic_cast<TcxImageComboBox*>(Copy->FindComponent("TransportCombo"));
  auto* ReadButton = dynamic_cast<TcxButton*>(Copy->FindComponent("PrintButton"));
  ASSERT_NE(ReadImage, nullptr);
  ASSERT_NE(ReadCombo, nullptr);
  ASSERT_NE(ReadButton, nullptr);
  // The cast is itself a check: the stream must have recreated a PNG, not some other graphic
  // holding the same picture.
  auto* ReadPng = dynamic_cast<TPngImage*>(ReadImage->Picture()->Graphic());
  ASSERT_NE(ReadPng, nullptr);
  EXPECT_EQ(ReadPng->Image().Pixels, Png.Image().Pixels);
  // The picture read is the editor's value, as a picture given in code is.
  EXPECT_FALSE(ReadImage->GetEditValue().IsNull());
  // Presence is asserted before the glyph is fetched, so a lost glyph stops the test here and does
  // not reach the pixel comparison.
  ASSERT_TRUE(ReadImage->Properties()->PopupMenuLayout()->HasCustomMenuItemGlyph());
  EXPECT_TRUE(SamePixels(ReadImage->Properties()->PopupMenuLayout()->CustomMenuItemGlyph(), &Custom));
  ASSERT_TRUE(ReadCombo->Properties()->HasButtonGlyph());
  EXPECT_TRUE(SamePixels(ReadCombo->Properties()->ButtonGlyph(), &Arrow));
  EXPECT_EQ(ReadCombo->Properties()->Buttons()->GetItem(0)->Kind(), bkGlyph);
  EXPECT_TRUE(SamePixels(ReadButton->Glyph(), &Print));

  // Showing the form and letting the message queue run dry makes the controls paint with the
  // pictures they read. The saved screen is there to be looked at; no expectation reads it.
  Copy->Show();
  H.RunUntilIdle();
  H.SaveScreen(::testing::TempDir() + "pictures-read-back.png");
}

// A streamed radio group keeps its items, its default value and its read-only setting.
TEST(ExtraEditorsPublished, RadioGroupKeepsItsItemsThroughWritingAndReading) {
  THarness H;
  RegisterClasses({TcxRadioGroup::StaticClass(), TForm::StaticClass()});
  auto Form = MakeTestForm(Rect(0, 0, 300, 200));
  Form->SetName("SeatForm");
  auto* Group = new TcxRadioGroup(Form.get());
  Group->AfterConstruction();
  Group->SetParent(Form.get());
  Group->SetName("SeatGroup");
  // The items are a collection inside the properties object, so they reach the stream as part of
  // the group and not as components with names of their own.
  auto* Items = Group->Properties()->RadioItems();
  auto* Window = Items->Add();
  Window->SetCaption("靠窗");
  Window->SetValue(Variant(1));
  auto* Aisle = Items->Add();
  Aisle->SetCaption("靠过道");
  Aisle->SetValue(Variant(2));
  // Set on one item only, so that the tag also shows that settings stay with the item they belong
  // to.
  Aisle->SetTag(7);
  Group->Properties()->SetDefaultValue(Variant(2));
  Group->Properties()->SetReadOnly(true);
  // A group at its defaults writes none of the control's own settings.
  for (const char* Name : {"Caption", "Enabled", "ParentColor", "TabStop", "Visible", "Align", "Alignment"})
    EXPECT_FALSE(Stored(Group, Name)) << Name;
  // These changes have to stay below the loop above: Caption, Alignment and TabStop are among the
  // names it expects to be unwritten, and after these lines they no longer are.
  Group->SetCaption("座位");
  Group->SetAlignment(alLeftCenter);
  // Counted from 0, so this picks the aisle item, whose value is 2.
  Group->SetItemIndex(1);
  Group->SetTabStop(false);
  auto Copy = ReadBackForm(Form.get());
  auto* Read = dynamic_cast<TcxRadioGroup*>(Copy->FindComponent("SeatGroup"));
  ASSERT_NE(Read, nullptr);
  auto* ReadItems = Read->Properties()->RadioItems();
  ASSERT_EQ(ReadItems->Count(), 2);
  // The collection hands out its items by a base type, hence the cast to reach the caption, value
  // and tag. The count asserted just before makes indexes 0 and 1 valid.
  EXPECT_EQ(static_cast<TcxRadioGroupItem*>(ReadItems->Items(0))->Caption(), "靠窗");
  EXPECT_TRUE(cxVarEquals(static_cast<TcxRadioGroupItem*>(ReadItems->Items(1))->Value(), Variant(2)));
  EXPECT_EQ(static_cast<TcxRadioGroupItem*>(ReadItems->Items(1))->Tag(), 7);
  EXPECT_TRUE(cxVarEquals(Read->Properties()->DefaultValue(), Variant(2)));
  EXPECT_TRUE(Read->Properties()->GetReadOnly());
  EXPECT_EQ(Read->Caption(), "座位");
  EXPECT_EQ(Read->Alignment(), alLeftCenter);
  EXPECT_EQ(Read->ItemIndex(), 1);
  EXPECT_FALSE(Read->TabStop());
}

// Every kind of repository item written to a form stream and read back writes the same bytes
// again, and the settings the kinds share come back with it.
TEST(ExtraEditorsPublished, EveryRepositoryItemKindReadsBackEqual) {
  THarness H;
  // Class names as text, because each one is used three ways: to find the class, to name the
  // component and to check the class name of what was read.
  const char* Kinds[] = {"TcxEditRepositoryTextItem",     "TcxEditRepositoryComboBoxItem", "TcxEditRepositoryPopupItem",
                         "TcxEditRepositorySpinItem",     "TcxEditRepositoryMemoItem",     "TcxEditRepositoryCheckBoxItem",
                         "TcxEditRepositoryButtonItem",   "TcxEditRepositoryImageItem",    "TcxEditRepositoryHyperLinkItem",
                         "TcxEditRepositoryMRUItem",      "TcxEditRepositoryLookupComboBoxItem",
                         "TcxEditRepositoryMaskItem",     "TcxEditRepositoryCalcItem",     "TcxEditRepositoryDateItem",
                         "TcxEditRepositoryCurrencyItem", "TcxEditRepositoryRadioGroupItem",
                         "TcxEditRepositoryTimeItem",     "TcxEditRepositoryBlobItem",
                         "TcxEditRepositoryImageComboBoxItem"};
  // The item kinds are not registered here. They are looked up by name in the loop below, and the
  // test stops at the first one the registry does not already know.
  RegisterClasses({TcxEditRepository::StaticClass(), TForm::StaticClass()});
  TBitmap Glyph;
  PaintGlyph(Glyph, clLime, clBlack);
  auto Form = MakeTestForm(Rect(0, 0, 300, 200));
  Form->SetName("RepositoryForm");
  auto* Repository = new TcxEditRepository(Form.get());
  Repository->SetName("Repository");
  for (const char* Kind : Kinds) {
    TClass Class = GetClass(Kind);
    ASSERT_NE(Class, nullptr) << Kind;
    TcxEditRepositoryItem* Item = Repository->CreateItemEx(Class, Form.get());
    // Skips the leading T, so a TcxEditRepositoryTextItem is named cxEditRepositoryTextItem. One
    // item per kind keeps the names unique, and the checks further down build the same name to
    // find the item again.
    Item->SetName(String(Kind + 1));
    Item->Properties()->SetReadOnly(true);
    // The drop-down kinds carry a picture on their button.
    if (PPropInfo Info = GetPropInfo(Item->Properties(), "ButtonGlyph"))
      dynamic_cast<TBitmap*>(GetObjectProp(Item->Properties(), Info))->Assign(&Glyph);
  }
  // Writes a component tree into memory and returns the raw bytes. The string is sized by count up
  // front, so zero bytes in the stream are kept, and the position is set back to 0 because writing
  // leaves it at the end.
  auto Write = [](TComponent* Root) {
    TMemoryStream Stream;
    TWriter Writer(&Stream);
    Writer.WriteRootComponent(Root);
    String Bytes(static_cast<size_t>(Stream.Size()), '\0');
    Stream.SetPosition(0);
    Stream.ReadBuffer(Bytes.data(), Stream.Size());
    return Bytes;
  };
  const String First = Write(Form.get());
  TMemoryStream Stream;
  Stream.WriteBuffer(First.data(), static_cast<int>(First.size()));
  // Writing moved the position past the last byte; without going back to the start the reader
  // would find nothing to read.
  Stream.SetPosition(0);
  // Starts as an empty form; the reader fills it with the name, the repository and the items from
  // the stream.
  auto Copy = MakeTestForm(Rect(0, 0, 300, 200));
  TReader Reader(&Stream);
  Reader.ReadRootComponent(Copy.get());
  // Stronger than checking single settings: a property that is lost, altered or written in another
  // order on the second pass changes the bytes, including properties this test does not name.
  EXPECT_EQ(Write(Copy.get()), First);
  for (const char* Kind : Kinds) {
    auto* Item = dynamic_cast<TcxEditRepositoryItem*>(Copy->FindComponent(Kind + 1));
    ASSERT_NE(Item, nullptr) << Kind;
    // A reader that created a related kind in place of the right one would still pass the cast
    // above, so the exact class is compared.
    EXPECT_EQ(Item->ClassName(), String(Kind));
    // The kinds that list ReadOnly keep it.
    if (GetPropInfo(Item->Properties(), "ReadOnly") != nullptr) {
      EXPECT_TRUE(Item->Properties()->GetReadOnly()) << Kind;
    }
    // A kind that does not publish the name skips this block quietly. The list of kinds after the
    // loop is what makes sure that the drop-down kinds do publish it.
    if (PPropInfo Info = GetPropInfo(Item->Properties(), "ButtonGlyph")) {
      auto* Read = dynamic_cast<TBitmap*>(GetObjectProp(Item->Properties(), Info));
      ASSERT_NE(Read, nullptr) << Kind;
      EXPECT_TRUE(SamePixels(Read, &Glyph)) << Kind;
    }
  }
  // The drop-down kinds whose lists name the button's picture.
  for (const char* Kind : {"TcxEditRepositoryComboBoxItem", "TcxEditRepositoryPopupItem", "TcxEditRepositoryMRUItem",
                           "TcxEditRepositoryLookupComboBoxItem", "TcxEditRepositoryCalcItem", "TcxEditRepositoryDateItem",
                           "TcxEditRepositoryImageComboBoxItem"})
    EXPECT_NE(GetPropInfo(dynamic_cast<TcxEditRepositoryItem*>(Copy->FindComponent(Kind + 1))->Properties(), "ButtonGlyph"),
              nullptr)
        << Kind;
  // Plays the same part for ReadOnly: the loop checks its value only where it is published, and
  // these kinds are required to publish it.
  for (const char* Kind : {"TcxEditRepositoryComboBoxItem", "TcxEditRepositoryPopupItem", "TcxEditRepositoryMRUItem",
                           "TcxEditRepositoryCalcItem", "TcxEditRepositoryBlobItem", "TcxEditRepositoryLookupComboBoxItem"})
    EXPECT_NE(GetPropInfo(dynamic_cast<TcxEditRepositoryItem*>(Copy->FindComponent(Kind + 1))->Properties(), "ReadOnly"),
              nullptr)
        << Kind;
}

// Only one state colour is changed, so that the copy can show both that the colour came back and
// that no other state became assigned on the way.
TEST(ExtraEditorsPublished, ButtonKeepsItsKindColoursAndLayout) {
  THarness H;
  RegisterClasses({TcxButton::StaticClass(), TForm::StaticClass()});
  auto Form = MakeTestForm(Rect(0, 0, 300, 200));
  Form->SetName("ButtonForm");
  auto* Button = new TcxButton(Form.get());
  Button->SetParent(Form.get());
  Button->SetName("PrintButton");
  Button->SetKind(cxbkDropDownButton);
  Button->Colors()->SetHot(clRed);
  Button->SetSpacing(6);
  Button->SetLayout(blGlyphTop);
  // The set of assigned colours follows from the colours written; it is not written itself.
  const String Bytes = StreamBytes(Button);
  // A setting of a nested object is written under its path, so the colour appears as Colors.Hot
  // and not as Hot alone.
  EXPECT_TRUE(Stores(Bytes, "Colors.Hot"));
  EXPECT_FALSE(Stores(Bytes, "Colors.AssignedColors"));
  auto Copy = ReadBackForm(Form.get());
  auto* Read = dynamic_cast<TcxButton*>(Copy->FindComponent("PrintButton"));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->Kind(), cxbkDropDownButton);
  EXPECT_EQ(Read->Colors()->Hot(), clRed);
  // The set was not in the stream, so it must be rebuilt as Hot is read. Exact equality also fails
  // if reading marks further states as assigned.
  EXPECT_TRUE(Read->Colors()->AssignedColors() == TcxButtonStates{cxbsHot});
  EXPECT_EQ(Read->Spacing(), 6);
  EXPECT_EQ(Read->Layout(), blGlyphTop);
}

}  // namespace

#include "suite/editors-extra/cxCalendar.h"
#include "suite/editors-extra/cxDBNavigator.h"

namespace {

// The navigator's buttons and the calendar written to a form stream come back as they were:
// a button hidden in code stays hidden, a hint and an image index stay theirs.
TEST(ExtraEditorsPublished, NavigatorButtonsAndCalendarSurviveWritingAndReading) {
  THarness H;
  RegisterClasses({TcxNavigator::StaticClass(), TcxCalendar::StaticClass(), TImageList::StaticClass(),
                   TForm::StaticClass()});
  auto Form = MakeTestForm(Rect(0, 0, 400, 300));
  Form->SetName("NavForm");
  auto* Images = new TImageList(16, 16, Form.get());
  Images->SetName("NavImages");
  auto* Nav = new TcxNavigator(Form.get());
  Nav->AfterConstruction();
  Nav->SetParent(Form.get());
  Nav->SetName("Nav");
  // Belongs to the navigator and is reached through it; the single buttons are in turn parts of
  // this object, so their settings are nested two levels deep in the stream.
  TcxNavigatorControlButtons* B = Nav->Buttons();
  B->SetConfirmDelete(false);
  B->SetImages(Images);
  B->Insert()->SetVisible(false);
  B->First()->SetHint("第一条");
  B->Next()->SetImageIndex(2);
  B->Filter()->SetEnabled(false);
  // Written only when they differ: an untouched button writes nothing.
  EXPECT_FALSE(Stored(B->Last(), "Visible"));
  // Storage is asked of the button object itself, next to an untouched button as the counterpart,
  // so that hiding one button is seen not to mark another.
  EXPECT_TRUE(Stored(B->Insert(), "Visible"));
  EXPECT_TRUE(Stored(B, "ConfirmDelete"));
  auto* Calendar = new TcxCalendar(Form.get());
  Calendar->AfterConstruction();
  Calendar->SetParent(Form.get());
  Calendar->SetName("Dates");
  Calendar->SetFlatLook(false);
  Calendar->SetVisibleButtons(TDateButtons{btnToday});
  auto Copy = ReadBackForm(Form.get());
  auto* ReadNav = dynamic_cast<TcxNavigator*>(Copy->FindComponent("Nav"));
  ASSERT_NE(ReadNav, nullptr);
  TcxNavigatorControlButtons* R = ReadNav->Buttons();
  EXPECT_FALSE(R->ConfirmDelete());
  // As with any component reference, the copy has to be linked to its own image list, found by
  // name on the copy.
  EXPECT_EQ(R->Images(), Copy->FindComponent("NavImages"));
  EXPECT_FALSE(R->Insert()->Visible());
  // The value alone is not enough: the visibility must still count as stored after reading, so
  // that writing the copy once more keeps the button hidden.
  EXPECT_TRUE(R->Insert()->IsVisibleStored());
  EXPECT_EQ(R->First()->Hint(), "第一条");
  EXPECT_EQ(R->Next()->ImageIndex(), 2);
  EXPECT_FALSE(R->Filter()->Enabled());
  EXPECT_TRUE(R->Last()->Visible());
  // Counterpart to the hidden button: reading must not leave an untouched one looking as if its
  // visibility had been set.
  EXPECT_FALSE(R->Last()->IsVisibleStored());
  auto* ReadCalendar = dynamic_cast<TcxCalendar*>(Copy->FindComponent("Dates"));
  ASSERT_NE(ReadCalendar, nullptr);
  EXPECT_FALSE(ReadCalendar->FlatLook());
  EXPECT_TRUE(ReadCalendar->VisibleButtons() == TDateButtons{btnToday});
}

// A BLOB item's picture settings written to a stream come back, the empty class name too.
TEST(ExtraEditorsPublished, BlobPictureSettingsAreStreamed) {
  auto Owned = TcxCustomEditProperties::Create(TcxBlobEditProperties::StaticClass(), nullptr);
  auto* P = static_cast<TcxBlobEditProperties*>(Owned.get());
  struct Case {
    const char* Name;
    std::function<void()> Set;
  } Cases[] = {
      {"PictureAutoSize", [&] { P->SetPictureAutoSize(false); }},
      {"PictureFilter", [&] { P->SetPictureFilter("*.jpg"); }},
      {"PictureGraphicClassName", [&] { P->SetPictureGraphicClassName("TJPEGImage"); }},
      {"PictureTransparency", [&] { P->SetPictureTransparency(gtTransparent); }},
      {"ShowExPopupItems", [&] { P->SetShowExPopupItems(false); }},
      {"ShowPicturePopup", [&] { P->SetShowPicturePopup(false); }},
  };
  // The setters change the object for good, so after the loop the class name is TJPEGImage, which
  // is the starting point for the lines that follow.
  for (const Case& C : Cases) {
    EXPECT_FALSE(Stored(P, C.Name)) << C.Name;
    C.Set();
    EXPECT_TRUE(Stored(P, C.Name)) << C.Name;
  }
  // Clearing the class empties the name, and an empty name is not written. On its own that would
  // read back as the default class, so the separate flag IsPictureGraphicClassNameEmpty becomes
  // the stored property and carries the fact that there is no class.
  P->SetPictureGraphicClass(nullptr);
  EXPECT_FALSE(Stored(P, "PictureGraphicClassName"));
  EXPECT_TRUE(Stored(P, "IsPictureGraphicClassNameEmpty"));
  EXPECT_NE(GetPropInfo(P, "OnAssignPicture"), nullptr);
}

}  // namespace

#include "suite/editors-extra/cxCalc.h"
#include "suite/editors-extra/cxDBLookupComboBox.h"
#include "suite/editors-extra/cxDateEdit.h"

namespace {

// Each kind publishes the settings its list names, those it takes from its bases too, so
// that a form read from a stream gets them back whatever kind holds them.
TEST(ExtraEditorsPublished, EachKindPublishesTheSettingsItsListNames) {
  // ImmediatePost is in every list but the popup editor's own.
  const char* DropDownCommon[] = {"Alignment", "ButtonGlyph", "ReadOnly", "ValidateOnEnter",
                                  "OnChange",  "OnCloseUp",   "OnEditValueChanged", "OnInitPopup", "OnPopup",
                                  "OnValidate"};
  // Names holds what a kind must publish beyond the common list; the two are joined for the check,
  // so a name in DropDownCommon is demanded of every class in this table.
  struct Case {
    TClass Class;
    std::vector<const char*> Names;
  } Cases[] = {
      {TcxComboBoxProperties::StaticClass(),
       {"AutoSelect", "BeepOnError", "CaseInsensitive", "CharCase", "HideSelection", "IgnoreMaskBlank",
        "ImmediateDropDown", "ImmediateUpdateText", "MaskKind", "EditMask", "MaxLength", "OEMConvert",
        "PopupAlignment", "UseLeftAlignmentOnEditing", "DropDownAutoWidth", "DropDownListStyle", "DropDownRows",
        "DropDownSizeable", "DropDownWidth", "ItemHeight", "Items", "Revertable", "Sorted", "ImmediatePost"}},
      {TcxPopupEditProperties::StaticClass(),
       {"AutoSelect", "BeepOnError", "CaseInsensitive", "CharCase", "HideSelection", "IgnoreMaskBlank",
        "ImmediateDropDown", "ImmediatePopup", "MaxLength", "MaskKind", "EditMask", "OEMConvert", "PopupAlignment",
        "PopupAutoSize", "PopupClientEdge", "PopupControl", "PopupHeight", "PopupMinHeight", "PopupMinWidth",
        "PopupSizeable", "PopupSysPanelStyle", "PopupWidth", "UseLeftAlignmentOnEditing", "OnCloseQuery"}},
      {TcxMRUEditProperties::StaticClass(),
       {"AutoSelect", "BeepOnError", "CaseInsensitive", "CharCase", "DropDownAutoWidth", "DropDownListStyle",
        "DropDownRows", "DropDownSizeable", "DropDownWidth", "HideSelection", "IgnoreMaskBlank", "ImmediateDropDown",
        "ImmediateUpdateText", "ItemHeight", "MaskKind", "EditMask", "MaxLength", "OEMConvert", "PopupAlignment",
        "Revertable", "UseLeftAlignmentOnEditing", "MaxItemCount", "ShowEllipsis", "ImmediatePost"}},
      {TcxImageComboBoxProperties::StaticClass(),
       {"Items", "Images", "LargeImages", "ImageAlign", "ShowDescriptions", "DefaultDescription", "DefaultImageIndex",
        "MultiLineText", "DropDownRows", "ImmediateDropDown", "ImmediateUpdateText", "Revertable", "OnButtonClick",
        "OnCloseQuery", "ImmediatePost"}},
      {TcxDateEditProperties::StaticClass(),
       {"DateOnError", "InputKind", "MinDate", "MaxDate", "SaveTime", "ShowTime", "UseLeftAlignmentOnEditing",
        "ImmediatePost"}},
      {TcxCalcEditProperties::StaticClass(),
       {"BeepOnError", "Precision", "QuickClose", "AutoSelect", "UseLeftAlignmentOnEditing", "ImmediatePost"}},
      {TcxLookupComboBoxProperties::StaticClass(),
       {"DropDownAutoSize", "DropDownHeight", "DropDownListStyle", "DropDownRows", "DropDownSizeable",
        "DropDownWidth", "GridMode", "IncrementalFiltering", "KeyFieldNames", "ListColumns", "ListFieldIndex",
        "ListFieldNames", "ListOptions", "ListSource", "OnSortingChanged", "CharCase", "MaxLength", "ImmediatePost"}},
  };
  for (const Case& C : Cases) {
    auto Owned = TcxCustomEditProperties::Create(C.Class, nullptr);
    // Copied because the row is const and the common names are appended to it.
    std::vector<const char*> Names = C.Names;
    Names.insert(Names.end(), std::begin(DropDownCommon), std::end(DropDownCommon));
    String Missing;
    for (const char* Name : Names)
      if (GetPropInfo(Owned.get(), Name) == nullptr) Missing += String(" ") + Name;
    // Missing names are gathered into one string, so a single failure lists the whole gap. If the
    // combo box lacked Items and Sorted, the text would be " Items Sorted", with the class name
    // printed after it.
    EXPECT_EQ(Missing, "") << C.Class->Name;
  }
  // The BLOB kind has no button picture of its own.
  auto Blob = TcxCustomEditProperties::Create(TcxBlobEditProperties::StaticClass(), nullptr);
  // Checked apart from the table, since the common list asks for ButtonGlyph. The names expected
  // of this kind are therefore spelled out in full, shared ones included.
  String Missing;
  for (const char* Name : {"AlwaysSaveData", "BlobEditKind", "BlobPaintStyle", "MemoAutoReplace", "MemoCharCase",
                           "MemoMaxLength", "MemoOEMConvert", "MemoScrollBars", "MemoWantReturns", "MemoWantTabs",
                           "MemoWordWrap", "PictureAutoSize", "PictureFilter", "PictureGraphicClassName",
                           "PictureTransparency", "ShowPicturePopup", "ShowExPopupItems", "OnAssignPicture",
                           "PopupWidth", "PopupHeight", "ImmediatePost", "ReadOnly", "OnButtonClick", "OnChange",
                           "OnCloseQuery", "OnCloseUp", "OnEditValueChanged", "OnInitPopup", "OnPopup", "OnValidate"})
    if (GetPropInfo(Blob.get(), Name) == nullptr) Missing += String(" ") + Name;
  EXPECT_EQ(Missing, "");
}

}  // namespace

#include "platform/rtl/DateTime.h"
#include "suite/editors-extra/cxButtonEdit.h"
#include "suite/editors-extra/cxTimeEdit.h"

namespace {

// The button, mask, hyperlink, time and image editors publish the settings their lists name, and
// each one set on a form comes back from the form's stream: a setting that is not published,
// or published without being stored, reads back as the editor's own default.
TEST(ExtraEditorsPublished, SmallEditorsKeepEachListedSettingThroughWritingAndReading) {
  THarness H;
  RegisterClasses({TcxButtonEdit::StaticClass(), TcxMaskEdit::StaticClass(), TcxHyperLinkEdit::StaticClass(),
                   TcxTimeEdit::StaticClass(), TcxImage::StaticClass(), TForm::StaticClass()});
  auto Form = MakeTestForm(Rect(0, 0, 400, 300));
  Form->SetName("VisaForm");
  // Finishes an editor, puts it on the form and returns its properties object, not the editor. The
  // pointer belongs to the editor and is good for as long as the form lives.
  auto Place = [&](TcxCustomEdit* E, const char* AName) {
    E->AfterConstruction();
    E->SetParent(Form.get());
    E->SetName(AName);
    return E->GetActiveProperties();
  };
  TcxCustomEditProperties* Button = Place(new TcxButtonEdit(Form.get()), "PassportEdit");
  // Without a mask: a length and a letter case of its own.
  TcxCustomEditProperties* Plain = Place(new TcxButtonEdit(Form.get()), "VisaEdit");
  // One editor holds one mask, so the second mask kind needs an editor of its own.
  TcxCustomEditProperties* Masked = Place(new TcxMaskEdit(Form.get()), "CodeEdit");
  TcxCustomEditProperties* Link = Place(new TcxHyperLinkEdit(Form.get()), "SiteLink");
  TcxCustomEditProperties* Time = Place(new TcxTimeEdit(Form.get()), "DepartureTime");
  TcxCustomEditProperties* Image = Place(new TcxImage(Form.get()), "GuidePhoto");
  // Each setting with a value other than the kind's own; enumerations by their names.
  struct Case {
    // The written properties object serves both as the target of the setting and, later, as the
    // key for finding its counterpart on the copy. Rows are applied from the top down, and for
    // both masked editors MaskKind stands before EditMask, so a mask text arrives with its kind
    // already in place.
    TcxCustomEditProperties* Properties;
    const char* Name;
    Variant Value;
  } Cases[] = {
      {Button, "AutoSelect", Variant(false)},       {Button, "BeepOnError", Variant(true)},
      {Button, "CaseInsensitive", Variant(false)},  {Plain, "CharCase", Variant("ecUpperCase")},
      {Button, "ClickKey", Variant(16397 + 1)},     {Button, "EchoMode", Variant("eemPassword")},
      {Button, "HideCursor", Variant(true)},        {Button, "HideSelection", Variant(false)},
      {Button, "IgnoreMaskBlank", Variant(true)},   {Button, "MaskKind", Variant("emkRegExpr")},
      {Button, "EditMask", Variant("[A-Z]\\d{8}")}, {Plain, "MaxLength", Variant(9)},
      {Masked, "MaskKind", Variant("emkRegExprEx")}, {Masked, "EditMask", Variant("(GZ|SH)\\d\\d")},
      {Button, "OEMConvert", Variant(true)},        {Button, "ReadOnly", Variant(true)},
      {Button, "LookupItemsSorted", Variant(true)}, {Button, "UseLeftAlignmentOnEditing", Variant(false)},
      {Button, "ValidateOnEnter", Variant(false)},  {Link, "UseLeftAlignmentOnEditing", Variant(false)},
      {Link, "ReadOnly", Variant(true)},            {Time, "AutoSelect", Variant(false)},
      {Time, "BeepOnError", Variant(true)},         {Time, "HideSelection", Variant(false)},
      {Time, "ImmediatePost", Variant(true)},       {Time, "ReadOnly", Variant(true)},
      {Time, "UseLeftAlignmentOnEditing", Variant(false)}, {Time, "TimeFormat", Variant("tfHourMin")},
      {Time, "ValidateOnEnter", Variant(false)},    {Image, "ReadOnly", Variant(true)},
  };
  for (const Case& C : Cases) {
    // Fatal, so that an unpublished name is reported with its class before the setting by name is
    // tried.
    ASSERT_NE(GetPropInfo(C.Properties, C.Name), nullptr) << C.Properties->ClassName() << "." << C.Name;
    SetPropValue(C.Properties, C.Name, C.Value);
  }
  // Alignment is an object of its own and not a plain value, so it does not fit the table and is
  // set through its type. The cast holds only for kinds derived from the text editor properties,
  // which is why the image editor is not in this list.
  for (TcxCustomEditProperties* P : {Button, Link, Time})
    static_cast<TcxCustomTextEditProperties*>(P)->Alignment()->SetHorz(taRightJustify);
  // Three lines make three lookup items, the count expected from the copy.
  static_cast<TcxButtonEditProperties*>(Button)->LookupItems()->SetText("G\nE\nP");
  // The events the lists name are published; a form stream carries none of them.
  for (auto [P, Name] : {std::pair{Button, "OnValidate"}, {Button, "OnNewLookupDisplayText"}, {Button, "OnButtonClick"},
                         {Link, "OnValidate"}, {Time, "OnValidate"}, {Image, "OnAssignPicture"}})
    EXPECT_NE(GetPropInfo(P, Name), nullptr) << P->ClassName() << "." << Name;

  auto Copy = ReadBackForm(Form.get());
  // Uses EXPECT and returns null because a fatal assertion can only stand in a function that
  // returns nothing, and this one returns a pointer. A missing editor is thus noted here and stops
  // the test at the null check in the loop below.
  auto PropertiesOf = [&](const char* AName) {
    auto* E = dynamic_cast<TcxCustomEdit*>(Copy->FindComponent(AName));
    EXPECT_NE(E, nullptr) << AName;
    return E != nullptr ? E->GetActiveProperties() : nullptr;
  };
  // Pairs each written properties object with the one read under the same editor name. The written
  // form has to stay alive, since its objects are the keys and still give their class names to the
  // messages.
  const std::pair<TcxCustomEditProperties*, TcxCustomEditProperties*> Read[] = {
      {Button, PropertiesOf("PassportEdit")}, {Plain, PropertiesOf("VisaEdit")},
      {Masked, PropertiesOf("CodeEdit")},     {Link, PropertiesOf("SiteLink")},
      {Time, PropertiesOf("DepartureTime")},  {Image, PropertiesOf("GuidePhoto")}};
  auto ReadOf = [&](TcxCustomEditProperties* P) {
    for (auto [Written, R] : Read)
      if (Written == P) return R;
    // The cast is needed for the return type: both returns must deduce the same pointer type, and
    // a bare nullptr would not.
    return static_cast<TcxCustomEditProperties*>(nullptr);
  };
  for (const Case& C : Cases) {
    TcxCustomEditProperties* R = ReadOf(C.Properties);
    ASSERT_NE(R, nullptr);
    // Compared as text, since an integer may come back in a narrower type than it was written in
    // and an enumeration is given by its name in the table. For MaxLength both sides become "9".
    EXPECT_EQ(VarToStr(GetPropValue(R, C.Name)), VarToStr(C.Value)) << C.Properties->ClassName() << "." << C.Name;
  }
  for (TcxCustomEditProperties* P : {Button, Link, Time})
    EXPECT_EQ(static_cast<TcxCustomTextEditProperties*>(ReadOf(P))->Alignment()->Horz(), taRightJustify)
        << P->ClassName();
  EXPECT_EQ(static_cast<TcxButtonEditProperties*>(ReadOf(Button))->LookupItems()->Count(), 3);
  // The masks are in force on the read editors.
  auto* Passport = dynamic_cast<TcxButtonEdit*>(Copy->FindComponent("PassportEdit"));
  // Goes beyond the two property values: the kind and the text of the mask must also have been put
  // to work in the editor as it was loaded.
  EXPECT_TRUE(Passport->IsMasked());
  EXPECT_TRUE(dynamic_cast<TcxMaskEdit*>(Copy->FindComponent("CodeEdit"))->IsMasked());
  // The default ellipsis button is still the only one.
  EXPECT_EQ(Passport->Properties()->Buttons()->Count(), 1);
}

// A time editor keeps its value with the day through a form stream; its time of day is the
// value seen another way and is not written apart from it.
TEST(ExtraEditorsPublished, TimeEditorKeepsItsValueAndShowsItsTime) {
  THarness H;
  RegisterClasses({TcxTimeEdit::StaticClass(), TForm::StaticClass()});
  auto Form = MakeTestForm(Rect(0, 0, 300, 120));
  Form->SetName("TrainForm");
  auto* Edit = new TcxTimeEdit(Form.get());
  Edit->AfterConstruction();
  Edit->SetParent(Form.get());
  Edit->SetName("DepartureTime");
  PPropInfo TimeInfo = GetPropInfo(Edit, "Time");
  ASSERT_NE(TimeInfo, nullptr);
  ASSERT_NE(GetPropInfo(Edit, "EditValue"), nullptr);
  // Time is only a view of the value. Writing both would put the same fact in the stream twice,
  // with the result depending on which was read last.
  EXPECT_FALSE(IsStoredProp(Edit, TimeInfo));
  // 3 March 2003 08:15:30.
  const double Departure = EncodeDate(2003, 3, 3) + EncodeTime(8, 15, 30, 0);
  // The value counts days, with the time as the fraction: 08:15:30 is 29730 of 86400 seconds,
  // about 0.344097, added to the whole number for the day.
  Edit->SetEditValue(VarFromDateTime(Departure));
  // Taking the day off leaves a tiny rounding error in the fraction, so the check allows 1e-9 of a
  // day, which is less than a tenth of a millisecond.
  EXPECT_NEAR(GetFloatProp(Edit, TimeInfo), EncodeTime(8, 15, 30, 0), 1e-9);
  // Writing the time through its published name keeps the day.
  SetFloatProp(Edit, TimeInfo, EncodeTime(9, 45, 0, 0));
  // 09:45 is 35100 of 86400 seconds, exactly 0.40625. The fraction is replaced while the whole
  // part stays at 3 March, where a plain overwrite would have dropped the date.
  EXPECT_NEAR(VarToDateTime(Edit->GetEditValue()), EncodeDate(2003, 3, 3) + EncodeTime(9, 45, 0, 0), 1e-9);

  auto Copy = ReadBackForm(Form.get());
  auto* Read = dynamic_cast<TcxTimeEdit*>(Copy->FindComponent("DepartureTime"));
  ASSERT_NE(Read, nullptr);
  EXPECT_NEAR(VarToDateTime(Read->GetEditValue()), EncodeDate(2003, 3, 3) + EncodeTime(9, 45, 0, 0), 1e-9);
  // The stream carries no time of its own, so this has to be worked out from the value just
  // checked.
  EXPECT_NEAR(Read->Time(), EncodeTime(9, 45, 0, 0), 1e-9);
  // Exact comparison is right here because a date without a time is a whole number, which a double
  // holds without rounding.
  EXPECT_EQ(Read->StoredDate(), EncodeDate(2003, 3, 3));
  // The text shows the time of day alone, although the value behind it still includes the date.
  EXPECT_EQ(Read->Text(), "09:45:00");
}

}  // namespace
