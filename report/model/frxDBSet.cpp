/*
 * Lets a report read records and fields of a database data set under the report's own field names.
 * A run is bracketed by BeginUse, which hooks the data set's AfterOpen event, and EndUse, which
 * puts the cursor and the event handler back. In between, moving through the records and reading
 * values opens the data set on first need. Opening fills FFields, a map from report name to TField
 * that the value getters search; a reopening refills it, since the old field pointers are then
 * stale. A bookmark taken at opening serves the ranges that begin or end at the current record.
 */
#include "report/model/frxDBSet.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "report/model/frxRes.h"

TRAVEL_IMPLEMENT_CLASS(TfrxCustomDBDataSet, TfrxDataSet)
TRAVEL_IMPLEMENT_CLASS(TfrxDBDataset, TfrxCustomDBDataSet)

TRAVEL_PUBLISHED(TfrxCustomDBDataSet) {
  P.Property("CloseDataSource", &TfrxDataSet::CloseDataSource, &TfrxDataSet::SetCloseDataSource).Default(false);
  P.Property("FieldAliases", &TfrxCustomDBDataSet::FieldAliases, &TfrxCustomDBDataSet::SetFieldAliases);
  P.Property("OpenDataSource", &TfrxDataSet::OpenDataSource, &TfrxDataSet::SetOpenDataSource).Default(true);
  P.Property("OnClose", &TfrxDataSet::OnClose, &TfrxDataSet::OnClose);
  P.Property("OnOpen", &TfrxDataSet::OnOpen, &TfrxDataSet::OnOpen);
}

// The link to the data set is kept only outside reports: inside a report file it would
// name an object of some form.
TRAVEL_PUBLISHED(TfrxDBDataset) {
  P.Property("DataSet", &TfrxDBDataset::DataSet, &TfrxDBDataset::SetDataSet)
      .Stored([](TfrxDBDataset& d) { return d.Report() == nullptr; });
  P.Property("DataSource", &TfrxDBDataset::DataSource, &TfrxDBDataset::SetDataSource)
      .Stored([](TfrxDBDataset& d) { return d.Report() == nullptr; });
}

namespace {
// Registered during static initialisation, so that the class can be found by its name when a
// component is read from a stream.
const bool kDBSetRegistered = [] {
  RegisterClass(TfrxDBDataset::StaticClass());
  return true;
}();
}  // namespace

// ---------------- TfrxCustomDBDataSet ----------------

TfrxCustomDBDataSet::TfrxCustomDBDataSet(TComponent* AOwner)
    : TfrxDataSet(AOwner), FFieldAliases(std::make_unique<TStringList>()) {
  (void)kDBSetRegistered;
}

TfrxCustomDBDataSet::~TfrxCustomDBDataSet() = default;

TStrings* TfrxCustomDBDataSet::FieldAliases() const { return FFieldAliases.get(); }

void TfrxCustomDBDataSet::SetFieldAliases(TStrings* Value) { FFieldAliases->Assign(Value); }

int TfrxCustomDBDataSet::FieldsCount() {
  TStringList list;
  GetFieldList(&list);
  return list.Count();
}

// The alias is compared without regard to case and the first matching line wins. With the line
// "CUST_NO=Customer", both "Customer" and "customer" give "CUST_NO". A line without "=" is passed
// over.
String TfrxCustomDBDataSet::ConvertAlias(const String& fName) const {
  for (int i = 0; i < FFieldAliases->Count(); ++i) {
    const String line = FFieldAliases->Strings(i);
    size_t eq = line.find('=');
    if (eq == String::npos) continue;
    if (AnsiSameText(line.substr(eq + 1), fName)) return line.substr(0, eq);
  }
  return fName;
}

// ---------------- TfrxDBDataset ----------------

TfrxDBDataset::TfrxDBDataset(TComponent* AOwner)
    : TfrxCustomDBDataSet(AOwner), FFields(std::make_unique<TStringList>()) {
  FFields->SetSorted(true);
  FFields->SetDuplicates(dupIgnore);
}

