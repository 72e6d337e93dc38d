// The banded table view: a table view whose columns stand under bands. A band has a header
// of its own above its columns; inside a band the columns stand in rows stacked from top to
// bottom, and a column may be several lines high, so one record shows on several lines.
// Bands can be fixed to the left or right edge and stay in place while the rest scrolls.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "suite/grid/cxGridTableView.h"

class TcxGridBandedTableView;
class TcxGridBandedColumn;
class TcxGridBand;
class TcxGridBands;
class TcxGridBandRows;

enum TcxGridBandFixedKind { fkNone, fkLeft, fkRight };
TRAVEL_DECLARE_TYPEINFO(TcxGridBandFixedKind);

// ---------------------------------------------------------------- band rows

// One row of columns inside a band, left to right. A row left without columns frees itself.
class TcxGridBandRow {
public:
  explicit TcxGridBandRow(TcxGridBandRows* ARows) : FRows(ARows) {}
  TcxGridBandRows* Rows() const { return FRows; }
  int Count() const { return int(FItems.size()); }
  TcxGridBandedColumn* Items(int Index) const { return FItems.at(size_t(Index)); }
  int VisibleCount() const { return int(FVisibleItems.size()); }
  TcxGridBandedColumn* VisibleItems(int Index) const { return FVisibleItems.at(size_t(Index)); }
  int Index() const;
  int VisibleIndex() const;
  bool IsLast() const;
  // The largest LineCount of its visible columns, at least 1.
  int LineCount() const;
  // The lines of the visible rows above it.
  int LineOffset() const;
  int IndexOf(const TcxGridBandedColumn* AColumn) const;
  int VisibleIndexOf(const TcxGridBandedColumn* AColumn) const;
  void Insert(int Index, TcxGridBandedColumn* AColumn);
  void Move(int ACurIndex, int ANewIndex);
  // Removes the column; the row is freed when that was its last one, so do not use it after.
  void Delete(int Index);
  void RefreshVisibleItems();

private:
  TcxGridBandRows* FRows;
  std::vector<TcxGridBandedColumn*> FItems, FVisibleItems;
};

class TcxGridBandRows {
public:
  explicit TcxGridBandRows(TcxGridBand* ABand) : FBand(ABand) {}
  ~TcxGridBandRows();
  TcxGridBand* Band() const { return FBand; }
  int Count() const { return int(FItems.size()); }
  TcxGridBandRow* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  int VisibleCount() const { return int(FVisibleItems.size()); }
  TcxGridBandRow* VisibleItems(int Index) const { return FVisibleItems.at(size_t(Index)); }
  TcxGridBandRow* FirstVisible() const { return FVisibleItems.empty() ? nullptr : FVisibleItems.front(); }
  TcxGridBandRow* LastVisible() const { return FVisibleItems.empty() ? nullptr : FVisibleItems.back(); }
  int IndexOf(const TcxGridBandRow* ARow) const;
  int VisibleIndexOf(const TcxGridBandRow* ARow) const;
  void SetCount(int Value);
  TcxGridBandRow* InsertRow(int Index);
  int GetColumnRowIndex(const TcxGridBandedColumn* AColumn) const;
  int GetLineOffset(int AVisibleRowIndex) const;
  int GetVisibleRowIndexAtLine(int ALine) const;
  // The lines of all visible rows.
  int LineCount() const;
  // Moves the column to row ARowIndex at AColIndex; -1 for the row takes it out of its row,
  // -1 for the index appends it.
  void MoveColumn(TcxGridBandedColumn* AColumn, int ARowIndex, int AColIndex);
  void RefreshVisibleItems();
  void RemoveRow(TcxGridBandRow* ARow);

private:
  TcxGridBand* FBand;
  std::vector<std::unique_ptr<TcxGridBandRow>> FItems;
  std::vector<TcxGridBandRow*> FVisibleItems;
};

// ---------------------------------------------------------------- bands

class TcxGridBandOptions : public TPersistent {
  TRAVEL_CLASS(TcxGridBandOptions, TPersistent)
public:
  TcxGridBandOptions() = default;
  TcxGridBandOptions& operator=(const TcxGridBandOptions& Source) {
    HoldOwnColumnsOnly = Source.HoldOwnColumnsOnly;
    Moving = Source.Moving;
    Sizing = Source.Sizing;
    return *this;
  }
  void Assign(TPersistent* Source) override;
  bool HoldOwnColumnsOnly = false, Moving = true, Sizing = true;
};

// Style slots of a band.
enum : int { bsBackground = 0, bsContent = 1, bsHeader = 2 };

// What a band's Content is asked for: a record and the column drawn (none for the band's
// free room in its rows).
struct TcxGridBandContentCell {
  TcxCustomGridRecord* Record;
  TcxCustomGridTableItem* Item;
};

// The band's own look: its background (under short column headers), the content of its
// cells and free cell room, and its header. Unassigned, each takes the view's.
class TcxGridBandStyles : public TcxCustomGridStyles {
  TRAVEL_CLASS(TcxGridBandStyles, TcxCustomGridStyles)
public:
  explicit TcxGridBandStyles(TcxGridBand* ABand);
  TcxGridBand* Band() const { return FBand; }
  TcxGridBandedTableView* GridView() const;
  // The band's looks are its view's: a change is a size change of the view.
  TcxCustomGridView* GetGridView() const override;
  TcxStyle* Background() const { return static_cast<TcxStyle*>(GetStyle(bsBackground)); }
  void SetBackground(TcxStyle* Value) { SetStyle(bsBackground, Value); }
  TcxStyle* Content() const { return static_cast<TcxStyle*>(GetStyle(bsContent)); }
  void SetContent(TcxStyle* Value) { SetStyle(bsContent, Value); }
  TcxStyle* Header() const { return static_cast<TcxStyle*>(GetStyle(bsHeader)); }
  void SetHeader(TcxStyle* Value) { SetStyle(bsHeader, Value); }
  // The three styles and the event.
  void Assign(TPersistent* Source) override;
  // Background: the view's BandBackground; Content: the view's content for the record and
  // column (AData: a TcxGridBandContentCell); Header: the view's band header look for this band.
  void GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) override;
  // The style OnGetHeaderStyle supplies, then Header, then the view's.
  virtual void GetHeaderParams(TcxViewParams& AParams);
  // The content of a record's cells of a column (AItem) and of the band's free room in its
  // rows (no column). Unassigned, it is the view's content for that record and column.
  void GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxViewParams& AParams);
  std::function<void(TcxGridBandedTableView* Sender, TcxGridBand* ABand, TcxStyle*& AStyle)> OnGetHeaderStyle;

protected:
  void Changed(int Index) override;

private:
  TcxGridBand* FBand;
};

class TcxGridBand : public TPersistent, public IcxStoredObject {
  TRAVEL_CLASS(TcxGridBand, TPersistent)
public:
  explicit TcxGridBand(TcxGridBands* ABands);
  // Caption, alignments, fixed kind, visibility, width and options of another band.
  void Assign(TPersistent* Source) override;
  ~TcxGridBand() override;
  TcxGridBands* Collection() const { return FBands; }
  TcxGridBandedTableView* GridView() const;
  int Index() const;
  void SetIndex(int Value);
  int VisibleIndex() const;
  bool IsFirst() const { return VisibleIndex() == 0; }
  bool IsLast() const;
  // The first (last) shown band that shows rows.
  bool IsFirstNonEmpty() const;
  bool IsLastNonEmpty() const;

