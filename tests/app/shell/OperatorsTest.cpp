// Operators: rights texts and refusals, login with hashed passwords and the one-time
// upgrade of clear-text passwords, password change, and the administration's statements.
#include <gtest/gtest.h>

#include <filesystem>

#include "ShellDbTestSupport.h"
#include "app/data/Configer.h"
#include "app/data/TableSet.h"
#include "app/shell/Operators.h"
#include "platform/sys/Crypt.h"

namespace {

class OperatorsTest : public ShellDbTest {};
SHELL_DB_TEST_ENGINES(OperatorsTest);

TEST(Rights, TextAndHolding) {
  EXPECT_EQ(RightsText({1, 2, 33}), ",1,,2,,33,");
  EXPECT_EQ(RightsText({}), "");
  struct {
    int Number;
    bool Held;
  } cases[] = {{1, true}, {2, true}, {33, true}, {3, false}, {22, false}, {100001, false}};
  TOperator op;
  op.LoginId = "wang";
  op.Rights = ",1,,2,,33,";
  for (const auto& c : cases) EXPECT_EQ(op.HasRight(c.Number), c.Held) << c.Number;
  op.Rights = "";
  EXPECT_FALSE(op.HasRight(1));
  // "sa" holds every right with an empty text; "SA" is another operator.
  op.LoginId = "sa";
  EXPECT_TRUE(op.HasRight(100001));
  op.LoginId = "SA";
  EXPECT_FALSE(op.HasRight(100001));
  // The editor's list: 35 business rights, then the 9 system rights, each number once.
  EXPECT_EQ(BusinessRights().size(), 35u);
  EXPECT_EQ(SystemRights().size(), 9u);
  EXPECT_EQ(BusinessRights().front().Number, 24);
  EXPECT_EQ(SystemRights()[1].Number, 100001);
}

TEST(Rights, RefusalShowsTheNumberedMessage) {
  TScriptedDialogService dialogs;
  TOperator op;
  op.LoginId = "wang";
  op.Rights = ",10000,";
  EXPECT_TRUE(op.CheckRight(10000));
  EXPECT_TRUE(dialogs.Calls().empty());
  for (int number : {10005, 33, 100001}) {
    dialogs.Answer(mrOk);
    EXPECT_THROW(op.CheckRight(number, true), EAbort) << number;
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls().back().Text,
              "\r\n对不起,您没有该功能的操作权限,请与管理员联系(" + std::to_string(number) + ").\t");
    EXPECT_EQ(dialogs.Calls().back().DlgType, mtInformation);
  }
  dialogs.Answer(mrOk);
  EXPECT_FALSE(op.CheckRight(7, false));
  EXPECT_EQ(dialogs.Calls().size(), 4u);
}

TEST_P(OperatorsTest, NewDatabaseLogsInAsSaAndHashesItsPassword) {
  TOperator op;
  op.Load("sa");
  ASSERT_EQ(op.LoginId, "sa");
  EXPECT_FALSE(op.CheckPassword("x"));
  EXPECT_EQ(Value("select Password from operator where LoginId='sa'"), "") << "a refused login changes nothing";
  EXPECT_TRUE(op.CheckPassword(""));
  String stored = Value("select Password from operator where LoginId='sa'");
  EXPECT_TRUE(IsPasswordHash(stored)) << stored;
  EXPECT_EQ(op.Password, stored);
  TOperator again;
  again.Load("sa");
  EXPECT_TRUE(again.CheckPassword(""));
  EXPECT_FALSE(again.CheckPassword("sa"));
}

