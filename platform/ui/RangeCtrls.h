// Controls over a range of whole numbers: TProgressBar shows how far a task is, TUpDown
// steps a number up and down (in an associated edit), TTrackBar slides a thumb along a
// scale.
#pragma once

#include "platform/ui/Controls.h"

enum TProgressBarOrientation { pbHorizontal, pbVertical };

class TProgressBar : public TWinControl {
  TRAVEL_CLASS(TProgressBar, TWinControl)
public:
  explicit TProgressBar(TComponent* AOwner = nullptr);

  int Min() const { return FMin; }
  void SetMin(int Value) { SetParams(FPosition, Value, std::max(FMax, Value)); }
  int Max() const { return FMax; }
  void SetMax(int Value) { SetParams(FPosition, std::min(FMin, Value), Value); }
  // Kept within Min..Max.
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  void SetParams(int APosition, int AMin, int AMax);
  int Step() const { return FStep; }
  void SetStep(int Value) { FStep = Value; }
  // Advances by Step (by Delta); past Max it starts again at Min, as the platform did.
  void StepIt();
  void StepBy(int Delta);
  TProgressBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TProgressBarOrientation Value);
  // One bar instead of blocks.
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value);

protected:
  void CreateParams(TCreateParams& Params) override;
  void PaintWindow(const PAINTSTRUCT& PS) override;

private:
  int FMin = 0, FMax = 100, FPosition = 0, FStep = 10;
  TProgressBarOrientation FOrientation = pbHorizontal;
  bool FSmooth = false;
};

enum TUDAlignButton { udLeft, udRight };
enum TUDOrientation { udHorizontal, udVertical };
enum TUDBtnType { btNext, btPrev };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TUpDown : public TWinControl {
  TRAVEL_CLASS(TUpDown, TWinControl)
public:
  explicit TUpDown(TComponent* AOwner = nullptr);
  ~TUpDown() override;

  // The edit beside which the buttons sit and which shows the position; its arrow keys
  // step it too (ArrowKeys).
  TWinControl* Associate() const { return FAssociate; }
  void SetAssociate(TWinControl* Value);
  TUDAlignButton AlignButton() const { return FAlignButton; }
  void SetAlignButton(TUDAlignButton Value);
  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  // Past an end the position goes round to the other one.
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value) { FWrap = Value; }
  bool ArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool Value) { FArrowKeys = Value; }
  // The associate shows thousands separated.
  bool Thousands() const { return FThousands; }
  void SetThousands(bool Value);
  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;

  void Dispatch(TMessage& Message) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void PaintWindow(const PAINTSTRUCT& PS) override;
  virtual bool CanChange();
  // The arrows' click names its button; the control's plain click stays reachable beside it.
  using TWinControl::Click;
  virtual void Click(TUDBtnType Button);

private:
  // One step as the user makes it (a button or an arrow key).
  void StepBy(TUDBtnType Button);
  void UpdateAssociate();
  void PlaceBesideAssociate();
  void Unhook();
  TUDBtnType ButtonAt(TPoint P) const;

  TWinControl* FAssociate = nullptr;
  TWndMethod FAssociateProc;  // the associate's window procedure before we hooked it
  TUDAlignButton FAlignButton = udRight;
  int FMin = 0, FMax = 100, FPosition = 0, FIncrement = 1;
  bool FWrap = false, FArrowKeys = true, FThousands = true;
  TUDOrientation FOrientation = udVertical;
  int FPressed = -1;  // the button held down (TUDBtnType), -1: none
};

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum TTickStyle { tsNone, tsAuto, tsManual };

class TTrackBar : public TWinControl {
  TRAVEL_CLASS(TTrackBar, TWinControl)
public:
  explicit TTrackBar(TComponent* AOwner = nullptr);

  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  // Arrow keys move by LineSize, Page keys and clicks beside the thumb by PageSize.
  int LineSize() const { return FLineSize; }
  void SetLineSize(int Value) { FLineSize = std::max(Value, 1); }
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value) { FPageSize = std::max(Value, 1); }
  // A tick every Frequency positions (tsAuto).
  int Frequency() const { return FFrequency; }
  void SetFrequency(int Value);
  TTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackBarOrientation Value);
  TTickMark TickMarks() const { return FTickMarks; }
  void SetTickMarks(TTickMark Value);
  TTickStyle TickStyle() const { return FTickStyle; }
  void SetTickStyle(TTickStyle Value);

  TNotifyEvent OnChange;

  void Dispatch(TMessage& Message) override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void PaintWindow(const PAINTSTRUCT& PS) override;
  virtual void Changed();

private:
  // The channel's usable length: from where the thumb's centre can be at Min to Max.
  int ChannelStart() const;
  int ChannelLength() const;
  int PosToPixel(int Pos) const;
  int PixelToPos(int Pixel) const;
  TRect ThumbRect() const;
  int Along(TPoint P) const { return FOrientation == trHorizontal ? P.X : P.Y; }

  int FMin = 0, FMax = 10, FPosition = 0, FLineSize = 1, FPageSize = 2, FFrequency = 1;
  TTrackBarOrientation FOrientation = trHorizontal;
  TTickMark FTickMarks = tmBottomRight;
  TTickStyle FTickStyle = tsAuto;
  bool FDragging = false;
  int FGrab = 0;
};
