/*
 * Provides the base classes of the program's windows and the helpers that size them and build
 * their controls. TaFrm handles font, placement, help and keys; the dialog classes add a button
 * band to it, and TBasicFrm makes an MDI child that keeps its row and selection in the global
 * navigation list up to date. Key preview brings keys to the form first, where KeyDown runs the
 * base class before the derived one, and whoever uses Enter sets Key to 0 to stop the rest. Help
 * requests go through one opener shared by the forms, and have no effect until SetHelpOpener has
 * stored one.
 */
#include "app/shell/BaseForms.h"

#include <vector>

#include "app/shell/NavList.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TaFrm, TForm)
TRAVEL_IMPLEMENT_CLASS(TADlgFrm, TaFrm)
TRAVEL_IMPLEMENT_CLASS(TAInfoDlgFrm, TaFrm)
TRAVEL_IMPLEMENT_CLASS(TBasicFrm, TaFrm)

namespace {

// The function-local static is constructed at first use, so the opener can be set at any moment of
// startup.
THelpOpener& HelpOpenerSlot() {
  static THelpOpener opener;
  return opener;
}

// The bottom band of the dialogs: a plain strip under an etched line.
TPanel* MakeButtonBand(TCustomForm* Form) {
  auto* band = new TPanel(Form);
  band->SetParent(Form);
  band->SetBevelOuter(bvNone);
  band->SetCaption("");
  band->SetHeight(48);
  band->SetAlign(alBottom);
  auto* line = new TBevel(Form);
  line->SetParent(band);
  line->SetShape(bsTopLine);
  line->SetHeight(2);
  line->SetAlign(alTop);
  return band;
}

// A 75 x 25 button at the right of the band, Slot buttons from the right edge.
TButton* MakeBandButton(TPanel* Band, const String& Name, const String& Caption, int Slot) {
  // In a form 469 wide, slot 0 starts at 469 - 83 = 386, slot 1 at 303 and slot 2 at 220. In the
  // band of 48 the top is 11 + 1 = 12. The client width must be final or the anchors must carry
  // the button along later.
  constexpr int W = 75, H = 25, Gap = 8;
  // The cast relies on the band being owned by its form, as MakeButtonBand arranges.
  auto* form = static_cast<TCustomForm*>(Band->Owner());
  auto* b = new TButton(form);
  b->SetName(Name);
  b->SetParent(Band);
  b->SetCaption(Caption);
  b->SetBounds(form->ClientWidth() - (Slot + 1) * (W + Gap), (Band->Height() - H) / 2 + 1, W, H);
  b->SetAnchors(TAnchors{akRight, akBottom});
  return b;
}

}  // namespace

void SetHelpOpener(THelpOpener Opener) { HelpOpenerSlot() = std::move(Opener); }
const THelpOpener& HelpOpener() { return HelpOpenerSlot(); }

void SetFormClientSize(TCustomForm* Form, int Width, int Height) {
  // The border's size is known once the window exists.
  Form->HandleNeeded();
  // Width minus client width is what the border takes. With a border of 8 in all, a requested
  // client width of 469 gives a window of 477.
  int dw = Form->Width() - Form->ClientWidth();
  int dh = Form->Height() - Form->ClientHeight();
  Form->SetBounds(Form->Left(), Form->Top(), Width + dw, Height + dh);
}

TLabel* AddLabel(TWinControl* Parent, const String& Caption, int X, int Y) {
  // A label on a panel gets the panel's owner; a parent without an owner, such as a form made with
  // nullptr, owns the label itself.
  auto* l = new TLabel(Parent->Owner() != nullptr ? Parent->Owner() : Parent);
  l->SetParent(Parent);
  l->SetCaption(Caption);
  l->SetLeft(X);
  l->SetTop(Y);
  return l;
}

