// The export wizard: the user picks fields of a data set (hidden ones too) and their
// order on the first page, a format and a file on the second, and the rows are written
// as tab-separated text (.txt or .xls), an HTML table or CSV.
#pragma once

#include <vector>

#include "app/data/RecordOrder.h"
#include "app/shell/BaseForms.h"

class TDataSet;
class TPageControl;
class TTabSheet;
class TListBox;
class TButton;
class TLabel;
class TRadioGroup;
class TGroupBox;
class TEdit;
class TSaveDialog;

class TDataExporterFrm : public TaFrm {
  TRAVEL_CLASS(TDataExporterFrm, TaFrm)
public:
  TDataExporterFrm(TComponent* AOwner, TDataSet* ADataSet);
  explicit TDataExporterFrm(TComponent* AOwner = nullptr) : TDataExporterFrm(AOwner, nullptr) {}
  ~TDataExporterFrm() override;

  TPageControl* PageControl1;
  TTabSheet *TabSheet1, *TabSheet2;
  TLabel *Label1, *Label2, *Label3, *Label4;
  TListBox *ListBox1, *ListBox2;
  TButton *AddBtn1, *RemoveBtn1, *upBtn1, *downBtn1;
  TRadioGroup* RadioGroup1;
  TGroupBox* GroupBox1;
  TEdit* edtFileName1;
  TButton *Button1, *Button2, *Button6, *PriBtn1, *NxtBtn1;
  TSaveDialog* SaveDialog1;

  void LoadFields();
  void AddBtn1Click(TObject* Sender);
  void RemoveBtn1Click(TObject* Sender);
  void ListBox1Click(TObject* Sender);
  void ListBox2Click(TObject* Sender);
  void upBtn1Click(TObject* Sender);
  void downBtn1Click(TObject* Sender);
  void NxtBtn1Click(TObject* Sender);
  void PriBtn1Click(TObject* Sender);
  void RadioGroup1Click(TObject* Sender);
  void Button2Click(TObject* Sender);

  // The chosen labels, one per line; writing chooses the labels listed.
  String SelectedFields() const;
  void SetSelectedFields(const String& Value);

  bool CloseQuery() override;
  // The records in the order the list shows them; without it the data set's own order.
  void SetRecordOrder(TRecordOrder Value) { FOrder = std::move(Value); }

private:
  void Move(TListBox* From, std::vector<int>& FromIds, TListBox* To, std::vector<int>& ToIds, TButton* Button,
            TObject* Sender);
  void ShowPage(int Index);
  TDataSet* FDataSet;
  TRecordOrder FOrder;
  std::vector<int> FAvailable, FChosen;  // the field indexes of the two lists' items
};
