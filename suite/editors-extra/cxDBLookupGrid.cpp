/*
 * Shows the fields of a data set in the lookup grid's columns. A column does not hold its field or
 * field name itself: both are looked up in the data controller under the column's index, and
 * caption, width and editor defaults are derived from the field found there. When the data
 * changes, the grid first hands the fields to the columns' defaults providers and then lets the
 * base react. In grid mode over a data set with record numbers, the vertical scroll bar works on
 * the data set's record position instead of the loaded rows.
 */
#include "suite/editors-extra/cxDBLookupGrid.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/StringList.h"
#include "suite/data/cxTryFinally.h"
#include "suite/editors-extra/cxEditRegisteredRepositoryItems.h"

TRAVEL_IMPLEMENT_CLASS(TcxLookupDBGridDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
TRAVEL_IMPLEMENT_CLASS(TcxLookupDBGridColumn, TcxLookupGridColumn)
TRAVEL_IMPLEMENT_CLASS(TcxLookupGridDBDataController, TcxDBDataController)
TRAVEL_IMPLEMENT_CLASS(TcxLookupDBGridColumns, TcxLookupGridColumns)
TRAVEL_IMPLEMENT_CLASS(TcxCustomLookupDBGrid, TcxCustomLookupGrid)
TRAVEL_IMPLEMENT_CLASS(TcxLookupDBGrid, TcxCustomLookupDBGrid)

namespace {
// The cast is unchecked and relies on columns of this class living in a grid of this class. A null
// grid stays null, which the callers test for.
TcxCustomLookupDBGrid* DBGrid(const TcxLookupGridColumn* C) { return static_cast<TcxCustomLookupDBGrid*>(C->Grid()); }
}  // namespace

TcxLookupDBGridColumn* TcxLookupDBGridColumns::ColumnByFieldName(const String& AFieldName) const {
  for (int I = 0; I < Count(); ++I)
    if (SameFieldName(Items(I)->FieldName(), AFieldName)) return Items(I);
  return nullptr;
}

bool TcxLookupDBGridDefaultValuesProvider::IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) {
  (void)AIsCurrencyValueAccepted;
  auto* Column = dynamic_cast<TcxLookupGridColumn*>(GetOwner());
  // A column without a grid or an index has no controller item to ask, so its text counts as
  // unformatted.
  if (Column == nullptr || Column->Grid() == nullptr || Column->Index() < 0) return false;
  return Column->Grid()->DataController()->GetItemTextStored(Column->Index());
}

void TcxLookupDBGridColumn::Assign(TPersistent* Source) {
  // Only a source of this class carries a field name; for another source the column keeps its own
  // and the base decides about the rest.
  if (auto* S = dynamic_cast<TcxLookupDBGridColumn*>(Source)) SetFieldName(S->FieldName());
  TcxLookupGridColumn::Assign(Source);
}

String TcxLookupDBGridColumn::FieldName() const {
  const int I = Index();
  return I < 0 || DBGrid(this) == nullptr ? String() : DBGrid(this)->DBDataController()->GetItemFieldName(I);
}

void TcxLookupDBGridColumn::SetFieldName(const String& Value) {
  // With no controller item to hold it, the name is dropped rather than remembered until the
  // column joins a grid.
  if (Index() < 0 || DBGrid(this) == nullptr) return;
  DBGrid(this)->DBDataController()->ChangeFieldName(Index(), Value);
  ColumnChanged();
}

TField* TcxLookupDBGridColumn::Field() const {
  const int I = Index();
  return I < 0 || DBGrid(this) == nullptr ? nullptr : DBGrid(this)->DBDataController()->GetItemField(I);
}

String TcxLookupDBGridColumn::GetDefaultCaption() const {
  TField* F = Field();
  // The field name stands in while no field is found, so the column still has a heading.
  return F != nullptr ? F->DisplayLabel() : FieldName();
}

int TcxLookupDBGridColumn::GetDefaultWidth() const {
  TField* F = Field();
  if (F == nullptr) return 64;
  TcxCanvas* C = Grid()->MeasureCanvas();
  // The canvas must carry the grid's font before the digit is measured, or the width would belong
  // to another font.
  C->Font()->Assign(Grid()->Font());
  // With a digit 7 pixels wide and a display width of 10 this gives 7 * 10 + 4 = 74; a header that
  // needs 90 then raises it to 90.
  int W = C->TextWidth("0") * F->DisplayWidth() + 4;
  if (Grid()->Options()->ShowHeader())
    W = std::max(W, Grid()->LookAndFeel()->GetPainterClass()->HeaderWidthForText(C, cxBordersAll, Caption(),
                                                                                   Grid()->Font()));
  CheckWidth(W);
  return W;
}

TcxEditRepositoryItem* TcxLookupDBGridColumn::GetDefaultRepositoryItem() {
  // Without its field the registry answers its default item.
  TcxEditDBRegisteredRepositoryItems* Items = GetEditDBRegisteredRepositoryItems();
  return Items != nullptr ? Items->RepositoryItemForField(Field()) : nullptr;
}

void TcxLookupDBGridColumn::BindProviderField() {
  // A missing field is passed on as null too, so the provider is not left with a field the column
  // has lost.
  if (auto* P = dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(DefaultValuesProvider())) P->SetField(Field());
}

void TcxLookupGridDBDataController::AfterConstruction() {
  TcxDBDataController::AfterConstruction();
  DataModeController()->SetSyncMode(false);
  DataModeController()->SetSyncInsert(false);
}

