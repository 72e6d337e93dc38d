// The page-settings dialog of the preview: paper size, orientation and margins of one page,
// in centimetres, applied to that page or to every page of the report.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TRadioButton;
class TfrxReportPage;

class TfrxPageSettingsForm : public TForm {
  TRAVEL_CLASS(TfrxPageSettingsForm, TForm)
public:
  explicit TfrxPageSettingsForm(TComponent* AOwner = nullptr);

  TButton* OKB = nullptr;
  TButton* CancelB = nullptr;
  TGroupBox* SizeL = nullptr;
  TLabel* WidthL = nullptr;
  TLabel* HeightL = nullptr;
  TLabel* cmL1 = nullptr;
  TLabel* cmL2 = nullptr;
  TEdit* WidthE = nullptr;
  TEdit* HeightE = nullptr;
  TComboBox* SizeCB = nullptr;
  TGroupBox* OrientationL = nullptr;
  TImage* PortraitImg = nullptr;
  TImage* LandscapeImg = nullptr;
  TRadioButton* PortraitRB = nullptr;
  TRadioButton* LandscapeRB = nullptr;
  TGroupBox* MarginsL = nullptr;
  TLabel* LeftL = nullptr;
  TLabel* TopL = nullptr;
  TLabel* RightL = nullptr;
  TLabel* BottomL = nullptr;
  TLabel* cmL3 = nullptr;
  TLabel* cmL4 = nullptr;
  TLabel* cmL5 = nullptr;
  TLabel* cmL6 = nullptr;
  TEdit* MarginLeftE = nullptr;
  TEdit* MarginTopE = nullptr;
  TEdit* MarginRightE = nullptr;
  TEdit* MarginBottomE = nullptr;
  TGroupBox* OtherL = nullptr;
  TRadioButton* ApplyToCurRB = nullptr;
  TRadioButton* ApplyToAllRB = nullptr;

  // The page edited in place (not owned); set before ShowModal.
  TfrxReportPage* Page() const { return FPage; }
  void SetPage(TfrxReportPage* Value) { FPage = Value; }
  bool ApplyToAll() const;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  // Closing with OK: every length typed must be a number; otherwise the operator is told
  // which box is wrong and the dialog stays with the focus in it.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void PortraitRBClick(TObject* Sender);
  void SizeCBClick(TObject* Sender);
  void WidthEChange(TObject* Sender);

private:
  // The box's length in millimetres; false, after telling the operator, when its text is
  // no number.
  bool ReadMm(TEdit* Edit, double& Mm);
  int SelectedPaper() const;
  bool FUpdating = false;
  TfrxReportPage* FPage = nullptr;
};
