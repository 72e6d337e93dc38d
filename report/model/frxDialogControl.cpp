/*
 * Binds a window control to a report object. InitControl takes the control over, routes its events
 * and copies the object's state into it; after that the setters store a value in the base object
 * first and pass it on to the control. FControl is null until InitControl has run, which is why
 * the methods test it. UpdateWindowParent runs again when the object's parent changes and falls
 * back to the parking form, a static object made on first use and emptied before it is freed. Draw
 * paints the control and its window children through a bitmap.
 */
#include "report/model/frxDialogControl.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Forms.h"
#include "report/model/frxDialogForm.h"
#include "report/model/frxUtils.h"

TRAVEL_IMPLEMENT_CLASS(TfrxDialogControl, TfrxReportComponent)

TRAVEL_PUBLISHED(TfrxDialogControl) {
  using D = TfrxDialogControl;
  P.Property("Left", &TfrxComponent::Left, &TfrxComponent::SetLeft);
  P.Property("Top", &TfrxComponent::Top, &TfrxComponent::SetTop);
  P.Property("Width", &TfrxComponent::Width, &TfrxComponent::SetWidth);
  P.Property("Height", &TfrxComponent::Height, &TfrxComponent::SetHeight);
  // An object that follows its parent's font leaves the font out of its stored properties.
  P.Property("Font", &TfrxComponent::Font, &TfrxComponent::SetFont).Stored([](D& c) { return !c.ParentFont(); });
  P.Property("GroupIndex", &TfrxComponent::GroupIndex, &TfrxComponent::SetGroupIndex).Default(0);
  P.Property("ParentFont", &TfrxComponent::ParentFont, &TfrxComponent::SetParentFont).Default(true);
  P.Property("Enabled", &D::Enabled, &D::SetEnabled).Default(true);
  P.Property("Visible", &TfrxComponent::Visible, &TfrxComponent::SetVisible).Default(true);
}

namespace {

// At program end the form lets go of the controls still on it: they belong to their
// report objects.
struct THostForm {
  std::unique_ptr<TForm> Form;
  // The body runs before Form is destroyed, so the release still finds the form and leaves a null
  // pointer for the member's own destruction.
  ~THostForm() { frxReleaseHostForm(); }
};

std::unique_ptr<TForm>& HostForm() {
  static THostForm host;
  return host.Form;
}

// The control and its window children painted into DC, each at its place.
void PaintControlTo(TControl* Control, HDC DC) {
  Control->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
  Control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  auto* win = dynamic_cast<TWinControl*>(Control);
  if (win == nullptr) return;
  for (int i = 0; i < win->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(win->Controls(i));
    if (child == nullptr || !child->Visible()) continue;
    // Origin and clip add up through the recursion: a child at (10, 20) holding one at (5, 5)
    // paints the latter at (15, 25). Restoring the DC gives the next sibling the parent's origin
    // again.
    const int saved = DC->SaveDC();
    DC->OffsetViewportOrgEx(child->Left(), child->Top());
    DC->IntersectClipRect(0, 0, child->Width(), child->Height());
    PaintControlTo(child, DC);
    DC->RestoreDC(saved);
  }
}

}  // namespace

TForm* frxHostForm() {
  auto& form = HostForm();
  if (!form) {
    form = std::make_unique<TForm>();
    form->SetBounds(0, 0, 0, 0);
  }
  return form.get();
}

// The loop relies on SetParent(nullptr) taking a control off the form's list. A second call finds
// no form and returns.
void frxReleaseHostForm() {
  auto& form = HostForm();
  if (!form) return;
  while (form->ControlCount() > 0) form->Controls(form->ControlCount() - 1)->SetParent(nullptr);
  form.reset();
}

TfrxDialogControl::TfrxDialogControl(TComponent* AOwner) : TfrxReportComponent(AOwner) {}

// The children's controls may sit on this object's control: they go first, and the
// control last of all.
TfrxDialogControl::~TfrxDialogControl() {
  Clear();
  if (FControl) FControl->SetParent(nullptr);
}

