/*
 * Draws editors on a test form through a THarness and checks them by reading pixels back from its
 * screen. The first test builds a sheet of editors in different states, samples borders, check
 * marks and the memo, then opens a combo box list over the same form. The second compares the
 * frame beside and below the inner edit of four editor classes, before and after each is given
 * focus. Both run the harness until idle after a change, so the pixels they read come from
 * finished drawing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/ui/Harness.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxListBox.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// The form is passed to the constructor and also becomes the parent; callers keep plain pointers
// and never delete them. The height is fixed at 21, so taller editors are set up by hand.
template <class T>
T* Make(TForm* AForm, int X, int Y, int W) {
  auto* E = new T(AForm);
  E->AfterConstruction();
  E->SetParent(AForm);
  E->SetBounds(X, Y, W, 21);
  return E;
}

// A sheet of editors in their common states, written where TRAVEL_EDITOR_SHOTS points.
TEST(EditorScreens, SheetOfEditorsDrawsFramesButtonsTextAndChecks) {
  // Declared before the form so that it outlives it: locals are destroyed in reverse order.
  THarness H;
  auto Form = MakeTestForm(Rect(0, 0, 420, 300));
  Form->SetColor(clBtnFace);
  auto* Plain = Make<TcxTextEdit>(Form.get(), 10, 10, 180);
  Plain->SetText("Beijing");
  auto* Right = Make<TcxTextEdit>(Form.get(), 10, 40, 180);
  Right->Properties()->Alignment()->SetHorz(taRightJustify);
  Right->SetText("1234.50");
  auto* Buttons = Make<TcxTextEdit>(Form.get(), 10, 70, 180);
  Buttons->Properties()->Buttons()->Add()->SetKind(bkEllipsis);
  Buttons->Properties()->Buttons()->Add()->SetKind(bkDown);
  Buttons->SetText("with buttons");
  auto* Single = Make<TcxTextEdit>(Form.get(), 10, 100, 180);
  Single->Style()->SetEditBorderStyle(ebsSingle);
  // With hot tracking on, a single border turns thick under the mouse, which would upset the
  // border pixels sampled below.
  Single->Style()->SetHotTrack(false);
  Single->Properties()->Buttons()->Add()->SetKind(bkDown);
  Single->SetText("single");
  auto* Disabled = Make<TcxTextEdit>(Form.get(), 10, 130, 180);
  Disabled->SetText("disabled");
  Disabled->SetEnabled(false);
  auto* Password = Make<TcxTextEdit>(Form.get(), 10, 160, 180);
  Password->Properties()->SetEchoMode(eemPassword);
  Password->SetText("secret");
  TcxCheckBox* Checks[3];
  const char* Captions[3] = {"&Unchecked", "&Checked", "&Grayed"};
  // The index doubles as the TcxCheckBoxState value, so the captions must stay in the enum's
  // order. The boxes land at Y 10, 40 and 70.
  for (int I = 0; I < 3; ++I) {
    Checks[I] = Make<TcxCheckBox>(Form.get(), 220, 10 + I * 30, 150);
    Checks[I]->Properties()->SetCaption(Captions[I]);
    Checks[I]->Properties()->SetAllowGrayed(true);
    Checks[I]->SetState(TcxCheckBoxState(I));
  }
  auto* DisabledCheck = Make<TcxCheckBox>(Form.get(), 220, 100, 150);
  DisabledCheck->Properties()->SetCaption("Disabled");
  DisabledCheck->SetChecked(true);
  DisabledCheck->SetEnabled(false);
  auto* Spin = Make<TcxSpinEdit>(Form.get(), 220, 240, 90);
  Spin->SetValue(Variant(42));
  auto* FastSpin = Make<TcxSpinEdit>(Form.get(), 320, 240, 90);
  FastSpin->Properties()->SpinButtons()->SetShowFastButtons(true);
  FastSpin->Properties()->SpinButtons()->SetPosition(sbpHorzLeftRight);
  FastSpin->SetValue(Variant(7));
  auto* Memo = new TcxMemo(Form.get());
  Memo->AfterConstruction();
  Memo->SetParent(Form.get());
  Memo->SetBounds(10, 230, 180, 60);
  Memo->SetEditValue(Variant("旅行社\r\nTravel agency notes that wrap at the edge"));
  auto* List = new TcxListBox(Form.get());
  List->AfterConstruction();
  List->SetParent(Form.get());
  List->SetBounds(220, 140, 150, 90);
  for (const char* City : {"北京", "上海", "Guangzhou", "Shenzhen", "Chengdu", "Xi'an", "Lhasa"}) List->Items()->Add(City);
  List->SetItemIndex(1);
  Form->Show();
  H.RunUntilIdle();
  // Focus goes to a known editor, away from the ones sampled below.
  Plain->SetFocus();
  H.RunUntilIdle();
  // A single border sits one pixel in (the transparent border's outer ring shows the form),
  // the face inside is the window colour.
  auto Rgb = [](TColor C) { return ColorToRGB(C) & 0xFFFFFF; };
  // Y 10 is the middle row of the 21-pixel editor. The mask drops the top byte, leaving just the
  // colour bits to compare.
  EXPECT_EQ(H.Pixel(Single->ClientToScreen({60, 10})) & 0xFFFFFF, Rgb(clWindow));
  EXPECT_EQ(H.Pixel(Single->ClientToScreen({1, 10})) & 0xFFFFFF, Rgb(clWindowFrame));
  EXPECT_EQ(H.Pixel(Single->ClientToScreen({0, 10})) & 0xFFFFFF, Rgb(clBtnFace));
  // A checked box shows its mark in the button text colour; an unchecked one has none.
  auto MarkPixels = [&](TcxCheckBox* B) {
    int N = 0;
    // The scan stays two pixels inside the box so that its outline is not counted as part of the
    // mark.
    const TRect R = B->CheckViewInfo()->CheckRect;
    for (int Y = R.Top + 2; Y < R.Bottom - 2; ++Y)
      for (int X = R.Left + 2; X < R.Right - 2; ++X)
        if ((H.Pixel(B->ClientToScreen({X, Y})) & 0xFFFFFF) == Rgb(clBtnText)) ++N;
    return N;
  };
  EXPECT_EQ(MarkPixels(Checks[0]), 0);
  // The memo's inner window draws no frame of its own inside the editor's.
  EXPECT_EQ(H.Pixel(Memo->ClientToScreen({3, 45})) & 0xFFFFFF, Rgb(clWindow));
  EXPECT_GT(MarkPixels(Checks[1]), 10);
  // Saved before the combo box exists, so this picture holds the plain sheet. Without the variable
  // nothing is written.
  if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) H.SaveScreen(String(Dir) + "/editors.png");
  // A combo box with its list open over the form.
  auto* Combo = Make<TcxComboBox>(Form.get(), 10, 200, 180);
  for (const char* City : {"Beijing", "Chengdu", "Guangzhou", "Hangzhou", "Kunming"})
    Combo->Properties()->Items()->Add(City);
  // One row fewer than the five items, with the selected index 1 still among the first four.
  Combo->Properties()->SetDropDownRows(4);
  Combo->SetItemIndex(1);
  Combo->SetFocus();
  H.RunUntilIdle();
  // The key goes to the focused control, hence the focus change and idle run before it.
  H.Key(VK_F4);
  H.RunUntilIdle();
  // An assertion that ends the test here, because the lines below read the open list.
  ASSERT_TRUE(Combo->DroppedDown());
  // The highlighted row of the list is the current item.
  TcxCustomEditListBox* Popup = Combo->LookupData()->GetList();
  const TRect Row = Popup->ItemRect(1);
  // One pixel in from the row's corner hits the background rather than the text.
  EXPECT_EQ(H.Pixel(Popup->ClientToScreen({Row.Left + 1, Row.Top + 1})) & 0xFFFFFF, Rgb(clHighlight));
  if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) H.SaveScreen(String(Dir) + "/combo.png");
  Combo->PopupWindow()->ClosePopup(false);
}

}  // namespace

#include "suite/editors/cxCurrencyEdit.h"

namespace {

// The inner edit sits inside the editor's frame: under the text the bottom line of the frame
// shows in the frame's colour, as it does beside the text.
TEST(EditorScreens, TheInnerEditLeavesTheFrameAroundTheText) {
  THarness H;
  auto Form = MakeTestForm(Rect(0, 0, 420, 300));
  Form->SetColor(clBtnFace);
  std::vector<TcxCustomEdit*> Edits = {Make<TcxTextEdit>(Form.get(), 10, 10, 180),
                                       Make<TcxSpinEdit>(Form.get(), 10, 40, 180),
                                       Make<TcxComboBox>(Form.get(), 10, 70, 180),
                                       Make<TcxCurrencyEdit>(Form.get(), 10, 100, 180)};
  for (TcxCustomEdit* E : Edits) E->Style()->SetEditBorderStyle(ebsSingle), E->Style()->SetHotTrack(false);
  static_cast<TcxTextEdit*>(Edits[0])->SetText("Beijing");
  Form->Show();
  H.RunUntilIdle();
  // The first pass takes the editors as showing the form left them; the second focuses each in
  // turn.
  for (int Focused = 0; Focused < 2; ++Focused) {
    for (TcxCustomEdit* E : Edits) {
      SCOPED_TRACE(String(E->ClassName()) + (Focused ? " focused" : ""));
      if (Focused) {
        E->SetFocus();
        H.RunUntilIdle();
      }
      // Read again on each pass, after any focus change. Bottom is exclusive, so it names the
      // first row under the inner edit: for a rectangle with Left 2, Top 2 and Bottom 19, the
      // samples are (1, 10) and (22, 19).
      const TRect Inner = E->ViewInfo()->InnerRect;
      const std::uint32_t Frame = H.Pixel(E->ClientToScreen({Inner.Left - 1, (Inner.Top + Inner.Bottom) / 2}));
      EXPECT_EQ(Frame & 0xFFFFFF, ColorToRGB(E->Style()->BorderColor()) & 0xFFFFFF);
      EXPECT_EQ(H.Pixel(E->ClientToScreen({Inner.Left + 20, Inner.Bottom})), Frame);
    }
  }
}

}  // namespace
