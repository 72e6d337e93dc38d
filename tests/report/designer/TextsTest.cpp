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
#include "report/model/frxPassword.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"
#include "tests/report/designer/DesignerFixtures.h"

namespace {

// A window of the designer's class name, for its entry.
class TfrxDesignerForm : public TForm {
  // The class needs run-time type information under this exact name, since the captions for a form
  // are looked up by its class name. It is completed by the TRAVEL_IMPLEMENT_CLASS line below.
  TRAVEL_CLASS(TfrxDesignerForm, TForm)
public:
  explicit TfrxDesignerForm(TComponent* AOwner) : TForm(AOwner) {}
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TfrxDesignerForm, TForm)

TEST(DesignerTexts, KeysGiveTheirTextsAndUnknownKeysThemselves) {
  RegisteredObjects();  // the designer's units have started
  // Includes keys with a class suffix, such as "propColor.TFont", and one that is not in the
  // table, which is answered with the key itself. The comparison is exact, so the blank at the end
  // of "dsSaveChangesTo" counts.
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
      {"bcCalcChecksum", "计算检查码"},
      {"propCondition", "表达式字符串。假如表达式为真(True)，醒目的显示上将会启动。"},
      {"propColor.TFont", "文本的颜色。"},
      {"propZoom.TfrxBarCodeView", "条形码显示比例"},
      {"propRestrictions", "报表限制旗标。"},
      {"propNoSuchProperty", "propNoSuchProperty"},
  };
  // The key is added to the message because the loop would otherwise not tell which row failed.
  for (auto [key, text] : texts) EXPECT_EQ(frxResString(key), text) << key;
  // Two property names share one hint. The next check pins the text itself, as the two would also
  // be equal if both were wrong in the same way.
  EXPECT_EQ(frxResString("propLines"), frxResString("propMemo"));
  EXPECT_EQ(frxResString("propLines"), "对象的文本");
}