// The routes keep this object and the addresses of its name strings, so a procedure name assigned
// later still takes effect.
void TfrxDialogControl::InitControl(TControl* AControl) {
  FControl.reset(AControl);
  TControl* c = FControl.get();
  c->OnClick = frxNotifyRoute(this, &OnClick, this, true);
  c->OnDblClick = frxNotifyRoute(this, &OnDblClick, this, true);
  c->OnMouseDown = frxMouseRoute(this, &OnMouseDown, this, true);
  c->OnMouseMove = frxMouseMoveRoute(this, &OnMouseMove, this, true);
  c->OnMouseUp = frxMouseRoute(this, &OnMouseUp, this, true);
  if (auto* win = dynamic_cast<TWinControl*>(c)) {
    win->OnEnter = frxNotifyRoute(this, &OnEnter, this, true);
    win->OnExit = frxNotifyRoute(this, &OnExit, this, true);
    win->OnKeyDown = frxKeyRoute(this, &OnKeyDown, this, true);
    win->OnKeyPress = frxKeyPressRoute(this, &OnKeyPress, this, true);
    win->OnKeyUp = frxKeyRoute(this, &OnKeyUp, this, true);
  }
  c->SetBounds(frxRoundPixels(Left()), frxRoundPixels(Top()), frxRoundPixels(Width()), frxRoundPixels(Height()));
  if (!ParentFont()) c->Font()->Assign(Font());
  // The flag is set after the font, so the control ends with the object's own ParentFont value.
  c->SetParentFont(ParentFont());
  c->SetVisible(Visible());
  UpdateWindowParent();
}

// A parent whose control is missing or is no window control gives a null window, and the control
// then goes to the parking form.
void TfrxDialogControl::UpdateWindowParent() {
  if (!FControl) return;
  TWinControl* window = nullptr;
  if (auto* control = dynamic_cast<TfrxDialogControl*>(Parent()))
    window = dynamic_cast<TWinControl*>(control->Control());
  else if (auto* page = dynamic_cast<TfrxDialogPage*>(Parent()))
    window = page->DialogForm();
  FControl->SetParent(window != nullptr ? window : frxHostForm());
}

void TfrxDialogControl::SetParent(TfrxComponent* AParent) {
  TfrxReportComponent::SetParent(AParent);
  UpdateWindowParent();
}

// Left() is read back after the base has stored the value, so the control gets what the object
// really holds, rounded to pixels.
void TfrxDialogControl::SetLeft(double Value) {
  TfrxReportComponent::SetLeft(Value);
  if (FControl) FControl->SetLeft(frxRoundPixels(Left()));
}

void TfrxDialogControl::SetTop(double Value) {
  TfrxReportComponent::SetTop(Value);
  if (FControl) FControl->SetTop(frxRoundPixels(Top()));
}

void TfrxDialogControl::SetWidth(double Value) {
  TfrxReportComponent::SetWidth(Value);
  if (FControl) FControl->SetWidth(frxRoundPixels(Width()));
}

void TfrxDialogControl::SetHeight(double Value) {
  TfrxReportComponent::SetHeight(Value);
  if (FControl) FControl->SetHeight(frxRoundPixels(Height()));
}

void TfrxDialogControl::SetParentFont(bool Value) {
  TfrxReportComponent::SetParentFont(Value);
  if (FControl) FControl->SetParentFont(Value);
}

void TfrxDialogControl::SetVisible(bool Value) {
  TfrxReportComponent::SetVisible(Value);
  if (FControl) FControl->SetVisible(Value);
}

void TfrxDialogControl::NotifyFontChange() {
  TfrxReportComponent::NotifyFontChange();
  if (FControl) FControl->Font()->Assign(Font());
}

// The state lives in the control alone: without one the object reads as enabled and SetEnabled
// drops the value.
bool TfrxDialogControl::Enabled() const { return FControl ? FControl->Enabled() : true; }

void TfrxDialogControl::SetEnabled(bool Value) {
  if (FControl) FControl->SetEnabled(Value);
}

void TfrxDialogControl::SetFocus() {
  if (auto* win = dynamic_cast<TWinControl*>(FControl.get())) win->SetFocus();
}

void TfrxDialogControl::Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  (void)ScaleX;
  (void)ScaleY;
  (void)OffsetX;
  (void)OffsetY;
  TBitmap bitmap;
  bitmap.SetSize(frxRoundPixels(Width()), frxRoundPixels(Height()));
  // The button-face colour shows wherever the control leaves the bitmap unpainted.
  bitmap.Canvas()->Brush()->SetColor(clBtnFace);
  bitmap.Canvas()->FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
  if (FControl) PaintControlTo(FControl.get(), bitmap.Canvas()->Handle());
  Canvas->Draw(frxRoundPixels(AbsLeft()), frxRoundPixels(AbsTop()), &bitmap);
}
