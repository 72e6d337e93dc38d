// The grid base: a matrix of cells with fixed rows and columns at the top and left, sized
// per column and row, scrolled with the keys, the wheel and the window's scroll bars, a
// current cell and a selected range, column and row sizing and moving with the mouse, and
// an in-place editor over the current cell. TDrawGrid leaves the cells to OnDrawCell;
// TStringGrid keeps a text and an object per cell.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"

class TStrings;
class TCustomGrid;

// Misuse of a grid by the program: an index out of range, fixed cells that leave none.
TRAVEL_DECLARE_EXCEPTION(EInvalidGridOperation, Exception);

enum TGridOption {
  goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
  goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
  goAlwaysShowEditor, goThumbTracking
};
using TGridOptions = TSet<TGridOption, 16>;

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateItem, 8>;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };
enum TGridScrollDirection { sdLeft, sdRight, sdUp, sdDown };
using TGridScrollDirections = TSet<TGridScrollDirection, 4>;

struct TGridCoord {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// A block of cells, corners included (Left..Right, Top..Bottom).
struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  TGridCoord TopLeft() const { return {Left, Top}; }
  TGridCoord BottomRight() const { return {Right, Bottom}; }
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

// One axis of the grid as it shows now, in client pixels.
struct TGridAxisDrawInfo {
  int EffectiveLineWidth = 0;
  int FixedBoundary = 0;    // the first pixel after the fixed cells
  int GridBoundary = 0;     // the first pixel after the last cell shown
  int GridExtent = 0;       // the client size along the axis
  int LastFullVisibleCell = 0;
  int FullVisBoundary = 0;  // the first pixel after the last whole cell
  int FixedCellCount = 0;
  int FirstGridCell = 0;    // LeftCol or TopRow
  int GridCellCount = 0;    // ColCount or RowCount
  std::function<int(int)> GetExtent;
};

struct TGridDrawInfo {
  TGridAxisDrawInfo Horz;
  TGridAxisDrawInfo Vert;
};

using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, String& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const String& Value)>;
using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;

// The edit line over the current cell while the grid is in editor mode; the grid's
// GetEditMask gives the cell's edit mask.
class TInplaceEdit : public TCustomMaskEdit {
  TRAVEL_CLASS(TInplaceEdit, TCustomMaskEdit)
public:
  explicit TInplaceEdit(TComponent* AOwner = nullptr);
  ~TInplaceEdit() override;
  TCustomGrid* Grid() const { return FGrid; }
  // Shown over the cell rectangle (grid client coordinates), or hidden.
  void Move(const TRect& Loc);
  void Hide();
  void SetFocus() override;
  // Takes the text of the current cell again.
  virtual void UpdateContents();
  void Dispatch(TMessage& Message) override;

protected:
  friend class TCustomGrid;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void PaintWindow(const PAINTSTRUCT& PS) override;
  // A change the user makes to the cell's text first asks the grid, which may start the
  // edit of what the cell stands for.
  bool EditCanModify() override;

private:
  TCustomGrid* FGrid = nullptr;
};

class TCustomGrid : public TCustomControl {
  TRAVEL_CLASS(TCustomGrid, TCustomControl)
public:
  explicit TCustomGrid(TComponent* AOwner = nullptr);
  ~TCustomGrid() override;

