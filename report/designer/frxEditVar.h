// The variables editor: the report's variable categories, names and expressions, edited
// on a copy that goes back to the report on OK; the data tree beside it supplies
// expression texts.
#pragma once

#include <memory>

#include "platform/ui/Forms.h"

class TMemo;
class TOpenDialog;
class TPanel;
class TSaveDialog;
class TSplitter;
class TToolBar;
class TToolButton;
class TTreeNode;
class TTreeView;
class TfrxCustomDesigner;
class TfrxDataTreeForm;
class TfrxReport;
class TfrxVariables;

class TfrxVarEditorForm : public TForm {
  TRAVEL_CLASS(TfrxVarEditorForm, TForm)
public:
  // The owner is the designer window, whose report's variables are edited; AReport serves
  // an owner that is no designer.
  explicit TfrxVarEditorForm(TComponent* AOwner, TfrxReport* AReport = nullptr);
  ~TfrxVarEditorForm() override;

  // The working copy.
  TfrxVariables* Variables() const { return FVariables.get(); }
  TfrxDataTreeForm* DataTree() const { return FDataTree; }

  TToolBar* ToolBar = nullptr;
  TToolButton* NewCategoryB = nullptr;
  TToolButton* NewVarB = nullptr;
  TToolButton* EditB = nullptr;
  TToolButton* DeleteB = nullptr;
  TToolButton* EditListB = nullptr;
  TToolButton* LoadB = nullptr;
  TToolButton* SaveB = nullptr;
  TToolButton* CancelB = nullptr;
  TToolButton* OkB = nullptr;
  TTreeView* VarTree = nullptr;
  TSplitter* Splitter1 = nullptr;
  TPanel* ExprPanel = nullptr;
  TMemo* ExprMemo = nullptr;
  TSplitter* Splitter2 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void OkBClick(TObject* Sender);
  void NewCategoryBClick(TObject* Sender);
  void NewVarBClick(TObject* Sender);
  void EditBClick(TObject* Sender);
  void DeleteBClick(TObject* Sender);
  void EditListBClick(TObject* Sender);
  void LoadBClick(TObject* Sender);
  void SaveBClick(TObject* Sender);
  void VarTreeEdited(TObject* Sender, TTreeNode* Node, String& S);
  // Fills the tree from the working copy.
  void FillTree();

private:
  TTreeNode* Root() const;
  bool IsCategory(TTreeNode* Node) const;
  bool IsVariable(TTreeNode* Node) const;
  void UpdateRootText();
  // The value edit goes into the variable being left.
  void CommitValue(TTreeNode* Leaving);
  String UniqueName(const String& Base) const;

  TfrxReport* FReport = nullptr;
  std::unique_ptr<TfrxVariables> FVariables;
  TfrxDataTreeForm* FDataTree = nullptr;
  bool FRebuilding = false;
  bool FHasCategories = false;
};
