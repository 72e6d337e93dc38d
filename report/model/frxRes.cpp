/*
 * Keeps the library's shared interface texts and toolbar pictures. Texts sit in a vector, found
 * through a map from upper-cased key to position. An entry keyed by a form's class name holds
 * "Component.Property=Value" lines, which ApplyToForm spreads over that form and its components.
 * Pictures are cut from the artwork bitmaps at first request, an empty list being the sign that
 * this is still to do. frxGetResources makes the one shared object, already filled with the
 * built-in Chinese texts, and loads the cursors once there is a screen.
 */
#include "report/model/frxRes.h"

#include "platform/rtl/Component.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "report/model/frxArtwork.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "report/model/frxUtils.h"

// The sizes given here must agree with the tile sizes passed to frxTilesToImageLists below: 16 for
// buttons, 22 for objects.
TfrxResources::TfrxResources()
    : FButtonImages(std::make_unique<TImageList>(16, 16)),
      FDisabledButtonImages(std::make_unique<TImageList>(16, 16)),
      FObjectImages(std::make_unique<TImageList>(22, 22)) {}

TfrxResources::~TfrxResources() = default;

TImageList* TfrxResources::ButtonImages() const {
  // Both lists must be empty: once LoadButtonImages has put pictures in either, the built-in set
  // is no longer loaded.
  if (FButtonImages->Count() == 0 && FDisabledButtonImages->Count() == 0)
    frxTilesToImageLists(frxButtonsBitmap().get(), 16, 16, FDisabledButtonImages.get(), FButtonImages.get());
  return FButtonImages.get();
}

TImageList* TfrxResources::DisabledButtonImages() const {
  // Called for its side effect: one pass over the bitmap fills both lists, so this one is ready
  // even when it is asked for first.
  ButtonImages();
  return FDisabledButtonImages.get();
}

TImageList* TfrxResources::ObjectImages() const {
  // Object pictures have no disabled counterparts, hence the null list.
  if (FObjectImages->Count() == 0) frxTilesToImageLists(frxObjectsBitmap().get(), 22, 22, nullptr, FObjectImages.get());
  return FObjectImages.get();
}

// With Clear false the pictures already held stay. The built-in set is not loaded first, so call
// ButtonImages beforehand if it has to be there as well.
void TfrxResources::LoadButtonImages(TBitmap* Bitmap, bool Clear) {
  if (Clear) {
    FButtonImages->Clear();
    FDisabledButtonImages->Clear();
  }
  frxTilesToImageLists(Bitmap, 16, 16, FDisabledButtonImages.get(), FButtonImages.get());
}

void TfrxResources::LoadObjectImages(TBitmap* Bitmap, bool Clear) {
  if (Clear) FObjectImages->Clear();
  frxTilesToImageLists(Bitmap, 22, 22, nullptr, FObjectImages.get());
}

void TfrxResources::AddString(const String& Key, const String& Text) {
  String key = UpperCase(Key);
  auto it = FKeys.find(key);
  if (it != FKeys.end()) {
    // A known key keeps its place and only its text changes, so the last registration wins and an
    // application can override a built-in text.
    FTexts[it->second] = Text;
    return;
  }
  // The size is read before the text is appended, so it is the index the text is about to get;
  // appending first would make it one too high.
  FKeys.emplace(std::move(key), FTexts.size());
  FTexts.push_back(Text);
}

// A key that is not registered comes back as the caller spelled it, so a missing text shows up as
// its key instead of as a blank.
String TfrxResources::GetString(const String& Key) const {
  auto it = FKeys.find(UpperCase(Key));
  return it == FKeys.end() ? Key : FTexts[it->second];
}

