#include "suite/editors-extra/cxDBLookupGrid.h"

#include "platform/db/Fields.h"
#include "platform/rtl/StringList.h"
#include "suite/data/cxTryFinally.h"

TRAVEL_IMPLEMENT_CLASS(TcxDBLookupGridColumn, TcxLookupGridColumn)
TRAVEL_IMPLEMENT_CLASS(TcxDBLookupGridDataController, TcxDBDataController)
TRAVEL_IMPLEMENT_CLASS(TcxDBLookupGrid, TcxCustomLookupGrid)

namespace {
TcxDBLookupGrid* DBGrid(const TcxLookupGridColumn* C) { return static_cast<TcxDBLookupGrid*>(C->Grid()); }
}  // namespace

String TcxDBLookupGridColumn::FieldName() const {
  const int I = Index();
  return I < 0 ? String() : DBGrid(this)->DBDataController()->GetItemFieldName(I);
}

void TcxDBLookupGridColumn::SetFieldName(const String& Value) {
  DBGrid(this)->DBDataController()->ChangeFieldName(Index(), Value);
  Grid()->Changed();
}

TField* TcxDBLookupGridColumn::Field() const {
  const int I = Index();
  return I < 0 ? nullptr : DBGrid(this)->DBDataController()->GetItemField(I);
}

String TcxDBLookupGridColumn::GetDefaultCaption() const {
  TField* F = Field();
  return F != nullptr ? F->DisplayLabel() : String();
}

int TcxDBLookupGridColumn::GetDefaultWidth() const {
  TField* F = Field();
  if (F == nullptr) return 64;
  TcxCanvas* C = Grid()->MeasureCanvas();
  C->Font()->Assign(Grid()->Font());
  int W = C->TextWidth("0") * F->DisplayWidth() + 4;
  if (Grid()->Options()->ShowHeader()) W = std::max(W, C->TextWidth(Caption()) + 2 * 1 + 6);
  CheckWidth(W);
  return W;
}

String TcxDBLookupGridDataController::GetItemCaption(TObject* AItem) {
  auto* C = dynamic_cast<TcxLookupGridColumn*>(AItem);
  return C != nullptr ? C->Caption() : String();
}

TcxDBLookupGrid::TcxDBLookupGrid(TComponent* AOwner) : TcxCustomLookupGrid(AOwner) {
  InitDataController(TcxCustomDataController::New<TcxDBLookupGridDataController>(this));
}

void TcxDBLookupGrid::CreateColumnsByFieldNames(const String& AFieldNames) {
  ClearColumns();
  TStringList Names;
  SplitFieldNames(AFieldNames, &Names);
  BeginUpdate();
  cxTryFinally([&] {
    for (int I = 0; I < Names.Count(); ++I) static_cast<TcxDBLookupGridColumn*>(AddColumn())->SetFieldName(Names.Strings(I));
  }, [&] { EndUpdate(); });
}

int TcxDBLookupGrid::ColumnIndexByFieldName(const String& AFieldName) const {
  for (int I = 0; I < ColumnCount(); ++I)
    if (SameFieldName(DBColumn(I)->FieldName(), AFieldName)) return I;
  return -1;
}
