#include "app/data/References.h"

#include <map>

#include "app/data/DataSets.h"
#include "app/data/Notices.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

const std::vector<TReferenceDesc>& TableReferences() {
  // A tour group and a complaint name their route; a group and a sign-up name the staff
  // member who sold them; a sign-up belongs to its group by the group's Id. The
  // salesperson's name is a note of who sold the tour: a staff member who leaves may be
  // deleted, the groups and sign-ups keep the name.
  static const std::vector<TReferenceDesc> references = {
      {"xianlu", "MingCheng", "tuandui", "XianluMingCheng", "个团队", "个团队的线路名称"},
      {"xianlu", "MingCheng", "tousu", "XianLu", "条投诉", "条投诉的投诉线路"},
      {"tuandui", "Id", "baoming", "TuanduiId", "条报名", nullptr},
      {"yuangong", "XinMing", "tuandui", "YeWuYuan", nullptr, "个团队的业务员"},
      {"yuangong", "XinMing", "baoming", "YewuYuan", nullptr, "条报名的业务员"},
  };
  return references;
}

namespace {

bool ByText(const TReferenceDesc& R) { return !SameText(R.Key, "Id"); }

// One value of a statement on the program's connection (inside the save's transaction).
String Scalar(const String& Sql, const std::vector<TDBParameter>& Params) {
  TADOQuery q;
  q.SetConnection(AppDatabase->Connection());
  q.SetCommandTimeout(300);
  q.SQL()->SetText(Sql);
  SetDBParams(q.Parameters(), Params);
  q.Open();
  return q.IsEmpty() ? String() : q.Fields()[0]->AsString();
}

// The referring rows' tally of the saves committed since it was last taken.
std::map<const TReferenceDesc*, int>& Tally() {
  static std::map<const TReferenceDesc*, int> tally;
  return tally;
}

}  // namespace

String RowReferences(const String& Table, int Id) {
  String out;
  for (const TReferenceDesc& r : TableReferences()) {
    if (!SameText(Table, r.Table) || r.Rows == nullptr) continue;
    String sql = Format("select count(*) from %s r where r.%s = (select %s from %s where Id=:Id)",
                        {String(r.Referring), String(r.Column), String(r.Key), Table});
    if (ByText(r))
      sql += Format(" and r.%s <> '' and not exists (select 1 from %s o where o.%s = r.%s and o.Id <> :Id)",
                    {String(r.Column), Table, String(r.Key), String(r.Column)});
    AppRecordSet->Open(sql, {DBParam("Id", Id)});
    int count = AppRecordSet->DataSet()->Fields()[0]->AsInteger();
    AppRecordSet->DataSet()->Close();
    if (count > 0) out += (out.empty() ? "" : "、") + IntToStr(count) + " " + r.Rows;
  }
  return out;
}

bool CheckNotReferenced(const String& Table, int Id, const String& Subject) {
  String refs = RowReferences(Table, Id);
  if (refs.empty()) return true;
  ShowInfo(Format("%s 仍被 %s引用, 不能删除. 请先删除或改动引用它的记录.",
                  {Subject.empty() ? String("当前记录") : Subject, refs}));
  return false;
}

bool TableShowsRowsOf(const String& ListTable, const String& Table) {
  if (SameText(ListTable, Table)) return true;
  for (const TReferenceDesc& r : TableReferences())
    if (!ByText(r) && SameText(r.Referring, ListTable) && SameText(r.Table, Table)) return true;
  return false;
}

bool TKeyTextCarry::Update(int Id, const std::function<bool()>& Statement) {
  std::vector<const TReferenceDesc*> refs;
  for (const TReferenceDesc& r : TableReferences())
    if (SameText(r.Table, FTable) && ByText(r)) refs.push_back(&r);
  if (refs.empty()) return Statement();
  // On the server the referring tables are held against other writers as the saved table
  // is, so that no row taking the old text slips in between.
  if (AppDatabase->Connection()->Engine() == TSqlEngine::PostgreSQL)
    for (const TReferenceDesc* r : refs) AppDatabase->ExecSQL(Format("lock table %s in share row exclusive mode", {String(r->Referring)}));
  auto keyText = [&](const TReferenceDesc* r) {
    return Scalar(Format("select %s from %s where Id=:Id", {String(r->Key), FTable}), {DBParam("Id", Id)});
  };
  std::vector<String> before;
  for (const TReferenceDesc* r : refs) before.push_back(keyText(r));
  if (!Statement()) return false;
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const TReferenceDesc* r = refs[i];
    const String& old = before[i];
    String now = keyText(r);
    // An emptied key leaves the referring rows with the text they had.
    if (old.empty() || now.empty() || old == now) continue;
    String others = Scalar(Format("select count(*) from %s where %s=:Old and Id<>:Id", {FTable, String(r->Key)}),
                           {DBParam("Old", old), DBParam("Id", Id)});
    if (StrToIntDef(others, 0) > 0) continue;
    int rows = AppDatabase->ExecSQL(Format("update %s set %s=:New where %s=:Old",
                                           {String(r->Referring), String(r->Column), String(r->Column)}),
                                    {DBParam("New", now), DBParam("Old", old)});
    if (rows > 0) FCarried.emplace_back(r, rows);
  }
  return true;
}

void TKeyTextCarry::Publish() const {
  for (const auto& [r, rows] : FCarried) Tally()[r] += rows;
}

TCarriedReferences TakeCarriedReferences() {
  TCarriedReferences out;
  for (const TReferenceDesc& r : TableReferences()) {
    auto it = Tally().find(&r);
    if (it == Tally().end() || it->second <= 0) continue;
    out.Notice += (out.Notice.empty() ? "" : "\r\n") + Format("另有 %d %s已随之更新.", {it->second, String(r.Carried)});
    bool listed = false;
    for (const String& t : out.Tables) listed = listed || SameText(t, r.Referring);
    if (!listed) out.Tables.push_back(r.Referring);
  }
  Tally().clear();
  return out;
}
