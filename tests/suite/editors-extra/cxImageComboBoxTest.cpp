#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSystem.h"
#include "suite/data/cxVariants.h"
#include "suite/editors-extra/cxImageComboBox.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/editors/ListRowText.h"

namespace {

// An image list of Count solid 16x16 squares, image i in Colors[i % 3].
std::unique_ptr<TImageList> SolidImages(int Count) {
  auto L = std::make_unique<TImageList>(16, 16);
  const TColor Colors[3] = {clRed, clGreen, clBlue};
  for (int I = 0; I < Count; ++I) {
    TBitmap B(16, 16);
    B.Canvas()->Brush()->SetColor(Colors[I % 3]);
    B.Canvas()->FillRect(Rect(0, 0, 16, 16));
    L->Add(&B, nullptr);
  }
  return L;
}

TcxCustomImageComboBoxProperties* AsImage(const std::unique_ptr<TcxCustomEditProperties>& P) {
  return static_cast<TcxCustomImageComboBoxProperties*>(P.get());
}

TEST(ImageComboBoxProperties, ValuesMapToTheFirstItemAndUnknownValuesToTheDefault) {
  auto Holder = TcxCustomEditProperties::Create(TcxImageComboBoxProperties::StaticClass(), nullptr);
  auto* P = AsImage(Holder);
  EXPECT_EQ(P->DropDownListStyle(), lsFixedList);
  auto* Empty = P->Items()->Add();  // items start with a null value
  Empty->SetDescription("(none)");
  const char* Names[3] = {"Plane", "Train", "Coach"};
  const int Values[3] = {1, 2, 2};
  for (int I = 0; I < 3; ++I) {
    auto* Item = P->Items()->Add();
    Item->SetDescription(Names[I]);
    Item->SetValue(Variant(Values[I]));
  }
  P->SetDefaultDescription("unknown");
  struct Case {
    Variant Value;
    const char* Shown;
  } Cases[] = {{Variant(1), "Plane"}, {Variant(2), "Train"}, {Null(), "(none)"}, {Variant(9), "unknown"}};
  for (const Case& C : Cases) EXPECT_EQ(P->GetDisplayText(C.Value), C.Shown) << C.Shown;
  EXPECT_EQ(P->FindItemByText("TRAIN"), P->Items()->GetItem(2));
  // A text belongs to the list when an item carries it as its description.
  struct TextCase {
    const char* Text;
    bool InList;
  } Texts[] = {{"coach", true}, {"Train", true}, {"Ship", false}};
  for (const TextCase& C : Texts) {
    EXPECT_EQ(P->FindLookupText(C.Text), C.InList) << C.Text;
    Variant D = Variant(String(C.Text));
    EXPECT_EQ(P->IsDisplayValueValid(D, true), C.InList) << C.Text;
  }
  P->SetShowDescriptions(false);
  EXPECT_EQ(P->FindItemByText("Train"), nullptr);
  EXPECT_FALSE(P->FindLookupText("Train"));

  int Changes = 0;
  P->OnPropertiesChanged = [&](TObject*) { ++Changes; };
  P->Items()->GetItem(1)->SetValue(Variant(1));  // same value and type: no change
  EXPECT_EQ(Changes, 0);
  P->Items()->GetItem(1)->SetValue(Variant(1.0));  // another type counts as a change
  EXPECT_EQ(Changes, 1);
  auto CopyHolder = TcxCustomEditProperties::Create(TcxImageComboBoxProperties::StaticClass(), nullptr);
  AsImage(CopyHolder)->Assign(P);
  EXPECT_EQ(AsImage(CopyHolder)->Items()->Count(), 4);
  EXPECT_EQ(AsImage(CopyHolder)->DefaultDescription(), "unknown");
  EXPECT_FALSE(AsImage(CopyHolder)->ShowDescriptions());
}

TEST(ImageComboBoxProperties, NewItemsTakeTheirOwnImageWhileThereAreImagesAndFreedListsAreForgotten) {
  auto Holder = TcxCustomEditProperties::Create(TcxImageComboBoxProperties::StaticClass(), nullptr);
  auto* P = AsImage(Holder);
  auto Images = SolidImages(10);
  P->SetImages(Images.get());
  for (int I = 0; I < 11; ++I) P->Items()->Add();
  for (int I = 0; I < 10; ++I) EXPECT_EQ(P->Items()->GetItem(I)->ImageIndex(), I);
  EXPECT_EQ(P->Items()->GetItem(10)->ImageIndex(), -1);
  auto Large = SolidImages(2);
  P->SetLargeImages(Large.get());
  EXPECT_EQ(P->ListImages(), Large.get());
  Large.reset();
  EXPECT_EQ(P->LargeImages(), nullptr);
  EXPECT_EQ(P->ListImages(), Images.get());
  Images.reset();
  EXPECT_EQ(P->Images(), nullptr);
}

// Images added to (or taken from) a list the properties show reach every editor through a
// change of the properties; a list that is no longer theirs does not.
TEST(ImageComboBoxProperties, ChangesOfItsImageListsAreReported) {
  auto Holder = TcxCustomEditProperties::Create(TcxImageComboBoxProperties::StaticClass(), nullptr);
  auto* P = AsImage(Holder);
  // Declared before the lists: their freeing at the end still reports to the handler.
  int Changes = 0;
  auto Images = SolidImages(2);
  auto Large = SolidImages(2);
  P->SetImages(Images.get());
  P->SetLargeImages(Large.get());
  P->OnPropertiesChanged = [&](TObject*) { ++Changes; };
  TBitmap B(16, 16);
  Images->Add(&B, nullptr);
  EXPECT_EQ(Changes, 1);
  Large->Delete(0);
  EXPECT_EQ(Changes, 2);
  P->SetImages(nullptr);
  P->SetLargeImages(Images.get());
  Changes = 0;
  Large->Add(&B, nullptr);
  EXPECT_EQ(Changes, 0);
  Images->Add(&B, nullptr);
  EXPECT_EQ(Changes, 1);
}

// A form with an image combo box of three transport kinds, values 1, 2, 2.
struct ImageComboForm : ::testing::Test {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 300, 200));
  std::unique_ptr<TImageList> Images = SolidImages(3);
  TcxImageComboBox* Combo = nullptr;
  void SetUp() override {
    Form->SetColor(clBtnFace);
    Combo = new TcxImageComboBox(Form.get());
    Combo->AfterConstruction();
    Combo->SetParent(Form.get());
    Combo->SetBounds(10, 10, 180, 21);
    auto* P = Combo->Properties();
    P->SetImages(Images.get());
    const char* Names[3] = {"Plane", "Train", "Coach"};
    const int Values[3] = {1, 2, 2};
    for (int I = 0; I < 3; ++I) {
      auto* Item = P->Items()->Add();
      Item->SetDescription(Names[I]);
      Item->SetValue(Variant(Values[I]));
    }
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    if (Combo->PopupWindow() != nullptr) Combo->PopupWindow()->ClosePopup(false);
  }
  std::uint32_t PixelAt(TPoint P) { return H.Pixel(Combo->ClientToScreen(P)) & 0xFFFFFF; }
  // Opens the list by F4 with "Ferry" items added up to Count; none when it did not open.
  TcxImageComboBoxListBox* DropDownWith(int Count) {
    while (Combo->Properties()->Items()->Count() < Count) Combo->Properties()->Items()->Add()->SetDescription("Ferry");
    Combo->SetFocus();
    H.RunUntilIdle();
    H.Key(VK_F4);
    H.RunUntilIdle();
    return Combo->DroppedDown() ? static_cast<TcxImageComboBoxListBox*>(Combo->LookupData()->GetList()) : nullptr;
  }
};

