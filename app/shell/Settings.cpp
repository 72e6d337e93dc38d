/*
 * Keeps three kinds of stored settings in step with their database tables. The profile is a plain
 * object: Read copies one row into its fields, and Save writes them back under a lock after
 * comparing the stored row. The numbered settings and the pick lists are record sets that cache
 * their table: SQL statements change the database first, then the cached rows are edited to match,
 * or the cache is closed so that the next use reads it anew. Profile reads and the search for the
 * highest list key share AppRecordSet, so they copy what they need before closing it.
 */
#include "app/shell/Settings.h"

#include "app/data/TableSet.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"

TCompany* AppCompany = nullptr;
TKeyValue2* AppKeyValues = nullptr;
TPickListSet* AppPickLists = nullptr;

namespace {

// One list serves both the update and the insert in Save, which name the same nine parameters. A
// new column has to be added here, in both statements, and in Read, Assign and SameAs.
std::vector<TDBParameter> CompanyParams(const TCompany& c) {
  return {DBParam("Id", c.Id),     DBParam("CompanyName", c.CompanyName), DBParam("Manager", c.Manager),
          DBParam("Tel", c.Tel),   DBParam("Fax", c.Fax),                 DBParam("Address", c.Address),
          DBParam("Zip", c.Zip),   DBParam("Profile", c.Profile),         DBParam("Updated", c.Updated)};
}

}  // namespace

void TCompany::Load() { Read("select * from Company", {}); }

bool TCompany::Read(const String& Sql, const std::vector<TDBParameter>& Params) {
  AppRecordSet->Open(Sql, Params);
  TDataSet* ds = AppRecordSet->DataSet();
  auto text = [&](const char* name) { return ds->FieldByName(name)->AsString(); };
  // Tested once, before any field is read. Every field is assigned either way, so nothing of an
  // earlier read stays behind when the query gives no row.
  bool any = !ds->IsEmpty();
  Id = any ? ds->FieldByName("Id")->AsInteger() : 0;
  CompanyName = any ? text("CompanyName") : String();
  Manager = any ? text("Manager") : String();
  Tel = any ? text("Tel") : String();
  Fax = any ? text("Fax") : String();
  Address = any ? text("Address") : String();
  Zip = any ? text("Zip") : String();
  Profile = any ? text("Profile") : String();
  Updated = any && ds->FieldByName("Updated")->AsBoolean();
  // Closed only after the values have been copied out of the open data set.
  ds->Close();
  return any;
}

// Selects a constant, since only the count that Open answers matters. It goes through AppRecordSet
// and so replaces whatever was open there.
bool TCompany::Exists() {
  int n = AppRecordSet->Open("select 1 from Company where Id=:Id", {DBParam("Id", Id)});
  AppRecordSet->DataSet()->Close();
  return n == 1;
}

void TCompany::Save(const TCompany* AsRead) {
  // Under the table's write lock, so that another operator's save cannot come between the
  // look at the row and the write.
  AppDatabase->InWriteTrans("Company", [&] {
    // The row as stored now, when it is to be compared with what the dialog read.
    TCompany stored;
    // The row is read into a local object, so this object keeps the values about to be saved.
    // Read's answer also tells whether to update or insert; without AsRead a plain existence check
    // is enough.
    const bool exists =
        AsRead != nullptr ? stored.Read("select * from Company where Id=:Id", {DBParam("Id", Id)}) : Exists();
    // Compares with AsRead, not with this object, which holds the new entries. A row deleted
    // meanwhile is no conflict: exists is false and the insert below puts it back.
    if (AsRead != nullptr && exists && !stored.SameAs(*AsRead)) throw ERecordChanged(RecordChangedText);
    if (exists)
      AppDatabase->Execute(
          "update Company set CompanyName=:CompanyName,Manager=:Manager,Tel=:Tel,Fax=:Fax,Address=:Address,Zip=:Zip,"
          "Profile=:Profile,Updated=:Updated where Id=:Id",
          CompanyParams(*this));
    else
      AppDatabase->Execute(
          "insert into Company(Id,CompanyName,Manager,Tel,Fax,Address,Zip,Profile,Updated)values(:Id,:CompanyName,"
          ":Manager,:Tel,:Fax,:Address,:Zip,:Profile,:Updated)",
          CompanyParams(*this));
    return true;
  });
}

