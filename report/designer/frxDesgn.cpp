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
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DialogService.h"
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

TRAVEL_IMPLEMENT_CLASS(TfrxDesigner, TComponent)

namespace {

// A tool button shows picture Index of an image list: the picture, and beside it the
// disabled companion when there is one, on the key colour the button leaves out.
void ShowPicture(TSpeedButton* Button, TImageList* Images, TImageList* Disabled, int Index) {
  if (Index < 0 || Index >= Images->Count()) return;
  const bool pair = Disabled != nullptr && Index < Disabled->Count();
  TBitmap glyph(Images->Width() * (pair ? 2 : 1), Images->Height());
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(Rect(0, 0, glyph.Width(), glyph.Height()));
  Images->Draw(glyph.Canvas(), 0, 0, Index);
  if (pair) Disabled->Draw(glyph.Canvas(), Images->Width(), 0, Index);
  glyph.SetTransparentColor(clFuchsia);
  Button->SetGlyph(&glyph);
  Button->SetNumGlyphs(pair ? 2 : 1);
  Button->SetCaption("");
}

void ShowButtonPicture(TSpeedButton* Button, int Index) {
  ShowPicture(Button, frxGetResources()->ButtonImages(), frxGetResources()->DisabledButtonImages(), Index);
}

}  // namespace
TRAVEL_IMPLEMENT_CLASS(TfrxDesignerForm, TfrxCustomDesigner)

namespace {

TfrxDesigner*& CurrentDesigner() {
  static TfrxDesigner* current = nullptr;
  return current;
}

TfrxDesignerToolMaker& DataTreeMaker() {
  static TfrxDesignerToolMaker maker;
  return maker;
}

TfrxDesignerToolMaker& ReportTreeMaker() {
  static TfrxDesignerToolMaker maker;
  return maker;
}

TfrxExpressionEditorMaker& ExpressionEditorMaker() {
  static TfrxExpressionEditorMaker maker;
  return maker;
}

// The report opens this window when it is asked to design.
const bool kDesgnRegistered = [] {
  frxSetDesignerMaker([](TfrxReport* Report, bool PreviewDesigner) -> TfrxCustomDesigner* {
    return new TfrxDesignerForm(nullptr, Report, PreviewDesigner);
  });
  return true;
}();

const char* const kSection = "Form.TfrxDesignerForm";

// The layout of a first run: the window maximized, editors open after insertion, the
// alignment and extra tool bars hidden.
const char* const kDefaultLayout =
    "[Form.TfrxObjectInspector];Width=159;SplitPos=75;Split1Pos=65;Dock=LeftDockSite2;"
    "[Form.TfrxDesignerForm];EditAfterInsert=1;Maximized=1;[Form.TfrxDataTreeForm];Width=143;"
    "Dock=RightDockSite;[Form.TfrxReportTreeForm];Width=159;Dock=LeftDockSite2;"
    "[ToolBar.AlignTB];Visible=0;[ToolBar.ExtraToolsTB];Visible=0";

// What an empty tool window site keeps of its width: an edge to drop a window on.
constexpr int kEmptyDockSiteWidth = 4;

int RoundEven(double V) { return static_cast<int>(std::nearbyint(V)); }

bool IsReportPage(TfrxPage* Page) { return dynamic_cast<TfrxReportPage*>(Page) != nullptr; }
bool IsDMPPage(TfrxPage* Page) { return dynamic_cast<TfrxDMPPage*>(Page) != nullptr; }

// A subreport object of the report that shows the page, or none.
TfrxSubreport* SubreportOf(TfrxReport* Report, TfrxPage* Page) {
  if (Page == nullptr) return nullptr;
  for (TfrxComponent* c : Report->AllObjects())
    if (auto* s = dynamic_cast<TfrxSubreport*>(c); s != nullptr && s->Page() == Page) return s;
  return nullptr;
}

bool IsDialogObject(TfrxComponent* C) {
  return dynamic_cast<TfrxDialogControl*>(C) != nullptr || dynamic_cast<TfrxDialogComponent*>(C) != nullptr;
}

bool ClassIsDialogItem(TClass C) {
  return C != nullptr &&
         (C->InheritsFrom(TfrxDialogControl::StaticClass()) || C->InheritsFrom(TfrxDialogComponent::StaticClass()));
}

String FileNamePart(const String& Name) {
  size_t p = Name.find_last_of("/\\");
  return p == String::npos ? Name : Name.substr(p + 1);
}

// The name with its extension (after the last dot of the file part) replaced.
String ChangeFileExt(const String& Name, const String& Ext) {
  size_t slash = Name.find_last_of("/\\");
  size_t dot = Name.rfind('.');
  if (dot == String::npos || (slash != String::npos && dot < slash)) return Name + Ext;
  return Name.substr(0, dot) + Ext;
}

}  // namespace

// --- designer component ---

TfrxDesigner::TfrxDesigner(TComponent* AOwner) : TComponent(AOwner) { CurrentDesigner() = this; }

TfrxDesigner::~TfrxDesigner() { CurrentDesigner() = nullptr; }

