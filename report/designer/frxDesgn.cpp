/*
 * Runs the report designer's window and keeps its workspace, inspector, tool windows and code
 * editor in step with one report. SetPage switches between the code tab, a report page and a
 * dialog page's own form. Edits and selection changes arrive with their source, so the other parts
 * are refreshed without echoing back to it. MarkModified copies the code into the report and takes
 * an undo snapshot. NewReport, LoadFile and Preview call LockViews before the report's objects may
 * go and rebuild the tabs afterwards. The current TfrxDesigner component holds the restrictions;
 * settings are read in the constructor and stored in the destructor.
 */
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
#include "platform/rtl/Properties.h"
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
#include "report/export/frxBarcode.h"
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

TRAVEL_IMPLEMENT_CLASS(TfrxDesigner, TComponent)
TRAVEL_IMPLEMENT_CLASS(TfrxDesignerForm, TfrxCustomDesigner)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TfrxDesignerRestriction, "drDontInsertObject", "drDontDeletePage", "drDontCreatePage",
                               "drDontChangePageOptions", "drDontCreateReport", "drDontLoadReport",
                               "drDontSaveReport", "drDontPreviewReport", "drDontEditVariables",
                               "drDontChangeReportOptions", "drDontEditReportData")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TfrxDesignerRestrictions, TfrxDesignerRestriction)
TRAVEL_IMPLEMENT_METHOD_TYPEINFO(TfrxLoadReportEvent)
TRAVEL_IMPLEMENT_METHOD_TYPEINFO(TfrxSaveReportEvent)

TRAVEL_PUBLISHED(TfrxDesigner) {
  using D = TfrxDesigner;
  P.Property("CloseQuery", &D::CloseQuery, &D::CloseQuery).Default(true);
  P.Property("OpenDir", &D::OpenDir, &D::OpenDir);
  P.Property("SaveDir", &D::SaveDir, &D::SaveDir);
  P.Property("Restrictions", &D::Restrictions, &D::Restrictions);
  P.Property("OnLoadReport", &D::OnLoadReport, &D::OnLoadReport);
  P.Property("OnSaveReport", &D::OnSaveReport, &D::OnSaveReport);
  P.Property("OnShow", &D::OnShow, &D::OnShow);
}

namespace {

// The static sits inside a function, so it exists from the first call on, whatever order the
// program's static objects are built in. It is returned by reference because the component's
// constructor and destructor, and the window's destructor, assign through it.
TfrxDesigner*& CurrentDesigner() {
  static TfrxDesigner* current = nullptr;
  return current;
}

// An empty maker means no data tree: the window's constructor then leaves FDataTree null. The
// static is local because kDesignerToolsLinked assigns it during static initialization, when a
// plain global of another source might not be built yet.
TfrxDesignerToolMaker& DataTreeMaker() {
  static TfrxDesignerToolMaker maker;
  return maker;
}

TfrxDesignerToolMaker& ReportTreeMaker() {
  static TfrxDesignerToolMaker maker;
  return maker;
}

// While this is empty, EditExpression reports failure and hands back an empty text.
TfrxExpressionEditorMaker& ExpressionEditorMaker() {
  static TfrxExpressionEditorMaker maker;
  return maker;
}

// The report opens this window when it is asked to design; a host form read from a stream
// makes its designer component and the rulers by their class names.
const bool kDesgnRegistered = [] {
  // The lambda runs during static initialization and the constant exists just to trigger it. The
  // classes must be known by name before a form is read from a stream, and the maker must be in
  // place before a report is asked to design.
  RegisterClasses({TfrxDesigner::StaticClass(), TfrxRuler::StaticClass()});
  frxSetDesignerMaker([](TfrxReport* Report, bool PreviewDesigner) -> TfrxCustomDesigner* {
    return new TfrxDesignerForm(nullptr, Report, PreviewDesigner);
  });
  return true;
}();

// LoadSettings and SaveSettings both use this section, and kDefaultLayout spells the same name
// out. The three must agree, or the defaults would land where nothing reads them.
const char* const kSection = "Form.TfrxDesignerForm";

// The layout of a first run: the window maximized, editors open after insertion, the
// alignment and extra tool bars hidden.
const char* const kDefaultLayout =
    "[Form.TfrxObjectInspector];Width=159;SplitPos=75;Split1Pos=65;Dock=LeftDockSite2;"
    "[Form.TfrxDesignerForm];EditAfterInsert=1;Maximized=1;[Form.TfrxDataTreeForm];Width=143;"
    "Dock=RightDockSite;[Form.TfrxReportTreeForm];Width=159;Dock=LeftDockSite2;"
    "[ToolBar.AlignTB];Visible=0;[ToolBar.ExtraToolsTB];Visible=0";

// Both kinds of slash count as separators, so "C:\work\sales.fr3" and "work/sales.fr3" both give
// "sales.fr3". A name without a separator comes back whole.
String FileNamePart(const String& Name) {
  size_t p = Name.find_last_of("/\\");
  return p == String::npos ? Name : Name.substr(p + 1);
}

// The name with its extension (after the last dot of the file part) replaced.
String ChangeFileExt(const String& Name, const String& Ext) {
  // The last dot counts only when it lies after the last separator. In "v1.2/sales" the dot is at
  // 2 and the slash at 4, so the extension is appended: "v1.2/sales.fr3". In "v1.2/sales.txt" the
  // text from the last dot on is replaced.
  size_t slash = Name.find_last_of("/\\");
  size_t dot = Name.rfind('.');
  if (dot == String::npos || (slash != String::npos && dot < slash)) return Name + Ext;
  return Name.substr(0, dot) + Ext;
}

}  // namespace

// --- designer component ---

TfrxDesigner::TfrxDesigner(TComponent* AOwner) : TComponent(AOwner) { CurrentDesigner() = this; }

// Clears the pointer outright, so code that replaced the current component for a while has to put
// the former one back after this has run, as the window's destructor does.
TfrxDesigner::~TfrxDesigner() { CurrentDesigner() = nullptr; }

// Null when no component exists; IsAllowed then permits every operation and the file commands fall
// back to their own dialogs.
TfrxDesigner* TfrxDesigner::Current() { return CurrentDesigner(); }

// Gives back the maker that was installed before, so a caller can wrap it or restore it later. A
// window that is already open keeps the tree it was built with, since the maker is called from the
// window's constructor.
TfrxDesignerToolMaker frxSetDataTreeMaker(TfrxDesignerToolMaker Maker) {
  return std::exchange(DataTreeMaker(), std::move(Maker));
}
TfrxDesignerToolMaker frxSetReportTreeMaker(TfrxDesignerToolMaker Maker) {
  return std::exchange(ReportTreeMaker(), std::move(Maker));
}

namespace {

// The data tree, the report tree and the expression editor of this library are the
// designer's own from the start; an application may put others in their place.
const bool kDesignerToolsLinked = [] {
  // Called from the designer's constructor, when the docks and the inspector exist but the undo
  // buffer, the settings and the first page do not. A maker may store the designer's pointer, but
  // should not expect a page yet.
  frxSetDataTreeMaker([](TfrxDesignerForm* Designer) -> TForm* {
    auto* tree = new TfrxDataTreeForm(Designer, Designer->Report());
    // In the designer the tree offers inserting the field, its caption or both.
    tree->CBPanel->SetVisible(true);
    tree->OnDblClick = [Designer](TObject*) { Designer->DataTreeDoubleClick(); };
    return tree;
  });
  frxSetReportTreeMaker([](TfrxDesignerForm* Designer) -> TForm* {
    auto* tree = new TfrxReportTreeForm(Designer, Designer);
    // The tree passes itself as the source. NotifySelectionChanged compares that with FReportTree
    // to decide whether the selection must bring up another page and whether the tree needs
    // updating in return.
    tree->OnSelectionChanged = [Designer, tree](TObject*) { Designer->NotifySelectionChanged(tree); };
    return tree;
  });
  frxSetExpressionEditorMaker(
      [](TfrxDesignerForm* Designer, String& Expr) { return frxEditExpression(Designer, Designer->Report(), Expr); });
  return true;
}();

}  // namespace
void frxSetExpressionEditorMaker(TfrxExpressionEditorMaker Maker) { ExpressionEditorMaker() = std::move(Maker); }

// --- sample format ---

TSampleFormat::TSampleFormat() : FMemo(std::make_unique<TfrxMemoView>(nullptr)) {}

TSampleFormat::~TSampleFormat() = default;

// Copies the remembered format to a new text object and nothing else: its text, size and data link
// are untouched. The parent-font flag comes after the font, so the flag has the last word. A null
// object is ignored.
void TSampleFormat::ApplyTo(TfrxMemoView* Memo) const {
  if (Memo == nullptr) return;
  Memo->SetColor(FMemo->Color());
  Memo->SetFont(FMemo->Font());
  Memo->Frame()->Assign(FMemo->Frame());
  Memo->SetBrushStyle(FMemo->BrushStyle());
  Memo->SetHAlign(FMemo->HAlign());
  Memo->SetVAlign(FMemo->VAlign());
  Memo->SetLineSpacing(FMemo->LineSpacing());
  Memo->SetParentFont(FMemo->ParentFont());
}

// Learns the format from the given object. A part the object does not publish keeps the value of
// the sample taken before, so clicking a line changes the sample's frame and leaves the font
// learnt from an earlier text object.
void TSampleFormat::TakeFrom(TObject* Object) {
  auto* c = dynamic_cast<TfrxComponent*>(Object);
  if (c == nullptr) return;
  // The sample takes every property of the object that it has too; of those only the format
  // reaches new objects, so the format is what is copied, each part where the object
  // publishes it (a shape gives its colour and frame, a line its frame alone).
  auto has = [c](const char* Name) { return GetPropInfo(c, Name) != nullptr; };
  // Null for a component that is no view, such as a page. Colour, frame and brush are then
  // skipped, while a published font is still taken.
  auto* view = dynamic_cast<TfrxView*>(c);
  if (view != nullptr && has("Color")) FMemo->SetColor(view->Color());
  if (has("Font")) FMemo->SetFont(c->Font());
  if (view != nullptr && has("Frame")) FMemo->Frame()->Assign(view->Frame());
  if (view != nullptr && has("BrushStyle")) FMemo->SetBrushStyle(view->BrushStyle());
  // Alignment and line spacing are taken by type rather than by published property, because the
  // casts to their getters need a text object anyway.
  if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(c)) {
    FMemo->SetHAlign(memo->HAlign());
    FMemo->SetVAlign(memo->VAlign());
    FMemo->SetLineSpacing(memo->LineSpacing());
  }
  if (has("ParentFont")) FMemo->SetParentFont(c->ParentFont());
  FMemo->SetFlowTo(nullptr);
}

// --- the window ---

static void LinkDesignerSettings();

