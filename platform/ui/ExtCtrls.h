// TTimer: OnTimer every Interval milliseconds of the clock service while Enabled.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/ui/StdCtrls.h"

class TPen;
class TBrush;
class TPicture;
class TStringList;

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
  // bsSingle frames the window with the sunken client edge (a plain line without Ctl3D).
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // The panel takes the size its visible children need: their far edges and its frame.
  // Aligned to the left or right it fits only its width, to the top or bottom only its
  // height, unaligned both; client-aligned it keeps the size it is given. A panel with
  // nothing to show keeps its size, except a dock site, which then takes no room. Setting
  // the size by hand while it is on gives way to the fit (turn it off for such a change).
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

  void Dispatch(TMessage& Message) override;

protected:
  void AdjustClientRect(TRect& R) const override;
  void AlignControls(TControl* AControl) override;
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;

private:
  void Changed();
  // Sizes the panel to its children; Asked holds the bounds docked clients had before the
  // dock manager laid them out again (what they asked for).
  void FitToControls(const std::vector<std::pair<TControl*, TRect>>& Asked);

  TAlignment FAlignment = taCenter;
  TPanelBevel FBevelInner = bvNone;
  TPanelBevel FBevelOuter = bvRaised;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  bool FAutoSize = false;
  bool FAutoSizing = false;  // the fit is being applied: the alignment it causes does not fit again
  // The docked clients as the last alignment left them, and whether each was shown then: a
  // client shown again takes the room the site has, where a newly docked one asks for its own.
  std::vector<std::pair<TObjectRef, bool>> FDockClientsShown;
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

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// A rectangle, square, rounded box, ellipse or circle drawn with Pen and filled with Brush.
class TShape : public TGraphicControl {
  TRAVEL_CLASS(TShape, TGraphicControl)
public:
  explicit TShape(TComponent* AOwner = nullptr);
  ~TShape() override;
  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType Value);
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value);
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value);

protected:
  void Paint() override;

private:
  TShapeType FShape = stRectangle;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
};

// A picture on the form: at its natural size, stretched, centred, or scaled down keeping
// its proportions.
class TImage : public TGraphicControl {
  TRAVEL_CLASS(TImage, TGraphicControl)
public:
  explicit TImage(TComponent* AOwner = nullptr);
  ~TImage() override;
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  // Scaled to fit, keeping the aspect: larger pictures always, smaller ones with Stretch.
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  // The graphic's transparent colour lets the parent show through.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // The control takes the picture's size.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // Where the picture is drawn, in client coordinates.
  TRect DestRect() const;

protected:
  void Paint() override;

private:
  void PictureChanged();

  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false, FCenter = false, FProportional = false, FTransparent = false, FAutoSize = false;
};

// An area the program paints in OnPaint.
class TPaintBox : public TGraphicControl {
  TRAVEL_CLASS(TPaintBox, TGraphicControl)
public:
  explicit TPaintBox(TComponent* AOwner = nullptr);
  TNotifyEvent OnPaint;

protected:
  void Paint() override;
};

enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewSize, bool& Accept)>;

// A bar between an aligned control and the rest of its parent: dragging it resizes that
// control (never below MinSize, nor so far that the rest gets less than MinSize).
class TSplitter : public TGraphicControl {
  TRAVEL_CLASS(TSplitter, TGraphicControl)
public:
  explicit TSplitter(TComponent* AOwner = nullptr);
  int MinSize() const { return FMinSize; }
  void SetMinSize(int Value) { FMinSize = std::max(Value, 1); }
  TResizeStyle ResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TResizeStyle Value) { FResizeStyle = Value; }
  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool Value);
  // The control it resizes (found when a drag starts).
  TControl* Control() const { return FControl; }

  TCanResizeEvent OnCanResize;
  TNotifyEvent OnMoved;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;
  void RequestAlign() override;

private:
  TControl* FindControl() const;
  // The new size for the mouse at Pos (parent coordinates), within the limits.
  int SizeFor(int Pos) const;
  void ApplySize(int Size);
  void DrawLine();

  int FMinSize = 30;
  TResizeStyle FResizeStyle = rsPattern;
  bool FBeveled = false;
  TControl* FControl = nullptr;
  bool FDragging = false;
  int FDownPos = 0;      // where the drag started (parent coordinates)
  int FStartSize = 0;    // the control's size then
  int FMaxSize = 0;
  int FNewSize = 0;
  bool FLineShown = false;
  int FLinePos = 0;
};

// A group box of radio buttons made from Items, laid out in Columns; ItemIndex is the one
// checked.
class TCustomRadioGroup : public TCustomGroupBox {
  TRAVEL_CLASS(TCustomRadioGroup, TCustomGroupBox)
public:
  explicit TCustomRadioGroup(TComponent* AOwner = nullptr);
  ~TCustomRadioGroup() override;
  TStrings* Items() const;
  void SetItems(TStrings* Value);
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  // The button of an item (null outside the items).
  TRadioButton* Buttons(int Index) const;

  void Dispatch(TMessage& Message) override;

protected:
  virtual bool CanModify() { return true; }

private:
  void UpdateButtons();
  void ArrangeButtons();
  void ButtonClick(TObject* Sender);

  std::unique_ptr<TStringList> FItems;
  std::vector<TRadioButton*> FButtons;
  int FItemIndex = -1;
  int FColumns = 1;
  bool FUpdating = false;
};

class TRadioGroup : public TCustomRadioGroup {
  TRAVEL_CLASS(TRadioGroup, TCustomRadioGroup)
public:
  using TCustomRadioGroup::TCustomRadioGroup;
};
