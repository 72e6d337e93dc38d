#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/ui/Clipbrd.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxSpinEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class SpinEditTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TcxSpinEdit* Spin = nullptr;
  TEdit* Next = nullptr;
  std::vector<String> Errors;

  void SetUp() override {
    Application->SetOnException([this](TObject*, const Exception& E) { Errors.push_back(E.Message()); });
    Spin = new TcxSpinEdit(Form.get());
    Spin->AfterConstruction();
    Spin->SetParent(Form.get());
    Spin->SetBounds(10, 10, 120, 21);
    Next = new TEdit(Form.get());
    Next->SetParent(Form.get());
    Next->SetBounds(10, 200, 100, 21);
    Form->Show();
    H.RunUntilIdle();
    Spin->SetFocus();
    H.RunUntilIdle();
  }
  void TearDown() override { Application->SetOnException(nullptr); }
  TPoint ButtonCenter(int Kind) {
    for (auto& B : Spin->ViewInfo()->Buttons)
      if (B->ButtonIndex == Kind)
        return Spin->ClientToScreen({(B->Bounds.Left + B->Bounds.Right) / 2, (B->Bounds.Top + B->Bounds.Bottom) / 2});
    return {};
  }
};

TEST_F(SpinEditTest, DefaultsStepByOneAndByTen) {
  // Without a data source the numbers are floats; a stand-alone editor's own source (the
  // neutral binding) says integers.
  auto Alone = TcxCustomEditProperties::Create(TcxSpinEditProperties::StaticClass(), nullptr);
  EXPECT_EQ(static_cast<TcxSpinEditProperties*>(Alone.get())->ValueType(), vtFloat);
  EXPECT_EQ(Spin->Properties()->ValueType(), vtInt);
  EXPECT_EQ(Spin->Properties()->Increment(), 1.0);
  EXPECT_EQ(Spin->Properties()->LargeIncrement(), 10.0);
  EXPECT_EQ(Spin->Properties()->Buttons()->Count(), 2);
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "1");
  H.Key(VK_NEXT);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "-9");
  EXPECT_EQ(Spin->Value(), Variant(Int64(-9)));
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->EditValue(), Variant(Int64(-9)));
}

TEST_F(SpinEditTest, StepsStopAtActiveBounds) {
  Spin->Properties()->SetMinValue(0);
  Spin->Properties()->SetMaxValue(10);
  struct Case {
    double Start;
    Word Key;
    const char* Result;
  } Cases[] = {{9.5, VK_UP, "10"}, {10, VK_UP, "10"}, {3, VK_DOWN, "2"}, {0, VK_NEXT, "0"}};
  for (const Case& C : Cases) {
    Spin->SetValue(Variant(C.Start));
    H.Key(C.Key);
    H.RunUntilIdle();
    EXPECT_EQ(Spin->Text(), C.Result) << C.Start;
  }
  // Typed below the minimum: Down leaves it, Up goes to the minimum.
  Spin->SelectAll();
  H.Type("-3");
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "-3");
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "0");
}

TEST_F(SpinEditTest, IntegerValuesRoundTheirIncrement) {
  Spin->Properties()->SetValueType(vtInt);
  Spin->Properties()->SetIncrement(2.5);
  EXPECT_EQ(Spin->GetIncrement(1), 2.0);
  Spin->Properties()->SetIncrement(0.4);
  EXPECT_EQ(Spin->GetIncrement(1), 0.0);
  Spin->Properties()->SetIncrement(3.5);
  EXPECT_EQ(Spin->GetIncrement(0), -4.0);
}

// An integer spin editor takes a number as the data's own conversion does: a half goes to
// the even neighbour, and a number no 64-bit integer holds is refused, not wrapped.
TEST_F(SpinEditTest, AnIntegerEditorRoundsHalvesToEvenAndRefusesWhatNoIntegerHolds) {
  Spin->Properties()->SetValueType(vtInt);
  struct Case {
    double Given;
    Int64 Stored;
  } Cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4, 2}, {7.0, 7}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Given);
    Spin->SetValue(Variant(K.Given));
    EXPECT_EQ(Spin->GetValue(), Variant(K.Stored));
    EXPECT_EQ(Spin->Properties()->ToNumber(Variant(K.Given)), double(K.Stored));
  }
  Spin->SetValue(Variant(1e300));
  EXPECT_EQ(Spin->GetValue(), Variant(Int64(7)));
}

