/*
 * Exercises the report model from outside: evaluating expressions through Calc, looking up data
 * sets, keeping variables and styles, loading resources and images, and the utility functions
 * around them. Tests built on CalcFixture start from a new report with the data set d0, while the
 * others create their own objects. A failing expression can show up as an exception, as an entry
 * in report.Errors(), or both, so tests that count errors clear the list between cases. The shared
 * resources and the program-wide component and data set lists reach beyond one test, so checks on
 * them mostly look for presence or use the last index. Drawing tests paint small coloured tiles
 * and read single pixels back.
 */
#include <gtest/gtest.h>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "report/model/frxClass.h"
#include "report/model/frxDBSet.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/model/frxVariables.h"
#include "script/fs_iinterpreter.h"

namespace {

// Joins the items with commas so that a whole list can be compared in one check. The comma goes
// before each item but the first, so an empty list gives "" and an empty item still shows as a gap
// between commas.
String Lines(TStrings& List) {
  String s;
  for (int i = 0; i < List.Count(); ++i) s += (i ? "," : "") + List.Strings(i);
  return s;
}

// A report with a bound user data set "d0" whose field Name is "王" and Amount is Null.
struct CalcFixture : ::testing::Test {
  TfrxReport report;
  TfrxUserDataSet* ds = nullptr;
  void SetUp() override {
    ds = new TfrxUserDataSet(&report);
    ds->SetName("d0");
    ds->Fields()->SetText("Name\r\nAmount");
    // The handler touches Value for Name alone. Amount therefore keeps the Null it came in with,
    // which the tests on ConvertNulls and IIF depend on.
    ds->OnGetValue = [](const String& Field, Variant& Value) {
      if (Field == "Name") Value = "王";
    };
    // GetAlias answers with a placeholder text for a data set that is missing from this list, as
    // DataSetLookups shows.
    report.DataSets()->Add(ds);
  }
};

TEST_F(CalcFixture, FieldsSystemVariablesAndVariables) {
  EXPECT_EQ(report.Calc("d0.\"Name\"").AsString(), "王");
  // ConvertNulls is on in a new report, so a Null field reads as 0 here. Once it is switched off
  // below, the same expression hands the Null through.
  EXPECT_EQ(report.Calc("d0.\"Amount\"").AsInteger(), 0);  // ConvertNulls
  report.EngineOptions()->ConvertNulls = false;
  EXPECT_TRUE(report.Calc("d0.\"Amount\"").IsNull());
  EXPECT_EQ(report.Calc("Page#").AsInteger(), 0);
  EXPECT_EQ(report.Calc("page#").AsInteger(), 0);
  report.Variables()->SetVariable("Five", 5);
  // A variable's text value is itself evaluated: Alias holds the text Five, which names the
  // variable holding 5, so Calc("Alias") gives 5.
  report.Variables()->SetVariable("Alias", "Five");
  EXPECT_EQ(report.Calc("Five").AsInteger(), 5);
  EXPECT_EQ(report.Calc("Alias").AsInteger(), 5);
  // The host's handler supplies a value for a name that is neither a field, a system variable nor
  // an entry in Variables().
  report.OnGetValue = [](const String& Name, Variant& Value) {
    if (Name == "Host") Value = "from host";
  };
  EXPECT_EQ(report.Calc("Host").AsString(), "from host");
}

// Covers a loop through two variables (A to B to A) and a variable that names itself in another
// letter case. Evaluation must stop with an exception instead of recursing without end.
TEST_F(CalcFixture, SelfReferringVariablesAreReported) {
  report.Variables()->SetVariable("A", "B");
  report.Variables()->SetVariable("B", "A");
  report.Variables()->SetVariable("Self", "self");
  for (const char* name : {"A", "Self"}) {
    try {
      report.Calc(name);
      ADD_FAILURE() << name;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find("变量循环引用"), String::npos) << e.Message();
    }
  }
  // Each failed Calc both throws and leaves one entry in the list, which makes two for the two
  // names.
  EXPECT_EQ(report.Errors()->Count(), 2) << report.Errors()->Text();
  // The report is usable afterwards.
  report.Variables()->SetVariable("B", 7);
  // A still refers to B, but B is now 7, so the chain ends. Anything left over from the earlier
  // loop detection would make this call fail.
  EXPECT_EQ(report.Calc("A").AsInteger(), 7);
}

TEST_F(CalcFixture, DataSetLookups) {
  TfrxDataSet* found = nullptr;
  String field;
  // The data set's name matches in another letter case, and the quotes round the field name are
  // removed.
  report.SplitDataSetField("D0.\"Full Name\"", found, field);
  EXPECT_EQ(found, ds);
  EXPECT_EQ(field, "Full Name");
  // Without quotes round the field the text is not split. The call must also reset found, which
  // still points to ds from the call before.
  report.SplitDataSetField("d0.Name", found, field);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(report.GetAlias(ds), "d0");
  TfrxUserDataSet outside(nullptr);
  outside.SetName("x");
  EXPECT_EQ(report.GetAlias(&outside), "(数据集未加入至 Report.DataSets)");
  TStringList list;
  // With true the user data set d0 drops out of the list; the call without that argument below
  // includes it.
  report.GetDatasetList(&list, true);
  EXPECT_EQ(list.Count(), 0);
  report.GetDatasetList(&list);
  EXPECT_EQ(Lines(list), "d0");
}

