// The report designer window: the page tabs with the design surface (or the script on the
// code tab), the object palette, the object inspector, the menus and tool bars, the status
// bar; the designer component that configures it; and the sample format new text objects
// take. Linking this library makes TfrxReport::DesignReport open this window.
#pragma once

#include <map>

#include "report/designer/frxDesgnTools.h"
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Set.h"
#include "report/model/frxCustomBases.h"

class TAction;
class TActionList;
class TBasicActionLink;
class TComboBox;
class TCustomEdit;
class TMainMenu;
class TOpenDialog;
class TSaveDialog;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TStatusBar;
class TfrxRuler;
class TfrxScrollBox;
class TStatusPanel;
class TStringList;
class TTabControl;
class TTimer;
class TfrxClipboard;
class TfrxDialogForm;
class TfrxDock;
class TfrxDockSite;
class TCustomIniFile;
class TfrxToolBar;
class TfrxFontComboBox;
class TfrxMemoView;
class TfrxCustomMemoView;
class TfrxObjectInspector;
class TfrxSyntaxMemo;
class TfrxUndoBuffer;
class TDesignerWorkspace;
class TfrxDesignerForm;

enum TfrxDesignerRestriction {
  drDontInsertObject,
  drDontDeletePage,
  drDontCreatePage,
  drDontChangePageOptions,
  drDontCreateReport,
  drDontLoadReport,
  drDontSaveReport,
  drDontPreviewReport,
  drDontEditVariables,
  drDontChangeReportOptions,
  drDontEditReportData
};
using TfrxDesignerRestrictions = TSet<TfrxDesignerRestriction, 16>;
TRAVEL_DECLARE_TYPEINFO(TfrxDesignerRestriction);
TRAVEL_DECLARE_TYPEINFO(TfrxDesignerRestrictions);

using TfrxLoadReportEvent = std::function<bool(TfrxReport* Report)>;
using TfrxSaveReportEvent = std::function<bool(TfrxReport* Report, bool SaveAs)>;
TRAVEL_DECLARE_TYPEINFO(TfrxLoadReportEvent);
TRAVEL_DECLARE_TYPEINFO(TfrxSaveReportEvent);

// Configures the designer windows of the process. The last one created is the current
// one; destroying any of them leaves none current. A host form can store one with its
// settings: all seven members are published.
class TfrxDesigner : public TComponent {
  TRAVEL_CLASS(TfrxDesigner, TComponent)
public:
  explicit TfrxDesigner(TComponent* AOwner = nullptr);
  ~TfrxDesigner() override;
  static TfrxDesigner* Current();

  bool CloseQuery = true;
  String OpenDir;
  String SaveDir;
  TfrxDesignerRestrictions Restrictions;
  TfrxLoadReportEvent OnLoadReport;
  TfrxSaveReportEvent OnSaveReport;
  // Called with the designer window as Sender at the end of its creation.
  TNotifyEvent OnShow;
};

// The format every newly inserted text object takes.
class TSampleFormat {
public:
  TSampleFormat();
  ~TSampleFormat();
  void ApplyTo(TfrxMemoView* Memo) const;
  // Copies the object's properties into the sample; nothing for none or a non-report object.
  void TakeFrom(TObject* Object);
  TfrxMemoView* Memo() const { return FMemo.get(); }

private:
  std::unique_ptr<TfrxMemoView> FMemo;
};

// The data tree and the report tree are separate windows; the window shows a plain panel
// where none is linked in. A maker gets the designer (the owner) and returns the window.
using TfrxDesignerToolMaker = std::function<TForm*(TfrxDesignerForm* Designer)>;
// Each setter answers the maker it replaces, so that a caller can put it back.
TfrxDesignerToolMaker frxSetDataTreeMaker(TfrxDesignerToolMaker Maker);
TfrxDesignerToolMaker frxSetReportTreeMaker(TfrxDesignerToolMaker Maker);
// The expression editor: edits Expr in place, true on OK. Without one, EditExpression
// answers an empty text.
using TfrxExpressionEditorMaker = std::function<bool(TfrxDesignerForm* Designer, String& Expr)>;
void frxSetExpressionEditorMaker(TfrxExpressionEditorMaker Maker);
// The editor that opens on an object's "Edit..." when no component editor is registered.
using TfrxObjectEditorMaker = std::function<bool(TfrxDesignerForm* Designer, TfrxComponent* Object)>;

