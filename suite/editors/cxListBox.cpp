/*
 * Shows a bound value as the selected row of a list, using a frame control and an inner list
 * window it hosts. The frame owns the data binding: one binding callback looks the value up among
 * the items and selects it, the other writes the selected text back, and leaving the control posts
 * the value. The inner list asks the frame for focus, painting, row heights and permission to edit
 * before falling back on its base class. With integral height on, the frame's height is cut to
 * whole rows. The last part publishes the settings and events.
 */
#include "suite/editors/cxListBox.h"

#include <algorithm>

#include "platform/ui/ActnList.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxEditPaintUtils.h"

TRAVEL_IMPLEMENT_CLASS(TcxInnerListBox, TcxCustomInnerListBox)
TRAVEL_IMPLEMENT_CLASS(TcxListBox, TcxContainer)

// ---------------------------------------------------------------------------------------------
// TcxInnerListBox

TcxListBox* TcxInnerListBox::ListBox() const { return dynamic_cast<TcxListBox*>(Container()); }

// The frame decides while there is one; an inner list without a TcxListBox container falls back on
// its own rule.
bool TcxInnerListBox::CanFocus() const {
  TcxListBox* L = ListBox();
  return L != nullptr ? L->CanFocusEx() : TcxCustomInnerListBox::CanFocus();
}

void TcxInnerListBox::Click() {
  TcxListBox* L = ListBox();
  // A binding that refuses changes ends the click here, before the base class sees it.
  if (L != nullptr && !L->DataBinding()->CanEdit()) return;
  TcxCustomInnerListBox::Click();
}

void TcxInnerListBox::Dispatch(TMessage& Message) {
  TcxListBox* L = ListBox();
  if (Message.Msg == WM_LBUTTONDOWN && L != nullptr && !L->DataBinding()->CanEdit()) {
    // A binding that refuses changes: the list takes the focus and hears the press only.
    if (CanFocus()) SetFocus();
    // The message packs each coordinate in 16 bits. The signed cast keeps a point left of or above
    // the window negative: 0xFFFF becomes -1, not 65535.
    const TPoint P{static_cast<std::int16_t>(Message.LParamLo()), static_cast<std::int16_t>(Message.LParamHi())};
    if (OnMouseDown) OnMouseDown(this, mbLeft, KeyDataToShiftState(0) + TShiftState{ssLeft}, P.X, P.Y);
    // Returning without the base dispatch keeps the press from selecting a row, which is why
    // OnMouseDown had to be raised by hand above.
    return;
  }
  // The typing goes here, so the list box's input method is taken as the focus arrives.
  if (Message.Msg == WM_SETFOCUS && L != nullptr) {
    // Both values are set before the base class handles the message, so they are in place when its
    // focus handling runs.
    SetImeName(L->ImeName());
    SetImeMode(L->ImeMode());
  }
  TcxCustomInnerListBox::Dispatch(Message);
}

bool TcxInnerListBox::ExecuteAction(TBasicAction* Action) {
  // The list's own handling comes first; the binding is asked only when that declines.
  // UpdateAction keeps the same order, so an action is enabled by the same party that would carry
  // it out.
  if (TcxCustomInnerListBox::ExecuteAction(Action)) return true;
  TcxListBox* L = ListBox();
  return L != nullptr && L->DataBinding()->ExecuteAction(Action);
}

bool TcxInnerListBox::UpdateAction(TBasicAction* Action) {
  if (TcxCustomInnerListBox::UpdateAction(Action)) return true;
  TcxListBox* L = ListBox();
  return L != nullptr && L->DataBinding()->UpdateAction(Action);
}

void TcxInnerListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TcxListBox* L = ListBox();
  // The frame returns false when it has no OnDrawItem handler, and the base class then paints the
  // row.
  if (L != nullptr && L->DrawItem(cxCanvas(), Index, Rect, State)) return;
  TcxCustomInnerListBox::DrawItem(Index, Rect, State);
}

void TcxInnerListBox::MeasureItem(int Index, int& Height) {
  TcxListBox* L = ListBox();
  if (L != nullptr && L->OnMeasureItem) L->OnMeasureItem(L, Index, Height);
  else TcxCustomInnerListBox::MeasureItem(Index, Height);
}

// ---------------------------------------------------------------------------------------------
// TcxListBox

