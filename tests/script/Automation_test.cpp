// Late-bound automation members: objects made by program name, called by member name.
#include <gtest/gtest.h>

#include "platform/sys/Automation.h"
#include "script/fs_itools.h"
#include "script/fs_xml.h"
#include "ScriptTestHelpers.h"

namespace {

// One recorded Invoke: the member name, the dk... bits saying how the member was used, and the
// arguments. Args is a vector by value, so an entry keeps what was passed even if the caller's
// vector changes later.
struct TCall {
  String Name;
  int Kind;
  std::vector<Variant> Args;
};

// Answers by member name and logs each Invoke before looking at the name. The objects it hands out
// for Cells share its log, so a chain such as v.Cells(1, 2).Value = 5 leaves its two steps in one
// list, in call order.
class TRecordingServer : public TAutomationObject {
public:
  // ALog is borrowed: it has to outlive this server and the children that receive the same
  // pointer.
  explicit TRecordingServer(std::vector<TCall>* ALog) : FLog(ALog) {}
  std::uint32_t Invoke(const String& Name, int Kind, std::vector<Variant>& Args, Variant& Result) override {
    // Logging comes before the name is examined, so a name that ends in DISP_E_UNKNOWNNAME leaves
    // an entry too.
    FLog->push_back({Name, Kind, Args});
    if (Name == "Cells") {
      // A sub-object that records into the same log.
      FChildren.push_back(std::make_unique<TRecordingServer>(FLog));
      // The result carries a plain pointer while FChildren keeps the ownership. The child
      // therefore lives as long as this server, and its address stays the same when the vector
      // grows.
      Result = Variant(static_cast<TObject*>(FChildren.back().get()));
      return 0;
    }
    if (Name == "Add") {
      // Needs two arguments. 3 and 4 give the 7 that the first test sees in its message box.
      Result = Args[0] + Args[1];
      return 0;
    }
    // Result is left untouched: the tests assign Value and do not read it back.
    if (Name == "Value") return 0;
    return DISP_E_UNKNOWNNAME;
  }

private:
  std::vector<TCall>* FLog;
  std::vector<std::unique_ptr<TRecordingServer>> FChildren;
};

class AutomationFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // The name is registered as "Test.Server" and the first test creates "test.server", so the
    // lookup has to ignore case. The factory captures the fixture and gives out a raw pointer;
    // Servers keeps the ownership.
    RegisterAutomationServer("Test.Server", [this] {
      Servers.push_back(std::make_unique<TRecordingServer>(&Log));
      return Servers.back().get();
    });
  }
  // The registered factory holds this fixture's address, so it has to go before the fixture does.
  void TearDown() override { UnregisterAutomationServer("Test.Server"); }
  // Declared before Servers and so destroyed after them: the servers' log pointers stay valid for
  // their whole life.
  std::vector<TCall> Log;
  std::vector<std::unique_ptr<TRecordingServer>> Servers;
};

}  // namespace

TEST_F(AutomationFixture, MembersAreCalledByNameAtRunTime) {
  // The servers are owned by the fixture; the script only refers to them.
  std::vector<String> shown = RunScript("DivazAzozev",
                                        "Dim v\r\n"
                                        "v = CreateOleObject(\"test.server\")\r\n"
                                        "v.Cells(1, 2).Value = 5\r\n"
                                        "ShowMessage(v.Add(3, 4))\r\n"
                                        "v.Add(1, 1)\r\n");
  EXPECT_EQ(shown, (std::vector<String>{"7"}));
  // The four entries are Cells, the assignment to Value, and the two Add calls. It is an ASSERT
  // because the lines below index the log.
  ASSERT_EQ(Log.size(), 4u);
  EXPECT_EQ(Log[0].Name, "Cells");
  EXPECT_EQ(Log[0].Args, (std::vector<Variant>{1, 2}));
  EXPECT_EQ(Log[1].Name, "Value");
  EXPECT_EQ(Log[1].Kind, dkPropertyPut);
  EXPECT_EQ(Log[1].Args, (std::vector<Variant>{5}));
  EXPECT_EQ(Log[2].Kind, dkMethod | dkPropertyGet);  // the result is used
  EXPECT_EQ(Log[3].Kind, dkMethod);                   // a call statement discards it
}

