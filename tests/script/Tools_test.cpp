// The engine's shared tools: constants of the intermediate program, declaration texts,
// source positions and the assignment rule between classes.
#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "script/fs_itools.h"
#include "ScriptTestHelpers.h"

// Number and string tokens become values; a fraction is read with "." whatever the locale,
// and the locale is left as it was.
TEST(ScriptTools, ConstantsOfTheIntermediateProgram) {
  TFormatSettings saved = FormatSettings;
  auto restore = ScopeExit([saved] { FormatSettings = saved; });
  FormatSettings.DecimalSeparator = ',';
  struct TCase {
    const char* Text;
    Variant Expected;
  } cases[] = {{"$FF", 255}, {"42", 42}, {"1.5", 1.5}, {"2.5e2", 250.0}, {"'ab'", "ab"}, {"''", ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Variant v = ScriptConstToVariant(c.Text);
    EXPECT_EQ(VarType(v), VarType(c.Expected));
    EXPECT_EQ(v, c.Expected);
  }
  EXPECT_TRUE(VarIsNull(ScriptConstToVariant("")));
  EXPECT_EQ(FormatSettings.DecimalSeparator, ',');
}

TEST(ScriptTools, DeclarationTexts) {
  TfsScript* global = GlobalScriptUnit();
  std::unique_ptr<TfsCustomVariable> inc =
      ParseScriptFunctionSyntax("procedure Inc(var i: Integer; incr: Integer = 1)", global);
  EXPECT_EQ(inc->Name, "Inc");
  ASSERT_EQ(inc->Count(), 2);
  EXPECT_TRUE(inc->Params(0)->IsVarParam);
  EXPECT_FALSE(inc->Params(0)->IsOptional);
  EXPECT_FALSE(inc->Params(1)->IsVarParam);
  EXPECT_TRUE(inc->Params(1)->IsOptional);
  EXPECT_EQ(inc->Params(1)->DefValue, Variant(1));
  EXPECT_EQ(inc->RequiredParamCount(), 1);

  std::unique_ptr<TfsCustomVariable> days =
      ParseScriptFunctionSyntax("function DaysInMonth(nYear, nMonth: Integer): Integer", global);
  EXPECT_EQ(days->Typ, fvtInt);
  ASSERT_EQ(days->Count(), 2);
  EXPECT_EQ(days->Params(0)->Name, "nYear");
  EXPECT_EQ(days->Params(1)->Typ, fvtInt);
  EXPECT_FALSE(days->IsMacro);

  // A macro's arguments arrive as their source texts; a negative default is read whole,
  // and in a group only the last name takes the default.
  std::unique_ptr<TfsCustomVariable> iif = ParseScriptFunctionSyntax(
      "macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant = -2): Variant", global);
  EXPECT_TRUE(iif->IsMacro);
  EXPECT_EQ(iif->Name, "IIF");
  EXPECT_EQ(iif->Typ, fvtVariant);
  ASSERT_EQ(iif->Count(), 3);
  EXPECT_FALSE(iif->Params(1)->IsOptional);
  EXPECT_TRUE(iif->Params(2)->IsOptional);
  EXPECT_EQ(iif->Params(2)->DefValue, Variant(-2));
}

TEST(ScriptTools, SourcePositions) {
  EXPECT_EQ(ParseSourcePos("12:7"), (std::pair<int, int>{7, 12}));
  EXPECT_EQ(ParseSourcePos(""), (std::pair<int, int>{0, 0}));
}

// A variable of a class takes an object of that class or of a descendant, not of an
// ancestor; an Integer takes no fraction.
TEST(ScriptTools, AssignmentRuleBetweenClasses) {
  struct TCase {
    const char* Statement;
    const char* Error;
  } cases[] = {{"c := b", ""},
               {"b := c", "Incompatible types: 'Class TButton', 'Class TControl'"},
               {"i := 2.5", "Incompatible types: 'Integer', 'Extended'"},
               {"x := 2.5", ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Statement);
    TfsScript s;
    s.Parent = GlobalScriptUnit();
    s.Lines()->SetText(String("var c: TControl; b: TButton; i: Integer; x: Extended;\r\nbegin ") + c.Statement +
                       "; end.");
    EXPECT_EQ(s.Compile(), String(c.Error).empty());
    EXPECT_EQ(s.ErrorMsg, c.Error);
  }
  EXPECT_TRUE(ScriptClassInherits("TControl", "TButton", GlobalScriptUnit()));
  EXPECT_FALSE(ScriptClassInherits("TButton", "TControl", GlobalScriptUnit()));
  EXPECT_FALSE(ScriptClassInherits("TControl", "NoSuchClass", GlobalScriptUnit()));
}
