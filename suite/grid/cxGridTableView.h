// The table view: columns side by side under a header, one row per record, an indicator
// column at the left; its layout (parts stacked around the rows), painting, hit tests and
// the controller that sorts by header clicks and moves the focus by keys and clicks.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "suite/data/cxDataSummary.h"
#include "suite/foundation/cxContainer.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridCustomTableView.h"

class TcxGridTableView;
class TcxGridViewData;
class TcxGridTableViewInfo;
class TcxGridColumn;
class TcxGridDataRowViewInfo;
class TcxCustomGridRowViewInfo;
class TcxGridColumnHeaderViewInfo;
class TcxGridFooterCellViewInfo;
class TcxCustomGridIndicatorItemViewInfo;
class TcxGridTableCellViewInfo;

// ---------------------------------------------------------------- hit tests

// A record of a view: kept as its row (or as the new-item record) in the view's records, so
// that a hit test taken before the records were made anew finds the record now at that row.
class TcxGridRecordHitTest : public TcxCustomGridViewHitTest {
public:
  int GetHitTestCode() const override { return 101; }
  // Whether a click here may change the selection of records.
  virtual bool SelectsRecord() const { return true; }
  // The view data's new-item record, or its record at the row; none when the row is gone.
  TcxCustomGridRecord* GridRecord() const;
  void SetGridRecord(TcxCustomGridRecord* ARecord);

private:
  int FGridRecordIndex = -1;
  bool FIsNewItemRecord = false;
  TcxCustomGridTableViewData* FViewData = nullptr;
};

class TcxGridRecordCellHitTest : public TcxGridRecordHitTest {
public:
  TcxCustomGridTableItem* Item = nullptr;
  int GetHitTestCode() const override { return 102; }
};

class TcxCustomGridColumnHitTest : public TcxCustomGridViewHitTest {
public:
  TcxGridColumn* Column = nullptr;
  TcxGridColumnContainerKind ColumnContainerKind = cckNone;
};

// A header cell: a press there and a move beyond the drag threshold drags the column
// when it can be moved.
class TcxGridColumnHeaderHitTest : public TcxCustomGridColumnHitTest {
public:
  int GetHitTestCode() const override { return 202; }
  TClass DragAndDropObjectClass() const override;
};

// The right edge of a header cell, 4 pixels either side of its border: dragging it sizes
// the column, a double click fits it to its values.
class TcxGridColumnHeaderHorzSizingEdgeHitTest : public TcxCustomGridColumnHitTest {
public:
  int GetHitTestCode() const override { return 203; }
  TCursor Cursor() const override { return crcxGridHorzSize; }
  TClass DragAndDropObjectClass() const override;
};

// The bottom edge of a row's indicator cell: dragging it sets the height of all data rows
// (or all group rows); a double click gives them back their own height.
class TcxGridRowSizingEdgeHitTest : public TcxGridRecordHitTest {
public:
  int GetHitTestCode() const override { return 214; }
  TCursor Cursor() const override { return crcxGridVertSize; }
  TClass DragAndDropObjectClass() const override;
};

// The indent left of a row for the grouping levels above it: it belongs to the groups, so a
// click there leaves the selection of records alone.
class TcxGridRowLevelIndentHitTest : public TcxGridRecordHitTest {
public:
  int GetHitTestCode() const override { return 216; }
  bool SelectsRecord() const override { return false; }
};

// A point of the view that lies under the open customization form.
class TcxGridCustomozationFormHitTest : public TcxCustomGridViewHitTest {
public:
  int GetHitTestCode() const override { return 217; }
};

// The expand button of a group or master row: a click there opens or closes the row and
// leaves the selection alone.
class TcxGridExpandButtonHitTest : public TcxGridRecordHitTest {
public:
  int GetHitTestCode() const override { return 103; }
  bool SelectsRecord() const override { return false; }
};

class TcxGridRowIndicatorHitTest : public TcxGridRecordHitTest {
public:
  int GetHitTestCode() const override { return 213; }
};

class TcxGridIndicatorHitTest : public TcxCustomGridViewHitTest {
public:
  int GetHitTestCode() const override { return 215; }
};

class TcxGridFooterHitTest : public TcxCustomGridViewHitTest {
public:
  int GetHitTestCode() const override { return 205; }
};

class TcxGridFooterCellHitTest : public TcxCustomGridColumnHitTest {
public:
  int GetHitTestCode() const override { return 206; }
};

// A group footer inside the rows, and one of its cells; the record is the row that carries
// the footer.
class TcxGridGroupFooterHitTest : public TcxGridFooterHitTest {
public:
  TcxCustomGridRecord* GridRecord = nullptr;
  int GetHitTestCode() const override { return 207; }
};

class TcxGridGroupFooterCellHitTest : public TcxGridFooterCellHitTest {
public:
  TcxCustomGridRecord* GridRecord = nullptr;
  int GetHitTestCode() const override { return 208; }
};

// The preview text under (or over) the cells of a data row.
class TcxGridPreviewHitTest : public TcxGridRecordCellHitTest {
public:
  int GetHitTestCode() const override { return 231; }
};

class TcxGridFilterHitTest : public TcxCustomGridViewHitTest {
public:
  int GetHitTestCode() const override { return 209; }
};

// The buttons of the filter box, each a kind of hit test of its own: the check box that
// switches the filter on and off, the button that clears it, and "Customize...".
class TcxGridFilterActivateButtonHitTest : public TcxCustomGridViewHitTest {
public:
  int GetHitTestCode() const override { return 210; }
};

class TcxGridFilterCloseButtonHitTest : public TcxCustomGridViewHitTest {
public:
  int GetHitTestCode() const override { return 211; }
};

class TcxGridFilterCustomizeButtonHitTest : public TcxCustomGridViewHitTest {
public:
  int GetHitTestCode() const override { return 212; }
};

class TcxGridColumnHeaderFilterButtonHitTest : public TcxCustomGridColumnHitTest {
public:
  int GetHitTestCode() const override { return 204; }
};

class TcxGridHeaderHitTest : public TcxCustomGridViewHitTest {
public:
  int GetHitTestCode() const override { return 218; }
};

// ---------------------------------------------------------------- columns

// The column's own looks: Content (slot 0), Footer (1) and Header (2) over the view's.
enum : int { csFooter = 1, csHeader = 2 };

using TcxGridGetHeaderStyleEvent =
    std::function<void(TcxGridTableView* Sender, TcxGridColumn* AColumn, TcxStyle*& AStyle)>;
// The table view's and columns' handler kinds, by name.
using TcxGridColumnEvent = std::function<void(TcxGridTableView* Sender, TcxGridColumn* AColumn)>;
using TcxGridColumnCustomDrawHeaderEvent = std::function<void(
    TcxGridTableView* Sender, TcxCanvas* ACanvas, class TcxGridColumnHeaderViewInfo* AViewInfo, bool& ADone)>;
using TcxGridTableCellCustomDrawEvent = std::function<void(
    TcxCustomGridTableView* Sender, TcxCanvas* ACanvas, class TcxGridTableCellViewInfo* AViewInfo, bool& ADone)>;
using TcxGridIndicatorCellCustomDrawEvent = std::function<void(
    TcxGridTableView* Sender, TcxCanvas* ACanvas, class TcxCustomGridIndicatorItemViewInfo* AViewInfo, bool& ADone)>;
using TcxGridPartCustomDrawBackgroundEvent = std::function<void(
    TcxGridTableView* Sender, TcxCanvas* ACanvas, class TcxCustomGridCellViewInfo* AViewInfo, bool& ADone)>;
using TcxGridColumnUserFilteringEvent =
    std::function<void(TcxGridColumn* Sender, const Variant& AValue, const String& ADisplayText)>;
using TcxGridGetGroupStyleEvent =
    std::function<void(TcxGridTableView* Sender, TcxCustomGridRecord* ARecord, int ALevel, TcxStyle*& AStyle)>;

class TcxGridColumnStyles : public TcxCustomGridTableItemStyles {
  TRAVEL_CLASS(TcxGridColumnStyles, TcxCustomGridTableItemStyles)
public:
  using TcxCustomGridTableItemStyles::TcxCustomGridTableItemStyles;
  TcxStyle* Footer() const { return dynamic_cast<TcxStyle*>(GetStyle(csFooter)); }
  void SetFooter(TcxStyle* Value) { SetStyle(csFooter, Value); }
  TcxStyle* Header() const { return dynamic_cast<TcxStyle*>(GetStyle(csHeader)); }
  void SetHeader(TcxStyle* Value) { SetStyle(csHeader, Value); }
  // The column's own header and footer style: the event's when it gives one, else the
  // slot's; what it leaves open comes from the view's header or footer look.
  TcxStyle* GetHeaderStyle();
  TcxStyle* GetFooterStyle(TcxCustomGridRecord* ARecord);
  void Assign(TPersistent* Source) override;
  TcxGridGetCellStyleEvent OnGetFooterStyle;
  TcxGridGetHeaderStyleEvent OnGetHeaderStyle;
};

// Writes widths read from the layout (object, width) into the objects' Width inside one
// update of the view: every width is read before the first change lays the view out anew.
template <class T>
void cxSetWidthsInOneUpdate(TcxCustomGridView* AView, const std::vector<std::pair<T*, int>>& AWidths) {
  cxInOneUpdate(AView, [&] {
    for (auto& [Object, Width] : AWidths) Object->SetWidth(Width);
  });
}

class TcxGridColumn : public TcxCustomGridTableItem {
  TRAVEL_CLASS(TcxGridColumn, TcxCustomGridTableItem)
public:
  explicit TcxGridColumn(TComponent* AOwner = nullptr);
  ~TcxGridColumn() override;
  TcxGridTableView* GridView() const;
  void Assign(TPersistent* Source) override;
  TRect GetFocusedCellEditBounds() override;
  void InitFocusedCellEditStyle(TcxCustomEditStyle* AStyle) override;
  // The column stands at the right of the view: its cells draw the right grid line of the
  // rows too (the last visible column).
  virtual bool IsRightOfView();
  // Where the column's header stands among the others. In the table view every header
  // touches the bottom of the header area and the columns form one row, so the row and the
  // view answer alike; banded columns answer by their band row and band.
  virtual bool IsInBottomRow() { return true; }
  virtual bool IsFirstInRow() { return VisibleIndex() == 0; }
  virtual bool IsLastInRow();
  virtual bool IsBottomOfView() { return IsInBottomRow(); }
  virtual bool IsLeftOfView() { return IsFirstInRow(); }
  // The edit bounds reach out of the view's client area.
  bool IsFocusedCellClipped() override;
  // Layout storage: the item's names, then "GroupIndex", "Width".
  bool GetStoredProperties(std::vector<String>& AList) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  void GetCellParams(TcxCustomGridRecord* ARecord, TcxViewParams& AParams) override;
  // The alignment of the footer text: until assigned, the editor's default alignment (for a
  // database column the field's), whatever alignment the column's editor sets for the cells.
  TAlignment FooterAlignmentHorz();
  void SetFooterAlignmentHorz(TAlignment Value);
  bool IsFooterAlignmentHorzAssigned() const { return FFooterAlignmentHorzAssigned; }
  bool IsFooterAlignmentHorzStored() {
    return FFooterAlignmentHorzAssigned && FFooterAlignmentHorz != DataBinding()->DefaultAlignment();
  }
  TcxGridColumnStyles* Styles() const { return static_cast<TcxGridColumnStyles*>(TcxCustomGridTableItem::Styles()); }
  TcxStyle* FooterStyle() const { return Styles() ? Styles()->Footer() : nullptr; }
  void SetFooterStyle(TcxStyle* Value) { Styles()->SetFooter(Value); }
  TcxStyle* HeaderStyle() const { return Styles() ? Styles()->Header() : nullptr; }
  void SetHeaderStyle(TcxStyle* Value) { Styles()->SetHeader(Value); }
  // A picture in the header beside the caption, drawn transparently; setting copies it,
  // and drawing into it lays the view out again.
  TBitmap* HeaderGlyph();
  void SetHeaderGlyph(TBitmap* Value);
  TAlignment HeaderGlyphAlignmentHorz() const { return FHeaderGlyphAlignmentHorz; }
  void SetHeaderGlyphAlignmentHorz(TAlignment Value);
  TcxAlignmentVert HeaderGlyphAlignmentVert() const { return FHeaderGlyphAlignmentVert; }
  void SetHeaderGlyphAlignmentVert(TcxAlignmentVert Value);
  // A click on the header, before the view's OnColumnHeaderClick.
  TNotifyEvent OnHeaderClick;
  // An entry of the user's own kind chosen in the column's filter drop-down (one that the
  // column's OnGetFilterValues added): the handler filters as it means to.
  TcxGridColumnUserFilteringEvent OnUserFiltering;
  void DoUserFiltering(const Variant& AValue, const String& ADisplayText);
  // Custom drawing of this column's header (in the header row and in the group-by box),
  // before the view's OnCustomDrawColumnHeader; Sender is the view. Set ADone to skip the
  // default drawing.
  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawHeader;
  // Custom drawing of this column's footer and group footer cells, before the view's
  // OnCustomDrawFooterCell; Sender is the view. Set ADone to skip the default drawing. A
  // footer cell is a kind of header cell: one handler can draw headers and footers alike.
  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawFooterCell;
  // A click on the header: the column's OnHeaderClick (Sender the column), then the view's
  // OnColumnHeaderClick.
  virtual void DoHeaderClick();
  // The column's own custom drawing of its header and of its footer cells, with the view as
  // Sender; whether a handler is assigned.
  virtual void DoCustomDrawHeader(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo, bool& ADone);
  bool HasCustomDrawHeader() const { return bool(OnCustomDrawHeader); }
  virtual void DoCustomDrawFooterCell(TcxCanvas* ACanvas, TcxGridFooterCellViewInfo* AViewInfo, bool& ADone);
  bool HasCustomDrawFooterCell() const { return bool(OnCustomDrawFooterCell); }
  // The column whose values the preview shows: it has no header and no cells of its own,
  // reads as invisible and hidden, and its own settings of the two are not stored.
  bool IsPreview() const;
  bool Visible() const override;
  bool Hidden() const override;
  bool IsVisibleStored() const override;
  // Moved, hidden or shown by the user: header moving and sizing and the customization form.
  bool CanHide();
  bool CanHorzSize() override;
  bool HidesOnGrouping();
  // With OptionsView.ColumnAutoWidth the widths the header shows become every column's Width.
  virtual void AssignAutoWidths();
  // The width chosen by the user (sizing, best fit): the shown widths are kept around it.
  void ApplyBestFitWidth(int AWidth) override;
  // The widest value, header caption and footer text, with the cell's grid lines.
  int CalculateBestFitWidth() override;
  // Whether auto width leaves this column's width as it is: the column being sized, one
  // the user may not size, or one kept while another column is sized.
  bool IsBeingSized() override;
  // A hidden column is not offered in the filter builder.
  bool IsFilterableInDialog() override { return TcxCustomGridTableItem::IsFilterableInDialog() && !Hidden(); }

protected:
  std::unique_ptr<TcxCustomGridTableItemStyles> CreateStyles() override;

private:
  std::unique_ptr<TBitmap> FHeaderGlyph;
  TAlignment FHeaderGlyphAlignmentHorz = taLeftJustify;
  TcxAlignmentVert FHeaderGlyphAlignmentVert = vaCenter;
  TAlignment FFooterAlignmentHorz = taLeftJustify;
  bool FFooterAlignmentHorzAssigned = false;
};

// ---------------------------------------------------------------- options

// TcxGridLines (glBoth, glNone, glVertical, glHorizontal) comes from the suite's graphics.

// gfVisibleWhenExpanded: a footer closes each expanded group below its last row;
// gfAlwaysVisible: also a collapsed group row shows its group's footer.
enum TcxGridGroupFootersMode { gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible };

// The table view's selection options: the record views' own, under the table view's name.
class TcxGridTableOptionsSelection : public TcxCustomGridTableOptionsSelection {
  TRAVEL_CLASS(TcxGridTableOptionsSelection, TcxCustomGridTableOptionsSelection)
public:
  using TcxCustomGridTableOptionsSelection::TcxCustomGridTableOptionsSelection;
};

// The table view's data options: the record views' own, under the table view's name.
class TcxGridTableOptionsData : public TcxCustomGridTableOptionsData {
  TRAVEL_CLASS(TcxGridTableOptionsData, TcxCustomGridTableOptionsData)
public:
  using TcxCustomGridTableOptionsData::TcxCustomGridTableOptionsData;
};

class TcxGridTableOptionsView : public TcxCustomGridTableOptionsView {
  TRAVEL_CLASS(TcxGridTableOptionsView, TcxCustomGridTableOptionsView)
public:
  explicit TcxGridTableOptionsView(TcxCustomGridView* AGridView);
  // From another table view's options every setting is copied through its setter.
  void Assign(TPersistent* Source) override;
  bool CellAutoHeight() const { return FCellAutoHeight; }
  void SetCellAutoHeight(bool Value);
  bool CellEndEllipsis() const { return FCellEndEllipsis; }
  void SetCellEndEllipsis(bool Value);
  bool ColumnAutoWidth() const { return FColumnAutoWidth; }
  void SetColumnAutoWidth(bool Value);
  int DataRowHeight() const { return FDataRowHeight; }
  void SetDataRowHeight(int Value);
  // The height of group rows; 0: as high as data rows.
  int GroupRowHeight() const { return FGroupRowHeight; }
  void SetGroupRowHeight(int Value);
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor Value);
  TcxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxGridLines Value);
  bool Footer() const { return FFooter; }
  void SetFooter(bool Value);
  bool GroupByBox() const { return FGroupByBox; }
  void SetGroupByBox(bool Value);
  bool Header() const { return FHeader; }
  void SetHeader(bool Value);
  bool HeaderAutoHeight() const { return FHeaderAutoHeight; }
  void SetHeaderAutoHeight(bool Value);
  // A caption too long for its header ends in "...".
  bool HeaderEndEllipsis() const { return FHeaderEndEllipsis; }
  void SetHeaderEndEllipsis(bool Value);
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int Value);
  bool Indicator() const { return FIndicator; }
  void SetIndicator(bool Value);
  int IndicatorWidth() const { return FIndicatorWidth; }
  void SetIndicatorWidth(int Value);
  // The row above the records in which the user types a record to append; unfocused it
  // shows NewItemRowInfoText, and a header-like separator strip ends it.
  bool NewItemRow() const { return FNewItemRow; }
  void SetNewItemRow(bool Value);
  String NewItemRowInfoText() const { return FNewItemRowInfoText; }
  void SetNewItemRowInfoText(const String& Value);
  TColor NewItemRowSeparatorColor() const { return FNewItemRowSeparatorColor; }
  void SetNewItemRowSeparatorColor(TColor Value);
  // At least 2.
  int NewItemRowSeparatorWidth() const { return FNewItemRowSeparatorWidth; }
  void SetNewItemRowSeparatorWidth(int Value);
  // Footers with the group summaries below the last row of each group.
  TcxGridGroupFootersMode GroupFooters() const { return FGroupFooters; }
  void SetGroupFooters(TcxGridGroupFootersMode Value);
  // Every master row has an expand button, not only those with details.
  bool ExpandButtonsForEmptyDetails() const { return FExpandButtonsForEmptyDetails; }
  void SetExpandButtonsForEmptyDetails(bool Value);
  // A strip of RowSeparatorWidth pixels under every data and group row; clGridDefault is
  // the look's row separator colour.
  TColor RowSeparatorColor() const { return FRowSeparatorColor; }
  void SetRowSeparatorColor(TColor Value);
  int RowSeparatorWidth() const { return FRowSeparatorWidth; }
  void SetRowSeparatorWidth(int Value);

private:
  bool FNewItemRow = false;
  String FNewItemRowInfoText;
  TColor FNewItemRowSeparatorColor = clGridDefault;
  int FNewItemRowSeparatorWidth = 6;
  TcxGridGroupFootersMode FGroupFooters = gfInvisible;
  bool FCellAutoHeight = false, FCellEndEllipsis = false, FColumnAutoWidth = false;
  int FDataRowHeight = 0, FGroupRowHeight = 0;
  TColor FGridLineColor = clGridDefault;
  TcxGridLines FGridLines = glBoth;
  bool FFooter = false, FGroupByBox = true, FHeader = true, FHeaderAutoHeight = false, FHeaderEndEllipsis = false;
  int FHeaderHeight = 0;
  bool FIndicator = false;
  int FIndicatorWidth = 12;
  bool FExpandButtonsForEmptyDetails = true;
  TColor FRowSeparatorColor = clGridDefault;
  int FRowSeparatorWidth = 0;
};

class TcxGridTableOptionsCustomize : public TcxCustomGridTableOptionsCustomize {
  TRAVEL_CLASS(TcxGridTableOptionsCustomize, TcxCustomGridTableOptionsCustomize)
public:
  using TcxCustomGridTableOptionsCustomize::TcxCustomGridTableOptionsCustomize;
  // Copies every setting of another table view's customize options.
  void Assign(TPersistent* Source) override;
  // The item settings under the table's names.
  bool& ColumnGrouping = ItemGrouping;
  bool& ColumnMoving = ItemMoving;
  bool& ColumnSorting = ItemSorting;
  // The headers show or lose their filter buttons and sizing edges at once.
  bool ColumnFiltering() const { return FColumnFiltering; }
  void SetColumnFiltering(bool Value);
  bool ColumnHorzSizing() const { return FColumnHorzSizing; }
  void SetColumnHorzSizing(bool Value);
  bool ColumnHiding = false, ColumnHidingOnGrouping = true;
  bool DataRowSizing = false, GroupRowSizing = false;

private:
  bool FColumnFiltering = true, FColumnHorzSizing = true;
};