// The texts the designer's windows, menus and editors show, as the designer's documents
// give them: the data and report trees, the variables, data band, system-text, picture,
// display-format and report options dialogs, the inspector, the context menus of the
// objects and bands, the palette and the barcode editor.
TEST(DesignerTexts, TheTextsShownAreTheOnesGiven) {
  // Called in each test that reads the texts, so that a test also passes when it runs alone or in
  // another order.
  RegisteredObjects();
  const std::pair<const char*, const char*> texts[] = {
      {"dtNoData", "没有数据库可以使用"},
      {"dtData", "数据"},
      {"dtSysVar", "系统变量"},
      {"dtVar", "变量"},
      {"dtFunc", "函数"},
      {"dsStyleSample", "样式范例"},
      {"uCm", "厘米"},
      {"uInch", "英寸"},
      {"uChar", "字符"},
      {"vaVar", "变量"},
      {"vaNoVar", "(未定义变量)"},
      {"vaDupName", "名称重复"},
      {"dbNotAssigned", "[未指定]"},
      {"dbSingleLine", "单笔"},
      {"agAggregate", "插入合计"},
      {"vt1", "[日期]"},
      {"vt6", "[当前行#]"},
      {"bcCalcChecksum", "计算检查码"},
      {"bcShowText", "显示文本"},
      {"piEmpty", "清空"},
      {"fkText", "文本 (未格式化)"},
      {"fkNumber", "数字"},
      {"fkDateTime", "日期/时间"},
      {"fkBoolean", "布尔变量"},
      {"rePrnOnPort", "在"},
      {"wzDMP", "点矩阵报表向导"},
      {"wzStdEmpty", "标准报表"},
      {"wzDMPEmpty", "点矩阵报表"},
      {"ftAllFiles", "所有文件"},
      {"ftPictures", "图片"},
      {"prNotAssigned", "(没有指派)"},
      {"prInvProp", "非法属性值"},
      {"prDupl", "重复命名"},
      {"prPict", "(图像)"},
      {"mvExpr", "允许表达式"},
      {"mvStretch", "伸展"},
      {"mvStretchToMax", "伸展到最大高度"},
      {"mvShift", "移动"},
      {"mvShiftOver", "覆盖时移动"},
      {"mvVisible", "可见"},
      {"mvPrintable", "可打印"},
      {"mvFormat", "显示格式..."},
      {"mvClear", "清除内容"},
      {"mvAutoWidth", "自动宽度"},
      {"mvWWrap", "文本自动换行"},
      {"mvSuppress", "禁止重复值"},
      {"mvHideZ", "隐藏零值"},
      {"mvHTML", "允许 HTML 标记"},
      {"lvDiagonal", "对角线"},
      {"pvAutoSize", "自动大小"},
      {"pvCenter", "居中"},
      {"pvAspect", "保持外观比例"},
      {"bvSplit", "允许拆分"},
      {"bvKeepChild", "保持子项在一起"},
      {"bvPrintChild", "不可见打印子项"},
      {"bvStartPage", "开始新页面"},
      {"bvPrintIfEmpty", "细项空时打印"},
      {"bvKeepDetail", "保持细项在一起"},
      {"bvKeepFooter", "保持页脚在一起"},
      {"bvKeepHeader", "Keep Header Together"},
      {"bvReprint", "在新页上重新打印"},
      {"bvOnFirst", "在首页上打印"},
      {"bvOnLast", "在尾页上打印"},
      {"bvKeepGroup", "保持在一起"},
      {"bvFooterAfterEach", "每行后面有页脚"},
      {"srParent", "打印到父对象"},
      {"obCatDraw", "绘图"},
      {"obCatOther", "其他对象"},
      {"obDiagLine", "对角线"},
      {"obRect", "长方形"},
      {"obRoundRect", "圆角矩形"},
      {"obEllipse", "椭圆"},
      {"obTrian", "三角形"},
      {"obDiamond", "菱形"},
      {"obReport", "报表对象"},
      {"obBarC", "条形码对象"},
      {"ctString", "字符串函数"},
      {"ctDate", "日期时间函数"},
      {"ctConv", "转换函数"},
      {"ctFormat", "格式化函数"},
      {"ctMath", "数学函数"},
      {"ctOther", "其它函数"},
  };
  // An unknown key would come back as its own name, so an entry missing from the table shows up
  // here as a mismatch that prints the key.
  for (auto [key, text] : texts) EXPECT_EQ(frxResString(key), text) << key;
}

// ApplyToForm finds the form's entry by class name and the components in it by their Name. The
// three components stand for a menu item, a label with an entry and a label without one.
TEST(DesignerTexts, TheDesignerWindowTakesItsCaptionsFromItsEntry) {
  // Created before the form, since windows and controls need the harness's user interface.
  THarness h;
  RegisteredObjects();
  TfrxDesignerForm form(nullptr);
  auto* menu = new TMainMenu(&form);
  auto* file = new TMenuItem(&form);
  // The name is the key into the entry; the caption set next is only a start value that has to be
  // replaced.
  file->SetName("FileMenu");
  file->SetCaption("File");
  menu->Items()->Add(file);
  auto* other = new TLabel(&form);
  other->SetName("SomethingElse");
  other->SetCaption("unchanged");
  auto* lang = new TLabel(&form);
  lang->SetName("LangL");
  // The label started without a caption, so the text checked below can only come from the entry.
  lang->SetParent(&form);
  // Components are reached through the form that owns them: the menu item and the label
  // "SomethingElse" are given no parent window here.
  frxGetResources()->ApplyToForm(&form);
  EXPECT_EQ(file->Caption(), "文件(&F)");
  EXPECT_EQ(lang->Caption(), "语言:");
  // A component whose name is not in the entry keeps the caption it had.
  EXPECT_EQ(other->Caption(), "unchanged");
}

// With the designer's texts loaded, the report's password window still asks in the words
// the report library gives it.
TEST(DesignerTexts, ThePasswordWindowKeepsItsTexts) {
  THarness h;
  // Loads the designer's texts before the form is built; loaded later, they could not disturb its
  // captions and the test would prove nothing.
  RegisteredObjects();
  TfrxPasswordForm form(nullptr);
  // The test never calls ApplyToForm, so the form has to fetch its captions while it is
  // constructed.
  EXPECT_EQ(form.Caption(), "密码");
  EXPECT_EQ(form.PasswordL->Caption(), "输入口令:");
  EXPECT_EQ(form.OkB->Caption(), "确定");
  EXPECT_EQ(form.CancelB->Caption(), "取消");
}