  String Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TcxGridBandFixedKind FixedKind() const { return FFixedKind; }
  void SetFixedKind(TcxGridBandFixedKind Value);
  TAlignment HeaderAlignmentHorz() const { return FHeaderAlignmentHorz; }
  void SetHeaderAlignmentHorz(TAlignment Value);
  TcxAlignmentVert HeaderAlignmentVert() const { return FHeaderAlignmentVert; }
  void SetHeaderAlignmentVert(TcxAlignmentVert Value);
  bool Hidden() const { return FHidden; }
  // A band neither visible nor hidden is offered on the customization form.
  void SetHidden(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // 0: the width of the widest row.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TcxGridBandOptions& Options() { return FOptions; }
  TcxGridBandOptions* GetOptions() { return &FOptions; }
  TcxGridBandStyles* Styles() const { return FStyles.get(); }
  TcxGridBandRows* Rows() const { return FRows.get(); }
  // The width the user gave it by its header's edge: with ColumnAutoWidth every band first
  // takes the width it shows, and after the change again, so that all agree with the screen.
  void ApplyUserWidth(int AWidth);
  // Width 0 (as wide as its widest row) and every visible column fitted to its content.
  void ApplyBestFit();
  // Fired with the band as Sender.
  // Never called: a designer lists the styles' events under this entry.
  TNotifyEvent StylesEvents;
  TNotifyEvent OnHeaderClick;

  int ColumnCount() const { return int(FColumns.size()); }
  TcxGridBandedColumn* Columns(int Index) const { return FColumns.at(size_t(Index)); }
  void AddColumn(TcxGridBandedColumn* AColumn);
  void RemoveColumn(TcxGridBandedColumn* AColumn);
  void MoveColumn(TcxGridBandedColumn* AColumn, int ARowIndex, int AColIndex);

  // Layout storage: "Band<index>" with "Caption", "Width", "Visible", "Hidden", "Index".
  String GetStoredObjectName() override;
  bool GetStoredProperties(std::vector<String>& AList) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  bool CanHide() const;
  bool CanMove() const;
  bool CanSize() const;
  void DoHeaderClick();

private:
  TcxGridBands* FBands;
  String FCaption;
  TcxGridBandFixedKind FFixedKind = fkNone;
  TAlignment FHeaderAlignmentHorz = taCenter;
  TcxAlignmentVert FHeaderAlignmentVert = vaCenter;
  bool FHidden = false, FVisible = true;
  int FWidth = 0;
  std::vector<TcxGridBandedColumn*> FColumns;
  TcxGridBandOptions FOptions;
  std::unique_ptr<TcxGridBandRows> FRows;
  std::unique_ptr<TcxGridBandStyles> FStyles;
};

// In a layout the bands are the child "Bands" of their view, without settings of their own;
// their children are the bands ("Band<index>"), made for the class name "TcxGridBand" only.
class TcxGridBands : public TObject, public IcxStoredObject, public IcxStoredParent {
  TRAVEL_CLASS(TcxGridBands, TObject)
public:
  explicit TcxGridBands(TcxGridBandedTableView* AGridView) : FGridView(AGridView) {}
  ~TcxGridBands() override;
  String GetStoredObjectName() override { return "Bands"; }
  TObject* CreateStoredChild(const String& AObjectName, const String& AClassName) override;
  void DeleteStoredChild(const String& AObjectName, TObject* AObject) override;
  void GetStoredChildren(std::vector<TcxStoredChild>& AChildren) override;
  TcxGridBandedTableView* GridView() const { return FGridView; }
  int Count() const { return int(FItems.size()); }
  TcxGridBand* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  TcxGridBand* Add();
  void Delete(int Index);
  void Clear();
  int IndexOf(const TcxGridBand* ABand) const;
  void Move(int ACurIndex, int ANewIndex);
  // As many bands as ASource, each a copy of the band at its index (the columns stay where
  // they are; a band dropped at the end lets its columns go).
  void Assign(TcxGridBands* ASource);
  int VisibleCount() const { return int(FVisibleItems.size()); }
  TcxGridBand* VisibleItems(int Index) const { return FVisibleItems.at(size_t(Index)); }
  int VisibleIndexOf(const TcxGridBand* ABand) const;
  int GetFirstVisibleIndex(TcxGridBandFixedKind AKind) const;
  int GetLastVisibleIndex(TcxGridBandFixedKind AKind) const;
  // 0 no visible fixed band, 1 left-fixed only, 2 right-fixed only, 3 both.
  int GetFixedKinds() const;
  int MaxRowCount() const;
  TcxGridBand* FirstNonEmptyBand() const;
  TcxGridBand* LastNonEmptyBand() const;
  void RefreshVisibleItems();

private:
  TcxGridBandedTableView* FGridView;
  std::vector<std::unique_ptr<TcxGridBand>> FItems;
  std::vector<TcxGridBand*> FVisibleItems;
  int FLeftFixedCount = 0, FRightFixedCount = 0;
  bool FDestroying = false;
};

// ---------------------------------------------------------------- columns

// Where a column stands: its band, its row in the band, its place in the row and its height
// in lines. While the view is read from a stream, RowIndex and ColIndex are only kept and
// applied once every column has its band (ApplySavedColumnPositions of the view).
class TcxGridBandedColumnPosition : public TPersistent {
  TRAVEL_CLASS(TcxGridBandedColumnPosition, TPersistent)
public:
  explicit TcxGridBandedColumnPosition(TcxGridBandedColumn* AColumn) : FColumn(AColumn) {}
  // BandIndex, then RowIndex, then ColIndex of another position, through the setters; the
  // line count stays this column's own.
  void Assign(TPersistent* Source) override;
  TcxGridBandedColumn* Column() const { return FColumn; }
  TcxGridBand* Band() const { return FBand; }
  int BandIndex() const;
  // Outside 0..Bands.Count-1 the column leaves every band.
  void SetBandIndex(int Value);
  int RowIndex() const;
  void SetRowIndex(int Value);
  int ColIndex() const;
  void SetColIndex(int Value);
  int LineCount() const { return FLineCount; }
  void SetLineCount(int Value);
  TcxGridBandRow* Row() const;
  int VisibleBandIndex() const { return FBand ? FBand->VisibleIndex() : -1; }
  int VisibleRowIndex() const;
  int VisibleColIndex() const;

private:
  friend class TcxGridBand;
  friend class TcxGridBandedTableView;
  friend class TcxGridBandedColumn;
  // The column's view is being read or its stored values restored: the row and the place in
  // it are only kept.
  bool IsLoading() const;
  TcxGridBandedColumn* FColumn;
  TcxGridBand* FBand = nullptr;
  int FSavedBandIndex = 0, FSavedColIndex = -1, FSavedRowIndex = -1;
  // The reading gave this column a band, a row or a place: it goes where the stream says,
  // and the columns the stream left alone keep their order around it.
  bool FReadPlaced = false;
  int FLineCount = 1;
  // Set while the saved indexes are applied, so that the setters act.
  bool FApplying = false;
  // Set while the column is destroyed: it leaves its band without passing the focus on.
  bool FColumnDestroying = false;
};

// A banded column's options: the column's, and whether the user may drag the bottom edge of
// its header to give it more or fewer lines (with the view's ColumnVertSizing).
class TcxGridBandedColumnOptions : public TcxGridColumnOptions {
  TRAVEL_CLASS(TcxGridBandedColumnOptions, TcxGridColumnOptions)
public:
  using TcxGridColumnOptions::TcxGridColumnOptions;
  void Assign(TPersistent* Source) override;
  bool VertSizing() const { return FVertSizing; }
  // A change lays the view out again.
  void SetVertSizing(bool Value);

private:
  bool FVertSizing = true;
};

// A banded column's looks: the column's; what its content style leaves open is its band's
// (TcxGridBandedTableViewStyles::GetContentParams).
class TcxGridBandedColumnStyles : public TcxGridColumnStyles {
  TRAVEL_CLASS(TcxGridBandedColumnStyles, TcxGridColumnStyles)
public:
  using TcxGridColumnStyles::TcxGridColumnStyles;
};

class TcxGridBandedColumn : public TcxGridColumn {
  TRAVEL_CLASS(TcxGridBandedColumn, TcxGridColumn)
public:
  explicit TcxGridBandedColumn(TComponent* AOwner = nullptr);
  // Copies the position of another banded column before the column's own settings.
  void Assign(TPersistent* Source) override;
  ~TcxGridBandedColumn() override;
  // A column added to a view with visible bands joins the first of them.
  void Init() override;
  TcxGridBandedTableView* GridView() const;
  TcxGridBandedColumnPosition* Position() const { return FPosition.get(); }
  // The columns of its band row first take the widths they show.
  void AssignAutoWidths() override;
  // By its band row and band: the bottom row is the band's last shown row; the view's
  // bottom is that row in a band with the most rows; the view's left and right are the ends
  // of a row in the first and the last band.
  bool IsInBottomRow() override;
  bool IsFirstInRow() override;
  bool IsLastInRow() override;
  bool IsBottomOfView() override;
  bool IsLeftOfView() override;
  bool IsRightOfView() override;
  // Shown and standing in a shown band.
  bool IsActuallyVisible() const;
  // Only a column shown in a shown band takes the focus.
  bool CanFocus() override;
  // A column of a fixed band never scrolls: its editor is not clipped to the scrolling area.
  bool HidesClippedEdit() override;
  // A fixed band's column: only when no room is left between the fixed bands.
  bool IsFocusedCellClipped() override;
  TcxGridBandedColumnOptions& Options() { return static_cast<TcxGridBandedColumnOptions&>(TcxGridColumn::Options()); }
  TcxGridBandedColumnStyles* Styles() const {
    return static_cast<TcxGridBandedColumnStyles*>(TcxGridColumn::Styles());
  }
  // The user may drag the bottom edge of its header: the view's ColumnVertSizing and the
  // column's Options.VertSizing.
  virtual bool CanVertSize();
  // Forms stored while VertSizing stood on the column itself name it there: it is read into
  // Options.VertSizing (and written there only).
  void DefineProperties(TFiler* Filer) override;
  // Layout storage: the column's names, then its place: "BandIndex", "ColIndex", "RowIndex",
  // "LineCount".
  bool GetStoredProperties(std::vector<String>& AList) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;

protected:
  std::unique_ptr<TcxCustomGridTableItemStyles> CreateStyles() override;

private:
  std::unique_ptr<TcxGridBandedColumnPosition> FPosition;
};

// ---------------------------------------------------------------- options

class TcxGridBandedTableOptionsView : public TcxGridTableOptionsView {
  TRAVEL_CLASS(TcxGridBandedTableOptionsView, TcxGridTableOptionsView)
public:
  using TcxGridTableOptionsView::TcxGridTableOptionsView;
  void Assign(TPersistent* Source) override;
  bool BandHeaderEndEllipsis() const { return FBandHeaderEndEllipsis; }
  void SetBandHeaderEndEllipsis(bool Value);
  bool BandHeaders() const { return FBandHeaders; }
  void SetBandHeaders(bool Value);
  int BandHeaderHeight() const { return FBandHeaderHeight; }
  void SetBandHeaderHeight(int Value);
  int BandHeaderLineCount() const { return FBandHeaderLineCount; }
  void SetBandHeaderLineCount(int Value);
  TColor FixedBandSeparatorColor() const { return FFixedBandSeparatorColor; }
  void SetFixedBandSeparatorColor(TColor Value);
  int FixedBandSeparatorWidth() const { return FFixedBandSeparatorWidth; }
  void SetFixedBandSeparatorWidth(int Value);

private:
  bool FBandHeaderEndEllipsis = false;
  bool FBandHeaders = true;
  int FBandHeaderHeight = 0, FBandHeaderLineCount = 1;
  TColor FFixedBandSeparatorColor = clDefault;
  int FFixedBandSeparatorWidth = 2;
};

class TcxGridBandedTableOptionsCustomize : public TcxGridTableOptionsCustomize {
  TRAVEL_CLASS(TcxGridBandedTableOptionsCustomize, TcxGridTableOptionsCustomize)
public:
  using TcxGridTableOptionsCustomize::TcxGridTableOptionsCustomize;
  void Assign(TPersistent* Source) override;
  bool BandHiding = false, BandMoving = true, BandSizing = true;
  bool ColumnVertSizing() const { return FColumnVertSizing; }
  // A change lays the view out again.
  void SetColumnVertSizing(bool Value);

private:
  bool FColumnVertSizing = true;
};

// ---------------------------------------------------------------- styles

// Style slots the banded view adds to the table view's.
enum : int { vsBandBackground = 15, vsBandHeader = 16 };

class TcxGridBandedTableViewStyles : public TcxGridTableViewStyles {
  TRAVEL_CLASS(TcxGridBandedTableViewStyles, TcxGridTableViewStyles)
public:
  using TcxGridTableViewStyles::TcxGridTableViewStyles;
  TcxGridBandedTableView* GridView() const;
  TcxStyle* BandBackground() const { return static_cast<TcxStyle*>(GetStyle(vsBandBackground)); }
  void SetBandBackground(TcxStyle* Value) { SetStyle(vsBandBackground, Value); }
  TcxStyle* BandHeader() const { return static_cast<TcxStyle*>(GetStyle(vsBandHeader)); }
  void SetBandHeader(TcxStyle* Value) { SetStyle(vsBandHeader, Value); }
  void Assign(TPersistent* Source) override;
  // BandBackground: the look's band background colours; BandHeader: its header colours.
  void GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) override;
  // The style OnGetBandHeaderStyle supplies, then BandHeader, then the look's.
  virtual void GetBandHeaderParams(TcxGridBand* ABand, TcxViewParams& AParams);
  // Under a band with a Content style a banded column's content is the band's, with the
  // column's own style (its Content or what its handler gives) laid over it.
  void GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxViewParams& AParams) override;
  std::function<void(TcxGridBandedTableView* Sender, TcxGridBand* ABand, TcxStyle*& AStyle)> OnGetBandHeaderStyle;
};