TEST(DataSetTest, CountedRangeAndUserNames) {
  TfrxUserDataSet ds(nullptr);
  int nexts = 0;
  // Counts how often the host is asked to move on. With three records the handler runs for the
  // steps 1 to 2 and 2 to 3; the third Next reaches the count and ends the loop without calling
  // it, hence 2.
  ds.OnNext = [&](TObject*) { ++nexts; };
  ds.SetRangeEnd(reCount);
  ds.SetRangeEndCount(3);
  int records = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) ++records;
  EXPECT_EQ(records, 3);
  EXPECT_EQ(nexts, 2);
  // The user name follows the name until it is set apart.
  ds.SetName("Customers");
  EXPECT_EQ(ds.UserName(), "Customers");
  ds.SetName("Clients");
  EXPECT_EQ(ds.UserName(), "Clients");
  ds.SetUserName("客户");
  ds.SetName("Other");
  EXPECT_EQ(ds.UserName(), "客户");
  // A blank user name is refused with an exception, and the name set before stays in place.
  EXPECT_THROW(ds.SetUserName("  "), Exception);
  EXPECT_EQ(ds.UserName(), "客户");
}

// Two reports own data sets of the same name, so the name alone is ambiguous and the report passed
// in decides which one is returned.
TEST(DataSetTest, LookupPrefersTheReportsOwnDataSet) {
  TfrxReport r1, r2;
  auto* a = new TfrxUserDataSet(&r1);
  a->SetName("Same");
  auto* b = new TfrxUserDataSet(&r2);
  b->SetName("Same");
  EXPECT_EQ(frxLookupDataSet(nullptr, "same", &r2), b);
  EXPECT_EQ(frxLookupDataSet(nullptr, "same", &r1), a);
  // An empty name clears the reference even though a is passed as the current one, while an
  // unknown name in the next check keeps the current one.
  EXPECT_EQ(frxLookupDataSet(a, "", &r1), nullptr);
  EXPECT_EQ(frxLookupDataSet(a, "none", nullptr), a);
  TStringList list;
  frxListGlobalDataSets(&list);
  // The list spans both reports and may hold data sets from elsewhere, so its exact contents are
  // not checked.
  EXPECT_GE(list.IndexOf("Same"), 0);
}

TEST(VariablesTest, Categories) {
  TfrxVariables v;
  // A leading space marks an entry as a category. The entries after it belong to it until the next
  // such entry, so order carries the grouping; GetCategoriesList returns the names without the
  // space.
  v.SetVariable(" Company", Variant::NullValue());
  v.SetVariable("Name", "'A'");
  v.SetVariable("Phone", "'1'");
  v.SetVariable(" Other", Variant::NullValue());
  v.SetVariable("X", 1);
  TStringList list;
  v.GetCategoriesList(&list);
  EXPECT_EQ(Lines(list), "Company,Other");
  v.GetVariablesList("Company", &list);
  EXPECT_EQ(Lines(list), "Name,Phone");
  v.GetVariablesList("", &list);
  EXPECT_EQ(list.Count(), 0);
  v.AddToCategory("Company", "Fax", "'2'");
  // The new variable goes to the end of its category, not of the list: Company is at 0, Name at 1,
  // Phone at 2, so Fax lands at 3 and Other moves down.
  EXPECT_EQ(v.IndexOf("Fax"), 3);
  v.AddToCategory("Other", "Last", 2);
  EXPECT_EQ(v.IndexOf("Last"), v.Count() - 1);
  // Names match without regard to letter case, so this replaces the value of the entry at index 1
  // instead of adding another.
  v.SetVariable("name", "'B'");
  EXPECT_EQ(v.Items(1)->Value().AsString(), "'B'");
  v.RemoveCategory("Company");
  v.GetCategoriesList(&list);
  EXPECT_EQ(Lines(list), "Other");
  // Removing a category takes its variables too: of seven entries, Company, Name, Phone and Fax
  // go, leaving Other, X and Last.
  EXPECT_EQ(v.Count(), 3);
  v.DeleteVariable("X");
  EXPECT_TRUE(v.GetVariable("X").IsNull());
}