enum TcxGridPreviewPlace { ppBottom, ppTop };

// One long text per data row, taken from a column of the view, under (or over) its cells.
// Shown while Visible with a Column.
class TcxGridPreview : public TcxCustomGridOptions {
  TRAVEL_CLASS(TcxGridPreview, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  bool Active() const { return FVisible && FColumn; }
  // With AutoHeight the text takes as many lines as it needs, up to MaxLineCount.
  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool Value);
  TcxGridColumn* Column() const { return FColumn; }
  // A column of another view counts as none. The new column is reported to the view as
  // hidden (it hands the focus on and ends a search in it), the one before as it reads.
  void SetColumn(TcxGridColumn* Value);
  // The column leaves the view: when it is the preview column, there is none any more.
  void ColumnRemoved(const TcxCustomGridTableItem* AColumn);
  int LeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(int Value);
  int MaxLineCount() const { return FMaxLineCount; }
  void SetMaxLineCount(int Value);
  TcxGridPreviewPlace Place() const { return FPlace; }
  void SetPlace(TcxGridPreviewPlace Value);
  int RightIndent() const { return FRightIndent; }
  void SetRightIndent(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Copies every setting; a clone's preview shows its own column of the same index.
  void Assign(TPersistent* Source) override;
  // The column's index, where the published reference cannot name it.
  void DefineProperties(TFiler* Filer) override;

private:
  bool FAutoHeight = true;
  TcxGridColumn* FColumn = nullptr;
  int FLeftIndent = 20, FMaxLineCount = 3, FRightIndent = 5;
  TcxGridPreviewPlace FPlace = ppBottom;
  bool FVisible = false;
};

// Style slots of the table view.
// (Background and the records' slots 1 .. 6 are every record view's.)
enum : int {
  vsFilterBox = 7, vsFooter = 8, vsGroup = 9, vsGroupByBox = 10, vsHeader = 11, vsNewItemRowInfoText = 12,
  vsIndicator = 13, vsPreview = 14
};

class TcxGridTableViewStyles : public TcxCustomGridTableViewStyles {
  TRAVEL_CLASS(TcxGridTableViewStyles, TcxCustomGridTableViewStyles)
public:
  using TcxCustomGridTableViewStyles::TcxCustomGridTableViewStyles;
  void GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) override;
  // Header, footer (of the view or of a group footer's row), group (of a row, or of a level
  // without one) and preview looks: the style the event gives over the slot's; for a column
  // the column's own style over both.
  void GetHeaderParams(TcxGridColumn* AColumn, TcxViewParams& AParams);
  void GetFooterParams(TcxGridColumn* AColumn, TcxViewParams& AParams, TcxCustomGridRecord* ARecord = nullptr);
  void GetGroupParams(TcxCustomGridRecord* ARecord, int ALevel, TcxViewParams& AParams);
  void GetPreviewParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxViewParams& AParams);
  // The preview column's cells look as the preview does, a group row as a whole as its group
  // level; everything else as the records' content.
  void GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxViewParams& AParams) override;
  void Assign(TPersistent* Source) override;
  TcxGridGetCellStyleEvent OnGetFooterStyle;
  TcxGridGetGroupStyleEvent OnGetGroupStyle;
  TcxGridGetHeaderStyleEvent OnGetHeaderStyle;
  TcxGridGetCellStyleEvent OnGetPreviewStyle;

private:
  TcxGridTableView* TableView() const;
};

// Styles that many table views share.
class TcxGridTableViewStyleSheet : public TcxCustomStyleSheet {
  TRAVEL_CLASS(TcxGridTableViewStyleSheet, TcxCustomStyleSheet)
public:
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
  TClass StylesClassType() const override { return TcxGridTableViewStyles::StaticClass(); }
  TcxGridTableViewStyles* GetStyles() const { return static_cast<TcxGridTableViewStyles*>(Styles()); }
};

// The table view's background pictures by part, each standing in for the bitmap of the
// part's style while empty.
enum : int {
  bbFilterBox = 2, bbFooter = 3, bbHeader = 4, bbGroup = 5, bbGroupByBox = 6, bbIndicator = 7, bbPreview = 8
};

class TcxGridTableBackgroundBitmaps : public TcxCustomGridTableBackgroundBitmaps {
  TRAVEL_CLASS(TcxGridTableBackgroundBitmaps, TcxCustomGridTableBackgroundBitmaps)
public:
  using TcxCustomGridTableBackgroundBitmaps::TcxCustomGridTableBackgroundBitmaps;
  int GetBitmapStyleIndex(int Index) override;
  int SlotCount() const override { return 9; }
};

// The own form of the published "Column" of a summary item or link: the column's index in
// the view where the column has no name the reader finds again (cxDefineItemReference).
void cxDefineSummaryColumn(TFiler* Filer, TcxCustomDataSummaryItem* AItem);

// A summary item or group link in a layout: no object name of its own (its parent names
// it) and one setting, "Column": the stored name of its column, empty without one. Read
// back, the link is cleared and bound to the first item of the summary's view with that
// stored name; it stays unbound when there is none (or the text is empty).
class TcxGridSummaryStoredObject : public IcxStoredObject {
public:
  explicit TcxGridSummaryStoredObject(TcxCustomDataSummaryItem* AItem) : FItem(AItem) {}
  String GetStoredObjectName() override { return String(); }
  bool GetStoredProperties(std::vector<String>& AList) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;

protected:
  // The text "Column" holds for a column, and the column of the view a text names.
  virtual String StoredColumnText(TcxCustomGridTableItem* AColumn);
  virtual TcxCustomGridTableItem* FindStoredColumn(TcxCustomGridTableView* AView, const String& AText);

private:
  TcxCustomDataSummaryItem* FItem;
};

// A footer or group summary of a column; the column is stored as its index in the view.
class TcxGridTableSummaryItem : public TcxDataSummaryItem, public TcxGridSummaryStoredObject {
  TRAVEL_CLASS(TcxGridTableSummaryItem, TcxDataSummaryItem)
public:
  explicit TcxGridTableSummaryItem(TCollection* ACollection)
      : TcxDataSummaryItem(ACollection), TcxGridSummaryStoredObject(this) {}
  TcxGridColumn* Column() const;
  void SetColumn(TcxGridColumn* Value) { SetItemLink(Value); }
  void DefineProperties(TFiler* Filer) override;
};

// Binds a summary group to the grouping by one column. In a layout it names the column by
// its Name, so that it finds the column again whatever IDs the view's items have now; read
// back it binds the first item of that Name. A column without a Name is stored, and a text
// that is no item's Name (a layout written before) is looked up, by the stored name.
class TcxGridTableSummaryGroupItemLink : public TcxDataSummaryGroupItemLink, public TcxGridSummaryStoredObject {
  TRAVEL_CLASS(TcxGridTableSummaryGroupItemLink, TcxDataSummaryGroupItemLink)
public:
  explicit TcxGridTableSummaryGroupItemLink(TCollection* ACollection)
      : TcxDataSummaryGroupItemLink(ACollection), TcxGridSummaryStoredObject(this) {}
  TcxGridColumn* Column() const;
  void SetColumn(TcxGridColumn* Value) { SetItemLink(Value); }
  void DefineProperties(TFiler* Filer) override;

protected:
  String StoredColumnText(TcxCustomGridTableItem* AColumn) override;
  TcxCustomGridTableItem* FindStoredColumn(TcxCustomGridTableView* AView, const String& AText) override;
};

// ---------------------------------------------------------------- view infos

// A cell of the table view's layout.
class TcxGridTableCellViewInfo : public TcxCustomGridViewCellViewInfo {
public:
  explicit TcxGridTableCellViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  TcxGridTableViewInfo* GridViewInfo() const { return FGridViewInfo; }
  TcxGridTableView* GridView() const;
  // Whether the cell is drawn selected: worked out with the cell's looks and kept while they
  // are (a reset of the looks drops it too). A custom-draw handler reads it to leave such
  // cells alone.
  bool GetSelected();
  // The record whose cell this is (a custom-draw handler reads its record index); none for
  // the cells of the view's parts (headers, footer, group-by box).
  virtual TcxCustomGridRecord* GetGridRecord() const { return nullptr; }
  // Only cells of records (data cells, group rows) are ever drawn selected.
  virtual bool CanDrawSelected() { return false; }
  // A cell drawn selected whenever its record is, whatever cell is focused (group cells).
  virtual bool GetAlwaysSelected() { return false; }
  // The record view info the cell belongs to; none for the cells of the view's parts.
  virtual TcxCustomGridRecordViewInfo* GetRecordViewInfo() const { return nullptr; }
  void CalculateParams() override;
  // A part of the view (group-by box, header, footer, filter box, band) whose background the
  // view's OnCustomDrawPartBackground may draw.
  virtual bool IsPart() const { return false; }
  bool HasCustomDrawBackground() override;
  bool CustomDrawBackground(TcxCanvas* ACanvas) override;
  // The view's background bitmap of that slot (bbHeader ...), else its style's; none.
  TBitmap* ViewBackgroundBitmap(int ASlot);

protected:
  // The view's DrawCellSelected for the record, without an item, with this cell.
  virtual bool CalculateSelected();

private:
  TcxGridTableViewInfo* FGridViewInfo;
  bool FSelected = false;
  bool FSelectedCalculated = false;
};

// On which side of the rows a part of the view is stacked.
enum TcxGridPartAnchor { partAtTop, partAtBottom };

// A part of the view stacked above or below the rows (group-by box, header, filter box,
// footer). The table view info keeps the stacked parts in a list, in the order they were
// made, and places each from the heights of the parts around it: the parts made first lie
// farthest from the rows.
class TcxCustomGridPartViewInfo : public TcxGridTableCellViewInfo {
public:
  explicit TcxCustomGridPartViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  // A stacked part leaves the view info's list.
  ~TcxCustomGridPartViewInfo() override;
  // A stacked part joins the view info's list (a second step: GetIsStacked is virtual).
  void AfterConstruction() override;
  bool IsPart() const override { return true; }
  virtual bool IsVisible() = 0;
  // The part's rectangle as the table view info stacks it (CalculatePartBounds).
  virtual void GetPartBounds(TRect& ABounds);
  // A hidden part takes no room: its height is 0 and its bounds empty.
  virtual void CalculateHidden();
  // Measures the part's height, then lays it out in its part bounds.
  virtual void CalculateShown();
  virtual TcxGridPartAnchor GetPartAnchor() = 0;
  // The part runs from the view's left edge (over the indicator column) to its right edge.
  virtual bool GetSpansViewWidth() = 0;
  // Whether the part is stacked around the rows; a group footer lies inside a row.
  virtual bool GetIsStacked() { return true; }
  // The part moves with the view's horizontal scroll position.
  virtual bool GetScrollsHorizontally() = 0;
  // Laid out also while hidden (the header: the data cells take their columns from it).
  virtual bool GetCalculatesWhenHidden() { return false; }
  // CalculateShown while visible (or laid out when hidden), else CalculateHidden.
  void CalculatePart();
  // The height of the bounds; while they have none, the height last measured.
  int GetHeight() const override { return Bounds.Height() != 0 ? Bounds.Height() : FCalculatedHeight; }
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

private:
  int FCalculatedHeight = 0;
  bool FStacked = false;
};

// Paints a part of the view: its background (the view's OnCustomDrawPartBackground may draw
// it) and text, as a cell.
class TcxCustomGridPartPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxCustomGridPartViewInfo* ViewInfo() const {
    return static_cast<TcxCustomGridPartViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }
};

class TcxGridColumnHeaderViewInfo;
class TcxGridColumnHeaderAreaViewInfo;
class TcxGridColumnHeaderFilterButtonViewInfo;

// Where a dragged column would be dropped in a strip of column cells: before the item at
// ItemIndex (the item count: after the last).
class TcxGridColumnContainerZone : public TObject {
public:
  explicit TcxGridColumnContainerZone(int AItemIndex = -1) : ItemIndex(AItemIndex) {}
  // Zones are values: kept and compared by the moving object.
  TcxGridColumnContainerZone(const TcxGridColumnContainerZone& A) : TObject(), ItemIndex(A.ItemIndex) {}
  TcxGridColumnContainerZone& operator=(const TcxGridColumnContainerZone& A) {
    ItemIndex = A.ItemIndex;
    return *this;
  }
  int ItemIndex;
  // Another zone at the same place; none is not.
  virtual bool SameZoneAs(const TcxGridColumnContainerZone* AZone) const {
    return AZone != nullptr && AZone->ItemIndex == ItemIndex;
  }
};

// A strip of column cells, one per column it shows: the header row, the group-by box and
// the footers. The cells are made in a second step (their class is virtual) and kept until
// the strip goes; they move and answer hit tests with it.
class TcxGridColumnContainerViewInfo : public TcxCustomGridPartViewInfo {
public:
  explicit TcxGridColumnContainerViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  ~TcxGridColumnContainerViewInfo() override;
  // Makes a cell for each of the strip's columns, in order.
  void CreateItems();
  int Count() const { return int(FItems.size()); }
  TcxGridColumnHeaderViewInfo* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  TcxGridColumnHeaderViewInfo* FindItem(TcxGridColumn* AColumn) const;
  // The height of one line of cells, measured once.
  int ItemHeight();
  // The captions wrap and the cells grow with them.
  virtual bool GetItemsAutoHeight() { return false; }
  // The strip's columns, in the order of its cells.
  virtual TcxGridColumn* GetColumn(int AIndex) = 0;
  virtual int GetColumnCount() = 0;
  // The least and the usual width of a column's cell, without the indent the leftmost cell
  // of a row of columns also covers (GetColumnIndent).
  virtual int GetColumnMinWidth(TcxGridColumn* AColumn);
  virtual int GetColumnWidth(TcxGridColumn* AColumn);
  // The cells beside the column's cell that share a border line with it.
  virtual TcxHeaderNeighbors GetColumnNeighbors(TcxGridColumn* AColumn);
  // A set height leaves room for more than one line: the captions wrap when painted.
  virtual bool GetItemsMultiLinePainting() { return false; }
  // Where the cells lie: the strip's bounds.
  virtual TRect GetItemsAreaBounds() { return Bounds; }
  // Which strip of column cells this is.
  virtual TcxGridColumnContainerKind GetKind() const = 0;
  // Where a dragged column may be dropped: the strip, to the right edge of the client area.
  virtual TRect GetZoneAreaBounds();
  // The drop place of a dragged column at P: before the first cell whose middle lies right
  // of P, after the last one right of them all; none outside the zone area or while the
  // strip is hidden.
  virtual std::unique_ptr<TcxGridColumnContainerZone> GetZone(TPoint P);
  // How much wider than its column the column's cell is: the leftmost visible column's cell
  // also covers the level indents of grouped rows and a master view's expand column.
  int GetColumnIndent(TcxGridColumn* AColumn);
  // The cells move with the strip, and work out their looks again with it.
  void Offset(int DX, int DY) override;
  void ResetCalculatedParams() override;
  // The cells first, in order, then the strip; nothing while the strip is hidden.
  TcxCustomGridHitTest* GetHitTest(TPoint P) override;

protected:
  // The item class: makes the cell of the strip's class for the column.
  virtual std::unique_ptr<TcxGridColumnHeaderViewInfo> GetItemClass(TcxGridColumn* AColumn);
  // One line in the strip's own font, by the header cells' rule: the text height + 4 + the
  // header borders.
  virtual int CalculateItemHeight();

private:
  std::vector<std::unique_ptr<TcxGridColumnHeaderViewInfo>> FItems;
  int FItemHeight = -1;
};

// A small area of a column's cell: the sizing edge, the filter button, the sorting mark or
// the glyph. Placed against the cell's text area (or the cell for one that takes no text
// space) by its alignments, in its own size (0: the whole height or width); one that takes
// text space narrows the text area by its size.
class TcxGridColumnHeaderAreaViewInfo : public TcxGridTableCellViewInfo {
public:
  explicit TcxGridColumnHeaderAreaViewInfo(TcxGridColumnHeaderViewInfo* AColumnHeaderViewInfo);
  TcxGridColumnHeaderViewInfo* ColumnHeaderViewInfo() const { return FColumnHeaderViewInfo; }
  TcxGridColumn* Column() const;
  // Whether the caption keeps clear of the area.
  virtual bool GetTakesTextSpace() { return true; }
  using TcxGridTableCellViewInfo::Calculate;
  virtual void Calculate(const TRect& ACellBounds, TRect& ATextAreaBounds);
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  // Hit tests of the area name the cell: the cell takes the press on its areas.
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  // An area is painted by its cell's painter on the canvas the cell is painted on (a drag
  // picture's as well); none for an area that is not drawn.
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override {
    (void)ACanvas;
    return nullptr;
  }

protected:
  // A column hit test of that class for the area's column, in the cell's strip.
  template <class THitTest>
  THitTest* MakeColumnHitTest(TPoint P);

private:
  TcxGridColumnHeaderViewInfo* FColumnHeaderViewInfo;
};

