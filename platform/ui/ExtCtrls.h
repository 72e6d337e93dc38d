// TTimer: OnTimer every Interval milliseconds of the clock service while Enabled.
#pragma once

#include "platform/rtl/Component.h"
#include "platform/ui/Controls.h"

class TTimer : public TComponent {
  TRAVEL_CLASS(TTimer, TComponent)
public:
  explicit TTimer(TComponent* AOwner = nullptr);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value);

protected:
  virtual void Timer();

private:
  void UpdateTimer();

  bool FEnabled = true;
  unsigned FInterval = 1000;
  TNotifyEvent FOnTimer;
  std::uintptr_t FId = 0;
};

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelStyle { bsLowered, bsRaised };
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };

// Draws a 3D frame Width pixels deep around R (top-left in TopLeft, bottom-right in
// BottomRight colours) and shrinks R to the inside.
void Frame3D(HDC DC, TRect& R, std::uint32_t TopLeft, std::uint32_t BottomRight, int Width);

// A raised (or sunken) area with a caption that holds other controls.
class TCustomPanel : public TCustomControl {
  TRAVEL_CLASS(TCustomPanel, TCustomControl)
public:
  explicit TCustomPanel(TComponent* AOwner = nullptr);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel Value);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  // The plain band between the outer and the inner bevel.
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);

  void Dispatch(TMessage& Message) override;

protected:
  void AdjustClientRect(TRect& R) const override;
  void Paint() override;

private:
  void Changed();

  TAlignment FAlignment = taCenter;
  TPanelBevel FBevelInner = bvNone;
  TPanelBevel FBevelOuter = bvRaised;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
};

class TPanel : public TCustomPanel {
  TRAVEL_CLASS(TPanel, TCustomPanel)
public:
  using TCustomPanel::TCustomPanel;
};

// An etched box, frame or line on its parent.
class TBevel : public TGraphicControl {
  TRAVEL_CLASS(TBevel, TGraphicControl)
public:
  explicit TBevel(TComponent* AOwner = nullptr);
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);

protected:
  void Paint() override;

private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};