TEST_F(SpinEditTest, CtrlIncrementAndReadOnlyTyping) {
  Spin->Properties()->SetUseCtrlIncrement(true);
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "0");
  H.Key(VK_UP, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "1");
  Spin->Properties()->SetCanEdit(false);
  Spin->InnerTextEdit()->SetSelStart(1);
  H.Type("5x");
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "1");
  H.Key(VK_UP, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "2");
}

// Without CanEdit the user cannot paste or cut a value in either; the program still can.
TEST_F(SpinEditTest, WithoutCanEditTheUserNeitherPastesNorCuts) {
  Spin->Properties()->SetCanEdit(false);
  Spin->SetValue(Variant(12.0));
  H.RunUntilIdle();
  Clipboard()->SetAsText("345");
  Spin->SelectAll();
  H.Key('V', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "12");
  Spin->SelectAll();
  H.Key('X', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "12");
  Spin->SelectAll();
  Spin->PasteFromClipboard();
  EXPECT_EQ(Spin->Text(), "345");
}

TEST_F(SpinEditTest, OnlyNumberCharactersAreTyped) {
  Spin->Properties()->SetValueType(vtFloat);
  Spin->SelectAll();
  H.Type("1a,5");
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "1.5");  // the comma becomes the decimal separator
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->EditValue(), Variant(1.5));
}

TEST_F(SpinEditTest, InvalidOrOutOfBoundsTextIsReported) {
  Spin->Properties()->SetMaxValue(100);
  Spin->SelectAll();
  H.Type("1e300");  // beyond the 64-bit integers
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Errors, (std::vector<String>{"Value out of bounds"}));
  EXPECT_TRUE(Spin->Focused());
  Errors.clear();
  Spin->SelectAll();
  H.Type("500");
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Errors, (std::vector<String>{"Value out of bounds"}));
  Errors.clear();
  Spin->SelectAll();
  H.Type("--");
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Errors, (std::vector<String>{"Invalid numeric value"}));
  // An empty text becomes 0.
  Spin->SelectAll();
  H.Key(VK_DELETE);
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_TRUE(Next->Focused());
  EXPECT_EQ(Spin->Text(), "0");
}

// A value that is a text must be a number written out; an empty text is no number, so a cell
// shows it as it stands and a focused editor starts from 0 brought into its bounds.
TEST_F(SpinEditTest, AnEmptyTextValueIsNoNumber) {
  TcxSpinEditProperties* P = Spin->Properties();
  P->SetValueType(vtFloat);
  struct Case {
    const char* Text;
    bool Valid;
  } Cases[] = {{"", false}, {"abc", false}, {"12.5", true}, {" 7 ", true}};
  for (const Case& C : Cases) {
    Variant V(String(C.Text));
    EXPECT_EQ(P->IsEditValueValid(V, false), C.Valid) << '"' << C.Text << '"';
  }
  EXPECT_EQ(P->GetDisplayText(Variant(String(""))), "");
  EXPECT_EQ(P->GetDisplayText(Variant(String("12.5"))), "12.5");
  P->SetMinValue(5);
  P->SetMaxValue(10);
  Spin->SetEditValue(Variant(String("")));
  H.RunUntilIdle();
  EXPECT_EQ(Spin->NumericValue(), 5.0);
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "6");
}

TEST_F(SpinEditTest, AHeldButtonRepeatsAfterADelay) {
  H.Press(ButtonCenter(1));
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "1");
  EXPECT_TRUE(Spin->IsSpinning());
  H.Advance(399);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "1");
  H.Advance(1);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "2");
  for (int I = 0; I < 3; ++I) {
    H.Advance(100);
    H.RunUntilIdle();
  }
  EXPECT_EQ(Spin->Text(), "5");
  H.Release(ButtonCenter(1));
  H.RunUntilIdle();
  EXPECT_FALSE(Spin->IsSpinning());
  H.Advance(500);
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "5");
  H.Click(ButtonCenter(0));
  H.RunUntilIdle();
  EXPECT_EQ(Spin->Text(), "4");
}

