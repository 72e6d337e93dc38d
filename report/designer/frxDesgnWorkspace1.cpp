/*
 * Turns the mouse on a report page into more than object editing. Tool mode 0 leaves presses,
 * moves and releases to the base workspace, after guides and the field list of a memo have had
 * their turn. Modes 1 to 4 scroll the page, zoom, place or open text, and copy a memo's look.
 * Drags from a ruler or the data tree are previewed in DragOverPage and finished in DragDrop.
 * Mouse positions arrive in control pixels and are divided by Scale() before they are compared
 * with objects or guides, which are kept in page units. Creating objects and changing the zoom go
 * through FDesigner.
 */
#include "report/designer/frxDesgnWorkspace1.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "report/designer/frxDataTree.h"
#include "report/designer/frxDesgn.h"
#include "report/designer/frxDesgnCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxBands.h"
#include "report/model/frxUtils.h"
#include "report/model/frxClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"

TRAVEL_IMPLEMENT_CLASS(TDesignerWorkspace, TfrxDesignerWorkspace)

TDesignerWorkspace::TDesignerWorkspace(TComponent* AOwner)
    : TfrxDesignerWorkspace(AOwner), FDesigner(dynamic_cast<TfrxDesignerForm*>(AOwner)) {
  // Created with the workspace as owner and parent, the list is freed with it and its bounds are
  // in workspace pixels.
  FFieldList = new TListBox(this);
  FFieldList->SetParent(this);
  FFieldList->SetVisible(false);
  FFieldList->SetBorderStyle(bsNone);
  FFieldList->SetStyle(lbOwnerDrawFixed);
  FFieldList->SetItemHeight(16);
  // Each field with the field picture before its name.
  FFieldList->OnDrawItem = [this](TWinControl*, int Index, TRect R, TOwnerDrawState) {
    TCanvas* c = FFieldList->Canvas();
    c->FillRect(R);
    // Picture 54 exists only when the list holds at least 55, hence the count test; otherwise the
    // name is drawn alone.
    if (TImageList* images = frxGetResources()->ButtonImages(); images != nullptr && images->Count() > 54)
      images->Draw(c, R.Left, R.Top, 54);
    c->TextOut(R.Left + 20, R.Top + 1, FFieldList->Items()->Strings(Index));
  };
  FFieldList->OnClick = [this](TObject*) { FieldClick(); };
  frxGetResources();  // registers the hand, zoom and format-painter cursors of the tools
  // The right button belongs to the zoom tool (zooming out) and the other tools.
  OnContextPopup = [this](TObject*, TPoint, bool& Handled) {
    if (FToolMode != 0) Handled = true;
  };
  // A ruler dragged onto a report page leaves a guide where it is dropped; a field or
  // variable from the data tree leaves a memo that shows it.
  OnDragOver = [this](TObject*, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    // Dialog pages refuse both kinds of drop, because guides and data memos are made for report
    // pages only.
    Accept = dynamic_cast<TfrxReportPage*>(Page()) != nullptr &&
             (dynamic_cast<TfrxRuler*>(Source) != nullptr || DataTreeOf(Source) != nullptr);
    // A leave is passed on even when the source is refused, so that a preview line or waiting memo
    // is always taken back.
    if (Accept || State == dsDragLeave) DragOverPage(Source, X, Y, State);
  };
}

void TDesignerWorkspace::SetShowGuides(bool Value) {
  FShowGuides = Value;
  Invalidate();
}

namespace {

// Rounding to eight decimals keeps the noise of floating-point grid arithmetic out of the stored
// text: 11.338590000000001 is written as 11.33859.
String GuideText(double V) { return FloatToStr(std::round(V * 1e8) / 1e8); }

// A guide or column position as the page keeps it. A line that is no number (a damaged
// report file) stands for no line: it is neither drawn nor snapped to.
bool PageValue(TStrings* Lines, int Index, double& Value) {
  try {
    Value = frxStrToFloat(Lines->Strings(Index));
  } catch (const EConvertError&) {
    return false;
  }
  // Infinity and NaN are refused as well. Value may already have been overwritten by then, so
  // callers must go by the result and not by Value.
  return std::isfinite(Value);
}

}  // namespace

// Gives the data tree form when Source is a control owned by it and something usable is selected
// there, otherwise null. Drag-over and drop both ask here, so they agree on what is accepted.
TfrxDataTreeForm* TDesignerWorkspace::DataTreeOf(TObject* Source) const {
  auto* tree = dynamic_cast<TfrxDataTreeForm*>(FDesigner->DataTree());
  auto* control = dynamic_cast<TComponent*>(Source);
  if (tree == nullptr || control == nullptr || control->Owner() != tree) return nullptr;
  if (tree->SelectedExpression().empty()) return nullptr;
  // With both check boxes off a field drop would leave nothing.
  if (tree->DataTabActive() && !tree->InsFieldCB->Checked() && !tree->InsCaptionCB->Checked()) return nullptr;
  return tree;
}

