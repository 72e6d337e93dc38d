/*
 * Builds the report preview window: a toolbar, a status bar and the preview control that fills the
 * rest. The constructor creates the toolbar controls, then FormCreate fills the images and zoom
 * list, creates the preview control and connects the buttons to it. A report reaches the window
 * through frxCreatePreviewForm, which attaches the report and its pages before UpdateControls
 * applies the report's preview options. After that the toolbar drives the control, and page
 * changes come back through OnPageChanged to the status bar and page box. While pages are being
 * prepared, printed or exported the window refuses to close, and its close button cancels the run
 * instead.
 */
#include "report/preview/frxPreviewForm.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WinApi.h"
#include "report/model/frxEngine.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxPrinter.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/preview/frxCtrls.h"
#include "report/preview/frxDock.h"
#include "report/preview/frxPreview.h"

TRAVEL_IMPLEMENT_CLASS(TfrxPreviewForm, TForm)

namespace {

// The report shows its prepared pages in this window when it has no preview control.
const bool kPreviewFormRegistered = [] {
  // The maker is registered while the program's static objects are initialised, so it is in place
  // before a report asks for a window. It returns the window, its preview control and a callback
  // for status text.
  frxSetPreviewWindowMaker([](TfrxReport* Report) {
    TfrxPreviewForm* form = frxCreatePreviewForm(Report);
    // The status callback may outlive the window. It holds this reference instead of the plain
    // pointer, so text that arrives after the window is gone is dropped.
    TObjectRef alive(form);
    TfrxPreviewWindow window;
    window.Form = form;
    window.Preview = form->Preview();
    window.SetStatusText = [alive](const String& Text) {
      if (auto* f = alive.As<TfrxPreviewForm>()) f->SetStatusText(Text);
    };
    return window;
  });
  return true;
}();

// The 22 button pictures of the toolbar, side by side, drawn with a few strokes each.
void DrawButtonImages(TBitmap* B) {
  // The strip is 352 by 16 pixels. Picture i starts at x = i * 16, and that position is the image
  // index the constructor gives to the buttons, so moving a picture means changing the index of
  // its button too.
  B->SetWidth(22 * 16);
  B->SetHeight(16);
  TCanvas* c = B->Canvas();
  c->Brush()->SetColor(clOlive);  // the transparent colour
  c->FillRect(Rect(0, 0, 22 * 16, 16));
  // X is the left edge of the picture in the strip; the other coordinates count from that edge, so
  // the same numbers work for every picture.
  auto box = [c](int X, int L, int T, int R, int Bt, TColor Fill) {
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(Fill);
    c->Rectangle(X + L, T, X + R, Bt);
  };
  auto line = [c](int X, int X1, int Y1, int X2, int Y2, TColor Color) {
    c->Pen()->SetColor(Color);
    c->MoveTo(X + X1, Y1);
    c->LineTo(X + X2, Y2);
  };
  // The triangle is five vertical strokes, growing from the tip: stroke i runs from 8 - i to 9 +
  // i, so it is 1 long at i = 0 and 9 long at i = 4. A left arrow has its tip at x = 6 and a right
  // one at x = 10. Bar adds the stop line beyond the tip, used for the first and last page.
  auto arrow = [c](int X, bool Left, bool Bar) {
    c->Pen()->SetColor(clNavy);
    for (int i = 0; i < 5; ++i) {
      int x = Left ? X + 6 + i : X + 10 - i;
      c->MoveTo(x, 8 - i);
      c->LineTo(x, 9 + i);
    }
    if (Bar) {
      int x = Left ? X + 4 : X + 12;
      c->MoveTo(x, 3);
      c->LineTo(x, 14);
    }
  };
  for (int i = 0; i < 22; ++i) {
    int x = i * 16;
    switch (i) {
      case 0:  // open: a folder
        box(x, 1, 5, 15, 14, clYellow);
        line(x, 2, 4, 7, 4, clBlack);
        break;
      case 1:  // save: a disk
        box(x, 1, 1, 15, 15, clNavy);
        box(x, 4, 1, 12, 7, clWhite);
        break;
      case 2:  // print
        box(x, 4, 1, 12, 7, clWhite);
        box(x, 1, 6, 15, 13, clSilver);
        break;
      case 3:  // export: a sheet with an arrow
        box(x, 2, 1, 11, 15, clWhite);
        line(x, 7, 8, 15, 8, clGreen);
        line(x, 12, 5, 15, 8, clGreen);
        line(x, 12, 11, 15, 8, clGreen);
        break;
      case 4:  // find: a lens
        c->Pen()->SetColor(clBlack);
        c->Brush()->SetColor(clAqua);
        c->Ellipse(x + 1, 1, x + 10, 10);
        line(x, 9, 9, 15, 15, clBlack);
        break;
      case 5:  // outline: a tree
        line(x, 3, 2, 3, 13, clBlack);
        for (int y : {4, 8, 12}) box(x, 5, y - 2, 14, y + 2, clWhite);
        break;
      case 7:  // margins
        box(x, 2, 1, 14, 15, clWhite);
        line(x, 4, 3, 4, 13, clRed);
        line(x, 12, 3, 12, 13, clRed);
        break;
      case 8: arrow(x, true, true); break;
      case 9: arrow(x, true, false); break;
      case 10: arrow(x, false, false); break;
      case 11: arrow(x, false, true); break;
      case 12:  // whole page
        box(x, 3, 1, 13, 15, clWhite);
        break;
      case 13:  // page width
        box(x, 1, 3, 15, 13, clWhite);
        break;
      case 14:  // 100 %
        box(x, 1, 1, 15, 15, clWhite);
        line(x, 4, 8, 12, 8, clBlack);
        break;
      case 15:  // two pages
        box(x, 1, 2, 8, 14, clWhite);
        box(x, 8, 2, 15, 14, clWhite);
        break;
      case 16:  // hand
        box(x, 4, 5, 12, 14, clYellow);
        for (int f = 4; f < 12; f += 2) line(x, f, 2, f, 6, clBlack);
        break;
      case 17:  // zoom tool
        c->Pen()->SetColor(clBlack);
        c->Brush()->SetColor(clWhite);
        c->Ellipse(x + 1, 1, x + 11, 11);
        line(x, 3, 6, 9, 6, clBlack);
        line(x, 6, 3, 6, 9, clBlack);
        line(x, 10, 10, 15, 15, clBlack);
        break;
      case 19:  // add page
        box(x, 2, 1, 12, 15, clWhite);
        line(x, 9, 10, 15, 10, clGreen);
        line(x, 12, 7, 12, 13, clGreen);
        break;
      case 20:  // delete page
        box(x, 2, 1, 12, 15, clWhite);
        line(x, 8, 8, 15, 15, clRed);
        line(x, 15, 8, 8, 15, clRed);
        break;
      case 21:  // edit page
        box(x, 2, 1, 12, 15, clWhite);
        line(x, 6, 13, 15, 4, clMaroon);
        break;
      // Indexes 6 and 18 have no case and keep the plain olive background. Their places must stay
      // in the strip, or the pictures after them would shift to wrong buttons.
      default: break;
    }
  }
}

// Creates a child control with two separate links: Owner deletes it with itself, while Parent is
// the control it is shown in. Most callers pass the form as owner and the toolbar as parent.
template <class T>
T* Make(TComponent* Owner, TWinControl* Parent, const char* Name) {
  auto* c = new T(Owner);
  c->SetName(Name);
  c->SetParent(Parent);
  return c;
}

// nearbyint follows the current rounding mode, by default halves to the even number: 62.5 gives 62
// and 63.5 gives 64.
int PreviewNint(double V) { return static_cast<int>(std::nearbyint(V)); }

}  // namespace

