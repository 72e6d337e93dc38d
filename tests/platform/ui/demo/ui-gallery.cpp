// Every standard control of the window system on one form, in a real window (SDL under a
// virtual X server) or headless. Once the loop has settled, the program works the controls
// through the window system's input queue like a user (picks from a combo box, switches a
// tab, moves a track bar, ticks a list item, expands a tree node, types into a memo, steps
// an up-down), prints what the controls hold afterwards, saves the screen and quits.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Headless.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/SdlBackend.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/TreeView.h"

#include "tests/platform/ui/demo/DemoKit.h"

namespace {

using namespace demo;

// Takes a point in the control's own client area and gives its screen position, which is what
// Click needs.
TPoint At(TControl* C, int X, int Y) { return C->ClientToScreen({X, Y}); }

// Builds the form, queues the script, lets RunSteps drive it and prints the outcome. A bad
// argument throws before any window exists, and demo::Main turns that into a message.
int Run(int argc, char** argv) {
  String screenshot;
  for (int i = 1; i < argc; ++i) {
    String a = argv[i];
    // A trailing --screenshot with no file name fails the bound test and ends in the usage error.
    if (a == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
    else throw EInvalidOperation("Usage: ui-gallery [--screenshot FILE]");
  }
  InstallBackend(MakeBackend("Travel office - controls", {1000, 720}));

  auto* form = Application->CreateForm<TForm>();
  form->SetCaption("控件一览 - Controls");
  // Ends at 990 by 710, so the whole form fits the 1000 by 720 screen and every click target can
  // be reached.
  form->SetBoundsRect(Bounds(10, 10, 980, 700));

  auto* menu = new TMainMenu(form);
  for (const char* caption : {"&File", "&Edit", "&Help"}) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    auto* sub = new TMenuItem(form);
    sub->SetCaption("&Open...");
    item->Add(sub);
    menu->Items()->Add(item);
  }
  form->SetMenu(menu);

  auto* tools = Make<TToolBar>(form, Bounds(0, 0, 100, 26));
  tools->SetShowCaptions(true);
  for (const char* caption : {"New", "Save", "Print"}) {
    auto* b = new TToolButton(form);
    b->SetParent(tools);
    b->SetCaption(caption);
  }
  auto* status = Make<TStatusBar>(form, Bounds(0, 0, 100, 20));
  status->Panels()->Add()->SetText("操作员: sa");
  status->Panels()->Add()->SetText("Ready");
  status->Panels()->Items(0)->SetWidth(200);

  // Left column: text and list controls.
  auto* text = Make<TGroupBox>(form, Bounds(8, 34, 310, 560), "Text and lists");
  Make<TLabel>(text, Bounds(10, 22, 60, 18), "Edit:");
  Make<TEdit>(text, Bounds(80, 20, 210, 22))->SetText("桂林山水");
  Make<TLabel>(text, Bounds(10, 50, 60, 18), "Mask:");
  auto* mask = Make<TMaskEdit>(text, Bounds(80, 48, 210, 22));
  // Set before the text, so that the digits are fitted into the mask: four, two and two with
  // dashes between.
  mask->SetEditMask("0000-00-00;1;_");
  mask->SetText("20261212");
  Make<TLabel>(text, Bounds(10, 78, 60, 18), "Combo:");
  auto* combo = Make<TComboBox>(text, Bounds(80, 76, 210, 22));
  combo->SetStyle(csDropDownList);
  for (const char* s : {"北京", "上海", "广州", "Lijiang"}) combo->Items()->Add(s);
  // The script starts from this first entry: two Downs move it from index 0 to 2, the third name.
  combo->SetItemIndex(0);
  auto* memo = Make<TMemo>(text, Bounds(10, 106, 280, 90));
  memo->SetScrollBars(ssVertical);
  // The added line ends with a break, which leaves an empty last line for the script to type into.
  memo->Lines()->Add("Tour notes:");
  auto* list = Make<TListBox>(text, Bounds(10, 204, 135, 110));
  for (const char* s : {"Hotels", "Restaurants", "Coaches", "Guides", "Tickets", "Visas", "Flights"}) list->Items()->Add(s);
  list->SetItemIndex(1);
  auto* checks = Make<TCheckListBox>(text, Bounds(155, 204, 135, 110));
  for (const char* s : {"Passport", "Visa", "Insurance"}) checks->Items()->Add(s);
  // Ticked from the start; the script adds the third item, so the final report should read
  // ticked=101.
  checks->SetChecked(0, true);
  Make<TStaticText>(text, Bounds(10, 324, 280, 20), "Static text with a frame")->SetBorderStyle(sbsSunken);
  auto* radios = Make<TRadioGroup>(text, Bounds(10, 352, 280, 70), "Transport");
  radios->SetColumns(3);
  for (const char* s : {"Rail", "Air", "Coach"}) radios->Items()->Add(s);
  radios->SetItemIndex(0);
  Make<TCheckBox>(text, Bounds(10, 432, 130, 20), "Insured")->SetChecked(true);
  Make<TRadioButton>(text, Bounds(150, 432, 130, 20), "Single")->SetChecked(true);
  Make<TButton>(text, Bounds(10, 462, 85, 26), "&Button");
  Make<TBitBtn>(text, Bounds(105, 462, 85, 26))->SetKind(bkOK);
  auto* speed = Make<TSpeedButton>(text, Bounds(200, 462, 85, 26), "Speed");
  // A speed button stays down only when it belongs to a group, so the group index comes before
  // SetDown.
  speed->SetGroupIndex(1);
  speed->SetDown(true);
  auto* spinEdit = Make<TEdit>(text, Bounds(10, 500, 60, 22));
  auto* updown = Make<TUpDown>(text, Bounds(70, 500, 17, 22));
  updown->SetMax(10);
  updown->SetAssociate(spinEdit);
  // One click on the up arrow later should take this from 3 to 4.
  updown->SetPosition(3);

  // Middle column: pages, grid, pickers, ranges, shapes.
  auto* pages = Make<TPageControl>(form, Bounds(326, 34, 330, 250));
  // The order of the captions fixes the page indexes used below: 0 for the grid, 1 for the
  // calendar, 2 for the shapes.
  for (const char* caption : {"Grid", "Calendar", "Shapes"}) {
    auto* sheet = new TTabSheet(form);
    sheet->SetPageControl(pages);
    sheet->SetCaption(caption);
  }
  auto* grid = Make<TStringGrid>(pages->Pages(0), Bounds(4, 4, 314, 210));
  grid->SetColCount(4);
  grid->SetRowCount(8);
  const char* heads[] = {"", "Route", "Days", "Price"};
  for (int c = 0; c < 4; ++c) grid->SetCells(c, 0, heads[c]);
  // Row 0 holds the headings, so data starts at 1. Row 1 gets 桂林, 3 days and 950; row 7 gets 桂林, 9
  // days and 1250.
  for (int r = 1; r < 8; ++r) {
    grid->SetCells(0, r, std::to_string(r));
    grid->SetCells(1, r, r % 2 ? "桂林" : "Dali");
    grid->SetCells(2, r, std::to_string(2 + r));
    grid->SetCells(3, r, std::to_string(900 + 50 * r));
  }
  Make<TMonthCalendar>(pages->Pages(1), Bounds(4, 4, 250, 212))->SetDate(EncodeDate(2026, 12, 12));
  auto* shapes = pages->Pages(2);
  Make<TShape>(shapes, Bounds(10, 10, 80, 60))->SetShape(stEllipse);
  Make<TShape>(shapes, Bounds(100, 10, 80, 60))->SetShape(stRoundRect);
  Make<TBevel>(shapes, Bounds(190, 10, 100, 60));
  auto* paint = Make<TPaintBox>(shapes, Bounds(10, 80, 280, 60));
  // The handler runs later, from the loop, so it keeps its own copy of the pointer instead of a
  // reference to a local.
  paint->OnPaint = [paint](TObject*) {
    TCanvas* c = paint->Canvas();
    c->Brush()->SetColor(clTeal);
    c->FillRect(Rect(0, 0, paint->Width(), paint->Height()));
    c->Font()->SetColor(clWhite);
    c->TextOut(8, 20, "Paint box");
  };
  Make<TLabel>(form, Bounds(330, 296, 60, 18), "Date:");
  auto* picker = Make<TDateTimePicker>(form, Bounds(400, 292, 150, 22));
  picker->SetDate(EncodeDate(2026, 12, 12));
  auto* track = Make<TTrackBar>(form, Bounds(326, 322, 330, 40));
  track->SetMax(10);
  // Leaves room on the left for the script's click at x = 10: one page down gives 1, then two
  // Rights give 3.
  track->SetPosition(2);
  track->SetPageSize(1);
  auto* progress = Make<TProgressBar>(form, Bounds(326, 370, 330, 18));
  progress->SetPosition(60);
  Make<TScrollBar>(form, Bounds(326, 396, 330, 17));
  auto* panel = Make<TPanel>(form, Bounds(326, 420, 330, 174), "");
  auto* left = Make<TPanel>(panel, Bounds(0, 0, 120, 100), "Left pane");
  left->SetAlign(alLeft);
  // The splitter sits at x = 120, right after the left pane, so it docks between that pane and the
  // client pane, which takes the remaining width.
  Make<TSplitter>(panel, Bounds(120, 0, 4, 100))->SetAlign(alLeft);
  Make<TPanel>(panel, Bounds(124, 0, 100, 100), "Client pane")->SetAlign(alClient);

  // Right column: tree and list views.
  auto* tree = Make<TTreeView>(form, Bounds(664, 34, 300, 250));
  TTreeNode* china = tree->Items()->Add(nullptr, "中国");
  for (const char* s : {"广西", "云南", "四川"}) tree->Items()->AddChild(china, s);
  TTreeNode* abroad = tree->Items()->Add(nullptr, "Abroad");
  tree->Items()->AddChild(abroad, "Japan");
  // Only selected here, not expanded; the script does the expanding, and the report checks it.
  china->SetSelected(true);
  auto* view = Make<TListView>(form, Bounds(664, 292, 300, 302));
  view->SetViewStyle(vsReport);
  for (const char* caption : {"Group", "Route", "Date"}) {
    TListColumn* column = view->Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(90);
  }
  // The caption fills the first column and the sub-items the other two: i = 1 gives T101, 桂林,
  // 2026-12-11, and i = 6 gives T106, Dali, 2026-12-16.
  for (int i = 1; i <= 6; ++i) {
    TListItem* item = view->Items()->Add();
    item->SetCaption("T" + std::to_string(100 + i));
    item->SubItems()->Add(i % 2 ? "桂林" : "Dali");
    item->SubItems()->Add("2026-12-" + std::to_string(10 + i));
  }
  form->Show();

  // The steps capture locals by reference, which holds because RunSteps finishes before this
  // function returns. Input is split into steps so that the loop handles one batch before the next
  // step relies on its effect, such as an open list or a moved focus.
  std::deque<std::function<void()>> steps;
  steps.push_back([&] {
    Click(At(combo, combo->Width() - 8, combo->Height() / 2));  // drops the list
  });
  steps.push_back([&] {
    // The list opened by the previous step takes these keys; Return accepts the choice and closes
    // it, so the memo click that follows is not spent on closing the list.
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RETURN);
    Click(At(memo, 40, 60));
    Key(VK_END, true);  // the empty line after the one added
    Type("day one");
  });
  steps.push_back([&] {
    // The second tab; a click beside the track bar's thumb steps one page (of 1) towards
    // the click, then two steps to the right; the third list item ticked.
    TRect tab = pages->TabRect(1);
    Click(At(pages, (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    Click(At(track, 10, track->Height() / 2));
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    TRect item;
    // The list box writes the rectangle of item 2 through the pointer, in its own client
    // coordinates, hence the conversion by At.
    checks->Perform(LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    // Seven pixels in from the item's left edge lies on the tick box, not on the text, where a
    // click would merely select.
    Click(At(checks, item.Left + 7, (item.Top + item.Bottom) / 2));
  });
  steps.push_back([&] {
    // With true the rectangle covers just the node's text, so its centre misses the expand button.
    // The click also moves the focus to the tree, which the Right key needs.
    TRect r = china->DisplayRect(true);
    Click(At(tree, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    Key(VK_RIGHT);  // expands the selected node
    // The control is 22 high, so y = 4 falls in its upper half.
    Click(At(updown, updown->Width() / 2, 4));  // the up arrow
  });
  // A step of its own, so the picture is taken after the previous input has been handled.
  // Terminate must come last, since RunSteps does not leave the loop merely because the steps have
  // run out.
  steps.push_back([&] {
    if (!screenshot.empty()) ScreenSurface()->SaveToPNG(screenshot);
    Application->Terminate();
  });
  RunSteps(steps);

  // When all the input lands, this reads combo=广州 page=1 track=3 ticked=101 expanded=1 updown=4.
  std::printf("combo=%s page=%d track=%d ticked=%d%d%d expanded=%d updown=%d\n", combo->Text().c_str(),
              pages->ActivePageIndex(), track->Position(), checks->Checked(0) ? 1 : 0, checks->Checked(1) ? 1 : 0,
              checks->Checked(2) ? 1 : 0, china->Expanded() ? 1 : 0, updown->Position());
  // Prints the last line, expected to be "day one"; the bar marks its end, so an empty line or
  // trailing blanks show up.
  std::printf("memo=%s|\n", memo->Lines()->Strings(memo->Lines()->Count() - 1).c_str());
  return 0;
}

}  // namespace

// An Exception thrown by Run leaves the exit code at 1; a completed run returns 0 whatever the
// controls hold, so a caller has to compare the printed lines.
int main(int argc, char** argv) { return demo::Main("ui-gallery", argc, argv, Run); }
