/*
 * Puts data-aware controls on a form, binds them to a data set of three rows and checks the link
 * in both directions: the current row's value shows in the control, and the user's change reaches
 * the field. Input goes through the fixture's harness, and the message queue is drained before
 * results are read. A change moves in stages that the tests tell apart: user input puts the set in
 * dsEdit, leaving the control or posting writes the field, and Post returns the set to dsBrowse.
 * Picture controls also go through the clipboard, which has a test of its own at the end.
 */
#include <gtest/gtest.h>

#include "platform/db/ADODB.h"
#include "platform/db/Fields.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "platform/ui/Clipbrd.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

// A form with a data set of three rows and the data controls under test.
class DBCtrlsTest : public ::testing::Test, public TControlTest {
protected:
  // Declared before Source, so it is destroyed after it; Source holds a pointer to this set.
  TADODataSet Set;
  TDataSource Source;

  void SetUp() override {
    Set.FieldDefs().Add("Id", ftInteger);
    Set.FieldDefs().Add("Name", ftString, 12);
    Set.FieldDefs().Add("Price", ftFloat);
    Set.FieldDefs().Add("Paid", ftBoolean);
    Set.FieldDefs().Add("Flag", ftString, 4);
    Set.FieldDefs().Add("Notes", ftMemo);
    Set.FieldDefs().Add("Photo", ftBlob);
    // The definitions must be complete here, because the fields are made from them. The records
    // below give their values in the same order.
    Set.CreateDataSet();
    Set.AppendRecord({TDbValue::Integer(1), TDbValue::Text("桂林"), TDbValue::Float(1200.5), TDbValue::Boolean(true),
                      TDbValue::Text("Y"), TDbValue::Text("山水甲天下"), TDbValue()});
    // The lower-case "n" is deliberate: the check box tests expect it to match the value text "N".
    Set.AppendRecord({TDbValue::Integer(2), TDbValue::Text("Lijiang"), TDbValue::Float(980), TDbValue::Boolean(false),
                      TDbValue::Text("n"), TDbValue(), TDbValue()});
    // A row of nulls, with a Flag text that matches neither list of check box values.
    Set.AppendRecord({TDbValue::Integer(3), TDbValue(), TDbValue(), TDbValue(), TDbValue::Text("?"), TDbValue(),
                      TDbValue()});
    // Appending leaves the cursor on the last row; the tests start from row 1.
    Set.First();
    Source.SetDataSet(&Set);
    // A second control takes the focus when a test leaves the one under test.
    Other = Add<TEdit>(Form.get(), Rect(10, 300, 200, 322));
  }

  // Sets the source before the field name, so the control shows its value once this returns, even
  // before the form is shown. The default rectangle is the same for each call, so a test with two
  // controls passes another one for the second.
  template <class T>
  T* AddBound(const String& FieldName, TRect R = Rect(10, 10, 200, 32)) {
    auto* c = Add<T>(Form.get(), R);
    c->SetDataSource(&Source);
    c->SetDataField(FieldName);
    return c;
  }

  // Reads the data set's side, which tells written values apart from text still pending in a
  // control.
  String FieldText(const char* Name) { return Set.FieldByName(Name)->AsString(); }

  // Created in SetUp and bound to no field, so focusing it does nothing to the data set beyond
  // making the previous control lose the focus.
  TEdit* Other = nullptr;
};

TEST_F(DBCtrlsTest, EditShowsTheCurrentRowAndFollowsScrolling) {
  auto* edit = AddBound<TDBEdit>("Name");
  ShowForm();
  EXPECT_EQ(edit->Text(), "桂林");
  EXPECT_EQ(edit->MaxLength(), 12);  // the string field's size
  Set.Next();
  EXPECT_EQ(edit->Text(), "Lijiang");
  Set.Next();
  // The name in row 3 is null and shows as empty text.
  EXPECT_EQ(edit->Text(), "");
  // Rebinding on row 3 reloads the edit at once, with no scrolling needed.
  edit->SetDataField("Id");
  EXPECT_EQ(edit->Text(), "3");
  // Closing takes the fields away, so the edit has to drop its field pointer as well as its text.
  Set.Close();
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(edit->Field(), nullptr);
}

