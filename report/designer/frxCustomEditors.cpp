/*
 * Gives the designer its editors for the standard report objects: dialogs, context-menu switches,
 * and the texts, lists and drawings of the object inspector's values. A component editor fills the
 * menu from its component and receives the chosen item back through ApplyMenuItem, where the tag
 * number alone says which switch is meant. Property editors turn stored values into text and back,
 * and measures pass through the designer's current units on the way. Event editors use the code
 * templates to find or create a handler in the script. frxRegisterCustomEditors ties these classes
 * to the object and property types and has to run before the designer can find them.
 */
#include "report/designer/frxCustomEditors.h"

#include <cmath>
#include <utility>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/StdCtrls.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxCodeTemplates.h"
#include "report/designer/frxDesgn.h"
#include "report/designer/frxEditDataBand.h"
#include "report/designer/frxSynMemo.h"
#include "report/designer/frxEditFormat.h"
#include "report/designer/frxEditFrame.h"
#include "report/designer/frxEditGroup.h"
#include "report/designer/frxEditPicture.h"
#include "report/designer/frxEditStrings.h"
#include "report/designer/frxEditMemo.h"
#include "report/designer/frxEditPage.h"
#include "report/designer/frxEditSysMemo.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxDialogControl.h"
#include "report/model/frxPages.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/model/frxViews.h"

// The second name is the base class. The page footer and subreport editors stand directly on
// TfrxComponentEditor, so they inherit none of the band items with tags 10 to 14.
TRAVEL_IMPLEMENT_CLASS(TfrxViewEditor, TfrxComponentEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxCustomMemoEditor, TfrxViewEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxMemoEditor, TfrxCustomMemoEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxSysMemoEditor, TfrxCustomMemoEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxLineEditor, TfrxViewEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxPictureEditor, TfrxViewEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxPageEditor, TfrxComponentEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxBandEditor, TfrxComponentEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxDataBandEditor, TfrxBandEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxHeaderEditor, TfrxBandEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxPageHeaderEditor, TfrxBandEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxPageFooterEditor, TfrxComponentEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxGroupHeaderEditor, TfrxBandEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxSubreportEditor, TfrxComponentEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxMemoProperty, TfrxClassProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxFrameProperty, TfrxClassProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxPictureProperty, TfrxClassProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxBitmapProperty, TfrxClassProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxStringsProperty, TfrxClassProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxDataSetProperty, TfrxPropertyEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxDataFieldProperty, TfrxPropertyEditor)
TRAVEL_IMPLEMENT_CLASS(TfrxLocSizeXProperty, TfrxFloatProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxLocSizeYProperty, TfrxLocSizeXProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxPaperXProperty, TfrxFloatProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxPaperYProperty, TfrxPaperXProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxBrushProperty, TfrxEnumProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxFrameStyleProperty, TfrxEnumProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxBooleanProperty, TfrxEnumProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxDisplayFormatProperty, TfrxStringProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxEventProperty, TfrxStringProperty)
TRAVEL_IMPLEMENT_CLASS(TfrxDialogControlEditor, TfrxComponentEditor)

namespace {

// Without a designer the edited component stands for the selection. With one the list may be
// empty, which the callers that take its first element check for.
std::vector<TfrxComponent*> Selection(TfrxComponentEditor* Editor) {
  if (Editor->Designer() != nullptr) return Editor->Designer()->SelectedObjects();
  return {Editor->Component()};
}

// Null counts as not modifiable, so a caller may pass the result of a failed lookup.
bool Modifiable(TfrxComponent* C) { return C != nullptr && !C->Restrictions().Contains(rfDontModify); }

// The tag -1 lies outside the ranges the ApplyMenuItem methods accept, so a separator cannot
// switch anything.
void AddSeparator(TfrxComponentEditor* Editor) { Editor->AddMenuItem("-", -1, false); }

// Shows a converted value: whole numbers plainly, others with two decimals.
String UnitText(double V) {
  // 3 becomes "3", while 2.54 takes the second path and keeps its decimals.
  if (std::trunc(V) == V) return FloatToStr(V);
  return Format("%f", {V});
}

// Holding the getter in a function's static makes it exist from the first call on, whichever
// source file asks first. It is empty until frxSetDesignerUnitsGetter fills it.
TfrxDesignerUnitsGetter& UnitsGetter() {
  static TfrxDesignerUnitsGetter getter;
  return getter;
}

// "[DataSet."Field"]" for a memo bound to a field.
void BindMemoText(TObject* Obj) {
  // A memo that is not bound to a field, or has no dataset, keeps its text. For the dataset Orders
  // and the field Total the text becomes [Orders."Total"].
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(Obj);
  if (memo == nullptr || !memo->IsDataField() || memo->DataSet() == nullptr) return;
  memo->SetText("[" + memo->DataSet()->UserName() + ".\"" + memo->DataField() + "\"]");
}

}  // namespace

TfrxDesignerUnits frxDesignerUnits(TfrxCustomDesigner* Designer) {
  // Pixels are the answer as long as no getter has been set.
  return UnitsGetter() ? UnitsGetter()(Designer) : duPixels;
}
TfrxDesignerUnitsGetter frxSetDesignerUnitsGetter(TfrxDesignerUnitsGetter Getter) {
  // The previous getter is handed back, so a caller can put it in place again later.
  return std::exchange(UnitsGetter(), std::move(Getter));
}

double frxMmToUnits(double Mm, TfrxDesignerUnits Units, bool Horizontal) {
  switch (Units) {
    case duCM: return Mm / 10;
    case duInches: return Mm / 25.4;
    case duPixels: return Mm * 96 / 25.4;
    case duChars: return Mm * 96 / 25.4 / (Horizontal ? 9.6 : 17);
  }
  // Reached for a value outside the four units; the millimetres then pass through unchanged.
  return Mm;
}

// The inverse of frxMmToUnits, so a factor changed in one has to change in the other. Ten
// characters across are 96 pixels and come back as 25.4 mm.
double frxUnitsToMm(double Value, TfrxDesignerUnits Units, bool Horizontal) {
  switch (Units) {
    case duCM: return Value * 10;
    case duInches: return Value * 25.4;
    case duPixels: return Value * 25.4 / 96;
    case duChars: return Value * 25.4 / 96 * (Horizontal ? 9.6 : 17);
  }
  return Value;
}

// --- views ---

void TfrxViewEditor::FillContextMenu() {
  // The tags 50 to 53 lie apart from the low numbers of the derived editors, which add their own
  // items and then call this method.
  auto* v = dynamic_cast<TfrxView*>(Component());
  if (v == nullptr) return;
  // Two items show one property: at most one of them is ticked, and neither is when the view does
  // not shift.
  AddMenuItem(frxResString("mvShift"), 50, v->ShiftMode() == smAlways);
  AddMenuItem(frxResString("mvShiftOver"), 51, v->ShiftMode() == smWhenOverlapped);
  AddMenuItem(frxResString("mvVisible"), 52, v->Visible());
  AddMenuItem(frxResString("mvPrintable"), 53, v->Printable());
}

