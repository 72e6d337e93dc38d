/*
 * Holds one sort order in three parallel places: FFields, FDirections and the grid's rows, where
 * index r means the same field in each. LoadFields fills them and has to run first, since
 * SetSortString looks names up in FFields; GetSortString reads the result from the top row down.
 * Buttons, dragging and a loaded text all reorder through MoveEntries, while the cells are shifted
 * by MoveItem or, after a drag, by the grid itself.
 */
#include "app/lists/SortDlg.h"

#include "app/lists/zrDBGrids.h"
#include "app/shell/BaseForms.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TSortFrm, TForm)

// The sort text goes in and comes out by name; its readable form only comes out.
TRAVEL_PUBLISHED(TSortFrm) {
  P.Property("SortString", &TSortFrm::GetSortString, &TSortFrm::SetSortString).Type(TypeInfoWideString());
  P.Property("SortLabels", &TSortFrm::GetSortLabels).Type(TypeInfoWideString());
}

// The dialog's handlers, by name, as its controls, a stored form and a script reach them.
TRAVEL_PUBLISHED_METHODS(TSortFrm) {
  // The constructor looks its handlers up by these strings, so a renamed handler has to change in
  // both places.
  M.Method("StringGrid1DblClick", &TSortFrm::StringGrid1DblClick);
  M.Method("StringGrid1SelectCell", &TSortFrm::StringGrid1SelectCell);
  M.Method("StringGrid1RowMoved", &TSortFrm::StringGrid1RowMoved);
  M.Method("UpBtn1Click", &TSortFrm::UpBtn1Click);
  M.Method("DownBtn1Click", &TSortFrm::DownBtn1Click);
}

TSortFrm::TSortFrm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("排序");
  // The form sees keys before the focused grid does, so KeyDown catches Ctrl+Enter wherever the
  // focus is.
  SetKeyPreview(true);
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(340);
  SetClientHeight(340);
  StringGrid1 = new TStringGrid(this);
  StringGrid1->SetName("StringGrid1");
  StringGrid1->SetParent(this);
  StringGrid1->SetBounds(8, 8, 240, 290);
  StringGrid1->SetColCount(2);
  // The field names stand in the fixed column: a row is dragged by its name to another
  // priority, and the blank column beside it takes the double-clicks.
  StringGrid1->SetFixedCols(1);
  // Without a header row, grid row r is entry r of FFields with no offset.
  StringGrid1->SetFixedRows(0);
  StringGrid1->SetDefaultColWidth(120);
  StringGrid1->SetDefaultRowHeight(22);
  StringGrid1->SetOptions(
      {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goRowMoving, goRowSelect});
  StringGrid1->OnRowMoved = std::any_cast<TMovedEvent>(MethodHandler(this, "StringGrid1RowMoved"));
  StringGrid1->SetHint("双击可改变当前值");
  StringGrid1->OnDblClick = MethodAddress(this, "StringGrid1DblClick");
  // Releasing the button ends the press, so the next double-click may change the row again.
  StringGrid1->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { FCycledThisPress = false; };
  StringGrid1->OnSelectCell = std::any_cast<TSelectCellEvent>(MethodHandler(this, "StringGrid1SelectCell"));
  auto button = [this](const String& Name, const String& Caption, int Y) {
    auto* b = new TButton(this);
    b->SetName(Name);
    b->SetParent(this);
    b->SetCaption(Caption);
    b->SetBounds(258, Y, 75, 25);
    return b;
  };
  upBtn1 = button("upBtn1", "上移(&U)", 8);
  upBtn1->SetEnabled(false);
  upBtn1->OnClick = MethodAddress(this, "UpBtn1Click");
  downBtn1 = button("downBtn1", "下移(&D)", 40);
  downBtn1->OnClick = MethodAddress(this, "DownBtn1Click");
  Button3 = button("Button3", "确定(&Y)", 240);
  Button3->SetModalResult(mrOk);
  Button4 = button("Button4", "取消(&Q)", 272);
  Button4->SetCancel(true);
  Button4->SetModalResult(mrCancel);
  // The hint is longer than the dialog is wide: it wraps onto a second line under the grid
  // rather than run past the right edge.
  Label1 = new TLabel(this);
  Label1->SetParent(this);
  Label1->SetWordWrap(true);
  Label1->SetBounds(8, 304, ClientWidth() - 16, 30);
  Label1->SetCaption("提示:双击空白处切换排序方式(升/降/无),单击上下移动键调整优先顺序");
  Label1->SetEnabled(false);
}


void TSortFrm::LoadFields(TDataSet* DataSet, bool AllFields) {
  FFields.clear();
  FDirections.clear();
  // Counts accepted fields only: when the second of three fields is a blob, the third lands in row
  // 1, matching its index in FFields.
  int row = 0;
  for (int i = 0; i < DataSet->FieldCount(); ++i) {
    TField* f = DataSet->Fields()[i];
    if (f->FieldKind() != fkData || f->IsBlob()) continue;
    if (!f->Visible() && !AllFields) continue;
    FFields.push_back(f->FieldName());
    FDirections.push_back("");
    StringGrid1->SetRowCount(row + 1);
    StringGrid1->SetCells(0, row, f->DisplayLabel());
    StringGrid1->SetCells(1, row, "");
    ++row;
  }
  // With no field accepted the grid still keeps one blank row, so the handlers test against
  // FFields.size() rather than the grid's row count.
  StringGrid1->SetRowCount(std::max(1, row));
  SetMoveButtons(0);
}

