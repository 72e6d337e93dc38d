// A script reaches the combo and date edits through their published names: the case of
// typed text, wrapping and the date edit's kind are set by name and act on the edits.
#include <gtest/gtest.h>

#include "eh/editors/DBCtrlsEh.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/StringList.h"
#include "script/fs_iinterpreter.h"
#include "tests/platform/ui/ControlTestKit.h"
#include "tests/script/ScriptTestHelpers.h"

namespace {

TEST(ScriptReachesEditors, SetsAndReadsNewSettingsByName) {
  THarness h;
  TDBComboBoxEh combo(nullptr);
  combo.SetText("Suzhou");
  TDBDateTimeEditEh date(nullptr);
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  s.DeclareClass(TDBComboBoxEh::StaticClass(), "TWinControl");
  s.DeclareClass(TDBDateTimeEditEh::StaticClass(), "TWinControl");
  // The date edit's kinds are the host's to name, as every host enumeration is.
  s.DeclareEnum("TDateTimeKindEh", "dtkDateEh, dtkTimeEh, dtkDateTimeEh, dtkCustomEh");
  s.DeclareObject("Combo", &combo);
  s.DeclareObject("DateEdit", &date);
  s.SyntaxType = "PascalScript";
  s.Lines()->SetText(
      "begin\r\n"
      "  if Combo.WordWrap then ShowMessage('wraps') else ShowMessage('one line');\r\n"
      "  Combo.CharCase := ecUpperCase;\r\n"
      "  Combo.WordWrap := True;\r\n"
      "  Combo.EditMask := '>LLLLLL;1;_';\r\n"
      "  DateEdit.Kind := dtkTimeEh;\r\n"
      "  ShowMessage(DateEdit.EditFormat);\r\n"
      "end.");
  TCollectingDialogs shown;
  ASSERT_TRUE(s.Compile()) << s.ErrorPos << " " << s.ErrorMsg;
  s.Execute();
  EXPECT_EQ(shown.Shown, (std::vector<String>{"one line", "HH:NN:SS"}));
  EXPECT_EQ(combo.CharCase(), ecUpperCase);
  EXPECT_EQ(combo.Text(), "SUZHOU");
  EXPECT_TRUE(combo.WordWrap());
  EXPECT_EQ(combo.EditMask(), ">LLLLLL;1;_");
  EXPECT_EQ(date.Kind(), dtkTimeEh);
}

}  // namespace