TEST(VariablesTest, FileRoundTripReadsTexts) {
  TfrxVariables v;
  v.SetVariable("Name", "'旅行社' + \"<&>\"");
  v.SetVariable("Count", 5);
  v.SetVariable("Empty", Variant::NullValue());
  TStringStream s;
  v.SaveToStream(&s);
  // Quotes, angle brackets and ampersands are written as decimal character references, while the
  // Chinese text and the apostrophes stay as they are. The expected text also fixes the line break
  // and the indent.
  EXPECT_NE(s.DataString().find("<variables>\r\n  <item Name=\"Name\" Value=\"'旅行社' + &#34;&#60;&#38;&#62;&#34;\"/>"),
            String::npos)
      << s.DataString();
  TfrxVariables back;
  // Saving leaves the position at the end of the stream, so it has to be set back before loading.
  s.SetPosition(0);
  back.LoadFromStream(&s);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.GetVariable("name").AsString(), "'旅行社' + \"<&>\"");
  // The file keeps no value types: the integer 5 is written as text and comes back as the string
  // "5".
  EXPECT_EQ(back.GetVariable("Count").VType(), varString);
  EXPECT_EQ(back.GetVariable("Count").AsString(), "5");
  // The root's name is compared without regard to letter case; any other root loads nothing.
  TStringStream upper("<?xml version=\"1.0\"?><Variables><ITEM Name=\"a\"/><other Name=\"b\"/></Variables>");
  // Loading replaces what was there: the three earlier entries go and one is left. ITEM is
  // accepted in capitals, and the element named other is skipped.
  back.LoadFromStream(&upper);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Items(0)->Name(), "a");
  TStringStream other("<?xml version=\"1.0\"?><vars><item Name=\"a\"/></vars>");
  back.LoadFromStream(&other);
  // A foreign root loads nothing, yet the entry from the previous load is gone as well.
  EXPECT_EQ(back.Count(), 0);
}

TEST(StylesTest, NamesAndFiles) {
  TfrxStyles styles;
  styles.Add()->SetName("Style1");
  styles.Add()->SetName("Style3");
  TfrxStyleItem* item = styles.Add();
  // Picks the lowest free number: Style1 and Style3 are taken, so the result is Style2.
  item->CreateUniqueName();
  EXPECT_EQ(item->Name(), "Style2");
  // Names are unique without regard to letter case. A refused rename must leave the item's old
  // name as it was.
  EXPECT_THROW(item->SetName("STYLE1"), Exception);
  EXPECT_EQ(item->Name(), "Style2");
  // The item's own name is in use too: asked again, it moves on to a number no item holds.
  item->CreateUniqueName();
  EXPECT_EQ(item->Name(), "Style4");
  item->SetName("Style2");
  item->SetColor(0x123456);
  item->Frame()->SetWidth(3);
  styles.SetName("Set");
  TStringStream s;
  styles.SaveToStream(&s);
  // Capitalises the root tags, opening and closing, to show that the root is recognised in any
  // letter case. Both must change together or the text would no longer be well-formed XML.
  String upper = StringReplace(s.DataString(), "<style", "<STYLE", TReplaceFlags{rfReplaceAll});
  upper = StringReplace(upper, "</style>", "</STYLE>", TReplaceFlags{rfReplaceAll});
  TfrxStyles back;
  TStringStream in(upper);
  back.LoadFromStream(&in);
  EXPECT_EQ(back.Name(), "Set");
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Find("style2")->Color(), 0x123456);
  EXPECT_DOUBLE_EQ(back.Find("style2")->Frame()->Width(), 3);
  TStringStream wrong("<?xml version=\"1.0\"?><styles Name=\"x\"><item Name=\"a\"/></styles>");
  back.LoadFromStream(&wrong);
  // A root called styles is not accepted, and the three items loaded before are dropped.
  EXPECT_EQ(back.Count(), 0);
  // A style sheet holds several named sets.
  TfrxStyleSheet sheet;
  TStringStream sheetText("<?xml version=\"1.0\"?><stylesheet><style Name=\"A\"><item Name=\"s\"/></style>"
                          "<other/><style Name=\"B\"/></stylesheet>");
  sheet.LoadFromStream(&sheetText);
  // The element named other between the two sets is skipped, and B counts as a set though it has
  // no items.
  ASSERT_EQ(sheet.Count(), 2);
  EXPECT_EQ(sheet.Find("b"), sheet.Items(1));
  EXPECT_EQ(sheet.Items(0)->Count(), 1);
  // Deleting frees the set; an index that names no set is refused as a list refuses it.
  sheet.Delete(0);
  ASSERT_EQ(sheet.Count(), 1);
  EXPECT_EQ(sheet.Items(0)->Name(), "B");
  // One set is left, so 1 is the first index past the end. Both reading and deleting must refuse
  // these indexes and leave the count alone.
  for (int bad : {-1, 1, 5}) {
    EXPECT_THROW(sheet.Items(bad), EListError) << bad;
    EXPECT_THROW(sheet.Delete(bad), EListError) << bad;
  }
  EXPECT_EQ(sheet.Count(), 1);
}