// From left to right: upright, the text, fast down, up over down, fast up; to the right,
// the text, fast down, down, up, fast up; at both ends, fast down, down, the text, up, fast
// up. Sideways buttons are as wide as their arrows ask, fast ones half as wide again, and
// the buttons sit edge to edge over the editor's full button height.
TEST_F(SpinEditTest, ButtonLayoutsAndFastButtons) {
  auto* P = Spin->Properties();
  struct Case {
    TcxSpinEditButtonsPosition Position;
    bool Fast;
    std::vector<int> Order;  // kinds from left to right; up before down in a column
  } Cases[] = {{sbpVert, false, {skUp, skDown}},
               {sbpHorzRight, false, {skDown, skUp}},
               {sbpHorzLeftRight, false, {skDown, skUp}},
               {sbpVert, true, {skFastDown, skUp, skDown, skFastUp}},
               {sbpHorzRight, true, {skFastDown, skDown, skUp, skFastUp}},
               {sbpHorzLeftRight, true, {skFastDown, skDown, skUp, skFastUp}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "position " << C.Position << " fast " << C.Fast);
    P->SpinButtons()->SetShowFastButtons(C.Fast);
    P->SpinButtons()->SetPosition(C.Position);
    EXPECT_EQ(P->Buttons()->Count(), C.Fast ? 4 : 2);
    H.RunUntilIdle();
    Spin->CheckHotTrack();
    auto* V = static_cast<TcxSpinEditViewInfo*>(Spin->ViewInfo());
    ASSERT_EQ(V->ButtonCount(), int(C.Order.size()));
    std::vector<TcxEditButtonViewInfo*> Sorted;
    for (auto& B : V->Buttons) Sorted.push_back(B.get());
    std::sort(Sorted.begin(), Sorted.end(), [](auto* A, auto* B) {
      return A->Bounds.Left != B->Bounds.Left ? A->Bounds.Left < B->Bounds.Left : A->Bounds.Top < B->Bounds.Top;
    });
    std::vector<int> Order;
    for (auto* B : Sorted) Order.push_back(B->ButtonIndex);
    EXPECT_EQ(Order, C.Order);
    const int Top = Sorted.front()->Bounds.Top, Bottom = Sorted.front()->Bounds.Bottom;
    const int ArrowWidth = 4 * V->ArrowSize - 3, FastWidth = (3 * ArrowWidth + 1) / 2;
    for (auto* B : Sorted) {
      const int Width = B->Bounds.Right - B->Bounds.Left;
      if (B->ButtonIndex >= skFastDown) {
        EXPECT_EQ(Width, FastWidth) << B->ButtonIndex;
      } else if (C.Position != sbpVert) {
        EXPECT_EQ(Width, ArrowWidth) << B->ButtonIndex;
      }
    }
    if (C.Position == sbpVert) {
      TcxEditButtonViewInfo* Up = Sorted[C.Fast ? 1 : 0];
      TcxEditButtonViewInfo* Down = Sorted[C.Fast ? 2 : 1];
      EXPECT_EQ(Up->Bounds.Left, Down->Bounds.Left);
      EXPECT_EQ(Up->Bounds.Bottom, Down->Bounds.Top);
      EXPECT_EQ(Up->Bounds.Bottom - Up->Bounds.Top, (Down->Bounds.Bottom - Up->Bounds.Top) / 2);
    } else {
      for (auto* B : Sorted) {
        EXPECT_EQ(B->Bounds.Top, Top);
        EXPECT_EQ(B->Bounds.Bottom, Bottom);
      }
    }
    // Neighbours meet; the text lies between down and up at both ends, left of them otherwise.
    for (size_t I = 0; I + 1 < Sorted.size(); ++I) {
      if (Sorted[I]->Bounds.Left == Sorted[I + 1]->Bounds.Left) continue;
      if (C.Position == sbpHorzLeftRight && Sorted[I]->ButtonIndex == skDown) {
        EXPECT_LE(Sorted[I]->Bounds.Right, V->ContentRect.Left);
        EXPECT_GE(Sorted[I + 1]->Bounds.Left, V->ContentRect.Right);
        continue;
      }
      EXPECT_EQ(Sorted[I]->Bounds.Right, Sorted[I + 1]->Bounds.Left) << I;
    }
    if (C.Position != sbpHorzLeftRight) {
      EXPECT_LE(V->ContentRect.Right, Sorted.front()->Bounds.Left);
    }
  }
}

}  // namespace

#include <cstdlib>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Themes.h"
#include "suite/editors/cxEditPaintUtils.h"