TfrxPreviewForm::TfrxPreviewForm(TComponent* AOwner) : TForm(AOwner) {
  (void)kPreviewFormRegistered;
  SetCaption("Preview");
  SetClientWidth(741);
  SetClientHeight(584);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  // With key preview the form's KeyDown gets a key before the focused control does. Enter in the
  // zoom and page boxes and Escape anywhere in the window depend on it.
  SetKeyPreview(true);
  SetShowHint(true);

  ToolBar = Make<TToolBar>(this, this, "ToolBar");
  ToolBar->SetAlign(alTop);
  ToolBar->SetFlat(true);
  ToolBar->SetAutoSize(true);
  ToolBar->SetBorderWidth(2);
  ToolBar->SetButtonHeight(23);
  ToolBar->SetWrapable(false);
  // The list is still empty here and the buttons refer to it by index; FormCreate fills it from
  // the strip in Image1.
  MainImages = new TImageList(16, 16, this);
  MainImages->SetName("MainImages");
  ToolBar->SetImages(MainImages);

  auto button = [this](const char* Name, int Image, const char* Hint) {
    auto* b = Make<TToolButton>(this, ToolBar, Name);
    b->SetImageIndex(Image);
    b->SetHint(Hint);
    b->SetCaption(Hint);
    return b;
  };
  auto separator = [this](const char* Name) {
    auto* b = Make<TToolButton>(this, ToolBar, Name);
    b->SetStyle(tbsSeparator);
    b->SetWidth(8);
    return b;
  };
  PrintB = button("PrintB", 2, "Print");
  OpenB = button("OpenB", 0, "Open");
  SaveB = button("SaveB", 1, "Save");
  ExportB = button("ExportB", 3, "Export");
  FindB = button("FindB", 4, "Find");
  Sep1 = separator("Sep1");
  ZoomWholePageB = button("ZoomWholePageB", 12, "Whole Page");
  ZoomPageWidthB = button("ZoomPageWidthB", 13, "Page Width");
  Zoom100B = button("Zoom100B", 14, "100%");
  Zoom50B = button("Zoom50B", 15, "Two Pages");
  // The zoom box sits inside this panel rather than directly on the toolbar, so hiding Sep3 in
  // UpdateControls hides the box as well. Sep4 does the same for the page number box.
  Sep3 = Make<TfrxTBPanel>(this, ToolBar, "Sep3");
  Sep3->SetBounds(0, 0, 53, 22);
  ZoomCB = Make<TfrxComboBox>(this, Sep3, "ZoomCB");
  ZoomCB->SetBounds(2, 0, 49, 21);
  ZoomCB->SetListWidth(100);
  ZoomCB->SetText("100%");
  ZoomCB->SetHint("Zoom");
  ZoomCB->SetDropDownCount(8);
  // A typed "10" means 10 %, not the "100%" of the list.
  ZoomCB->SetAutoComplete(false);
  Sep2 = separator("Sep2");
  PageSettingsB = button("PageSettingsB", 7, "Margins");
  OutlineB = button("OutlineB", 5, "Outline");
  OutlineB->SetStyle(tbsCheck);
  Sep5 = separator("Sep5");
  HandToolB = button("HandToolB", 16, "Drag Tool");
  HandToolB->SetStyle(tbsCheck);
  // Grouped check buttons release each other, so pressing the zoom tool lifts the hand tool. The
  // hand starts pressed, matching the control's initial tool, ptHand.
  HandToolB->SetGrouped(true);
  HandToolB->SetDown(true);
  ZoomToolB = button("ZoomToolB", 17, "Zoom Tool");
  ZoomToolB->SetStyle(tbsCheck);
  ZoomToolB->SetGrouped(true);
  Sep7 = separator("Sep7");
  NewPageB = button("NewPageB", 19, "Add Page");
  DelPageB = button("DelPageB", 20, "Delete Page");
  DesignerB = button("DesignerB", 21, "Edit Page");
  Sep6 = separator("Sep6");
  FirstB = button("FirstB", 8, "First Page");
  PriorB = button("PriorB", 9, "Prior Page");
  Sep4 = Make<TfrxTBPanel>(this, ToolBar, "Sep4");
  Sep4->SetBounds(0, 0, 41, 22);
  PageE = Make<TEdit>(this, Sep4, "PageE");
  PageE->SetBounds(2, 4, 37, 16);
  PageE->SetBorderStyle(bsNone);
  PageE->SetText("1");
  PageE->SetHint("Page Number");
  NextB = button("NextB", 10, "Next Page");
  LastB = button("LastB", 11, "Last Page");
  frTBPanel1 = Make<TfrxTBPanel>(this, ToolBar, "frTBPanel1");
  frTBPanel1->SetBounds(0, 0, 50, 22);
  CancelB = Make<TSpeedButton>(this, ToolBar, "CancelB");
  CancelB->SetBounds(0, 0, 68, 23);
  CancelB->SetFlat(true);
  CancelB->SetCaption("Close");

  StatusBar = Make<TStatusBar>(this, this, "StatusBar");
  StatusBar->SetAlign(alBottom);
  // Panel 0 shows the page position, written by OnPageChanged, and panel 1 the status text,
  // written by SetStatusText. Both address the panels by index, so the order of adding matters.
  TStatusPanel* p = StatusBar->Panels()->Add();
  p->SetWidth(150);
  p->SetText("Page 1 of 1000");
  StatusBar->Panels()->Add()->SetWidth(50);

  // A hidden carrier for the button strip; FormCreate cuts it into the image list and deletes it.
  Image1 = Make<TImage>(this, this, "Image1");
  Image1->SetBounds(0, 0, 352, 16);
  Image1->SetVisible(false);
  DrawButtonImages(Image1->Picture()->Bitmap());

  ExportPopup = new TPopupMenu(this);
  ExportPopup->SetName("ExportPopup");
  HiddenMenu = new TPopupMenu(this);
  HiddenMenu->SetName("HiddenMenu");
  Showtemplate1 = new TMenuItem(this);
  Showtemplate1->SetName("Showtemplate1");
  Showtemplate1->SetCaption("Show template");
  HiddenMenu->Items()->Add(Showtemplate1);

  // Must stay last: FormCreate uses the toolbar, zoom box, image strip and menus created above.
  FormCreate();
}