TEST_F(DBCtrlsTest, TypingEditsTheRowAndLeavingWritesTheField) {
  auto* edit = AddBound<TDBEdit>("Name");
  ShowForm();
  edit->SetFocus();
  H.RunUntilIdle();
  // Focus alone must not start an edit; the first change by the user does.
  EXPECT_EQ(Set.State(), dsBrowse);
  // With the whole text selected, typing replaces the old name instead of adding to it.
  edit->SelectAll();
  H.Type("Dali");
  H.RunUntilIdle();
  EXPECT_EQ(Set.State(), dsEdit);
  EXPECT_EQ(edit->Text(), "Dali");
  EXPECT_EQ(FieldText("Name"), "桂林");  // not yet written
  Other->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(FieldText("Name"), "Dali");
  // The field already holds "Dali", so Post just ends the edit.
  Set.Post();
  EXPECT_EQ(Set.State(), dsBrowse);
  EXPECT_EQ(FieldText("Name"), "Dali");
}

TEST_F(DBCtrlsTest, PostingWritesTheFocusedEditsPendingText) {
  auto* edit = AddBound<TDBEdit>("Name");
  ShowForm();
  // The focus stays here until Post, so the write on leaving, tested above, cannot be what fills
  // the field.
  edit->SetFocus();
  edit->SelectAll();
  H.Type("Xian");
  H.RunUntilIdle();
  Set.Post();  // the data set asks its controls for their values first
  EXPECT_EQ(FieldText("Name"), "Xian");
}

TEST_F(DBCtrlsTest, EscapeBringsTheStoredValueBack) {
  auto* edit = AddBound<TDBEdit>("Name");
  ShowForm();
  edit->SetFocus();
  edit->SelectAll();
  H.Type("Wrong");
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_EQ(edit->Text(), "桂林");
  // Leaving is the step that would write pending text. The old name still in the field shows that
  // Escape dropped the change itself, not just the visible text.
  Other->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(FieldText("Name"), "桂林");
}

TEST_F(DBCtrlsTest, ReadOnlyControlsNeverEdit) {
  auto* edit = AddBound<TDBEdit>("Name");
  edit->SetReadOnly(true);
  auto* check = AddBound<TDBCheckBox>("Paid", Rect(10, 40, 200, 60));
  check->SetReadOnly(true);
  ShowForm();
  edit->SetFocus();
  H.Type("abc");
  H.RunUntilIdle();
  check->SetFocus();
  H.Key(VK_SPACE);
  H.RunUntilIdle();
  EXPECT_EQ(Set.State(), dsBrowse);
  EXPECT_EQ(edit->Text(), "桂林");
  // Paid is true in row 1, so a toggle that got through would show here.
  EXPECT_TRUE(check->Checked());
}

TEST_F(DBCtrlsTest, AReadOnlyDataSetLeavesTheControlUnchanged) {
  // The edit itself is not read-only here; the refusal comes from the set, which cannot enter
  // dsEdit.
  Set.SetReadOnly(true);
  auto* edit = AddBound<TDBEdit>("Name");
  ShowForm();
  edit->SetFocus();
  H.Type("abc");
  H.RunUntilIdle();
  EXPECT_EQ(Set.State(), dsBrowse);
  EXPECT_EQ(edit->Text(), "桂林");
}