double TDesignerWorkspace::FieldMemoWidth(TfrxDataTreeForm* Tree) const {
  const String expr = Tree->SelectedExpression();
  TfrxDataSet* ds = nullptr;
  String field;
  // The first and last characters, the brackets round a field expression, are cut off before the
  // name is split into data set and field. An expression shorter than two characters is never
  // split.
  if (expr.size() >= 2) FDesigner->Report()->SplitDataSetField(expr.substr(1, expr.size() - 2), ds, field);
  int chars = 10;
  if (ds != nullptr && !field.empty()) {
    // A data set that cannot tell the width must not stop the drag, so its exception leads to the
    // same 10 characters as an unknown field.
    try {
      chars = ds->GetDisplayWidth(field);
    } catch (const Exception&) {
      chars = 10;
    }
  }
  if (chars <= 0) chars = 10;
  const double gx = GridX > 0 ? GridX : 1;
  // Eight units a character, rounded to whole grid steps and never less than one step. Ten
  // characters on a grid of 3.77953 give 80 / 3.77953 = 21.17, so 21 steps or 79.37 units.
  return std::max(1.0, std::nearbyint(chars * 8 / gx)) * gx;
}

double TDesignerWorkspace::FieldMemoHeight() const {
  // One line of text in the unit's measure: the height any new object takes by default.
  double width = 0, height = 0;
  FDesigner->DefaultInsertSize(width, height);
  return height;
}

// Shows where a drop would land: a line for a ruler, a pending memo insertion for the data tree.
// It runs on every step of the drag, so what it sets up must stand being asked for repeatedly.
void TDesignerWorkspace::DragOverPage(TObject* Source, int X, int Y, TDragState State) {
  if (State == dsDragLeave) {
    // Out of the page again: no line, and no memo waiting for a click.
    FRulerLine = -1;
    // FTreeInsertion tells an insertion begun by this drag from one that was pending already; only
    // the former is cancelled.
    if (FTreeInsertion) BeginInsertion(nullptr, 0, 0, 0);
    FTreeInsertion = false;
    Invalidate();
    return;
  }
  if (auto* ruler = dynamic_cast<TfrxRuler*>(Source)) {
    FRulerLineVertical = ruler->Align() == alLeft;
    int at = FRulerLineVertical ? X : Y;
    const double step = (FRulerLineVertical ? GridX : GridY) * Scale();
    // The step is in pixels here, so the grid is multiplied by the zoom. At zoom 2 with a grid of
    // 3.77953 the step is 7.55906, and a mouse at 30 falls back to three steps, 22.68, drawn at
    // 23. DragDrop truncates in page units and reaches the same place.
    if (GridAlign && step > 0) at = static_cast<int>(std::nearbyint(std::trunc(at / step) * step));
    FRulerLine = at;
    Invalidate();
    // The qualified call goes round this class's own MouseMove, so neither the tool modes nor the
    // hover tests act during a drag.
    TfrxDesignerWorkspace::MouseMove(TShiftState(), FRulerLineVertical ? at : X, FRulerLineVertical ? Y : at);
    return;
  }
  TfrxDataTreeForm* tree = DataTreeOf(Source);
  if (tree == nullptr) return;
  // Begun once per drag. Later steps find the insertion pending and just move it.
  if (!InsertionPending()) {
    BeginInsertion(TfrxMemoView::StaticClass(), 0, FieldMemoWidth(tree), FieldMemoHeight());
    FTreeInsertion = true;
  }
  TfrxDesignerWorkspace::MouseMove(TShiftState(), X - 8, Y - 8);
}