TfrxDesigner* TfrxDesigner::Current() { return CurrentDesigner(); }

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
  frxSetDataTreeMaker([](TfrxDesignerForm* Designer) -> TForm* {
    auto* tree = new TfrxDataTreeForm(Designer, Designer->Report());
    // In the designer the tree offers inserting the field, its caption or both.
    tree->CBPanel->SetVisible(true);
    tree->OnDblClick = [Designer](TObject*) { Designer->DataTreeDoubleClick(); };
    return tree;
  });
  frxSetReportTreeMaker([](TfrxDesignerForm* Designer) -> TForm* {
    auto* tree = new TfrxReportTreeForm(Designer, Designer);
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

void TSampleFormat::TakeFrom(TObject* Object) {
  auto* c = dynamic_cast<TfrxComponent*>(Object);
  if (c == nullptr) return;
  // Copying across classes reads only what the sample knows.
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(c);
  if (memo != nullptr) {
    FMemo->SetColor(memo->Color());
    FMemo->SetFont(memo->Font());
    FMemo->Frame()->Assign(memo->Frame());
    FMemo->SetBrushStyle(memo->BrushStyle());
    FMemo->SetHAlign(memo->HAlign());
    FMemo->SetVAlign(memo->VAlign());
    FMemo->SetLineSpacing(memo->LineSpacing());
    FMemo->SetParentFont(memo->ParentFont());
  } else {
    FMemo->SetFont(c->Font());
    FMemo->SetParentFont(c->ParentFont());
  }
  FMemo->SetFlowTo(nullptr);
}

// --- the window ---

static void LinkDesignerSettings();

TfrxDesignerForm::TfrxDesignerForm(TComponent* AOwner, TfrxReport* AReport, bool APreviewDesigner)
    : TfrxCustomDesigner(AOwner, AReport, APreviewDesigner) {
  frxRegisterDesignerTexts();
  static const bool linked = (LinkDesignerSettings(), true);
  (void)linked;
  SetCaption("Designer");
  SetKeyPreview(true);
  SetBounds(0, 0, 1000, 720);
  FScrollPositions.assign(256, String());

  CreateMenus();
  CreateToolbars();
  CreateFormatToolbars();

  FStatusBar = new TStatusBar(this);
  FStatusBar->SetName("StatusBar");
  FStatusBar->SetParent(this);
  FStatusBar->SetAlign(alBottom);
  int widths[3] = {75, 230, 50};
  for (int w : widths) FStatusBar->Panels()->Add()->SetWidth(w);
  FStatusBar->Panels()->Items(1)->SetStyle(psOwnerDraw);
  FStatusBar->OnDrawPanel = [this](TStatusBar*, TStatusPanel* Panel, const TRect& R) { DrawStatusPanel(Panel, R); };
  FStatusBar->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int) {
    FUnitsPanelClicked = X < FStatusBar->Panels()->Items(0)->Width();
  };
  // A double click on the unit's name goes on to the next unit (centimetres, inches,
  // pixels); dialog and dot-matrix pages keep theirs.
  FStatusBar->OnDblClick = [this](TObject*) {
    if (!FUnitsPanelClicked || FWorkspace->GridType() == 3 || FWorkspace->GridType() == 4) return;
    Byte next = FUnits == 0 ? 1 : FUnits == 1 ? 2 : 0;
    SetUnits(next);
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

  // The tool windows dock on three sites: one at the window's left edge, one on each side
  // of the pages. A site is as wide as the tool windows in it.
  auto dockSite = [this](const char* Name, TAlign Align) {
    auto* site = new TfrxDockSite(this);
    site->SetName(Name);
    site->SetParent(this);
    site->SetAlign(Align);
    site->OnUnDock = [this, site](TObject*, TControl* Client, TWinControl*, bool&) { FitDockSite(site, Client); };
    FitDockSite(site);
    return site;
  };
  FLeftDockSite1 = dockSite("LeftDockSite1", alLeft);

  FObjectsTB = new TPanel(this);
  FObjectsTB->SetName("ObjectsTB1");
  FObjectsTB->SetParent(this);
  FObjectsTB->SetAlign(alLeft);
  FObjectsTB->SetWidth(31);
  FObjectsTB->SetCaption("");

  FLeftDockSite2 = dockSite("LeftDockSite2", alLeft);
  // Left to right: the edge site, the palette, then the site beside the pages.
  FLeftDockSite2->SetLeft(FObjectsTB->Left() + FObjectsTB->Width() + 1);
  FRightDockSite = dockSite("RightDockSite", alRight);

  FTab = new TTabControl(this);
  FTab->SetName("Tab");
  FTab->SetParent(this);
  FTab->SetAlign(alClient);
  FTab->SetMultiLine(true);
  FTab->OnChanging = [this](TObject*, bool& Allow) { TabChanging(Allow); };
  FTab->OnChange = [this](TObject*) { TabChange(); };
  FTabPopup = new TPopupMenu(this);
  FTabPopup->SetName("TabPopup");
  struct TTabItem {
    const char* Caption;
    std::function<void()> Run;
  } tabItems[] = {{"New Page", [this] { NewPage(); }},
                  {"New Dialog", [this] { NewDialog(); }},
                  {"Delete Page", [this] { DeletePage(); }},
                  {"Page Settings...", nullptr}};
  for (const TTabItem& t : tabItems) {
    auto* m = new TMenuItem(this);
    m->SetCaption(t.Caption);
    if (t.Run) m->OnClick = [run = t.Run](TObject*) { run(); };
    FTabPopup->Items()->Add(m);
  }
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
  FTab->OnDragOver = [this](TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
    Accept = Source == FTab;
  };
  FTab->OnDragDrop = [this](TObject*, TObject*, int X, int Y) { MovePageTab(FTab->IndexOfTabAt(X, Y)); };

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
  FTopRuler->SetCursor(crVSplit);
  FLeftRuler = new TfrxRuler(this);
  FLeftRuler->SetName("LeftRuler");
  FLeftRuler->SetParent(FScrollBoxPanel);
  FLeftRuler->SetAlign(alLeft);
  FLeftRuler->SetWidth(21);
  FLeftRuler->SetCursor(crHSplit);
  FScrollBox = new TfrxScrollBox(this);
  FScrollBox->SetName("ScrollBox");
  FScrollBox->SetParent(FScrollBoxPanel);
  FScrollBox->SetAlign(alClient);
  FScrollBox->SetColor(clGray);
  FScrollBox->HorzScrollBar()->SetMargin(10);
  FScrollBox->VertScrollBar()->SetMargin(10);
  FScrollBox->OnMouseWheel = [this](TObject*, TShiftState, int Delta, TPoint, bool& Handled) {
    TControlScrollBar* bar = FScrollBox->VertScrollBar();
    bar->SetPosition(bar->Position() + (Delta > 0 ? -16 : 16));
    Handled = true;
  };

  FCodePanel = new TPanel(this);
  FCodePanel->SetName("CodePanel");
  FCodePanel->SetParent(FTab);
  FCodePanel->SetAlign(alClient);
  FCodePanel->SetBevelOuter(bvNone);
  FCodePanel->SetCaption("");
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
  FLangCB->OnChange = [this](TObject*) {
    if (FLangCB->ItemIndex() >= 0) ChooseScriptLanguage(FLangCB->Items()->Strings(FLangCB->ItemIndex()));
  };
  int cx = 196;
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
    TfrxCustomDesigner::MarkModified(true);
    if (TMenuItem* save = Command("SaveCmd")) save->SetEnabled(IsAllowed(drDontSaveReport));
  };
  // A field or variable dragged from the data tree lands at the caret as its expression.
  auto treeExpression = [this](TObject* Source) {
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
  FWorkspace->SetLists(&Objects(), &SelectedObjects());
  FWorkspace->SetPopupMenu(FPagePopup);
  FWorkspace->OnModified = [this](TObject* S) { NotifyModified(S); };
  FWorkspace->OnSelectionChange = [this](TObject* S) { NotifySelectionChanged(S); };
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
  for (const TToolPlace& p : places) {
    if (p.Window == nullptr) continue;
    if (p.Name != nullptr && p.Window->Name().empty()) p.Window->SetName(p.Name);
    p.Window->SetDragKind(dkDock);
    if (p.Site->DockClientCount() == 0) p.Site->SetWidth(p.Width);
    p.Window->ManualDock(p.Site, nullptr, alBottom);
    p.Window->Show();
  }

  FUndoBuffer = std::make_unique<TfrxUndoBuffer>();
  FClipboard = std::make_unique<TfrxClipboard>(this);
  FSampleFormat = std::make_unique<TSampleFormat>();
  FTimer = new TTimer(this);
  FTimer->SetInterval(1000);
  FTimer->SetOnTimer([this](TObject*) {
    if (TMenuItem* paste = Command("PasteCmd")) paste->SetEnabled(FClipboard->HoldsObjects() || Page() == nullptr);
  });
  FTimer->SetEnabled(true);

  if (IsPreviewDesigner()) {
    FSavedDesigner = TfrxDesigner::Current();
    FTempDesigner = std::make_unique<TfrxDesigner>();
    FTempDesigner->Restrictions = TfrxDesignerRestrictions::FromInt(950);
    FObjectBandB->SetEnabled(false);
  }

  frxGetResources()->ApplyToForm(this);
  // A tool bar's name is its hint; the bar itself shows only its buttons.
  for (TPanel* bar : {FStandardTB, FTextTB, FFrameTB, FAlignTB, FExtraToolsTB}) bar->SetHint(bar->Caption());
  LoadSettings(false);
  int lang = FLangCB->Items()->IndexOf(Report()->ScriptLanguage());
  FLangCB->SetItemIndex(lang);
  FCodeWindow->AssignLines(Report()->ScriptText());
  UpdateScriptLanguage();
  FCodeWindow->SetModified(false);
  ApplyRestrictions();
  FillStyleList();
  BuildWizardButtons();
  FUndoBuffer->PushUndoSnapshot(Report());
  RebuildPageTabs(0);
  UpdateCaption();
  AddRecentFile(String());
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
    delete *window;
    *window = nullptr;
  }
  delete FInspector;
  FInspector = nullptr;
  if (FTempDesigner) {
    FTempDesigner.reset();
    CurrentDesigner() = FSavedDesigner;
  }
  if (FTimer != nullptr) FTimer->SetEnabled(false);
}

// --- menus and tool bars ---

namespace {

struct TCommandDef {
  const char* Name;
  const char* Caption;
  Word Key;
  bool Ctrl;
};

}  // namespace

TMenuItem* TfrxDesignerForm::Command(const String& Name) const {
  return dynamic_cast<TMenuItem*>(const_cast<TfrxDesignerForm*>(this)->FindComponent(Name));
}

void TfrxDesignerForm::CreateMenus() {
  FMainMenu = new TMainMenu(this);
  FMainMenu->SetName("MainMenu");
  auto top = [this](const char* Name, const char* Caption) {
    auto* m = new TMenuItem(this);
    m->SetName(Name);
    m->SetCaption(Caption);
    FMainMenu->Items()->Add(m);
    return m;
  };
  auto add = [this](TMenuItem* Menu, const TCommandDef& D, std::function<void()> Run) {
    auto* m = new TMenuItem(this);
    if (D.Name[0] != 0) m->SetName(D.Name);
    m->SetCaption(D.Caption);
    if (D.Key != 0) m->SetShortCut(ShortCut(D.Key, D.Ctrl ? TShiftState{ssCtrl} : TShiftState{}));
    if (Run) m->OnClick = [Run](TObject*) { Run(); };
    Menu->Add(m);
    return m;
  };
  auto sep = [this](TMenuItem* Menu, const char* Name = "") {
    auto* m = new TMenuItem(this);
    if (Name[0] != 0) m->SetName(Name);
    m->SetCaption("-");
    Menu->Add(m);
    return m;
  };

  FFileMenu = top("FileMenu", "&File");
  add(FFileMenu, {"NewItemCmd", "New...", 0, false}, [this] { NewItem(); });
  add(FFileMenu, {"NewReportCmd", "New Report", 0, false}, [this] { NewReport(); });
  add(FFileMenu, {"NewPageCmd", "New Page", 0, false}, [this] { NewPage(); });
  add(FFileMenu, {"NewDialogCmd", "New Dialog", 0, false}, [this] { NewDialog(); });
  sep(FFileMenu);
  add(FFileMenu, {"OpenCmd", "Open...", 'O', true}, [this] { OpenReport(); });
  add(FFileMenu, {"SaveCmd", "Save", 'S', true}, [this] { SaveReport(false); });
  add(FFileMenu, {"SaveAsCmd", "Save As...", 0, false}, [this] { SaveReport(true); });
  sep(FFileMenu);
  add(FFileMenu, {"PreviewCmd", "Preview", 'P', true}, [this] { Preview(); });
  add(FFileMenu, {"PageSettingsCmd", "Page Settings...", 0, false}, [this] { EditPageSettings(); });
  FSepMI11 = sep(FFileMenu, "SepMI11");
  FSepMI4 = sep(FFileMenu, "SepMI4");
  auto* exitItem = add(FFileMenu, {"ExitCmd", "Exit", 0, false}, [this] { Close(); });
  exitItem->SetShortCut(ShortCut('X', TShiftState{ssAlt}));

  TMenuItem* edit = top("EditMenu", "&Edit");
  add(edit, {"UndoCmd", "Undo", 'Z', true}, [this] { Undo(); });
  add(edit, {"RedoCmd", "Redo", 0, false}, [this] { Redo(); });
  sep(edit);
  add(edit, {"CutCmd", "Cut", 'X', true}, [this] { CutSelection(); });
  add(edit, {"CopyCmd", "Copy", 'C', true}, [this] { CopySelection(); });
  add(edit, {"PasteCmd", "Paste", 'V', true}, [this] { PasteObjects(); });
  add(edit, {"DeleteCmd", "Delete", 0, false}, [this] { DeleteSelection(); });
  add(edit, {"DeletePageCmd", "Delete Page", 0, false}, [this] { DeletePage(); });
  add(edit, {"SelectAllCmd", "Select All", 'A', true}, [this] { SelectAll(); });
  add(edit, {"GroupCmd", "Group", 0, false}, [this] { FWorkspace->GroupSelected(); });
  add(edit, {"UngroupCmd", "Ungroup", 0, false}, [this] { FWorkspace->UngroupSelected(); });
  add(edit, {"EditCmd", "Edit...", 0, false}, [this] { FWorkspace->EditSelected(); });
  sep(edit);
  add(edit, {"FindMI", "Find...", 'F', true}, [this] { FindCommand(false); });
  add(edit, {"ReplaceMI", "Replace...", 'R', true}, [this] { FindCommand(true); });
  add(edit, {"FindNextMI", "Find Next", VK_F3, false}, [this] { FindNext(); })->SetEnabled(false);
  sep(edit);
  add(edit, {"BringToFrontCmd", "Bring to Front", 0, false}, [this] { BringToFront(); });
  add(edit, {"SendToBackCmd", "Send to Back", 0, false}, [this] { SendToBack(); });

  TMenuItem* report = top("ReportMenu", "&Report");
  add(report, {"ReportDataMI", "Data...", 0, false}, [this] { EditReportData(); });
  add(report, {"VariablesCmd", "Variables...", 0, false}, [this] { EditVariables(); });
  add(report, {"ReportStylesMI", "Styles...", 0, false}, [this] { EditStyles(); });
  add(report, {"ReportSettingsMI", "Options...", 0, false}, [this] { EditReportOptions(); });

  TMenuItem* view = top("ViewMenu", "&View");
  TMenuItem* bars = add(view, {"ToolbarsMI", "Toolbars", 0, false}, nullptr);
  static const char* const kBars[8][2] = {{"StandardMI", "Standard"},        {"TextMI", "Text"},
                                          {"FrameMI", "Frame"},              {"AlignmentMI", "Alignment palette"},
                                          {"ExtraMI", "Extra tools"},        {"InspectorMI", "Object Inspector"},
                                          {"DataTreeMI", "Data Tree"},       {"ReportTreeMI", "Report Tree"}};
  for (int i = 0; i < 8; ++i) {
    TMenuItem* m = add(bars, {kBars[i][0], kBars[i][1], static_cast<Word>(i == 5 ? VK_F11 : 0), false},
                       [this, i] { ToggleToolWindow(i); });
    m->SetTag(i);
  }
  bars->OnClick = [this](TObject*) {
    // The items show what is shown now.
    for (int i = 0; i < 8; ++i)
      if (ToolWindow(i) != nullptr) Command(Command("ToolbarsMI")->Items(i)->Name())->SetChecked(ToolWindowShown(i));
  };
  sep(view);
  TMenuItem* rulers = add(view, {"ShowRulersMI", "Rulers", 0, false}, [this] {
    ShowRulers = !ShowRulers;
    FTopRuler->SetVisible(ShowRulers);
    FLeftRuler->SetVisible(ShowRulers);
    Command("ShowRulersMI")->SetChecked(ShowRulers);
  });
  rulers->SetChecked(true);
  TMenuItem* guides = add(view, {"ShowGuidesMI", "Guides", 0, false}, [this] {
    ShowGuides = !ShowGuides;
    FWorkspace->SetShowGuides(ShowGuides);
    Command("ShowGuidesMI")->SetChecked(ShowGuides);
  });
  guides->SetChecked(true);
  add(view, {"DeleteGuidesMI", "Delete Guides", 0, false}, [this] {
    auto* page = dynamic_cast<TfrxReportPage*>(Page());
    if (page == nullptr) return;
    page->HGuides()->Clear();
    page->VGuides()->Clear();
    FWorkspace->Invalidate();
    MarkModified(true);
  });
  sep(view);
  add(view, {"OptionsMI", "Options...", 0, false}, [this] { EditDesignerOptions(); });

  TMenuItem* help = top("HelpMenu", "&Help");
  add(help, {"HelpContentsMI", "Help Contents...", VK_F1, false}, nullptr);
  sep(help);
  add(help, {"AboutMI", "About PageForge...", 0, false}, [this] {
    TfrxAboutForm about(this);
    about.ShowModal();
  });
  SetMenu(FMainMenu);

  FBandsPopup = new TPopupMenu(this);
  FBandsPopup->SetName("BandsPopup");
  static const char* const kBandItems[18][2] = {
      {"ReportTitleMI", "Report Title"},   {"ReportSummaryMI", "Report Summary"}, {"PageHeaderMI", "Page Header"},
      {"PageFooterMI", "Page Footer"},     {"HeaderMI", "Header"},                {"FooterMI", "Footer"},
      {"MasterDataMI", "Master Data"},     {"DetailDataMI", "Detail Data"},       {"SubdetailDataMI", "Subdetail Data"},
      {"Data4levelMI", "Data 4th level"},  {"Data5levelMI", "Data 5th level"},    {"Data6levelMI", "Data 6th level"},
      {"GroupHeaderMI", "Group Header"},   {"GroupFooterMI", "Group Footer"},     {"ChildMI", "Child"},
      {"ColumnHeaderMI", "Column Header"}, {"ColumnFooterMI", "Column Footer"},   {"OverlayMI", "Overlay"}};
  for (int i = 0; i < 18; ++i) {
    auto* m = new TMenuItem(this);
    m->SetName(kBandItems[i][0]);
    m->SetCaption(kBandItems[i][1]);
    m->SetTag(i);
    m->OnClick = [this, i](TObject*) { InsertBand(i); };
    FBandsPopup->Items()->Add(m);
  }
  auto* bandSep = new TMenuItem(this);
  bandSep->SetCaption("-");
  FBandsPopup->Items()->Add(bandSep);
  auto* vertical = new TMenuItem(this);
  vertical->SetCaption("Vertical bands");
  FBandsPopup->Items()->Add(vertical);
  static const int kVertical[8] = {4, 5, 6, 7, 8, 12, 13, 14};
  for (int k : kVertical) {
    auto* m = new TMenuItem(this);
    m->SetCaption(kBandItems[k][1]);
    m->SetTag(100 + k);
    m->OnClick = [this, k](TObject*) { InsertBand(100 + k); };
    vertical->Add(m);
  }
  FObjectsPopup = new TPopupMenu(this);
  FObjectsPopup->SetName("ObjectsPopup");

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
    m->SetTag(34 + i);
    m->OnClick = [this, m](TObject*) { ToolButtonClick(m); };
    FDMPPopup->Items()->Add(m);
  }

  // Text rotation: every item carries its angle as its help number.
  FRotationPopup = new TPopupMenu(this);
  FRotationPopup->SetName("RotationPopup");
  for (int angle : {0, 45, 90, 180, 270}) {
    auto* m = new TMenuItem(this);
    m->SetName("R" + IntToStr(angle) + "MI");
    m->SetCaption(IntToStr(angle) + "°");
    m->SetTag(30);
    m->SetHelpContext(angle);
    m->OnClick = [this, m](TObject*) { ToolButtonClick(m); };
    FRotationPopup->Items()->Add(m);
  }

  FPagePopup = new TPopupMenu(this);
  FPagePopup->SetName("PagePopup");
  auto popupItem = [this](const char* Name, const char* Caption, std::function<void()> Run) {
    auto* m = new TMenuItem(this);
    if (Name[0] != 0) m->SetName(Name);
    m->SetCaption(Caption);
    if (Run) m->OnClick = [Run](TObject*) { Run(); };
    FPagePopup->Items()->Add(m);
    return m;
  };
  popupItem("EditMI1", "Edit...", [this] { EditSelectedObject(); });
  popupItem("SepMI12", "-", nullptr);
  popupItem("SepMI8", "-", nullptr);
  popupItem("CutMI1", "Cut", [this] { CutSelection(); });
  popupItem("CopyMI1", "Copy", [this] { CopySelection(); });
  popupItem("PasteMI1", "Paste", [this] { PasteObjects(); });
  popupItem("DeleteMI1", "Delete", [this] { DeleteSelection(); });
  popupItem("SelectAllMI1", "Select All", [this] { SelectAll(); });
  popupItem("", "-", nullptr);
  popupItem("BringToFrontMI1", "Bring to Front", [this] { BringToFront(); });
  popupItem("SendToBackMI1", "Send to Back", [this] { SendToBack(); });
  popupItem("TabOrderMI", "Tab Order...", [this] { EditTabOrder(); });
  FPagePopup->OnPopup = [this](TObject*) { PagePopupPopup(); };
}