void TfrxPreviewForm::FormCreate() {
  frxGetResources()->ApplyToForm(this);
  // The order of the entries is fixed: six percentages take indexes 0 to 5, then page width is 6
  // and whole page is 7. ZoomCBClick tests for 6 and 7, so a percentage added here must change
  // those numbers too.
  TStrings* items = ZoomCB->Items();
  for (const char* z : {"25%", "50%", "75%", "100%", "150%", "200%"}) items->Add(z);
  items->Add(frxResString("zmPageWidth"));
  items->Add(frxResString("zmWholePage"));
  frxTilesToImageLists(Image1->Picture()->Bitmap(), 16, 16, nullptr, MainImages);
  // The image list has the pictures by now, so the strip is freed early. The pointer is cleared
  // because the member lives on after the control.
  delete Image1;
  Image1 = nullptr;

  FPreview = new TfrxPreview(this);
  FPreview->SetName("Preview");
  FPreview->SetParent(this);
  FPreview->SetAlign(alClient);
  FPreview->OnPageChanged = [this](TfrxPreview* Sender, int PageNo) { OnPageChanged(Sender, PageNo); };
  SetActiveControl(FPreview);

  // The commands.
  PrintB->OnClick = [this](TObject* Sender) { PrintBClick(Sender); };
  OpenB->OnClick = [this](TObject*) { FPreview->Load(); };
  SaveB->OnClick = [this](TObject*) { FPreview->Save(); };
  ExportB->OnClick = [this](TObject*) {
    // The button's position is relative to the toolbar, so the toolbar converts it to screen
    // coordinates. Adding the height opens the menu just below the button.
    TPoint p = ToolBar->ClientToScreen({ExportB->Left(), ExportB->Top() + ExportB->Height()});
    ExportPopup->Popup(p.X, p.Y);
  };
  FindB->OnClick = [this](TObject*) { FPreview->Find(); };
  ZoomWholePageB->OnClick = [this](TObject*) {
    // A zoom mode lets the control work out the factor itself, so the box is written afterwards
    // from the zoom that resulted.
    FPreview->SetZoomMode(zmWholePage);
    UpdateZoom();
  };
  ZoomPageWidthB->OnClick = [this](TObject*) {
    FPreview->SetZoomMode(zmPageWidth);
    UpdateZoom();
  };
  Zoom100B->OnClick = [this](TObject*) {
    FPreview->SetZoom(1);
    UpdateZoom();
  };
  Zoom50B->OnClick = [this](TObject*) {
    FPreview->SetZoomMode(zmManyPages);
    UpdateZoom();
  };
  ZoomCB->OnSelect = [this](TObject* Sender) { ZoomCBClick(Sender); };
  PageSettingsB->OnClick = [this](TObject*) { FPreview->PageSetup(); };
  OutlineB->OnClick = [this](TObject*) {
    // The button has already toggled when the click arrives, so Down is the new state. The outline
    // takes width from the pages, hence the preview's own UpdateZoom; the window's method of that
    // name just writes the zoom box.
    FPreview->SetOutlineVisible(OutlineB->Down());
    FPreview->UpdateZoom();
  };
  HandToolB->OnClick = [this](TObject*) { FPreview->SetTool(ptHand); };
  ZoomToolB->OnClick = [this](TObject*) { FPreview->SetTool(ptZoom); };
  NewPageB->OnClick = [this](TObject*) { FPreview->AddPage(); };
  DelPageB->OnClick = [this](TObject*) { FPreview->DeletePage(); };
  DesignerB->OnClick = [this](TObject*) { FPreview->EditPage(); };
  // The right button on the edit button opens a second menu, whose single command edits the
  // template instead of the prepared page.
  DesignerB->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button != mbRight) return;
    TPoint p = ToolBar->ClientToScreen({DesignerB->Left(), DesignerB->Top()});
    HiddenMenu->Popup(p.X, p.Y);
  };
  Showtemplate1->OnClick = [this](TObject*) { FPreview->EditTemplate(); };
  FirstB->OnClick = [this](TObject*) { FPreview->First(); };
  PriorB->OnClick = [this](TObject*) { FPreview->Prior(); };
  NextB->OnClick = [this](TObject*) { FPreview->Next(); };
  LastB->OnClick = [this](TObject*) { FPreview->Last(); };
  CancelB->OnClick = [this](TObject* Sender) { CancelBClick(Sender); };
  // Not while the pages are prepared, printed or exported: the run still uses them.
  OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = !FPreview->Running() && !FPreview->Busy(); };
}