// Makes a memo for the selected field or expression and, from the data tab, a caption above it, as
// the two check boxes ask. Both become the new selection.
void TDesignerWorkspace::DropFromDataTree(TfrxDataTreeForm* Tree, int X, int Y) {
  String expr = Tree->SelectedExpression();
  TfrxReport* report = FDesigner->Report();
  TfrxDataSet* ds = nullptr;
  String field;
  if (expr.size() >= 2) report->SplitDataSetField(expr.substr(1, expr.size() - 2), ds, field);
  double gx = GridX > 0 ? GridX : 1, gy = GridY > 0 ? GridY : 1;
  // The place under the mouse serves when no preview was shown; otherwise the preview's rectangle
  // replaces it below.
  double left = X / Scale(), top = Y / Scale();
  if (GridAlign) {
    left = std::trunc(left / gx) * gx;
    top = std::trunc(top / gy) * gy;
  }
  double width = FieldMemoWidth(Tree);
  double height = FieldMemoHeight();
  // The memo goes where its place was shown while it was dragged.
  if (FTreeInsertion && InsertionPending()) {
    // The rectangle is copied before the insertion is cancelled with zero sizes. Its Right and
    // Bottom hold a width and a height, not edges.
    const TfrxFloatRect r = InsertRect();
    left = r.Left;
    top = r.Top;
    width = r.Right;
    height = r.Bottom;
  }
  if (FTreeInsertion) BeginInsertion(nullptr, 0, 0, 0);
  FTreeInsertion = false;
  auto cut = [](double V) { return std::round(V * 1e8) / 1e8; };
  bool dataTab = Tree->DataTabActive();
  std::vector<TfrxComponent*> made;
  if (!dataTab || Tree->InsFieldCB->Checked()) {
    TfrxCustomMemoView* memo = FDesigner->InsertTextObject(cut(left), cut(top), cut(width), cut(height), false);
    if (memo == nullptr) return;
    // A real field is bound to the memo; anything else becomes an expression in its text. Both
    // "<Total>" and "Total" end up as "[Total]".
    if (ds != nullptr && !field.empty()) {
      memo->SetDataSet(ds);
      memo->SetDataField(field);
    } else if (!expr.empty() && expr.front() == '<' && expr.size() >= 2) {
      memo->SetText("[" + expr.substr(1, expr.size() - 2) + "]");
    } else {
      memo->SetText("[" + expr + "]");
    }
    made.push_back(memo);
    // Moves the place for the caption one height up, so it stands directly above the field.
    // Without a field memo the caption takes the drop position itself.
    top -= height;
  }
  // A caption that would start above the page is left out: a field dropped at 10 with a height of
  // 18 puts top at -8.
  if (dataTab && Tree->InsCaptionCB->Checked() && top >= 0) {
    TfrxCustomMemoView* caption = FDesigner->InsertTextObject(cut(left), cut(top), cut(width), cut(height), false);
    if (caption != nullptr) {
      caption->SetText(field);
      made.push_back(caption);
    }
  }
  if (made.empty()) return;
  FDesigner->SelectedObjects().assign(made.begin(), made.end());
  // The field and its caption are one drop: one undo step takes both away.
  FDesigner->MarkModified(true);
  FDesigner->NotifySelectionChanged(FDesigner);
  Invalidate();
}

void TDesignerWorkspace::DragDrop(TObject* Source, int X, int Y) {
  // The preview line is cleared first, so that every way out of the drop, the base class's
  // included, leaves no line behind.
  FRulerLine = -1;
  if (TfrxDataTreeForm* tree = DataTreeOf(Source); tree != nullptr && dynamic_cast<TfrxReportPage*>(Page()) != nullptr) {
    DropFromDataTree(tree, X, Y);
    return;
  }
  auto* ruler = dynamic_cast<TfrxRuler*>(Source);
  auto* page = dynamic_cast<TfrxReportPage*>(Page());
  if (ruler == nullptr || page == nullptr) {
    TfrxDesignerWorkspace::DragDrop(Source, X, Y);
    return;
  }
  bool vertical = ruler->Align() == alLeft;
  double v = (vertical ? X : Y) / Scale();
  double g = vertical ? GridX : GridY;
  if (GridAlign) v = std::trunc(v / g) * g;
  // The left ruler gives a vertical line (an x position), the top ruler a horizontal one.
  (vertical ? page->VGuides() : page->HGuides())->Add(GuideText(v));
  MarkModified();
  FlushModified();
  Invalidate();
}

// The order of drawing decides what covers what: column lines and guides lie beneath the objects
// drawn by the base class, the ruler's preview line and the drop-down button above them.
void TDesignerWorkspace::DrawObjects(TCanvas* Canvas) {
  auto* page = dynamic_cast<TfrxReportPage*>(Page());
  if (page != nullptr && page->Columns() > 1) {
    Canvas->Pen()->SetColor(static_cast<TColor>(0xC0C0C0));
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetWidth(1);
    // The column count and the list of positions are separate properties and may differ in length,
    // so the loop stops at the shorter.
    for (int i = 0; i < page->Columns() && i < page->ColumnPositions()->Count(); ++i) {
      double mm = 0;
      if (!PageValue(page->ColumnPositions(), i, mm)) continue;
      // Column positions are in millimetres, 3.77953 units each, unlike guides, which are already
      // in page units. A column at 100 mm is drawn at 378 at zoom 1 and at 756 at zoom 2.
      int x = static_cast<int>(std::nearbyint(mm * 3.77953 * Scale()));
      // A column starting at 0 coincides with the page's left edge and needs no line.
      if (x == 0) continue;
      Canvas->MoveTo(x, 0);
      Canvas->LineTo(x, Height());
    }
  }
  if (FShowGuides && page != nullptr) {
    Canvas->Pen()->SetColor(static_cast<TColor>(0xFFCC00));
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetWidth(1);
    for (int i = 0; i < page->HGuides()->Count(); ++i) {
      double v = 0;
      if (!PageValue(page->HGuides(), i, v)) continue;
      int y = static_cast<int>(std::nearbyint(v * Scale()));
      Canvas->MoveTo(0, y);
      Canvas->LineTo(Width(), y);
    }
    for (int i = 0; i < page->VGuides()->Count(); ++i) {
      double v = 0;
      if (!PageValue(page->VGuides(), i, v)) continue;
      int x = static_cast<int>(std::nearbyint(v * Scale()));
      Canvas->MoveTo(x, 0);
      Canvas->LineTo(x, Height());
    }
  }
  TfrxDesignerWorkspace::DrawObjects(Canvas);
  if (FRulerLine >= 0) {
    Canvas->Pen()->SetColor(clBlack);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetWidth(1);
    Canvas->MoveTo(FRulerLineVertical ? FRulerLine : 0, FRulerLineVertical ? 0 : FRulerLine);
    Canvas->LineTo(FRulerLineVertical ? FRulerLine : Width(), FRulerLineVertical ? Height() : FRulerLine);
  }
  if (FDropDownMemo != nullptr) {
    // The button keeps its 16 pixels at any zoom; only its corner follows the memo.
    int left = static_cast<int>(std::nearbyint((FDropDownMemo->Left() + FDropDownMemo->Width()) * Scale())) - 16;
    int top = static_cast<int>(std::nearbyint(FDropDownMemo->AbsTop() * Scale())) + 2;
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(clBtnFace);
    Canvas->FillRect(Rect(left, top, left + 16, top + 16));
    Canvas->Pen()->SetColor(clBtnHighlight);
    Canvas->MoveTo(left, top + 15);
    Canvas->LineTo(left, top);
    Canvas->LineTo(left + 15, top);
    // The pen changes in mid-path: the light left and top sides are done, and the dark right and
    // bottom sides go on from the current point, which gives a raised look.
    Canvas->Pen()->SetColor(clBtnShadow);
    Canvas->LineTo(left + 15, top + 15);
    Canvas->LineTo(left, top + 15);
    Canvas->Pen()->SetColor(clBlack);
    Canvas->Brush()->SetColor(clBlack);
    Canvas->Polygon({{left + 4, top + 6}, {left + 7, top + 9}, {left + 10, top + 6}});
  }
}

