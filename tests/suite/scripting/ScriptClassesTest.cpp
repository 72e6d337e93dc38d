// Scripts reach the suite's controls on a form by their published members.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "script/fs_iinterpreter.h"
#include "suite/editors-extra/cxButtons.h"
#include "suite/editors-extra/cxDateEdit.h"
#include "suite/editors-extra/cxEditRepositoryItems.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxListBox.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/foundation/cxScrollBar.h"
#include "suite/grid/cxFilterControl.h"
#include "suite/grid/cxFilterControlDialog.h"
#include "suite/grid/cxFilterDialog.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridBandedTableView.h"
#include "suite/grid/cxGridDBBandedTableView.h"
#include "suite/grid/cxGridDBTableView.h"
#include "suite/grid/cxGridLevel.h"
#include "suite/grid/cxGridTableView.h"
#include "suite/scripting/cxScriptClasses.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/script/ScriptTestHelpers.h"

namespace {

// The two overloads give a host value the text a script's ShowMessage gives it: 12 reads "12", a
// bool reads "True" or "False". Enumerations and sets are cast to int by the caller, because
// scripts show them as numbers.
String Str(int V) { return String(std::to_string(V)); }
String Str(bool V) { return V ? "True" : "False"; }

// Fixture with one form full of controls that Run declares to each script by name. Its members are
// public because the lambdas in the case tables are written outside the class and read the
// controls through a ScriptClassesTest reference.
class ScriptClassesTest : public ::testing::Test {
public:
  THarness H;
  // Must stay above the controls: member initialisers run in declaration order, and each Make call
  // below uses Form.get() as owner and parent.
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 500, 400));
  TcxTextEdit* Edit = Make<TcxTextEdit>();
  TcxCurrencyEdit* Money = Make<TcxCurrencyEdit>();
  TcxCheckBox* Check = Make<TcxCheckBox>();
  TcxListBox* List = Make<TcxListBox>();
  TcxScrollBar* Bar = Make<TcxScrollBar>();
  TcxButton* Button = Make<TcxButton>();
  TcxGrid* Grid = Make<TcxGrid>();
  TcxGridTableView* View = nullptr;
  TcxGridColumn* Column = nullptr;
  // A repository of the form and two of its items, reached by their names.
  TcxEditRepository* Repository = new TcxEditRepository(Form.get());
  // The class passed to CreateItem is the one cast to, which is what makes the static_cast valid;
  // the typed pointer gives the case tables the properties of the item's own kind.
  TcxEditRepositoryTextItem* TextItem = static_cast<TcxEditRepositoryTextItem*>(
      Repository->CreateItem(TcxEditRepositoryTextItem::StaticClass()));
  TcxEditRepositoryDateItem* DateItem = static_cast<TcxEditRepositoryDateItem*>(
      Repository->CreateItem(TcxEditRepositoryDateItem::StaticClass()));

  void SetUp() override {
    // Runs before each test, so several times in one process; the tests rely on repeated
    // registration being harmless.
    cxRegisterScriptClasses();
    Grid->SetBounds(0, 200, 400, 150);
    // The view is not handed to the form as its owner, unlike what Make creates, so TearDown has
    // to delete it.
    View = TcxCustomGridView::Create<TcxGridTableView>();
    Grid->RootLevel()->Add()->SetGridView(View);
    Column = View->CreateColumn();
  }
  void TearDown() override {
    // The form goes first and takes the grid with it while the view still exists; only then is the
    // view deleted. A test that has already reset the form is fine, since resetting an empty
    // unique_ptr does nothing.
    Form.reset();
    delete View;
  }

  template <class T>
  T* Make() {
    // The form owns the new control, so callers keep a plain pointer and must not delete it.
    // AfterConstruction is called by hand, since a C++ constructor cannot run a step after the
    // most derived constructor has finished.
    auto* C = new T(Form.get());
    C->AfterConstruction();
    C->SetParent(Form.get());
    return C;
  }

  // Compiles and runs Text with the form's controls named; the messages shown, or
  // "error <pos> <message>" when it does not compile.
  std::vector<String> Run(const String& Language, const String& Text) {
    // Collects the texts of the dialogs shown while it is in scope, so it has to exist before the
    // script is executed. Each Run starts with an empty list.
    TCollectingDialogs Messages;
    TfsScript Script;
    Script.Parent = fsGlobalUnit();
    const std::pair<const char*, TObject*> Objects[] = {
        {"Edit", Edit}, {"Money", Money}, {"Check", Check},   {"List", List},
        {"Bar", Bar},   {"Button", Button}, {"Grid", Grid}, {"View", View}, {"Column", Column},
        {"TextItem", TextItem}, {"DateItem", DateItem}};
    // Objects are declared before Compile, which resolves the names in the script's text against
    // them.
    for (const auto& [Name, Object] : Objects) Script.DeclareObject(Name, Object);
    Script.SyntaxType = Language;
    Script.Lines()->SetText(Text);
    // A script that does not compile is not executed, so the result is this single entry. The
    // position reads line:column, as in "error 1:32 Undeclared identifier: 'MaxLenght'".
    if (!Script.Compile()) return {"error " + Script.ErrorPos + " " + Script.ErrorMsg};
    try {
      Script.Execute();
    } catch (const Exception& E) {
      // The exception's text goes after the messages already shown, so the result keeps the order
      // of events. The "raised" prefix tells a failure at run time from an "error" of the
      // compiler.
      Messages.Shown.push_back("raised " + E.Message());
    }
    return Messages.Shown;
  }
};