TEST_F(AutomationFixture, UnknownMembersAndTooManyArgumentsAreRefused) {
  // 80020006 is DISP_E_UNKNOWNNAME, the code Invoke returns for a name it does not know; the
  // message adds the member's name.
  EXPECT_EQ(RunScript("JScript", "var v = CreateOleObject(\"Test.Server\"); v.Misspelt(1);"),
            (std::vector<String>{"raised OLE error 80020006: Misspelt"}));
  String args;
  // Builds "0, 1, ..., 64", which is 65 arguments. Invoke answers Add with 0, so the 8002000E
  // expected below has to come from the calling side.
  for (int i = 0; i < 65; ++i) args += (i > 0 ? ", " : "") + std::to_string(i);
  EXPECT_EQ(RunScript("JScript", "var v = CreateOleObject(\"Test.Server\"); v.Add(" + args + ");"),
            (std::vector<String>{"raised OLE error 8002000E: Add"}));
}

TEST(ScriptTree, ListsFunctionsClassesTypesAndVariables) {
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  s.DeclareMethod("function Twice(x: Integer): Integer", nullptr, "ctMath");
  s.DeclareEnum("TColorKind", "ckWarm, ckCold");
  s.DeclareVariable("Counter", "Integer", 1);
  s.DeclareConst("Limit", "Integer", 9);
  TfsXMLItem root;
  // With false the tree holds Types, Variables and Constants beside Functions; the function sits
  // under its category, ctMath.
  GenerateScriptTree(&s, &root, false);
  TfsXMLItem* f = root.FindItem("Functions")->FindItem("ctMath");
  ASSERT_EQ(f->Count(), 1);
  EXPECT_EQ(f->Items(0)->Prop("text"), "function Twice(x: Integer): Integer");
  TfsXMLItem* types = root.FindItem("Types");
  ASSERT_EQ(types->Count(), 1);
  // Declared as ckWarm, ckCold, the names are listed in alphabetical order.
  EXPECT_EQ(types->Items(0)->Prop("text"), "TColorKind: (ckCold,ckWarm)");
  EXPECT_EQ(root.FindItem("Variables")->Items(0)->Prop("text"), "Counter: Integer");
  EXPECT_EQ(root.FindItem("Constants")->Items(0)->Prop("text"), "Limit: Integer = 9");
  EXPECT_EQ(s.Evaluate("Twice(3)"), Variant(0));  // registered without a callback
}

// The items the compiler makes for itself (array accessors, with variables, address-of
// texts) are no variables of the script's author: the tree lists only the declared ones.
TEST(ScriptTree, ListsOnlyTheVariablesTheScriptDeclares) {
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  s.Lines()->SetText(
      "var a: array[3] of Integer; l: TStringList; v: Variant;\r\n"
      "procedure P; begin end;\r\n"
      "begin v := @P; l := TStringList.Create; with l do Add('x'); a[1] := 1; l.Free; end.");
  // Compiling is enough to create the compiler's own items, so the script is not executed here.
  ASSERT_TRUE(s.Compile()) << s.ErrorMsg;
  TfsXMLItem root;
  GenerateScriptTree(&s, &root, false);
  std::vector<String> shown;
  TfsXMLItem* variables = root.FindItem("Variables");
  for (int i = 0; i < variables->Count(); ++i) shown.push_back(variables->Items(i)->Prop("text"));
  EXPECT_EQ(shown, (std::vector<String>{"a: Array", "l: Class TStringList", "v: Variant"}));
}