namespace {

// The data band a memo sits in when its data set offers fields.
TfrxDataBand* FieldBand(TfrxMemoView* Memo) {
  // Only the direct parent counts. A memo inside another container has no field band, even when
  // that container lies in a data band.
  auto* band = dynamic_cast<TfrxDataBand*>(Memo->Parent());
  if (band == nullptr || band->DataSet() == nullptr) return nullptr;
  TStringList fields;
  band->DataSet()->GetFieldList(&fields);
  return fields.Count() > 0 ? band : nullptr;
}

}  // namespace

// Lets the current selection hang on the mouse, as after a paste, by simulating a left press 20
// pixels inside its top-left corner. FPlacingPaste stays set until the left button is released or
// ForgetObjects runs.
void TDesignerWorkspace::AttachSelectionToMouse() {
  TfrxFloatRect b = SelectionBounds();
  // Already moving: the press below takes hold of the selection even where the point
  // misses every pasted object.
  SetMode(dmMove);
  FPlacingPaste = true;
  TfrxDesignerWorkspace::MouseDown(mbLeft, TShiftState{}, static_cast<int>(std::nearbyint(b.Left * Scale())) + 20,
                                   static_cast<int>(std::nearbyint(b.Top * Scale())) + 20);
}

// FDropDownMemo is a bare pointer to an object of the page and DrawObjects reads through it at
// each paint. This must therefore run before the page's objects are freed or replaced.
void TDesignerWorkspace::ForgetObjects() {
  FPlacingPaste = false;
  FDropDownMemo = nullptr;
  FFieldList->SetVisible(false);
}

void TDesignerWorkspace::HoverMemo(int X, int Y) {
  // While the list is open the hovered memo is frozen, since FieldClick writes the chosen field to
  // FDropDownMemo.
  if (InsertionPending() || Mode() != dmIdle || FFieldList->Visible()) return;
  double x = X / Scale(), y = Y / Scale();
  TfrxMemoView* candidate = nullptr;
  // Searched from the end, so of overlapping memos the later one in the list wins. A memo without
  // fields does not end the search; one beneath it can still get the button.
  for (auto it = Objects().rbegin(); it != Objects().rend() && candidate == nullptr; ++it) {
    auto* m = dynamic_cast<TfrxMemoView*>(*it);
    if (m == nullptr || x < m->Left() || x > m->Left() + m->Width() - 4 || y < m->AbsTop() ||
        y > m->AbsTop() + m->Height())
      continue;
    // Asked last because FieldBand fetches the data set's whole field list, which would be
    // wasteful for memos the mouse is not over.
    if (FieldBand(m) != nullptr) candidate = m;
  }
  // Repaints only on a change, including the change to no memo, which removes the button.
  if (candidate != FDropDownMemo) {
    FDropDownMemo = candidate;
    Invalidate();
  }
}