TfrxDesignerForm::TfrxDesignerForm(TComponent* AOwner, TfrxReport* AReport, bool APreviewDesigner)
    : TfrxCustomDesigner(AOwner, AReport, APreviewDesigner) {
  // The texts must be registered before the menus and tool bars are built and before ApplyToForm
  // and frxResString look them up further down.
  frxRegisterDesignerTexts();
  // A static local runs its initializer once per process, so the getters that LinkDesignerSettings
  // installs are set by the first window and shared by later ones.
  static const bool linked = (LinkDesignerSettings(), true);
  (void)linked;
  SetCaption("Designer");
  // With key preview on, the form's KeyDown sees a key before the focused control does. The
  // debugger keys and the Enter handling of the zoom and font size boxes depend on it.
  SetKeyPreview(true);
  SetBounds(0, 0, 1000, 720);
  // One slot per tab index, holding "horizontal:vertical" or nothing. Slot 0 belongs to the code
  // tab and stays empty, since StoreScrollPosition writes slots 1 to 254 and SetPage reads the
  // same range.
  FScrollPositions.assign(256, String());

  CreateMenus();
  CreateToolbars();
  CreateFormatToolbars();

  FStatusBar = new TStatusBar(this);
  FStatusBar->SetName("StatusBar");
  FStatusBar->SetParent(this);
  FStatusBar->SetAlign(alBottom);
  // Panel 0 names the unit, panel 1 is drawn by DrawStatusPanel with position and size, and panel
  // 2 describes the selected object. UpdateControls, SetUnits and the mouse handler below address
  // them by these indexes.
  int widths[3] = {75, 230, 50};
  for (int w : widths) FStatusBar->Panels()->Add()->SetWidth(w);
  FStatusBar->Panels()->Items(1)->SetStyle(psOwnerDraw);
  FStatusBar->OnDrawPanel = [this](TStatusBar*, TStatusPanel* Panel, const TRect& R) { DrawStatusPanel(Panel, R); };
  FStatusBar->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int) {
    // The double-click event carries no coordinates, so the press before it records whether it
    // fell on the unit panel.
    FUnitsPanelClicked = X < FStatusBar->Panels()->Items(0)->Width();
  };
  // A double click on the unit's name goes on to the next unit (centimetres, inches,
  // pixels); dialog and dot-matrix pages keep theirs.
  FStatusBar->OnDblClick = [this](TObject*) {
    // Grid type 3 is set for dialog pages and 4 for dot-matrix pages. For the others the unit runs
    // 0, 1, 2 and back to 0; unit 3, characters, is not reachable from here.
    if (!FUnitsPanelClicked || FWorkspace->GridType() == 3 || FWorkspace->GridType() == 4) return;
    Byte next = FUnits == 0 ? 1 : FUnits == 1 ? 2 : 0;
    SetUnits(next);
    // SetUnits changes just the unit shown now. The preferred one is what SetPage applies to the
    // next report page and what SaveSettings stores, so it has to be updated as well.
    PreferredUnits = next;
  };

  // Tool bars may be dragged onto the right and the bottom edge as well.
  FDockBottom = new TfrxDock(this);
  FDockBottom->SetName("DockBottom");
  FDockBottom->SetParent(this);
  FDockBottom->SetAlign(alBottom);
  FDockBottom->SetRowSize(27);
  FDockBottom->AdjustBounds();
  FDockRight = new TfrxDock(this);
  FDockRight->SetName("DockRight");
  FDockRight->SetParent(this);
  FDockRight->SetAlign(alRight);
  FDockRight->SetRowSize(27);
  FDockRight->AdjustBounds();

  // The tool windows dock on three sites: one at the window's left edge, and one on each
  // side of the pages inside the tab control, so that the page tabs run above them. A site
  // is as wide as the tool windows in it (it sizes itself); an empty one keeps a narrow
  // edge to drop a window on.
  auto dockSite = [this](const char* Name, TAlign Align, TWinControl* Parent) {
    auto* site = new TfrxDockSite(this);
    // Stored layouts refer to a site by this name, as the Dock entries of kDefaultLayout do.
    // Renaming a site would keep saved windows from finding their way back to it.
    site->SetName(Name);
    site->SetParent(Parent);
    site->SetAlign(Align);
    return site;
  };
  FLeftDockSite1 = dockSite("LeftDockSite1", alLeft, this);

  FObjectsTB = new TPanel(this);
  FObjectsTB->SetName("ObjectsTB1");
  FObjectsTB->SetParent(this);
  FObjectsTB->SetAlign(alLeft);
  FObjectsTB->SetWidth(31);
  FObjectsTB->SetCaption("");

  FTab = new TTabControl(this);
  FTab->SetName("Tab");
  FTab->SetParent(this);
  FTab->SetAlign(alClient);
  FTab->SetMultiLine(true);
  // The pages stay usable in a narrow window.
  FTab->Constraints()->SetMinWidth(100);
  FTab->OnChanging = [this](TObject*, bool& Allow) { TabChanging(Allow); };
  FTab->OnChange = [this](TObject*) { TabChange(); };
  // A right press opens the tab menu at the mouse. Another button merely arms a drag; the drag
  // begins in OnMouseMove once the left button is held and the mouse moves, so a plain click still
  // just changes the tab.
  FTab->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button == mbRight) {
      TPoint p = FTab->ClientToScreen({X, Y});
      FTabPopup->Popup(p.X, p.Y);
    } else {
      FTabDragArmed = true;
    }
  };
  FTab->OnMouseMove = [this](TObject*, TShiftState Shift, int, int) {
    if (FTabDragArmed && Shift.Contains(ssLeft) && !FTab->Dragging()) FTab->BeginDrag(false);
  };
  FTab->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { FTabDragArmed = false; };
  // Accepts the tab control's own drags and nothing else, so a field dragged from the data tree
  // cannot be dropped on a tab. OnDragDrop can therefore take the drop as a page move without
  // looking at the source.
  FTab->OnDragOver = [this](TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
    Accept = Source == FTab;
  };
  FTab->OnDragDrop = [this](TObject*, TObject*, int X, int Y) { MovePageTab(FTab->IndexOfTabAt(X, Y)); };
  FLeftDockSite2 = dockSite("LeftDockSite2", alLeft, FTab);
  FRightDockSite = dockSite("RightDockSite", alRight, FTab);

  FScrollBoxPanel = new TPanel(this);
  FScrollBoxPanel->SetName("ScrollBoxPanel");
  FScrollBoxPanel->SetParent(FTab);
  FScrollBoxPanel->SetAlign(alClient);
  FScrollBoxPanel->SetBevelOuter(bvNone);
  FScrollBoxPanel->SetCaption("");

  FTopRuler = new TfrxRuler(this);
  FTopRuler->SetName("TopRuler");
  FTopRuler->SetParent(FScrollBoxPanel);
  FTopRuler->SetAlign(alTop);
  FTopRuler->SetHeight(22);
  // Dragged onto the page a ruler leaves a guide; the cursor shows which way it lies.
  FTopRuler->SetDragCursor(crVSplit);
  FLeftRuler = new TfrxRuler(this);
  FLeftRuler->SetName("LeftRuler");
  FLeftRuler->SetParent(FScrollBoxPanel);
  FLeftRuler->SetAlign(alLeft);
  FLeftRuler->SetWidth(21);
  FLeftRuler->SetDragCursor(crHSplit);
  FScrollBox = new TfrxScrollBox(this);
  FScrollBox->SetName("ScrollBox");
  FScrollBox->SetParent(FScrollBoxPanel);
  FScrollBox->SetAlign(alClient);
  FScrollBox->SetColor(clGray);
  // The page follows the thumb while it is dragged, not only when it is let go.
  for (TControlScrollBar* bar : {FScrollBox->HorzScrollBar(), FScrollBox->VertScrollBar()}) {
    bar->SetMargin(10);
    bar->SetTracking(true);
  }
  FScrollBox->OnMouseWheel = [this](TObject*, TShiftState, int Delta, TPoint, bool& Handled) {
    TControlScrollBar* bar = FScrollBox->VertScrollBar();
    // 16 pixels a notch; a turn of several notches reported at once moves as far.
    int notches = Delta / WHEEL_DELTA;
    // A finely graded wheel can report less than one notch, which the integer division turns into
    // 0; it then counts as one notch in its direction. With a notch of 120, a delta of 240 moves
    // 32 pixels up, and a delta of -30 moves 16 pixels down.
    if (notches == 0) notches = Delta > 0 ? 1 : -1;
    bar->SetPosition(bar->Position() - 16 * notches);
    Handled = true;
  };

  FCodePanel = new TPanel(this);
  FCodePanel->SetName("CodePanel");
  FCodePanel->SetParent(FTab);
  FCodePanel->SetAlign(alClient);
  FCodePanel->SetBevelOuter(bvNone);
  FCodePanel->SetCaption("");
  // This panel and FScrollBoxPanel both fill the tab control. SetPage shows one and hides the
  // other, and the window starts with the page side visible.
  FCodePanel->SetVisible(false);
  auto* codeTB = new TPanel(this);
  codeTB->SetName("CodeTB");
  codeTB->SetParent(FCodePanel);
  codeTB->SetAlign(alTop);
  codeTB->SetHeight(27);
  codeTB->SetCaption("");
  auto* langL = new TLabel(this);
  langL->SetName("LangL");
  langL->SetParent(codeTB);
  langL->SetBounds(6, 6, 60, 16);
  langL->SetCaption("Language:");
  FLangCB = new TComboBox(this);
  FLangCB->SetName("LangCB");
  FLangCB->SetParent(codeTB);
  FLangCB->SetBounds(70, 2, 120, 22);
  FLangCB->SetStyle(csDropDownList);
  GetScriptLanguages(FLangCB->Items());
  // The index is -1 when nothing in the list is selected, which also happens when the report names
  // a language that the list lacks. No change of language is asked for then.
  FLangCB->OnChange = [this](TObject*) {
    if (FLangCB->ItemIndex() >= 0) ChooseScriptLanguage(FLangCB->Items()->Strings(FLangCB->ItemIndex()));
  };
  int cx = 196;
  // The running x position is captured by reference and grows by a button's width of 23, so the
  // order of the calls is the order on the bar: 196, 219, then after the gap of 8 pixels 250, 273,
  // 296 and 319. Run is copied into the handler because the parameter ends with the call.
  auto codeButton = [this, codeTB, &cx](const char* Name, int Picture, std::function<void()> Run) {
    auto* b = new TSpeedButton(this);
    b->SetName(Name);
    b->SetParent(codeTB);
    b->SetBounds(cx, 2, 23, 23);
    ShowButtonPicture(b, Picture);
    b->SetFlat(true);
    b->OnClick = [Run](TObject*) { Run(); };
    cx += 23;
  };
  codeButton("OpenScriptB", 1, [this] {
    if (FOpenScriptDialog->Execute()) LoadScript(FOpenScriptDialog->FileName());
  });
  codeButton("SaveScriptB", 2, [this] {
    if (FSaveScriptDialog->Execute()) SaveScript(FSaveScriptDialog->FileName());
  });
  cx += 8;
  codeButton("RunScriptB", 133, [this] { RunScript(false); });
  codeButton("StepScriptB", 134, [this] { RunScript(true); });
  codeButton("StopScriptB", 135, [this] { StopScript(); });
  codeButton("EvaluateB", 136, [this] { Evaluate(); });
  FCodeWindow = new TfrxSyntaxMemo(this);
  FCodeWindow->SetName("CodeWindow");
  FCodeWindow->SetParent(FCodePanel);
  FCodeWindow->SetAlign(alClient);
  FCodeWindow->SetColor(clWindow);
  FCodeWindow->OnChange = [this](TObject*) {
    // Code edits become one undo step when the code tab is left.
    if (Page() != nullptr) return;
    // The base class's version is called on purpose: the window's own MarkModified would copy the
    // whole script and push an undo snapshot for each change typed. What it would have done for
    // the Save command is done by hand on the next line.
    TfrxCustomDesigner::MarkModified(true);
    Command("SaveCmd")->SetEnabled(IsAllowed(drDontSaveReport));
  };
  // A field or variable dragged from the data tree lands at the caret as its expression.
  auto treeExpression = [this](TObject* Source) {
    // The source must be a control owned by the data tree form; a drag from elsewhere yields an
    // empty text. OnDragOver refuses an empty text, and OnDragDrop asks again because the
    // expression is that of the node selected at the moment of the drop.
    auto* tree = dynamic_cast<TfrxDataTreeForm*>(FDataTree);
    auto* control = dynamic_cast<TComponent*>(Source);
    if (tree == nullptr || control == nullptr || control->Owner() != tree) return String();
    return tree->SelectedExpression();
  };
  FCodeWindow->OnDragOver = [treeExpression](TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
    Accept = !treeExpression(Source).empty();
  };
  FCodeWindow->OnDragDrop = [this, treeExpression](TObject*, TObject* Source, int, int) {
    const String expr = treeExpression(Source);
    if (expr.empty()) return;
    FCodeWindow->ReplaceSelection(expr);
    if (FCodeWindow->CanFocus()) FCodeWindow->SetFocus();
  };
  FCodeWindow->OnChangePos = [this](TObject*) {
    // The status fields are shared with the pages. While a page is shown they hold the workspace's
    // figures, so a caret moved by AssignLines must not overwrite them.
    if (Page() != nullptr) return;
    FStatusPosText = Format("%d; %d", {FCodeWindow->CaretPosition().Y, FCodeWindow->CaretPosition().X});
    FStatusSizeText.clear();
    FStatusExtraText.clear();
    FStatusBar->Invalidate();
  };

  FOpenDialog = new TOpenDialog(this);
  FOpenDialog->SetName("OpenDialog");
  FSaveDialog = new TSaveDialog(this);
  FSaveDialog->SetName("SaveDialog");
  FSaveDialog->SetOptions(FSaveDialog->Options() + TOpenOptions{ofOverwritePrompt});
  FOpenScriptDialog = new TOpenDialog(this);
  FOpenScriptDialog->SetName("OpenScriptDialog");
  FSaveScriptDialog = new TSaveDialog(this);
  FSaveScriptDialog->SetName("SaveScriptDialog");
  FSaveScriptDialog->SetOptions(FSaveScriptDialog->Options() + TOpenOptions{ofOverwritePrompt});

  BuildPalette();

  FWorkspace = new TDesignerWorkspace(this);
  FWorkspace->SetName("Workspace");
  FWorkspace->SetParent(FScrollBox);
  // The workspace gets the addresses of the designer's own lists, and the inspector gets the
  // selection's address below. They see changes without being told, so these vectors have to be
  // changed in place and must live as long as both controls.
  FWorkspace->SetLists(&Objects(), &SelectedObjects());
  FWorkspace->SetPopupMenu(FPagePopup);
  FWorkspace->OnModified = [this](TObject* S) { NotifyModified(S); };
  FWorkspace->OnSelectionChange = [this](TObject* S) { NotifySelectionChanged(S); };
  // The workspace only reports what the mouse did; the window does the inserting, editing and undo
  // work. Passing the sender on as the source lets the notification methods leave the workspace
  // out when they refresh the rest.
  FWorkspace->OnInsertObject = [this](TObject*) { InsertObjectAt(); };
  FWorkspace->OnEditObject = [this](TObject*) { EditSelectedObject(); };
  FWorkspace->OnMove = [this](TObject*) { AlignRulers(); };
  FScrollBox->OnResize = [this](TObject*) { AlignRulers(); };
  FWorkspace->OnPositionChange = [this](TObject* S, const TfrxFloatRect& R) {
    UpdatePositionText(S, R.Left, R.Top, R.Right, R.Bottom);
  };

  FInspector = new TfrxObjectInspector(this);
  FInspector->SetName("ObjectInspector");
  FInspector->OnModified = [this](TObject* S) { NotifyModified(S); };
  FInspector->SetSelectionList(&SelectedObjects());
  FInspector->OnSelectionChange = [this](TObject* S) { NotifySelectionChanged(S); };

  // The data tree and the report tree come from their own library when it is linked in.
  if (DataTreeMaker()) FDataTree = DataTreeMaker()(this);
  if (ReportTreeMaker()) FReportTree = ReportTreeMaker()(this);
  // At first the inspector stands above the report tree on the left of the pages and the
  // data tree on their right; each is dragged by its grip to another site or off to float.
  struct TToolPlace {
    TForm* Window;
    const char* Name;
    TfrxDockSite* Site;
    int Width;
  } places[] = {{FInspector, nullptr, FLeftDockSite2, 200},
                {FReportTree, "ReportTreeForm", FLeftDockSite2, 200},
                {FDataTree, "DataTreeForm", FRightDockSite, 150}};
  // Docking at the bottom one after another stacks the windows in the array's order, which puts
  // the inspector above the report tree. A window whose maker is absent is skipped, and a name the
  // maker gave is kept.
  for (const TToolPlace& p : places) {
    if (p.Window == nullptr) continue;
    if (p.Name != nullptr && p.Window->Name().empty()) p.Window->SetName(p.Name);
    p.Window->SetDragKind(dkDock);
    p.Window->SetWidth(p.Width);
    p.Window->ManualDock(p.Site, nullptr, alBottom);
    p.Window->Show();
  }

  // The undo buffer must exist before the first page is shown, because SetPage leads to
  // UpdateControls, which reads the snapshot counts.
  FUndoBuffer = std::make_unique<TfrxUndoBuffer>();
  FClipboard = std::make_unique<TfrxClipboard>(this);
  FSampleFormat = std::make_unique<TSampleFormat>();
  FTimer = new TTimer(this);
  FTimer->SetInterval(1000);
  // Another program may fill or empty the clipboard without the window being told, so the Paste
  // command's state is polled once a second.
  FTimer->SetOnTimer([this](TObject*) {
    UpdatePasteCommand();
  });
  FTimer->SetEnabled(true);

  if (IsPreviewDesigner()) {
    // The host's component is remembered before the temporary one is made, because the constructor
    // of TfrxDesigner replaces the current pointer. From here on IsAllowed answers with the
    // temporary component's restrictions, and the file commands find none of the host's handlers.
    FSavedDesigner = TObjectRef(TfrxDesigner::Current());
    FTempDesigner = std::make_unique<TfrxDesigner>();
    FTempDesigner->Restrictions = TfrxDesignerRestrictions::FromInt(950);
    FObjectBandB->SetEnabled(false);
  }
  // New pages take their paper from the current printer, and the page dialog lists its
  // papers: let that be the printer the report is meant for.
  Report()->SelectPrinter();

  // The resource texts replace the captions, so the hints are copied from the captions in the step
  // after this one; the other way round they would keep the texts set at creation.
  frxGetResources()->ApplyToForm(this);
  // A tool bar's name is its hint; the bar itself shows only its buttons.
  for (TPanel* bar : {FStandardTB, FTextTB, FFrameTB, FAlignTB, FExtraToolsTB}) bar->SetHint(bar->Caption());
  // Needs the finished window: it moves the docked tool windows, sets the rulers and the
  // workspace, and fills the grid sizes that SetUnits multiplies. It comes before the first page
  // is shown, so that page already has the stored unit and zoom.
  LoadSettings(false);
  int lang = FLangCB->Items()->IndexOf(Report()->ScriptLanguage());
  FLangCB->SetItemIndex(lang);
  FCodeWindow->AssignLines(Report()->ScriptText());
  UpdateScriptLanguage();
  // Filling the editor is no edit by the user. Left marked as modified, it would make TabChanging
  // record a change the first time the code tab is left.
  FCodeWindow->SetModified(false);
  ApplyRestrictions();
  FillStyleList();
  BuildWizardButtons();
  // The starting state is the first snapshot. Undo goes back from the newest snapshot to the one
  // before, which is why UpdateControls wants more than one of them before it offers Undo on a
  // page.
  FUndoBuffer->PushUndoSnapshot(Report());
  RebuildPageTabs(0);
  UpdateCaption();
  // An empty name adds nothing to the list; the call builds the menu items for the names that
  // LoadSettings has read.
  AddRecentFile(String());
  // The host hears of the window when construction is complete. In a preview designer the current
  // component is the temporary one, so the host's handler is not called.
  if (TfrxDesigner* d = TfrxDesigner::Current(); d != nullptr && d->OnShow) d->OnShow(this);
}

