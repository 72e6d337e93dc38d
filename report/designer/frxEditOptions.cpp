/*
 * Shows a set of designer settings for editing and, after OK, writes them back into Options.
 * FormShow fills the controls from Options, OnCloseQuery checks that the numeric texts parse, and
 * FormHide parses them again to store them. The two colours have no control that holds them, so
 * they live in FWorkspaceColor and FToolsColor, from which the paint boxes draw. Separately, one
 * process-wide getter lets other dialogs ask for the current settings without knowing the designer
 * window.
 */
#include "report/designer/frxEditOptions.h"

#include <utility>

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Colors.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"
#include "report/preview/frxMakeControl.h"

TRAVEL_IMPLEMENT_CLASS(TfrxOptionsEditor, TForm)

namespace {

using travel::preview::Make;

// Surrounding blanks are accepted, but empty or non-numeric text makes StrToInt throw, which the
// close check relies on.
int IntOf(TComboBox* Box) { return StrToInt(Trim(Box->Text())); }
int IntOf(TEdit* Edit) { return StrToInt(Trim(Edit->Text())); }

// The getter is a function-local static, so it is constructed on first use and can be set even
// during the start-up of another source file.
TfrxDesignerOptionsGetter& OptionsGetter() {
  static TfrxDesignerOptionsGetter getter;
  return getter;
}

}  // namespace

// Moves the new getter in and hands the old one out. Passing an empty function removes the getter,
// after which frxGetDesignerOptions answers false.
TfrxDesignerOptionsGetter frxSetDesignerOptionsGetter(TfrxDesignerOptionsGetter Getter) {
  return std::exchange(OptionsGetter(), std::move(Getter));
}

// False means either that no getter is set or that the getter declined; callers should use Options
// only after true.
bool frxGetDesignerOptions(TfrxCustomDesigner* Designer, TfrxDesignerOptions& Options) {
  return OptionsGetter() && OptionsGetter()(Designer, Options);
}