class TfrxDesignerForm : public TfrxCustomDesigner {
  TRAVEL_CLASS(TfrxDesignerForm, TfrxCustomDesigner)
public:
  TfrxDesignerForm(TComponent* AOwner, TfrxReport* AReport, bool APreviewDesigner = false);
  ~TfrxDesignerForm() override;

  // The designer operations.
  void MarkModified(bool Value) override;
  void SetPage(TfrxPage* Value) override;
  TStrings* ScriptLines() override;
  bool EditExpression(String& Expr) override;
  void LockViews() override;
  void RebuildPageTabs(int Index) override;
  void ReloadReportView() override;
  void RefreshDataTree() override;
  void RefreshPage() override;

  bool IsAllowed(TfrxDesignerRestriction Restriction) const;
  void NotifySelectionChanged(TObject* Source);
  void NotifyModified(TObject* Source);
  void ReloadPageObjects();
  // The report's dialogs of the Report and View menus, the page settings, the tab order of a
  // dialog page and the highlight of the one selected memo. Each marks the report modified
  // after OK only.
  void EditReportData();
  void EditVariables();
  void EditStyles();
  void EditReportOptions();
  void EditPageSettings();
  void EditDesignerOptions();
  void EditTabOrder();
  void EditHighlight();
  // A double click in the data tree: on the code page the selected expression goes in at
  // the caret; on a page whose report has no data sets yet the report data dialog opens.
  void DataTreeDoubleClick();
  // The inspector shows the selection and lists the page's objects.
  void InspectSelection();
  void UpdateControls();
  void ApplyPageGeometry();

  // Units and zoom.
  void SetUnits(Byte Value);
  Byte Units() const { return FUnits; }
  void SetScale(double Value);
  double Scale() const { return FScale; }
  // Applies a zoom text such as "150%"; empty text changes nothing.
  void ApplyScaleText(const String& Text);
  void UpdatePositionText(TObject* Sender, double Left, double Top, double Width, double Height);
  void DefaultInsertSize(double& Width, double& Height) const;
  double DefaultBandHeight() const;
  double MmToUnits(double Value, bool Horizontal = true) const;
  double UnitsToMm(double Value, bool Horizontal = true) const;
  const String& StatusPosText() const { return FStatusPosText; }
  const String& StatusSizeText() const { return FStatusSizeText; }
  const String& StatusExtraText() const { return FStatusExtraText; }

  // Files and preview.
  void NewReport();
  // The New Items dialog: runs the chosen wizard.
  void NewItem();
  // With no file name the open dialog (or the component's load event) decides.
  void OpenReport(const String& FileName = String(), bool FromCommand = true);
  // False when nothing was saved.
  bool SaveReport(bool SaveAs, bool FromCommand = true);
  void AddRecentFile(const String& Name);
  const std::vector<String>& RecentFiles() const { return FRecentFiles; }
  void UpdateCaption();
  void Preview();

  // Editing.
  void Undo();
  void Redo();
  void CopySelection();
  void CutSelection();
  void PasteObjects();
  void DeleteSelection();
  void SelectAll();
  void EditSelectedObject();
  void BringToFront();
  void SendToBack();
  // The workspace's menu: the selected object's editor items, then the editing commands.
  void PagePopupPopup(TObject* Sender = nullptr);
  TPopupMenu* PagePopup() const { return FPagePopup; }
  // Find (Replace true: and replace) through the search dialog, then FindNext.
  void FindCommand(bool Replace);
  // The next occurrence: a text object on a page, the script on the code page; in replace
  // mode each replacement is confirmed (All confirms the rest).
  void FindNext();
  String FindText;
  String ReplaceText;
  bool CaseSensitive = false;
  bool ReplaceMode = false;
  int FindPosition = 0;