TfrxDBDataset::~TfrxDBDataset() {
  if (FHooked)
    if (TDataSet* ds = Resolved()) ds->AfterOpen = FSavedAfterOpen;
}

TDataSet* TfrxDBDataset::DataSet() const { return FDataSet.As<TDataSet>(); }

void TfrxDBDataset::SetDataSet(TDataSet* Value) { FDataSet = TObjectRef(Value); }

TDataSource* TfrxDBDataset::DataSource() const { return FDataSource.As<TDataSource>(); }

void TfrxDBDataset::SetDataSource(TDataSource* Value) { FDataSource = TObjectRef(Value); }

// A data set that is set directly wins over the one behind the data source. It is worked out anew
// at each call, so the answer can change, or become null, between two calls.
TDataSet* TfrxDBDataset::Resolved() const {
  if (TDataSet* ds = DataSet()) return ds;
  if (TDataSource* src = DataSource()) return src->DataSet();
  return nullptr;
}

void TfrxDBDataset::BeginUse() {
  TDataSet* ds = Resolved();
  if (ds == nullptr) throw Exception(Format(frxResString("dbNotConn"), {Name()}));
  // Hooked once: a second BeginUse without an EndUse would otherwise save our own handler as the
  // old one, and the handler would then call itself without end.
  if (!FHooked) {
    FSavedAfterOpen = ds->AfterOpen;
    FHooked = true;
    TObjectRef alive(this);
    ds->AfterOpen = [this, alive](TDataSet* Sender) {
      // The captured reference is tested before any member is touched, so a call that comes after
      // this object is gone does nothing.
      if (!alive) return;
      // Reopened behind our back (a master-detail link): the fields are new objects.
      RebuildFields(true);
      // The saved handler runs last and so already finds the new fields in the map.
      if (FSavedAfterOpen) FSavedAfterOpen(Sender);
    };
  }
  // Makes the next Open do its full work even on a data set that is already active: a fresh
  // bookmark and a fresh field map.
  FOpened = false;
  FRangeEndReached = false;
}

void TfrxDBDataset::EndUse() {
  TDataSet* ds = Resolved();
  // Must come before Close, which drops the bookmark. An exception from the move is swallowed so
  // that the rest of the cleanup still runs.
  if (FHasBookmark && ds != nullptr && ds->Active()) {
    try {
      ds->GotoBookmark(FBookmark);
    } catch (const Exception&) {
    }
  }
  FHasBookmark = false;
  FBookmark.clear();
  if (CloseDataSource()) Close();
  if (FHooked && ds != nullptr) ds->AfterOpen = FSavedAfterOpen;
  FHooked = false;
  FSavedAfterOpen = nullptr;
}

// Refills the names, then stores each name's TField beside it. Strict raises for a name the data
// set does not know; otherwise such a name stays listed with a null field.
void TfrxDBDataset::RebuildFields(bool Strict) {
  TDataSet* ds = Resolved();
  GetFieldList(FFields.get());
  for (int i = 0; i < FFields->Count(); ++i) {
    TField* f = nullptr;
    if (ds != nullptr) {
      const String name = ConvertAlias(FFields->Strings(i));
      f = Strict ? ds->FieldByName(name) : ds->FindField(name);
    }
    FFields->SetObjects(i, f);
  }
}

void TfrxDBDataset::Open() {
  if (FOpened) return;
  // Set before the work starts, so that a call made while the data set is opening, from an event
  // handler for instance, does not begin a second opening.
  FOpened = true;
  TDataSet* ds = Resolved();
  if (ds == nullptr) throw Exception(Format(frxResString("dbNotConn"), {Name()}));
  ds->Open();
  if (RangeBegin() == rbCurrent || RangeEnd() == reCurrent) {
    FBookmark = ds->GetBookmark();
    FHasBookmark = true;
  } else {
    FHasBookmark = false;
  }
  // Fills the map also when the data set was active already and AfterOpen did not run.
  RebuildFields(false);
  TfrxCustomDBDataSet::Open();
}