// Styles that many banded views share.
class TcxGridBandedTableViewStyleSheet : public TcxCustomStyleSheet {
  TRAVEL_CLASS(TcxGridBandedTableViewStyleSheet, TcxCustomStyleSheet)
public:
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
  TClass StylesClassType() const override { return TcxGridBandedTableViewStyles::StaticClass(); }
  TcxGridBandedTableViewStyles* GetStyles() const { return static_cast<TcxGridBandedTableViewStyles*>(Styles()); }
};

// The pictures behind the bands (where their column headers leave room) and their headers.
enum : int { bbBandBackground = 9, bbBandHeader = 10 };

class TcxGridBandedTableBackgroundBitmaps : public TcxGridTableBackgroundBitmaps {
  TRAVEL_CLASS(TcxGridBandedTableBackgroundBitmaps, TcxGridTableBackgroundBitmaps)
public:
  using TcxGridTableBackgroundBitmaps::TcxGridTableBackgroundBitmaps;
  int GetBitmapStyleIndex(int Index) override;
  int SlotCount() const override { return 11; }
};

// ---------------------------------------------------------------- view infos

class TcxGridBandedTableViewInfo;
class TcxGridBandedHeaderViewInfo;
class TcxGridBandsViewInfo;
class TcxGridBandViewInfo;
class TcxGridBandRowsViewInfo;
class TcxGridBandRowViewInfo;

// Where a band hit test lies: the bands' headers of the view, or the "Bands" list of the
// customization form.
enum TcxGridBandContainerKind : Byte { bckHeader, bckCustomizationForm };

// The part of a band in the header that no column header covers.
class TcxGridBandHitTest : public TcxCustomGridViewHitTest {
public:
  TcxGridBand* Band = nullptr;
  TcxGridBandContainerKind BandContainerKind = bckHeader;
  // In the band's rows area: the visible row under the point, or the row count below the
  // last row; -1 elsewhere.
  int VisibleRowIndex = -1;
  int GetHitTestCode() const override { return 252; }
};

class TcxGridBandHeaderHitTest : public TcxGridBandHitTest {
public:
  int GetHitTestCode() const override { return 253; }
  TClass DragAndDropObjectClass() const override;
};

// The right edge of a band header: dragging it sizes the band.
class TcxGridBandHeaderSizingEdgeHitTest : public TcxGridBandHitTest {
public:
  int GetHitTestCode() const override { return 254; }
  TCursor Cursor() const override { return crcxGridHorzSize; }
  TClass DragAndDropObjectClass() const override;
};

// The bottom edge of a banded column's header: dragging it sets the column's line count.
class TcxGridColumnHeaderVertSizingEdgeHitTest : public TcxCustomGridColumnHitTest {
public:
  int GetHitTestCode() const override { return 251; }
  TCursor Cursor() const override { return crcxGridVertSize; }
  TClass DragAndDropObjectClass() const override;
};

// Where a dragged column would go in the bands: before visible column ColIndex of visible
// row RowIndex of Band (ItemIndex the visible index of the column pointed at), or, with
// ItemIndex -1, into a new row placed at visible row RowIndex.
class TcxGridBandedColumnContainerZone : public TcxGridColumnContainerZone {
public:
  TcxGridBandedColumnContainerZone(int AItemIndex = -1, TcxGridBand* ABand = nullptr, int AColIndex = 0,
                                   int ARowIndex = -1)
      : TcxGridColumnContainerZone(AItemIndex), Band(ABand), ColIndex(AColIndex), RowIndex(ARowIndex) {}
  TcxGridBand* Band = nullptr;
  int ColIndex = 0;
  int RowIndex = -1;
  // A banded zone of the same band, column and row.
  bool SameZoneAs(const TcxGridColumnContainerZone* AZone) const override;
};