  // Formatting: the change a formatting control's tag selects, on every selected object
  // that may be modified.
  void ToolButtonClick(TObject* Sender);
  // The alignment palette; Kind is one of the names below.
  enum TAlignKind { akLefts, akRights, akHorzCenters, akTops, akBottoms, akVertCenters, akSameWidth, akSameHeight,
                    akCenterHorz, akCenterVert, akSpaceHorz, akSpaceVert };
  void AlignSelected(TAlignKind Kind);
  void TakeSampleFormat();
  // The style box: "no style", then the report's styles.
  void FillStyleList();
  TColor CurrentColor = clBlack;
  Byte CurrentFrameStyle = 0;
  // A formatting control by its component name ("BoldB", "FontSizeCB", ...).
  TControl* FormatControl(const String& Name) const;
  // Tool bars and tool windows by the Toolbars menu's order: standard, text, frame,
  // alignment, extra tools, inspector, data tree, report tree.
  TControl* ToolWindow(int Index) const;
  void ToggleToolWindow(int Index);
  // A tool bar floating in its own window counts as shown while that window shows.
  bool ToolWindowShown(int Index) const;

  // Pages and palette.
  void NewPage();
  void NewDialog();
  void DeletePage();
  int PageIndex(TfrxPage* Page) const;
  // Moves the current page's tab (and the page) to the tab at Target; the code tab and
  // unknown places do nothing.
  void MovePageTab(int Target);
  TPopupMenu* TabPopup() const { return FTabPopup; }
  TPopupMenu* ObjectsPopup() const { return FObjectsPopup; }
  TPopupMenu* DMPPopup() const { return FDMPPopup; }
  TPopupMenu* RotationPopup() const { return FRotationPopup; }
  // Presses a palette button: the object registry's entry at Index.
  void PaletteClick(int Index);
  void SelectTool(Byte Tool);
  // Inserts a band of the band-class table entry Tag mod 100 (vertical from 100).
  void InsertBand(int Tag);
  void InsertObjectAt();
  // A text object drawn with the text tool (a dot-matrix one on dot-matrix pages), in the
  // sample format, the only one selected; none when insertion is not allowed. Without
  // Mark the caller reports the change itself, so that what one gesture made is one undo
  // step.
  TfrxCustomMemoView* InsertTextObject(double Left, double Top, double Width, double Height, bool Mark = true);
  // Runs the wizard registry's entry at Index; a change marks the report modified.
  void RunWizard(int Index);
  TfrxToolBar* ExtraToolsTB() const { return FExtraToolsTB; }
  TfrxDock* DockNamed(const String& Name) const;
  // LeftDockSite1 at the window's edge, LeftDockSite2 and RightDockSite beside the pages.
  TfrxDockSite* DockSiteNamed(const String& Name) const;

  bool CloseQuery() override;

