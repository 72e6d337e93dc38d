/*
 * Turns a text editor into a link editor: its text is drawn underlined in the link colour and can
 * be opened by mouse or keyboard. Settings live in the properties object; the view data copies the
 * colour and the click mode into the view info for painting, while the live editor reads them from
 * the properties at each event. Mouse and key handlers decide whether an event counts as a start
 * and then call DoStart. DoStart hands control to OnStartClick or, without a handler, passes the
 * display text to the replaceable cxHyperLinkShellOpen. The hand cursor is a small state of its
 * own, saved on showing and put back on leaving.
 */
#include "suite/editors-extra/cxHyperLinkEdit.h"

#include <spawn.h>
#include <sys/wait.h>

#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomHyperLinkEditProperties, TcxCustomTextEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxHyperLinkEditViewInfo, TcxCustomTextEditViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxHyperLinkEditViewData, TcxCustomTextEditViewData)
TRAVEL_IMPLEMENT_CLASS(TcxCustomHyperLinkEdit, TcxCustomTextEdit)
TRAVEL_IMPLEMENT_CLASS(TcxHyperLinkEdit, TcxCustomHyperLinkEdit)

extern char** environ;

namespace {
// The desktop's opener, given the link as one argument. Where no desktop is running the
// opener starts the browser itself and lasts as long as it, so it is not waited for: a
// small shell starts it in the background and ends at once. The link reaches the opener as
// the shell's first parameter, quoted, so the shell never parses the text itself.
void DesktopOpen(const String& ALink) {
  // posix_spawn takes an array of non-const char pointers, hence the writable local arrays and the
  // copy of the link; they must last until the call returns.
  char Shell[] = "/bin/sh";
  char Option[] = "-c";
  // The closing & lets the shell end while the opener runs on, and the redirections cut the opener
  // off from this program's standard streams.
  char Command[] = "xdg-open \"$1\" >/dev/null 2>&1 </dev/null &";
  char Name[] = "sh";
  std::string Arg = ALink;
  // After -c and its command, the next argument becomes $0 and the one after it $1. Without the
  // "sh" entry the link would land in $0 and the opener would get an empty argument.
  char* Argv[] = {Shell, Option, Command, Name, Arg.data(), nullptr};
  pid_t Pid;
  // Pid is only meaningful after a successful spawn. Waiting collects the short-lived shell, which
  // would otherwise stay behind as a zombie process.
  if (posix_spawn(&Pid, Shell, nullptr, nullptr, Argv, environ) == 0) waitpid(Pid, nullptr, 0);
}

// The constant exists so that its initializer runs during static initialization and registers the
// editor before the application needs it.
const bool GHyperLinkEditRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxHyperLinkEditProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryHyperLinkItem));
  return true;
}();
}  // namespace

// A host may assign another function here, or an empty one: DoStart tests it before the call, so
// an empty one means links are not opened.
std::function<void(const String& ALink)> cxHyperLinkShellOpen = DesktopOpen;

// ---------------------------------------------------------------------------------------------
// TcxCustomHyperLinkEditProperties

TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {}

// Keeps AutoSelect in step with the Default(false) under which it is published below; change both
// together.
void TcxCustomHyperLinkEditProperties::AfterConstruction() {
  TcxCustomTextEditProperties::AfterConstruction();
  SetAutoSelect(false);
}