void TfrxDBDataset::EnsureOpen() {
  if (!FOpened) Open();
}

void TfrxDBDataset::Close() {
  TfrxCustomDBDataSet::Close();
  FHasBookmark = false;
  FBookmark.clear();
  // The next access through EnsureOpen opens the data set again.
  FOpened = false;
  if (TDataSet* ds = Resolved()) ds->Close();
}

void TfrxDBDataset::First() {
  EnsureOpen();
  TDataSet* ds = Resolved();
  if (RangeBegin() == rbCurrent && FHasBookmark) ds->GotoBookmark(FBookmark);
  else ds->First();
  FRangeEndReached = false;
  TfrxCustomDBDataSet::First();
}

void TfrxDBDataset::Next() {
  EnsureOpen();
  FRangeEndReached = false;
  TDataSet* ds = Resolved();
  // With five records and the third current at opening, the first two calls from the top move to
  // records 2 and 3. The third call finds the cursor on the bookmark, raises the flag and stays on
  // record 3, so Eof answers true although the data set has more.
  if (RangeEnd() == reCurrent && FHasBookmark && ds->CompareBookmarks(ds->GetBookmark(), FBookmark) == 0) {
    // The range ends at the record that was current when the data set was opened.
    FRangeEndReached = true;
    return;
  }
  ds->Next();
  TfrxCustomDBDataSet::Next();
}

void TfrxDBDataset::Prior() {
  EnsureOpen();
  Resolved()->Prior();
  TfrxCustomDBDataSet::Prior();
}

bool TfrxDBDataset::Eof() {
  EnsureOpen();
  return TfrxCustomDBDataSet::Eof() || Resolved()->Eof() || FRangeEndReached;
}

// Listed keeps two cases apart: a name missing from the map, which the value getters record as an
// error, and a listed name without a field, which quietly gives null or an empty text.
TField* TfrxDBDataset::FindMapped(const String& fName, bool& Listed) {
  int i = FFields->IndexOf(fName);
  Listed = i >= 0;
  return Listed ? static_cast<TField*>(FFields->Objects(i)) : nullptr;
}

void TfrxDBDataset::AddFieldError(const String& fName) {
  // The report from ReportRef goes before the one from Report(); with neither, the error is
  // dropped.
  TfrxReport* report = ReportRef() != nullptr ? ReportRef() : Report();
  if (report == nullptr) return;
  report->Errors()->Add(report->CurObject() + ": " + frxResString("dbFldNotFound") + " " + UserName() + ".\"" + fName +
                        "\"");
}

Variant TfrxDBDataset::GetValue(const String& Index) {
  EnsureOpen();
  bool listed = false;
  TField* f = FindMapped(Index, listed);
  if (!listed) {
    AddFieldError(Index);
    return Variant::NullValue();
  }
  return f != nullptr ? f->AsVariant() : Variant::NullValue();
}

String TfrxDBDataset::GetDisplayText(const String& Index) {
  EnsureOpen();
  TDataSet* ds = Resolved();
  // An inactive data set gives a placeholder such as Customers."City" in place of a value.
  if (!ds->Active()) return UserName() + ".\"" + Index + "\"";
  if (FFields->Count() == 0) return ds->FieldByName(ConvertAlias(Index))->DisplayText();
  bool listed = false;
  TField* f = FindMapped(Index, listed);
  if (!listed) {
    AddFieldError(Index);
    return frxResString("dbFldNotFound") + " " + UserName() + ".\"" + Index + "\"";
  }
  return f != nullptr ? f->DisplayText() : String();
}

