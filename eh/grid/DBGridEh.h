// The multi-purpose data grid: a data-aware grid over one data set with typed columns
// (explicit marks over defaults taken from the field, the grid and the grid's column
// defaults), titles with sort markers, footer rows with running aggregates, filter-row
// filters, one multi-cell selection (rows, columns, a rectangle or all) and the link and
// bookmark list that connect it to its data set.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "eh/grid/DBSumLst.h"
#include "eh/grid/FilterExpression.h"
#include "platform/db/DataSet.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Set.h"
#include "platform/ui/Grids.h"
#include "platform/ui/WinApi.h"

class TCustomDBGridEh;
class TColumnEh;
class TDBGridColumnsEh;
class TColumnsEhList;
class TDBGridEhStyle;
class TInplaceFilterEditEh;
class TMRUListEh;
class TImageList;
class TChangeLink;
class TPopupMenu;
class TFilterEditHolderEh;
class TColumnDropDownBoxEh;
class TEditButtonsEh;
class TPopupDataGridEh;
class TSpecRowEh;
class IMemTableDataFieldValueListEh;

// --- option sets ---

enum TDataGridOption {
  dgoEditing, dgoAlwaysShowEditor, dgoTitles, dgoIndicator, dgoColumnResize, dgoColLines, dgoRowLines,
  dgoTabs, dgoRowSelect, dgoAlwaysShowSelection, dgoConfirmDelete, dgoCancelOnExit, dgoMultiSelect
};
using TDataGridOptions = TSet<TDataGridOption, 16>;

enum TDataGridOptionEh {
  dgxFixed3D, dgxFrozen3D, dgxFooter3D, dgxData3D, dgxAutoFitProportional, dgxHighlightFocus,
  dgxClearSelection, dgxFitRowHeightToText, dgxAutoSortMarking, dgxMultiSortMarking, dgxEnterAsTab,
  dgxLiveColumnResize, dgxIncSearch, dgxSearchOnTyping, dgxRowHighlight, dgxDblClickOptimizeWidth,
  dgxFindDialog
};
using TDataGridOptionsEh = TSet<TDataGridOptionEh, 32>;

enum TDBGridEhAllowedOperation { aoInsertEh, aoUpdateEh, aoDeleteEh, aoAppendEh };
using TDBGridEhAllowedOperations = TSet<TDBGridEhAllowedOperation, 8>;

enum TDBGridEhSelectionType : std::uint8_t {
  SelectionNone, SelectionRows, SelectionRectangle, SelectionColumns, SelectionAll
};
using TDBGridEhAllowedSelections = TSet<TDBGridEhSelectionType, 8>;

enum TEditActionEh { eaCutEh, eaCopyEh, eaPasteEh, eaDeleteEh, eaSelectAllEh };
using TEditActionsEh = TSet<TEditActionEh, 8>;

enum TSortMarkerEh { smNoneEh, smDownEh, smUpEh };
enum TTextOrientationEh { tohHorizontal, tohVertical };
enum TColumnButtonStyleEh { cbsAuto, cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown, cbsAltDropDown, cbsAltUpDown };
enum TFooterValueType { fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText };

// The explicit marks of a column, its title's included.
enum TColumnEhValue {
  cvColor, cvWidth, cvFont, cvAlignment, cvReadOnly, cvTitleColor, cvTitleCaption, cvTitleAlignment,
  cvTitleFont, cvTitleButton, cvTitleEndEllipsis, cvTitleToolTips, cvTitleOrientation, cvImeMode, cvImeName,
  cvWordWrap, cvLookupDisplayFields, cvCheckboxes, cvAlwaysShowEditButton, cvEndEllipsis, cvAutoDropDown,
  cvDblClickNextVal, cvToolTips, cvDropDownSizing, cvDropDownShowTitles, cvLayout, cvHighlightRequired
};
using TColumnEhValues = TSet<TColumnEhValue, 32>;

enum TFooterEhValue { fvAlignment, fvFont, fvColor, fvToolTips };
using TFooterEhValues = TSet<TFooterEhValue, 8>;

enum TGridDrawStateEh { gdsSelected, gdsFocused, gdsFixed };
using TGridDrawStateEhs = TSet<TGridDrawStateEh, 8>;

// Whether two fonts draw alike (face, height, style, character set, pitch, rotation).
bool SameFontDesign(const TFont& a, const TFont& b);

// --- cell parameters ---

// What a column's cell is: decides how it shows and how its value steps.
enum TColumnCellKindEh : std::uint8_t {
  cckCommon = 0, cckPickList = 1, cckLookup = 2, cckKeyPickList = 3, cckImage = 4, cckCheckbox = 5
};

// The edit style the in-place cell editor takes for a column.
enum TInplaceEditStyleEh : std::uint8_t {
  iesSimple = 0, iesEllipsis = 1, iesPickList = 2, iesDataList = 3, iesDateCalendar = 4, iesUpDown = 5, iesDropDown = 6
};

// What a data cell shows; handlers may change it before it is painted or exported.
class TColCellParamsEh {
public:
  TAlignment Alignment = taLeftJustify;
  TColor Background = clWindow;
  TCheckBoxState CheckboxState = cbUnchecked;
  int Col = -1;
  TFont* Font = nullptr;
  int ImageIndex = -1;
  bool ReadOnly = false;
  int Row = -1;
  TGridDrawStateEhs State;
  String Text;
};

using TGetColCellParamsEventEh = std::function<void(TObject* Sender, bool EditMode, TColCellParamsEh& Params)>;
using TGetCellEhParamsEvent =
    std::function<void(TObject* Sender, TColumnEh* Column, TFont* AFont, TColor& Background, TGridDrawStateEhs State)>;
using TGetFooterParamsEvent =
    std::function<void(TObject* Sender, int DataCol, int Row, TColumnEh* Column, TFont* AFont, TColor& Background,
                       TAlignment& Alignment, TGridDrawStateEhs State, String& Text)>;

// --- lists of columns ---

// An ordered list of columns that owns none of them.
class TColumnsEhList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TColumnEh* ColumnAt(int Index) const { return FItems.at(Index); }
  void Add(TColumnEh* c) { FItems.push_back(c); }
  void Insert(int Index, TColumnEh* c) { FItems.insert(FItems.begin() + Index, c); }
  void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
  int IndexOf(const TColumnEh* c) const;
  bool Remove(const TColumnEh* c);
  virtual void Clear() { FItems.clear(); }
  virtual ~TColumnsEhList() = default;
  std::vector<TColumnEh*>& Items() { return FItems; }

private:
  std::vector<TColumnEh*> FItems;
};

// --- title ---

class TColumnTitleEh : public TPersistent {
  TRAVEL_CLASS(TColumnTitleEh, TPersistent)
public:
  explicit TColumnTitleEh(TColumnEh* Column);
  ~TColumnTitleEh() override;
  void Assign(TPersistent* Source) override;
  TColumnEh* Column() const { return FColumn; }

  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  String Caption() const;
  virtual void SetCaption(const String& Value);
  TColor Color() const;
  void SetColor(TColor Value);
  bool EndEllipsis() const;
  void SetEndEllipsis(bool Value);
  TFont* Font();
  void SetFont(TFont* Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TTextOrientationEh Orientation() const;
  void SetOrientation(TTextOrientationEh Value);
  int SortIndex() const { return FSortIndex; }
  void SetSortIndex(int Value);
  TSortMarkerEh SortMarker() const { return FSortMarker; }
  void SetSortMarker(TSortMarkerEh Value);
  bool TitleButton() const;
  void SetTitleButton(bool Value);
  bool ToolTips() const;
  void SetToolTips(bool Value);

  virtual void RestoreDefaults();
  void CycleSortMarker(bool KeepOthers);
  int SortMarkerWidth();
  TFont* DefaultFont() const;

private:
  friend class TColumnEh;
  void FontChanged();
  void RefreshDefaultFont();

  TColumnEh* FColumn;
  TAlignment FAlignment = taLeftJustify;
  String FCaption;
  TColor FColor = clBtnFace;
  bool FEndEllipsis = false;
  std::unique_ptr<TFont> FFont;
  String FHint;
  int FImageIndex = -1;
  TTextOrientationEh FOrientation = tohHorizontal;
  int FSortIndex = 0;
  TSortMarkerEh FSortMarker = smNoneEh;
  bool FTitleButton = false;
  bool FToolTips = false;
};

// --- footers ---

class TColumnFooterEh : public TCollectionItem {
  TRAVEL_CLASS(TColumnFooterEh, TCollectionItem)
public:
  explicit TColumnFooterEh(TCollection* Collection);  // an item of a column's Footers
  explicit TColumnFooterEh(TColumnEh* Column);        // the column's single Footer
  ~TColumnFooterEh() override;
  void Assign(TPersistent* Source) override;
  TColumnEh* Column() const { return FColumn; }

  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  TColor Color() const;
  void SetColor(TColor Value);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& Value);
  bool EndEllipsis() const { return FEndEllipsis; }
  void SetEndEllipsis(bool Value);
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  TFont* Font();
  void SetFont(TFont* Value);
  bool ToolTips() const;
  void SetToolTips(bool Value);
  const String& Value() const { return FValue; }
  void SetValue(const String& Value);
  TFooterValueType ValueType() const { return FValueType; }
  void SetValueType(TFooterValueType Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TFooterEhValues ExplicitProperties() const { return FExplicit; }

  TFont* DefaultFont() const;
  TDBSum* Aggregate() const { return FAggregate; }
  virtual void RestoreDefaults();
  // Links the footer to the aggregate of the grid's sum list that its type asks for.
  void SyncAggregate();

private:
  void Init();
  void ColumnChanged(bool AllItems);
  void FontChanged();

  TAlignment FAlignment = taLeftJustify;
  TFooterEhValues FExplicit;
  TColor FColor = clWindow;
  TColumnEh* FColumn = nullptr;
  String FDisplayFormat;
  bool FEndEllipsis = false;
  String FFieldName;
  std::unique_ptr<TFont> FFont;
  bool FToolTips = false;
  String FValue;
  TFooterValueType FValueType = fvtNon;
  bool FWordWrap = false;
  TDBSum* FAggregate = nullptr;
  bool FInFontCopy = false;
};

class TColumnFootersEh : public TCollection {
  TRAVEL_CLASS(TColumnFootersEh, TCollection)
public:
  explicit TColumnFootersEh(TColumnEh* Column);
  TColumnEh* Column() const { return FColumn; }
  TColumnFooterEh* Items(int Index) const { return static_cast<TColumnFooterEh*>(TCollection::Items(Index)); }
  TColumnFooterEh* Add() { return static_cast<TColumnFooterEh*>(TCollection::Add()); }
  TPersistent* GetOwner() override;

private:
  TColumnEh* FColumn;
};

// --- filter-row filters ---

class TSTColumnFilterEh : public TPersistent {
  TRAVEL_CLASS(TSTColumnFilterEh, TPersistent)
public:
  explicit TSTColumnFilterEh(TColumnEh* Column);
  ~TSTColumnFilterEh() override;
  void Assign(TPersistent* Source) override;
  TColumnEh* Column() const { return FColumn; }

