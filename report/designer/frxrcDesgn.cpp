// The designer's texts: the entries of its windows and dialogs (lines
// "Component.Property=Text" under the form's class name) and the short texts of its
// messages, units, palette, menus and function descriptions, added to the report
// library's texts.
#include "report/designer/frxrcDesgn.h"

#include "report/model/frxRes.h"

namespace {

// Pairs a lookup key with its text for both tables below. Both members point at string literals,
// which live as long as the program, so nothing is allocated or freed here. The entries are filled
// in by position and both members have the same type: a pair written the wrong way round still
// compiles and would register the translated text as the key. A new member belongs after these
// two, or the existing entries would fill the wrong ones.
struct TDesignerText {
  // In the form table this is the class name of a window, such as "TfrxPageEditorForm"; in the
  // plain table it is a short identifier such as "dsCm", or the bare name of a script function
  // such as "IntToStr". Keys are identifiers, not wording, so they stay as they are when the texts
  // are translated. Form keys start with "Tfrx" and plain keys do not, which keeps the two tables
  // from claiming the same key; a new entry should keep to that.
  const char* Key;
  // A form's text is one long string: the compiler joins neighbouring literals, so the CR LF at
  // the end of each piece is what separates the entries. Without it, "OKB.Caption=确定" would run
  // straight into "CancelB.Caption=取消" and make one entry. The part before the equals sign names a
  // component and property, and the spelling differs between forms: the page editor has OKB and
  // the picture editor OkB, so copying a line across needs a check. Blanks after the equals sign
  // belong to the text, and an ampersand in a menu caption marks its access key.
  const char* Text;
};

// The windows' entries, each line ending with CR LF.
const TDesignerText FormTexts[] = {
    {"TfrxObjectInspector",
     "Caption=对象查看器\r\n"},
    {"TfrxDataTreeForm",
     "Caption=数据树\r\n"
     "DataTS.Caption=数据\r\n"
     "VariablesTS.Caption=变量\r\n"
     "FunctionsTS.Caption=函数\r\n"
     "InsFieldCB.Caption=建立字段\r\n"
     "InsCaptionCB.Caption=建立标题\r\n"},
    {"TfrxReportTreeForm",
     "Caption=报表树\r\n"},
    {"TfrxDesignerForm",
     "FileMenu.Caption=文件(&F)\r\n"
     "EditMenu.Caption=编辑(&E)\r\n"
     "ReportMenu.Caption=报表(&R)\r\n"
     "ViewMenu.Caption=查看(&V)\r\n"
     "HelpMenu.Caption=帮助(&H)\r\n"
     "NewItemCmd.Caption=新建...\r\n"
     "NewReportCmd.Caption=新建报表\r\n"
     "NewPageCmd.Caption=新建页面\r\n"
     "NewDialogCmd.Caption=新建对话窗口\r\n"
     "OpenCmd.Caption=打开...\r\n"
     "SaveCmd.Caption=保存\r\n"
     "SaveAsCmd.Caption=另存为...\r\n"
     "VariablesCmd.Caption=变量...\r\n"
     "PageSettingsCmd.Caption=页面设置...\r\n"
     "PreviewCmd.Caption=预览\r\n"
     "ExitCmd.Caption=退出\r\n"
     "UndoCmd.Caption=撤消\r\n"
     "RedoCmd.Caption=重做\r\n"
     "CutCmd.Caption=剪切\r\n"
     "CopyCmd.Caption=复制\r\n"
     "PasteCmd.Caption=粘贴\r\n"
     "GroupCmd.Caption=分组\r\n"
     "UngroupCmd.Caption=取消分组\r\n"
     "DeleteCmd.Caption=删除\r\n"
     "DeletePageCmd.Caption=删除页\r\n"
     "SelectAllCmd.Caption=全选\r\n"
     "EditCmd.Caption=修改...\r\n"
     "BringToFrontCmd.Caption=置于最前\r\n"
     "SendToBackCmd.Caption=置于最底\r\n"
     "FindMI.Caption=查找...\r\n"
     "FindNextMI.Caption=查找下一个\r\n"
     "ReplaceMI.Caption=替换...\r\n"
     "ReportDataMI.Caption=数据...\r\n"
     "ReportSettingsMI.Caption=选项...\r\n"
     "ReportStylesMI.Caption=样式...\r\n"
     "ToolbarsMI.Caption=工具栏\r\n"
     "ShowRulersMI.Caption=标尺\r\n"
     "ShowGuidesMI.Caption=向导\r\n"
     "DeleteGuidesMI.Caption=删除向导\r\n"
     "OptionsMI.Caption=选项...\r\n"
     "HelpContentsMI.Caption=帮助内容...\r\n"
     "AboutMI.Caption=关于 PageForge...\r\n"
     "TabOrderMI.Caption=Tab 顺序...\r\n"
     "EditMI1.Caption=修改...\r\n"
     "StandardMI.Caption=标准\r\n"
     "TextMI.Caption=文本\r\n"
     "FrameMI.Caption=边框\r\n"
     "AlignmentMI.Caption=对齐方式\r\n"
     "ExtraMI.Caption=附件工具\r\n"
     "InspectorMI.Caption=对象查看器\r\n"
     "DataTreeMI.Caption=数据树\r\n"
     "ReportTreeMI.Caption=报表树\r\n"
     "NewB.Hint=新建报表\r\n"
     "OpenB.Hint=打开报表\r\n"
     "SaveB.Hint=保存报表\r\n"
     "PreviewB.Hint=预览\r\n"
     "NewPageB.Hint=新建报表页面\r\n"
     "NewDialogB.Hint=新建对话窗口\r\n"
     "DeletePageB.Hint=删除页\r\n"
     "PageSettingsB.Hint=页面设置\r\n"
     "VariablesB.Hint=变量\r\n"
     "CutB.Hint=剪切\r\n"
     "CopyB.Hint=复制\r\n"
     "PasteB.Hint=粘贴\r\n"
     "UndoB.Hint=撤消\r\n"
     "RedoB.Hint=重做\r\n"
     "GroupB.Hint=分组\r\n"
     "UngroupB.Hint=取消分组\r\n"
     "ShowGridB.Hint=显示格线\r\n"
     "AlignToGridB.Hint=对齐格线\r\n"
     "SetToGridB.Hint=Fit to Grid\r\n"
     "ScaleCB.Hint=缩放\r\n"
     "ExtraToolsB.Hint=附件工具\r\n"
     "ObjectSelectB.Hint=选择工具\r\n"
     "HandToolB.Hint=手形工具\r\n"
     "ZoomToolB.Hint=缩放工具\r\n"
     "TextToolB.Hint=文本编辑工具\r\n"
     "FormatToolB.Hint=格式复制工具\r\n"
     "ObjectBandB.Hint=插入区域\r\n"
     "StandardTB.Caption=标准\r\n"
     "TextTB.Caption=文本\r\n"
     "FrameTB.Caption=边框\r\n"
     "AlignTB.Caption=对齐方式\r\n"
     "ExtraToolsTB.Caption=附件工具\r\n"
     "ReportTitleMI.Caption=报表标题(&T)\r\n"
     "ReportSummaryMI.Caption=报表摘要(&S)\r\n"
     "PageHeaderMI.Caption=页首(&H)\r\n"
     "PageFooterMI.Caption=页尾(&F)\r\n"
     "HeaderMI.Caption=标题(&E)\r\n"
     "FooterMI.Caption=注脚(&O)\r\n"
     "MasterDataMI.Caption=主数据(&M)\r\n"
     "DetailDataMI.Caption=明细数据(&D)\r\n"
     "SubdetailDataMI.Caption=子明细数据(&B)\r\n"
     "Data4levelMI.Caption=第4级数据\r\n"
     "Data5levelMI.Caption=第5级数据\r\n"
     "Data6levelMI.Caption=第6级数据\r\n"
     "GroupHeaderMI.Caption=群组首(&G)\r\n"
     "GroupFooterMI.Caption=群组尾(&R)\r\n"
     "ChildMI.Caption=子区域(&C)\r\n"
     "ColumnHeaderMI.Caption=栏首(&N)\r\n"
     "ColumnFooterMI.Caption=栏尾(&L)\r\n"
     "OverlayMI.Caption=覆盖层(&V)\r\n"
     "VerticalbandsMI.Caption=垂直区域\r\n"
     "HeaderMI1.Caption=标题(&E)\r\n"
     "FooterMI1.Caption=注脚(&O)\r\n"
     "MasterDataMI1.Caption=主数据(&M)\r\n"
     "DetailDataMI1.Caption=明细数据(&D)\r\n"
     "SubdetailDataMI1.Caption=子明细数据(&B)\r\n"
     "GroupHeaderMI1.Caption=群组首(&G)\r\n"
     "GroupFooterMI1.Caption=群组尾(&R)\r\n"
     "ChildMI1.Caption=子区域(&C)\r\n"
     "R0MI.Caption=0度\r\n"
     "R45MI.Caption=45度\r\n"
     "R90MI.Caption=90度\r\n"
     "R180MI.Caption=180度\r\n"
     "R270MI.Caption=270度\r\n"
     "BoldMI.Caption=粗体\r\n"
     "ItalicMI.Caption=斜体\r\n"
     "UnderlineMI.Caption=底线\r\n"
     "SuperScriptMI.Caption=上标\r\n"
     "SubScriptMI.Caption=下标\r\n"
     "CondensedMI.Caption=压缩\r\n"
     "WideMI.Caption=加宽\r\n"
     "N12cpiMI.Caption=12 cpi\r\n"
     "N15cpiMI.Caption=15 cpi\r\n"
     "LangL.Caption=语言:\r\n"
     "OpenDialog.Filter=Report (*.fr3)|*.fr3\r\n"
     "OpenScriptDialog.Filter=Pascal 文件 (*.pas)|*.pas|C++ 文件 (*.cpp)|*.cpp|JavaScript 文件 (*.js)|*.js|Basic 文件 (*.vb)|*.vb|所有文件|*.*\r\n"
     "SaveScriptDialog.Filter=Pascal 文件 (*.pas)|*.pas|C++ 文件 (*.cpp)|*.cpp|JavaScript 文件 (*.js)|*.js|Basic 文件 (*.vb)|*.vb|所有文件|*.*\r\n"},
    {"TfrxAboutForm",
     "Caption=关于 PageForge\r\n"
     "Label4.Caption=访问我们的网站以取得更多的信息:\r\n"
     "Label6.Caption=产品销售:\r\n"
     "Label8.Caption=技术支持:\r\n"},
    {"TfrxPageEditorForm",
     "Caption=页面设置\r\n"
     "OKB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"
     "TabSheet1.Caption=纸张\r\n"
     "Label1.Caption=宽度\r\n"
     "Label2.Caption=高度\r\n"
     "Label3.Caption=大小\r\n"
     "Label4.Caption=方向\r\n"
     "Label5.Caption=边距\r\n"
     "PortraitRB.Caption=纵向\r\n"
     "LandscapeRB.Caption=横向\r\n"},
    {"TfrxReportDataForm",
     "Caption=选择报表数据集\r\n"
     "OKB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"},
    {"TfrxVarEditorForm",
     "Caption=编辑变量\r\n"
     "NewCategoryB.Hint=新建类别\r\n"
     "NewVarB.Hint=新建变量\r\n"
     "EditB.Hint=编辑\r\n"
     "DeleteB.Hint=删除\r\n"
     "OkB.Hint=确定\r\n"
     "CancelB.Hint=取消\r\n"
     "NewCategoryB.Caption=类别\r\n"
     "NewVarB.Caption=变量\r\n"
     "EditB.Caption=编辑\r\n"
     "DeleteB.Caption=删除\r\n"
     "EditListB.Caption=清单\r\n"
     "EditListB.Hint=编辑清单\r\n"
     "LoadB.Caption=载入\r\n"
     "LoadB.Hint=载入\r\n"
     "SaveB.Caption=保存\r\n"
     "SaveB.Hint=保存\r\n"
     "CancelB.Caption=取消\r\n"
     "OkB.Caption=确定\r\n"
     "ExprPanel.Caption= 表达式:\r\n"},
    {"TfrxOptionsEditor",
     "Caption=设计选项\r\n"
     "OKB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"
     "Label1.Caption=格线\r\n"
     "Label2.Caption=种类\r\n"
     "Label3.Caption=大小\r\n"
     "GridL.Caption=网格\r\n"
     "CMRB.Caption=厘米:\r\n"
     "CMUnitL.Caption=厘米\r\n"
     "InchesRB.Caption=英寸:\r\n"
     "InchesUnitL.Caption=英寸\r\n"
     "PixelsRB.Caption=像素:\r\n"
     "PixelsUnitL.Caption=点\r\n"
     "DialogFormL.Caption=对话窗口:\r\n"
     "DialogUnitL.Caption=点\r\n"
     "ShowGridCB.Caption=显示网格\r\n"
     "AlignGridCB.Caption=对齐网格\r\n"
     "FontsL.Caption=字体\r\n"
     "CodeWindowL.Caption=代码窗口\r\n"
     "MemoEditorL.Caption=文本编辑器\r\n"
     "ObjectFontCB.Caption=使用对象的字体设置\r\n"
     "ColorsL.Caption=颜色\r\n"
     "WorkspaceB.Caption=工作区\r\n"
     "ToolB.Caption=工具窗口\r\n"
     "LCDCB.Caption=LCD 网格颜色\r\n"
     "OtherL.Caption=其他\r\n"
     "EditAfterInsCB.Caption=插入后显示编辑器\r\n"
     "FreeBandsCB.Caption=自由放置表节(band)\r\n"
     "BandsCaptionsCB.Caption=显示表节(band)标题\r\n"
     "GapL.Caption=表节(band)间距:\r\n"
     "GapUnitL.Caption=点\r\n"
     "RestoreDefaultsB.Caption=恢复默认值\r\n"},
    {"TfrxDataBandEditorForm",
     "Caption=选取数据集\r\n"
     "OKB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"
     "RecordsL.Caption=记录数\r\n"},
    {"TfrxGroupEditorForm",
     "Caption=分组\r\n"
     "OKB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"
     "BreakOnL.Caption=分组依据\r\n"
     "DataFieldRB.Caption=数据字段\r\n"
     "ExpressionRB.Caption=表达式\r\n"
     "KeepGroupTogetherCB.Caption=群组保持在一起\r\n"
     "OptionsL.Caption=选项\r\n"
     "StartNewPageCB.Caption=开始新页\r\n"
     "OutlineCB.Caption=显示在大纲中\r\n"},
    {"TfrxSysMemoEditorForm",
     "Caption=系统备忘\r\n"
     "OKB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"
     "DataBandL.Caption=数据表节(band)\r\n"
     "DataSetL.Caption=数据集\r\n"
     "DataFieldL.Caption=数据字段\r\n"
     "SysVariableRB.Caption=系统变量\r\n"
     "AggregateRB.Caption=合计值\r\n"
     "TextRB.Caption=文本\r\n"
     "FunctionL.Caption=函数\r\n"
     "ExpressionL.Caption=表示式\r\n"
     "CountInvisibleCB.Caption=计算不可见表节(band)的数目\r\n"
     "RunningTotalCB.Caption=正在统计\r\n"},
    {"TfrxOleEditorForm",
     "Caption=OLE 对象\r\n"
     "InsertB.Caption=插入...\r\n"
     "OkB.Caption=关闭\r\n"},
    {"TfrxBarcodeEditorForm",
     "Caption=条形码编辑器\r\n"
     "OkB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"
     "CodeLbl.Caption=码\r\n"
     "TypeLbl.Caption=条形码类型\r\n"
     "ZoomLbl.Caption=缩放:\r\n"
     "OptionsLbl.Caption=选项\r\n"
     "RotationLbl.Caption=旋转\r\n"
     "CalcCheckSumCB.Caption=计算检查码\r\n"
     "ViewTextCB.Caption=文本\r\n"
     "Rotation0RB.Caption=0度\r\n"
     "Rotation90RB.Caption=90度\r\n"
     "Rotation180RB.Caption=180度\r\n"
     "Rotation270RB.Caption=270度\r\n"},
    {"TfrxAliasesEditorForm",
     "Caption=别名\r\n"
     "OKB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"},
    {"TfrxParamsEditorForm",
     "Caption=参数编辑器\r\n"
     "OkB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"},
    {"TfrxMDEditorForm",
     "Caption=主从关联\r\n"
     "OKB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"},
    {"TfrxMemoEditorForm",
     "Caption=备忘\r\n"
     "ExprB.Hint=插入表达式\r\n"
     "AggregateB.Hint=插入合计\r\n"
     "LocalFormatB.Hint=插入输出格式\r\n"
     "WordWrapB.Hint=自动换行\r\n"
     "TextTS.Caption=文本\r\n"
     "FormatTS.Caption=格式\r\n"
     "HighlightTS.Caption=醒目\r\n"
     "OkB.Hint=确定\r\n"
     "CancelB.Hint=取消\r\n"},
    {"TfrxPictureEditorForm",
     "Caption=图像\r\n"
     "LoadB.Hint=载入\r\n"
     "CopyB.Hint=复制\r\n"
     "PasteB.Hint=粘贴\r\n"
     "ClearB.Hint=清除\r\n"
     "OkB.Hint=确定\r\n"
     "CancelB.Hint=取消\r\n"},
    {"TfrxChartEditorForm",
     "Caption=图表编辑器\r\n"
     "OkB.Caption=确定\r\n"},
    {"TfrxRichEditorForm",
     "Caption=RTF 编辑器\r\n"
     "OkB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"},
    {"TfrxCrossEditorForm",
     "Caption=交叉表编辑器\r\n"
     "OkB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"},
    {"TfrxExprEditorForm",
     "Caption=表达式编辑器\r\n"
     "ExprL.Caption=表达式:\r\n"
     "OkB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"},
    {"TfrxFormatEditorForm",
     "Caption=显示格式\r\n"
     "OkB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"
     "FormatL.Caption=格式字符串:\r\n"
     "SeparatorL.Caption=小数点分隔字符:\r\n"
     "GroupBox1.Caption=类别\r\n"
     "GroupBox2.Caption=格式\r\n"},
    {"TfrxHighlightEditorForm",
     "Caption=高亮\r\n"
     "OKB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"
     "FontB.Caption=字体...\r\n"
     "ColorB.Caption=颜色...\r\n"
     "ConditionL.Caption=条件\r\n"
     "FontL.Caption=字体\r\n"
     "FontColorB.Caption=颜色...\r\n"
     "BoldCB.Caption=粗体\r\n"
     "ItalicCB.Caption=斜体\r\n"
     "UnderlineCB.Caption=底线\r\n"
     "BackgroundL.Caption=背景\r\n"
     "TransparentRB.Caption=透明\r\n"
     "OtherRB.Caption=其他\r\n"
     "BackColorB.Caption=颜色...\r\n"},
    {"TfrxReportEditorForm",
     "Caption=报表设置\r\n"
     "OkB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"
     "GeneralTS.Caption=常规\r\n"
     "DescriptionTS.Caption=描述\r\n"
     "CopiesL.Caption=份数\r\n"
     "CollateCB.Caption=逐份打印\r\n"
     "DoublePassCB.Caption=两次处理\r\n"
     "PrintIfEmptyCB.Caption=空白时打印\r\n"
     "PrinterL.Caption=打印机设置\r\n"
     "GeneralL.Caption=常规\r\n"
     "PasswordL.Caption=密码\r\n"
     "NameL.Caption=名称\r\n"
     "AuthorL.Caption=作者\r\n"
     "DescriptionL.Caption=描述\r\n"
     "PictureL.Caption=图片\r\n"
     "PictureB.Caption=浏览...\r\n"
     "VersionL.Caption=版本\r\n"
     "MajorL.Caption=主版本\r\n"
     "MinorL.Caption=次版本\r\n"
     "ReleaseL.Caption=发行\r\n"
     "BuildL.Caption=编译\r\n"
     "CreatedL.Caption=建立日期:\r\n"
     "ModifiedL.Caption=修改日期:\r\n"},
    {"TfrxStringsEditorForm",
     "Caption=字符串清单\r\n"
     "OkB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"
     "OkB.Hint=确定\r\n"
     "CancelB.Hint=取消\r\n"},
    {"TfrxSQLEditorForm",
     "Caption=SQL\r\n"
     "OkB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"},
    {"TfrxPasswordForm",
     "Caption=密码\r\n"
     "PasswordL.Caption=输入口令:\r\n"
     "OkB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"},
    {"TfrxStyleEditorForm",
     "Caption=样式编辑器\r\n"
     "ColorB.Caption=颜色...\r\n"
     "FontB.Caption=字体...\r\n"
     "FrameB.Caption=边框...\r\n"
     "AddB.Hint=新建样式\r\n"
     "DeleteB.Hint=删除样式\r\n"
     "EditB.Hint=编辑样式\r\n"
     "LoadB.Hint=载入\r\n"
     "SaveB.Hint=保存\r\n"
     "OkB.Hint=确定\r\n"
     "CancelB.Hint=取消\r\n"},
    {"TfrxFrameEditorForm",
     "Caption=外框编辑器\r\n"
     "OKB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"
     "ShadowCB.Caption=阴影\r\n"
     "WidthL.Caption=宽度:\r\n"
     "ColorL.Caption=颜色:\r\n"
     "FrameL.Caption=框线\r\n"
     "LineL.Caption=线条样式\r\n"
     "ShadowL.Caption=阴影\r\n"},
    {"TfrxNewItemForm",
     "Caption=新项目\r\n"
     "ItemsTab.Caption=项目\r\n"
     "TemplatesTab.Caption=模板\r\n"
     "OkB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"},
    {"TfrxTabOrderEditorForm",
     "Caption=Tab顺序\r\n"
     "Label1.Caption=控件列表:\r\n"
     "OkB.Caption=确定\r\n"
     "CancelB.Caption=取消\r\n"
     "UpB.Caption=上移\r\n"
     "DownB.Caption=下移\r\n"},
    {"TfrxEvaluateForm",
     "Caption=求值\r\n"
     "Label1.Caption=表达式\r\n"
     "Label2.Caption=结果\r\n"},
    {"TfrxStdWizardForm",
     "Caption=报表向导\r\n"
     "DataTab.Caption=数据\r\n"
     "GroupsTab.Caption=群组\r\n"
     "LayoutTab.Caption=版面\r\n"
     "StyleTab.Caption=样式\r\n"
     "Step1L.Caption=第一步: 选择需要显示的数据集和字段.\r\n"
     "Step2L.Caption=第二步: 建立群组(可选).\r\n"
     "Step3L.Caption=第三步: 定义页面方向和版面.\r\n"
     "Step4L.Caption=第四步: 选择报表样式.\r\n"
     "AddFieldB.Caption=添加  >\r\n"
     "AddAllFieldsB.Caption=全部添加 >>\r\n"
     "RemoveFieldB.Caption=<  移除\r\n"
     "RemoveAllFieldsB.Caption=<< 全部移除\r\n"
     "AddGroupB.Caption=添加  >\r\n"
     "RemoveGroupB.Caption=<  移除\r\n"
     "OrientationL.Caption=方向\r\n"
     "PortraitRB.Caption=纵向\r\n"
     "LandscapeRB.Caption=横向\r\n"
     "LayoutL.Caption=版面\r\n"
     "TabularRB.Caption=表格\r\n"
     "ColumnarRB.Caption=分栏\r\n"
     "FitWidthCB.Caption=字段适合页面宽度\r\n"
     "BackB.Caption=<< 上一步\r\n"
     "NextB.Caption=下一步 >>\r\n"
     "FinishB.Caption=完成\r\n"
     "CancelB.Caption=取消\r\n"},
};

// One text per key, with no property names and no line ends. Some texts have a shape that a
// translation must keep. "%s" in dsTextNotFound and dsReplace is a place for an inserted string.
// The fk entries with a number hold a sample and a format around one semicolon: "1234.50;%2.2f"
// shows 1234.50 and formats with %2.2f. Filters pair a description with a pattern around a bar,
// and dsSaveChangesTo ends in a blank that belongs to it. Equal wording under two keys, as in dsCm
// and uCm, is stored twice, so changing one leaves the other.
const TDesignerText PlainTexts[] = {
    {"oiProp", "属性"},
    {"oiEvent", "事件"},
    {"dtNoData", "没有数据库可以使用"},
    {"dtData", "数据"},
    {"dtSysVar", "系统变量"},
    {"dtVar", "变量"},
    {"dtFunc", "函数"},
    {"dsCm", "厘米"},
    {"dsInch", "英寸"},
    {"dsPix", "像素"},
    {"dsChars", "字符数"},
    {"dsCode", "代码"},
    {"dsPage", "页"},
    {"dsRepFilter", "报表(*.fr3)|*.fr3"},
    {"dsComprRepFilter", "压缩报表(*.fr3)|*.fr3"},
    {"dsSavePreviewChanges", "保存更改至预览页面?"},
    {"dsSaveChangesTo", "保存修改至 "},
    {"dsCantLoad", "无法载入文件"},
    {"dsStyleFile", "样式"},
    {"dsCantFindProc", "找不到主程序"},
    {"dsClearScript", "清除所有的脚本，你要继续吗?"},
    {"dsNoStyle", "没有样式"},
    {"dsStyleSample", "样式范例"},
    {"dsTextNotFound", "文本 '%s' 找不到"},
    {"dsReplace", "替换文本 '%s'?"},
    {"uCm", "厘米"},
    {"uInch", "英寸"},
    {"uPix", "象素"},
    {"uChar", "字符"},
    {"vaNoVar", "(未定义变量)"},
    {"vaVar", "变量"},
    {"vaDupName", "名称重复"},
    {"dbNotAssigned", "[未指定]"},
    {"dbSingleLine", "单笔"},
    {"agAggregate", "插入合计"},
    {"vt1", "[日期]"},
    {"vt2", "[时间]"},
    {"vt3", "[当前页#]"},
    {"vt4", "[总页数#]"},
    {"vt5", "[当前页#] / [总页数#]"},
    {"vt6", "[当前行#]"},
    {"olStretched", "Stretched"},
    {"bcCalcChecksum", "计算检查码"},
    {"bcShowText", "显示文本"},
    {"alUserName", "用户名称"},
    {"alOriginal", "原始名称"},
    {"qpName", "名称"},
    {"qpDataType", "数据类型"},
    {"qpValue", "值"},
    {"piEmpty", "清空"},
    {"ch3D", "三维显示"},
    {"chAxis", "显示坐标轴"},
    {"chsoNone", "无"},
    {"chsoAscending", "升序"},
    {"chsoDescending", "降序"},
    {"crSubtotal", "小计"},
    {"crNone", "无"},
    {"crSum", "合计"},
    {"crMin", "最小值"},
    {"crMax", "最大值"},
    {"crAvg", "平均值"},
    {"crCount", "计数"},
    {"crAsc", "A-Z"},
    {"crDesc", "Z-A"},
    {"crRepHdrs", "重复标题"},
    {"crBorder", "边框"},
    {"crDown", "先向下再横向"},
    {"fkText", "文本 (未格式化)"},
    {"fkNumber", "数字"},
    {"fkDateTime", "日期/时间"},
    {"fkBoolean", "布尔变量"},
    {"fkNumber1", "1234.5;%g"},
    {"fkNumber2", "1234.50;%2.2f"},
    {"fkNumber3", "1,234.50;%2.2n"},
    {"fkNumber4", "$1,234.50;%2.2m"},
    {"fkDateTime1", "11.28.2002;mm.dd.yyyy"},
    {"fkDateTime2", "28 nov 2002;dd mmm yyyy"},
    {"fkDateTime3", "November 28, 2002;mmmm dd, yyyy"},
    {"fkDateTime4", "02:14;hh:mm"},
    {"fkDateTime5", "02:14am;hh:mm am/pm"},
    {"fkDateTime6", "02:14:00;hh:mm:ss"},
    {"fkDateTime7", "02:14am, November 28, 2002;hh:mm am/pm, mmmm dd, yyyy"},
    {"fkBoolean1", "0,1;0,1"},
    {"fkBoolean2", "No,Yes;No,Yes"},
    {"fkBoolean3", "_,x;_,x"},
    {"fkBoolean4", "False,True;False,True"},
    {"rePrnOnPort", "在"},
    {"wzStd", "标准报表向导"},
    {"wzDMP", "点矩阵报表向导"},
    {"wzStdEmpty", "标准报表"},
    {"wzDMPEmpty", "点矩阵报表"},
    {"ftAllFiles", "所有文件"},
    {"ftPictures", "图片"},
    {"ftDB", "数据库"},
    {"ftRichFile", "RTF 文件"},
    {"ftTextFile", "文本文件"},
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
    {"mvFont", "字体..."},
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
    {"bvReprint", "在新页上重新打印"},
    {"bvOnFirst", "在首页上打印"},
    {"bvOnLast", "在尾页上打印"},
    {"bvKeepGroup", "保持在一起"},
    {"bvFooterAfterEach", "每行后面有页脚"},
    {"srParent", "打印到父对象"},
    {"bvKeepHeader", "Keep Header Together"},
    {"obCatDraw", "绘图"},
    {"obCatOther", "其他对象"},
    {"obCatOtherControls", "其他控件"},
    {"obDiagLine", "对角线"},
    {"obRect", "长方形"},
    {"obRoundRect", "圆角矩形"},
    {"obEllipse", "椭圆"},
    {"obTrian", "三角形"},
    {"obDiamond", "菱形"},
    {"obLabel", "标签控件"},
    {"obEdit", "编辑框控件"},
    {"obMemoC", "多行文本控件"},
    {"obButton", "按钮控件"},
    {"obChBoxC", "复选框控件"},
    {"obRButton", "单选按钮控件"},
    {"obLBox", "列表框控件"},
    {"obCBox", "组合框控件"},
    {"obDateEdit", "日期编辑控件"},
    {"obImageC", "图片控件"},
    {"obPanel", "面板控件"},
    {"obGrBox", "分组框控件"},
    {"obBBtn", "图片按钮控件"},
    {"obSBtn", "快捷按钮控件"},
    {"obMEdit", "掩码编辑控件"},
    {"obChLB", "复选列表框控件"},
    {"obDBLookup", "数据库查找组合框"},
    {"obBevel", "斜面控件"},
    {"obShape", "图形控件"},
    {"obText", "文本对象"},
    {"obSysText", "系统文本"},
    {"obLine", "线条"},
    {"obPicture", "图片"},
    {"obBand", "区域"},
    {"obDataBand", "数据区域"},
    {"obSubRep", "子报表"},
    {"obDlgPage", "对话窗口"},
    {"obRepPage", "报表页面"},
    {"obReport", "报表对象"},
    {"obRich", "RTF 文本对象"},
    {"obOLE", "OLE 对象"},
    {"obChBox", "复选框对象"},
    {"obChart", "图表对象"},
    {"obBarC", "条形码对象"},
    {"obCross", "交叉表对象"},
    {"obDBCross", "数据库交叉表对象"},
    {"obGrad", "渐变对象"},
    {"obDMPText", "点矩阵文本对象"},
    {"obDMPLine", "点矩阵线条对象"},
    {"obBDEDB", "BDE 数据库"},
    {"obBDETb", "BDE 数据表"},
    {"obBDEQ", "BDE 查询"},
    {"obBDEComps", "BDE 组件"},
    {"obIBXDB", "IBX 数据库"},
    {"obIBXTb", "IBX 数据表"},
    {"obIBXQ", "IBX 查询"},
    {"obIBXComps", "IBX 组件"},
    {"obADODB", "ADO 数据库"},
    {"obADOTb", "ADO 数据表"},
    {"obADOQ", "ADO 查询"},
    {"obADOComps", "ADO 组件"},
    {"obDBXDB", "DBX 数据库"},
    {"obDBXTb", "DBX 数据表"},
    {"obDBXQ", "DBX 查询"},
    {"obDBXComps", "DBX 组件"},
    {"ctString", "字符串函数"},
    {"ctDate", "日期时间函数"},
    {"ctConv", "转换函数"},
    {"ctFormat", "格式化函数"},
    {"ctMath", "数学函数"},
    {"ctOther", "其它函数"},
    {"IntToStr", "把整数转换为字符串"},
    {"FloatToStr", "把浮点数转换为字符串"},
    {"DateToStr", "把日期转换为字符串"},
    {"TimeToStr", "把时间转换为字符串"},
    {"DateTimeToStr", "把日期时间转换为字符串"},
    {"VarToStr", "把变体转换为字符串"},
    {"StrToInt", "把字符串转换为整数"},
    {"StrToFloat", "把字符串转换为浮点数"},
    {"StrToDate", "把字符串转换为日期"},
    {"StrToTime", "把字符串转换为时间"},
    {"StrToDateTime", "把字符串转换为日期时间"},
    {"Format", "按格式字符串格式化参数"},
    {"FormatFloat", "按格式字符串格式化浮点数"},
    {"FormatDateTime", "按格式字符串格式化日期时间"},
    {"FormatMaskText", "按掩码格式化文本"},
    {"EncodeDate", "由年、月、日组成日期"},
    {"DecodeDate", "把日期拆分为年、月、日"},
    {"EncodeTime", "由时、分、秒、毫秒组成时间"},
    {"DecodeTime", "把时间拆分为时、分、秒、毫秒"},
    {"Date", "返回当前日期"},
    {"Time", "返回当前时间"},
    {"Now", "返回当前日期和时间"},
    {"DayOfWeek", "返回日期是星期几"},
    {"IsLeapYear", "判断是否为闰年"},
    {"DaysInMonth", "返回某月的天数"},
    {"Length", "返回字符串的长度"},
    {"Copy", "返回字符串的一部分"},
    {"Pos", "返回子字符串在字符串中的位置"},
    {"Delete", "删除字符串的一部分"},
    {"Insert", "在字符串中插入子字符串"},
    {"Uppercase", "把字符串转换为大写"},
    {"Lowercase", "把字符串转换为小写"},
    {"Trim", "删除字符串前后的空格"},
    {"NameCase", "把每个单词的第一个字母转换为大写"},
    {"CompareText", "比较两个字符串(不区分大小写)"},
    {"Chr", "把数字转换为字符"},
    {"Ord", "把字符转换为数字"},
    {"SetLength", "设置字符串的长度"},
    {"Round", "四舍五入为整数"},
    {"Trunc", "截去小数部分"},
    {"Int", "返回数值的整数部分"},
    {"Frac", "返回数值的小数部分"},
    {"Sqrt", "返回平方根"},
    {"Abs", "返回绝对值"},
    {"Sin", "返回正弦值"},
    {"Cos", "返回余弦值"},
    {"ArcTan", "返回反正切值"},
    {"Tan", "返回正切值"},
    {"Exp", "返回自然指数"},
    {"Ln", "返回自然对数"},
    {"Pi", "返回圆周率"},
    {"Inc", "把变量的值加一"},
    {"Dec", "把变量的值减一"},
    {"RaiseException", "引发异常"},
    {"ShowMessage", "显示信息对话框"},
    {"Randomize", "初始化随机数发生器"},
    {"Random", "返回随机数"},
    {"ValidInt", "判断字符串是否为有效的整数"},
    {"ValidFloat", "判断字符串是否为有效的浮点数"},
    {"ValidDate", "判断字符串是否为有效的日期"},
    {"IIF", "条件为真时返回第一个值，否则返回第二个值"},
    {"Get", "返回变量的值"},
    {"Set", "设置变量的值"},
    {"InputBox", "显示输入对话框并返回输入的字符串"},
    {"InputQuery", "显示输入对话框，按确定时返回真"},
    {"MessageDlg", "显示信息对话框并返回按下的按钮"},
    {"CreateOleObject", "创建 OLE 对象"},
    {"VarArrayCreate", "创建变体数组"},
    {"VarType", "返回变体的类型"},
    {"DayOf", "返回日期中的日"},
    {"MonthOf", "返回日期中的月"},
    {"YearOf", "返回日期中的年"},
    {"ctAggregate", "统计函数"},
    {"Sum", "返回表达式的合计值"},
    {"Avg", "返回表达式的平均值"},
    {"Min", "返回表达式的最小值"},
    {"Max", "返回表达式的最大值"},
    {"Count", "返回记录的数目"},
};

}  // namespace