TfrxPreviewForm* frxCreatePreviewForm(TfrxReport* Report) {
  // The application owns the window, so it is deleted at program end at the latest. Report and
  // pages must be attached before UpdateControls, which does nothing without a report and finishes
  // by calling the preview's Init.
  auto* form = new TfrxPreviewForm(Application);
  form->Preview()->SetReport(Report);
  form->Preview()->SetPreviewPages(Report->PreviewPages());
  form->UpdateControls();
  return form;
}

void TfrxPreviewForm::UpdateControls() {
  TfrxReport* report = FPreview->Report();
  if (report == nullptr) return;
  TfrxPreviewOptions* options = report->PreviewOptions();
  if (options->Maximized) SetWindowState(wsMaximized);
  if (options->MDIChild) SetFormStyle(fsMDIChild);
  FPreview->SetOutlineVisible(options->OutlineVisible);
  FPreview->OutlineTree()->SetWidth(options->OutlineWidth);
  // The zoom must come before the mode: SetZoom leaves the two-page mode, so in the opposite order
  // a report asking for zmManyPages would open in the default mode.
  FPreview->SetZoom(options->Zoom);
  FPreview->SetZoomMode(options->ZoomMode);

  // AllowEdit decides whether the edit buttons can be pressed; pbEdit, further down, decides
  // whether they are shown. The two are independent.
  NewPageB->SetEnabled(options->AllowEdit);
  DelPageB->SetEnabled(options->AllowEdit);
  DesignerB->SetEnabled(options->AllowEdit);

  const TfrxPreviewButtons& b = options->Buttons;
  PrintB->SetVisible(b.Contains(pbPrint));
  OpenB->SetVisible(b.Contains(pbLoad));
  SaveB->SetVisible(b.Contains(pbSave));
  ExportB->SetVisible(b.Contains(pbExport));
  FindB->SetVisible(b.Contains(pbFind));
  for (TControl* c : {static_cast<TControl*>(ZoomWholePageB), static_cast<TControl*>(ZoomPageWidthB),
                      static_cast<TControl*>(Zoom100B), static_cast<TControl*>(Zoom50B), static_cast<TControl*>(Sep3)})
    c->SetVisible(b.Contains(pbZoom));
  PageSettingsB->SetVisible(b.Contains(pbPageSetup));
  OutlineB->SetVisible(b.Contains(pbOutline));
  HandToolB->SetVisible(b.Contains(pbTools));
  ZoomToolB->SetVisible(b.Contains(pbTools));
  NewPageB->SetVisible(b.Contains(pbEdit));
  DelPageB->SetVisible(b.Contains(pbEdit));
  DesignerB->SetVisible(b.Contains(pbEdit));
  for (TControl* c : {static_cast<TControl*>(FirstB), static_cast<TControl*>(PriorB), static_cast<TControl*>(Sep4),
                      static_cast<TControl*>(NextB), static_cast<TControl*>(LastB)})
    c->SetVisible(b.Contains(pbNavigator));
  // The separators of missing groups leave the toolbar for good.
  auto drop = [](TToolButton*& Sep, bool Keep) {
    // Sep is a reference to the member itself, so clearing it makes a second call of
    // UpdateControls skip a separator that is already deleted. A deleted one does not return if
    // its group is shown again later.
    if (Keep || Sep == nullptr) return;
    delete Sep;
    Sep = nullptr;
  };
  // Each separator goes with the group that follows it. Sep2 stands before both the margins and
  // the outline buttons, so it stays if either is present.
  drop(Sep1, b.Contains(pbZoom));
  drop(Sep2, b.Contains(pbOutline) || b.Contains(pbPageSetup));
  drop(Sep5, b.Contains(pbTools));
  drop(Sep7, b.Contains(pbEdit));
  drop(Sep6, b.Contains(pbNavigator));
  OutlineB->SetDown(options->OutlineVisible);
  ToolBar->SetShowCaptions(options->ShowCaptions);

  // The export menu lists the registered filters.
  ExportPopup->Items()->Clear();
  TfrxExportFilterCollection* filters = RegisteredExportFilters();
  for (int i = 0; i < filters->Count(); ++i) {
    TfrxCustomExportFilter* filter = filters->Items(i)->Filter;
    if (filter == nullptr) continue;
    auto* item = new TMenuItem(ExportPopup);
    item->SetCaption(filter->GetDescription() + "...");
    // The tag is the position in the filter collection, not in the menu. With an empty entry at
    // position 1, the menu's second item carries tag 2.
    item->SetTag(i);
    item->OnClick = [this](TObject* Sender) {
      // The collection is read again at the click and the index checked against its present size,
      // since filters may have been unregistered after the menu was built.
      int index = static_cast<TMenuItem*>(Sender)->Tag();
      TfrxExportFilterCollection* list = RegisteredExportFilters();
      if (index < list->Count()) FPreview->Export(list->Items(index)->Filter);
    };
    ExportPopup->Items()->Add(item);
  }
  if (!report->ReportOptions()->Name.empty()) SetCaption(report->ReportOptions()->Name);
  FPreview->Init();
}