void TfrxDesignerForm::CreateToolbars() {
  FDockTop = new TfrxDock(this);
  FDockTop->SetName("DockTop");
  FDockTop->SetParent(this);
  FDockTop->SetAlign(alTop);
  FDockTop->SetRowSize(27);
  FDockTop->AdjustBounds();
  FStandardTB = NewToolBar("StandardTB", "Standard");
  int x = 10;
  auto button = [this, &x](const char* Name, int Picture, const char* Cmd) {
    auto* b = new TSpeedButton(this);
    b->SetName(Name);
    b->SetParent(FStandardTB);
    b->SetBounds(x, 2, 23, 23);
    b->SetAlign(alLeft);
    ShowButtonPicture(b, Picture);
    b->SetFlat(true);
    String cmd = Cmd;
    b->OnClick = [this, cmd](TObject*) {
      if (TMenuItem* m = Command(cmd); m != nullptr && m->Enabled()) m->Click();
    };
    x += 23;
  };
  button("NewB", 90, "NewReportCmd");
  button("OpenB", 1, "OpenCmd");
  button("SaveB", 2, "SaveCmd");
  button("PreviewB", 91, "PreviewCmd");
  ToolBarGap(FStandardTB, x);
  button("NewPageB", 92, "NewPageCmd");
  button("NewDialogB", 94, "NewDialogCmd");
  button("DeletePageB", 93, "DeletePageCmd");
  button("PageSettingsB", 95, "PageSettingsCmd");
  ToolBarGap(FStandardTB, x);
  button("VariablesB", 96, "VariablesCmd");
  ToolBarGap(FStandardTB, x);
  button("CutB", 97, "CutCmd");
  button("CopyB", 6, "CopyCmd");
  button("PasteB", 7, "PasteCmd");
  ToolBarGap(FStandardTB, x);
  auto* sample = new TSpeedButton(this);
  sample->SetName("SampleFormatB");
  sample->SetParent(FStandardTB);
  sample->SetBounds(x, 2, 23, 23);
  sample->SetAlign(alLeft);
  ShowButtonPicture(sample, 98);
  sample->SetFlat(true);
  sample->OnClick = [this](TObject*) { TakeSampleFormat(); };
  x += 23;
  ToolBarGap(FStandardTB, x);
  button("UndoB", 99, "UndoCmd");
  button("RedoB", 100, "RedoCmd");
  ToolBarGap(FStandardTB, x);
  button("GroupB", 101, "GroupCmd");
  button("UngroupB", 102, "UngroupCmd");
  ToolBarGap(FStandardTB, x);
  auto toggle = [this, &x](const char* Name, int Picture, int Group, bool Down, std::function<void(bool)> Set) {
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
    b->OnClick = [b, Set](TObject*) { Set(b->Down()); };
    x += 23;
  };
  toggle("ShowGridB", 103, 201, true, [this](bool On) { FWorkspace->SetShowGrid(On); });
  toggle("AlignToGridB", 104, 202, true, [this](bool On) {
    GridAlign = On;
    FWorkspace->GridAlign = On;
  });
  auto* fit = new TSpeedButton(this);
  fit->SetName("SetToGridB");
  fit->SetParent(FStandardTB);
  fit->SetBounds(x, 2, 23, 23);
  fit->SetAlign(alLeft);
  ShowButtonPicture(fit, 105);
  fit->SetFlat(true);
  fit->SetTag(31);
  fit->OnClick = [this, fit](TObject*) { ToolButtonClick(fit); };
  x += 23;
  ToolBarGap(FStandardTB, x);
  FScaleCB = new TComboBox(this);
  FScaleCB->SetName("ScaleCB");
  FScaleCB->SetParent(FStandardTB);
  FScaleCB->SetBounds(x, 2, 90, 22);
  FScaleCB->SetAlign(alLeft);
  for (const char* s : {"25%", "50%", "75%", "100%", "150%", "200%", "Page width", "Whole page"})
    FScaleCB->Items()->Add(s);
  FScaleCB->OnChange = [this](TObject*) {
    // A pick from the list applies at once; typed text waits for Enter.
    if (FScaleCB->ItemIndex() < 0 || FUpdatingControls ||
        FScaleCB->Text() != FScaleCB->Items()->Strings(FScaleCB->ItemIndex()))
      return;
    int i = FScaleCB->ItemIndex();
    auto* page = dynamic_cast<TfrxReportPage*>(Page());
    if (i == 6 && page != nullptr) {
      SetScale(RoundEven((FScrollBox->Width() - 40) / (page->PaperWidth() * 96 / 25.4) * 100) / 100.0);
    } else if (i == 7 && page != nullptr) {
      double w = FScrollBox->Width() - 20, h = FScrollBox->Height() - 20;
      double pw = RoundEven(page->PaperWidth() * 96 / 25.4), ph = RoundEven(page->PaperHeight() * 96 / 25.4);
      SetScale((h / ph > w / pw ? RoundEven(w / pw * 100) : RoundEven(h / ph * 100)) / 100.0);
    } else if (i >= 0 && i < 6) {
      ApplyScaleText(FScaleCB->Items()->Strings(i));
    }
  };
}

TControl* TfrxDesignerForm::FormatControl(const String& Name) const {
  return dynamic_cast<TControl*>(const_cast<TfrxDesignerForm*>(this)->FindComponent(Name));
}