TfrxDesignerForm::~TfrxDesignerForm() {
  // The dialog form belongs to its page and must not go with this window.
  DetachDialogForm();
  if (!IsPreviewDesigner()) {
    try {
      SaveSettings();
    } catch (const Exception&) {
      // A settings store that cannot be written must not keep the window from closing.
    }
  }
  // The tool windows show this window's state and ask it for the units: they go now, their
  // layout saved above, while it is whole. Left to the end they would go with their dock
  // sites, be floated out and laid out again against a window half destroyed.
  for (TForm** window : {&FDataTree, &FReportTree}) {
    // Each pointer is cleared right after the deletion, because other methods take null to mean
    // that there is no such window.
    delete *window;
    *window = nullptr;
  }
  delete FInspector;
  FInspector = nullptr;
  if (FTempDesigner) {
    // The order matters: the temporary component's destructor sets the current pointer to null, so
    // the host's component is put back afterwards.
    FTempDesigner.reset();
    CurrentDesigner() = FSavedDesigner.As<TfrxDesigner>();
  }
  // The timer's handler uses this window. The timer itself goes later with the window's
  // components, so it is stopped while the handler's target is still whole.
  if (FTimer != nullptr) FTimer->SetEnabled(false);
}

// --- designer operations ---

bool TfrxDesignerForm::IsAllowed(TfrxDesignerRestriction Restriction) const {
  // Without a designer component nothing is restricted.
  TfrxDesigner* d = TfrxDesigner::Current();
  return d == nullptr || !d->Restrictions.Contains(Restriction);
}

// Takes the current state as an undo step and refreshes the parts that did not cause the change.
// ModifiedBy names the causer; when it is null, the workspace, the inspector and the controls are
// refreshed alike. It is also called with false after saving and loading, and even then pushes a
// snapshot.
void TfrxDesignerForm::MarkModified(bool Value) {
  TfrxCustomDesigner::MarkModified(Value);
  // Must come before the snapshot. Otherwise code typed since the last call would be missing from
  // it, and undoing back to that step would lose the code.
  Report()->ScriptText()->Assign(FCodeWindow->FlushLines());
  // The code edits are in the report now and in the snapshot below: leaving the code tab
  // later has nothing left to take.
  FCodeWindow->SetModified(false);
  // Pasted objects put down in their place finish the paste: one undo step for both.
  if (Value && ModifiedBy == FWorkspace && FWorkspace->PlacingPaste()) FUndoBuffer->ReplaceNewestUndoSnapshot(Report());
  else FUndoBuffer->PushUndoSnapshot(Report());
  // Steps that were undone no longer follow from the state just recorded, so they cannot be
  // redone.
  FUndoBuffer->ClearRedoList();
  Command("SaveCmd")->SetEnabled(Modified() && IsAllowed(drDontSaveReport));
  // Kept in a local because the calls below can lead back into the notification methods, and the
  // field is cleared at the end.
  TObject* by = ModifiedBy;
  if (by != this) UpdateControls();
  // The inspector may have renamed the page or a subreport, and both names appear on the tabs.
  // Rebuilding ends in SetPage, which selects the page again. On the code tab PageIndex gives -1,
  // which keeps the code tab.
  if (by == FInspector && !SelectedObjects().empty() &&
      (SelectedObjects().front() == Page() || dynamic_cast<TfrxSubreport*>(SelectedObjects().front()) != nullptr))
    RebuildPageTabs(PageIndex(Page()));
  if (by != FWorkspace && Page() != nullptr) {
    FWorkspace->LayoutBands();
    FWorkspace->Invalidate();
  }
  if (by != FInspector) FInspector->Refresh();
  if (auto* tree = dynamic_cast<IfrxDesignerToolWindow*>(FReportTree)) tree->UpdateItems();
  // Callers that do not go through NotifyModified set no source. A name left here would be taken
  // for theirs and would keep that part from being refreshed.
  ModifiedBy = nullptr;
  if (Value) TellUndrawableObjects();
}

// Tells the user once per object and reason. A barcode that stays wrong through ten edits gives
// one message; a different reason gives a new one. When it can be drawn again its entry is erased,
// so a later error with the same text is reported anew. The entries go by object name, so a
// renamed object counts as new.
void TfrxDesignerForm::TellUndrawableObjects() {
  if (Page() == nullptr) return;
  std::vector<std::pair<String, String>> fresh;
  for (TfrxComponent* c : Page()->AllObjects()) {
    auto* code = dynamic_cast<TfrxBarCodeView*>(c);
    if (code == nullptr) continue;
    String reason = code->EncodingError();
    if (reason.empty()) {
      FToldDrawErrors.erase(code->Name());
      continue;
    }
    auto told = FToldDrawErrors.find(code->Name());
    if (told != FToldDrawErrors.end() && told->second == reason) continue;
    // Recorded before the messages are shown below, so a further call made while a message is open
    // finds the reason already told.
    FToldDrawErrors[code->Name()] = reason;
    fresh.emplace_back(code->Name(), reason);
  }
  for (const auto& [name, reason] : fresh)
    frxErrorMessage(Format("条形码对象 %s 无法显示条码：%s", {name, reason}));
}

void TfrxDesignerForm::NotifyModified(TObject* Source) {
  ModifiedBy = Source;
  MarkModified(true);
}

// Spreads a new selection to the report tree, the workspace, the inspector and the tool bars,
// leaving out the one named as Source, which shows it already. Passing this, as ReloadPageObjects
// does, refreshes them all.
void TfrxDesignerForm::NotifySelectionChanged(TObject* Source) {
  // From the report tree, an object of another page brings that page up first; the page's
  // reload selects the page, in the tree too, so the tree follows the object again.
  bool pageChanged = false;
  if (Source != nullptr && Source == FReportTree && !SelectedObjects().empty()) {
    TfrxComponent* first = SelectedObjects().front();
    // The report itself belongs to no page, so selecting it in the tree keeps the present one. For
    // an object elsewhere, SetPage reloads the lists and selects the page, and the object chosen
    // is put back into the selection afterwards.
    if (first != Report() && first->Page() != nullptr && first->Page() != Page()) {
      SetPage(first->Page());
      SelectedObjects().assign(1, first);
      pageChanged = true;
    }
  }
  if (auto* tree = dynamic_cast<IfrxDesignerToolWindow*>(FReportTree);
      tree != nullptr && (Source != FReportTree || pageChanged))
    tree->UpdateSelection();
  if (Source != FWorkspace) {
    FWorkspace->Invalidate();
    FWorkspace->RefreshAndNotify();
  }
  if (Source != FInspector) InspectSelection();
  UpdateControls();
}

void TfrxDesignerForm::InspectSelection() {
  FInspector->FillObjectList(Objects());
  FInspector->ShowObjects(SelectedObjects());
}

// Needs a page: SetPage calls it when one is shown and EditTabOrder checks for one first. It
// refills the shared lists in place and ends with the page as the sole selection.
void TfrxDesignerForm::ReloadPageObjects() {
  Objects() = Page()->AllObjects();
  // The report and the page follow the page's own objects so that the inspector can list them.
  // UpdateControls relies on these two extra entries when it offers Select All just for a list
  // longer than 2.
  Objects().push_back(Report());
  Objects().push_back(Page());
  SelectedObjects().assign(1, Page());
  FWorkspace->SetPage(Page());
  // Ends the pause that LockViews began. It comes after the workspace has the new page, so nothing
  // is painted from the old one.
  FWorkspace->ResumeObjectPaint();
  FWorkspace->LayoutBands();
  InspectSelection();
  RefreshDataTree();
  if (auto* tree = dynamic_cast<IfrxDesignerToolWindow*>(FReportTree)) tree->UpdateItems();
  NotifySelectionChanged(this);
}

// Brings the report's script up to date with the editor and returns the editor's own lines, not a
// copy. Saving, previewing and closing call it first, since typed text otherwise reaches the
// report only with MarkModified.
TStrings* TfrxDesignerForm::ScriptLines() {
  TStrings* lines = FCodeWindow->FlushLines();
  Report()->ScriptText()->Assign(lines);
  return lines;
}

// The editor works on a copy. When it is cancelled, or none is installed, Expr comes back empty,
// so a caller that wants to keep the former expression must look at the result before using the
// text.
bool TfrxDesignerForm::EditExpression(String& Expr) {
  if (!ExpressionEditorMaker()) {
    Expr.clear();
    return false;
  }
  String text = Expr;
  bool ok = ExpressionEditorMaker()(this, text);
  Expr = ok ? text : String();
  return ok;
}

// Drops the views' references to the report's objects before these may be destroyed. Page() itself
// keeps the old pointer, so nothing may use it until RebuildPageTabs or SetPage has run; LoadFile
// and Preview therefore take the page's index beforehand. Painting resumes in ReloadPageObjects.
void TfrxDesignerForm::LockViews() {
  DetachDialogForm();
  Objects().clear();
  SelectedObjects().clear();
  FWorkspace->SuspendObjectPaint();
  FWorkspace->BeginInsertion(nullptr, 0, 0, 0);
  // The page may go with what follows.
  FWorkspace->SetPage(nullptr);
  FWorkspace->ForgetObjects();
  FInspector->ShowObjects({});
}

// Gives -1 for null and for a page that the report does not hold. RebuildPageTabs reads the same
// -1 as the code tab, so the index of a null page can be handed straight on.
int TfrxDesignerForm::PageIndex(TfrxPage* APage) const {
  for (int i = 0; i < Report()->PagesCount(); ++i)
    if (Report()->GetPage(i) == APage) return i;
  return -1;
}

// Index counts the report's pages from 0 and -1 means the code tab. An index past the end, as
// after pages were lost, falls back to the first page, and a report without pages shows its code.
void TfrxDesignerForm::RebuildPageTabs(int Index) {
  DetachDialogForm();
  // Clearing and filling the tabs can raise their change events. With the flag up, TabChanging and
  // TabChange return at once instead of storing scroll positions or showing a page halfway
  // through.
  FRebuildingTabs = true;
  FTab->Tabs()->BeginUpdate();
  FTab->Tabs()->Clear();
  FTab->Tabs()->Add(frxResString("dsCode"));
  for (int i = 0; i < Report()->PagesCount(); ++i) {
    TfrxPage* p = Report()->GetPage(i);
    // In design state the objects' restrictions hold (a run of the report ends it).
    p->SetDesigning(true);
    String caption;
    // A subreport's name comes first, then the page's own name, and an unnamed page gets the
    // general word with its number counted from 1, so the page with index 2 ends in 3.
    if (TfrxSubreport* s = SubreportOf(Report(), p)) caption = s->Name();
    else if (!p->Name().empty()) caption = p->Name();
    else caption = frxResString("dsPage") + IntToStr(i + 1);
    FTab->Tabs()->Add(caption);
  }
  FTab->Tabs()->EndUpdate();
  FRebuildingTabs = false;
  if (Index == -1) SetPage(nullptr);
  else if (Index >= 0 && Index < Report()->PagesCount()) SetPage(Report()->GetPage(Index));
  else if (Report()->PagesCount() > 0) SetPage(Report()->GetPage(0));
  else SetPage(nullptr);
}

// Puts a dialog page's own form into the scroll box. The page's rounded bounds are applied before
// OnModify is set, so placing the form does not count as an edit. From then on moving or sizing it
// writes the bounds back and makes an undo step.
void TfrxDesignerForm::AttachDialogForm(TfrxDialogForm* Form) {
  FDialogForm = Form;
  Form->SetBorderStyle(bsSizeable);
  Form->SetParent(FScrollBox);
  Form->SetBounds(RoundEven(Page()->Left()), RoundEven(Page()->Top()), RoundEven(Page()->Width()),
                  RoundEven(Page()->Height()));
  Form->OnModify = [this](TObject*) {
    if (FDialogForm == nullptr || Page() == nullptr) return;
    Page()->SetBounds(FDialogForm->Left(), FDialogForm->Top(), FDialogForm->Width(), FDialogForm->Height());
    MarkModified(true);
  };
  Form->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) {
    // Keys typed in the dialog's form arrive here, so the usual Ctrl combinations are passed on to
    // the designer's commands by hand.
    if (Shift.Contains(ssCtrl)) {
      static const std::pair<Word, const char*> kKeys[] = {{'C', "CopyCmd"}, {'V', "PasteCmd"}, {'X', "CutCmd"},
                                                           {'Z', "UndoCmd"}, {'Y', "RedoCmd"}, {'A', "SelectAllCmd"},
                                                           {'S', "SaveCmd"}};
      for (const auto& [key, command] : kKeys)
        if (Key == key)
          Command(command)->Execute();
    }
  };
  Form->Show();
}