TfrxOptionsEditor::TfrxOptionsEditor(TComponent* AOwner) : TForm(AOwner) {
  frxRegisterDesignerTexts();
  SetBorderStyle(bsDialog);
  SetCaption("Designer Options");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);

  GridL = Make<TGroupBox>(this, this, "GridL", 8, 4, 209, 157, "Grid");
  CMRB = Make<TRadioButton>(this, GridL, "CMRB", 8, 18, 100, 17, "Centimeters:");
  CME = Make<TEdit>(this, GridL, "CME", 112, 16, 49, 21);
  Make<TLabel>(this, GridL, "CMUnitL", 166, 20, 30, 13, "cm");
  InchesRB = Make<TRadioButton>(this, GridL, "InchesRB", 8, 42, 100, 17, "Inches:");
  InchesE = Make<TEdit>(this, GridL, "InchesE", 112, 40, 49, 21);
  Make<TLabel>(this, GridL, "InchesUnitL", 166, 44, 30, 13, "in");
  PixelsRB = Make<TRadioButton>(this, GridL, "PixelsRB", 8, 66, 100, 17, "Pixels:");
  PixelsE = Make<TEdit>(this, GridL, "PixelsE", 112, 64, 49, 21);
  Make<TLabel>(this, GridL, "PixelsUnitL", 166, 68, 30, 13, "pt");
  Make<TLabel>(this, GridL, "DialogFormL", 24, 92, 84, 13, "Dialog form:");
  DialogFormE = Make<TEdit>(this, GridL, "DialogFormE", 112, 88, 49, 21);
  Make<TLabel>(this, GridL, "DialogUnitL", 166, 92, 30, 13, "pt");
  ShowGridCB = Make<TCheckBox>(this, GridL, "ShowGridCB", 8, 114, 190, 17, "Show grid");
  AlignGridCB = Make<TCheckBox>(this, GridL, "AlignGridCB", 8, 134, 190, 17, "Align to grid");

  FontsL = Make<TGroupBox>(this, this, "FontsL", 224, 4, 241, 157, "Fonts");
  Make<TLabel>(this, FontsL, "CodeWindowL", 8, 18, 120, 13, "Code window");
  CodeWindowFontCB = Make<TComboBox>(this, FontsL, "CodeWindowFontCB", 8, 34, 161, 21);
  CodeWindowSizeCB = Make<TComboBox>(this, FontsL, "CodeWindowSizeCB", 176, 34, 57, 21);
  Make<TLabel>(this, FontsL, "MemoEditorL", 8, 62, 120, 13, "Memo editor");
  MemoEditorFontCB = Make<TComboBox>(this, FontsL, "MemoEditorFontCB", 8, 78, 161, 21);
  MemoEditorSizeCB = Make<TComboBox>(this, FontsL, "MemoEditorSizeCB", 176, 78, 57, 21);
  // These are only suggestions in the list; the size is read from the box's text, which is why it
  // is checked as a number on closing.
  for (TComboBox* box : {CodeWindowSizeCB, MemoEditorSizeCB})
    for (const char* size : {"8", "9", "10", "11", "12", "14"}) box->Items()->Add(size);
  ObjectFontCB = Make<TCheckBox>(this, FontsL, "ObjectFontCB", 8, 110, 225, 17, "Use object's font settings");

  ColorsL = Make<TGroupBox>(this, this, "ColorsL", 8, 166, 209, 117, "Colors");
  WorkspacePB = Make<TPaintBox>(this, ColorsL, "WorkspacePB", 8, 18, 22, 22);
  WorkspaceB = Make<TButton>(this, ColorsL, "WorkspaceB", 36, 16, 160, 25, "Workspace");
  ToolPB = Make<TPaintBox>(this, ColorsL, "ToolPB", 8, 50, 22, 22);
  ToolB = Make<TButton>(this, ColorsL, "ToolB", 36, 48, 160, 25, "Tool windows");
  LCDCB = Make<TCheckBox>(this, ColorsL, "LCDCB", 8, 86, 190, 17, "LCD grid color");

  OtherL = Make<TGroupBox>(this, this, "OtherL", 224, 166, 241, 117, "Other");
  EditAfterInsCB = Make<TCheckBox>(this, OtherL, "EditAfterInsCB", 8, 18, 225, 17, "Show editor after insert");
  FreeBandsCB = Make<TCheckBox>(this, OtherL, "FreeBandsCB", 8, 38, 225, 17, "Free bands placement");
  BandsCaptionsCB = Make<TCheckBox>(this, OtherL, "BandsCaptionsCB", 8, 58, 225, 17, "Show band captions");
  Make<TLabel>(this, OtherL, "GapL", 8, 86, 120, 13, "Gap between bands:");
  GapE = Make<TEdit>(this, OtherL, "GapE", 132, 82, 41, 21);
  Make<TLabel>(this, OtherL, "GapUnitL", 178, 86, 30, 13, "pt");

  RestoreDefaultsB = Make<TButton>(this, this, "RestoreDefaultsB", 8, 292, 121, 25, "Restore defaults");
  OKB = Make<TButton>(this, this, "OKB", 310, 292, 75, 25, "OK");
  OKB->SetDefault(true);
  OKB->SetModalResult(mrOk);
  CancelB = Make<TButton>(this, this, "CancelB", 390, 292, 75, 25, "Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  ColorDialog = new TColorDialog(this);
  ColorDialog->SetName("ColorDialog");
  SetDialogClientSize(this, 473, 325);

  // The swatch is drawn from the field on each paint, so a handler that changes the colour must
  // also invalidate the box, or the old colour stays visible.
  WorkspacePB->OnPaint = [this](TObject*) { PaintSwatch(WorkspacePB, FWorkspaceColor); };
  ToolPB->OnPaint = [this](TObject*) { PaintSwatch(ToolPB, FToolsColor); };
  WorkspaceB->OnClick = [this](TObject*) {
    ColorDialog->SetColor(FWorkspaceColor);
    // Cancelling the colour dialog keeps the old colour and needs no repaint.
    if (!ColorDialog->Execute()) return;
    FWorkspaceColor = ColorDialog->Color();
    WorkspacePB->Invalidate();
  };
  ToolB->OnClick = [this](TObject*) {
    ColorDialog->SetColor(FToolsColor);
    if (!ColorDialog->Execute()) return;
    FToolsColor = ColorDialog->Color();
    ToolPB->Invalidate();
  };
  RestoreDefaultsB->OnClick = [this](TObject* Sender) { RestoreDefaultsBClick(Sender); };
  // Numbers that are no numbers keep the dialog open, before anything is written.
  OnCloseQuery = [this](TObject*, bool& CanClose) {
    // Cancel must work even with bad text in a box, so only OK is checked.
    if (ModalResult() != mrOk) return;
    try {
      // The parsed values are thrown away; only the exception matters. FormHide calls the same
      // parsers on the same texts, so a numeric box added there needs a check here as well, or its
      // error would surface after some options had already been written.
      for (TEdit* e : {CME, InchesE, PixelsE, DialogFormE}) frxStrToFloat(e->Text());
      IntOf(GapE);
      IntOf(CodeWindowSizeCB);
      IntOf(MemoEditorSizeCB);
    } catch (const Exception& e) {
      frxErrorMessage(e.Message());
      // The dialog stays open with the user's text in place, ready to be corrected.
      CanClose = false;
    }
  };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
}

void TfrxOptionsEditor::PaintSwatch(TPaintBox* Box, TColor Color) {
  TCanvas* c = Box->Canvas();
  c->Pen()->SetColor(TColor(0x808080));
  c->Brush()->SetColor(Color);
  c->Rectangle(0, 0, 21, 161);
}