TEST_F(ImageComboForm, ChoosingARowStoresItsValueAndTheEditorShowsItsImageAndText) {
  Combo->SetEditValue(Variant(1));
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Plane");
  // The image sits at the left, 2 pixels into the client area, in the first image's colour.
  auto* V = static_cast<TcxImageComboBoxViewInfo*>(Combo->ViewInfo());
  const TPoint Centre{(V->ImageRect.Left + V->ImageRect.Right) / 2, (V->ImageRect.Top + V->ImageRect.Bottom) / 2};
  if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) H.SaveScreen(String(Dir) + "/imagecombo-closed.png");
  EXPECT_EQ(PixelAt(Centre), ColorToRGB(clRed) & 0xFFFFFF);
  EXPECT_GE(V->TextRect.Left, V->ImageRect.Right);

  Combo->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  TcxCustomEditListBox* List = Combo->LookupData()->GetList();
  if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) H.SaveScreen(String(Dir) + "/imagecombo.png");
  const TRect Row = List->ItemRect(2);
  H.Click(List->ClientToScreen({Row.Left + 40, (Row.Top + Row.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_TRUE(cxVarEqualsExact(Combo->GetEditValue(), Variant(2)));
  // The value 2 is shown by its first item wherever the text is made from the value alone.
  EXPECT_EQ(Combo->Properties()->GetDisplayText(Combo->GetEditValue()), "Train");
  Combo->SetEditValue(Variant(2));
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Train");
  EXPECT_EQ(PixelAt(Centre), ColorToRGB(clGreen) & 0xFFFFFF);
}

// An item chosen by a key but not yet taken keeps its description when the settings change
// meanwhile: the description is a text of the list.
TEST_F(ImageComboForm, AChosenItemKeepsItsTextThroughASettingsChange) {
  Combo->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  ASSERT_EQ(Combo->Text(), "Plane");
  ASSERT_TRUE(Combo->EditModified());
  Combo->Properties()->SetDefaultDescription("(unknown)");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Plane");
  EXPECT_TRUE(cxVarEqualsExact(Combo->GetEditValue(), Variant(1)));
}

// The width a description needs in the list's font.
int DescriptionWidth(TcxCustomEditListBox* AList, const String& AText) {
  TBitmap B(1, 1);
  B.Canvas()->SetFont(AList->Font());
  return B.Canvas()->TextWidth(AText);
}

TEST_F(ImageComboForm, TheListIsWideEnoughForTheImagesAndTheWidestDescription) {
  const String Long = "Plane to Lhasa by way of Chengdu and Xining";
  Combo->Properties()->Items()->GetItem(1)->SetDescription(Long);
  struct Case {
    const char* Name;
    bool Images;
    int Items;  // in all; DropDownRows is 8
  } Cases[] = {{"images", true, 3}, {"no images", false, 3}, {"images, more items than rows", true, 10}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Combo->Properties()->SetImages(C.Images ? Images.get() : nullptr);
    TcxImageComboBoxListBox* List = DropDownWith(C.Items);
    ASSERT_NE(List, nullptr);
    const int Scroll = C.Items > 8 ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int Widest = (C.Images ? 16 + 8 : 4) + DescriptionWidth(List, Long) + Scroll;
    EXPECT_EQ(Combo->LookupData()->GetVisualAreaPreferredSize(1000, 0).cx, Widest);
    // The popup holds the whole row: no description is cut by the image column.
    EXPECT_GE(List->Width(), Widest);
    if (C.Images && C.Items == 3) H.SaveScreen("imagecombo_wide.png");
    Combo->PopupWindow()->ClosePopup(false);
    H.RunUntilIdle();
  }
}

TEST_F(ImageComboForm, MultiLineTextWrapsTheDescriptionsInTheEditorsWidth) {
  const String Long = "Plane to Lhasa by way of Chengdu, Xining and the Qinghai railway";
  Combo->Properties()->Items()->GetItem(1)->SetDescription(Long);
  Combo->Properties()->SetMultiLineText(true);
  struct Case {
    const char* Name;
    int Items;
    bool Scrolls;
  } Cases[] = {{"every row shown", 3, false}, {"more items than rows", 10, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TcxImageComboBoxListBox* List = DropDownWith(C.Items);
    ASSERT_NE(List, nullptr);
    if (!C.Scrolls) H.SaveScreen("imagecombo_multiline.png");
    // The popup takes the editor's width; the rows' text the width left inside its borders,
    // less the scroll bar when the list scrolls.
    EXPECT_EQ(Combo->LookupData()->GetVisualAreaPreferredSize(1000, 0).cx, 0);
    const TRect Editor = Combo->GetPopupOwnerBounds();
    EXPECT_EQ(Combo->PopupWindow()->Width(), Editor.Width());
    const TRect X = Combo->PopupWindow()->PopupViewInfo()->GetClientExtent();
    const int Text = Editor.Width() - X.Left - X.Right - (C.Scrolls ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    EXPECT_EQ(List->TextWidth(), Text);
    EXPECT_EQ(List->ScrollBarNeeded(), C.Scrolls);
    // The long description takes several lines and its row grows with it; a short one keeps
    // one line, or the image's height.
    const int Line = List->ItemRect(0).Height();
    EXPECT_EQ(Line, std::max(16 + 2, List->GetDefaultItemHeight() + 2));
    const int Wide = Text - 2 - (16 + 4);
    ASSERT_GT(DescriptionWidth(List, Long), Wide);
    EXPECT_GE(List->ItemRect(1).Height(), 2 * List->GetDefaultItemHeight() + 2);
    Combo->PopupWindow()->ClosePopup(false);
    H.RunUntilIdle();
  }
}

// A row's description keeps two pixels from its leading side and reads in the list's
// direction: from the right edge when the editor reads from right to left.
TEST_F(ImageComboForm, RowsReadInTheEditorsDirection) {
  Combo->Properties()->SetImages(nullptr);
  struct Case {
    TBiDiMode Mode;
    bool AtRight;
  } Cases[] = {{bdLeftToRight, false}, {bdRightToLeft, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.AtRight ? "right to left" : "left to right");
    Combo->SetBiDiMode(C.Mode);
    TcxImageComboBoxListBox* List = DropDownWith(3);
    ASSERT_NE(List, nullptr);
    List->SetColor(clWhite);
    List->Font()->SetColor(clBlack);
    List->SetItemIndex(-1);
    List->Invalidate();
    H.RunUntilIdle();
    edittest::ExpectFirstRowTextAtItsLeadingSide(H, List, C.AtRight);
    Combo->PopupWindow()->ClosePopup(false);
    H.RunUntilIdle();
  }
}

TEST_F(ImageComboForm, WithoutDescriptionsTheImageIsCentredAndNoTextIsDrawn) {
  Combo->Properties()->SetShowDescriptions(false);
  Combo->SetEditValue(Variant(1));
  H.RunUntilIdle();
  auto* V = static_cast<TcxImageComboBoxViewInfo*>(Combo->ViewInfo());
  const TRect C = V->ClientRect();
  // Centred in the client rectangle as it was before the image was placed (the editor's own).
  EXPECT_NEAR((V->ImageRect.Left + V->ImageRect.Right) / 2, (C.Left + C.Right) / 2, 1);
  EXPECT_TRUE(V->Text.empty());
  Combo->Properties()->SetShowDescriptions(true);
  Combo->Properties()->SetImageAlign(iaRight);
  H.RunUntilIdle();
  V = static_cast<TcxImageComboBoxViewInfo*>(Combo->ViewInfo());
  EXPECT_LE(V->TextRect.Right, V->ImageRect.Left);
  EXPECT_EQ(V->Text, "Plane");
}

// Typing searches the descriptions the editor shows: without them it finds nothing and the
// value stays.
TEST_F(ImageComboForm, TypingFindsADescriptionOnlyWhileDescriptionsAreShown) {
  Combo->Properties()->SetImmediateDropDown(false);
  Combo->SetEditValue(Variant(1));
  Combo->SetFocus();
  H.RunUntilIdle();
  struct Case {
    bool Shown;
    int Value;
  } Cases[] = {{false, 1}, {true, 2}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Shown);
    Combo->Properties()->SetShowDescriptions(C.Shown);
    H.Type("c");
    H.RunUntilIdle();
    H.Key(VK_RETURN);
    H.RunUntilIdle();
    EXPECT_TRUE(cxVarEqualsExact(Combo->GetEditValue(), Variant(C.Value))) << VarToStr(Combo->GetEditValue());
  }
}

}  // namespace

#include "suite/editors-extra/cxEditRepositoryItems.h"

namespace {

TEST(ImageComboBoxRepositoryItem, FreeingItsImageListClearsTheReference) {
  TcxEditRepository Repository;
  auto* Item = static_cast<TcxEditRepositoryImageComboBoxItem*>(
      Repository.CreateItem(TcxEditRepositoryImageComboBoxItem::StaticClass()));
  auto Images = SolidImages(2);
  Item->Properties()->SetImages(Images.get());
  Item->Properties()->SetLargeImages(Images.get());
  Images.reset();
  EXPECT_EQ(Item->Properties()->Images(), nullptr);
  EXPECT_EQ(Item->Properties()->LargeImages(), nullptr);
}

}  // namespace