// The form belongs to its page and outlives its time here, so its handlers, which hold this
// window's pointer, are removed. The field is cleared first: a change reported while the form is
// taken out then finds no form and is ignored. Does nothing when no form is attached, so callers
// need not check.
void TfrxDesignerForm::DetachDialogForm() {
  if (FDialogForm == nullptr) return;
  TfrxDialogForm* form = FDialogForm;
  FDialogForm = nullptr;
  // The workspace is moved back to the scroll box before the form is let go; left inside, it would
  // depend on a form that can be destroyed with its page.
  if (FWorkspace->Parent() == form) {
    FWorkspace->SetParent(FScrollBox);
    FWorkspace->SetAlign(alNone);
  }
  form->OnModify = nullptr;
  form->OnKeyDown = nullptr;
  form->Hide();
  form->SetParent(nullptr);
}

void TfrxDesignerForm::SetPage(TfrxPage* Value) {
  DetachDialogForm();
  TfrxCustomDesigner::SetPage(Value);
  // Tab 0 is the code, so page i stands on tab i + 1. For null the index is 0.
  int index = Value != nullptr ? PageIndex(Value) + 1 : 0;
  FRebuildingTabs = true;
  FTab->SetTabIndex(index);
  FRebuildingTabs = false;
  FScrollBoxPanel->SetVisible(Value != nullptr);
  FCodePanel->SetVisible(Value == nullptr);
  UpdatePalette();
  if (Value == nullptr) {
    // No page means no objects to act on: the lists are emptied and the workspace forgets its
    // objects, so the commands see an empty selection while code is edited.
    Objects().clear();
    SelectedObjects().clear();
    FWorkspace->SetPage(nullptr);
    FWorkspace->ForgetObjects();
    InspectSelection();
    UpdateControls();
    if (Visible()) FCodeWindow->SetFocus();
    return;
  }
  if (IsReportPage(Value)) {
    FWorkspace->SetParent(FScrollBox);
    // Undoes the client alignment that the workspace got inside a dialog's form; a report page is
    // laid out by its paper size instead.
    FWorkspace->SetAlign(alNone);
    FWorkspace->SetColor(FWorkspaceColor);
    FWorkspace->SetScale(FScale);
    // A dot-matrix page is measured in characters whatever the user prefers. PreferredUnits stays
    // as it is and comes back with the next ordinary page.
    SetUnits(IsDMPPage(Value) ? 3 : PreferredUnits);
    ApplyPageGeometry();
    // The keys go to the page: the arrows move its objects at once.
    if (Visible() && FScrollBox->CanFocus()) FScrollBox->SetFocus();
  } else {
    // A dialog page is designed in its own form, in pixels: moving and sizing the form
    // move and size the dialog.
    SetUnits(2);
    auto* dialog = static_cast<TfrxDialogPage*>(Value);
    FWorkspace->SetParent(dialog->DialogForm());
    // Has to follow SetUnits, which just chose the pixel grid. The dialog grid replaces it with
    // type 3 and the fourth grid size.
    UseDialogGrid();
    FWorkspace->SetColor(dialog->Color());
    // A dialog shows at its true size. FScale keeps the user's zoom, so a report page shown later
    // gets it back.
    FWorkspace->SetScale(1);
    FWorkspace->SetPageGeometry(0, 0, TRect());
    FWorkspace->SetAlign(alClient);
    AttachDialogForm(dialog->DialogForm());
  }
  ReloadPageObjects();
  // Done at the end because ApplyPageGeometry has set both scroll bars to 0. A stored "120:340"
  // means 120 across and 340 down.
  if (index >= 1 && index <= 254 && !FScrollPositions[index].empty()) {
    const String& s = FScrollPositions[index];
    size_t colon = s.find(':');
    if (colon != String::npos) {
      FScrollBox->VertScrollBar()->SetPosition(StrToIntDef(s.substr(colon + 1), 0));
      FScrollBox->HorzScrollBar()->SetPosition(StrToIntDef(s.substr(0, colon), 0));
    }
  }
}

void TfrxDesignerForm::UseDialogGrid() {
  FWorkspace->SetGridType(3);
  FWorkspace->GridX = FWorkspace->GridY = GridSizes[3];
}

// Turns paper and margins from millimetres into pixels at 96 per inch, without the zoom, which the
// workspace is given separately. A width of 210 mm gives 793.7, rounded to 794. A page with the
// large design height is laid out five times as tall. Other pages have no paper and are left
// alone.
void TfrxDesignerForm::ApplyPageGeometry() {
  auto* page = dynamic_cast<TfrxReportPage*>(Page());
  if (page == nullptr) return;
  // A scrolled box shifts what it holds, so the bars return to 0 before the origin is set. SetPage
  // puts a remembered position back later; after a zoom the view stays at the top left.
  FScrollBox->HorzScrollBar()->SetPosition(0);
  FScrollBox->VertScrollBar()->SetPosition(0);
  FWorkspace->SetOrigin({10, 10});
  double h = page->PaperHeight() * (page->LargeDesignHeight() ? 5 : 1);
  auto px = [](double Mm) { return RoundEven(Mm * 96 / 25.4); };
  FWorkspace->SetPageGeometry(px(page->PaperWidth()), px(h),
                              Rect(px(page->LeftMargin()), px(page->TopMargin()), px(page->RightMargin()),
                                   px(page->BottomMargin())));
}

// Reads the tab index, so it must run while the old tab is still the current one. TabChanging,
// Preview and the Ctrl+E key call it before they switch.
void TfrxDesignerForm::StoreScrollPosition() {
  int i = FTab->TabIndex();
  if (i >= 1 && i <= 254)
    FScrollPositions[i] = IntToStr(FScrollBox->HorzScrollBar()->Position()) + ":" +
                          IntToStr(FScrollBox->VertScrollBar()->Position());
}

void TfrxDesignerForm::TabChanging(bool& AllowChange) {
  if (FRebuildingTabs) return;
  // A preview designer edits the one page it was opened on, so the tabs cannot be changed by the
  // user.
  if (IsPreviewDesigner()) {
    AllowChange = false;
    return;
  }
  if (FTab->TabIndex() == 0 && FCodeWindow->Modified()) {
    // Gathers the code edits since the tab was entered into one undo step. The editor's handler
    // has only marked the report as changed until now.
    MarkModified(true);
    FCodeWindow->SetModified(false);
  }
  StoreScrollPosition();
}

void TfrxDesignerForm::TabChange() {
  if (FRebuildingTabs) return;
  int i = FTab->TabIndex();
  SetPage(i <= 0 ? nullptr : Report()->GetPage(i - 1));
}

void TfrxDesignerForm::ReloadReportView() {
  // A loaded report can come without pages, and the designer wants one to show.
  if (Report()->PagesCount() == 0) ClearToOnePage();
  FLangCB->SetItemIndex(FLangCB->Items()->IndexOf(Report()->ScriptLanguage()));
  // Must precede MarkModified(false) below, which copies the editor's lines into the report; with
  // the old lines still there, the previous report's code would overwrite the loaded one.
  FCodeWindow->AssignLines(Report()->ScriptText());
  UpdateScriptLanguage();
  FCodeWindow->SetModified(false);
  FillStyleList();
  RebuildPageTabs(0);
  AddRecentFile(Report()->FileName());
  UpdateCaption();
  // The steps of the former report go first, so the snapshot that MarkModified(false) takes
  // becomes the starting state of the new one.
  FUndoBuffer->ClearUndoList();
  MarkModified(false);
}

void TfrxDesignerForm::ClearToOnePage() {
  Report()->Clear();
  auto* page = new TfrxReportPage(Report());
  page->ResetToDefaults();
  page->SetName("Page1");
}

void TfrxDesignerForm::RefreshDataTree() {
  if (auto* tree = dynamic_cast<IfrxDesignerToolWindow*>(FDataTree)) tree->UpdateItems();
}

void TfrxDesignerForm::RefreshPage() { FWorkspace->Invalidate(); }

// --- units, zoom, status ---

void TfrxDesignerForm::SetUnits(Byte Value) {
  // Units run from 0 to 3: centimetres, inches, pixels, characters. A larger value falls back to
  // centimetres, which keeps FUnits a valid index for the tables here and in the default size
  // methods.
  if (Value > 3) Value = 0;
  FUnits = Value;
  static const char* const kKeys[4] = {"dsCm", "dsInch", "dsPix", "dsChars"};
  FStatusBar->Panels()->Items(0)->SetText(frxResString(kKeys[Value]));
  static const TfrxRulerUnits kRulerUnits[4] = {ruCM, ruInches, ruPixels, ruChars};
  FTopRuler->SetUnits(kRulerUnits[Value]);
  FLeftRuler->SetUnits(kRulerUnits[Value]);
  switch (Value) {
    case 0:
      FWorkspace->SetGridType(1);
      // Grid steps are kept in the unit and turned into pixels here: 0.1 cm becomes about 3.78
      // pixels, 0.1 inch below becomes 9.6, and pixels pass unchanged. The character grid is fixed
      // at a cell of 9.6 by 17, so its stored size is not used here.
      FWorkspace->GridX = FWorkspace->GridY = GridSizes[0] * 37.7953;
      break;
    case 1:
      FWorkspace->SetGridType(2);
      FWorkspace->GridX = FWorkspace->GridY = GridSizes[1] * 96;
      break;
    case 2:
      FWorkspace->SetGridType(0);
      FWorkspace->GridX = FWorkspace->GridY = GridSizes[2];
      break;
    default:
      FWorkspace->SetGridType(4);
      FWorkspace->GridX = 9.6;
      FWorkspace->GridY = 17;
  }
  if (Page() != nullptr) FWorkspace->LayoutBands();
  if (!SelectedObjects().empty()) NotifySelectionChanged(this);
}

void TfrxDesignerForm::SetScale(double Value) {
  // No zoom at all, or a negative one (a typing slip), is taken as 100%; a zoom that would
  // shrink the page to nothing stops at 1%, below which the rulers would count marks
  // without end.
  if (Value <= 0) Value = 1;
  if (Value < 0.01) Value = 0.01;
  if (Value > 20) Value = 20;
  FScale = Value;
  FTopRuler->SetScale(Value);
  FLeftRuler->SetScale(Value);
  FWorkspace->SetScale(Value);
  // The former state is put back instead of false, because the call may come from code that has
  // raised the flag itself and still needs it.
  bool updating = FUpdatingControls;
  FUpdatingControls = true;
  FScaleCB->SetText(IntToStr(RoundEven(Value * 100)) + "%");
  FUpdatingControls = updating;
  ApplyPageGeometry();
}

// Accepts "75", "75%" and "75 %", which all set a scale of 0.75. An empty text changes nothing,
// and a text that is no number raises an error before the zoom is touched; KeyDown catches it and
// tells the user.
void TfrxDesignerForm::ApplyScaleText(const String& Text) {
  String s = Text;
  size_t p = s.find('%');
  if (p != String::npos) s[p] = ' ';
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  if (s.empty()) return;
  double n = frxStrToFloat(s);
  SetScale(n / 100);
  bool updating = FUpdatingControls;
  FUpdatingControls = true;
  // SetScale has just written the zoom rounded to a whole percent. What was typed is put back, so
  // 33.3 shows as 33.3% and not as 33%.
  FScaleCB->SetText(s + "%");
  FUpdatingControls = updating;
}

void TfrxDesignerForm::DefaultInsertSize(double& Width, double& Height) const {
  // In pixels, chosen so that the size is round in the current unit: 2.5 by 0.5 cm, 1 by 0.2 inch,
  // 80 by 16 pixels, or 10 characters by one row.
  static const double kSizes[4][2] = {{94.48825, 18.89765}, {96, 19.2}, {80, 16}, {96, 17}};
  Width = kSizes[FUnits][0];
  Height = kSizes[FUnits][1];
}

double TfrxDesignerForm::DefaultBandHeight() const {
  // Pixels again: 0.6 cm, 0.3 inch, 20 pixels, or one character row.
  static const double kHeights[4] = {22.67718, 28.8, 20, 17};
  return kHeights[FUnits];
}

// For 25.4 mm this gives 2.54 cm, 1 inch or 96 pixels. In characters it depends on the direction,
// as a cell is 9.6 wide and 17 high: 10 columns across, but 96 / 17 = 5.6, rounded to 6 rows,
// down.
double TfrxDesignerForm::MmToUnits(double Value, bool Horizontal) const {
  switch (FUnits) {
    case 0: return Value / 10;
    case 1: return Value / 25.4;
    case 2: return Value * 96 / 25.4;
    default: return std::nearbyint(Value * 3.77953 / (Horizontal ? 9.6 : 17));
  }
}

double TfrxDesignerForm::UnitsToMm(double Value, bool Horizontal) const {
  switch (FUnits) {
    case 0: return Value * 10;
    case 1: return Value * 25.4;
    case 2: return Value / 96 * 25.4;
    // Rounds to whole characters before converting, so 10 columns give 25.4 mm. Because MmToUnits
    // rounds too, a length sent there and back can change by part of a cell.
    default: return std::nearbyint(Value) * (Horizontal ? 9.6 : 17) / 3.77953;
  }
}