// A source of another kind is left wholly to the base class. For a hyperlink source the copy runs
// inside one update, so the setters' Changed calls fall between BeginUpdate and EndUpdate.
void TcxCustomHyperLinkEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Source);
  if (S == nullptr) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TcxCustomTextEditProperties::Assign(Source);
    SetLinkColor(S->FLinkColor);
    SetSingleClick(S->FSingleClick);
    // Copied straight to the field: the key has no effect on the drawing, and its setter announces
    // no change either.
    FStartKey = S->FStartKey;
    OnStartClick = S->OnStartClick;
  } catch (...) {
    // BeginUpdate must be matched on the failing path too, or the properties would stay in their
    // updating state.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TClass TcxCustomHyperLinkEditProperties::GetViewDataClass() { return TcxHyperLinkEditViewData::StaticClass(); }
TClass TcxCustomHyperLinkEditProperties::GetViewInfoClass() { return TcxHyperLinkEditViewInfo::StaticClass(); }
TClass TcxCustomHyperLinkEditProperties::GetEditClass() { return TcxCustomHyperLinkEdit::StaticClass(); }

// The flag has the value 1, so a base result of 4 becomes 5 with SingleClick and stays 4 without
// it.
int TcxCustomHyperLinkEditProperties::GetSupportedOperations() {
  // Bit 1: the host tracks the mouse over cells, so that one click can start the link.
  return TcxCustomTextEditProperties::GetSupportedOperations() | (FSingleClick ? 1 : 0);
}

// An equal value returns early, so Assign between like properties raises no needless change. The
// field is stored before Changed, so that listeners read the new colour.
void TcxCustomHyperLinkEditProperties::SetLinkColor(TColor Value) {
  if (FLinkColor == Value) return;
  FLinkColor = Value;
  Changed();
}

void TcxCustomHyperLinkEditProperties::SetSingleClick(bool Value) {
  if (FSingleClick == Value) return;
  FSingleClick = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// View info and view data

void TcxHyperLinkEditViewInfo::AdjustTextFont(TFont* AFont) {
  // The base goes first; its choice of colour is what remains when the condition at the end is
  // false.
  TcxCustomTextEditViewInfo::AdjustTextFont(AFont);
  TFontStyles Styles = AFont->Style();
  Styles.Include(fsUnderline);
  AFont->SetStyle(Styles);
  // Only the combination of in place, selected and not focused keeps the base colour. A focused
  // cell or a standalone editor takes the link colour even when Selected is set.
  if (!(IsInplace && Selected && !Focused)) AFont->SetColor(LinkColor);
}

// The two settings are copied before the base calculation, so that whatever it derives from the
// view info already sees the current values.
void TcxHyperLinkEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button,
                                         TShiftState Shift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  if (auto* V = dynamic_cast<TcxHyperLinkEditViewInfo*>(AViewInfo)) {
    auto* Props = static_cast<TcxCustomHyperLinkEditProperties*>(Properties());
    V->LinkColor = Props->LinkColor();
    V->SingleClick = Props->SingleClick();
  }
  TcxCustomTextEditViewData::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomHyperLinkEdit

void TcxCustomHyperLinkEdit::DoStart() {
  // A handler replaces the opening altogether and is called even when the text is blank.
  if (Properties()->OnStartClick) {
    Properties()->OnStartClick(this);
    return;
  }
  const String Link = GetDisplayText();
  // Trimming serves the test only: "  " opens nothing, while " a " is passed on with its blanks.
  if (Trim(Link).empty()) return;
  if (cxHyperLinkShellOpen) cxHyperLinkShellOpen(Link);
}

void TcxCustomHyperLinkEdit::AdjustInnerEdit() {
  TcxCustomTextEdit::AdjustInnerEdit();
  IcxInnerTextEdit* I = InnerTextEdit();
  // The inner edit may not exist yet, and without a view info there is nothing to adjust to.
  if (I == nullptr || !ViewInfo()) return;
  // Both font changes are made under one lock, which must be released again below.
  LockAlignControls(true);
  TFont* F = I->InnerWindow()->Font();
  TFontStyles Styles = F->Style();
  Styles.Include(fsUnderline);
  F->SetStyle(Styles);
  F->SetColor(Properties()->LinkColor());
  LockAlignControls(false);
}

void TcxCustomHyperLinkEdit::SelectAll() {
  // A single click in a cell starts the link; it must not also select the text.
  if (IsInplace() && Properties()->SingleClick()) return;
  TcxCustomTextEdit::SelectAll();
}

void TcxCustomHyperLinkEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const TShortCut Pressed = ShortCut(Key, Shift);
  // A StartKey of 0 means no shortcut; without the first test it would match a key press that also
  // yields 0.
  if (Pressed != 0 && Pressed == Properties()->StartKey()) {
    DoStart();
    // Clearing the key marks it as used, and the base never sees it.
    Key = 0;
    return;
  }
  TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomHyperLinkEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The base call may run handlers that destroy this editor, so Alive is tested before any member
  // is touched.
  TObjectRef Alive(this);
  TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
  if (!Alive || Properties()->SingleClick()) return;
  // Double clicks count only without SingleClick; with it MouseUp starts the link, and handling
  // both would start it twice.
  if (Button == mbLeft && Shift.Contains(ssDouble) && PtInRect(ClientRect(), TPoint{X, Y})) DoStart();
}

void TcxCustomHyperLinkEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef Alive(this);
  TcxCustomTextEdit::MouseUp(Button, Shift, X, Y);
  if (!Alive || !Properties()->SingleClick() || Button != mbLeft) return;
  // Dragging to select text does not start the link.
  if (InnerTextEdit() != nullptr && InnerTextEdit()->GetSelLength() > 0) return;
  // Releasing the button outside the editor cancels the click, as on a push button.
  if (PtInRect(ClientRect(), TPoint{X, Y})) DoStart();
}

