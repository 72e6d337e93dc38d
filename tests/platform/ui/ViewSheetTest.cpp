// The date pickers, month calendar, string grid, tree view and list view together on one
// form, rendered headless and compared with tests/fixtures/platform/ui/views-sheet.png.
// To accept an intended change of the look, run with TRAVEL_UPDATE_REFERENCE=1 and look at
// the new picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/Picture.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Harness.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeView.h"
#include "tests/platform/gfx/ReferenceImage.h"

namespace {

// Parent serves as both owner and parent window. The bounds are set before the parent, so the
// control enters the form already in place.
template <class T>
T* Place(TWinControl* Parent, TRect R) {
  auto* c = new T(Parent);
  c->SetBoundsRect(R);
  c->SetParent(Parent);
  return c;
}

// Fixed 60 by 13 label. Callers put it 4 pixels below the top of its 21-pixel picker, such as 16
// beside 12, to centre the text.
void Caption(TWinControl* Parent, int X, int Y, const String& Text) {
  auto* l = new TLabel(Parent);
  l->SetBounds(X, Y, 60, 13);
  l->SetCaption(Text);
  l->SetParent(Parent);
}

// Everything that could vary from run to run is fixed here: sizes, font, dates and texts. Moving
// or adding a control changes the picture and calls for a new reference.
void BuildSheet(TForm* Form) {
  Form->SetBorderStyle(bsSingle);
  Form->SetPosition(poDesigned);
  Form->SetCaption("控件样张");
  Form->SetBounds(0, 0, 640, 480);
  Form->Font()->SetName("宋体");
  Form->Font()->SetHeight(-12);

  // A TDateTime counts days, with the time as the fraction, so day + 6 below is 18 December at the
  // same 9:30.
  TDateTime day = EncodeDateTime(2026, 12, 12, 9, 30, 0, 0);
  Caption(Form, 12, 16, "出团时间");
  auto* d1 = Place<TDateTimePicker>(Form, Bounds(72, 12, 120, 21));
  d1->SetDateTime(day);
  Caption(Form, 12, 44, "回团时间");
  auto* d2 = Place<TDateTimePicker>(Form, Bounds(72, 40, 120, 21));
  d2->SetShowCheckbox(true);
  d2->SetChecked(false);
  d2->SetDateTime(day + 6);
  Caption(Form, 12, 72, "始发时间");
  auto* t = Place<TDateTimePicker>(Form, Bounds(72, 68, 120, 21));
  t->SetKind(dtkTime);
  t->SetDateTime(day);
  auto* cal = Place<TMonthCalendar>(Form, Bounds(12, 100, 10, 10));
  // Today is set by hand, otherwise the marked day would follow the clock and the picture would
  // change daily.
  cal->SetToday(EncodeDate(2026, 12, 8));
  cal->SetDate(EncodeDate(2026, 12, 12));
  // The 10 by 10 size above is a placeholder: the size needed is asked from the calendar once it
  // sits on the form, then applied.
  TRect m = cal->GetMinimumRect();
  cal->SetBounds(12, 100, m.Width(), m.Height());

  auto* grid = Place<TStringGrid>(Form, Bounds(220, 12, 404, 150));
  grid->SetColCount(5);
  grid->SetRowCount(8);
  grid->SetDefaultRowHeight(18);
  grid->SetColWidths(0, 24);
  // Columns 1 and 3 keep the default width.
  grid->SetColWidths(2, 110);
  grid->SetColWidths(4, 84);
  grid->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing});
  const char* titles[] = {"", "团号", "线路", "人数", "出发日期"};
  for (int c = 0; c < 5; ++c) grid->SetCells(c, 0, titles[c]);
  const char* rows[][4] = {{"T2026-101", "桂林山水五日游", "32", "2026-12-18"},
                           {"T2026-102", "海南三亚双飞", "28", "2026-12-20"},
                           {"T2026-103", "云南昆明大理", "35", "2026-12-24"},
                           {"T2026-104", "北京故宫长城", "40", "2026-12-26"}};
  // Cells are addressed by column, then row. Row 0 holds titles and column 0 the numbers, hence
  // both + 1: r = 0, c = 1 puts 桂林山水五日游 in column 2, row 1. Rows 5 to 7 stay empty.
  for (int r = 0; r < 4; ++r) {
    grid->SetCells(0, r + 1, std::to_string(r + 1));
    for (int c = 0; c < 4; ++c) grid->SetCells(c + 1, r + 1, rows[r][c]);
  }
  // Columns 1 to 2 and rows 2 to 3, so the picture shows a range of four cells.
  grid->SetSelection({1, 2, 2, 3});

  auto* tree = Place<TTreeView>(Form, Bounds(220, 172, 180, 190));
  // The focus ends up in the grid, so without this the selected node would not be drawn as
  // selected. The list view below needs the same.
  tree->SetHideSelection(false);
  TTreeNodes* n = tree->Items();
  TTreeNode* east = n->Add(nullptr, "华东");
  n->AddChild(east, "上海");
  TTreeNode* hz = n->AddChild(east, "杭州");
  n->AddChild(hz, "西湖");
  n->AddChild(hz, "灵隐");
  TTreeNode* south = n->Add(nullptr, "华南");
  n->AddChild(south, "广州");
  n->Add(nullptr, "西北");
  // Opens the whole branch, 杭州 included, while 华南 stays closed so that both button states are in
  // the picture.
  east->Expand(true);
  tree->SetSelected(hz);

  auto* list = Place<TListView>(Form, Bounds(408, 172, 216, 190));
  list->SetViewStyle(vsReport);
  list->SetRowSelect(true);
  list->SetHideSelection(false);
  struct {
    const char* Caption;
    int Width;
    TAlignment Alignment;
  } cols[] = {{"登陆名", 70, taLeftJustify}, {"姓名", 70, taLeftJustify}, {"电话", 60, taRightJustify}};
  for (auto& c : cols) {
    TListColumn* col = list->Columns()->Add();
    col->SetCaption(c.Caption);
    col->SetWidth(c.Width);
    col->SetAlignment(c.Alignment);
  }
  // The first text is the item's caption in column 0; the other two become sub-items for columns 1
  // and 2.
  const char* ops[][3] = {{"admin", "管理员", "1001"}, {"zhang", "张三", "1002"}, {"li", "李四", "1003"}};
  for (auto& o : ops) {
    TListItem* item = list->Items()->Add();
    item->SetCaption(o[0]);
    item->SubItems()->Add(o[1]);
    item->SubItems()->Add(o[2]);
  }
  list->SetSelected(list->Items()->Item(1));

  auto* ok = Place<TButton>(Form, Bounds(468, 400, 75, 25));
  ok->SetCaption("确定");
  ok->SetDefault(true);
  auto* cancel = Place<TButton>(Form, Bounds(549, 400, 75, 25));
  cancel->SetCaption("取消");
  Form->Show();
  // Comes after Show, as a window has to be visible to take the focus.
  grid->SetFocus();
}