TEST_P(OperatorsTest, ClearTextPasswordIsAcceptedOnceThenReplacedByItsHash) {
  AppDatabase->Execute("insert into operator(LoginId,[Password],Rights) values (:L, :P, :R)",
                       {DBParam("L", "wang"), DBParam("P", "Secret1"), DBParam("R", ",1,")});
  TOperator op;
  op.Load("wang");
  EXPECT_FALSE(op.CheckPassword("secret1"));  // case matters
  EXPECT_EQ(Value("select Password from operator where LoginId='wang'"), "Secret1");
  EXPECT_TRUE(op.CheckPassword("Secret1"));
  String stored = Value("select Password from operator where LoginId='wang'");
  EXPECT_NE(stored, "Secret1");
  EXPECT_TRUE(VerifyPassword("Secret1", stored));
  // The clear text itself no longer logs in as a stored value would.
  TOperator next;
  next.Load("wang");
  EXPECT_TRUE(next.CheckPassword("Secret1"));
  EXPECT_FALSE(next.CheckPassword(stored));

  TOperator nobody;
  nobody.Load("nobody");
  EXPECT_EQ(nobody.LoginId, "");
  EXPECT_FALSE(nobody.CheckPassword(""));
}

TEST_P(OperatorsTest, LoginRemembersTheOperatorAndHisId) {
  auto folder = dbtest::TempFolder() / (String("login-") + dbtest::EngineName(GetParam()));
  std::filesystem::create_directories(folder);
  SetProgramFileName((folder / "travel").string());
  TOperatorSet set;
  set.AddOperator("wang", "pw", ",1,", "", "", "王");
  set.AddOperator("li", "", "", "", "", "李");
  EXPECT_EQ(LoginIdList(), "wang\r\nli");
  EXPECT_EQ(DefaultLoginId(), "sa");

  struct {
    const char* Id;
    const char* Password;
    bool Ok;
  } refused[] = {{"wang", "PW", false}, {"nobody", "", false}, {"", "", false}, {"WANG", "pw", false}};
  for (const auto& c : refused) {
    EXPECT_FALSE(TryLogin(c.Id, c.Password)) << c.Id;
    EXPECT_EQ(AppOperator->LoginId, "") << c.Id;
  }
  EXPECT_EQ(DefaultLoginId(), "sa");
  EXPECT_TRUE(TryLogin("wang", "pw"));
  EXPECT_EQ(AppOperator->LoginId, "wang");
  EXPECT_EQ(AppOperator->Name, "王");
  EXPECT_TRUE(AppOperator->HasRight(1));
  EXPECT_EQ(DefaultLoginId(), "wang");
  EXPECT_TRUE(TryLogin("li", ""));
  EXPECT_EQ(AppOperator->LoginId, "li");
  SetProgramFileName("");
}

TEST_P(OperatorsTest, PasswordChange) {
  TOperator op;
  op.Load("sa");
  ASSERT_TRUE(op.CheckPassword(""));
  try {
    op.ReplacePassword("wrong", "new");
    FAIL() << "a wrong current password must be refused";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "当前密码验证失败,请确认并重新输入.");
  }
  TOperator check;
  check.Load("sa");
  EXPECT_TRUE(check.CheckPassword(""));
  op.ReplacePassword("", "新密码");
  check.Load("sa");
  EXPECT_TRUE(check.CheckPassword("新密码"));
  EXPECT_FALSE(check.CheckPassword(""));
}

TEST_P(OperatorsTest, AdministrationAddsEditsAndDeletes) {
  TOperatorSet set;
  EXPECT_EQ(set.DataSet()->RecordCount(), 0) << "sa is never listed";
  set.AddOperator("wang", "pw1", ",1,,2,", "前台", "139", "王");
  set.AddOperator("li", "", "", "", "", "李");
  EXPECT_EQ(set.DataSet()->RecordCount(), 2);
  try {
    set.AddOperator("wang", "x", "", "", "", "");
    ADD_FAILURE() << "a second wang was added";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "登陆名 wang 已经存在");
  }
  EXPECT_EQ(set.DataSet()->RecordCount(), 2);

  TOperatorSet fresh;
  EXPECT_EQ(fresh.JoinValues(fresh.UserIdField, "\r\n"), "wang\r\nli");
  ASSERT_TRUE(fresh.LocateOperator("wang"));
  EXPECT_EQ(fresh.RightsField->AsString(), ",1,,2,");
  EXPECT_TRUE(VerifyPassword("pw1", fresh.PasswdField->AsString()));

  // Saving the editor unchanged gives back the hash it was shown: the password stays.
  String shown = fresh.PasswdField->AsString();
  set.UpdateOperator("wang", shown, ",3,", "后台", "138", "王五");
  TOperator op;
  op.Load("wang");
  EXPECT_TRUE(op.CheckPassword("pw1"));
  EXPECT_EQ(op.Rights, ",3,");
  EXPECT_EQ(op.Name, "王五");
  ASSERT_TRUE(set.LocateOperator("wang"));
  EXPECT_EQ(set.NoteField->AsString(), "后台");
  // A new password is stored as its hash.
  set.UpdateOperator("wang", "pw2", ",3,", "后台", "138", "王五");
  op.Load("wang");
  EXPECT_TRUE(op.CheckPassword("pw2"));
  EXPECT_FALSE(op.CheckPassword("pw1"));

  set.DeleteOperator("li");
  EXPECT_FALSE(set.LocateOperator("li"));
  EXPECT_EQ(Count("operator"), 2);  // sa and wang
}