void TfrxDesignerForm::CreateFormatToolbars() {
  int x = 10;
  TfrxToolBar* current = nullptr;
  auto button = [this, &x, &current](const char* Name, int Picture, int Tag, int Group, bool Check) {
    auto* b = new TSpeedButton(this);
    b->SetName(Name);
    b->SetParent(current);
    b->SetBounds(x, 2, 23, 23);
    b->SetAlign(alLeft);
    ShowButtonPicture(b, Picture);
    b->SetFlat(true);
    b->SetTag(Tag);
    if (Check) {
      b->SetGroupIndex(Group);
      b->SetAllowAllUp(true);
    }
    x += 23;
    return b;
  };
  auto combo = [this, &x, &current](const char* Name, int Width, int Tag) {
    auto* c = new TComboBox(this);
    c->SetName(Name);
    c->SetParent(current);
    c->SetBounds(x, 2, Width, 22);
    c->SetAlign(alLeft);
    c->SetTag(Tag);
    c->OnChange = [this, c](TObject*) { ToolButtonClick(c); };
    x += Width + 2;
    return c;
  };
  auto onClick = [this](TSpeedButton* B) { B->OnClick = [this, B](TObject*) { ToolButtonClick(B); }; };

  FTextTB = current = NewToolBar("TextTB", "Text");
  x = 10;
  FStyleCB = combo("StyleCB", 100, 33);
  FStyleCB->SetStyle(csDropDownList);
  FFontNameCB = combo("FontNameCB", 120, 0);
  if (Screen != nullptr) FFontNameCB->Items()->Assign(Screen->Fonts());
  FFontSizeCB = combo("FontSizeCB", 44, 1);
  for (int size : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    FFontSizeCB->Items()->Add(IntToStr(size));
  onClick(button("BoldB", 106, 2, 102, true));
  onClick(button("ItalicB", 107, 3, 103, true));
  onClick(button("UnderlineB", 108, 4, 104, true));
  ToolBarGap(current, x);
  onClick(button("FontB", 109, 43, 0, false));
  auto* fontColor = button("FontColorB", 110, 5, 0, false);
  fontColor->OnClick = [this, fontColor](TObject*) { OpenColorSelector(fontColor); };
  button("HighlightB", 111, 0, 0, false)->OnClick = [this](TObject*) { EditHighlight(); };
  auto* rotate = button("RotateB", 112, 30, 0, false);
  rotate->OnClick = [this, rotate](TObject*) {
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
  onClick(button("FrameTopB", 32, 20, 120, true));
  onClick(button("FrameBottomB", 33, 21, 121, true));
  onClick(button("FrameLeftB", 34, 22, 122, true));
  onClick(button("FrameRightB", 35, 23, 123, true));
  ToolBarGap(current, x);
  onClick(button("FrameAllB", 36, 24, 0, false));
  onClick(button("FrameNoB", 37, 25, 0, false));
  onClick(button("ShadowB", 60, 32, 132, true));
  ToolBarGap(current, x);
  auto* fill = button("FillColorB", 120, 26, 0, false);
  fill->OnClick = [this, fill](TObject*) { OpenColorSelector(fill); };
  auto* frameColor = button("FrameColorB", 39, 27, 0, false);
  frameColor->OnClick = [this, frameColor](TObject*) { OpenColorSelector(frameColor); };
  auto* frameStyle = button("FrameStyleB", 40, 28, 0, false);
  frameStyle->OnClick = [this, frameStyle](TObject*) {
    auto* s = new TfrxLineSelector(frameStyle);
    s->OnStyleChanged = [this](TObject* S) {
      CurrentFrameStyle = static_cast<TfrxLineSelector*>(S)->Style();
      ToolButtonClick(static_cast<TComponent*>(S));
    };
  };
  FFrameWidthCB = combo("FrameWidthCB", 44, 29);
  for (const char* w : {"0,1", "0,5", "1", "1,5", "2", "3", "4", "5", "6", "7", "8", "9", "10"})
    FFrameWidthCB->Items()->Add(w);

  FAlignTB = current = NewToolBar("AlignTB", "Align");
  x = 10;
  struct TAlignButton {
    const char* Name;
    int Picture;
    TAlignKind Kind;
  } aligns[] = {{"AlignLeftsB", 121, akLefts},         {"AlignHorzCentersB", 122, akHorzCenters},
                {"AlignRightsB", 123, akRights},       {"AlignTopsB", 124, akTops},
                {"AlignVertCentersB", 125, akVertCenters}, {"AlignBottomsB", 126, akBottoms},
                {"SpaceHorzB", 127, akSpaceHorz},      {"SpaceVertB", 128, akSpaceVert},
                {"CenterHorzB", 129, akCenterHorz},    {"CenterVertB", 130, akCenterVert},
                {"SameWidthB", 131, akSameWidth},      {"SameHeightB", 132, akSameHeight}};
  for (const TAlignButton& a : aligns) {
    TSpeedButton* b = button(a.Name, a.Picture, 0, 0, false);
    TAlignKind kind = a.Kind;
    b->OnClick = [this, kind](TObject*) { AlignSelected(kind); };
    if (kind == akRights || kind == akBottoms || kind == akSpaceVert || kind == akCenterVert) ToolBarGap(current, x);
  }

  FExtraToolsTB = NewToolBar("ExtraToolsTB", "Extra Tools");

  // The first layout: the standard bar on top, the text and frame bars in the row below,
  // the alignment palette and the extra tools in a third.
  FStandardTB->DockAt(FDockTop, 0, 0);
  FTextTB->DockAt(FDockTop, 0, 27);
  FFrameTB->DockAt(FDockTop, FTextTB->Width(), 27);
  FAlignTB->DockAt(FDockTop, 0, 54);
  FExtraToolsTB->DockAt(FDockTop, FAlignTB->Width(), 54);
}

TfrxToolBar* TfrxDesignerForm::NewToolBar(const char* Name, const char* Caption) {
  auto* bar = new TfrxToolBar(this);
  bar->SetName(Name);
  bar->SetCaption(Caption);
  return bar;
}

void TfrxDesignerForm::ToolBarGap(TPanel* Bar, int& X) {
  auto* gap = new TfrxTBPanel(this);
  gap->SetParent(Bar);
  gap->SetLeft(X);
  X += gap->Width();
}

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

bool TfrxDesignerForm::ToolWindowShown(int Index) const {
  TControl* c = ToolWindow(Index);
  if (auto* bar = dynamic_cast<TfrxToolBar*>(c)) return bar->IsVisible();
  return c != nullptr && c->Visible();
}

TfrxDockSite* TfrxDesignerForm::DockSiteNamed(const String& Name) const {
  for (TfrxDockSite* s : {FLeftDockSite1, FLeftDockSite2, FRightDockSite})
    if (s->Name() == Name) return s;
  return nullptr;
}

void TfrxDesignerForm::FitDockSite(TfrxDockSite* Site, TControl* Leaving) {
  for (int i = 0; i < Site->DockClientCount(); ++i)
    if (Site->DockClients(i) != Leaving) return;
  Site->SetWidth(kEmptyDockSiteWidth);
}

TfrxDock* TfrxDesignerForm::DockNamed(const String& Name) const {
  for (TfrxDock* d : {FDockTop, FDockRight, FDockBottom})
    if (d->Name() == Name) return d;
  return nullptr;
}

void TfrxDesignerForm::ToggleToolWindow(int Index) {
  TControl* c = ToolWindow(Index);
  if (c == nullptr) return;
  const bool shown = !ToolWindowShown(Index);
  if (auto* bar = dynamic_cast<TfrxToolBar*>(c)) {
    bar->SetVisibleState(shown);
    if (TfrxDock* dock = bar->Dock()) dock->AdjustBounds();
  } else {
    // A tool window leaves its site, where it stood, and floats shown or hidden; its
    // caption drags it back onto a site.
    if (c->HostDockSite() != nullptr) {
      TPoint at = c->ClientToScreen({0, 0});
      c->ManualFloat(Bounds(at.X, at.Y, c->Width(), c->Height()));
    }
    c->SetVisible(shown);
  }
  Command(Command("ToolbarsMI")->Items(Index)->Name())->SetChecked(shown);
}

void TfrxDesignerForm::OpenColorSelector(TControl* Button) {
  auto* s = new TfrxColorSelector(Button);
  s->OnColorChanged = [this](TObject* S) {
    CurrentColor = static_cast<TfrxColorSelector*>(S)->Color();
    ToolButtonClick(static_cast<TComponent*>(S));
  };
}

namespace {

void ChangeFrame(TfrxFrame* F, int Tag, bool Down, TColor Color, Byte Style, double Width) {
  TfrxFrameTypes typ = F->Typ();
  static const TfrxFrameType kSides[4] = {ftTop, ftBottom, ftLeft, ftRight};
  switch (Tag) {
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

void TfrxDesignerForm::ToolButtonClick(TComponent* Sender) {
  if (FUpdatingControls || Sender == nullptr) return;
  int tag = Sender->Tag();
  auto* button = dynamic_cast<TSpeedButton*>(Sender);
  bool down = button != nullptr && button->Down();
  auto isDown = [this](const char* Name) {
    auto* b = dynamic_cast<TSpeedButton*>(FormatControl(Name));
    return b != nullptr && b->Down();
  };
  String text;
  if (auto* c = dynamic_cast<TComboBox*>(Sender)) {
    text = c->ItemIndex() >= 0 ? c->Items()->Strings(c->ItemIndex()) : c->Text();
    if (text.empty()) return;
  }
  double frameWidth = tag == 29 ? frxStrToFloat(text) : 0;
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
    itemChecked = item->Checked();
    angle = item->HelpContext();
  }
  // The rotation button only opens its menu; the menu's items rotate.
  if (tag == 30 && dynamic_cast<TMenuItem*>(Sender) == nullptr) return;
  // The font button asks first, starting from the first selected object's font.
  std::unique_ptr<TFont> chosen;
  if (tag == 43) {
    if (SelectedObjects().empty()) return;
    TFontDialog dialog(nullptr);
    dialog.Font()->Assign(SelectedObjects().front()->Font());
    if (!dialog.Execute()) return;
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
    switch (tag) {
      case 0: obj->Font()->SetName(text); break;
      case 1: obj->Font()->SetSize(StrToIntDef(text, obj->Font()->Size())); break;
      case 2: case 3: case 4: {
        static const TFontStyle kStyles[3] = {fsBold, fsItalic, fsUnderline};
        TFontStyles st = obj->Font()->Style();
        if (down) st.Include(kStyles[tag - 2]);
        else st.Exclude(kStyles[tag - 2]);
        obj->Font()->SetStyle(st);
        break;
      }
      case 5: obj->Font()->SetColor(CurrentColor); break;
      case 7: case 8: case 9: case 10:
        if (memo == nullptr) continue;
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
        memo->SetStyle(FStyleCB->ItemIndex() <= 0 ? String() : text);
        break;
      case 31: {
        double gx = FWorkspace->GridX, gy = FWorkspace->GridY;
        auto snap = [](double V, double G) { return std::nearbyint(V / G) * G; };
        double l = snap(obj->Left(), gx), t = snap(obj->Top(), gy);
        double w = snap(obj->Width(), gx), h = snap(obj->Height(), gy);
        obj->SetBounds(l, t, w == 0 ? gx : w, h == 0 ? gy : h);
        break;
      }
      default: continue;
    }
    if (memo != nullptr && ((tag >= 0 && tag <= 5) || (tag >= 20 && tag <= 29) || tag == 32)) memo->SetStyle(String());
    ++processed;
  }
  if (processed == 0) return;
  ModifiedBy = this;
  MarkModified(true);
  if (tag == 24 || tag == 25 || (tag >= 34 && tag <= 42)) UpdateControls();
}

void TfrxDesignerForm::AlignSelected(TAlignKind Kind) {
  std::vector<TfrxComponent*>& sel = SelectedObjects();
  if (sel.empty() || sel.front() == Page()) return;
  TfrxComponent* ref = sel.front();
  bool changed = false;
  auto movable = [](TfrxComponent* C) { return !C->Restrictions().Contains(rfDontMove); };
  if (Kind == akCenterHorz || Kind == akCenterVert) {
    if (sel.size() != 1 || dynamic_cast<TfrxView*>(ref) == nullptr || !movable(ref)) return;
    auto* band = dynamic_cast<TfrxBand*>(ref->Parent());
    if (Kind == akCenterHorz) {
      double w = band != nullptr ? band->Width() : FWorkspace->Width() / FScale;
      ref->SetLeft((w - ref->Width()) / 2);
    } else {
      double h = band != nullptr ? band->Height() : FWorkspace->Height() / FScale;
      ref->SetTop((h - ref->Height()) / 2);
    }
    changed = true;
  } else if (Kind == akSpaceHorz || Kind == akSpaceVert) {
    if (sel.size() <= 2) return;
    bool horz = Kind == akSpaceHorz;
    // Sorted by position; a later object goes before earlier ones with the same key.
    std::vector<TfrxComponent*> order;
    for (TfrxComponent* c : sel) {
      auto key = [horz](TfrxComponent* X) { return std::nearbyint(horz ? X->Left() : X->Top()); };
      auto it = std::lower_bound(order.begin(), order.end(), c,
                                 [&](TfrxComponent* A, TfrxComponent* B) { return key(A) < key(B); });
      order.insert(it, c);
    }
    size_t n = order.size();
    auto pos = [horz](TfrxComponent* X) { return horz ? X->Left() : X->Top(); };
    double step = (pos(order.back()) - pos(order.front())) / static_cast<double>(n - 1);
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
      if (sizing ? c->Restrictions().Contains(rfDontSize) : !movable(c)) continue;
      double at = c->AbsTop(), refAt = ref->AbsTop();
      switch (Kind) {
        case akLefts: c->SetLeft(ref->Left()); break;
        case akRights: c->SetLeft(ref->Left() + ref->Width() - c->Width()); break;
        case akHorzCenters: c->SetLeft(ref->Width() / 2 + ref->Left() - c->Width() / 2); break;
        case akVertCenters: c->SetTop(ref->Height() / 2 + ref->Top() - c->Height() / 2); break;
        case akTops:
          c->SetTop(std::fabs(c->Top() - at) < 0.0001 ? refAt : refAt - at + c->Top());
          break;
        case akBottoms:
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

void TfrxDesignerForm::BuildWizardButtons() {
  TfrxWizardCollection* wizards = RegisteredWizards();
  int x = 10;
  TImageList* images = frxGetResources()->ButtonImages();
  for (int i = 0; i < wizards->Count(); ++i) {
    TfrxWizardItem* item = wizards->Items(i);
    if (!item->ShowOnToolbar) continue;
    if (item->Bitmap != nullptr && item->ImageIndex == -1) {
      frxGetResources()->LoadButtonImages(item->Bitmap);
      item->ImageIndex = images->Count() - 1;
    }
    auto* b = new TSpeedButton(this);
    b->SetParent(FExtraToolsTB);
    b->SetBounds(x, 2, 22, 22);
    b->SetAlign(alLeft);
    b->SetFlat(true);
    b->SetTag(i);
    std::unique_ptr<TObject> probe(item->WizardClass->Create(nullptr));
    if (auto* w = dynamic_cast<TfrxCustomWizard*>(probe.get())) b->SetHint(w->GetDescription());
    if (item->ImageIndex >= 0 && item->ImageIndex < images->Count())
      ShowButtonPicture(b, item->ImageIndex);
    else
      b->SetCaption("W");
    b->OnClick = [this, i](TObject*) { RunWizard(i); };
    x += 22;
  }
  // A square of one row's thickness first, then as long as its buttons.
  FExtraToolsTB->SetBounds(FExtraToolsTB->Left(), FExtraToolsTB->Top(), 27, 27);
  FExtraToolsTB->AdjustSize();
  if (TfrxDock* dock = FExtraToolsTB->Dock()) dock->AdjustBounds();
}

void TfrxDesignerForm::RunWizard(int Index) {
  TfrxWizardCollection* wizards = RegisteredWizards();
  if (Index < 0 || Index >= wizards->Count()) return;
  std::unique_ptr<TObject> obj(wizards->Items(Index)->WizardClass->Create(this));
  auto* wizard = dynamic_cast<TfrxCustomWizard*>(obj.get());
  if (wizard != nullptr && wizard->Execute()) MarkModified(true);
}

void TfrxDesignerForm::FillStyleList() {
  bool updating = FUpdatingControls;
  FUpdatingControls = true;
  FStyleCB->Items()->Clear();
  FStyleCB->Items()->Add(frxResString("dsNoStyle"));
  TfrxStyles* styles = Report()->Styles();
  for (int i = 0; i < styles->Count(); ++i) FStyleCB->Items()->Add(styles->Items(i)->Name());
  FUpdatingControls = updating;
}

void TfrxDesignerForm::TakeSampleFormat() {
  if (SelectedObjects().empty() || SelectedObjects().front() == Page()) return;
  FSampleFormat->TakeFrom(SelectedObjects().front());
}

void TfrxDesignerForm::BuildPalette() {
  int y = 2;
  auto fixed = [this, &y](const char* Name, int Picture, int Tag) {
    auto* b = new TSpeedButton(this);
    b->SetName(Name);
    b->SetParent(FObjectsTB);
    b->SetBounds(1, y, 29, 29);
    ShowPicture(b, frxGetResources()->ObjectImages(), nullptr, Picture);
    b->SetGroupIndex(1);
    b->SetFlat(true);
    b->SetTag(Tag);
    y += 29;
    return b;
  };
  FToolButtons[0] = fixed("ObjectSelectB", 33, 0);
  FToolButtons[1] = fixed("HandToolB", 34, 1000);
  FToolButtons[2] = fixed("ZoomToolB", 35, 1000);
  FToolButtons[3] = fixed("TextToolB", 36, 1000);
  FToolButtons[4] = fixed("FormatToolB", 37, 1000);
  FToolButtons[0]->SetDown(true);
  for (int i = 0; i < 5; ++i) FToolButtons[i]->OnClick = [this](TObject*) {
    Byte tool = 0;
    for (Byte t = 1; t < 5; ++t)
      if (FToolButtons[t]->Down()) tool = t;
    SelectTool(tool);
  };
  y += 6;
  FObjectBandB = new TSpeedButton(this);
  FObjectBandB->SetName("ObjectBandB");
  FObjectBandB->SetParent(FObjectsTB);
  FObjectBandB->SetBounds(1, y, 29, 29);
  ShowPicture(FObjectBandB, frxGetResources()->ObjectImages(), nullptr, 38);
  FObjectBandB->SetFlat(true);
  FObjectBandB->SetTag(1000);
  FObjectBandB->OnClick = [this](TObject*) {
    if (Page() == nullptr) return;
    // Bands that exist once per page are offered only while the page has none.
    static const int kOnce[6] = {0, 1, 2, 3, 15, 16};
    for (int k : kOnce) {
      TClass c = frxBandClasses()[k];
      bool present = std::any_of(Page()->Objects().begin(), Page()->Objects().end(),
                                 [c](TfrxComponent* o) { return o->ClassType() == c; });
      FBandsPopup->Items()->Items(k)->SetEnabled(!present);
    }
    TPoint p = FObjectBandB->ClientToScreen({FObjectBandB->Width(), 0});
    FBandsPopup->Popup(p.X, p.Y);
  };
  y += 29;

  TfrxObjectCollection* reg = RegisteredObjects();
  // Pictures that come with an entry join the object images.
  for (int i = 0; i < reg->Count(); ++i) {
    TfrxObjectItem* item = reg->Items(i);
    if (item->Bitmap == nullptr || item->ImageIndex != -1) continue;
    frxGetResources()->LoadObjectImages(item->Bitmap);
    item->ImageIndex = frxGetResources()->ObjectImages()->Count() - 1;
  }
  auto addButton = [this, &y, reg](int Index) {
    TfrxObjectItem* item = reg->Items(Index);
    auto* b = new TSpeedButton(this);
    b->SetParent(FObjectsTB);
    b->SetBounds(1, y, 29, 29);
    b->SetGroupIndex(1);
    b->SetFlat(true);
    b->SetTag(Index);
    String hint = !item->HintKey.empty() ? frxResString(item->HintKey) : String();
    if (hint.empty() && item->ObjectClass != nullptr) hint = item->ObjectClass->Name;
    if (hint.empty()) hint = item->Category;
    b->SetHint(hint);
    b->SetShowHint(true);
    TImageList* images = frxGetResources()->ObjectImages();
    if (item->ImageIndex >= 0 && item->ImageIndex < images->Count()) {
      ShowPicture(b, images, nullptr, item->ImageIndex);
    } else {
      b->SetCaption(hint.substr(0, std::min<size_t>(hint.size(), 3)));
    }
    b->OnClick = [this, Index](TObject*) { PaletteClick(Index); };
    FPaletteButtons.push_back(b);
    y += 29;
  };
  for (int i = 0; i < reg->Count(); ++i)
    if (reg->Items(i)->ObjectClass != nullptr && reg->Items(i)->Category.empty()) addButton(i);
  for (int i = 0; i < reg->Count(); ++i) {
    TfrxObjectItem* item = reg->Items(i);
    if (item->ObjectClass != nullptr) continue;
    bool used = false;
    for (int j = 0; j < reg->Count() && !used; ++j)
      used = reg->Items(j)->ObjectClass != nullptr && reg->Items(j)->Category == item->Category;
    if (used) addButton(i);
  }
}

void TfrxDesignerForm::UpdatePalette() {
  FToolButtons[0]->SetDown(true);
  SelectTool(0);
  TfrxObjectCollection* reg = RegisteredObjects();
  bool dialog = Page() != nullptr && !IsReportPage(Page());
  bool dmp = IsDMPPage(Page());
  auto firstOfCategory = [reg](const String& Category) -> TClass {
    for (int j = 0; j < reg->Count(); ++j)
      if (reg->Items(j)->ObjectClass != nullptr && reg->Items(j)->Category == Category) return reg->Items(j)->ObjectClass;
    return nullptr;
  };
  for (int t = 1; t < 5; ++t) FToolButtons[t]->SetVisible(!dialog);
  FObjectBandB->SetVisible(!dialog);
  for (TSpeedButton* b : FPaletteButtons) {
    TfrxObjectItem* item = reg->Items(b->Tag());
    TClass c = item->ObjectClass;
    bool isDialogItem = c != nullptr ? c->InheritsFrom(TfrxDialogControl::StaticClass())
                                     : ClassIsDialogItem(firstOfCategory(item->Category));
    bool visible = dialog == isDialogItem;
    if (dmp && (c == TfrxMemoView::StaticClass() || c == TfrxSysMemoView::StaticClass() ||
                c == TfrxLineView::StaticClass() || c == TfrxPictureView::StaticClass() || item->Category == "Draw"))
      visible = false;
    if (!dmp && (c == TfrxDMPMemoView::StaticClass() || c == TfrxDMPLineView::StaticClass())) visible = false;
    b->SetVisible(visible);
  }
  // The visible buttons close ranks under the fixed ones.
  int y = FObjectBandB->Top() + 29;
  for (TSpeedButton* b : FPaletteButtons)
    if (b->Visible()) {
      b->SetTop(y);
      y += 29;
    }
}

void TfrxDesignerForm::SelectTool(Byte Tool) {
  FWorkspace->SetToolMode(Tool);
  FWorkspace->BeginInsertion(nullptr, 0, 0, 0);
}

void TfrxDesignerForm::PaletteClick(int Index) {
  SelectTool(0);
  if (Page() == nullptr) return;
  TfrxObjectCollection* reg = RegisteredObjects();
  if (Index < 0 || Index >= reg->Count()) return;
  TfrxObjectItem* item = reg->Items(Index);
  if (item->ObjectClass != nullptr) {
    double w = 28, h = 28;
    if (!item->ObjectClass->InheritsFrom(TfrxDialogComponent::StaticClass())) {
      std::unique_ptr<TObject> probe(item->ObjectClass->Create(nullptr));
      auto* c = dynamic_cast<TfrxComponent*>(probe.get());
      w = c != nullptr ? c->Width() : 0;
      h = c != nullptr ? c->Height() : 0;
      if (w == 0 && h == 0) DefaultInsertSize(w, h);
    }
    FWorkspace->BeginInsertion(item->ObjectClass, item->Kind, w, h);
    return;
  }
  // A category: its objects in a menu beside the button.
  FObjectsPopup->Items()->Clear();
  for (int j = 0; j < reg->Count(); ++j) {
    TfrxObjectItem* o = reg->Items(j);
    if (o->ObjectClass == nullptr || o->Category != item->Category) continue;
    if (IsDMPPage(Page()) && String(o->ObjectClass->Name) != "TfrxCrossView" &&
        String(o->ObjectClass->Name) != "TfrxDBCrossView")
      continue;
    auto* m = new TMenuItem(FObjectsPopup);
    String caption = !o->HintKey.empty() ? frxResString(o->HintKey) : String(o->ObjectClass->Name);
    m->SetCaption(caption);
    m->SetTag(j);
    m->OnClick = [this, j](TObject*) { PaletteClick(j); };
    FObjectsPopup->Items()->Add(m);
  }
  for (TSpeedButton* b : FPaletteButtons)
    if (b->Tag() == Index) {
      TPoint p = b->ClientToScreen({b->Width(), 0});
      FObjectsPopup->Popup(p.X, p.Y);
      break;
    }
}

void TfrxDesignerForm::InsertObjectAt() {
  TfrxFloatRect r = FWorkspace->InsertRect();
  TClass cls = FWorkspace->InsertClass();
  if (!IsAllowed(drDontInsertObject) || r.Top < 0) {
    FWorkspace->BeginInsertion(nullptr, 0, 0, 0);
    FToolButtons[0]->SetDown(true);
    return;
  }
  if (cls == nullptr || (r.Right == 0 && r.Bottom == 0) || Page() == nullptr) return;
  TfrxComponent* obj = TfrxComponent::CreateForDesign(cls, Page());
  if (obj == nullptr) return;
  obj->CreateUniqueName();
  obj->SetBounds(r.Left, r.Top, r.Right, r.Bottom);
  if (dynamic_cast<TfrxCustomLineView*>(obj) != nullptr) {
    FWorkspace->BeginInsertion(cls, FWorkspace->InsertKind(), 0, 0);
  } else if (!FToolButtons[3]->Down()) {
    FWorkspace->BeginInsertion(nullptr, 0, 0, 0);
    FToolButtons[0]->SetDown(true);
  }
  if (auto* memo = dynamic_cast<TfrxMemoView*>(obj)) FSampleFormat->ApplyTo(memo);
  Objects().push_back(obj);
  SelectedObjects().assign(1, obj);
  if (auto* sub = dynamic_cast<TfrxSubreport*>(obj)) {
    if (IsAllowed(drDontCreatePage) && !IsPreviewDesigner()) {
      LockViews();
      auto* page = new TfrxReportPage(Report());
      page->CreateUniqueName();
      page->ResetToDefaults();
    }
    sub->SetPage(dynamic_cast<TfrxReportPage*>(Report()->GetPage(Report()->PagesCount() - 1)));
    RebuildPageTabs(Report()->PagesCount() - 1);
    MarkModified(true);
  } else {
    MarkModified(true);
    NotifySelectionChanged(this);
    if (EditAfterInsert && !IsDialogObject(obj)) EditSelectedObject();
  }
  FWorkspace->BringToFront();
}

TfrxCustomMemoView* TfrxDesignerForm::InsertTextObject(double Left, double Top, double Width, double Height) {
  if (Page() == nullptr || !IsAllowed(drDontInsertObject) || Top < 0) return nullptr;
  TClass cls = IsDMPPage(Page()) ? TfrxDMPMemoView::StaticClass() : TfrxMemoView::StaticClass();
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(TfrxComponent::CreateForDesign(cls, Page()));
  if (memo == nullptr) return nullptr;
  memo->CreateUniqueName();
  memo->SetBounds(Left, Top, Width, Height);
  if (auto* m = dynamic_cast<TfrxMemoView*>(memo)) FSampleFormat->ApplyTo(m);
  Objects().push_back(memo);
  SelectedObjects().assign(1, memo);
  FWorkspace->LayoutBands();
  MarkModified(true);
  NotifySelectionChanged(this);
  return memo;
}

void TfrxDesignerForm::InsertBand(int Tag) {
  if (Page() == nullptr) return;
  const auto& classes = frxBandClasses();
  int k = Tag % 100;
  if (k < 0 || k >= static_cast<int>(classes.size())) return;
  auto* band = dynamic_cast<TfrxBand*>(TfrxComponent::CreateForDesign(classes[k], Page()));
  if (band == nullptr) return;
  band->CreateUniqueName();
  if (Tag >= 100) band->SetVertical(true);
  double h = DefaultBandHeight();
  if (!band->Vertical()) {
    double top = 10000;
    if (FWorkspace->FreeBands) {
      double bottom = 0;
      for (TfrxComponent* c : Page()->Objects())
        // Vertical bands span the page's height once laid out: only horizontal ones stack.
        if (auto* b = dynamic_cast<TfrxBand*>(c); b != nullptr && b != band && !b->Vertical())
          bottom = std::max(bottom, b->Top() + b->Height());
      double gy = FWorkspace->GridY;
      top = std::round(std::round((bottom + FWorkspace->BandCaptionHeight() + 4) / gy) * gy * 1e8) / 1e8;
    }
    band->SetTop(top);
    band->SetHeight(h);
  } else {
    band->SetLeft(h);
    band->SetWidth(h);
  }
  Objects().push_back(band);
  SelectedObjects().assign(1, band);
  MarkModified(true);
  NotifySelectionChanged(this);
  FToolButtons[0]->SetDown(true);
  SelectTool(0);
  if (EditAfterInsert) EditSelectedObject();
}

// --- designer operations ---

bool TfrxDesignerForm::IsAllowed(TfrxDesignerRestriction Restriction) const {
  TfrxDesigner* d = TfrxDesigner::Current();
  return d == nullptr || !d->Restrictions.Contains(Restriction);
}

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
    if (TMenuItem* m = Command(r.Name)) m->SetEnabled(IsAllowed(r.R));
}

void TfrxDesignerForm::MarkModified(bool Value) {
  TfrxCustomDesigner::MarkModified(Value);
  Report()->ScriptText()->Assign(FCodeWindow->FlushLines());
  FUndoBuffer->PushUndoSnapshot(Report());
  FUndoBuffer->ClearRedoList();
  if (TMenuItem* save = Command("SaveCmd")) save->SetEnabled(Modified() && IsAllowed(drDontSaveReport));
  TObject* by = ModifiedBy;
  if (by != this) UpdateControls();
  if (by == FInspector && !SelectedObjects().empty() &&
      (SelectedObjects().front() == Page() || dynamic_cast<TfrxSubreport*>(SelectedObjects().front()) != nullptr))
    RebuildPageTabs(PageIndex(Page()));
  if (by != FWorkspace && Page() != nullptr) {
    FWorkspace->LayoutBands();
    FWorkspace->Invalidate();
  }
  if (by != FInspector) FInspector->Refresh();
  if (auto* tree = dynamic_cast<IfrxDesignerToolWindow*>(FReportTree)) tree->UpdateItems();
  ModifiedBy = nullptr;
}

void TfrxDesignerForm::NotifyModified(TObject* Source) {
  ModifiedBy = Source;
  MarkModified(true);
}

void TfrxDesignerForm::NotifySelectionChanged(TObject* Source) {
  // From the report tree, an object of another page brings that page up first.
  if (Source != nullptr && Source == FReportTree && !SelectedObjects().empty()) {
    TfrxComponent* first = SelectedObjects().front();
    if (first != Report() && first->Page() != nullptr && first->Page() != Page()) {
      SetPage(first->Page());
      SelectedObjects().assign(1, first);
    }
  }
  if (auto* tree = dynamic_cast<IfrxDesignerToolWindow*>(FReportTree); tree != nullptr && Source != FReportTree)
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

void TfrxDesignerForm::ReloadPageObjects() {
  Objects() = Page()->AllObjects();
  Objects().push_back(Report());
  Objects().push_back(Page());
  SelectedObjects().assign(1, Page());
  FWorkspace->SetPage(Page());
  FWorkspace->ResumeObjectPaint();
  FWorkspace->LayoutBands();
  InspectSelection();
  RefreshDataTree();
  if (auto* tree = dynamic_cast<IfrxDesignerToolWindow*>(FReportTree)) tree->UpdateItems();
  NotifySelectionChanged(this);
}

TStrings* TfrxDesignerForm::ScriptLines() {
  TStrings* lines = FCodeWindow->FlushLines();
  Report()->ScriptText()->Assign(lines);
  return lines;
}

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

int TfrxDesignerForm::PageIndex(TfrxPage* APage) const {
  for (int i = 0; i < Report()->PagesCount(); ++i)
    if (Report()->GetPage(i) == APage) return i;
  return -1;
}

void TfrxDesignerForm::RebuildPageTabs(int Index) {
  DetachDialogForm();
  FRebuildingTabs = true;
  FTab->Tabs()->BeginUpdate();
  FTab->Tabs()->Clear();
  FTab->Tabs()->Add(frxResString("dsCode"));
  for (int i = 0; i < Report()->PagesCount(); ++i) {
    TfrxPage* p = Report()->GetPage(i);
    String caption;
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
    if (Shift.Contains(ssCtrl)) {
      static const std::pair<Word, const char*> kKeys[] = {{'C', "CopyCmd"}, {'V', "PasteCmd"}, {'X', "CutCmd"},
                                                           {'Z', "UndoCmd"}, {'Y', "RedoCmd"}, {'A', "SelectAllCmd"},
                                                           {'S', "SaveCmd"}};
      for (const auto& [key, command] : kKeys)
        if (Key == key)
          if (TMenuItem* m = Command(command); m != nullptr && m->Enabled()) m->Click();
    }
  };
  Form->Show();
}

void TfrxDesignerForm::DetachDialogForm() {
  if (FDialogForm == nullptr) return;
  TfrxDialogForm* form = FDialogForm;
  FDialogForm = nullptr;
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
  int index = Value != nullptr ? PageIndex(Value) + 1 : 0;
  FRebuildingTabs = true;
  FTab->SetTabIndex(index);
  FRebuildingTabs = false;
  FScrollBoxPanel->SetVisible(Value != nullptr);
  FCodePanel->SetVisible(Value == nullptr);
  UpdatePalette();
  if (Value == nullptr) {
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
    FWorkspace->SetAlign(alNone);
    FWorkspace->SetColor(WorkspaceColor);
    FWorkspace->SetScale(FScale);
    SetUnits(IsDMPPage(Value) ? 3 : PreferredUnits);
    ApplyPageGeometry();
  } else {
    // A dialog page is designed in its own form, in pixels: moving and sizing the form
    // move and size the dialog.
    SetUnits(2);
    auto* dialog = static_cast<TfrxDialogPage*>(Value);
    FWorkspace->SetParent(dialog->DialogForm());
    FWorkspace->SetGridType(3);
    FWorkspace->GridX = FWorkspace->GridY = GridSizes[3];
    FWorkspace->SetColor(dialog->Color());
    FWorkspace->SetScale(1);
    FWorkspace->SetPageGeometry(0, 0, TRect());
    FWorkspace->SetAlign(alClient);
    AttachDialogForm(dialog->DialogForm());
  }
  ReloadPageObjects();
  if (index >= 1 && index <= 254 && !FScrollPositions[index].empty()) {
    const String& s = FScrollPositions[index];
    size_t colon = s.find(':');
    if (colon != String::npos) {
      FScrollBox->VertScrollBar()->SetPosition(StrToIntDef(s.substr(colon + 1), 0));
      FScrollBox->HorzScrollBar()->SetPosition(StrToIntDef(s.substr(0, colon), 0));
    }
  }
}

void TfrxDesignerForm::ApplyPageGeometry() {
  auto* page = dynamic_cast<TfrxReportPage*>(Page());
  if (page == nullptr) return;
  FScrollBox->HorzScrollBar()->SetPosition(0);
  FScrollBox->VertScrollBar()->SetPosition(0);
  FWorkspace->SetOrigin({10, 10});
  double h = page->PaperHeight() * (page->LargeDesignHeight() ? 5 : 1);
  auto px = [](double Mm) { return RoundEven(Mm * 96 / 25.4); };
  FWorkspace->SetPageGeometry(px(page->PaperWidth()), px(h),
                              Rect(px(page->LeftMargin()), px(page->TopMargin()), px(page->RightMargin()),
                                   px(page->BottomMargin())));
}

void TfrxDesignerForm::StoreScrollPosition() {
  int i = FTab->TabIndex();
  if (i >= 1 && i <= 254)
    FScrollPositions[i] = IntToStr(FScrollBox->HorzScrollBar()->Position()) + ":" +
                          IntToStr(FScrollBox->VertScrollBar()->Position());
}

void TfrxDesignerForm::TabChanging(bool& AllowChange) {
  if (FRebuildingTabs) return;
  if (IsPreviewDesigner()) {
    AllowChange = false;
    return;
  }
  if (FTab->TabIndex() == 0 && FCodeWindow->Modified()) {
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

void TfrxDesignerForm::MovePageTab(int Target) {
  FTabDragArmed = false;
  int current = FTab->TabIndex();
  if (Target < 1 || current < 1 || Target == current || Target > Report()->PagesCount()) return;
  std::vector<TfrxPage*> pages;
  for (int i = 0; i < Report()->PagesCount(); ++i) pages.push_back(Report()->GetPage(i));
  TfrxPage* moved = pages[current - 1];
  pages.erase(pages.begin() + (current - 1));
  pages.insert(pages.begin() + (Target - 1), moved);
  // Re-appending every page in the new order gives the report that order.
  for (TfrxPage* p : pages) {
    p->SetParent(nullptr);
    p->SetParent(Report());
  }
  LockViews();
  RebuildPageTabs(Target - 1);
  MarkModified(true);
}

void TfrxDesignerForm::ReloadReportView() {
  if (Report()->PagesCount() == 0) ClearToOnePage();
  FLangCB->SetItemIndex(FLangCB->Items()->IndexOf(Report()->ScriptLanguage()));
  FCodeWindow->AssignLines(Report()->ScriptText());
  UpdateScriptLanguage();
  FCodeWindow->SetModified(false);
  FillStyleList();
  RebuildPageTabs(0);
  AddRecentFile(Report()->FileName());
  UpdateCaption();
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
  if (Value == 0) Value = 1;
  if (Value > 20) Value = 20;
  FScale = Value;
  FTopRuler->SetScale(Value);
  FLeftRuler->SetScale(Value);
  FWorkspace->SetScale(Value);
  bool updating = FUpdatingControls;
  FUpdatingControls = true;
  FScaleCB->SetText(IntToStr(RoundEven(Value * 100)) + "%");
  FUpdatingControls = updating;
  ApplyPageGeometry();
}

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
  FScaleCB->SetText(s + "%");
  FUpdatingControls = updating;
}

void TfrxDesignerForm::DefaultInsertSize(double& Width, double& Height) const {
  static const double kSizes[4][2] = {{94.48825, 18.89765}, {96, 19.2}, {80, 16}, {96, 17}};
  Width = kSizes[FUnits][0];
  Height = kSizes[FUnits][1];
}

double TfrxDesignerForm::DefaultBandHeight() const {
  static const double kHeights[4] = {22.67718, 28.8, 20, 17};
  return kHeights[FUnits];
}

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
  if (mode != dmScale) {
    Width *= fx;
    Height *= fy;
  }
  if (FUnits == 3) {
    Left = std::trunc(Left);
    Top = std::trunc(Top);
    Width = std::trunc(Width);
    Height = std::trunc(Height);
  }
  FStatusPosText.clear();
  FStatusSizeText.clear();
  FStatusExtraText.clear();
  auto pair = [](double A, double B) { return FormatFloat("0.00", A) + "; " + FormatFloat("0.00", B); };
  if (mode == dmInsertObject || mode == dmMove || mode == dmSize || mode == dmSizeBand || mode == dmInsertLine) {
    FStatusPosText = pair(Left, Top);
    FStatusSizeText = pair(Width, Height);
  } else if (mode == dmScale) {
    FStatusPosText = pair(Left, Top);
    FStatusExtraText = "%" + FormatFloat("0.00", Width * 100) + "; %" + FormatFloat("0.00", Height * 100);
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
  if (!FStatusExtraText.empty()) c->TextOut(R.Left + 110, R.Top + 1, FStatusExtraText);
}

void TfrxDesignerForm::UpdateControls() {
  FUpdatingControls = true;
  int n = FWorkspace->SelectedCount();
  TfrxComponent* first = SelectedObjects().empty() ? nullptr : SelectedObjects().front();
  bool pageShown = Page() != nullptr;
  bool objects = n > 0 && pageShown && first != Page();
  auto enable = [this](const char* Name, bool On) {
    if (TMenuItem* m = Command(Name)) m->SetEnabled(On);
  };
  enable("UndoCmd", Page() == nullptr || (FUndoBuffer->UndoSnapshotCount() > 1 && !IsPreviewDesigner()));
  enable("RedoCmd", FUndoBuffer->RedoSnapshotCount() > 0 && pageShown);
  enable("CutCmd", !pageShown || objects);
  enable("CopyCmd", !pageShown || objects);
  enable("PasteCmd", FClipboard->HoldsObjects() || !pageShown);
  enable("PageSettingsCmd", IsReportPage(Page()) && IsAllowed(drDontChangePageOptions));
  enable("DeletePageCmd", Report()->PagesCount() > 1 && pageShown && IsAllowed(drDontDeletePage));
  enable("SaveCmd", Modified() && IsAllowed(drDontSaveReport));
  enable("DeleteCmd", objects);
  enable("BringToFrontCmd", objects);
  enable("SendToBackCmd", objects);
  enable("GroupCmd", objects && first != Report());
  enable("UngroupCmd", objects && first != Report());
  enable("SelectAllCmd", Objects().size() > 2 && pageShown);
  enable("EditCmd", n == 1 && pageShown);
  FScaleCB->SetEnabled(IsReportPage(Page()));
  for (int t = 1; t < 4; ++t) FToolButtons[t]->SetEnabled(IsReportPage(Page()));
  FToolButtons[4]->SetEnabled(n == 1 && pageShown && dynamic_cast<TfrxMemoView*>(first) != nullptr);
  // Style, highlight and rotation belong to text objects, and a dot-matrix page has none of them.
  const bool textShown = ((pageShown && dynamic_cast<TfrxCustomMemoView*>(first) != nullptr) || n > 1) &&
                         dynamic_cast<TfrxDMPPage*>(Page()) == nullptr;
  for (const char* name : {"StyleCB", "HighlightB", "RotateB"})
    if (TControl* c = FormatControl(name)) c->SetEnabled(textShown);

  // The formatting controls show the single selected object's format.
  auto setDown = [this](const char* Name, bool Down) {
    if (auto* b = dynamic_cast<TSpeedButton*>(FormatControl(Name))) b->SetDown(Down);
  };
  static const char* const kChecks[] = {"BoldB", "ItalicB", "UnderlineB", "TextAlignLeftB", "TextAlignCenterB",
                                        "TextAlignRightB", "TextAlignBlockB", "TextAlignTopB", "TextAlignMiddleB",
                                        "TextAlignBottomB", "FrameTopB", "FrameBottomB", "FrameLeftB",
                                        "FrameRightB", "ShadowB"};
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
      setDown(kH[memo->HAlign()], true);
      setDown(kV[memo->VAlign()], true);
      int style = FStyleCB->Items()->IndexOf(memo->Style());
      FStyleCB->SetItemIndex(memo->Style().empty() || style < 0 ? 0 : style);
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

  // The printer font styles of a dot-matrix object.
  TfrxDMPFontStyles dmp;
  if (auto* dm = dynamic_cast<TfrxDMPMemoView*>(first)) dmp = dm->FontStyle();
  else if (auto* dl = dynamic_cast<TfrxDMPLineView*>(first)) dmp = dl->FontStyle();
  else if (auto* dp = dynamic_cast<TfrxDMPPage*>(first)) dmp = dp->FontStyle();
  for (int i = 0; i < 9; ++i) FDMPPopup->Items()->Items(i)->SetChecked(dmp.Contains(static_cast<TfrxDMPFontStyle>(i)));

  // The selected object described in the third panel.
  String descr;
  if (n == 1 && first != nullptr) {
    descr = first->Name();
    if (auto* view = dynamic_cast<TfrxView*>(first); view != nullptr && !view->DataField().empty()) {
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

// --- editing ---

void TfrxDesignerForm::Undo() {
  if (IsPreviewDesigner()) return;
  if (Page() == nullptr) {
    FCodeWindow->UndoEdit();
    return;
  }
  if (FUndoBuffer->UndoSnapshotCount() < 2) return;
  int index = PageIndex(Page());
  LockViews();
  ScriptLines();
  FUndoBuffer->PushRedoSnapshot(Report());
  FUndoBuffer->RestoreUndo(Report());
  FCodeWindow->AssignLines(Report()->ScriptText());
  RebuildPageTabs(index);
}

void TfrxDesignerForm::Redo() {
  if (IsPreviewDesigner() || FUndoBuffer->RedoSnapshotCount() == 0) return;
  int index = PageIndex(Page());
  LockViews();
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
  if (FWorkspace->SelectedCount() == 0) return;
  FClipboard->CopySelection();
  UpdateControls();
}

void TfrxDesignerForm::CutSelection() {
  if (Page() == nullptr) {
    FCodeWindow->CutToClipboard();
    return;
  }
  if (FWorkspace->SelectedCount() == 0) return;
  FClipboard->CopySelection();
  FWorkspace->DeleteSelected();
  InspectSelection();
  MarkModified(true);
}

void TfrxDesignerForm::PasteObjects() {
  if (Page() == nullptr) {
    FCodeWindow->PasteFromClipboard();
    return;
  }
  if (!FClipboard->HoldsObjects()) return;
  FClipboard->PasteObjects();
  FWorkspace->LayoutBands();
  FWorkspace->BringToFront();
  InspectSelection();
  MarkModified(true);
  NotifySelectionChanged(this);
  if (!SelectedObjects().empty() && SelectedObjects().front() != Page()) FWorkspace->AttachSelectionToMouse();
}

void TfrxDesignerForm::DeleteSelection() {
  if (Page() == nullptr) return;
  FWorkspace->DeleteSelected();
}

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
  if (editor && editor->HasEditor() && editor->Edit()) {
    MarkModified(true);
    if (obj == Page()) ApplyPageGeometry();
  }
}

void TfrxDesignerForm::PagePopupPopup() {
  TMenuItem* root = FPagePopup->Items();
  TMenuItem* sep12 = Command("SepMI12");
  TMenuItem* sep8 = Command("SepMI8");
  // The previous object's items go first.
  while (root->IndexOf(sep8) - root->IndexOf(sep12) > 1) {
    TMenuItem* old = root->Items(root->IndexOf(sep12) + 1);
    root->Remove(old);
    delete old;
  }
  TMenuItem* edit = Command("EditMI1");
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
      copy->OnClick = [this, copy](TObject*) {
        TfrxComponent* target = SelectedObjects().empty() ? nullptr : SelectedObjects().front();
        std::unique_ptr<TfrxComponentEditor> e = RegisteredComponentEditors()->GetComponentEditor(target, this, nullptr);
        if (e && e->ApplyMenuItem(copy->Tag(), !copy->Checked())) MarkModified(true);
      };
      root->Insert(at++, copy);
    }
  }
  Command("PasteMI1")->SetEnabled(FClipboard->HoldsObjects());
  Command("TabOrderMI")->SetVisible(!IsReportPage(Page()));
}

void TfrxDesignerForm::BringToFront() {
  if (Page() == nullptr) return;
  std::vector<TfrxComponent*> sel = SelectedObjects();
  bool moved = false;
  for (TfrxComponent* c : sel) {
    if (dynamic_cast<TfrxReportComponent*>(c) == nullptr || c->Restrictions().Contains(rfDontMove)) continue;
    TfrxComponent* parent = c->Parent();
    if (parent == nullptr) continue;
    c->SetParent(nullptr);
    c->SetParent(parent);
    moved = true;
  }
  if (!moved) return;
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
  // Moving every other child behind the chosen ones puts those first, in their order.
  for (TfrxComponent* c : moving) {
    TfrxComponent* parent = c->Parent();
    std::vector<TfrxComponent*> rest;
    for (TfrxComponent* o : parent->Objects())
      if (std::find(moving.begin(), moving.end(), o) == moving.end()) rest.push_back(o);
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
  ReplaceMode = Replace;
  dialog.ReplacePanel->SetVisible(Replace);
  if (Page() != nullptr) dialog.TopCB->SetEnabled(false);
  if (dialog.ShowModal() != mrOk) return;
  FindText = dialog.TextE->Text();
  ReplaceText = dialog.ReplaceE->Text();
  CaseSensitive = dialog.CaseCB->Checked();
  FindPosition = 0;
  if (Page() == nullptr && !dialog.TopCB->Checked()) FindPosition = FCodeWindow->CaretOffset();
  Command("FindNextMI")->SetEnabled(true);
  FindNext();
}

void TfrxDesignerForm::FindNext() {
  if (FindText.empty()) return;
  bool all = false, foundAny = false;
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
        FindPosition = i + 1;
        SelectedObjects().assign(1, memo);
        NotifySelectionChanged(this);
        if (ReplaceMode && confirm()) {
          String text = memo->Text();
          if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
          memo->SetText(replaceAll(text));
          MarkModified(true);
        }
        break;
      }
    } else {
      int start = FindPosition;
      if (FCodeWindow->FindText(FindText, CaseSensitive, start)) {
        found = foundAny = true;
        FindPosition = start;
        if (ReplaceMode && confirm()) {
          FCodeWindow->ReplaceSelection(ReplaceText);
          MarkModified(true);
        }
      }
    }
  } while (all && found);
  if (!foundAny)
    MessageBox(Format(frxResString("dsTextNotFound"), {FindText}), frxResString("mbInfo"), MB_OK | MB_ICONINFORMATION);
}

// --- pages ---

void TfrxDesignerForm::NewPage() {
  if (!IsAllowed(drDontCreatePage)) return;
  LockViews();
  TfrxReportPage* page = Report()->DotMatrixReport() ? new TfrxDMPPage(Report()) : new TfrxReportPage(Report());
  page->CreateUniqueName();
  page->ResetToDefaults();
  RebuildPageTabs(Report()->PagesCount() - 1);
  MarkModified(true);
}

void TfrxDesignerForm::NewDialog() {
  if (!IsAllowed(drDontCreatePage)) return;
  LockViews();
  auto* page = new TfrxDialogPage(Report());
  page->CreateUniqueName();
  page->SetBounds(265, 150, 300, 200);
  RebuildPageTabs(Report()->PagesCount() - 1);
  MarkModified(true);
}

void TfrxDesignerForm::DeletePage() {
  if (!IsAllowed(drDontDeletePage) || Page() == nullptr || Report()->PagesCount() <= 1) return;
  TfrxPage* page = Page();
  LockViews();
  if (TfrxSubreport* s = SubreportOf(Report(), page)) delete s;
  TfrxCustomDesigner::SetPage(nullptr);
  delete page;
  RebuildPageTabs(0);
  MarkModified(true);
}

// --- files and preview ---

void TfrxDesignerForm::UpdateCaption() {
  String name = Report()->FileName().empty() ? String("Untitled.fr3") : FileNamePart(Report()->FileName());
  SetCaption("PageForge - " + name);
}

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
    m->OnClick = [this, file](TObject*) {
      if (IsAllowed(drDontLoadReport)) OpenReport(file, true);
    };
    FFileMenu->Insert(FFileMenu->IndexOf(FSepMI4), m);
    FRecentItems.push_back(m);
  }
  FSepMI11->SetVisible(!FRecentFiles.empty());
}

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
    if (answer == IDYES) SaveReport(false, false);
  }
  FToolButtons[0]->SetDown(true);
  SelectTool(0);
  LockViews();
  Report()->Clear();
  Report()->SetFileName(String());
  FCodeWindow->AssignLines(Report()->ScriptText());
  auto* page = new TfrxReportPage(Report());
  page->ResetToDefaults();
  page->SetName("Page1");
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
  memo->SetBounds((page->PaperWidth() - page->LeftMargin() - page->RightMargin() - 20) * 3.77953, 0, 75.5906,
                  18.89765);
  memo->SetHAlign(haRight);
  memo->SetText("[Page#]");
  RebuildPageTabs(0);
  UpdateCaption();
  FUndoBuffer->ClearUndoList();
  MarkModified(false);
}

void TfrxDesignerForm::LoadFile(const String& FileName, bool ShowError) {
  bool ok = false;
  try {
    ok = Report()->LoadFromFile(FileName);
    if (!ok) frxErrorMessage(frxResString("dsCantLoad"));
  } catch (const Exception&) {
    if (ShowError) frxErrorMessage(frxResString("dsCantLoad"));
    ClearToOnePage();
  }
}

void TfrxDesignerForm::OpenReport(const String& FileName, bool FromCommand) {
  if (!IsAllowed(drDontLoadReport)) return;
  TfrxEngineOptions* eo = Report()->EngineOptions();
  bool silent = eo->SilentMode;
  eo->SilentMode = false;
  struct TRestore {
    TfrxEngineOptions* Options;
    bool Value;
    ~TRestore() { Options->SilentMode = Value; }
  } restore{eo, silent};
  auto askSave = [this, FromCommand] {
    if (!Modified()) return;
    int answer = 0;
    AskSaveChanges(answer);
    if (answer == IDYES) SaveReport(false, FromCommand);
  };
  if (!FileName.empty()) {
    askSave();
    LockViews();
    LoadFile(FileName, false);
    ReloadReportView();
    return;
  }
  TfrxDesigner* d = TfrxDesigner::Current();
  if (FromCommand && d != nullptr && d->OnLoadReport) {
    LockViews();
    if (d->OnLoadReport(Report())) ReloadReportView();
    else RebuildPageTabs(0);
    return;
  }
  FOpenDialog->SetFilter(frxResString("dsRepFilter"));
  FOpenDialog->SetInitialDir(d != nullptr ? d->OpenDir : String());
  if (!FOpenDialog->Execute()) return;
  askSave();
  LockViews();
  LoadFile(FOpenDialog->FileName(), true);
  ReloadReportView();
}

bool TfrxDesignerForm::SaveReport(bool SaveAs, bool FromCommand) {
  if (!IsAllowed(drDontSaveReport)) return false;
  ScriptLines();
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
    FSaveDialog->SetFilterIndex(1);
    FSaveDialog->SetInitialDir(d != nullptr ? d->SaveDir : String());
    if (!FSaveDialog->Execute()) return false;
    name = ChangeFileExt(FSaveDialog->FileName(), ".fr3");
  }
  try {
    Report()->SaveToFile(name);
  } catch (const Exception& E) {
    frxErrorMessage(E.Message());
    return false;
  }
  Report()->SetFileName(name);
  AddRecentFile(name);
  UpdateCaption();
  MarkModified(false);
  return true;
}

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
    if (answer == IDNO) MarkModified(false);
  } else if (answer == IDYES) {
    SaveReport(false, true);
  }
  return TfrxCustomDesigner::CloseQuery();
}

