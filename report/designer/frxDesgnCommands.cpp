// The designer window's commands: the menus, the tool bars and the popups, the formatting
// and alignment of the selected objects, the editing commands, find and replace.
#include "report/designer/frxDesgn.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <map>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxCodeTemplates.h"
#include "report/designer/frxDesgnCtrls.h"
#include "report/designer/frxDesgnShared.h"
#include "report/designer/frxDesgnDialogs.h"
#include "report/designer/frxDesgnWorkspace1.h"
#include "report/designer/frxCustomEditors.h"
#include "report/designer/frxDataTree.h"
#include "report/designer/frxEditExpr.h"
#include "report/designer/frxReportTree.h"
#include "report/designer/frxDsgnIntf.h"
#include "report/designer/frxEditHighlight.h"
#include "report/designer/frxEditOptions.h"
#include "report/designer/frxEditPage.h"
#include "report/designer/frxEditReport.h"
#include "report/designer/frxEditReportData.h"
#include "report/designer/frxEditStyle.h"
#include "report/designer/frxEditTabOrder.h"
#include "report/designer/frxEditVar.h"
#include "report/designer/frxInsp.h"
#include "report/designer/frxSynMemo.h"
#include "report/designer/frxUndo.h"
#include "report/designer/frxrcDesgn.h"
#include "report/preview/frxCtrls.h"
#include "report/preview/frxDock.h"
#include "report/preview/frxSearchDialog.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxDialogControl.h"
#include "report/model/frxDialogForm.h"
#include "report/model/frxPages.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/model/frxViews.h"
#include "script/fs_iinterpreter.h"
#include "script/fs_itools.h"

using namespace frxDesgnShared;

// The commands' handlers by name: the window's actions, menu items and buttons are bound to
// them so, and a stored form or a script can name them.
TRAVEL_PUBLISHED_METHODS(TfrxDesignerForm) {
  // MethodAddress finds a handler by these strings, and several of them are put together at run
  // time: a command's name plus "Execute" in CreateActions, a button's name plus "Click" in the
  // tool bars. A rename therefore has to be made here, in the method and in the command or button
  // table alike.
  M.Method("ToolButtonClick", &TfrxDesignerForm::ToolButtonClick);
  M.Method("FontColorBClick", &TfrxDesignerForm::FontColorBClick);
  M.Method("FrameStyleBClick", &TfrxDesignerForm::FrameStyleBClick);
  M.Method("HighlightBClick", &TfrxDesignerForm::HighlightBClick);
  M.Method("SampleFormatBClick", &TfrxDesignerForm::SampleFormatBClick);
  M.Method("ShowGridBClick", &TfrxDesignerForm::ShowGridBClick);
  M.Method("AlignToGridBClick", &TfrxDesignerForm::AlignToGridBClick);
  M.Method("AlignLeftsBClick", &TfrxDesignerForm::AlignLeftsBClick);
  M.Method("AlignRightsBClick", &TfrxDesignerForm::AlignRightsBClick);
  M.Method("AlignTopsBClick", &TfrxDesignerForm::AlignTopsBClick);
  M.Method("AlignBottomsBClick", &TfrxDesignerForm::AlignBottomsBClick);
  M.Method("AlignHorzCentersBClick", &TfrxDesignerForm::AlignHorzCentersBClick);
  M.Method("AlignVertCentersBClick", &TfrxDesignerForm::AlignVertCentersBClick);
  M.Method("CenterHorzBClick", &TfrxDesignerForm::CenterHorzBClick);
  M.Method("CenterVertBClick", &TfrxDesignerForm::CenterVertBClick);
  M.Method("SpaceHorzBClick", &TfrxDesignerForm::SpaceHorzBClick);
  M.Method("SpaceVertBClick", &TfrxDesignerForm::SpaceVertBClick);
  M.Method("SameWidthBClick", &TfrxDesignerForm::SameWidthBClick);
  M.Method("SameHeightBClick", &TfrxDesignerForm::SameHeightBClick);
  M.Method("UndoCmdExecute", &TfrxDesignerForm::UndoCmdExecute);
  M.Method("RedoCmdExecute", &TfrxDesignerForm::RedoCmdExecute);
  M.Method("CutCmdExecute", &TfrxDesignerForm::CutCmdExecute);
  M.Method("CopyCmdExecute", &TfrxDesignerForm::CopyCmdExecute);
  M.Method("PasteCmdExecute", &TfrxDesignerForm::PasteCmdExecute);
  M.Method("DeleteCmdExecute", &TfrxDesignerForm::DeleteCmdExecute);
  M.Method("SelectAllCmdExecute", &TfrxDesignerForm::SelectAllCmdExecute);
  M.Method("EditCmdExecute", &TfrxDesignerForm::EditCmdExecute);
  M.Method("GroupCmdExecute", &TfrxDesignerForm::GroupCmdExecute);
  M.Method("UngroupCmdExecute", &TfrxDesignerForm::UngroupCmdExecute);
  M.Method("BringToFrontCmdExecute", &TfrxDesignerForm::BringToFrontCmdExecute);
  M.Method("SendToBackCmdExecute", &TfrxDesignerForm::SendToBackCmdExecute);
  M.Method("FindMIClick", &TfrxDesignerForm::FindMIClick);
  M.Method("FindNextMIClick", &TfrxDesignerForm::FindNextMIClick);
  M.Method("PagePopupPopup", &TfrxDesignerForm::PagePopupPopup);
  M.Method("ToolbarsMIOpen", &TfrxDesignerForm::ToolbarsMIOpen);
  M.Method("ToolbarsMIClick", &TfrxDesignerForm::ToolbarsMIClick);
  M.Method("ShowRulersMIClick", &TfrxDesignerForm::ShowRulersMIClick);
  M.Method("ShowGuidesMIClick", &TfrxDesignerForm::ShowGuidesMIClick);
  M.Method("DeleteGuidesMIClick", &TfrxDesignerForm::DeleteGuidesMIClick);
  M.Method("OptionsMIClick", &TfrxDesignerForm::OptionsMIClick);
  M.Method("TabOrderMIClick", &TfrxDesignerForm::TabOrderMIClick);
  M.Method("ReportStylesMIClick", &TfrxDesignerForm::ReportStylesMIClick);
  M.Method("ReportDataMIClick", &TfrxDesignerForm::ReportDataMIClick);
  M.Method("VariablesCmdExecute", &TfrxDesignerForm::VariablesCmdExecute);
  M.Method("ReportSettingsMIClick", &TfrxDesignerForm::ReportSettingsMIClick);
  M.Method("AboutMIClick", &TfrxDesignerForm::AboutMIClick);
}

// --- commands, menus and tool bars ---

TAction* TfrxDesignerForm::Command(const String& Name) const {
  // Gives null both for an unknown name and for a component that is no action. ApplyRestrictions
  // relies on that to tell commands from plain menu items; BindButton and the tool bars use the
  // result at once, so the names they pass must be in the table of CreateActions.
  return dynamic_cast<TAction*>(const_cast<TfrxDesignerForm*>(this)->FindComponent(Name));
}

// The twin of Command for menu items, with the same null result. Most callers use the result
// unchecked, so the item names given in CreateMenus are part of the contract of the handlers
// further down.
TMenuItem* TfrxDesignerForm::MenuItem(const String& Name) const {
  return dynamic_cast<TMenuItem*>(const_cast<TfrxDesignerForm*>(this)->FindComponent(Name));
}

namespace {

// A picture of the main image list for the band items that make data bands and group
// headers.
constexpr int kDataBandPicture = 53;
constexpr int kGroupHeaderPicture = 61;

// Kind is an item's place in kBandItems of CreateMenus: 6 to 11 are the six data bands, 12 is the
// group header, and the rest get -1, no picture. Moving an entry of that table shifts these
// numbers too.
int BandPicture(int Kind) {
  if (Kind >= 6 && Kind <= 11) return kDataBandPicture;
  return Kind == 12 ? kGroupHeaderPicture : -1;
}

}  // namespace

// Builds one action per command, owned by the form so that FindComponent can find it by name. It
// has to run before any menu item or button is bound, since those look their command up by that
// name; CreateMenus therefore calls it first.
void TfrxDesignerForm::CreateActions() {
  FActionList = new TActionList(this);
  FActionList->SetName("ActionList");
  FActionList->SetImages(frxGetResources()->ButtonImages());
  // The window keeps its commands' states itself (the restrictions, UpdateControls and the
  // clipboard timer): the idle update leaves them as they are.
  FActionList->OnUpdate = [](TBasicAction*, bool& Handled) { Handled = true; };
  // A command runs Run, or else its published handler: the command's name and "Execute".
  struct TCommandDef {
    // Must end in "Cmd": the menus cut the last three letters off to name the items that show the
    // command.
    const char* Name;
    const char* Caption;
    // An index in the button image list; -1 for a command without a picture.
    int Picture;
    // 0 stands for no shortcut.
    TShortCut Key;
    // When empty, the published handler is used instead, which then has to be in the method table
    // above.
    std::function<void()> Run;
  };
  auto withCtrl = [](Word Key) { return ShortCut(Key, TShiftState{ssCtrl}); };
  const TCommandDef defs[] = {
      {"NewItemCmd", "New...", -1, 0, [this] { NewItem(); }},
      {"NewReportCmd", "New Report", 90, 0, [this] { NewReport(); }},
      {"NewPageCmd", "New Page", 92, 0, [this] { NewPage(); }},
      {"NewDialogCmd", "New Dialog", 94, 0, [this] { NewDialog(); }},
      {"OpenCmd", "Open...", 1, withCtrl('O'), [this] { OpenReport(); }},
      {"SaveCmd", "Save", 2, withCtrl('S'), [this] { SaveReport(false); }},
      {"SaveAsCmd", "Save As...", -1, 0, [this] { SaveReport(true); }},
      {"PreviewCmd", "Preview", 91, withCtrl('P'), [this] { Preview(); }},
      {"PageSettingsCmd", "Page Settings...", 95, 0, [this] { EditPageSettings(); }},
      {"ExitCmd", "Exit", -1, ShortCut('X', TShiftState{ssAlt}), [this] { Close(); }},
      {"UndoCmd", "Undo", 99, withCtrl('Z'), nullptr},
      {"RedoCmd", "Redo", 100, 0, nullptr},
      {"CutCmd", "Cut", 97, withCtrl('X'), nullptr},
      {"CopyCmd", "Copy", 6, withCtrl('C'), nullptr},
      {"PasteCmd", "Paste", 7, withCtrl('V'), nullptr},
      {"DeleteCmd", "Delete", 81, 0, nullptr},
      {"DeletePageCmd", "Delete Page", 93, 0, [this] { DeletePage(); }},
      {"SelectAllCmd", "Select All", -1, withCtrl('A'), nullptr},
      {"GroupCmd", "Group", 101, 0, nullptr},
      {"UngroupCmd", "Ungroup", 102, 0, nullptr},
      {"EditCmd", "Edit...", 68, 0, nullptr},
      {"BringToFrontCmd", "Bring to Front", -1, 0, nullptr},
      {"SendToBackCmd", "Send to Back", -1, 0, nullptr},
      {"VariablesCmd", "Variables...", 96, 0, nullptr},
  };
  for (const TCommandDef& d : defs) {
    auto* a = new TAction(this);
    a->SetName(d.Name);
    a->SetCaption(d.Caption);
    a->SetImageIndex(d.Picture);
    a->SetShortCut(d.Key);
    a->SetActionList(FActionList);
    if (d.Run) {
      // The function is copied into the handler because defs is a local array, gone when this
      // method returns, while the action lives as long as the form.
      a->OnExecute = [run = d.Run](TObject*) { run(); };
    } else {
      // "UndoCmd" thus runs "UndoCmdExecute".
      a->OnExecute = MethodAddress(this, String(d.Name) + "Execute");
    }
  }
}

