/*
 * Draws and runs a check box whose three states stand for a data field's value, or for a value
 * kept in the data link when it is unbound. Reading goes from the link's data event through
 * FieldState to InternalSetState, which changes FState. Writing goes the other way: a user's
 * toggle needs the record in edit state and marks the link modified, and UpdateData posts the
 * state once the link asks for it. A state set from code is posted at once. Until posting or a
 * reset, FState may therefore differ from the field.
 */
#include <algorithm>

#include "eh/editors/DBCtrlsEh.h"
#include "platform/dbctrls/DBActns.h"
#include "platform/db/Fields.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PublishedControls.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TCustomDBCheckBoxEh, TButtonControl)
TRAVEL_IMPLEMENT_CLASS(TDBCheckBoxEh, TCustomDBCheckBoxEh)

namespace pub = travel::ui::published;

// The state is stored only for an unbound check box that is not unchecked; the value texts
// only when they differ from "True" and "False".
TRAVEL_PUBLISHED(TDBCheckBoxEh) {
  using E = TDBCheckBoxEh;
  pub::Action(P);
  P.Property("Alignment", &E::Alignment, &E::SetAlignment).Default(taRightJustify);
  P.Property("AllowGrayed", &E::AllowGrayed, &E::SetAllowGrayed).Default(false);
  P.Property("AlwaysShowBorder", &E::AlwaysShowBorder, &E::SetAlwaysShowBorder).Default(false);
  pub::Anchors(P);
  pub::BiDiMode(P);
  pub::Caption(P);
  P.Property("Checked", &E::Checked, &E::SetChecked).Stored(false);
  pub::Color(P, clBtnFace);
  pub::Constraints(P);
  pub::Ctl3D(P);
  P.Property("DataField", &E::DataField, &E::SetDataField);
  P.Property("DataSource", &E::DataSource, &E::SetDataSource);
  pub::DragAndEnabled(P);
  P.Property("Flat", &E::Flat, &E::SetFlat).Default(false);
  pub::Font(P);
  pub::ParentBiDiMode(P);
  pub::ParentColor(P, true);
  pub::ParentCtl3D(P);
  pub::Parents(P, false);
  P.Property("ReadOnly", &E::ReadOnly, &E::SetReadOnly).Default(false);
  pub::ShowHint(P);
  P.Property("State", &E::State, &E::SetState).Default(cbUnchecked).Stored([](E& e) {
    return e.DataLink()->Unbound();
  });
  pub::TabOrder(P);
  pub::TabStop(P, true);
  P.Property("ValueChecked", &E::ValueChecked, &E::SetValueChecked).Stored([](E& e) {
    return e.ValueChecked() != "True";
  });
  P.Property("ValueUnchecked", &E::ValueUnchecked, &E::SetValueUnchecked).Stored([](E& e) {
    return e.ValueUnchecked() != "False";
  });
  pub::Visible(P);
  // No double clicks: the box takes a second click as another toggle, so OnDblClick is
  // not offered.
  pub::OnClick(P);
  pub::OnContextPopup(P);
  pub::OnDragDropOver(P);
  pub::OnEndDockDrag(P);
  pub::OnEnterExit(P);
  pub::OnKeys(P);
  pub::OnMouse(P);
  pub::OnStartDock(P);
  pub::OnStartDrag(P);
}

namespace {
// The initialiser runs during static initialisation, so the class is registered without a call
// from elsewhere; the bool merely carries that call.
const bool kCheckBoxRegistered = [] {
  RegisterClasses({TDBCheckBoxEh::StaticClass()});
  return true;
}();
}  // namespace