// A column header of a banded view: it stands in its band's row and is its column's lines
// high; its bottom edge sizes the column's height.
class TcxGridBandedColumnHeaderViewInfo : public TcxGridColumnHeaderViewInfo {
public:
  using TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo;
  TcxGridBandedColumn* Column() const { return static_cast<TcxGridBandedColumn*>(TcxGridColumnHeaderViewInfo::Column()); }
  // The views infos of its band and band row (none before the bands are laid out).
  TcxGridBandViewInfo* BandViewInfo() const;
  TcxGridBandRowViewInfo* BandRowViewInfo() const;
  // The column may be sized in lines here: ColumnVertSizing, its VertSizing, a header cell.
  virtual bool GetHasVertSizingEdge();
  // After the table header's areas, the bottom sizing edge when the column has one.
  void EnumAreas(const std::function<void(std::unique_ptr<TcxGridColumnHeaderAreaViewInfo>)>& AAdd) override;
  class TcxGridBandedColumnHeaderVertSizingEdgeViewInfo* VertSizingEdge() const;
  // Several lines when the column is more than one line high.
  bool GetMultiLine() override;
  // Inside a band of set width: what its band row leaves it (the cells before it keep their
  // widths, those after it their minimum; the last cell leaves every other its minimum).
  int GetMaxWidth() override;
};

// The strip over a banded column header's bottom border, 4 pixels inside to 4 outside;
// drawn by nothing.
class TcxGridBandedColumnHeaderVertSizingEdgeViewInfo : public TcxGridColumnHeaderAreaViewInfo {
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  TcxGridBandedColumnHeaderViewInfo* Header() const {
    return static_cast<TcxGridBandedColumnHeaderViewInfo*>(ColumnHeaderViewInfo());
  }
  bool GetTakesTextSpace() override { return false; }
  int CalculateHeight() override { return 8; }
  // The full width of the cell.
  int CalculateWidth() override { return 0; }
  TcxAlignmentVert GetAlignmentVert() override { return vaBottom; }
  // At the bottom of the header cell, then moved down by half its height.
  void Calculate(const TRect& ACellBounds, TRect& ATextAreaBounds) override;
  // While the column can be sized in lines (an option changed since the layout counts).
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  // Its hit test names the edge itself: a press there sizes the column and does not click
  // the header.
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override { TcxCustomGridCellViewInfo::InitHitTest(AHitTest); }
};

// The band header cell above the band's columns.
class TcxGridBandHeaderViewInfo : public TcxGridTableCellViewInfo {
public:
  explicit TcxGridBandHeaderViewInfo(TcxGridBandViewInfo* ABandViewInfo);
  TcxGridBandViewInfo* BandViewInfo() const { return FBandViewInfo; }
  TcxGridBand* Band() const;
  // Pressed by the mouse, or the controller's pressed band.
  virtual bool GetIsPressed();
  // 8 pixels wide, centred on the right border, full height.
  virtual TRect GetSizingEdgeBounds();
  TAlignment GetAlignmentHorz() override;
  TcxAlignmentVert GetAlignmentVert() override;
  String GetText() override;
  void GetViewParams(TcxViewParams& AParams) override;
  // Wraps only when a height is set for the band headers.
  bool GetMultiLine() override;
  bool GetShowEndEllipsis() override;
  bool GetHotTrack() override;
  TcxBorders GetBorders() override { return cxBordersAll; }
  int GetBorderWidth(TcxBorder ASide) override;
  // One line of the band header font: text height + 4 + 2 × the header border width.
  int CalculateHeight() override;
  int GetHeightForTextHeight(int ATextHeight, TcxCustomLookAndFeelPainterClass AValue) override;
  int CalculateWidth() override { return Bounds.Width(); }
  TBitmap* GetBackgroundBitmap() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  // The view's OnCustomDrawBandHeader.
  bool HasCustomDraw() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
  // The sizing edge (when the band can be sized), else the header.
  TcxCustomGridHitTest* GetHitTest(TPoint P) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;

private:
  TcxGridBandViewInfo* FBandViewInfo;
};

// One shown row of a band: its column header cells side by side, its lines high.
class TcxGridBandRowViewInfo {
public:
  TcxGridBandRowViewInfo(TcxGridBandRowsViewInfo* ARowsViewInfo, int AVisibleRowIndex);
  virtual ~TcxGridBandRowViewInfo() = default;
  TcxGridBandRowsViewInfo* RowsViewInfo() const { return FRowsViewInfo; }
  TcxGridBandRow* Row() const;
  int VisibleRowIndex() const { return FVisibleRowIndex; }
  int Count() const { return int(FItems.size()); }
  TcxGridBandedColumnHeaderViewInfo* Items(int Index) const { return FItems.at(size_t(Index)); }
  int IndexOf(const TcxGridBandedColumnHeaderViewInfo* AItem) const;
  // The header cells of the row's visible columns.
  virtual void BuildColumnList();
  // From the row's left: each cell its width and its column's lines high.
  virtual void Calculate(const TRect& ABounds);
  // The row's cells share the band's content width.
  virtual void CalculateAutoWidths();
  virtual int CalculateHeight();
  virtual int CalculateLineCount();
  // The cells' widths together.
  virtual int GetWidth();
  int Height();
  int LineCount();
  int LineHeight() const;
  int LineOffset() const;
  int MinWidth();
  int Width() const { return FBounds.Width(); }
  const TRect& Bounds() const { return FBounds; }
  // Its header cells are the header's items and move with the header.
  virtual void Offset(int DX, int DY);
  // Every column of the row: Width := the width its cell shows (one update).
  void StoreColumnWidths();

private:
  TcxGridBandRowsViewInfo* FRowsViewInfo;
  int FVisibleRowIndex;
  std::vector<TcxGridBandedColumnHeaderViewInfo*> FItems;
  int FHeight = -1, FLineCount = -1;
  TRect FBounds;
};

// The shown rows of a band, from its header down.
class TcxGridBandRowsViewInfo {
public:
  explicit TcxGridBandRowsViewInfo(TcxGridBandViewInfo* ABandViewInfo);
  virtual ~TcxGridBandRowsViewInfo() = default;
  TcxGridBandViewInfo* BandViewInfo() const { return FBandViewInfo; }
  int Count() const { return int(FItems.size()); }
  TcxGridBandRowViewInfo* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  virtual void Calculate(const TRect& ABounds);
  virtual void CalculateAutoWidths();
  // The widest row; 50 for a band without shown rows.
  virtual int GetWidth();
  const TRect& Bounds() const { return FBounds; }
  // Its own rectangle only sideways; its rows both ways.
  virtual void Offset(int DX, int DY);
  // The lines of all rows.
  int LineCount();
  // The widest row of minimum widths.
  int MinWidth();
  // The row under P: its index, the row count below the last row (20 pixels further while a
  // column is dragged); -1 outside the rows.
  int GetRowIndexAt(TPoint P);

protected:
  virtual std::unique_ptr<TcxGridBandRowViewInfo> CreateRowViewInfo(int AVisibleRowIndex);

private:
  TcxGridBandViewInfo* FBandViewInfo;
  std::vector<std::unique_ptr<TcxGridBandRowViewInfo>> FItems;
  TRect FBounds;
};

