// The designer's data tree: on three tabs everything a report expression can name (data
// sets and their fields, variables, script functions). It inserts nothing itself; it turns
// the selected node into the expression text that the designer, the code page and the
// expression editors insert.
#pragma once

#include <memory>

#include "platform/ui/Forms.h"
#include "report/designer/frxDesgnTools.h"

class TCheckBox;
class TLabel;
class TPageControl;
class TPanel;
class TSplitter;
class TTabSheet;
class TTreeView;
class TTreeNode;
class TfsXMLDocument;
class TfrxReport;

class TfrxDataTreeForm : public TForm, public IfrxDesignerToolWindow {
  TRAVEL_CLASS(TfrxDataTreeForm, TForm)
public:
  // The owner is the designer window, whose report the trees show; AReport serves an
  // owner that is no designer (then it names the report).
  explicit TfrxDataTreeForm(TComponent* AOwner, TfrxReport* AReport = nullptr);
  ~TfrxDataTreeForm() override;

  TfrxReport* Report() const { return FReport; }

  // Fills the data and variables tabs, and the functions tab on the first call only.
  void RebuildTrees();
  // The designer's report or data changed: the trees are built again.
  void UpdateItems() override { RebuildTrees(); }
  // The expression for the selected node of the active tab; empty when none fits.
  String SelectedExpression();
  bool DataTabActive() const;
  void SetColor(TColor Value) override;

  TPageControl* Tabs = nullptr;
  TTabSheet* DataTS = nullptr;
  TTabSheet* VariablesTS = nullptr;
  TTabSheet* FunctionsTS = nullptr;
  TTreeView* DataTree = nullptr;
  TTreeView* VariablesTree = nullptr;
  TTreeView* FunctionsTree = nullptr;
  TPanel* CBPanel = nullptr;
  TCheckBox* InsFieldCB = nullptr;
  TCheckBox* InsCaptionCB = nullptr;
  TPanel* HintPanel = nullptr;
  TSplitter* Splitter1 = nullptr;
  TLabel* FunctionNameL = nullptr;
  TLabel* FunctionDescL = nullptr;

  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  void FunctionsTreeChange(TObject* Sender, TTreeNode* Node);

private:
  void FillDataTree();
  void FillVariablesTree();
  void FillFunctionsTree();
  String CollapsedList() const;

  TfrxReport* FReport = nullptr;
  std::unique_ptr<TfsXMLDocument> FScriptTree;
  bool FFirstTime = true;
  bool FUpdating = false;
};

// The data sets the user collapsed, each caption followed by a comma: written when a data
// tree closes and read by the first build of the next one in the same run.
String& frxCollapsedDataSets();
