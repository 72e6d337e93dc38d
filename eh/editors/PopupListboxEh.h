// The borderless popup list that never takes the focus, used by the combo box edit, the
// most-recently-used list and the grid's pick lists: optional images per item, a virtual
// item source, type-to-search, hot tracking and wheel scrolling.
#pragma once

#include <functional>

#include "platform/ui/StdCtrls.h"

class TImageList;
class TScrollBar;
class TSizeGripEh;

class TPopupListboxEh : public TCustomListBox {
  TRAVEL_CLASS(TPopupListboxEh, TCustomListBox)
public:
  explicit TPopupListboxEh(TComponent* AOwner = nullptr);
  bool CanFocus() const override { return false; }

  // The text height of the list's font.
  int FontTextHeight();
  void SetImageList(TImageList* Images) { FImages = Images; Invalidate(); }
  TImageList* ImageList() const { return FImages; }
  // Height for N rows (at least one) plus the frame.
  void SetRowCount(int N);
  int RowCount() const { return FRowCount; }
  // Items read from an outside list instead of the list box's own.
  TStrings* ExtItems() const { return FExtItems; }
  void SetExtItems(TStrings* Value);
  const String& SearchText() const { return FSearchText; }
  bool SizeGripResized() const { return FSizeGripResized; }
  void SetSizeGripResized(bool Value) { FSizeGripResized = Value; }
  // Shown at a screen point without taking the activation; hidden again.
  void ShowAt(TPoint ScreenPos);
  void HidePopup();
  bool PopupShown() const;
  // The grip in a corner; the popup's owner decides whether it shows.
  TSizeGripEh* SizeGrip() const { return FSizeGrip; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Dispatch(TMessage& Message) override;

  // Chooses the image of an item (starts from the item's index).
  std::function<void(TObject* Owner, int ItemIndex, int& ImageIndex)> OnGetImageIndex;

  int BorderWidth() const { return FBorderWidth; }

protected:
  void CreateParams(TCreateParams& Params) override;
  // The raised frame around the list in the three-dimensional look, on the window's border.
  virtual void DrawBorder();
  // The text of line Index of the outside list.
  virtual String GetExtItemText(int Index);
  void KeyPress(char32_t& Key) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  int FrameHeight() const;
  // Sizes the window, never below a scroll bar's width or height.
  void SetWindowSize(int ALeft, int ATop, int AWidth, int AHeight);

private:
  int FBorderWidth = 2;
  TImageList* FImages = nullptr;
  TPoint FLastMousePos{-1, -1};
  int FRowCount = 1;
  String FSearchText;
  std::uint32_t FSearchTickCount = 0;
  bool FSizeGripResized = false;
  TStrings* FExtItems = nullptr;
  TSizeGripEh* FSizeGrip = nullptr;
};

// The popup of an edit's most-recently-used texts: no scroll bar of the window's own, but a
// scroll bar control at its right edge beside the size grip. While the bar shows, a grip in
// a right corner is a full square that closes the bar's end; otherwise it is a triangle.
class TMRUListboxEh : public TPopupListboxEh {
  TRAVEL_CLASS(TMRUListboxEh, TPopupListboxEh)
public:
  explicit TMRUListboxEh(TComponent* AOwner = nullptr);
  ~TMRUListboxEh() override;
  TScrollBar* ScrollBar() const { return FScrollBar; }
  // Places the bar beside the grip and sets its range, page and position from the rows,
  // showing it only while not every item fits.
  void UpdateScrollBar();
  // Moves the bar's window to its place beside the grip.
  void UpdateScrollBarPos();
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void UpdateScrollBars() override { UpdateScrollBar(); }

private:
  void ScrollBarWindowProc(TMessage& Message);
  TScrollBar* FScrollBar;  // a child control, owned by the list
  TWndMethod FScrollBarOwnProc;
  bool FScrollBarMoveLock = false;
};