void TfrxResources::ApplyToForm(TComponent* Form) const {
  if (Form == nullptr) return;
  // One lookup by the form's own class name, with no fallback to a parent class: a derived form
  // needs an entry of its own.
  auto it = FKeys.find(UpperCase(Form->ClassName()));
  if (it == FKeys.end()) return;
  TStringList lines;
  lines.SetText(FTexts[it->second]);
  // The property table comes first. A property found there but read-only or not a string is passed
  // over without trying the branches below; names unknown to all of them are ignored.
  auto setString = [](TObject* Target, const String& Prop, const String& Value) {
    PPropInfo info = GetPropInfo(Target, Prop);
    if (info != nullptr) {
      if (info->Writable() && TTypeKinds(tkStrings).Contains(info->Kind())) SetStrProp(Target, info, Value);
      return;
    }
    // The window controls keep their caption and hint outside the property tables.
    if (auto* control = dynamic_cast<TControl*>(Target)) {
      if (SameText(Prop, "Caption")) control->SetCaption(Value);
      else if (SameText(Prop, "Hint")) control->SetHint(Value);
    } else if (auto* item = dynamic_cast<TMenuItem*>(Target)) {
      // And menu items theirs.
      if (SameText(Prop, "Caption")) item->SetCaption(Value);
      else if (SameText(Prop, "Hint")) item->SetHint(Value);
    } else if (auto* dialog = dynamic_cast<TOpenDialog*>(Target)) {
      // So do the file dialogs their file types.
      if (SameText(Prop, "Filter")) dialog->SetFilter(Value);
      else if (SameText(Prop, "DefaultExt")) dialog->SetDefaultExt(Value);
      else if (SameText(Prop, "Title")) dialog->SetTitle(Value);
    }
  };
  std::vector<String> done;  // a form's own property takes the value of its first line
  for (int i = 0; i < lines.Count(); ++i) {
    const String line = lines.Strings(i);
    size_t eq = line.find('=');
    // Only the first '=' splits the line, so a value may contain more of them.
    // "FileDlg.Filter=..." has it at 14 and the dot at 7, which gives component FileDlg and
    // property Filter. The dot is sought in the name alone, so dots in the value do no harm.
    if (eq == String::npos || eq == 0) continue;
    String name = line.substr(0, eq);
    String value = line.substr(eq + 1, 4096);
    size_t dot = name.find('.');
    if (dot != String::npos) {
      TComponent* c = Form->FindComponent(name.substr(0, dot));
      // Lines for components the form does not have are skipped. Repeated component lines are all
      // applied, so there the last one wins, unlike the form's own properties.
      if (c != nullptr) setString(c, name.substr(dot + 1, 255), value);
    } else {
      bool seen = false;
      // Case is ignored: after "Caption=A" a line "caption=B" changes nothing.
      for (const String& d : done) seen = seen || SameText(d, name);
      if (seen) continue;
      done.push_back(name);
      setString(Form, name, value);
    }
  }
}

