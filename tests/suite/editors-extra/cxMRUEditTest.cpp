#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors-extra/cxMRUEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

String ListOf(TStrings* S) {
  String R;
  for (int I = 0; I < S->Count(); ++I) R += (I ? "," : "") + S->Strings(I);
  return R;
}

std::unique_ptr<TcxCustomEditProperties> NewProperties() {
  return TcxCustomEditProperties::Create(TcxMRUEditProperties::StaticClass(), nullptr);
}

TEST(MRUEditProperties, RemembersMostRecentFirstWithinTheLimit) {
  auto Holder = NewProperties();
  auto* P = static_cast<TcxMRUEditProperties*>(Holder.get());
  EXPECT_EQ(P->DropDownListStyle(), lsEditList);
  P->SetMaxItemCount(3);
  for (const char* T : {"a", "b", "c", "d"}) P->AddItem(T);
  EXPECT_EQ(ListOf(P->LookupItems()), "d,c,b");
  P->AddItem("b");
  EXPECT_EQ(ListOf(P->LookupItems()), "b,d,c");
  P->AddItem("D");  // the list ignores case: the listed d moves up, nothing is added
  EXPECT_EQ(ListOf(P->LookupItems()), "d,b,c");
  P->AddItem("");
  EXPECT_EQ(P->LookupItems()->Count(), 3);

  P->SetMaxItemCount(5);
  P->AddItem("e");
  P->SetMaxItemCount(2);
  EXPECT_EQ(ListOf(P->LookupItems()), "e,d");
  P->SetMaxItemCount(5);
  EXPECT_EQ(ListOf(P->LookupItems()), "e,d");
  P->SetMaxItemCount(-4);
  EXPECT_EQ(P->MaxItemCount(), 0);

  // The texts are no streamed value: they travel with the properties' run-time data.
  auto OtherHolder = NewProperties();
  P->CopyRuntimeDataTo(OtherHolder.get());
  EXPECT_EQ(ListOf(static_cast<TcxMRUEditProperties*>(OtherHolder.get())->LookupItems()), "e,d");
}

// A picture given as ButtonGlyph: on the ellipsis while it shows, else on the drop-down button.
TEST(MRUEditProperties, ButtonGlyphDecoratesTheEllipsisOrTheDropDownButton) {
  auto Holder = NewProperties();
  auto* P = static_cast<TcxMRUEditProperties*>(Holder.get());
  EXPECT_EQ(P->GlyphButtonIndex(), 1);
  TBitmap Picture(8, 8);
  P->SetButtonGlyph(&Picture);
  P->Changed();
  EXPECT_EQ(P->Buttons()->GetItem(0)->Kind(), bkDown);
  EXPECT_EQ(P->Buttons()->GetItem(1)->Kind(), bkGlyph);
  P->SetShowEllipsis(false);
  EXPECT_EQ(P->GlyphButtonIndex(), 0);
  EXPECT_EQ(P->Buttons()->GetItem(0)->Kind(), bkGlyph);
  EXPECT_EQ(P->Buttons()->GetItem(1)->Kind(), bkEllipsis);
  EXPECT_EQ(P->ButtonGlyph()->Width(), 8);
  P->SetShowEllipsis(true);
  EXPECT_EQ(P->Buttons()->GetItem(0)->Kind(), bkDown);
  EXPECT_EQ(P->Buttons()->GetItem(1)->Kind(), bkGlyph);
  // Without a picture the buttons are plain again.
  P->SetButtonGlyph(nullptr);
  P->Changed();
  EXPECT_EQ(P->Buttons()->GetItem(1)->Kind(), bkEllipsis);
  EXPECT_FALSE(P->HasButtonGlyph());
}

TEST(MRUEditProperties, EllipsisButtonIsTheDefaultAndCanBeHidden) {
  auto Holder = NewProperties();
  auto* P = static_cast<TcxMRUEditProperties*>(Holder.get());
  ASSERT_EQ(P->Buttons()->Count(), 2);
  EXPECT_EQ(P->Buttons()->GetItem(0)->Kind(), bkDown);
  EXPECT_EQ(P->Buttons()->GetItem(1)->Kind(), bkEllipsis);
  EXPECT_TRUE(P->Buttons()->GetItem(1)->Default());
  int Changes = 0;
  P->OnPropertiesChanged = [&](TObject*) { ++Changes; };
  P->SetShowEllipsis(false);
  EXPECT_FALSE(P->Buttons()->GetItem(1)->Visible());
  EXPECT_GE(Changes, 1);
  auto CopyHolder = NewProperties();
  auto* Copy = static_cast<TcxMRUEditProperties*>(CopyHolder.get());
  P->SetMaxItemCount(4);
  Copy->Assign(P);
  EXPECT_FALSE(Copy->ShowEllipsis());
  EXPECT_FALSE(Copy->Buttons()->GetItem(1)->Visible());
  EXPECT_EQ(Copy->MaxItemCount(), 4);
}