  const String& DataField() const { return FDataField; }
  void SetDataField(const String& Value) { FDataField = Value; }
  const String& KeyField() const { return FKeyField; }
  void SetKeyField(const String& Value) { FKeyField = Value; }
  const String& ListField() const { return FListField; }
  void SetListField(const String& Value) { FListField = Value; }
  TDataSource* ListSource() const { return FListLink->DataSource(); }
  void SetListSource(TDataSource* Value) { FListLink->SetDataSource(Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TStringList* List() const { return FList.get(); }
  TStringList* Keys() const { return FKeys.get(); }
  const Variant& KeyValues() const { return FKeyValues; }
  const TSTFilterExpressionEh& Expression() const { return FExpression; }
  const String& ExpressionStr() const { return FExpressionStr; }
  void SetExpressionStr(const String& Value);

  void Clear();
  // The size the user gave the filter cell's drop-down list (0: the editor's default).
  int DropDownListWidth() const { return FDropDownListWidth; }
  void SetDropDownListWidth(int Value) { FDropDownListWidth = Value; }
  int DropDownListRows() const { return FDropDownListRows; }
  void SetDropDownListRows(int Value) { FDropDownListRows = Value; }
  // The distinct values of the list source's list field (the column's field when no list
  // field is set); none unless the grid's link is active and the list's data set is open and
  // has that field.
  std::shared_ptr<IMemTableDataFieldValueListEh> CreateValueList() const;
  TSTFilterExpressionEh CopyExpression() const { return FExpression; }
  String KeyFieldName() const;
  virtual String FilterFieldName() const;
  String ListFieldName() const;
  TDataSet* ListDataSet() const;
  virtual bool HasDropDownButton() const;
  virtual Variant FirstOperandValue() const;
  virtual Variant SecondOperandValue() const;
  virtual String ExpressionText() const;
  String ParseExpressionText(const String& Text);

private:
  TField* LookupField() const;
  void AssignExpressionStr(const String& Text);
  void ListLinkChanged();

  TColumnEh* FColumn;
  String FDataField;
  String FKeyCommaText;
  String FKeyField;
  std::unique_ptr<TStringList> FKeys;
  Variant FKeyValues;
  std::unique_ptr<TStringList> FList;
  String FListField;
  std::unique_ptr<TFieldDataLink> FListLink;
  bool FVisible = true;
  int FDropDownListWidth = 0, FDropDownListRows = 0;
  TSTFilterExpressionEh FExpression;
  String FExpressionStr;
};

class TSTDBGridEhFilter : public TPersistent {
  TRAVEL_CLASS(TSTDBGridEhFilter, TPersistent)
public:
  explicit TSTDBGridEhFilter(TCustomDBGridEh* Grid) : FGrid(Grid) {}
  void Assign(TPersistent* Source) override;
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { if (FUpdateCount > 0) --FUpdateCount; }
  int UpdateCount() const { return FUpdateCount; }
  bool Local() const { return FLocal; }
  void SetLocal(bool Value) { FLocal = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

private:
  TCustomDBGridEh* FGrid;
  bool FLocal = false;
  int FUpdateCount = 0;
  bool FVisible = false;
};

using TDBGridEhDataServiceEvent = std::function<void(TCustomDBGridEh* Grid)>;

// Applies the filter row and the sort markers for every grid of the program.
class TDBGridEhDataService : public TPersistent {
  TRAVEL_CLASS(TDBGridEhDataService, TPersistent)
public:
  virtual void ApplyFilter(TCustomDBGridEh* Grid);
  virtual void ApplySorting(TCustomDBGridEh* Grid);
  virtual void DefaultApplyFilter(TCustomDBGridEh* Grid);
  virtual void DefaultApplySorting(TCustomDBGridEh* Grid);
  TDBGridEhDataServiceEvent OnApplyFilter;
  TDBGridEhDataServiceEvent OnApplySorting;
};
TDBGridEhDataService* DBGridEhDataService();

// --- columns ---

using TTitleEhClickEvent = std::function<void(TObject* Sender, int ACol, TColumnEh* Column)>;
using TCheckTitleEhBtnEvent = std::function<void(TObject* Sender, int ACol, TColumnEh* Column, bool& Enabled)>;
using TDrawColumnEhCellEvent =
    std::function<void(TObject* Sender, const TRect& Rect, int DataCol, TColumnEh* Column, TGridDrawStateEhs State)>;

class TColumnEh : public TCollectionItem {
  TRAVEL_CLASS(TColumnEh, TCollectionItem)
public:
  explicit TColumnEh(TCollection* Collection);
  ~TColumnEh() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  String DisplayName() override;
  void SetIndex(int Value) override;

  TCustomDBGridEh* OwnerGrid() const;
  TField* BoundField();
  TField* Field() { return BoundField(); }
  virtual void SetField(TField* Value);
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  // Whether the column follows its field (one the grid made from the fields); a derived
  // column class may decide otherwise.
  virtual bool IsDefaultColumn() const { return !FPersistent; }
  bool Persistent() const { return FPersistent; }
  void SetPersistent(bool Value) { FPersistent = Value; }
  TColumnEhValues AssignedValues() const { return FExplicit; }

  virtual TAlignment Alignment();
  virtual void SetAlignment(TAlignment Value);
  bool AlwaysShowEditButton() const;
  void SetAlwaysShowEditButton(bool Value);
  bool AutoDropDown() const;
  void SetAutoDropDown(bool Value);
  bool AutoFitColWidth() const { return FAutoFitColWidth; }
  virtual void SetAutoFitColWidth(bool Value);
  int AutoFitWidth() const { return FAutoFitWidth; }
  void SetAutoFitWidth(int Value) { FAutoFitWidth = Value; }
  TColumnButtonStyleEh ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TColumnButtonStyleEh Value);
  bool Checkboxes();
  void SetCheckboxes(bool Value);
  TColor Color() const;
  void SetColor(TColor Value);
  bool DblClickNextVal() const;
  void SetDblClickNextVal(bool Value);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& Value);
  // Extra buttons in the cell's editor, right of the main one.
  TEditButtonsEh* EditButtons() const { return FEditButtons.get(); }
  void SetEditButtons(TEditButtonsEh* Value);
  // The width the main button and the visible extra buttons take at the cell's right.
  int EditButtonsWidth();
  // The lookup drop-down list's settings and its special first row.
  TColumnDropDownBoxEh* DropDownBox() const { return FDropDownBox.get(); }
  TSpecRowEh* DropDownSpecRow() const { return FDropDownSpecRow.get(); }
  // The records the lookup drop-down shows: the drop-down box's list source's data set when
  // set, else the field's lookup data set.
  TDataSet* LookupListDataSet();
  // The lookup drop-down list of this column, created on first use.
  TPopupDataGridEh* LookupDropDownGrid();
  // The drop-down list's events; reading or writing one creates the list.
  TCheckTitleEhBtnEvent& OnDropDownBoxCheckButton();
  TDrawColumnEhCellEvent& OnDropDownBoxDrawColumnCell();
  TGetCellEhParamsEvent& OnDropDownBoxGetCellParams();
  TNotifyEvent& OnDropDownBoxSortMarkingChanged();
  TTitleEhClickEvent& OnDropDownBoxTitleBtnClick();
  unsigned DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(unsigned Value) { FDropDownRows = Value; }
  bool DropDownShowTitles() const;
  void SetDropDownShowTitles(bool Value);
  bool DropDownSizing() const;
  void SetDropDownSizing(bool Value);
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int Value);
  const String& EditMask() const { return FEditMask; }
  void SetEditMask(const String& Value);
  bool EndEllipsis() const;
  void SetEndEllipsis(bool Value);
  TFont* Font();
  void SetFont(TFont* Value);
  TColumnFooterEh* Footer() const { return FFooter.get(); }
  TColumnFootersEh* Footers() const { return FFooters.get(); }
  TColumnFooterEh* FooterAt(int Row) const;
  bool HideDuplicates() const { return FHideDuplicates; }
  virtual void SetHideDuplicates(bool Value);
  bool HighlightRequired() const;
  virtual void SetHighlightRequired(bool Value);
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value) { FIncrement = Value; }
  TStrings* KeyList();
  void SetKeyList(TStrings* Value);
  TTextLayout Layout() const;
  void SetLayout(TTextLayout Value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  int NotInKeyListIndex() const { return FNotInKeyListIndex; }
  void SetNotInKeyListIndex(int Value);
  TStrings* PickList();
  void SetPickList(TStrings* Value);
  bool HasPickList() const { return FPickList != nullptr; }
  virtual bool ReadOnly();
  virtual void SetReadOnly(bool Value);
  bool ShowImageAndText() const { return FShowImageAndText; }
  void SetShowImageAndText(bool Value);
  // The images of the column's cells: alone in the cell, or before the text with
  // ShowImageAndText. The reference clears itself when the list is freed.
  TImageList* ImageList() const;
  void SetImageList(TImageList* Value);
  // The image of the cell of the current record (-1: none).
  int CellImageIndex();
  TSTColumnFilterEh* STFilter() const { return FSTFilter.get(); }
  // The distinct values the filter cell's drop-down lists, once asked for (dropped when the
  // grid's data set opens or closes).
  IMemTableDataFieldValueListEh* FilterValueList() const { return FFilterValueList.get(); }
  void SetFilterValueList(std::shared_ptr<IMemTableDataFieldValueListEh> Value) { FFilterValueList = std::move(Value); }
  // The menu a right click on the column's cells shows (when its AutoPopup is set). The
  // grid is told when the menu goes and drops it.
  TPopupMenu* PopupMenu() const;
  void SetPopupMenu(TPopupMenu* Value);
  // The input method while the column's cells are edited; unless set, the grid's. The name
  // of an input method is kept only: the desktop's cannot be chosen by name.
  TImeMode ImeMode() const;
  virtual void SetImeMode(TImeMode Value);
  String ImeName() const;
  virtual void SetImeName(const String& Value);
  // The fields of the looked-up record that the lookup drop-down lists (";"-separated);
  // unless set, the lookup field's result field.
  String LookupDisplayFields();
  virtual void SetLookupDisplayFields(const String& Value);
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  TColumnTitleEh* Title() const { return FTitle.get(); }
  bool ToolTips() const;
  void SetToolTips(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int Width();
  virtual void SetWidth(int Value);
  int DefaultWidth();
  bool WordWrap();
  virtual void SetWordWrap(bool Value);

  TFont* DefaultFont() const;
  // Whether the value under the mark is set and differs from what the column shows
  // unmarked: only such values go into a stored form (a font: whether it is marked).
  bool StoresMarked(TColumnEhValue Mark);
  int ClampWidth(int Width) const;
  virtual void RestoreDefaults();
  // Fits the width to the widest title, cell and footer text of the column (in its grid).
  virtual void OptimizeWidth();
  virtual void FireGetCellParams(bool EditMode, TColCellParamsEh& Params);
  // The parameters of the cell of the current record as the column alone sees them (no
  // row, column or draw state yet).
  void FillCellParams(TColCellParamsEh& Params);
  // The text the cell of the current record shows (in painting, exports and searches).
  String CellDisplayText();
  // A field's value as text by a display format: empty for a Null field and for a field
  // that is neither a number nor a date.
  static String FormatFieldText(TField* Field, const String& Format);
  // Whether the lookup field's list is open and the field holds a value.
  static bool LookupHasValue(TField* LookupField);
  // Whether the cell of the current record may be written through the grid.
  bool CanModify(bool TryEdit);
  // The footers' aggregates follow the column's field.
  void SyncFooterAggregates();

  // The texts recently typed into this column's cells.
  TMRUListEh* MRUList() const { return FMRUList.get(); }
  void SetMRUList(TMRUListEh* Value);

  // Cell values and editing of the current record.
  TColumnCellKindEh CellKind();
  // Whether the cell may be written; TryEdit puts the data set into edit mode.
  bool IsModifiable(bool TryEdit);
  TCheckBoxState CheckboxState();
  void ApplyCheckboxState(TCheckBoxState Value);
  // Writes an edited text (UseText) or a value into the field.
  void StoreCellValue(const String& Text, const Variant& Value, bool UseText);
  // Moves the value on by Step: a check box toggles, lists step and wrap, numbers add Step.
  void StepValue(double Step);
  // The style of the in-place editor over this column's cells.
  TInplaceEditStyleEh EditStyle();
  // Whether the text equals one of the ';'-separated values of the list (case-insensitive).
  static bool MatchesValueList(const String& List, const String& Text);
  // Whether every field of the list can be written (a missing one cannot).
  static bool AllFieldsModifiable(const std::vector<TField*>& Fields);

  // Before an edited cell is written: the handler may change the text or value, or write it
  // itself and set Handled.
  std::function<void(TColumnEh* Sender, String& Text, Variant& Value, bool& UseText, bool& Handled)> OnUpdateData;

  TGetColCellParamsEventEh OnGetCellParams;
  // The main button of the cell's editor: clicked (Sender is the button control; Handled
  // stops the default), and pressed (TopButton for the upper half of an up-down button).
  std::function<void(TObject* Sender, bool& Handled)> OnEditButtonClick;
  std::function<void(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)> OnEditButtonDown;
  // A text typed into a list cell that the list does not hold: the handler may add it to the
  // list and ask for it to be looked up again (RecheckInList).
  std::function<void(TObject* Sender, const String& NewText, bool& RecheckInList)> OnNotInList;
  // May change whether an empty required field of a record being inserted is marked.
  std::function<void(TObject* Sender, const String& Text, bool& DrawState)> OnCheckDrawRequiredState;

protected:
  virtual TEditButtonsEh* NewEditButtons();
  virtual TColumnTitleEh* NewTitle() { return new TColumnTitleEh(this); }
  virtual TColumnFooterEh* NewFooter() { return new TColumnFooterEh(this); }
  virtual TColumnFootersEh* NewFooters() { return new TColumnFootersEh(this); }
  virtual TSTColumnFilterEh* NewSTFilter() { return new TSTColumnFilterEh(this); }
  // The special row of the lookup drop-down changed: the cells that show its text repaint.
  virtual void SpecRowChanged(TObject* Sender);

private:
  friend class TColumnTitleEh;
  friend class TColumnFooterEh;
  friend class TDBGridColumnsEh;
  friend class TCustomDBGridEh;
  friend class TSTColumnFilterEh;
  void ColumnChanged(bool AllItems) { Changed(AllItems); }
  void FontChanged();
  void RefreshDefaultFont();
  void StoreMarked(TColumnEhValue Mark, bool Equal, const std::function<void()>& Store);

  TAlignment FAlignment = taLeftJustify;
  TColumnEhValues FExplicit;
  TColumnButtonStyleEh FButtonStyle = cbsAuto;
  bool FCheckboxes = false;
  TColor FColor = clWindow;
  bool FDblClickNextVal = false;
  String FDisplayFormat;
  unsigned FDropDownRows = 7;
  std::unique_ptr<TColumnDropDownBoxEh> FDropDownBox;
  std::unique_ptr<TSpecRowEh> FDropDownSpecRow;
  std::unique_ptr<TEditButtonsEh> FEditButtons;
  std::unique_ptr<TPopupDataGridEh> FLookupDropDownGrid;
  bool FDropDownShowTitles = false, FDropDownSizing = false;
  String FEditMask;
  TField* FField = nullptr;
  String FFieldName;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TColumnFooterEh> FFooter;
  std::unique_ptr<TColumnFootersEh> FFooters;
  bool FHideDuplicates = false;
  bool FHighlightRequired = false;
  double FIncrement = 1;
  TTextLayout FLayout = tlTop;
  std::unique_ptr<TStringList> FKeyList;
  int FMaxWidth = 0, FMinWidth = 0;
  int FNotInKeyListIndex = -1;
  std::unique_ptr<TStringList> FPickList;
  bool FReadOnly = false;
  bool FPersistent = true;
  bool FShowImageAndText = false;
  TObjectRef FImageList;
  // Hears changes of the images in FImageList: the grid repaints.
  std::unique_ptr<TChangeLink> FImagesLink;
  TObjectRef FPopupMenu;
  String FLookupDisplayFields;
  TImeMode FImeMode = imDontCare;
  String FImeName;
  int FTag = 0;
  std::unique_ptr<TColumnTitleEh> FTitle;
  bool FToolTips = false;
  bool FVisible = true;
  int FWidth = 64;
  std::unique_ptr<TSTColumnFilterEh> FSTFilter;
  std::shared_ptr<IMemTableDataFieldValueListEh> FFilterValueList;
  std::unique_ptr<TMRUListEh> FMRUList;
  bool FAlwaysShowEditButton = false, FAutoDropDown = false;
  bool FAutoFitColWidth = true;
  int FDropDownWidth = 0;
  bool FEndEllipsis = false;
  int FAutoFitWidth = 0;
  bool FWordWrap = false;
  bool FInFontCopy = false;
  TCollection* FPendingColumns = nullptr;
};

class TDBGridColumnEh : public TColumnEh {
  TRAVEL_CLASS(TDBGridColumnEh, TColumnEh)
public:
  using TColumnEh::TColumnEh;
};

class TDBGridColumnsEh : public TCollection {
  TRAVEL_CLASS(TDBGridColumnsEh, TCollection)
public:
  TDBGridColumnsEh(TCustomDBGridEh* Grid, TClass ColumnClass);
  TCustomDBGridEh* Grid() const { return FGrid; }
  TColumnEh* Add() { return static_cast<TColumnEh*>(TCollection::Add()); }
  TColumnEh* AddDefaultColumn();
  TColumnEh* ColumnAt(int Index) const { return static_cast<TColumnEh*>(Items(Index)); }
  TColumnEh* Items(int Index) const { return static_cast<TColumnEh*>(TCollection::Items(Index)); }
  bool IsCustomized() const { return Count() > 0 && ColumnAt(0)->Persistent(); }
  // Forgets every column's filter value list.
  void ClearValueLists();
  TPersistent* GetOwner() override;
  int UpdateCount() const { return TCollection::UpdateCount(); }

protected:
  void Update(TCollectionItem* Item) override;

private:
  friend class TColumnEh;
  TCustomDBGridEh* FGrid;
  bool FAddingDefault = false;
};

// --- column defaults ---

class TColumnTitleDefValuesEh : public TPersistent {
  TRAVEL_CLASS(TColumnTitleDefValuesEh, TPersistent)
public:
  explicit TColumnTitleDefValuesEh(TCustomDBGridEh* Grid) : FGrid(Grid) {}
  void Assign(TPersistent* Source) override;
  TCustomDBGridEh* Grid() const { return FGrid; }
  // Whether the alignment and the colour are set and differ from what they follow unset.
  bool AlignmentStored() const;
  bool ColorStored() const;
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  TColor Color() const;
  void SetColor(TColor Value);
  bool EndEllipsis() const { return FEndEllipsis; }
  void SetEndEllipsis(bool Value);
  TTextOrientationEh Orientation() const { return FOrientation; }
  void SetOrientation(TTextOrientationEh Value);
  bool TitleButton() const { return FTitleButton; }
  void SetTitleButton(bool Value) { FTitleButton = Value; }
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value) { FToolTips = Value; }
  bool AlignmentMarked() const { return FAlignmentMarked; }
  bool ColorMarked() const { return FColorMarked; }

private:
  TCustomDBGridEh* FGrid;
  TAlignment FAlignment = taLeftJustify;
  bool FAlignmentMarked = false;
  TColor FColor = clBtnFace;
  bool FColorMarked = false;
  bool FEndEllipsis = false;
  TTextOrientationEh FOrientation = tohHorizontal;
  bool FTitleButton = false;
  bool FToolTips = false;
};

class TColumnFooterDefValuesEh : public TPersistent {
  TRAVEL_CLASS(TColumnFooterDefValuesEh, TPersistent)
public:
  void Assign(TPersistent* Source) override;
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value) { FToolTips = Value; }

private:
  bool FToolTips = false;
};

