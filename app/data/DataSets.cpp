#include "app/data/DataSets.h"

#include "app/data/Notices.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Strings.h"

TRAVEL_IMPLEMENT_CLASS(TRecordSet, TComponent)
TRAVEL_IMPLEMENT_CLASS(TZrClientDataSet, TComponent)
TRAVEL_IMPLEMENT_CLASS(TCustomWhere, TZrClientDataSet)

// The wrapped data set and its statement, reached by name; neither is written.
TRAVEL_PUBLISHED(TRecordSet) {
  P.Property("DataSet", &TRecordSet::DataSet);
  P.Property("SqlText", &TRecordSet::SqlText);
}

TRAVEL_PUBLISHED(TZrClientDataSet) { P.Property("DataSet", &TZrClientDataSet::DataSet); }

namespace {

bool Editing(const TDataSet* ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

// Opening shared by both wrappers: Open runs the statement. A failure is shown with the
// statement, once; the caller is then stopped by the silent abort rather than by a second
// error about the closed set. A failure before Open marks Ran (a parameter the statement
// lacks) passes unchanged.
int OpenWith(TCustomADODataSet* ds, const String& SQL, const std::function<void(bool& Ran)>& Open) {
  TADOConnection* conn = ds->Connection();
  try {
    if (conn && !conn->Connected()) conn->Open();
  } catch (const EDatabaseConnectionLost& e) {
    RaiseServerNotice(e);
  }
  bool ran = false;
  try {
    Open(ran);
  } catch (const EDatabaseConnectionLost& e) {
    // Not a fault of the statement: told once, as a lost connection.
    RaiseServerNotice(e);
  } catch (const EDatabaseStatementCancelled&) {
    // Nor is a statement the server cancelled (a lock not had in time, its time-out).
    RaiseAgain();
  } catch (const Exception& e) {
    if (!ran) throw;
    ShowInfo("SQL语句错误,原文如下:\r\n" + SQL + "\r\n\r\n错误提示:\r\n" + e.Message());
    throw EAbort();
  }
  return ds->RecordCount();
}

TField* MakeField(TDataSet* ds, TClass FieldClass, const String& FieldName, bool Visible, const String& DisplayLabel) {
  auto* f = CreateAs<TField>(FieldClass, ds);  // owned by the data set as a component
  f->SetFieldName(FieldName);
  f->SetDisplayLabel(DisplayLabel);
  f->SetDataSet(ds);
  f->SetVisible(Visible);
  return f;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TQuerySet

TQuerySet::TQuerySet() : FQuery(std::make_unique<TADOQuery>()) {
  FQuery->SetConnection(AppDatabase ? AppDatabase->Connection() : nullptr);
  FQuery->SetCommandTimeout(120);
  FQuery->SetLockType(ltBatchOptimistic);
}

TQuerySet::~TQuerySet() = default;

// The rows are read before the old ones go: a search that fails (the connection lost)
// leaves the list showing what it showed.
int TQuerySet::Open(const String& SQL, const std::vector<TDBParameter>& Params) {
  int count = OpenWith(FQuery.get(), SQL, [&](bool& Ran) {
    FQuery->Reopen(SQL, [&](TParameters& P) {
      SetDBParams(P, Params);
      Ran = true;
    });
  });
  FBehind = false;
  return count;
}

TField* TQuerySet::AddField(TClass FieldClass, const String& FieldName, int Size, bool Visible,
                            const String& DisplayLabel) {
  TField* f = MakeField(FQuery.get(), FieldClass, FieldName, Visible, DisplayLabel);
  f->SetDisplayWidth(75);
  if (Size >= 0) f->SetSize(Size);
  return f;
}

void TQuerySet::Refresh(TField* KeyField) {
  Variant key = KeyField ? KeyField->Value() : Variant();
  if (!FQuery->Active()) {
    // A search that failed before it ever read rows left the query closed: its statement
    // runs again.
    if (Trim(FQuery->SQL()->Text()).empty()) return;
    OpenWith(FQuery.get(), FQuery->SQL()->Text(), [&](bool& Ran) {
      Ran = true;
      FQuery->Open();
    });
    FBehind = false;
    return;
  }
  // The rows are fetched anew before the old ones are let go: a refresh that fails (the
  // server gone) leaves the list showing what it showed.
  FQuery->DisableControls();
  try {
    FQuery->Requery();
    FQuery->First();
  } catch (const EDatabaseConnectionLost& e) {
    FQuery->EnableControls();
    RaiseServerNotice(e);
  } catch (...) {
    FQuery->EnableControls();
    throw;
  }
  FQuery->EnableControls();
  FBehind = false;
  if (KeyField) FQuery->Locate(KeyField->FieldName(), key, TLocateOptions());
}

void TQuerySet::FollowCommitted(const std::function<void()>& Show) {
  if (FQuery->Active()) {
    try {
      Show();
      return;
    } catch (const Exception&) {
      CancelEdits();
    }
  }
  FBehind = true;
}

void TQuerySet::PostEdits() {
  if (Editing(FQuery.get())) FQuery->UpdateRecord();
}

void TQuerySet::CancelEdits() {
  if (Editing(FQuery.get())) FQuery->Cancel();
}

void TQuerySet::PostRecord() {
  PostEdits();
  if (Editing(FQuery.get())) FQuery->Post();
}

// ---------------------------------------------------------------------------------------
// TRecordSet

TRecordSet::TRecordSet(TComponent*) : TComponent(nullptr), FDataSet(std::make_unique<TADODataSet>()) {
  FDataSet->SetConnection(AppDatabase ? AppDatabase->Connection() : nullptr);
  FDataSet->SetCommandTimeout(120);
  FDataSet->SetLockType(ltBatchOptimistic);
}

TRecordSet::~TRecordSet() { FDataSet.reset(); }

int TRecordSet::Open(const String& SQL, const std::vector<TDBParameter>& Params) {
  // A search run again reads its rows before the old ones go, as the table sets' do: one
  // that fails (the server cancelled it, the connection lost) leaves the rows it showed.
  if (FDataSet->Active() && FDataSet->CommandText() == SQL)
    return OpenWith(FDataSet.get(), SQL, [&](bool& Ran) {
      FDataSet->Reopen(SQL, [&](TParameters& P) {
        SetDBParams(P, Params);
        Ran = true;
      });
    });
  return OpenWith(FDataSet.get(), SQL, [&](bool& Ran) {
    FDataSet->Close();
    FDataSet->SetCommandText(SQL);
    SetDBParams(FDataSet->Parameters(), Params);
    Ran = true;
    FDataSet->Open();
  });
}

TField* TRecordSet::AddField(TClass FieldClass, const String& FieldName, int Size, bool Visible,
                             const String& DisplayLabel) {
  TField* f = MakeField(FDataSet.get(), FieldClass, FieldName, Visible, DisplayLabel);
  if (Size >= 0) f->SetSize(Size);
  return f;
}

String TRecordSet::JoinValues(TField* Field, const String& Separator) {
  if (!FDataSet->Active() || FDataSet->IsEmpty()) return String();
  String out;
  FDataSet->First();
  bool first = true;
  while (!FDataSet->Eof()) {
    if (!first) out += Separator;
    out += Field->AsString();
    first = false;
    FDataSet->Next();
  }
  return out;
}

void TRecordSet::DeleteCurrent() {
  if (!FDataSet->IsEmpty()) FDataSet->Delete();
}

void TRecordSet::DeleteAll() {
  while (FDataSet->RecordCount() > 0) FDataSet->Delete();
}

// ---------------------------------------------------------------------------------------
// TZrClientDataSet and TCustomWhere

TZrClientDataSet::TZrClientDataSet(TComponent* AOwner) : TComponent(AOwner), FDataSet(std::make_unique<TADODataSet>()) {
  FDataSet->SetLockType(ltBatchOptimistic);
}

TZrClientDataSet::~TZrClientDataSet() {
  FDataSet->Close();
  FDataSet.reset();
}

TField* TZrClientDataSet::AddField(TClass FieldClass, const String& FieldName, bool Visible, const String& DisplayLabel) {
  return MakeField(FDataSet.get(), FieldClass, FieldName, Visible, DisplayLabel);
}

TField* TZrClientDataSet::AddFieldDef(TClass FieldClass, const String& FieldName, const String& DisplayLabel,
                                      TFieldType DataType, bool Visible, int Size) {
  FDataSet->FieldDefs().Add(FieldName, DataType, Size, false);
  TField* f = AddField(FieldClass, FieldName, Visible, DisplayLabel);
  if (Size > 20) f->SetSize(std::min(Size, 140));
  return f;
}

void TCustomWhere::Clear() {
  DataSet()->Cancel();
  DataSet()->Append();
}

void TCustomWhere::PostEdits() {
  if (Editing(DataSet())) DataSet()->UpdateRecord();
}
