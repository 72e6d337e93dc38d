// The dialogs of the report designer speak Chinese: every caption, label, button and hint
// the operator sees comes from the dialog's entry in the designer's texts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxDataTree.h"
#include "report/designer/frxEditDataBand.h"
#include "report/designer/frxEditExpr.h"
#include "report/designer/frxEditFormat.h"
#include "report/designer/frxEditFrame.h"
#include "report/designer/frxEditGroup.h"
#include "report/designer/frxEditHighlight.h"
#include "report/designer/frxEditMemo.h"
#include "report/designer/frxEditOptions.h"
#include "report/designer/frxEditPage.h"
#include "report/designer/frxEditPicture.h"
#include "report/designer/frxEditReport.h"
#include "report/designer/frxEditReportData.h"
#include "report/designer/frxEditStrings.h"
#include "report/designer/frxEditStyle.h"
#include "report/designer/frxEditSysMemo.h"
#include "report/designer/frxEditTabOrder.h"
#include "report/designer/frxEditVar.h"
#include "report/designer/frxInsp.h"
#include "report/designer/frxReportTree.h"
#include "report/designer/frxStdWizard.h"
#include "report/model/frxClass.h"
#include "report/model/frxPages.h"
#include "tests/report/designer/DesignerFixtures.h"

namespace {

// Any byte from 0x80 up counts, which in UTF-8 means any character outside ASCII, so an accented
// Latin letter would pass as well. One such character is enough: "Tab顺序" is accepted although it
// starts with Latin letters. The loop variable must be unsigned, because a signed char holds these
// bytes as negative numbers and the comparison would never be true.
bool HasChinese(const String& Text) {
  for (unsigned char c : Text)
    if (c >= 0x80) return true;
  return false;
}

// A text made only of signs and digits ("...", ">>", "%") needs no translation.
bool HasLetters(const String& Text) {
  // Plain ASCII ranges, independent of the locale: "Name:" has letters, "100%" has none.
  for (unsigned char c : Text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

// The texts a dialog shows that are still in a Latin alphabet: the form's caption, the
// captions of its labels, buttons, boxes and tabs, and the hints of its buttons.
std::vector<String> UntranslatedTexts(TForm* F) {
  std::vector<String> found;
  // Each finding is kept as place and text, such as "OkB.Caption = Cancel", so a failure names the
  // control to look at. "OK" would be reported, having two letters and no Chinese, while "v" is
  // passed over for its length.
  auto check = [&](const String& Where, const String& Text) {
    // A single sign ("v" on a move-down button) is a picture, not a word.
    if (Text.size() > 1 && HasLetters(Text) && !HasChinese(Text)) found.push_back(Where + " = " + Text);
  };
  check("Caption", F->Caption());
  // Walks the components the form owns, not the tree of controls on it. A control made with
  // another owner is not reached, while one lying deep inside panels is, as long as the form owns
  // it.
  for (int i = 0; i < F->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(F->Components(i));
    // Components that are not controls give a null cast here and are left out together with hidden
    // controls.
    if (c == nullptr || !c->Visible()) continue;
    // What the operator types or picks is data, not a caption.
    if (dynamic_cast<TCustomEdit*>(c) != nullptr || dynamic_cast<TCustomComboBox*>(c) != nullptr ||
        dynamic_cast<TCustomListBox*>(c) != nullptr)
      continue;
    // An owned form is a window of its own, and its texts would be misleading under this dialog's
    // name.
    if (dynamic_cast<TForm*>(c) != nullptr) continue;
    // The component name goes in front because several controls of a dialog may carry the same
    // caption.
    check(c->Name() + ".Caption", c->Caption());
    // Hints are looked at for tool and speed buttons only, which often show a picture and no
    // caption.
    if (dynamic_cast<TToolButton*>(c) != nullptr || dynamic_cast<TSpeedButton*>(c) != nullptr)
      check(c->Name() + ".Hint", c->Hint());
  }
  return found;
}

// The order of the members matters: Designer takes the address of Report and Page is created
// inside it, so Report has to come first. On the way out Designer goes before Report. SetUp makes
// the page the designer's current one, since many of the dialogs receive the designer and work
// from it.
class DialogTextsTest : public ::testing::Test {
protected:
  THarness H;
  TfrxReport Report;
  TTestDesigner Designer{&Report};
  TfrxReportPage* Page = new TfrxReportPage(&Report);
  void SetUp() override {
    Page->SetName("Page1");
    Designer.SetPage(Page);
  }
};

// Checks that no Latin text is left over, without saying which Chinese text is right; the next
// test does that for chosen texts. A new dialog is covered by adding a row with a label for the
// failure message and a function that makes the form.
TEST_F(DialogTextsTest, EveryDialogShowsChineseTexts) {
  // The rows hold functions and not finished forms, so a dialog is made only when its turn comes
  // and is gone before the next one.
  struct TCase {
    const char* Name;
    std::function<TForm*()> Make;
  } cases[] = {
      {"memo", [&] { return new TfrxMemoEditorForm(&Designer, &Designer); }},
      {"system text", [&] { return new TfrxSysMemoEditorForm(&Designer, &Designer); }},
      {"expression", [&] { return new TfrxExprEditorForm(&Designer, &Report); }},
      {"display format", [&] { return new TfrxFormatEditorForm(&Designer); }},
      {"page", [&] { return new TfrxPageEditorForm(&Designer, &Designer); }},
      {"data band", [&] { return new TfrxDataBandEditorForm(&Designer); }},
      {"group", [&] { return new TfrxGroupEditorForm(&Designer, &Designer); }},
      {"picture", [&] { return new TfrxPictureEditorForm(&Designer); }},
      {"frame", [&] { return new TfrxFrameEditorForm(&Designer); }},
      {"highlight", [&] { return new TfrxHighlightEditorForm(&Designer, &Designer); }},
      {"strings", [&] { return new TfrxStringsEditorForm(&Designer); }},
      {"report settings", [&] { return new TfrxReportEditorForm(&Designer); }},
      {"designer options", [&] { return new TfrxOptionsEditor(&Designer); }},
      {"report data", [&] { return new TfrxReportDataForm(&Designer); }},
      {"tab order", [&] { return new TfrxTabOrderEditorForm(&Designer, &Designer); }},
      {"variables", [&] { return new TfrxVarEditorForm(&Designer, &Report); }},
      {"styles", [&] { return new TfrxStyleEditorForm(&Designer, &Report); }},
      {"standard wizard", [&] { return new TfrxStdWizardForm(&Designer, &Designer, &Report, false); }},
      {"inspector", [&] { return new TfrxObjectInspector(&Designer); }},
      {"data tree", [&] { return new TfrxDataTreeForm(&Designer); }},
      {"report tree", [&] { return new TfrxReportTreeForm(&Designer, &Designer); }},
  };
  for (const TCase& c : cases) {
    // The form is built but never shown, so its texts have to be in place when the constructor
    // returns. It is deleted at the end of each turn, while the designer that owns it is still
    // alive.
    std::unique_ptr<TForm> f(c.Make());
    // ADD_FAILURE does not stop the test, so one run lists the leftover texts of all the dialogs.
    for (const String& t : UntranslatedTexts(f.get())) ADD_FAILURE() << c.Name << ": " << t;
  }
}

// Pins the exact wording. A caption replaced by another Chinese text passes the test above but
// fails here.
TEST_F(DialogTextsTest, TheGivenTextsAreTheOnesShown) {
  // Reads one text of a form: its own caption when the name is empty, otherwise the hint or
  // caption of the named control. Hint has no effect on the form's own caption.
  auto text = [](TForm* F, const String& Name, bool Hint = false) -> String {
    if (Name.empty()) return F->Caption();
    auto* c = dynamic_cast<TControl*>(F->FindComponent(Name));
    // A missing control turns into a text such as "(no ExprB)", so the comparison fails with the
    // name in its message and the remaining rows still run.
    if (c == nullptr) return "(no " + Name + ")";
    return Hint ? c->Hint() : c->Caption();
  };
  // Control is a component name as FindComponent expects it, so renaming a control in a dialog
  // means changing its row here.
  struct TCase {
    std::function<TForm*()> Make;
    const char* Control;
    bool Hint;
    const char* Text;
  } cases[] = {
      {[&] { return new TfrxMemoEditorForm(&Designer, &Designer); }, "", false, "备忘"},
      {[&] { return new TfrxMemoEditorForm(&Designer, &Designer); }, "ExprB", true, "插入表达式"},
      {[&] { return new TfrxMemoEditorForm(&Designer, &Designer); }, "AggregateB", true, "插入合计"},
      {[&] { return new TfrxMemoEditorForm(&Designer, &Designer); }, "LocalFormatB", true, "插入输出格式"},
      {[&] { return new TfrxSysMemoEditorForm(&Designer, &Designer); }, "", false, "系统备忘"},
      {[&] { return new TfrxSysMemoEditorForm(&Designer, &Designer); }, "SysVariableRB", false, "系统变量"},
      {[&] { return new TfrxSysMemoEditorForm(&Designer, &Designer); }, "AggregateRB", false, "合计值"},
      {[&] { return new TfrxSysMemoEditorForm(&Designer, &Designer); }, "TextRB", false, "文本"},
      {[&] { return new TfrxSysMemoEditorForm(&Designer, &Designer); }, "CountInvisibleCB", false, "计算不可见表节(band)的数目"},
      {[&] { return new TfrxSysMemoEditorForm(&Designer, &Designer); }, "RunningTotalCB", false, "正在统计"},
      {[&] { return new TfrxExprEditorForm(&Designer, &Report); }, "", false, "表达式编辑器"},
      {[&] { return new TfrxFormatEditorForm(&Designer); }, "", false, "显示格式"},
      {[&] { return new TfrxFormatEditorForm(&Designer); }, "SeparatorL", false, "小数点分隔字符:"},
      {[&] { return new TfrxPageEditorForm(&Designer, &Designer); }, "", false, "页面设置"},
      {[&] { return new TfrxDataBandEditorForm(&Designer); }, "", false, "选取数据集"},
      {[&] { return new TfrxGroupEditorForm(&Designer, &Designer); }, "", false, "分组"},
      {[&] { return new TfrxPictureEditorForm(&Designer); }, "", false, "图像"},
      {[&] { return new TfrxPictureEditorForm(&Designer); }, "ClearB", true, "清除"},
      {[&] { return new TfrxFrameEditorForm(&Designer); }, "", false, "外框编辑器"},
      {[&] { return new TfrxHighlightEditorForm(&Designer, &Designer); }, "", false, "高亮"},
      {[&] { return new TfrxStringsEditorForm(&Designer); }, "", false, "字符串清单"},
      {[&] { return new TfrxReportEditorForm(&Designer); }, "", false, "报表设置"},
      {[&] { return new TfrxOptionsEditor(&Designer); }, "", false, "设计选项"},
      {[&] { return new TfrxReportDataForm(&Designer); }, "", false, "选择报表数据集"},
      {[&] { return new TfrxTabOrderEditorForm(&Designer, &Designer); }, "", false, "Tab顺序"},
      {[&] { return new TfrxVarEditorForm(&Designer, &Report); }, "", false, "编辑变量"},
      {[&] { return new TfrxStyleEditorForm(&Designer, &Report); }, "", false, "样式编辑器"},
      {[&] { return new TfrxStdWizardForm(&Designer, &Designer, &Report, false); }, "", false, "报表向导"},
      {[&] { return new TfrxStdWizardForm(&Designer, &Designer, &Report, false); }, "Step1L", false,
       "第一步: 选择需要显示的数据集和字段."},
  };
  // Each row builds a fresh form, even where several rows look at the same dialog, so no row
  // depends on what another did.
  for (const TCase& c : cases) {
    std::unique_ptr<TForm> f(c.Make());
    // The comparison is byte for byte, punctuation included: "小数点分隔字符:" has to end in the ASCII
    // colon, not the full-width one. The class name in the message tells the rows with the same
    // control name apart.
    EXPECT_EQ(text(f.get(), c.Control, c.Hint), c.Text) << f->ClassName() << " " << c.Control;
  }
}

}  // namespace