void TfrxPreviewForm::SetStatusText(const String& Text) {
  StatusBar->Panels()->Items(1)->SetText(Text);
  // Handling the waiting messages lets the text appear during a long run. It also means that
  // clicks and keys can be handled inside this call, so callers must expect the state of the
  // window to change.
  frxProcessMessages();
}

void TfrxPreviewForm::UpdateZoom() { ZoomCB->SetText(IntToStr(PreviewNint(FPreview->Zoom() * 100)) + "%"); }

void TfrxPreviewForm::UpdateControlsState() {
  bool idle = !FPreview->Running() && !FPreview->Busy();
  // AllowEdit is tested again here, so the end of a run does not enable edit buttons that
  // UpdateControls had disabled.
  bool edit = idle && FPreview->Report() != nullptr && FPreview->Report()->PreviewOptions()->AllowEdit;
  for (TToolButton* b : {OpenB, SaveB, PrintB, ExportB, FindB, PageSettingsB}) {
    b->SetEnabled(idle);
    if (!idle) b->SetDown(false);
  }
  for (TToolButton* b : {NewPageB, DelPageB, DesignerB}) {
    b->SetEnabled(edit);
    if (!edit) b->SetDown(false);
  }
  // A print or an export is stopped by the close button, as a preparation is.
  if (!FPreview->Running()) CancelB->SetCaption(frxResString(FPreview->Busy() ? "clCancel" : "clClose"));
}