namespace {

// The sides a spin button draws, read from a bitmap it alone was painted on: a side counts as
// drawn in AColour when the pixel in its middle has that colour.
struct TSides {
  bool Left, Top, Right, Bottom;
  bool operator==(const TSides&) const = default;
};
std::ostream& operator<<(std::ostream& S, const TSides& D) {
  return S << "{L" << D.Left << " T" << D.Top << " R" << D.Right << " B" << D.Bottom << "}";
}

TSides PaintedSides(TcxSpinEditViewInfo* V, int AIndex, int AState, TcxEditButtonStyle AStyle, TColor AColour) {
  TcxEditButtonViewInfo* B = V->Button(AIndex);
  const TRect R = B->Bounds;
  TBitmap Bitmap(R.Right + 4, R.Bottom + 4);
  Bitmap.Canvas()->Brush()->SetColor(clLime);
  Bitmap.Canvas()->FillRect(Rect(0, 0, Bitmap.Width(), Bitmap.Height()));
  TcxCanvas C(Bitmap.Canvas());
  const int Saved = B->State;
  B->State = AState;
  V->DrawButtonBorder(&C, AIndex, R, AStyle);
  B->State = Saved;
  const int MX = (R.Left + R.Right) / 2, MY = (R.Top + R.Bottom) / 2;
  auto Is = [&](int X, int Y) { return (Bitmap.Canvas()->Pixels(X, Y) & 0xFFFFFF) == (ColorToRGB(AColour) & 0xFFFFFF); };
  return {Is(R.Left, MY), Is(MX, R.Top), Is(R.Right - 1, MY), Is(MX, R.Bottom - 1)};
}

TcxSpinEditViewInfo* LaidOut(THarness& H, TcxSpinEdit* Spin, TcxSpinEditButtonsPosition APosition, bool AFast,
                             TcxEditButtonStyle AStyle) {
  Spin->Style()->SetButtonStyle(AStyle);
  Spin->Properties()->SpinButtons()->SetShowFastButtons(AFast);
  Spin->Properties()->SpinButtons()->SetPosition(APosition);
  H.RunUntilIdle();
  Spin->CheckHotTrack();
  return static_cast<TcxSpinEditViewInfo*>(Spin->ViewInfo());
}

// Hot-flat buttons frame themselves in the shadow colour and leave open the side a neighbour
// draws; the kind of frame goes by the buttons' position and count. Ultra-flat buttons draw
// a highlight frame only while hot or pressed, on the sides their kind says.
TEST_F(SpinEditTest, HotFlatAndUltraFlatButtonsDrawTheFramesThatJoinTheirNeighbours) {
  struct Case {
    TcxSpinEditButtonsPosition Position;
    bool Fast;
    int HotFlat[4];    // by button kind: down, up, fast down, fast up
    int UltraFlat[4];
  } Cases[] = {
      {sbpHorzLeftRight, false, {1, 3}, {0, 2}},
      {sbpHorzRight, false, {3, 2}, {1, 2}},
      {sbpVert, false, {7, 6}, {6, 5}},
      {sbpHorzLeftRight, true, {1, 3, 0, 2}, {1, 1, 0, 2}},
      {sbpHorzRight, true, {2, 2, 3, 2}, {1, 1, 1, 2}},
      {sbpVert, true, {5, 4, 3, 2}, {4, 3, 1, 2}},
  };
  // The sides each hot-flat kind draws, and the sides each ultra-flat kind draws in the
  // highlight colour.
  const TSides HotFlatSides[8] = {{true, true, false, true}, {true, true, true, true}, {false, true, true, true},
                                  {true, true, true, true},  {false, true, true, true}, {false, false, true, true},
                                  {true, true, true, true},  {true, false, true, true}};
  const TSides UltraFlatSides[7] = {{false, false, true, false}, {true, false, true, false},
                                    {true, false, false, false}, {true, false, true, true},
                                    {true, true, true, false},   {true, false, false, true},
                                    {true, true, false, false}};
  for (const Case& C : Cases) {
    for (TcxEditButtonStyle Style : {btsHotFlat, btsUltraFlat}) {
      TcxSpinEditViewInfo* V = LaidOut(H, Spin, C.Position, C.Fast, Style);
      ASSERT_EQ(V->ButtonCount(), C.Fast ? 4 : 2);
      for (int I = 0; I < V->ButtonCount(); ++I) {
        const int Kind = V->Button(I)->ButtonIndex;
        SCOPED_TRACE(testing::Message() << "position " << C.Position << " fast " << C.Fast << " style " << Style
                                        << " button " << Kind);
        if (Style == btsHotFlat) {
          ASSERT_EQ(V->HotFlatFrameKind(I), C.HotFlat[Kind]);
          EXPECT_EQ(PaintedSides(V, I, 1, Style, clBtnShadow), HotFlatSides[C.HotFlat[Kind]]);
          continue;
        }
        int Expected = C.UltraFlat[Kind];
        ASSERT_EQ(V->UltraFlatFrameKind(I), Expected);
        // A button at the inner border's left edge draws no highlight line there.
        const bool AtLeft = V->Button(I)->Bounds.Left <= V->InnerRect.Left;
        TSides Sides = UltraFlatSides[Expected == 1 && AtLeft ? 0 : Expected];
        if (AtLeft && (Expected == 5 || Expected == 6)) Sides.Left = false;
        EXPECT_EQ(PaintedSides(V, I, 3, Style, clHighlight), Sides);
        // Not hot: a plain frame in the editor's background, no highlight at all.
        EXPECT_EQ(PaintedSides(V, I, 1, Style, clHighlight), (TSides{false, false, false, false}));
      }
    }
  }
  if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) {
    LaidOut(H, Spin, sbpVert, true, btsHotFlat);
    H.SaveScreen(String(Dir) + "/spin-hotflat.png");
  }
}