TEST_F(DBCtrlsTest, NumberFieldsRefuseCharactersThatCannotBeNumbers) {
  // Typed is sent key by key and Shown is what remains. For "1a2-" the letter is dropped and the
  // minus stays even at the end, giving "12-": characters are judged singly, not the number as a
  // whole. A float field also takes the point and the "e", while a string field takes everything
  // typed here.
  struct TCase {
    const char* Field;
    const char* Typed;
    const char* Shown;
  } cases[] = {
      {"Id", "1a2-", "12-"},
      {"Price", "3.5e2x", "3.5e2"},
      {"Name", "a1.", "a1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Field);
    auto* edit = AddBound<TDBEdit>(c.Field);
    ShowForm();
    edit->SetFocus();
    edit->SelectAll();
    H.Type(c.Typed);
    H.RunUntilIdle();
    EXPECT_EQ(edit->Text(), c.Shown);
    // Drops the pending edit, so the next case starts from the stored row in dsBrowse.
    Set.Cancel();
    // The next case puts its edit in the same rectangle, so this one has to go first.
    delete edit;
  }
}

TEST_F(DBCtrlsTest, ARefusedValueKeepsTheFocusInTheEdit) {
  auto* edit = AddBound<TDBEdit>("Id");
  ShowForm();
  // Runs when a value is about to be stored; throwing keeps the old value. 500 is above the limit
  // of 100.
  Set.FieldByName("Id")->OnValidate = [](TField* f) {
    if (f->AsInteger() > 100) throw EDatabaseError("too large");
  };
  edit->SetFocus();
  edit->SelectAll();
  H.Type("500");
  H.RunUntilIdle();
  // Post collects the pending "500" and the validator throws, so the set stays in dsEdit and the
  // field keeps 1.
  EXPECT_THROW(Set.Post(), EDatabaseError);
  EXPECT_EQ(Set.State(), dsEdit);
  EXPECT_EQ(Set.FieldByName("Id")->AsInteger(), 1);
  // Leaving tries to write 500 again, and the exception may surface here. The test cares about the
  // state afterwards, so it is swallowed.
  try {
    Other->SetFocus();
    H.RunUntilIdle();
  } catch (const EDatabaseError&) {
  }
  EXPECT_TRUE(edit->Focused());
  // The three digits of "500" are selected, ready to be typed over.
  EXPECT_EQ(edit->SelLength(), 3);
}

TEST_F(DBCtrlsTest, FocusControlOfTheFieldFocusesItsControl) {
  auto* edit = AddBound<TDBEdit>("Name");
  auto* price = AddBound<TDBEdit>("Price", Rect(10, 40, 200, 62));
  ShowForm();
  edit->SetFocus();
  H.RunUntilIdle();
  // The call is made on the field, which has to find the control bound to it among the two edits.
  Set.FieldByName("Price")->FocusControl();
  H.RunUntilIdle();
  EXPECT_TRUE(price->Focused());
}

TEST_F(DBCtrlsTest, AFocusedNumberShowsItsEditTextAndTheDisplayTextOtherwise) {
  // The handler is set before the edit is bound, so the first load already uses it. The flag is
  // true for the text shown without focus and false for the text to be edited, hence "¥1200.5"
  // against "1200.5".
  Set.FieldByName("Price")->OnGetText = [](TField* s, String& text, bool display) {
    text = display ? "¥" + s->AsString() : s->AsString();
  };
  auto* price = AddBound<TDBEdit>("Price");
  ShowForm();
  EXPECT_EQ(price->Text(), "¥1200.5");
  price->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(price->Text(), "1200.5");
  Other->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(price->Text(), "¥1200.5");
}

TEST_F(DBCtrlsTest, AFreedDataSourceUnlinksTheControls) {
  // A source of its own, so that it can be destroyed while the edit lives on.
  auto source = std::make_unique<TDataSource>();
  source->SetDataSet(&Set);
  auto* edit = Add<TDBEdit>(Form.get(), Rect(10, 10, 200, 32));
  edit->SetDataSource(source.get());
  edit->SetDataField("Name");
  EXPECT_EQ(edit->Text(), "桂林");
  source.reset();
  EXPECT_EQ(edit->DataSource(), nullptr);
  EXPECT_EQ(edit->Field(), nullptr);
  Set.Next();  // nothing left pointing at the freed source
  ShowForm();
  // The set now stands on "Lijiang", but the unlinked edit no longer follows it.
  EXPECT_EQ(edit->Text(), "");
}

TEST_F(DBCtrlsTest, ComboBoxListShowsTheFieldsItemAndWritesThePickedOne) {
  auto* combo = AddBound<TDBComboBox>("Name");
  combo->SetStyle(csDropDownList);
  combo->Items()->Add("Dali");
  combo->Items()->Add("Lijiang");
  combo->Items()->Add("桂林");
  // The items were added after binding, so the field's value was looked up in an empty list.
  // Clearing and restoring the name makes the combo look it up again: "桂林" is now item 2.
  combo->SetDataField("");
  combo->SetDataField("Name");
  ShowForm();
  EXPECT_EQ(combo->ItemIndex(), 2);
  Set.Next();
  EXPECT_EQ(combo->ItemIndex(), 1);
  Set.Next();  // Null: no item
  EXPECT_EQ(combo->ItemIndex(), -1);
  Set.First();
  combo->SetFocus();
  // In the closed list, Up moves from item 2 to item 1 and counts as a change by the user.
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(Set.State(), dsEdit);
  EXPECT_EQ(combo->ItemIndex(), 1);
  Other->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(FieldText("Name"), "Lijiang");
}

TEST_F(DBCtrlsTest, ComboBoxItemPickedWithTheMouseIsKept) {
  auto* combo = AddBound<TDBComboBox>("Name");
  combo->SetStyle(csDropDownList);
  combo->Items()->Add("Dali");
  combo->Items()->Add("桂林");
  // Rebinds for the same reason as in the test above: the items came after the field.
  combo->SetDataField("");
  combo->SetDataField("Name");
  ShowForm();
  combo->SetFocus();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(combo->DroppedDown());
  TRect item;
  // Asks for the rectangle of item 0, "Dali", in the list's client coordinates. The click lands 5
  // pixels in from its left edge and halfway down, converted to the screen.
  combo->ListBox()->Perform(LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  H.Click(combo->ListBox()->ClientToScreen({item.Left + 5, (item.Top + item.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(Set.State(), dsEdit);
  // The combo has not lost the focus, so Post has to collect the picked item.
  Set.Post();
  EXPECT_EQ(FieldText("Name"), "Dali");
}

TEST_F(DBCtrlsTest, ComboBoxDropDownTypesFreeText) {
  auto* combo = AddBound<TDBComboBox>("Name");
  combo->Items()->Add("Dali");
  // Keeps the item list from completing the typed letters, so the text is exactly what was typed.
  combo->SetAutoComplete(false);
  ShowForm();
  EXPECT_EQ(combo->Text(), "桂林");
  combo->SetFocus();
  combo->SelectAll();
  H.Type("Kunming");
  H.RunUntilIdle();
  EXPECT_EQ(Set.State(), dsEdit);
  Set.Post();
  EXPECT_EQ(FieldText("Name"), "Kunming");
}

TEST_F(DBCtrlsTest, CheckBoxReadsBooleansAndTheValueTexts) {
  auto* paid = AddBound<TDBCheckBox>("Paid");
  auto* flag = AddBound<TDBCheckBox>("Flag", Rect(10, 40, 200, 60));
  // The semicolon separates alternative texts. "Y" gives checked, "n" matches "N" despite its case
  // and gives unchecked, and "?" is in neither list and gives grayed, as a null Paid does.
  flag->SetValueChecked("Y;yes");
  flag->SetValueUnchecked("N;no");
  ShowForm();
  struct TRow {
    TCheckBoxState Paid, Flag;
  } rows[] = {{cbChecked, cbChecked}, {cbUnchecked, cbUnchecked}, {cbGrayed, cbGrayed}};
  for (const auto& r : rows) {
    SCOPED_TRACE(Set.RecNo());
    EXPECT_EQ(paid->State(), r.Paid);
    EXPECT_EQ(flag->State(), r.Flag);
    Set.Next();
  }
}

TEST_F(DBCtrlsTest, CheckBoxTogglingWritesTheFirstValueText) {
  int clicks = 0;
  auto* flag = AddBound<TDBCheckBox>("Flag");
  flag->SetValueChecked("Y;yes");
  flag->SetValueUnchecked("N;no");
  flag->OnClick = [&](TObject*) { ++clicks; };
  Set.Next();  // "n"
  EXPECT_EQ(clicks, 0);  // showing the stored value is no click
  ShowForm();
  flag->SetFocus();
  H.Key(VK_SPACE);
  H.RunUntilIdle();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Set.State(), dsEdit);
  Set.Post();
  // Space turned the unchecked "n" into checked, which is stored as "Y", the first entry of
  // "Y;yes".
  EXPECT_EQ(FieldText("Flag"), "Y");
}

TEST_F(DBCtrlsTest, AGreyedCheckBoxWritesNull) {
  auto* paid = AddBound<TDBCheckBox>("Paid");
  // Adds the grayed state to the cycle; without it, Space would go from checked to unchecked.
  paid->SetAllowGrayed(true);
  ShowForm();
  paid->SetFocus();
  H.Key(VK_SPACE);  // checked -> grayed
  H.RunUntilIdle();
  EXPECT_EQ(paid->State(), cbGrayed);
  Set.Post();
  EXPECT_TRUE(Set.FieldByName("Paid")->IsNull());
}

TEST_F(DBCtrlsTest, MemoWithoutAutoDisplayShowsTheLabelUntilAsked) {
  auto* memo = AddBound<TDBMemo>("Notes", Rect(10, 10, 200, 100));
  memo->SetAutoDisplay(false);
  // The memo was bound while automatic display was still on. Moving away and back loads row 1
  // again under the new setting.
  Set.Next();
  Set.First();
  ShowForm();
  // The placeholder is the field's name in parentheses.
  EXPECT_EQ(memo->Text(), "(Notes)");
  memo->SetFocus();
  H.Type("x");  // typing before the memo shows changes nothing
  H.RunUntilIdle();
  EXPECT_EQ(Set.State(), dsBrowse);
  // Enter asks for the contents; from here on, typing edits the row.
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(memo->Text(), "山水甲天下");
  memo->SetSelStart(0);
  H.Type("A");
  H.RunUntilIdle();
  EXPECT_EQ(Set.State(), dsEdit);
  Set.Post();
  EXPECT_EQ(FieldText("Notes"), "A山水甲天下");
}

TEST_F(DBCtrlsTest, TextShowsTheDisplayText) {
  // No form is shown and no messages are run: the caption follows the set directly.
  auto* text = AddBound<TDBText>("Price");
  EXPECT_EQ(text->Caption(), "1200.5");
  Set.Next();
  EXPECT_EQ(text->Caption(), "980");
  text->SetDataField("Name");
  EXPECT_EQ(text->Caption(), "Lijiang");
}

// A square bitmap of one colour.
std::unique_ptr<TBitmap> Square(TColor Colour, int Size) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(Size, Size);
  b->Canvas()->Brush()->SetColor(Colour);
  // The rectangle excludes its right and bottom edges, so this covers exactly Size by Size pixels.
  b->Canvas()->FillRect(Rect(0, 0, Size, Size));
  return b;
}

// The file bytes of that bitmap.
String PictureBytes(TColor Colour, int Size) {
  TBytes bytes = Square(Colour, Size)->SaveToBytes();
  // Built from a range because the bytes of a bitmap contain zeros, at which a C string would end.
  return String(bytes.begin(), bytes.end());
}

TEST_F(DBCtrlsTest, ImageShowsTheBlobsPictureAndPastesIntoTheField) {
  // The picture is stored before the control is bound, so binding is what loads it.
  Set.Edit();
  Set.FieldByName("Photo")->SetDbValue(TDbValue::Blob(PictureBytes(clRed, 8)));
  Set.Post();
  auto* image = AddBound<TDBImage>("Photo", Rect(10, 10, 110, 110));
  ShowForm();
  ASSERT_NE(image->Picture()->Graphic(), nullptr);
  EXPECT_EQ(image->Picture()->Width(), 8);
  // Centred: the middle is the picture's colour, the corner the window's.
  EXPECT_EQ(H.Pixel(image->ClientToScreen({image->ClientWidth() / 2, image->ClientHeight() / 2})), ColorToRGB(clRed));
  // The 8-pixel picture is not stretched over the much larger control, so this corner shows
  // background.
  EXPECT_EQ(H.Pixel(image->ClientToScreen({2, 2})), ColorToRGB(clWindow));

  // Copying puts the picture on the clipboard; pasting another writes it into the field.
  image->CopyToClipboard();
  EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE));
  TPicture blue;
  blue.SetGraphic(Square(clBlue, 16).get());
  Clipboard()->Assign(&blue);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  image->SetFocus();
  // The paste shortcut, sent as a key so that it takes the user's route.
  H.Key('V', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Set.State(), dsEdit);
  Set.Post();
  // The field must hold the bytes of a bitmap file, recognisable from their start, as PictureBytes
  // stores them.
  String stored = Set.FieldByName("Photo")->AsString();
  EXPECT_EQ(TPicture::SniffGraphicClass(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()),
            TBitmap::StaticClass());
  // 16 is the size of the blue square, so the control now shows the pasted picture, not the red
  // one of 8.
  EXPECT_EQ(image->Picture()->Width(), 16);

  // Text copied afterwards replaces the picture on the clipboard.
  Clipboard()->SetAsText("hello");
  EXPECT_FALSE(Clipboard()->HasFormat(CF_PICTURE));
}

TEST_F(DBCtrlsTest, ImageWithoutAutoDisplayLoadsOnDoubleClick) {
  Set.Edit();
  Set.FieldByName("Photo")->SetDbValue(TDbValue::Blob(PictureBytes(clLime, 8)));
  Set.Post();
  auto* image = Add<TDBImage>(Form.get(), Rect(10, 10, 110, 110));
  // Switched off before binding, so the picture is not loaded at first and no scrolling is needed,
  // unlike in the memo test.
  image->SetAutoDisplay(false);
  image->SetDataSource(&Source);
  image->SetDataField("Photo");
  ShowForm();
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
  H.DoubleClick(Center(image));
  H.RunUntilIdle();
  ASSERT_NE(image->Picture()->Graphic(), nullptr);
  EXPECT_EQ(Set.State(), dsBrowse);  // showing is no change
}

TEST(Clipboard, FormatsReplaceEachOther) {
  SetClipboard(nullptr);
  // Registering a name again gives the same number, which lets separate callers share a format.
  UINT custom = RegisterClipboardFormat("Travel.Rows");
  EXPECT_EQ(RegisterClipboardFormat("Travel.Rows"), custom);
  EXPECT_NE(RegisterClipboardFormat("Travel.Other"), custom);
  Clipboard()->SetAsText("abc");
  // Setting a format empties the clipboard first, so the text is gone.
  Clipboard()->SetAsFormat(custom, "rows");
  EXPECT_FALSE(Clipboard()->HasText());
  EXPECT_TRUE(Clipboard()->HasFormat(custom));
  EXPECT_EQ(Clipboard()->AsFormat(custom), "rows");
  EXPECT_FALSE(Clipboard()->HasFormat(CF_PICTURE));
  TPicture p;
  // With just the custom format present, there is nothing to build a picture from, and the request
  // throws.
  EXPECT_THROW(Clipboard()->AssignTo(&p), EInvalidGraphic);
  Clipboard()->SetAsText("abc");
  EXPECT_FALSE(Clipboard()->HasFormat(custom));
  EXPECT_EQ(Clipboard()->AsFormat(CF_TEXT), "abc");
}

}  // namespace