// Ties a button to a command in two ways: the link carries the action's enabled state to the
// button, and a click executes the action. The command must exist already, as it is used without a
// check.
void TfrxDesignerForm::BindButton(TSpeedButton* Button, const char* Name) {
  TAction* action = Command(Name);
  // The button keeps its own picture and hint: of the command it shows whether it can run.
  auto link = std::make_unique<TBasicActionLink>([Button](TBasicAction* A) {
    if (auto* a = dynamic_cast<TCustomAction*>(A)) Button->SetEnabled(a->Enabled());
  });
  link->SetAction(action);
  // The form owns the links. Dropping one would leave its button clickable but no longer following
  // the command's enabled state.
  FButtonLinks.push_back(std::move(link));
  Button->OnClick = [action](TObject*) { action->Execute(); };
}

// Creates the commands, then the main menu, then the popups for page tabs, bands, objects,
// dot-matrix styles, rotation and the workspace. The names and tags given here are what other
// methods go by: PagePopupPopup looks for its separators by name, ToolButtonClick chooses by tag,
// and the tool window list is addressed by position.
void TfrxDesignerForm::CreateMenus() {
  CreateActions();
  FMainMenu = new TMainMenu(this);
  FMainMenu->SetName("MainMenu");
  FMainMenu->SetImages(frxGetResources()->ButtonImages());
  // Every item of the bar can be reached by a key, the unmarked ones included.
  FMainMenu->SetAutoHotkeys(maAutomatic);
  auto top = [this](const char* Name, const char* Caption) {
    auto* m = new TMenuItem(this);
    m->SetName(Name);
    m->SetCaption(Caption);
    FMainMenu->Items()->Add(m);
    return m;
  };
  // An item that shows a command; its name is the command's with "MI" for "Cmd", and a
  // number after it in the popups.
  auto cmd = [this](TMenuItem* Menu, const char* Command, const char* Suffix = "") {
    auto* m = new TMenuItem(this);
    String name = Command;
    // "CutCmd" loses its last three letters and becomes "CutMI" in the Edit menu and, with the
    // suffix "1", "CutMI1" in the workspace popup. Without a suffix there, two components of the
    // form would share one name and MenuItem could not tell them apart.
    m->SetName(name.substr(0, name.size() - 3) + "MI" + Suffix);
    // The parameter Command hides the method of the same name, hence the explicit this.
    m->SetAction(this->Command(Command));
    Menu->Add(m);
    return m;
  };
  // An item that runs the published handler of that name (none for no handler).
  auto add = [this](TMenuItem* Menu, const char* Name, const char* Caption, TShortCut Key, const char* Handler) {
    // An empty name leaves the item unnamed. A null handler leaves OnClick unset, which suits the
    // parent of a submenu or an item whose caller sets the handler itself, as for "EditMI1".
    auto* m = new TMenuItem(this);
    if (Name[0] != 0) m->SetName(Name);
    m->SetCaption(Caption);
    m->SetShortCut(Key);
    if (Handler != nullptr) m->OnClick = MethodAddress(this, Handler);
    Menu->Add(m);
    return m;
  };
  auto sep = [this](TMenuItem* Menu, const char* Name = "") {
    auto* m = new TMenuItem(this);
    if (Name[0] != 0) m->SetName(Name);
    // A caption of a single dash makes the item a separator line.
    m->SetCaption("-");
    Menu->Add(m);
    return m;
  };
  auto withCtrl = [](Word Key) { return ShortCut(Key, TShiftState{ssCtrl}); };

  FFileMenu = top("FileMenu", "&File");
  for (const char* c : {"NewItemCmd", "NewReportCmd", "NewPageCmd", "NewDialogCmd"}) cmd(FFileMenu, c);
  sep(FFileMenu);
  for (const char* c : {"OpenCmd", "SaveCmd", "SaveAsCmd"}) cmd(FFileMenu, c);
  sep(FFileMenu);
  for (const char* c : {"PreviewCmd", "PageSettingsCmd"}) cmd(FFileMenu, c);
  FSepMI11 = sep(FFileMenu, "SepMI11");
  FSepMI4 = sep(FFileMenu, "SepMI4");
  cmd(FFileMenu, "ExitCmd");

  TMenuItem* edit = top("EditMenu", "&Edit");
  for (const char* c : {"UndoCmd", "RedoCmd"}) cmd(edit, c);
  sep(edit);
  for (const char* c : {"CutCmd", "CopyCmd", "PasteCmd", "DeleteCmd", "DeletePageCmd", "SelectAllCmd", "GroupCmd",
                        "UngroupCmd", "EditCmd"})
    cmd(edit, c);
  sep(edit);
  add(edit, "FindMI", "Find...", withCtrl('F'), "FindMIClick");
  // Find and Replace share one handler, which tells them apart by comparing the sender with the
  // item of this name.
  add(edit, "ReplaceMI", "Replace...", withCtrl('R'), "FindMIClick");
  // Stays disabled until FindCommand has been confirmed once, because before that there is no text
  // to search for.
  add(edit, "FindNextMI", "Find Next", ShortCut(VK_F3, TShiftState{}), "FindNextMIClick")->SetEnabled(false);
  sep(edit);
  for (const char* c : {"BringToFrontCmd", "SendToBackCmd"}) cmd(edit, c);

  TMenuItem* report = top("ReportMenu", "&Report");
  add(report, "ReportDataMI", "Data...", 0, "ReportDataMIClick");
  cmd(report, "VariablesCmd");
  add(report, "ReportStylesMI", "Styles...", 0, "ReportStylesMIClick");
  add(report, "ReportSettingsMI", "Options...", 0, "ReportSettingsMIClick");

  TMenuItem* view = top("ViewMenu", "&View");
  // Its handler refreshes the ticks of the items below, so they match the windows even when one
  // was shown or hidden some other way.
  TMenuItem* bars = add(view, "ToolbarsMI", "Toolbars", 0, "ToolbarsMIOpen");
  static const char* const kBars[8][2] = {{"StandardMI", "Standard"},        {"TextMI", "Text"},
                                          {"FrameMI", "Frame"},              {"AlignmentMI", "Alignment palette"},
                                          {"ExtraMI", "Extra tools"},        {"InspectorMI", "Object Inspector"},
                                          {"DataTreeMI", "Data Tree"},       {"ReportTreeMI", "Report Tree"}};
  // The tag is the index that ToolWindow understands, and it has to equal the item's position as
  // well: ToggleToolWindow gets the tag but ticks Items(Index). A separator or a new item in the
  // middle of this list would break that. Number 5, the inspector, alone gets a key, F11.
  for (int i = 0; i < 8; ++i)
    add(bars, kBars[i][0], kBars[i][1], i == 5 ? ShortCut(VK_F11, TShiftState{}) : 0, "ToolbarsMIClick")->SetTag(i);
  sep(view);
  // Ticked from the start; later the handlers set the tick of this item and the next from the
  // ShowRulers and ShowGuides fields, so those fields should start as true.
  add(view, "ShowRulersMI", "Rulers", 0, "ShowRulersMIClick")->SetChecked(true);
  add(view, "ShowGuidesMI", "Guides", 0, "ShowGuidesMIClick")->SetChecked(true);
  add(view, "DeleteGuidesMI", "Delete Guides", 0, "DeleteGuidesMIClick");
  sep(view);
  add(view, "OptionsMI", "Options...", 0, "OptionsMIClick");

  TMenuItem* help = top("HelpMenu", "&Help");
  add(help, "HelpContentsMI", "Help Contents...", ShortCut(VK_F1, TShiftState{}), nullptr);
  sep(help);
  add(help, "AboutMI", "About PageForge...", 0, "AboutMIClick");
  SetMenu(FMainMenu);

  // The page tabs' menu: the page commands.
  FTabPopup = new TPopupMenu(this);
  FTabPopup->SetName("TabPopup");
  FTabPopup->SetImages(frxGetResources()->ButtonImages());
  // The suffix keeps these names apart from the main menu's items for the same commands:
  // "NewPageMI1" here, "NewPageMI" there.
  for (const char* c : {"NewPageCmd", "NewDialogCmd", "DeletePageCmd", "PageSettingsCmd"}) cmd(FTabPopup->Items(), c, "1");

  FBandsPopup = new TPopupMenu(this);
  FBandsPopup->SetName("BandsPopup");
  FBandsPopup->SetImages(frxGetResources()->ButtonImages());
  static const char* const kBandItems[18][2] = {
      {"ReportTitleMI", "Report Title"},   {"ReportSummaryMI", "Report Summary"}, {"PageHeaderMI", "Page Header"},
      {"PageFooterMI", "Page Footer"},     {"HeaderMI", "Header"},                {"FooterMI", "Footer"},
      {"MasterDataMI", "Master Data"},     {"DetailDataMI", "Detail Data"},       {"SubdetailDataMI", "Subdetail Data"},
      {"Data4levelMI", "Data 4th level"},  {"Data5levelMI", "Data 5th level"},    {"Data6levelMI", "Data 6th level"},
      {"GroupHeaderMI", "Group Header"},   {"GroupFooterMI", "Group Footer"},     {"ChildMI", "Child"},
      {"ColumnHeaderMI", "Column Header"}, {"ColumnFooterMI", "Column Footer"},   {"OverlayMI", "Overlay"}};
  // The tag is both the argument of InsertBand and, without its hundreds, the key to the picture.
  // Horizontal master data has tag 6 and the vertical one 106; 106 % 100 is 6 again, so both show
  // picture 53.
  auto bandItem = [this](TMenuItem* Menu, const String& Name, const char* Caption, int Tag) {
    auto* m = new TMenuItem(this);
    m->SetName(Name);
    m->SetCaption(Caption);
    m->SetTag(Tag);
    m->SetImageIndex(BandPicture(Tag % 100));
    m->OnClick = [this, Tag](TObject*) { InsertBand(Tag); };
    Menu->Add(m);
  };
  // The position in kBandItems becomes the band's tag, so the order of that table is fixed by
  // InsertBand and BandPicture, not by looks.
  for (int i = 0; i < 18; ++i) bandItem(FBandsPopup->Items(), kBandItems[i][0], kBandItems[i][1], i);
  sep(FBandsPopup->Items());
  TMenuItem* vertical = add(FBandsPopup->Items(), "VerticalbandsMI", "Vertical bands", 0, nullptr);
  // These are positions in kBandItems of the bands that also come in a vertical form. Position 6
  // gives the item "MasterDataMI1" with tag 106.
  static const int kVertical[8] = {4, 5, 6, 7, 8, 12, 13, 14};
  // Each vertical item is named after its horizontal twin with a 1.
  for (int k : kVertical) bandItem(vertical, String(kBandItems[k][0]) + "1", kBandItems[k][1], 100 + k);
  // Only the empty menu is made here. It uses the object images, not the button images of the
  // other popups.
  FObjectsPopup = new TPopupMenu(this);
  FObjectsPopup->SetName("ObjectsPopup");
  FObjectsPopup->SetImages(frxGetResources()->ObjectImages());

  FDMPPopup = new TPopupMenu(this);
  FDMPPopup->SetName("DMPPopup");
  static const char* const kDMPItems[9][2] = {
      {"BoldMI", "Bold"},           {"ItalicMI", "Italic"},       {"UnderlineMI", "Underline"},
      {"SuperScriptMI", "SuperScript"}, {"SubScriptMI", "SubScript"}, {"CondensedMI", "Condensed"},
      {"WideMI", "Wide"},           {"N12cpiMI", "12 cpi"},        {"N15cpiMI", "15 cpi"}};
  for (int i = 0; i < 9; ++i) {
    auto* m = new TMenuItem(this);
    m->SetName(kDMPItems[i][0]);
    m->SetCaption(kDMPItems[i][1]);
    // ToolButtonClick takes 34 off again and uses the rest as the TfrxDMPFontStyle value, so the
    // items must stand in the order of that enumeration. "WideMI", at 6, gets tag 40 and switches
    // style 6.
    m->SetTag(34 + i);
    m->OnClick = MethodAddress(this, "ToolButtonClick");
    FDMPPopup->Items()->Add(m);
  }

  // Text rotation: every item carries its angle as its help number.
  FRotationPopup = new TPopupMenu(this);
  FRotationPopup->SetName("RotationPopup");
  for (int angle : {0, 45, 90, 180, 270}) {
    auto* m = new TMenuItem(this);
    m->SetName("R" + IntToStr(angle) + "MI");
    m->SetCaption(IntToStr(angle) + "°");
    // The same tag as the rotation button's. ToolButtonClick tells the two by type: a menu item
    // rotates, the button does not.
    m->SetTag(30);
    // ToolButtonClick reads the angle back from here, as the tag is already taken by the command
    // number.
    m->SetHelpContext(angle);
    m->OnClick = MethodAddress(this, "ToolButtonClick");
    FRotationPopup->Items()->Add(m);
  }

  // The workspace's menu: the selected object's own items between the two separators, then
  // the editing commands.
  FPagePopup = new TPopupMenu(this);
  FPagePopup->SetName("PagePopup");
  FPagePopup->SetImages(frxGetResources()->ButtonImages());
  TMenuItem* page = FPagePopup->Items();
  TMenuItem* editItem = add(page, "EditMI1", "Edit...", 0, nullptr);
  // Goes to the component editor of the first selected object, unlike the "EditCmd" command, which
  // asks the workspace to edit the selection.
  editItem->OnClick = [this](TObject*) { EditSelectedObject(); };
  editItem->SetImageIndex(68);
  // The two separators must stay neighbours here and keep their names: PagePopupPopup deletes
  // whatever lies between them and puts the current object's items there.
  sep(page, "SepMI12");
  sep(page, "SepMI8");
  for (const char* c : {"CutCmd", "CopyCmd", "PasteCmd", "DeleteCmd", "SelectAllCmd"}) cmd(page, c, "1");
  sep(page);
  for (const char* c : {"BringToFrontCmd", "SendToBackCmd"}) cmd(page, c, "1");
  add(page, "TabOrderMI", "Tab Order...", 0, "TabOrderMIClick");
  FPagePopup->OnPopup = MethodAddress(this, "PagePopupPopup");
}