// Checks what the barcode object registers: its palette entry, its component editor with two menu
// switches, and the way its colour is edited.
TEST(BarcodeDesign, PaletteEntryAndContextMenuSwitches) {
  THarness h;
  bool found = false;
  for (int i = 0; i < RegisteredObjects()->Count(); ++i) {
    TfrxObjectItem* item = RegisteredObjects()->Items(i);
    // Compares the registered class itself, so entries for other objects, including related views,
    // are passed over.
    if (item->ObjectClass != TfrxBarCodeView::StaticClass()) continue;
    found = true;
    EXPECT_EQ(item->Category, "Other");
    EXPECT_EQ(item->ImageIndex, 23);
    EXPECT_EQ(item->Kind, 0);
  }
  // Without this the loop would pass silently when no barcode entry is registered.
  EXPECT_TRUE(found);

  TfrxReport report;
  TTestDesigner designer(&report);
  TPopupMenu menu;
  auto* a = new TfrxBarCodeView(&report);
  auto* b = new TfrxBarCodeView(&report);
  auto* locked = new TfrxBarCodeView(&report);
  // Carries the restriction that forbids changes, so the menu switches have to skip it.
  locked->SetRestrictions(TfrxRestrictions{rfDontModify});
  auto* memo = new TfrxMemoView(&report);
  // Turned off so that the check mark of the second item is known to follow the object's value.
  a->SetShowText(false);
  auto editor = RegisteredComponentEditors()->GetComponentEditor(a, &designer, &menu);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->ClassType(), TfrxBarcodeEditor::StaticClass());
  editor->FillContextMenu();
  // Items 0 and 1 are the barcode's own. The remaining four come from the view's editor, the first
  // of them with tag 50.
  ASSERT_EQ(menu.Items()->Count(), 6) << "its two switches, then the view's items";
  EXPECT_EQ(menu.Items()->Items(2)->Tag(), 50);
  EXPECT_EQ(menu.Items()->Items(0)->Caption(), frxResString("bcCalcChecksum"));
  // The tag is the number handed to ApplyMenuItem when the item is chosen: 1 switches the check
  // sum.
  EXPECT_EQ(menu.Items()->Items(0)->Tag(), 1);
  EXPECT_FALSE(menu.Items()->Items(0)->Checked());
  EXPECT_EQ(menu.Items()->Items(1)->Caption(), "显示文本");
  EXPECT_FALSE(menu.Items()->Items(1)->Checked());

  // ApplyMenuItem works on the designer's selection, not just on the object the editor was made
  // for: b changes too, although the editor was obtained for a.
  designer.SelectedObjects() = {a, b, locked, memo};
  // The result is true when at least one object changed. Here a and b do, while the locked barcode
  // and the memo are passed over.
  EXPECT_TRUE(editor->ApplyMenuItem(1, true));
  EXPECT_TRUE(a->CalcCheckSum());
  EXPECT_TRUE(b->CalcCheckSum());
  EXPECT_FALSE(locked->CalcCheckSum()) << "may not be modified";
  // Leaves a memo, which is no barcode, and the locked barcode: nothing can change, so the answer
  // is false.
  designer.SelectedObjects() = {memo, locked};
  EXPECT_FALSE(editor->ApplyMenuItem(2, false)) << "no barcode could change";

  // Its colour is edited as a colour.
  auto list = MergeSelectionProperties({a}, nullptr);
  bool colorRow = false;
  for (int i = 0; i < list->Count(); ++i)
    if (list->Items(i)->Editor()->DisplayName() == "Color") {
      colorRow = true;
      // The class must match exactly, so a general number editor for the colour would fail here.
      EXPECT_EQ(list->Items(i)->Editor()->ClassType(), TfrxColorProperty::StaticClass());
    }
  // Guards the loop: a missing Color row would otherwise leave its check unrun.
  EXPECT_TRUE(colorRow);
}