// Derived editors call this first and pass on its result, so a tag outside 50 to 53 must come back
// as false without touching a view. The result tells that a modifiable view was set, even if it
// already had that value.
bool TfrxViewEditor::ApplyMenuItem(int Tag, bool Checked) {
  if (Tag < 50 || Tag > 53) return false;
  bool changed = false;
  for (TfrxComponent* c : Selection(this)) {
    auto* v = dynamic_cast<TfrxView*>(c);
    if (v == nullptr || !Modifiable(v)) continue;
    switch (Tag) {
      // Unticking either shift item leads to smDontShift, since both write the same property.
      case 50: v->SetShiftMode(Checked ? smAlways : smDontShift); break;
      case 51: v->SetShiftMode(Checked ? smWhenOverlapped : smDontShift); break;
      case 52: v->SetVisible(Checked); break;
      case 53: v->SetPrintable(Checked); break;
    }
    changed = true;
  }
  return changed;
}

void TfrxCustomMemoEditor::FillContextMenu() {
  // A component that is no memo still gets the view's items from the call at the end.
  auto* m = dynamic_cast<TfrxCustomMemoView*>(Component());
  if (m != nullptr) {
    AddMenuItem(frxResString("mvFormat"), 1, false);
    AddMenuItem(frxResString("mvClear"), 2, false);
    AddSeparator(this);
    AddMenuItem(frxResString("mvAutoWidth"), 3, m->AutoWidth());
    AddMenuItem(frxResString("mvWWrap"), 4, m->WordWrap());
    AddMenuItem(frxResString("mvSuppress"), 5, m->SuppressRepeated());
    AddMenuItem(frxResString("mvHideZ"), 6, m->HideZeros());
    AddMenuItem(frxResString("mvExpr"), 7, m->AllowExpressions());
    // A dot-matrix memo is not offered the HTML switch.
    if (dynamic_cast<TfrxDMPMemoView*>(m) == nullptr) AddMenuItem(frxResString("mvHTML"), 8, m->AllowHTMLTags());
    AddSeparator(this);
    // As with the shift items, these two share one property, and with neither ticked the memo does
    // not stretch.
    AddMenuItem(frxResString("mvStretch"), 40, m->StretchMode() == smActualHeight);
    AddMenuItem(frxResString("mvStretchToMax"), 41, m->StretchMode() == smMaxHeight);
  }
  TfrxViewEditor::FillContextMenu();
}

// The view's tags are dealt with first; the memo's own are 1 to 8, 40 and 41. For the switches the
// new state is Checked, while the items for format and clearing ignore it.
bool TfrxCustomMemoEditor::ApplyMenuItem(int Tag, bool Checked) {
  bool changed = TfrxViewEditor::ApplyMenuItem(Tag, Checked);
  if (!(Tag >= 1 && Tag <= 8) && Tag != 40 && Tag != 41) return changed;
  TfrxFormatEditorForm* formatDialog = nullptr;
  std::unique_ptr<TfrxFormatEditorForm> holder;
  if (Tag == 1) {
    // One question for the whole selection.
    holder = std::make_unique<TfrxFormatEditorForm>(nullptr);
    // The holder owns the dialog until the method returns, so the loop below can still read the
    // chosen format. The pointer stays null for the other tags, which do not use it.
    formatDialog = holder.get();
    // The dialog opens with the format of the edited memo, whatever the rest of the selection has.
    // On Cancel no memo has been touched yet.
    if (auto* m = dynamic_cast<TfrxCustomMemoView*>(Component())) formatDialog->Format()->Assign(m->DisplayFormat());
    if (formatDialog->ShowModal() != mrOk) return changed;
  }
  for (TfrxComponent* c : Selection(this)) {
    auto* m = dynamic_cast<TfrxCustomMemoView*>(c);
    if (m == nullptr || !Modifiable(m)) continue;
    switch (Tag) {
      // The format is assigned into the memo's own format object, so the memos do not end up
      // sharing the dialog's.
      case 1: m->DisplayFormat()->Assign(formatDialog->Format()); break;
      case 2: m->Memo()->Clear(); break;
      case 3: m->SetAutoWidth(Checked); break;
      case 4: m->SetWordWrap(Checked); break;
      case 5: m->SetSuppressRepeated(Checked); break;
      case 6: m->SetHideZeros(Checked); break;
      case 7: m->SetAllowExpressions(Checked); break;
      case 8: m->SetAllowHTMLTags(Checked); break;
      case 40: m->SetStretchMode(Checked ? smActualHeight : smDontStretch); break;
      case 41: m->SetStretchMode(Checked ? smMaxHeight : smDontStretch); break;
    }
    changed = true;
  }
  return changed;
}

// The dialog reads the memo, but the text is written back here and after OK alone. Dropping the
// data field goes with it: typed text replaces the binding to a field.
bool TfrxMemoEditor::Edit() {
  auto* m = dynamic_cast<TfrxCustomMemoView*>(Component());
  if (m == nullptr) return false;
  TfrxMemoEditorForm f(Designer(), Designer());
  f.MemoView = m;
  if (f.ShowModal() != mrOk) return false;
  m->SetText(f.Memo->Text());
  m->SetDataField("");
  return true;
}

// The dialog works on a copy of the text in its Text member, so Cancel leaves the memo as it was.
// The data field is not touched here, unlike in TfrxMemoEditor.
bool TfrxSysMemoEditor::Edit() {
  auto* m = dynamic_cast<TfrxCustomMemoView*>(Component());
  if (m == nullptr) return false;
  TfrxSysMemoEditorForm f(Designer(), Designer());
  f.Text = m->Text();
  if (f.ShowModal() != mrOk) return false;
  m->SetText(f.Text);
  return true;
}

// The picture is copied into the dialog and copied back after OK, so clearing or loading one there
// has no effect on the object before that.
bool TfrxPictureEditor::Edit() {
  auto* p = dynamic_cast<TfrxPictureView*>(Component());
  if (p == nullptr) return false;
  TfrxPictureEditorForm f(Designer());
  f.Image->Picture()->Assign(p->Picture());
  if (f.ShowModal() != mrOk) return false;
  p->Picture()->Assign(f.Image->Picture());
  // Assigning into the existing picture object does not replace it, so the view is told separately
  // that its picture is a new one.
  p->SetPictureChanged(true);
  return true;
}

void TfrxLineEditor::FillContextMenu() {
  auto* l = dynamic_cast<TfrxCustomLineView*>(Component());
  if (l != nullptr) {
    // The editor also serves the dot-matrix line, so the diagonal switch is offered after a check
    // for TfrxLineView, while stretching is offered for both.
    if (dynamic_cast<TfrxLineView*>(l) != nullptr) AddMenuItem(frxResString("lvDiagonal"), 0, l->Diagonal());
    AddMenuItem(frxResString("mvStretch"), 1, l->StretchMode() == smMaxHeight);
  }
  TfrxViewEditor::FillContextMenu();
}

// Tags 0 and 1 belong to the line and the rest to the view's method, which has already run.
// Unticking the stretch item leads to smDontStretch.
bool TfrxLineEditor::ApplyMenuItem(int Tag, bool Checked) {
  bool changed = TfrxViewEditor::ApplyMenuItem(Tag, Checked);
  if (Tag != 0 && Tag != 1) return changed;
  for (TfrxComponent* c : Selection(this)) {
    auto* l = dynamic_cast<TfrxCustomLineView*>(c);
    if (l == nullptr || !Modifiable(l)) continue;
    if (Tag == 0) l->SetDiagonal(Checked);
    else l->SetStretchMode(Checked ? smMaxHeight : smDontStretch);
    changed = true;
  }
  return changed;
}

