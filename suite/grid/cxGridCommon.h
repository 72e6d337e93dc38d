// What every part of the grid shares: deferred change objects, hit tests and their cache,
// the cursors, cell states, and the bases of the cell view infos and their painters.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/Set.h"
#include "suite/foundation/cxControls.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/cxLookAndFeelPainters.h"

// The grid's user texts (identifiers 64600 .. 64609), loaded with cxLoadResourceString.
inline constexpr TResStringRec scxGridDeletingConfirmationCaption{64600, "Confirm"};
inline constexpr TResStringRec scxGridDeletingFocusedConfirmationText{64601, "Delete record?"};
inline constexpr TResStringRec scxGridDeletingSelectedConfirmationText{64602, "Delete all selected records?"};
inline constexpr TResStringRec scxGridGroupByBoxCaption{64603, "Drag a column header here to group by that column"};
inline constexpr TResStringRec scxGridFilterIsEmpty{64604, "<Filter is Empty>"};
inline constexpr TResStringRec scxGridFilterCustomizeButtonCaption{64605, "Customize..."};
inline constexpr TResStringRec scxGridNewItemRowInfoText{64606, "Click here to add a new row"};
inline constexpr TResStringRec scxGridCustomizationFormCaption{64607, "Customization"};
inline constexpr TResStringRec scxGridCustomizationFormColumnsPageCaption{64608, "Columns"};
inline constexpr TResStringRec scxGridCustomizationFormBandsPageCaption{64609, "Bands"};

class TcxCustomGrid;
class TcxCustomGridCellViewInfo;
class TcxCustomGridView;

// ---------------------------------------------------------------- cursors

enum : TCursor {
  crcxGridRemove = 2108,
  crcxGridVertSize = 2109,
  crcxGridHorzSize = 2110,
  crcxGridMultiDrag = 2111,
  crcxGridNoDrop = 2112,
  crcxGridDrag = 2113
};

// Kinds of column containers that column hit tests and drag objects carry.
enum TcxGridColumnContainerKind { cckNone, cckHeader, cckGroupByBox, cckCustomizationForm, cckFooter };

// ---------------------------------------------------------------- change objects

// A change of what a grid shows; queued while the grid is locked, merged and applied at
// the last EndUpdate (see TcxCustomGrid::ProcessChanges).
class TcxCustomGridChange : public TObject {
public:
  TcxCustomGrid* Grid = nullptr;
  virtual void Apply() = 0;
  // True when the later AChange makes this one redundant.
  virtual bool IsCoveredBy(TcxCustomGridChange* AChange) {
    (void)AChange;
    return false;
  }
  virtual bool IsDroppableDuplicate() { return true; }
  virtual bool SameAs(TcxCustomGridChange* AChange) { return typeid(*AChange) == typeid(*this); }
  virtual bool IsQueueable() { return true; }
};

// What a drag hovering over a place opens once it has waited there long enough (the grid
// controller's timer, DragOpeningWaitTime).
class TcxCustomGridDragOpenInfo : public TObject {
public:
  virtual bool SameAs(TcxCustomGridDragOpenInfo* AInfo) { return typeid(*AInfo) == typeid(*this); }
  virtual void Open() = 0;
};

// ---------------------------------------------------------------- hit tests

class TcxCustomGridHitTest : public TObject {
public:
  TPoint Pos;
  TcxCustomGridCellViewInfo* ViewInfo = nullptr;
  virtual int GetHitTestCode() const { return -1; }
  virtual TCursor Cursor() const { return crDefault; }
  // The class of the in-control drag a press here starts (a TcxCustomGridDragAndDropObject);
  // none by default.
  virtual TClass DragAndDropObjectClass() const { return nullptr; }
  int HitTestCode() const { return GetHitTestCode(); }
};

class TcxGridNoneHitTest : public TcxCustomGridHitTest {
public:
  int GetHitTestCode() const override { return 0; }
};

class TcxCustomGridViewHitTest : public TcxCustomGridHitTest {
public:
  TcxCustomGridView* GridView = nullptr;
};

class TcxGridViewNoneHitTest : public TcxCustomGridViewHitTest {
public:
  int GetHitTestCode() const override { return 0; }
};

// Every hit-test class is made once; the cache hands out its single object, filled in
// for the current point by the caller.
class TGridHitTests {
public:
  template <class T>
  T* Instance(TPoint APos) {
    auto& Slot = FItems[&typeid(T)];
    if (!Slot) Slot = std::make_unique<T>();
    T* Result = static_cast<T*>(Slot.get());
    Result->Pos = APos;
    Result->ViewInfo = nullptr;
    return Result;
  }

private:
  std::map<const std::type_info*, std::unique_ptr<TcxCustomGridHitTest>> FItems;
};
TGridHitTests& GridHitTests();

