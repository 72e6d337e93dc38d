// Script access to the common dialogs (the file, font, colour and printer dialogs) and to the
// message and input boxes.
#include <functional>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/PrintDialogs.h"
#include "platform/ui/FileDialogs.h"
#include "script/fs_iregistrar.h"
#include "script/fs_isysrtti.h"

namespace {

using namespace fsreg;

// The open and the save dialog have the same properties; to scripts both descend from
// TCommonDialog alone.
template <class T>
void RegisterFileDialog(TfsScript* S) {
  // The member pointers below are those of TOpenDialog for both dialogs, so T must derive from it
  // in the host. Scripts do not see that relation: a TSaveDialog is not a TOpenDialog to them.
  TRegistrar<T> r(S, "TCommonDialog");
  Prop<String>(r, "DefaultExt", "String", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
  Prop<String>(r, "FileName", "String", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
  // Given without a setter: a script can read the list of chosen files but cannot put another list
  // in its place.
  Prop<TStrings*>(r, "Files", "TStrings", &TOpenDialog::Files);
  Prop<String>(r, "Filter", "String", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
  Prop<int>(r, "FilterIndex", "Integer", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex);
  Prop<String>(r, "InitialDir", "String", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
  // The type name must match the flag set that fsRegisterDialogs declares before it calls this
  // function.
  Prop<TOpenOptions>(r, "Options", "TOpenOptions", &TOpenDialog::Options, &TOpenDialog::SetOptions);
  Prop<String>(r, "Title", "String", &TOpenDialog::Title, &TOpenDialog::SetTitle);
}

}  // namespace

// Declares the flag sets and enumerations first, then the dialog classes whose properties use
// them, and last the message and input boxes, which belong to no class.
void fsRegisterDialogs(TfsScript* S) {
  S->DeclareFlagSet("TOpenOptions",
                    "ofReadOnly, ofOverwritePrompt, ofHideReadOnly,ofNoChangeDir, ofShowHelp, ofNoValidate, "
                    "ofAllowMultiSelect,ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,"
                    "ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton,ofNoLongNames, "
                    "ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify,ofEnableSizing");
  S->DeclareFlagSet("TColorDialogOptions", "cdFullOpen, cdPreventFullOpen, cdShowHelp,cdSolidColor, cdAnyColor");
  S->DeclareFlagSet("TFontDialogOptions",
                    "fdAnsiOnly, fdTrueTypeOnly, fdEffects,fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, "
                    "fdNoOEMFonts,fdNoSimulations, fdNoSizeSel, fdNoStyleSel,  fdNoVectorFonts,fdShowHelp, "
                    "fdWysiwyg, fdLimitSize, fdScalableOnly, fdApplyButton");
  S->DeclareFlagSet("TPrintDialogOptions",
                    "poPrintToFile, poPageNums, poSelection,poWarning, poHelp, poDisablePrintToFile");
  // These 11 names correspond to the 11 bits of the mask in MessageDlg below. Their order must
  // agree with the host's set, as the script's number is converted to it directly; a new button
  // needs a wider mask too.
  S->DeclareFlagSet("TMsgDlgButtons",
                    "mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp");
  S->DeclareEnum("TFileEditStyle", "fsEdit, fsComboBox");
  S->DeclareEnum("TFontDialogDevice", "fdScreen, fdPrinter, fdBoth");
  S->DeclareEnum("TPrintRange", "prAllPages, prSelection, prPageNums");
  // MessageDlg checks a number against the first and last of these and then casts it, so the order
  // has to be the host's.
  S->DeclareEnum("TMsgDlgType", "mtWarning, mtError, mtInformation, mtConfirmation, mtCustom");

  TRegistrar<TCommonDialog> common(S, "TComponent");
  // Registered once on the common parent; the dialog classes below name TCommonDialog as their
  // parent and get Execute from it.
  common.Method("function Execute: Boolean", [](TCommonDialog* I, P&) { return Variant(I->Execute()); });
  RegisterFileDialog<TOpenDialog>(S);
  RegisterFileDialog<TSaveDialog>(S);
  TRegistrar<TColorDialog> color(S, "TCommonDialog");
  // Colours are converted in both directions, so a script never handles the host's colour value
  // directly.
  color.Property("Color", "TColor", [](TColorDialog* I) { return ColorToScript(I->Color()); },
                 [](TColorDialog* I, const Variant& v) { I->SetColor(ColorFromScript(v)); });
  TRegistrar<TFontDialog> font(S, "TCommonDialog");
  Prop<TFont*>(font, "Font", "TFont", &TFontDialog::Font, &TFontDialog::SetFont);
  // The printer dialogs add nothing of their own; scripts reach their published properties.
  TRegistrar<TPrintDialog> print(S, "TCommonDialog");
  TRegistrar<TPrinterSetupDialog> setup(S, "TCommonDialog");

  // Adapts a function that needs only the parameters to the full method signature. Fn is captured
  // by value because scripts call it long after this function has returned, when a reference would
  // no longer be valid.
  auto reg = [S](const char* Decl, std::function<Variant(P&)> Fn) {
    S->DeclareMethod(Decl, [Fn](TObject*, TClass, const String&, P& Params) { return Fn(Params); }, "ctOther");
  };
  reg("function MessageDlg(Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; HelpCtx: Longint): Integer",
      [](P& p) {
        int type = Int(p[1]);
        // Tested before the cast further down; a number outside mtWarning to mtCustom raises a
        // script error and no box is shown.
        if (type < mtWarning || type > mtCustom) throw EfsScriptError("Invalid message box type");
        // Bits beyond the 11 known buttons are dropped, so -1 gives all of them and 2048 gives
        // none.
        auto buttons = TMsgDlgButtons::FromInt(static_cast<std::uint64_t>(Int(p[2])) & 0x7FF);
        // A box without buttons could not be answered, so an empty set, whether passed as such or
        // left over from the mask, becomes a single OK button.
        if (buttons.ToInt() == 0) buttons = TMsgDlgButtons{mbOK};
        return Variant(MessageDlg(Str(p[0]), static_cast<TMsgDlgType>(type), buttons, Int(p[3])));
      });
  reg("function InputBox(ACaption, APrompt, ADefault: string): string",
      [](P& p) { return Variant(InputBox(Str(p[0]), Str(p[1]), Str(p[2]))); });
  reg("function InputQuery(ACaption, APrompt: string; var Value: string): Boolean", [](P& p) {
    // The host changes the text through a reference, so it works on a local copy, which is then
    // written back to the var parameter. That happens whatever the result, so the script has to
    // look at the returned Boolean and not at Value to learn how the box was closed.
    String value = Str(p[2]);
    bool ok = InputQuery(Str(p[0]), Str(p[1]), value);
    p[2] = value;
    return Variant(ok);
  });
}