void PlaceLabelled(TWinControl* Control, TWinControl* Parent, const String& Name, const String& Caption, int LabelX,
                   int X, int Y, int Width) {
  // The label sits 4 pixels lower than the field, which brings its text level with the text in a
  // control 21 high.
  TLabel* label = AddLabel(Parent, Caption, LabelX, Y + 4);
  Control->SetName(Name);
  Control->SetParent(Parent);
  Control->SetBounds(X, Y, Width, 21);
  Control->SetTabStop(true);
  label->SetFocusControl(Control);
}

// ---------------------------------------------------------------------------------------
// TaFrm

TaFrm::TaFrm(TComponent* AOwner) : TForm(AOwner) {
  // Without key preview the KeyDown overrides would not see keys typed into the controls.
  SetKeyPreview(true);
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  Font()->SetCharset(GB2312_CHARSET);
}

String TaFrm::HelpTopic(const String& Topic) const {
  if (!Topic.empty()) return Topic;
  // The topic is the name without its last three letters: "TipsFrm" gives "Tips". The designed
  // name comes first because a numbered one such as "TipsFrm_1" would give "TipsFr". A name of
  // three letters or fewer gives an empty topic.
  const String& name = FDesignedName.empty() ? Name() : FDesignedName;
  return name.size() > 3 ? name.substr(0, name.size() - 3) : String();
}

void TaFrm::SetDesignedName(const String& DesignedName) {
  FDesignedName = DesignedName;
  String name = DesignedName;
  // Names must be unique within one owner, so a second "TipsFrm" becomes "TipsFrm_1" and a third
  // "TipsFrm_2". Finding this form itself is no clash. The plain name stays in FDesignedName for
  // the help topic.
  for (int n = 1; Owner() != nullptr && Owner()->FindComponent(name) != nullptr &&
                  Owner()->FindComponent(name) != this;
       ++n)
    name = DesignedName + "_" + std::to_string(n);
  SetName(name);
}

void TaFrm::ShowHelp(const String& Topic) {
  if (const THelpOpener& open = HelpOpener()) open(HelpTopic(Topic));
}

void TaFrm::PlaceNearCursor() {
  TPoint p{0, 0};
  GetCursorPos(p);
  // Centred on the cursor, then pushed back onto the screen. On a screen 768 high, a window of 300
  // with the cursor at 700 would start at 550 and end at 850, past the limit of 718, so it starts
  // at 418.
  int top = p.Y - Height() / 2;
  if (top < 0) top = 20;
  else if (top + Height() > Screen->Height() - 50) top = Screen->Height() - Height() - 50;
  SetTop(top);
  int left = p.X - Width() / 2;
  if (left < 0) left = 20;
  else if (left > Screen->Width() - Width() - 20) left = Screen->Width() - Width() - 20;
  SetLeft(left);
}

void TaFrm::DoShow() {
  // MDI children are left where the main window puts them.
  if (FormStyle() == fsNormal || FormStyle() == fsStayOnTop) PlaceNearCursor();
  TForm::DoShow();
}

void TaFrm::KeyDown(Word& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  if (Key == VK_F1) ShowHelp("");
  // A press clears Key, so TADlgFrm::KeyDown, which continues after this method, does not also
  // move the focus.
  PressOnCtrlEnter(ConfirmButton(), Key, Shift);
}

namespace {
// The buttons of the window, in creation order, that the operator can press; the windows
// inside it (an MDI child's own) are theirs.
void PressableButtons(const TWinControl* Parent, std::vector<TButton*>& Out) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(Parent->Controls(i));
    // A hidden or disabled container is skipped with everything in it, since its buttons cannot be
    // pressed either.
    if (control == nullptr || dynamic_cast<TCustomForm*>(control) != nullptr || !control->Visible() ||
        !control->Enabled())
      continue;
    if (auto* button = dynamic_cast<TButton*>(control)) Out.push_back(button);
    else PressableButtons(control, Out);
  }
}
}  // namespace