void TcxListBox::AfterConstruction() {
  TcxContainer::AfterConstruction();
  FDataBinding.reset(
      CreateAs<TcxDataBinding>(GetDataBindingClass(), static_cast<TObject*>(static_cast<TPersistent*>(this))));
  // The callbacks capture this control, which owns the binding. The first carries the value to the
  // selection, the third carries the selection to the value.
  FDataBinding->OnFirstNotify = [this] { DataChange(); };
  FDataBinding->OnThirdNotify = [this] { UpdateData(); };
  FInnerListBox = CreateAs<TcxInnerListBox>(GetInnerListBoxClass(), this);
  FInnerListBox->SetBorderStyle(bsNone);
  // ListBox() finds the frame through this container link; without it the inner list would act as
  // a standalone one.
  FInnerListBox->SetContainer(this);
  FInnerListBox->SetParent(this);
  FInnerListBox->SetTabStop(false);
  SetInnerControl(FInnerListBox);
  FInnerListBox->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  // The starting size goes straight to the base class, past the row rounding in this class's
  // SetBounds.
  TcxContainer::SetBounds(Left(), Top(), 121, 97);
}

TcxListBox::~TcxListBox() = default;

bool TcxListBox::ExecuteAction(TBasicAction* Action) {
  return TcxContainer::ExecuteAction(Action) || FDataBinding->ExecuteAction(Action);
}

bool TcxListBox::UpdateAction(TBasicAction* Action) {
  return TcxContainer::UpdateAction(Action) || FDataBinding->UpdateAction(Action);
}

bool TcxListBox::IsInternalControl(TControl* AControl) {
  if (FInnerListBox != nullptr && (AControl == FInnerListBox->HScrollBar() || AControl == FInnerListBox->VScrollBar()))
    return true;
  return TcxContainer::IsInternalControl(AControl);
}

// The binding is notified after the items are replaced, so DataChange looks the value up again.
// With the value "B", going from A, B to B, C moves the selection from row 1 to row 0.
void TcxListBox::SetItems(TStrings* Value) {
  FInnerListBox->Items()->Assign(Value);
  FDataBinding->NotifyFirst();
}

bool TcxListBox::DrawItem(TcxCanvas* ACanvas, int AIndex, const TRect& ARect, TOwnerDrawState AState) {
  if (!OnDrawItem) return false;
  OnDrawItem(this, ACanvas, AIndex, ARect, AState);
  return true;
}

void TcxListBox::UpdateInnerControlAppearance() {
  if (FInnerListBox == nullptr) return;
  FInnerListBox->SetColor(ViewInfo()->BackColor);
  FInnerListBox->Font()->Assign(Font());
  // The colour is set after Assign, which would otherwise overwrite the grey of a disabled
  // control.
  FInnerListBox->Font()->SetColor(Enabled() ? Font()->Color() : clBtnShadow);
}

void TcxListBox::DataChange() {
  if (FDataBinding->CanReadValue()) {
    const String Text = VarToStr(FDataBinding->GetBoundValue(true, Focused()));
    // A value that is not among the items gives -1, which clears the selection.
    SetItemIndex(Items()->IndexOf(Text));
  } else {
    SetItemIndex(-1);
  }
}

void TcxListBox::UpdateData() {
  const int I = ItemIndex();
  // With no row selected the bound value becomes an empty string.
  FDataBinding->SetBoundValue(Focused(), Variant(I >= 0 ? Items()->Strings(I) : String()));
}

int TcxListBox::ItemAtPos(TPoint P, bool AExisting) {
  // The point arrives in the frame's coordinates. With the inner list at 2, 2, the point 10, 20 is
  // looked up as 8, 18.
  return FInnerListBox->ItemAtPos(TPoint{P.X - FInnerListBox->Left(), P.Y - FInnerListBox->Top()}, AExisting);
}

