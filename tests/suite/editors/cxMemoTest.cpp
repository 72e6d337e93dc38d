#include <gtest/gtest.h>

#include <functional>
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

// A key the memo could do nothing with goes on to the host, except Up and Down: at the first
// or last line they stay with the memo, so a host does not leave the cell on them. A key that
// moved the caret stays with the memo too.
TEST_F(MemoTest, KeysThatChangeNothingGoToTheHostExceptUpAndDown) {
  std::vector<Word> HostKeys;
  Memo->OnInplaceKeyDown = [&](TObject*, Word& Key, TShiftState) { HostKeys.push_back(Key); };
  Memo->SetEditValue(Variant("first\r\nsecond"));
  struct Case {
    int Caret;
    Word Key;
    bool ToHost;
  } Cases[] = {{0, VK_UP, false}, {0, VK_LEFT, true}, {0, VK_DOWN, false},
               {13, VK_DOWN, false}, {13, VK_RIGHT, true}, {13, VK_LEFT, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "caret " << C.Caret << " key " << C.Key);
    Memo->SetSelStart(C.Caret);
    Memo->SetSelLength(0);
    HostKeys.clear();
    H.Key(C.Key);
    H.RunUntilIdle();
    EXPECT_EQ(!HostKeys.empty() && HostKeys.back() == C.Key, C.ToHost);
  }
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

// A selected cell is filled with the highlight colour by every text kind; a text editor writes
// its text in the highlight text colour there, a memo keeps its own text colour.
TEST(MemoCells, ASelectedMemoCellKeepsItsTextColour) {
  struct Case {
    TClass Kind;
    TColor Expected;
  } Cases[] = {{TcxMemoProperties::StaticClass(), clWindowText}, {TcxTextEditProperties::StaticClass(), clHighlightText}};
  for (const Case& K : Cases) {
    TRecordingDC DC{200, 200};
    DC.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13));
    TCanvas Canvas(&DC);
    TcxCanvas C(&Canvas);
    auto P = TcxCustomEditProperties::Create(K.Kind, nullptr);
    auto Style = TcxContainerStyle::Create(TcxEditStyle::StaticClass(), nullptr, false);
    static_cast<TcxCustomEditStyle*>(Style.get())->Font()->SetColor(clWindowText);
    std::unique_ptr<TcxCustomEditViewInfo> V{CreateAs<TcxCustomEditViewInfo>(P->GetViewInfoClass())};
    auto VD = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
    VD->Selected = true;
    VD->Calculate(&C, Rect(0, 0, 120, 60), {-1, -1}, 0, {}, V.get(), false);
    VD->CalculateValueDependentInfo(&C, Variant("Lhasa"), V.get());
    V->Paint(&C);
    int Texts = 0;
    for (auto& Op : DC.Operations())
      if (Op.Kind == TRecordedOp::okText) {
        ++Texts;
        EXPECT_EQ(Op.TextColor, COLORREF(ColorToRGB(K.Expected))) << K.Kind->Name;
      }
    EXPECT_EQ(Texts, 1) << K.Kind->Name;
  }
}

}  // namespace

#include <cstdlib>