TEST(ViewSheet, DatesGridsTreesAndListsLookAsInTheReferenceSheet) {
  // These settings are global to the program. They are changed before the controls are built,
  // because dates and times are shown through them, and put back before the comparison.
  TFormatSettings saved = FormatSettings;
  FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  FormatSettings.DateSeparator = '-';
  FormatSettings.LongTimeFormat = "hh:nn:ss";
  // Same size as the form, so the sheet covers the screen. Being declared first, the harness also
  // outlives the form.
  THarness H({640, 480});
  auto form = std::make_unique<TForm>(nullptr);
  BuildSheet(form.get());
  H.RunUntilIdle();
  TBitmap shot;
  TPixelDC* screen = ScreenSurface();
  shot.SetSize(screen->DeviceWidth(), screen->DeviceHeight());
  // Copied row by row through ScanLine, so the two surfaces need not lay out their rows in memory
  // alike.
  for (int y = 0; y < shot.Height(); ++y) std::copy_n(screen->ScanLine(y), shot.Width(), shot.ScanLine(y));
  FormatSettings = saved;
  // Glyphs may come out a little differently with another font library version; frames,
  // lines and fills may not: one pixel in 500 may differ clearly.
  ExpectMatchesReference(shot, String(TRAVEL_FIXTURES) + "/platform/ui/views-sheet.png", 500, "views-sheet-actual.png");
}

}  // namespace
