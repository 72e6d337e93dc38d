// The grid's find dialog: searches the grid's data set for a text, record by record and
// column by column, and moves the grid to the first cell that matches. One dialog serves
// every grid and keeps the texts searched before.
#pragma once

#include <memory>

#include "eh/editors/DBCtrlsEh.h"
#include "eh/grid/DBGridEh.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TDBGridEhFindDlg : public TForm {
  TRAVEL_CLASS(TDBGridEhFindDlg, TForm)
public:
  explicit TDBGridEhFindDlg(TComponent* AOwner = nullptr);
  ~TDBGridEhFindDlg() override;

  TDBComboBoxEh* cbText = nullptr;
  TDBComboBoxEh* cbFindIn = nullptr;
  TDBComboBoxEh* cbMatchinType = nullptr;
  TDBComboBoxEh* cbFindDirection = nullptr;
  TDBCheckBoxEh* cbCharCase = nullptr;
  TDBCheckBoxEh* cbUseFormat = nullptr;
  TButton* bFind = nullptr;
  TButton* bCancel = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* cbMatchType = nullptr;
  TLabel* Label3 = nullptr;

  TCustomDBGridEh* Grid = nullptr;
  // Where the last look was made among FindColumns (-1 before the first search).
  int ColumnCursor = -1;
  // The next Find next looks at the starting cell before moving on.
  bool FirstTry = true;
  TColumnsEhList* FindColumns() const { return FFindColumns.get(); }

  // Binds the dialog to a grid and shows it, modal or staying on top.
  void OpenFor(TCustomDBGridEh* AGrid, const String& Text, bool Modal);
  void FillFindIn();
  void RebuildFindColumns();
  String CellTextFor(TColumnEh* Column);

  void bFindClick(TObject* Sender);
  void bCancelClick(TObject* Sender);
  void cbFindInChange(TObject* Sender);
  void cbTextChange(TObject* Sender);

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  bool Matches(const String& CellText, const String& Text) const;
  std::unique_ptr<TColumnsEhList> FFindColumns;
  std::vector<TColumnEh*> FFindInColumns;
};

// The dialog every grid uses (created on first use).
TDBGridEhFindDlg* GridFindDialog();
// Frees the dialog (when the program ends, or its window system goes away).
void FreeGridFindDialog();
// Opens the dialog for the grid; the field name and the column list are not used.
void ShowGridFindDialog(TCustomDBGridEh* Grid, const String& Text, const String& FieldName, TColumnsEhList* Columns,
                        bool Modal);