// Builds the top dock and the standard bar. The commands must exist by now, so CreateMenus comes
// before this; CreateFormatToolbars comes after it, because it docks its bars on FDockTop.
void TfrxDesignerForm::CreateToolbars() {
  FDockTop = new TfrxDock(this);
  FDockTop->SetName("DockTop");
  FDockTop->SetParent(this);
  FDockTop->SetAlign(alTop);
  FDockTop->SetRowSize(27);
  FDockTop->AdjustBounds();
  FStandardTB = NewToolBar("StandardTB", "Standard");
  int x = 10;
  // A command's button shows the command's picture.
  auto button = [this, &x](const char* Name, const char* Cmd) {
    auto* b = new TSpeedButton(this);
    b->SetName(Name);
    b->SetParent(FStandardTB);
    b->SetBounds(x, 2, 23, 23);
    b->SetAlign(alLeft);
    ShowButtonPicture(b, Command(Cmd)->ImageIndex());
    b->SetFlat(true);
    BindButton(b, Cmd);
    x += 23;
  };
  button("NewB", "NewReportCmd");
  button("OpenB", "OpenCmd");
  button("SaveB", "SaveCmd");
  button("PreviewB", "PreviewCmd");
  ToolBarGap(FStandardTB, x);
  button("NewPageB", "NewPageCmd");
  button("NewDialogB", "NewDialogCmd");
  button("DeletePageB", "DeletePageCmd");
  button("PageSettingsB", "PageSettingsCmd");
  ToolBarGap(FStandardTB, x);
  button("VariablesB", "VariablesCmd");
  ToolBarGap(FStandardTB, x);
  button("CutB", "CutCmd");
  button("CopyB", "CopyCmd");
  button("PasteB", "PasteCmd");
  // No command stands behind this button, so it has no link in FButtonLinks and calls its
  // published handler directly.
  auto* sample = new TSpeedButton(this);
  sample->SetName("SampleFormatB");
  sample->SetParent(FStandardTB);
  sample->SetBounds(x, 2, 23, 23);
  sample->SetAlign(alLeft);
  ShowButtonPicture(sample, 98);
  sample->SetFlat(true);
  sample->OnClick = MethodAddress(this, "SampleFormatBClick");
  x += 23;
  ToolBarGap(FStandardTB, x);
  button("UndoB", "UndoCmd");
  button("RedoB", "RedoCmd");
  ToolBarGap(FStandardTB, x);
  button("GroupB", "GroupCmd");
  button("UngroupB", "UngroupCmd");
  ToolBarGap(FStandardTB, x);
  // A button that stays down or up. Each has a group of its own, so pressing one does not release
  // the other, and AllowAllUp lets a second click release it. The handler's name is the button's
  // name plus "Click".
  auto toggle = [this, &x](const char* Name, int Picture, int Group, bool Down) {
    auto* b = new TSpeedButton(this);
    b->SetName(Name);
    b->SetParent(FStandardTB);
    b->SetBounds(x, 2, 23, 23);
    b->SetAlign(alLeft);
    ShowButtonPicture(b, Picture);
    b->SetFlat(true);
    b->SetGroupIndex(Group);
    b->SetAllowAllUp(true);
    b->SetDown(Down);
    b->OnClick = MethodAddress(this, String(Name) + "Click");
    x += 23;
  };
  toggle("ShowGridB", 103, 201, true);
  toggle("AlignToGridB", 104, 202, true);
  auto* fit = new TSpeedButton(this);
  fit->SetName("SetToGridB");
  fit->SetParent(FStandardTB);
  fit->SetBounds(x, 2, 23, 23);
  fit->SetAlign(alLeft);
  ShowButtonPicture(fit, 105);
  fit->SetFlat(true);
  // Runs the snap to grid in ToolButtonClick, which moves and sizes the selected objects once. The
  // toggle next to it changes only how later edits behave.
  fit->SetTag(31);
  fit->OnClick = MethodAddress(this, "ToolButtonClick");
  x += 23;
  FScaleCB = new TComboBox(this);
  FScaleCB->SetName("ScaleCB");
  FScaleCB->SetParent(FStandardTB);
  FScaleCB->SetBounds(x, 2, 90, 22);
  FScaleCB->SetAlign(alLeft);
  // The six percentages must keep positions 0 to 5 and the two fitted zooms 6 and 7, because the
  // handler below decides by item index and not by text.
  for (const char* s : {"25%", "50%", "75%", "100%", "150%", "200%"}) FScaleCB->Items()->Add(s);
  // The two fitted zooms in the operator's words, the texts the preview's zoom box shows.
  FScaleCB->Items()->Add(frxResString("zmPageWidth"));
  FScaleCB->Items()->Add(frxResString("zmWholePage"));
  FScaleCB->OnClick = [this](TObject*) {
    // A pick from the list (or by the arrow keys) applies at once; typed text, even where
    // the box completes it to an item, waits for Enter.
    if (FScaleCB->ItemIndex() < 0 || FUpdatingControls ||
        FScaleCB->Text() != FScaleCB->Items()->Strings(FScaleCB->ItemIndex()))
      return;
    int i = FScaleCB->ItemIndex();
    auto* page = dynamic_cast<TfrxReportPage*>(Page());
    // The paper size is in millimetres; times 96 / 25.4 it becomes pixels at 96 to the inch. For
    // paper 210 wide in a box 1000 pixels wide, 960 / 793.7 is 1.2095, rounded to 121 percent, a
    // scale of 1.21. The 40 pixels taken off keep some room beside the page.
    if (i == 6 && page != nullptr) {
      SetScale(RoundEven((FScrollBox->Width() - 40) / (page->PaperWidth() * 96 / 25.4) * 100) / 100.0);
    } else if (i == 7 && page != nullptr) {
      // The smaller of the two ratios wins, so that the whole page fits. With 1000 by 800 pixels
      // left and paper of 210 by 297 mm, which is 794 by 1123 pixels, the width would allow 1.26
      // but the height only 0.712, and the scale becomes 0.71.
      double w = FScrollBox->Width() - 20, h = FScrollBox->Height() - 20;
      double pw = RoundEven(page->PaperWidth() * 96 / 25.4), ph = RoundEven(page->PaperHeight() * 96 / 25.4);
      SetScale((h / ph > w / pw ? RoundEven(w / pw * 100) : RoundEven(h / ph * 100)) / 100.0);
    } else if (i >= 0 && i < 6) {
      ApplyScaleText(FScaleCB->Items()->Strings(i));
    } else {
      // A fitted zoom needs a paper size. On the script or a dialog page the pick does nothing and
      // the focus stays where it is.
      return;
    }
    // The keys go back to the page; a list still down keeps them until it closes.
    if (FScaleCB->DroppedDown()) FFocusPageAfterList = true;
    else if (FScrollBox->CanFocus()) FScrollBox->SetFocus();
  };
  FScaleCB->OnCloseUp = [this](TObject*) {
    // Reads the flag and clears it in one step, so the focus moves once for each pick. A list
    // closed without a pick finds it unset and leaves the focus alone.
    if (!std::exchange(FFocusPageAfterList, false)) return;
    if (FScrollBox->CanFocus()) FScrollBox->SetFocus();
  };
}