TEST(UtilsTest, PageRanges) {
  struct Case {
    const char* Text;
    const char* Pages;
  } cases[] = {{"1,3,5-7", "1,3,5,6,7"}, {"8-", "8,9,10"}, {"3-1", ""}, {" 2 , 2 ", "2,2"}, {"", ""},
               {"9-2000000000", "9,10"}};
  for (const Case& c : cases) {
    TStringList list;
    // The last argument is the highest page. An open range such as "8-" runs up to it, and a huge
    // upper bound is cut to it, so "9-2000000000" gives 9 and 10. A backward range gives nothing,
    // and repeated pages are kept.
    frxExpandPageRanges(c.Text, &list, 10);
    EXPECT_EQ(Lines(list), c.Pages) << c.Text;
  }
  TStringList list;
  EXPECT_THROW(frxExpandPageRanges("1,x", &list, 10), EConvertError);
}

TEST(UtilsTest, TextsAndNumbers) {
  TStringList list;
  frxSplitString("a;;b;", &list, ';');
  // An empty part between two separators counts as an item, but a separator at the end adds none:
  // "a;;b;" gives a, an empty item and b.
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(1), "");
  // A number with a fraction gets two decimals, a whole one gets none.
  EXPECT_EQ(frxFloatToStr(2.5), "2.50");
  EXPECT_EQ(frxFloatToStr(3), "3");
  // Spaces are dropped, and both comma and point are read as the decimal sign.
  EXPECT_DOUBLE_EQ(frxStrToFloat("1 234,5"), 1234.5);
  EXPECT_DOUBLE_EQ(frxStrToFloat("0.25"), 0.25);
  EXPECT_THROW(frxStrToFloat("abc"), EConvertError);
  // Differences below a small tolerance count as equal; 0.0002 lies above it and 0.00005 below.
  EXPECT_TRUE(frxFloatDiffers(1, 1.0002));
  EXPECT_FALSE(frxFloatDiffers(1, 1.00005));
  TMemoryStream m;
  // Decoding keeps the two valid pairs, 0A and FF, and adds no byte for zz. Going back to hex
  // needs no rewind here and gives capital letters.
  frxHexToStream("0aFFzz", &m);
  EXPECT_EQ(m.Size(), 2);
  EXPECT_EQ(frxStreamToHex(&m), "0AFF");
}

// Positions count from 1, and End is the last character of the closing marker, so "[a[b]c] x" ends
// at 7. Nested pairs are balanced, and a bracket inside quotes is not counted. Without an opening
// marker the result is empty and both positions are 1; without a closing one the text runs to its
// end.
TEST(UtilsTest, BracketedExpressions) {
  struct Case {
    const char* Text;
    int Start;
    const char* Result;
    int NewStart, End;
  } cases[] = {
      {"[a[b]c] x", 1, "a[b]c", 1, 7},
      {"x [']' + a] y", 3, "']' + a", 3, 11},
      {"ab", 1, "", 1, 1},
      {"[open", 1, "open", 1, 5},
      {"<%a%>", 1, "a", 1, 5},
  };
  for (const Case& c : cases) {
    int start = c.Start, end = 0;
    bool percent = c.Text[0] == '<';
    String r = frxGetBracketedExpression(c.Text, percent ? "<%" : "[", percent ? "%>" : "]", start, end);
    EXPECT_EQ(r, c.Result) << c.Text;
    EXPECT_EQ(start, c.NewStart) << c.Text;
    EXPECT_EQ(end, c.End) << c.Text;
  }
}

TEST(UtilsTest, ComponentReferences) {
  TComponent form;
  form.SetName("MainForm");
  TDataModule module(&form);
  module.SetName("DM");
  TfrxReport report(&form);
  auto* onModule = new TfrxUserDataSet(&module);
  onModule->SetName("Orders");
  auto* onForm = new TfrxUserDataSet(&form);
  onForm->SetName("Lines");
  // The name is relative to the report's owner: a data set on the same form needs no prefix, while
  // one on another owner is written with that owner's name.
  EXPECT_EQ(frxComponentRefName(&report, onModule), "DM.Orders");
  EXPECT_EQ(frxComponentRefName(&report, onForm), "Lines");
  EXPECT_EQ(frxComponentRefName(&report, nullptr), "");
  // An owner that is neither a form, a data module nor a frame cannot be named from outside.
  TComponent holder(&form);
  holder.SetName("Holder");
  auto* onHolder = new TfrxUserDataSet(&holder);
  onHolder->SetName("Loose");
  EXPECT_EQ(frxComponentRefName(&report, onHolder), "");
  EXPECT_EQ(frxFindComponent(&report, "DM.Orders"), onModule);
  EXPECT_EQ(frxFindComponent(&report, "Lines"), onForm);
  EXPECT_EQ(frxFindComponent(&report, "Nothing"), nullptr);
  EXPECT_EQ(frxFindComponent(&report, "XX.Orders"), nullptr);
}