bool TDesignerWorkspace::OpenFieldList(int X, int Y) {
  if (InsertionPending() || FDropDownMemo == nullptr) return false;
  TfrxMemoView* m = FDropDownMemo;
  double x = X / Scale(), y = Y / Scale();
  double right = m->Left() + m->Width();
  if (x < right - 16 || x > right || y < m->AbsTop() || y > m->AbsTop() + 16) return false;
  TfrxDataBand* band = FieldBand(m);
  // The button starts 2 pixels below the memo's top and is 16 high, so 18 puts the list right
  // under it.
  int top = static_cast<int>(std::nearbyint(m->AbsTop() * Scale())) + 18;
  int r = static_cast<int>(std::nearbyint(right * Scale()));
  int l = r - 140;
  // The list is right-aligned with the memo unless that would push it off the left edge. With the
  // memo's right side at 100 it would start at -40, so it takes 0 to 140 instead.
  if (l < 0) {
    l = 0;
    r = 140;
  }
  FFieldList->SetBounds(l, top, r - l, 162);
  FFieldList->Items()->Clear();
  if (band != nullptr) {
    band->DataSet()->GetFieldList(FFieldList->Items());
    // A memo whose field is not in this data set gives index -1, so the list opens with nothing
    // selected.
    FFieldList->SetItemIndex(FFieldList->Items()->IndexOf(m->DataField()));
    FFieldList->SetVisible(true);
    FFieldList->BringToFront();
  }
  // The press counts as used even when no list could be opened, so it neither selects nor moves
  // the memo.
  return true;
}

void TDesignerWorkspace::FieldClick() {
  int i = FFieldList->ItemIndex();
  TfrxMemoView* m = FDropDownMemo;
  FFieldList->SetVisible(false);
  if (i < 0 || m == nullptr) return;
  auto* band = dynamic_cast<TfrxDataBand*>(m->Parent());
  // The data set is set along with the field, since the memo may have been bound to another data
  // set than its band's.
  if (band != nullptr) m->SetDataSet(band->DataSet());
  m->SetDataField(FFieldList->Items()->Strings(i));
  MarkModified();
  FlushModified();
  Invalidate();
}

void TDesignerWorkspace::CheckMove(double& DX, double& DY, bool& Skip) {
  // The base class adjusts the step first, so a guide in reach has the last word.
  TfrxDesignerWorkspace::CheckMove(DX, DY, Skip);
  auto* page = dynamic_cast<TfrxReportPage*>(Page());
  if (!FShowGuides || page == nullptr) return;
  // Changes the step D so that the edge at V lands exactly on a guide less than 6 units away. With
  // V = 100, D = 3 and a guide at 107 the gap is 4, so D becomes 7. The first guide in list order
  // that is near enough is taken, not the nearest.
  auto snap = [](TStrings* Guides, double V, double& D) {
    for (int i = 0; i < Guides->Count(); ++i) {
      double g = 0;
      if (!PageValue(Guides, i, g)) continue;
      if (std::fabs(V + D - g) < 6) {
        D = g - V;
        return;
      }
    }
  };
  // A horizontal guide fixes a height on the page and so corrects DY; a vertical one corrects DX.
  auto vert = [&](double V) { snap(page->HGuides(), V, DY); };
  auto horz = [&](double V) { snap(page->VGuides(), V, DX); };
  TfrxDesignMode mode = Mode();
  TfrxFloatRect ins = InsertRect();
  if (mode == dmSizeBand) {
    // The edge being dragged is the band's bottom.
    if (TfrxComponent* band = SizedBand(); band != nullptr && MouseIsDown()) vert(band->Top() + band->Height());
  } else if (mode == dmInsertObject || mode == dmInsertLine) {
    horz(ins.Left);
    vert(ins.Top);
    // The rectangle's Right and Bottom are width and height, so the far edges are sums.
    horz(ins.Left + ins.Right);
    vert(ins.Top + ins.Bottom);
  } else if (mode == dmMove) {
    for (TfrxComponent* c : SelectedObjects()) {
      // With nothing selected the list holds the page itself, whose edges must not be snapped.
      if (c == Page()) continue;
      horz(c->Left());
      vert(c->AbsTop());
      horz(c->Left() + c->Width());
      vert(c->AbsTop() + c->Height());
    }
  } else if (mode == dmSize && !SelectedObjects().empty()) {
    TfrxComponent* c = SelectedObjects().front();
    // The cursor type names the dragged handle: 1 to 4 are the corners left-top, right-bottom,
    // right-top and left-bottom, 5 to 8 the right, left, top and bottom sides. Only edges that
    // move with the handle are tried, so a fixed edge lying near a guide cannot change the size.
    Byte t = CursorType();
    if (t == 1 || t == 4 || t == 6) horz(c->Left());
    if (t == 1 || t == 3 || t == 7) vert(c->AbsTop());
    if (t == 2 || t == 3 || t == 5) horz(c->Left() + c->Width());
    if (t == 2 || t == 4 || t == 8) vert(c->AbsTop() + c->Height());
  }
}