TControl* TfrxDesignerForm::FormatControl(const String& Name) const {
  // Gives null for a missing name or for a component that is no control. ToolButtonClick treats
  // such a button as not pressed.
  return dynamic_cast<TControl*>(const_cast<TfrxDesignerForm*>(this)->FindComponent(Name));
}

// Creates the text, frame, alignment and extra bars and docks all five bars. It needs FDockTop and
// FStandardTB from CreateToolbars. The tag of a control is the number of the change that
// ToolButtonClick makes, so a tag here and its case there have to be changed together.
void TfrxDesignerForm::CreateFormatToolbars() {
  int x = 10;
  TfrxToolBar* current = nullptr;
  // The button goes on whichever bar current points to, so current has to be set, and x put back
  // to 10, before the first control of each bar. Group counts only when Check is true; otherwise
  // the button springs back after a click.
  auto button = [this, &x, &current](const char* Name, int Picture, int Tag, int Group, bool Check) {
    auto* b = new TSpeedButton(this);
    b->SetName(Name);
    b->SetParent(current);
    b->SetBounds(x, 2, 23, 23);
    b->SetAlign(alLeft);
    ShowButtonPicture(b, Picture);
    b->SetFlat(true);
    b->SetTag(Tag);
    // Buttons with the same group number release one another. Bold, italic and underline have 102,
    // 103 and 104 and combine freely, while the four horizontal alignments share 110 and exclude
    // one another.
    if (Check) {
      b->SetGroupIndex(Group);
      b->SetAllowAllUp(true);
    }
    x += 23;
    return b;
  };
  // A box applies what the user picks from its list; a typed size waits for Enter.
  auto place = [this, &x, &current](auto* Box, const char* Name, int Width, int Tag) {
    Box->SetName(Name);
    Box->SetParent(current);
    Box->SetBounds(x, 2, Width, 22);
    Box->SetAlign(alLeft);
    Box->SetTag(Tag);
    Box->OnClick = MethodAddress(this, "ToolButtonClick");
    // ToolButtonClick sets this flag when a pick arrives while the list is still down; the focus
    // then goes back to the page here, once the list has closed.
    Box->OnCloseUp = [this](TObject*) {
      if (!std::exchange(FFocusPageAfterList, false)) return;
      if (FScrollBox->CanFocus()) FScrollBox->SetFocus();
    };
    x += Width + 2;
    return Box;
  };
  auto combo = [this, place](const char* Name, int Width, int Tag) {
    return place(new TComboBox(this), Name, Width, Tag);
  };
  auto onClick = [this](TSpeedButton* B) { B->OnClick = MethodAddress(this, "ToolButtonClick"); };

  FTextTB = current = NewToolBar("TextTB", "Text");
  x = 10;
  // Entry 0 of this list stands for no style: ToolButtonClick clears the memo's style for an index
  // of 0 or less.
  FStyleCB = combo("StyleCB", 100, 33);
  FStyleCB->SetStyle(csDropDownList);
  FStyleCB->OnDblClick = MethodAddress(this, "ReportStylesMIClick");
  // The installed fonts, the five used last on top.
  FFontNameCB = place(new TfrxFontComboBox(this), "FontNameCB", 120, 0);
  FFontNameCB->ReloadFonts();
  FFontSizeCB = combo("FontSizeCB", 44, 1);
  for (int size : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    FFontSizeCB->Items()->Add(IntToStr(size));
  onClick(button("BoldB", 106, 2, 102, true));
  onClick(button("ItalicB", 107, 3, 103, true));
  onClick(button("UnderlineB", 108, 4, 104, true));
  ToolBarGap(current, x);
  // Tag 43 opens the font dialog, or the popup of printer font styles on a dot-matrix report.
  onClick(button("FontB", 109, 43, 0, false));
  // A click does not change anything yet. It opens the colour selector, and the change runs
  // through ToolButtonClick once a colour is picked.
  button("FontColorB", 110, 5, 0, false)->OnClick = MethodAddress(this, "FontColorBClick");
  // The tag 0 means nothing here, although it is the font name's number in ToolButtonClick, since
  // this button never calls that method.
  button("HighlightB", 111, 0, 0, false)->OnClick = MethodAddress(this, "HighlightBClick");
  auto* rotate = button("RotateB", 112, 30, 0, false);
  rotate->OnClick = [this, rotate](TObject*) {
    // The menu opens at the button's lower left corner.
    TPoint p = rotate->ClientToScreen({0, rotate->Height()});
    FRotationPopup->Popup(p.X, p.Y);
  };
  ToolBarGap(current, x);
  onClick(button("TextAlignLeftB", 113, 7, 110, true));
  onClick(button("TextAlignCenterB", 114, 8, 110, true));
  onClick(button("TextAlignRightB", 115, 9, 110, true));
  onClick(button("TextAlignBlockB", 116, 10, 110, true));
  ToolBarGap(current, x);
  onClick(button("TextAlignTopB", 117, 11, 111, true));
  onClick(button("TextAlignMiddleB", 118, 12, 111, true));
  onClick(button("TextAlignBottomB", 119, 13, 111, true));

  FFrameTB = current = NewToolBar("FrameTB", "Frame");
  x = 10;
  // The tags 20 to 23 are top, bottom, left and right, the order of kSides in ChangeFrame. Each
  // side has its own group, so any mix of sides can be down together.
  onClick(button("FrameTopB", 32, 20, 120, true));
  onClick(button("FrameBottomB", 33, 21, 121, true));
  onClick(button("FrameLeftB", 34, 22, 122, true));
  onClick(button("FrameRightB", 35, 23, 123, true));
  ToolBarGap(current, x);
  // All sides and no sides are plain buttons, not states. After them ToolButtonClick calls
  // UpdateControls, so that the four side buttons show the result.
  onClick(button("FrameAllB", 36, 24, 0, false));
  onClick(button("FrameNoB", 37, 25, 0, false));
  onClick(button("ShadowB", 60, 32, 132, true));
  ToolBarGap(current, x);
  button("FillColorB", 120, 26, 0, false)->OnClick = MethodAddress(this, "FontColorBClick");
  button("FrameColorB", 39, 27, 0, false)->OnClick = MethodAddress(this, "FontColorBClick");
  button("FrameStyleB", 40, 28, 0, false)->OnClick = MethodAddress(this, "FrameStyleBClick");
  // A width may be a fraction, so ToolButtonClick reads it with frxStrToFloat, whereas a font size
  // has to be a whole number.
  FFrameWidthCB = combo("FrameWidthCB", 44, 29);
  for (const char* w : {"0,1", "0,5", "1", "1,5", "2", "3", "4", "5", "6", "7", "8", "9", "10"})
    FFrameWidthCB->Items()->Add(w);

  FAlignTB = current = NewToolBar("AlignTB", "Align");
  x = 10;
  // Each runs its published handler, the button's name with "Click".
  static const std::pair<const char*, int> kAlignButtons[] = {
      {"AlignLeftsB", 121},  {"AlignHorzCentersB", 122}, {"AlignRightsB", 123}, {"AlignTopsB", 124},
      {"AlignVertCentersB", 125}, {"AlignBottomsB", 126}, {"SpaceHorzB", 127},  {"SpaceVertB", 128},
      {"CenterHorzB", 129},  {"CenterVertB", 130},       {"SameWidthB", 131},   {"SameHeightB", 132}};
  for (auto [name, picture] : kAlignButtons) {
    // These buttons bypass ToolButtonClick, so their tag stays 0 and the number in the table is
    // only the picture. Each name plus "Click" must be a published method: "AlignLeftsB" runs
    // "AlignLeftsBClick".
    button(name, picture, 0, 0, false)->OnClick = MethodAddress(this, String(name) + "Click");
    const String n = name;
    if (n == "AlignRightsB" || n == "AlignBottomsB" || n == "SpaceVertB" || n == "CenterVertB") ToolBarGap(current, x);
  }

  // Created without buttons; here it only gets its name and its place in the dock.
  FExtraToolsTB = NewToolBar("ExtraToolsTB", "Extra Tools");

  // The first layout: the standard bar on top, the text and frame bars in the row below,
  // the alignment palette and the extra tools in a third.
  FStandardTB->DockAt(FDockTop, 0, 0);
  // The vertical positions 0, 27 and 54 are multiples of the row size of 27 given to the dock, so
  // each value is one row.
  FTextTB->DockAt(FDockTop, 0, 27);
  // Placed right after the text bar by that bar's width, so the text bar must have all its
  // controls before this line.
  FFrameTB->DockAt(FDockTop, FTextTB->Width(), 27);
  FAlignTB->DockAt(FDockTop, 0, 54);
  FExtraToolsTB->DockAt(FDockTop, FAlignTB->Width(), 54);
}

// The bar gets no parent here; DockAt places it at the end of CreateFormatToolbars.
TfrxToolBar* TfrxDesignerForm::NewToolBar(const char* Name, const char* Caption) {
  auto* bar = new TfrxToolBar(this);
  bar->SetName(Name);
  bar->SetCaption(Caption);
  return bar;
}

// X belongs to the caller and grows by the gap's own width, so the next control starts behind the
// gap.
void TfrxDesignerForm::ToolBarGap(TPanel* Bar, int& X) {
  auto* gap = new TfrxTBPanel(this);
  gap->SetParent(Bar);
  gap->SetLeft(X);
  X += gap->Width();
}

// The one list that gives each tool window its number. The Toolbars menu uses the same numbers as
// tags and positions, so a new window has to be added in both places. Any other number gives null.
TControl* TfrxDesignerForm::ToolWindow(int Index) const {
  switch (Index) {
    case 0: return FStandardTB;
    case 1: return FTextTB;
    case 2: return FFrameTB;
    case 3: return FAlignTB;
    case 4: return FExtraToolsTB;
    case 5: return FInspector;
    case 6: return FDataTree;
    case 7: return FReportTree;
    default: return nullptr;
  }
}

// A tool bar answers through IsVisible and the other windows through Visible, so ask here instead
// of testing the control itself. A window that does not exist counts as hidden.
bool TfrxDesignerForm::ToolWindowShown(int Index) const {
  TControl* c = ToolWindow(Index);
  if (auto* bar = dynamic_cast<TfrxToolBar*>(c)) return bar->IsVisible();
  return c != nullptr && c->Visible();
}

// Gives null for a name that is none of the three sites. The sites must have been created, as
// their names are read without a check.
TfrxDockSite* TfrxDesignerForm::DockSiteNamed(const String& Name) const {
  for (TfrxDockSite* s : {FLeftDockSite1, FLeftDockSite2, FRightDockSite})
    if (s->Name() == Name) return s;
  return nullptr;
}

// The same lookup for the docks of the tool bars, again with null for an unknown name.
TfrxDock* TfrxDesignerForm::DockNamed(const String& Name) const {
  for (TfrxDock* d : {FDockTop, FDockRight, FDockBottom})
    if (d->Name() == Name) return d;
  return nullptr;
}

void TfrxDesignerForm::ToggleToolWindow(int Index) {
  TControl* c = ToolWindow(Index);
  if (c == nullptr) return;
  // Taken before anything moves; it is the state wanted afterwards, and the menu tick at the end
  // uses it too.
  const bool shown = !ToolWindowShown(Index);
  if (auto* bar = dynamic_cast<TfrxToolBar*>(c)) {
    bar->SetVisibleState(shown);
    // The dock has to be laid out anew when a bar appears or goes. A bar that is on no dock needs
    // nothing.
    if (TfrxDock* dock = bar->Dock()) dock->AdjustBounds();
  } else {
    // A tool window leaves its site, where it stood, and floats shown or hidden; its
    // caption drags it back onto a site.
    if (c->HostDockSite() != nullptr) {
      // The screen position is read while the window still stands in its site, so that the
      // floating window appears at the same place and size.
      TPoint at = c->ClientToScreen({0, 0});
      c->ManualFloat(Bounds(at.X, at.Y, c->Width(), c->Height()));
    }
    c->SetVisible(shown);
  }
  MenuItem("ToolbarsMI")->Items(Index)->SetChecked(shown);
}

// Shared by the font, fill and frame colour buttons. The selector is created on the button and
// reports a pick later, so this method returns before any colour is chosen.
void TfrxDesignerForm::OpenColorSelector(TControl* Button) {
  auto* s = new TfrxColorSelector(Button);
  // "Other..." opens the colour dialog on what the first selected view has now.
  TColor start = 0;
  for (TfrxComponent* c : SelectedObjects())
    if (auto* view = dynamic_cast<TfrxView*>(c)) {
      start = Button->Tag() == 5 ? view->Font()->Color() : view->Color();
      break;
    }
  s->SetColor(start);
  s->OnColorChanged = [this](TObject* S) {
    // Must be set before the next call, because ToolButtonClick takes the colour from CurrentColor
    // and not from its sender.
    CurrentColor = static_cast<TfrxColorSelector*>(S)->Color();
    ToolButtonClick(static_cast<TComponent*>(S));
  };
}

namespace {

// Makes the one change that the tag names on a single frame. Each tag uses only the arguments that
// concern it: Down for the sides and the shadow, and Color, Style or Width for 27, 28 and 29.
void ChangeFrame(TfrxFrame* F, int Tag, bool Down, TColor Color, Byte Style, double Width) {
  // The set of sides is changed in a local copy and given back through SetTyp, so one side can
  // change while the other three stay as they are.
  TfrxFrameTypes typ = F->Typ();
  static const TfrxFrameType kSides[4] = {ftTop, ftBottom, ftLeft, ftRight};
  switch (Tag) {
    // The tag less 20 picks the side: 22 gives kSides[2], the left one.
    case 20: case 21: case 22: case 23:
      if (Down) typ.Include(kSides[Tag - 20]);
      else typ.Exclude(kSides[Tag - 20]);
      F->SetTyp(typ);
      break;
    case 24: F->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}); break;
    case 25: F->SetTyp(TfrxFrameTypes{}); break;
    case 27: F->SetColor(Color); break;
    case 28: F->SetStyle(static_cast<TfrxFrameStyle>(Style)); break;
    case 29: F->SetWidth(Width); break;
    case 32: F->SetDropShadow(Down); break;
    default: break;
  }
}

}  // namespace