// With visual styles on and the native look, the buttons are the theme's spin parts (upright
// beside each other in a column, sideways otherwise) in the theme's state numbers, with a seam
// in the background colour between the two boxes; without styles they are plain buttons.
TEST_F(SpinEditTest, ThemedButtonsAreTheSpinPartsWithASeamBetweenThem) {
  Spin->Style()->LookAndFeel()->SetNativeStyle(true);
  SetThemeActive(true);
  struct Restore {
    ~Restore() { SetThemeActive(false); }
  } RestoreThemes;
  Spin->Properties()->SpinButtons()->SetPosition(sbpVert);
  H.RunUntilIdle();
  H.MoveTo(ButtonCenter(skUp));
  H.RunUntilIdle();
  Spin->CheckHotTrack();
  auto* V = static_cast<TcxSpinEditViewInfo*>(Spin->ViewInfo());
  TcxEditButtonViewInfo* Up = nullptr;
  TcxEditButtonViewInfo* Down = nullptr;
  for (auto& B : V->Buttons) (B->ButtonIndex == skUp ? Up : Down) = B.get();
  ASSERT_NE(Up, nullptr);
  ASSERT_NE(Down, nullptr);
  EXPECT_EQ(Up->ThemePart, 1);
  EXPECT_EQ(Down->ThemePart, 2);
  EXPECT_EQ(Up->ThemeState, 2);  // hot
  EXPECT_EQ(Down->ThemeState, 1);
  // Up takes the upper half less the seam's row; the seam runs along its bottom and down
  // starts under it.
  const TRect Column = Up->Bounds;
  EXPECT_EQ(Up->Bounds.Bottom - Up->Bounds.Top, (Down->Bounds.Bottom - Up->Bounds.Top - 1) / 2);
  EXPECT_EQ(Down->Bounds.Top, Up->Bounds.Bottom + 1);
  EXPECT_EQ(V->DelimiterLine[0], (TPoint{Column.Left, Column.Bottom}));
  EXPECT_EQ(V->DelimiterLine[1], (TPoint{Column.Right - 1, Column.Bottom}));
  Spin->Invalidate();
  H.RunUntilIdle();
  const TPoint Seam = Spin->ClientToScreen({(Down->Bounds.Left + Down->Bounds.Right) / 2, Up->Bounds.Bottom});
  EXPECT_EQ(H.Pixel(Seam) & 0xFFFFFF, ColorToRGB(V->BackColor) & 0xFFFFFF);
  // The buttons are as wide as half the text line inside the frame, rounded up.
  {
    TcxCanvas* C = cxEditMeasureCanvas();
    C->SetFont(Spin->Style()->Font());
    auto VD = Spin->CreateViewData();
    TRect Client, Buttons;
    VD->GetBorderExtent(Client);
    VD->GetEditButtonsExtent(C, Buttons);
    const int Line = C->TextHeight("Zg") + 4 + Client.Top + Client.Bottom - Buttons.Top - Buttons.Bottom - 1;
    Spin->Properties()->SpinButtons()->SetPosition(sbpHorzLeftRight);
    H.RunUntilIdle();
    Spin->CheckHotTrack();
    V = static_cast<TcxSpinEditViewInfo*>(Spin->ViewInfo());
    for (auto& B : V->Buttons) EXPECT_EQ(B->Bounds.Right - B->Bounds.Left, (Line + 1) / 2);
  }
  if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) H.SaveScreen(String(Dir) + "/spin-themed.png");
  Spin->Properties()->SpinButtons()->SetPosition(sbpHorzRight);
  H.RunUntilIdle();
  Spin->CheckHotTrack();
  V = static_cast<TcxSpinEditViewInfo*>(Spin->ViewInfo());
  for (auto& B : V->Buttons) EXPECT_EQ(B->ThemePart, B->ButtonIndex == skUp ? 3 : 4);
  // Sideways: a column between down and up, along down's right edge.
  for (auto& B : V->Buttons) (B->ButtonIndex == skUp ? Up : Down) = B.get();
  EXPECT_EQ(Up->Bounds.Left, Down->Bounds.Right + 1);
  EXPECT_EQ(V->DelimiterLine[0], (TPoint{Down->Bounds.Right, Down->Bounds.Top}));
  EXPECT_EQ(V->DelimiterLine[1], (TPoint{Down->Bounds.Right, Down->Bounds.Bottom - 1}));
  // A sideways pair at both ends has no seam.
  Spin->Properties()->SpinButtons()->SetPosition(sbpHorzLeftRight);
  H.RunUntilIdle();
  Spin->CheckHotTrack();
  V = static_cast<TcxSpinEditViewInfo*>(Spin->ViewInfo());
  EXPECT_EQ(V->DelimiterLine[0], V->DelimiterLine[1]);
  SetThemeActive(false);
  H.RunUntilIdle();
  Spin->CheckHotTrack();
  for (auto& B : Spin->ViewInfo()->Buttons) EXPECT_EQ(B->ThemePart, 0);
}

