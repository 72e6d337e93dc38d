// Script access to controls, forms, data modules and the application object. The window
// system's events are plain members, so each is bound through a binder that stores the
// adapter's handler into it.
#include <filesystem>
#include <optional>
#include <type_traits>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "script/fs_ievents.h"
#include "script/fs_iregistrar.h"
#include "script/fs_isysrtti.h"

// The last value of each enumeration that scripts write (fsreg::FromScript finds these by
// the enumeration's namespace).
constexpr int EnumLast(TAlign) { return alCustom; }
constexpr int EnumLast(TEditCharCase) { return ecLowerCase; }
constexpr int EnumLast(TFormBorderStyle) { return bsSizeToolWin; }
constexpr int EnumLast(TFormStyle) { return fsStayOnTop; }
constexpr int EnumLast(TPosition) { return poOwnerFormCenter; }
constexpr int EnumLast(TWindowState) { return wsMaximized; }

namespace {

using namespace fsreg;

// What an edit and a memo share beyond their published properties: the text and its
// case (a memo publishes neither) and OnChange.
template <class T>
void RegisterEdit(TRegistrar<T>& R) {
  // R registers TEdit or TMemo, while the accessors belong to their common base TCustomEdit, so
  // one body serves both classes.
  Prop<String>(R, "Text", "String", &TCustomEdit::Text, &TCustomEdit::SetText);
  Prop<TEditCharCase>(R, "CharCase", "TEditCharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase);
  // Class() can give null, so the event is declared under a test, as in the registrations below.
  if (TfsClassVariable* c = R.Class()) c->DeclareEvent("OnChange", &TfsNotifyEvent::Create, Binder(&TCustomEdit::OnChange));
}

// A list line's index from a script, checked so that a wrong one reads as a script error.
int LineIndex(TCustomListBox* I, const Variant& V) {
  // The count is asked at each call, since the list can change between two script statements. With
  // three lines the indexes 0 to 2 pass, while 3 and -1 throw with the number in the message; an
  // empty list refuses every index.
  int i = Int(V);
  if (i < 0 || i >= I->Items()->Count()) throw EfsScriptError(Format("List index out of bounds (%d)", {i}));
  return i;
}

// Reads Linux's link to the running program anew on each call.
String ExeName() {
  std::error_code ec;
  // The error_code overload reports a failure through ec instead of throwing, and the script then
  // gets an empty string.
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? String() : String(p.string());
}

}  // namespace

// Declares the constants and types first and then the classes from base to derived, so that a
// parent named by a string, such as "TControl", is registered before its children name it.
// GlobalScriptUnit calls this after fsRegisterGraphics, which registers the TFont and TCanvas that
// properties here use. Constructing a TRegistrar is what registers a class, so a local that is not
// used again, such as groupBox, still has its effect.
void fsRegisterForms(TfsScript* S) {
  // The mr numbers are what ModalResult and ShowModal exchange as plain integers. The bs names are
  // listed here because TFormBorderStyle is declared below as an integer type, not as an
  // enumeration with names of its own. crSize and crSizeAll share -22, so both names give the same
  // cursor.
  const std::pair<const char*, int> consts[] = {
      {"mrNone", 0},       {"mrOk", 1},         {"mrCancel", 2},      {"mrAbort", 3},      {"mrRetry", 4},
      {"mrIgnore", 5},     {"mrYes", 6},        {"mrNo", 7},          {"mrAll", 8},        {"mrNoToAll", 9},
      {"mrYesToAll", 10},  {"crDefault", 0},    {"crNone", -1},       {"crArrow", -2},     {"crCross", -3},
      {"crIBeam", -4},     {"crSize", -22},     {"crSizeNESW", -6},   {"crSizeNS", -7},    {"crSizeNWSE", -8},
      {"crSizeWE", -9},    {"crUpArrow", -10},  {"crHourGlass", -11}, {"crDrag", -12},     {"crNoDrop", -13},
      {"crHSplit", -14},   {"crVSplit", -15},   {"crMultiDrag", -16}, {"crSQLWait", -17},  {"crNo", -18},
      {"crAppStart", -19}, {"crHelp", -20},     {"crHandPoint", -21}, {"crSizeAll", -22},  {"bsNone", 0},
      {"bsSingle", 1},     {"bsSizeable", 2},   {"bsDialog", 3},      {"bsToolWindow", 4}, {"bsSizeToolWin", 5},
      {"VK_RBUTTON", 2},   {"VK_CANCEL", 3},    {"VK_MBUTTON", 4},    {"VK_BACK", 8},      {"VK_TAB", 9},
      {"VK_RETURN", 13},   {"VK_SHIFT", 16},    {"VK_CONTROL", 17},   {"VK_MENU", 18},     {"VK_PAUSE", 19},
      {"VK_CAPITAL", 20},  {"VK_ESCAPE", 27},   {"VK_SPACE", 32},     {"VK_PRIOR", 33},    {"VK_NEXT", 34},
      {"VK_END", 35},      {"VK_HOME", 36},     {"VK_LEFT", 37},      {"VK_UP", 38},       {"VK_RIGHT", 39},
      {"VK_DOWN", 40},     {"VK_INSERT", 45},   {"VK_DELETE", 46},    {"VK_HELP", 47},     {"VK_LWIN", 91},
      {"VK_RWIN", 92},     {"VK_APPS", 93},     {"VK_MULTIPLY", 106}, {"VK_ADD", 107},     {"VK_SEPARATOR", 108},
      {"VK_SUBTRACT", 109}, {"VK_DECIMAL", 110}, {"VK_DIVIDE", 111},  {"VK_NUMLOCK", 144}, {"VK_SCROLL", 145}};
  for (const auto& [name, value] : consts) S->DeclareConst(name, "Integer", value);
  // The ten digits take 96 to 105, which ends just below VK_MULTIPLY at 106 in the table.
  for (int i = 0; i <= 9; ++i) S->DeclareConst("VK_NUMPAD" + std::to_string(i), "Integer", 96 + i);
  // Counting starts at 1, so VK_F1 is 111 + 1 = 112 and VK_F12 is 123.
  for (int i = 1; i <= 12; ++i) S->DeclareConst("VK_F" + std::to_string(i), "Integer", 111 + i);
  S->DeclareType("TFormBorderStyle", fvtInt);
  S->DeclareType("TBorderStyle", fvtInt);
  // The order of the names matters: a flag's number follows from its place in the list, and the
  // setters turn that number into the platform's own set. Moving a name would give scripts another
  // flag without any error.
  S->DeclareFlagSet("TShiftState", "ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble");
  S->DeclareFlagSet("TAnchors", "akLeft, akTop, akRight, akBottom");
  S->DeclareFlagSet("TBorderIcons", "biSystemMenu, biMinimize, biMaximize, biHelp");
  // From here on a name's number is its place counted from 0, so taCenter is 2. The numbers pass
  // to the platform's enumerations unchanged, which ties the order of each list to them.
  S->DeclareEnum("TAlignment", "taLeftJustify, taRightJustify, taCenter");
  S->DeclareEnum("TAlign", "alNone, alTop, alBottom, alLeft, alRight, alClient");
  S->DeclareEnum("TMouseButton", "mbLeft, mbRight, mbMiddle");
  S->DeclareEnum("TBevelCut", "bvNone, bvLowered, bvRaised, bvSpace");
  S->DeclareEnum("TTextLayout", "tlTop, tlCenter, tlBottom");
  S->DeclareEnum("TEditCharCase", "ecNormal, ecUpperCase, ecLowerCase");
  S->DeclareEnum("TScrollStyle", "ssNone, ssHorizontal, ssVertical, ssBoth");
  S->DeclareEnum("TComboBoxStyle", "csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable");
  S->DeclareEnum("TCheckBoxState", "cbUnchecked, cbChecked, cbGrayed");
  S->DeclareEnum("TListBoxStyle", "lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable");
  S->DeclareEnum("TWindowState", "wsNormal, wsMinimized, wsMaximized");
  S->DeclareEnum("TFormStyle", "fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop");
  S->DeclareEnum("TPosition", "poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter");
  S->DeclareEnum("TCloseAction", "caNone, caHide, caFree, caMinimize");

  TRegistrar<TControl> control(S, "TComponent");
  // Reading gives the parent as an object result. On writing, nil is passed on as nullptr without
  // going through As, so that a script can take a control off its parent; another object has to
  // pass the conversion to TWinControl first.
  control.Property("Parent", "TWinControl", [](TControl* I) { return ObjResult(I->Parent()); },
                   [](TControl* I, const Variant& v) {
                     TObject* o = Obj(v);
                     I->SetParent(o == nullptr ? nullptr : As<TWinControl>(o));
                   });
  // A callback hands back a Variant even for a procedure, so those without a result return 0 as a
  // filler.
  control.Method("procedure Hide", [](TControl* I, P&) {
    I->Hide();
    return Variant(0);
  });
  control.Method("procedure Show", [](TControl* I, P&) {
    I->Show();
    return Variant(0);
  });
  // The arguments arrive in the order of the declaration, so p[0] is ALeft and p[3] is AHeight. A
  // change to the signature text has to be made in these indexes too.
  control.Method("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)", [](TControl* I, P& p) {
    I->SetBounds(Int(p[0]), Int(p[1]), Int(p[2]), Int(p[3]));
    return Variant(0);
  });
  // Left, Top, Width, Height, Cursor, Hint and the help topic come from the control's
  // published properties; the rest of what every control has is declared here, as the
  // classes below publish it only where they show it.
  control.Property("Caption", "String", [](TControl* I) { return Variant(I->Caption()); },
                   [](TControl* I, const Variant& v) { I->SetCaption(Str(v)); });
  Prop<TAlign>(control, "Align", "TAlign", &TControl::Align, &TControl::SetAlign);
  Prop<TAnchors>(control, "Anchors", "TAnchors", &TControl::Anchors, &TControl::SetAnchors);
  Prop<int>(control, "ClientHeight", "Integer", &TControl::ClientHeight, &TControl::SetClientHeight);
  Prop<int>(control, "ClientWidth", "Integer", &TControl::ClientWidth, &TControl::SetClientWidth);
  // Colours do not go through Prop, because a script's system colours carry kScriptSystemColor
  // plus an index. The two converters translate between that form and the platform's TColor.
  control.Property("Color", "TColor", [](TControl* I) { return ColorToScript(I->Color()); },
                   [](TControl* I, const Variant& v) { I->SetColor(ColorFromScript(v)); });
  Prop<bool>(control, "Enabled", "Boolean", &TControl::Enabled, &TControl::SetEnabled);
  Prop<TFont*>(control, "Font", "TFont", &TControl::Font, &TControl::SetFont);
  Prop<bool>(control, "ParentColor", "Boolean", &TControl::ParentColor, &TControl::SetParentColor);
  Prop<bool>(control, "ParentFont", "Boolean", &TControl::ParentFont, &TControl::SetParentFont);
  Prop<bool>(control, "ShowHint", "Boolean", &TControl::ShowHint, &TControl::SetShowHint);
  Prop<bool>(control, "Visible", "Boolean", &TControl::Visible, &TControl::SetVisible);
  // Each event names two things that have to agree: the factory of an adapter with the event's
  // parameters, and the member that will hold its handler. A mouse event bound with the notify
  // adapter would take the wrong parameters.
  if (TfsClassVariable* c = control.Class()) {
    c->DeclareEvent("OnCanResize", &TfsCanResizeEvent::Create, Binder(&TControl::OnCanResize));
    c->DeclareEvent("OnClick", &TfsNotifyEvent::Create, Binder(&TControl::OnClick));
    c->DeclareEvent("OnDblClick", &TfsNotifyEvent::Create, Binder(&TControl::OnDblClick));
    c->DeclareEvent("OnMouseDown", &TfsMouseEvent::Create, Binder(&TControl::OnMouseDown));
    c->DeclareEvent("OnMouseMove", &TfsMouseMoveEvent::Create, Binder(&TControl::OnMouseMove));
    c->DeclareEvent("OnMouseUp", &TfsMouseEvent::Create, Binder(&TControl::OnMouseUp));
    c->DeclareEvent("OnResize", &TfsNotifyEvent::Create, Binder(&TControl::OnResize));
  }

  TRegistrar<TWinControl> win(S, "TControl");
  win.Method("procedure SetFocus", [](TWinControl* I, P&) {
    I->SetFocus();
    return Variant(0);
  });
  Prop<int>(win, "TabOrder", "Integer", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  Prop<bool>(win, "TabStop", "Boolean", &TWinControl::TabStop, &TWinControl::SetTabStop);
  // Focus and key events are declared at this level because they belong to windowed controls; a
  // class registered under TGraphicControl does not inherit them.
  if (TfsClassVariable* c = win.Class()) {
    c->DeclareEvent("OnEnter", &TfsNotifyEvent::Create, Binder(&TWinControl::OnEnter));
    c->DeclareEvent("OnExit", &TfsNotifyEvent::Create, Binder(&TWinControl::OnExit));
    c->DeclareEvent("OnKeyDown", &TfsKeyEvent::Create, Binder(&TWinControl::OnKeyDown));
    c->DeclareEvent("OnKeyPress", &TfsKeyPressEvent::Create, Binder(&TWinControl::OnKeyPress));
    c->DeclareEvent("OnKeyUp", &TfsKeyEvent::Create, Binder(&TWinControl::OnKeyUp));
  }
  // These two are registered without members of their own. Their parents make the difference: the
  // first inherits what TWinControl has, the second just what TControl has.
  TRegistrar<TCustomControl> customControl(S, "TWinControl");
  TRegistrar<TGraphicControl> graphicControl(S, "TControl");

  TRegistrar<TGroupBox> groupBox(S, "TWinControl");
  // Scripts have always found the windowed members on a label; the label is not a window,
  // so those members refuse it with an error instead of acting on it.
  TRegistrar<TLabel> label(S, "TWinControl");
  // The edit and the memo hang directly under TWinControl with no common edit class between them,
  // so the shared members have to be registered once for each.
  TRegistrar<TEdit> edit(S, "TWinControl");
  RegisterEdit(edit);
  TRegistrar<TMemo> memo(S, "TWinControl");
  RegisterEdit(memo);

  // Here the base class is registered itself, so the members are declared once on it and TComboBox
  // below gets them by inheritance.
  TRegistrar<TCustomComboBox> customCombo(S, "TWinControl");
  Prop<bool>(customCombo, "DroppedDown", "Boolean", &TCustomComboBox::DroppedDown, &TCustomComboBox::SetDroppedDown);
  Prop<int>(customCombo, "ItemIndex", "Integer", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex);
  if (TfsClassVariable* c = customCombo.Class()) {
    c->DeclareEvent("OnChange", &TfsNotifyEvent::Create, Binder(&TCustomComboBox::OnChange));
    c->DeclareEvent("OnDropDown", &TfsNotifyEvent::Create, Binder(&TCustomComboBox::OnDropDown));
    c->DeclareEvent("OnCloseUp", &TfsNotifyEvent::Create, Binder(&TCustomComboBox::OnCloseUp));
  }
  TRegistrar<TComboBox> combo(S, "TCustomComboBox");

  TRegistrar<TButton> button(S, "TWinControl");
  TRegistrar<TCheckBox> checkBox(S, "TWinControl");
  TRegistrar<TRadioButton> radio(S, "TWinControl");

  TRegistrar<TCustomListBox> customList(S, "TWinControl");
  Prop<int>(customList, "ItemIndex", "Integer", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex);
  // Without a setter the property is read-only for scripts.
  Prop<int>(customList, "SelCount", "Integer", &TCustomListBox::SelCount);
  // One callback serves both directions. p[0] is the index and is checked before either use; on a
  // write p[1] holds the new Boolean. The read at the end also runs after a write, so the result
  // is the state the list now has and not just the value that was asked for.
  customList.IndexProperty("Selected", "Integer", "Boolean", [](TCustomListBox* I, P& p, bool isSet) {
    int i = LineIndex(I, p[0]);
    if (isSet) I->SetSelected(i, FromScript<bool>(p[1]));
    return Variant(I->Selected(i));
  }, false, false);
  TRegistrar<TListBox> listBox(S, "TCustomListBox");

  // The scroll bars' members are their published properties.
  TRegistrar<TControlScrollBar> scrollBar(S, "TPersistent");
  // The scrolling base has to come before both the scroll box and TCustomForm, which name it as
  // their parent.
  TRegistrar<TScrollingWinControl> scrolling(S, "TWinControl");
  TRegistrar<TScrollBox> scrollBox(S, "TScrollingWinControl");

  TRegistrar<TCustomForm> form(S, "TScrollingWinControl");
  // The form's layout properties stand where published properties stand: before the
  // members the form declares, whose order is Close, Hide, Show, ShowModal, the events,
  // Canvas and ModalResult.
  Prop<TBorderIcons>(form, "BorderIcons", "TBorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons);
  Prop<TFormBorderStyle>(form, "BorderStyle", "TFormBorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle);
  Prop<TFormStyle>(form, "FormStyle", "TFormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle);
  Prop<TPosition>(form, "Position", "TPosition", &TCustomForm::Position, &TCustomForm::SetPosition);
  Prop<TWindowState>(form, "WindowState", "TWindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState);
  form.Method("procedure Close", [](TCustomForm* I, P&) {
    I->Close();
    return Variant(0);
  });
  // TControl already offers Hide and Show to scripts. These versions call through a TCustomForm
  // pointer, so the form's own methods are chosen even where the base ones are not virtual.
  form.Method("procedure Hide", [](TCustomForm* I, P&) {
    I->Hide();
    return Variant(0);
  });
  form.Method("procedure Show", [](TCustomForm* I, P&) {
    I->Show();
    return Variant(0);
  });
  // The result is a plain integer, which a script compares with the mr constants above, for
  // example with mrOk, which is 1.
  form.Method("function ShowModal: Integer", [](TCustomForm* I, P&) { return Variant(I->ShowModal()); });
  // OnClose and OnCloseQuery need adapters of their own types; the other seven events are plain
  // notifications and share TfsNotifyEvent.
  if (TfsClassVariable* c = form.Class()) {
    c->DeclareEvent("OnActivate", &TfsNotifyEvent::Create, Binder(&TCustomForm::OnActivate));
    c->DeclareEvent("OnClose", &TfsCloseEvent::Create, Binder(&TCustomForm::OnClose));
    c->DeclareEvent("OnCloseQuery", &TfsCloseQueryEvent::Create, Binder(&TCustomForm::OnCloseQuery));
    c->DeclareEvent("OnCreate", &TfsNotifyEvent::Create, Binder(&TCustomForm::OnCreate));
    c->DeclareEvent("OnDestroy", &TfsNotifyEvent::Create, Binder(&TCustomForm::OnDestroy));
    c->DeclareEvent("OnDeactivate", &TfsNotifyEvent::Create, Binder(&TCustomForm::OnDeactivate));
    c->DeclareEvent("OnHide", &TfsNotifyEvent::Create, Binder(&TCustomForm::OnHide));
    c->DeclareEvent("OnPaint", &TfsNotifyEvent::Create, Binder(&TCustomForm::OnPaint));
    c->DeclareEvent("OnShow", &TfsNotifyEvent::Create, Binder(&TCustomForm::OnShow));
  }
  // There is no setter: a script draws on the form's canvas but cannot replace it.
  Prop<TCanvas*>(form, "Canvas", "TCanvas", &TCustomForm::Canvas);
  form.Property("ModalResult", "Integer", [](TCustomForm* I) { return Variant(I->ModalResult()); },
                [](TCustomForm* I, const Variant& v) { I->SetModalResult(Int(v)); });
  TRegistrar<TForm> formClass(S, "TCustomForm");
  TRegistrar<TDataModule> dataModule(S, "TComponent");

  TRegistrar<TApplication> app(S, "TComponent");
  app.Method("procedure Minimize", [](TApplication* I, P&) {
    I->Minimize();
    return Variant(0);
  });
  app.Method("procedure ProcessMessages", [](TApplication* I, P&) {
    I->ProcessMessages();
    return Variant(0);
  });
  app.Method("procedure Restore", [](TApplication* I, P&) {
    I->Restore();
    return Variant(0);
  });
  // The instance is ignored, because the path belongs to the process and not to the application
  // object. It is read-only for scripts.
  app.Property("ExeName", "String", [](TApplication*) { return Variant(ExeName()); });
  // The platform makes its one application object when the program's units start, before
  // anything asks for the global script, and keeps it to the end.
  S->DeclareObject("Application", Application);
}