// The four picture switches are separate properties, so several may be ticked at once, unlike the
// shift items that follow them.
void TfrxPictureEditor::FillContextMenu() {
  if (auto* p = dynamic_cast<TfrxPictureView*>(Component())) {
    AddMenuItem(frxResString("pvAutoSize"), 0, p->AutoSize());
    AddMenuItem(frxResString("mvStretch"), 1, p->Stretched());
    AddMenuItem(frxResString("pvCenter"), 2, p->Center());
    AddMenuItem(frxResString("pvAspect"), 3, p->KeepAspectRatio());
    AddSeparator(this);
  }
  TfrxViewEditor::FillContextMenu();
}

bool TfrxPictureEditor::ApplyMenuItem(int Tag, bool Checked) {
  bool changed = TfrxViewEditor::ApplyMenuItem(Tag, Checked);
  // This also turns away the view's tags 50 to 53, whose result is already in changed.
  if (Tag < 0 || Tag > 3) return changed;
  for (TfrxComponent* c : Selection(this)) {
    auto* p = dynamic_cast<TfrxPictureView*>(c);
    if (p == nullptr || !Modifiable(p)) continue;
    switch (Tag) {
      case 0: p->SetAutoSize(Checked); break;
      case 1: p->SetStretched(Checked); break;
      case 2: p->SetCenter(Checked); break;
      case 3: p->SetKeepAspectRatio(Checked); break;
    }
    changed = true;
  }
  return changed;
}

// The page of a subreport has no dialog. For other report pages the form is given the page itself
// and nothing is copied back here, so the changes are the form's work and the result just reports
// OK.
bool TfrxPageEditor::Edit() {
  auto* page = dynamic_cast<TfrxReportPage*>(Component());
  if (page == nullptr || page->IsSubReport()) return false;
  TfrxPageEditorForm f(Designer(), Designer());
  f.Page = page;
  return f.ShowModal() == mrOk;
}

// --- bands ---

bool TfrxBandEditor::SingleSelection() { return Designer() == nullptr || Designer()->SelectedObjects().size() <= 1; }

// Band switches act on one band, the first one selected, and not on the whole selection as the
// view switches do. Null stands for an object that must not be modified; the casts in the callers
// turn that into a plain false.
TfrxComponent* TfrxBandEditor::Target() {
  std::vector<TfrxComponent*> sel = Selection(this);
  TfrxComponent* c = sel.empty() ? Component() : sel.front();
  return Modifiable(c) ? c : nullptr;
}

// Offers the items common to bands, and derived editors add theirs after it. With several objects
// selected the menu stays empty. A vertical band is not offered stretching, splitting or keeping
// with its child.
void TfrxBandEditor::FillContextMenu() {
  auto* b = dynamic_cast<TfrxBand*>(Component());
  if (b == nullptr || !SingleSelection()) return;
  int kind = b->BandNumber();
  // A number outside 0 to 17 is treated as 0, which gets the stretch, both child items and the
  // start-page item but not the split item.
  if (kind < 0 || kind > 17) kind = 0;
  bool v = b->Vertical();
  if (!v) AddMenuItem(frxResString("mvStretch"), 10, b->Stretched());
  // Which items appear depends on the band's number. A horizontal band of kind 7 gets all five,
  // one of kind 3 loses splitting and the new page, and one of kind 2 is left with stretching and
  // printing the child.
  if (!v && (kind == 1 || (kind >= 4 && kind <= 14) || kind == 17))
    AddMenuItem(frxResString("bvSplit"), 11, b->AllowSplit());
  if (!v && kind != 2 && kind != 15) AddMenuItem(frxResString("bvKeepChild"), 12, b->KeepChild());
  AddMenuItem(frxResString("bvPrintChild"), 13, b->PrintChildIfInvisible());
  if (kind != 2 && kind != 3 && kind != 5 && kind != 13 && kind != 15 && kind != 16)
    AddMenuItem(frxResString("bvStartPage"), 14, b->StartNewPage());
}

// The tags 10 to 14 are reserved for these common items. Derived editors use small numbers for
// their own and pass on whatever is 10 or more, so a new item of theirs must stay below 10.
bool TfrxBandEditor::ApplyMenuItem(int Tag, bool Checked) {
  auto* b = dynamic_cast<TfrxBand*>(Target());
  if (b == nullptr || Tag < 10 || Tag > 14) return false;
  switch (Tag) {
    case 10: b->SetStretched(Checked); break;
    case 11: b->SetAllowSplit(Checked); break;
    case 12: b->SetKeepChild(Checked); break;
    case 13: b->SetPrintChildIfInvisible(Checked); break;
    case 14: b->SetStartNewPage(Checked); break;
  }
  return true;
}

// The form is handed the band itself, so nothing is left to copy here after OK.
bool TfrxDataBandEditor::Edit() {
  auto* b = dynamic_cast<TfrxDataBand*>(Component());
  if (b == nullptr) return false;
  TfrxDataBandEditorForm f(Designer());
  f.DataBand = b;
  return f.ShowModal() == mrOk;
}

void TfrxDataBandEditor::FillContextMenu() {
  TfrxBandEditor::FillContextMenu();
  auto* b = dynamic_cast<TfrxDataBand*>(Component());
  if (b == nullptr || !SingleSelection()) return;
  AddMenuItem(frxResString("bvPrintIfEmpty"), 0, b->PrintIfDetailEmpty());
  AddMenuItem(frxResString("bvFooterAfterEach"), 1, b->FooterAfterEach());
  // The three keep items are for horizontal bands; a vertical one ends with the two above.
  if (b->Vertical()) return;
  AddMenuItem(frxResString("bvKeepDetail"), 2, b->KeepTogether());
  AddMenuItem(frxResString("bvKeepFooter"), 3, b->KeepFooter());
  AddMenuItem(frxResString("bvKeepHeader"), 4, b->KeepHeader());
}

bool TfrxDataBandEditor::ApplyMenuItem(int Tag, bool Checked) {
  // This split has to come first, as the range check below would refuse the common tags.
  if (Tag >= 10) return TfrxBandEditor::ApplyMenuItem(Tag, Checked);
  auto* b = dynamic_cast<TfrxDataBand*>(Target());
  if (b == nullptr || Tag < 0 || Tag > 4) return false;
  switch (Tag) {
    case 0: b->SetPrintIfDetailEmpty(Checked); break;
    case 1: b->SetFooterAfterEach(Checked); break;
    case 2: b->SetKeepTogether(Checked); break;
    case 3: b->SetKeepFooter(Checked); break;
    case 4: b->SetKeepHeader(Checked); break;
  }
  return true;
}

// Adds one item behind the common ones. Its tag 0 has a different meaning in the other band
// editors, which is no conflict because the tag returns to the editor that filled the menu.
void TfrxHeaderEditor::FillContextMenu() {
  TfrxBandEditor::FillContextMenu();
  auto* b = dynamic_cast<TfrxHeader*>(Component());
  if (b != nullptr && SingleSelection()) AddMenuItem(frxResString("bvReprint"), 0, b->ReprintOnNewPage());
}