void TfrxPreviewForm::OnPageChanged(TfrxPreview* Sender, int PageNo) {
  TfrxPreviewPages* pages = Sender->PreviewPages();
  TfrxReport* report = Sender->Report();
  String text;
  // Until the engine's final pass the total is not settled, so the text gives the number of pages
  // made so far instead of "page x of y".
  if (pages != nullptr && report != nullptr && report->Engine() != nullptr && !report->Engine()->FinalPass)
    text = frxResString("clFirstPass") + IntToStr(pages->Count());
  else
    text = Format(frxResString("clPageOf"), {PageNo, Sender->PageCount()});
  StatusBar->Panels()->Items(0)->SetText(text);
  PageE->SetText(IntToStr(PageNo));
}

namespace {

// A typed value that is no number changes nothing: the operator is told which box holds it
// and types again there, the text selected.
template <class TBox>
void RefuseTyped(TBox* Box, const String& Notice) {
  frxErrorMessage(Notice);
  if (Box->CanFocus()) Box->SetFocus();
  Box->SelectAll();
}

}  // namespace

void TfrxPreviewForm::ZoomCBClick(TObject*) {
  // The index alone is not enough, because it can remain from an earlier choice while the text has
  // been typed over. After choosing page width and typing 75, the index may still be 6 but the
  // text differs, so 75 is taken as a percentage.
  const int index = ZoomCB->ItemIndex();
  const bool pageWidth = index == 6 && ZoomCB->Text() == ZoomCB->Items()->Strings(6);
  const bool wholePage = index == 7 && ZoomCB->Text() == ZoomCB->Items()->Strings(7);
  double zoom = 0;
  bool typed = false;
  if (!pageWidth && !wholePage) {
    // "75 %" becomes "75" once the percent sign and spaces are removed, and then 0.75. A box left
    // empty is no error: typed stays false and the zoom is kept.
    String s = ZoomCB->Text();
    size_t percent = s.find('%');
    if (percent != String::npos) s[percent] = ' ';
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    if (!s.empty()) {
      try {
        zoom = frxStrToFloat(s) / 100;
      } catch (const EConvertError&) {
        // An unreadable number becomes NAN, so one test below refuses it together with values that
        // parse but are not finite. Zero and negative numbers pass and are left to the lower limit
        // of SetZoom.
        zoom = NAN;
      }
      if (!std::isfinite(zoom)) {
        RefuseTyped(ZoomCB, "缩放必须是数字。");
        return;
      }
      typed = true;
    }
  }
  if (FPreview->CanFocus()) FPreview->SetFocus();
  // Its destructor runs on each way out from here, even when setting the zoom throws. It is
  // declared after the refusal above, so a refused entry stays selected in the box for correction.
  struct TRewrite {
    TfrxPreviewForm* Self;
    // Whatever was typed, the box then shows the zoom that applies.
    ~TRewrite() {
      // The message is posted, not sent, so the box is rewritten after the current event has
      // finished and with the new zoom in force. Typing 10 asks for 0.1, SetZoom holds it at 0.25,
      // and the box then shows 25%.
      if (Self->HandleAllocated()) PostMessage(Self->Handle(), WM_FRXUPDATEZOOM);
    }
  } rewrite{this};
  if (pageWidth) FPreview->SetZoomMode(zmPageWidth);
  else if (wholePage) FPreview->SetZoomMode(zmWholePage);
  else if (typed) FPreview->SetZoom(zoom);
}