void TCompany::Assign(const TCompany& Source) {
  Id = Source.Id;
  CompanyName = Source.CompanyName;
  Manager = Source.Manager;
  Tel = Source.Tel;
  Fax = Source.Fax;
  Address = Source.Address;
  Zip = Source.Zip;
  Profile = Source.Profile;
  Updated = Source.Updated;
}

// Save's conflict check rests on this comparison: a field left out here could be changed by
// another operator and overwritten unnoticed.
bool TCompany::SameAs(const TCompany& Other) const {
  return Id == Other.Id && CompanyName == Other.CompanyName && Manager == Other.Manager && Tel == Other.Tel &&
         Fax == Other.Fax && Address == Other.Address && Zip == Other.Zip && Profile == Other.Profile &&
         Updated == Other.Updated;
}

TRAVEL_IMPLEMENT_CLASS(TKeyValue2, TRecordSet)

// The flags live in table keyvalue: read and set by name, each through the table, but never
// stored in a form, whose copy would overwrite the settings when it is read back.
TRAVEL_PUBLISHED(TKeyValue2) {
  using K = TKeyValue2;
  P.Property("FeedbackPrompt", &K::FeedbackPrompt, &K::SetFeedbackPrompt).Stored(false);
  P.Property("DailyTipPrompt", &K::DailyTipPrompt, &K::SetDailyTipPrompt).Stored(false);
  P.Property("GetStartPrompt", &K::GetStartPrompt, &K::SetGetStartPrompt).Stored(false);
}

// The field names must match the columns of keyvalue: EnsureKey locates by KeyId, and SetValues
// fills the other four by name.
TKeyValue2::TKeyValue2(TComponent* AOwner) : TRecordSet(AOwner) {
  AddField(TIntegerField::StaticClass(), "KeyId", -1, true, "");
  AddField(TIntegerField::StaticClass(), "Vint", -1, true, "");
  AddField(TMemoField::StaticClass(), "Vstr", -1, true, "");
  AddField(TFloatField::StaticClass(), "Vfloat", -1, true, "");
  AddField(TBooleanField::StaticClass(), "Vbool", -1, true, "");
}

// Two passes at most for a missing key. For key 2 not in the table, the first pass fails to locate
// it, closes the cache and inserts the row; the second reads the table again, finds the row and
// returns with it current.
void TKeyValue2::EnsureKey(int KeyId) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    TDataSet* ds = DataSet();
    if (!ds->Active()) Open("select * from keyvalue");
    if (ds->Locate("KeyId", Variant(KeyId), TLocateOptions{})) return;
    // Without this close the next pass would search the old cached rows and miss the inserted one.
    ds->Close();
    AppDatabase->ExecSQL("insert into keyvalue(KeyId) values (:KeyId)", {DBParam("KeyId", KeyId)});
  }
  // The row was inserted and is still not there (a rule of the database removes it): said
  // rather than trying for ever.
  throw Exception(Format("系统设置的第 %d 项写入数据表 keyvalue 后无法读回, 请检查数据库.", {KeyId}));
}

bool TKeyValue2::GetFlag(int KeyId) {
  EnsureKey(KeyId);
  TField* f = DataSet()->FieldByName("Vbool");
  // A row inserted by EnsureKey was given nothing but its KeyId, so Vbool may still be null; that
  // reads as false.
  return !f->IsNull() && f->AsBoolean();
}

void TKeyValue2::SetFlag(int KeyId, bool Value) {
  // Leaves the cache open and holding the key, so that SetValues can mirror the new values into
  // it.
  EnsureKey(KeyId);
  SetValues(KeyId, String(), Value, 0.0, 0);
}