// The common entry for the format buttons, boxes, popups and selectors. The sender's tag says what
// to change. All input is read and checked first, then the change goes to every selected object
// that allows and supports it, and at the end the report is marked modified once, so one click is
// one step.
void TfrxDesignerForm::ToolButtonClick(TObject* Sender) {
  auto* component = dynamic_cast<TComponent*>(Sender);
  if (FUpdatingControls || component == nullptr) return;
  int tag = component->Tag();
  auto* button = dynamic_cast<TSpeedButton*>(Sender);
  bool down = button != nullptr && button->Down();
  auto isDown = [this](const char* Name) {
    auto* b = dynamic_cast<TSpeedButton*>(FormatControl(Name));
    return b != nullptr && b->Down();
  };
  String text;
  if (auto* c = dynamic_cast<TCustomComboBox*>(Sender)) {
    // An item picked from the list goes before the text in the box; the text counts when it
    // matches no item. An empty box changes nothing.
    text = c->ItemIndex() >= 0 ? c->Items()->Strings(c->ItemIndex()) : c->Text();
    if (text.empty()) return;
  }
  double frameWidth = tag == 29 ? frxStrToFloat(text) : 0;
  // A size that is no whole number raises the conversion error before anything changes.
  const int fontSize = tag == 1 ? StrToInt(text) : 0;
  // On a dot-matrix report the font button offers the printer's font styles instead.
  if (tag == 43 && Report()->DotMatrixReport()) {
    if (auto* b = dynamic_cast<TControl*>(Sender)) {
      TPoint p = b->ClientToScreen({0, b->Height()});
      FDMPPopup->Popup(p.X, p.Y);
    }
    return;
  }
  bool itemChecked = false;
  int angle = 0;
  if (auto* item = dynamic_cast<TMenuItem*>(Sender)) {
    // The tick as it was at the click: a ticked font style is taken away below, an unticked one is
    // added.
    itemChecked = item->Checked();
    angle = item->HelpContext();
  }
  // The rotation button only opens its menu; the menu's items rotate.
  if (tag == 30 && dynamic_cast<TMenuItem*>(Sender) == nullptr) return;
  // The font button asks first, starting from the first selected object's font.
  std::unique_ptr<TFont> chosen;
  if (tag == 43) {
    // Without a selection there is no font to start from, and front() on an empty list is not
    // allowed.
    if (SelectedObjects().empty()) return;
    TFontDialog dialog(nullptr);
    dialog.Font()->Assign(SelectedObjects().front()->Font());
    if (!dialog.Execute()) return;
    // The dialog ends with this block, so the chosen font is copied into an object that lives
    // until the loop below has used it.
    chosen = std::make_unique<TFont>();
    chosen->Assign(dialog.Font());
  }
  int processed = 0;
  for (TfrxComponent* obj : SelectedObjects()) {
    if (obj->Restrictions().Contains(rfDontModify)) continue;
    auto* memo = dynamic_cast<TfrxCustomMemoView*>(obj);
    auto* view = dynamic_cast<TfrxView*>(obj);
    auto* page = dynamic_cast<TfrxReportPage*>(obj);
    TfrxFrame* frame = view != nullptr ? view->Frame() : (page != nullptr ? page->Frame() : nullptr);
    // A continue inside this switch goes on with the next object and skips the code after the
    // switch. An object that does not support the change is thus neither counted nor loses its
    // style.
    switch (tag) {
      case 0: obj->Font()->SetName(text); break;
      case 1: obj->Font()->SetSize(fontSize); break;
      case 2: case 3: case 4: {
        static const TFontStyle kStyles[3] = {fsBold, fsItalic, fsUnderline};
        TFontStyles st = obj->Font()->Style();
        // The button has already switched when the click arrives, so its state is the one wanted,
        // and it is set on every object whatever each had before.
        if (down) st.Include(kStyles[tag - 2]);
        else st.Exclude(kStyles[tag - 2]);
        obj->Font()->SetStyle(st);
        break;
      }
      case 5: obj->Font()->SetColor(CurrentColor); break;
      case 7: case 8: case 9: case 10:
        if (memo == nullptr) continue;
        // The alignment is read from the buttons and not from the tag, so the group's state
        // decides. When none of the first three is down, the text is justified.
        memo->SetHAlign(isDown("TextAlignLeftB") ? haLeft
                        : isDown("TextAlignCenterB") ? haCenter
                        : isDown("TextAlignRightB") ? haRight : haBlock);
        break;
      case 11: case 12: case 13:
        if (memo == nullptr) continue;
        memo->SetVAlign(isDown("TextAlignTopB") ? vaTop : isDown("TextAlignMiddleB") ? vaCenter : vaBottom);
        break;
      case 20: case 21: case 22: case 23: case 24: case 25: case 27: case 28: case 29: case 32:
        if (frame == nullptr) continue;
        ChangeFrame(frame, tag, down, CurrentColor, CurrentFrameStyle, frameWidth);
        break;
      case 26:
        if (view != nullptr) view->SetColor(CurrentColor);
        else if (page != nullptr) page->SetColor(CurrentColor);
        else continue;
        break;
      case 43: obj->SetFont(chosen.get()); break;
      case 34: case 35: case 36: case 37: case 38: case 39: case 40: case 41: case 42: {
        TfrxDMPFontStyle bit = static_cast<TfrxDMPFontStyle>(tag - 34);
        // The set comes in by value and goes back changed, which lets the three dot-matrix classes
        // below share one rule although they have no common setter here. Tag 40 gives style 6.
        auto change = [&](TfrxDMPFontStyles St) {
          if (itemChecked) St.Exclude(bit);
          else St.Include(bit);
          return St;
        };
        if (auto* dm = dynamic_cast<TfrxDMPMemoView*>(obj)) dm->SetFontStyle(change(dm->FontStyle()));
        else if (auto* dl = dynamic_cast<TfrxDMPLineView*>(obj)) dl->SetFontStyle(change(dl->FontStyle()));
        else if (auto* dp = dynamic_cast<TfrxDMPPage*>(obj)) dp->SetFontStyle(change(dp->FontStyle()));
        else continue;
        break;
      }
      case 30:
        if (memo == nullptr) continue;
        memo->SetRotation(angle);
        break;
      case 33:
        if (memo == nullptr) continue;
        // An index of 0 is the entry for no style and -1 is no entry at all; both clear the style.
        memo->SetStyle(FStyleCB->ItemIndex() <= 0 ? String() : text);
        break;
      case 31: {
        double gx = FWorkspace->GridX, gy = FWorkspace->GridY;
        // Rounds to the nearest grid line, and a tie goes to the even multiple: on a grid of 4, 10
        // is 2.5 steps and becomes 8, while 14 is 3.5 steps and becomes 16.
        auto snap = [](double V, double G) { return std::nearbyint(V / G) * G; };
        double l = snap(obj->Left(), gx), t = snap(obj->Top(), gy);
        double w = snap(obj->Width(), gx), h = snap(obj->Height(), gy);
        obj->SetBounds(l, t, w == 0 ? gx : w, h == 0 ? gy : h);
        break;
      }
      default: continue;
    }
    // A memo changed by hand in its font, colour or frame no longer matches its named style, so
    // the name is taken off. Alignment and rotation keep it, and tag 33 must, since it has just
    // set it.
    if (memo != nullptr && ((tag >= 0 && tag <= 5) || (tag >= 20 && tag <= 29) || tag == 32)) memo->SetStyle(String());
    ++processed;
  }
  // The keys go back to the page: arrows and Delete act on the objects, not on the box. A
  // list that is still down keeps them until it closes (taking them away would close it).
  if (auto* box = dynamic_cast<TCustomComboBox*>(Sender); box != nullptr && box->DroppedDown())
    FFocusPageAfterList = true;
  else if (FScrollBox->CanFocus())
    FScrollBox->SetFocus();
  if (processed == 0) return;
  // Set before MarkModified, so that whoever reacts to the change can already see that it came
  // from the designer window.
  ModifiedBy = this;
  MarkModified(true);
  // These changes show on controls other than the one clicked: the four side buttons and the ticks
  // of the font style items.
  if (tag == 24 || tag == 25 || (tag >= 34 && tag <= 42)) UpdateControls();
}