// A band on screen: its header over the area of its rows of column headers. A fixed band
// carries the separator strip as its border on the side towards the scrolling bands.
class TcxGridBandViewInfo : public TcxGridTableCellViewInfo {
public:
  bool IsPart() const override { return true; }
  TcxGridBandViewInfo(TcxGridBandsViewInfo* ABandsViewInfo, int AIndex);
  ~TcxGridBandViewInfo() override;
  TcxGridBandsViewInfo* BandsViewInfo() const { return FBandsViewInfo; }
  // The visible band of its index.
  TcxGridBand* const Band;
  int Index() const { return FIndex; }
  // Its band header cell.
  std::unique_ptr<TcxGridBandHeaderViewInfo> Header;
  TcxGridBandRowsViewInfo* RowsViewInfo() const { return FRowsViewInfo.get(); }
  int ColumnCount() const { return int(FColumns.size()); }
  TcxGridBandedColumnHeaderViewInfo* Columns(int Index) const { return FColumns.at(size_t(Index)); }
  TcxGridBandFixedKind FixedKind() const { return Band->FixedKind(); }
  bool IsLast() const;
  int LineCount() { return FRowsViewInfo->LineCount(); }
  int RowCount() const { return FRowsViewInfo->Count(); }
  // The header cells of the band's columns, by row and place.
  virtual void BuildColumnList();
  virtual void CalculateRowAutoWidths();
  virtual TRect GetHeaderBounds();
  virtual TRect GetRowsBounds();
  virtual bool CanSize();
  // Between GetMinWidth and GetMaxWidth.
  virtual void CheckWidth(int& AWidth);
  // The band has columns and none of them can be sized.
  virtual bool GetAreAllColumnsWidthFixed();
  // Without ColumnAutoWidth no limit; with it what the client width leaves beside the
  // bands before it (their widths; for the last band their minimum) and the minimum of those
  // after it.
  virtual int GetMaxWidth();
  // What its borders and its widest row of minimum widths need.
  virtual int GetMinWidth();
  // Its Width, else its widest row, with its borders; at least GetMinWidth. Kept once
  // calculated (and when set). Left of the indents: a set Width covers them too.
  int CalculateWidth() override;
  int CalculateHeight() override { return Bounds.Height(); }
  int ContentWidth();
  void SetWidth(int Value) override;
  // The leftmost band reaches this far left of its width, over the group indents, and so do
  // the first cells of its rows (as the table view's first header cell does).
  int Indent = 0;
  // What Indent becomes once the band is placed.
  int GetIndent();
  // The Width of the band that shows it as wide as now: its content with the indents.
  int GetUserWidth() { return ContentWidth() + GetIndent(); }
  void FillAutoWidthItem(TcxAutoWidthItem* AItem);
  TBitmap* GetBackgroundBitmap() override;
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder ASide) override;
  TColor GetBorderColor(TcxBorder ASide) override;
  void GetViewParams(TcxViewParams& AParams) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  // With its band header and its rows.
  void Offset(int DX, int DY) override;
  // Its header first, then itself with the row under the point.
  TcxCustomGridHitTest* GetHitTest(TPoint P) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;

private:
  TcxGridBandsViewInfo* FBandsViewInfo;
  int FIndex;
  std::vector<TcxGridBandedColumnHeaderViewInfo*> FColumns;
  std::unique_ptr<TcxGridBandRowsViewInfo> FRowsViewInfo;
  int FWidth = -1;
};

// The bands of the header: their heights, widths and places.
class TcxGridBandsViewInfo {
public:
  explicit TcxGridBandsViewInfo(TcxGridBandedHeaderViewInfo* AHeader);
  virtual ~TcxGridBandsViewInfo();
  TcxGridBandedHeaderViewInfo* Header() const { return FHeader; }
  TcxGridBandedTableViewInfo* GridViewInfo() const;
  TcxGridBandedTableView* GridView() const;
  // Left-fixed bands at the left edge, right-fixed ones at the right, the rest between
  // them, scrolled.
  virtual void Calculate();
  // Every band.
  virtual void Offset(int DX, int DY);
  virtual int CalculateBandHeaderHeight();
  virtual void CalculateRowAutoWidths();
  // Band header height + column headers height.
  virtual int GetHeight();
  // The bands' widths together.
  virtual int GetWidth();
  virtual TBitmap* GetBandBackgroundBitmap();
  virtual TBitmap* GetBandHeaderBitmap();
  virtual bool GetIsBandHeaderHeightAssigned();
  virtual bool GetShowBandHeaders();
  virtual bool GetShowColumnHeaders();
  // Fixed bands lie over the unfixed ones that scroll beneath them: they are asked first.
  virtual TcxCustomGridHitTest* GetHitTest(TPoint P);
  int BandHeaderHeight();
  int ColumnHeadersHeight();
  int Count() const { return int(FItems.size()); }
  // By visible index, made on first request.
  TcxGridBandViewInfo* Items(int Index);
  // The last left-fixed (fkLeft) or the first right-fixed (fkRight) band; none otherwise.
  TcxGridBandViewInfo* GetFixedSeparatorBand(TcxGridBandFixedKind AKind);
  // The most lines of any band, the most rows of any band.
  int LineCount();
  int RowCount();
  // Every band's Width := the width it shows (one update).
  void StoreBandWidths();
  // Where a dragged band would go: before visible band i, along the first band header
  // grown by 20 pixels above and below; -1 elsewhere.
  int GetBandInsertionIndex(TPoint P);

protected:
  virtual std::unique_ptr<TcxGridBandViewInfo> CreateBandViewInfo(int AIndex);

private:
  TcxGridBandedHeaderViewInfo* FHeader;
  std::vector<std::unique_ptr<TcxGridBandViewInfo>> FItems;
  int FBandHeaderHeight = -1, FLineCount = -1, FRowCount = -1;
};

class TcxGridBandedRowsViewInfo : public TcxGridRowsViewInfo {
public:
  explicit TcxGridBandedRowsViewInfo(TcxGridBandedTableViewInfo* AGridViewInfo);
  // The height of one line times the most lines any band shows; DataRowHeight only sets
  // the height of a one-line header's rows.
  int CalculateDataRowHeight() override;
  int LineHeight() const { return FLineHeight; }
  // Rows of several lines keep the height of their lines: the user sizes only one-line rows.
  bool GetCanSizeRows() override;
  // Whether the data rows put a cells area item behind every band: while the header has
  // several lines, or a visible band has no columns, is fixed or has only columns of fixed
  // width.
  bool IsCellsAreaVisible() const { return FCellsAreaVisible; }
  // Grid lines between the cells inside a band: vertical ones while the header has more
  // than one line (glBoth, glVertical), horizontal ones while a band has more than one row
  // (glBoth).
  bool GetHasInnerVertLines();
  bool GetHasInnerHorzLines();
  std::unique_ptr<TcxGridDataRowCellsAreaViewInfo> CreateCellsAreaViewInfo(TcxGridDataRowViewInfo* ARow) override;
  TcxGridBandedTableViewInfo* BandedViewInfo() const { return FBandedViewInfo; }

private:
  bool CalculateCellsAreaVisible();
  TcxGridBandedTableViewInfo* FBandedViewInfo;
  int FLineHeight = 0;
  bool FCellsAreaVisible;
};

class TcxGridBandedDataRowCellsAreaViewInfo;

// The part of a band in one data row behind its cells: it fills what the cells leave free
// with the band's content, carries the grid lines between the band's cells and the
// separator strip of a fixed band.
class TcxGridBandedDataRowCellsAreaItemViewInfo : public TcxGridTableCellViewInfo {
public:
  TcxGridBandedDataRowCellsAreaItemViewInfo(TcxGridBandedDataRowCellsAreaViewInfo* ACellsArea,
                                            TcxGridBandViewInfo* ABandViewInfo);
  TcxGridBandViewInfo* BandViewInfo() const { return FBandViewInfo; }
  // Left of every cell of the band but the first of its band row (vertical lines), above
  // every cell of the second and later band rows (horizontal lines), as the rows view info
  // allows them.
  virtual void CalculateLines();
  const std::vector<TRect>& Lines() const { return FLines; }
  // The strip on the band's separator side, FixedBandSeparatorWidth wide.
  virtual TRect GetSeparatorBounds();
  int CalculateWidth() override { return 0; }
  // The data row's grid-line borders, less the separator side of a fixed band.
  TcxBorders GetBorders() override;
  TColor GetBorderColor(TcxBorder ASide) override;
  // The band's content for the row's record; the view's cell look while the row is drawn
  // selected.
  void GetViewParams(TcxViewParams& AParams) override;
  TcxCustomGridRecord* GetGridRecord() const override;
  TcxCustomGridRecordViewInfo* GetRecordViewInfo() const override;
  bool CanDrawSelected() override { return true; }
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  using TcxCustomGridCellViewInfo::Calculate;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  // Its lines are found again beside the moved cells.
  void Offset(int DX, int DY) override;

private:
  TcxGridBandedDataRowCellsAreaViewInfo* FCellsArea;
  TcxGridBandViewInfo* FBandViewInfo;
  std::vector<TRect> FLines;
};