namespace {

// Joins the lines with breaks between them and none at the end, the form ApplyToForm splits again.
String FormEntry(std::initializer_list<const char*> Lines) {
  String s;
  for (const char* l : Lines) {
    if (!s.empty()) s += "\r\n";
    s += l;
  }
  return s;
}

// "Name.Caption=Text" and "Name.Hint=Text" for the preview's tool buttons.
void AddButton(String& Entry, const char* Name, const char* Caption, const char* Hint = nullptr) {
  // Each addition begins with a line break, so Entry must already hold its first line.
  Entry += String("\r\n") + Name + ".Caption=" + Caption;
  Entry += String("\r\n") + Name + ".Hint=" + (Hint != nullptr ? Hint : Caption);
}

// Runs while the shared object is still being initialised, so it must work on R alone: calling
// frxGetResources or frxResString from here would re-enter that initialisation.
void RegisterModelTexts(TfrxResources& R) {
  // Texts with %d or %s are Format patterns, and a changed text must keep their number, kind and
  // order. ProgressStep passes the page to prRunning, so 3 gives "正准备第 3 页".
  static const char* const kTexts[][2] = {
      {"zmPageWidth", "页宽"},
      {"zmWholePage", "整页"},
      {"ppAll", "全部页面"},
      {"ppOdd", "奇数页"},
      {"ppEven", "偶数页"},
      {"mbConfirm", "确认"},
      {"mbError", "错误"},
      {"mbInfo", "信息"},
      {"xrCantFindClass", "未找到类"},
      {"prVirtual", "虚拟"},
      {"prDefault", "缺省"},
      {"prCustom", "自定义"},
      {"enUnconnHeader", "未连接至表头"},
      {"enUnconnGroup", "该组无数据区带"},
      {"enUnconnGFooter", "没有分组表尾"},
      {"enBandPos", "不正确的区带位置:"},
      {"obBand", "区带"},
      {"obDataBand", "数据区带"},
      {"obRepPage", "报表页"},
      {"obDlgPage", "对话框页"},
      {"obSubRep", "子报表"},
      {"dbNotConn", "数据集 %s 未连接至数据库"},
      {"dbFldNotFound", "字段不存在:"},
      {"clDSNotIncl", "(数据集未加入至 Report.DataSets)"},
      {"clUnknownVar", "未知的变量或数据库字段:"},
      {"clScrError", "脚本发生错误在 %s: %s"},
      {"clDSNotExist", "数据集 \"%s\" 不存在"},
      {"clErrors", "发生下列的错误:"},
      {"clExprError", "表达式错误"},
      {"clFP3files", "报表文件"},
      {"clSaving", "保存文件..."},
      {"clCancel", "取消"},
      {"clClose", "关闭(&X)"},
      {"clPrinting", "打印中"},
      {"clLoading", "载入文件..."},
      {"clPageOf", "第 %d 页 共 %d 页"},
      {"clFirstPass", "第一次处理过程: 页 "},
      {"clNoPrinters", "在你的系统没有安装打印机"},
      {"clDecompressError", "流解压缩错误"},
      {"crFillMx", "填充交叉表..."},
      {"crBuildMx", "创建交叉表..."},
      {"prRunningFirst", "第一次处理: 第 %d 页"},
      {"prRunning", "正准备第 %d 页"},
      {"prPrinting", "正打印第 %d 页"},
      {"prExporting", "正输出第 %d 页"},
  };
  for (const auto& t : kTexts) R.AddString(t[0], t[1]);

  String preview = "Caption=预览";
  AddButton(preview, "PrintB", "打印");
  AddButton(preview, "OpenB", "打开报表");
  AddButton(preview, "SaveB", "保存报表");
  AddButton(preview, "ExportB", "导出报表");
  AddButton(preview, "FindB", "查找文本");
  AddButton(preview, "ZoomWholePageB", "整页");
  AddButton(preview, "ZoomPageWidthB", "页宽");
  AddButton(preview, "Zoom100B", "100%");
  AddButton(preview, "Zoom50B", "双页");
  AddButton(preview, "PageSettingsB", "页面设置");
  AddButton(preview, "OutlineB", "大纲");
  AddButton(preview, "HandToolB", "拖放", "拖放工具");
  AddButton(preview, "ZoomToolB", "缩放工具");
  AddButton(preview, "NewPageB", "增加页");
  AddButton(preview, "DelPageB", "删除页");
  AddButton(preview, "DesignerB", "编辑页");
  AddButton(preview, "FirstB", "第一页");
  AddButton(preview, "PriorB", "上一页");
  AddButton(preview, "NextB", "下一页");
  AddButton(preview, "LastB", "最后一页");
  // These components get a hint or a caption but not both, so AddButton does not suit them.
  preview += "\r\nZoomCB.Hint=缩放\r\nCancelB.Caption=关闭预览\r\nPageE.Hint=页数\r\nShowtemplate1.Caption=显示模板";
  R.AddString("TfrxPreviewForm", preview);

  // Spaces at the end of a caption belong to the text: ApplyToForm takes all that follows the '='
  // untrimmed.
  R.AddString("TfrxPrintDialog",
              FormEntry({"Caption=打印", "Label12.Caption=打印机   ",
                         "DescrL.Caption=请键入页码或用逗号分隔的页码范围(例如:1,3,5-12)", "Label1.Caption=页面   ",
                         "CopiesL.Caption=打印份数", "CollateL.Caption=逐份打印(&T)", "Label2.Caption=份数(&C)   ",
                         "PrintL.Caption=打印", "TypeL.Caption=类型:", "WhereL.Caption=位置:", "OkB.Caption=确定",
                         "CancelB.Caption=取消", "PropButton.Caption=属性(&P)", "AllRB.Caption=全部(&A)",
                         "CurPageRB.Caption=当前页(&E)", "PageNumbersRB.Caption=页数(&G):",
                         "FileCB.Caption=打印到文件", "ReverseCB.Caption=逆页序打印(&V)",
                         "FileDlg.Title=打印到文件", "FileDlg.Filter=打印机文件 (*.prn)|*.prn"}));
  R.AddString("TfrxSearchDialog",
              FormEntry({"Caption=查找文本", "TextL.Caption=欲查找的文本:", "SearchL.Caption=选项   ",
                         "ReplaceL.Caption=替换为", "TopCB.Caption=从头开始查找", "CaseCB.Caption=区分大小写",
                         "OkB.Caption=确定", "CancelB.Caption=取消"}));
  R.AddString("TfrxPageSettingsForm",
              FormEntry({"Caption=页面设置", "WidthL.Caption=宽度", "HeightL.Caption=高度",
                         "SizeL.Caption=纸张大小   ", "OrientationL.Caption=打印方向   ", "LeftL.Caption=左",
                         "TopL.Caption=上", "RightL.Caption=右", "BottomL.Caption=下", "MarginsL.Caption=页边距",
                         "PortraitRB.Caption=纵向打印", "LandscapeRB.Caption=橫向打印", "cmL1.Caption=厘米",
                         "cmL2.Caption=厘米", "cmL3.Caption=厘米", "cmL4.Caption=厘米", "cmL5.Caption=厘米",
                         "cmL6.Caption=厘米", "OKB.Caption=确定", "CancelB.Caption=取消", "OtherL.Caption=其它   ",
                         "ApplyToCurRB.Caption=应用到当前页面", "ApplyToAllRB.Caption=应用到所有页面"}));
  R.AddString("TfrxDMPExportDialog",
              FormEntry({"Caption=打印", "PrinterL.Caption=打印机    ", "PagesL.Caption=页    ",
                         "CopiesL.Caption=份数    ", "CopiesNL.Caption=份数",
                         "DescrL.Caption=请键入页码或用逗号分隔的页码范围(例如:1,3,5-12)", "OptionsL.Caption=选项    ",
                         "EscL.Caption=退出指令    ", "OK.Caption=确定", "Cancel.Caption=取消",
                         "SaveToFileCB.Caption=打印到文件", "AllRB.Caption=全部", "CurPageRB.Caption=当前页",
                         "PageNumbersRB.Caption=页码:", "PageBreaksCB.Caption=分页", "OemCB.Caption=OEM 代码页",
                         "PseudoCB.Caption=伪托机打印", "SaveDialog1.Filter=打印机文件 (*.prn)|*.prn"}));
  // The window's constructor sets this caption from clCancel, then FormCreate applies this entry
  // over it; change both together.
  R.AddString("TfrxProgress", "CancelB.Caption=取消");
  // The password window's texts come with the designer's table too; the program asks for
  // a password without the designer as well.
  R.AddString("TfrxPasswordForm", FormEntry({"Caption=密码", "PasswordL.Caption=输入口令:", "OkB.Caption=确定",
                                             "CancelB.Caption=取消"}));
}

}  // namespace

TfrxResources* frxGetResources() {
  // Texts are registered inside the static's initialiser, so it happens once and no caller gets a
  // half-filled table.
  static TfrxResources* instance = [] {
    static TfrxResources r;
    RegisterModelTexts(r);
    return &r;
  }();
  // The screen may come after a first call made while the program's units start, and a
  // new window system (each test harness) brings cursor handles of its own.
  if (Screen != nullptr && CursorName(Screen->Cursors(50)) != "frxHAND") {
    // Only cursor 50 is tested, on every call, and it answers for all three; keep them set
    // together. A call made before the screen exists skips this, and a later one catches up.
    Screen->SetCursors(50, LoadCursorByName("frxHAND"));
    Screen->SetCursors(51, LoadCursorByName("frxZOOM"));
    Screen->SetCursors(52, LoadCursorByName("frxFORMAT"));
  }
  return instance;
}

String frxResString(const String& Key) { return frxGetResources()->GetString(Key); }