// An MRU editor and a plain edit to move the focus to.
struct MRUForm : ::testing::Test {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 300, 200));
  TcxCustomMRUEdit* Edit = nullptr;
  TEdit* Other = nullptr;
  void SetUp() override {
    Form->SetColor(clBtnFace);
    Edit = new TcxCustomMRUEdit(Form.get());
    Edit->AfterConstruction();
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 200, 21);
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 100, 100, 21);
    Form->Show();
    H.RunUntilIdle();
  }
  void Leave() {
    Other->SetFocus();
    H.RunUntilIdle();
  }
};

TEST_F(MRUForm, EnteredTextsAreRememberedOnLeavingAndTheEllipsisCallsBack) {
  Edit->SetFocus();
  H.RunUntilIdle();
  H.Type("Lhasa");
  H.RunUntilIdle();
  Leave();
  Edit->SetFocus();
  H.RunUntilIdle();
  Edit->SelectAll();
  H.Type("Xian");
  H.RunUntilIdle();
  Leave();
  EXPECT_EQ(ListOf(Edit->Properties()->LookupItems()), "Xian,Lhasa");
  // Entering and leaving without a change adds nothing new and keeps the order.
  Edit->Properties()->LookupItems()->Move(1, 0);
  Edit->SetFocus();
  H.RunUntilIdle();
  Leave();
  EXPECT_EQ(ListOf(Edit->Properties()->LookupItems()), "Lhasa,Xian");

  int Clicks = 0;
  Edit->Properties()->OnButtonClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Edit);
    ++Clicks;
  };
  int Generic = 0;
  Edit->Properties()->TcxCustomEditProperties::OnButtonClick = [&](TObject*, int) { ++Generic; };
  const TRect B = Edit->ViewInfo()->Button(1)->Bounds;
  H.Click(Edit->ClientToScreen({(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Generic, 0);
  // The drop-down list shows the remembered texts.
  Edit->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_F4);
  H.RunUntilIdle();
  EXPECT_TRUE(Edit->DroppedDown());
  if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) H.SaveScreen(String(Dir) + "/mru.png");
  Edit->PopupWindow()->ClosePopup(false);
  H.RunUntilIdle();
}

}  // namespace

namespace {

// With ImmediatePost each item reached by the arrow keys, the wheel or a double click is posted
// at once; those posts must not move the item to the top, or the next step would land on an
// item the user has already passed.
TEST_F(MRUForm, SteppingThroughTheListWithImmediatePostKeepsItsOrder) {
  Edit->Properties()->SetImmediatePost(true);
  Edit->Properties()->SetRevertable(true);
  struct Step {
    const char* How;
    const char* Text;
  } Steps[] = {{"down", "Beijing"}, {"down", "Chengdu"}, {"down", "Lhasa"}, {"up", "Chengdu"}, {"wheel", "Lhasa"}, {"double click", "Xian"}};
  for (const char* City : {"Xian", "Lhasa", "Chengdu", "Beijing"}) Edit->Properties()->LookupItems()->Insert(0, City);
  Edit->SetFocus();
  H.RunUntilIdle();
  for (const Step& S : Steps) {
    if (String(S.How) == "down") H.Key(VK_DOWN);
    else if (String(S.How) == "up") H.Key(VK_UP);
    else if (String(S.How) == "wheel") H.Wheel(-120);
    else H.DoubleClick(Edit->ClientToScreen({20, 10}));
    H.RunUntilIdle();
    EXPECT_EQ(Edit->Text(), S.Text) << S.How;
    EXPECT_EQ(ListOf(Edit->Properties()->LookupItems()), "Beijing,Chengdu,Lhasa,Xian") << S.How;
  }
}

}  // namespace