// ---------------------------------------------------------------- cells

enum TcxGridCellState { gcsNone, gcsSelected, gcsPressed };
TcxButtonState GridCellStateToButtonState(TcxGridCellState AState);

// The colour value that means "the default colour".
constexpr TColor clGridDefault = TColor(0x20000000);

int GetTextAlignFlags(TAlignment AHorz, TcxAlignmentVert AVert, bool AMultiLine, bool AEndEllipsis);

class TcxCustomGridCellPainter;

// The layout and look of one drawn cell: bounds, text, alignment, borders, view
// parameters and a mouse state. Calculated by its owner, drawn by its painter.
//
// A cell that hot-tracks (GetHotTrack) follows the mouse: normal -> hot when the mouse
// comes over it, hot -> pressed on a left press (a cell that must see the mouse away from
// it, such as a filter box button, takes its control's mouse capture while pressed),
// pressed -> hot while the captured mouse is away from it and back, pressed ->
// normal on the release, with Click when it was released pressed; hot -> normal when the
// mouse leaves without capture or the capture goes elsewhere. A drop-down button
// (StaysPressedOnClick) toggles between pressed and hot on presses and ignores releases.
class TcxCustomGridCellViewInfo : public TObject, public IcxMouseTrackingCaller, public IcxCaptureLossNotify {
public:
  TcxCustomGridCellViewInfo() = default;
  ~TcxCustomGridCellViewInfo() override;

  TRect Bounds;
  bool Visible = true;
  TcxViewParams Params;
  String Text;
  TAlignment AlignmentHorz = taLeftJustify;
  TcxAlignmentVert AlignmentVert = vaTop;
  TcxBorders Borders;
  bool MultiLine = false;
  // Whether the painted text wraps (GetMultiLinePainting); the measuring follows MultiLine.
  bool MultiLinePainting = false;
  bool Calculated = false;

  TcxGridCellState State() const { return FState; }
  void SetState(TcxGridCellState Value);