namespace {

// The editor's own scroll bars lie exactly where the inner memo's bars are, carry their range
// and position, and scroll the memo: a line at a time by the arrows, a page by the track.
// Typing that moves the view moves them too; the platform's bars are not drawn under them.
class MemoScrollBarTest : public MemoTest {
public:
  TWinControl* Inner() { return Memo->InnerEdit()->InnerWindow(); }
  int TopLine() { return int(Inner()->Perform(EM_GETFIRSTVISIBLELINE, 0, 0)); }
  void Fill(int ALines) {
    String Text;
    for (int I = 0; I < ALines; ++I) Text += (I > 0 ? "\r\n" : "") + String("行 ") + std::to_string(I) + " of the tour plan";
    Memo->SetEditValue(Variant(Text));
    H.RunUntilIdle();
  }
  // The editor's bar of a kind agrees with the inner memo's platform bar.
  void ExpectLaidOver(TcxControlScrollBar* ABar, int APlatformBar) {
    ASSERT_NE(ABar, nullptr);
    SCROLLBARINFO Info;
    ASSERT_TRUE(GetScrollBarInfo(Inner()->Handle(), APlatformBar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, Info));
    ASSERT_TRUE(ABar->Visible());
    EXPECT_EQ(ABar->Parent(), Memo);
    const TPoint TL = Memo->ClientToScreen({ABar->Left(), ABar->Top()});
    EXPECT_EQ(TL.X, Info.rcScrollBar.Left);
    EXPECT_EQ(TL.Y, Info.rcScrollBar.Top);
    EXPECT_EQ(ABar->Width(), Info.rcScrollBar.Width());
    EXPECT_EQ(ABar->Height(), Info.rcScrollBar.Height());
    SCROLLINFO SI;
    SI.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(Inner()->Handle(), APlatformBar, SI));
    EXPECT_EQ(ABar->Min(), SI.nMin);
    EXPECT_EQ(ABar->Max(), SI.nMax);
    EXPECT_EQ(ABar->Position(), SI.nPos);
    EXPECT_EQ(ABar->PageSize(), std::min(int(SI.nPage), SI.nMax));
  }
  TPoint Centre(TControl* AControl, const TRect& R) {
    return AControl->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
};

TEST_F(MemoScrollBarTest, TheEditorsBarsLieOverTheInnerMemosAndScrollIt) {
  // Without bars asked for, none shows.
  Fill(30);
  EXPECT_FALSE(Memo->VScrollBar()->Visible());
  EXPECT_FALSE(Memo->HScrollBar()->Visible());
  Memo->Properties()->SetScrollBars(ssVertical);
  H.RunUntilIdle();
  ExpectLaidOver(Memo->VScrollBar(), SB_VERT);
  EXPECT_FALSE(Memo->HScrollBar()->Visible());
  // The laid-over bar keeps the inner memo's width of text: it lies inside the editor.
  EXPECT_LE(Memo->VScrollBar()->BoundsRect().Right, Memo->Width());
  ASSERT_EQ(TopLine(), 0);

  // The down arrow scrolls one line, the page below the thumb a page.
  H.Click(Centre(Memo->VScrollBar(), Memo->VScrollBar()->LineDownRect()));
  H.RunUntilIdle();
  EXPECT_EQ(TopLine(), 1);
  ExpectLaidOver(Memo->VScrollBar(), SB_VERT);
  const int Page = Memo->VScrollBar()->PageSize();
  H.Click(Centre(Memo->VScrollBar(), Memo->VScrollBar()->PageDownRect()));
  H.RunUntilIdle();
  EXPECT_EQ(TopLine(), 1 + Page);
  ExpectLaidOver(Memo->VScrollBar(), SB_VERT);
  H.Click(Centre(Memo->VScrollBar(), Memo->VScrollBar()->LineUpRect()));
  H.RunUntilIdle();
  EXPECT_EQ(TopLine(), Page);

  // Typing that moves the view moves the bar with it.
  Memo->SetFocus();
  H.Key(VK_END, false, true);
  H.RunUntilIdle();
  EXPECT_GT(TopLine(), Page);
  ExpectLaidOver(Memo->VScrollBar(), SB_VERT);
  EXPECT_EQ(Memo->VScrollBar()->Position(), TopLine());
  if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) H.SaveScreen(String(Dir) + "/memo-scrollbars.png");

  // Both bars: the horizontal one too, and the wheel-free corner between them.
  Memo->Properties()->SetScrollBars(ssBoth);
  Memo->Properties()->SetWordWrap(false);
  Memo->SetEditValue(Variant(String(120, 'x') + "\r\nshort"));
  H.RunUntilIdle();
  ExpectLaidOver(Memo->VScrollBar(), SB_VERT);
  ExpectLaidOver(Memo->HScrollBar(), SB_HORZ);
  const int Before = GetScrollPos(Inner()->Handle(), SB_HORZ);
  H.Click(Centre(Memo->HScrollBar(), Memo->HScrollBar()->PageDownRect()));
  H.RunUntilIdle();
  EXPECT_GT(GetScrollPos(Inner()->Handle(), SB_HORZ), Before);
  ExpectLaidOver(Memo->HScrollBar(), SB_HORZ);