  // The handlers the window publishes: its actions, menu items and buttons are bound to
  // them by name, and a stored form or a script can name them. Each runs the command above
  // of the same meaning; Sender is the control that asked.
  void FontColorBClick(TObject* Sender);  // also FillColorB and FrameColorB, by the tag
  void FrameStyleBClick(TObject* Sender);
  void HighlightBClick(TObject* Sender);
  void SampleFormatBClick(TObject* Sender);
  void ShowGridBClick(TObject* Sender);
  void AlignToGridBClick(TObject* Sender);
  void AlignLeftsBClick(TObject* Sender);
  void AlignRightsBClick(TObject* Sender);
  void AlignTopsBClick(TObject* Sender);
  void AlignBottomsBClick(TObject* Sender);
  void AlignHorzCentersBClick(TObject* Sender);
  void AlignVertCentersBClick(TObject* Sender);
  void CenterHorzBClick(TObject* Sender);
  void CenterVertBClick(TObject* Sender);
  void SpaceHorzBClick(TObject* Sender);
  void SpaceVertBClick(TObject* Sender);
  void SameWidthBClick(TObject* Sender);
  void SameHeightBClick(TObject* Sender);
  void UndoCmdExecute(TObject* Sender);
  void RedoCmdExecute(TObject* Sender);
  void CutCmdExecute(TObject* Sender);
  void CopyCmdExecute(TObject* Sender);
  void PasteCmdExecute(TObject* Sender);
  void DeleteCmdExecute(TObject* Sender);
  void SelectAllCmdExecute(TObject* Sender);
  void EditCmdExecute(TObject* Sender);
  void GroupCmdExecute(TObject* Sender);
  void UngroupCmdExecute(TObject* Sender);
  void BringToFrontCmdExecute(TObject* Sender);
  void SendToBackCmdExecute(TObject* Sender);
  void FindMIClick(TObject* Sender);  // from ReplaceMI: find and replace
  void FindNextMIClick(TObject* Sender);
  void ToolbarsMIOpen(TObject* Sender);
  void ToolbarsMIClick(TObject* Sender);  // the item's tag: the ToolWindow index
  void ShowRulersMIClick(TObject* Sender);
  void ShowGuidesMIClick(TObject* Sender);
  void DeleteGuidesMIClick(TObject* Sender);
  void OptionsMIClick(TObject* Sender);
  void TabOrderMIClick(TObject* Sender);
  void ReportStylesMIClick(TObject* Sender);
  void ReportDataMIClick(TObject* Sender);
  void VariablesCmdExecute(TObject* Sender);
  void ReportSettingsMIClick(TObject* Sender);
  void AboutMIClick(TObject* Sender);

  // The code page: the language switch (asks first), script files, and the debugger.
  void ChooseScriptLanguage(const String& Language);
  void UpdateScriptLanguage();
  void LoadScript(const String& FileName);
  void SaveScript(const String& FileName);
  // Run (Step false) or step through the script while the report previews.
  void RunScript(bool Step);
  // Steps to the caret's line.
  void RunToCaret();
  void StopScript();
  void Evaluate();
  bool ScriptRunning() const { return FScriptRunning; }
  bool Paused() const { return FPaused; }
  TComboBox* LangCB() const { return FLangCB; }
  TOpenDialog* OpenScriptDialog() const { return FOpenScriptDialog; }
  TSaveDialog* SaveScriptDialog() const { return FSaveScriptDialog; }

  // The designer's settings in the report's settings store; ForceDefault restores the
  // first-run layout.
  // The form of the dialog page being designed; none on report pages and the code page.
  TfrxDialogForm* DialogForm() const { return FDialogForm; }
  void LoadSettings(bool ForceDefault);
  void SaveSettings();
  bool ShowGrid() const;
  bool ShowRulers = true;
  bool ShowGuides = true;
  String ScriptFontName = "Courier New";
  int ScriptFontSize = 10;
  String MemoFontName = "Arial";
  int MemoFontSize = 10;
  bool UseObjectFont = true;
  // The workspace's colour (a dialog page keeps its own) and that of the tool windows (the
  // inspector, the data tree and the report tree); each takes effect at once.
  TColor WorkspaceColor() const { return FWorkspaceColor; }
  void SetWorkspaceColor(TColor Value);
  TColor ToolsColor() const { return FToolsColor; }
  void SetToolsColor(TColor Value);