// Finds the guide within 5 units of the mouse and remembers it for the press that may follow. The
// last match wins, so where two guides cross the vertical one is taken.
bool TDesignerWorkspace::HoverGuide(int X, int Y) {
  auto* page = dynamic_cast<TfrxReportPage*>(Page());
  FGuideHover = false;
  if (page == nullptr || !FShowGuides || InsertionPending() || Mode() != dmIdle) return false;
  for (int i = 0; i < page->HGuides()->Count(); ++i)
    if (double g = 0; PageValue(page->HGuides(), i, g) && std::fabs(Y / Scale() - g) < 5) {
      FGuideHover = true;
      FGuideVertical = false;
      FGuideIndex = i;
    }
  for (int i = 0; i < page->VGuides()->Count(); ++i)
    if (double g = 0; PageValue(page->VGuides(), i, g) && std::fabs(X / Scale() - g) < 5) {
      FGuideHover = true;
      FGuideVertical = true;
      FGuideIndex = i;
    }
  if (FGuideHover) SetCursor(FGuideVertical ? crHSplit : crVSplit);
  return FGuideHover;
}

namespace {

// Null when the workspace does not sit directly in a scroll box; callers then skip the scrolling.
TScrollBox* ScrollBoxOf(TControl* C) { return dynamic_cast<TScrollBox*>(C->Parent()); }

bool Touches(TfrxComponent* C, double X, double Y) {
  return X >= C->Left() && X <= C->Left() + C->Width() && Y >= C->AbsTop() && Y <= C->AbsTop() + C->Height();
}

}  // namespace

void TDesignerWorkspace::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FFieldList->Visible()) FFieldList->SetVisible(false);
  // Tested before guides and objects, because the button is drawn over both.
  if (Button == mbLeft && FToolMode == 0 && OpenFieldList(X, Y)) return;
  switch (FToolMode) {
    case 1:
      FHandDown = true;
      FLastX = X;
      FLastY = Y;
      return;
    case 2:
    case 3:
      // A rectangle for zooming or for a new text object, shown as a rubber band.
      FRectStart = {X, Y};
      FRectDown = true;
      // The mode is set before the base class sees the press, so that it draws a rubber band
      // instead of taking hold of an object. A right press with the zoom tool stays here, as it
      // means zooming out.
      SetMode(dmSelectionRect);
      SelectionRect() = Rect(X, Y, X, Y);
      if (!(FToolMode == 2 && Button == mbRight)) TfrxDesignerWorkspace::MouseDown(Button, Shift, X, Y);
      return;
    case 4:
      // The press does not reach the base class, so the selection is not changed; FormatClick
      // needs it as the source of the look.
      return;  // acts on release
    default:
      // A guide under the mouse takes precedence over an object at the same place.
      if (Button == mbLeft && FGuideHover) {
        FGuideDrag = true;
        FGuideLast = (FGuideVertical ? X : Y) / Scale();
        return;
      }
      TfrxDesignerWorkspace::MouseDown(Button, Shift, X, Y);
  }
}

void TDesignerWorkspace::MouseMove(TShiftState Shift, int X, int Y) {
  if (FToolMode == 0) {
    auto* page = dynamic_cast<TfrxReportPage*>(Page());
    if (FGuideDrag && page != nullptr) {
      TStrings* list = FGuideVertical ? page->VGuides() : page->HGuides();
      if (FGuideIndex < 0 || FGuideIndex >= list->Count()) return;
      double d = (FGuideVertical ? X : Y) / Scale() - FGuideLast;
      double g = FGuideVertical ? GridX : GridY;
      // Alt turns the grid off for the drag, or on when it is off, as for objects.
      if (GridAlign != Shift.Contains(ssAlt)) {
        // Steps shorter than the grid wait. FGuideLast advances just by what was applied, so the
        // rest adds up: a move of 10 on a grid of 3.77953 shifts the guide by 7.55906 and leaves
        // 2.44 for the next move.
        if (std::fabs(d) < g) return;
        d = std::trunc(d / g) * g;
      }
      // The line reads as a number, because HoverGuide picks no other.
      double v = frxStrToFloat(list->Strings(FGuideIndex)) + d;
      list->SetStrings(FGuideIndex, GuideText(v));
      FGuideLast += d;
      // The change is merely marked during the drag; MouseUp flushes it at the end.
      MarkModified();
      Invalidate();
      return;
    }
    TfrxDesignerWorkspace::MouseMove(Shift, X, Y);
    // Hovering is tested only with the left button up, and a guide keeps the memo beneath it from
    // being considered.
    if (!Shift.Contains(ssLeft) && !HoverGuide(X, Y)) HoverMemo(X, Y);
    return;
  }
  if (FRectDown) TfrxDesignerWorkspace::MouseMove(Shift, X, Y);  // the rubber band follows
  static const TCursor ToolCursors[] = {crDefault, 50, 51, crIBeam, 52};
  // The table is indexed by tool mode, and the limit keeps a higher mode within its five entries.
  SetCursor(ToolCursors[std::min<Byte>(FToolMode, 4)]);
  if (FToolMode == 1 && FHandDown) {
    if (TScrollBox* box = ScrollBoxOf(this)) {
      // The page follows the hand: the box scrolls the other way.
      int oldH = box->HorzScrollBar()->Position(), oldV = box->VertScrollBar()->Position();
      box->HorzScrollBar()->SetPosition(oldH - (X - FLastX));
      box->VertScrollBar()->SetPosition(oldV - (Y - FLastY));
      // When the box scrolls, the workspace moves along under the mouse and the next X is again
      // measured from the old grip, so FLastX must stay. Only a bar that could not move, at its
      // end for instance, makes the grip follow the mouse.
      if (box->HorzScrollBar()->Position() == oldH) FLastX = X;
      if (box->VertScrollBar()->Position() == oldV) FLastY = Y;
    }
  }
}