  // Bars taken away go with the inner memo's.
  Memo->Properties()->SetScrollBars(ssNone);
  H.RunUntilIdle();
  EXPECT_FALSE(Memo->VScrollBar()->Visible());
  EXPECT_FALSE(Memo->HScrollBar()->Visible());
}

// Neither window repaints whole when it grows taller; the inner memo repaints whole when it
// grows wider only while its text wraps.
TEST_F(MemoScrollBarTest, OnlyWrappedTextRepaintsWholeOnAWiderWindow) {
  struct Case {
    TScrollStyle Bars;
    bool Wrap;
    bool WholeOnWider;
  } Cases[] = {{ssNone, true, true},         {ssVertical, true, true}, {ssHorizontal, true, false},
               {ssBoth, true, false},        {ssNone, false, false},   {ssVertical, false, false}};
  for (const Case& C : Cases) {
    // The windows are made with the settings in force.
    auto* M = new TcxMemo(Form.get());
    M->AfterConstruction();
    M->Properties()->SetScrollBars(C.Bars);
    M->Properties()->SetWordWrap(C.Wrap);
    M->SetParent(Form.get());
    M->SetBounds(220, 10, 150, 90);
    H.RunUntilIdle();
    ASSERT_TRUE(M->HandleAllocated() && M->InnerEdit()->InnerWindow()->HandleAllocated());
    const UINT InnerStyle = GetClassLong(M->InnerEdit()->InnerWindow()->Handle(), GCL_STYLE);
    const UINT EditorStyle = GetClassLong(M->Handle(), GCL_STYLE);
    delete M;
    EXPECT_EQ(InnerStyle & CS_VREDRAW, 0u) << C.Bars << C.Wrap;
    EXPECT_EQ((InnerStyle & CS_HREDRAW) != 0, C.WholeOnWider) << C.Bars << C.Wrap;
    EXPECT_EQ(EditorStyle & (CS_VREDRAW | CS_HREDRAW), 0u) << C.Bars << C.Wrap;
    EXPECT_NE(InnerStyle & CS_DBLCLKS, 0u) << C.Bars << C.Wrap;
  }
}

// What shows is the suite's bar, drawn in the editor's look (a change of look redraws it);
// the inner memo keeps its bar working but does not draw it.
TEST_F(MemoScrollBarTest, TheBarsAreDrawnInTheSuitesLookAndThePlatformsAreNot) {
  Memo->Properties()->SetScrollBars(ssVertical);
  Fill(30);
  TcxControlScrollBar* Bar = Memo->VScrollBar();
  ASSERT_TRUE(Bar->Visible());
  auto Shot = [&] {
    std::vector<std::uint32_t> P;
    for (int Y = 0; Y < Bar->Height(); ++Y)
      for (int X = 0; X < Bar->Width(); ++X) P.push_back(H.Pixel(Bar->ClientToScreen({X, Y})) & 0xFFFFFF);
    return P;
  };
  Memo->Style()->LookAndFeel()->SetKind(lfStandard);
  H.RunUntilIdle();
  const auto Standard = Shot();
  Memo->Style()->LookAndFeel()->SetKind(lfUltraFlat);
  H.RunUntilIdle();
  EXPECT_NE(Shot(), Standard);
  // Over a marked screen the inner memo's frame painting leaves its bar's place alone.
  SCROLLBARINFO Info;
  ASSERT_TRUE(GetScrollBarInfo(Inner()->Handle(), OBJID_VSCROLL, Info));
  const TRect R = Info.rcScrollBar;
  ASSERT_FALSE(IsRectEmpty(R));
  HDC Screen = GetDCEx(0, DCX_WINDOW | DCX_LOCKWINDOWUPDATE);
  Screen->FillRect(R, SolidBrush(RGB(255, 0, 255)));
  ReleaseDC(0, Screen);
  SendMessage(Inner()->Handle(), WM_NCPAINT, 1, 0);
  int Marked = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X)
      if ((H.Pixel({X, Y}) & 0xFFFFFF) == RGB(255, 0, 255)) ++Marked;
  EXPECT_EQ(Marked, R.Width() * R.Height());
  // The bar is still the inner memo's: its style is back after the painting.
  EXPECT_NE(GetWindowLong(Inner()->Handle(), GWL_STYLE) & WS_VSCROLL, 0);
}

}  // namespace

