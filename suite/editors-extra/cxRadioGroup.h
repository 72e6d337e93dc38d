// The suite's radio button: the platform radio button's behaviour (checking, unchecking its
// siblings, keyboard) drawn through the look-and-feel painters with a hot and a pressed state.
#pragma once

#include <memory>

#include "platform/ui/StdCtrls.h"
#include "suite/foundation/cxControls.h"
#include "suite/foundation/cxLookAndFeels.h"

enum TcxRadioButtonState { rbsDisabled, rbsHot, rbsNormal, rbsPressed };

class TcxRadioButton : public TRadioButton, public IcxMouseTrackingCaller {
  TRAVEL_CLASS(TcxRadioButton, TRadioButton)
public:
  explicit TcxRadioButton(TComponent* AOwner = nullptr);
  ~TcxRadioButton() override;

  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TcxRadioButtonState ButtonState() const { return FButtonState; }
  TRect GlyphRect() const { return FGlyphRect; }
  // Insets (left, top, right, bottom) of the caption beside the glyph; negative values grow it.
  virtual TRect AdjustCaptionRect(bool ANative);
  virtual bool IsInplace() const { return false; }
  void Dispatch(TMessage& Message) override;
  // IcxMouseTrackingCaller
  void MouseLeave() override;

protected:
  void Paint() override;
  virtual void UpdateButtonState(int AButton, TShiftState AShift, TPoint P);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void SetButtonState(TcxRadioButtonState Value);
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  bool FWordWrap = false;
  TcxRadioButtonState FButtonState = rbsNormal;
  TRect FGlyphRect;
};