// A report that belongs to no window finds "Form.Name" references among the program's
// forms and data modules, and lists their data sets for the designer.
TEST(UtilsTest, ReferencesReachTheProgramsFormsAndDataModules) {
  // Owned by Application, the module is reachable for a report that has no owner of its own.
  auto* module = new TDataModule(Application);
  module->SetName("OrdersModule");
  auto* onModule = new TfrxUserDataSet(module);
  onModule->SetName("Orders");
  TfrxReport report;
  auto* own = new TfrxUserDataSet(&report);
  own->SetName("Own");
  EXPECT_EQ(frxComponentRefName(&report, onModule), "OrdersModule.Orders");
  EXPECT_EQ(frxFindComponent(&report, "OrdersModule.Orders"), onModule);
  EXPECT_EQ(frxFindComponent(&report, "ordersmodule.Orders"), onModule);
  EXPECT_EQ(frxFindComponent(&report, "OrdersModule.Nothing"), nullptr);
  TStringList list;
  frxListComponentsOfClass(&report, TfrxDataSet::StaticClass(), &list, nullptr);
  EXPECT_GE(list.IndexOf("Own"), 0) << list.Text();
  EXPECT_GE(list.IndexOf("OrdersModule.Orders"), 0) << list.Text();
  // The last argument names a component to leave out of the list.
  frxListComponentsOfClass(&report, TfrxDataSet::StaticClass(), &list, onModule);
  EXPECT_LT(list.IndexOf("OrdersModule.Orders"), 0) << list.Text();
  // Application would otherwise keep the module beyond this test, and its data set would turn up
  // in ComponentsOfAClassThatTheReportCanSee, which expects exactly two entries.
  delete module;
}

TEST(UtilsTest, CollectionItemStringsDecode) {
  TfrxVariables v;
  TfrxVariable* item = v.Add();
  item->SetName(String("A\x01\x41", 3));  // 0x41 + 128 = U+00C1
  // The byte 1 marks the next character as shifted down by 128: 0x42 + 128 = 0xC2, which is Â,
  // while the z has no mark and stays as it is.
  item->SetValue(String("\x01\x42z", 3));
  frxConvertItemStrings(item, false);
  EXPECT_EQ(item->Name(), "AÁ");
  EXPECT_EQ(item->Value().AsString(), "Âz");
  // With true the conversion runs the other way and gives back the marked form.
  frxConvertItemStrings(item, true);
  EXPECT_EQ(item->Name(), String("A\x01\x41", 3));
}

TEST(ResourcesTest, LookupAndForms) {
  TfrxResources* r = frxGetResources();
  EXPECT_EQ(r->GetString("xrcantfindclass"), "未找到类");
  // A missing key returns the key itself, so the gap stays visible in the text.
  EXPECT_EQ(r->GetString("noSuchKey"), "noSuchKey");
  EXPECT_EQ(frxResString("clFirstPass"), "第一次处理过程: 页 ");
  TfrxResources own;
  own.AddString("k", "1");
  own.AddString("K", "2");
  // Keys match without regard to letter case, and a later entry replaces an earlier one.
  EXPECT_EQ(own.GetString("k"), "2");
  // A form entry sets string properties of the named components.
  own.AddString("TfrxReport", "IniFile=数据.ini\r\nIniFile=second\r\nMissing.Caption=x\r\nChild.UserName=子");
  TfrxReport form;
  auto* child = new TfrxUserDataSet(&form);
  child->SetName("Child");
  own.ApplyToForm(&form);
  EXPECT_EQ(form.IniFile(), "数据.ini");
  EXPECT_EQ(child->UserName(), "子");
}

}  // namespace