namespace {
// Text given through Lines is the editor's value, whether the memo has the focus or not
// and whichever way the lines change; the value the editor is given itself stays as given.
TEST_F(MemoTest, TextGivenThroughLinesIsTheValue) {
  struct Step {
    const char* Name;
    std::function<void(TStrings*)> Change;
    const char* Value;
  };
  const std::vector<Step> Steps = {
      {"text", [](TStrings* L) { L->SetText("alpha\nbeta"); }, "alpha\r\nbeta"},
      {"add", [](TStrings* L) { L->Add("gamma"); }, "alpha\r\nbeta\r\ngamma"},
      {"put", [](TStrings* L) { L->SetStrings(1, "BETA"); }, "alpha\r\nBETA\r\ngamma"},
      {"delete", [](TStrings* L) { L->Delete(0); }, "BETA\r\ngamma"},
      {"insert", [](TStrings* L) { L->Insert(0, "zero"); }, "zero\r\nBETA\r\ngamma"},
      {"clear", [](TStrings* L) { L->Clear(); }, ""},
  };
  for (bool Focused : {false, true}) {
    if (Focused) Memo->SetFocus();
    else Next->SetFocus();
    H.RunUntilIdle();
    for (const Step& S : Steps) {
      SCOPED_TRACE(std::string(Focused ? "focused, " : "not focused, ") + S.Name);
      S.Change(Memo->Lines());
      EXPECT_EQ(Memo->EditValue(), Variant(S.Value));
    }
  }
  // Assigned lines, then the focus goes and comes: the value stays the lines' text.
  TStringList Given;
  Given.Add("one");
  Given.Add("two");
  Memo->SetLines(&Given);
  Next->SetFocus();
  H.RunUntilIdle();
  Memo->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(Memo->EditValue(), Variant("one\r\ntwo\r\n"));
  EXPECT_EQ(Memo->Lines()->Count(), 2);
  // The editor's own value is not turned into the text it shows.
  Memo->SetEditValue(Null());
  EXPECT_TRUE(Memo->EditValue().IsNull());
  EXPECT_EQ(Memo->Lines()->Count(), 0);
}

TEST(MemoLines, AMemoWithoutAWindowTakesItsLinesAsTheValue) {
  THarness H;
  TcxMemo Memo(nullptr);
  Memo.AfterConstruction();
  Memo.Lines()->SetText("first\r\nsecond");
  EXPECT_EQ(Memo.EditValue(), Variant("first\r\nsecond"));
}
}  // namespace

// In place, the Enter that types a line break (Enter with WantReturns, Ctrl+Enter without)
// goes straight to the editor's key handling, past OnKeyDown; the other Enter fires it. A memo
// that is not in place always fires it.
TEST(MemoInplace, TheEnterThatTypesALineBreakSkipsOnKeyDown) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  struct Case {
    bool WantReturns;
    bool Ctrl;
    bool Fired;
  } Cases[] = {{true, false, false}, {true, true, true}, {false, true, false}, {false, false, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "WantReturns " << C.WantReturns << " Ctrl " << C.Ctrl);
    TcxInplaceEditList List;
    auto P = TcxCustomEditProperties::Create(TcxMemoProperties::StaticClass(), nullptr);
    static_cast<TcxMemoProperties*>(P.get())->SetWantReturns(C.WantReturns);
    auto* E = static_cast<TcxCustomMemo*>(List.GetEdit(P.get()));
    E->SetParent(Form.get());
    E->SetBounds(10, 10, 200, 90);
    int KeyDowns = 0;
    E->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
      if (Key == VK_RETURN) ++KeyDowns;
    };
    Form->Show();
    H.RunUntilIdle();
    TcxCustomEditData* Data = nullptr;
    E->Activate(Data);
    std::unique_ptr<TcxCustomEditData> HostsData(Data);
    H.RunUntilIdle();
    H.Key(VK_RETURN, false, C.Ctrl);
    H.RunUntilIdle();
    EXPECT_EQ(KeyDowns, C.Fired ? 1 : 0);
    E->Deactivate();
    H.RunUntilIdle();
  }
}
