// The style editor: the report's named styles (colour, font, frame), edited on a copy that
// goes back to the report on OK, with a sample drawn in the selected style.
#pragma once

#include <memory>

#include "platform/ui/Forms.h"

class TButton;
class TOpenDialog;
class TPaintBox;
class TSaveDialog;
class TToolBar;
class TToolButton;
class TTreeNode;
class TTreeView;
class TfrxReport;
class TfrxStyleItem;
class TfrxStyles;

class TfrxStyleEditorForm : public TForm {
  TRAVEL_CLASS(TfrxStyleEditorForm, TForm)
public:
  // The owner is the designer window, whose report's styles are edited; AReport serves an
  // owner that is no designer.
  explicit TfrxStyleEditorForm(TComponent* AOwner, TfrxReport* AReport = nullptr);
  ~TfrxStyleEditorForm() override;

  TfrxStyles* Styles() const { return FStyles.get(); }
  // The style of the selected node, or none.
  TfrxStyleItem* SelectedStyle() const;

  TToolBar* ToolBar = nullptr;
  TToolButton* AddB = nullptr;
  TToolButton* DeleteB = nullptr;
  TToolButton* EditB = nullptr;
  TToolButton* LoadB = nullptr;
  TToolButton* SaveB = nullptr;
  TToolButton* CancelB = nullptr;
  TToolButton* OkB = nullptr;
  TTreeView* StylesTV = nullptr;
  TButton* ColorB = nullptr;
  TButton* FontB = nullptr;
  TButton* FrameB = nullptr;
  TPaintBox* PaintBox = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void FillList(int Index);
  void StylesTVClick(TObject* Sender);
  void AddBClick(TObject* Sender);
  void DeleteBClick(TObject* Sender);
  void EditBClick(TObject* Sender);
  void StylesTVEdited(TObject* Sender, TTreeNode* Node, String& S);
  // The colour (2), font (3) and frame (4) buttons by tag; a colour chosen comes back as 20.
  void BClick(TObject* Sender);
  void SelectorChoice(int Tag, int Value);
  void LoadBClick(TObject* Sender);
  void SaveBClick(TObject* Sender);
  void PaintBoxPaint(TObject* Sender);

private:
  TfrxReport* FReport = nullptr;
  std::unique_ptr<TfrxStyles> FStyles;
};