void TfrxDesignerForm::UpdatePositionText(TObject*, double Left, double Top, double Width, double Height) {
  double fx = 1, fy = 1;
  switch (FUnits) {
    case 0: fx = fy = 2.54 / 96; break;
    case 1: fx = fy = 1.0 / 96; break;
    case 2: break;
    default: fx = 1 / 9.6; fy = 1.0 / 17;
  }
  Byte mode = FWorkspace->Mode();
  Left *= fx;
  Top *= fy;
  // While objects are being scaled, Width and Height carry factors and not lengths, so they stay
  // unconverted: a factor of 1.5 is shown below as %150.00.
  if (mode != dmScale) {
    Width *= fx;
    Height *= fy;
  }
  if (FUnits == 3) {
    // Character positions are cut to whole cells, so 100 pixels across is column 10, not 10.42.
    Left = std::trunc(Left);
    Top = std::trunc(Top);
    Width = std::trunc(Width);
    Height = std::trunc(Height);
  }
  FStatusPosText.clear();
  FStatusSizeText.clear();
  FStatusExtraText.clear();
  auto pair = [](double A, double B) { return FormatFloat("0.00", A) + "; " + FormatFloat("0.00", B); };
  // What the mouse does shows while it does it; the mode alone only says what a press
  // would do where the mouse rests.
  if (FWorkspace->MouseIsDown() || mode == dmInsertObject) {
    if (mode == dmInsertObject || mode == dmMove || mode == dmSize || mode == dmSizeBand || mode == dmInsertLine) {
      FStatusPosText = pair(Left, Top);
      FStatusSizeText = pair(Width, Height);
    } else if (mode == dmScale) {
      FStatusPosText = pair(Left, Top);
      FStatusExtraText = "%" + FormatFloat("0.00", Width * 100) + "; %" + FormatFloat("0.00", Height * 100);
    }
  } else if (!SelectedObjects().empty() && SelectedObjects().front() == Page()) {
    FStatusPosText = pair(Left, Top);
  } else {
    FStatusPosText = pair(Left, Top);
    FStatusSizeText = pair(Width, Height);
  }
  FLeftRuler->SetPosition(Top);
  FTopRuler->SetPosition(Left);
  FStatusBar->Invalidate();
}

void TfrxDesignerForm::AlignRulers() {
  if (FWorkspace == nullptr) return;
  int l = FWorkspace->Left(), t = FWorkspace->Top();
  int boxLeft = FScrollBox->Left();
  // The rulers follow the page through its position in the scroll box, which turns negative once
  // it is scrolled out. At 10 the scale begins beside the page and counts from 0; at -50 it begins
  // at the box's edge and counts from 50. The top ruler also spans the left one, hence the box's
  // own left is added.
  if (l >= 0) {
    FTopRuler->SetOffset(boxLeft + l + 2);
    FTopRuler->SetStart(0);
  } else {
    FTopRuler->SetOffset(boxLeft + 2);
    FTopRuler->SetStart(-l);
  }
  if (t >= 0) {
    FLeftRuler->SetOffset(t + 2);
    FLeftRuler->SetStart(0);
  } else {
    FLeftRuler->SetOffset(2);
    FLeftRuler->SetStart(-t);
  }
}

void TfrxDesignerForm::DrawStatusPanel(TStatusPanel*, const TRect& R) {
  TCanvas* c = FStatusBar->Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(R);
  c->Font()->SetColor(clBlack);
  // The position after its cross hairs, the size after its box.
  TImageList* images = frxGetResources()->ButtonImages();
  if (!FStatusPosText.empty()) {
    images->Draw(c, R.Left + 2, R.Top - 1, 62);
    c->TextOut(R.Left + 20, R.Top + 1, FStatusPosText);
  }
  if (!FStatusSizeText.empty()) {
    images->Draw(c, R.Left + 110, R.Top - 1, 63);
    c->TextOut(R.Left + 130, R.Top + 1, FStatusSizeText);
  }
  // Shares its place with the size text. UpdatePositionText fills one of the two at most, so they
  // do not overlap.
  if (!FStatusExtraText.empty()) c->TextOut(R.Left + 110, R.Top + 1, FStatusExtraText);
}

// Sets commands, formatting controls, tool buttons and the status text from the current page and
// selection. It changes nothing in the report. FUpdatingControls stays up meanwhile, marking
// changes to the boxes as the program's own and not the user's.
void TfrxDesignerForm::UpdateControls() {
  FUpdatingControls = true;
  // The selection as the commands see it: the page itself counts when nothing else is
  // selected.
  const int n = static_cast<int>(SelectedObjects().size());
  TfrxComponent* first = SelectedObjects().empty() ? nullptr : SelectedObjects().front();
  const bool pageShown = Page() != nullptr;
  const bool objects = n > 0 && pageShown && first != Page();
  const bool many = n > 1;
  const bool dmPageShown = IsDMPPage(Page());
  const bool firstIsDMPage = dynamic_cast<TfrxDMPPage*>(first) != nullptr;
  const bool firstIsMemo = dynamic_cast<TfrxCustomMemoView*>(first) != nullptr;
  auto published = [first](const char* Name) { return first != nullptr && GetPropInfo(first, Name) != nullptr; };
  const bool hasFont = published("Font"), hasFrame = published("Frame"), hasColor = published("Color");
  auto enable = [this](const char* Name, bool On) { Command(Name)->SetEnabled(On); };
  // On the code tab Undo stays available whatever the snapshots are. On a page the oldest snapshot
  // is the starting state, so a step back needs at least two.
  enable("UndoCmd", !IsPreviewDesigner() && (Page() == nullptr || FUndoBuffer->UndoSnapshotCount() > 1));
  enable("RedoCmd", !IsPreviewDesigner() && FUndoBuffer->RedoSnapshotCount() > 0 && pageShown);
  // On the code tab Cut and Copy are left on for the text; on a page they need an object other
  // than the page itself.
  enable("CutCmd", !pageShown || objects);
  enable("CopyCmd", !pageShown || objects);
  UpdatePasteCommand();
  enable("PageSettingsCmd", IsReportPage(Page()) && SubreportOf(Report(), Page()) == nullptr &&
                                IsAllowed(drDontChangePageOptions));
  enable("DeletePageCmd", Report()->PagesCount() > 1 && pageShown && IsAllowed(drDontDeletePage));
  enable("SaveCmd", Modified() && IsAllowed(drDontSaveReport));
  enable("DeleteCmd", objects);
  enable("BringToFrontCmd", objects);
  enable("SendToBackCmd", objects);
  enable("GroupCmd", objects && first != Report());
  enable("UngroupCmd", objects && first != Report());
  // The list also holds the report and the page, so more than two entries means that there is at
  // least one object to select.
  enable("SelectAllCmd", Objects().size() > 2 && pageShown);
  enable("EditCmd", n == 1 && pageShown);
  MenuItem("TabOrderMI")->SetVisible(!IsReportPage(Page()));

  // The formatting controls show the single selected object's format.
  auto setDown = [this](const char* Name, bool Down) {
    if (auto* b = dynamic_cast<TSpeedButton*>(FormatControl(Name))) b->SetDown(Down);
  };
  static const char* const kChecks[] = {"BoldB", "ItalicB", "UnderlineB", "TextAlignLeftB", "TextAlignCenterB",
                                        "TextAlignRightB", "TextAlignBlockB", "TextAlignTopB", "TextAlignMiddleB",
                                        "TextAlignBottomB", "FrameTopB", "FrameBottomB", "FrameLeftB",
                                        "FrameRightB", "ShadowB"};
  // Every button is raised first, because the lines below press the ones that apply and a
  // selection of none or several presses none.
  for (const char* name : kChecks) setDown(name, false);
  if (n == 1 && first != nullptr) {
    FFontNameCB->SetText(first->Font()->Name());
    FFontSizeCB->SetText(IntToStr(first->Font()->Size()));
    TFontStyles st = first->Font()->Style();
    setDown("BoldB", st.Contains(fsBold));
    setDown("ItalicB", st.Contains(fsItalic));
    setDown("UnderlineB", st.Contains(fsUnderline));
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(first)) {
      static const char* const kH[4] = {"TextAlignLeftB", "TextAlignRightB", "TextAlignCenterB", "TextAlignBlockB"};
      static const char* const kV[3] = {"TextAlignTopB", "TextAlignBottomB", "TextAlignMiddleB"};
      // The two tables are indexed by the alignment's enum value, so they must keep the order of
      // the enums, which is not the order of the buttons on the bar.
      setDown(kH[memo->HAlign()], true);
      setDown(kV[memo->VAlign()], true);
      if (dynamic_cast<TfrxDMPMemoView*>(memo) == nullptr) {
        int style = FStyleCB->Items()->IndexOf(memo->Style());
        // An object without a style, or with one that the list no longer has, shows the first
        // entry.
        FStyleCB->SetItemIndex(memo->Style().empty() || style < 0 ? 0 : style);
      }
    }
    auto* view = dynamic_cast<TfrxView*>(first);
    auto* page = dynamic_cast<TfrxReportPage*>(first);
    if (TfrxFrame* f = view != nullptr ? view->Frame() : (page != nullptr ? page->Frame() : nullptr)) {
      setDown("FrameTopB", f->Typ().Contains(ftTop));
      setDown("FrameBottomB", f->Typ().Contains(ftBottom));
      setDown("FrameLeftB", f->Typ().Contains(ftLeft));
      setDown("FrameRightB", f->Typ().Contains(ftRight));
      setDown("ShadowB", f->DropShadow());
      FFrameWidthCB->SetText(FormatFloat("0.##", f->Width()));
    }
  } else {
    FFontNameCB->SetText("");
    FFontSizeCB->SetText("");
    FFrameWidthCB->SetText("");
  }

  // The formatting controls are offered only where they change something; a button taken
  // out of use lets go of its down state.
  auto offer = [this](const char* Name, bool On) {
    // The control is used without a check, so a name passed here must be one that the tool bars
    // created.
    TControl* c = FormatControl(Name);
    c->SetEnabled(On);
    if (auto* b = dynamic_cast<TSpeedButton*>(c); b != nullptr && !On) b->SetDown(false);
  };
  // With several objects selected the font controls are offered whatever the first one is, since
  // others in the selection may have a font. Dot-matrix pages are excluded here and use the
  // printer's font styles instead.
  const bool fontOn = ((hasFont && !firstIsDMPage && pageShown) || many) && !dmPageShown;
  for (const char* name : {"FontNameCB", "FontSizeCB", "BoldB", "ItalicB", "UnderlineB", "FontColorB"})
    offer(name, fontOn);
  const bool dmObject = dynamic_cast<TfrxDMPMemoView*>(first) != nullptr ||
                        dynamic_cast<TfrxDMPLineView*>(first) != nullptr || firstIsDMPage;
  offer("FontB", (hasFont && !firstIsDMPage && pageShown) || dmObject || many);
  const bool alignOn = (firstIsMemo && pageShown) || many;
  for (const char* name : {"TextAlignLeftB", "TextAlignCenterB", "TextAlignRightB", "TextAlignBlockB", "TextAlignTopB",
                           "TextAlignMiddleB", "TextAlignBottomB"})
    offer(name, alignOn);
  for (const char* name : {"StyleCB", "HighlightB", "RotateB"}) offer(name, alignOn && !dmPageShown);
  const bool lineOrShape =
      dynamic_cast<TfrxCustomLineView*>(first) != nullptr || dynamic_cast<TfrxShapeView*>(first) != nullptr;
  const bool sidesOn = (hasFrame && !lineOrShape && !firstIsDMPage && pageShown) || many;
  for (const char* name : {"FrameTopB", "FrameBottomB", "FrameLeftB", "FrameRightB", "FrameAllB", "FrameNoB", "ShadowB"})
    offer(name, sidesOn);
  const bool frameLookOn = ((hasFrame && !firstIsDMPage && pageShown) || many) && !dmPageShown;
  for (const char* name : {"FrameColorB", "FrameStyleB", "FrameWidthCB"}) offer(name, frameLookOn);
  offer("FillColorB", hasColor && !firstIsDMPage && pageShown && !dmPageShown);
  offer("SampleFormatB", (firstIsMemo && pageShown && n == 1) || (IsReportPage(Page()) && n == 1 && first == Page()));
  offer("SetToGridB", objects);
  FScaleCB->SetEnabled(IsReportPage(Page()));
  for (int t = 1; t < 4; ++t) FToolButtons[t]->SetEnabled(IsReportPage(Page()));
  // Needs exactly one selected text object of this type on a page; tools 1 to 3 above need no
  // selection, just a report page.
  FToolButtons[4]->SetEnabled(n == 1 && pageShown && dynamic_cast<TfrxMemoView*>(first) != nullptr);

  // The printer font styles of a dot-matrix object.
  TfrxDMPFontStyles dmp;
  if (auto* dm = dynamic_cast<TfrxDMPMemoView*>(first)) dmp = dm->FontStyle();
  else if (auto* dl = dynamic_cast<TfrxDMPLineView*>(first)) dmp = dl->FontStyle();
  else if (auto* dp = dynamic_cast<TfrxDMPPage*>(first)) dmp = dp->FontStyle();
  // The nine menu items stand in the order of the font style enum; item i is checked when style i
  // is set. For an ordinary object the set is empty and no item is checked.
  for (int i = 0; i < 9; ++i) FDMPPopup->Items()->Items(i)->SetChecked(dmp.Contains(static_cast<TfrxDMPFontStyle>(i)));

  // The selected object described in the third panel.
  String descr;
  if (n == 1 && objects) {
    descr = first->Name();
    if (auto* view = dynamic_cast<TfrxView*>(first); view != nullptr && view->IsDataField()) {
      // Reads like the field's expression: with alias Customers and field City, a text object
      // Memo1 is described as Memo1: Customers."City".
      descr += ": " + Report()->GetAlias(view->DataSet()) + ".\"" + view->DataField() + "\"";
    } else if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(first)) {
      // On the bar's one line the text's lines stand side by side.
      String text = Utf8Copy(TrimRight(memo->Text()), 1, 128);
      std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
      descr += ": " + text;
    } else if (auto* data = dynamic_cast<TfrxDataBand*>(first); data != nullptr && data->DataSet() != nullptr) {
      descr += ": " + Report()->GetAlias(data->DataSet());
    } else if (auto* group = dynamic_cast<TfrxGroupHeader*>(first)) {
      descr += ": " + group->Condition();
    }
  }
  FStatusBar->Panels()->Items(2)->SetText(descr);
  FUpdatingControls = false;
}

// --- files and preview ---

void TfrxDesignerForm::UpdateCaption() {
  String name = Report()->FileName().empty() ? String("Untitled.fr3") : FileNamePart(Report()->FileName());
  SetCaption("PageForge - " + name);
}