// Moves or sizes the selection. For the edges, centres and equal sizes, the object selected first
// is the model and stays put, so the order of selection matters. The report is marked modified at
// the end, not once per object.
void TfrxDesignerForm::AlignSelected(TAlignKind Kind) {
  std::vector<TfrxComponent*>& sel = SelectedObjects();
  if (sel.empty() || sel.front() == Page()) return;
  TfrxComponent* ref = sel.front();
  bool changed = false;
  auto movable = [](TfrxComponent* C) { return !C->Restrictions().Contains(rfDontMove); };
  if (Kind == akCenterHorz || Kind == akCenterVert) {
    // Every selected view that may move is centred inside its own band (or the page).
    for (TfrxComponent* c : sel) {
      if (dynamic_cast<TfrxView*>(c) == nullptr || !movable(c)) continue;
      auto* band = dynamic_cast<TfrxBand*>(c->Parent());
      if (Kind == akCenterHorz) {
        // The workspace is measured in screen pixels, so its size is divided by the scale to get
        // report units. A workspace 1588 wide at scale 2 is 794, and an object 94 wide goes to
        // 350.
        double w = band != nullptr ? band->Width() : FWorkspace->Width() / FScale;
        c->SetLeft((w - c->Width()) / 2);
      } else {
        double h = band != nullptr ? band->Height() : FWorkspace->Height() / FScale;
        c->SetTop((h - c->Height()) / 2);
      }
      changed = true;
    }
  } else if (Kind == akSpaceHorz || Kind == akSpaceVert) {
    if (sel.size() <= 2) return;
    bool horz = Kind == akSpaceHorz;
    // Sorted by position; a later object goes before earlier ones with the same key.
    std::vector<TfrxComponent*> order;
    for (TfrxComponent* c : sel) {
      // Positions are compared as whole numbers, so objects at 9.8 and 10.2 count as being at the
      // same place.
      auto key = [horz](TfrxComponent* X) { return std::nearbyint(horz ? X->Left() : X->Top()); };
      auto it = std::lower_bound(order.begin(), order.end(), c,
                                 [&](TfrxComponent* A, TfrxComponent* B) { return key(A) < key(B); });
      order.insert(it, c);
    }
    size_t n = order.size();
    auto pos = [horz](TfrxComponent* X) { return horz ? X->Left() : X->Top(); };
    // It is the distance between left or top edges that becomes equal, not the gap between the
    // objects. Lefts of 0, 10 and 90 give a step of 90 / 2 = 45, and the middle one goes to 45.
    // With at least three objects the divisor is 2 or more.
    double step = (pos(order.back()) - pos(order.front())) / static_cast<double>(n - 1);
    // The first and the last never move. An object that may not move stays where it is, and the
    // one after it is placed a step from there.
    for (size_t i = 1; i + 1 < n; ++i) {
      if (!movable(order[i])) continue;
      if (horz) order[i]->SetLeft(order[i - 1]->Left() + step);
      else order[i]->SetTop(order[i - 1]->Top() + step);
    }
    changed = true;
  } else {
    if (sel.size() < 2) return;
    for (size_t i = 1; i < sel.size(); ++i) {
      TfrxComponent* c = sel[i];
      bool sizing = Kind == akSameWidth || Kind == akSameHeight;
      // The two sizing commands ask whether the object may be sized, the others whether it may be
      // moved.
      if (sizing ? c->Restrictions().Contains(rfDontSize) : !movable(c)) continue;
      // Top counts from the object's parent and AbsTop from the page, so tops in different bands
      // can be compared only by the latter.
      double at = c->AbsTop(), refAt = ref->AbsTop();
      switch (Kind) {
        case akLefts: c->SetLeft(ref->Left()); break;
        case akRights: c->SetLeft(ref->Left() + ref->Width() - c->Width()); break;
        case akHorzCenters: c->SetLeft(ref->Width() / 2 + ref->Left() - c->Width() / 2); break;
        case akVertCenters: c->SetTop(ref->Height() / 2 + ref->Top() - c->Height() / 2); break;
        case akTops:
          // The difference of the absolute tops is added to the object's own Top. With a model at
          // 150 and an object at 120 whose Top is 20 in a band at 100, the new Top is 150 - 120 +
          // 20 = 50, which is 150 on the page. Where Top and AbsTop agree, there is no band offset
          // and the model's position is taken as it is.
          c->SetTop(std::fabs(c->Top() - at) < 0.0001 ? refAt : refAt - at + c->Top());
          break;
        case akBottoms:
          // The same move, then down by the difference in height. In the example for tops, with
          // heights of 30 and 10, the Top becomes 50 + 20 = 70, so both bottoms lie at 180.
          c->SetTop((std::fabs(c->Top() - at) < 0.0001 ? refAt : refAt - at + c->Top()) + ref->Height() - c->Height());
          break;
        case akSameWidth: c->SetWidth(ref->Width()); break;
        case akSameHeight: c->SetHeight(ref->Height()); break;
        default: break;
      }
      changed = true;
    }
  }
  if (changed) MarkModified(true);
}


// Sets the enabled state of the commands and menu items from the designer's restrictions.
// Disabling a command also reaches the buttons bound to it by BindButton. A name in the table that
// is no command must be a menu item, as the second lookup is used unchecked.
void TfrxDesignerForm::ApplyRestrictions() {
  struct TRule {
    const char* Name;
    TfrxDesignerRestriction R;
  };
  static const TRule kRules[] = {
      {"NewItemCmd", drDontCreateReport},      {"NewReportCmd", drDontCreateReport},
      {"NewPageCmd", drDontCreatePage},        {"NewDialogCmd", drDontCreatePage},
      {"OpenCmd", drDontLoadReport},           {"SaveCmd", drDontSaveReport},
      {"SaveAsCmd", drDontSaveReport},         {"PreviewCmd", drDontPreviewReport},
      {"PageSettingsCmd", drDontChangePageOptions}, {"DeletePageCmd", drDontDeletePage},
      {"VariablesCmd", drDontEditVariables},   {"ReportDataMI", drDontEditReportData},
      {"ReportStylesMI", drDontChangeReportOptions}, {"ReportSettingsMI", drDontChangeReportOptions}};
  for (const TRule& r : kRules)
    if (TAction* a = Command(r.Name)) a->SetEnabled(IsAllowed(r.R));
    else MenuItem(r.Name)->SetEnabled(IsAllowed(r.R));
  // The debugger runs the script by previewing the report.
  for (const char* name : {"RunScriptB", "StepScriptB"})
    dynamic_cast<TControl*>(FindComponent(name))->SetEnabled(IsAllowed(drDontPreviewReport));
}

void TfrxDesignerForm::UpdatePasteCommand() {
  // No page means that the script window is shown. Paste stays enabled there, because text goes
  // through the code window and not through the clipboard of report objects.
  Command("PasteCmd")->SetEnabled(FClipboard->HoldsObjects() || Page() == nullptr);
}

// --- editing ---

// While a text box has the focus the keys that edit text are its own: Ctrl+X in the text
// editor on the page cuts text, not the object being edited.
bool TfrxDesignerForm::IsShortCut(TMessage& Message) {
  if (FocusedTextBox() != nullptr) {
    static const TShortCut kTextKeys[] = {ShortCut('A', TShiftState{ssCtrl}), ShortCut('C', TShiftState{ssCtrl}),
                                          ShortCut('V', TShiftState{ssCtrl}), ShortCut('X', TShiftState{ssCtrl}),
                                          ShortCut('Z', TShiftState{ssCtrl})};
    const TShortCut key = ShortCutFromMessage(Message);
    // Returning false means the key is not taken as a command, so it reaches the text box. The
    // other shortcuts, such as Ctrl+S, still work while typing.
    if (std::find(std::begin(kTextKeys), std::end(kTextKeys), key) != std::end(kTextKeys)) return false;
  }
  return TfrxCustomDesigner::IsShortCut(Message);
}

