/*
 * Lets the operator tick which grid columns are shown. SetItems keeps a pointer to the caller's
 * items and copies captions and ticks into the grid; clicks change only the cells, and 确定 writes
 * the ticks back. Leaving by 取消 therefore keeps the items unchanged. Row r stands for item r
 * throughout, so the items must not be reordered while the dialog is open.
 */
#include "app/lists/xVisible.h"

#include "app/shell/BaseForms.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TxVisibleFrm, TForm)

// The dialog's handlers, by name, as its controls, a stored form and a script reach them.
TRAVEL_PUBLISHED_METHODS(TxVisibleFrm) {
  M.Method("StringGrid1Click", &TxVisibleFrm::StringGrid1Click);
  M.Method("StringGrid1SelectCell", &TxVisibleFrm::StringGrid1SelectCell);
  M.Method("Button3Click", &TxVisibleFrm::Button3Click);
  M.Method("StringGrid1RowMoved", &TxVisibleFrm::StringGrid1RowMoved);
  M.Method("UpBtn1Click", &TxVisibleFrm::UpBtn1Click);
  M.Method("DownBtn1Click", &TxVisibleFrm::DownBtn1Click);
}

namespace {
// The cell text is itself the state: the same string is written for a shown column and compared
// when the ticks are read.
const char* const Tick = "√";
}

TxVisibleFrm::TxVisibleFrm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("列选择");
  // The form sees keys before the focused control does, which lets KeyDown catch Ctrl+Enter while
  // the grid has the focus.
  SetKeyPreview(true);
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(340);
  SetClientHeight(320);
  StringGrid1 = new TStringGrid(this);
  StringGrid1->SetName("StringGrid1");
  StringGrid1->SetParent(this);
  StringGrid1->SetBounds(8, 8, 240, 304);
  StringGrid1->SetColCount(2);
  StringGrid1->SetFixedCols(0);
  StringGrid1->SetFixedRows(0);
  StringGrid1->SetDefaultColWidth(120);
  StringGrid1->SetDefaultRowHeight(22);
  // Rows are not dragged here: the ticks are read back by row against the items' order.
  StringGrid1->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goRowSelect});
  StringGrid1->SetHint("双击可改变当前值");
  StringGrid1->OnClick = MethodAddress(this, "StringGrid1Click");
  // These events carry more than a sender, so the handler comes back in a std::any. The cast needs
  // exactly the event's type and throws std::bad_any_cast otherwise.
  StringGrid1->OnSelectCell = std::any_cast<TSelectCellEvent>(MethodHandler(this, "StringGrid1SelectCell"));
  StringGrid1->OnRowMoved = std::any_cast<TMovedEvent>(MethodHandler(this, "StringGrid1RowMoved"));
  auto button = [this](const String& Name, const String& Caption, int Y) {
    auto* b = new TButton(this);
    b->SetName(Name);
    b->SetParent(this);
    b->SetCaption(Caption);
    b->SetBounds(258, Y, 75, 25);
    return b;
  };
  upBtn1 = button("upBtn1", "上移(&U)", 8);
  downBtn1 = button("downBtn1", "下移(&D)", 40);
  upBtn1->SetVisible(false);
  downBtn1->SetVisible(false);
  upBtn1->OnClick = MethodAddress(this, "UpBtn1Click");
  downBtn1->OnClick = MethodAddress(this, "DownBtn1Click");
  Button3 = button("Button3", "确定(&Y)", 248);
  Button3->OnClick = MethodAddress(this, "Button3Click");
  Button4 = button("Button4", "取消(&Q)", 280);
  Button4->SetCancel(true);
  Button4->SetModalResult(mrCancel);
  // The rows are not moved here, so neither are the move buttons nor their hint shown.
  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetBounds(8, 300, 240, 13);
  Label1->SetCaption("提示:单击可改变当前值");
  Label1->SetEnabled(false);
  Label1->SetVisible(false);
}

void TxVisibleFrm::SetItems(RColItems* Items) {
  // Only the pointer is kept, so the items must outlive the dialog's use of them.
  FItems = Items;
  // The grid keeps one row even for an empty list; StringGrid1Click ignores clicks on that spare
  // row.
  StringGrid1->SetRowCount(std::max<int>(1, int(Items->size())));
  for (std::size_t r = 0; r < Items->size(); ++r) {
    StringGrid1->SetCells(0, int(r), (*Items)[r].Caption);
    StringGrid1->SetCells(1, int(r), (*Items)[r].Visible ? Tick : "");
  }
  UptSelection(StringGrid1->Row());
}

// The event comes before the selection moves, so the new row is taken from the argument and not
// from the grid.
void TxVisibleFrm::StringGrid1SelectCell(TObject*, int, int ARow, bool&) { UptSelection(ARow); }

void TxVisibleFrm::StringGrid1RowMoved(TObject*, int, int ToIndex) { UptSelection(ToIndex); }

void TxVisibleFrm::UptSelection(int ARow) {
  const int rows = FItems != nullptr ? int(FItems->size()) : 0;
  // With three items, row 0 allows only down, row 1 both and row 2 only up. With none, rows - 1 is
  // -1 and row 0 allows neither.
  downBtn1->SetEnabled(ARow < rows - 1);
  upBtn1->SetEnabled(ARow > 0);
}

void TxVisibleFrm::StringGrid1Click(TObject*) {
  if (!FItems || FItems->empty()) return;
  int r = StringGrid1->Row();
  StringGrid1->SetCells(1, r, StringGrid1->Cells(1, r) == Tick ? "" : Tick);
}

void TxVisibleFrm::Button3Click(TObject*) {
  // Without items there is nothing to write back, but the dialog still closes with mrOk.
  if (FItems)
    for (std::size_t r = 0; r < FItems->size(); ++r) (*FItems)[r].Visible = StringGrid1->Cells(1, int(r)) == Tick;
  SetModalResult(mrOk);
}

void TxVisibleFrm::KeyDown(Word& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  PressOnCtrlEnter(ModalConfirmButton(this), Key, Shift);
}