// Disabled arrows are embossed: a highlight copy one pixel down and right under the shadow.
TEST_F(SpinEditTest, DisabledArrowsAreEmbossed) {
  Spin->SetEnabled(false);
  H.RunUntilIdle();
  TcxSpinEditViewInfo* V = LaidOut(H, Spin, sbpHorzRight, false, bts3D);
  const TRect R = V->Button(0)->Bounds;
  TBitmap Bitmap(R.Right + 2, R.Bottom + 2);
  TcxCanvas C(Bitmap.Canvas());
  V->DrawButtonContent(&C, 0, clBtnFace, clBtnText, R);
  int Shadow = 0, Light = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) {
      const COLORREF P = COLORREF(Bitmap.Canvas()->Pixels(X, Y)) & 0xFFFFFF;
      if (P == (ColorToRGB(clBtnShadow) & 0xFFFFFF)) ++Shadow;
      if (P == (ColorToRGB(clBtnHighlight) & 0xFFFFFF)) ++Light;
      EXPECT_NE(P, ColorToRGB(clBtnText) & 0xFFFFFF);
    }
  EXPECT_GT(Shadow, 0);
  EXPECT_GT(Light, 0);
}

}  // namespace

namespace {

// While a form is designed, narrowing a spin editor's bounds brings its value into them at
// once; at run time the value stays until it is edited.
TEST(SpinEditDesigning, NarrowedBoundsTakeTheValueInWhileDesigning) {
  struct Case {
    bool Designing;
    double After;
  } Cases[] = {{true, 10}, {false, 50}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Designing ? "designing" : "running");
    THarness H;
    std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
    auto* Spin = new TcxSpinEdit(Form.get());
    Spin->AfterConstruction();
    Spin->SetParent(Form.get());
    Spin->SetBounds(10, 10, 120, 21);
    Form->Show();
    H.RunUntilIdle();
    Spin->SetValue(Variant(50));
    if (C.Designing) Spin->SetDesigning(true);
    Spin->Properties()->SetMinValue(0);
    Spin->Properties()->SetMaxValue(10);
    H.RunUntilIdle();
    EXPECT_EQ(Spin->GetValue().AsDouble(), C.After);
    Spin->SetDesigning(false);
  }
}

}  // namespace