void TcxListBox::WndProc(TMessage& Message) {
  // List box messages sent to the frame's handle are answered by the inner list, so code that
  // holds only the outer handle still reaches the items.
  if (Message.Msg >= LB_ADDSTRING && Message.Msg <= LB_MSGMAX && FInnerListBox != nullptr) {
    Message.Result = SendMessage(FInnerListBox->Handle(), Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TcxContainer::WndProc(Message);
}

void TcxListBox::DragCanceled() {
  TcxContainer::DragCanceled();
  if (FInnerListBox != nullptr) FInnerListBox->DragCanceled();
}

void TcxListBox::KeyDown(Word& Key, TShiftState Shift) {
  TcxContainer::KeyDown(Key, Shift);
  // The range covers Page Up, Page Down, End, Home and the four arrows, the keys that move the
  // selection. It is tested after the base class has run, so a key already set to 0 there matches
  // neither branch.
  if (Key >= VK_PRIOR && Key <= VK_DOWN && !FDataBinding->CanEdit()) Key = 0;
  else if (Key == VK_ESCAPE) FDataBinding->CancelChanges();
}

void TcxListBox::KeyPress(char32_t& Key) {
  TcxContainer::KeyPress(Key);
  // Characters from 32 up can select a row by typing; control characters below that still pass.
  if (Key >= 32 && !FDataBinding->CanEdit()) Key = 0;
}

void TcxListBox::DoExit() {
  // The flag stops a second exit that starts while the value is being posted, for instance when
  // focus moves during the post.
  if (IsDestroying() || FIsExiting) return;
  FIsExiting = true;
  try {
    FDataBinding->PostValue();
  } catch (...) {
    // A failed post clears the flag, so that the next exit tries again, then returns the focus and
    // passes the exception on. The base class's exit handling is skipped, because the control has
    // not been left.
    FIsExiting = false;
    SetFocus();
    throw;
  }
  FIsExiting = false;
  TcxContainer::DoExit();
}

void TcxListBox::SetIntegralHeight(bool Value) {
  if (FIntegralHeight == Value) return;
  FIntegralHeight = Value;
  // Setting the bounds again applies the rounding at once. Turning the option off keeps the
  // current height, as the height before the cut is not remembered.
  SetBounds(Left(), Top(), Width(), Height());
}

bool TcxListBox::IntegralHeightApplies() const {
  // With these alignments the parent dictates the height, so rounding would work against it. Top
  // and bottom alignment still round.
  return FIntegralHeight && Align() != alLeft && Align() != alRight && Align() != alClient;
}

int TcxListBox::GetItemHeight(int AIndex) {
  switch (ListStyle()) {
    case lbStandard:
    case lbVirtual: {
      TcxCanvas* C = cxEditMeasureCanvas();
      C->SetFont(Font());
      return C->TextHeight("Wg");
    }
    case lbOwnerDrawFixed:
    case lbVirtualOwnerDraw: return ItemHeight();
    case lbOwnerDrawVariable: {
      int H = ItemHeight();
      // The handler is asked only about rows that exist; a row past the end counts with the plain
      // item height.
      if (AIndex < Count() && OnMeasureItem) OnMeasureItem(this, AIndex, H);
      return H;
    }
  }
  return ItemHeight();
}

int TcxListBox::CalculateIntegralHeight(int ARequested) {
  TRect E;
  GetBorderExtent(E);
  const int Base = E.Top + E.Bottom;
  const int InnerWidth = Width() - E.Left - E.Right;
  const int VBar = GetSystemMetrics(SM_CXVSCROLL), HBar = GetSystemMetrics(SM_CYHSCROLL);
  const int Needed = ScrollWidth() == 0 ? 0 : ScrollWidth() + 4;
  auto Candidate = [&](int AHeight, int AIndex) {
    // Rows still hidden below need a vertical bar, which narrows the room. With an inner width of
    // 117, a bar of 17 and 104 needed, the room is 100 and a horizontal bar is added; once the
    // last row fits, the room is 117 and the bar goes.
    const int Room = InnerWidth - (AIndex + 1 < Count() ? VBar : 0);
    return AHeight + (Room < Needed ? HBar : 0);
  };
  int H = Base;
  int Previous = -1;
  // Rows are added until the request is reached, past the last item if need be, so a short list
  // can still be tall. With borders of 4, rows of 13 and no horizontal bar, a request of 100 tries
  // 17, 30 and so on to 95, then 108, and gives 95. A request of 10 gives 17, as at least one row
  // is kept.
  for (int I = 0;; ++I) {
    // The minimum of 1 keeps the height growing even if a handler reports zero or less.
    H += std::max(1, GetItemHeight(I));
    const int C = Candidate(H, I);
    if (C == ARequested) return C;
    if (C > ARequested) return Previous >= 0 ? Previous : C;
    Previous = C;
    if (I > 100000) return C;  // a guard for absurd requests
  }
}

void TcxListBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FInnerListBox != nullptr && IntegralHeightApplies() && !ComponentState().Contains(csLoading))
    AHeight = CalculateIntegralHeight(AHeight);
  TcxContainer::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// The height is cut once everything is read: the item height and the list style that
// decide it may come after the height in a stored form.
void TcxListBox::Loaded() {
  // The base class goes first because the rounding is skipped while csLoading is set.
  TcxContainer::Loaded();
  SetInnerControlBounds();
}

void TcxListBox::SetInnerControlBounds() {
  if (FInnerListBox != nullptr && IntegralHeightApplies() && !ComponentState().Contains(csLoading)) {
    const int H = CalculateIntegralHeight(Height());
    // Calling the base class directly avoids rounding the height a second time, and the comparison
    // avoids a resize when it already fits.
    if (H != Height()) TcxContainer::SetBounds(Left(), Top(), Width(), H);
  }
  TcxContainer::SetInnerControlBounds();
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "suite/editors/cxEditPublished.h"
#include "suite/foundation/cxTypeInfo.h"


// The description is built on the first call and the same pointer is returned from then on; the
// other four event types below work alike.
static PTypeInfo TypeInfoTLBGetDataEvent() {
  static const TTypeInfo info = NamedTypeInfo(tkMethod, "TLBGetDataEvent");
  return &info;
}
static PTypeInfo TypeInfoTLBFindDataEvent() {
  static const TTypeInfo info = NamedTypeInfo(tkMethod, "TLBFindDataEvent");
  return &info;
}
static PTypeInfo TypeInfoTLBGetDataObjectEvent() {
  static const TTypeInfo info = NamedTypeInfo(tkMethod, "TLBGetDataObjectEvent");
  return &info;
}
static PTypeInfo TypeInfoTcxListBoxDrawItemEvent() {
  static const TTypeInfo info = NamedTypeInfo(tkMethod, "TcxListBoxDrawItemEvent");
  return &info;
}
static PTypeInfo TypeInfoTcxListBoxMeasureItemEvent() {
  static const TTypeInfo info = NamedTypeInfo(tkMethod, "TcxListBoxMeasureItemEvent");
  return &info;
}

// The list's own settings are the inner list box's; the usual control members are the
// frame's.
TRAVEL_PUBLISHED(TcxListBox) {
  namespace pub = travel::ui::published;
  using L = TcxListBox;
  pub::Align(P);
  pub::Anchors(P);
  // A value equal to its Default is left out of the stream, so each default must match what a new
  // control starts with.
  P.Property("AutoComplete", &L::AutoComplete, &L::SetAutoComplete).Default(true);
  pub::BiDiMode(P);
  P.Property("Columns", &L::Columns, &L::SetColumns).Default(0);
  pub::Constraints(P);
  pub::DragAndEnabled(P);
  P.Property("ExtendedSelect", &L::ExtendedSelect, &L::SetExtendedSelect).Default(true);
  PublishContainerIme(P);
  P.Property("IntegralHeight", &L::IntegralHeight, &L::SetIntegralHeight).Default(false);
  P.Property("ItemHeight", &L::ItemHeight, &L::SetItemHeight).NoDefault();
  // Assigning goes through SetItems, so the selection is matched to the bound value again.
  P.Property("Items", &L::Items, &L::SetItems);
  P.Property("ListStyle", &L::ListStyle, &L::SetListStyle).Default(lbStandard);
  P.Property("MultiSelect", &L::MultiSelect, &L::SetMultiSelect).Default(false);
  pub::ParentBiDiMode(P);
  pub::Parents(P, true, false);
  P.Property("ScrollWidth", &L::ScrollWidth, &L::SetScrollWidth).Default(0);
  pub::ShowHint(P);
  P.Property("Sorted", &L::Sorted, &L::SetSorted).Default(false);
  P.Property("Style", &L::Style, [](L& O, TcxContainerStyle* V) { O.SetStyle(V); });
  pub::TabOrder(P);
  P.Property("TabWidth", &L::TabWidth, &L::SetTabWidth).Default(0);
  pub::Visible(P);
  pub::OnClick(P);
  pub::OnContextPopup(P);
  P.Property("OnData", [](L& O) { return O.OnData(); }, [](L& O, TLBGetDataEvent V) { O.SetOnData(V); })
      .Type(TypeInfoTLBGetDataEvent());
  P.Property("OnDataFind", [](L& O) { return O.OnDataFind(); }, [](L& O, TLBFindDataEvent V) { O.SetOnDataFind(V); })
      .Type(TypeInfoTLBFindDataEvent());
  P.Property("OnDataObject", [](L& O) { return O.OnDataObject(); },
             [](L& O, TLBGetDataObjectEvent V) { O.SetOnDataObject(V); })
      .Type(TypeInfoTLBGetDataObjectEvent());
  pub::OnDblClick(P);
  pub::OnDragDropOver(P);
  // This event and OnMeasureItem are held by the frame, and the inner list calls them with the
  // frame as sender.
  P.Property("OnDrawItem", &L::OnDrawItem, &L::OnDrawItem).Type(TypeInfoTcxListBoxDrawItemEvent());
  pub::OnEndDockDrag(P);
  pub::OnEnterExit(P);
  pub::OnKeys(P);
  P.Property("OnMeasureItem", &L::OnMeasureItem, &L::OnMeasureItem).Type(TypeInfoTcxListBoxMeasureItemEvent());
  pub::OnMouse(P);
  pub::OnStartDock(P);
  pub::OnStartDrag(P);
}