String TSortFrm::GetSortString() const {
  String out;
  // Directions "", "ASC", "DESC" for A, B, C build ",B ASC,C DESC"; the leading comma is cut off
  // at the end.
  for (std::size_t r = 0; r < FFields.size(); ++r)
    if (!FDirections[r].empty()) out += "," + FFields[r] + " " + FDirections[r];
  return out.empty() ? out : out.substr(1);
}

String TSortFrm::GetSortLabels() const {
  String out;
  for (std::size_t r = 0; r < FFields.size(); ++r)
    if (!FDirections[r].empty())
      out += "," + StringGrid1->Cells(0, int(r)) + " " + StringGrid1->Cells(1, int(r));
  return out.empty() ? out : out.substr(1);
}

void TSortFrm::SetSortString(const String& Value) {
  TStringList items;
  items.SetCommaText(Value);
  // The comma text splits at spaces too, giving name and direction in turn; a last name without a
  // direction is ignored. With rows A, B, C, the text "C DESC,A ASC" moves C to row 0, giving C,
  // A, B, and then finds A already in row 1.
  for (int p = 0; 2 * p + 1 < items.Count(); ++p) {
    String field = items.Strings(2 * p), direction = items.Strings(2 * p + 1);
    int row = -1;
    for (std::size_t r = 0; r < FFields.size(); ++r)
      if (SameText(FFields[r], field)) row = int(r);
    if (row < 0) continue;  // a field this dialog does not list
    // Marked before the move, because MoveItem carries direction and mark along with the field.
    FDirections[size_t(row)] = direction;
    StringGrid1->SetCells(1, row, direction == "ASC" ? "升序" : direction == "DESC" ? "降序" : "");
    MoveItem(row, p);
  }
}

void TSortFrm::StringGrid1DblClick(TObject* Sender) {
  // The string grid reports one double-click twice (from the window's message and from
  // its own mouse handling): a row changes once per press.
  if (Sender == StringGrid1) {
    if (FCycledThisPress) return;
    FCycledThisPress = true;
  }
  int r = StringGrid1->Row();
  if (r < 0 || r >= int(FFields.size())) return;
  String mark = StringGrid1->Cells(1, r);
  if (mark == "升序") {
    FDirections[size_t(r)] = "DESC";
    StringGrid1->SetCells(1, r, "降序");
  } else if (mark == "降序") {
    FDirections[size_t(r)] = "";
    StringGrid1->SetCells(1, r, "");
  } else {
    FDirections[size_t(r)] = "ASC";
    StringGrid1->SetCells(1, r, "升序");
  }
}

void TSortFrm::StringGrid1SelectCell(TObject*, int, int ARow, bool&) { SetMoveButtons(ARow); }

void TSortFrm::SetMoveButtons(int ARow) {
  // The size is cast before the subtraction: an empty list gives -1 and disables the button, where
  // the unsigned size would wrap to a huge number.
  downBtn1->SetEnabled(ARow < int(FFields.size()) - 1);
  upBtn1->SetEnabled(ARow > 0);
}

// Calls MoveEntries and not MoveItem, which would shift the cells a second time.
void TSortFrm::StringGrid1RowMoved(TObject*, int FromIndex, int ToIndex) {
  // The grid has moved its cells already; the fields and directions follow them.
  MoveEntries(FromIndex, ToIndex);
  SetMoveButtons(ToIndex);
}

// To is the index in the finished list, whichever way the entry moves: in A, B, C, D a move from 0
// to 2 erases A and inserts it at 2, giving B, C, A, D. The grid is left to the caller.
bool TSortFrm::MoveEntries(int From, int To) {
  if (From == To || From < 0 || To < 0 || From >= int(FFields.size()) || To >= int(FFields.size())) return false;
  String field = FFields[size_t(From)], direction = FDirections[size_t(From)];
  FFields.erase(FFields.begin() + From);
  FDirections.erase(FDirections.begin() + From);
  FFields.insert(FFields.begin() + To, field);
  FDirections.insert(FDirections.begin() + To, direction);
  return true;
}

void TSortFrm::MoveItem(int From, int To) {
  String label = StringGrid1->Cells(0, From), mark = StringGrid1->Cells(1, From);
  if (!MoveEntries(From, To)) return;
  // The rows between shift one place towards From, starting at From so that no cell is overwritten
  // before it is copied. From 2 to 0, row 2 takes row 1, row 1 takes row 0, and row 0 gets the
  // saved texts.
  int step = From < To ? 1 : -1;
  for (int r = From; r != To; r += step) {
    StringGrid1->SetCells(0, r, StringGrid1->Cells(0, r + step));
    StringGrid1->SetCells(1, r, StringGrid1->Cells(1, r + step));
  }
  StringGrid1->SetCells(0, To, label);
  StringGrid1->SetCells(1, To, mark);
}

// Keeps the selection on the moved field, so repeated clicks carry the same field further.
void TSortFrm::SelectRow(int Row) {
  StringGrid1->SetRow(Row);
  SetMoveButtons(Row);
}

void TSortFrm::UpBtn1Click(TObject*) {
  int r = StringGrid1->Row();
  if (r <= 0) return;
  MoveItem(r, r - 1);
  SelectRow(r - 1);
}

void TSortFrm::DownBtn1Click(TObject*) {
  int r = StringGrid1->Row();
  if (r + 1 >= int(FFields.size())) return;
  MoveItem(r, r + 1);
  SelectRow(r + 1);
}

void TSortFrm::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited handling comes first and may change Key, which is passed by reference; the
  // Ctrl+Enter check sees the changed value.
  TForm::KeyDown(Key, Shift);
  PressOnCtrlEnter(ModalConfirmButton(this), Key, Shift);
}