// Names are stored oldest first and limited to 8. Opening a file again moves its name to the end
// instead of listing it twice. The menu items are rebuilt from the list on every call, also for an
// empty name.
void TfrxDesignerForm::AddRecentFile(const String& Name) {
  if (!Name.empty()) {
    FRecentFiles.erase(std::remove(FRecentFiles.begin(), FRecentFiles.end(), Name), FRecentFiles.end());
    FRecentFiles.push_back(Name);
    while (FRecentFiles.size() > 8) FRecentFiles.erase(FRecentFiles.begin());
  }
  for (TMenuItem* m : FRecentItems) {
    FFileMenu->Remove(m);
    delete m;
  }
  FRecentItems.clear();
  for (auto it = FRecentFiles.rbegin(); it != FRecentFiles.rend(); ++it) {
    auto* m = new TMenuItem(this);
    m->SetCaption(*it);
    String file = *it;
    m->SetEnabled(IsAllowed(drDontLoadReport));
    m->OnClick = [this, file](TObject*) { OpenReport(file, true); };
    // The list is walked from its newest end and each item goes directly before the separator, so
    // the newest file stands on top.
    FFileMenu->Insert(FFileMenu->IndexOf(FSepMI4), m);
    FRecentItems.push_back(m);
  }
  FSepMI11->SetVisible(!FRecentFiles.empty());
}

// Only asks. Answer tells Yes from No, and the result is false for Cancel, so saving is left to
// the caller.
bool TfrxDesignerForm::AskSaveChanges(int& Answer) {
  String text = IsPreviewDesigner()
                    ? frxResString("dsSavePreviewChanges")
                    : frxResString("dsSaveChangesTo") +
                          (Report()->FileName().empty() ? String("Untitled.fr3") : FileNamePart(Report()->FileName())) +
                          "?";
  Answer = MessageBox(text, frxResString("mbConfirm"), MB_YESNOCANCEL | MB_ICONQUESTION);
  return Answer != IDCANCEL;
}

void TfrxDesignerForm::NewReport() {
  if (!IsAllowed(drDontCreateReport)) return;
  if (Modified()) {
    int answer = 0;
    if (!AskSaveChanges(answer)) return;
    // Yes whose save did not happen would lose the changes with the report.
    if (answer == IDYES && !SaveReport(false, false)) return;
  }
  FToolButtons[0]->SetDown(true);
  SelectTool(0);
  LockViews();
  Report()->Clear();
  Report()->SetFileName(String());
  // The editor takes the cleared report's script here. MarkModified(false) at the end copies the
  // editor into the report and would otherwise bring the old code back.
  FCodeWindow->AssignLines(Report()->ScriptText());
  auto* page = new TfrxReportPage(Report());
  page->ResetToDefaults();
  page->SetName("Page1");
  // The bands are placed with room for their captions and one free band height between them: the
  // title at c, the data at 2c + 2h, the footer at 3c + 4h.
  double c = FWorkspace->BandCaptionHeight(), h = DefaultBandHeight();
  auto* title = new TfrxReportTitle(page);
  title->SetName("ReportTitle1");
  title->SetBounds(0, c, 0, h);
  auto* data = new TfrxMasterData(page);
  data->SetName("MasterData1");
  data->SetBounds(0, 2 * c + 2 * h, 0, h);
  auto* footer = new TfrxPageFooter(page);
  footer->SetName("PageFooter1");
  footer->SetBounds(0, 3 * c + 4 * h, 0, h);
  auto* memo = new TfrxMemoView(footer);
  memo->SetName("Memo1");
  // Places the page number, 20 mm wide, at the right margin. With paper of 210 mm and margins of
  // 10 it starts at 170 mm, about 642.5 pixels, and ends at 190 mm.
  memo->SetBounds((page->PaperWidth() - page->LeftMargin() - page->RightMargin() - 20) * 3.77953, 0, 75.5906,
                  18.89765);
  memo->SetHAlign(haRight);
  memo->SetText("[Page#]");
  RebuildPageTabs(0);
  UpdateCaption();
  // The undo list is kept: a report left without saving can still be brought back.
  MarkModified(false);
}

// A missing file has emptied the report (the view then shows it with one page); a file that
// cannot be read as a report has left the report as it was, so the view comes back to it
// with its unsaved changes and undo steps instead of an empty page. The operator is told
// either way.
void TfrxDesignerForm::LoadFile(const std::function<bool()>& Load, bool ReloadWhenNotLoaded) {
  // Taken before LockViews, because loading may destroy the page and its pointer would then be of
  // no use. It serves the case of an unreadable file, where the report has stayed as it was.
  const int index = Page() != nullptr ? PageIndex(Page()) : -1;
  LockViews();
  bool loaded = false;
  try {
    loaded = Load();
  } catch (const Exception&) {
    RebuildPageTabs(index);
    frxErrorMessage(frxResString("dsCantLoad"));
    return;
  }
  if (loaded || ReloadWhenNotLoaded) {
    if (!loaded) frxErrorMessage(frxResString("dsCantLoad"));
    ReloadReportView();
  } else {
    // Reached when the host's loading handler answered false: the report is unchanged, so the undo
    // list and the changed mark are kept and the tabs are just built again.
    RebuildPageTabs(0);
  }
}

void TfrxDesignerForm::OpenReport(const String& FileName, bool FromCommand) {
  if (!IsAllowed(drDontLoadReport)) return;
  TfrxEngineOptions* eo = Report()->EngineOptions();
  bool silent = eo->SilentMode;
  // Loading errors are to be shown even if the report otherwise runs silently. The guard below
  // puts the option back on every way out of the method.
  eo->SilentMode = false;
  struct TRestore {
    TfrxEngineOptions* Options;
    bool Value;
    ~TRestore() { Options->SilentMode = Value; }
  } restore{eo, silent};
  // False when the changed report is to stay: the question was cancelled, or Yes did not
  // save it. Going on would throw the changes away.
  auto askSave = [this, FromCommand] {
    if (!Modified()) return true;
    int answer = 0;
    if (!AskSaveChanges(answer)) return false;
    return answer != IDYES || SaveReport(false, FromCommand);
  };
  if (!FileName.empty()) {
    if (!askSave()) return;
    LoadFile([&] { return Report()->LoadFromFile(FileName); }, true);
    return;
  }
  TfrxDesigner* d = TfrxDesigner::Current();
  if (FromCommand && d != nullptr && d->OnLoadReport) {
    // The host answers false when nothing was chosen: the report stays as it is.
    LoadFile([&] { return d->OnLoadReport(Report()); }, false);
    return;
  }
  // The filter is the one the window's texts give the dialog.
  FOpenDialog->SetInitialDir(d != nullptr ? d->OpenDir : String());
  // With the dialog the file is chosen first and the question about changes comes second, so
  // cancelling the choice raises no question.
  if (!FOpenDialog->Execute()) return;
  if (!askSave()) return;
  LoadFile([&] { return Report()->LoadFromFile(FOpenDialog->FileName()); }, true);
}

// True means that the report was stored. Callers about to discard the report rely on this, so each
// way out without a stored file returns false and leaves the changed mark alone.
bool TfrxDesignerForm::SaveReport(bool SaveAs, bool FromCommand) {
  if (!IsAllowed(drDontSaveReport)) return false;
  ScriptLines();
  // Set before the report is written, so that the date goes into the file.
  Report()->ReportOptions()->LastChange = Now();
  TfrxDesigner* d = TfrxDesigner::Current();
  if (FromCommand && d != nullptr && d->OnSaveReport) {
    if (d->OnSaveReport(Report(), SaveAs)) {
      AddRecentFile(Report()->FileName());
      UpdateCaption();
      MarkModified(false);
      return true;
    }
    return false;
  }
  String name = Report()->FileName();
  if (SaveAs || name.empty()) {
    FSaveDialog->SetFilter(frxResString("dsRepFilter"));
    FSaveDialog->SetFilterIndex(Report()->ReportOptions()->Compressed ? 2 : 1);
    FSaveDialog->SetInitialDir(d != nullptr ? d->SaveDir : String());
    if (!FSaveDialog->Execute()) return false;
    // The second filter is the compressed form: the filter chosen says how the report is kept.
    Report()->ReportOptions()->Compressed = FSaveDialog->FilterIndex() == 2;
    // Whatever extension was typed is replaced: "sales.txt" is saved as "sales.fr3".
    name = ChangeFileExt(FSaveDialog->FileName(), ".fr3");
  }
  try {
    Report()->SaveToFile(name);
  } catch (const Exception&) {
    // Nothing was written: the changes stay marked, and the user learns which file failed.
    frxErrorMessage("无法保存文件：" + name);
    return false;
  }
  // The report takes the new name after the file has been written, so a failed Save As leaves it
  // tied to its former file.
  Report()->SetFileName(name);
  AddRecentFile(name);
  UpdateCaption();
  MarkModified(false);
  return true;
}

// Runs the report in its preview and returns when that is closed. The script is compiled first;
// when that fails nothing has been locked yet, and the window goes to the code tab with the caret
// on the error.
void TfrxDesignerForm::Preview() {
  if (!IsAllowed(drDontPreviewReport)) return;
  StoreScrollPosition();
  ScriptLines();
  if (!Report()->PrepareScript()) {
    TfsScript* script = Report()->Script();
    String pos = script->ErrorPos;
    int line = 1, col = 1;
    size_t colon = pos.find(':');
    if (colon != String::npos) {
      line = StrToIntDef(pos.substr(0, colon), 1);
      col = StrToIntDef(pos.substr(colon + 1), 1);
    }
    RebuildPageTabs(-1);
    FCodeWindow->MoveCaret(col, line);
    FCodeWindow->SetMessageBar(script->ErrorMsg);
    return;
  }
  int index = Page() != nullptr ? PageIndex(Page()) : -1;
  TfrxPreviewOptions* po = Report()->PreviewOptions();
  bool modal = po->Modal;
  LockViews();
  TfrxCustomPreview* preview = Report()->Preview();
  // A preview control assigned to the report is set aside for the run and put back afterwards, as
  // is the modal option. The run has to be modal because the lines after ShowReport take the
  // report back for designing.
  Report()->SetPreview(nullptr);
  po->Modal = true;
  try {
    Report()->ShowReport(true);
  } catch (const Exception&) {
    // A failed run has shown its errors already; the designer carries on.
  }
  Report()->Script()->ClearProgram(Report());
  if (preview != nullptr) Report()->SetPreview(preview);
  po->Modal = modal;
  RebuildPageTabs(index < 0 ? 0 : index);
  if (index < 0) SetPage(nullptr);
}

// --- closing and keys ---

bool TfrxDesignerForm::CloseQuery() {
  // While a script runs, RunScript and possibly the waiting loop of StopOnLine are still active
  // inside this window, so it must not close under them.
  if (FScriptRunning) return false;
  ScriptLines();
  TfrxDesigner* d = TfrxDesigner::Current();
  // A report that is itself being designed is saved with its owner, not from here.
  if ((d != nullptr && !d->CloseQuery) || !Modified() || Report()->ComponentState().Contains(csDesigning) ||
      !IsAllowed(drDontSaveReport))
    return TfrxCustomDesigner::CloseQuery();
  int answer = 0;
  if (!AskSaveChanges(answer)) return false;
  if (IsPreviewDesigner()) {
    // In a preview designer nothing is saved here: after Yes the changed mark stays set, after No
    // it is cleared, which keeps the two answers apart for whoever opened the window.
    if (answer == IDNO) MarkModified(false);
  } else if (answer == IDYES && !SaveReport(false, true)) {
    // Nothing was saved (the save dialog cancelled, the file not written): closing now would
    // lose the changes the user just asked to keep.
    return false;
  }
  return TfrxCustomDesigner::CloseQuery();
}

void TfrxDesignerForm::DoShow() {
  TfrxCustomDesigner::DoShow();
  // The page shown takes the keys from the start, as it does when a page is shown later;
  // the form would otherwise give them to its first box (the zoom box), whose text the
  // clipboard keys would then edit.
  if (ActiveControl() == nullptr) {
    TWinControl* first = Page() == nullptr ? static_cast<TWinControl*>(FCodeWindow)
                                           : (FDialogForm == nullptr ? FScrollBox : nullptr);
    if (first != nullptr && first->CanFocus()) SetActiveControl(first);
  }
}

void TfrxDesignerForm::DoClose(TCloseAction& Action) {
  TfrxCustomDesigner::DoClose(Action);
  // Closing hides the window instead of destroying it; the closed mark tells its owner that the
  // work is finished.
  Action = caHide;
  SetClosed(true);
}

// On a dialog page the workspace sits in the dialog's form and may lack the focus, so keys
// reaching the designer are passed to it. The inspector's value box keeps its own keys.
bool TfrxDesignerForm::KeysGoToWorkspace() const {
  if (FDialogForm == nullptr) return false;
  TWinControl* active = const_cast<TfrxDesignerForm*>(this)->ActiveControl();
  if (active == nullptr) return true;
  // The workspace (or its text editor) takes its keys itself.
  return active != FInspector->Edit1 && active != FWorkspace && !FWorkspace->ContainsControl(active);
}

