// The designer options dialog. The designer window hands its settings over in Options
// and applies them back after OK; "Restore defaults" asks the designer to reload its
// default layout first.
#pragma once

#include <functional>

#include "platform/gfx/Colors.h"
#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TColorDialog;
class TComboBox;
class TEdit;
class TGroupBox;
class TPaintBox;
class TRadioButton;

// What the dialog edits of the designer window and its workspace.
struct TfrxDesignerOptions {
  int GridType = 0;  // 3 a dialog page, 4 a dot-matrix page: the unit grids do not apply
  int Units = 0;     // 0 cm, 1 inches, 2 pixels, 3 characters
  double GridSizes[4] = {0.1, 0.1, 4, 4};  // cm, inches, pixels, dialog form
  bool ShowGrid = true;
  bool GridAlign = true;
  bool EditAfterInsert = false;
  bool ShowBandCaptions = true;
  bool FreeBands = false;
  int BandsGap = 2;
  bool GridLCD = false;
  String CodeFontName = "Courier New";
  int CodeFontSize = 10;
  String MemoFontName = "Arial";
  int MemoFontSize = 10;
  bool UseObjectFont = true;
  TColor WorkspaceColor = clWindow;
  TColor ToolsColor = clWindow;
};

class TfrxCustomDesigner;

// The designer window answers its current settings to the parts that follow them (the
// memo editor's font); without an answer those parts keep their own defaults.
using TfrxDesignerOptionsGetter = std::function<bool(TfrxCustomDesigner* Designer, TfrxDesignerOptions& Options)>;
// Answers the getter it replaces, so that a caller can put it back.
TfrxDesignerOptionsGetter frxSetDesignerOptionsGetter(TfrxDesignerOptionsGetter Getter);
bool frxGetDesignerOptions(TfrxCustomDesigner* Designer, TfrxDesignerOptions& Options);

class TfrxOptionsEditor : public TForm {
  TRAVEL_CLASS(TfrxOptionsEditor, TForm)
public:
  explicit TfrxOptionsEditor(TComponent* AOwner = nullptr);

  // In: the designer's settings; out after OK: the dialog's.
  TfrxDesignerOptions Options;
  // The designer reloads its default settings (the dialog's values go over them after).
  std::function<void()> OnRestoreDefaults;

  TGroupBox* GridL = nullptr;
  TRadioButton* CMRB = nullptr;
  TRadioButton* InchesRB = nullptr;
  TRadioButton* PixelsRB = nullptr;
  TEdit* CME = nullptr;
  TEdit* InchesE = nullptr;
  TEdit* PixelsE = nullptr;
  TEdit* DialogFormE = nullptr;
  TCheckBox* ShowGridCB = nullptr;
  TCheckBox* AlignGridCB = nullptr;
  TGroupBox* FontsL = nullptr;
  TComboBox* CodeWindowFontCB = nullptr;
  TComboBox* CodeWindowSizeCB = nullptr;
  TComboBox* MemoEditorFontCB = nullptr;
  TComboBox* MemoEditorSizeCB = nullptr;
  TCheckBox* ObjectFontCB = nullptr;
  TGroupBox* ColorsL = nullptr;
  TPaintBox* WorkspacePB = nullptr;
  TPaintBox* ToolPB = nullptr;
  TButton* WorkspaceB = nullptr;
  TButton* ToolB = nullptr;
  TCheckBox* LCDCB = nullptr;
  TGroupBox* OtherL = nullptr;
  TCheckBox* EditAfterInsCB = nullptr;
  TCheckBox* FreeBandsCB = nullptr;
  TCheckBox* BandsCaptionsCB = nullptr;
  TEdit* GapE = nullptr;
  TButton* OKB = nullptr;
  TButton* CancelB = nullptr;
  TButton* RestoreDefaultsB = nullptr;
  TColorDialog* ColorDialog = nullptr;

  TColor WorkspaceColor() const { return FWorkspaceColor; }
  TColor ToolsColor() const { return FToolsColor; }

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void RestoreDefaultsBClick(TObject* Sender);

private:
  void PaintSwatch(TPaintBox* Box, TColor Color);
  TColor FWorkspaceColor = clWindow;
  TColor FToolsColor = clWindow;
};