  // Left, top, width, height; -1 for width or height takes the cell's own calculation. The
  // looks are worked out on the first calculation only: a cell calculated again keeps them
  // until they are reset (ResetCalculatedParams, Recalculate).
  virtual void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1);
  void Calculate(const TRect& R) { Calculate(R.Left, R.Top, R.Width(), R.Height()); }
  // The right edge follows the width; the left edge stays.
  virtual void SetWidth(int AWidth) { Bounds.Right = Bounds.Left + AWidth; }
  // The last step of Calculate, with the new bounds: a cell that lights up under a still
  // mouse takes its state here.
  virtual void InitHotTrack(const TRect& ABounds) { (void)ABounds; }
  // Moves the laid-out cell (and what it holds) without laying it out again.
  virtual void Offset(int DX, int DY) { OffsetRect(Bounds, DX, DY); }
  // Reads the looks (alignments, view parameters, borders, text, wrapping) from the getters.
  virtual void CalculateParams();
  // The looks as worked out are kept until something that changes them (the focus, the
  // selection, a style) resets them; the next calculation, invalidation or painting works
  // them out again.
  bool ParamsCalculated() const { return FParamsCalculated; }
  virtual void ResetCalculatedParams() {
    FParamsCalculated = false;
    FContentBounds = TRect();
  }
  void EnsureParamsCalculated();
  // The view parameters out and back in: what a custom-draw handler changes of them while
  // the cell is drawn holds for that drawing only.
  virtual void SaveParams(TcxViewParams& AParams) { AParams = Params; }
  virtual void RestoreParams(const TcxViewParams& AParams) { Params = AParams; }
  virtual int CalculateHeight() { return 0; }
  virtual int CalculateWidth() { return 0; }
  // The bounds less the border width on each side that is in the borders.
  virtual void CalculateContentBounds(TRect& ABounds);
  // CalculateContentBounds, worked out once and kept until the bounds move, the borders
  // change, or the looks (which give the borders' widths) are worked out anew.
  TRect GetContentBounds();
  virtual int GetContentHeight() { return GetContentBounds().Height(); }
  virtual int GetContentWidth() { return GetContentBounds().Width(); }
  virtual TRect GetTextAreaBounds();
  // The strip of one side's border: outside the content bounds, as wide as that border;
  // the left and right strips also run over the top and bottom borders.
  virtual TRect GetBorderBounds(TcxBorder ASide);
  virtual TAlignment GetAlignmentHorz() { return taLeftJustify; }
  virtual TcxAlignmentVert GetAlignmentVert() { return vaTop; }
  virtual TcxBorders GetBorders() { return {}; }
  virtual int GetBorderWidth(TcxBorder ASide) {
    (void)ASide;
    return 1;
  }
  virtual TColor GetBorderColor(TcxBorder ASide) {
    (void)ASide;
    return clBtnShadow;
  }
  virtual TcxCanvas* GetCanvas() = 0;
  virtual String GetText() { return String(); }
  virtual void GetViewParams(TcxViewParams& AParams) { (void)AParams; }
  virtual bool GetMultiLine() { return false; }
  // As the cell measures, unless a cell wraps its text only within a height it is given.
  virtual bool GetMultiLinePainting() { return MultiLine; }
  virtual bool GetShowEndEllipsis() { return false; }
  virtual bool GetHotTrack() { return false; }
  // A drop-down button: a press toggles it between pressed and hot, the release does nothing.
  virtual bool StaysPressedOnClick() { return false; }
  // The control the cell is drawn on, whose mouse capture and tracking it uses; none for a
  // cell drawn elsewhere (a drag image).
  virtual TcxControl* GetControl() { return nullptr; }
  bool IsMouseCaptured();
  void SetMouseCapture(bool Value);
  // The hit test names this very cell.
  virtual bool IsOwnHitTest(TcxCustomGridHitTest* AHitTest) { return AHitTest && AHitTest->ViewInfo == this; }
  // The mouse capture went to another object.
  void CaptureLost() override;
  // Mouse tracking: the mouse left the hot cell.
  void MouseLeave() override;
  // A painter of the cell's kind drawing on ACanvas.
  virtual std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas);
  // The picture tiled behind the cell (the view's background bitmap of the cell's part);
  // none: the cell is filled with its colour. Calculating the cell puts it into Params.
  virtual TBitmap* GetBackgroundBitmap() { return nullptr; }
  bool HasBackgroundBitmap() { return GetBackgroundBitmap() != nullptr; }
  // Tiles the background bitmap over R when the cell has one; answers whether it did.
  bool DrawBackgroundBitmap(TcxCanvas* ACanvas, const TRect& R);
  // The same, as the background hook of the look-and-feel painters.
  TcxDrawBackgroundEvent BackgroundBitmapDrawer();
  // The canvas text flags of the cell's alignments and end ellipsis, wrapping by
  // MultiLinePainting for painting and by MultiLine for measuring.
  int GetTextFlags(bool AForPainting);
  // Custom drawing by the view's handlers. The cell's colours and font go onto the canvas
  // first; a handler that leaves the drawing to the cell may still change them there, and
  // the cell is then drawn with what it left (DoCustomDraw, DoCustomDrawBackground answer
  // whether the handler drew). The painter puts the cell's own parameters back afterwards.
  virtual bool HasCustomDraw() { return false; }
  virtual bool CustomDraw(TcxCanvas* ACanvas) { return (void)ACanvas, false; }
  virtual bool HasCustomDrawBackground() { return false; }
  virtual bool CustomDrawBackground(TcxCanvas* ACanvas) { return (void)ACanvas, false; }
  bool DoCustomDraw(TcxCanvas* ACanvas);
  bool DoCustomDrawBackground(TcxCanvas* ACanvas);
  virtual void ApplyParamsToCanvas(TcxCanvas* ACanvas);
  virtual void ReadParamsFromCanvas(TcxCanvas* ACanvas);
  // The height of a cell whose text is ATextHeight high: text height + 4. AValue is the
  // look-and-feel painter the cell is measured for; this rule does not need it, a cell kind
  // whose borders the painter sizes adds them.
  virtual int GetHeightForTextHeight(int ATextHeight, TcxCustomLookAndFeelPainterClass AValue) {
    (void)AValue;
    return ATextHeight + 4;
  }
  // GetHeightForTextHeight of the cell's text (AValue passed on): wrapped in the text area
  // when the cell is multi-line, else the height of a line in the cell's font.
  int CalculateHeightByText(TcxCustomLookAndFeelPainterClass AValue);
  // What the cell's text needs with the 2 pixels on either side: its width in the cell's
  // font, and its height wrapped in the text area.
  int TextWidthWithOffset();
  int TextHeightWithOffset();
  // The side's border width when the side is among the cell's borders, else 0.
  int GetBorderWidthIfShown(TcxBorder ASide) { return Borders.Contains(ASide) ? GetBorderWidth(ASide) : 0; }
  // Moves the cell with the scrolled content; whatever was under the mouse is not any more.
  void Scroll(int DX, int DY);
  // Lays the cell out again in the rectangle it has, its looks worked out anew.
  void Recalculate() {
    ResetCalculatedParams();
    Calculate(Bounds);
  }

  // The hit test of the cell at a point, or null when the point lies outside it.
  virtual TcxCustomGridHitTest* GetHitTest(TPoint P);
  virtual TcxCustomGridHitTest* MakeHitTest(TPoint P) {
    (void)P;
    return nullptr;
  }
  virtual void InitHitTest(TcxCustomGridHitTest* AHitTest) { AHitTest->ViewInfo = this; }
  virtual bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
  // A mouse move over the cell, or anywhere while the cell holds the mouse capture.
  virtual bool MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift);
  // The release of a press over the cell (the cell holding the mouse capture, else the one
  // under the mouse). Answers whether the cell handled it: a hot-tracking cell released in
  // its pressed state, which then runs Click.
  virtual bool MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
  virtual void Click() {}
  // Before a new State is stored (the old one still reads).
  virtual void StateChanging() {}
  // After a change of State: the cell repaints and has the mouse tracked while hot.
  virtual void StateChanged();
  // Whether a new state repaints the whole cell; a cell that repaints a part of its own
  // (the buttons of an editor) answers false.
  virtual bool InvalidateOnStateChange() { return true; }
  virtual void Invalidate() {}
  // Draws a visible cell on ACanvas, or on its own canvas (GetCanvas) when none is given.
  virtual void Paint(TcxCanvas* ACanvas = nullptr);
  // A cell on its way out (its owner is freeing it) asks for no repaint.
  void MarkBeingDestroyed() { FBeingDestroyed = true; }
  bool IsBeingDestroyed() const { return FBeingDestroyed; }

  // The bounds' height and width, and the visible field, as a cell kind may answer them.
  virtual int GetHeight() const { return Bounds.Height(); }
  virtual int GetWidth() const { return Bounds.Width(); }
  // Whether the cell is painted and hit: the Visible field.
  virtual bool GetVisible() const { return Visible; }
  int Height() const { return GetHeight(); }
  int Width() const { return GetWidth(); }