bool TfrxHeaderEditor::ApplyMenuItem(int Tag, bool Checked) {
  if (Tag >= 10) return TfrxBandEditor::ApplyMenuItem(Tag, Checked);
  auto* b = dynamic_cast<TfrxHeader*>(Target());
  if (b == nullptr || Tag != 0) return false;
  b->SetReprintOnNewPage(Checked);
  return true;
}

void TfrxPageHeaderEditor::FillContextMenu() {
  TfrxBandEditor::FillContextMenu();
  auto* b = dynamic_cast<TfrxPageHeader*>(Component());
  if (b != nullptr && SingleSelection()) AddMenuItem(frxResString("bvOnFirst"), 0, b->PrintOnFirstPage());
}

// Tags from 10 up go to the common band switches, and 0 is the single one of this class.
bool TfrxPageHeaderEditor::ApplyMenuItem(int Tag, bool Checked) {
  if (Tag >= 10) return TfrxBandEditor::ApplyMenuItem(Tag, Checked);
  auto* b = dynamic_cast<TfrxPageHeader*>(Target());
  if (b == nullptr || Tag != 0) return false;
  b->SetPrintOnFirstPage(Checked);
  return true;
}

// Since this class does not build on TfrxBandEditor, it offers neither the common band items nor
// inherits SingleSelection, and checks the size of the selection itself. Without a designer the
// items are offered.
void TfrxPageFooterEditor::FillContextMenu() {
  auto* b = dynamic_cast<TfrxPageFooter*>(Component());
  if (b == nullptr || (Designer() != nullptr && Designer()->SelectedObjects().size() > 1)) return;
  AddMenuItem(frxResString("bvOnFirst"), 0, b->PrintOnFirstPage());
  AddMenuItem(frxResString("bvOnLast"), 1, b->PrintOnLastPage());
}

bool TfrxPageFooterEditor::ApplyMenuItem(int Tag, bool Checked) {
  std::vector<TfrxComponent*> sel = Selection(this);
  // Repeats what TfrxBandEditor::Target does, which this class does not inherit: the first
  // selected object, or the component when nothing is selected.
  auto* b = dynamic_cast<TfrxPageFooter*>(sel.empty() ? Component() : sel.front());
  if (b == nullptr || !Modifiable(b) || (Tag != 0 && Tag != 1)) return false;
  if (Tag == 0) b->SetPrintOnFirstPage(Checked);
  else b->SetPrintOnLastPage(Checked);
  return true;
}

// As with the data band, the form receives the object and the result reports whether it was closed
// with OK.
bool TfrxGroupHeaderEditor::Edit() {
  auto* b = dynamic_cast<TfrxGroupHeader*>(Component());
  if (b == nullptr) return false;
  TfrxGroupEditorForm f(Designer(), Designer());
  f.GroupHeader = b;
  return f.ShowModal() == mrOk;
}

// The tags 0 and 1 follow the common items and appear for a single selected band, whether it is
// vertical or not.
void TfrxGroupHeaderEditor::FillContextMenu() {
  TfrxBandEditor::FillContextMenu();
  auto* b = dynamic_cast<TfrxGroupHeader*>(Component());
  if (b == nullptr || !SingleSelection()) return;
  AddMenuItem(frxResString("bvKeepGroup"), 0, b->KeepTogether());
  AddMenuItem(frxResString("bvReprint"), 1, b->ReprintOnNewPage());
}

// Tag 0 is keeping the group together and tag 1 repeating the header; the numbers must agree with
// FillContextMenu, as nothing else links an item to its switch.
bool TfrxGroupHeaderEditor::ApplyMenuItem(int Tag, bool Checked) {
  if (Tag >= 10) return TfrxBandEditor::ApplyMenuItem(Tag, Checked);
  auto* b = dynamic_cast<TfrxGroupHeader*>(Target());
  if (b == nullptr || (Tag != 0 && Tag != 1)) return false;
  if (Tag == 0) b->SetKeepTogether(Checked);
  else b->SetReprintOnNewPage(Checked);
  return true;
}

// --- subreports ---

bool TfrxSubreportEditor::Edit() {
  // Editing a subreport means moving the designer to its page. The object itself stays the same,
  // hence the false even when the page was changed.
  auto* s = dynamic_cast<TfrxSubreport*>(Component());
  if (s != nullptr && s->Page() != nullptr && Designer() != nullptr) Designer()->SetPage(s->Page());
  return false;
}

void TfrxSubreportEditor::FillContextMenu() {
  if (auto* s = dynamic_cast<TfrxSubreport*>(Component())) AddMenuItem(frxResString("srParent"), 0, s->PrintOnParent());
}

// Works on the edited subreport alone and does not look at the rest of the selection.
bool TfrxSubreportEditor::ApplyMenuItem(int Tag, bool Checked) {
  auto* s = dynamic_cast<TfrxSubreport*>(Component());
  if (s == nullptr || Tag != 0 || !Modifiable(s)) return false;
  s->SetPrintOnParent(Checked);
  return true;
}

// --- property editors ---

TfrxPropertyAttributes TfrxMemoProperty::Attributes() { return {paHasDialog, paReadOnlyText}; }

// Uses the same dialog as TfrxMemoEditor::Edit but writes back the lines only, leaving the data
// field as it is.
bool TfrxMemoProperty::Edit() {
  auto* m = dynamic_cast<TfrxCustomMemoView*>(Component());
  if (m == nullptr) return false;
  TfrxMemoEditorForm f(Designer(), Designer());
  f.MemoView = m;
  if (f.ShowModal() != mrOk) return false;
  m->Memo()->Assign(f.Memo->Lines());
  return true;
}

// The frame is edited in its dialog only, for one object at a time.
TfrxPropertyAttributes TfrxFrameProperty::Attributes() { return {paHasDialog, paReadOnlyText}; }

// The dialog edits its own frame, and OK copies the values into the object's existing one. The
// pointer held by the object therefore stays the same, and Cancel needs no undoing.
bool TfrxFrameProperty::Edit() {
  auto* frame = dynamic_cast<TfrxFrame*>(GetObjectProp(Component(), PropertyInfo()));
  if (frame == nullptr) return false;
  TfrxFrameEditorForm f(Designer());
  f.Frame()->Assign(frame);
  if (f.ShowModal() != mrOk) return false;
  frame->Assign(f.Frame());
  return true;
}

TfrxPropertyAttributes TfrxPictureProperty::Attributes() { return {paHasDialog, paReadOnlyText}; }

// A picture object without a graphic in it reads as not assigned, the same as a missing object.
String TfrxPictureProperty::ValueText() {
  auto* p = dynamic_cast<TPicture*>(GetObjectProp(Component(), PropertyInfo()));
  return frxResString(p != nullptr && p->Graphic() != nullptr ? "prPict" : "prNotAssigned");
}

// Serves picture properties of whatever class has them, so it works through the property record
// and not through TfrxPictureView.
bool TfrxPictureProperty::Edit() {
  auto* p = dynamic_cast<TPicture*>(GetObjectProp(Component(), PropertyInfo()));
  if (p == nullptr) return false;
  TfrxPictureEditorForm f(Designer());
  f.Image->Picture()->Assign(p);
  if (f.ShowModal() != mrOk) return false;
  p->Assign(f.Image->Picture());
  return true;
}