void TfrxOptionsEditor::FormShow(TObject*) {
  // The button face, the classic colour of tool windows, stands first among the custom colours.
  ColorDialog->CustomColors()->Add("ColorA=" + Format("%.6X", {static_cast<int>(ColorToRGB(clBtnFace))}));
  // The font lists are filled before the names are set below, so that replacing the items cannot
  // disturb the text already shown.
  if (Screen != nullptr) {
    CodeWindowFontCB->Items()->Assign(Screen->Fonts());
    MemoEditorFontCB->Items()->Assign(Screen->Fonts());
  }
  const TfrxDesignerOptions& o = Options;
  // On these two page kinds the unit controls are disabled, and FormHide later reads that enabled
  // state to decide whether to store them. The dialog form size stays editable throughout.
  bool unitGrids = o.GridType != 3 && o.GridType != 4;
  for (TWinControl* c : std::initializer_list<TWinControl*>{CMRB, InchesRB, PixelsRB, CME, InchesE, PixelsE})
    c->SetEnabled(unitGrids);
  // With Units at 3 none of the three buttons is checked.
  CMRB->SetChecked(o.Units == 0);
  InchesRB->SetChecked(o.Units == 1);
  PixelsRB->SetChecked(o.Units == 2);
  CME->SetText(FloatToStr(o.GridSizes[0]));
  InchesE->SetText(FloatToStr(o.GridSizes[1]));
  PixelsE->SetText(FloatToStr(o.GridSizes[2]));
  DialogFormE->SetText(FloatToStr(o.GridSizes[3]));
  ShowGridCB->SetChecked(o.ShowGrid);
  AlignGridCB->SetChecked(o.GridAlign);
  EditAfterInsCB->SetChecked(o.EditAfterInsert);
  BandsCaptionsCB->SetChecked(o.ShowBandCaptions);
  FreeBandsCB->SetChecked(o.FreeBands);
  GapE->SetText(IntToStr(o.BandsGap));
  LCDCB->SetChecked(o.GridLCD);
  CodeWindowFontCB->SetText(o.CodeFontName);
  CodeWindowSizeCB->SetText(IntToStr(o.CodeFontSize));
  MemoEditorFontCB->SetText(o.MemoFontName);
  MemoEditorSizeCB->SetText(IntToStr(o.MemoFontSize));
  ObjectFontCB->SetChecked(o.UseObjectFont);
  // The colours are copied too, so a choice made before Cancel never reaches Options.
  FWorkspaceColor = o.WorkspaceColor;
  FToolsColor = o.ToolsColor;
  // The focus goes to the chosen unit (a radio button taking the focus is chosen).
  TRadioButton* on = o.Units == 0 ? CMRB : o.Units == 1 ? InchesRB : o.Units == 2 ? PixelsRB : nullptr;
  if (on != nullptr && on->CanFocus()) on->SetFocus();
  else if (OKB->CanFocus()) OKB->SetFocus();
}

// The callback runs while the dialog is still open, and may be unset. Closing with mrOk then takes
// the same route as the OK button, so FormHide stores the dialog's values afterwards.
void TfrxOptionsEditor::RestoreDefaultsBClick(TObject*) {
  if (OnRestoreDefaults) OnRestoreDefaults();
  SetModalResult(mrOk);
}

void TfrxOptionsEditor::FormHide(TObject*) {
  // Any result other than OK leaves Options exactly as the caller filled it.
  if (ModalResult() != mrOk) return;
  TfrxDesignerOptions& o = Options;
  o.GridSizes[3] = frxStrToFloat(DialogFormE->Text());
  // When the unit controls are disabled, the three sizes and Units keep their incoming values.
  // Without this test, Units 3 would turn into 2, because no button is checked and the choice
  // below falls through to pixels.
  if (CMRB->Enabled()) {
    o.GridSizes[0] = frxStrToFloat(CME->Text());
    o.GridSizes[1] = frxStrToFloat(InchesE->Text());
    o.GridSizes[2] = frxStrToFloat(PixelsE->Text());
    o.Units = CMRB->Checked() ? 0 : InchesRB->Checked() ? 1 : 2;
  }
  o.ShowGrid = ShowGridCB->Checked();
  o.GridAlign = AlignGridCB->Checked();
  o.EditAfterInsert = EditAfterInsCB->Checked();
  o.ShowBandCaptions = BandsCaptionsCB->Checked();
  o.FreeBands = FreeBandsCB->Checked();
  // This parse and the ones below cannot fail on text that passed the close check.
  o.BandsGap = IntOf(GapE);
  o.CodeFontName = CodeWindowFontCB->Text();
  o.CodeFontSize = IntOf(CodeWindowSizeCB);
  o.MemoFontName = MemoEditorFontCB->Text();
  o.MemoFontSize = IntOf(MemoEditorSizeCB);
  o.UseObjectFont = ObjectFontCB->Checked();
  o.WorkspaceColor = FWorkspaceColor;
  o.ToolsColor = FToolsColor;
  o.GridLCD = LCDCB->Checked();
}