class TColumnDefValuesEh : public TPersistent {
  TRAVEL_CLASS(TColumnDefValuesEh, TPersistent)
public:
  explicit TColumnDefValuesEh(TCustomDBGridEh* Grid);
  ~TColumnDefValuesEh() override;
  void Assign(TPersistent* Source) override;
  TCustomDBGridEh* Grid() const { return FGrid; }
  bool AlwaysShowEditButton() const { return FAlwaysShowEditButton; }
  void SetAlwaysShowEditButton(bool Value);
  bool AutoDropDown() const { return FAutoDropDown; }
  void SetAutoDropDown(bool Value) { FAutoDropDown = Value; }
  bool DblClickNextVal() const { return FDblClickNextVal; }
  void SetDblClickNextVal(bool Value) { FDblClickNextVal = Value; }
  bool DropDownShowTitles() const { return FDropDownShowTitles; }
  void SetDropDownShowTitles(bool Value) { FDropDownShowTitles = Value; }
  bool DropDownSizing() const { return FDropDownSizing; }
  void SetDropDownSizing(bool Value) { FDropDownSizing = Value; }
  bool EndEllipsis() const { return FEndEllipsis; }
  void SetEndEllipsis(bool Value);
  bool HighlightRequired() const { return FHighlightRequired; }
  void SetHighlightRequired(bool Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value) { FToolTips = Value; }
  TColumnTitleDefValuesEh* Title() const { return FTitle.get(); }
  TColumnFooterDefValuesEh* Footer() const { return FFooter.get(); }

private:
  TCustomDBGridEh* FGrid;
  bool FAlwaysShowEditButton = false, FAutoDropDown = false, FDblClickNextVal = false;
  bool FDropDownShowTitles = false, FDropDownSizing = false, FEndEllipsis = false;
  bool FHighlightRequired = false;
  TTextLayout FLayout = tlTop;
  bool FToolTips = false;
  std::unique_ptr<TColumnTitleDefValuesEh> FTitle;
  std::unique_ptr<TColumnFooterDefValuesEh> FFooter;
};

