// Small controls of the designer: the rulers beside the workspace, the scroll box that
// passes keys on to it, and the colour and line-style pickers that drop down under a
// tool button.
#pragma once

#include <array>

#include "platform/gfx/Colors.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

class TfrxPopupForm;

enum TfrxRulerUnits { ruCM, ruInches, ruPixels, ruChars };
TRAVEL_DECLARE_TYPEINFO(TfrxRulerUnits);

// Vertical when aligned to the left, else horizontal.
class TfrxRuler : public TPanel {
  TRAVEL_CLASS(TfrxRuler, TPanel)
public:
  explicit TfrxRuler(TComponent* AOwner);
  int Offset() const { return FOffset; }
  void SetOffset(int Value);
  double Scale() const { return FScale; }
  void SetScale(double Value);
  int Start() const { return FStart; }
  void SetStart(int Value);
  TfrxRulerUnits Units() const { return FUnits; }
  void SetUnits(TfrxRulerUnits Value);
  double Position() const { return FPosition; }
  void SetPosition(double Value);

protected:
  void Paint() override;

private:
  int FOffset = 0;
  double FScale = 1;
  int FStart = 0;
  TfrxRulerUnits FUnits = ruCM;
  double FPosition = 0;
};

// Arrow keys and Tab reach it; keys go on to its child controls.
class TfrxScrollBox : public TScrollBox {
  TRAVEL_CLASS(TfrxScrollBox, TScrollBox)
public:
  using TScrollBox::TScrollBox;
  void Dispatch(TMessage& Message) override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
};

// A picker in a borderless pop-up under a button; the pop-up goes when a pick is made or
// the user clicks elsewhere.
class TfrxCustomSelector : public TPanel {
  TRAVEL_CLASS(TfrxCustomSelector, TPanel)
public:
  // Opens under the button.
  explicit TfrxCustomSelector(TControl* Button);
  TfrxPopupForm* PopupForm() const { return FPopup; }

protected:
  virtual void DrawHighlight(int X, int Y, bool Pressed) = 0;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  // Marks the cell under the mouse with a 3D frame (sunken while pressed).
  void Frame(const TRect& R, bool Pressed);
  void PaintHighlight();
  // Hides the pop-up and lets it go.
  void Finish();
  void ShowPopup();

private:
  TfrxPopupForm* FPopup;
  TRect FHighlight;
  bool FPressed = false;
  bool FHighlighted = false;
};

// The 40 colours of the colour picker; "Other..." picks are remembered in the last rows
// for the rest of the process.
std::array<TColor, 40>& frxColors();
// Remembers a colour picked with "Other...".
void frxRememberColor(TColor Color);

class TfrxColorSelector : public TfrxCustomSelector {
  TRAVEL_CLASS(TfrxColorSelector, TfrxCustomSelector)
public:
  explicit TfrxColorSelector(TControl* Button);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TNotifyEvent OnColorChanged;

protected:
  void Paint() override;
  void DrawHighlight(int X, int Y, bool Pressed) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  TColor FColor = clNone;
};

class TfrxLineSelector : public TfrxCustomSelector {
  TRAVEL_CLASS(TfrxLineSelector, TfrxCustomSelector)
public:
  explicit TfrxLineSelector(TControl* Button);
  Byte Style() const { return FStyle; }
  TNotifyEvent OnStyleChanged;

protected:
  void Paint() override;
  void DrawHighlight(int X, int Y, bool Pressed) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  Byte FStyle = 0;
};