void TfrxDesignerForm::DoClose(TCloseAction& Action) {
  TfrxCustomDesigner::DoClose(Action);
  Action = caHide;
  SetClosed(true);
}

void TfrxDesignerForm::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl* active = ActiveControl();
  auto inside = [active](TWinControl* C) { return active != nullptr && (active == C || active->Parent() == C); };
  if (Key == VK_RETURN && inside(FScaleCB)) {
    ApplyScaleText(FScaleCB->Text());
    if (FScrollBox->CanFocus()) FScrollBox->SetFocus();
    Key = 0;
    return;
  }
  if (Key == VK_RETURN && inside(FFontSizeCB)) {
    ToolButtonClick(FFontSizeCB);
    Key = 0;
    return;
  }
  if (Page() != nullptr) {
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
  if (Key == 'E' && Shift.Contains(ssCtrl)) {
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

// --- settings ---

bool TfrxDesignerForm::ShowGrid() const { return FWorkspace->ShowGrid(); }

void TfrxDesignerForm::LoadSettings(bool ForceDefault) {
  std::unique_ptr<TCustomIniFile> store;
  auto useDefaults = [&store] {
    auto ini = std::make_unique<TMemIniFile>(String());
    String all = kDefaultLayout, section;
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
    Command("ShowRulersMI")->SetChecked(ShowRulers);
    ShowGuides = S->ReadBool(kSection, "ShowGuides", true);
    FWorkspace->SetShowGuides(ShowGuides);
    Command("ShowGuidesMI")->SetChecked(ShowGuides);
    static const double kGridDefaults[4] = {0.1, 0.1, 4, 4};
    for (int i = 0; i < 4; ++i) {
      double g = S->ReadFloat(kSection, "Grid" + IntToStr(i + 1), 0);
      GridSizes[i] = g == 0 ? kGridDefaults[i] : g;
    }
    int units = S->ReadInteger(kSection, "Units", 0);
    if (units < 0 || units > 3) units = 0;
    PreferredUnits = static_cast<Byte>(units);
    SetUnits(PreferredUnits);
    ScriptFontName = S->ReadString(kSection, "ScriptFontName", "Courier New");
    ScriptFontSize = S->ReadInteger(kSection, "ScriptFontSize", 10);
    MemoFontName = S->ReadString(kSection, "MemoFontName", "Arial");
    MemoFontSize = S->ReadInteger(kSection, "MemoFontSize", 10);
    UseObjectFont = S->ReadBool(kSection, "UseObjectFont", true);
    WorkspaceColor = static_cast<TColor>(S->ReadInteger(kSection, "WorkspaceColor", static_cast<int>(clWindow)));
    ToolsColor = static_cast<TColor>(S->ReadInteger(kSection, "ToolsColor", static_cast<int>(clWindow)));
    FInspector->SetColor(ToolsColor);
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
      if (auto* site = dynamic_cast<TfrxDockSite*>(Window->HostDockSite())) widths[site] = std::max(widths[site], width);
    };
    restore(FInspector);
    if (!IsPreviewDesigner()) {
      restore(FDataTree);
      restore(FReportTree);
    }
    for (auto [site, width] : widths)
      if (width > 0) site->SetWidth(width);
    for (TfrxDockSite* site : {FLeftDockSite1, FLeftDockSite2, FRightDockSite}) FitDockSite(site);
  }
  // A bar that floats stays above this window: its window needs this one's to belong to.
  HandleNeeded();
  // A damaged placement leaves the bar where it was.
  for (TfrxToolBar* bar : {FStandardTB, FTextTB, FFrameTB, FAlignTB, FExtraToolsTB}) {
    try {
      RestoreToolBarState(store.get(), bar);
    } catch (const Exception&) {
      bar->SetVisibleState(true);
    }
  }
  // How the windows on each site share it, as they were left.
  if (!IsPreviewDesigner()) {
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
  store->WriteInteger(kSection, "WorkspaceColor", static_cast<int>(WorkspaceColor));
  store->WriteInteger(kSection, "ToolsColor", static_cast<int>(ToolsColor));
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
    FLangCB->SetItemIndex(FLangCB->Items()->IndexOf(Report()->ScriptLanguage()));
    return;
  }
  Report()->SetScriptLanguage(Language);
  TStringList script;
  frxNewScriptText(&script, Language);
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
  FCodeWindow->SetRunToLine(FCodeWindow->CaretPosition().Y);
  RunScript(true);
}

void TfrxDesignerForm::StopOnLine(const String& Position) {
  int line = 0, column = 0;
  size_t colon = Position.find(':');
  line = StrToIntDef(Position.substr(0, colon), 0);
  if (colon != String::npos) column = StrToIntDef(Position.substr(colon + 1), 0);
  if (FCodeWindow->RunToLine() >= 1 && FCodeWindow->RunToLine() != line) return;
  FCodeWindow->SetRunToLine(0);
  if (FFirstStep) {
    for (int i = 1; i <= FCodeWindow->Lines()->Count(); ++i)
      FCodeWindow->ToggleLineMark(i, Report()->Script()->IsExecutableLine(i));
    FFirstStep = false;
  }
  TCustomForm* active = Screen != nullptr ? Screen->ActiveCustomForm() : nullptr;
  TObjectRef activeRef(active);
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
  O.WorkspaceColor = D->WorkspaceColor;
  O.ToolsColor = D->ToolsColor;
}

void ApplyDesignerOptions(TfrxDesignerForm* D, const TfrxDesignerOptions& O) {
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
  D->WorkspaceColor = O.WorkspaceColor;
  D->ToolsColor = O.ToolsColor;
  D->CodeWindow()->Font()->SetName(O.CodeFontName);
  D->CodeWindow()->Font()->SetSize(O.CodeFontSize);
  if (O.Units >= 0 && O.Units <= 3) D->PreferredUnits = static_cast<Byte>(O.Units);
  // Dialog and dot-matrix pages keep their own units.
  TfrxPage* page = D->Page();
  bool own = page != nullptr && (!IsReportPage(page) || IsDMPPage(page));
  D->SetUnits(own ? D->Units() : D->PreferredUnits);
  D->Workspace()->Invalidate();
}

}  // namespace

// The window answers the unit and the settings that the dialogs follow.
static void LinkDesignerSettings() {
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
  if (page == nullptr || !IsAllowed(drDontChangePageOptions)) return;
  TfrxPageEditorForm f(this, this);
  f.Page = page;
  if (f.ShowModal() != mrOk) return;
  MarkModified(true);
  SetPage(page);
}

void TfrxDesignerForm::EditDesignerOptions() {
  TfrxOptionsEditor f(this);
  FillDesignerOptions(this, f.Options);
  f.OnRestoreDefaults = [this] { LoadSettings(true); };
  if (f.ShowModal() != mrOk) return;
  ApplyDesignerOptions(this, f.Options);
}

void TfrxDesignerForm::EditTabOrder() {
  if (Page() == nullptr || IsReportPage(Page())) return;
  TfrxTabOrderEditorForm f(this, this);
  if (f.ShowModal() != mrOk) return;
  MarkModified(true);
}

void TfrxDesignerForm::EditHighlight() {
  if (SelectedObjects().size() != 1) return;
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(SelectedObjects().front());
  if (memo == nullptr) return;
  TfrxHighlightEditorForm f(this, this);
  f.MemoView = memo;
  if (f.ShowModal() != mrOk) return;
  MarkModified(true);
}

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