// A member written by name in a script, as Pascal writes its value; JScript's is the same
// but for the Boolean and text literals.
struct TMemberCase {
  // The full path from a declared object, such as "Edit.Properties.MaxLength"; the tests paste it
  // both as the target of the assignment and as the argument of ShowMessage.
  const char* Member;
  const char* Value;
  // The member as the host object now holds it, in the script's display.
  std::function<String(ScriptClassesTest&)> Held;
  // Expected twice: as the script's message and as the result of Held after the run. Enumerations
  // appear as their number, so imClose is "1".
  const char* Shown;
};

// Numbers, enumeration names and sums such as "dcoAnsiSort + dcoCaseInsensitive" pass through
// unchanged. A text literal only has its outer quotes swapped, 'abc' becoming "abc"; nothing
// inside is escaped, so a case's text should hold no quotes or backslashes.
String InJScript(const String& PascalValue) {
  if (PascalValue == "True") return "true";
  if (PascalValue == "False") return "false";
  if (!PascalValue.empty() && PascalValue.front() == '\'') return "\"" + PascalValue.substr(1, PascalValue.size() - 2) + "\"";
  return PascalValue;
}

const std::vector<TMemberCase>& MemberCases() {
  using T = ScriptClassesTest;
  // Built once and shared by the tests of both languages, which is why the lambdas capture nothing
  // and get the current fixture as an argument. Sets are written as sums and shown as bit masks:
  // "bLeft + bBottom" reads 9, that is 1 + 8. A sum must not name a member twice, as the addition
  // would carry into another bit.
  static const std::vector<TMemberCase> Cases = {
      {"Bar.Ctl3D", "False", [](T& F) { return Str(F.Bar->Ctl3D()); }, "False"},
      {"Edit.ImeMode", "imClose", [](T& F) { return Str(int(F.Edit->ImeMode())); }, "1"},
      {"List.BiDiMode", "bdRightToLeft", [](T& F) { return Str(int(F.List->BiDiMode())); }, "1"},
      {"Edit.Properties.MaxLength", "12", [](T& F) { return Str(F.Edit->Properties()->GetMaxLength()); }, "12"},
      {"Edit.Properties.CharCase", "ecUpperCase", [](T& F) { return Str(int(F.Edit->Properties()->CharCase())); },
       "1"},
      {"Money.Properties.DecimalPlaces", "4", [](T& F) { return Str(F.Money->Properties()->DecimalPlaces()); }, "4"},
      {"Check.Checked", "True", [](T& F) { return Str(F.Check->Checked()); }, "True"},
      {"List.TabWidth", "16", [](T& F) { return Str(F.List->TabWidth()); }, "16"},
      {"List.ExtendedSelect", "False", [](T& F) { return Str(F.List->ExtendedSelect()); }, "False"},
      {"List.AutoComplete", "False", [](T& F) { return Str(F.List->AutoComplete()); }, "False"},
      {"Bar.Max", "300", [](T& F) { return Str(F.Bar->Max()); }, "300"},
      {"Bar.Position", "120", [](T& F) { return Str(F.Bar->Position()); }, "120"},
      {"Button.Caption", "'确定'", [](T& F) { return F.Button->Caption(); }, "确定"},
      {"Column.Caption", "'出发日期'", [](T& F) { return F.Column->Caption(); }, "出发日期"},
      {"Column.Width", "90", [](T& F) { return Str(F.Column->Width()); }, "90"},
      {"Column.Options.Editing", "False", [](T& F) { return Str(F.Column->Options().Editing); }, "False"},
      {"Column.Options.Grouping", "False", [](T& F) { return Str(F.Column->Options().Grouping); }, "False"},
      {"Column.Options.ShowEditButtons", "isebAlways",
       [](T& F) { return Str(int(F.Column->Options().ShowEditButtons)); }, "2"},
      {"View.OptionsView.GroupByBox", "False", [](T& F) { return Str(F.View->OptionsView()->GroupByBox()); },
       "False"},
      {"View.OptionsView.GridLines", "glNone", [](T& F) { return Str(int(F.View->OptionsView()->GridLines())); },
       "1"},
      {"View.DataController.Options", "dcoAnsiSort + dcoCaseInsensitive",
       [](T& F) { return Str(int(F.View->DataController()->Options().ToInt())); }, "3"},
      {"Edit.Style.Edges", "bLeft + bBottom", [](T& F) { return Str(int(F.Edit->Style()->Edges().ToInt())); }, "9"},
      // A repository item's properties are of its own kind: no cast is needed.
      {"TextItem.Properties.MaxLength", "20", [](T& F) { return Str(F.TextItem->Properties()->GetMaxLength()); },
       "20"},
      {"DateItem.Properties.SaveTime", "False", [](T& F) { return Str(F.DateItem->Properties()->SaveTime()); },
       "False"},
  };
  return Cases;
}