  TfrxUndoBuffer* UndoBuffer() const { return FUndoBuffer.get(); }
  TfrxClipboard* Clipboard() const { return FClipboard.get(); }
  TfrxSyntaxMemo* CodeWindow() const { return FCodeWindow; }
  TfrxObjectInspector* Inspector() const { return FInspector; }
  TDesignerWorkspace* Workspace() const { return FWorkspace; }
  TSampleFormat* SampleFormat() const { return FSampleFormat.get(); }
  TForm* DataTree() const { return FDataTree; }
  TForm* ReportTree() const { return FReportTree; }
  TTabControl* Tab() const { return FTab; }
  TfrxScrollBox* ScrollBox() const { return FScrollBox; }
  TfrxRuler* TopRuler() const { return FTopRuler; }
  TfrxRuler* LeftRuler() const { return FLeftRuler; }
  // The rulers follow the workspace's place in the scroll box.
  void AlignRulers();
  TStatusBar* StatusBar() const { return FStatusBar; }
  TPanel* ObjectsTB1() const { return FObjectsTB; }
  TPanel* CodePanel() const { return FCodePanel; }
  TPanel* ScrollBoxPanel() const { return FScrollBoxPanel; }
  TComboBox* ScaleCB() const { return FScaleCB; }
  // A command by its component name ("UndoCmd", "SaveCmd", ...): the action that its menu
  // items and its tool button show and run.
  TAction* Command(const String& Name) const;
  // A menu item by its component name ("FileMenu", "FindMI", "EditMI1", ...).
  TMenuItem* MenuItem(const String& Name) const;
  TActionList* ActionList() const { return FActionList; }
  TfrxFontComboBox* FontNameCB() const { return FFontNameCB; }
  // Palette buttons after the fixed ones, with the registry index as Tag.
  const std::vector<TSpeedButton*>& PaletteButtons() const { return FPaletteButtons; }
  TSpeedButton* ToolButton(int Tool) const { return FToolButtons[Tool]; }

  bool EditAfterInsert = false;
  bool GridAlign = true;
  double GridSizes[4] = {0.1, 0.1, 4, 4};
  Byte PreferredUnits = 0;
  TObject* ModifiedBy = nullptr;

protected:
  void DoClose(TCloseAction& Action) override;
  bool IsShortCut(TMessage& Message) override;
  void DoShow() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

private:
  void CreateActions();
  void CreateMenus();
  // A tool button that shows the command's enabled state and runs it.
  void BindButton(TSpeedButton* Button, const char* Command);
  // While a dialog page is designed, keys go to the workspace first unless the inspector's
  // edit (or the workspace itself) has the focus.
  bool KeysGoToWorkspace() const;
  // The text box that has the focus (the inspector's value, the text editor on the page, a
  // tool bar's box); none otherwise.
  TCustomEdit* FocusedTextBox() const;
  void CreateToolbars();
  void BuildPalette();
  TfrxReportPage* AddNewPage();
  // A dialog page is laid out on the dialog grid, in both directions.
  void UseDialogGrid();
  void UpdatePalette();
  void TabChanging(bool& AllowChange);
  void TabChange();
  void StoreScrollPosition();
  void DrawStatusPanel(TStatusPanel* Panel, const TRect& Rect);
  void ApplyRestrictions();
  // Paste is offered while the clipboard holds report objects, and on the code page.
  void UpdatePasteCommand();
  bool AskSaveChanges(int& Answer);
  // The open command's load, which answers whether it loaded. Not loaded: with
  // ReloadWhenNotLoaded the missing file is told and the emptied report shown, else the
  // report stays as it is. A load that raises is told and the report stays.
  void LoadFile(const std::function<bool()>& Load, bool ReloadWhenNotLoaded);
  void ClearToOnePage();
  // After a change: names once each object of the page that cannot draw what it should
  // (a barcode whose text its type refuses), with the reason; again only when the reason
  // changes or comes back after the object drew well.
  void TellUndrawableObjects();