// Two administrators with the window open: neither overwrites what the other stored. A
// login the other added is refused in words; a save over the other's grant (or over the
// operator's own new password) is refused and changes nothing; read again, it goes on top.
TEST_P(OperatorsTest, TwoAdministratorsNeverOverwriteEachOther) {
  {
    TOperatorSet setup;
    setup.AddOperator("wang", "pw", ",1,", "", "", "王");
  }
  TOperatorSet first, second;
  first.AddOperator("zhao", "pw", ",1,", "", "", "赵");
  try {
    second.AddOperator("zhao", "x", ",2,", "", "", "赵二");
    ADD_FAILURE() << "zhao was added twice";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "登陆名 zhao 已经存在");
  }
  EXPECT_EQ(Value("select Name || Rights from operator where LoginId='zhao'"), "赵,1,");

  ASSERT_TRUE(first.LocateOperator("wang"));
  const String shown = first.PasswdField->AsString();
  first.UpdateOperator("wang", shown, ",1,,2,", "", "", "王");
  EXPECT_THROW(second.UpdateOperator("wang", shown, ",1,", "夜班", "", "王"), ERecordChanged);
  EXPECT_EQ(Value("select Rights || '/' || [Note] from operator where LoginId='wang'"), ",1,,2,/");

  TOperatorSet third;
  third.UpdateOperator("wang", shown, ",1,,2,", "夜班", "", "王");
  EXPECT_EQ(Value("select Rights || '/' || [Note] from operator where LoginId='wang'"), ",1,,2,/夜班");

  TOperator wang;
  wang.Load("wang");
  wang.SetPassword("new-pw");
  EXPECT_THROW(third.UpdateOperator("wang", shown, ",1,", "夜班", "", "王"), ERecordChanged);
  wang.Load("wang");
  EXPECT_TRUE(wang.CheckPassword("new-pw"));
  EXPECT_EQ(wang.Rights, ",1,,2,");
}

// An operator another administrator deleted meanwhile: a save of it is refused in words, and
// neither brings it back nor passes for stored, whether the window had read it or not.
TEST_P(OperatorsTest, AnOperatorDeletedMeanwhileIsNotSavedAsIfStored) {
  {
    TOperatorSet setup;
    setup.AddOperator("wang", "pw", ",1,", "", "", "王");
  }
  TOperatorSet read;  // the window that shows wang
  ASSERT_TRUE(read.LocateOperator("wang"));
  const String shown = read.PasswdField->AsString();
  TOperatorSet other;
  other.DeleteOperator("wang");
  TOperatorSet fresh;  // opened after the delete: it never held wang
  for (TOperatorSet* set : {&read, &fresh}) {
    try {
      set->UpdateOperator("wang", shown, ",1,,2,", "夜班", "", "王");
      ADD_FAILURE() << "the save passed for stored";
    } catch (const EOperatorDeleted& e) {
      EXPECT_EQ(e.Message(), RecordDeletedText);
    }
    EXPECT_EQ(Count("operator"), 1) << "only sa; wang is not made again";
    EXPECT_FALSE(AppDatabase->InTransaction());
  }
}

}  // namespace