// Does not open the data set. A live field answers first, then the column definition: a string
// column of size 30 gives 30.
int TfrxDBDataset::GetDisplayWidth(const String& Index) {
  TDataSet* ds = Resolved();
  if (ds == nullptr) return 10;
  const String name = ConvertAlias(Index);
  if (TField* f = ds->FindField(name)) return f->DisplayWidth();
  // A data set never opened learns its columns first; one that cannot (no connection, a
  // failing statement) answers with the default width.
  try {
    ds->UpdateFieldDefs();
  } catch (const Exception&) {
  }
  const TFieldDef* def = ds->FieldDefs().Find(name);
  if (def == nullptr) return 10;
  switch (def->DataType) {
    case ftString: return def->Size;
    case ftDateTime: return 20;
    case ftLargeint: return 15;
    default: return 10;
  }
}

TfrxFieldType TfrxDBDataset::GetFieldType(const String& Index) {
  TDataSet* ds = Resolved();
  TField* f = ds != nullptr ? ds->FindField(ConvertAlias(Index)) : nullptr;
  // A field that is not found counts as numeric, as does every type not named in the switch, dates
  // included.
  if (f == nullptr) return fftNumeric;
  switch (f->DataType()) {
    case ftString:
    case ftWideString:
      return fftString;
    case ftBoolean:
      return fftBoolean;
    default:
      return fftNumeric;
  }
}

// By the field's own type, which the database's column type decides (a date column of
// the desktop database, kept as text, is a date field all the same).
Variant TfrxDBDataset::ConvertedNull(const String& Index) {
  TDataSet* ds = Resolved();
  TField* f = ds != nullptr ? ds->FindField(ConvertAlias(Index)) : nullptr;
  // A missing field goes as ftUnknown to the base class, like the types not listed here.
  switch (f != nullptr ? f->DataType() : ftUnknown) {
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return Variant::NullValue();
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftOraClob:
      return Variant(String());
    default:
      return TfrxCustomDBDataSet::ConvertedNull(Index);
  }
}

// An unlisted name answers false and, unlike in GetValue, records no error.
bool TfrxDBDataset::IsBlobField(const String& fName) {
  EnsureOpen();
  bool listed = false;
  TField* f = FindMapped(fName, listed);
  return f != nullptr && f->IsBlob();
}

void TfrxDBDataset::AssignBlobTo(const String& fName, TObject* Obj) {
  EnsureOpen();
  bool listed = false;
  TField* f = FindMapped(fName, listed);
  if (f == nullptr || Obj == nullptr) return;
  auto* blob = dynamic_cast<TBlobField*>(f);
  // The order of the tests matters: a TStrings is itself a TPersistent, so testing for that first
  // would send string lists to Assign. A field that is not a blob is written to the stream as its
  // text.
  if (auto* stream = dynamic_cast<TStream*>(Obj)) {
    stream->WriteString(blob != nullptr ? blob->AsBytes() : f->AsString());
    stream->SetPosition(0);
  } else if (auto* list = dynamic_cast<TStrings*>(Obj)) {
    list->SetText(f->AsString());
  } else if (auto* target = dynamic_cast<TPersistent*>(Obj)) {
    target->Assign(f);
  }
}

void TfrxDBDataset::GetFieldList(TStrings* List) {
  List->Clear();
  TStrings* aliases = FieldAliases();
  // With aliases the list comes from them alone and needs no data set. "ID=Number" lists "Number";
  // "-ID=Number", "=Number" and a line without "=" list nothing.
  if (aliases->Count() > 0) {
    for (int i = 0; i < aliases->Count(); ++i) {
      const String line = aliases->Strings(i);
      size_t eq = line.find('=');
      if (eq == String::npos || (eq > 0 && line[0] == '-') || (eq == 0)) continue;
      List->Add(line.substr(eq + 1));
    }
    return;
  }
  TDataSet* ds = Resolved();
  if (ds == nullptr) return;
  try {
    std::vector<String> names;
    ds->Fields().GetFieldNames(names);
    for (const String& n : names) List->Add(n);
  } catch (const Exception&) {
    // Names gathered before the failure are dropped, so a caller gets the whole list or an empty
    // one.
    List->Clear();
  }
}