TfrxPropertyAttributes TfrxBitmapProperty::Attributes() { return {paHasDialog, paReadOnlyText}; }
String TfrxBitmapProperty::ValueText() { return frxResString("prPict"); }

// The picture dialog is reused by placing the bitmap in its picture.
bool TfrxBitmapProperty::Edit() {
  auto* b = dynamic_cast<TBitmap*>(GetObjectProp(Component(), PropertyInfo()));
  if (b == nullptr) return false;
  TfrxPictureEditorForm f(Designer());
  f.Image->Picture()->Bitmap()->Assign(b);
  if (f.ShowModal() != mrOk) return false;
  // After OK the dialog may hold no graphic at all; null is then assigned to the bitmap. Otherwise
  // the graphic is assigned, whatever its kind.
  if (f.Image->Picture()->Graphic() != nullptr) b->Assign(f.Image->Picture()->Graphic());
  else b->Assign(nullptr);
  return true;
}

TfrxPropertyAttributes TfrxStringsProperty::Attributes() { return {paHasDialog, paReadOnlyText}; }

// The lines are edited as a copy and assigned back as a whole, so a property without a string list
// is refused at the start.
bool TfrxStringsProperty::Edit() {
  auto* lines = dynamic_cast<TStrings*>(GetObjectProp(Component(), PropertyInfo()));
  if (lines == nullptr) return false;
  TfrxStringsEditorForm f(Designer());
  f.Memo->Lines()->Assign(lines);
  if (f.ShowModal() != mrOk) return false;
  lines->Assign(f.Memo->Lines());
  return true;
}

TfrxPropertyAttributes TfrxDataSetProperty::Attributes() { return {paValueList, paMultiSelect}; }

// Shows the name the report knows the dataset by. An alias needs both a dataset and a report, so a
// component outside a report reads as not assigned.
String TfrxDataSetProperty::ValueText() {
  auto* ds = dynamic_cast<TfrxDataSet*>(GetObjectProp(Component(), PropertyInfo()));
  TfrxComponent* rc = ReportComponent();
  TfrxReport* report = rc != nullptr ? rc->Report() : nullptr;
  if (ds != nullptr && report != nullptr) return report->GetAlias(ds);
  return frxResString("prNotAssigned");
}

void TfrxDataSetProperty::FillValues() {
  Values()->Clear();
  TfrxComponent* rc = ReportComponent();
  // When there is no report component, the edited object may be the report itself.
  TfrxReport* report = rc != nullptr ? rc->Report() : dynamic_cast<TfrxReport*>(Component());
  if (report == nullptr) return;
  report->GetDatasetList(Values(), true);
  // A dataset that is being edited is taken out of its own list, so that it cannot be chosen as
  // its own source.
  if (auto* self = dynamic_cast<TfrxDataSet*>(Component())) {
    int i = Values()->IndexOf(self->UserName());
    if (i >= 0) Values()->Delete(i);
  }
}

// An empty text removes the dataset. The name is looked up before the loop, so an unknown one
// raises the exception while the selected objects are still unchanged.
void TfrxDataSetProperty::SetValueText(const String& Value) {
  TfrxDataSet* ds = nullptr;
  if (!Value.empty()) {
    TfrxComponent* rc = ReportComponent();
    TfrxReport* report = rc != nullptr ? rc->Report() : dynamic_cast<TfrxReport*>(Component());
    ds = report != nullptr ? report->GetDataset(Value) : nullptr;
    if (ds == nullptr) throw Exception(frxResString("prInvProp"));
  }
  for (int i = 0; i < ObjectCount(); ++i) {
    // The property record is fetched anew for each object by name, because the selected objects
    // may be of different classes.
    SetObjectProp(Objects(i), GetPropInfo(Objects(i), PropertyInfo()->Name), ds);
    // Must follow the assignment, since the memo text is built from the dataset's name.
    BindMemoText(Objects(i));
  }
}

TfrxPropertyAttributes TfrxDataFieldProperty::Attributes() { return {paValueList, paMultiSelect}; }
String TfrxDataFieldProperty::ValueText() { return StrValue(); }

// The fields come from the dataset of the edited view; without one the list stays empty.
void TfrxDataFieldProperty::FillValues() {
  Values()->Clear();
  auto* v = dynamic_cast<TfrxView*>(Component());
  if (v != nullptr && v->DataSet() != nullptr) v->DataSet()->GetFieldList(Values());
}

// The new field is stored first, because BindMemoText reads it back from the objects to build
// their text.
void TfrxDataFieldProperty::SetValueText(const String& Value) {
  SetStrValue(Value);
  for (int i = 0; i < ObjectCount(); ++i) BindMemoText(Objects(i));
}

// Positions and sizes are stored in pixels at 96 to the inch and converted for display. A stored
// 48 reads 1.27 in centimetres, 0.5 in inches and 48 in pixels.
String TfrxLocSizeXProperty::ValueText() {
  double v = FloatValue();
  switch (frxDesignerUnits(Designer())) {
    case duCM: v = v / 96 * 2.54; break;
    case duInches: v = v / 96; break;
    case duChars: v = v / CharRatio; break;
    case duPixels: break;
  }
  return UnitText(v);
}

// Undoes ValueText with the inverse factors: 1.27 typed in centimetres is stored as 48.
// TfrxLocSizeYProperty shares both methods through inheritance.
void TfrxLocSizeXProperty::SetValueText(const String& Value) {
  double v = frxStrToFloat(Trim(Value));
  switch (frxDesignerUnits(Designer())) {
    case duCM: v = v * 96 / 2.54; break;
    case duInches: v = v * 96; break;
    case duChars: v = v * CharRatio; break;
    case duPixels: break;
  }
  SetFloatValue(v);
}

// Paper sizes and margins are stored in millimetres, not in pixels as positions are, so the
// factors differ from those of TfrxLocSizeXProperty. A stored 210 reads 21 in centimetres and
// 793.70 in pixels.
String TfrxPaperXProperty::ValueText() {
  double v = FloatValue();
  // Without a units getter the millimetres are shown as they are. The test is needed because
  // frxDesignerUnits would answer pixels in that case.
  if (!UnitsGetter()) return UnitText(v);
  switch (frxDesignerUnits(Designer())) {
    case duCM: v = v / 10; break;
    case duInches: v = v / 25.4; break;
    case duPixels: v = v * 96 / 25.4; break;
    case duChars: v = v * 96 / 25.4 / CharRatio; break;
  }
  return UnitText(v);
}

void TfrxPaperXProperty::SetValueText(const String& Value) {
  double v = frxStrToFloat(Trim(Value));
  // Mirrors the test in ValueText, so that a number shown in millimetres is also read as
  // millimetres.
  if (!UnitsGetter()) return SetFloatValue(v);
  switch (frxDesignerUnits(Designer())) {
    case duCM: v = v * 10; break;
    case duInches: v = v * 25.4; break;
    case duPixels: v = v * 25.4 / 96; break;
    case duChars: v = v * 25.4 / 96 * CharRatio; break;
  }
  SetFloatValue(v);
}