bool TKeyValue2::SetValues(int KeyId, const String& Vstr, bool Vbool, double Vfloat, int Vint) {
  std::vector<TDBParameter> params{DBParam("Vstr", Vstr), DBParam("Vint", Vint), DBParam("Vfloat", Vfloat),
                                   DBParam("Vbool", Vbool), DBParam("KeyId", KeyId)};
  // The insert runs only when the update did not change exactly one row; both take the same
  // parameters by name.
  bool ok = AppDatabase->ExecSQL(
                "update keyvalue set Vstr=:Vstr, Vint=:Vint, Vfloat=:Vfloat, Vbool=:Vbool where KeyId=:KeyId", params) == 1 ||
            AppDatabase->ExecSQL(
                "insert into keyvalue(Vstr, Vint, Vfloat, Vbool, KeyId)values(:Vstr, :Vint, :Vfloat, :Vbool, :KeyId)",
                params) == 1;
  // Returns before the cache is touched, so a failed write leaves the cached row as it was.
  if (!ok) return false;
  // The cached row of the key takes the values; a key the cache does not hold yet (just
  // inserted) is read with the table the next time.
  TDataSet* ds = DataSet();
  if (!ds->Active()) return true;
  if (!ds->Locate("KeyId", Variant(KeyId), TLocateOptions{})) {
    ds->Close();
    return true;
  }
  {
    // Locate has just made the key's row current, so the edit lands on that row.
    ds->Edit();
    ds->FieldByName("Vstr")->SetAsString(Vstr);
    ds->FieldByName("Vint")->SetAsInteger(Vint);
    ds->FieldByName("Vfloat")->SetAsFloat(Vfloat);
    ds->FieldByName("Vbool")->SetAsBoolean(Vbool);
    ds->Post();
  }
  return true;
}

TRAVEL_IMPLEMENT_CLASS(TPickListSet, TRecordSet)

// The number of lists in table options, likewise read and set through the table only.
TRAVEL_PUBLISHED(TPickListSet) { P.Property("Count", &TPickListSet::Count, &TPickListSet::SetCount).Stored(false); }

// SetCount gives new rows a Key and a List but no Label.
TPickListSet::TPickListSet(TComponent* AOwner) : TRecordSet(AOwner) {
  AddField(TIntegerField::StaticClass(), "Key", -1, true, "");
  AddField(TWideStringField::StaticClass(), "Label", -1, true, "");
  AddField(TMemoField::StaticClass(), "List", -1, true, "");
}

// Without Force an open set is kept as it is, so lists added by another operator do not appear
// until a forced read. Key stands in brackets because it is a reserved word in SQL.
void TPickListSet::Refresh(bool Force) {
  if (Force || !DataSet()->Active()) Open("select * from options order by [Key]");
}

int TPickListSet::Count() {
  Refresh(false);
  return DataSet()->RecordCount();
}

void TPickListSet::SetCount(int N) {
  Refresh(false);
  TDataSet* ds = DataSet();
  if (ds->RecordCount() >= N) return;
  // The highest key comes from the table, not from the cache, so keys added by others since the
  // last read count too.
  AppRecordSet->Open("select max([Key]) from options");
  TField* maxKey = AppRecordSet->DataSet()->Fields()[0];
  // The maximum of an empty table is null, so numbering then starts at 1. With keys 1, 2 and 5 and
  // N = 5, the loop adds 6 and 7; gaps are not filled.
  int k = maxKey->IsNull() ? 0 : maxKey->AsInteger();
  AppRecordSet->DataSet()->Close();
  while (ds->RecordCount() < N) {
    ++k;
    AppDatabase->Execute("insert into options([Key], List) values (:Key, :List)",
                         {DBParam("Key", k), DBParam("List", Null())});
    // The appended row raises RecordCount, which is what ends the loop. Its key is higher than
    // those before it, so the cache stays in key order.
    ds->Append();
    ds->FieldByName("Key")->SetAsInteger(k);
    ds->FieldByName("List")->SetAsString(String());
    ds->Post();
  }
}