void TfrxPreviewForm::PageEEnter() {
  int pageNo = 0;
  // Any whole number is accepted, as SetPageNo brings it into range: with 12 pages, 99 goes to
  // page 12 and 0 to page 1.
  if (!TryStrToInt(Trim(PageE->Text()), pageNo)) {
    RefuseTyped(PageE, "页数必须是整数。");
    return;
  }
  FPreview->SetPageNo(pageNo);
  if (FPreview->CanFocus()) FPreview->SetFocus();
}

void TfrxPreviewForm::CancelBClick(TObject*) {
  // The button and Escape both come here. During a run Close would be refused by OnCloseQuery, so
  // the run is cancelled first and closing takes another press.
  if (FPreview->Running() || FPreview->Busy()) FPreview->Cancel();
  else Close();
}

void TfrxPreviewForm::PrintBClick(TObject*) {
  if (PrinterList()->HasInstalledPrinters()) FPreview->Print();
  else frxErrorMessage(frxResString("clNoPrinters"));
}

void TfrxPreviewForm::KeyDown(Word& Key, TShiftState Shift) {
  // Escape with the zoom list down only closes the list.
  if (Key == VK_ESCAPE && !ZoomCB->DroppedDown()) {
    // A zero key marks it as handled, so neither the base class nor the focused control acts on it
    // again.
    Key = 0;
    CancelBClick(CancelB);
    return;
  }
  // Enter applies the value of the box that has the focus. With the focus elsewhere it goes on to
  // the base class like other keys.
  if (Key == VK_RETURN) {
    if (ZoomCB->Focused()) {
      Key = 0;
      ZoomCBClick(ZoomCB);
      return;
    }
    if (PageE->Focused()) {
      Key = 0;
      PageEEnter();
      return;
    }
  }
  TForm::KeyDown(Key, Shift);
}

bool TfrxPreviewForm::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The base class gets the wheel first. What it does not use scrolls the pages, so the wheel also
  // works while the focus is on a toolbar box.
  if (TForm::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  FPreview->MouseWheelScroll(WheelDelta);
  return true;
}

void TfrxPreviewForm::Dispatch(TMessage& Message) {
  // Posted by ZoomCBClick; by now the zoom is set, so the box can be written from it.
  if (Message.Msg == WM_FRXUPDATEZOOM) {
    UpdateZoom();
    return;
  }
  TForm::Dispatch(Message);
}