// The inner edit is a window with its own cursor, so both must be set.
void TcxCustomHyperLinkEdit::SetLinkCursor(TCursor ACursor) {
  SetCursor(ACursor);
  if (IcxInnerTextEdit* I = InnerTextEdit()) I->InnerWindow()->SetCursor(ACursor);
}

// Reached from both mouse entry and activation. FHandShown stops a second call from saving the
// hand itself as the cursor to return to.
void TcxCustomHyperLinkEdit::ShowHandCursor() {
  if (!Properties()->SingleClick() || FHandShown || Cursor() == crHandPoint) return;
  FSavedCursor = Cursor();
  FHandShown = true;
  SetLinkCursor(crHandPoint);
}

void TcxCustomHyperLinkEdit::DoMouseEnter(TControl* AControl) {
  TcxCustomTextEdit::DoMouseEnter(AControl);
  ShowHandCursor();
}

void TcxCustomHyperLinkEdit::ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& AEditData) {
  TObjectRef Alive(this);
  TcxCustomTextEdit::ActivateByMouse(Shift, X, Y, AEditData);
  if (!Alive || !Properties()->SingleClick()) return;
  ShowHandCursor();
  // The mouse is over the editor already: the hand shows now, not at its next move.
  if (Screen != nullptr) ::SetCursor(Screen->Cursors(crHandPoint));
}

void TcxCustomHyperLinkEdit::DoMouseLeave(TControl* AControl) {
  TcxCustomTextEdit::DoMouseLeave(AControl);
  // Moving onto the inner edit is no leaving: the hand stays while the mouse is over the editor.
  if (!FHandShown || (HandleAllocated() && PtInRect(ClientRect(), ScreenToClient(GetMouseCursorPos())))) return;
  // FHandShown decides here, not SingleClick, so the old cursor comes back even if SingleClick was
  // switched off meanwhile.
  FHandShown = false;
  SetLinkCursor(FSavedCursor);
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/ui/ControlTypeInfo.h"
#include "suite/editors/cxEditPublished.h"
#include "suite/editors-extra/cxEditorControlPublished.h"

TRAVEL_PUBLISHED(TcxHyperLinkEditProperties) {
  using T = TcxHyperLinkEditProperties;
  PublishAlignment(P);
  // The published defaults repeat the field initializers in the header; a change to one needs the
  // other.
  P.Property("LinkColor", &T::LinkColor, &T::SetLinkColor).Type(TypeInfoTColor()).Default(TColor(0xFF0000));
  P.Property("SingleClick", &T::SingleClick, &T::SetSingleClick).Default(false);
  // 16397 is 0x400D: the Ctrl flag 0x4000 plus 13 for Enter.
  P.Property("StartKey", [](T& O) { return int(O.StartKey()); }, [](T& O, int V) { O.SetStartKey(TShortCut(V)); })
      .Default(16397);
  P.Property("OnStartClick", &T::OnStartClick);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(false);
  P.Property("LookupItems", [](T& O) { return static_cast<TStrings*>(O.LookupItems()); }, &T::SetLookupItems);
  P.Property("LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  PublishReadOnly(P);
  PublishUseLeftAlignmentOnEditing(P);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(false);
  P.Property("OnChange", &T::OnChange);
  P.Property("OnEditValueChanged", &T::OnEditValueChanged);
  P.Property("OnValidate", &T::OnValidate);
}

TRAVEL_PUBLISHED(TcxHyperLinkEdit) {
  using E = TcxHyperLinkEdit;
  namespace pub = travel::ui::published;
  namespace epub = travel::editors::published;
  pub::Anchors(P);
  P.Property("AutoSize", &E::AutoSize, &E::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &E::BeepOnEnter, &E::SetBeepOnEnter).Default(true);
  pub::BiDiMode(P);
  pub::Constraints(P);
  pub::DragAndEnabled(P);
  pub::Ime(P);
  pub::ParentBiDiMode(P);
  pub::ParentColor(P, false);
  pub::ParentFont(P);
  pub::ParentShowHint(P);
  pub::PopupMenu(P);
  // The cast relies on GetPropertiesClass naming TcxHyperLinkEditProperties.
  P.Property("Properties", [](E& O) { return static_cast<TcxHyperLinkEditProperties*>(O.Properties()); },
             [](E& O, TcxHyperLinkEditProperties* V) { O.SetProperties(V); });
  pub::ShowHint(P);
  epub::Style(P);
  pub::TabOrder(P);
  pub::TabStop(P, true);
  P.Property("Text", [](E& O) { return O.Text(); }, [](E& O, const String& V) { O.SetText(V); });
  pub::Visible(P);
  epub::ClickToDockEvents(P);
}