// Copies nothing into the tables and reads nothing back: it hands both of them to the shared
// resources object, where the designer's texts join those already there. They are not registered
// until this has run, so it has to come before the first designer window or message that looks one
// up. Calling it from several places is fine, since calls after the first return without adding
// anything.
void frxRegisterDesignerTexts() {
  // Lives for the whole program and is shared by all callers, which is what makes repeated calls
  // cheap. It is a plain flag without a lock, so the first call belongs on one thread, before
  // others may call.
  static bool done = false;
  if (done) return;
  // Set before the loops rather than after them, so a call that came back here while texts are
  // being added would return at once. It also means that an exception part way through is not
  // followed by a second attempt: later calls see the flag and leave the remaining texts
  // unregistered.
  done = true;
  // The object is fetched once for both loops and is not freed here, as it stays in use after this
  // function ends. The pointer is used without a test, so the resources must be obtainable by the
  // time of the first call.
  TfrxResources* res = frxGetResources();
  // Passes a window's whole block in a single call, without splitting it here: the six lines of
  // "TfrxDataTreeForm" go in as one string with their line ends. The loop takes its length from
  // the array, so a new window needs no more than a new entry in the table, with no count or end
  // mark to maintain.
  for (const TDesignerText& t : FormTexts) res->AddString(t.Key, t.Text);
  // Uses the same call as for the forms, but the text is a single value, such as "厘米" for "uCm".
  // Since no key is found in both tables, the two loops could run in either order with the same
  // result; a key added to both would make the outcome depend on how AddString treats a repeated
  // key.
  for (const TDesignerText& t : PlainTexts) res->AddString(t.Key, t.Text);
}