// Behind the cells of a banded data row: one item per visible band, in visible order. Shown
// only when the rows view info says so.
class TcxGridBandedDataRowCellsAreaViewInfo : public TcxGridDataRowCellsAreaViewInfo {
public:
  TcxGridBandedDataRowCellsAreaViewInfo(TcxGridBandedRowsViewInfo* ARowsViewInfo, TcxGridDataRowViewInfo* ARow);
  TcxGridBandedRowsViewInfo* RowsViewInfo() const { return FRowsViewInfo; }
  TcxGridDataRowViewInfo* Row() const { return RowViewInfo(); }
  // While the rows view info puts an item behind every band.
  bool GetInitiallyVisible() override;
  int Count() const { return int(FItems.size()); }
  TcxGridBandedDataRowCellsAreaItemViewInfo* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  // Over the row's cells part; each item from its band's left (the first from the area's)
  // to its band's right.
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  // With its items, when its row is moved by a scroll, and when its row's looks are reset.
  void Offset(int DX, int DY) override;
  void ResetCalculatedParams() override;

protected:
  virtual std::unique_ptr<TcxGridBandedDataRowCellsAreaItemViewInfo> CreateItemViewInfo(TcxGridBandViewInfo* ABandViewInfo);

private:
  TcxGridBandedRowsViewInfo* FRowsViewInfo;
  std::vector<std::unique_ptr<TcxGridBandedDataRowCellsAreaItemViewInfo>> FItems;
};

// A cells area item: the separator strip, the inner grid lines, then the band's content
// over the rest; it keeps itself out of the clip region.
class TcxGridBandedDataRowCellsAreaItemPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DoPaint() override;
  void DrawContent() override;
  bool ExcludeFromClipRect() override { return true; }
  virtual void DrawSeparator();
  virtual void DrawInnerLines();
};

// The height of a banded view's column headers: every line of the band that has the most.
class TcxGridBandedHeaderViewInfoSpecific : public TcxGridHeaderViewInfoSpecific {
public:
  using TcxGridHeaderViewInfoSpecific::TcxGridHeaderViewInfoSpecific;
  int GetItemHeight() override;
};

// The header of a banded view: the band headers over the bands' column header rows. The
// column header cells are its items; the bands view info places them.
class TcxGridBandedHeaderViewInfo : public TcxGridHeaderViewInfo {
public:
  explicit TcxGridBandedHeaderViewInfo(TcxGridBandedTableViewInfo* AGridViewInfo);
  ~TcxGridBandedHeaderViewInfo() override;
  TcxGridBandedTableViewInfo* BandedViewInfo() const { return FBandedViewInfo; }
  TcxGridBandsViewInfo* BandsViewInfo() const { return FBandsViewInfo.get(); }
  TcxGridBandedColumnHeaderViewInfo* Items(int Index) const {
    return static_cast<TcxGridBandedColumnHeaderViewInfo*>(TcxGridHeaderViewInfo::Items(Index));
  }
  // Band header height + the column header lines.
  int CalculateHeight() override;
  // The widths of the visible bands together.
  int CalculateWidth() override;
  // Places the bands, their headers and their columns' header cells.
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  // The column header cells as in the table view, then the bands, sideways only.
  void Offset(int DX, int DY) override;
  // Only without left-fixed bands the header moves with the horizontal scroll position.
  bool GetScrollsHorizontally() override;
  // As wide as the rows: the right-fixed bands end where the rows end.
  void GetPartBounds(TRect& ABounds) override;
  // HeaderAutoHeight and HeaderHeight only while every band is one line high.
  bool GetItemsAutoHeight() override;
  bool GetHasFixedHeight() override;
  // The bands answer; a column header of the band under the point wins over the band.
  TcxCustomGridHitTest* GetHitTest(TPoint P) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  // With ColumnAutoWidth the bands share the client width: the band being sized and those
  // left of it keep theirs.
  void CalculateAutoWidths() override;

protected:
  std::unique_ptr<TcxGridColumnHeaderViewInfo> GetItemClass(TcxGridColumn* AColumn) override;

private:
  TcxGridBandedTableViewInfo* FBandedViewInfo;
  std::unique_ptr<TcxGridBandsViewInfo> FBandsViewInfo;
  bool FAutoWidthsCalculated = false;
};

class TcxGridBandedTableViewInfo : public TcxGridTableViewInfo {
public:
  using TcxGridTableViewInfo::TcxGridTableViewInfo;
  TcxGridBandedTableView* GridView() const;
  TcxGridBandedHeaderViewInfo* HeaderViewInfo() const {
    return static_cast<TcxGridBandedHeaderViewInfo*>(TcxGridTableViewInfo::HeaderViewInfo());
  }
  TcxGridBandsViewInfo* BandsViewInfo() const { return HeaderViewInfo() ? HeaderViewInfo()->BandsViewInfo() : nullptr; }
  // The bands on screen, in visible order.
  int BandCount() const { return BandsViewInfo() ? BandsViewInfo()->Count() : 0; }
  TcxGridBandViewInfo* Bands(int Index) const { return BandsViewInfo()->Items(Index); }
  TcxGridBandViewInfo* FindBand(TcxGridBand* ABand) const;
  int GetBandInsertionIndex(TPoint P) { return BandsViewInfo()->GetBandInsertionIndex(P); }
  // Where a column dragged to P would go: a header cell names its own row, before or after
  // it by the cell's middle; the empty part of a band's rows, or the 20 pixels below them,
  // a new row below the row there. False elsewhere.
  bool GetColumnZone(TPoint P, TcxGridBandedColumnContainerZone& AZone);
  // The top of the band's visible row ARowIndex in the header (its rows' bottom for the
  // row count).
  int GetBandRowTop(TcxGridBandViewInfo* ABand, int ARowIndex);
  // The most lines of any visible band.
  int LineCount() const;
  int BandHeaderHeight() { return BandsViewInfo() ? BandsViewInfo()->BandHeaderHeight() : 0; }
  int ColumnHeaderLineHeight() const { return FColumnLineHeight; }
  // The width a band's columns need at least and, with ColumnAutoWidth, what the client
  // width leaves it beside the others (its band view info's).
  int GetBandMinWidth(TcxGridBand* ABand) const;
  int GetBandMaxWidth(TcxGridBand* ABand) const;
  int CheckBandWidth(TcxGridBand* ABand, int AWidth) const;
  // Every visible band's Width := the width it shows (one update).
  void StoreBandWidths() { BandsViewInfo()->StoreBandWidths(); }
  // Every column of the band row: Width := the width its header shows (one update).
  void StoreColumnWidths(TcxGridBandRow* ARow);
  // The effective colour and the width of the strip beside a fixed band.
  TColor GetFixedBandSeparatorColor();
  int GetFixedBandSeparatorWidth();
  int GetHeaderLineCount() override { return std::max(LineCount(), 1); }
  // With left-fixed bands the header and the rows stay in place; only the unfixed bands
  // move (and the data cells with their headers).
  int GetRowsHorzOffset() override;
  // The data width, or when it does not fit: with left-fixed bands only it less the scroll
  // position, with right-fixed ones only the client width plus it, with both the client
  // width, so that the rows end where the bands do.
  int GetRowDataWidth() override;
  // A column is its LineCount lines high and stands its band row's LineOffset lines down.
  int GetFooterCellTopOffset(TcxGridColumn* AColumn, int AItemHeight) override;
  int GetFooterCellHeight(TcxGridColumn* AColumn, int AItemHeight) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreateFooterPainter(TcxCanvas* ACanvas,
                                                                TcxGridFooterViewInfo* AFooter) override;
  // The space between the left-fixed and the right-fixed bands, where unfixed bands scroll.
  TRect GetScrollableAreaBoundsHorz() override;
  // Editors of unfixed columns end where the right-fixed bands begin.
  TRect GetEditClipArea() override;
  // No scroll by pixels while a fixed band is visible: the view is laid out again.
  bool CanOffset(int ARecordDelta, int DX, int DY) override;

protected:
  std::unique_ptr<TcxGridHeaderViewInfo> GetHeaderViewInfoClass() override;
  std::unique_ptr<TcxGridHeaderViewInfoSpecific> GetHeaderSpecificClass(TcxGridHeaderViewInfo* AHeader) override;
  std::unique_ptr<TcxGridRowsViewInfo> CreateRecordsViewInfo() override;

private:
  friend class TcxGridBandedHeaderViewInfo;
  int FColumnLineHeight = 0;
};

// ---------------------------------------------------------------- painters