  int ColCount() const { return FColCount; }
  void SetColCount(int Value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int Value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int Value);
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int Value);
  int ColWidths(int Index) const;
  void SetColWidths(int Index, int Value);
  int RowHeights(int Index) const;
  void SetRowHeights(int Index, int Value);
  // Whether Tab stops at a column (all do by default).
  bool TabStops(int Index) const;
  void SetTabStops(int Index, bool Value);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);
  const TGridOptions& Options() const { return FOptions; }
  void SetOptions(const TGridOptions& Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  // Cells are filled and framed before DrawCell (and the text drawn by TStringGrid).
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value);
  // Options that hold also while the form is being designed.
  const TGridOptions& DesignOptionsBoost() const { return FDesignOptionsBoost; }
  void SetDesignOptionsBoost(const TGridOptions& Value) { FDesignOptionsBoost = Value; }
  // The grid's rows stand for a window onto more data: the scroll range is the derived
  // class's to set.
  bool VirtualView() const { return FVirtualView; }
  void SetVirtualView(bool Value) { FVirtualView = Value; }
  // Whether the column widths and row heights are written out when stored.
  bool SaveCellExtents() const { return FSaveCellExtents; }
  void SetSaveCellExtents(bool Value) { FSaveCellExtents = Value; }

  // The current cell; setting one runs SelectCell and scrolls it into view.
  int Col() const { return FCurrent.X; }
  void SetCol(int Value);
  int Row() const { return FCurrent.Y; }
  void SetRow(int Value);
  int TopRow() const { return FTopLeft.Y; }
  void SetTopRow(int Value);
  int LeftCol() const { return FTopLeft.X; }
  void SetLeftCol(int Value);
  // The scrolling cells wholly shown.
  int VisibleColCount();
  int VisibleRowCount();
  TGridRect Selection() const;
  void SetSelection(const TGridRect& Value);
  TGridState GridState() const { return FGridState; }
  // While a column or row is sized: its index, the position of its far border and the
  // mouse's distance from that border.
  int SizingIndex() const { return FSizingIndex; }
  int SizingPos() const { return FSizingPos; }
  int SizingOfs() const { return FSizingOfs; }
  // While a column or row is moved: the index where it would land.
  int MovePos() const { return FMovePos; }
  // The colour of the line that shows where a moved column or row would land: the canvas's
  // pen colour when the move began.
  TColor MoveMarkColor() const { return FMoveMarkColor; }

  bool EditorMode() const { return FEditorMode; }
  void SetEditorMode(bool Value);
  TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
  virtual void ShowEditor();
  virtual void HideEditor();
  void InvalidateEditor();

  // The cell under a client point (-1, -1 outside the cells). Client points and the
  // rectangles below are as shown, mirrored when the grid lays itself out right to left.
  TGridCoord MouseCoord(int X, int Y);
  void MouseToCell(int X, int Y, int& ACol, int& ARow);
  // The cell's rectangle in client coordinates; empty when it is not shown.
  TRect CellRect(int ACol, int ARow);
  // The shown part of a block of cells.
  TRect BoxRect(int ALeft, int ATop, int ARight, int ABottom);
  void CalcDrawInfo(TGridDrawInfo& DrawInfo);
  // True when a press at the client point would start sizing a column or a row.
  bool Sizing(int X, int Y);
  // Makes (ACol, ARow) current; MoveAnchor collapses the selection to it; Show scrolls it
  // into view.
  void MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show);
  void MoveColumn(int FromIndex, int ToIndex);
  void MoveRow(int FromIndex, int ToIndex);

  void InvalidateCell(int ACol, int ARow);
  void InvalidateCol(int ACol);
  void InvalidateRow(int ARow);
  void InvalidateGrid() { Invalidate(); }

  TNotifyEvent OnTopLeftChanged;

  void Dispatch(TMessage& Message) override;

protected:
  friend class TInplaceEdit;
  // A freed cell editor is forgotten: the next edit creates a new one.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Hooks for derived grids, in the order they are declared in the original.
  // X is a position in the grid's own left-to-right layout (MirrorX of a client point).
  virtual void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                               TGridDrawInfo& FixedInfo);
  virtual TInplaceEdit* CreateEditor();
  virtual bool CanEditAcceptKey(char32_t Key);
  virtual bool CanEditModify();
  virtual bool CanEditShow();
  virtual String GetEditMask(int ACol, int ARow);
  virtual String GetEditText(int ACol, int ARow);
  virtual int GetEditLimit();
  virtual void SetEditText(int ACol, int ARow, const String& Value);
  virtual void ColumnMoved(int FromIndex, int ToIndex);
  virtual void RowMoved(int FromIndex, int ToIndex);
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) = 0;
  virtual bool SelectCell(int ACol, int ARow);
  virtual void SizeChanged(int OldColCount, int OldRowCount);
  virtual void TopLeftChanged();
  virtual void TimedScroll(TGridScrollDirections Direction);
  // OnMouseWheelDown / OnMouseWheelUp first; unhandled, the wheel moves the current row.
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

  void Paint() override;
  // Column widths and row heights (and their defaults) scale with the control.
  void ChangeScale(int M, int D) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoExit() override;
  void Resize() override;

  // Right-to-left grids are laid out as left-to-right ones and shown mirrored: cell
  // rectangles, lines and hit tests go through these. Both are their own inverse.
  TRect MirrorRect(const TRect& R) const;
  int MirrorX(int X) const;

  void FocusCell(int ACol, int ARow, bool MoveAnchor);
  // The options in force now.
  bool HasOption(TGridOption Option) const { return FOptions.Contains(Option); }
  // The edit text of the current cell goes back to the grid.
  void UpdateText();
  // Moves the top-left scrolling cell and repaints; fires TopLeftChanged.
  void MoveTopLeft(int ALeft, int ATop);
  void ModifyScrollBar(int ScrollBar, int ScrollCode, int Pos);
  void ClampInView(TGridCoord Coord);

  TGridCoord FCurrent{1, 1};
  TGridCoord FAnchor{1, 1};
  TGridCoord FTopLeft{1, 1};
  TGridState FGridState = gsNormal;
  TInplaceEdit* FInplaceEdit = nullptr;  // a child control, owned by the grid
  bool FEditorMode = false;