String TcxLookupGridDBDataController::GetItemCaption(TObject* AItem) {
  auto* C = dynamic_cast<TcxLookupGridColumn*>(AItem);
  // A null item, or one that is not a lookup column, gives an empty caption.
  return C != nullptr ? C->Caption() : String();
}

TObject* TcxLookupGridDBDataController::GetItem(int AIndex) {
  TObject* Column = LookupGridColumnItem(Owner(), AIndex);
  return Column != nullptr ? Column : TcxDBDataController::GetItem(AIndex);
}

void TcxLookupGridDBDataController::DoUpdateScrollPosition() {
  if (auto* Grid = dynamic_cast<TcxCustomLookupDBGrid*>(Owner())) Grid->DataSetScrolled();
}

// The base made its plain controller; this grid's columns show the fields of a data set.
TcxCustomLookupDBGrid::TcxCustomLookupDBGrid(TComponent* AOwner) : TcxCustomLookupGrid(AOwner) {
  // Virtual calls made in the base constructor do not reach this class's overrides, so the
  // controller is replaced here, where they do. DBDataController() casts without a check and
  // depends on this swap.
  DestroyDataController();
  CreateDataController();
}

void TcxCustomLookupDBGrid::DataChanged() {
  // The providers are rebound first, so the base handles the change with the current fields.
  for (int I = 0; I < ColumnCount(); ++I) DBColumn(I)->BindProviderField();
  TcxCustomLookupGrid::DataChanged();
}

bool TcxCustomLookupDBGrid::ScrollsDataSet() {
  TcxLookupGridDBDataController* DC = DBDataController();
  if (DC == nullptr || !DC->IsGridMode() || !DC->IsDataSetSequenced()) return false;
  TDataSet* DS = DC->GetDataSet();
  // The scrolling methods use the data set without further checks, so a missing or closed one must
  // answer false here.
  return DS != nullptr && DS->Active();
}

void TcxCustomLookupDBGrid::CalcScrollBarsParameters() {
  if (!ScrollsDataSet()) {
    TcxCustomLookupGrid::CalcScrollBarsParameters();
    return;
  }
  TDataSet* DS = DBDataController()->GetDataSet();
  const int Visible = VisibleRowCount();
  // The range is stretched by the page so that the thumb can reach the last record. With 100
  // records and 10 visible rows the maximum is 108, and the last thumb position, 108 - 10 + 1 =
  // 99, stands for record 100.
  SetScrollBarInfo(sbVertical, 0, DS->RecordCount() + Visible - 2, 1, Visible, DS->RecNo() - 1, true, true);
}

void TcxCustomLookupDBGrid::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
  if (AScrollBarKind != sbVertical || !ScrollsDataSet()) {
    TcxCustomLookupGrid::Scroll(AScrollBarKind, AScrollCode, AScrollPos);
    return;
  }
  TDataSet* DS = DBDataController()->GetDataSet();
  switch (AScrollCode) {
    case scLineUp: FocusNextRow(false); break;
    case scLineDown: FocusNextRow(true); break;
    case scPageUp: FocusPageUp(); break;
    case scPageDown: FocusPageDown(); break;
    // Positions count from 0 and record numbers from 1, so position 41 goes to record 42.
    case scPosition: DS->SetRecNo(AScrollPos + 1); break;
    default: break;
  }
  // The position is read back from the data set, not taken from the request, so the thumb shows
  // the record actually reached. Codes that move nothing put it back on the current record.
  AScrollPos = DS->RecNo() - 1;
}

void TcxCustomLookupDBGrid::CreateColumnsByFieldNames(const String& AFieldNames) {
  ClearColumns();
  TStringList Names;
  SplitFieldNames(AFieldNames, &Names);
  BeginUpdate();
  // The update is closed even when adding a column or setting its name throws; otherwise the grid
  // would stay locked.
  cxTryFinally([&] {
    // The column is added before it is named, because SetFieldName ignores a column that has no
    // index yet.
    for (int I = 0; I < Names.Count(); ++I) static_cast<TcxLookupDBGridColumn*>(AddColumn())->SetFieldName(Names.Strings(I));
  }, [&] { EndUpdate(); });
}

int TcxCustomLookupDBGrid::ColumnIndexByFieldName(const String& AFieldName) const {
  for (int I = 0; I < ColumnCount(); ++I)
    if (SameFieldName(DBColumn(I)->FieldName(), AFieldName)) return I;
  // With duplicate field names the first column wins; -1 means that no column shows the field.
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/ui/ControlTypeInfo.h"
#include "platform/ui/PublishedControls.h"

TRAVEL_PUBLISHED(TcxLookupDBGridColumn) {
  using C = TcxLookupDBGridColumn;
  P.Property("FieldName", &C::FieldName, &C::SetFieldName);
}

TRAVEL_PUBLISHED(TcxLookupDBGrid) {
  using G = TcxLookupDBGrid;
  namespace pub = travel::ui::published;
  pub::Align(P);
  pub::Anchors(P);
  pub::Color(P, clWindow);
  pub::Font(P);
  pub::ParentFont(P);
  pub::Visible(P);
  P.Property("Columns", [](G& O) { return O.Columns(); }, [](G& O, TcxLookupDBGridColumns* V) { O.SetColumns(V); });
  P.Property("Options", &G::Options, &G::SetOptions);
  P.Property("LookAndFeel", &G::LookAndFeel, &G::SetLookAndFeel);
}