// The parameter is the script language. It is used as the SyntaxType and also picks the form of
// the script's text, where anything but "JScript" gets Pascal.
class MembersByName : public ScriptClassesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MembersByName, ScriptsSetAndReadThem) {
  const String Language = GetParam();
  // All cases run on one fixture, so what an earlier case set stays set: Bar.Max is already 300
  // when Bar.Position is set to 120. Keep that in mind when reordering them.
  for (const TMemberCase& C : MemberCases()) {
    SCOPED_TRACE(C.Member);
    // Without this a case whose value is already in place would pass even if the assignment did
    // nothing.
    ASSERT_NE(C.Held(*this), C.Shown) << "the case must change the member";
    // For Check.Checked this gives "Check.Checked = true; ShowMessage(Check.Checked);" in JScript
    // and "begin Check.Checked := True; ShowMessage(Check.Checked); end." in Pascal.
    const String Text = Language == "JScript"
                            ? String(C.Member) + " = " + InJScript(C.Value) + "; ShowMessage(" + C.Member + ");"
                            : "begin " + String(C.Member) + " := " + C.Value + "; ShowMessage(" + C.Member + "); end.";
    EXPECT_EQ(Run(Language, Text), std::vector<String>{C.Shown});
    // The message alone could come from a value kept on the script's side; asking the host object
    // proves that the assignment reached it.
    EXPECT_EQ(C.Held(*this), C.Shown);
  }
}

