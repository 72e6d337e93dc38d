// A script reaches the program's list grid's view and look by the suite's members.
#include "app/lists/ListsUnit.h"
#include "app/lists/zrDBGrids.h"
#include "platform/rtl/StringList.h"
#include "script/fs_iinterpreter.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "suite/grid/cxGridDBTableView.h"
#include "tests/app/lists/EditorTestSupport.h"

// Runs a script against a live list grid and checks from C++ that its assignments reached the same
// grid object. The grid and a result variable are declared to the script first, then the text is
// compiled, executed and compared with the state read beforehand.
TEST_F(ListsUnitTest, ScriptSetsTheListGridsViewOptionsByName) {
  auto* Grid = new TzrGridcx(Main.get());
  Grid->AfterConstruction();
  Grid->SetParent(Main.get());
  const bool GroupByBox = Grid->View()->OptionsView()->GroupByBox();
  // The script must change these two values; had they started at their targets, the checks at the
  // end would pass without it.
  ASSERT_NE(Grid->View()->OptionsView()->GridLines(), glNone);
  ASSERT_NE(Grid->LookAndFeel()->Kind(), lfUltraFlat);
  TfsScript Script;
  Script.Parent = GlobalScriptUnit();
  Script.DeclareObject("Grid", Grid);
  Script.DeclareVariable("Shown", "String", "");
  Script.Lines()->SetText(
      "begin\n"
      "  Grid.View.OptionsView.GroupByBox := not Grid.View.OptionsView.GroupByBox;\n"
      "  Grid.View.OptionsView.GridLines := glNone;\n"
      "  Grid.LookAndFeel.Kind := lfUltraFlat;\n"
      "  Grid.View.DataController.KeyFieldNames := 'Id';\n"
      "  Shown := IntToStr(Grid.View.OptionsView.GridLines) + ' ' + IntToStr(Grid.LookAndFeel.Kind);\n"
      // The grid's commands still run by name though the suite named their class first.
      "  if Shown = '' then Grid.ActionTableStyleSave.Execute;\n"
      "end.");
  // The save command only has to compile: Shown is "1 2" by then, so its branch is not taken.
  ASSERT_TRUE(Script.Compile()) << Script.ErrorPos << " " << Script.ErrorMsg;
  Script.Execute();
  EXPECT_EQ(Grid->View()->OptionsView()->GroupByBox(), !GroupByBox);
  EXPECT_EQ(Grid->View()->OptionsView()->GridLines(), glNone);
  EXPECT_EQ(Grid->LookAndFeel()->Kind(), lfUltraFlat);
  EXPECT_EQ(Grid->View()->DataController()->KeyFieldNames(), "Id");
  // Both enumerations reach IntToStr as ordinals: glNone gives 1, lfUltraFlat gives 2.
  EXPECT_EQ(Script.Find("Shown")->Value.AsString(), "1 2");
}