// The bands in three passes (left-fixed, right-fixed, unfixed), so that nothing scrolled
// beneath a fixed band draws over it.
class TcxGridBandedHeaderPainter : public TcxGridHeaderPainter {
public:
  using TcxGridHeaderPainter::TcxGridHeaderPainter;

protected:
  void DoPaint() override;
  // The bands paint their headers and their column headers.
  void DrawItems() override { DrawBands(); }
  virtual void DrawBands();
};

// A band: its header, its column headers, its background where they leave room, and its
// separator border; then it keeps itself out of the clip region.
class TcxGridBandPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DoPaint() override;
  bool ExcludeFromClipRect() override { return true; }
  // The band's background where its header and column headers leave room, unless the
  // view's OnCustomDrawPartBackground draws it.
  void DrawContent() override;
  virtual void DrawColumnHeaders();
  virtual void DrawBandHeader();
};

// A band header through the look's header drawing; a pressed one marked pressed.
class TcxGridBandHeaderPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DoPaint() override;
  bool ExcludeFromClipRect() override { return true; }
  void DrawContent() override;
  void DrawBorders() override {}
  virtual void DrawPressed();
};

// ---------------------------------------------------------------- painter and controller

class TcxGridBandedTablePainter : public TcxGridTablePainter {
public:
  using TcxGridTablePainter::TcxGridTablePainter;

protected:
  // Sideways, band pictures stay, and so do group rows and previews running under fixed
  // bands: repaint instead.
  bool CanScroll(int ARecordDelta, int DX, int DY) override;
  // The banded header paints its bands.
  void DrawHeader() override;
  // Band by band, fixed ones first: the cells of a band, then (when the row has a cells
  // area) the band's item of it over what they leave free.
  void DrawRowCells(TcxGridDataRowViewInfo* ARow, TcxCanvas* ACanvas) override;
};

// The footer cells of right-fixed columns never draw over the left-fixed zone, those of
// unfixed columns over neither fixed zone.
class TcxGridBandedFooterPainter : public TcxGridFooterPainter {
public:
  using TcxGridFooterPainter::TcxGridFooterPainter;

protected:
  void DrawItems() override;
};

class TcxGridBandedTableController : public TcxGridTableController {
public:
  using TcxGridTableController::TcxGridTableController;
  TcxGridBandedTableView* GridView() const;
  TcxGridBandedTableViewInfo* ViewInfo() const;
  TcxGridBand* PressedBand() const { return FPressedBand; }
  // The band whose header is held down: the header of the band it was and of the band it
  // becomes are drawn again.
  void SetPressedBand(TcxGridBand* Value);
  bool IsColumnFixedDuringHorzSizing(TcxGridColumn* AColumn) override;
  // The band being sized keeps its width, and so do those left of it unless it is the last.
  bool IsBandFixedDuringSizing(TcxGridBand* ABand);
  void SetSizedBand(TcxGridBand* Value) { FSizeBand = Value; }
  TcxGridBand* SizedBand() const { return FSizeBand; }
  // A dragged column header goes into the bands' rows.
  TClass GetColumnHeaderMovingObjectClass() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CancelMouseOperations() override;
  // A drag that ends (dropped or cancelled with Esc) leaves no band header pressed.
  void EndDragAndDrop(bool Accepted) override;
  // With cell selection, Up and Down go through the rows of a band before they leave the
  // record.
  void DoKeyDown(Word& Key, TShiftState Shift) override;
  // Beside a fixed band the rows are as wide as the data less the scroll position: a shown
  // preview wraps to that width, so its rows change height.
  void LeftPosChanged() override;
  // The column above or below (AGoDown) the visible column AVisibleIndex in its band: in the
  // row above or below, the column at the same place in its row (the row's last when the
  // row is shorter) that can be focused; with AGoOnCycle past the bottom row on from the
  // top. -1 when there is none.
  virtual int FindVerticalNeighbour(int AVisibleIndex, bool AGoDown, bool AGoOnCycle);
  // Focuses that column; answers whether there was one.
  bool FocusVerticalNeighbour(int AVisibleIndex, bool AGoDown, bool AGoOnCycle);
  // The columns that follow AColumn (none: from before the first, or after the last going
  // backward) in the order Tab and Right (AGoForward) or Shift+Tab and Left go, each once:
  // along its band row, then along the same line through the next bands, then on to the
  // next row of the first band that has rows.
  virtual void FillNextColumns(TcxGridBandedColumn* AColumn, bool AGoForward, std::vector<TcxGridBandedColumn*>& AList);
  // The first column of that order that can be focused; with AGoOnCycle, when none follows,
  // the first from the start.
  int FindNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle, bool& ACycled) override;
  TcxGridTableCustomizationForm* CreateCustomizationForm() override;
  // A dragged band that may be hidden by dropping it where no band can go.
  bool CanRemoveBand(TcxGridBand* ABand, bool AFromCustomizationForm);

  // The band whose header's right edge lies within a few pixels of the point.
  TcxGridBand* BandSizingEdgeAt(int X, int Y);
  // The column whose header's bottom edge lies within a few pixels of the point.
  TcxGridBandedColumn* ColumnVertSizingEdgeAt(int X, int Y);

private:
  // The column after AColumn in the navigation order (FillNextColumns); none at the end.
  TcxGridBandedColumn* NextColumn(TcxGridBandedColumn* AColumn, bool AGoForward);
  TcxGridBand* FPressedBand = nullptr;
  TcxGridBand* FSizeBand = nullptr;
};

// A column's header dragged into another band, another row of its band, a new row, or
// beside another column; the arrows point at the column's new left edge, or, for a new row,
// at the row's top edge from both sides of the band.
class TcxGridBandedColumnHeaderMovingObject : public TcxGridColumnHeaderMovingObject {
  TRAVEL_CLASS(TcxGridBandedColumnHeaderMovingObject, TcxGridColumnHeaderMovingObject)
public:
  using TcxGridColumnHeaderMovingObject::TcxGridColumnHeaderMovingObject;
  const TcxGridBandedColumnContainerZone& BandedZone() const { return FBandedZone; }
  // A band holding its own columns only neither gives nor takes one.
  bool IsValidDestination() override;
  bool IsPositionChanged() override;
  int GetArrowsKind() override;
  TRect GetHeaderArrowAreaBounds() override;
  // For a zone in an unfixed band: between the fixed bands.
  TRect GetArrowsClientBounds() override;

protected:
  std::unique_ptr<TcxGridColumnContainerZone> FindHeaderZone(TPoint P) override;
  void ChangeColumnPosition() override;

private:
  TcxGridBandedTableView* BandedView() const;
  TcxGridBandedColumn* BandedColumn() const;
  TcxGridBandedColumnContainerZone FBandedZone;
};

// Sizes a column's height by the bottom edge of its header: the mark snaps to whole lines,
// at least one; the release sets the column's LineCount.
class TcxGridColumnVertSizingObject : public TcxCustomGridColumnSizingObject {
  TRAVEL_CLASS(TcxGridColumnVertSizingObject, TcxCustomGridColumnSizingObject)
public:
  using TcxCustomGridColumnSizingObject::TcxCustomGridColumnSizingObject;
  bool IsHorizontalSizing() override { return false; }
  int GetCurrentSize() override;
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;

private:
  int LineHeight() const;
};

// ---------------------------------------------------------------- bands on the customization form