TfrxPropertyAttributes TfrxBrushProperty::Attributes() { return {paValueList, paMultiSelect, paOwnerDrawn}; }

// The inherited drawing comes first and the swatch goes on top of it. The canvas belongs to the
// list box, so the brush is put back afterwards for the items drawn next.
void TfrxBrushProperty::DrawListItem(TListBox* Control, int Index, const TRect& ARect) {
  TfrxEnumProperty::DrawListItem(Control, Index, ARect);
  TCanvas* c = Control->Canvas();
  TBrushStyle savedStyle = c->Brush()->Style();
  TColor savedColor = c->Brush()->Color();
  // The position in the list serves as the brush style, so the items have to stay in the order of
  // the enumeration.
  c->Brush()->SetStyle(static_cast<TBrushStyle>(Index));
  c->Brush()->SetColor(clBlack);
  int h = ARect.Bottom - ARect.Top;
  // The swatch is a square with a margin of 2 pixels: in a row 16 high it measures 12 by 12.
  c->Rectangle(ARect.Left + 2, ARect.Top + 2, ARect.Left + h - 2, ARect.Bottom - 2);
  c->Brush()->SetColor(savedColor);
  c->Brush()->SetStyle(savedStyle);
}

// The same for the inspector's cell, with the style taken from the stored value. The swatch is
// again square, 11 by 11 in a cell 16 high.
void TfrxBrushProperty::DrawValue(TCanvas* Canvas, const TRect& ARect) {
  TfrxEnumProperty::DrawValue(Canvas, ARect);
  TBrushStyle savedStyle = Canvas->Brush()->Style();
  TColor savedColor = Canvas->Brush()->Color();
  Canvas->Brush()->SetStyle(static_cast<TBrushStyle>(OrdValue()));
  Canvas->Brush()->SetColor(clBlack);
  int h = ARect.Bottom - ARect.Top;
  Canvas->Rectangle(ARect.Left, ARect.Top + 1, ARect.Left + h - 5, ARect.Bottom - 4);
  Canvas->Brush()->SetColor(savedColor);
  Canvas->Brush()->SetStyle(savedStyle);
}

namespace {

// The frame style's sample: a grey-framed white box with a line in that style.
void DrawFrameSample(TCanvas* C, int Left, int Top, int Bottom, int BoxWidth, int Style) {
  // Pen and brush are changed here and the brush is left white, so callers save its colour
  // beforehand and restore it.
  C->Pen()->SetColor(TColor(0x808080));
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(psSolid);
  C->Brush()->SetColor(clWhite);
  C->Brush()->SetStyle(bsSolid);
  C->Rectangle(Left + 2, Top + 2, Left + 2 + BoxWidth, Bottom - 2);
  int y = (Top + Bottom) / 2;
  C->Pen()->SetColor(clBlack);
  // No single pen stands for the double style, so it is drawn as two thin lines with one pixel
  // between them: with Top 0 and Bottom 16 they lie at 7 and 9.
  if (Style == fsDouble) {
    C->MoveTo(Left + 4, y - 1);
    C->LineTo(Left + 36, y - 1);
    C->MoveTo(Left + 4, y + 1);
    C->LineTo(Left + 36, y + 1);
  } else {
    // The other frame styles are used directly as pen styles, so their numbers must go on matching
    // TPenStyle.
    C->Pen()->SetStyle(static_cast<TPenStyle>(Style));
    C->Pen()->SetWidth(2);
    C->MoveTo(Left + 4, y);
    C->LineTo(Left + 36, y);
  }
  // The next drawing on this canvas should not inherit a dashed or thick pen.
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
}

// A small check box, ticked for True.
void DrawCheck(TCanvas* C, int Left, int Top, bool Ticked) {
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clWhite);
  C->Rectangle(Left, Top, Left + 11, Top + 11);
  if (!Ticked) return;
  // The tick is one thin stroke drawn three times, each a pixel lower, which makes it 3 pixels
  // thick inside the box of 11.
  for (int i = 0; i < 3; ++i) {
    C->MoveTo(Left + 2, Top + 4 + i);
    C->LineTo(Left + 4, Top + 6 + i);
    C->LineTo(Left + 9, Top + 1 + i);
  }
}

}  // namespace

TfrxPropertyAttributes TfrxFrameStyleProperty::Attributes() { return {paValueList, paMultiSelect, paOwnerDrawn}; }

// Draws the row itself without the inherited method, because the text has to start at 40, to the
// right of the sample that ends at 36. The text goes first, while the brush still has the row's
// own colour.
void TfrxFrameStyleProperty::DrawListItem(TListBox* Control, int Index, const TRect& ARect) {
  TCanvas* c = Control->Canvas();
  c->FillRect(ARect);
  c->TextOut(ARect.Left + 40, ARect.Top + 1, Control->Items()->Strings(Index));
  TColor brush = c->Brush()->Color();
  DrawFrameSample(c, ARect.Left, ARect.Top, ARect.Bottom, 34, Index);
  c->Brush()->SetColor(brush);
}

// Passing Left - 2 cancels the margin inside DrawFrameSample, so the box starts at the cell's edge
// and ends 34 pixels on, ahead of the text at 38.
void TfrxFrameStyleProperty::DrawValue(TCanvas* Canvas, const TRect& ARect) {
  Canvas->TextOut(ARect.Left + 38, ARect.Top, ValueText());
  TColor brush = Canvas->Brush()->Color();
  DrawFrameSample(Canvas, ARect.Left - 2, ARect.Top, ARect.Bottom, 34, static_cast<int>(OrdValue()));
  Canvas->Brush()->SetColor(brush);
}

TfrxPropertyAttributes TfrxBooleanProperty::Attributes() { return {paValueList, paMultiSelect, paOwnerDrawn}; }

// The item's text decides about the tick, not its position. The box is centred in the row: a
// height of 17 leaves 3 pixels above it.
void TfrxBooleanProperty::DrawListItem(TListBox* Control, int Index, const TRect& ARect) {
  TfrxEnumProperty::DrawListItem(Control, Index, ARect);
  TColor brush = Control->Canvas()->Brush()->Color();
  DrawCheck(Control->Canvas(), ARect.Left + 2, ARect.Top + (ARect.Bottom - ARect.Top - 11) / 2,
            SameText(Control->Items()->Strings(Index), "True"));
  Control->Canvas()->Brush()->SetColor(brush);
}

void TfrxBooleanProperty::DrawValue(TCanvas* Canvas, const TRect& ARect) {
  TfrxEnumProperty::DrawValue(Canvas, ARect);
  TColor brush = Canvas->Brush()->Color();
  // Here the stored value decides, and anything other than 0 counts as ticked.
  DrawCheck(Canvas, ARect.Left, ARect.Top + (ARect.Bottom - ARect.Top - 11) / 2, OrdValue() != 0);
  Canvas->Brush()->SetColor(brush);
}

TfrxPropertyAttributes TfrxDisplayFormatProperty::Attributes() { return {paHasDialog, paMultiSelect, paReadOnlyText}; }

// Shows the format string alone; a property that holds no format object gives an empty text.
String TfrxDisplayFormatProperty::ValueText() {
  auto* f = dynamic_cast<TfrxFormat*>(GetObjectProp(Component(), PropertyInfo()));
  return f != nullptr ? f->FormatStr() : String();
}

