/*
 * Keeps operator accounts in the operator table, decides what an operator may do, and checks
 * logins. TOperator is one row held in memory: Load must fill it before its password and rights
 * are asked about. TOperatorSet caches the rows for editing; a change goes to the table by a
 * statement first and into the cached row afterwards, so a failed statement leaves the cache as it
 * was. AppOperator is shared by the whole program and must point to an object before TryLogin
 * fills it.
 */
#include "app/shell/Operators.h"

#include "app/data/Configer.h"
#include "app/data/Database.h"
#include "app/data/Notices.h"
#include "app/data/TableSet.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Crypt.h"

TOperator* AppOperator = nullptr;

// Rights texts store the numbers, not the positions: entries may be reordered, but a number must
// keep its meaning while stored texts hold it.
const std::vector<TRightDesc>& BusinessRights() {
  static const std::vector<TRightDesc> rights{
      {24, "游客咨询记录添加\\修改"}, {23, "游客咨询记录删除"},     {26, "报名添加和修改"},
      {25, "报名记录删除"},           {2, "线路添加\\修改"},         {1, "线路删除"},
      {4, "团队添加\\修改"},          {3, "团队删除"},               {34, "单位客户查看"},
      {6, "单位客户添加\\修改"},      {5, "单位客户删除"},           {35, "个人客户查看"},
      {7, "个人客户添加\\修改"},      {8, "个人客户删除"},           {9, "其他旅行社添加\\修改"},
      {10, "其他旅行社删除"},         {31, "加盟客户添加和修改"},    {32, "加盟客户删除"},
      {11, "火车时刻表删除"},         {12, "汽车时刻表删除"},        {13, "轮船时刻表删除"},
      {14, "飞机航班表删除"},         {15, "景点资料删除"},          {16, "酒店资料删除"},
      {17, "餐饮资料删除"},           {18, "购物场所资料删除"},      {19, "订票点资料删除"},
      {20, "签证公司资料删除"},       {21, "导游公司资料删除"},      {22, "车队资料删除"},
      {28, "员工资料添加\\修改"},     {27, "员工资料删除"},          {30, "投诉添加及修改"},
      {29, "投诉记录删除"},           {33, "清除数据"},
  };
  return rights;
}

const std::vector<TRightDesc>& SystemRights() {
  static const std::vector<TRightDesc> rights{
      {10000, "公司信息设置"}, {100001, "操作员及权限管理"}, {10002, "打印"},
      {10003, "打印设计"},     {10004, "数据导出"},         {10008, "列选择"},
      {10006, "列样式保存"},   {10005, "备份设置"},         {10007, "工具菜单设置"},
  };
  return rights;
}

// Each number brings both its commas, so texts can be joined by plain appending. An empty list
// gives an empty text, which holds no right.
String RightsText(const std::vector<int>& Numbers) {
  String text;
  for (int n : Numbers) {
    text += ',';
    text += IntToStr(n);
    text += ',';
  }
  return text;
}

bool RightsTextHolds(const String& Rights, int Number) {
  // The commas on both sides keep numbers apart: the key for 1 is ",1,", which is not found in
  // ",11,,31,".
  String key(1, ',');
  key += IntToStr(Number);
  key += ',';
  return Rights.find(key) != String::npos;
}

void TOperator::Load(const String& ALoginId) {
  AppRecordSet->Open("select LoginId,Password,Name,Contact,[Note],Rights from operator where LoginId=:LoginId",
                     {DBParam("LoginId", ALoginId)});
  TDataSet* ds = AppRecordSet->DataSet();
  // Without exactly one row the fields keep their values, so callers load into a new object and
  // compare its LoginId with the one asked for.
  if (ds->RecordCount() == 1) {
    // The same order as the columns in the select above; a column added there needs its place here
    // and a new loop bound.
    String* fields[] = {&LoginId, &Password, &Name, &Contact, &Note, &Rights};
    for (int i = 0; i < 6; ++i) *fields[i] = ds->Fields()[i]->AsString();
  }
  ds->Close();
}