namespace {

TEST_F(CalcFixture, ExpressionsAndScriptFunctions) {
  report.Variables()->SetVariable("Sum", "1 + 2");
  report.ScriptText()->SetText(
      "var Counter: Integer;\r\n"
      "function Twice(X: Integer): Integer;\r\nbegin\r\n  Result := X * 2;\r\nend;\r\n\r\nbegin\r\nend.");
  // Preparing the script makes Twice known to the expressions that follow.
  ASSERT_TRUE(report.PrepareScript()) << report.Errors()->Text();
  EXPECT_EQ(report.Calc("Sum").AsInteger(), 3);
  EXPECT_EQ(report.Calc("Twice(21)").AsInteger(), 42);
  // Variables reach expressions through Get.
  EXPECT_EQ(report.Calc("TWICE(21) + Get('Sum')").AsInteger(), 45);
  // A cached expression (here shared by a text in other letter case) runs again and
  // sees changed values.
  report.Variables()->SetVariable("Sum", "10");
  // Twice(21) gives 42 and Sum is now 10, so 52; a cached result would still give 45.
  EXPECT_EQ(report.Calc("twice(21) + get('sum')").AsInteger(), 52);
  // The report's functions: Get, Set and IIF.
  EXPECT_EQ(report.Calc("Get('d0.\"Name\"')").AsString(), "王");
  EXPECT_EQ(report.Calc("IIF(1 > 2, 'yes', 'no')").AsString(), "no");
  report.Calc("Set('Fresh', 5)");
  EXPECT_EQ(report.Variables()->GetVariable("Fresh").AsInteger(), 5);
  // An unknown name does not throw: Get returns Null and the problem is recorded in the error
  // list.
  EXPECT_TRUE(report.Calc("Get('NoSuchName')").IsNull());
  EXPECT_EQ(report.Errors()->Count(), 1);
  EXPECT_EQ(report.Errors()->Strings(0), "未知的变量或数据库字段: NoSuchName");
}

// A condition that is Null (a Null field, a Null variable) is not true: IIF gives its
// false value instead of failing the expression.
TEST_F(CalcFixture, IIFTakesANullConditionAsFalse) {
  // Must be off, or the Null field would be turned into 0 and the first condition would be an
  // ordinary false instead of Null.
  report.EngineOptions()->ConvertNulls = false;
  report.Variables()->SetVariable("Nothing", Variant::NullValue());
  ASSERT_TRUE(report.PrepareScript()) << report.Errors()->Text();
  struct TCase {
    const char* Expr;
    const char* Result;
  } cases[] = {
      {"IIF(<d0.\"Amount\"> = 1, 'one', 'other')", "other"},
      {"IIF(Get('Nothing'), 'yes', 'no')", "no"},
      {"IIF(<d0.\"Name\"> = '王', 'yes', 'no')", "yes"},
  };
  for (const TCase& c : cases) {
    Variant v;
    EXPECT_NO_THROW(v = report.Calc(c.Expr)) << c.Expr;
    EXPECT_EQ(VarToStr(v), c.Result) << c.Expr;
  }
  EXPECT_EQ(report.Errors()->Count(), 0) << report.Errors()->Text();
}

TEST_F(CalcFixture, GetReadsScriptItemsAndTakesAggregatesAsExpressions) {
  report.ScriptText()->SetText("var Counter: Integer;\r\n\r\nbegin\r\nend.");
  ASSERT_TRUE(report.PrepareScript()) << report.Errors()->Text();
  TfsCustomVariable* counter = report.Script()->FindOwn("Counter");
  ASSERT_NE(counter, nullptr);
  counter->SetValue(7);
  // The report script's own variable is found by name.
  EXPECT_EQ(report.Calc("Get('Counter') + 1").AsInteger(), 8);
  Variant found;
  EXPECT_TRUE(report.DoGetValue("counter", found));
  EXPECT_EQ(found.AsInteger(), 7);
  // An item of the global script (a function) is not the report's own.
  EXPECT_FALSE(report.DoGetValue("IntToStr", found));
  // An aggregate call given as a name is evaluated; a name that only begins like one
  // is unknown.
  const struct {
    const char* Name;
    bool Known;
  } cases[] = {{"SUM(1)", true}, {" count ()", true}, {"Max(2)", true}, {"SUMMARY(1)", false}, {"Total(1)", false}};
  for (const auto& c : cases) {
    // Get reports an unknown name through this list rather than by an exception, so it has to be
    // empty before each case for the count to tell known from unknown.
    report.Errors()->Clear();
    report.Calc("Get('" + String(c.Name) + "')");
    EXPECT_EQ(report.Errors()->Count(), c.Known ? 0 : 1) << c.Name << ": " << report.Errors()->Text();
  }
}

TEST_F(CalcFixture, CompileErrors) {
  report.ScriptText()->SetText("begin\r\n  x := ;\r\nend.");
  EXPECT_FALSE(report.PrepareScript());
  ASSERT_EQ(report.Errors()->Count(), 1);
  // Finding the text at position 0 with a search limited to 0 tests that the message starts with
  // it; the rest of the message is left open.
  EXPECT_EQ(report.Errors()->Strings(0).rfind("脚本发生错误在 ", 0), 0u) << report.Errors()->Strings(0);

  report.Errors()->Clear();
  // Puts a valid script in place first, so that the errors below come from the expression alone.
  report.ScriptText()->SetText("begin\r\nend.");
  ASSERT_TRUE(report.PrepareScript());
  report.SetCurObject("Memo1");
  // The same broken expression must throw both times, with the current object's name in front, but
  // leave a single entry in the error list.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      report.Calc("1 +");
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().rfind("Memo1: 表达式错误 '1 +': ", 0), 0u) << e.Message();
    }
  }
  EXPECT_EQ(report.Errors()->Count(), 1);
  EXPECT_EQ(report.Calc("2 * 3").AsInteger(), 6);
}

}  // namespace