namespace {

// One of the semicolon-separated parts equals Text, case-insensitively.
bool MatchesValueList(const String& Text, const String& List) {
  std::size_t start = 0;
  // The test is <= so that an empty last part is compared too: "True;" has the parts "True" and
  // "", and an empty list has one empty part, which matches an empty text. For "Yes;Y" start goes
  // 0, 4, 6, and 6 is past the size of 5, which ends the loop.
  while (start <= List.size()) {
    std::size_t end = List.find(';', start);
    if (end == String::npos) end = List.size();
    if (AnsiCompareText(List.substr(start, end - start), Text) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Without a semicolon find gives npos and substr returns the whole list. This is the part
// PostState writes: "Yes;Y" is read as either text but written as "Yes".
String FirstPart(const String& List) { return List.substr(0, List.find(';')); }

}  // namespace

TCustomDBCheckBoxEh::TCustomDBCheckBoxEh(TComponent* AOwner)
    : TButtonControl(AOwner), FDataLink(std::make_unique<TFieldDataLinkEh>()) {
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
  ControlStyle().Exclude(csDoubleClicks);
  // Lets the control be painted as a copy for other records, the case Paint handles through
  // csPaintCopy.
  ControlStyle().Include(csReplicatable);
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = [this](TObject*) { DataChange(); };
  FDataLink->OnUpdateData = [this](TObject*) { UpdateData(); };
  // An unbound box starts from false, which FieldState reads as unchecked; an empty or null value
  // would show as grayed.
  FDataLink->SetValue(Variant(false));
  // The office's locale is a far-eastern one: a check box takes no composed text.
  SetImeMode(imDisable);
}

// The handlers capture this, so they are cleared before the source is detached; otherwise a data
// event raised by detaching could call into a control that is being destroyed.
TCustomDBCheckBoxEh::~TCustomDBCheckBoxEh() {
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->SetDataSource(nullptr);
}

void TCustomDBCheckBoxEh::SetDataSource(TDataSource* Value) {
  FDataLink->SetDataSource(Value);
  // Asks the source to report its destruction, which arrives in Notification as opRemove and drops
  // the link's reference to it.
  if (Value != nullptr) Value->FreeNotification(this);
  DataChange();
}

void TCustomDBCheckBoxEh::Notification(TComponent* AComponent, TOperation Operation) {
  TButtonControl::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TCustomDBCheckBoxEh::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TCustomDBCheckBoxEh::SetAlwaysShowBorder(bool Value) {
  if (FAlwaysShowBorder == Value) return;
  FAlwaysShowBorder = Value;
  Invalidate();
}

void TCustomDBCheckBoxEh::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

// The same field text can mean another state under the new list, so the state is read again at
// once. SetValueUnchecked does the same.
void TCustomDBCheckBoxEh::SetValueChecked(const String& Value) {
  FValueChecked = Value;
  DataChange();
}

void TCustomDBCheckBoxEh::SetValueUnchecked(const String& Value) {
  FValueUnchecked = Value;
  DataChange();
}

// Unbound, a value that is neither true nor false is grayed. Bound, no field gives unchecked and a
// null field grayed; a boolean field is read directly and other types by their text. The checked
// list is tried first, so a text found in both lists counts as checked. With "Yes;Y" and "No;N",
// "y" is checked and "Maybe" grayed.
TCheckBoxState TCustomDBCheckBoxEh::FieldState() const {
  if (FDataLink->Unbound()) {
    const Variant& v = FDataLink->UnboundValue();
    if (VariantsEqual(v, Variant(true))) return cbChecked;
    if (VariantsEqual(v, Variant(false))) return cbUnchecked;
    return cbGrayed;
  }
  TField* f = Field();
  if (f == nullptr) return cbUnchecked;
  if (f->IsNull()) return cbGrayed;
  if (f->DataType() == ftBoolean) return f->AsBoolean() ? cbChecked : cbUnchecked;
  String text = f->Text();
  if (MatchesValueList(text, FValueChecked)) return cbChecked;
  if (MatchesValueList(text, FValueUnchecked)) return cbUnchecked;
  return cbGrayed;
}

void TCustomDBCheckBoxEh::DataChange() {
  InternalSetState(FieldState());
  // Has to follow InternalSetState, which marks the link modified on a change of state; a state
  // that came from the data is no edit to be posted.
  FDataLink->ClearModified();
}

// An unchanged state returns early, with no OnClick and no modified mark. Otherwise OnClick fires
// for changes that come from the data as well as from the user, unless FClicksDisabled is set.
void TCustomDBCheckBoxEh::InternalSetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  // The enum's number is passed on as the check state, so it must keep to the message's values: 0
  // unchecked, 1 checked, 2 indeterminate.
  if (HandleAllocated()) SendMessage(Handle(), BM_SETCHECK, static_cast<WPARAM>(Value));
  // An OnClick handler may free the control, so the members are not touched after it unless the
  // reference still holds.
  TObjectRef alive(this);
  if (!FClicksDisabled && OnClick) OnClick(this);
  if (!alive) return;
  Invalidate();
  FDataLink->Modified();
}

// The reverse of FieldState: grayed becomes null, a boolean field takes true or false, and other
// fields get the first text of the matching list, which FieldState reads back as the same state.
void TCustomDBCheckBoxEh::PostState() {
  if (FDataLink->Unbound()) {
    FDataLink->SetValue(FState == cbGrayed ? Null() : Variant(FState == cbChecked));
    return;
  }
  TField* f = Field();
  if (f == nullptr) return;
  if (FState == cbGrayed)
    f->Clear();
  else if (f->DataType() == ftBoolean)
    f->SetAsBoolean(FState == cbChecked);
  else
    f->SetText(FirstPart(FState == cbChecked ? FValueChecked : FValueUnchecked));
}

void TCustomDBCheckBoxEh::UpdateData() {
  bool handled = false;
  {
    // While the handler runs, FPosting keeps SetState from calling UpdateData again. A handler may
    // thus set State, and PostState then writes that new state, unless the handler reported the
    // work as done.
    TFlagGuard guard(FPosting, true);
    if (OnUpdateData) OnUpdateData(this, handled);
  }
  if (!handled) PostState();
}

// Unlike Toggle, this posts the value straight away. A bound box ignores it at design time, so
// that a form being designed does not write to the data. On failure the link is reset before the
// exception goes on to the caller.
void TCustomDBCheckBoxEh::SetState(TCheckBoxState Value) {
  bool bound = !FDataLink->Unbound();
  if (bound && ComponentState().Contains(csDesigning)) return;
  try {
    if (bound) FDataLink->Edit();
    InternalSetState(Value);
    if (!FPosting) UpdateData();
  } catch (...) {
    FDataLink->Reset();
    throw;
  }
}

void TCustomDBCheckBoxEh::Toggle() {
  if (!FDataLink->Edit()) return;
  // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it grayed is left
  // out. A box that is grayed because its field is null still goes on to checked either way.
  switch (FState) {
    case cbUnchecked: InternalSetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: InternalSetState(cbUnchecked); break;
    case cbGrayed: InternalSetState(cbChecked); break;
  }
  FDataLink->Modified();
  Invalidate();
}

// Space and Backspace start editing the record at once, so that the data set shows it is
// being edited while the key is still held (the toggle itself comes on release).
void TCustomDBCheckBoxEh::KeyPress(char32_t& Key) {
  TButtonControl::KeyPress(Key);
  if (Key == 8 || Key == U' ') FDataLink->Edit();
}

void TCustomDBCheckBoxEh::Paint() {
  HDC dc = Canvas()->Handle();
  // A painted copy (a replicated row) shows the record's state, neither focused, pressed
  // nor lit.
  const bool copy = ControlState().Contains(csPaintCopy);
  const TCheckBoxState state = copy ? FieldState() : FState;
  const bool focused = !copy && Focused();
  const bool pressed = !copy && Pressed();
  const bool hot = !copy && FMouseAbove;
  const bool enabled = Enabled() || ComponentState().Contains(csDesigning);
  bool rightToLeft = UseRightToLeftAlignment();
  // Right-to-left reading swaps the sides. The default taRightJustify puts the caption right of
  // the box in left-to-right reading and left of it in right-to-left; the box takes the opposite
  // edge, with a gap of 5 pixels.
  bool captionLeft = (FAlignment == taLeftJustify) != rightToLeft;
  TRect client = ClientRect();
  TRect box = PlaceCheckBoxRect(client, captionLeft ? taRightJustify : taLeftJustify, tlCenter);
  TRect caption = captionLeft ? TRect{0, 0, box.Left - 5, Height()} : TRect{box.Right + 5, 0, Width(), Height()};
  dc->FillRect(client, SolidBrush(ColorToRGB(Color())));
  // The caption as one line with its accelerator underlined, vertically centred, greyed
  // when disabled.
  Canvas()->Font()->Assign(Font());
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->TextHeight("Qq");  // the font is chosen into the context
  TRect tr = caption;
  // DT_CALCRECT draws nothing and only resizes tr to the text. The next rectangle centres that
  // size: with a height of 17 and a text height of 13, the top is 8 - 6 = 2 and the bottom 15.
  dc->DrawText(Caption(), tr, DT_SINGLELINE | DT_CALCRECT);
  const int th = tr.Height();
  tr = TRect{caption.Left, Height() / 2 - th / 2, caption.Left + tr.Width(), Height() / 2 - th / 2 + th};
  auto drawCaption = [&](const TRect& R, TColor Colour) {
    Canvas()->Font()->SetColor(Colour);
    Canvas()->TextHeight("Qq");
    TRect r = R;
    dc->SetTextColor(ColorToRGB(Colour));
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(Caption(), r, DT_SINGLELINE);
  };
  if (enabled) {
    drawCaption(tr, Font()->Color());
  } else {
    // The light copy, one pixel down and right, has to be drawn first, so that the gray text lies
    // over it and the caption looks engraved.
    TRect shade = tr;
    OffsetRect(shade, 1, 1);
    drawCaption(shade, clHighlightText);
    drawCaption(tr, clGrayText);
  }
  // The frame goes round the caption's place also when the caption is empty: it is then
  // the only sign of the focus.
  if (focused) {
    TRect f = tr;
    InflateRect(f, 1, 1);
    f.Bottom += 1;
    // The frame is a pixel larger than the text on each side and would leave the client area where
    // the caption touches its edge.
    IntersectRect(f, f, client);
    dc->DrawFocusRect(f);
  }
  bool lit = hot || focused || FAlwaysShowBorder;
  DrawEditButtonFace(dc, box, Color(), state, enabled, lit, FFlat, pressed ? 1 : 0, bfCheckBoxEh);
}

void TCustomDBCheckBoxEh::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press first brings the focus here. With FClicksDisabled set meanwhile, a state change
      // caused by the focus move fires no OnClick.
      if (!Focused() && !ComponentState().Contains(csDesigning)) {
        TObjectRef alive(this);
        FClicksDisabled = true;
        if (CanFocus()) SetFocus();
        if (!alive) return;
        FClicksDisabled = false;
        if (!Focused()) return;  // the focus went elsewhere: the press is dropped
      }
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      FMouseAbove = Message.Msg == CM_MOUSEENTER;
      Invalidate();
      break;
    case WM_CHAR:
      // Esc takes back a change that is not posted yet; with nothing modified it goes on to the
      // inherited handling.
      if (Message.WParam == 27 && FDataLink->IsModified()) {
        FDataLink->Reset();
        return;
      }
      break;
    case CM_WANTSPECIALKEY:
      // Claims Esc while there is a change to take back, so that the key arrives here as WM_CHAR
      // instead of serving the form's cancel button.
      if (Message.WParam == VK_ESCAPE && FDataLink->IsModified()) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_EXIT: {
      TObjectRef alive(this);
      try {
        // Leaving the control posts the pending state. If that fails, the focus returns here and
        // the exception goes on, so the user can correct the value.
        FDataLink->UpdateRecord();
      } catch (...) {
        if (alive && CanFocus()) SetFocus();
        throw;
      }
      break;
    }
    case CM_GETDATALINK: Message.Result = reinterpret_cast<LRESULT>(FDataLink.get()); return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        // The focus may be refused, for instance when the control being left fails to post; the
        // box is then left as it is, but the accelerator still counts as handled.
        if (Focused()) Toggle();
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TButtonControl::Dispatch(Message);
}

bool TCustomDBCheckBoxEh::ExecuteAction(TBasicAction* Action) {
  // The link is asked only when the inherited call did not take the action.
  return TButtonControl::ExecuteAction(Action) || DataLinkExecuteAction(FDataLink.get(), Action);
}

bool TCustomDBCheckBoxEh::UpdateAction(TBasicAction* Action) {
  return TButtonControl::UpdateAction(Action) || DataLinkUpdateAction(FDataLink.get(), Action);
}