bool TOperator::CheckPassword(const String& APassword) {
  // An operator never loaded has an empty Password, which an empty input would otherwise match.
  if (LoginId.empty()) return false;
  if (IsPasswordHash(Password)) return VerifyPassword(APassword, Password);
  if (APassword != Password) return false;
  // Reached only when the clear text matched; from here on the stored value is a hash and the
  // branch above checks it.
  SetPassword(APassword);
  return true;
}

// "sa" passes before the rights text is looked at, so it also holds numbers that neither list
// names.
bool TOperator::HasRight(int Number) const { return LoginId == "sa" || RightsTextHolds(Rights, Number); }

bool TOperator::CheckRight(int Number, bool AbortOnRefusal) const {
  if (HasRight(Number)) return true;
  ShowInfo(Format("对不起,您没有该功能的操作权限,请与管理员联系(%d).", {Number}));
  // Unwinds the whole command that asked; the application's exception handler drops EAbort, so the
  // notice above stays the only message.
  if (AbortOnRefusal) throw EAbort();
  return false;
}

void TOperator::SetPassword(const String& NewPassword) {
  // Hashed once, because a salted hash made a second time would differ: the table and Password
  // must hold the same text. Password follows only after the statement succeeded.
  String hash = HashPassword(NewPassword);
  AppDatabase->Execute("update operator set [Password]=:Password where LoginId=:LoginId",
                       {DBParam("Password", hash), DBParam("LoginId", LoginId)});
  Password = hash;
}

void TOperator::ReplacePassword(const String& Current, const String& NewPassword) {
  // Compares with the password as loaded, in whichever form it is stored. A clear one needs no
  // conversion here, since SetPassword replaces it anyway.
  bool ok = IsPasswordHash(Password) ? VerifyPassword(Current, Password) : Current == Password;
  if (!ok) throw Exception("当前密码验证失败,请确认并重新输入.");
  SetPassword(NewPassword);
}

TRAVEL_IMPLEMENT_CLASS(TOperatorSet, TRecordSet)

TOperatorSet::TOperatorSet(TComponent* AOwner) : TRecordSet(AOwner) {
  UserIdField = AddField(TStringField::StaticClass(), "LoginId", -1, true, "登陆名");
  PasswdField = AddField(TStringField::StaticClass(), "Password", -1, true, "密码");
  NameField = AddField(TStringField::StaticClass(), "Name", -1, true, "姓名");
  ContactField = AddField(TStringField::StaticClass(), "Contact", -1, true, "联系方式");
  NoteField = AddField(TStringField::StaticClass(), "Note", -1, true, "备注");
  RightsField = AddField(TMemoField::StaticClass(), "Rights", -1, true, "权限");
  // Creating the set already reads the table, which LoginIdList relies on. The fields above must
  // exist before this first open.
  Reload();
}

void TOperatorSet::AddOperator(const String& ALoginId, const String& APassword, const String& ARights,
                               const String& ANote, const String& AContact, const String& AName) {
  // Hashed before the transaction, so the write lock is not held during it, and used for both the
  // insert and the cached row.
  String hash = HashPassword(APassword);
  // Looked for and inserted under the table's write lock: of two administrators adding the
  // same login at once, the second finds the first one's row.
  AppDatabase->InWriteTrans("operator", [&] {
    TOperator stored;
    stored.Load(ALoginId);
    if (stored.LoginId == ALoginId) throw EOperatorExists(Format("登陆名 %s 已经存在", {ALoginId}));
    AppDatabase->Execute(
        "insert into operator(LoginId,[Password],Name,Contact,[Note],Rights)values(:LoginId,:Password,:Name,:Contact,:Note,:Rights)",
        {DBParam("LoginId", ALoginId), DBParam("Password", hash), DBParam("Name", AName), DBParam("Contact", AContact),
         DBParam("Note", ANote), DBParam("Rights", ARights)});
    return true;
  });
  TDataSet* ds = DataSet();
  // Reached only when the insert went through, since a raise inside the transaction skips the
  // mirroring.
  ds->Append();
  UserIdField->SetAsString(ALoginId);
  PasswdField->SetAsString(hash);
  NameField->SetAsString(AName);
  ContactField->SetAsString(AContact);
  NoteField->SetAsString(ANote);
  RightsField->SetAsString(ARights);
  ds->Post();
}