class TDBGridEhColumnDefValuesEh : public TColumnDefValuesEh {
  TRAVEL_CLASS(TDBGridEhColumnDefValuesEh, TColumnDefValuesEh)
public:
  using TColumnDefValuesEh::TColumnDefValuesEh;
};

// --- data link and bookmarks ---

class TGridDataLinkEh : public TDataLink {
  TRAVEL_CLASS(TGridDataLinkEh, TDataLink)
public:
  explicit TGridDataLinkEh(TCustomDBGridEh* Grid) : FGrid(Grid) {}
  TCustomDBGridEh* Grid() const { return FGrid; }
  // The grid is going away: notifications no longer reach it.
  void DetachGrid() { FGrid = nullptr; }
  bool MapField(const String& FieldName);
  void ClearFieldMap() { FFieldMap.clear(); }
  TField* MappedField(int Index) const;
  int MappedCount() const { return static_cast<int>(FFieldMap.size()); }
  bool UsesDefaultFields() const;
  void MarkModified() { FModified = true; }
  bool Modified() const { return FModified; }
  void ResetEdit();
  bool SparseMap() const { return FSparseMap; }
  // The grid's edit is being written into the record now.
  bool InUpdateData() const { return FInUpdateData; }
  void SetSparseMap(bool Value) { FSparseMap = Value; }

  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int Distance) override;
  void EditingChanged() override;
  void FocusControl(TField** Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

private:
  TCustomDBGridEh* FGrid;
  std::vector<int> FFieldMap;
  bool FModified = false;
  bool FInUpdateData = false;
  bool FSparseMap = false;
};

class TBookmarkListEh {
public:
  explicit TBookmarkListEh(TCustomDBGridEh* Grid);
  ~TBookmarkListEh();
  int Count() { return FList.Count(); }
  TBookmarkStr BookmarkAt(int Index) { return FList.Strings(Index); }
  int IndexOfBookmark(const TBookmarkStr& Bookmark);
  bool FindBookmark(const TBookmarkStr& Bookmark, int& Index);
  TBookmarkStr CurrentRowBookmark();
  bool IsCurrentRowSelected();
  void SelectCurrentRow(bool Selected);
  void ClearBookmarks();
  void DeleteSelected();
  void LinkActiveChanged(bool Active);
  // The data set's rows changed (a refresh, a sort, a filter, a delete): the list is put
  // right again for rows that kept their bookmarks.
  void DataSetChanged();
  TGridRect SelectionRowRange();
  // Number of bisection searches made (the one-entry cache saves them).
  int SearchCount() const { return FSearchCount; }

private:
  TDataSet* DataSet() const;
  void InvalidateCache() { FCacheIndex = -1; }
  // Drops the bookmarks of rows that are gone and sorts the rest in the rows' order; true
  // when the list changed.
  bool DropGoneAndSort(TDataSet* DataSet);

  TStringList FList;
  TCustomDBGridEh* FGrid;
  TBookmarkStr FCacheText;
  int FCacheIndex = -1;
  bool FCacheFound = false;
  bool FLinkActive = false;
  int FSearchCount = 0;
};

// --- selection ---

struct TDBCell {
  int ColumnIndex = -1;
  TBookmarkStr Bookmark;
};

class TDBGridEhSelectionCols : public TColumnsEhList {
public:
  explicit TDBGridEhSelectionCols(TCustomDBGridEh* Grid) : FGrid(Grid) {}
  void AddSorted(TColumnEh* Column);
  void Clear() override;
  void SelectColumn(TColumnEh* Column, bool KeepOthers);
  void ToggleColumn(TColumnEh* Column);
  void ExtendToColumn(TColumnEh* Column);
  void DropVanished();
  TGridRect CoveredGridRect();
  TColumnEh* AnchorColumn() const { return FAnchor; }
  TColumnEh* ShiftColumn() const { return FShift; }

private:
  TColumnEh* FAnchor = nullptr;
  TColumnEh* FShift = nullptr;
  TCustomDBGridEh* FGrid;
  TColumnsEhList FShiftTouched;
};

class TDBGridEhSelectionRect {
public:
  explicit TDBGridEhSelectionRect(TCustomDBGridEh* Grid) : FGrid(Grid) {}
  void SelectCell(int ColumnIndex, const TBookmarkStr& Bookmark, bool Extend);
  TBookmarkStr GetTopRow();
  TBookmarkStr GetBottomRow();
  int GetLeftCol();
  int GetRightCol();
  bool IsCellSelected(int ColumnIndex, const TBookmarkStr& Bookmark);
  void Clear();
  TGridRect CoveredGridRect();
  TRect ScreenBox(int Col1, const TBookmarkStr& Bm1, int Col2, const TBookmarkStr& Bm2);
  const TDBCell& Anchor() const { return FAnchor; }
  const TDBCell& ShiftCell() const { return FShiftCell; }

private:
  void Check(const char* Message) const;
  TDBCell FAnchor;
  TCustomDBGridEh* FGrid;
  TDBCell FShiftCell;
};

class TDBGridEhSelection {
public:
  explicit TDBGridEhSelection(TCustomDBGridEh* Grid);
  ~TDBGridEhSelection();
  TDBGridEhSelectionType SelectionType() const { return FType; }
  bool IsCellSelected(int ColumnIndex, const TBookmarkStr& Bookmark);
  void Clear();
  TBookmarkListEh* Rows() const;
  TDBGridEhSelectionCols* Columns() const { return FColumns.get(); }
  TDBGridEhSelectionRect* Rect() const { return FRect.get(); }
  void DataLinkActivated(bool Active);
  void SelectWhole();
  void ChangeShape(TDBGridEhSelectionType Type);
  void DropIfEmpty();
  TGridRect CoveredGridRect();

private:
  friend class TDBGridEhSelectionCols;
  friend class TDBGridEhSelectionRect;
  friend class TBookmarkListEh;
  TCustomDBGridEh* FGrid;
  TDBGridEhSelectionType FType = SelectionNone;
  std::unique_ptr<TDBGridEhSelectionCols> FColumns;
  std::unique_ptr<TDBGridEhSelectionRect> FRect;
};

// --- the grid's sum list ---

class TDBGridEhSumList : public TDBSumListProducer {
  TRAVEL_CLASS(TDBGridEhSumList, TDBSumListProducer)
public:
  explicit TDBGridEhSumList(TCustomDBGridEh* Grid);

protected:
  void HookDataSetEvents() override;
  void UnhookDataSetEvents() override;
};

// --- the memory-table interface ---

class IMemTableDataFieldValueListEh;

// What a data set offers when it holds all its records in memory: with it (and no footer
// rows) the grid shows one raw row per record of the whole data set, fetched on demand, and
// scrolls its view without moving the current record.
class IMemTableEh {
public:
  virtual ~IMemTableEh() = default;
  // Makes Count more records available.
  virtual void FetchRecords(int Count) = 0;
  // The index of the current record among all (-1 none).
  virtual int CurrentRow() = 0;
  virtual bool CurNodeExpanded() = 0;
  virtual bool CurNodeHasChildren() = 0;
  virtual int CurNodeLevel() = 0;
  virtual int RowCount() = 0;
  virtual bool IsTree() = 0;
  virtual bool LevelHasNextSibling(int Level) = 0;
  // Returns the record number current afterwards (<= 0 when unchanged).
  virtual int SetNodeExpanded(int RecNo, bool Expanded) = 0;
  virtual IMemTableDataFieldValueListEh* FieldValueList(const String& FieldName) = 0;
  // Makes the record readable through the fields without moving to it.
  virtual void BeginRecordPeek(int RowIndex) = 0;
  virtual void EndRecordPeek() = 0;
};

// --- multi-level titles ---

// A node of the title tree: leaves are the columns' titles, inner nodes the captions that
// adjacent columns share ("Group|Caption"). Siblings form a ring (the last one's Next is
// the parent's first child; a node without siblings is its own Next). A node owns its
// children.
class THeadTreeNode {
public:
  THeadTreeNode() = default;
  THeadTreeNode(const String& AText, int AWidth, int AHeight) : Text(AText), Height(AHeight), Width(AWidth) {}
  ~THeadTreeNode();
  THeadTreeNode(const THeadTreeNode&) = delete;
  THeadTreeNode& operator=(const THeadTreeNode&) = delete;

  // A new sibling following After (which must be in the tree below this node).
  THeadTreeNode* InsertSibling(THeadTreeNode* After, const String& AText, int AWidth, int AHeight);
  // A new last child of Node (which must be this node or in the tree below it).
  THeadTreeNode* AppendChild(THeadTreeNode* Node, const String& AText, int AWidth, int AHeight);
  void FreeDescendants();
  // Whether Node is among this node's siblings or their descendants.
  bool ContainsNode(const THeadTreeNode* Node) const;
  int NodeDepth() const;
  // Puts the siblings From .. To under a new node captioned AText, AHeight high.
  THeadTreeNode* GroupSiblings(THeadTreeNode* From, THeadTreeNode* To, int AHeight, const String& AText);
  void ForEachNode(const std::function<void(THeadTreeNode*)>& Proc);
  // The children in ring order.
  std::vector<THeadTreeNode*> Children() const;

  THeadTreeNode* Child = nullptr;
  TColumnEh* Column = nullptr;
  bool Drawed = false;
  String Text;
  int Height = 0;
  THeadTreeNode* Host = nullptr;
  THeadTreeNode* Next = this;
  int VLineWidth = 0;
  int Width = 0;
  int WIndent = 0;

private:
  bool InTree(const THeadTreeNode* Node) const { return Node == this || (Child != nullptr && Child->ContainsNode(Node)); }
};

// --- scroll-bar settings ---

enum TScrollBarVisibleModeEh { sbAlwaysShowEh, sbNeverShowEh, sbAutoShowEh };