// A band header dragged between the band headers of its fixed kind, or away (onto the
// customization form) to hide the band; also a band dragged out of the customization form's
// "Bands" list, which is shown again where the arrows point.
class TcxGridBandHeaderMovingObject : public TcxCustomGridMovingObject {
  TRAVEL_CLASS(TcxGridBandHeaderMovingObject, TcxCustomGridMovingObject)
public:
  using TcxCustomGridMovingObject::TcxCustomGridMovingObject;
  TcxGridBand* Band() const { return FBand; }
  int DestinationIndex() const { return FIndex; }
  bool DestinationIsCustomizationForm() const { return FOnForm; }
  void Init(TPoint P, TcxCustomGridHitTest* AHitTest) override;
  void BeginDragAndDrop() override;
  void DragAndDrop(TPoint P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
  // The index lies among the bands of the band's fixed kind and changes its place.
  bool IsInsertionMeaningful();
  bool IsValidDestination() override { return IsInsertionMeaningful(); }
  bool CanRemove() override;
  // The header of the band at the index (the arrows at its left edge), or, past the last
  // band of the kind, the right edge of that last band's header.
  TRect GetArrowAreaBounds(int AArrowKind) override;
  // An unfixed band stays between the fixed ones.
  TRect GetArrowsClientBounds() override;
  TcxCustomGridTableItemsListBox* GetCustomizationFormListBox() override;
  TObject* GetDragItem() override { return FBand; }
  TcxCustomGridCellViewInfo* GetSourceItemViewInfo() override;
  bool IsSourceCustomizationForm() override { return FSourceKind == bckCustomizationForm; }

protected:
  void PaintDragImage(TcxCanvas* ACanvas, const TRect& R) override;

private:
  TcxGridBandedTableView* BandedView() const;
  TcxGridBand* FBand = nullptr;
  TcxGridBandContainerKind FSourceKind = bckHeader;
  bool FOnForm = false;
  int FIndex = -1;
};

// Sizes a band by its header's right edge: the sizing mark follows the mouse within what
// the band's columns need and what the others keep; Esc cancels.
class TcxGridBandSizingObject : public TcxCustomGridSizingObject {
  TRAVEL_CLASS(TcxGridBandSizingObject, TcxCustomGridSizingObject)
public:
  using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
  TcxGridBand* Band() const { return FBand; }
  void Init(TPoint P, TcxCustomGridHitTest* AHitTest) override;
  int GetCurrentSize() override;
  TRect GetSizingItemBounds() override;
  // A band's mark is thicker than a column's.
  int GetSizingMarkWidth() override { return 2; }
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;

private:
  TcxGridBandedTableView* BandedView() const;
  TcxGridBand* FBand = nullptr;
};

class TcxGridBandedTableBandsListBox : public TcxCustomGridTableItemsListBox {
  TRAVEL_CLASS(TcxGridBandedTableBandsListBox, TcxCustomGridTableItemsListBox)
public:
  using TcxCustomGridTableItemsListBox::TcxCustomGridTableItemsListBox;
  TcxGridBand* Bands(int AIndex);
  void RefreshItems() override;
  TcxCustomGridHitTest* CreateHitTest(int AIndex) override;
};

// The customization form of a banded view: its "Bands" page lists the bands not shown.
class TcxGridBandedTableCustomizationForm : public TcxGridTableCustomizationForm {
  TRAVEL_CLASS(TcxGridBandedTableCustomizationForm, TcxGridTableCustomizationForm)
public:
  using TcxGridTableCustomizationForm::TcxGridTableCustomizationForm;
  TTabSheet* BandsPage() const { return FBandsPage; }
  TcxGridBandedTableBandsListBox* BandsListBox() const { return FBandsListBox; }
  void CreateControls() override;
  void RefreshData() override;
  void ActivateBandsPage();

protected:
  void CreateTabSheets() override;

private:
  TTabSheet* FBandsPage = nullptr;
  TcxGridBandedTableBandsListBox* FBandsListBox = nullptr;
};

// ---------------------------------------------------------------- the view

class TcxGridBandedTableView : public TcxGridTableView {
  TRAVEL_CLASS(TcxGridBandedTableView, TcxGridTableView)
public:
  explicit TcxGridBandedTableView(TComponent* AOwner = nullptr);
  ~TcxGridBandedTableView() override;
  // A view a designer places (its owner is being designed, not read) starts with one band.
  void AfterConstruction() override;
  TClass GetItemClass() const override { return TcxGridBandedColumn::StaticClass(); }
  // The bands first ("Bands"), then the children of a table view. The bands object itself
  // stays with the view when a layout drops it.
  void GetStoredChildren(std::vector<TcxStoredChild>& AChildren) override;
  void DeleteStoredChild(const String& AObjectName, TObject* AObject) override;

  TcxGridBands* Bands() const { return FBands.get(); }
  TcxGridBandedTableController* Controller() const;
  TcxGridBandedTableViewInfo* ViewInfo() const;
  TcxGridBandedTableOptionsView* OptionsView() const;
  TcxGridBandedTableOptionsCustomize* OptionsCustomize() const;
  TcxGridBandedTableViewStyles* Styles() const;
  TcxGridBandedTableBackgroundBitmaps* BackgroundBitmaps() const {
    return static_cast<TcxGridBandedTableBackgroundBitmaps*>(TcxCustomGridView::BackgroundBitmaps());
  }
  TcxGridBandedColumn* Columns(int Index) const { return static_cast<TcxGridBandedColumn*>(Items(Index)); }
  TcxGridBandedColumn* VisibleColumns(int Index) const {
    return static_cast<TcxGridBandedColumn*>(VisibleItems(Index));
  }
  TcxGridBandedColumn* CreateColumn() { return static_cast<TcxGridBandedColumn*>(CreateItem()); }
  bool IsDestroying() const override { return FDestroying; }

  virtual void DoBandPosChanged(TcxGridBand* ABand);
  virtual void DoBandSizeChanged(TcxGridBand* ABand);
  virtual void DoCustomDrawBandHeader(TcxCanvas* ACanvas, TcxGridBandHeaderViewInfo* AViewInfo, bool& ADone);
  bool HasCustomDrawBandHeader() const { return bool(OnCustomDrawBandHeader); }
  void ItemVisibilityChanged(TcxCustomGridTableItem* AItem) override;
  // A column taken out of the view leaves its band too: the bands are the view's.
  void RemoveItem(TcxCustomGridTableItem* AItem) override;
  // A column came into sight or went out of it with its band (shown, hidden, joined, left):
  // going, it ends the incremental search in it and passes the focus on; coming, it takes
  // the focus of a view that has no focused column.
  void ColumnActualVisibilityChanged(TcxGridBandedColumn* AColumn);
  // Puts every column into the row and the place its position kept while the view was
  // read: sorted by band, row and place, so that every saved index lands where it was saved.
  // Columns the reading did not place are put back first, in their saved order; then each
  // column the reading placed is put at its place among them.
  void ApplySavedColumnPositions();
  void Loaded() override;
  // A stream read into the existing view: every column's band, row and place are kept
  // first, and whatever the stream does not say about them is put back once it is read.
  void Updating() override;
  void Updated() override;
  // A restored layout names each column's row and place in item order: they were kept and
  // are applied now, top left first; the columns the layout did not name keep theirs.
  void AfterRestoring() override;

  std::function<void(TcxGridBandedTableView* Sender, TcxGridBand* ABand)> OnBandPosChanged;
  std::function<void(TcxGridBandedTableView* Sender, TcxGridBand* ABand)> OnBandSizeChanged;
  // Custom drawing of a band header; set ADone to skip the default drawing.
  std::function<void(TcxGridBandedTableView* Sender, TcxCanvas* ACanvas, TcxGridBandHeaderViewInfo* AViewInfo,
                     bool& ADone)>
      OnCustomDrawBandHeader;

protected:
  std::unique_ptr<TcxCustomGridController> CreateController() override;
  std::unique_ptr<TcxCustomGridPainter> CreatePainter() override;
  std::unique_ptr<TcxCustomGridViewInfo> CreateViewInfo() override;
  std::unique_ptr<TcxCustomGridOptionsView> CreateOptionsView() override;
  std::unique_ptr<TcxCustomGridTableOptionsCustomize> CreateOptionsCustomize() override;
  std::unique_ptr<TcxCustomGridViewStyles> CreateStyles() override;
  std::unique_ptr<TcxCustomGridBackgroundBitmaps> CreateBackgroundBitmaps() override;
  // The components the view's looks, its items' and its bands' looks come from.
  void GetFakeComponentLinks(std::vector<TComponent*>& AList) override;
  TcxCustomGridTableItem* NewItem() override;
  // The bands are stored as the list "Bands", one property list per band.
  void DefineProperties(TFiler* Filer) override;
  void AfterSettingsLoaded() override;
  // Bands and their events first, then the table view's own copying.
  void AssignView(TcxCustomGridView* ASource) override;
  // Only the columns of visible bands; left-fixed bands' columns first, then right-fixed,
  // then unfixed; band by band, row by row, left to right.
  void ArrangeVisibleItems(std::vector<TcxCustomGridTableItem*>& AItems) override;

private:
  // Every column's position keeps its current band, row and place as its saved ones.
  void SaveColumnPositions();
  // One update batch: every column joins the band its position saved.
  void ApplySavedBandIndexes();
  std::unique_ptr<TcxGridBands> FBands;
  bool FDestroying = false;
};
