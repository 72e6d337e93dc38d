// The designer window's object palette and insertion of objects and bands, the wizard
// buttons, and the pages: new, deleted, moved.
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

namespace {

// What a palette button's hint and an objects menu item say of a registry entry: its own
// text when it names one, else the object's description.
String PaletteItemText(TfrxObjectItem* Item) {
  // A registry entry can be a class or a whole category. The key is tried first, so it can
  // override the text of either kind.
  if (!Item->HintKey.empty()) return frxResString(Item->HintKey);
  // An entry without a class stands for a category and has nothing to create, so the category name
  // is its text.
  if (Item->ObjectClass == nullptr) return Item->Category;
  // The description can only be asked of an object, so one is made without a parent and freed on
  // return. A class that is not a TfrxComponent gives an empty text.
  std::unique_ptr<TObject> probe(Item->ObjectClass->Create(nullptr));
  auto* c = dynamic_cast<TfrxComponent*>(probe.get());
  return c != nullptr ? c->GetDescription() : String();
}

}  // namespace

// Makes one button for each registered wizard that asks for the toolbar. The tag and the click
// handler hold the wizard's index in the registry, not its place among the buttons, so a skipped
// wizard does not shift the others.
void TfrxDesignerForm::BuildWizardButtons() {
  TfrxWizardCollection* wizards = RegisteredWizards();
  int x = 10;
  TImageList* images = frxGetResources()->ButtonImages();
  for (int i = 0; i < wizards->Count(); ++i) {
    TfrxWizardItem* item = wizards->Items(i);
    if (!item->ShowOnToolbar) continue;
    // An ImageIndex of -1 means the picture has not been loaded yet. The new index is stored in
    // the registry entry, so a later call finds it and does not load the picture again. Taking the
    // last index relies on LoadButtonImages appending to this list.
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
    // ShowButtonPicture silently does nothing for an index outside the list, so the range is
    // tested here and such a button gets a letter instead of staying blank.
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

// Runs the wizard at this registry index and ignores an index out of range. The wizard object
// lives only for this call, and the report is marked as modified only when Execute returns true.
void TfrxDesignerForm::RunWizard(int Index) {
  TfrxWizardCollection* wizards = RegisteredWizards();
  if (Index < 0 || Index >= wizards->Count()) return;
  std::unique_ptr<TObject> obj(wizards->Items(Index)->WizardClass->Create(this));
  auto* wizard = dynamic_cast<TfrxCustomWizard*>(obj.get());
  if (wizard != nullptr && wizard->Execute()) MarkModified(true);
}

// Refills the style box with the "no style" text first, so style i stands at item i + 1: the style
// with index 2 is item 3. The earlier value of FUpdatingControls is put back instead of false, so
// a caller that had already raised the flag keeps it raised.
void TfrxDesignerForm::FillStyleList() {
  bool updating = FUpdatingControls;
  FUpdatingControls = true;
  FStyleCB->Items()->Clear();
  FStyleCB->Items()->Add(frxResString("dsNoStyle"));
  TfrxStyles* styles = Report()->Styles();
  for (int i = 0; i < styles->Count(); ++i) FStyleCB->Items()->Add(styles->Items(i)->Name());
  FUpdatingControls = updating;
}

// Takes the format of the first selected object as the sample that InsertObjectAt and
// InsertTextObject give to new text objects. With nothing selected, or with the page itself first,
// the previous sample stays.
void TfrxDesignerForm::TakeSampleFormat() {
  if (SelectedObjects().empty() || SelectedObjects().front() == Page()) return;
  FSampleFormat->TakeFrom(SelectedObjects().front());
}

// Builds the column from top to bottom: five tools, the band button, the entries without a
// category, then the categories. Both lambdas advance the same y, so the order of the calls is the
// order on screen. UpdatePalette later hides what does not suit the page and closes the gaps.
void TfrxDesignerForm::BuildPalette() {
  int y = 2;
  auto fixed = [this, &y](const char* Name, int Picture, int Tag) {
    auto* b = new TSpeedButton(this);
    b->SetName(Name);
    b->SetParent(FObjectsTB);
    b->SetBounds(1, y, 29, 29);
    ShowPicture(b, frxGetResources()->ObjectImages(), nullptr, Picture);
    // The tools and the object buttons made below share group 1, so pressing one of them releases
    // the others.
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
  // The handler reads which button is down instead of remembering its own number. When none of
  // tools 1 to 4 is down the result is 0, the selection tool.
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
    // Each number is used both as an index into frxBandClasses and as a position in the bands
    // menu, so the two must keep the same order.
    for (int k : kOnce) {
      TClass c = frxBandClasses()[k];
      // The exact class is compared, so an object of a derived class does not count as the band
      // being present.
      bool present = std::any_of(Page()->Objects().begin(), Page()->Objects().end(),
                                 [c](TfrxComponent* o) { return o->ClassType() == c; });
      FBandsPopup->Items()->Items(k)->SetEnabled(!present);
    }
    // The menu opens at the button's upper right corner, converted to the screen coordinates that
    // Popup is given here.
    TPoint p = FObjectBandB->ClientToScreen({FObjectBandB->Width(), 0});
    FBandsPopup->Popup(p.X, p.Y);
  };
  y += 29;

  TfrxObjectCollection* reg = RegisteredObjects();
  // Pictures that come with an entry join the object images.
  for (int i = 0; i < reg->Count(); ++i) {
    TfrxObjectItem* item = reg->Items(i);
    // Entries that already have an index are left alone, so a picture is added only once. This
    // loop has to run before the buttons are made, because addButton reads ImageIndex.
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
    // The tag is the registry index. UpdatePalette and PaletteClick use it to get from a button
    // back to its entry.
    b->SetTag(Index);
    const String hint = PaletteItemText(item);
    b->SetHint(hint);
    b->SetShowHint(true);
    TImageList* images = frxGetResources()->ObjectImages();
    if (item->ImageIndex >= 0 && item->ImageIndex < images->Count()) {
      ShowPicture(b, images, nullptr, item->ImageIndex);
    } else {
      // Without a usable picture the button shows the first three characters of its hint, or the
      // whole hint when it is shorter.
      b->SetCaption(hint.substr(0, std::min<size_t>(hint.size(), 3)));
    }
    b->OnClick = [this, Index](TObject*) { PaletteClick(Index); };
    FPaletteButtons.push_back(b);
    y += 29;
  };
  // First pass: classes that belong to no category get a button of their own. Classes with a
  // category are reached through that category's menu.
  for (int i = 0; i < reg->Count(); ++i)
    if (reg->Items(i)->ObjectClass != nullptr && reg->Items(i)->Category.empty()) addButton(i);
  for (int i = 0; i < reg->Count(); ++i) {
    TfrxObjectItem* item = reg->Items(i);
    if (item->ObjectClass != nullptr) continue;
    // A category gets a button only if at least one class names it, since its menu would otherwise
    // open empty. The search ends at the first match.
    bool used = false;
    for (int j = 0; j < reg->Count() && !used; ++j)
      used = reg->Items(j)->ObjectClass != nullptr && reg->Items(j)->Category == item->Category;
    if (used) addButton(i);
  }
}

// Shows the buttons that suit the current page, be it a dialog, a report page or a dot-matrix
// page, and stacks them again. It starts by returning to the selection tool, which also drops a
// pending insertion. Without a page the report buttons are shown.
void TfrxDesignerForm::UpdatePalette() {
  FToolButtons[0]->SetDown(true);
  SelectTool(0);
  TfrxObjectCollection* reg = RegisteredObjects();
  bool dialog = Page() != nullptr && !IsReportPage(Page());
  bool dmp = IsDMPPage(Page());
  // A category has no class to test, so the first registered class that names it decides whether
  // it belongs to dialog pages.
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
    // A dot-matrix page loses the ordinary text, line and picture objects and the Draw category.
    // Any other page loses the dot-matrix text and line objects instead.
    if (dmp && (c == TfrxMemoView::StaticClass() || c == TfrxSysMemoView::StaticClass() ||
                c == TfrxLineView::StaticClass() || c == TfrxPictureView::StaticClass() || item->Category == "Draw"))
      visible = false;
    if (!dmp && (c == TfrxDMPMemoView::StaticClass() || c == TfrxDMPLineView::StaticClass())) visible = false;
    b->SetVisible(visible);
  }
  // The visible buttons close ranks under the fixed ones.
  int y = FObjectBandB->Top() + 29;
  // The first visible button lands 29 below the top of the band button, the next one 58 below. The
  // band button's row stays reserved on dialog pages too, although the button is hidden there.
  for (TSpeedButton* b : FPaletteButtons)
    if (b->Visible()) {
      b->SetTop(y);
      y += 29;
    }
}

// Passing no class to BeginInsertion cancels a pending insertion and resets the cursor, so code
// that starts an insertion must select the tool first, as PaletteClick does.
void TfrxDesignerForm::SelectTool(Byte Tool) {
  FWorkspace->SetToolMode(Tool);
  FWorkspace->BeginInsertion(nullptr, 0, 0, 0);
}

// For a class entry this starts an insertion in the workspace. For a category it opens a menu
// whose items call this method again with the index of a class entry, so the recursion goes one
// level deep.
void TfrxDesignerForm::PaletteClick(int Index) {
  SelectTool(0);
  if (Page() == nullptr) return;
  TfrxObjectCollection* reg = RegisteredObjects();
  if (Index < 0 || Index >= reg->Count()) return;
  TfrxObjectItem* item = reg->Items(Index);
  if (item->ObjectClass != nullptr) {
    double w = 28, h = 28;
    // Dialog components take the fixed 28 by 28. Any other class is created once just to read its
    // own size, and DefaultInsertSize is asked only when both sides are zero, so a size with one
    // zero side is kept.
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
    // On a dot-matrix page a category menu offers just these two classes, compared by name.
    if (IsDMPPage(Page()) && String(o->ObjectClass->Name) != "TfrxCrossView" &&
        String(o->ObjectClass->Name) != "TfrxDBCrossView")
      continue;
    auto* m = new TMenuItem(FObjectsPopup);
    m->SetCaption(PaletteItemText(o));
    m->SetImageIndex(o->ImageIndex);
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

// Turns the rectangle the workspace has prepared into an object on the page, selects it and, if
// wanted, opens its editor. The object is added to Objects before the selection and the notices
// refer to it.
void TfrxDesignerForm::InsertObjectAt() {
  TfrxFloatRect r = FWorkspace->InsertRect();
  TClass cls = FWorkspace->InsertClass();
  // A parked insertion has a negative top, so a release outside the page cancels the insertion,
  // just as a missing permission does.
  if (!IsAllowed(drDontInsertObject) || r.Top < 0) {
    FWorkspace->BeginInsertion(nullptr, 0, 0, 0);
    FToolButtons[0]->SetDown(true);
    return;
  }
  // Right and Bottom hold the width and height here. A line that was clicked but not dragged has
  // neither, so nothing is created and the insertion stays pending.
  if (cls == nullptr || (r.Right == 0 && r.Bottom == 0) || Page() == nullptr) return;
  TfrxComponent* obj = TfrxComponent::CreateForDesign(cls, Page());
  if (obj == nullptr) return;
  obj->CreateUniqueName();
  // Palette entries of one class differ by their kind: the shape drawn, a diagonal line.
  const Word kind = FWorkspace->InsertKind();
  if (auto* shape = dynamic_cast<TfrxShapeView*>(obj); shape != nullptr && kind <= skDiagonal2)
    shape->SetShape(static_cast<TfrxShapeKind>(kind));
  else if (auto* line = dynamic_cast<TfrxCustomLineView*>(obj))
    line->SetDiagonal(kind != 0);
  obj->SetBounds(r.Left, r.Top, r.Right, r.Bottom);
  // A line starts the next insertion of the same class and kind at once, so several can be drawn
  // in a row. Other objects end the insertion unless the text tool is down, which keeps it going.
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
      AddNewPage();
    }
    // AddNewPage leaves the new page last in the report, which is why the subreport is given the
    // last page.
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

// Creates a text object at a given place without the workspace's insertion mode. With Mark false
// the object is selected and laid out, but marking the report and announcing the selection are
// left to the caller. The result is null when the insertion is refused.
TfrxCustomMemoView* TfrxDesignerForm::InsertTextObject(double Left, double Top, double Width, double Height,
                                                       bool Mark) {
  if (Page() == nullptr || !IsAllowed(drDontInsertObject) || Top < 0) return nullptr;
  TClass cls = IsDMPPage(Page()) ? TfrxDMPMemoView::StaticClass() : TfrxMemoView::StaticClass();
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(TfrxComponent::CreateForDesign(cls, Page()));
  if (memo == nullptr) return nullptr;
  memo->CreateUniqueName();
  memo->SetBounds(Left, Top, Width, Height);
  if (auto* m = dynamic_cast<TfrxMemoView*>(memo)) FSampleFormat->ApplyTo(m);
  Objects().push_back(memo);
  SelectedObjects().assign(1, memo);
  // The object was created on the page itself. The layout moves it into the band that lies under
  // its top.
  FWorkspace->LayoutBands();
  if (!Mark) return memo;
  MarkModified(true);
  NotifySelectionChanged(this);
  return memo;
}

// Tag holds two things: the last two digits index the band class, and 100 or more asks for a
// vertical band. So 4 is class 4 lying flat, and 104 is the same class standing upright. A
// negative tag gives a negative index and is refused.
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
    // With a top of 10000 the new band sorts behind the ordinary bands when LayoutBands next
    // orders them by their tops.
    double top = 10000;
    if (FWorkspace->FreeBands) {
      double bottom = 0;
      for (TfrxComponent* c : Page()->Objects())
        // Vertical bands span the page's height once laid out: only horizontal ones stack.
        if (auto* b = dynamic_cast<TfrxBand*>(c); b != nullptr && b != band && !b->Vertical())
          bottom = std::max(bottom, b->Top() + b->Height());
      double gy = FWorkspace->GridY;
      // The new band goes below the lowest one, with room for its caption, on the nearest grid
      // line. With a bottom of 103, a caption of 16 and a grid of 8, 123 / 8 rounds to 15 and the
      // top becomes 120.
      top = std::nearbyint(std::nearbyint((bottom + FWorkspace->BandCaptionHeight() + 4) / gy) * gy * 1e8) / 1e8;
    }
    band->SetTop(top);
    band->SetHeight(h);
  } else {
    // A vertical band has no height of its own to set, so the default height serves as both its
    // left position and its width.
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

// --- pages ---

// A page of the report's own kind, so that a dot-matrix report keeps printing on its
// character grid on every page, a subreport's too.
TfrxReportPage* TfrxDesignerForm::AddNewPage() {
  // Callers count on the report passed to the constructor holding the page as its last one from
  // here on.
  TfrxReportPage* page = Report()->DotMatrixReport() ? new TfrxDMPPage(Report()) : new TfrxReportPage(Report());
  page->CreateUniqueName();
  page->ResetToDefaults();
  return page;
}

void TfrxDesignerForm::NewPage() {
  if (!IsAllowed(drDontCreatePage)) return;
  LockViews();
  AddNewPage();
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

// Deletes the current page, but never the last one left.
void TfrxDesignerForm::DeletePage() {
  if (!IsAllowed(drDontDeletePage) || Page() == nullptr || Report()->PagesCount() <= 1) return;
  TfrxPage* page = Page();
  LockViews();
  // The subreport that shows the page goes first, while the page it points to still exists. The
  // designer's own page pointer is then cleared before the page is freed.
  if (TfrxSubreport* s = SubreportOf(Report(), page)) delete s;
  TfrxCustomDesigner::SetPage(nullptr);
  delete page;
  RebuildPageTabs(0);
  MarkModified(true);
}

// Moves the current page to another tab. Page tabs count from 1 and pages from 0, so tab 0 is no
// page and each index is lowered by one.
void TfrxDesignerForm::MovePageTab(int Target) {
  FTabDragArmed = false;
  int current = FTab->TabIndex();
  if (Target < 1 || current < 1 || Target == current || Target > Report()->PagesCount()) return;
  std::vector<TfrxPage*> pages;
  for (int i = 0; i < Report()->PagesCount(); ++i) pages.push_back(Report()->GetPage(i));
  // Target is the position after the move: with pages A, B, C, moving tab 1 to 3 removes A and
  // inserts it at index 2, giving B, C, A.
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