// The grid's horizontal (kind 0) or vertical (kind 1) scroll bar: whether it shows and
// whether the grid follows the thumb while it is dragged.
class TDBGridEhScrollBar : public TPersistent {
  TRAVEL_CLASS(TDBGridEhScrollBar, TPersistent)
public:
  TDBGridEhScrollBar(TCustomDBGridEh* Grid, int Kind) : FGrid(Grid), FKind(Kind) {}
  void Assign(TPersistent* Source) override;
  bool Tracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }
  TScrollBarVisibleModeEh VisibleMode() const { return FVisibleMode; }
  void SetVisibleMode(TScrollBarVisibleModeEh Value);
  bool Visible() const { return FVisibleMode != sbNeverShowEh; }
  void SetVisible(bool Value) { SetVisibleMode(Value ? sbAutoShowEh : sbNeverShowEh); }
  int Kind() const { return FKind; }
  // Whether the bar shows on the grid's window now (an external bar: whether it is visible).
  bool BarShown() const;
  // The scroll information the bar shows: the external control's own, else the grid
  // window's horizontal or vertical bar; false when there is no window to ask.
  bool ReadScrollInfo(SCROLLINFO& Info) const;
  // A scroll-bar control that shows the grid's scrolling instead of the window's own bar.
  TScrollBar* ExtScrollBar() const { return FExtScrollBar; }
  void SetExtScrollBar(TScrollBar* Value);
  ~TDBGridEhScrollBar() override;

private:
  friend class TCustomDBGridEh;
  void ExternalBarWindowProc(TMessage& Message);
  TCustomDBGridEh* FGrid;
  int FKind;
  TScrollBar* FExtScrollBar = nullptr;
  TWndMethod FExtOwnProc;
  bool FTracking = false;
  TScrollBarVisibleModeEh FVisibleMode = sbAutoShowEh;
};

// The vertical bar: its visibility is set and stored by mode (always, never, as needed).
class TVertDBGridEhScrollBar : public TDBGridEhScrollBar {
  TRAVEL_CLASS(TVertDBGridEhScrollBar, TDBGridEhScrollBar)
public:
  explicit TVertDBGridEhScrollBar(TCustomDBGridEh* Grid) : TDBGridEhScrollBar(Grid, 1) {}
};

// Keys and colours every grid of the program reads each time it needs them.
extern TShortCut GridIncSearchKey;
extern TShortCut GridIncSearchNextKey;
extern TShortCut GridIncSearchPriorKey;
extern TShortCut GridCopyPreviousValueKey;
extern TShortCut GridFindDialogKey;
extern int GridIncSearchTimeout;
extern TColor GridIncSearchColor;
extern TColor GridIncSearchTextColor;
// The font of the sort-order numbers beside the titles' sort markers, shared by every grid
// (Arial, one pixel lower than a marker is high).
TFont* GridSortNumberFont();

// How a grid opens the find dialog: the grid, the text to find, a field name and a column
// list (both unused by the dialog), and whether the dialog is modal. The find dialog's unit
// fills it in when the program starts.
using TGridFindDialogProc = std::function<void(TCustomDBGridEh* Grid, const String& Text, const String& FieldName,
                                               TColumnsEhList* Columns, bool Modal)>;
extern TGridFindDialogProc GridFindDialogHook;

// What the grid shows as a hint over a point: a title's hint text, or a cell's full text in a
// tool tip laid exactly over the cell (screen coordinates).
struct TGridHintInfoEh {
  String HintStr;
  TRect CursorRect;  // client coordinates: the hint stays while the mouse is inside
  TPoint HintPos;
  int HintMaxWidth = 0;
  bool ToolTip = false;
  TFont* Font = nullptr;  // the cell's font for the tool tip
  // The grid decides the hint at this point: without a text no hint shows there (the
  // grid's own Hint neither).
  bool Applies = false;
};

using TDBGridEhClickEvent = std::function<void(TColumnEh* Column)>;

// The kinds of raw cell: the low byte the column's, the high byte the row's area.
enum TCellTypeEh : std::uint16_t {
  ctIndicatorColEh = 0x0000,
  ctDataColEh = 0x0001,
  ctTitleRowEh = 0x0000,
  ctSubTitleRowEh = 0x0100,
  ctDataRowEh = 0x0200,
  ctFillerRowEh = 0x0300,
  ctFooterRowEh = 0x0400
};

// --- the grid ---

// A part of the grid that the grid's factory operation makes when it is first needed. A
// constructor reaches no derived class's operations, so the parts are made just after it,
// by the factories of the grid's own class.
template <class T>
class TGridPartEh {
public:
  explicit TGridPartEh(TCustomDBGridEh* Grid) : FGrid(Grid) {}
  T* get() const;
  T* operator->() const { return get(); }
  bool Made() const { return FPart != nullptr; }
  void Set(std::unique_ptr<T> Part) { FPart = std::move(Part); }
  void reset() { FPart.reset(); }

private:
  TCustomDBGridEh* FGrid;
  std::unique_ptr<T> FPart;
};

class TCustomDBGridEh : public TCustomGrid {
  TRAVEL_CLASS(TCustomDBGridEh, TCustomGrid)
public:
  explicit TCustomDBGridEh(TComponent* AOwner = nullptr);
  ~TCustomDBGridEh() override;
  // Made by the class's factory: the parts are made now.
  void AfterConstruction() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TGridDataLinkEh* DataLink() const { return FDataLink.get(); }
  TDBGridColumnsEh* Columns() const { return FColumns.get(); }
  // The column defaults: a TDBGridEhColumnDefValuesEh, a lookup list's own kind in a lookup
  // list.
  TColumnDefValuesEh* ColumnDefValues() const { return FColumnDefValues.get(); }
  TColumnsEhList* VisibleColumns() const { return FVisibleColumns.get(); }
  TColumnsEhList* SortMarkedColumns() const { return FSortMarkedColumns.get(); }

  TDataGridOptions Options() const { return FOptions; }
  void SetOptions(TDataGridOptions Value);
  TDataGridOptionsEh ExtendedOptions() const { return FExtendedOptions; }
  void SetExtendedOptions(TDataGridOptionsEh Value);
  TDBGridEhAllowedOperations AllowedOperations() const { return FAllowedOperations; }
  void SetAllowedOperations(TDBGridEhAllowedOperations Value) { FAllowedOperations = Value; }
  TDBGridEhAllowedSelections AllowedSelections() const { return FAllowedSelections; }
  void SetAllowedSelections(TDBGridEhAllowedSelections Value) { FAllowedSelections = Value; }
  TEditActionsEh EditActions() const { return FEditActions; }
  void SetEditActions(TEditActionsEh Value) { FEditActions = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Whether the grid paints the contents of data and footer cells itself (on by default).
  // Off, it prepares each cell's font, colours and text as usual and leaves the painting to
  // the drawing events (OnDrawColumnCell, OnDrawDataCell, OnDrawFooterCell).
  bool DefaultDrawing() const { return FOwnDefaultDrawing; }
  void SetDefaultDrawing(bool Value);
  // The input method of the grid's window. When a column becomes current or the grid takes
  // the focus they become the ones the grid had when its window was made, or the current
  // column's own where it has them, and go to the cell editor; losing the focus, they are
  // reset (imDontCare, no name).
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value) { FImeMode = Value; }
  const String& ImeName() const { return FImeName; }
  void SetImeName(const String& Value) { FImeName = Value; }
  bool Flat() const { return FFlat; }
  // The themed look: the platform's visual styles on, a grid that is not flat, raised fixed
  // cells and lines both ways. Fixed cells then take the theme's header background.
  bool ThemedLook() const;
  void SetFlat(bool Value);
  int CellTextMargin() const { return FFlat ? 2 : 4; }
  // Rows high enough for more than one line of the grid's font let cells wrap their text.
  bool AllowWordWrap();
  TFont* TitleFont() const { return FTitleFont.get(); }
  // The images titles show in place of their captions (a title's ImageIndex).
  TImageList* TitleImages() const;
  void SetTitleImages(TImageList* Value);
  void SetTitleFont(TFont* Value);
  TFont* FooterFont() const { return FFooterFont.get(); }
  void SetFooterFont(TFont* Value);
  TColor FooterColor() const { return FFooterColor; }
  void SetFooterColor(TColor Value);
  int FooterRowCount() const { return FFooterRowCount; }
  void SetFooterRowCount(int Value);
  bool UseMultiTitle() const { return FUseMultiTitle; }
  void SetUseMultiTitle(bool Value);
  int TitleTreeMargin() const { return FTitleTreeMargin; }
  virtual void SetTitleTreeMargin(int Value);
  // Columns frozen at the left beside the indicator.
  int FrozenCols() const { return FFrozenCols; }
  void SetFrozenCols(int Value);
  // Rows as lines of text (added to RowHeight); titles as lines of text plus pixels.
  int RowLines() const { return FRowLines; }
  void SetRowLines(int Value);
  int TitleHeight() const { return FTitleHeight; }
  void SetTitleHeight(int Value);
  int TitleLines() const { return FTitleLines; }
  void SetTitleLines(int Value);
  // Whether the user may size the rows by dragging a row border in the indicator.
  bool RowSizingAllowed() const { return FRowSizingAllowed; }
  void SetRowSizingAllowed(bool Value);
  int RowHeight() const { return FRowHeight; }
  void SetRowHeight(int Value);
  bool MemoAsText() const { return FMemoAsText; }
  void SetMemoAsText(bool Value);
  int MinAutoFitWidth() const { return FMinAutoFitWidth; }
  void SetMinAutoFitWidth(int Value) { FMinAutoFitWidth = Value; RebuildLayout(); }
  bool AutoFitColWidths() const { return FAutoFitColWidths; }
  void SetAutoFitColWidths(bool Value);
  bool UpdateFieldDisplayWidth() const { return FUpdateFieldDisplayWidth; }
  void SetUpdateFieldDisplayWidth(bool Value) { FUpdateFieldDisplayWidth = Value; }
  bool InDataLinkLayout() const { return FInDataLinkLayout; }
  TSTDBGridEhFilter* STFilter() const { return FSTFilter.get(); }
  TDBGridEhSumList* SumList() const { return FSumList.get(); }
  TDBGridEhSelection* Selection() const { return FSelection.get(); }
  TBookmarkListEh* SelectedRows() const { return FSelectedRows.get(); }
  int IndicatorCols() const { return FIndicatorCols; }
  int HeaderRows() const { return FHeaderRows; }
  int TitleRows() const { return FHeaderRows; }
  int LayoutLockCount() const { return FLayoutLock; }
  int LayoutUpdateCount() const { return FUpdateLayoutCount; }
  // Number of layouts made so far.
  int LayoutCount() const { return FLayoutCount; }
  // What a raw cell is (a TCellTypeEh column kind or'ed with a row area); AreaCol becomes
  // the data column (-1 in the indicator), AreaRow the row within its area (0 in the filler
  // row). A row above the records that is neither a title nor a sub-title row is an error.
  std::uint16_t GetCellType(int ACol, int ARow, int& AreaCol, int& AreaRow);