namespace {

// A strip of Count tiles of Size x Size: tile i filled with Colors[i], one white pixel at
// (2, 2), and its bottom-left pixel in the key colour that the masks leave out.
constexpr TColor kKey = 0xFF00FF;
std::unique_ptr<TBitmap> Strip(int Size, std::initializer_list<TColor> Colors, int Extra = 0) {
  auto owned = std::make_unique<TBitmap>(Size * static_cast<int>(Colors.size()) + Extra, Size);
  TBitmap& strip = *owned;
  int x = 0;
  for (TColor c : Colors) {
    // The fill has to come before the two single pixels, as it would paint over them. Extra widens
    // the bitmap to the right of the last tile and is not painted here.
    strip.Canvas()->Brush()->SetColor(c);
    strip.Canvas()->FillRect(Rect(x, 0, x + Size, Size));
    strip.Canvas()->SetPixels(x + 2, 2, clWhite);
    strip.Canvas()->SetPixels(x, Size - 1, kKey);
    x += Size;
  }
  return owned;
}

// Image Index of List drawn on black.
// The colour of image Index of List at (X, Y), drawn on black.
TColor DrawnPixel(TImageList* List, int Index, int X, int Y) {
  // None of the tile colours is black, so a black result means that the mask left this pixel out.
  TBitmap out(List->Width(), List->Height());
  out.Canvas()->Brush()->SetColor(clBlack);
  out.Canvas()->FillRect(Rect(0, 0, out.Width(), out.Height()));
  List->Draw(out.Canvas(), 0, 0, Index);
  return out.Canvas()->Pixels(X, Y);
}

TEST(ResourcesTest, ButtonStripsGoInPairsObjectStripsInTiles) {
  TfrxResources r;
  // Four tiles make two pairs: red with navy and green with gray. The first of a pair becomes the
  // button image, the second its disabled image at the same index.
  auto buttons = Strip(16, {clRed, clNavy, clGreen, clGray});
  r.LoadButtonImages(buttons.get());
  ASSERT_EQ(r.ButtonImages()->Count(), 2);
  ASSERT_EQ(r.DisabledButtonImages()->Count(), 2);
  EXPECT_EQ(DrawnPixel(r.ButtonImages(), 0, 8, 8), clRed);
  EXPECT_EQ(DrawnPixel(r.ButtonImages(), 0, 2, 2), clWhite);
  EXPECT_EQ(DrawnPixel(r.ButtonImages(), 0, 0, 15), clBlack);  // the key colour is masked out
  EXPECT_EQ(DrawnPixel(r.ButtonImages(), 1, 8, 8), clGreen);
  // The companion of a pair: its pure white lightened to $E0E0E0.
  EXPECT_EQ(DrawnPixel(r.DisabledButtonImages(), 0, 8, 8), clNavy);
  EXPECT_EQ(DrawnPixel(r.DisabledButtonImages(), 0, 2, 2), static_cast<TColor>(0xE0E0E0));
  EXPECT_EQ(DrawnPixel(r.DisabledButtonImages(), 1, 8, 8), clGray);

  // Without Clear a strip adds; with it the lists start again.
  r.LoadButtonImages(buttons.get());
  EXPECT_EQ(r.ButtonImages()->Count(), 4);
  r.LoadButtonImages(buttons.get(), true);
  EXPECT_EQ(r.ButtonImages()->Count(), 2);
  EXPECT_EQ(r.DisabledButtonImages()->Count(), 2);

  // A part tile at the end of a strip is left out.
  auto objects = Strip(22, {clBlue, clYellow}, 10);
  r.LoadObjectImages(objects.get());
  ASSERT_EQ(r.ObjectImages()->Count(), 2);
  EXPECT_EQ(DrawnPixel(r.ObjectImages(), 1, 11, 11), clYellow);
  r.LoadObjectImages(objects.get(), true);
  EXPECT_EQ(r.ObjectImages()->Count(), 2);
}

TEST(ResourcesTest, TheLibraryCursorsAreInstalled) {
  frxGetResources();
  const std::pair<int, const char*> cursors[] = {{50, "frxHAND"}, {51, "frxZOOM"}, {52, "frxFORMAT"}};
  for (const auto& [index, name] : cursors) EXPECT_EQ(CursorName(Screen->Cursors(index)), name);
}

TEST(ResourcesTest, DialogComponentsShowTheirObjectPicture) {
  auto icon = Strip(22, {clLime});
  frxGetResources()->LoadObjectImages(icon.get());
  TfrxReport report;
  auto* ds = new TfrxDBDataset(&report);
  ds->SetName("Tours");
  ds->SetLeft(40);
  ds->SetTop(20);
  // The picture was added to the shared list, which may already hold others, so its index is taken
  // from the end.
  ds->SetImageIndex(frxGetResources()->ObjectImages()->Count() - 1);
  TBitmap canvas(120, 80);
  canvas.Canvas()->Brush()->SetColor(clBlack);
  canvas.Canvas()->FillRect(Rect(0, 0, 120, 80));
  ds->Draw(canvas.Canvas(), 1, 1, 0, 0);
  // The button starts at (40, 20) and the picture sits 3 pixels inside it. With a 22 pixel picture
  // the button is 3 + 22 + 3 = 28 wide, so its outer corner below is at offset 27.
  EXPECT_EQ(canvas.Canvas()->Pixels(40 + 3 + 11, 20 + 3 + 11), clLime);     // the picture
  EXPECT_EQ(canvas.Canvas()->Pixels(40 + 3, 20 + 3 + 21), ColorToRGB(clBtnFace));  // its key colour: button face
  EXPECT_EQ(canvas.Canvas()->Pixels(41, 21), ColorToRGB(clBtnHighlight));  // the raised edge
  EXPECT_EQ(canvas.Canvas()->Pixels(40 + 27, 20 + 27), ColorToRGB(cl3DDkShadow));  // its dark outer corner
  EXPECT_EQ(canvas.Canvas()->Pixels(39, 20), clBlack);

  // A user data set has no picture: the button only.
  auto* user = new TfrxUserDataSet(&report);
  EXPECT_EQ(user->Bitmap(), nullptr);
  EXPECT_NE(ds->Bitmap(), nullptr);
}

}  // namespace

