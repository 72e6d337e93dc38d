#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/Clipbrd.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "platform/rtl/Strings.h"
#include "suite/editors/cxMemo.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class MemoTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TcxMemo* Memo = nullptr;
  TEdit* Next = nullptr;

  void SetUp() override {
    Memo = new TcxMemo(Form.get());
    Memo->AfterConstruction();
    Memo->SetParent(Form.get());
    Memo->SetBounds(10, 10, 200, 90);
    Next = new TEdit(Form.get());
    Next->SetParent(Form.get());
    Next->SetBounds(10, 200, 100, 21);
    Form->Show();
    H.RunUntilIdle();
    Memo->SetFocus();
    H.RunUntilIdle();
  }
};

TEST_F(MemoTest, EnterTypesLineBreaksAndTheValueFollowsOnLeaving) {
  EXPECT_EQ(Memo->Width(), 200);
  EXPECT_FALSE(Memo->AutoSize());
  H.Type("one");
  H.Key(VK_RETURN);
  H.Type("two");
  H.RunUntilIdle();
  ASSERT_NE(Memo->Lines(), nullptr);
  EXPECT_EQ(Memo->Lines()->Count(), 2);
  EXPECT_EQ(Memo->Lines()->Strings(1), "two");
  H.Key(VK_TAB);  // not wanted: the focus moves on
  H.RunUntilIdle();
  EXPECT_TRUE(Next->Focused());
  EXPECT_EQ(Memo->EditValue(), Variant("one\r\ntwo"));
}

TEST_F(MemoTest, TabsAreTypedWhenWanted) {
  Memo->Properties()->SetWantTabs(true);
  H.Type("a");
  H.Key(VK_TAB);
  H.Type("b");
  H.RunUntilIdle();
  EXPECT_TRUE(Memo->Focused());
  EXPECT_EQ(Memo->Text(), "a\tb");
}

TEST_F(MemoTest, PastingStopsAtMaxLengthAndTurnsLfCrIntoTwoBreaks) {
  Memo->Properties()->SetMaxLength(10);
  struct Case {
    const char* Text;
    const char* Paste;
    const char* Result;
  } Cases[] = {{"12345678", "abcdef", "12345678ab"}, {"1234567890", "abc", "1234567890"}};
  for (const Case& C : Cases) {
    Memo->SetEditValue(Variant(C.Text));
    Memo->SetSelStart(Utf8Length(C.Text));
    Clipboard()->SetAsText(C.Paste);
    H.Key('V', false, true);
    H.RunUntilIdle();
    EXPECT_EQ(Memo->Text(), C.Result) << C.Text;
  }
  Memo->Properties()->SetMaxLength(0);
  Memo->SetEditValue(Variant("x"));
  Memo->SetSelStart(1);
  Clipboard()->SetAsText("\n\ry");
  H.Key('V', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Memo->Text(), "x\r\n\r\ny");
}

TEST_F(MemoTest, CtrlASelectsAllOnlyWhenThereIsText) {
  std::vector<Word> HostKeys;
  Memo->OnInplaceKeyDown = [&](TObject*, Word& Key, TShiftState) { HostKeys.push_back(Key); };
  Memo->SetEditValue(Variant("first\r\nsecond"));
  Memo->SetSelStart(0);
  H.Key('A', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Memo->GetSelLength(), Utf8Length("first\r\nsecond"));
  // The host hears the Ctrl+A (after the Ctrl key itself, which changed nothing).
  ASSERT_FALSE(HostKeys.empty());
  EXPECT_EQ(HostKeys.back(), Word('A'));
  // Without text the editor leaves the key to the memo, which finds nothing to select.
  Memo->SetEditValue(Variant(""));
  H.Key('A', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Memo->GetSelLength(), 0);
  EXPECT_EQ(Memo->Text(), "");
}

// A key handler may free the memo (a form closing on a key, say): the inner memo that
// passed the key on must not touch itself or the memo afterwards.
TEST_F(MemoTest, AKeyHandlerMayFreeTheMemo) {
  TObjectRef Alive(Memo);
  // The handler lives in the memo it frees: it reads nothing of its own afterwards.
  Memo->OnKeyDown = [this](TObject*, Word&, TShiftState) { delete std::exchange(Memo, nullptr); };
  H.Key(VK_F2);
  H.RunUntilIdle();
  EXPECT_FALSE(Alive.Alive());
  EXPECT_EQ(Memo, nullptr);
}

TEST(MemoProperties, ShortDisplayTextIsTheFirstLineOfAtMost250Characters) {
  auto P = TcxCustomEditProperties::Create(TcxMemoProperties::StaticClass(), nullptr);
  const String Long(300, 'x');
  EXPECT_EQ(P->GetDisplayText(Variant(Long)), String(250, 'x'));
  EXPECT_EQ(P->GetDisplayText(Variant(Long), true), Long);
  EXPECT_EQ(P->GetDisplayText(Variant("line one\r\nline two")), "line one");
  EXPECT_EQ(P->GetDisplayText(Variant("\r\nsecond")), "");
  auto* M = static_cast<TcxMemoProperties*>(P.get());
  EXPECT_FALSE(M->AutoSelect());
  EXPECT_TRUE(M->Wraps());
  M->SetScrollBars(ssBoth);
  EXPECT_FALSE(M->Wraps());  // a horizontal scroll bar means the lines do not wrap
  EXPECT_FALSE(M->WantsTab());
  M->SetWantTabs(true);
  EXPECT_TRUE(M->WantsTab());
}

}  // namespace

#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/RecordingDC.h"
#include "suite/editors/cxEditPaintUtils.h"

namespace {

TEST(MemoCells, RowsOfAMemoCellAreLaidOutOneUnderAnother) {
  TRecordingDC DC{200, 200};
  DC.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13));
  TCanvas Canvas(&DC);
  TcxCanvas C(&Canvas);
  auto P = TcxCustomEditProperties::Create(TcxMemoProperties::StaticClass(), nullptr);
  auto Style = TcxContainerStyle::Create(TcxEditStyle::StaticClass(), nullptr, false);
  std::unique_ptr<TcxCustomEditViewInfo> V{CreateAs<TcxCustomEditViewInfo>(P->GetViewInfoClass())};
  auto VD = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
  VD->Calculate(&C, Rect(0, 0, 120, 60), {-1, -1}, 0, {}, V.get(), false);
  VD->CalculateValueDependentInfo(&C, Variant("first line\r\nsecond"), V.get());
  V->Paint(&C);
  std::vector<std::pair<String, int>> Runs;
  for (auto& Op : DC.Operations())
    if (Op.Kind == TRecordedOp::okText) Runs.emplace_back(Op.Text, Op.Bounds.Top);
  ASSERT_EQ(Runs.size(), 2u);
  EXPECT_EQ(Runs[0].first, "first line");
  EXPECT_EQ(Runs[1].first, "second");
  EXPECT_EQ(Runs[1].second - Runs[0].second, 16);
  // A word-wrapped memo breaks a long line at the cell's width (13 characters fit in 110 pixels).
  TRecordingDC DC2{200, 200};
  DC2.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13));
  TCanvas Canvas2(&DC2);
  TcxCanvas C2(&Canvas2);
  VD->CalculateValueDependentInfo(&C2, Variant("alpha beta gamma delta"), V.get());
  V->Paint(&C2);
  int Count = 0;
  for (auto& Op : DC2.Operations())
    if (Op.Kind == TRecordedOp::okText) ++Count;
  EXPECT_EQ(Count, 2);
}

}  // namespace