  // Layout control.
  void BeginLayoutLock() { ++FLayoutLock; }
  void EndLayoutLock();
  void BeginUpdateLayout();
  void EndUpdateLayout();
  void DropUpdateLayout();
  bool TryBeginUpdateLayout();
  virtual void RebuildLayout();
  // A layout once the current message is done (a private message to the grid's window).
  void DeferLayout();
  void RebuildSortList();

  // Columns and records.
  int RawToDataColumn(int RawCol) const { return RawCol - FIndicatorCols; }
  int DataToRawColumn(int DataCol) const { return DataCol + FIndicatorCols; }
  int SelectedIndex() const { return RawToDataColumn(Col()); }
  void SetSelectedIndex(int Value) { SelectDataColumn(Value); }
  int GridCurrentRawColumn() const { return Col(); }
  int GridCurrentColumnIndex() const { return SelectedIndex(); }
  // The client rectangle a block of raw cells covers (empty when none of it shows), and a
  // repaint of just that block.
  TRect CellsBoxRect(const TGridRect& Cells) { return BoxRect(Cells.Left, Cells.Top, Cells.Right, Cells.Bottom); }
  // The data area: the cells that scroll both ways, right of the indicator and the frozen
  // columns, below the title and filter rows, down to the last row that shows a record
  // (the filler and footer rows lie outside it). DataCellRange gives them as raw cells
  // (Bottom = Top - 1 while no record shows); DataRect the client rectangle they take on
  // screen, each with the grid lines after it, as the mouse counts a line to the cell
  // before it (no higher than the title and filter rows while no record shows).
  TGridRect DataCellRange() const;
  TRect DataRect();
  void InvalidateCellBlock(const TGridRect& Cells);
  TField* SelectedField();
  void SelectDataColumn(int DataCol);
  void SelectColumnByField(TField* Field);
  void InvalidateColumn(TColumnEh* Column);
  void InvalidateFooter();
  // The cell editor is laid out again over its cell; the filter editor follows its cell too,
  // and shows only while no cells are selected.
  void RefreshEditor();
  // The cell editor is to be shown all the time: always shown by the options, and not
  // standing aside for the filter row's editor.
  virtual bool CanShowEditorAlways() const;
  // The filter row's editor: over one filter cell at a time.
  void StartFilterEdit(int DataCol);
  void StopFilterEdit();
  // Start: edits the current column's filter (a grid selecting rows: the filter cell edited
  // last while it is in view, else the first one from the left of the view); otherwise
  // stops. Whether a filter is being edited afterwards.
  bool StartOrStopFilterEdit(bool Start);
  // Whether the filter editor shows over its cell (not while cells are selected).
  virtual bool FilterEditorShowing();
  bool FilterEditing() const { return FFilterEditing; }
  // The data column whose filter is (or was last) edited.
  int FilterColumn() const { return FFilterCol; }
  TInplaceFilterEditEh* FilterEditor() const { return FFilterEdit; }
  // Whether the column shows a filter cell in the filter row.
  bool HasFilterCell(int DataCol) const;
  // The background of the filter cells and their editor.
  TColor FilterCellColor() const;
  // Clears every column's filter (and stops editing one).
  void ClearFilter();
  // The editor's text becomes the column's filter expression.
  virtual void StoreFilterText(int DataCol);
  void ShowEditor() override;
  // An open drop-down of the editor closes with it.
  void HideEditor() override;
  // The cell editor's ellipsis button (or Ctrl+Enter on it) was pressed.
  virtual void EditButtonClick();
  TNotifyEvent OnEditButtonClick;
  // Before a title bound to a field is painted: its background and sort marker may change.
  std::function<void(TObject* Sender, TColumnEh* Column, TFont* AFont, TColor& Background, TSortMarkerEh& SortMarker,
                     bool IsDown)>
      OnGetBtnParams;
  // A column was dragged to another place (raw column indexes).
  std::function<void(TObject* Sender, int FromIndex, int ToIndex)> OnColumnMoved;
  // Whether a click or a scroll first moves the focus into the grid (on by default).
  bool AcquireFocusOnClick() const { return FAcquireFocusOnClick; }
  void SetAcquireFocusOnClick(bool Value) { FAcquireFocusOnClick = Value; }
  // Moves the focus into the grid when it should; false when the grid could not take it
  // (the press or scroll is then dropped).
  virtual bool AcquireFocus();
  // The column the current cell belongs to (nullptr when none).
  TColumnEh* CurrentColumn() const;
  // The text the in-place editor keeps for the current cell.
  const String& EditText() const { return FEditText; }
  // The cell parameters the edit-mode handlers gave the cell when its edit text was last
  // read (GetEditText): the editor takes its colour, image and read-only state from them.
  const TColCellParamsEh& EditCellParams() const { return FEditParams; }
  // The key a lookup cell's editor holds for the current cell (the key fields' values, an
  // array for several): read with the cell's text, changed by typing or choosing in the
  // cell, and written into the key fields only with the cell's text (UpdateData). Null for
  // other cells.
  const Variant& EditValue() const { return FEditValue; }
  // A lookup cell's text and key as the user chose them; the edit is marked modified.
  void SetLookupEdit(const String& Text, const Variant& Key);
  void SaveTopPosition();
  void RestoreTopPosition();
  // The text a footer cell shows.
  virtual String FooterCellText(int DataCol, int Row);
  // Sorting and the filter row through the data service (or the grid's own handlers).
  void ApplySorting();
  void ApplyFilter();
  // The program's data service filters the data set (the grid does not paint meanwhile).
  virtual void DefaultApplyFilter();
  bool HasDataSet() const;

  // A reader has set every property: the sum list starts and the layout is made.
  void Loaded() override;
  // A stored grid keeps its own columns (not the ones made from the fields) as "Columns".
  void DefineProperties(TFiler* Filer) override;
  void Dispatch(TMessage& Message) override;
  // With automatic dragging and several rows to select, a press on the selection waits for
  // the first mouse move to drag it; a press elsewhere selects as usual.
  void WndProc(TMessage& Message) override;
  // After the window's own handling of a right-button release over a column's cell, the
  // column's popup menu (with AutoPopup) shows at the mouse, for the grid.
  void DefaultHandler(TMessage& Message) override;

  // Data link notifications.
  virtual void DataLinkActivated(bool Active);
  virtual void DataChanged();
  virtual void RecordChanged(TField* Field);
  virtual void RecordWindowScrolled(int Distance);
  virtual void EditingChangedIndicator();
  virtual void UpdateData();

  // The record window. Data row r shows buffer record r of the data link at raw row
  // HeaderRows + r; scrolling moves the data set.
  int VisibleDataRowCount();
  // The records the data rows show: the link's window, or every record in the whole view.
  int WindowRecordCount() const;
  int DataRowCount() const;
  // Sizes the link's buffer to the rows that fit and the raw rows to the buffer.
  virtual void SyncRowCount();
  // Makes the raw row of the link's active record current.
  virtual void UpdateActive();
  virtual void UpdateVertScrollBar();
  virtual void UpdateHorzScrollBar();
  // Makes another record of the window readable through the fields (EndRecordPeek puts
  // the current one back).
  void BeginRecordPeek(int DataRow);
  void EndRecordPeek();
  bool RowIsCurrent(int DataRow) const;
  // The data row whose record the fields read now: the one peeked at, else the current one.
  int ReadableDataRow() const;
  // The style deciding selection colours (the default style unless another is set).
  TDBGridEhStyle* Style() const { return FStyle; }
  void SetStyle(TDBGridEhStyle* Value);
  // The whole-data-set view of a data set that offers the memory-table interface.
  bool UseMemTable() const { return FUseMemTable; }
  void SetUseMemTable(bool Value);
  IMemTableEh* MemTable() const { return FMemTable; }
  bool FullScrollView() const { return FMemTable != nullptr && FFooterRowCount == 0; }
  bool TreeView() const { return FullScrollView() && FMemTable->IsTree(); }
  // Whether a client point lies in the tree part of a cell; Acting toggles the node when the
  // point is on its button.
  virtual bool TreeButtonHit(int X, int Y, bool Acting);
  // Expands (1), collapses (0) or toggles (-1) the current record's node.
  void SetCurrentNodeExpanded(int Mode);
  // Scrolls the view to a top row kept within the rows.
  void SetTopRowSafely(int Row);
  TDBGridEhScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  TVertDBGridEhScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  // Whether the selection shows as active: the grid or one of its editors has the focus.
  virtual bool SelectionActive();
  // Repaints the cells of the current selection.
  virtual void InvalidateSelection();
  // The scroll information last put on the vertical bar.
  const SCROLLINFO& VertScrollInfo() const { return FVertInfo; }

  // Selection gestures.
  void SelectMove(bool Select, int Distance, bool RowsOnly, bool Jump);
  void SelectColumn(int RawCol, int Step, bool Extend);
  // A column became current: its input method settings apply, then OnColEnter.
  virtual void ColEnter();
  void ResetSelection();
  // Whether the user may make a selection of that shape now: none always; the others only
  // with dgoMultiSelect and the shape allowed, and no rectangle or columns with dgoRowSelect.
  bool SelectionAllowed(TDBGridEhSelectionType Type) const;
  // Ends what a press set going: the auto-scroll timer, a row range being dragged, a title
  // shown pressed and the mouse capture.
  void StopTracking();
  // At design time the columns are the data set's fields, made again at every layout.
  bool DesignsDefaultColumns() const;
  // Whether the mouse (X in the grid's own layout) is on a frozen column's sizing zone.
  bool OverFrozenBorder(int X, int Y);

  // Incremental search in the current column.
  void IncrementalSearch(const String& Text, int Timeout, int Mode);
  void StopIncrementalSearch();
  // The search's timer: started anew with the search's timeout (none when it is negative),
  // it ends the search when it fires; stopped, the search goes on until another key ends it.
  void StartSearchTimer();
  void StopSearchTimer();
  // Copies the value of the record above into the current cell (a lookup cell: its key) and
  // shows it in the editor, all selected.
  void Ditto();
  bool InIncSearch() const { return FInIncSearch; }
  const String& IncSearchText() const { return FIncSearchText; }

  // Sort markers changed by the user: the data set is sorted now (OnSortMarkingChanged, or
  // DefaultApplySorting).
  virtual void SortMarkingChanged();
  // The program's data service sorts the data set by the sort-marked columns.
  virtual void DefaultApplySorting();
  bool CtrlSortPending() const { return FCtrlSortPending; }
  // Titles Ctrl-clicked while Ctrl is held are sorted by once Ctrl is let go; when the
  // focus leaves for a window other than the grid and its cell editor, the release goes
  // there, so they are sorted by now. NewFocus is the window that gets the focus.
  void ApplyPendingSortOnFocusLoss(HWND NewFocus);
  // The column title pressed as a button now (nullptr when none).
  TColumnEh* PressedTitle() const { return FTitlePressed && FPressedShown ? FPressedColumn : nullptr; }
  // The mouse arranges the columns now: a title is held (a press that may become a move), or
  // a column is being moved or sized.
  bool ArrangingColumns() const {
    return FTitlePressed || GridState() == gsColMoving || GridState() == gsColSizing || GridState() == gsRowSizing;
  }