// One dialog serves the whole selection. It starts from the edited memo's format, and OK copies
// the result to the selected memos, passing over objects of other kinds.
bool TfrxDisplayFormatProperty::Edit() {
  auto* m = dynamic_cast<TfrxCustomMemoView*>(Component());
  if (m == nullptr) return false;
  TfrxFormatEditorForm f(nullptr);
  f.Format()->Assign(m->DisplayFormat());
  if (f.ShowModal() != mrOk) return false;
  for (int i = 0; i < ObjectCount(); ++i)
    if (auto* each = dynamic_cast<TfrxCustomMemoView*>(Objects(i))) each->DisplayFormat()->Assign(f.Format());
  return true;
}

// --- event handlers ---

namespace {

// Opens the handler named Current on the code page; with no name yet the handler is named
// NewName, stored through Store and made in the script when it is not there. True when
// the object or the script changed.
bool OpenOrCreateHandler(TfrxCustomDesigner* Designer, const String& Current, const String& NewName,
                         const String& EventType, const std::function<void(const String&)>& Store) {
  if (Designer == nullptr || Designer->Report() == nullptr) return false;
  TStrings* script = Designer->ScriptLines();
  String language = Designer->Report()->ScriptLanguage();
  auto* form = dynamic_cast<TfrxDesignerForm*>(Designer);
  // A handler that already has a name is just shown, so the result is false. If the script has no
  // such procedure, the code page still opens but the caret is not moved.
  if (!Current.empty()) {
    int line = frxFindHandlerLine(script, language, Current);
    Designer->SetPage(nullptr);
    if (form != nullptr && line >= 0) form->CodeWindow()->MoveCaret(1, line + 3);
    return false;
  }
  if (NewName.empty()) return false;
  // A procedure with the proposed name may already be in the script; it is then used as it is
  // instead of being inserted twice.
  int line = frxFindHandlerLine(script, language, NewName);
  if (line < 0) {
    try {
      line = frxInsertHandler(script, language, EventType, NewName);
    } catch (const Exception& e) {
      // No place for a new handler: the name is not stored either.
      frxErrorMessage(e.Message());
      return false;
    }
  } else {
    // frxInsertHandler already answers the body's line counted from 1, so the sum is needed just
    // for a header that was found.
    line += 3;
  }
  // The name is stored once the procedure is known to be in the script, so an object does not come
  // to refer to a handler that could not be made.
  Store(NewName);
  Designer->SetPage(nullptr);
  if (form != nullptr) {
    // The code window gets the changed lines before the caret moves, since the new line does not
    // exist in it until then.
    form->CodeWindow()->AssignLines(script);
    form->CodeWindow()->MoveCaret(3, line);
  }
  return true;
}

}  // namespace

TfrxPropertyAttributes TfrxEventProperty::Attributes() { return {paValueList, paMultiSelect}; }

// Offers the procedures whose parameters fit this event. The name of the property's type, such as
// TfrxNotifyEvent, is the key under which the parameter lists are kept. Without a designer, a
// report or a property record the list stays empty.
void TfrxEventProperty::FillValues() {
  Values()->Clear();
  if (Designer() == nullptr || Designer()->Report() == nullptr || PropertyInfo() == nullptr) return;
  TStringList list;
  frxListMatchingHandlers(Designer()->ScriptLines(), Designer()->Report()->ScriptLanguage(),
                          PropertyInfo()->PropType->Name, &list);
  for (int i = 0; i < list.Count(); ++i) AddValue(list.Strings(i));
}

// A new handler is named after the component and the property: Button1 and OnClick give
// Button1OnClick. The name is stored through SetStrValue, as if it had been typed.
bool TfrxEventProperty::Edit() {
  auto* c = dynamic_cast<TComponent*>(Component());
  if (c == nullptr || PropertyInfo() == nullptr) return false;
  return OpenOrCreateHandler(Designer(), StrValue(), c->Name() + PropertyInfo()->Name, PropertyInfo()->PropType->Name,
                             [this](const String& Name) { SetStrValue(Name); });
}

// Editing a dialog control means opening its click handler. There is no property record at hand,
// so the event type is given by name and the new name goes straight into OnClick.
bool TfrxDialogControlEditor::Edit() {
  auto* control = dynamic_cast<TfrxDialogControl*>(Component());
  if (control == nullptr) return false;
  return OpenOrCreateHandler(Designer(), control->OnClick, control->Name() + "OnClick", "TfrxNotifyEvent",
                             [control](const String& Name) { control->OnClick = Name; });
}

// --- registration ---