void TDesignerWorkspace::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A release of the left button puts pasted objects down, whatever it does besides.
  struct TEndPlacing {
    bool& Placing;
    bool Left;
    ~TEndPlacing() {
      if (Left) Placing = false;
    }
  } endPlacing{FPlacingPaste, Button == mbLeft};
  switch (FToolMode) {
    case 1:
      FHandDown = false;
      return;
    case 2:
    case 3: {
      bool wasDown = FRectDown;
      FRectDown = false;
      // The base class is not told of this release, so the mode and the button state that the
      // press left behind are reset here.
      SetMode(dmIdle);
      SetMouseIsDown(false);
      Invalidate();
      // Ordering the corners allows a drag in any direction: from (80, 60) to (20, 10) gives 20,
      // 10, 80, 60. A rectangle of a few pixels counts as a click, which also keeps zero sizes
      // away from the divisions in ZoomRect.
      TRect r = Rect(std::min(FRectStart.X, X), std::min(FRectStart.Y, Y), std::max(FRectStart.X, X),
                     std::max(FRectStart.Y, Y));
      if (FToolMode == 2) {
        if (wasDown && r.Width() > 5 && r.Height() > 5) ZoomRect(r);
        else ZoomClick(Button, X, Y);
      } else if (Button == mbLeft && wasDown) {
        if (r.Width() >= 5 && r.Height() >= 5) TextRect(r);
        else TextClick(X, Y);
      }
      return;
    }
    case 4:
      if (Button == mbLeft) FormatClick(X, Y);
      // The base release lays the bands out and repaints: the new format shows at once.
      TfrxDesignerWorkspace::MouseUp(Button, Shift, X, Y);
      return;
    default:
      if (FGuideDrag) {
        FGuideDrag = false;
        // The remembered index may be stale after a deletion, so the next drag needs a fresh hover
        // first.
        FGuideHover = false;
        auto* page = dynamic_cast<TfrxReportPage*>(Page());
        if (page == nullptr) return;
        TStrings* list = FGuideVertical ? page->VGuides() : page->HGuides();
        if (FGuideIndex >= 0 && FGuideIndex < list->Count()) {
          double v = frxStrToFloat(list->Strings(FGuideIndex));
          // The limit is in page units: a workspace 800 pixels wide at zoom 2 ends at 400, and a
          // vertical guide beyond 397 or below 3 is removed.
          double limit = (FGuideVertical ? Width() : Height()) / Scale() - 3;
          // Dragged off the page: the guide goes.
          if (v < 3 || v > limit) list->Delete(FGuideIndex);
        }
        FlushModified();
        Invalidate();
        return;
      }
      TfrxDesignerWorkspace::MouseUp(Button, Shift, X, Y);
  }
}

void TDesignerWorkspace::DblClick() {
  // With a tool active a double click is just two clicks of the tool and must not start editing an
  // object.
  if (FToolMode == 0) TfrxDesignerWorkspace::DblClick();
}

void TDesignerWorkspace::ZoomClick(TMouseButton Button, int X, int Y) {
  if (FDesigner == nullptr) return;
  double old = Scale(), s = old;
  // Steps are 0.25 below zoom 1 and whole numbers above. Zooming out goes 3, 2, 1, 0.75, 0.5, 0.25
  // and stops there, since 0.25 is not above 0.4.
  if (Button == mbLeft) s = old >= 1 ? old + 1 : old + 0.25;
  else if (Button == mbRight) s = old >= 2 ? old - 1 : (old > 0.4 ? old - 0.25 : old);
  if (s == old) return;
  FDesigner->SetScale(s);
  // Keep the clicked point in the middle of the box.
  if (TScrollBox* box = ScrollBoxOf(this)) {
    auto* page = dynamic_cast<TfrxReportPage*>(Page());
    // Mouse positions start inside the margins but scroll positions start at the sheet's edge, so
    // the margins are added, converted from millimetres.
    double lm = page != nullptr ? page->LeftMargin() * 3.77953 : 0;
    double tm = page != nullptr ? page->TopMargin() * 3.77953 : 0;
    // The click is divided by the old zoom and multiplied by the new one. X = 300 at zoom 1 with a
    // 10 mm margin is 337.8 units; at zoom 2 that is 676, and a box 800 wide scrolls to 276.
    box->HorzScrollBar()->SetPosition(
        static_cast<int>(std::nearbyint((X / old + lm) * Scale())) - box->ClientWidth() / 2);
    box->VertScrollBar()->SetPosition(
        static_cast<int>(std::nearbyint((Y / old + tm) * Scale())) - box->ClientHeight() / 2);
  }
}