  // Clipboard commands on the selection.
  bool CanCopy();
  bool CanCut();
  bool CanPaste();
  bool CanDelete();
  bool CanSelectAll();
  // The host form's data-set actions, and its edit actions while the grid has the focus.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  // The find dialog, opened on the given text.
  void ShowFindDialog(const String& Text = String());
  // Whether the grid may edit the current record or insert one (asked by columns and editors).
  bool CanEditOrInsert();
  virtual bool FindDialogModal() const { return true; }

  // The hint over a client point; false when there is none.
  bool CellHint(TPoint ClientPos, TGridHintInfoEh& Info);
  // The font handed to the tool-tip window: nil until the first tool tip is considered,
  // then the font of the cell the last one was for.
  TFont* ToolTipsFont() const { return FToolTipsFont.get(); }
  // The delay before the hint over a client point shows: 0 over a cell that shows its tool
  // tip at once, else DefaultPause.
  int HintShowPause(TPoint ClientPos, int DefaultPause);

  // The title tree while multi-level titles are used (the root, "Root").
  THeadTreeNode* HeadTree() const { return FHeadTree.get(); }
  THeadTreeNode* TitleLeaf(int ColumnIndex) const {
    return ColumnIndex >= 0 && ColumnIndex < static_cast<int>(FTitleLeaves.size()) ? FTitleLeaves[ColumnIndex] : nullptr;
  }
  // Sets the heights of the bands below the node; returns their total.
  int SetTitleHeights(THeadTreeNode* Node);

  // Fits a column's width to its title, every record's text and its footers.
  void OptimizeColumnWidth(TColumnEh* Column);
  void OptimizeColsWidth(TColumnsEhList* Columns);

  TGetCellEhParamsEvent OnGetCellParams;
  TGetFooterParamsEvent OnGetFooterParams;
  TNotifyEvent OnApplyFilter;
  TNotifyEvent OnSortMarkingChanged;
  TNotifyEvent OnSumListRecalcAll;
  TNotifyEvent OnSumListAfterRecalcAll;
  TNotifyEvent OnColEnter;
  TNotifyEvent OnColExit;
  // After a data cell is drawn: the cell, its field (default columns only) or its column.
  std::function<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawStateEhs State)> OnDrawDataCell;
  TDrawColumnEhCellEvent OnDrawColumnCell;
  std::function<void(TObject* Sender, int DataCol, int Row, TColumnEh* Column, const TRect& Rect,
                     TGridDrawStateEhs State)>
      OnDrawFooterCell;
  TTitleEhClickEvent OnTitleBtnClick;
  TCheckTitleEhBtnEvent OnCheckButton;
  TDBGridEhClickEvent OnTitleClick;
  TDBGridEhClickEvent OnCellClick;
  TNotifyEvent OnColWidthsChanged;

protected:
  // The filter editor's list, width and rows and text for the column, when editing starts
  // there.
  virtual void PrepareFilterEditor(int DataCol);
  // The filter editor, made on first use (a child control the grid owns).
  virtual TInplaceFilterEditEh* MakeFilterEditor();
  // The factories of the grid's parts: the column defaults, the columns, and the scroll-bar
  // settings (Kind 0 horizontal, 1 vertical, which must be a TVertDBGridEhScrollBar).
  virtual std::unique_ptr<TColumnDefValuesEh> CreateColumnDefValues();
  virtual std::unique_ptr<TDBGridColumnsEh> CreateColumns();
  virtual std::unique_ptr<TDBGridEhScrollBar> CreateScrollBar(int Kind);
  // What the mouse and the painting tell a derived grid (each fires its event when set).
  virtual void CellClick(TColumnEh* Column);
  virtual void TitleClick(TColumnEh* Column);
  virtual void TitleBtnClick(int ACol, TColumnEh* Column);
  // Whether a press on the title of data column ACol may act as a button.
  virtual void CheckTitleButton(int ACol, TColumnEh* Column, bool& Enabled);
  // The current column is about to change.
  virtual void ColExit();
  // A data cell is painted (the column's, and, for default columns, the field's event).
  virtual void DrawColumnCell(const TRect& Rect, int DataCol, TColumnEh* Column, TGridDrawStateEhs State);
  virtual void DrawDataCell(const TRect& Rect, TField* Field, TGridDrawStateEhs State);
  // The font and background of a data cell, and the look and text of a footer cell, before
  // they are painted or measured.
  virtual void GetCellParams(TColumnEh* Column, TFont* AFont, TColor& Background, TGridDrawStateEhs State);
  virtual void GetFooterParams(int DataCol, int Row, TColumnEh* Column, TFont* AFont, TColor& Background,
                               TAlignment& Alignment, TGridDrawStateEhs State, String& Text);
  // The rows above the sub-title rows (the title row when titles are shown), and the
  // sub-title rows under them (the filter row when it shows; a derived grid adds its own).
  virtual int FirstSubTitleRow() const;
  virtual int SubTitleRowCount() const;
  // Whether a raw cell gets a raised (or, highlighted, sunken) frame.
  virtual bool CellHas3DFrame(int ACol, int ARow, TGridDrawState AState);
  // Whether a raw cell belongs to the selection (Bookmark: the record of a data row).
  virtual bool CellInSelection(int ACol, int ARow, const TBookmarkStr& Bookmark, int DataCol);
  // The colours of a fixed cell drawn selected (gdSelected in AState): indicator, title,
  // filter, footer and filler cells; true when it changed them.
  virtual bool FixedCellColors(int ACol, int ARow, TGridDrawState AState, TFont* AFont, TColor& Background);
  // A fixed cell under the titles that is not the indicator's: the filter row, or a derived
  // grid's own rows there.
  virtual void DrawFixedCell(int ACol, int ARow, TRect ARect, TGridDrawState AState);
  // Whether the current row of a grid selecting whole rows gets a focus frame.
  virtual bool ShowsRowFocusFrame();
  // The sunken edge a flat grid draws around its window.
  virtual void PaintFlatBorder();
  // A resize made during a layout lock, now that the lock is gone.
  virtual void ApplyPendingSize();
  void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Builds default columns, sizes the raw grid and the visible-column list.
  virtual void InternalLayout();
  // Tells the data link which fields the columns show, in column order.
  virtual void DefineFieldMap();
  // Each column's raw width and whether Tab stops in it.
  virtual void SetColumnAttributes();
  // The fields a grid without customized columns shows (the data set's visible fields).
  virtual void GetDatasetFieldList(TDataSet* DataSet, std::vector<TField*>& Fields);
  // The colours of the data cell being drawn (the data link's active record); true when it
  // is drawn highlighted.
  virtual bool DataCellColors(TColumnEh* Column, int DataCol, TFont* AFont, TColor& Background,
                              TGridDrawStateEhs& State);
  void ColWidthsChanged() override;
  void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                       TGridDrawInfo& FixedInfo) override;
  void ChangeScale(int M, int D) override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void TopLeftChanged() override;
  void TimedScroll(TGridScrollDirections Direction) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  // Whether a character typed now searches rather than edits.
  bool TypingSearches();
  // While a filter cell is edited a typed character goes to its editor: whether it went.
  bool FilterEditorTakesChar(char32_t Key);
  // While a filter cell is edited the focus goes on to its editor (unless it came from it).
  void FocusFilterEditor(HWND From);
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
  void CreateWnd() override;
  // A flat grid drops the window's own border and draws a one-pixel sunken edge instead.
  void CreateParams(TCreateParams& Params) override;
  void DoExit() override;
  bool CanEditShow() override;
  bool CanEditAcceptKey(char32_t Key) override;
  bool CanEditModify() override;
  String GetEditMask(int ACol, int ARow) override;
  String GetEditText(int ACol, int ARow) override;
  // The field's side of the cell's edit text and key, before the handlers see it.
  void ReadEditCell(TColumnEh* Column);
  int GetEditLimit() override;
  void SetEditText(int ACol, int ARow, const String& Value) override;
  TInplaceEdit* CreateEditor() override;
  void Paint() override;
  virtual void WMVScroll(int Code, int Pos);
  // Spreads the client width over the columns in proportion to their AutoFitWidth.
  void AutoFitPass();
  // Sizing a column without live resizing: a dotted line drawn by XOR follows the mouse, and
  // the width is set on release. Drawing the line again takes it away.
  void DrawSizingLine(int X);
  void EndSizingLine();
  bool FSizingLineShown = false;
  int FSizingLinePos = 0;
  void WMHScroll(int Code, int Pos);
  virtual void AutoScrollTick();
  void PasteByKey();
  // The raw column the current cell keeps when the record window moves the current row.
  int ColumnKeptOnRecordMove() const;
  // The record moves of Down and Up without Shift, which Tab also makes past the last and
  // the first column: an appended record left untouched stays (Down at its end) or goes
  // (Up), and Down past the last record appends one when the grid may.
  void StepDownRecord(bool Select);
  void StepUpRecord(bool Select);
  // The auto-scroll timer: set when it is not running, set again only for another interval.
  void StartAutoScrollTimer(int Interval);
  void StopAutoScrollTimer();
  // A tick of a column drag past the data area: the grid scrolls a column towards the mouse
  // and the column selection follows.
  void AutoScrollColumns();
  // Cell painting pieces.
  // The indicator of a raw row: the record's state on a data row (DataRow, -1 elsewhere).
  void DrawIndicatorCell(TRect ARect, int ARow, int DataRow, int Margin);
  // Cells of a right-to-left grid are drawn as shown, their parts mirrored: a part laid
  // out within a cell as for left to right, and a text alignment, as they show.
  TRect ShownInCell(const TRect& Cell, const TRect& Part) const;
  TAlignment ShownAlignment(TAlignment Alignment) const;
  void DrawTitleCell(TRect ARect, int DataCol, bool Highlight);
  // Whether raw row ARow is the filter row and DataCol one of its columns' cells.
  bool InFilterRow(int ARow, int DataCol) const;
  // A cell of the filter row: the filter's text with its drop-down button, or for a column
  // whose filter is hidden the title's colour.
  void DrawFilterCell(int ACol, int ARow, TRect ARect, TGridDrawState AState);
  // A record's cell: data row DataRow of data column DataCol.
  void DrawRecordCell(TRect ARect, int DataCol, int DataRow, TGridDrawState AState);
  // Clip: where it may paint (the cell when none).
  void DrawThemedFixedBackground(const TRect& Cell, bool Pressed, const TRect* Clip = nullptr);
  // The column's own button and its visible extra buttons, side by side from Area's left.
  void DrawCellButtons(const TRect& Cell, TRect Area, TColumnEh* Column, TColor Background);
  void DrawFooterCell(TRect ARect, int ARow, int DataCol, int FooterRow);
  bool IsCellSelectedByGrid(int DataCol, const TBookmarkStr& Bookmark);
  // The text of the column in the current record as the grid shows it.
  String CellText(TColumnEh* Column);
  int LineOfRows() const;
  // The data area in the grid's own left-to-right layout, where the mouse code measures.
  TRect LogicalDataRect() { return MirrorRect(DataRect()); }
  // Where a press selects columns (the bottom of a title) or rows (the indicator).
  bool InColumnSelectZone(int X, int Y);
  bool InRowSelectZone(int X, int Y);
  // The tree part of a cell of the first column on the canvas (the record peeked or
  // current); the rectangle's left moves past it.
  virtual void DrawTreeArea(TCanvas* ACanvas, TRect& ARect, TColor Background);