void frxRegisterCustomEditors(TfrxObjectCollection* Objects, TfrxComponentEditorCollection* Editors,
                              TfrxPropertyEditorCollection* PropertyEditors) {
  static int started = 0;
  // The first call does the work and later ones return at once, even when they bring other
  // collections.
  if (started++ > 0) return;
  frxRegisterDesignerTexts();

  Objects->RegisterObject(TfrxMemoView::StaticClass(), nullptr, String(), String(), 0, 2);
  Objects->RegisterObject(TfrxPictureView::StaticClass(), nullptr, String(), String(), 0, 3);
  Objects->RegisterObject(TfrxSubreport::StaticClass(), nullptr, String(), String(), 0, 4);
  Objects->RegisterObject(TfrxLineView::StaticClass(), nullptr, String(), String(), 0, 5);
  Objects->RegisterObject(TfrxSysMemoView::StaticClass(), nullptr, String(), String(), 0, 32);
  // The two categories are entered before the objects that name them. TfrxLineView appears twice,
  // plain with 0 and in the Draw category with 1 as the diagonal line.
  Objects->RegisterCategory("Draw", nullptr, "obCatDraw", 6);
  Objects->RegisterCategory("Other", nullptr, "obCatOther", 21);
  Objects->RegisterObject(TfrxLineView::StaticClass(), nullptr, "obDiagLine", "Draw", 1, 7);
  // The hints and images run in step, and the index itself is registered with the shape, so the
  // order of the entries matters: obDiamond gets 4 and the image 31.
  const char* shapeHints[] = {"obRect", "obRoundRect", "obEllipse", "obTrian", "obDiamond"};
  const int shapeImages[] = {8, 9, 10, 11, 31};
  for (int k = 0; k < 5; ++k)
    Objects->RegisterObject(TfrxShapeView::StaticClass(), nullptr, shapeHints[k], "Draw", k, shapeImages[k]);
  // The printer text and line: the palette offers them on dot-matrix pages in place of the
  // ordinary ones.
  Objects->RegisterObject(TfrxDMPMemoView::StaticClass(), nullptr, String(), String(), 0, 2);
  Objects->RegisterObject(TfrxDMPLineView::StaticClass(), nullptr, String(), String(), 0, 5);

  // Pairs an object class with its editor. The dot-matrix memo and line share the editors of the
  // ordinary ones, which is why those editors cast to TfrxCustomMemoView and TfrxCustomLineView.
  Editors->Register(TfrxReportPage::StaticClass(), TfrxPageEditor::StaticClass());
  Editors->Register(TfrxView::StaticClass(), TfrxViewEditor::StaticClass());
  Editors->Register(TfrxMemoView::StaticClass(), TfrxMemoEditor::StaticClass());
  Editors->Register(TfrxSysMemoView::StaticClass(), TfrxSysMemoEditor::StaticClass());
  Editors->Register(TfrxDMPMemoView::StaticClass(), TfrxMemoEditor::StaticClass());
  Editors->Register(TfrxLineView::StaticClass(), TfrxLineEditor::StaticClass());
  Editors->Register(TfrxDMPLineView::StaticClass(), TfrxLineEditor::StaticClass());
  Editors->Register(TfrxPictureView::StaticClass(), TfrxPictureEditor::StaticClass());
  Editors->Register(TfrxBand::StaticClass(), TfrxBandEditor::StaticClass());
  Editors->Register(TfrxDataBand::StaticClass(), TfrxDataBandEditor::StaticClass());
  Editors->Register(TfrxHeader::StaticClass(), TfrxHeaderEditor::StaticClass());
  Editors->Register(TfrxPageHeader::StaticClass(), TfrxPageHeaderEditor::StaticClass());
  Editors->Register(TfrxPageFooter::StaticClass(), TfrxPageFooterEditor::StaticClass());
  Editors->Register(TfrxGroupHeader::StaticClass(), TfrxGroupHeaderEditor::StaticClass());
  Editors->Register(TfrxDialogControl::StaticClass(), TfrxDialogControlEditor::StaticClass());
  Editors->Register(TfrxSubreport::StaticClass(), TfrxSubreportEditor::StaticClass());

  PTypeInfo ext = TypeInfo<double>();
  TClass comp = TfrxComponent::StaticClass();
  TClass page = TfrxReportPage::StaticClass();
  // The choice of editor depends on how the number is stored and on its direction: pixels use the
  // LocSize classes and millimetres the Paper classes, with X for measures across and Y for
  // measures down.
  PropertyEditors->Register(ext, comp, "Left", TfrxLocSizeXProperty::StaticClass());
  PropertyEditors->Register(ext, comp, "Top", TfrxLocSizeYProperty::StaticClass());
  PropertyEditors->Register(ext, comp, "Width", TfrxLocSizeXProperty::StaticClass());
  PropertyEditors->Register(ext, comp, "Height", TfrxLocSizeYProperty::StaticClass());
  PropertyEditors->Register(ext, page, "PaperWidth", TfrxPaperXProperty::StaticClass());
  PropertyEditors->Register(ext, page, "PaperHeight", TfrxPaperYProperty::StaticClass());
  PropertyEditors->Register(ext, page, "LeftMargin", TfrxPaperXProperty::StaticClass());
  PropertyEditors->Register(ext, page, "RightMargin", TfrxPaperXProperty::StaticClass());
  PropertyEditors->Register(ext, page, "TopMargin", TfrxPaperYProperty::StaticClass());
  PropertyEditors->Register(ext, page, "BottomMargin", TfrxPaperYProperty::StaticClass());
  // Events get their editor through a call of its own, not by a property type.
  PropertyEditors->RegisterEventEditor(TfrxEventProperty::StaticClass());
  // With a null class and an empty name the registration rests on the property's type alone; those
  // with a class and a name single out one property.
  PropertyEditors->Register(TypeInfo<bool>(), nullptr, String(), TfrxBooleanProperty::StaticClass());
  PropertyEditors->Register(TypeInfo<TfrxFrame*>(), nullptr, String(), TfrxFrameProperty::StaticClass());
  PropertyEditors->Register(TypeInfo<TPicture*>(), nullptr, String(), TfrxPictureProperty::StaticClass());
  PropertyEditors->Register(TypeInfo<TBitmap*>(), nullptr, String(), TfrxBitmapProperty::StaticClass());
  PropertyEditors->Register(TypeInfo<TfrxDataSet*>(), nullptr, String(), TfrxDataSetProperty::StaticClass());
  PropertyEditors->Register(TypeInfo<String>(), TfrxView::StaticClass(), "DataField",
                            TfrxDataFieldProperty::StaticClass());
  PropertyEditors->Register(TypeInfo<TStrings*>(), nullptr, String(), TfrxStringsProperty::StaticClass());
  // The memo's lines get the memo dialog, while the entry above gives string lists in general the
  // plain one.
  PropertyEditors->Register(TypeInfo<TStrings*>(), TfrxMemoView::StaticClass(), "Memo",
                            TfrxMemoProperty::StaticClass());
  PropertyEditors->Register(TypeInfo<TBrushStyle>(), nullptr, String(), TfrxBrushProperty::StaticClass());
  PropertyEditors->Register(TypeInfo<TfrxFrameStyle>(), nullptr, String(), TfrxFrameStyleProperty::StaticClass());
  PropertyEditors->Register(TypeInfo<String>(), TfrxMemoView::StaticClass(), "DisplayFormat",
                            TfrxDisplayFormatProperty::StaticClass());
  // Column width and gap of a data band are pixels like the positions, so they use the same
  // editor.
  PropertyEditors->Register(ext, TfrxDataBand::StaticClass(), "ColumnWidth", TfrxLocSizeXProperty::StaticClass());
  PropertyEditors->Register(ext, TfrxDataBand::StaticClass(), "ColumnGap", TfrxLocSizeXProperty::StaticClass());

  // The names form one string separated by semicolons. The compiler joins the adjacent literals,
  // so a piece that is continued must end with a semicolon, or DataSetName and DotMatrixReport
  // would run together into one name.
  PropertyEditors->HidePropertiesOf(TfrxReport::StaticClass(),
                                    "IniFile;Name;Preview;ScriptLanguage;ScriptText;Tag;Variables;DataSetName;"
                                    "DotMatrixReport;OldStyleProgress");
  PropertyEditors->HidePropertiesOf(TfrxEngineOptions::StaticClass(),
                                    "MaxMemSize;PrintIfEmpty;SilentMode;TempDir;UseFileCache");
  PropertyEditors->HidePropertiesOf(TfrxPreviewOptions::StaticClass(),
                                    "AllowEdit;Buttons;DoubleBuffered;Maximized;MDIChild;Modal;ShowCaptions;Zoom;"
                                    "ZoomMode");
  PropertyEditors->HidePropertiesOf(TfrxReportOptions::StaticClass(), "CreateDate;LastChange;Compressed");
  // Hides the column width of a page; the property of the same name on a data band is registered
  // above and stays visible.
  PropertyEditors->HidePropertiesOf(page, "Bin;BinOtherPages;ColumnWidth;ColumnPositions;PaperSize;DataSetName;"
                                          "HGuides;VGuides");
  PropertyEditors->HidePropertiesOf(TfrxDMPPage::StaticClass(), "BackPicture;Color;Font;Frame");
  PropertyEditors->HidePropertiesOf(TfrxReportComponent::StaticClass(), "GroupIndex");
  PropertyEditors->HidePropertiesOf(TfrxView::StaticClass(), "DataSetName");
  PropertyEditors->HidePropertiesOf(TfrxBand::StaticClass(), "Vertical");
  PropertyEditors->HidePropertiesOf(TfrxDataBand::StaticClass(), "DataSetName");
  PropertyEditors->HidePropertiesOf(TFont::StaticClass(), "Height;Pitch");
}