void TfrxDesignerForm::KeyDown(Word& Key, TShiftState Shift) {
  if (KeysGoToWorkspace()) {
    FWorkspace->KeyDown(Key, Shift);
    if (Key == 0) return;
  }
  TWinControl* active = ActiveControl();
  // A combo box can give the focus to an edit field inside it, so a parent match counts as being
  // in the box.
  auto inside = [active](TWinControl* C) { return active != nullptr && (active == C || active->Parent() == C); };
  if (Key == VK_RETURN && inside(FScaleCB)) {
    Key = 0;
    try {
      ApplyScaleText(FScaleCB->Text());
    } catch (const EConvertError&) {
      // A zoom that is no number changes nothing: the user is told and types again.
      frxErrorMessage("缩放比例必须是数字。");
      if (FScaleCB->CanFocus()) FScaleCB->SetFocus();
      FScaleCB->SelectAll();
      return;
    }
    if (FScrollBox->CanFocus()) FScrollBox->SetFocus();
    return;
  }
  if (Key == VK_RETURN && inside(FFontSizeCB)) {
    // The key is cleared before the work, so Enter is used up however the conversion ends.
    Key = 0;
    try {
      ToolButtonClick(FFontSizeCB);
    } catch (const EConvertError&) {
      // A size that is no whole number changes nothing: the user is told and types again.
      frxErrorMessage("字号必须是整数。");
      if (FFontSizeCB->CanFocus()) FFontSizeCB->SetFocus();
      FFontSizeCB->SelectAll();
    }
    return;
  }
  // In a text box (the inspector's value, the in-place text editor, a tool bar's box) the
  // clipboard keys edit its text, not the page's objects.
  const bool typing = dynamic_cast<TCustomEdit*>(active) != nullptr || dynamic_cast<TCustomComboBox*>(active) != nullptr;
  if (Page() != nullptr && !typing) {
    if (Key == VK_INSERT && Shift.Contains(ssShift)) {
      PasteObjects();
      Key = 0;
    } else if (Key == VK_INSERT && Shift.Contains(ssCtrl)) {
      CopySelection();
      Key = 0;
    } else if (Key == VK_DELETE && Shift.Contains(ssShift)) {
      CutSelection();
      Key = 0;
    }
  }
  bool plain = !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && !Shift.Contains(ssShift);
  // The debugger keys: F9 runs, F7 and F8 step, F4 and F5 run to the caret's line, Ctrl+F2 stops
  // and Ctrl+F7 evaluates. A key that was used is set to 0, which keeps the base class from
  // handling it again.
  if (Key == 'E' && Shift.Contains(ssCtrl)) {
    // Left for the code like by its tab: the page comes back where it was scrolled.
    StoreScrollPosition();
    RebuildPageTabs(-1);
    Key = 0;
  } else if (Key == VK_F9 && plain) {
    RunScript(false);
    Key = 0;
  } else if ((Key == VK_F7 || Key == VK_F8) && plain) {
    RunScript(true);
    Key = 0;
  } else if ((Key == VK_F4 || Key == VK_F5) && plain) {
    RunToCaret();
    Key = 0;
  } else if (Key == VK_F2 && Shift.Contains(ssCtrl)) {
    StopScript();
    Key = 0;
  } else if (Key == VK_F7 && Shift.Contains(ssCtrl)) {
    Evaluate();
    Key = 0;
  }
  if (Key != 0) TfrxCustomDesigner::KeyDown(Key, Shift);
}

void TfrxDesignerForm::KeyUp(Word& Key, TShiftState Shift) {
  if (KeysGoToWorkspace()) {
    FWorkspace->KeyUp(Key, Shift);
    if (Key == 0) return;
  }
  TfrxCustomDesigner::KeyUp(Key, Shift);
}

void TfrxDesignerForm::KeyPress(char32_t& Key) {
  if (KeysGoToWorkspace()) {
    FWorkspace->KeyPress(Key);
    if (Key == 0) return;
  }
  TfrxCustomDesigner::KeyPress(Key);
}

// --- settings ---

bool TfrxDesignerForm::ShowGrid() const { return FWorkspace->ShowGrid(); }

void TfrxDesignerForm::SetWorkspaceColor(TColor Value) {
  FWorkspaceColor = Value;
  // A dialog page shows in its own colour.
  if (FDialogForm == nullptr) FWorkspace->SetColor(Value);
}

void TfrxDesignerForm::SetToolsColor(TColor Value) {
  FToolsColor = Value;
  FInspector->SetColor(Value);
  for (TForm* window : {FDataTree, FReportTree})
    if (auto* tool = dynamic_cast<IfrxDesignerToolWindow*>(window)) tool->SetColor(Value);
}

// Reads the stored settings, or the defaults when there is no store, when it holds no zoom, or
// when ForceDefault is set. The constructor passes false and also restores window places and tool
// bars; restoring the defaults from the options dialog passes true and leaves the layout alone.
void TfrxDesignerForm::LoadSettings(bool ForceDefault) {
  std::unique_ptr<TCustomIniFile> store;
  auto useDefaults = [&store] {
    auto ini = std::make_unique<TMemIniFile>(String());
    String all = kDefaultLayout, section;
    // Splits the layout text at its semicolons. A part in brackets names the section for the parts
    // after it, so "[Form.TfrxDataTreeForm];Width=143" writes Width with 143 into that section.
    for (size_t start = 0; start <= all.size();) {
      size_t end = all.find(';', start);
      if (end == String::npos) end = all.size();
      String l = all.substr(start, end - start);
      start = end + 1;
      if (!l.empty() && l.front() == '[') {
        section = l.substr(1, l.size() - 2);
      } else if (size_t eq = l.find('='); eq != String::npos) {
        ini->WriteString(section, l.substr(0, eq), l.substr(eq + 1));
      }
    }
    store = std::move(ini);
  };
  try {
    store = Report()->GetIniFile();
  } catch (const Exception&) {
    store.reset();
  }
  // SaveSettings writes the zoom with the other settings, and it is at least 0.01. A zero
  // therefore means that the window's settings were not stored yet.
  if (!store || ForceDefault || store->ReadFloat(kSection, "Scale", 0) == 0) useDefaults();
  auto read = [this](TCustomIniFile* S) {
    int split = S->ReadInteger("Form.TfrxObjectInspector", "SplitPos", FInspector->Width() / 2);
    FInspector->SetSplitterPos(split);
    FInspector->SetHintPanelHeight(S->ReadInteger("Form.TfrxObjectInspector", "Split1Pos", 65));
    SetScale(S->ReadFloat(kSection, "Scale", 0.75));
    FWorkspace->SetShowGrid(S->ReadBool(kSection, "ShowGrid", true));
    GridAlign = S->ReadBool(kSection, "GridAlign", true);
    if (auto* b = dynamic_cast<TSpeedButton*>(FormatControl("ShowGridB"))) b->SetDown(FWorkspace->ShowGrid());
    if (auto* b = dynamic_cast<TSpeedButton*>(FormatControl("AlignToGridB"))) b->SetDown(GridAlign);
    FWorkspace->GridAlign = GridAlign;
    ShowRulers = S->ReadBool(kSection, "ShowRulers", true);
    FTopRuler->SetVisible(ShowRulers);
    FLeftRuler->SetVisible(ShowRulers);
    MenuItem("ShowRulersMI")->SetChecked(ShowRulers);
    ShowGuides = S->ReadBool(kSection, "ShowGuides", true);
    FWorkspace->SetShowGuides(ShowGuides);
    MenuItem("ShowGuidesMI")->SetChecked(ShowGuides);
    static const double kGridDefaults[4] = {0.1, 0.1, 4, 4};
    for (int i = 0; i < 4; ++i) {
      // A missing or zero grid size takes its default. The loop has to come before SetUnits below,
      // which derives the workspace's grid from these sizes.
      double g = S->ReadFloat(kSection, "Grid" + IntToStr(i + 1), 0);
      GridSizes[i] = g == 0 ? kGridDefaults[i] : g;
    }
    int units = S->ReadInteger(kSection, "Units", 0);
    if (units < 0 || units > 3) units = 0;
    PreferredUnits = static_cast<Byte>(units);
    SetUnits(PreferredUnits);
    ScriptFontName = S->ReadString(kSection, "ScriptFontName", "Courier New");
    ScriptFontSize = S->ReadInteger(kSection, "ScriptFontSize", 10);
    FCodeWindow->Font()->SetName(ScriptFontName);
    FCodeWindow->Font()->SetSize(ScriptFontSize);
    MemoFontName = S->ReadString(kSection, "MemoFontName", "Arial");
    MemoFontSize = S->ReadInteger(kSection, "MemoFontSize", 10);
    UseObjectFont = S->ReadBool(kSection, "UseObjectFont", true);
    SetWorkspaceColor(static_cast<TColor>(S->ReadInteger(kSection, "WorkspaceColor", static_cast<int>(clWindow))));
    SetToolsColor(static_cast<TColor>(S->ReadInteger(kSection, "ToolsColor", static_cast<int>(clWindow))));
    FWorkspace->GridLCD = S->ReadBool(kSection, "GridLCD", false);
    EditAfterInsert = S->ReadBool(kSection, "EditAfterInsert", false);
    TStringList recent;
    recent.SetCommaText(S->ReadString(kSection, "RecentFiles", ""));
    FRecentFiles.clear();
    for (int i = 0; i < recent.Count(); ++i)
      if (!recent.Strings(i).empty()) FRecentFiles.push_back(recent.Strings(i));
    while (FRecentFiles.size() > 8) FRecentFiles.erase(FRecentFiles.begin());
    FWorkspace->FreeBands = S->ReadBool(kSection, "FreeBands", false);
    FWorkspace->BandsGap = S->ReadInteger(kSection, "BandsGap", 4);
    FWorkspace->SetShowBandCaptions(S->ReadBool(kSection, "ShowBandCaptions", true));
  };
  try {
    read(store.get());
  } catch (const Exception&) {
    useDefaults();
    // A value that cannot be read may stop the first pass halfway. Reading again from the defaults
    // sets each of these settings anew, so no mixture of the two remains.
    read(store.get());
  }
  if (!ForceDefault) {
    // The report model shows the window itself.
    store->WriteBool(kSection, "Visible", false);
    RestoreFormState(store.get(), this);
    // A tool window goes back onto the site it was left on, or floats where it was; a site
    // is as wide as the widest window it takes.
    std::map<TfrxDockSite*, int> widths;
    auto restore = [&](TForm* Window) {
      if (Window == nullptr) return;
      const String section = "Form." + String(Window->ClassType()->Name);
      const int width = store->ReadInteger(section, "Width", Window->Width());
      // One that was left floating floats again, where it was.
      if (store->ValueExists(section, "Dock") && store->ReadString(section, "Dock", "").empty() &&
          Window->HostDockSite() != nullptr) {
        Window->ManualFloat(Bounds(store->ReadInteger(section, "Left", Window->Left()),
                                   store->ReadInteger(section, "Top", Window->Top()), width,
                                   store->ReadInteger(section, "Height", Window->Height())));
      }
      try {
        RestoreFormState(store.get(), Window);
      } catch (const Exception&) {
        return;  // a site name of something else leaves the window where it is
      }
      // Windows on one site share its width, so the widest stored one is kept. Widths of 200 and
      // 159 on the same site give 200.
      if (auto* site = dynamic_cast<TfrxDockSite*>(Window->HostDockSite())) widths[site] = std::max(widths[site], width);
    };
    restore(FInspector);
    if (!IsPreviewDesigner()) {
      restore(FDataTree);
      restore(FReportTree);
    }
    // The stored width may be narrower than the windows are now, which the site's own
    // sizing would not follow: it is set with that off.
    for (auto [site, width] : widths) {
      if (width <= 0) continue;
      site->SetAutoSize(false);
      site->SetWidth(width);
      site->SetAutoSize(true);
    }
  }
  // A bar that floats stays above this window: its window needs this one's to belong to.
  HandleNeeded();
  // A damaged placement leaves the bar where it was. Restoring the default settings keeps
  // the bars as the user has them.
  if (!ForceDefault) {
    for (TfrxToolBar* bar : {FStandardTB, FTextTB, FFrameTB, FAlignTB, FExtraToolsTB}) {
      try {
        RestoreToolBarState(store.get(), bar);
      } catch (const Exception&) {
        bar->SetVisibleState(true);
      }
    }
  }
  // How the windows on each site share it, as they were left.
  if (!IsPreviewDesigner()) {
    // Comes after the windows are back on their sites, because it divides the room among those
    // present. A site whose stored division cannot be read keeps the one it has.
    for (TfrxDockSite* site : {FLeftDockSite1, FLeftDockSite2, FRightDockSite}) {
      try {
        RestoreDockState(store.get(), site);
      } catch (const Exception&) {
      }
    }
  }
  for (TfrxDock* dock : {FDockTop, FDockRight, FDockBottom}) dock->AdjustBounds();
}

void TfrxDesignerForm::SaveSettings() {
  std::unique_ptr<TCustomIniFile> store = Report()->GetIniFile();
  // On a dialog or dot-matrix page the current unit is that page's own. Going back to the
  // preferred one first makes the Units entry written below the user's choice.
  SetUnits(PreferredUnits);
  store->WriteInteger("Form.TfrxObjectInspector", "SplitPos", FInspector->SplitterPos());
  store->WriteFloat(kSection, "Scale", FScale);
  store->WriteBool(kSection, "ShowGrid", FWorkspace->ShowGrid());
  store->WriteBool(kSection, "GridAlign", GridAlign);
  store->WriteBool(kSection, "ShowRulers", ShowRulers);
  store->WriteBool(kSection, "ShowGuides", ShowGuides);
  for (int i = 0; i < 4; ++i) store->WriteFloat(kSection, "Grid" + IntToStr(i + 1), GridSizes[i]);
  store->WriteInteger(kSection, "Units", FUnits);
  store->WriteString(kSection, "ScriptFontName", ScriptFontName);
  store->WriteInteger(kSection, "ScriptFontSize", ScriptFontSize);
  store->WriteString(kSection, "MemoFontName", MemoFontName);
  store->WriteInteger(kSection, "MemoFontSize", MemoFontSize);
  store->WriteBool(kSection, "UseObjectFont", UseObjectFont);
  store->WriteInteger(kSection, "WorkspaceColor", static_cast<int>(FWorkspaceColor));
  store->WriteInteger(kSection, "ToolsColor", static_cast<int>(FToolsColor));
  store->WriteBool(kSection, "GridLCD", FWorkspace->GridLCD);
  store->WriteBool(kSection, "EditAfterInsert", EditAfterInsert);
  store->WriteBool(kSection, "LocalizedOI", false);
  TStringList recent;
  for (const String& f : FRecentFiles) recent.Add(f);
  store->WriteString(kSection, "RecentFiles", recent.CommaText());
  store->WriteBool(kSection, "FreeBands", FWorkspace->FreeBands);
  store->WriteInteger(kSection, "BandsGap", FWorkspace->BandsGap);
  store->WriteBool(kSection, "ShowBandCaptions", FWorkspace->ShowBandCaptions());
  SaveFormState(store.get(), this);
  for (TForm* window : {static_cast<TForm*>(FInspector), FDataTree, FReportTree})
    if (window != nullptr) SaveFormState(store.get(), window);
  store->WriteInteger("Form.TfrxObjectInspector", "Split1Pos", FInspector->GetHintPanelHeight());
  for (TfrxToolBar* bar : {FStandardTB, FTextTB, FFrameTB, FAlignTB, FExtraToolsTB}) SaveToolBarState(store.get(), bar);
  for (TfrxDockSite* site : {FLeftDockSite1, FLeftDockSite2, FRightDockSite}) SaveDockState(store.get(), site);
  store->UpdateFile();
}

// --- code page and debugger ---