void TOperatorSet::UpdateOperator(const String& ALoginId, const String& APassword, const String& ARights,
                                  const String& ANote, const String& AContact, const String& AName) {
  // The operator as this window read it, to tell a change made since.
  const bool cached = LocateOperator(ALoginId);
  // This copy is taken before the lock, because it stands for what the editor showed, not for what
  // the table holds now.
  TOperator read;
  if (cached) {
    read.LoginId = ALoginId;
    read.Password = PasswdField->AsString();
    read.Name = NameField->AsString();
    read.Contact = ContactField->AsString();
    read.Note = NoteField->AsString();
    read.Rights = RightsField->AsString();
  }
  String password;
  AppDatabase->InWriteTrans("operator", [&] {
    TOperator stored;
    stored.Load(ALoginId);
    // The update would change no row, and the save would pass for done.
    if (stored.LoginId != ALoginId) throw EOperatorDeleted(RecordDeletedText);
    // Any differing field refuses the save, even one the editor left alone: read with contact A,
    // stored meanwhile as B, a change to the note alone still raises. Without a cached row there
    // is nothing to compare, and the update goes ahead.
    if (cached &&
        (stored.Password != read.Password || stored.Name != read.Name || stored.Contact != read.Contact ||
         stored.Note != read.Note || stored.Rights != read.Rights))
      throw ERecordChanged(RecordChangedText);
    // With hash H stored, H given back is kept, while "abc" is hashed. A clear "abc" still stored
    // and given back is hashed too, because it is not in hash form.
    password = APassword == stored.Password && IsPasswordHash(APassword) ? APassword : HashPassword(APassword);
    AppDatabase->Execute(
        "update operator set [Password]=:Password,Name=:Name,Contact=:Contact,[Note]=:Note,Rights=:Rights where "
        "LoginId=:LoginId",
        {DBParam("Password", password), DBParam("Name", AName), DBParam("Contact", AContact), DBParam("Note", ANote),
         DBParam("Rights", ARights), DBParam("LoginId", ALoginId)});
    return true;
  });
  // An operator outside the cached rows, such as "sa", is changed in the table only.
  if (!LocateOperator(ALoginId)) return;
  TDataSet* ds = DataSet();
  ds->Edit();
  PasswdField->SetAsString(password);
  NameField->SetAsString(AName);
  ContactField->SetAsString(AContact);
  NoteField->SetAsString(ANote);
  RightsField->SetAsString(ARights);
  ds->Post();
}

void TOperatorSet::DeleteOperator(const String& ALoginId) {
  AppDatabase->Execute("delete from operator where LoginId=:LoginId", {DBParam("LoginId", ALoginId)});
  // The cached row goes even if the table's row was already gone, as a delete that matches nothing
  // is no error.
  if (LocateOperator(ALoginId)) DataSet()->Delete();
}

void TOperatorSet::Reload() { Open("select * from operator where LoginId<>'sa'"); }

bool TOperatorSet::LocateOperator(const String& ALoginId) {
  TDataSet* ds = DataSet();
  // A hit moves the current row, and the callers' field reads, Edit and Delete work on that row. A
  // closed set answers false.
  return ds->Active() && ds->Locate("LoginId", Variant(ALoginId), TLocateOptions{});
}

String LoginIdList() {
  TOperatorSet set;
  return set.JoinValues(set.UserIdField, "\r\n");
}

String DefaultLoginId() {
  String last = TConfiger::ReadLastLoginId();
  return last.empty() ? String("sa") : last;
}

bool TryLogin(const String& LoginId, const String& Password) {
  // A separate object takes the attempt, so a wrong password leaves the operator already logged in
  // untouched.
  TOperator candidate;
  candidate.Load(LoginId);
  if (candidate.LoginId != LoginId || !candidate.CheckPassword(Password)) return false;
  // Read again from the table, after CheckPassword may have replaced a clear password by its hash.
  AppOperator->Load(candidate.LoginId);
  TConfiger::WriteLastLoginId(candidate.LoginId);
  // The server lists the session under the operator: a restore names who else works.
  AppDatabase->SetSessionOperator(candidate.LoginId);
  return true;
}