TButton* ModalConfirmButton(const TCustomForm* Form) {
  if (!Form->FormState().Contains(fsModal)) return nullptr;
  std::vector<TButton*> buttons;
  PressableButtons(Form, buttons);
  // Three separate passes, so that a default button wins over an mrOk button created earlier, and
  // the caption decides only when neither exists.
  for (TButton* b : buttons)
    if (b->Default()) return b;
  for (TButton* b : buttons)
    if (b->ModalResult() == mrOk) return b;
  // Tests the start of the caption, so "确定(&O)" matches too.
  for (TButton* b : buttons)
    if (b->Caption().rfind("确定", 0) == 0) return b;
  return nullptr;
}

bool PressOnCtrlEnter(TButton* Confirm, Word& Key, TShiftState Shift) {
  // Alt is excluded, while Shift makes no difference. On false, Key is left as it was for the
  // caller to go on with.
  if (Confirm == nullptr || Key != VK_RETURN || !Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return false;
  Key = 0;
  Confirm->Click();
  return true;
}

void TaFrm::SelectNextField(bool Forward) {
  // Typing in a combo box is typing in its inner edit: the move starts from the box.
  TWinControl* from = ActiveControl();
  if (from != nullptr && dynamic_cast<TCustomComboBox*>(from->Parent()) != nullptr) from = from->Parent();
  // The last argument limits the move to controls that are tab stops.
  SelectNext(from, Forward, true);
}

void TaFrm::Dispatch(TMessage& Message) {
  // The Enter key of the input controls asks for the next (WParam 0) or the previous control.
  if (Message.Msg == WM_NEXTDLGCTL && Message.LParam == 0) {
    SelectNextField(Message.WParam == 0);
    return;
  }
  // A form without a border is resized by 10-pixel corners and 5-pixel edges.
  if (Message.Msg == WM_NCHITTEST && BorderStyle() == bsNone) {
    TPoint p = ScreenToClient(Message.Pos());
    // Corners are tested before edges because a corner point also lies on an edge. In a form of
    // 300 x 200, (295, 5) is the top right corner, (2, 100) the left edge, and (150, 100) stays
    // HTNOWHERE and goes on to TForm.
    int x = p.X, y = p.Y, w = Width(), h = Height();
    int hit = HTNOWHERE;
    if (x <= 9 && y <= 9) hit = HTTOPLEFT;
    else if (x > w - 10 && y < 10) hit = HTTOPRIGHT;
    else if (x > w - 10 && y > h - 10) hit = HTBOTTOMRIGHT;
    else if (x < 10 && y > h - 10) hit = HTBOTTOMLEFT;
    else if (x <= 4) hit = HTLEFT;
    else if (y <= 4) hit = HTTOP;
    else if (x > w - 5) hit = HTRIGHT;
    else if (y > h - 5) hit = HTBOTTOM;
    if (hit != HTNOWHERE) {
      Message.Result = hit;
      return;
    }
  }
  TForm::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------
// TADlgFrm

TADlgFrm::TADlgFrm(TComponent* AOwner) : TaFrm(AOwner) {
  SetBorderStyle(bsDialog);
  SetPosition(poOwnerFormCenter);
  // Must come before the buttons, whose positions are computed from the client width. A derived
  // dialog may set another size afterwards: the anchors keep the buttons at the right.
  SetFormClientSize(this, 469, 270);
  FButtonPanel = MakeButtonBand(this);
  OkBtn1 = MakeBandButton(FButtonPanel, "OkBtn1", "确定(&O)", 2);
  CancelBtn1 = MakeBandButton(FButtonPanel, "CancelBtn1", "取消", 1);
  HelpBtn1 = MakeBandButton(FButtonPanel, "HelpBtn1", "帮助", 0);
  // Esc cancels. No button is made the default here: plain Enter moves between fields, and
  // Ctrl+Enter presses OK.
  CancelBtn1->SetCancel(true);
  OkBtn1->OnClick = [this](TObject* S) { OkBtn1Click(S); };
  CancelBtn1->OnClick = [this](TObject* S) { CancelBtn1Click(S); };
  HelpBtn1->OnClick = [this](TObject* S) { HelpBtn1Click(S); };
}

// A hidden or disabled OK yields null, so Ctrl+Enter cannot confirm a dialog that does not offer
// it.
TButton* TADlgFrm::ConfirmButton() const { return OkBtn1->Visible() && OkBtn1->Enabled() ? OkBtn1 : nullptr; }

void TADlgFrm::KeyDown(Word& Key, TShiftState Shift) {
  TaFrm::KeyDown(Key, Shift);
  // Ctrl+Enter is ignored here even when there was no button to press.
  if (Key != VK_RETURN || Shift.Contains(ssCtrl)) return;
  // Buttons take Enter as a press, memos and lists keep it, an open drop-down list takes it
  // as the choice: only a field moves on.
  TWinControl* at = ActiveControl();
  if (at == nullptr) return;
  // The focus may be on the combo box or on its inner edit, so the parent is checked as well. The
  // box then decides, otherwise an open list would lose its Enter to the edit rule.
  auto* box = dynamic_cast<TCustomComboBox*>(at);
  if (box == nullptr) box = dynamic_cast<TCustomComboBox*>(at->Parent());
  auto* picker = dynamic_cast<TDateTimePicker*>(at);
  // A memo is also a TCustomEdit and has to be excluded by name to keep Enter as a line break.
  const bool field = box != nullptr      ? !box->DroppedDown()
                     : picker != nullptr ? !picker->DroppedDown()
                                         : dynamic_cast<TCustomEdit*>(at) != nullptr && dynamic_cast<TCustomMemo*>(at) == nullptr;
  if (!field) return;
  Key = 0;
  SelectNextField(!Shift.Contains(ssShift));
}

// This only ends ShowModal; storing the input is up to the code that called it, as in
// EditBackupSettings.
void TADlgFrm::OkBtn1Click(TObject*) { SetModalResult(mrOk); }
void TADlgFrm::CancelBtn1Click(TObject*) { SetModalResult(mrCancel); }
void TADlgFrm::HelpBtn1Click(TObject*) { ShowHelp(""); }

// ---------------------------------------------------------------------------------------
// TAInfoDlgFrm

TAInfoDlgFrm::TAInfoDlgFrm(TComponent* AOwner) : TaFrm(AOwner) {
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetFormClientSize(this, 469, 265);
  FButtonPanel = MakeButtonBand(this);
  CloseBtn1 = MakeBandButton(FButtonPanel, "CloseBtn1", "关闭", 1);
  HelpBtn1 = MakeBandButton(FButtonPanel, "HelpBtn1", "帮助", 0);
  CloseBtn1->SetCancel(true);
  CloseBtn1->SetModalResult(mrCancel);
  CloseBtn1->OnClick = [this](TObject* S) { CloseBtn1Click(S); };
  HelpBtn1->OnClick = [this](TObject* S) { HelpBtn1Click(S); };
}

// Close works for a window shown without ShowModal too, where a modal result alone would end
// nothing.
void TAInfoDlgFrm::CloseBtn1Click(TObject*) { Close(); }
void TAInfoDlgFrm::HelpBtn1Click(TObject*) { ShowHelp(""); }

// ---------------------------------------------------------------------------------------
// TBasicFrm

TBasicFrm::TBasicFrm(TComponent* AOwner) : TaFrm(AOwner) {
  // Placed where the system places a new window, in its own size.
  SetPosition(poDefaultPosOnly);
  // The size the window returns to when it is restored from the maximized state.
  SetBounds(Left(), Top(), 696, 480);
  SetWindowState(wsMaximized);
  // A restored window smaller than its contents scrolls while the thumb is dragged.
  HorzScrollBar()->SetTracking(true);
  VertScrollBar()->SetTracking(true);
}

// Runs after the whole constructor chain. Switching the style in the constructor above would show
// the window before a derived class had built its controls.
void TBasicFrm::AfterConstruction() {
  // Made as a child of the main window, which shows it at once.
  SetFormStyle(fsMDIChild);
  TaFrm::AfterConstruction();
}

TBasicFrm::~TBasicFrm() {
  // Removes the window's own row so that the list keeps no pointer to a destroyed form. The list
  // may be null, and a window without a row of its own gives -1.
  if (TzrListboxNav* list = GlobalNavList()) {
    int row = list->IndexOfObject(this);
    if (row >= 0) list->Items()->Delete(row);
  }
}

// Done here and not in the destructor because InheritsFrom needs the full class, and the derived
// part is gone by the time ~TBasicFrm runs.
void TBasicFrm::BeforeDestruction() {
  // The fixed row of the window's class stays in the list. Left selected, a click on it
  // would change nothing and so open nothing; the window activated next selects its own.
  if (TzrListboxNav* list = GlobalNavList(); list != nullptr && list->ItemIndex() >= 0) {
    auto* item = dynamic_cast<TzrListboxNavItem*>(list->Items()->Objects(list->ItemIndex()));
    if (item != nullptr && item->FormClass != nullptr && InheritsFrom(item->FormClass)) list->SetItemIndex(-1);
  }
  TaFrm::BeforeDestruction();
}

void TBasicFrm::DoClose(TCloseAction& Action) {
  // Closing destroys the window instead of minimizing it, the default for an MDI child. Set before
  // the inherited call, so a close handler can still choose otherwise.
  Action = caFree;
  TaFrm::DoClose(Action);
}

// Null until RegisterInNavList has given the window a row of its own; the methods below use that
// to tell the two kinds of window apart.
TzrListboxNav* TBasicFrm::NavList() const { return FNavList.As<TzrListboxNav>(); }

void TBasicFrm::Activate() {
  TaFrm::Activate();
  SyncNavSelection();
}

void TBasicFrm::SyncNavSelection() {
  // A registered window selects its own row. Any other looks for the first row that holds it or
  // stands for its class, and clears the selection when there is none.
  if (TzrListboxNav* own = NavList()) {
    own->SetItemIndex(own->IndexOfObject(this));
    return;
  }
  TzrListboxNav* list = GlobalNavList();
  if (list == nullptr) return;
  int row = -1;
  for (int i = 0; i < list->Items()->Count() && row < 0; ++i) {
    TObject* object = list->Items()->Objects(i);
    auto* item = dynamic_cast<TzrListboxNavItem*>(object);
    if (object == this || (item != nullptr && InheritsFrom(item->FormClass))) row = i;
  }
  list->SetItemIndex(row);
}

void TBasicFrm::SetNavCaption(const String& Caption) {
  // Only a registered window renames its row; the fixed row of a class keeps its caption.
  if (TzrListboxNav* list = NavList()) {
    int row = list->IndexOfObject(this);
    if (row >= 0) list->Items()->SetStrings(row, Caption);
  }
}

void RegisterInNavList(TBasicFrm* Form) {
  TzrListboxNav* list = GlobalNavList();
  // A second call for the same window does nothing, so it cannot get two rows.
  if (Form->NavList() != nullptr || list == nullptr) return;
  Form->FNavList = TObjectRef(list);
  list->SetItemIndex(list->AddForm(Form));
}

// ---------------------------------------------------------------------------------------

TCustomForm* ShowChildForm(TClass FormClass) {
  if (TCustomForm* main = Application->MainForm()) {
    // Searched from the last child to the first. A window of a derived class counts as a match, so
    // asking for a base class may bring up one of its descendants.
    for (int i = main->MDIChildCount() - 1; i >= 0; --i) {
      TCustomForm* child = main->MDIChildren(i);
      if (child->InheritsFrom(FormClass)) {
        child->Show();  // to the front, and the active child
        return child;
      }
    }
  }
  // None is open: the new window belongs to Application, and a TBasicFrm turns itself into an MDI
  // child in AfterConstruction.
  return CreateAs<TCustomForm>(FormClass, Application);
}