void TfrxDesignerForm::UpdateScriptLanguage() {
  const String& lang = Report()->ScriptLanguage();
  FCodeWindow->SelectLanguage(lang);
  static const char* const kLanguages[4][2] = {
      {"PascalScript", "pas"}, {"D++Edadiv", "cpp"}, {"JScript", "js"}, {"DivazAzozev", "vb"}};
  // Filter 5 serves a language that is not in the table, with no default extension. Otherwise the
  // filter is the entry's place counted from 1, so JScript selects filter 3 and the extension js.
  int index = 5;
  String ext;
  for (int i = 0; i < 4; ++i)
    if (SameText(lang, kLanguages[i][0])) {
      index = i + 1;
      ext = kLanguages[i][1];
    }
  for (TOpenDialog* d : {FOpenScriptDialog, static_cast<TOpenDialog*>(FSaveScriptDialog)}) {
    d->SetFilterIndex(index);
    d->SetDefaultExt(ext);
  }
}

void TfrxDesignerForm::ChooseScriptLanguage(const String& Language) {
  int answer = MessageBox(frxResString("dsClearScript"), frxResString("mbConfirm"), MB_YESNO | MB_ICONQUESTION);
  if (answer != IDYES) {
    // The box already shows the new language when the question comes up; after a refusal it is set
    // back to the one the report still uses.
    FLangCB->SetItemIndex(FLangCB->Items()->IndexOf(Report()->ScriptLanguage()));
    return;
  }
  Report()->SetScriptLanguage(Language);
  TStringList script;
  frxNewScriptText(&script, Language);
  // The new language's starting text replaces the whole script. MarkModified then copies it into
  // the report and takes the snapshot, so Undo can bring the former code back.
  FCodeWindow->AssignLines(&script);
  UpdateScriptLanguage();
  MarkModified(true);
  if (Visible() && FCodeWindow->CanFocus()) FCodeWindow->SetFocus();
}

void TfrxDesignerForm::LoadScript(const String& FileName) {
  TStringList lines;
  lines.LoadFromFile(FileName);
  FCodeWindow->AssignLines(&lines);
  MarkModified(true);
}

void TfrxDesignerForm::SaveScript(const String& FileName) { FCodeWindow->FlushLines()->SaveToFile(FileName); }

// Starts the script through Preview, or, when it already runs, lets a paused one go on. The second
// case is reached from the waiting loop in StopOnLine: clearing FPaused ends that loop, and
// without Step the line handler is dropped first, so the script runs on without stopping.
void TfrxDesignerForm::RunScript(bool Step) {
  TfsScript* script = Report()->Script();
  if (FScriptRunning) {
    if (!Step) script->OnRunLine = nullptr;
    FPaused = false;
    return;
  }
  if (!IsAllowed(drDontPreviewReport)) return;
  if (Step) script->OnRunLine = [this](TfsScript*, const String&, const String& Pos) { StopOnLine(Pos); };
  else script->OnRunLine = nullptr;
  FScriptRunning = true;
  FFirstStep = true;
  // Puts the debugger back at rest on every way out, also after an error: no running mark, no line
  // handler and no stop line in the editor.
  struct TReset {
    TfrxDesignerForm* Form;
    ~TReset() {
      Form->FScriptRunning = false;
      Form->Report()->Script()->OnRunLine = nullptr;
      Form->FCodeWindow->MarkStopLine(-1);
    }
  } reset{this};
  try {
    Preview();
  } catch (const Exception&) {
    // The run's own errors were shown; the debugger is back at rest.
  }
}

void TfrxDesignerForm::RunToCaret() {
  // The target line is checked in StopOnLine, which passes over other lines. This works as a start
  // and also as a continuation from a pause, because RunScript handles both.
  FCodeWindow->SetRunToLine(FCodeWindow->CaretPosition().Y);
  RunScript(true);
}

// Called by the script before a line is run, with the position as "line:column". It holds the
// script by not returning: messages are handled here until a command clears FPaused or the
// application ends.
void TfrxDesignerForm::StopOnLine(const String& Position) {
  int line = 0, column = 0;
  size_t colon = Position.find(':');
  line = StrToIntDef(Position.substr(0, colon), 0);
  if (colon != String::npos) column = StrToIntDef(Position.substr(colon + 1), 0);
  if (FCodeWindow->RunToLine() >= 1 && FCodeWindow->RunToLine() != line) return;
  FCodeWindow->SetRunToLine(0);
  if (FFirstStep) {
    // Done at the first stop of a run, when the program has been compiled and can say which lines
    // are executable. The marks show where a stop is possible.
    for (int i = 1; i <= FCodeWindow->Lines()->Count(); ++i)
      FCodeWindow->ToggleLineMark(i, Report()->Script()->IsExecutableLine(i));
    FFirstStep = false;
  }
  TCustomForm* active = Screen != nullptr ? Screen->ActiveCustomForm() : nullptr;
  // The form that was active may be destroyed while the script is paused, so it is held by a
  // tracked reference and looked up again before it gets the focus back.
  TObjectRef activeRef(active);
  // A modal window opened by the run disables the others. The designer must take input again, or
  // no command could end the pause.
  SetEnabled(true);
  if (Visible()) SetFocus();
  FCodeWindow->MarkStopLine(line);
  FCodeWindow->MoveCaret(column, line);
  FPaused = true;
  while (FPaused && !Application->Terminated()) Application->HandleMessage();
  if (auto* f = activeRef.As<TCustomForm>(); f != nullptr && f != this && f->Visible()) f->SetFocus();
}

void TfrxDesignerForm::StopScript() {
  Report()->Script()->OnRunLine = nullptr;
  Report()->Script()->Terminate();
  Report()->SetTerminated(true);
  // Last, after the script and the report have been told to end: once the waiting loop is
  // released, the script finds the order to stop instead of going on.
  FPaused = false;
}

void TfrxDesignerForm::Evaluate() {
  TfrxEvaluateForm form(this);
  form.Script = Report()->Script();
  form.ShowModal();
}

void TfrxDesignerForm::NewItem() {
  if (!IsAllowed(drDontCreateReport)) return;
  auto form = std::make_unique<TfrxNewItemForm>(this);
  form->ShowModal();
}

// --- the report's dialogs ---

namespace {

// What the options dialog shows of a designer window, and back.
void FillDesignerOptions(TfrxDesignerForm* D, TfrxDesignerOptions& O) {
  TfrxPage* page = D->Page();
  // Dialog pages report grid 3 and dot-matrix pages grid 4; for the rest the number of the unit is
  // given, 0 to 2.
  O.GridType = page != nullptr && !IsReportPage(page) ? 3 : IsDMPPage(page) ? 4 : D->Units();
  O.Units = D->PreferredUnits;
  for (int i = 0; i < 4; ++i) O.GridSizes[i] = D->GridSizes[i];
  O.ShowGrid = D->Workspace()->ShowGrid();
  O.GridAlign = D->GridAlign;
  O.EditAfterInsert = D->EditAfterInsert;
  O.ShowBandCaptions = D->Workspace()->ShowBandCaptions();
  O.FreeBands = D->Workspace()->FreeBands;
  O.BandsGap = D->Workspace()->BandsGap;
  O.GridLCD = D->Workspace()->GridLCD;
  O.CodeFontName = D->ScriptFontName;
  O.CodeFontSize = D->ScriptFontSize;
  O.MemoFontName = D->MemoFontName;
  O.MemoFontSize = D->MemoFontSize;
  O.UseObjectFont = D->UseObjectFont;
  O.WorkspaceColor = D->WorkspaceColor();
  O.ToolsColor = D->ToolsColor();
}

void ApplyDesignerOptions(TfrxDesignerForm* D, const TfrxDesignerOptions& O) {
  // A size of zero or less is ignored and the former one stays, since the grid steps are
  // multiplied from it. The sizes are set before SetUnits at the end, which applies them.
  for (int i = 0; i < 4; ++i)
    if (O.GridSizes[i] > 0) D->GridSizes[i] = O.GridSizes[i];
  D->GridAlign = O.GridAlign;
  D->Workspace()->GridAlign = O.GridAlign;
  D->Workspace()->SetShowGrid(O.ShowGrid);
  D->EditAfterInsert = O.EditAfterInsert;
  D->Workspace()->SetShowBandCaptions(O.ShowBandCaptions);
  D->Workspace()->FreeBands = O.FreeBands;
  D->Workspace()->BandsGap = O.BandsGap;
  D->Workspace()->GridLCD = O.GridLCD;
  D->ScriptFontName = O.CodeFontName;
  D->ScriptFontSize = O.CodeFontSize;
  D->MemoFontName = O.MemoFontName;
  D->MemoFontSize = O.MemoFontSize;
  D->UseObjectFont = O.UseObjectFont;
  D->SetWorkspaceColor(O.WorkspaceColor);
  D->SetToolsColor(O.ToolsColor);
  D->CodeWindow()->Font()->SetName(O.CodeFontName);
  D->CodeWindow()->Font()->SetSize(O.CodeFontSize);
  if (O.Units >= 0 && O.Units <= 3) D->PreferredUnits = static_cast<Byte>(O.Units);
  // Dialog and dot-matrix pages keep their own units.
  TfrxPage* page = D->Page();
  bool own = page != nullptr && (!IsReportPage(page) || IsDMPPage(page));
  // Called even when the unit stays the same, because it also recomputes the grid from the sizes
  // changed above.
  D->SetUnits(own ? D->Units() : D->PreferredUnits);
  D->Workspace()->Invalidate();
}

}  // namespace

// The window answers the unit and the settings that the dialogs follow.
static void LinkDesignerSettings() {
  // The getter takes a designer of the base type. For one that is not this window it answers
  // pixels, and the options getter below answers false and leaves the options untouched.
  frxSetDesignerUnitsGetter([](TfrxCustomDesigner* Designer) {
    auto* d = dynamic_cast<TfrxDesignerForm*>(Designer);
    if (d == nullptr) return duPixels;
    static const TfrxDesignerUnits kUnits[4] = {duCM, duInches, duPixels, duChars};
    return kUnits[d->Units() > 3 ? 2 : d->Units()];
  });
  frxSetDesignerOptionsGetter([](TfrxCustomDesigner* Designer, TfrxDesignerOptions& Options) {
    auto* d = dynamic_cast<TfrxDesignerForm*>(Designer);
    if (d == nullptr) return false;
    FillDesignerOptions(d, Options);
    return true;
  });
}

void TfrxDesignerForm::EditReportData() {
  if (!IsAllowed(drDontEditReportData)) return;
  TfrxReportDataForm f(this);
  f.Report = Report();
  // Cancelling leaves the report unmarked and takes no undo step. After OK the data tree is
  // refreshed separately, since MarkModified updates the report tree but not the data tree.
  if (f.ShowModal() != mrOk) return;
  MarkModified(true);
  RefreshDataTree();
}

void TfrxDesignerForm::EditVariables() {
  if (!IsAllowed(drDontEditVariables)) return;
  TfrxVarEditorForm f(this, Report());
  if (f.ShowModal() != mrOk) return;
  MarkModified(true);
  RefreshDataTree();
}

void TfrxDesignerForm::EditStyles() {
  if (!IsAllowed(drDontChangeReportOptions)) return;
  TfrxStyleEditorForm f(this, Report());
  if (f.ShowModal() != mrOk) return;
  MarkModified(true);
  FillStyleList();
  UpdateControls();
}

void TfrxDesignerForm::EditReportOptions() {
  if (!IsAllowed(drDontChangeReportOptions)) return;
  TfrxReportEditorForm f(this);
  f.Report = Report();
  if (f.ShowModal() != mrOk) return;
  MarkModified(true);
}

void TfrxDesignerForm::EditPageSettings() {
  auto* page = dynamic_cast<TfrxReportPage*>(Page());
  // A subreport's page takes its size from the page that holds the subreport.
  if (page == nullptr || !IsAllowed(drDontChangePageOptions) || SubreportOf(Report(), page) != nullptr) return;
  TfrxPageEditorForm f(this, this);
  f.Page = page;
  if (f.ShowModal() != mrOk) return;
  MarkModified(true);
  // Shows the page again so that new paper, margins and design height reach the workspace.
  SetPage(page);
}

void TfrxDesignerForm::EditDesignerOptions() {
  TfrxOptionsEditor f(this);
  FillDesignerOptions(this, f.Options);
  // Applied at once while the dialog is open, so the defaults remain even if the dialog is then
  // cancelled.
  f.OnRestoreDefaults = [this] { LoadSettings(true); };
  if (f.ShowModal() != mrOk) return;
  ApplyDesignerOptions(this, f.Options);
  // ApplyDesignerOptions ends in SetUnits, which sets the ordinary pixel grid; a dialog page needs
  // its own grid put back.
  if (Page() != nullptr && !IsReportPage(Page())) UseDialogGrid();
}

void TfrxDesignerForm::EditTabOrder() {
  if (Page() == nullptr || IsReportPage(Page())) return;
  TfrxTabOrderEditorForm f(this, this);
  const bool ok = f.ShowModal() == mrOk;
  if (ok) MarkModified(true);
  // The workspace walks the objects in the list's order: let it follow the page's.
  ReloadPageObjects();
}

void TfrxDesignerForm::EditHighlight() {
  // The first selected object is edited; a selection led by anything but a text object
  // has no highlight to show.
  if (SelectedObjects().empty()) return;
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(SelectedObjects().front());
  if (memo == nullptr) return;
  TfrxHighlightEditorForm f(this, this);
  f.MemoView = memo;
  if (f.ShowModal() != mrOk) return;
  // The other selected text objects receive the first one's highlight; objects of another kind in
  // the selection are passed over.
  for (TfrxComponent* c : SelectedObjects())
    if (auto* other = dynamic_cast<TfrxMemoView*>(c); other != nullptr && other != memo)
      other->SetHighlight(memo->Highlight());
  MarkModified(true);
}

// On the code tab a double click inserts the selected node's expression at the caret. On a page it
// opens the report's data dialog, and just when the data tab is in front and the report has no
// data set yet; otherwise it does nothing.
void TfrxDesignerForm::DataTreeDoubleClick() {
  auto* tree = dynamic_cast<TfrxDataTreeForm*>(FDataTree);
  if (tree == nullptr) return;
  if (Page() == nullptr) {
    String expr = tree->SelectedExpression();
    if (expr.empty()) return;
    FCodeWindow->ReplaceSelection(expr);
    if (FCodeWindow->CanFocus()) FCodeWindow->SetFocus();
    return;
  }
  if (tree->DataTabActive() && Report()->DataSets()->Count() == 0) EditReportData();
}