TCustomEdit* TfrxDesignerForm::FocusedTextBox() const {
  TWinControl* active = const_cast<TfrxDesignerForm*>(this)->ActiveControl();
  if (auto* edit = dynamic_cast<TCustomEdit*>(active)) return edit;
  // A box one can type into has an edit part (null for a pick-only list).
  if (auto* combo = dynamic_cast<TCustomComboBox*>(active)) return combo->EditControl();
  return nullptr;
}

// On the script page this is the code window's own undo; elsewhere the whole report goes back to
// the snapshot before.
void TfrxDesignerForm::Undo() {
  if (IsPreviewDesigner()) return;
  if (Page() == nullptr) {
    FCodeWindow->UndoEdit();
    return;
  }
  // The newest snapshot is the state on screen now, so there must be a second one to go back to.
  if (FUndoBuffer->UndoSnapshotCount() < 2) return;
  // Taken first, because restoring replaces the pages; afterwards the tabs are rebuilt to show the
  // page with the same number.
  int index = PageIndex(Page());
  LockViews();
  ScriptLines();
  // The present state has to be saved for redo before the next line overwrites the report.
  FUndoBuffer->PushRedoSnapshot(Report());
  FUndoBuffer->RestoreUndo(Report());
  // The code window shows lines of its own, so it must be given the restored script or it would go
  // on showing the later text.
  FCodeWindow->AssignLines(Report()->ScriptText());
  RebuildPageTabs(index);
}

void TfrxDesignerForm::Redo() {
  if (IsPreviewDesigner() || FUndoBuffer->RedoSnapshotCount() == 0) return;
  int index = PageIndex(Page());
  LockViews();
  // Here the restoring comes first: the state brought back is then pushed as the newest undo
  // snapshot, which keeps the top of that list equal to what is on screen.
  FUndoBuffer->RestoreRedo(Report());
  FUndoBuffer->PushUndoSnapshot(Report());
  FCodeWindow->AssignLines(Report()->ScriptText());
  RebuildPageTabs(index);
}

void TfrxDesignerForm::CopySelection() {
  if (Page() == nullptr) {
    FCodeWindow->CopyToClipboard();
    return;
  }
  // An empty selection leaves the clipboard as it was.
  if (FWorkspace->SelectedCount() == 0) return;
  FClipboard->CopySelection();
  UpdateControls();
}

// Like a copy followed by a delete, but without the refresh in between, which the delete does
// anyway.
void TfrxDesignerForm::CutSelection() {
  if (Page() == nullptr) {
    FCodeWindow->CutToClipboard();
    return;
  }
  if (FWorkspace->SelectedCount() == 0) return;
  FClipboard->CopySelection();
  // The workspace's delete shows the new selection and marks the report modified: one undo
  // step for the cut.
  FWorkspace->DeleteSelected();
}

void TfrxDesignerForm::PasteObjects() {
  if (Page() == nullptr) {
    FCodeWindow->PasteFromClipboard();
    return;
  }
  if (!FClipboard->HoldsObjects()) return;
  const size_t before = Objects().size();
  FClipboard->PasteObjects();
  FWorkspace->LayoutBands();
  FWorkspace->BringToFront();
  InspectSelection();
  // Objects the page cannot hold are dropped: a paste that brought none changed nothing.
  if (Objects().size() != before) MarkModified(true);
  NotifySelectionChanged(this);
  // The new objects follow the mouse until they are put down. The page itself can be the selection
  // when nothing was pasted, and it must not be dragged.
  if (!SelectedObjects().empty() && SelectedObjects().front() != Page()) FWorkspace->AttachSelectionToMouse();
}

void TfrxDesignerForm::DeleteSelection() {
  if (Page() == nullptr) return;
  FWorkspace->DeleteSelected();
}

// Works on one level only: on the contents of a band when a single band, or a single object lying
// in one, is selected, and otherwise on the page's direct children. With nothing to select, the
// old selection stays.
void TfrxDesignerForm::SelectAll() {
  if (Page() == nullptr) return;
  TfrxComponent* target = Page();
  if (SelectedObjects().size() == 1) {
    TfrxComponent* s = SelectedObjects().front();
    if (dynamic_cast<TfrxBand*>(s) != nullptr) target = s;
    else if (dynamic_cast<TfrxBand*>(s->Parent()) != nullptr) target = s->Parent();
  }
  if (!target->Objects().empty()) SelectedObjects().assign(target->Objects().begin(), target->Objects().end());
  NotifySelectionChanged(this);
}

void TfrxDesignerForm::EditSelectedObject() {
  if (SelectedObjects().empty()) return;
  TfrxComponent* obj = SelectedObjects().front();
  std::unique_ptr<TfrxComponentEditor> editor = RegisteredComponentEditors()->GetComponentEditor(obj, this, nullptr);
  // The three tests guard one another: there may be no editor for the class, it may have no
  // dialog, and a dialog that was cancelled must not mark the report modified.
  if (editor && editor->HasEditor() && editor->Edit()) {
    MarkModified(true);
    // Page settings can change the paper, so the workspace has to be laid out again.
    if (obj == Page()) ApplyPageGeometry();
  }
}

// Runs before the popup appears and fits it to the first selected object. That object's editor
// writes its items into a scratch menu, and copies of them go between the two named separators.
void TfrxDesignerForm::PagePopupPopup(TObject*) {
  TMenuItem* root = FPagePopup->Items();
  TMenuItem* sep12 = MenuItem("SepMI12");
  TMenuItem* sep8 = MenuItem("SepMI8");
  // The previous object's items go first.
  while (root->IndexOf(sep8) - root->IndexOf(sep12) > 1) {
    TMenuItem* old = root->Items(root->IndexOf(sep12) + 1);
    root->Remove(old);
    delete old;
  }
  TMenuItem* edit = MenuItem("EditMI1");
  // It dies with this call and its items with it, which is why they are copied and not moved.
  TPopupMenu scratch(nullptr);
  TfrxComponent* first = SelectedObjects().empty() ? nullptr : SelectedObjects().front();
  std::unique_ptr<TfrxComponentEditor> editor = RegisteredComponentEditors()->GetComponentEditor(first, this, &scratch);
  if (!editor) {
    edit->SetEnabled(false);
    sep12->SetVisible(false);
  } else {
    edit->SetEnabled(editor->HasEditor());
    edit->SetDefault(editor->HasEditor());
    editor->FillContextMenu();
    sep12->SetVisible(scratch.Items()->Count() > 0);
    int at = root->IndexOf(sep12) + 1;
    for (int i = 0; i < scratch.Items()->Count(); ++i) {
      TMenuItem* src = scratch.Items()->Items(i);
      auto* copy = new TMenuItem(this);
      copy->SetCaption(src->Caption());
      copy->SetTag(src->Tag());
      copy->SetChecked(src->Checked());
      copy->SetImageIndex(src->ImageIndex());
      // The editor that filled the menu is gone by the time of a click, so a new one is made for
      // the first object selected then. It knows the item by its tag and gets the opposite of the
      // shown tick as the new state.
      copy->OnClick = [this, copy](TObject*) {
        TfrxComponent* target = SelectedObjects().empty() ? nullptr : SelectedObjects().front();
        std::unique_ptr<TfrxComponentEditor> e = RegisteredComponentEditors()->GetComponentEditor(target, this, nullptr);
        if (e && e->ApplyMenuItem(copy->Tag(), !copy->Checked())) MarkModified(true);
      };
      root->Insert(at++, copy);
    }
  }
  UpdatePasteCommand();
  // Tab order has a meaning only on pages that are not report pages.
  MenuItem("TabOrderMI")->SetVisible(!IsReportPage(Page()));
}

void TfrxDesignerForm::BringToFront() {
  if (Page() == nullptr) return;
  // A copy, so the loop does not depend on the selection staying the same while parents change.
  std::vector<TfrxComponent*> sel = SelectedObjects();
  bool moved = false;
  for (TfrxComponent* c : sel) {
    if (dynamic_cast<TfrxReportComponent*>(c) == nullptr || c->Restrictions().Contains(rfDontMove)) continue;
    TfrxComponent* parent = c->Parent();
    if (parent == nullptr) continue;
    // Taking a child off and adding it again puts it at the end of its parent's list, which is the
    // front. From A, B, C, bringing A to the front gives B, C, A; several objects end up in the
    // order they were selected.
    c->SetParent(nullptr);
    c->SetParent(parent);
    moved = true;
  }
  if (!moved) return;
  // The list behind Objects() still has the old order and must be read again from the page.
  ReloadPageObjects();
  MarkModified(true);
}

void TfrxDesignerForm::SendToBack() {
  if (Page() == nullptr) return;
  std::vector<TfrxComponent*> sel = SelectedObjects();
  std::vector<TfrxComponent*> moving;
  for (TfrxComponent* c : sel)
    if (dynamic_cast<TfrxReportComponent*>(c) != nullptr && !c->Restrictions().Contains(rfDontMove) &&
        c->Parent() != nullptr)
      moving.push_back(c);
  if (moving.empty()) return;
  // Each in turn goes to the very back, so the one selected last ends backmost: moving
  // every other child behind it puts it first.
  for (TfrxComponent* c : moving) {
    TfrxComponent* parent = c->Parent();
    // Gathered beforehand, because SetParent changes the very list that would otherwise be walked.
    std::vector<TfrxComponent*> rest;
    for (TfrxComponent* o : parent->Objects())
      if (o != c) rest.push_back(o);
    for (TfrxComponent* o : rest) {
      o->SetParent(nullptr);
      o->SetParent(parent);
    }
  }
  ReloadPageObjects();
  MarkModified(true);
}

// --- find and replace ---

void TfrxDesignerForm::FindCommand(bool Replace) {
  TfrxSearchDialog dialog(nullptr);
  // Kept in the form, so that Find Next later goes on in the same mode, replacing or only finding,
  // without the dialog.
  ReplaceMode = Replace;
  dialog.ReplacePanel->SetVisible(Replace);
  // Starting from the top or from the caret is a choice for the script alone; on a page the search
  // begins with the first object.
  if (Page() != nullptr) dialog.TopCB->SetEnabled(false);
  if (dialog.ShowModal() != mrOk) return;
  FindText = dialog.TextE->Text();
  ReplaceText = dialog.ReplaceE->Text();
  CaseSensitive = dialog.CaseCB->Checked();
  // On a page this is an index into Objects(), in the script a position in the text. The caret is
  // used there when the search is not to start at the top.
  FindPosition = 0;
  if (Page() == nullptr && !dialog.TopCB->Checked()) FindPosition = FCodeWindow->CaretOffset();
  MenuItem("FindNextMI")->SetEnabled(true);
  FindNext();
}