namespace {

TEST(UtilsTest, GraphicsAreStretchedIntoTheirRectangle) {
  auto two = Strip(2, {clRed, clBlue});  // 4 x 2: red, then blue (white at 2,2 falls outside)
  TBitmap canvas(40, 10);
  canvas.Canvas()->Brush()->SetColor(clBlack);
  canvas.Canvas()->FillRect(Rect(0, 0, 40, 10));
  // Each source pixel becomes 10 x 5, so red covers columns 0 to 19 and blue 20 to 39. The checks
  // read row 2, which comes from the top source row; the bottom one holds the key colour pixels.
  frxDrawGraphic(canvas.Canvas(), Rect(0, 0, 40, 10), two.get());
  EXPECT_EQ(canvas.Canvas()->Pixels(5, 2), clRed);
  EXPECT_EQ(canvas.Canvas()->Pixels(35, 2), clBlue);
  // At half the width blue covers columns 10 to 19, so column 15, red until now, shows that this
  // second call really painted.
  frxDrawDIB(canvas.Canvas(), Rect(0, 0, 20, 10), two.get());  // now the blue half ends at 20
  EXPECT_EQ(canvas.Canvas()->Pixels(15, 2), clBlue);
  frxDrawGraphic(canvas.Canvas(), Rect(0, 0, 40, 10), nullptr);  // nothing to draw: no harm
  EXPECT_EQ(canvas.Canvas()->Pixels(35, 2), clBlue);
}

}  // namespace

namespace {

TEST(UtilsTest, ComponentsOfAClassThatTheReportCanSee) {
  THarness H;
  TForm form;
  form.SetName("CustomersForm");
  auto* customers = new TfrxUserDataSet(&form);
  customers->SetName("Customers");
  auto* skipped = new TfrxUserDataSet(&form);
  skipped->SetName("Skipped");
  new TComponent(&form);  // another class: not listed
  TfrxReport report;
  auto* local = new TfrxUserDataSet(&report);
  local->SetName("Local");
  TStringList list;
  // An entry left from before must be gone after the call, which the count of two confirms.
  list.Add("stale");
  frxListComponentsOfClass(&report, TfrxDataSet::StaticClass(), &list, skipped);
  ASSERT_EQ(list.Count(), 2) << list.Text();
  // The report's own components come first under their plain names, followed by those on forms
  // with the form's name in front. Objects holds the component itself.
  EXPECT_EQ(list.Strings(0), "Local");
  EXPECT_EQ(list.Objects(0), local);
  EXPECT_EQ(list.Strings(1), "CustomersForm.Customers");
  EXPECT_EQ(list.Objects(1), customers);
}

// A data set on a frame is named through the frame's form and found again by that name; frames
// inside frames are not searched.
TEST(UtilsTest, ComponentsOnAFrame) {
  THarness H;
  TForm form;
  form.SetName("GroupsForm");
  auto* frame = new TFrame(&form);
  frame->SetName("Details");
  frame->SetParent(&form);
  auto* members = new TfrxUserDataSet(frame);
  members->SetName("Members");
  auto* inner = new TFrame(frame);
  inner->SetName("Inner");
  auto* hidden = new TfrxUserDataSet(inner);
  hidden->SetName("Hidden");
  TfrxReport report(&form);
  // The report and the frame share an owner, but the data set belongs to the frame, so it still
  // gets the full path.
  EXPECT_EQ(frxComponentRefName(&report, members), "GroupsForm.Details.Members");
  EXPECT_EQ(frxFindComponent(&report, "GroupsForm.Details.Members"), members);
  TfrxReport loose;
  TStringList list;
  frxListComponentsOfClass(&loose, TfrxDataSet::StaticClass(), &list, nullptr);
  EXPECT_GE(list.IndexOf("GroupsForm.Details.Members"), 0) << list.Text();
  // Searched by object, so the check holds whatever name the data set might have been listed
  // under.
  EXPECT_LT(list.IndexOfObject(hidden), 0) << list.Text();
}

}  // namespace
