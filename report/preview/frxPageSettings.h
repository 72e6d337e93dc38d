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

  TButton* OKB;
  TButton* CancelB;
  TGroupBox* SizeL;
  TLabel* WidthL;
  TLabel* HeightL;
  TLabel* cmL1;
  TLabel* cmL2;
  TEdit* WidthE;
  TEdit* HeightE;
  TComboBox* SizeCB;
  TGroupBox* OrientationL;
  TImage* PortraitImg;
  TImage* LandscapeImg;
  TRadioButton* PortraitRB;
  TRadioButton* LandscapeRB;
  TGroupBox* MarginsL;
  TLabel* LeftL;
  TLabel* TopL;
  TLabel* RightL;
  TLabel* BottomL;
  TLabel* cmL3;
  TLabel* cmL4;
  TLabel* cmL5;
  TLabel* cmL6;
  TEdit* MarginLeftE;
  TEdit* MarginTopE;
  TEdit* MarginRightE;
  TEdit* MarginBottomE;
  TGroupBox* OtherL;
  TRadioButton* ApplyToCurRB;
  TRadioButton* ApplyToAllRB;

  // The page edited in place (not owned); set before ShowModal.
  TfrxReportPage* Page() const { return FPage; }
  void SetPage(TfrxReportPage* Value) { FPage = Value; }
  bool ApplyToAll() const;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void PortraitRBClick(TObject* Sender);
  void SizeCBClick(TObject* Sender);
  void WidthEChange(TObject* Sender);

private:
  bool FUpdating = false;
  TfrxReportPage* FPage = nullptr;
};