// The arrow of the column's sort order, right of the caption.
class TcxGridColumnHeaderSortingMarkViewInfo : public TcxGridColumnHeaderAreaViewInfo {
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  int CalculateHeight() override;
  int CalculateWidth() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

// The band over the cell's right border, 4 pixels inside and 4 outside, that sizes the
// column; drawn by nothing.
class TcxGridColumnHeaderHorzSizingEdgeViewInfo : public TcxGridColumnHeaderAreaViewInfo {
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  bool GetTakesTextSpace() override { return false; }
  int CalculateHeight() override { return 0; }
  int CalculateWidth() override { return 8; }
  // Then moved right by half its width, over the border.
  void Calculate(const TRect& ACellBounds, TRect& ATextAreaBounds) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
};

// The button at the right of the cell that drops the column's filter list; the list it
// dropped belongs to it until it goes.
class TcxGridColumnHeaderFilterButtonViewInfo : public TcxGridColumnHeaderAreaViewInfo {
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  // A filter list the button dropped loses its owner.
  ~TcxGridColumnHeaderFilterButtonViewInfo() override;
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  int CalculateHeight() override;
  int CalculateWidth() override;
  // The column has a condition in the view's filter.
  bool IsActive();
  // Pressed while its list is open, hot under the mouse; drawn at rest off the view.
  TcxButtonState GetButtonState(bool AOnView);
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
};

// The column's HeaderGlyph, placed by its glyph alignments.
class TcxGridColumnHeaderGlyphViewInfo : public TcxGridColumnHeaderAreaViewInfo {
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  TAlignment GetAlignmentHorz() override;
  TcxAlignmentVert GetAlignmentVert() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

// A column's cell in a strip of column cells: the header row, the group-by box, and the
// footers, whose cells are header cells without the header's marks. Its areas are made
// with it and laid out with it against its text area.
class TcxGridColumnHeaderViewInfo : public TcxGridTableCellViewInfo {
public:
  TcxGridColumnHeaderViewInfo(TcxGridColumnContainerViewInfo* AContainer, TcxGridColumn* AColumn);
  ~TcxGridColumnHeaderViewInfo() override;
  // Makes the areas (a second step: which there are is virtual).
  void AfterConstruction() override;
  TcxGridColumn* Column() const { return FColumn; }
  TcxGridColumnContainerViewInfo* Container() const { return FContainer; }
  TcxHeaderNeighbors Neighbors() const;
  int AreaCount() const { return int(FAreas.size()); }
  TcxGridColumnHeaderAreaViewInfo* Areas(int Index) const { return FAreas.at(size_t(Index)).get(); }
  // The first area of that class; none.
  template <class TArea>
  TArea* FindArea() const {
    for (auto& Area : FAreas)
      if (auto* A = dynamic_cast<TArea*>(Area.get())) return A;
    return nullptr;
  }
  // Hands the classes of the areas the cell has, in the order they are placed: sizing
  // edge, filter button, sorting mark, glyph.
  virtual void EnumAreas(const std::function<void(std::unique_ptr<TcxGridColumnHeaderAreaViewInfo>)>& AAdd);
  virtual bool GetHasSortingMark() const;
  TRect SortingMarkBounds();
  // The button at the right of the header that drops the column's filter list.
  virtual bool GetHasFilterButton() const;
  TcxGridColumnHeaderFilterButtonViewInfo* FilterButton() const;
  TRect FilterButtonBounds();
  // The column's HeaderGlyph, placed by its alignments in the text area left beside the
  // sorting mark and the filter button.
  virtual bool GetHasGlyph() const;
  TRect GlyphBounds();
  // Some area takes text space at the left, or at the right, of the caption.
  bool HasLeftArea();
  bool HasRightArea();
  // The base text area, narrowed by the areas placed against it and by 2 pixels on each
  // side that holds an area.
  virtual void CalculateTextArea();
  TRect GetTextAreaBounds() override { return FTextAreaBounds; }
  // Visible while the cell lies across the client area horizontally.
  virtual void UpdateVisibility(int ALeft, int AWidth);
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  void CalculateParams() override;
  // The areas and the text area move with the cell; the areas work out their looks again
  // with it.
  void Offset(int DX, int DY) override;
  void ResetCalculatedParams() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TAlignment GetAlignmentHorz() override;
  TcxAlignmentVert GetAlignmentVert() override;
  TcxBorders GetBorders() override;
  // Every side of the cell: the width the look gives the borders of this kind of cell.
  int GetBorderWidth(TcxBorder ASide) override;
  virtual int GetCellBorderWidth();
  String GetText() override;
  void GetViewParams(TcxViewParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  bool GetMultiLine() override;
  bool GetMultiLinePainting() override;
  bool GetShowEndEllipsis() override;
  bool GetHotTrack() override { return true; }
  // A press on the cell makes its column the pressed one and clicks the header.
  virtual bool GetIsPressable() { return true; }
  // Held down by the mouse, or the controller's pressed column.
  virtual bool GetIsPressed();
  // A header cell (in the header row or the group-by box) under the mouse, where the look
  // draws hot headers.
  bool IsHot();
  // The band over the right border, 4 pixels either side, that sizes the column.
  virtual bool GetHasSizingEdge();
  TRect SizingEdgeBounds();
  // Where sizing the column starts from: the left of its own part of the cell.
  int GetSizingOrigin() { return Bounds.Right - RealWidth(); }
  // A width the user asks for, kept between the column's minimum and maximum widths.
  int GetMinWidth();
  virtual int GetMaxWidth();
  void CheckWidth(int& AWidth);
  // The width that shows the whole text (the caption) beside the cell's marks: both
  // borders, the text with 2 pixels either side, 2 more on each side that holds a mark, and
  // the marks (sorting mark, filter button, glyph).
  virtual int GetBestFitWidth();
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  // The areas first, in order, then the cell.
  TcxCustomGridHitTest* GetHitTest(TPoint P) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  // The column's OnCustomDrawHeader, then the view's OnCustomDrawColumnHeader; whether one
  // of them drew the header.
  bool HasCustomDraw() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
  int AssignedWidth = -1;
  // The leftmost column's cell also covers the level indents of grouped rows and the expand
  // column of a master view, so that no empty square is left above them; the column
  // itself (its data cells, its width) starts right of that indent.
  int Indent = 0;
  int RealWidth() const { return Width() - Indent; }
  // Where the cell stands: the header row, the group-by box or a footer.
  TcxGridColumnContainerKind ContainerKind() const { return FContainer->GetKind(); }

private:
  TcxGridColumn* FColumn;
  TcxGridColumnContainerViewInfo* FContainer;
  std::vector<std::unique_ptr<TcxGridColumnHeaderAreaViewInfo>> FAreas;
  TRect FTextAreaBounds;
};

// Draws an area of a column's cell.
class TcxGridColumnHeaderAreaPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxGridColumnHeaderAreaViewInfo* ViewInfo() const {
    return static_cast<TcxGridColumnHeaderAreaViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  // An area is part of its cell's picture: it paints where the cell does.
  bool CanPaint() override { return true; }
};

// The look's sorting arrow, up for an ascending column.
class TcxGridColumnHeaderSortingMarkPainter : public TcxGridColumnHeaderAreaPainter {
public:
  using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;

protected:
  void DoPaint() override;
};

// The look's filter drop-down button in its state, marked while the column is filtered.
class TcxGridColumnHeaderFilterButtonPainter : public TcxGridColumnHeaderAreaPainter {
public:
  using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;

protected:
  void DoPaint() override;
};

// The glyph at the area's top left, transparent.
class TcxGridColumnHeaderGlyphPainter : public TcxGridColumnHeaderAreaPainter {
public:
  using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;

protected:
  void DoPaint() override;
};

// A column's cell: unless a handler draws it, the look's header with the caption in its
// state (at rest when drawn off the view, as the picture of a dragged header), then its
// areas; a pressed cell gets the look's pressed marking over it.
class TcxGridColumnHeaderPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxGridColumnHeaderViewInfo* ViewInfo() const {
    return static_cast<TcxGridColumnHeaderViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  void DoPaint() override;
  void DrawContent() override;
  // The look's header includes its borders.
  void DrawBorders() override {}
  // Painted before what lies around and beneath it.
  bool ExcludeFromClipRect() override { return true; }
  // Each area paints itself on this painter's canvas.
  virtual void DrawAreas();
  // The look's pressed marking over the cell (the plain looks invert it; a themed header
  // showed the state already).
  virtual void DrawPressed();
};

// A strip of column cells: inside its bounds, its own content (background and text) and its
// cells, in the order DrawItemsFirst tells; painted before what lies around it, it takes
// itself out of the clip region.
class TcxGridColumnContainerPainter : public TcxCustomGridPartPainter {
public:
  using TcxCustomGridPartPainter::TcxCustomGridPartPainter;
  TcxGridColumnContainerViewInfo* ViewInfo() const {
    return static_cast<TcxGridColumnContainerViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  void DrawContent() override;
  // Every cell paints itself.
  virtual void DrawItems();
  virtual bool DrawItemsFirst() { return true; }
  // The strip's own content: its background (a handler's, else its colour or picture) and
  // text.
  virtual void DrawContainerContent() { TcxCustomGridPartPainter::DrawContent(); }
  // What the painting is kept inside: the strip's bounds.
  virtual TRect GetContentClipBounds() { return ViewInfo()->Bounds; }
  bool ExcludeFromClipRect() override { return true; }
};

// The column headers. The strip has no picture of its own beneath the cells: only the view's
// OnCustomDrawPartBackground may draw there.
class TcxGridHeaderPainter : public TcxGridColumnContainerPainter {
public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;

protected:
  // The look's order; the cells keep themselves out of what is drawn after them.
  bool DrawItemsFirst() override;
  void DrawContainerContent() override;
  // The first cell reaches left over the first column's indent.
  TRect GetContentClipBounds() override;
};

// The box's colour (or picture) and, with nothing grouped, its hint; the grouped headers;
// then the lines that lead from each grouped header to the next.
class TcxGridGroupByBoxPainter : public TcxGridColumnContainerPainter {
public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;

protected:
  void DoPaint() override;
  // The headers go over the box's colour.
  bool DrawItemsFirst() override { return false; }
  // A handler's background, else the box's colour or picture, and then, with nothing grouped
  // and no handler, the hint 8 pixels from the left, centred down the box.
  void DrawContainerContent() override;
};

// A footer cell: unless a handler draws it, the look's footer cell with the summary text and
// its border; a cell without a summary draws nothing.
class TcxGridFooterCellPainter : public TcxGridColumnHeaderPainter {
public:
  using TcxGridColumnHeaderPainter::TcxGridColumnHeaderPainter;

protected:
  void DoPaint() override;
};

// What the header keeps apart from the strip: the height of its column cells. The banded
// view's stacks the band rows.
class TcxGridHeaderViewInfoSpecific : public TObject {
public:
  explicit TcxGridHeaderViewInfoSpecific(class TcxGridHeaderViewInfo* AContainerViewInfo)
      : FContainerViewInfo(AContainerViewInfo) {}
  class TcxGridHeaderViewInfo* ContainerViewInfo() const { return FContainerViewInfo; }
  // The height of one line of column cells, and of all of them.
  virtual int GetItemHeight();
  virtual int GetHeight() { return GetItemHeight(); }

private:
  class TcxGridHeaderViewInfo* FContainerViewInfo;
};

// The column headers above the rows; scrolls horizontally with the rows. The footers are
// strips of the same kind, with cells of their own under these.
class TcxGridHeaderViewInfo : public TcxGridColumnContainerViewInfo {
public:
  explicit TcxGridHeaderViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  ~TcxGridHeaderViewInfo() override;
  // Makes the specific object (a second step: its class comes from the view info).
  void AfterConstruction() override;
  TcxGridHeaderViewInfoSpecific* Specific() const { return FSpecific.get(); }
  bool IsVisible() override;
  // Above the rows, as wide as the columns, moving with the horizontal scroll position; laid
  // out also while hidden, so that the data cells can take their columns from it.
  TcxGridPartAnchor GetPartAnchor() override { return partAtTop; }
  bool GetSpansViewWidth() override { return false; }
  bool GetScrollsHorizontally() override { return true; }
  bool GetCalculatesWhenHidden() override { return true; }
  // The stacked rectangle, right of the first column's indent: the first cell reaches back
  // over it.
  void GetPartBounds(TRect& ABounds) override;
  // The view's visible columns in their visible order; the outer ones have no neighbour
  // on their outer side.
  TcxGridColumn* GetColumn(int AIndex) override;
  int GetColumnCount() override;
  TcxHeaderNeighbors GetColumnNeighbors(TcxGridColumn* AColumn) override;
  TcxGridColumnContainerKind GetKind() const override { return cckHeader; }
  // The captions wrap and the cells grow with them (HeaderAutoHeight).
  bool GetItemsAutoHeight() override;
  // The columns share the client width (ColumnAutoWidth).
  virtual bool GetIsAutoWidth();
  // The cells take HeaderHeight when it is set.
  virtual bool GetHasFixedHeight();
  // A set HeaderHeight leaves room for more than one line: the captions wrap when painted,
  // though the height stays the one set.
  bool GetItemsMultiLinePainting() override;
  // The strip and 15 pixels above and below it, from the client area's left.
  TRect GetZoneAreaBounds() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  // The column headers move with the strip, and are visible while they lie in the client
  // area.
  void Offset(int DX, int DY) override;
  void GetViewParams(TcxViewParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  // With ColumnAutoWidth the columns share the client width (run before the height is
  // measured: wrapped captions depend on it).
  virtual void CalculateAutoWidths();
  // CalculateAutoWidths when the columns share the client width.
  virtual void ApplyAutoWidths();
  // Every column's Width := the width its cell shows, in one update of the view: the
  // automatic widths become the columns' own before the user changes one of them.
  void StoreAutoWidths();

protected:
  int CalculateItemHeight() override;
  // Places the cells once the strip has its bounds.
  virtual void CalculateItems();

private:
  std::unique_ptr<TcxGridHeaderViewInfoSpecific> FSpecific;
};

enum TcxGridIndicatorKind { rikEmpty, rikFocused, rikEditing, rikInserting, rikSelected, rikFocusedSelected };

class TcxCustomGridIndicatorItemViewInfo : public TcxGridTableCellViewInfo {
  TRAVEL_CLASS(TcxCustomGridIndicatorItemViewInfo, TcxGridTableCellViewInfo)
public:
  using TcxGridTableCellViewInfo::TcxGridTableCellViewInfo;
  void GetViewParams(TcxViewParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  virtual bool IsHeader() const { return false; }
  virtual TcxGridIndicatorKind GetIndicatorKind() { return rikEmpty; }
  // The view's OnCustomDrawIndicatorCell.
  bool HasCustomDraw() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
};

class TcxGridIndicatorHeaderItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
  TRAVEL_CLASS(TcxGridIndicatorHeaderItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
  using TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo;
  bool IsHeader() const override { return true; }
  // Drawn as a column header: the indicator's picture belongs behind the row cells.
  TBitmap* GetBackgroundBitmap() override { return nullptr; }
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

// The indicator's cell beside the footer: the footer's separator and border continue
// through it, so that the indicator column is not left blank there.
class TcxGridIndicatorFooterItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
  TRAVEL_CLASS(TcxGridIndicatorFooterItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
  using TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo;
  // The cell less the separator strip at its top, and that strip.
  TRect GetBodyBounds();
  TRect GetSeparatorBounds();
  TBitmap* GetBackgroundBitmap() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

class TcxGridIndicatorRowItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
  TRAVEL_CLASS(TcxGridIndicatorRowItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
  TcxGridIndicatorRowItemViewInfo(TcxGridTableViewInfo* AGridViewInfo, TcxCustomGridRowViewInfo* ARowViewInfo)
      : TcxCustomGridIndicatorItemViewInfo(AGridViewInfo), FRowViewInfo(ARowViewInfo) {}
  TcxCustomGridRowViewInfo* RowViewInfo() const { return FRowViewInfo; }
  TcxCustomGridRecord* GetGridRecord() const override;
  TcxGridIndicatorKind GetIndicatorKind() override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  // From 4 pixels above to 4 below the cell's bottom, when the row can be sized.
  TRect GetSizingEdgeBounds();

private:
  TcxCustomGridRowViewInfo* FRowViewInfo;
};

// A grouping column's header in the group-by box: as wide as its caption.
class TcxGridGroupByBoxColumnHeaderViewInfo : public TcxGridColumnHeaderViewInfo {
public:
  using TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo;
  int CalculateWidth() override;
  // Every grouped header is as high as the box's item height, so the stairs stay even.
  int CalculateHeight() override;
  // The height this header alone would need: its caption on one line in its own font.
  int CalculateOwnHeight() { return TcxGridColumnHeaderViewInfo::CalculateHeight(); }
  // Captions in the box are never wrapped: the cells take the caption's best-fit width.
  bool GetMultiLine() override { return false; }
  // The box spans the view: a grouped header in it is shown also over the indicator column.
  void UpdateVisibility(int ALeft, int AWidth) override {
    (void)ALeft, (void)AWidth;
    Visible = true;
  }
};

// The box above the headers with the headers of the grouping columns, in grouping order; a
// header dragged into it groups by its column. Empty, it says how.
class TcxGridGroupByBoxViewInfo : public TcxGridColumnContainerViewInfo {
public:
  explicit TcxGridGroupByBoxViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  TcxGridGroupByBoxColumnHeaderViewInfo* Items(int Index) const {
    return static_cast<TcxGridGroupByBoxColumnHeaderViewInfo*>(TcxGridColumnContainerViewInfo::Items(Index));
  }
  bool IsVisible() override;
  // At the top of the view, across its whole width, never scrolled.
  TcxGridPartAnchor GetPartAnchor() override { return partAtTop; }
  bool GetSpansViewWidth() override { return true; }
  bool GetScrollsHorizontally() override { return false; }
  // The grouping columns in grouping order; each cell draws its own four borders.
  TcxGridColumn* GetColumn(int AIndex) override { return FColumns.at(size_t(AIndex)); }
  int GetColumnCount() override { return int(FColumns.size()); }
  // As wide as its caption and marks need, not as its column.
  int GetColumnWidth(TcxGridColumn* AColumn) override;
  TcxGridColumnContainerKind GetKind() const override { return cckGroupByBox; }
  // How much lower each grouped header sits than the one before it.
  int GetRowStep() { return ItemHeight() / 2; }
  // The height of the hint row when nothing is grouped: "Qq" in the box's font + 4 + 2.
  int TextRowHeight();
  // The two strokes of the line from the header at AIndex to the next one: 0 the vertical,
  // 1 the horizontal.
  TRect GetConnectorBounds(int AIndex, int APart);
  int CalculateHeight() override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  String GetText() override;
  void GetViewParams(TcxViewParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  std::unique_ptr<TcxGridColumnHeaderViewInfo> GetItemClass(TcxGridColumn* AColumn) override;
  // The grouped columns are usually hidden from the header row and may have fonts of their
  // own, so the box measures its own cells; the header row's fixed height does not apply.
  int CalculateItemHeight() override;

private:
  std::vector<TcxGridColumn*> FColumns;
};

class TcxGridGroupByBoxHitTest : public TcxCustomGridViewHitTest {
public:
  int GetHitTestCode() const override { return 201; }
};

class TcxGridFilterViewInfo;
class TcxGridFilterButtonsViewInfo;

// A button of the filter box, lit under the mouse and pressed while the left button holds
// it; a click is a release over the button that was pressed. It is shown while there is a
// filter.
class TcxCustomGridFilterButtonViewInfo : public TcxGridTableCellViewInfo {
  TRAVEL_CLASS(TcxCustomGridFilterButtonViewInfo, TcxGridTableCellViewInfo)
public:
  using TCreateArg = TcxGridFilterButtonsViewInfo*;
  explicit TcxCustomGridFilterButtonViewInfo(TcxGridFilterButtonsViewInfo* AButtonsViewInfo);
  TcxGridFilterButtonsViewInfo* ButtonsViewInfo() const { return FButtonsViewInfo; }
  TcxGridFilterViewInfo* FilterViewInfo() const;
  // Whether the button stands at the right end of the box; the others line up at its left.
  virtual bool GetAlignRight() { return false; }
  virtual bool IsVisible();
  TcxCanvas* GetCanvas() override;
  bool GetHotTrack() override { return true; }
  // Holds the mouse from the press until the button is back to normal, so that a release
  // away from it is seen.
  void StateChanged() override;

protected:
  // The hit test of the button's class, for this view.
  template <class THitTest>
  TcxCustomGridHitTest* MakeButtonHitTest(TPoint P) {
    auto* H = GridHitTests().Instance<THitTest>(P);
    H->GridView = GridView();
    return H;
  }

private:
  TcxGridFilterButtonsViewInfo* FButtonsViewInfo;
};

// Clears the filter.
class TcxGridFilterCloseButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
  TRAVEL_CLASS(TcxGridFilterCloseButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
  using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  void Click() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
};

// The check box that switches the filter off and on.
class TcxGridFilterActivateButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
  TRAVEL_CLASS(TcxGridFilterActivateButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
  using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  void Click() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
};

// "Customize...", a push button at the right end that opens the filter builder; shown with
// Filtering.CustomizeDialog, also while there is no filter. It takes the look's button
// colours of its state and the box's font.
class TcxGridFilterCustomizeButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
  TRAVEL_CLASS(TcxGridFilterCustomizeButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
  using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
  bool GetAlignRight() override { return true; }
  bool IsVisible() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TAlignment GetAlignmentHorz() override { return taCenter; }
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TcxBorders GetBorders() override { return cxBordersAll; }
  int GetBorderWidth(TcxBorder ASide) override;
  String GetText() override;
  void GetViewParams(TcxViewParams& AParams) override;
  void Click() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
};

// The buttons of the filter box, in the order they were added; the box places them in its
// buttons area, the left-aligned ones from its left end, the others from its right end.
class TcxGridFilterButtonsViewInfo : public TObject {
  TRAVEL_CLASS(TcxGridFilterButtonsViewInfo, TObject)
public:
  using TCreateArg = TcxGridFilterViewInfo*;
  explicit TcxGridFilterButtonsViewInfo(TcxGridFilterViewInfo* AFilterViewInfo);
  ~TcxGridFilterButtonsViewInfo() override;
  // Adds the buttons (a second step: their classes are virtual).
  void AfterConstruction() override { CreateItems(); }
  TcxGridFilterViewInfo* FilterViewInfo() const { return FFilterViewInfo; }
  int Count() const { return int(FItems.size()); }
  TcxCustomGridFilterButtonViewInfo* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  // Makes a button of that class for these buttons and appends it.
  TcxCustomGridFilterButtonViewInfo* AddItem(TClass AClass);
  // Places the visible buttons in the area: 4 pixels from either end and apart, each
  // centred down the area.
  virtual void Calculate(const TRect& ABounds);
  // The first visible button under the point; none.
  virtual TcxCustomGridHitTest* GetHitTest(TPoint P);
  // The tallest visible button + 8; 0 when none is shown.
  int GetHeight();
  // The room the visible buttons of that side take: each its width + 4, and 4 more; 0 when
  // that side has none.
  int GetWidth(bool AAlignRight);
  int LeftWidth() { return GetWidth(false); }
  int RightWidth() { return GetWidth(true); }

protected:
  // Close, activate, customize.
  virtual void CreateItems();

private:
  TcxGridFilterViewInfo* FFilterViewInfo;
  std::vector<std::unique_ptr<TcxCustomGridFilterButtonViewInfo>> FItems;
};

// The band at the bottom of the view with the filter as text, shown with
// Filtering.Visible (fvNonEmpty: while there is a filter).
class TcxGridFilterViewInfo : public TcxCustomGridPartViewInfo {
public:
  explicit TcxGridFilterViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  ~TcxGridFilterViewInfo() override;
  // Makes the buttons (a second step: their class is virtual).
  void AfterConstruction() override;
  TcxGridFilterButtonsViewInfo* ButtonsViewInfo() const { return FButtonsViewInfo.get(); }
  bool IsVisible() override;
  // At the bottom of the view, across its whole width, never scrolled.
  TcxGridPartAnchor GetPartAnchor() override { return partAtBottom; }
  bool GetSpansViewWidth() override { return true; }
  bool GetScrollsHorizontally() override { return false; }
  // Where the buttons are placed: the whole box.
  virtual void GetButtonsAreaBounds(TRect& ABounds);
  virtual TClass GetButtonsViewInfoClass();
  int CalculateHeight() override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  TRect GetTextAreaBounds() override;
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  String GetText() override;
  void GetViewParams(TcxViewParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridHitTest* GetHitTest(TPoint P) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

private:
  std::unique_ptr<TcxGridFilterButtonsViewInfo> FButtonsViewInfo;
};

// The buttons of the filter box, each drawn by the look in its state. Painted before
// anything around them, they take themselves out of the clip region.
class TcxCustomGridFilterButtonPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxCustomGridFilterButtonViewInfo* ViewInfo() const {
    return static_cast<TcxCustomGridFilterButtonViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  bool ExcludeFromClipRect() override { return true; }
};

class TcxGridFilterCloseButtonPainter : public TcxCustomGridFilterButtonPainter {
public:
  using TcxCustomGridFilterButtonPainter::TcxCustomGridFilterButtonPainter;

protected:
  void DrawContent() override;
};

// The check box, marked while the filter is active.
class TcxGridFilterActivateButtonPainter : public TcxCustomGridFilterButtonPainter {
public:
  using TcxCustomGridFilterButtonPainter::TcxCustomGridFilterButtonPainter;

protected:
  void DrawContent() override;
};

// The look's push button with the button's text, in its colours for the state.
class TcxGridFilterCustomizeButtonPainter : public TcxCustomGridFilterButtonPainter {
public:
  using TcxCustomGridFilterButtonPainter::TcxCustomGridFilterButtonPainter;

protected:
  void DoPaint() override;
};

// The box's background and text, then its buttons.
class TcxGridFilterPainter : public TcxCustomGridPartPainter {
public:
  using TcxCustomGridPartPainter::TcxCustomGridPartPainter;
  TcxGridFilterViewInfo* ViewInfo() const {
    return static_cast<TcxGridFilterViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  void DoPaint() override;
  virtual void DrawButtons();
  bool ExcludeFromClipRect() override { return true; }
};

class TcxGridFooterViewInfo;

// One cell of the footer, under its column's header cell: the text of the column's footer
// summary item. It is a header cell without the header's marks, sizing edge and press; a
// column without a summary item has an empty cell that is not drawn but answers hit tests.
// Only its horizontal alignment is its own (FooterAlignmentHorz): up and down it stands as
// the column's header does, which shows beside a taller cell of a larger font.
class TcxGridFooterCellViewInfo : public TcxGridColumnHeaderViewInfo {
public:
  TcxGridFooterCellViewInfo(TcxGridFooterViewInfo* AContainer, TcxGridColumn* AColumn);
  // The footer the cell belongs to.
  TcxGridFooterViewInfo* Container() const;
  // The index of the column's item among the footer summary items; -1 without one.
  virtual int GetSummaryItemIndex();
  bool HasSummary() { return GetSummaryItemIndex() >= 0; }
  // The header's rule with the footer's cell offset on either side, and the footer's border
  // at an outer column; 0 without a summary.
  int GetBestFitWidth() override;
  // Laid out in the rectangle less the look's footer cell offset on every side.
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  bool GetHasSortingMark() const override { return false; }
  bool GetHasFilterButton() const override { return false; }
  bool GetHasGlyph() const override { return false; }
  bool GetIsPressable() override { return false; }
  bool GetIsPressed() override { return false; }
  // Nothing of a footer cell is drawn hot.
  bool GetHotTrack() override { return false; }
  TAlignment GetAlignmentHorz() override { return Column()->FooterAlignmentHorz(); }
  TcxBorders GetBorders() override { return cxBordersAll; }
  int GetCellBorderWidth() override;
  // Footer texts never wrap.
  bool GetMultiLine() override { return false; }
  bool GetMultiLinePainting() override { return false; }
  String GetText() override;
  void GetViewParams(TcxViewParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  // The column's OnCustomDrawFooterCell, then the view's.
  bool HasCustomDraw() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
};

class TcxGridRowFooterViewInfo;

// A cell of a group footer: the column's group summary of the group the footer closes.
class TcxGridRowFooterCellViewInfo : public TcxGridFooterCellViewInfo {
public:
  TcxGridRowFooterCellViewInfo(TcxGridRowFooterViewInfo* AFooter, TcxGridColumn* AColumn);
  TcxGridRowFooterViewInfo* Footer() const;
  int GetSummaryItemIndex() override;
  String GetText() override;
  // The footer look for the row's record.
  void GetViewParams(TcxViewParams& AParams) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
};

// The strip below the rows with the footer summaries, shown with OptionsView.Footer; a
// one-pixel separator on top. A strip of column cells like the header, whose cells it takes
// its places from: each cell lies under its header cell, inside the footer's borders at the
// outer columns. Only the cells under header cells in the client area are laid out.
class TcxGridFooterViewInfo : public TcxGridHeaderViewInfo {
public:
  explicit TcxGridFooterViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  TcxGridFooterCellViewInfo* Items(int Index) const {
    return static_cast<TcxGridFooterCellViewInfo*>(TcxGridHeaderViewInfo::Items(Index));
  }
  bool IsVisible() override;
  // Below the rows, under the header: it spans and scrolls as the header does, and takes
  // its left and right from the header's bounds (over the first column's indent). A hidden
  // footer is not laid out.
  TcxGridPartAnchor GetPartAnchor() override { return partAtBottom; }
  bool GetSpansViewWidth() override;
  bool GetScrollsHorizontally() override;
  bool GetCalculatesWhenHidden() override { return false; }
  void GetPartBounds(TRect& ABounds) override;
  TcxGridColumnContainerKind GetKind() const override { return cckFooter; }
  // Footer cells never wrap, never share out the client width, and measure their height.
  bool GetItemsAutoHeight() override { return false; }
  bool GetIsAutoWidth() override { return false; }
  bool GetHasFixedHeight() override { return false; }
  // Lays the cell out at its place under its header cell.
  virtual void CalculateItem(int AIndex);
  // The footer below its separator.
  virtual TRect GetBodyBounds();
  // The height of the cell of that index: of the lines its column takes.
  virtual int GetItemHeightAt(int AIndex);
  // Where the cell of that index starts: where its header cell starts, but inside the
  // footer's left border.
  virtual int GetItemLeft(int AIndex);
  virtual int GetItemTop(int AIndex);
  // The body less the footer's borders: where the cells lie.
  TRect GetItemsAreaBounds() override;
  // The width of the column's header cell, less what of it lies outside the cells' area
  // (the footer's left and right borders at the outer columns).
  int GetColumnWidth(TcxGridColumn* AColumn) override;
  // The line between the rows and the footer is a grid line: the view's grid line colour.
  virtual TRect GetSeparatorBounds();
  virtual TColor GetSeparatorColor();
  virtual int GetSeparatorWidth() { return 1; }
  virtual bool GetHasSeparator() { return true; }
  // The header cell of that index lies in the client area horizontally: only then is the
  // cell laid out.
  virtual bool GetIsItemVisible(int AIndex);
  // The width of the footer's border on that side: the look's footer border width where
  // the look draws that side, else 0.
  int PanelBorderWidth(TcxBorder ASide) const;
  int CalculateHeight() override;
  // Moved sideways, the cells that came into the client area are laid out, and those that
  // left it are laid out no more.
  void Offset(int DX, int DY) override;
  void GetViewParams(TcxViewParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  std::unique_ptr<TcxGridColumnHeaderViewInfo> GetItemClass(TcxGridColumn* AColumn) override;
  int CalculateItemHeight() override;
  void CalculateItems() override;

private:
  // The header cell the footer cell of that index lies under; none when the header has none.
  TcxGridColumnHeaderViewInfo* HeaderItem(int AIndex) const;
  // A cell not laid out is not shown either.
  void ForgetItem(int AIndex);
};

// The footer's background, its cells over it, then its separator and border.
class TcxGridFooterPainter : public TcxGridColumnContainerPainter {
public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;
  TcxGridFooterViewInfo* ViewInfo() const {
    return static_cast<TcxGridFooterViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  // A cell without a summary draws nothing: the footer's background shows there.
  bool DrawItemsFirst() override { return false; }
  // A handler's background, else the footer's colour (or picture) below the separator.
  void DrawContainerContent() override;
  // The separator, then the look's footer border round the body.
  void DrawBorders() override;
  // Fills the separator in its colour.
  virtual void DrawSeparator();
};

// A group footer inside a row: it closes the group DataGroupLevel and starts Indent
// pixels right of the row's left edge. No separator; always shown.
class TcxGridRowFootersViewInfo;

class TcxGridRowFooterViewInfo : public TcxGridFooterViewInfo {
public:
  TcxGridRowFooterViewInfo(TcxGridRowFootersViewInfo* AFootersViewInfo, int ALevelIndex);
  TcxGridRowFootersViewInfo* FootersViewInfo() const { return FFootersViewInfo; }
  TcxCustomGridRowViewInfo* Row() const { return FRow; }
  TcxCustomGridRecord* GridRecord() const;
  int LevelIndex() const { return FLevelIndex; }
  // The grouping level whose group ends here.
  int DataGroupLevel() const;
  int Indent() const;
  bool IsVisible() override { return true; }
  // Not stacked: the row places it, and its part bounds are its own bounds.
  bool GetIsStacked() override { return false; }
  void GetPartBounds(TRect& ABounds) override { ABounds = Bounds; }
  bool GetHasSeparator() override { return false; }
  // The footer look for the row's record.
  void GetViewParams(TcxViewParams& AParams) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;

protected:
  std::unique_ptr<TcxGridColumnHeaderViewInfo> GetItemClass(TcxGridColumn* AColumn) override;

private:
  TcxGridRowFootersViewInfo* FFootersViewInfo;
  TcxCustomGridRowViewInfo* FRow;
  int FLevelIndex;
};

// The group footers of a row, top to bottom: one for each level index whose group ends
// with the row and shows a footer (the row's HasFooter), the innermost group first. Made
// in a second step (their class is virtual) each time the row is measured.
class TcxGridRowFootersViewInfo : public TObject {
public:
  explicit TcxGridRowFootersViewInfo(TcxCustomGridRowViewInfo* ARowViewInfo) : FRowViewInfo(ARowViewInfo) {}
  ~TcxGridRowFootersViewInfo() override;
  // Makes the footers.
  void AfterConstruction() override;
  TcxCustomGridRowViewInfo* RowViewInfo() const { return FRowViewInfo; }
  int Count() const { return int(FItems.size()); }
  TcxGridRowFooterViewInfo* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  // The footer of that level index; none.
  TcxGridRowFooterViewInfo* FindByLevel(int ALevelIndex) const;
  // The footers work out their looks again.
  virtual void ResetCalculated();
  // Places the footers top to bottom from ATopBound, each from ALeftBound (the row's own
  // left) one level indent further right per group level it lies inside, to the row's
  // right edge.
  virtual void Calculate(int ALeftBound, int ATopBound);
  // The footers' heights together, measured once.
  virtual int CalculateHeight();
  int Height();
  // A footer of this row's class for that level index.
  virtual std::unique_ptr<TcxGridRowFooterViewInfo> GetItemClass(int ALevelIndex);
  // The first footer with a hit test at P; none.
  virtual TcxCustomGridHitTest* GetHitTest(TPoint P);
  virtual void Offset(int DX, int DY);
  // Every footer paints itself on that canvas.
  void Paint(TcxCanvas* ACanvas);
  // The widest text of the column's cells in these footers.
  int GetBestFitWidth(TcxGridColumn* AColumn);

private:
  TcxCustomGridRowViewInfo* FRowViewInfo;
  std::vector<std::unique_ptr<TcxGridRowFooterViewInfo>> FItems;
  int FHeight = -1;
};

// The indicator column beside the rows: a header cell, a footer cell and one cell per shown
// row.
class TcxGridIndicatorViewInfo : public TcxGridTableCellViewInfo {
public:
  using TcxGridTableCellViewInfo::TcxGridTableCellViewInfo;
  bool IsVisible();
  int CalculateWidth() override;
  int Count() const { return int(FItems.size()); }
  TcxCustomGridIndicatorItemViewInfo* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  TcxCustomGridIndicatorItemViewInfo* AddRowItem(TcxCustomGridRowViewInfo* ARow);
  // Frees the cell of a row that scrolled out.
  void RemoveRowItem(TcxCustomGridIndicatorItemViewInfo* AItem);
  void CalculateHeader(int ATop, int AHeight);
  void CalculateFooter(int ATop, int AHeight);
  // What the cells leave free lies on the view's background: its colour and picture.
  void GetViewParams(TcxViewParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridHitTest* GetHitTest(TPoint P) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

private:
  std::vector<std::unique_ptr<TcxCustomGridIndicatorItemViewInfo>> FItems;
};

// A cell of the indicator column. Painted before the rows beside it, it takes itself out of
// the clip region.
class TcxCustomGridIndicatorItemPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxCustomGridIndicatorItemViewInfo* ViewInfo() const {
    return static_cast<TcxCustomGridIndicatorItemViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  bool ExcludeFromClipRect() override { return true; }
};

// The cell above the rows: a plain header without text, framed on all sides.
class TcxGridIndicatorHeaderItemPainter : public TcxCustomGridIndicatorItemPainter {
public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;

protected:
  void DrawContent() override;
};

// A row's cell: the look's indicator with the mark of the row's state.
class TcxGridIndicatorRowItemPainter : public TcxCustomGridIndicatorItemPainter {
public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;

protected:
  void DrawContent() override;
};

// The cell beside the footer: its background, then the footer's separator and border
// continued through it. A cell a handler drew gets neither.
class TcxGridIndicatorFooterItemPainter : public TcxCustomGridIndicatorItemPainter {
public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;
  TcxGridIndicatorFooterItemViewInfo* ViewInfo() const {
    return static_cast<TcxGridIndicatorFooterItemViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  void DoPaint() override;
  void DrawBorders() override;
  void DrawContent() override;
};

// The indicator column: its cells, and the view's background where they leave room.
class TcxGridIndicatorPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxGridIndicatorViewInfo* ViewInfo() const {
    return static_cast<TcxGridIndicatorViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  void DrawContent() override;
  // The header, row and footer cells; the cell of a row cut off at the bottom ends with the
  // rows.
  virtual void DrawItems();
  // The look's order: the cells first, then the background around them.
  virtual bool DrawItemsFirst();
  bool ExcludeFromClipRect() override { return true; }
};

// A cell of a record and an item. It draws nothing itself: its item's editor lays the
// value out in an edit view info (text, image, check box, buttons) for the cell's bounds,
// colours, mouse position and incremental-search highlight, and that paints it.
class TcxGridTableDataCellViewInfo : public TcxGridTableCellViewInfo {
  TRAVEL_CLASS(TcxGridTableDataCellViewInfo, TcxGridTableCellViewInfo)
public:
  TcxGridTableDataCellViewInfo(TcxGridDataRowViewInfo* ARowViewInfo, TcxGridColumn* AColumn);
  ~TcxGridTableDataCellViewInfo() override;
  TcxGridColumn* Item() const { return FItem; }
  // The editor's view of the value, calculated for the present look and mouse position.
  TcxCustomEditViewInfo* EditViewInfo();
  // Fills an edit view info of the cell's properties for the mouse position (site
  // coordinates; a point outside the cell leaves every button cold).
  void CalculateEditViewInfo(TcxCustomEditViewInfo* AEditViewInfo, TPoint AMousePos);
  // Fills AStyle with the cell's look as its value is drawn (an unset colour is the
  // window's); answers the look.
  TcxViewParams InitEditStyle(TcxCustomEditStyle* AStyle);
  // The record's display text when the editor formats nothing itself, else its value.
  Variant GetDisplayValue();
  // The focused record's cell of the item being searched incrementally.
  bool IsIncSearchCell();
  bool ShowButtons();
  // Buttons that light up under the mouse: shown buttons, or an editor that hot-tracks
  // while editors open at once or the cell is focused.
  bool GetHotTrack() override;
  // Where the editor lays its text out inside the cell's content bounds: a pixel from each
  // side of an ordinary cell.
  virtual TRect GetContentOffsets() { return Rect(1, 1, 1, 1); }
  // The most lines a multi-line value is drawn and measured in (0: no limit).
  virtual int GetMaxLineCount();
  // The height the cell wants for automatic row heights: the editor's height for the value
  // wrapped at the cell's text width (+ 2, 0 for an empty value); an editor that cannot size
  // itself to its content answers the column's one-line height.
  int CalculateHeight() override;
  // The mouse moved to AMousePos: when the editor looks different there, the cell is
  // repainted (UpdateEditAfterStateChange). Answers whether it was.
  bool UpdateEditViewInfo(TPoint AMousePos);
  // The cell's look changed: it is repainted, and unless the editor is about to be placed
  // anew anyway, the in-place editor reads its record's value again.
  void UpdateEditAfterStateChange();
  // The editor paints the buttons of a hot or pressed cell itself: a new state repaints
  // nothing by itself; going back to normal runs UpdateEditAfterStateChange.
  bool InvalidateOnStateChange() override { return false; }
  void StateChanged() override;
  // The column's OnCustomDrawCell, then the view's.
  bool HasCustomDraw() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
  // Cell hints: the text that does not fit, where it stands, and the area the mouse may
  // move in while it shows.
  bool HasHint() override;
  TRect GetHintAreaBounds() override;
  bool GetHintInfo(TPoint P, String& AText, bool& AMultiLine, TRect& ATextArea) override;
  TcxCustomGridRecord* GridRecord() const;
  TcxCustomGridRecord* GetGridRecord() const override { return GridRecord(); }
  TcxGridDataRowViewInfo* RowViewInfo() const { return FRowViewInfo; }
  TcxCustomGridRecordViewInfo* GetRecordViewInfo() const override;
  bool Focused();
  // The focused cell while its item's editor is open.
  bool IsEditing() { return Focused() && FItem->Editing(); }
  TAlignment GetAlignmentHorz() override;
  TcxAlignmentVert GetAlignmentVert() override { return vaTop; }
  // The text of the editor's layout when it is a text editor's, else empty.
  String GetText() override;
  // Lays the cell out, then its editor's view of the value, whose text becomes the cell's.
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  using TcxGridTableCellViewInfo::Calculate;
  void GetViewParams(TcxViewParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  bool GetShowEndEllipsis() override;
  // A TcxGridTableDataCellPainter.
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  // A press focuses the record and the column; on a cell that takes its editor at once the
  // editor opens under the press.
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  // The release is the click: OnCellClick, then, unless the handler took it, a plain left
  // click on the focused cell edits it (at once with ImmediateEditor, else after the
  // double-click time when the cell had the focus before the press).
  bool MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  // Whether a press opens the editor at once: the cell hot-tracks.
  virtual bool GetActivateEditOnMouseDown() { return GetHotTrack(); }
  bool CanDrawSelected() override { return true; }

protected:
  // The view's DrawCellSelected for the record and the item, with this cell.
  bool CalculateSelected() override;

private:
  TcxCustomEditProperties* Properties() const;
  TcxGridDataRowViewInfo* FRowViewInfo;
  TcxGridColumn* FItem;
  std::unique_ptr<TcxCustomEditViewInfo> FEditViewInfo;
};

// The table view's data cell: bordered by the grid lines, the rightmost column's on the
// right as well; several lines with CellAutoHeight.
class TcxGridDataCellViewInfo : public TcxGridTableDataCellViewInfo {
  TRAVEL_CLASS(TcxGridDataCellViewInfo, TcxGridTableDataCellViewInfo)
public:
  using TcxGridTableDataCellViewInfo::TcxGridTableDataCellViewInfo;
  TcxBorders GetBorders() override;
  TColor GetBorderColor(TcxBorder ASide) override;
  bool GetMultiLine() override;
  // A TcxGridDataCellPainter.
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

// Paints a data cell: the background picture when the cell has one, then the editor's view
// of the value (background, text, buttons); after the borders the focus rectangle of the
// focused cell.
class TcxGridTableDataCellPainter : public TcxCustomGridCellPainter {
public:
  TcxGridTableDataCellPainter(TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo)
      : TcxCustomGridCellPainter(ACanvas, AViewInfo) {}
  TcxGridTableDataCellViewInfo* ViewInfo() const {
    return static_cast<TcxGridTableDataCellViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  void DoPaint() override;
  void DrawContent() override;
  // Over the content of the focused cell of the focused record, without InvertSelect and
  // while the editor is not open over it: dotted while the grid has the focus, else inverted
  // unless HideFocusRect.
  virtual void DrawFocusRect();
};

class TcxGridDataCellPainter : public TcxGridTableDataCellPainter {
public:
  TcxGridDataCellPainter(TcxCanvas* ACanvas, TcxGridDataCellViewInfo* AViewInfo)
      : TcxGridTableDataCellPainter(ACanvas, AViewInfo) {}
};

// The preview text of a data row: the preview column's value, in several lines, indented
// from the row's left and right. It is aligned as the column's cells are and ends in an
// ellipsis only under CellEndEllipsis, as they do.
class TcxGridPreviewCellViewInfo : public TcxGridDataCellViewInfo {
public:
  using TcxGridDataCellViewInfo::TcxGridDataCellViewInfo;
  // As high as the editor measures the text in at most MaxLineCount lines (AutoHeight), or
  // MaxLineCount lines of the font, with the row's grid line. Measured once while the row's
  // cache item keeps it.
  int CalculateHeight() override;
  int MeasureHeight();
  // The content bounds less the preview's left and right indents.
  TRect GetTextAreaBounds() override;
  // The editor lays the text out between the preview's indents, in at most its line count.
  TRect GetContentOffsets() override;
  int GetMaxLineCount() override;
  TcxBorders GetBorders() override;
  bool GetMultiLine() override { return true; }
  void GetViewParams(TcxViewParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
};

// The table view keeps the preview's height with the record's, and a master row's item
// makes the details of the record forget theirs with it (their widths follow the master).
class TcxGridTableViewInfoCacheItem : public TcxCustomGridTableViewInfoCacheItem {
public:
  using TcxCustomGridTableViewInfoCacheItem::TcxCustomGridTableViewInfoCacheItem;
  int PreviewHeight() const { return FPreviewHeight; }
  // Whether the preview's height was measured for a text area this wide.
  bool IsPreviewHeightAssigned(int AWidth) const { return FPreviewHeightAssigned && FPreviewWidth == AWidth; }
  void SetPreviewHeight(int Value, int AWidth) {
    FPreviewHeight = Value;
    FPreviewWidth = AWidth;
    FPreviewHeightAssigned = true;
  }
  void ForgetValues(bool APreserveMasterCache) override;

private:
  int FPreviewHeight = 0;
  int FPreviewWidth = 0;
  bool FPreviewHeightAssigned = false;
};

// What the details site under a master row measured: its width, and its height with
// whether the detail fitted and the height it would take without a limit. They hold for the
// detail level and the width they were measured at. A height measured where the detail
// fitted holds for any room (the detail is cut off where less is left); one measured where
// it did not fit holds only for that room.
struct TcxGridDetailsSiteMeasures {
  TcxGridLevel* Level = nullptr;
  int MaxWidth = 0;
  bool WidthAssigned = false;
  int Width = 0;
  bool HeightAssigned = false;
  int Room = 0, Height = 0, NormalHeight = 0;
  bool FullyVisible = true;
  bool IsFor(TcxGridLevel* ALevel, int AMaxWidth) const { return Level == ALevel && MaxWidth == AMaxWidth; }
  // The site's height in a room of AMaxHeight, when the kept measurement tells it.
  bool HeightFor(int AMaxHeight, int& AHeight, int& ANormalHeight, bool& AFullyVisible) const;
  void SetHeight(int AMaxHeight, int AHeight, int ANormalHeight, bool AFullyVisible);
};

class TcxGridMasterTableViewInfoCacheItem : public TcxGridTableViewInfoCacheItem {
public:
  using TcxGridTableViewInfoCacheItem::TcxGridTableViewInfoCacheItem;
  // The details site's measurements for that level and width; when they were taken for
  // another, they are forgotten first.
  TcxGridDetailsSiteMeasures& DetailsSiteMeasures(TcxGridLevel* ALevel, int AMaxWidth);
  const TcxGridDetailsSiteMeasures& DetailsSite() const { return FDetailsSite; }
  // Also the cache of the detail the record shows, once (re-entry does nothing).
  void ForgetValues(bool APreserveMasterCache) override;

private:
  TcxGridDetailsSiteMeasures FDetailsSite;
  bool FForgetting = false;
};

class TcxGridTableViewInfoCache : public TcxCustomGridTableViewInfoCache {
public:
  using TcxCustomGridTableViewInfoCache::TcxCustomGridTableViewInfoCache;

protected:
  // Master items while the view has detail levels.
  std::unique_ptr<TcxCustomGridViewInfoCacheItem> CreateItem(int AIndex) override;
};

// ---- record and row view infos

class TcxCustomGridRecordsViewInfo;
class TcxGridRowsViewInfo;
class TcxCustomGridRowViewInfo;
class TcxGridMasterDataRowViewInfo;
class TcxGridDetailsSiteViewInfo;

// A record laid out on screen: a cell of the records view info that knows its record. Its
// expand button (for a record that opens) lies centred in the area its kind names; a left
// press on it opens or closes the record and leaves the focus where it is.
class TcxCustomGridRecordViewInfo : public TcxGridTableCellViewInfo {
  TRAVEL_CLASS(TcxCustomGridRecordViewInfo, TcxGridTableCellViewInfo)
public:
  TcxCustomGridRecordViewInfo(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord);
  TcxCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo; }
  TcxCustomGridRecord* GridRecord() const { return FRecord; }
  TcxCustomGridRecord* GetGridRecord() const override { return FRecord; }
  TcxCustomGridRecordViewInfo* GetRecordViewInfo() const override {
    return const_cast<TcxCustomGridRecordViewInfo*>(this);
  }
  // The area a click opens or closes the record in; empty for a record that does not open.
  virtual TRect GetExpandButtonAreaBounds() { return TRect(); }
  // The button in the area ARect: 3 pixels in from its left, centred vertically (an odd
  // pixel left over stays below it); empty while the record is not laid out.
  virtual void CalculateExpandButtonBounds(TRect& ARect);
  // The expand button of an expandable record, else the empty rectangle.
  TRect ExpandButtonBounds();
  // P lies in the area of the expand button of an expandable record, where a press opens
  // or closes it (the expand button hit test).
  bool IsInExpandButtonArea(TPoint P);
  // A press that a record takes as a click on itself (beside the expand button): the
  // controller focuses the record; false when the view went meanwhile.
  virtual bool ClickRecord(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
  // What a change of AItem in the record repaints: the item's cell (GetCellBoundsForItem);
  // without an item the whole record.
  virtual void GetBoundsForItem(TcxCustomGridTableItem* AItem, TRect& ARect);
  // The bounds of the record's cell of AItem; empty for records without cells.
  virtual void GetCellBoundsForItem(TcxCustomGridTableItem* AItem, TRect& ARect) {
    (void)AItem;
    ARect = TRect();
  }
  // The record's data cell of AItem; none for records without cells.
  virtual TcxGridDataCellViewInfo* GetCellViewInfoByItem(TcxCustomGridTableItem* AItem) {
    (void)AItem;
    return nullptr;
  }
  // Whether the record shows ADetailView under it (open master rows).
  virtual bool IsDetailVisible(TcxCustomGridView* ADetailView) {
    (void)ADetailView;
    return false;
  }
  virtual void ControlFocusChanged() {}
  virtual void VisibilityChanged(bool AVisible) { (void)AVisible; }
  // The view's DrawRecordFocused for the record.
  bool DrawFocused();
  // GetSelected: the view's DrawRecordSelected for the record, kept for the layout; the
  // record's cells ask it.
  bool CanDrawSelected() override { return true; }
  // Whether the focused record gets one focus rectangle round it: with InvertSelect (the
  // focused cell then shows no rectangle of its own); a group row always.
  virtual bool GetDrawRecordFocusRect();
  virtual TRect GetFocusRectBounds() { return Bounds; }
  // OptionsSelection.HideFocusRect.
  bool GetHideFocusRect();
  // The expand button first (the left button opens or closes it; no button focuses the
  // record from it), then ClickRecord unless the middle button was pressed.
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  // What the view keeps of the record between calculations; none for the new-item record.
  TcxGridTableViewInfoCacheItem* CacheItem() const;

protected:
  bool CalculateSelected() override;

private:
  TcxCustomGridRecordsViewInfo* FRecordsViewInfo;
  TcxCustomGridRecord* FRecord;
};

// A row of the table view: a record view info with the level indents of its groups, the
// group footers that close there, the row separator or the last row's grid line below it and
// a cell of the indicator column beside it. Top to bottom it is its main part, the details
// of an open master row and its bottom part.
class TcxCustomGridRowViewInfo : public TcxCustomGridRecordViewInfo {
  TRAVEL_CLASS(TcxCustomGridRowViewInfo, TcxCustomGridRecordViewInfo)
public:
  TcxCustomGridRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo, TcxCustomGridRecord* ARecord);
  ~TcxCustomGridRowViewInfo() override;
  TcxGridRowsViewInfo* RowsViewInfo() const;
  TcxGridIndicatorRowItemViewInfo* IndicatorItem = nullptr;
  bool IsGroup() const { return !GridRecord()->IsData(); }
  bool IsNewItemRow() const { return GridRecord()->IsNewItemRecord(); }
  bool IsMaster() const { return GridRecord()->IsMaster(); }
  // The record's click, then a double click opens or closes a row that does so on a double
  // click (ExpandOnDblClick).
  bool ClickRecord(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  // Its group footers and indicator cell work out their looks again with it.
  void ResetCalculatedParams() override;
  // Under a data or group row, below its group footers: the row separator, reaching left
  // under the indents of the groups the row closes; or, with vertical grid lines only and
  // no separator, a grid line under the last row.
  virtual bool HasSeparator() const;
  TRect SeparatorBounds() const;
  TColor SeparatorColor() const;
  virtual bool HasLastRowLine() const;
  TRect LastRowLineBounds() const;
  // Whether the row carries the footer of that level index (0 .. its level), by the view's
  // GroupFooters mode.
  virtual bool HasFooter(int ALevelIndex);
  // The row's group footers; none before the row is measured.
  TcxGridRowFootersViewInfo* FootersViewInfo() const { return FFooters.get(); }
  int FooterCount() const { return FFooters ? FFooters->Count() : 0; }
  TcxGridRowFooterViewInfo* Footers(int Index) const { return FFooters->Items(Index); }
  // The footer of that level index, or none.
  TcxGridRowFooterViewInfo* FindFooter(int ALevelIndex) const { return FFooters ? FFooters->FindByLevel(ALevelIndex) : nullptr; }
  // Whether the group at depth ALevel (0 the outermost) ends with this row.
  bool ClosesGroup(int ALevel) const;
  // The left edge of the row's level indents (a group row's own bounds start right of them).
  int IndentsLeft() const;
  // Right of the row's level indents: where its own content starts.
  int GetContentLeft() const;
  // Where the record's focus rectangle starts: right of the level indents and of a master
  // row's expand column.
  virtual int GetFocusRectLeft() const;
  // The row's main part from GetFocusRectLeft, inside its right grid line (unless there are
  // none) and above its bottom one (with horizontal grid lines).
  TRect GetFocusRectBounds() override;
  // The indent of group level ALevel left of the row's content: one level indent wide, down
  // the row or down to the top of the group footer that reaches under it.
  TRect LevelIndentBounds(int ALevel) const;
  // The three pieces the indent AIndent of level ALevel is painted in: the body in the
  // level's group look, the grid line at its right (with horizontal grid lines) and the one
  // along its bottom (with horizontal grid lines, where the group ends with this row); a
  // group that ends here without a footer leaves the separator's height to the separator.
  void GetLevelIndentPieces(int ALevel, const TRect& AIndent, TRect& ABody, TRect& ARightLine,
                            TRect& ABottomLine) const;
  // The room below the row's top in the rows area, set before the height is calculated.
  int AvailableHeight = 0;
  // The height of the row's own part (its cells and preview, or its group cell), without the
  // details and the bottom part (group footers, the new-item row's separator).
  int MainHeight() const { return FMainHeight; }
  int MaxDetailHeight() const { return AvailableHeight - FMainHeight; }
  // Main part + details + bottom part; the footers are made anew.
  int CalculateHeight() override;
  // The height the row needs when rows are fitted into the view (its height once calculated).
  virtual int GetLayoutHeight(bool ACalculateDown, bool AFirst) {
    (void)ACalculateDown;
    (void)AFirst;
    return Bounds.Height();
  }
  // Data rows and group rows can be sized by the user with their own option.
  virtual bool CanSize() = 0;
  // The height of all rows of the kind (DataRowHeight, GroupRowHeight) from a whole row's
  // height; 0, or a height that leaves nothing of the row's own part, gives back the height
  // they take by themselves.
  virtual void SetRowHeight(int AHeight) = 0;
  // What of the row's height is not its own sizable part (footers, preview, separator).
  virtual int NonContentHeight() const { return Bounds.Height() - FMainHeight; }
  // A whole row's height as sizing may give it: the row's own part cannot go below nothing.
  int CheckHeight(int AHeight) const { return std::max(0, AHeight - NonContentHeight()) + NonContentHeight(); }
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  // Its footers move with it, its indicator cell only up and down.
  void Offset(int DX, int DY) override;
  TcxCustomGridHitTest* GetHitTest(TPoint P) override;
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override;
  // Asked of any row by callers that do not know its kind; the kinds without them answer
  // none.
  virtual int CellCount() const { return 0; }
  virtual TcxGridDataCellViewInfo* Cells(int Index) const;
  TcxGridDataCellViewInfo* FindCell(TcxCustomGridTableItem* AItem) const {
    return const_cast<TcxCustomGridRowViewInfo*>(this)->GetCellViewInfoByItem(AItem);
  }
  virtual TcxGridPreviewCellViewInfo* PreviewCell() const { return nullptr; }
  virtual TcxGridDetailsSiteViewInfo* DetailsSite() const { return nullptr; }
  bool IsDetailsSiteVisible() const { return DetailsSite() != nullptr; }
  // The new-item row's info text in place of its cells.
  virtual bool ShowInfoText() { return false; }

protected:
  // The row's main part: its cells (and preview) or its group cell.
  virtual int CalculateMainHeight() = 0;
  // An open master row's details.
  virtual int CalculateDetailsHeight() { return 0; }
  // The group footers, the separator or last row's line.
  virtual int GetBottomPartHeight();
  // What lies inside the row's bounds besides the row itself (cells, details), asked first.
  virtual TcxCustomGridHitTest* GetContentHitTest(TPoint P) {
    (void)P;
    return nullptr;
  }
  void SetMainHeight(int Value) { FMainHeight = Value; }
  int DetailsHeight() const { return FDetailsHeight; }
  int BottomPartHeight() const { return FBottomPartHeight; }

private:
  void CreateFooters();
  std::unique_ptr<TcxGridRowFootersViewInfo> FFooters;
  int FMainHeight = 0, FDetailsHeight = 0, FBottomPartHeight = 0;
};

class TcxGridDataRowViewInfo;

// A cell of a row that is not a data cell (the group cell, the cells area, the expand button
// column, the frame of the details): drawn with the grid lines' colour and width as borders
// and the view's cell look for the record.
class TcxGridCellViewInfo : public TcxGridTableCellViewInfo {
  TRAVEL_CLASS(TcxGridCellViewInfo, TcxGridTableCellViewInfo)
public:
  explicit TcxGridCellViewInfo(TcxCustomGridRowViewInfo* ARowViewInfo);
  TcxCustomGridRowViewInfo* RecordViewInfo() const { return FRecordViewInfo; }
  TcxCustomGridRecordViewInfo* GetRecordViewInfo() const override;
  TcxCustomGridRecord* GridRecord() const { return FRecordViewInfo->GridRecord(); }
  TcxCustomGridRecord* GetGridRecord() const override { return GridRecord(); }
  TColor GetBorderColor(TcxBorder ASide) override;
  int GetBorderWidth(TcxBorder ASide) override;
  // The view's content look for the record, without an item.
  void GetViewParams(TcxViewParams& AParams) override;

private:
  TcxCustomGridRowViewInfo* FRecordViewInfo;
};

// Behind the data cells of a row: shown (in the content look, with the cells' grid lines)
// only while the view has no visible columns, so that the row is not left empty.
class TcxGridDataRowCellsAreaViewInfo : public TcxGridCellViewInfo {
  TRAVEL_CLASS(TcxGridDataRowCellsAreaViewInfo, TcxGridCellViewInfo)
public:
  explicit TcxGridDataRowCellsAreaViewInfo(TcxGridDataRowViewInfo* ARowViewInfo);
  TcxGridDataRowViewInfo* RowViewInfo() const;
  // Whether the area is shown, read once at creation.
  virtual bool GetInitiallyVisible();
  // False while a preview lies below the cells with a height of its own: the area then
  // ends above it and has no bottom line.
  bool GetReachesRowBottom();
  // Always laid out over the row's cells area bounds.
  int CalculateHeight() override { return 0; }
  int CalculateWidth() override { return 0; }
  TcxBorders GetBorders() override;
  bool CanDrawSelected() override { return true; }
  // The record's cell look: Selection or Inactive while drawn selected, else content.
  void GetViewParams(TcxViewParams& AParams) override;
  // Sets Visible from GetInitiallyVisible (a second step after creation: the answer is
  // virtual).
  void InitVisible() { Visible = GetInitiallyVisible(); }
};

// A row with a data cell per visible column, an optional preview above or below them, and
// the cells area behind them.
class TcxGridDataRowViewInfo : public TcxCustomGridRowViewInfo {
  TRAVEL_CLASS(TcxGridDataRowViewInfo, TcxCustomGridRowViewInfo)
public:
  TcxGridDataRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo, TcxCustomGridRecord* ARecord);
  ~TcxGridDataRowViewInfo() override;
  int CellCount() const override { return int(FCells.size()); }
  TcxGridDataCellViewInfo* Cells(int Index) const override { return FCells.at(size_t(Index)).get(); }
  // The cell of AItem's visible index as this layout made it; the preview for the preview
  // column. None for an invisible item, for a slot that holds another item's cell, and while
  // the grid is locked: the layout waits for the end of the update, so the columns, their
  // order and the cells' places may already be others than the cells show.
  TcxGridDataCellViewInfo* GetCellViewInfoByItem(TcxCustomGridTableItem* AItem) override;
  // The bounds of that cell; empty without one.
  void GetCellBoundsForItem(TcxCustomGridTableItem* AItem, TRect& ARect) override;
  // The same cell also while the grid is locked: for the row's own layout, which places
  // what it has made whether or not an update is under way.
  TcxGridDataCellViewInfo* LaidOutCellOf(TcxCustomGridTableItem* AItem) const;
  TcxGridPreviewCellViewInfo* PreviewCell() const override { return FPreviewCell.get(); }
  // Whether the row has a preview: the view's preview is active.
  virtual bool GetShowPreview();
  // The part of the main height the data cells take (the rest is the preview's).
  TRect CellsAreaBounds() const { return FCellsAreaBounds; }
  // What the view puts behind the data cells (the table's cells area, the banded view's
  // band areas). Laid out with the cells.
  TcxGridDataRowCellsAreaViewInfo* CellsAreaViewInfo() const { return FCellsAreaViewInfo.get(); }
  bool CanSize() override;
  void SetRowHeight(int AHeight) override;
  int NonContentHeight() const override { return Bounds.Height() - FCellsAreaBounds.Height(); }
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  // Its cells, cells area and preview move with it, and work out their looks again with it.
  void Offset(int DX, int DY) override;
  void ResetCalculatedParams() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  // Without cell auto height the rows' data row height; with it each editor measures its
  // value (kept in the cache item until the sizes or the record change).
  virtual int CalculateCellsHeight();
  int CalculateMainHeight() override;
  TcxCustomGridHitTest* GetContentHitTest(TPoint P) override;

private:
  std::vector<std::unique_ptr<TcxGridDataCellViewInfo>> FCells;
  std::unique_ptr<TcxGridPreviewCellViewInfo> FPreviewCell;
  TRect FCellsAreaBounds;
  std::unique_ptr<TcxGridDataRowCellsAreaViewInfo> FCellsAreaViewInfo;
};

// The row in which a record is typed to be appended: the info text centred over it while it
// is not focused, its cells while it is, and a header-like separator strip at its bottom.
// It has no preview, no separator and no group footers.
class TcxGridNewItemRowViewInfo : public TcxGridDataRowViewInfo {
  TRAVEL_CLASS(TcxGridNewItemRowViewInfo, TcxGridDataRowViewInfo)
public:
  using TcxGridDataRowViewInfo::TcxGridDataRowViewInfo;
  // The row is not drawn focused.
  bool GetShowInfoText();
  bool ShowInfoText() override { return GetShowInfoText(); }
  // The bottom NewItemRowSeparatorWidth pixels of the row.
  TRect GetNewItemRowSeparatorBounds() const;
  TRect NewItemRowSeparatorBounds() const { return GetNewItemRowSeparatorBounds(); }
  bool GetShowPreview() override { return false; }
  bool HasSeparator() const override { return false; }
  bool HasLastRowLine() const override { return false; }
  bool HasFooter(int ALevelIndex) override {
    (void)ALevelIndex;
    return false;
  }
  // NewItemRowInfoText while the info text is shown.
  String GetText() override;
  // The view's NewItemRowInfoText style.
  void GetViewParams(TcxViewParams& AParams) override;
  // A press on the info text, but with the middle button, focuses the row.
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  int GetBottomPartHeight() override;
  // Selected while it has the focus (its record's answer).
  bool CalculateSelected() override;
};

// The column left of a master row's cells that holds its expand button, from the row's top
// down past its details.
class TcxGridExpandButtonCellViewInfo : public TcxGridCellViewInfo {
  TRAVEL_CLASS(TcxGridExpandButtonCellViewInfo, TcxGridCellViewInfo)
public:
  explicit TcxGridExpandButtonCellViewInfo(TcxGridMasterDataRowViewInfo* ARowViewInfo);
  TcxGridMasterDataRowViewInfo* RowViewInfo() const;
  // The row's picture: the view's content picture.
  TBitmap* GetBackgroundBitmap() override { return ViewBackgroundBitmap(bbContent); }
  // The level indent.
  int GetExpandColumnWidth();
  // From the row's content left to one expand column right of the client area's level
  // indents: the column's right edge, and the details beside it, stay put while the row
  // scrolls sideways, and the column reaches under the cells that scroll over it.
  int CalculateWidth() override;
  // The row's main part and its details.
  int CalculateHeight() override;
  // The grid lines of a cell that is not the rightmost, the right one only together with the
  // bottom one and only while the row is open: the column's line runs beside the details.
  TcxBorders GetBorders() override;
  // The right line starts at the bottom line of the row's main part.
  TRect GetBorderBounds(TcxBorder ASide) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

// The frame of an open master row's details: as large as the details site.
class TcxGridDetailsAreaViewInfo : public TcxGridCellViewInfo {
  TRAVEL_CLASS(TcxGridDetailsAreaViewInfo, TcxGridCellViewInfo)
public:
  explicit TcxGridDetailsAreaViewInfo(TcxGridMasterDataRowViewInfo* ARowViewInfo);
  TcxGridMasterDataRowViewInfo* RowViewInfo() const;
  int CalculateHeight() override;
  int CalculateWidth() override;
  // Bottom only, with horizontal grid lines.
  TcxBorders GetBorders() override;
};

// A data row of a view with detail levels: the expand button column at its left and, while
// it is open, the details site under its cells, framed by the details area.
class TcxGridMasterDataRowViewInfo : public TcxGridDataRowViewInfo {
  TRAVEL_CLASS(TcxGridMasterDataRowViewInfo, TcxGridDataRowViewInfo)
public:
  TcxGridMasterDataRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo, TcxCustomGridRecord* ARecord);
  ~TcxGridMasterDataRowViewInfo() override;
  TcxGridDetailsSiteViewInfo* DetailsSite() const override { return FDetailsSite.get(); }
  TcxGridDetailsAreaViewInfo* DetailsAreaViewInfo() const { return FDetailsAreaViewInfo.get(); }
  TcxGridExpandButtonCellViewInfo* ExpandButtonCellViewInfo() const { return FExpandButtonCellViewInfo.get(); }
  // Where the expand button sits: from the content left to the focus rectangle's left, as
  // high as the main part; it scrolls with the row.
  TRect GetExpandButtonAreaBounds() override;
  // The room right of the level indents and the expand column, whatever the scroll position.
  int MaxDetailWidth();
  bool IsDetailVisible(TcxCustomGridView* ADetailView) override;
  void ControlFocusChanged() override;
  void VisibilityChanged(bool AVisible) override;
  // With its details whole; counting up from a lower row, a row above it whose details are
  // cut off does not fit at all.
  int GetLayoutHeight(bool ACalculateDown, bool AFirst) override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  // The expand column keeps its right edge; the details site places its detail's window
  // again.
  void Offset(int DX, int DY) override;
  // The expand button cell and the details area work out their looks again with the row.
  void ResetCalculatedParams() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  int CalculateDetailsHeight() override;
  TcxCustomGridHitTest* GetContentHitTest(TPoint P) override;

private:
  std::unique_ptr<TcxGridDetailsSiteViewInfo> FDetailsSite;
  std::unique_ptr<TcxGridDetailsAreaViewInfo> FDetailsAreaViewInfo;
  std::unique_ptr<TcxGridExpandButtonCellViewInfo> FExpandButtonCellViewInfo;
};

class TcxGridGroupRowViewInfo;

// The one wide cell of a group row: the group's caption right of the expand button, in the
// group look (the selection look while the row is focused in the focused view).
class TcxGridGroupCellViewInfo : public TcxGridCellViewInfo {
  TRAVEL_CLASS(TcxGridGroupCellViewInfo, TcxGridCellViewInfo)
public:
  explicit TcxGridGroupCellViewInfo(TcxGridGroupRowViewInfo* ARowViewInfo);
  TcxGridGroupRowViewInfo* RowViewInfo() const;
  // The row's main part, as wide as the row.
  int CalculateHeight() override;
  int CalculateWidth() override;
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  // The group row's caption (GroupText of its record).
  String GetText() override;
  // Right of the expand button's indent.
  TRect GetTextAreaBounds() override;
  // The grid lines of a rightmost cell (GridLines decides which).
  TcxBorders GetBorders() override;
  // Under an open group the bottom line starts where its rows' content does, right of the
  // expand button's indent.
  TRect GetBorderBounds(TcxBorder ASide) override;
  void GetViewParams(TcxViewParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  // The view's OnCustomDrawGroupCell.
  bool HasCustomDraw() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
  bool CanDrawSelected() override { return true; }
  // Selected with its row's record: a group row has no focused cell to single out.
  bool GetAlwaysSelected() override { return true; }
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

// A group row: it starts in its level's indent; its group cell shows the caption and its
// expand button opens and closes the group.
class TcxGridGroupRowViewInfo : public TcxCustomGridRowViewInfo {
  TRAVEL_CLASS(TcxGridGroupRowViewInfo, TcxCustomGridRowViewInfo)
public:
  TcxGridGroupRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo, TcxCustomGridRecord* ARecord);
  ~TcxGridGroupRowViewInfo() override;
  TcxGridGroupCellViewInfo* CellViewInfo() const { return FCellViewInfo.get(); }
  // The expand button's indent at the left of the group cell's content (inside its grid
  // lines).
  TRect GetExpandButtonAreaBounds() override;
  bool CanSize() override;
  void SetRowHeight(int AHeight) override;
  bool GetDrawRecordFocusRect() override { return true; }
  // What the group cell shows: its caption, look and picture.
  String GetText() override { return FCellViewInfo->GetText(); }
  void GetViewParams(TcxViewParams& AParams) override { FCellViewInfo->GetViewParams(AParams); }
  TBitmap* GetBackgroundBitmap() override;
  bool CanDrawSelected() override { return true; }
  // The part of the separator's place under an open group's expand button: the indent its
  // rows go on in (empty while the group is closed or without a separator).
  TRect GetSeparatorIndentPartBounds() const;
  // A group row starts in the indent of its level and reaches the right of the data.
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  void Offset(int DX, int DY) override;
  // The group cell works out its looks again with the row.
  void ResetCalculatedParams() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  int CalculateMainHeight() override;

private:
  std::unique_ptr<TcxGridGroupCellViewInfo> FCellViewInfo;
};

// Paints a record: its kind's parts (DoPaint); the expand button of a record that opens.
class TcxCustomGridRecordPainter : public TcxCustomGridCellPainter {
public:
  TcxCustomGridRecordPainter(TcxCanvas* ACanvas, TcxCustomGridRecordViewInfo* AViewInfo)
      : TcxCustomGridCellPainter(ACanvas, AViewInfo) {}
  TcxCustomGridRecordViewInfo* ViewInfo() const {
    return static_cast<TcxCustomGridRecordViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  // A record is painted whatever part of it the canvas shows: its parts keep to themselves.
  bool CanPaint() override { return true; }
  void DoPaint() override {}
  // The record covers its bounds: the view's background, painted after the records, leaves
  // them alone.
  void AfterPaint() override;
  // The look's expand button in its default colours, open or closed as the record is: a face
  // of its own, so that the sign stays readable on a row drawn in the selection colour.
  virtual void PaintExpandButton();
  // The focus rectangle round the focused record (GetDrawRecordFocusRect): dotted while the
  // grid has the focus, else inverted unless the view hides it (GetHideFocusRect).
  virtual void DrawFocusRect();
};

// Paints a row after its own parts: its group footers, the last row's grid line and the
// row separator.
class TcxCustomGridRowPainter : public TcxCustomGridRecordPainter {
public:
  TcxCustomGridRowPainter(TcxCanvas* ACanvas, TcxCustomGridRowViewInfo* AViewInfo)
      : TcxCustomGridRecordPainter(ACanvas, AViewInfo) {}
  TcxCustomGridRowViewInfo* ViewInfo() const {
    return static_cast<TcxCustomGridRowViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  void DoPaint() override;
  // The level indents left of a group row's bounds are the row's too.
  void AfterPaint() override;
  virtual void DrawFooters();
  // The level indents left of the row's content, each with DrawIndentPart.
  virtual void DrawIndents();
  // An indent of group level ALevel: its body in the group picture or the level's group
  // colour, its grid-line strips in the grid lines' colour.
  virtual void DrawIndentPart(int ALevel, const TRect& ABounds);
  // In the grid lines' colour.
  virtual void DrawLastHorzGridLine();
  // In the separator colour.
  virtual void DrawSeparator();
};

// Paints a data row: its cells (as the view's painter draws a row's cells), its preview,
// then the row's parts.
class TcxGridDataRowPainter : public TcxCustomGridRowPainter {
public:
  TcxGridDataRowPainter(TcxCanvas* ACanvas, TcxGridDataRowViewInfo* AViewInfo)
      : TcxCustomGridRowPainter(ACanvas, AViewInfo) {}
  TcxGridDataRowViewInfo* ViewInfo() const {
    return static_cast<TcxGridDataRowViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  void DoPaint() override;
  // Whether the cells are drawn.
  virtual bool GetShowCells() { return true; }
};

// The info text over the unfocused new-item row (its cells while it is focused) and the
// separator strip at its bottom.
class TcxGridNewItemRowPainter : public TcxGridDataRowPainter {
public:
  TcxGridNewItemRowPainter(TcxCanvas* ACanvas, TcxGridNewItemRowViewInfo* AViewInfo)
      : TcxGridDataRowPainter(ACanvas, AViewInfo) {}
  TcxGridNewItemRowViewInfo* ViewInfo() const {
    return static_cast<TcxGridNewItemRowViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  void DoPaint() override;
  bool GetShowCells() override { return !ViewInfo()->GetShowInfoText(); }
  // The info text centred in the part of the view that is shown, over the row's colour.
  void DrawText() override;
  // A column-header-like strip in NewItemRowSeparatorColor (the look's header colour by
  // default) with all four borders.
  virtual void DrawNewItemRowSeparator();
};

// The expand button column, the row's bottom grid line, the expand button and the open
// details, then the data row.
class TcxGridMasterDataRowPainter : public TcxGridDataRowPainter {
public:
  TcxGridMasterDataRowPainter(TcxCanvas* ACanvas, TcxGridMasterDataRowViewInfo* AViewInfo)
      : TcxGridDataRowPainter(ACanvas, AViewInfo) {}
  TcxGridMasterDataRowViewInfo* ViewInfo() const {
    return static_cast<TcxGridMasterDataRowViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  void DoPaint() override;
  virtual void DrawDetailsSite();
  virtual void DrawDetailsArea();
  virtual void DrawExpandButtonCell();
};

// The group cell, the expand button and the line under the row's main part, then the row's
// parts.
class TcxGridGroupRowPainter : public TcxCustomGridRowPainter {
public:
  TcxGridGroupRowPainter(TcxCanvas* ACanvas, TcxGridGroupRowViewInfo* AViewInfo)
      : TcxCustomGridRowPainter(ACanvas, AViewInfo) {}
  TcxGridGroupRowViewInfo* ViewInfo() const {
    return static_cast<TcxGridGroupRowViewInfo*>(TcxCustomGridCellPainter::ViewInfo());
  }

protected:
  void DoPaint() override;
  // Under an open group the separator's place below the expand button too.
  void DrawIndents() override;
};

// The expand button column filled in the content colour.
// The expand button column: its background and grid lines; beside the row's main part its
// right edge keeps the background.
class TcxGridExpandButtonCellPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DrawContent() override;
  void DrawBorder(TcxBorder ASide) override;
};

// The group cell: unless the view's handler draws it, its colour (or the group picture)
// and the caption left-aligned, centred vertically on one line; then its grid lines. Under
// an open group the bottom edge left of the line takes the group's look.
class TcxGridGroupCellPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DrawContent() override;
  void DrawBorder(TcxBorder ASide) override;
};

// The records laid out on screen, from the controller's top record on: made, placed, moved
// by whole records when the view scrolls (keeping those that stay on screen), hit-tested
// and painted in their order.
class TcxCustomGridRecordsViewInfo {
public:
  explicit TcxCustomGridRecordsViewInfo(TcxGridTableViewInfo* AGridViewInfo) : FGridViewInfo(AGridViewInfo) {}
  virtual ~TcxCustomGridRecordsViewInfo();
  TcxGridTableViewInfo* GridViewInfo() const { return FGridViewInfo; }
  TRect Bounds;
  int Count() const { return int(FItems.size()); }
  TcxCustomGridRecordViewInfo* GetItem(int Index) const { return FItems.at(size_t(Index)).get(); }
  int VisibleCount() const { return FVisibleCount; }
  // The row index of the record at list position AItemIndex: the records run from the
  // controller's top record down.
  int GetRecordIndex(int AItemIndex) const;
  // The list position of the record with that row index; -1 outside 0 .. Count - 1.
  int GetItemIndex(int ARowIndex) const;
  // How many records there are from the top record down; 0 without a top record or records.
  int MaxCount() const;
  // The record view info laid out for ARecord; none when its row lies outside the list.
  TcxCustomGridRecordViewInfo* GetRealItem(TcxCustomGridRecord* ARecord) const;
  // Whether records are laid out with the editors' heights (CellAutoHeight).
  virtual bool GetAutoRecordHeight();
  virtual bool GetAutoDataRecordHeight() { return GetAutoRecordHeight(); }
  // A view info of the record's kind (the record's GetViewInfoClass), not yet in the list.
  virtual std::unique_ptr<TcxCustomGridRecordViewInfo> CreateItemViewInfo(TcxCustomGridRecord* ARecord) = 0;
  // Scrolling by whole records keeps the records that stay on screen and moves them:
  // possible while there are records and fewer records scroll than there are laid out.
  virtual bool CanOffset(int ARecordDelta) const;
  // The controller's top record index has already moved by ARecordDelta: the records that
  // left are freed, those that stay move, those that came are made and placed.
  void OffsetByRecords(int ARecordDelta);
  // How far the records moved with the last scroll by records (negative: up).
  int PixelDelta() const { return FPixelDelta; }
  virtual int GetItemPixelDelta(int ARecordDelta) const = 0;
  virtual int GetItemLeftBound(int AIndex) const = 0;
  virtual int GetItemTopBound(int AIndex) const = 0;
  virtual void OffsetItem(int AIndex, int APixels) = 0;
  // The first record whose hit test at P is not none.
  virtual TcxCustomGridHitTest* GetHitTest(TPoint P);
  virtual void ControlFocusChanged();
  virtual void VisibilityChanged(bool AVisible);
  // The painter of the records (TcxCustomGridRecordsPainter).
  virtual std::unique_ptr<class TcxCustomGridRecordsPainter> CreatePainter(TcxCanvas* ACanvas);
  void Paint(TcxCanvas* ACanvas);

protected:
  std::vector<std::unique_ptr<TcxCustomGridRecordViewInfo>> FItems;
  int FVisibleCount = 0;
  int FPixelDelta = 0;
  // The record view info at the list position AIndex is laid out at its place.
  virtual void PlaceItem(int AIndex) = 0;
  // Counts the shown and fully visible records, laying out those not laid out yet.
  virtual void CalculateVisibleCount() = 0;
  // Frees a record view info that leaves the list.
  virtual void FreeItem(std::unique_ptr<TcxCustomGridRecordViewInfo>& AItem) { AItem.reset(); }
  // The record of the list position AIndex.
  virtual TcxCustomGridRecord* GetRecordOfItem(int AIndex) const = 0;

private:
  TcxGridTableViewInfo* FGridViewInfo;
};

// Paints every record view info that has been laid out, in list order.
class TcxCustomGridRecordsPainter {
public:
  TcxCustomGridRecordsPainter(TcxCanvas* ACanvas, TcxCustomGridRecordsViewInfo* AViewInfo)
      : FCanvas(ACanvas), FViewInfo(AViewInfo) {}
  virtual ~TcxCustomGridRecordsPainter() = default;
  TcxCanvas* Canvas() const { return FCanvas; }
  TcxCustomGridRecordsViewInfo* ViewInfo() const { return FViewInfo; }
  virtual void Paint();

private:
  TcxCanvas* FCanvas;
  TcxCustomGridRecordsViewInfo* FViewInfo;
};

// The rows on screen, from the controller's top record down, below the new-item row.
class TcxGridRowsViewInfo : public TcxCustomGridRecordsViewInfo {
public:
  explicit TcxGridRowsViewInfo(TcxGridTableViewInfo* AGridViewInfo) : TcxCustomGridRecordsViewInfo(AGridViewInfo) {}
  ~TcxGridRowsViewInfo() override;
  TcxCustomGridRowViewInfo* Items(int Index) const { return static_cast<TcxCustomGridRowViewInfo*>(GetItem(Index)); }
  // Also finds the new-item row.
  TcxCustomGridRowViewInfo* FindRecord(TcxCustomGridRecord* ARecord) const;
  // The record is among the rows laid out now.
  bool ShowsRecord(const TcxCustomGridRecord* ARecord, bool AFully = false) const;
  // Above the scrolled rows while the view shows it; none otherwise.
  TcxGridNewItemRowViewInfo* NewItemRow() const { return FNewItemRow.get(); }
  int DataRowHeight() const { return FDataRowHeight; }
  int GroupRowHeight() const { return FGroupRowHeight; }
  // The widest summary text of that column's cells in the group footers of the rows shown.
  int GetFooterBestFitWidth(TcxGridColumn* AColumn);
  // Whether the user may size the data rows (OptionsCustomize.DataRowSizing).
  virtual bool GetCanSizeRows();
  // OptionsView.DataRowHeight, else CalculateContentRowHeight.
  virtual int CalculateDataRowHeight();
  // The tallest editor of the visible columns in the content font, with the grid line.
  int CalculateContentRowHeight();
  // OptionsView.GroupRowHeight, else one line of the group font (at least the expand box)
  // + 4, with the grid line under it.
  virtual int CalculateGroupRowHeight();
  // One line of that font ("Qq", at least the expand box) + 4, with the grid line under it.
  int CalculateRowHeightForFont(TFont* AFont);
  // What stands behind the cells of a data row (see TcxGridDataRowViewInfo::CellsAreaViewInfo).
  virtual std::unique_ptr<TcxGridDataRowCellsAreaViewInfo> CreateCellsAreaViewInfo(TcxGridDataRowViewInfo* ARow);
  // The row view info for the record: of the record's view info class, the new-item row's
  // own class for the new-item record; with its indicator cell and its look calculated.
  std::unique_ptr<TcxCustomGridRecordViewInfo> CreateItemViewInfo(TcxCustomGridRecord* ARecord) override;
  // Frees a row view info made by CreateItemViewInfo outside the list (with its indicator
  // cell).
  void FreeRowViewInfo(std::unique_ptr<TcxCustomGridRecordViewInfo>& AItem) { FreeItem(AItem); }
  void Calculate(const TRect& ARowsArea);
  TcxCustomGridHitTest* GetHitTest(TPoint P) override;
  // The rows area less the new-item row: where the scrolled rows lie.
  TRect GetRowsAreaBounds() const;
  bool CanOffset(int ARecordDelta) const override;
  // The bounds move by (DX, DY), the rows and the new-item row sideways only.
  void OffsetByPixels(int DX, int DY);
  // The summed heights of the first |ARecordDelta| rows, negative for a positive delta.
  int GetItemPixelDelta(int ARecordDelta) const override;
  int GetItemLeftBound(int AIndex) const override;
  // The bottom of the row above, the rows area's top for the first.
  int GetItemTopBound(int AIndex) const override;
  void OffsetItem(int AIndex, int APixels) override;
  void ControlFocusChanged() override;
  void VisibilityChanged(bool AVisible) override;
  std::unique_ptr<TcxCustomGridRecordsPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  void PlaceItem(int AIndex) override;
  // Counts the shown and the fully visible rows from the top record down, laying out the
  // rows not laid out yet and freeing those that lie wholly below the rows area.
  void CalculateVisibleCount() override;
  void FreeItem(std::unique_ptr<TcxCustomGridRecordViewInfo>& AItem) override;
  TcxCustomGridRecord* GetRecordOfItem(int AIndex) const override;

private:
  std::unique_ptr<TcxGridNewItemRowViewInfo> FNewItemRow;
  int FDataRowHeight = 0;
  int FGroupRowHeight = 0;
  int FRowWidth = 0;
  // The view data's generation the rows were laid out from.
  int FGeneration = -1;
};

// The rows, then the new-item row.
class TcxGridRowsPainter : public TcxCustomGridRecordsPainter {
public:
  using TcxCustomGridRecordsPainter::TcxCustomGridRecordsPainter;
  void Paint() override;
};

class TcxGridTableViewInfo : public TcxCustomGridTableViewInfo {
public:
  explicit TcxGridTableViewInfo(TcxCustomGridView* AGridView);
  ~TcxGridTableViewInfo() override;
  TcxGridTableView* GridView() const;
  TcxGridHeaderViewInfo* HeaderViewInfo() const { return FHeaderViewInfo.get(); }
  TcxGridIndicatorViewInfo* IndicatorViewInfo() const { return FIndicatorViewInfo.get(); }
  TcxGridRowsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo.get(); }
  // The rows hear of it (master rows tell their details).
  void ControlFocusChanged() override;
  bool IsRecordOnScreen(const TcxCustomGridRecord* ARecord, bool AFully = false) const override;
  // The row laid out for the record (the new-item row among them).
  TcxCustomGridRecordViewInfo* FindRecordViewInfo(TcxCustomGridRecord* ARecord) const override;
  TRecordRecalculation RecalculateRecord(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                         TRect& AChanged) override;
  void RecreateViewInfos() override;
  TcxGridFooterViewInfo* FooterViewInfo() const { return FFooterViewInfo.get(); }
  TcxGridGroupByBoxViewInfo* GroupByBoxViewInfo() const { return FGroupByBoxViewInfo.get(); }
  TcxGridFilterViewInfo* FilterViewInfo() const { return FFilterViewInfo.get(); }
  // The parts stacked around the rows, in the order they were made (group-by box, header,
  // filter box, footer): the earlier a part, the farther from the rows.
  int PartCount() const { return int(FParts.size()); }
  TcxCustomGridPartViewInfo* Parts(int Index) const { return FParts.at(size_t(Index)); }
  // The heights of the parts stacked above the rows, and of those below them.
  int GetPartsTopHeight() const;
  int GetPartsBottomHeight() const;
  // Where a stacked part lies: the client area, moved by the scroll position for a part that
  // scrolls sideways or widened to the view for one that spans it, as wide as the part
  // otherwise; above the client area for a part at the top (below the parts made after it),
  // below it for a part at the bottom.
  virtual void CalculatePartBounds(TcxCustomGridPartViewInfo* APart, TRect& ABounds);
  // The colour of the groups at that level (the level indents of their rows).
  TColor GetGroupBackgroundColor(int ALevel);
  // The header's specific object, of this view's class (a header makes it as it is made).
  virtual std::unique_ptr<TcxGridHeaderViewInfoSpecific> GetHeaderSpecificClass(TcxGridHeaderViewInfo* AHeader);
  // The expand button sits this far in from the left of its level's indent, with as much
  // room on its right.
  static constexpr int ExpandButtonOffset = 3;
  // The side of an expand button: the look's, asked each time.
  int ExpandButtonSize();
  // The width of one grouping level's indent (the expand button with its margins), and of all
  // of them left of the data cells.
  int LevelIndent();
  int GroupIndent();
  int DataWidth();
  // The width the header and rows scroll over horizontally: the header's cells, the first of
  // them widened over the group indent.
  virtual int GetScrollableWidth() {
    if (!FHeaderViewInfo || FHeaderViewInfo->Count() == 0) return 0;
    return FHeaderViewInfo->CalculateWidth() + GetFirstColumnIndent();
  }
  int GetGridLineWidth() const { return 1; }
  TColor GetGridLineColor();
  TcxBorders GetCellBorders(bool AIsRight, bool AIsBottom);
  // How much wider than its column the leftmost cell of a header, footer or row is: it also
  // covers the grouping levels' indents and a master view's expand button column.
  int GetFirstColumnIndent() { return GroupIndent(); }
  // The lines a record takes under the header: a data row's cells and the footer's cells
  // are that many lines of one height (the row's cells height divided by it); the column
  // stands AColumn's offset lines down and is its height of lines high.
  virtual int GetHeaderLineCount() { return 1; }
  // How far the header and the rows move left with the horizontal scroll position, and how
  // wide a row is (without the grouping indent).
  virtual int GetRowsHorzOffset();
  virtual int GetRowDataWidth() { return DataWidth(); }
  virtual int GetFooterCellTopOffset(TcxGridColumn* AColumn, int AItemHeight) {
    (void)AColumn, (void)AItemHeight;
    return 0;
  }
  virtual int GetFooterCellHeight(TcxGridColumn* AColumn, int AItemHeight) {
    (void)AColumn;
    return AItemHeight;
  }
  // Paints the footer and the group footers on ACanvas.
  virtual std::unique_ptr<TcxCustomGridCellPainter> CreateFooterPainter(TcxCanvas* ACanvas, TcxGridFooterViewInfo* AFooter);
  // With AWithScrollBar, also the horizontal bar's height while the bar shows.
  int GetNonRecordsAreaHeight(bool AWithScrollBar = false);
  // Whole data rows: at least one, at most the records + AExtra, under the parts and the bar.
  int GetFittingDetailHeight(int AHeight, int AExtra) override;
  int GetHeightForRecordCount(int ACount) override;
  // In grid mode the data controller holds a screen of rows and two more; 0 while the data
  // row height is not known yet.
  int GetGridModeBufferCount();
  // (bounds height − non-records area height) div data row height.
  int GetPageRecordCount();
  using TcxCustomGridTableViewInfo::GetHitTest;
  TcxCustomGridHitTest* GetHitTest(int X, int Y) override;
  // The view laid out in AMaxSize: its parts and rows, or one empty row without records; the
  // horizontal bar's room below them when the columns are wider than AMaxSize.
  void GetHeight(const TSize& AMaxSize, int& AHeight, bool& AFullyVisible) override;
  // Without automatic column widths a details site needs no more than the indicator, the
  // indents and the columns (and the vertical bar while it shows); with them it fills what
  // it is offered.
  void GetWidth(int AMaxWidth, int& AWidth) override;
  // The right and bottom of an in-place editor and of a cell hint's text stay inside it:
  // the client area.
  virtual TRect GetEditClipArea() { return ClientBounds(); }

  bool CanOffset(int ARecordDelta, int DX, int DY) override;
  bool CanOffsetByRecords(int ARecordDelta) override;
  // The client bounds grown up over the header and down over the footer.
  TRect GetScrollableAreaBoundsHorz() override;
  // The rows area below the new-item row, grown left over the indicator.
  TRect GetScrollableAreaBoundsVert() override;
  // For a scroll of the rows by ADistance pixels (negative: up) and of the columns by
  // ADistance (negative: left): the rectangle whose pixels move and the one to paint.
  void GetVertScrollRects(int ADistance, TRect& AExposed, TRect& AMoved);
  void GetHorzScrollRects(int ADistance, TRect& AExposed, TRect& AMoved);

protected:
  void OffsetByRecords(int ARecordDelta) override;
  // The header and the footer move sideways, then the rows.
  void OffsetByPixels(int DX, int DY) override;
  void Calculate() override;
  // The rows, then the navigator: the last steps of a layout, done even when one before failed.
  void CalculateRowsAndNavigator();
  // The parts in list order, the client area following their heights.
  virtual void CalculateParts();
  // The view's bounds less the indicator column and the parts stacked above and below.
  TRect CalculateClientBounds();
  virtual void CreateViewInfos();
  // The class functions of the parts, the indicator and the rows: each makes the view info
  // of its class for this view info.
  virtual std::unique_ptr<TcxGridGroupByBoxViewInfo> GetGroupByBoxViewInfoClass();
  virtual std::unique_ptr<TcxGridHeaderViewInfo> GetHeaderViewInfoClass();
  virtual std::unique_ptr<TcxGridFilterViewInfo> GetFilterViewInfoClass();
  virtual std::unique_ptr<TcxGridFooterViewInfo> GetFooterViewInfoClass();
  virtual std::unique_ptr<TcxGridIndicatorViewInfo> GetIndicatorViewInfoClass();
  virtual std::unique_ptr<TcxGridRowsViewInfo> CreateRecordsViewInfo();
  virtual void DestroyViewInfos();

private:
  friend class TcxCustomGridPartViewInfo;
  // Kept before the parts themselves: a part leaves the list as it is freed.
  std::vector<TcxCustomGridPartViewInfo*> FParts;
  int FSavedDataRowHeight = 0;
  std::unique_ptr<TcxGridHeaderViewInfo> FHeaderViewInfo;
  std::unique_ptr<TcxGridIndicatorViewInfo> FIndicatorViewInfo;
  std::unique_ptr<TcxGridRowsViewInfo> FRecordsViewInfo;
  std::unique_ptr<TcxGridFooterViewInfo> FFooterViewInfo;
  std::unique_ptr<TcxGridGroupByBoxViewInfo> FGroupByBoxViewInfo;
  std::unique_ptr<TcxGridFilterViewInfo> FFilterViewInfo;
  int FDataWidth = 0;
};

// ---------------------------------------------------------------- painter and controller

class TcxGridTablePainter : public TcxCustomGridTablePainter {
public:
  using TcxCustomGridTablePainter::TcxCustomGridTablePainter;
  TcxGridTableViewInfo* ViewInfo() const;
  // The data cells of a data row (or of the new-item row showing its cells), then the cells
  // area behind them, on the canvas the data row painter draws on.
  virtual void DrawRowCells(TcxGridDataRowViewInfo* ARow, TcxCanvas* ACanvas);

protected:
  void PaintContent() override;
  virtual void DrawHeader();
  virtual void DrawIndicator();
  virtual void DrawRecords();
  virtual void DrawFooter();
  virtual void DrawGroupByBox();
  virtual void DrawFilterBar();
  // Pictures behind groups or the footer stay, as do, sideways, the header's picture, the
  // new-item row's info text and the details of a master view: repaint instead.
  bool CanScroll(int ARecordDelta, int DX, int DY) override;
  // The drawn rows (with their indicator cells) move; what they uncover is painted.
  void ScrollRecords(int ARecordDelta) override;
  // The drawn header, rows and footer move sideways; the window repaints at once.
  void ScrollHorizontally(int DX, int DY) override;
  // After the drawn rows moved by (DX, DY) under a still mouse: the cell carried away from
  // under it and the cell brought under it paint again, so that only the one under the
  // mouse shows its hot-tracked look.
  virtual void UpdateRowsUnderMouse(int DX, int DY);
  // Paints with the canvas clipped to R as well, restoring the clip afterwards.
  void PaintClipped(const TRect& R, const std::function<void()>& APaint);
};

class TcxListBox;

// The list that drops from a column header's filter button: "(All)", "(Custom...)",
// "(Blanks)", "(NonBlanks)" and the column's values; the entry chosen becomes the column's
// condition in the view's filter.
class TcxGridFilterPopup : public TcxCustomPopupWindow {
public:
  explicit TcxGridFilterPopup(TcxGridTableView* AGridView);
  ~TcxGridFilterPopup() override;
  // Makes the list (a second step: its making is virtual).
  void AfterConstruction() override;
  TcxGridTableView* GridView() const { return FGridView; }
  TcxListBox* ListBox() const { return FListBox; }
  // The filter button of a column's cell (in the header row or in the group-by box) that
  // dropped the list; none.
  TcxGridColumnHeaderFilterButtonViewInfo* OwnerButton() const { return FOwnerButton; }
  // Another owner; taking the owner away closes a shown list first.
  void SetOwnerButton(TcxGridColumnHeaderFilterButtonViewInfo* Value);
  TcxDataFilterValueList* ValueList() const { return FValueList.get(); }
  // The text shown for each entry of the value list, in its order.
  TStrings* ValueTexts() const { return FValueTexts.get(); }
  // Drops the list from that filter button, which then owns it.
  virtual void PopupFor(TcxGridColumnHeaderFilterButtonViewInfo* AButton);
  // Applies the entry at that index of the value list and closes; -1 only closes.
  virtual void ApplyValue(int AIndex);
  // Made ready to show: the look's frame, the grid's font, the owner's place, the values.
  void InitPopup() override;
  void CloseUp() override;
  // Closed: the list forgets its values, the owner button comes up and the grid settles
  // where the keyboard went.
  void DoClosed() override;
  // The column whose button dropped the list leaves the view: the list closes and forgets
  // its owner. Compared only: the column may be half destroyed already.
  void ColumnRemoved(TcxCustomGridTableItem* AColumn);

protected:
  virtual void LoadValues();
  virtual void AdjustListBoxSize();
  // The filter button's top and bottom with the left and right of its header cell.
  virtual void GetOwnerBounds(TRect& ABounds);
  virtual void CreateListBox();
  // The frame of the look's style for filter drop-downs round the list.
  void Paint() override;
  // The index of the entry that stands for the column's present condition; -1 for none.
  int CurrentIndex();

private:
  // The owner's column; none without an owner.
  TcxGridColumn* OwnerColumn() const;
  TcxGridTableView* FGridView;
  TcxListBox* FListBox = nullptr;
  std::unique_ptr<TStrings> FValueTexts;
  TcxGridColumnHeaderFilterButtonViewInfo* FOwnerButton = nullptr;
  std::unique_ptr<TcxDataFilterValueList> FValueList;
};

// A detail tab of a master row: opening shows that level's detail in the row. The row is
// found again by its record when the tab opens, as the rows may have been made anew.
class TcxGridDragOpenInfoMasterDataRowTab : public TcxGridDragOpenInfoTab {
public:
  TcxGridDragOpenInfoMasterDataRowTab(TcxGridLevel* ALevel, TcxCustomGridRecord* AGridRow);
  // The master row; none once its record is no longer shown.
  TcxCustomGridRecord* GridRow() const;
  // The same tab of the same row.
  bool SameAs(TcxCustomGridDragOpenInfo* AInfo) override;
  void Open() override;

private:
  TcxCustomGridTableView* FGridView;
  int FRecordIndex;
};

class TcxGridTableController : public TcxCustomGridTableController {
public:
  using TcxCustomGridTableController::TcxCustomGridTableController;
  // In a form designer a press on a detail tab or an expand button works too.
  bool HasDragAndDropObject(TcxCustomGridHitTest* AHitTest) override {
    return TcxCustomGridTableController::HasDragAndDropObject(AHitTest) ||
           (AHitTest && (AHitTest->HitTestCode() == 50 || AHitTest->HitTestCode() == 103));
  }
  TcxGridTableView* GridView() const;
  TcxGridTableViewInfo* ViewInfo() const;
  TcxGridColumn* PressedColumn() const { return FPressedColumn; }
  // A column leaving the view is no longer pressed, hot or the cell last pressed (compared
  // only: it may be half destroyed already).
  void ColumnRemoved(TcxCustomGridTableItem* AColumn);
  // The focused item as a column; null when no item has the focus.
  TcxGridColumn* FocusedColumn() const;
  // The column filter drop-down, made on first use.
  TcxGridFilterPopup* FilterPopup();
  bool HasFilterPopup() const { return FFilterPopup != nullptr; }
  // The drop-down of a view kind of its own; FilterPopup builds its list once it is made.
  virtual std::unique_ptr<TcxGridFilterPopup> CreateFilterPopup();
  ~TcxGridTableController() override;
  void SetPressedColumn(TcxGridColumn* Value);
  // The column whose header is under the mouse, where the look draws hot headers.
  TcxGridColumn* HotColumn() const { return FHotColumn; }
  // Where the hot header lies: the header row or the group-by box.
  TcxGridColumnContainerKind HotColumnKind() const { return FHotColumnKind; }
  void SetHotColumn(TcxGridColumn* Value, TcxGridColumnContainerKind AKind = cckHeader);
  // The header filter button under the mouse (its column and where the header stands), lit.
  bool IsFilterButtonHot(TcxGridColumn* AColumn, TcxGridColumnContainerKind AKind) const {
    return FHotFilterButtonColumn && FHotFilterButtonColumn == AColumn && FHotFilterButtonKind == AKind;
  }
  void SetHotFilterButton(TcxGridColumn* AColumn, TcxGridColumnContainerKind AKind);
  void InvalidateHeaderCells(TcxGridTableViewInfo* Info, TcxGridColumn* Previous,
                             TcxGridColumnContainerKind PreviousKind, TcxGridColumn* Current,
                             TcxGridColumnContainerKind Kind);
  int VisibleRecordCount() override;
  // A page keeps one row of the page before in sight: down, the last whole row becomes the
  // top one (one row on with a single row shown); up, the top row becomes the last whole
  // one of the rows that fit above it. Nothing at the top outside grid mode.
  void ScrollPageDown() override;
  void ScrollPageUp() override;
  // Above the rows area backward, below it forward.
  bool GetPullFocusingDirection(int X, int Y, bool& AForward) override;
  // Rows follow one another from top to bottom.
  bool IsRecordsScrollHorizontal() override { return false; }
  // A master view showing its last page whose last row's details are cut off gets one more
  // top row position (and scroll bar step), so that the details can be scrolled into view.
  // AForce: asked also while only one row is shown.
  bool NeedsExtraScrollPosition(bool AForce);
  // Rows of one height: the page row count. Otherwise the rows' heights are measured from
  // the record on until the rows area is full; an open master row with its details whole
  // (counting upward, one above the first whose details would be cut off does not fit).
  int GetVisibleRecordCount(int AFirstRecordIndex, bool ACalculateDown) override;
  // The top row that shows the last record at the bottom: the records after those that fit
  // measured upward from the last one.
  int GetMaxTopRecordIndex() override;
  int GetScrollBarRecordCount() override;
  // The horizontal position too.
  void CheckTopRecordIndexAgain() override;
  // A line of the scroll bar, and Left or Right where no cell takes the focus, move the
  // horizontal position by HorzScrollStep.
  static constexpr int HorzScrollStep = 10;
  // The horizontal scroll position of the header and the rows, in pixels, between 0 and
  // the data width less the content width. A change moves the drawn content where the view
  // can (CanScrollContentHorizontally), else lays the view out again; then OnLeftPosChanged.
  int LeftPos() const { return FLeftPos; }
  void SetLeftPos(int Value);
  virtual void LeftPosChanged();
  void CalcScrollBarsParameters() override;
  TcxWheelScrollKind GetMouseWheelScrollingKind() override { return wskVertical; }
  // The horizontal bar may go when the vertical one alone makes the columns fit.
  bool IsScrollBarAutoHidable(TScrollBarKind AKind) override { return AKind == sbHorizontal; }
  bool AreAllRecordsShown() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) override;
  void DoKeyDown(Word& Key, TShiftState Shift) override;
  // The arrows Up and Down select also where the focus could not move (Up on the first row);
  // Home and End too, unless they move along the cells of the focused record.
  bool IsMultiSelectKey(Word AKey, TShiftState AShift, bool AFocusedRecordChanged) override;
  // Brings the focused record and the column's header into sight within the scrolling room
  // (GetScrollableAreaBoundsHorz): a header narrower than the room and cut off at its right
  // end has its right edge brought to that end; one still cut off at the left, or wider than
  // the room, has its left edge brought to the room's left end. A column whose cells are not
  // clipped (HidesClippedEdit false) stays where it is.
  void MakeItemVisible(TcxCustomGridTableItem* AItem) override;
  // With OptionsBehavior.PullFocusing a press on a record and a move of the mouse with the
  // button held focus the record under it; above or below the rows the records before or
  // after it are focused every 10 ms.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool IsPullFocusing() const { return FPullFocusing; }
  // Hot tracking of cell buttons and cell hints follow the mouse.
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseLeaveSite() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The data cell (column, record) the last press was on and whether it had the focus.
  void CellPressed(TcxGridColumn* AColumn, int ARecordIndex, bool AWasFocused);
  bool WasCellFocusedBeforePress(TcxGridColumn* AColumn, int ARecordIndex) const;
  // The mouse went to another window: the press no longer goes on (no header pressed, no
  // pull focusing).
  void CancelMouseOperations() override;
  // The new-item row does the appending when the view has one.
  bool CanAppend(bool AOption) override;
  // Another view of the grid taking the focus posts what was typed into the new-item row.
  void FocusLost() override;
  // A header click: alone sorts by this column only, Shift adds it, Ctrl removes it.
  virtual void DoColumnHeaderClick(TcxGridColumn* AColumn, TShiftState AShift);
  // Also a detail tab of one of the view's master rows opens that tab.
  std::unique_ptr<TcxCustomGridDragOpenInfo> GetDragOpenInfo(TcxCustomGridHitTest* AHitTest) override;

  // The column whose header is dragged, and the one whose edge is dragged.
  TcxGridColumn* MovingColumn() const { return FMovingColumn; }
  void SetMovingColumn(TcxGridColumn* Value);
  TcxGridColumn* SizingColumn() const { return FSizingColumn; }
  void SetSizingColumn(TcxGridColumn* Value) { FSizingColumn = Value; }
  // While a column's width is set as the user's choice (the controller's best-fit item)
  // under auto width: that column and, unless it is the last one, the columns left of it
  // keep their widths.
  virtual bool IsColumnFixedDuringHorzSizing(TcxGridColumn* AColumn);
  virtual TClass GetColumnHeaderMovingObjectClass();
  // Near the left or right edge of the rows a drag scrolls the columns every 35 ms.
  void CheckHorzDragScroll(TPoint P);
  // 1 (left) within 15 pixels of the content area's left edge, 2 (right) within 15 of its
  // right edge, else 0.
  int GetHorzDragScrollDirection(TPoint P);
  // A drag from elsewhere scrolls the rows at the first and last row, else the columns at
  // the content area's left and right edges.
  int GetDragScrollDirection(int X, int Y) override;
  // Left and right: LeftPos moves by 10, the drag object's marks hidden meanwhile.
  void DragScrollStep(int ADirection) override;
  // The furthest the columns scroll: the part of them wider than the client area.
  int MaxLeftPos();
  void SetDragScrollDirection(int Value);
  int DragScrollDirection() const { return FDragScrollDirection; }
  // Drag scrolling stops and no header stays pressed.
  void EndDragAndDrop(bool Accepted) override;

  // The customization form with the columns neither shown nor hidden.
  bool Customization() const { return FCustomization; }
  void SetCustomization(bool Value);
  class TcxGridTableCustomizationForm* CustomizationForm() const { return FCustomizationForm; }
  // The form of this view kind (the banded view adds its "Bands" page).
  virtual TcxGridTableCustomizationForm* CreateCustomizationForm();
  void RefreshCustomizationForm();
  // Whether the screen point lies over the open customization form.
  bool IsPointOverCustomizationForm(TPoint AScreenPoint);

private:
  void RestoreDetailLayout(TcxCustomGridRecord* ARecord);
  friend class TcxGridTableCustomizationForm;
  void DragScrollTimer(TObject* Sender);
  bool FPullFocusing = false;
  int FPullDirection = 0;
  std::unique_ptr<TTimer> FPullFocusingTimer;
  void SetPullDirection(int ADirection);
  void StopPullFocusing();
  TcxGridColumn* FPressedColumn = nullptr;
  // Compared only, never used: the column may be gone by the release.
  TcxGridColumn* FPressedCellColumn = nullptr;
  int FPressedCellRecordIndex = -1;
  bool FPressedCellWasFocused = false;
  TcxGridColumn* FHotColumn = nullptr;
  TcxGridColumnContainerKind FHotColumnKind = cckNone;
  TcxGridColumn* FHotFilterButtonColumn = nullptr;
  TcxGridColumnContainerKind FHotFilterButtonKind = cckNone;
  TcxGridColumn* FMovingColumn = nullptr;
  TcxGridColumn* FSizingColumn = nullptr;
  int FDragScrollDirection = 0;
  std::unique_ptr<TTimer> FDragScrollTimer;
  bool FCustomization = false;
  TcxGridTableCustomizationForm* FCustomizationForm = nullptr;
  std::unique_ptr<TcxGridFilterPopup> FFilterPopup;
  int FLeftPos = 0;
};

// ---------------------------------------------------------------- drag objects

class TcxGridDragAndDropObject : public TcxCustomGridTableDragAndDropObject {
  TRAVEL_CLASS(TcxGridDragAndDropObject, TcxCustomGridTableDragAndDropObject)
public:
  using TcxCustomGridTableDragAndDropObject::TcxCustomGridTableDragAndDropObject;
  TcxGridTableView* GridView() const;
  TcxGridTableController* Controller() const;
  TcxGridTableViewInfo* ViewInfo() const;
  // Around each step of drag scrolling. The drag's marks are painted over the view, so
  // drawn pixels that moved carry them to wrong places: afterwards the view is painted
  // again with the marks where they belong.
  virtual void BeforeScrolling() {}
  virtual void AfterScrolling() { Site()->Invalidate(); }
};

class TcxCustomGridTableItemsListBox;

// Drags a picture of a header (a column's or a band's) that keeps the point pressed under
// the mouse; two green arrows point at the place it would be dropped while that place is
// valid. Near the left or right edge of the view the columns scroll beneath it.
//
// Both are drawn straight on the screen, over every window: the picture follows the mouse
// out of the view (over the customization form, say), and an arrow above a header row at
// the top of the view stands above the view. What they cover is saved first and put back
// when they go. The picture moves without flicker: only the strips it uncovers are put
// back and only the strips it newly covers are saved, the rest of the saved pixels moving
// with it. Every paint of the view and every step of drag scrolling takes both off first
// and puts them back after, so that what they saved stays what the screen shows.
class TcxCustomGridMovingObject : public TcxGridDragAndDropObject {
  TRAVEL_CLASS(TcxCustomGridMovingObject, TcxGridDragAndDropObject)
public:
  using TcxGridDragAndDropObject::TcxGridDragAndDropObject;
  // A drag object freed while its marks are on the screen gives the screen back first.
  ~TcxCustomGridMovingObject() override;
  // Dirty: the picture goes, then the arrows; clean: the arrows come (where the drop place
  // is valid), then the picture.
  void DirtyChanged() override;
  // Accepted: the arrow; else the remove cursor where a drop removes the item, no-drop
  // elsewhere.
  TCursor GetDragAndDropCursor(bool Accepted) override;
  // The picture is painted and the view painted at once before the marks first show.
  void BeginDragAndDrop() override;
  void DragAndDrop(TPoint P, bool& Accepted) override;
  // The marks go and the pictures are freed.
  void EndDragAndDrop(bool Accepted) override;
  // A scroll step moves what lies under the marks: they are taken off and put back.
  void BeforeScrolling() override;
  void AfterScrolling() override;

  // The first arrow's kind (0 right, 1 down, 2 left, 3 up); the second is two more.
  virtual int GetArrowsKind() { return 1; }
  // The point of the picture that stays under the mouse: the mouse-down point within the
  // source item, scaled to the picture's size.
  virtual TPoint GetDragImageHotSpot();
  // Dropped at no valid place, the item is removed (hidden, ungrouped).
  virtual bool CanRemove() = 0;
  // The rectangle at whose edge the arrows point (site coordinates).
  virtual TRect GetArrowAreaBounds(int AArrowKind) = 0;
  // Arrow AArrowKind beside the arrow area, in screen coordinates. The area's left and right
  // edges are first kept within GetArrowsClientBounds; kinds 1 and 3 are 11 × 9 above the
  // area's top and below its bottom, centred on its left edge, kinds 0 and 2 9 × 11 left of
  // its left edge and right of its right edge, centred on its top.
  virtual TRect GetArrowBounds(int AArrowKind);
  // The view's bounds (site coordinates).
  virtual TRect GetArrowsClientBounds();
  virtual TcxCustomGridTableItemsListBox* GetCustomizationFormListBox() = 0;
  // The picture's place on the screen for the mouse at P (site coordinates): at the mouse
  // less the hot spot.
  virtual TRect GetDragImageBounds(TPoint P);
  virtual TObject* GetDragItem() = 0;
  // The item's cell, or its entry in the customization form's list, in site coordinates.
  virtual TRect GetSourceItemBounds();
  virtual TcxCustomGridCellViewInfo* GetSourceItemViewInfo() { return nullptr; }
  // Sizes the picture to the source item and paints the item on it.
  virtual void InitDragImage();
  virtual bool IsSourceCustomizationForm() = 0;
  virtual bool IsValidDestination() = 0;
  // The polygon of an arrow of kind AKind in its rectangle.
  static std::vector<TPoint> ArrowPolygon(int AKind, const TRect& R);

  // Where the picture is to be on the screen (its top left); (-1, -1) before the drag began.
  TPoint ImagePlace() const { return FImagePlace; }
  // The picture's rectangle on the screen at ImagePlace.
  TRect ImageBounds() const;
  // Whether the picture and the arrows are on the screen.
  bool ImageShown() const { return FImageShown; }
  bool ArrowsShown() const { return FArrowsShown; }

protected:
  // Draws the dragged item's picture in R.
  virtual void PaintDragImage(TcxCanvas* ACanvas, const TRect& R) = 0;

private:
  void ShowMarks();
  void HideMarks();
  void SetDragImageShown(bool Value);
  void SetArrowsShown(bool Value);
  // The picture to ImagePlace, with only the strips that change saved and put back.
  void MoveDragImage();

  std::unique_ptr<TBitmap> FDragImage;
  std::unique_ptr<TcxCanvas> FDragImageCanvas;
  // The screen under the picture where it was drawn last.
  std::unique_ptr<TBitmap> FScreenSave;
  TPoint FImagePlace{-1, -1};
  TPoint FLastImagePlace{-1, -1};
  TPoint FHotSpot;
  bool FImageShown = false;
  bool FArrowsShown = false;
  // The screen under the two arrows, the first in the left 11 × 11 tile, the second in the
  // right one, and where they were drawn.
  std::unique_ptr<TBitmap> FArrowsSave;
  TRect FArrowPlaces[2];
  // While the drag runs the window system takes the marks off around the painting of
  // every window, the view's included, and puts them back after; not between the halves
  // of a scroll step.
  int FScreenOverlay = 0;
  bool FScrolling = false;
};

// A column's header dragged along the header row, into or out of the group-by box, to or
// from the customization form.
class TcxGridColumnHeaderMovingObject : public TcxCustomGridMovingObject {
  TRAVEL_CLASS(TcxGridColumnHeaderMovingObject, TcxCustomGridMovingObject)
public:
  using TcxCustomGridMovingObject::TcxCustomGridMovingObject;
  TcxGridColumn* Column() const { return FColumn; }
  TcxGridColumnContainerKind SourceKind() const { return FSourceKind; }
  TcxGridColumnContainerKind DestinationKind() const { return FDestinationKind; }
  // The zone the column would be dropped at; none.
  TcxGridColumnContainerZone* Zone() const { return FZone.get(); }
  // The item index of the zone; -1 without one.
  int DestinationZone() const { return FZone ? FZone->ItemIndex : -1; }
  void Init(TPoint P, TcxCustomGridHitTest* AHitTest) override;
  void BeginDragAndDrop() override;
  void DragAndDrop(TPoint P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
  bool CanRemove() override;
  bool IsValidDestination() override;
  virtual bool IsPositionChanged();
  // Header row: GetHeaderArrowAreaBounds; group-by box: beside its cell at the zone.
  TRect GetArrowAreaBounds(int AArrowKind) override;
  // The header cell at the zone; at the end the last cell's right edge.
  virtual TRect GetHeaderArrowAreaBounds();
  TcxCustomGridTableItemsListBox* GetCustomizationFormListBox() override;
  TObject* GetDragItem() override;
  TcxCustomGridCellViewInfo* GetSourceItemViewInfo() override;
  bool IsSourceCustomizationForm() override { return FSourceKind == cckCustomizationForm; }

protected:
  // The zone of the header row under P; none when P names none there.
  virtual std::unique_ptr<TcxGridColumnContainerZone> FindHeaderZone(TPoint P);
  virtual void ChangeColumnPosition();
  void PaintDragImage(TcxCanvas* ACanvas, const TRect& R) override;

private:
  TcxGridColumn* FColumn = nullptr;
  TcxGridColumnContainerKind FSourceKind = cckNone;
  TcxGridColumnContainerKind FDestinationKind = cckNone;
  std::unique_ptr<TcxGridColumnContainerZone> FZone;
};

// Sizing drags an inverted line one pixel wide; the size changes when the button is
// released.
class TcxCustomGridSizingObject : public TcxGridDragAndDropObject {
  TRAVEL_CLASS(TcxCustomGridSizingObject, TcxGridDragAndDropObject)
public:
  using TcxGridDragAndDropObject::TcxGridDragAndDropObject;
  bool GetImmediateStart() override { return true; }
  TCursor GetDragAndDropCursor(bool Accepted) override;
  void Init(TPoint P, TcxCustomGridHitTest* AHitTest) override;
  void DragAndDrop(TPoint P, bool& Accepted) override;
  void PaintMarks(TcxCanvas* ACanvas) override;
  virtual int GetCurrentSize() { return FStartSize + GetDeltaSize(); }
  int GetDeltaSize() const;
  int StartSize() const { return FStartSize; }
  virtual bool IsHorizontalSizing() { return true; }
  virtual TRect GetSizingItemBounds() = 0;
  TRect GetSizingMarkBounds();
  // How thick the inverted mark is: a pixel for columns and rows.
  virtual int GetSizingMarkWidth() { return 1; }

protected:
  TPoint FDestPoint;
  int FStartSize = 0;
};

// Sizes a column by an edge of its header cell.
class TcxCustomGridColumnSizingObject : public TcxCustomGridSizingObject {
  TRAVEL_CLASS(TcxCustomGridColumnSizingObject, TcxCustomGridSizingObject)
public:
  using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
  TcxGridColumn* Column() const { return FColumn; }
  void Init(TPoint P, TcxCustomGridHitTest* AHitTest) override;
  TRect GetSizingItemBounds() override;

protected:
  TcxGridColumnHeaderViewInfo* HeaderCell() const;

private:
  TcxGridColumn* FColumn = nullptr;
};

class TcxGridColumnHorzSizingObject : public TcxCustomGridColumnSizingObject {
  TRAVEL_CLASS(TcxGridColumnHorzSizingObject, TcxCustomGridColumnSizingObject)
public:
  using TcxCustomGridColumnSizingObject::TcxCustomGridColumnSizingObject;
  int GetCurrentSize() override;
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;
};

class TcxGridRowSizingObject : public TcxCustomGridSizingObject {
  TRAVEL_CLASS(TcxGridRowSizingObject, TcxCustomGridSizingObject)
public:
  using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
  void Init(TPoint P, TcxCustomGridHitTest* AHitTest) override;
  bool IsHorizontalSizing() override { return false; }
  int GetCurrentSize() override;
  TRect GetSizingItemBounds() override;
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;

private:
  TcxCustomGridRowViewInfo* Row() const;
  int FRecordIndex = -1;
  int FRowIndex = -1;
};

// ---------------------------------------------------------------- customization form

class TPageControl;
class TTabSheet;

// The entries of the customization form, each drawn as a header; dragging one out onto
// the grid moves its item back into the view.
class TcxCustomGridTableItemsListBox : public TListBox {
  TRAVEL_CLASS(TcxCustomGridTableItemsListBox, TListBox)
public:
  explicit TcxCustomGridTableItemsListBox(TComponent* AOwner = nullptr);
  TcxGridTableView* GridView() const { return FGridView; }
  void SetGridView(TcxGridTableView* Value) { FGridView = Value; }
  virtual void RefreshItems();
  // The hit test a dragged entry starts.
  virtual TcxCustomGridHitTest* CreateHitTest(int AIndex) = 0;
  // Draws the entry as a header (the drag image of an entry is drawn the same way).
  virtual void PaintEntry(TcxCanvas* ACanvas, int AIndex, const TRect& R, bool AFocused);

protected:
  void CreateParams(TCreateParams& Params) override;
  // Without a border of its own the list keeps a one-pixel sunken frame around it.
  void WndProc(TMessage& Message) override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  TcxGridTableView* FGridView = nullptr;
  int FDragIndex = -1;
  TPoint FDragPoint;
};

class TcxGridTableColumnsListBox : public TcxCustomGridTableItemsListBox {
  TRAVEL_CLASS(TcxGridTableColumnsListBox, TcxCustomGridTableItemsListBox)
public:
  using TcxCustomGridTableItemsListBox::TcxCustomGridTableItemsListBox;
  TcxGridColumn* Columns(int AIndex);
  void RefreshItems() override;
  TcxCustomGridHitTest* CreateHitTest(int AIndex) override;
};

// "Customization": a tool window over the grid with a "Columns" page listing the columns
// that are not shown; a header dragged onto it is hidden, an entry dragged onto the
// header row is shown there.
class TcxGridTableCustomizationForm : public TForm {
  TRAVEL_CLASS(TcxGridTableCustomizationForm, TForm)
public:
  explicit TcxGridTableCustomizationForm(TcxGridTableController* AController);
  ~TcxGridTableCustomizationForm() override;
  // Made once the form is constructed (the pages come from virtual steps).
  virtual void CreateControls();
  TcxGridTableController* Controller() const { return FController; }
  TPageControl* PageControl() const { return FPageControl; }
  TTabSheet* ColumnsPage() const { return FColumnsPage; }
  TcxGridTableColumnsListBox* ColumnsListBox() const { return FColumnsListBox; }
  virtual void RefreshData();
  void ActivateColumnsPage();

protected:
  void CreateParams(TCreateParams& Params) override;
  virtual void CreateTabSheets();
  TRect GetContentBounds();
  int BorderSpacing() const { return FBorderSpacing; }
  TTabSheet* AddPage(const String& ACaption, bool AVisible);
  void CheckTimer(TObject* Sender);

private:
  TcxGridTableController* FController;
  TPageControl* FPageControl = nullptr;
  TTabSheet* FColumnsPage = nullptr;
  TcxGridTableColumnsListBox* FColumnsListBox = nullptr;
  std::unique_ptr<TTimer> FCheckTimer;
  int FBorderSpacing = 2;
  bool FDetached = false;
};

// A header cell drawn alone in a rectangle, in the view's header colours (of the column
// when there is one): drag pictures and the customization form's entries.
void PaintGridHeaderImage(TcxCanvas* ACanvas, TcxGridTableView* AView, TcxGridColumn* AColumn, const String& ACaption,
                          TAlignment AAlignment, const TRect& R, TcxButtonState AState);

// ---------------------------------------------------------------- the view

class TcxGridTableView : public TcxCustomGridTableView {
  TRAVEL_CLASS(TcxGridTableView, TcxCustomGridTableView)
public:
  explicit TcxGridTableView(TComponent* AOwner = nullptr);
  void AfterConstruction() override;

  TcxGridTableController* Controller() const;
  TcxGridTableViewInfo* ViewInfo() const;
  // The rows: their count and the new-item row.
  TcxGridViewData* ViewData() const;
  // Rebuilds the customization form's column list when the form is open.
  void RefreshCustomizationForm();
  TcxGridTableOptionsView* OptionsView() const;
  TcxGridTableViewStyles* Styles() const;
  TcxGridTableOptionsCustomize* OptionsCustomize() const {
    return static_cast<TcxGridTableOptionsCustomize*>(TcxCustomGridTableView::OptionsCustomize());
  }
  TcxGridPreview* Preview() const { return FPreview.get(); }
  TcxGridTableBackgroundBitmaps* BackgroundBitmaps() const {
    return static_cast<TcxGridTableBackgroundBitmaps*>(TcxCustomGridView::BackgroundBitmaps());
  }
  TClass GetItemClass() const override { return TcxGridColumn::StaticClass(); }
  TClass GetSummaryItemClass() override { return TcxGridTableSummaryItem::StaticClass(); }
  TClass GetSummaryGroupItemLinkClass() override { return TcxGridTableSummaryGroupItemLink::StaticClass(); }
  int ColumnCount() const { return ItemCount(); }
  TcxGridColumn* Columns(int Index) const;
  int VisibleColumnCount() const { return VisibleItemCount(); }
  TcxGridColumn* VisibleColumns(int Index) const;
  TcxGridColumn* CreateColumn();
  bool SizeDependsOnWidth() override;
  // The column filter drop-down holds the keyboard while it is open; the view still draws
  // itself as the focused one under it.
  bool IsControlFocused() override;
  bool ExpandButtonsForEmptyDetails() override { return OptionsView()->ExpandButtonsForEmptyDetails(); }
  // A master view lays its rows out again.
  bool CanScrollRecordsBy(int ADistance) override;
  // Not inside an update batch of the grid, nor for a grouped master view.
  virtual bool CanScrollContentHorizontally();
  // A detail is shown while its master row is expanded with that detail active.
  bool CanShowDetail(TcxCustomGridView* ADetailView) override;
  void DetailVisibilityChanged(TcxGridLevel* ALevel, int AOldCount, int ANewCount) override;
  // Layout storage: "Footer", "GroupByBox", "GroupFooters" and "NewItemRow" ahead of the
  // filtering names. "GroupFooters" is True only for gfVisibleWhenExpanded, and a stored
  // False gives gfInvisible.
  bool GetStoredProperties(std::vector<String>& AList) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  // The customization form's list follows the columns.
  void ItemVisibilityChanged(TcxCustomGridTableItem* AItem) override;
  void ItemCaptionChanged(TcxCustomGridTableItem* AItem) override;
  void RemoveItem(TcxCustomGridTableItem* AItem) override;
  // The customization form's entries are headers of the view's look: they are made anew.
  void LookAndFeelChanged() override;

  TcxGridColumnEvent OnColumnHeaderClick;
  // After the user moved (or hid, or grouped) a column, and after the user sized one.
  TcxGridColumnEvent OnColumnPosChanged;
  TcxGridColumnEvent OnColumnSizeChanged;
  // When the customization form is shown or hidden.
  TNotifyEvent OnCustomization;
  // After the horizontal scroll position of the columns changed.
  TNotifyEvent OnLeftPosChanged;
  // The view's events, fired by the controller, the headers and the cells: each calls its
  // handler when one is assigned; HasCustomDraw… tells whether one is.
  virtual void DoColumnHeaderClick(TcxGridColumn* AColumn);
  virtual void DoCustomDrawColumnHeader(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo, bool& ADone);
  bool HasCustomDrawColumnHeader() const { return bool(OnCustomDrawColumnHeader); }
  virtual void DoCustomDrawFooterCell(TcxCanvas* ACanvas, TcxGridFooterCellViewInfo* AViewInfo, bool& ADone);
  bool HasCustomDrawFooterCell() const { return bool(OnCustomDrawFooterCell); }
  virtual void DoCustomDrawGroupCell(TcxCanvas* ACanvas, TcxGridTableCellViewInfo* AViewInfo, bool& ADone);
  bool HasCustomDrawGroupCell() const { return bool(OnCustomDrawGroupCell); }
  virtual void DoCustomDrawIndicatorCell(TcxCanvas* ACanvas, TcxCustomGridIndicatorItemViewInfo* AViewInfo, bool& ADone);
  bool HasCustomDrawIndicatorCell() const { return bool(OnCustomDrawIndicatorCell); }
  bool HasCustomDrawPartBackground() const { return bool(OnCustomDrawPartBackground); }
  virtual void DoColumnPosChanged(TcxGridColumn* AColumn);
  virtual void DoColumnSizeChanged(TcxGridColumn* AColumn);
  virtual void DoCustomization();
  virtual void DoLeftPosChanged();
  // Whether every row is as high as the next, so that a record number gives a scroll
  // position: no auto height, no line under the last row only, no preview, no grouping,
  // no details.
  bool IsEqualHeightRecords();
  ~TcxGridTableView() override;
  TcxGridIndicatorCellCustomDrawEvent OnCustomDrawIndicatorCell;
  // The background of a part (group-by box, header, footer, filter box) with its text; what
  // the part holds is drawn over it.
  TcxGridPartCustomDrawBackgroundEvent OnCustomDrawPartBackground;
  // Fires OnCustomDrawPartBackground; whether it drew the part's background.
  bool DoCustomDrawPartBackground(TcxCanvas* ACanvas, TcxGridTableCellViewInfo* AViewInfo);
  // Column headers, after the column's own handler.
  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawColumnHeader;
  // The cell of a group row with its caption; the row's expand button is drawn over it.
  TcxGridTableCellCustomDrawEvent OnCustomDrawGroupCell;
  // Footer and group footer cells, after the column's own handler; of the header's kind, so
  // that one handler can serve both.
  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawFooterCell;

protected:
  std::unique_ptr<TcxCustomGridController> CreateController() override;
  std::unique_ptr<TcxCustomGridPainter> CreatePainter() override;
  std::unique_ptr<TcxCustomGridViewInfo> CreateViewInfo() override;
  std::unique_ptr<TcxCustomGridViewInfoCache> CreateViewInfoCache() override {
    return std::make_unique<TcxGridTableViewInfoCache>(this);
  }
  std::unique_ptr<TcxCustomGridOptionsView> CreateOptionsView() override;
  std::unique_ptr<TcxCustomGridTableOptionsCustomize> CreateOptionsCustomize() override;
  std::unique_ptr<TcxCustomGridOptionsSelection> CreateOptionsSelection() override;
  std::unique_ptr<TcxCustomGridTableOptionsData> CreateOptionsData() override;
  std::unique_ptr<TcxCustomGridTableOptionsBehavior> CreateOptionsBehavior() override;
  std::unique_ptr<TcxCustomGridTableFiltering> CreateFiltering() override;
  std::unique_ptr<TcxCustomGridViewStyles> CreateStyles() override;
  std::unique_ptr<TcxCustomGridBackgroundBitmaps> CreateBackgroundBitmaps() override;
  // Made after the other options (the preview of a view kind of its own).
  virtual std::unique_ptr<TcxGridPreview> CreatePreview();
  void CreateOptions() override;
  std::unique_ptr<TcxCustomGridViewData> CreateViewData() override;
  TcxCustomGridTableItem* NewItem() override;
  // The preview column has no header.
  void ArrangeVisibleItems(std::vector<TcxCustomGridTableItem*>& AItems) override;
  void AssignView(TcxCustomGridView* ASource) override;

private:
  std::unique_ptr<TcxGridPreview> FPreview;
};

// The table view's rows: a new-item record while OptionsView.NewItemRow is on.
class TcxGridViewData : public TcxCustomGridTableViewData {
public:
  using TcxCustomGridTableViewData::TcxCustomGridTableViewData;
  bool HasNewItemRecord() override;
  TcxGridNewItemRow* NewItemRow() const;
  // Every record of the table view is a row.
  TcxCustomGridRow* Rows(int AIndex);
  int RowCount() const { return RecordCount(); }

protected:
  TClass GetRecordClass(const TcxRowInfo& AInfo) override;
  TClass GetNewItemRecordClass() override { return TcxGridNewItemRow::StaticClass(); }
};

TRAVEL_DECLARE_TYPEINFO(TcxGridGroupFootersMode);
TRAVEL_DECLARE_TYPEINFO(TcxGridPreviewPlace);

inline bool TcxGridColumn::IsLastInRow() { return IsVisible() && VisibleIndex() == GridView()->VisibleColumnCount() - 1; }