// The opposite direction: C++ sets the member and the script only reads it, so a getter is tested
// without help from the script's own assignment.
TEST_P(MembersByName, ScriptsReadWhatTheHostSet) {
  const String Language = GetParam();
  const struct {
    const char* Member;
    std::function<void(ScriptClassesTest&)> Set;
    const char* Shown;
  } Cases[] = {
      {"List.TabWidth", [](ScriptClassesTest& F) { F.List->SetTabWidth(24); }, "24"},
      {"Edit.Properties.MaxLength", [](ScriptClassesTest& F) { F.Edit->Properties()->SetMaxLength(7); }, "7"},
      {"Edit.ImeMode", [](ScriptClassesTest& F) { F.Edit->SetImeMode(imChinese); }, "9"},
      {"Column.Caption", [](ScriptClassesTest& F) { F.Column->SetCaption("团号"); }, "团号"},
      {"View.OptionsView.GroupByBox", [](ScriptClassesTest& F) { F.View->OptionsView()->SetGroupByBox(false); },
       "False"},
      {"Bar.Position", [](ScriptClassesTest& F) { F.Bar->SetPosition(33); }, "33"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Member);
    C.Set(*this);
    const String Text = Language == "JScript" ? "ShowMessage(" + String(C.Member) + ");"
                                              : "begin ShowMessage(" + String(C.Member) + "); end.";
    EXPECT_EQ(Run(Language, Text), std::vector<String>{C.Shown});
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, MembersByName, ::testing::Values("PascalScript", "JScript"));

// Scripts type a member by its published class: a settings object published as a base of
// what it is hides the members of its own kind from them.
void CollectHiddenKinds(TObject* Owner, std::set<const TObject*>& Seen, std::vector<String>& Hidden) {
  // Seen ends the recursion when objects refer back to each other, and keeps an object reachable
  // by two paths from being reported twice.
  if (Owner == nullptr || !Seen.insert(Owner).second) return;
  for (PPropInfo Info : GetPropList(Owner->ClassType(), tkProperties, true)) {
    if (Info->Kind() != tkClass) continue;
    TObject* Held = GetObjectProp(Owner, Info);
    // Components are reached by their own names; what a control holds is walked.
    if (Held == nullptr || dynamic_cast<TComponent*>(Held) != nullptr) continue;
    std::set<String> Declared;
    // Declared holds the names a script can reach through the property's published class; the loop
    // below compares them with those of the object's actual class.
    for (PPropInfo P : GetPropList(Info->PropType->ClassType, tkProperties, true)) Declared.insert(P->Name);
    for (PPropInfo P : GetPropList(Held->ClassType(), tkProperties, true))
      if (!Declared.count(P->Name)) {
        // One hidden member is enough to show that the property is published as too general a
        // class, so the search stops at the first. The entry names the owner, the property, its
        // published class and the member out of reach.
        Hidden.push_back(Owner->ClassName() + "." + Info->Name + " (" + Info->PropType->ClassType->Name + ") hides " +
                         Held->ClassName() + "." + P->Name);
        break;
      }
    // Goes on even below a property just reported, so one run lists the deeper cases too.
    CollectHiddenKinds(Held, Seen, Hidden);
  }
}

// A banded column's options are of their own kind for scripts too: VertSizing is reached
// there, and no longer on the column.
TEST_F(ScriptClassesTest, ScriptsReachABandedColumnsVertSizingInItsOptions) {
  std::unique_ptr<TcxGridBandedTableView> Banded{TcxCustomGridView::Create<TcxGridBandedTableView>()};
  TcxGridBandedColumn* Lines = Banded->CreateColumn();
  // Run declares a fixed set of objects, so this column needs a runner of its own. An exception
  // raised by the script is not caught here and fails the test.
  auto RunOn = [&](const char* Language, const char* Text) {
    TCollectingDialogs Messages;
    TfsScript Script;
    Script.Parent = fsGlobalUnit();
    Script.DeclareObject("Lines", Lines);
    Script.SyntaxType = Language;
    Script.Lines()->SetText(Text);
    if (!Script.Compile()) return std::vector<String>{"error " + Script.ErrorPos + " " + Script.ErrorMsg};
    Script.Execute();
    return Messages.Shown;
  };
  EXPECT_EQ(RunOn("PascalScript", "begin Lines.Options.VertSizing := False; ShowMessage(Lines.Options.VertSizing); end."),
            std::vector<String>{"False"});
  EXPECT_FALSE(Lines->Options().VertSizing());
  Lines->Options().SetVertSizing(true);
  EXPECT_EQ(RunOn("JScript", "ShowMessage(Lines.Options.VertSizing);"), std::vector<String>{"True"});
  // Only the "error" prefix is compared below, leaving the message's wording and position free. As
  // the script does not compile, VertSizing keeps the True set above.
  const std::vector<String> Old = RunOn("PascalScript", "begin Lines.VertSizing := False; end.");
  ASSERT_EQ(Old.size(), 1u);
  EXPECT_EQ(Old[0].rfind("error ", 0), 0u) << Old[0];
  EXPECT_TRUE(Lines->Options().VertSizing());
}

TEST_F(ScriptClassesTest, SettingsObjectsArePublishedAsTheirOwnKind) {
  std::vector<std::unique_ptr<TcxCustomGridView>> Views;
  Views.emplace_back(TcxCustomGridView::Create<TcxGridDBTableView>());
  Views.emplace_back(TcxCustomGridView::Create<TcxGridBandedTableView>());
  Views.emplace_back(TcxCustomGridView::Create<TcxGridDBBandedTableView>());
  std::vector<TObject*> Held = {Edit, Money, Check, List, Bar, Button, Grid, View, Column};
  // The walk skips components held in properties, so the repository's items have to be listed as
  // starting points themselves.
  for (int I = 0; I < Repository->Count(); ++I) Held.push_back(Repository->Items(I));
  for (auto& V : Views) {
    Grid->RootLevel()->Add()->SetGridView(V.get());
    Held.push_back(V.get());
    // Adds an item of the view's own kind, so that the settings of its columns are walked as well.
    // The cast holds because the three views created above are all table views.
    Held.push_back(static_cast<TcxCustomGridTableView*>(V.get())->CreateItem());
  }
  std::set<const TObject*> Seen;
  std::vector<String> Hidden;
  for (TObject* O : Held) CollectHiddenKinds(O, Seen, Hidden);
  EXPECT_EQ(Hidden, std::vector<String>{});
  // Frees the grid before Views goes out of scope and deletes the views attached to it, the same
  // order as in TearDown.
  Form.reset();
}

TEST_F(ScriptClassesTest, SetsAreWrittenAsListsAndTestedWithIn) {
  // Starting from bTop alone gives each "in" test one True and one False, and the later assignment
  // swaps them: the list replaces the set and does not add to it.
  Edit->Style()->SetEdges(TcxBorders{bTop});
  EXPECT_EQ(Run("PascalScript",
                "begin\r\n"
                "  ShowMessage(bTop in Edit.Style.Edges); ShowMessage(bLeft in Edit.Style.Edges);\r\n"
                "  Edit.Style.Edges := [bLeft, bBottom];\r\n"
                "  ShowMessage(bLeft in Edit.Style.Edges); ShowMessage(bTop in Edit.Style.Edges);\r\n"
                "end."),
            (std::vector<String>{"True", "False", "True", "False"}));
  EXPECT_EQ(Edit->Style()->Edges(), (TcxBorders{bLeft, bBottom}));
}

TEST_F(ScriptClassesTest, WrongMembersAndValuesAreScriptErrors) {
  // An undeclared name is reported at the column just after it: MaxLenght fills columns 23 to 31,
  // so the error is at 32. Incompatible types are reported where the right-hand side starts, Bar
  // at column 26.
  const struct {
    const char* Language;
    const char* Text;
    const char* Expected;
  } Cases[] = {
      {"PascalScript", "begin Edit.Properties.MaxLenght := 3; end.", "error 1:32 Undeclared identifier: 'MaxLenght'"},
      {"PascalScript", "begin ShowMessage(View.OptionsView.GroupBox); end.",
       "error 1:44 Undeclared identifier: 'GroupBox'"},
      {"JScript", "Column.Options.Editting = false;", "error 1:24 Undeclared identifier: 'Editting'"},
      {"JScript", "ShowMessage(Bar.Maximum);", "error 1:24 Undeclared identifier: 'Maximum'"},
      {"PascalScript", "begin Edit.Properties := Bar; end.",
       "error 1:26 Incompatible types: 'Class TcxTextEditProperties', 'Class TcxScrollBar'"},
      // Values the members refuse stop the script with the member's error.
      {"PascalScript", "begin Edit.Properties.CharCase := 7; end.", "raised Invalid property value"},
      {"PascalScript", "begin Edit.Style.Edges := 99; end.", "raised Invalid property value"},
      {"PascalScript", "begin Edit.Properties := nil; end.", "raised Cannot assign a nil to a TcxTextEditProperties"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Run(C.Language, C.Text), std::vector<String>{C.Expected}) << C.Text;
  // The refused assignments above must leave the members as they were, not half changed.
  EXPECT_EQ(Edit->Properties()->CharCase(), ecNormal);
  EXPECT_EQ(Edit->Style()->Edges(), cxBordersAll);
}

TEST_F(ScriptClassesTest, ScriptsCallTheFilterDialogsPublishedHandlers) {
  TfmFilterControlDialog Dialog(nullptr);
  TcxFilterControl Filter(nullptr);
  Filter.AfterConstruction();
  Filter.SetLinkComponent(View);
  Dialog.SetFilterControl(&Filter);
  int Applied = 0;
  Filter.OnApplyFilter = [&](TObject* Sender) {
    // The handler is called with the dialog or null as its sender, yet the event has to name the
    // filter control itself.
    EXPECT_EQ(Sender, &Filter);
    ++Applied;
  };
  // Runs Text in Language with AObject declared under AName; false when it does not compile.
  auto RunWith = [](const char* AName, TObject* AObject, const char* Language, const char* Text) {
    TfsScript Script;
    Script.Parent = fsGlobalUnit();
    Script.DeclareObject(AName, AObject);
    Script.SyntaxType = Language;
    Script.Lines()->SetText(Text);
    if (!Script.Compile()) {
      // An ASSERT macro cannot be used in a lambda that returns a value, so the failure is
      // recorded here and the caller's ASSERT_TRUE on the result ends the test.
      ADD_FAILURE() << Language << " " << Script.ErrorPos << " " << Script.ErrorMsg;
      return false;
    }
    Script.Execute();
    return true;
  };
  const std::pair<const char*, const char*> Cases[] = {
      {"PascalScript", "begin Dialog.acApplyExecute(Dialog); end."}, {"JScript", "Dialog.acApplyExecute(null);"}};
  for (const auto& [Language, Text] : Cases) {
    Applied = 0;
    ASSERT_TRUE(RunWith("Dialog", &Dialog, Language, Text));
    EXPECT_EQ(Applied, 1) << Language;
  }
  // The custom filter dialog's operator handlers: with no "like" chosen they hide the
  // wildcard hints.
  TcxFilterDialog Custom(nullptr);
  const std::pair<const char*, const char*> CustomCases[] = {
      {"PascalScript", "begin Custom.cbOperator1Click(Custom); end."},
      {"JScript", "Custom.cbOperator2PropertiesChange(null);"}};
  for (const auto& [Language, Text] : CustomCases) {
    // Shown again before each script, so that finding both labels hidden afterwards is the work of
    // the handler just called and not of the previous one.
    Custom.lblSingle->SetVisible(true);
    Custom.lblSeries->SetVisible(true);
    ASSERT_TRUE(RunWith("Custom", &Custom, Language, Text));
    EXPECT_FALSE(Custom.lblSingle->Visible()) << Language;
    EXPECT_FALSE(Custom.lblSeries->Visible()) << Language;
  }
}

}  // namespace
