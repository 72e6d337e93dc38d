// The designer's texts and property hints in the report library's text table, and what
// the barcode object brings to the designer.
#include <gtest/gtest.h>

#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxBarcodeEditor.h"
#include "report/designer/frxDsgnIntf.h"
#include "report/export/frxBarcode.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"
#include "tests/report/designer/DesignerFixtures.h"

namespace {

// A window of the designer's class name, for its entry.
class TfrxDesignerForm : public TForm {
  TRAVEL_CLASS(TfrxDesignerForm, TForm)
public:
  explicit TfrxDesignerForm(TComponent* AOwner) : TForm(AOwner) {}
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TfrxDesignerForm, TForm)

TEST(DesignerTexts, KeysGiveTheirTextsAndUnknownKeysThemselves) {
  RegisteredObjects();  // the designer's units have started
  const std::pair<const char*, const char*> texts[] = {
      {"oiProp", "属性"},
      {"dsCm", "厘米"},
      {"dsSaveChangesTo", "保存修改至 "},
      {"dsTextNotFound", "文本 '%s' 找不到"},
      {"uPix", "象素"},
      {"wzStd", "标准报表向导"},
      {"vt5", "[当前页#] / [总页数#]"},
      {"fkNumber3", "1,234.50;%2.2n"},
      {"fkDateTime7", "02:14am, November 28, 2002;hh:mm am/pm, mmmm dd, yyyy"},
      {"olStretched", "Stretched"},
      {"bvKeepHeader", "Keep Header Together"},
      {"obCatOtherControls", "其他控件"},
      {"ctAggregate", "统计函数"},
      {"bcCalcChecksum", "计算校验位"},
      {"propCondition", "表达式字符串。假如表达式为真(True)，醒目的显示上将会启动。"},
      {"propColor.TFont", "文本的颜色。"},
      {"propZoom.TfrxBarCodeView", "条形码显示比例"},
      {"propRestrictions", "报表限制旗标。"},
      {"propNoSuchProperty", "propNoSuchProperty"},
  };
  for (auto [key, text] : texts) EXPECT_EQ(frxResString(key), text) << key;
  EXPECT_EQ(frxResString("propLines"), frxResString("propMemo"));
  EXPECT_EQ(frxResString("propLines"), "对象的文本");
}

TEST(DesignerTexts, TheDesignerWindowTakesItsCaptionsFromItsEntry) {
  THarness h;
  RegisteredObjects();
  TfrxDesignerForm form(nullptr);
  auto* menu = new TMainMenu(&form);
  auto* file = new TMenuItem(&form);
  file->SetName("FileMenu");
  file->SetCaption("File");
  menu->Items()->Add(file);
  auto* other = new TLabel(&form);
  other->SetName("SomethingElse");
  other->SetCaption("unchanged");
  auto* lang = new TLabel(&form);
  lang->SetName("LangL");
  lang->SetParent(&form);
  frxGetResources()->ApplyToForm(&form);
  EXPECT_EQ(file->Caption(), "文件(&F)");
  EXPECT_EQ(lang->Caption(), "语言:");
  EXPECT_EQ(other->Caption(), "unchanged");
}

TEST(BarcodeDesign, PaletteEntryAndContextMenuSwitches) {
  THarness h;
  bool found = false;
  for (int i = 0; i < RegisteredObjects()->Count(); ++i) {
    TfrxObjectItem* item = RegisteredObjects()->Items(i);
    if (item->ObjectClass != TfrxBarCodeView::StaticClass()) continue;
    found = true;
    EXPECT_EQ(item->Category, "Other");
    EXPECT_EQ(item->ImageIndex, 23);
    EXPECT_EQ(item->Kind, 0);
  }
  EXPECT_TRUE(found);

  TfrxReport report;
  TTestDesigner designer(&report);
  TPopupMenu menu;
  auto* a = new TfrxBarCodeView(&report);
  auto* b = new TfrxBarCodeView(&report);
  auto* locked = new TfrxBarCodeView(&report);
  locked->SetRestrictions(TfrxRestrictions{rfDontModify});
  auto* memo = new TfrxMemoView(&report);
  a->SetShowText(false);
  auto editor = RegisteredComponentEditors()->GetComponentEditor(a, &designer, &menu);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->ClassType(), TfrxBarcodeEditor::StaticClass());
  editor->FillContextMenu();
  ASSERT_EQ(menu.Items()->Count(), 6) << "its two switches, then the view's items";
  EXPECT_EQ(menu.Items()->Items(2)->Tag(), 50);
  EXPECT_EQ(menu.Items()->Items(0)->Caption(), frxResString("bcCalcChecksum"));
  EXPECT_EQ(menu.Items()->Items(0)->Tag(), 1);
  EXPECT_FALSE(menu.Items()->Items(0)->Checked());
  EXPECT_EQ(menu.Items()->Items(1)->Caption(), "显示文本");
  EXPECT_FALSE(menu.Items()->Items(1)->Checked());

  designer.SelectedObjects() = {a, b, locked, memo};
  EXPECT_TRUE(editor->ApplyMenuItem(1, true));
  EXPECT_TRUE(a->CalcCheckSum());
  EXPECT_TRUE(b->CalcCheckSum());
  EXPECT_FALSE(locked->CalcCheckSum()) << "may not be modified";
  designer.SelectedObjects() = {memo, locked};
  EXPECT_FALSE(editor->ApplyMenuItem(2, false)) << "no barcode could change";

  // Its colour is edited as a colour.
  auto list = MergeSelectionProperties({a}, nullptr);
  bool colorRow = false;
  for (int i = 0; i < list->Count(); ++i)
    if (list->Items(i)->Editor()->DisplayName() == "Color") {
      colorRow = true;
      EXPECT_EQ(list->Items(i)->Editor()->ClassType(), TfrxColorProperty::StaticClass());
    }
  EXPECT_TRUE(colorRow);
}
