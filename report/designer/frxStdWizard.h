// The report wizards the designer registers: the standard and dot-matrix wizards with
// their four-step dialog, the two empty-report wizards, and the generation of a report
// from the dialog's choices.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Forms.h"
#include "report/designer/frxDsgnIntf.h"

class TButton;
class TCheckBox;
class TComboBox;
class TImage;
class TLabel;
class TListBox;
class TPageControl;
class TPaintBox;
class TRadioButton;
class TScrollBox;
class TTabSheet;
class TfrxCustomMemoView;
class TfrxDataSet;
class TfrxReport;
class TfrxStyleSheet;
class TfrxStyles;

// What the dialog collected.
struct TfrxStdReportChoices {
  TfrxDataSet* DataSet = nullptr;
  std::vector<String> Columns;  // the chosen fields that are not group fields
  std::vector<String> Groups;   // outermost first
  bool Portrait = true;
  bool Tabular = true;
  bool FitWidth = true;
  bool DotMatrix = false;
  TfrxStyles* Styles = nullptr;  // the chosen style set; none for dot-matrix
};

// The style sets the standard wizard offers ("PageForge", "Standard", "Soft gray",
// "Corporate").
std::unique_ptr<TfrxStyleSheet> frxStdWizardStyleSheet();
// Replaces the report by one built from the choices. The designer (may be none) locks its
// views first and reloads them afterwards, also when a step fails.
void frxGenerateStdReport(TfrxCustomDesigner* Designer, TfrxReport* Report, const TfrxStdReportChoices& Choices);
// Widens a text object to what it shows: its text as the designer shows it (expressions in
// brackets) and as it prints now, whichever is wider. A footer's date and page number are
// so seen, and can be clicked, in the designer.
void frxFitTextWidth(TfrxCustomMemoView* Memo);
// Replaces the report by an empty standard or dot-matrix one with one page.
void frxMakeEmptyReport(TfrxCustomDesigner* Designer, TfrxReport* Report, bool DotMatrix);

class TfrxStdWizardForm : public TForm {
  TRAVEL_CLASS(TfrxStdWizardForm, TForm)
public:
  // The owner is the designer window, whose report is replaced on Finish.
  TfrxStdWizardForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner, TfrxReport* AReport, bool DotMatrix);
  ~TfrxStdWizardForm() override;

  TfrxReport* SampleReport() const { return FSample.get(); }
  TfrxStyleSheet* StyleSheet() const { return FStyleSheet.get(); }

  TPageControl* Pages = nullptr;
  TTabSheet* DataTab = nullptr;
  TTabSheet* GroupsTab = nullptr;
  TTabSheet* LayoutTab = nullptr;
  TTabSheet* StyleTab = nullptr;
  TLabel* Step1L = nullptr;
  TLabel* Step2L = nullptr;
  TLabel* Step3L = nullptr;
  TLabel* Step4L = nullptr;
  TComboBox* DatasetsCB = nullptr;
  TListBox* FieldsLB = nullptr;
  TListBox* SelectedFieldsLB = nullptr;
  TButton* AddFieldB = nullptr;
  TButton* AddAllFieldsB = nullptr;
  TButton* RemoveFieldB = nullptr;
  TButton* RemoveAllFieldsB = nullptr;
  TButton* FieldUpB = nullptr;
  TButton* FieldDownB = nullptr;
  TListBox* AvailableFieldsLB = nullptr;
  TListBox* GroupsLB = nullptr;
  TButton* AddGroupB = nullptr;
  TButton* RemoveGroupB = nullptr;
  TButton* GroupUpB = nullptr;
  TButton* GroupDownB = nullptr;
  TRadioButton* PortraitRB = nullptr;
  TRadioButton* LandscapeRB = nullptr;
  TImage* PortraitImg = nullptr;
  TImage* LandscapeImg = nullptr;
  TRadioButton* TabularRB = nullptr;
  TRadioButton* ColumnarRB = nullptr;
  TCheckBox* FitWidthCB = nullptr;
  TListBox* StyleLB = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TPaintBox* PaintBox = nullptr;
  TButton* BackB = nullptr;
  TButton* NextB = nullptr;
  TButton* CancelB = nullptr;
  TButton* FinishB = nullptr;

  void FormShow(TObject* Sender);
  void PagesChange(TObject* Sender);
  void DatasetsCBClick(TObject* Sender);
  void AddFieldBClick(TObject* Sender);
  void RemoveFieldBClick(TObject* Sender);
  void AddAllFieldsBClick(TObject* Sender);
  void FieldUpBClick(TObject* Sender);
  void FieldDownBClick(TObject* Sender);
  void GroupsTabShow(TObject* Sender);
  void AddGroupBClick(TObject* Sender);
  void RemoveGroupBClick(TObject* Sender);
  void GroupUpBClick(TObject* Sender);
  void GroupDownBClick(TObject* Sender);
  void StyleLBClick(TObject* Sender);
  void PaintBoxPaint(TObject* Sender);
  void FinishBClick(TObject* Sender);
  // The dialog's choices as the generation takes them.
  TfrxStdReportChoices Choices() const;

private:
  void ResetFields();
  void RefreshGroups();
  TTabSheet* LastTab() const;
  TfrxCustomDesigner* FDesigner = nullptr;
  TfrxReport* FReport = nullptr;
  bool FDotMatrix = false;
  std::unique_ptr<TfrxReport> FSample;
  std::unique_ptr<TfrxStyleSheet> FStyleSheet;
};

class TfrxStdWizard : public TfrxCustomWizard {
  TRAVEL_CLASS(TfrxStdWizard, TfrxCustomWizard)
public:
  using TfrxCustomWizard::TfrxCustomWizard;
  String GetDescription() override;
  bool Execute() override;
};

class TfrxDotMatrixWizard : public TfrxCustomWizard {
  TRAVEL_CLASS(TfrxDotMatrixWizard, TfrxCustomWizard)
public:
  using TfrxCustomWizard::TfrxCustomWizard;
  String GetDescription() override;
  bool Execute() override;
};

class TfrxStdEmptyWizard : public TfrxCustomWizard {
  TRAVEL_CLASS(TfrxStdEmptyWizard, TfrxCustomWizard)
public:
  using TfrxCustomWizard::TfrxCustomWizard;
  String GetDescription() override;
  bool Execute() override;
};

class TfrxDMPEmptyWizard : public TfrxCustomWizard {
  TRAVEL_CLASS(TfrxDMPEmptyWizard, TfrxCustomWizard)
public:
  using TfrxCustomWizard::TfrxCustomWizard;
  String GetDescription() override;
  bool Execute() override;
};

// Enters the four wizards into the wizard registry (no toolbar buttons).
void frxRegisterStdWizards(TfrxWizardCollection* Wizards);