private:
  // Colours and font onto the canvas, the handler, and back from the canvas unless it drew.
  bool DrawByHandler(TcxCanvas* ACanvas, bool (TcxCustomGridCellViewInfo::*ADraw)(TcxCanvas*));
  TObjectRef FCaptureControl;
  TcxGridCellState FState = gcsNone;
  bool FBeingDestroyed = false;
  bool FParamsCalculated = false;
  // Set while the looks are being worked out: a getter that leads back to the cell (an
  // invalidation asking for them) does not start over.
  bool FParamsCalculating = false;
  // The cached content bounds and the bounds and borders they were worked out for; empty:
  // not yet.
  TRect FContentBounds;
  TRect FContentBoundsOf;
  TcxBorders FContentBordersOf;
};

// Draws one cell, made for one painting. MainPaint runs the steps: when the cell shows in
// the canvas's clip region (CanPaint), BeforePaint, DoPaint and AfterPaint; a cell painted
// first (ExcludeFromClipRect) then takes its bounds out of the clip region.
class TcxCustomGridCellPainter {
public:
  TcxCustomGridCellPainter(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo)
      : FCanvas(ACanvas), FViewInfo(AViewInfo) {}
  virtual ~TcxCustomGridCellPainter() = default;
  TcxCanvas* Canvas() const { return FCanvas; }
  TcxCustomGridCellViewInfo* ViewInfo() const { return FViewInfo; }
  void MainPaint();
  // The painter draws on the cell's own canvas (not on a drag image or a printout).
  bool IsMainCanvasInUse() const { return FCanvas == FViewInfo->GetCanvas(); }

protected:
  virtual void AfterPaint() {}
  virtual void BeforePaint() {}
  virtual void DrawBackground();
  // Tiles the cell's background bitmap over R when it has one; answers whether it did.
  virtual bool DrawBackgroundBitmap(TcxCanvas* ACanvas, const TRect& R) {
    return FViewInfo->DrawBackgroundBitmap(ACanvas, R);
  }
  // The side's border strip in the side's border colour.
  virtual void DrawBorder(TcxBorder ASide);
  // Every side of the cell's borders, left, top, right, bottom.
  virtual void DrawBorders();
  virtual void DrawContent();
  virtual void DrawText();
  virtual bool ExcludeFromClipRect() { return false; }
  // The cell's bounds reach into the canvas's clip region.
  virtual bool CanPaint() { return FCanvas->RectVisible(FViewInfo->Bounds); }
  // The content unless a custom-draw handler drew the cell; what the handler changed of
  // the cell's colours and font is put back (an exception included) before the borders.
  virtual void DoPaint();

private:
  TcxCanvas* FCanvas;
  TcxCustomGridCellViewInfo* FViewInfo;
};