// Goes on from FindPosition: on a page to the next memo holding the text, in the script to the
// next match. It stops after one hit, unless the user answers All to a replacement; then it runs
// on to the end without asking again.
void TfrxDesignerForm::FindNext() {
  // This also protects replaceAll, whose loop would never move on with an empty search text.
  if (FindText.empty()) return;
  bool all = false, foundAny = false;
  // No and Cancel both leave this hit unchanged and end the run, as the loop repeats only after
  // All.
  auto confirm = [this, &all]() {
    if (all) return true;
    TModalResult r = MessageDlg(Format(frxResString("dsReplace"), {FindText}), mtConfirmation,
                                TMsgDlgButtons{mbYes, mbNo, mbCancel, mbAll});
    if (r == mrAll) all = true;
    return r == mrYes || r == mrAll;
  };
  auto contains = [this](const String& Text) {
    return CaseSensitive ? Text.find(FindText) != String::npos
                         : UpperCase(Text).find(UpperCase(FindText)) != String::npos;
  };
  // The upper-case copy serves only to find the places; the kept text is cut from the original.
  // Replacing x by 1 in "aXbx" finds places 1 and 3 and gives "a1b1". The search goes on in the
  // old text, so a replacement that holds the search text is not replaced again.
  auto replaceAll = [this](const String& Text) {
    String result, upper = CaseSensitive ? Text : UpperCase(Text), needle = CaseSensitive ? FindText : UpperCase(FindText);
    size_t from = 0;
    for (size_t p = upper.find(needle); p != String::npos; p = upper.find(needle, p + needle.size())) {
      result += Text.substr(from, p - from) + ReplaceText;
      from = p + needle.size();
    }
    return result + Text.substr(from);
  };
  bool found;
  do {
    found = false;
    if (Page() != nullptr) {
      for (int i = std::max(0, FindPosition); i < static_cast<int>(Objects().size()); ++i) {
        auto* memo = dynamic_cast<TfrxCustomMemoView*>(Objects()[i]);
        if (memo == nullptr || !contains(memo->Text())) continue;
        found = foundAny = true;
        // The next search begins after this memo, whether or not it was changed. All matches
        // within one memo are handled together.
        FindPosition = i + 1;
        SelectedObjects().assign(1, memo);
        NotifySelectionChanged(this);
        if (ReplaceMode && confirm()) {
          String text = memo->Text();
          // One line break at the end is cut off before the text is written back.
          if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
          memo->SetText(replaceAll(text));
          MarkModified(true);
        }
        break;
      }
    } else {
      int start = FindPosition;
      // start goes in as the place to search from and comes back changed by a hit, one past the
      // beginning of the match.
      if (FCodeWindow->FindText(FindText, CaseSensitive, start)) {
        found = foundAny = true;
        FindPosition = start;
        if (ReplaceMode && confirm()) {
          FCodeWindow->ReplaceSelection(ReplaceText);
          // The next search starts after the replacement: one that holds the text searched
          // for would otherwise be found and replaced again, without end under All.
          FindPosition = start - 1 + static_cast<int>(Utf8ToUtf32(ReplaceText).size());
          MarkModified(true);
        }
      }
    }
  } while (all && found);
  // The message comes only when this call found nothing at all. A run with All that reaches the
  // end after some hits closes silently.
  if (!foundAny)
    MessageBox(Format(frxResString("dsTextNotFound"), {FindText}), frxResString("mbInfo"), MB_OK | MB_ICONINFORMATION);
}

// --- the published handlers ---

void TfrxDesignerForm::FontColorBClick(TObject* Sender) {
  if (auto* button = dynamic_cast<TControl*>(Sender)) OpenColorSelector(button);
}

void TfrxDesignerForm::FrameStyleBClick(TObject* Sender) {
  auto* button = dynamic_cast<TControl*>(Sender);
  if (button == nullptr) return;
  auto* s = new TfrxLineSelector(button);
  s->OnStyleChanged = [this](TObject* S) {
    // Stored first, because ToolButtonClick reads the style from this field and not from the
    // selector.
    CurrentFrameStyle = static_cast<TfrxLineSelector*>(S)->Style();
    ToolButtonClick(S);
  };
}

void TfrxDesignerForm::HighlightBClick(TObject*) { EditHighlight(); }
void TfrxDesignerForm::SampleFormatBClick(TObject*) { TakeSampleFormat(); }

void TfrxDesignerForm::ShowGridBClick(TObject*) {
  auto* b = dynamic_cast<TSpeedButton*>(FormatControl("ShowGridB"));
  FWorkspace->SetShowGrid(b->Down());
}

void TfrxDesignerForm::AlignToGridBClick(TObject*) {
  auto* b = dynamic_cast<TSpeedButton*>(FormatControl("AlignToGridB"));
  // The setting is held twice, in the form and in the workspace, and both have to change together.
  GridAlign = b->Down();
  FWorkspace->GridAlign = GridAlign;
}

// These twelve only choose the kind. They are separate methods because the alignment buttons find
// their handler by name.
void TfrxDesignerForm::AlignLeftsBClick(TObject*) { AlignSelected(akLefts); }
void TfrxDesignerForm::AlignRightsBClick(TObject*) { AlignSelected(akRights); }
void TfrxDesignerForm::AlignTopsBClick(TObject*) { AlignSelected(akTops); }
void TfrxDesignerForm::AlignBottomsBClick(TObject*) { AlignSelected(akBottoms); }
void TfrxDesignerForm::AlignHorzCentersBClick(TObject*) { AlignSelected(akHorzCenters); }
void TfrxDesignerForm::AlignVertCentersBClick(TObject*) { AlignSelected(akVertCenters); }
void TfrxDesignerForm::CenterHorzBClick(TObject*) { AlignSelected(akCenterHorz); }
void TfrxDesignerForm::CenterVertBClick(TObject*) { AlignSelected(akCenterVert); }
void TfrxDesignerForm::SpaceHorzBClick(TObject*) { AlignSelected(akSpaceHorz); }
void TfrxDesignerForm::SpaceVertBClick(TObject*) { AlignSelected(akSpaceVert); }
void TfrxDesignerForm::SameWidthBClick(TObject*) { AlignSelected(akSameWidth); }
void TfrxDesignerForm::SameHeightBClick(TObject*) { AlignSelected(akSameHeight); }

void TfrxDesignerForm::UndoCmdExecute(TObject*) { Undo(); }
void TfrxDesignerForm::RedoCmdExecute(TObject*) { Redo(); }
void TfrxDesignerForm::CutCmdExecute(TObject*) { CutSelection(); }
void TfrxDesignerForm::CopyCmdExecute(TObject*) { CopySelection(); }
void TfrxDesignerForm::PasteCmdExecute(TObject*) { PasteObjects(); }
void TfrxDesignerForm::DeleteCmdExecute(TObject*) { DeleteSelection(); }
void TfrxDesignerForm::SelectAllCmdExecute(TObject*) { SelectAll(); }
void TfrxDesignerForm::EditCmdExecute(TObject*) { FWorkspace->EditSelected(); }

// The group numbers are saved with the objects: a change of them is a change of the
// report, an undo step that the close question asks about.
void TfrxDesignerForm::GroupCmdExecute(TObject*) {
  // With nothing selected there must be no undo step, so MarkModified is not reached.
  if (FWorkspace->SelectedCount() == 0) return;
  FWorkspace->GroupSelected();
  MarkModified(true);
}

void TfrxDesignerForm::UngroupCmdExecute(TObject*) {
  if (FWorkspace->SelectedCount() == 0) return;
  FWorkspace->UngroupSelected();
  MarkModified(true);
}

void TfrxDesignerForm::BringToFrontCmdExecute(TObject*) { BringToFront(); }
void TfrxDesignerForm::SendToBackCmdExecute(TObject*) { SendToBack(); }
// Any sender other than the Replace item, a null one included, means a plain search.
void TfrxDesignerForm::FindMIClick(TObject* Sender) { FindCommand(Sender != nullptr && Sender == MenuItem("ReplaceMI")); }
void TfrxDesignerForm::FindNextMIClick(TObject*) { FindNext(); }

void TfrxDesignerForm::ToolbarsMIOpen(TObject*) {
  // The items show what is shown now.
  TMenuItem* bars = MenuItem("ToolbarsMI");
  // An item whose window does not exist keeps the tick it has.
  for (int i = 0; i < bars->Count(); ++i)
    if (ToolWindow(bars->Items(i)->Tag()) != nullptr) bars->Items(i)->SetChecked(ToolWindowShown(bars->Items(i)->Tag()));
}

void TfrxDesignerForm::ToolbarsMIClick(TObject* Sender) {
  if (auto* item = dynamic_cast<TMenuItem*>(Sender)) ToggleToolWindow(item->Tag());
}

void TfrxDesignerForm::ShowRulersMIClick(TObject*) {
  // The field is the state that counts; both rulers and the tick are set from it, so they cannot
  // drift apart.
  ShowRulers = !ShowRulers;
  FTopRuler->SetVisible(ShowRulers);
  FLeftRuler->SetVisible(ShowRulers);
  MenuItem("ShowRulersMI")->SetChecked(ShowRulers);
}

void TfrxDesignerForm::ShowGuidesMIClick(TObject*) {
  ShowGuides = !ShowGuides;
  FWorkspace->SetShowGuides(ShowGuides);
  MenuItem("ShowGuidesMI")->SetChecked(ShowGuides);
}

void TfrxDesignerForm::DeleteGuidesMIClick(TObject*) {
  // Guides belong to report pages, so on the script or a dialog page nothing is cleared or marked
  // modified.
  auto* page = dynamic_cast<TfrxReportPage*>(Page());
  if (page == nullptr) return;
  page->HGuides()->Clear();
  page->VGuides()->Clear();
  FWorkspace->Invalidate();
  MarkModified(true);
}

void TfrxDesignerForm::OptionsMIClick(TObject*) { EditDesignerOptions(); }
void TfrxDesignerForm::TabOrderMIClick(TObject*) { EditTabOrder(); }
void TfrxDesignerForm::ReportStylesMIClick(TObject*) { EditStyles(); }
void TfrxDesignerForm::ReportDataMIClick(TObject*) { EditReportData(); }
void TfrxDesignerForm::VariablesCmdExecute(TObject*) { EditVariables(); }
void TfrxDesignerForm::ReportSettingsMIClick(TObject*) { EditReportOptions(); }

void TfrxDesignerForm::AboutMIClick(TObject*) {
  TfrxAboutForm about(this);
  about.ShowModal();
}