  std::unique_ptr<TfrxUndoBuffer> FUndoBuffer;
  // Object name -> the reason last told for it.
  std::map<String, String> FToldDrawErrors;
  std::unique_ptr<TfrxClipboard> FClipboard;
  std::unique_ptr<TSampleFormat> FSampleFormat;
  std::unique_ptr<TfrxDesigner> FTempDesigner;
  // The host's component, current again when this window goes, unless the host freed it.
  TObjectRef FSavedDesigner;
  TfrxSyntaxMemo* FCodeWindow = nullptr;
  TfrxObjectInspector* FInspector = nullptr;
  TDesignerWorkspace* FWorkspace = nullptr;
  TForm* FDataTree = nullptr;
  TForm* FReportTree = nullptr;
  TActionList* FActionList = nullptr;
  std::vector<std::unique_ptr<TBasicActionLink>> FButtonLinks;
  TMainMenu* FMainMenu = nullptr;
  TMenuItem* FFileMenu = nullptr;
  TMenuItem* FSepMI4 = nullptr;
  TMenuItem* FSepMI11 = nullptr;
  std::vector<TMenuItem*> FRecentItems;
  TfrxDock* FDockTop = nullptr;
  TfrxDock* FDockRight = nullptr;
  TfrxDock* FDockBottom = nullptr;
  TfrxToolBar* FStandardTB = nullptr;
  TfrxToolBar* FTextTB = nullptr;
  TfrxToolBar* FFrameTB = nullptr;
  TfrxToolBar* FAlignTB = nullptr;
  TfrxFontComboBox* FFontNameCB = nullptr;
  TComboBox* FFontSizeCB = nullptr;
  TComboBox* FFrameWidthCB = nullptr;
  TComboBox* FStyleCB = nullptr;
  void CreateFormatToolbars();
  TfrxToolBar* NewToolBar(const char* Name, const char* Caption);
  void ToolBarGap(TPanel* Bar, int& X);
  void BuildWizardButtons();
  void OpenColorSelector(TControl* Button);
  TfrxToolBar* FExtraToolsTB = nullptr;
  TPanel* FObjectsTB = nullptr;
  TfrxDockSite* FLeftDockSite1 = nullptr;
  TfrxDockSite* FLeftDockSite2 = nullptr;
  TfrxDockSite* FRightDockSite = nullptr;
  TTabControl* FTab = nullptr;
  TPanel* FScrollBoxPanel = nullptr;
  TfrxScrollBox* FScrollBox = nullptr;
  TfrxRuler* FTopRuler = nullptr;
  TfrxRuler* FLeftRuler = nullptr;
  TPanel* FCodePanel = nullptr;
  TComboBox* FLangCB = nullptr;
  TComboBox* FScaleCB = nullptr;
  TStatusBar* FStatusBar = nullptr;
  TTimer* FTimer = nullptr;
  TOpenDialog* FOpenDialog = nullptr;
  TSaveDialog* FSaveDialog = nullptr;
  TOpenDialog* FOpenScriptDialog = nullptr;
  TSaveDialog* FSaveScriptDialog = nullptr;
  TPopupMenu* FBandsPopup = nullptr;
  TPopupMenu* FObjectsPopup = nullptr;
  TPopupMenu* FTabPopup = nullptr;
  TPopupMenu* FPagePopup = nullptr;
  TPopupMenu* FDMPPopup = nullptr;
  TPopupMenu* FRotationPopup = nullptr;
  TfrxDialogForm* FDialogForm = nullptr;
  void AttachDialogForm(TfrxDialogForm* Form);
  void DetachDialogForm();
  bool FTabDragArmed = false;
  bool FUnitsPanelClicked = false;
  TSpeedButton* FToolButtons[5] = {};
  TSpeedButton* FObjectBandB = nullptr;
  std::vector<TSpeedButton*> FPaletteButtons;
  std::vector<String> FRecentFiles;
  std::vector<String> FScrollPositions;
  String FStatusPosText, FStatusSizeText, FStatusExtraText;
  double FScale = 1;
  Byte FUnits = 0;
  void StopOnLine(const String& Position);
  bool FScriptRunning = false;
  bool FFirstStep = false;
  bool FPaused = false;
  bool FUpdatingControls = false;
  // A formatting box changed the objects while its list was down: the page takes the keys
  // once the list is closed.
  bool FFocusPageAfterList = false;
  bool FRebuildingTabs = false;
  TColor FWorkspaceColor = clWindow;
  TColor FToolsColor = clWindow;
};