private:
  int Extent(bool Horz, int Index) const;
  void CalcAxis(TGridAxisDrawInfo& Axis, bool Horz);
  void ResizeExtents();
  void ShowEditorChar(char32_t Ch);
  void UpdateEdit();
  // The topmost/leftmost scrolling cell that still shows the last one at the far edge.
  int MaxTopLeft(bool Horz);
  void MoveAndScroll(int Mouse, int CellHit, TGridDrawInfo& DrawInfo, TGridAxisDrawInfo& Axis, bool Horz, TPoint P);
  void StopTracking();
  // The window's scroll bars show the scrolling cells: range, page and position.
  void UpdateScrollRange();

  int FColCount = 5, FRowCount = 5;
  int FFixedCols = 1, FFixedRows = 1;
  int FDefaultColWidth = 64, FDefaultRowHeight = 24;
  std::vector<int> FColWidths, FRowHeights;
  std::vector<bool> FTabStops;
  int FGridLineWidth = 1;
  TColor FFixedColor;
  TGridOptions FOptions;
  TGridOptions FDesignOptionsBoost;
  TScrollStyle FScrollBars = ssBoth;
  bool FDefaultDrawing = true;
  bool FVirtualView = false;
  bool FSaveCellExtents = true;
  // Sizing and moving with the mouse.
  int FSizingIndex = 0, FSizingPos = 0, FSizingOfs = 0;
  int FMoveIndex = 0, FMovePos = 0;
  TColor FMoveMarkColor = static_cast<TColor>(0x000000);  // black
  bool FClickOnCurrent = false;
  std::uintptr_t FScrollTimer = 0;
};

class TDrawGrid : public TCustomGrid {
  TRAVEL_CLASS(TDrawGrid, TCustomGrid)
public:
  using TCustomGrid::TCustomGrid;
  using TCustomGrid::CellRect;
  using TCustomGrid::MouseToCell;

  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;
  TDrawCellEvent OnDrawCell;
  TGetEditEvent OnGetEditMask;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
  TSelectCellEvent OnSelectCell;

protected:
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void RowMoved(int FromIndex, int ToIndex) override;
  void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
  String GetEditMask(int ACol, int ARow) override;
  String GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const String& Value) override;
  bool SelectCell(int ACol, int ARow) override;
};

class TStringGrid : public TDrawGrid {
  TRAVEL_CLASS(TStringGrid, TDrawGrid)
public:
  explicit TStringGrid(TComponent* AOwner = nullptr);
  ~TStringGrid() override;

  String Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const String& Value);
  TObject* Objects(int ACol, int ARow) const;
  void SetObjects(int ACol, int ARow, TObject* Value);
  // A column's or row's texts (with their objects) as a string list, live: changing the
  // list changes the cells.
  TStrings* Cols(int Index);
  TStrings* Rows(int Index);
  void SetCols(int Index, TStrings* Value);
  void SetRows(int Index, TStrings* Value);

protected:
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void RowMoved(int FromIndex, int ToIndex) override;
  void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
  String GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const String& Value) override;

private:
  class TStringGridStrings;
  struct TCell {
    String Text;
    TObject* Object = nullptr;
  };
  std::map<std::pair<int, int>, TCell> FCells;  // (col, row); empty cells are left out
  std::map<std::pair<bool, int>, std::unique_ptr<TStringGridStrings>> FLines;  // (is column, index)
  TStrings* Line(bool IsColumn, int Index);
};