private:
  template <class>
  friend class TGridPartEh;
  friend class TColumnEh;
  friend class TDBGridColumnsEh;
  friend class TDBGridEhExport;
  friend class TGridDataLinkEh;
  // Makes the parts by the factories, once.
  void MakeParts();
  // A raised edge (sunken when Highlighted or Pressed) on the sides the flags ask for: all
  // four with both; a flat grid edges only the top and left and fills the rest with the
  // brush's colour.
  void DrawCellFrame(TRect R, bool RightBottom, bool LeftTop, bool Highlighted, bool Pressed);
  // The lines of one region of cells (raw columns from FirstCol, rows from FirstRow, laid
  // out within X0..X1, Y0..Y1): the lines whose option is on in LineColor, the others in
  // Background.
  void DrawRegionLines(int FirstCol, int FirstRow, int X0, int Y0, int X1, int Y1, TColor LineColor,
                       TColor Background, bool Vert, bool Horz, const TGridDrawInfo& Info);
  bool FPartsMade = false;
  // Whether the selection was last painted as active.
  bool FSelectionActiveShown = false;
  // The focus came to or left the grid or one of its editors: the selection is painted
  // again when it shows otherwise now.
  void SelectionFocusChanged();
  // Set while the titles and footers take the font the grid took from its parent.
  bool FFontFromParent = false;
  bool FResizePending = false;
  // The own horizontal bar is put aside (hidden settings or an external bar).
  bool FHorzBarAside = false;
  // Sizes the rows and scroll bars to the client area after a change of its size.
  void SizeToClient();
  friend class TDBGridInplaceEdit;
  friend class TDBGridEhScrollBar;
  void RebuildVisibleColumns();

  TDBGridEhAllowedOperations FAllowedOperations{aoInsertEh, aoUpdateEh, aoDeleteEh, aoAppendEh};
  TDBGridEhAllowedSelections FAllowedSelections{SelectionRows, SelectionRectangle, SelectionColumns, SelectionAll};
  std::unique_ptr<TBookmarkListEh> FSelectedRows;
  TGridPartEh<TColumnDefValuesEh> FColumnDefValues{this};
  TGridPartEh<TDBGridColumnsEh> FColumns{this};
  std::unique_ptr<TGridDataLinkEh> FDataLink;
  TEditActionsEh FEditActions;
  bool FOwnDefaultDrawing = true;
  TImeMode FImeMode = imDontCare, FSavedImeMode = imDontCare;
  String FImeName, FSavedImeName;
  // The grid's input method settings from its saved ones and the current column's.
  void UpdateIme();
  bool FFlat = false;
  TColor FFooterColor = clWindow;
  std::unique_ptr<TFont> FFooterFont;
  bool FInDataLinkLayout = false;
  int FUpdateLayoutCount = 0;
  TDataGridOptions FOptions;
  TDataGridOptionsEh FExtendedOptions;
  bool FReadOnly = false;
  std::unique_ptr<TDBGridEhSelection> FSelection;
  std::unique_ptr<TFont> FTitleFont;
  TObjectRef FTitleImages;
  // A change of the title images' list repaints the titles.
  std::unique_ptr<TChangeLink> FTitleImagesLink;
  bool FAcquireFocusOnClick = true;
  int FIndicatorCols = 1;
  int FHeaderRows = 1;
  int FLayoutLock = 0;
  std::unique_ptr<TSTDBGridEhFilter> FSTFilter;
  bool FAutoFitColWidths = false;
  int FFooterRowCount = 0;
  std::unique_ptr<TColumnsEhList> FSortMarkedColumns;
  std::unique_ptr<TDBGridEhSumList> FSumList;
  bool FUpdateFieldDisplayWidth = true;
  bool FUseMultiTitle = false;
  std::unique_ptr<TColumnsEhList> FVisibleColumns;
  int FTitleTreeMargin = 10;
  TBookmarkStr FSavedTopBookmark;
  int FLayoutCount = 0;
  int FRowHeight = 0;
  bool FMemoAsText = false;
  void FontSettingChanged(bool Titles);
  // Record window and scrolling.
  TGridPartEh<TDBGridEhScrollBar> FHorzScrollBar{this};
  TGridPartEh<TVertDBGridEhScrollBar> FVertScrollBar{this};
  SCROLLINFO FVertInfo{};
  bool FVertInfoSet = false;
  // The vertical bar's visible mode the bar was last set for.
  TScrollBarVisibleModeEh FVertModeApplied = sbAutoShowEh;
  int FPeekSaved = -1;
  bool FThumbTracking = false;
  // Whether the grid stood at its leftmost position at the last scroll.
  bool FScrolledLeftmost = true;
  bool FSearchPositioning = false;
  bool FInUpdateActive = false;
  bool FInDesignRecount = false;
  // Mouse gestures: 0 none, 1 rows, 2 columns, 3 rectangle.
  int FDragKind = 0;
  bool FTracking = false;
  bool FCellTracking = false;
  bool FRowRangeInProgress = false;
  bool FRowRangeValue = false;
  TBookmarkStr FRowRangeAnchor;
  bool FToggleSelection = false;
  TPoint FLastMouse{};
  TShiftState FLastShift;
  bool FAutoScrollTimer = false;
  int FAutoScrollInterval = -1;
  // Title buttons.
  bool FTitlePressed = false;
  bool FPressedShown = false;
  TColumnEh* FPressedColumn = nullptr;
  TPoint FPressPoint{};
  bool FCtrlSortPending = false;
  bool FPlatformMouse = false;
  bool FRightTitlePress = false;
  // Automatic dragging: a press is being handled as one that may drag the selection, and a
  // press on the selection waits for the first move to start the drag.
  bool FMouseDownOnSelection = false;
  bool FSelectionDragPending = false;
  TPoint FMouseDownPoint{};
  bool FRowSizingAllowed = false;
  // Incremental search.
  bool FInIncSearch = false;
  String FIncSearchText;
  int FIncSearchTimeout = -1;
  bool FColChanging = false;
  String FEditText;
  Variant FEditValue;
  // Whether the user gave the lookup cell a key since it was read, and the text it was read
  // with: a cell left as it was read writes nothing.
  bool FEditValueChanged = false;
  String FEditTextRead;
  TColCellParamsEh FEditParams;
  // While above 0 the grid paints nothing.
  int FPaintSuspended = 0;
  // The width of the flat border around the client area.
  int FFlatBorderInset = 0;
  // Filter row editing.
  int FFilterCol = -1;
  bool FFilterEditing = false;
  bool FFilterPreparing = false;
  TInplaceFilterEditEh* FFilterEdit = nullptr;  // a child control, owned by the grid
  std::unique_ptr<TFilterEditHolderEh> FFilterHolder;
  TPoint FFilterPressPoint{};
  DWORD FFilterClickTime = 0;
  // The codes of the filter editor's list entries (0 for a value of the column).
  std::vector<int> FFilterItemCodes;
  void PositionFilterEditor(bool Refocus);
  // The grid underneath keeps the cell editor shown by itself only while no filter cell is
  // edited: its own moves and focus changes would otherwise bring it back over the filter
  // row's editor.
  void SyncAlwaysShownEditor();
  void FillFilterList(int DataCol);
  void FilterItemChosen(bool& Accept);
  void FilterEditKeyDown(Word& Key, TShiftState Shift);
  // The next column with a filter cell from DataCol in Step's direction (-1 when none).
  int NextFilterColumn(int DataCol, int Step, bool Wrap) const;
  // What the filter editor shows for the column's filter: the list's text for the key the
  // filter found, else the text as typed.
  String FilterEditorText(int DataCol) const;
  // The column's filter text was set: the editor over its cell follows it.
  void FilterTextChanged(TColumnEh* Column);
  // Set while the grid hands the mouse wheel to an open list or to the filter editor,
  // which may hand it back.
  bool FWheelRouting = false;
  friend class TFilterEditHolderEh;
  friend class TInplaceFilterEditEh;
  friend class TSTColumnFilterEh;
  // The data cell a press on a check box or image started in (-1, -1 when none), and
  // whether that press was a double click.
  TGridCoord FCheckClickCell{-1, -1};
  bool FCheckClickDouble = false;
  std::unique_ptr<TFont> FToolTipsFont;
  int FMinAutoFitWidth = 0;
  bool FUseMemTable = true;
  IMemTableEh* FMemTable = nullptr;
  bool FMemPeek = false;
  int FMemPeekRow = -1;
  bool FFetching = false;
  void LookupMemTable();
  void FullScrollSyncRowCount();
  // Asks for a layout once the messages waiting now are handled (one request at a time).
  void PostLayout();
  // Updates the vertical bar; fitted columns are laid out again when the bar came or went.
  void UpdateVertScrollBarAndFit();
  void FullScrollUpdateActive();
  void FetchRowsToFillView();
  void ToggleNodeAt(int DataRow, int Mode);

  // The width of the tree part before the current record's text in the column: its level
  // times the node width in the first visible column of a tree view, else 0.
  int CurrentTreeIndent(TColumnEh* Column);
  int MaxTopRow();
  int MaxLeftCol();
  int FFrozenCols = 0, FRowLines = 0, FTitleHeight = 0, FTitleLines = 0;
  std::unique_ptr<THeadTreeNode> FHeadTree;
  std::vector<THeadTreeNode*> FTitleLeaves;
  void BuildTitleTree();
  void DrawTitleBands(TRect ARect, THeadTreeNode* Leaf, bool Highlight);
  TDBGridEhStyle* FStyle = nullptr;
};

template <class T>
T* TGridPartEh<T>::get() const {
  if (!FPart) FGrid->MakeParts();
  return FPart.get();
}

class TDBGridEh : public TCustomDBGridEh {
  TRAVEL_CLASS(TDBGridEh, TCustomDBGridEh)
public:
  using TCustomDBGridEh::TCustomDBGridEh;
};
