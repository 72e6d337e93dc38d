// The page options dialog: paper, orientation, margins, trays, columns and page flags,
// every length in the designer's unit.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TMemo;
class TPageControl;
class TRadioButton;
class TTabSheet;
class TUpDown;
class TfrxCustomDesigner;
class TfrxReportPage;

class TfrxPageEditorForm : public TForm {
  TRAVEL_CLASS(TfrxPageEditorForm, TForm)
public:
  // The owner is the designer window, whose unit the lengths show in; ADesigner serves an
  // owner that is no designer.
  explicit TfrxPageEditorForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner = nullptr);

  // The edited page; set before showing (the designer's current page).
  TfrxReportPage* Page = nullptr;

  TPageControl* PageControl1 = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TTabSheet* TabSheet2 = nullptr;
  TGroupBox* SizeL = nullptr;
  TComboBox* SizeCB = nullptr;
  TLabel* WidthL = nullptr;
  TEdit* WidthE = nullptr;
  TLabel* HeightL = nullptr;
  TEdit* HeightE = nullptr;
  TLabel* UnitL1 = nullptr;
  TLabel* UnitL2 = nullptr;
  TGroupBox* TraysL = nullptr;
  TLabel* Tray1L = nullptr;
  TComboBox* Tray1CB = nullptr;
  TLabel* Tray2L = nullptr;
  TComboBox* Tray2CB = nullptr;
  TGroupBox* OrientationL = nullptr;
  TRadioButton* PortraitRB = nullptr;
  TRadioButton* LandscapeRB = nullptr;
  TImage* PortraitImg = nullptr;
  TImage* LandscapeImg = nullptr;
  TGroupBox* MarginsL = nullptr;
  TEdit* MarginLeftE = nullptr;
  TEdit* MarginTopE = nullptr;
  TEdit* MarginRightE = nullptr;
  TEdit* MarginBottomE = nullptr;
  TLabel* UnitL3 = nullptr;
  TLabel* UnitL4 = nullptr;
  TLabel* UnitL5 = nullptr;
  TLabel* UnitL6 = nullptr;
  TGroupBox* ColumnsL = nullptr;
  TEdit* ColumnsNumberE = nullptr;
  TUpDown* UpDown1 = nullptr;
  TEdit* ColumnWidthE = nullptr;
  TLabel* UnitL7 = nullptr;
  TMemo* ColumnPositionsM = nullptr;
  TCheckBox* PrintOnPrevCB = nullptr;
  TCheckBox* MirrorMarginsCB = nullptr;
  TCheckBox* LargeHeightCB = nullptr;
  TComboBox* DuplexCB = nullptr;
  TButton* OKB = nullptr;
  TButton* CancelB = nullptr;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void PortraitRBClick(TObject* Sender);
  void SizeCBClick(TObject* Sender);
  void WidthEChange(TObject* Sender);
  void UpDown1Click(TObject* Sender);

private:
  String ToUnits(double Mm, bool Horizontal) const;
  double ToMm(const String& Text, bool Horizontal) const;
  // Shows the page's length Mm in E, remembering it, so that a text left as it was gives back
  // the page's own length and not its rounded form.
  void ShowLength(TEdit* E, double Mm, bool Horizontal);
  double ReadLength(TEdit* E, bool Horizontal) const;
  std::map<TEdit*, std::pair<String, double>> FShown;
  // The column positions as shown, each with the page's own length.
  std::vector<std::pair<String, double>> FShownPositions;
  TfrxCustomDesigner* FDesigner = nullptr;
  bool FBusy = false;
};