void TDesignerWorkspace::ZoomRect(const TRect& R) {
  TScrollBox* box = ScrollBoxOf(this);
  if (FDesigner == nullptr || box == nullptr) return;
  double old = Scale();
  double w = box->ClientWidth() - 16, h = box->ClientHeight() - 16;
  // The side that fills more of the box sets the zoom, so the whole rectangle fits. In a usable
  // area of 800 by 600, a rectangle of 200 by 100 at zoom 1 gives 800 / 200 = 4, and its height
  // becomes 400.
  double s = R.Width() / w >= R.Height() / h ? w / R.Width() * old : h / R.Height() * old;
  FDesigner->SetScale(s);
  auto* page = dynamic_cast<TfrxReportPage*>(Page());
  double lm = page != nullptr ? page->LeftMargin() * 3.77953 : 0;
  double tm = page != nullptr ? page->TopMargin() * 3.77953 : 0;
  box->HorzScrollBar()->SetPosition(static_cast<int>(std::nearbyint((R.Left / old + lm) * Scale())));
  box->VertScrollBar()->SetPosition(static_cast<int>(std::nearbyint((R.Top / old + tm) * Scale())));
}

void TDesignerWorkspace::TextRect(TRect R) {
  // An editor still open on another memo is committed first, so that its text is kept before it is
  // opened anew.
  if (InplaceMemo() != nullptr && InplaceMemo()->Memo() != nullptr) InplaceMemo()->Commit();
  if (FDesigner == nullptr || Page() == nullptr) return;
  if (GridAlign) {
    auto trunc = [](int V, double G) { return static_cast<int>(std::trunc(V / G) * G); };
    R = Rect(trunc(R.Left, GridX), trunc(R.Top, GridY), trunc(R.Right, GridX), trunc(R.Bottom, GridY));
  }
  TfrxCustomMemoView* memo = FDesigner->InsertTextObject(R.Left / Scale(), R.Top / Scale(), R.Width() / Scale(),
                                                         R.Height() / Scale());
  if (memo == nullptr) return;
  // A new object like any other: with "edit after insert" its editor comes first.
  if (FDesigner->EditAfterInsert) FDesigner->EditSelectedObject();
  if (InplaceMemo() == nullptr) return;
  ExpandSelectionByGroup();
  InplaceMemo()->OpenOn(memo);
}

void TDesignerWorkspace::TextClick(int X, int Y) {
  if (InplaceMemo() != nullptr && InplaceMemo()->Memo() != nullptr) InplaceMemo()->Commit();
  double x = X / Scale(), y = Y / Scale();
  TfrxCustomMemoView* hit = nullptr;
  // There is no break: the last memo touched wins, the same choice the backward searches make.
  for (TfrxComponent* c : Objects())
    if (auto* m = dynamic_cast<TfrxCustomMemoView*>(c); m != nullptr && Touches(m, x, y)) hit = m;
  // A click on empty paper ends here, having done no more than commit the open editor.
  if (hit == nullptr || InplaceMemo() == nullptr) return;
  SelectedObjects().assign(1, hit);
  ExpandSelectionByGroup();
  InplaceMemo()->OpenOn(hit);
}

// Gives the look of the first selected memo to the memo under the mouse. The source itself and
// memos that forbid changes are passed over, and the search goes on beneath them. Text and data
// binding stay as they were.
void TDesignerWorkspace::FormatClick(int X, int Y) {
  if (SelectedObjects().empty()) return;
  auto* source = dynamic_cast<TfrxMemoView*>(SelectedObjects().front());
  if (source == nullptr) return;
  double x = X / Scale(), y = Y / Scale();
  for (auto it = Objects().rbegin(); it != Objects().rend(); ++it) {
    auto* m = dynamic_cast<TfrxMemoView*>(*it);
    if (m == nullptr || m == source || !Touches(m, x, y) || m->Restrictions().Contains(rfDontModify)) continue;
    m->SetColor(source->Color());
    m->SetFont(source->Font());
    // The frame's contents are assigned, so both memos keep a frame object of their own.
    m->Frame()->Assign(source->Frame());
    m->SetBrushStyle(source->BrushStyle());
    m->SetHAlign(source->HAlign());
    m->SetVAlign(source->VAlign());
    MarkModified();
    FlushModified();
    break;
  }
}

void TDesignerWorkspace::DeleteSelected() {
  // Cleared before the base class deletes, because the hovered memo may be among the selected
  // objects.
  FDropDownMemo = nullptr;
  FFieldList->SetVisible(false);
  // This has to be asked before the deletion, after which the selected objects can no longer be
  // examined.
  bool subreport = std::any_of(SelectedObjects().begin(), SelectedObjects().end(),
                               [](TfrxComponent* c) { return dynamic_cast<TfrxSubreport*>(c) != nullptr; });
  TfrxDesignerWorkspace::DeleteSelected();
  if (subreport && FDesigner != nullptr && Page() != nullptr) FDesigner->RebuildPageTabs(FDesigner->PageIndex(Page()));
}
