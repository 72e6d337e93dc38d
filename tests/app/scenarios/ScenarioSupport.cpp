/*
 * Runs the whole program inside a test and works it as an operator would, with clicks and keys
 * aimed at controls found by their text. SetUp lays out one folder per test, so a second
 * RunProgram finds the database the first one left. The program's own loops hold control, so test
 * code runs as steps: ThenFirst puts a step at the front of FSteps and the next waiting loop takes
 * it. A step must therefore be queued before the click that opens the window or popup it serves.
 * DatabaseValue and DatabaseRow check the stored data without going through the windows.
 */
#include "tests/app/scenarios/ScenarioSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <memory>

#include "app/data/Configer.h"
#include "app/data/DataSets.h"
#include "app/data/Database.h"
#include "app/lists/ListsUnit.h"
#include "app/lists/zrDBGrids.h"
#include "app/shell/Login.h"
#include "app/shell/NavList.h"
#include "app/shell/Operators.h"
#include "app/shell/Program.h"
#include "app/shell/zrProj.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSystem.h"
#include "suite/grid/cxGridDBTableView.h"
#include "tests/app/ProgramFolder.h"

namespace fs = std::filesystem;

namespace {
// A caption as the operator reads it: without an accelerator in brackets ("文件(&F)" reads
// "文件"), without other "&" marks and surrounding blanks.
String Plain(const String& Caption) {
  String s = Caption;
  size_t open = s.find("(&");
  // "(&F)" is four characters, so at least four must remain from the bracket on: "A(&F)" has open
  // 1 and size 5 and becomes "A". A caption that does not end in ")" keeps its bracket.
  if (open != String::npos && s.size() >= open + 4 && s.back() == ')') s.erase(open);
  return Trim(StripHotkey(s));
}

// A control without a window is judged by its own flag alone. That is enough in Walk, which never
// goes down into a hidden parent.
bool Showing(TControl* C) {
  if (!C->Visible()) return false;
  auto* w = dynamic_cast<TWinControl*>(C);
  return w == nullptr || w->Showing();
}

TPoint CentreOf(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

// Depth first over the showing controls under Root.
void Walk(TWinControl* Root, const std::function<bool(TControl*)>& Visit) {
  for (int i = 0; i < Root->ControlCount(); ++i) {
    TControl* c = Root->Controls(i);
    // Skipping a hidden control skips everything inside it too, so a control on a hidden page is
    // not found even if its own flag says visible.
    if (!Showing(c)) continue;
    if (Visit(c)) return;
    if (auto* w = dynamic_cast<TWinControl*>(c)) Walk(w, Visit);
  }
}
}  // namespace

ScenarioTest::ScenarioTest() : H({1024, 768}) {}

void ScenarioTest::SetUp() {
  // The process id and the test name keep test processes that run at the same time out of each
  // other's folders.
  FFolder = fs::path(::testing::TempDir()) / ("travel-scenario-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // A failed test leaves its folder behind, and an old database in it would change what this test
  // sees.
  fs::remove_all(FFolder);
  LayOutProgramFolder(FFolder);
  fs::create_directories(TRAVEL_SCREENS);
}

void ScenarioTest::TearDown() {
  EXPECT_TRUE(Dialogs.Failures().empty()) << "unexpected dialog: "
                                          << (Dialogs.Failures().empty() ? "" : Dialogs.Failures().front());
  // An answer left over means a question the test expected was not asked, even if all its other
  // checks passed.
  EXPECT_EQ(Dialogs.Pending(), 0u) << "answers queued but never asked for";
  SetProgramFileName("");
  if (!HasFailure()) fs::remove_all(FFolder);
}

void ScenarioTest::ThenFirst(std::function<void()> Step) {
  // The latest step runs first: after queuing A and then B, the next wait runs B and the one after
  // it A. This lets a running step put its follow-up ahead of what is already waiting.
  FSteps.push_front(std::move(Step));
  // One forwarder per step: whichever wait comes next runs the step at the front.
  H.Then([this] {
    // FSteps can be cleared while forwarders are still registered; those find nothing to do here.
    if (FSteps.empty()) return;
    // Taken off the queue before it runs, because the step may push others to the front; a pop
    // afterwards would remove one of those instead.
    auto step = std::move(FSteps.front());
    FSteps.pop_front();
    step();
  });
}

void ScenarioTest::RunProgram(const std::function<void()>& Body) {
  RunProgram([this] { LogIn("sa", ""); }, Body);
}

void ScenarioTest::LogIn(const String& LoginId, const String& Password) {
  auto* login = dynamic_cast<TLoginFrm*>(Screen->ActiveCustomForm());
  if (login == nullptr) {
    ADD_FAILURE() << "the login dialog is not shown";
    return;
  }
  // Kept for RunProgram, which compares it with the operator logged in once the main window waits.
  FLoginId = LoginId;
  TypeInto(login->edtLoginId1, LoginId);
  TypeInto(login->edtPassword1, Password);
  Click(FindControl(login, "确定"));
}

void ScenarioTest::RunProgram(const std::function<void()>& Login, const std::function<void()>& Body) {
  // Counts the runs within one test, so the second run's final picture gets "-2" after the test
  // name and does not overwrite the first.
  const int run = ++FRuns;
  const String shot = String(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                      (run > 1 ? "-" + std::to_string(run) : String());
  // main's order: the units, then the entry routine; the steps below run when its loops
  // wait (the login dialog first, then the main window's loop).
  Application->ResetTerminated();
  InitializeProgramUnits();
  bool loggedIn = false, bodyRan = false;
  FSteps.clear();
  // The body is queued from inside the login step and before Login() is called, so steps that
  // Login() queues itself go in front of the body and run first.
  ThenFirst([&] {
    // Queued in order at the front: the body runs after the login step.
    ThenFirst([&] {
      bodyRan = true;
      // Read before Body(), which may log out, close the main window or change the operator.
      loggedIn = AppOperator->LoginId == FLoginId && Main() != nullptr && Main()->Visible();
      Body();
      Screenshot(shot);
      // An ASSERT that fails in Body() leaves only that function, so the program is still closed
      // from here. Questions asked on leaving need their answers queued by the body, such as mrNo
      // for unsaved typing.
      if (Main() != nullptr && Main()->Visible()) ClickMenu(Main(), {"文件", "退出系统"});
    });
    FLoginId.clear();
    Login();
  });
  // Stays -1 when an exception ends the run, so the check of the exit code fails as well.
  int code = -1;
  try {
    code = ::RunProgram();
  } catch (const Exception& e) {
    ADD_FAILURE() << "the program failed: " << e.Message();
  }
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(loggedIn);
  EXPECT_TRUE(bodyRan);
  // Steps that never ran refer to locals of this call and must be gone before it returns.
  FSteps.clear();
  FinalizeProgramUnits();
}

TCustomForm* ScenarioTest::Main() const { return Application->MainForm(); }
TCustomForm* ScenarioTest::ActiveForm() const { return Screen->ActiveCustomForm(); }
TCustomForm* ScenarioTest::ActiveChild() const { return Main() != nullptr ? Main()->ActiveMDIChild() : nullptr; }

TCustomForm* ScenarioTest::FindForm(const String& Text) const {
  TCustomForm* active = ActiveForm();
  // The active form is tried first, so it wins when several visible forms share a caption.
  if (active != nullptr && active->Visible() && (active->Caption() == Text || active->Name() == Text)) return active;
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* f = Screen->CustomForms(i);
    if (f->Visible() && (f->Caption() == Text || f->Name() == Text)) return f;
  }
  return nullptr;
}

TControl* ScenarioTest::FindControlOrNull(TWinControl* Root, const String& Text) const {
  if (Root == nullptr) return nullptr;
  TControl* found = nullptr;
  Walk(Root, [&](TControl* c) {
    // The name must match exactly, while caption and hint are compared as Plain reads them:
    // "保存(&S)" is found as "保存". Empty captions and hints are passed over.
    if (c->Name() == Text || (!c->Caption().empty() && Plain(c->Caption()) == Text) ||
        (!c->Hint().empty() && Plain(c->Hint()) == Text))
      found = c;
    return found != nullptr;
  });
  return found;
}

TControl* ScenarioTest::FindControl(TWinControl* Root, const String& Text) const {
  TControl* c = FindControlOrNull(Root, Text);
  // The failure is recorded here and null goes back; Click ignores null, so the test runs on to
  // its later checks.
  if (c == nullptr)
    ADD_FAILURE() << "no control \"" << Text << "\" in " << (Root != nullptr ? Root->Name() : String("(none)"));
  return c;
}

TWinControl* ScenarioTest::FieldOf(TWinControl* Root, const String& LabelCaption) const {
  TControl* label = nullptr;
  Walk(Root, [&](TControl* c) {
    if ((dynamic_cast<TCustomLabel*>(c) != nullptr) && Plain(c->Caption()) == LabelCaption) label = c;
    return label != nullptr;
  });
  if (label == nullptr) {
    ADD_FAILURE() << "no label \"" << LabelCaption << "\"";
    return nullptr;
  }
  // A label tied to a field settles the matter; position counts only for labels without such a
  // tie.
  if (auto* l = dynamic_cast<TCustomLabel*>(label); l != nullptr && l->FocusControl() != nullptr) return l->FocusControl();
  // The nearest entry control to the label's right whose height overlaps the label's line.
  const TRect lr = label->BoundsRect();
  // Screen coordinates, because a candidate may sit in a nested panel whose origin differs from
  // the label's.
  const TPoint lo = label->ClientToScreen({0, 0});
  TWinControl* best = nullptr;
  int bestDistance = INT_MAX;
  Walk(label->Parent(), [&](TControl* c) {
    auto* w = dynamic_cast<TWinControl*>(c);
    // Only controls the Tab key stops at count as entry fields, which leaves out plain containers.
    if (w == nullptr || !w->TabStop()) return false;
    TPoint o = c->ClientToScreen({0, 0});
    // The two heights must overlap: a label at 100 with height 16 and a field at 96 with height 24
    // share a line, since 96 < 116 and 120 > 100.
    bool sameLine = o.Y < lo.Y + lr.Height() && o.Y + c->Height() > lo.Y;
    // Measured from left edge to left edge, so a field that starts at or before the label's left
    // edge is never taken.
    int distance = o.X - lo.X;
    if (sameLine && distance > 0 && distance < bestDistance) {
      best = w;
      bestDistance = distance;
    }
    // Never stops early, since a later control may be nearer. At equal distance the first one
    // found stays.
    return false;
  });
  if (best == nullptr) ADD_FAILURE() << "no field beside \"" << LabelCaption << "\"";
  return best;
}

// Gives null without a test failure when an item is missing, so a test can use it to check that an
// item is absent. MenuPath, used for clicking, does record a failure.
TMenuItem* ScenarioTest::FindMenuItem(TCustomForm* Form, std::initializer_list<String> Path) const {
  auto* bar = Form != nullptr ? dynamic_cast<TMainMenu*>(Form->Menu()) : nullptr;
  if (bar == nullptr) return nullptr;
  std::vector<TMenuItem*> items = bar->BarItems();
  TMenuItem* found = nullptr;
  for (const String& caption : Path) {
    found = nullptr;
    for (TMenuItem* i : items)
      if (i->Visible() && (Plain(i->Caption()) == caption || i->Name() == caption)) {
        found = i;
        break;
      }
    if (found == nullptr) return nullptr;
    items.clear();
    for (int k = 0; k < found->Count(); ++k) items.push_back(found->Items(k));
  }
  return found;
}

TzrGridcx* ScenarioTest::GridOf(TWinControl* Root) const {
  TzrGridcx* grid = nullptr;
  if (Root != nullptr)
    Walk(Root, [&](TControl* c) {
      grid = dynamic_cast<TzrGridcx*>(c);
      return grid != nullptr;
    });
  if (grid == nullptr) ADD_FAILURE() << "no grid in " << (Root != nullptr ? Root->Name() : String("(none)"));
  return grid;
}

// An empty result stands for a grid without rows, but also for a missing grid or column; in those
// two cases a failure has been recorded.
std::vector<String> ScenarioTest::ColumnTexts(TWinControl* Root, const String& ColumnCaption) const {
  std::vector<String> texts;
  TzrGridcx* grid = GridOf(Root);
  if (grid == nullptr) return texts;
  TcxGridDBTableView* view = grid->View();
  int index = -1;
  for (int i = 0; i < view->ColumnCount(); ++i)
    if (view->Columns(i)->Caption() == ColumnCaption) index = i;
  if (index < 0) {
    ADD_FAILURE() << "no column \"" << ColumnCaption << "\"";
    return texts;
  }
  for (int r = 0; r < grid->RowCount(); ++r) texts.push_back(view->ViewData()->Records(r)->DisplayTexts(index));
  return texts;
}

void ScenarioTest::ClickAt(TControl* Control, TPoint Local) {
  if (Control == nullptr) return;
  // Apart in time from the click before, so that two clicks never make a double click.
  H.Advance(1000);
  H.Click(Control->ClientToScreen(Local));
  // Returns once the input has been worked off, so the caller can check the result on its next
  // line.
  H.RunUntilIdle();
}

void ScenarioTest::Click(TControl* Control) {
  if (Control == nullptr) return;
  ClickAt(Control, {Control->Width() / 2, Control->Height() / 2});
}

void ScenarioTest::DoubleClickAt(TControl* Control, TPoint Local) {
  if (Control == nullptr) return;
  H.Advance(1000);
  H.DoubleClick(Control->ClientToScreen(Local));
  H.RunUntilIdle();
}

void ScenarioTest::ClickCloseBox(TCustomForm* Form) {
  const TRect r = Form->BoundsRect();
  // The width outside the client area, halved, is one border: 408 wide with a client width of 400
  // gives 4.
  const int frame = (Form->Width() - Form->ClientWidth()) / 2;
  H.Advance(1000);
  // The box is the rightmost in the caption bar, so the point lies half a button in from the right
  // border and half a caption down from the top one.
  H.Click({r.Right - frame - 2 - GetSystemMetrics(SM_CXSIZE) / 2, r.Top + frame + GetSystemMetrics(SM_CYCAPTION) / 2});
  H.RunUntilIdle();
}

void ScenarioTest::RightClickAt(TControl* Control, TPoint Local) {
  if (Control == nullptr) return;
  H.Advance(1000);
  H.Click(Control->ClientToScreen(Local), mbRight);
  H.RunUntilIdle();
}

namespace {

// Every item along a path of captions or names from a form's menu bar down; empty (with a
// failure) when one is missing.
std::vector<TMenuItem*> MenuPath(TCustomForm* Form, const std::vector<String>& Path) {
  std::vector<TMenuItem*> items;
  auto* bar = Form != nullptr ? dynamic_cast<TMainMenu*>(Form->Menu()) : nullptr;
  std::vector<TMenuItem*> level = bar != nullptr ? bar->BarItems() : std::vector<TMenuItem*>{};
  for (const String& caption : Path) {
    TMenuItem* found = nullptr;
    for (TMenuItem* i : level)
      if (i->Visible() && (Plain(i->Caption()) == caption || i->Name() == caption)) found = i;
    if (found == nullptr) {
      ADD_FAILURE() << "no menu item \"" << caption << "\"";
      // Not the part of the path found so far: callers take an empty result as "do nothing".
      return {};
    }
    items.push_back(found);
    level.clear();
    for (int k = 0; k < found->Count(); ++k) level.push_back(found->Items(k));
  }
  return items;
}

}  // namespace

void ScenarioTest::PressMenuKeys(TCustomForm* Form, std::initializer_list<String> Path) {
  const std::vector<TMenuItem*> items = MenuPath(Form, std::vector<String>(Path));
  if (items.empty()) return;
  // The key an item shows: the letter after its "&".
  std::vector<String> keys;
  for (TMenuItem* i : items) {
    const String shown = i->ShownCaption();
    const size_t amp = shown.find('&');
    // An "&" at the very end has no letter after it and counts as no key.
    if (amp == String::npos || amp + 1 >= shown.size()) {
      ADD_FAILURE() << "menu item \"" << shown << "\" shows no key";
      return;
    }
    // Lower case, so "&F" is typed as "f". The cast matters because tolower is undefined for
    // negative char values, which bytes of Chinese text can be.
    keys.push_back(String(1, char(std::tolower(static_cast<unsigned char>(shown[amp + 1])))));
  }
  // Typed ahead: the popups that open take the keys waiting for them.
  H.Advance(1000);
  // Alt is held for the first key only, the one that opens the bar item; the popups take plain
  // letters.
  H.KeyDown(VK_MENU);
  H.Type(keys[0]);
  H.KeyUp(VK_MENU);
  for (size_t k = 1; k < keys.size(); ++k) H.Type(keys[k]);
  H.RunUntilIdle();
}

void ScenarioTest::ClickMenu(TCustomForm* Form, std::initializer_list<String> Path) {
  const std::vector<TMenuItem*> items = MenuPath(Form, std::vector<String>(Path));
  if (items.empty()) return;
  // The bar item opens its popup; each popup's loop clicks the next item when it waits.
  std::function<void(size_t)> clickLevel = [&, items](size_t At) {
    TRect r;
    if (!GetMenuItemRect(items[At], r)) {
      ADD_FAILURE() << "menu item \"" << items[At]->Caption() << "\" does not show";
      // Escape closes the popup, whose loop would otherwise go on waiting for a choice.
      H.Key(VK_ESCAPE);
      return;
    }
    // Queued before the click below, because the popup's loop starts while that click is handled.
    // For 文件, 退出系统 level 0 queues level 1, and level 1 queues nothing more.
    if (At + 1 < items.size()) ThenFirst([clickLevel, At] { clickLevel(At + 1); });
    H.MoveTo(CentreOf(r));
    H.Click(CentreOf(r));
  };
  H.Advance(1000);
  clickLevel(0);
  H.RunUntilIdle();
}

void ScenarioTest::ChoosePopupItem(TPopupMenu* Menu, const String& Item, const std::function<void()>& Trigger) {
  TMenuItem* item = nullptr;
  if (Menu != nullptr)
    for (int i = 0; i < Menu->Items()->Count(); ++i) {
      TMenuItem* m = Menu->Items()->Items(i);
      // Looked up before the menu opens, so the item must already be visible at that time.
      if (m->Visible() && (Plain(m->Caption()) == Item || m->Name() == Item)) item = m;
    }
  if (item == nullptr) {
    ADD_FAILURE() << "no item \"" << Item << "\" in the menu";
    return;
  }
  // Shared, because the step can remain queued after this call has returned.
  auto state = std::make_shared<int>(0);
  ThenFirst([this, state, item] {
    if (*state == 2) return;
    *state = 1;
    TRect r;
    if (!GetMenuItemRect(item, r)) {
      ADD_FAILURE() << "menu item \"" << item->Caption() << "\" does not show";
      H.Key(VK_ESCAPE);
      return;
    }
    H.MoveTo(CentreOf(r));
    H.Click(CentreOf(r));
  });
  Trigger();
  // Trigger() has returned and no loop took the step. Marking it given up keeps it from clicking
  // at some later wait.
  if (*state == 0) {
    *state = 2;
    ADD_FAILURE() << "the menu did not open";
  }
}

bool ScenarioTest::RowPoint(TCustomListBox* List, const String& Text, TPoint& Centre, int& Left) {
  if (List == nullptr) return false;
  int index = -1;
  for (int i = 0; i < List->Items()->Count(); ++i)
    if (Plain(List->Items()->Strings(i)) == Text) index = i;
  if (index < 0) {
    ADD_FAILURE() << "no row \"" << Text << "\" in " << List->Name();
    return false;
  }
  if (index < List->TopIndex()) List->SetTopIndex(index);
  TRect r = List->ItemRect(index);
  Centre = CentreOf(r);
  Left = r.Left;
  return true;
}

void ScenarioTest::ClickListItem(TCustomListBox* List, const String& Text, bool Double) {
  TPoint p;
  int left = 0;
  if (!RowPoint(List, Text, p, left)) return;
  if (Double) DoubleClickAt(List, p);
  else ClickAt(List, p);
}

void ScenarioTest::ClickListCheck(TCustomListBox* List, const String& Text) {
  TPoint p;
  int left = 0;
  // Aims six pixels in from the row's left edge, where ClickListItem takes the centre of the row.
  if (RowPoint(List, Text, p, left)) ClickAt(List, {left + 6, p.Y});
}

void ScenarioTest::Navigate(const String& RowCaption) { ClickListItem(GlobalNavList(), RowCaption); }

void ScenarioTest::Type(const String& Text) {
  H.Type(Text);
  H.RunUntilIdle();
}

void ScenarioTest::Key(Word VirtKey, bool Shift, bool Ctrl, bool Alt) {
  H.Key(VirtKey, Shift, Ctrl, Alt);
  H.RunUntilIdle();
}

void ScenarioTest::Wait(Int64 Ms) {
  H.Advance(Ms);
  H.RunUntilIdle();
}

void ScenarioTest::TypeInto(TWinControl* Field, const String& Text) {
  if (Field == nullptr) return;
  Click(Field);
  // Home, then Shift+End, selects the line the caret is in and Delete empties it, so Text replaces
  // the old content and is not added to it.
  Key(VK_HOME);
  Key(VK_END, true);
  Key(VK_DELETE);
  Type(Text);
}

// For a Trigger that returns only after its window has closed: Inside runs in the middle of it,
// while the window waits, and has to bring about the closing.
void ScenarioTest::WhileModal(const std::function<void()>& Inside, const std::function<void()>& Trigger) {
  // 0: waiting for a window, 1: ran, 2: given up (the step does nothing at a later wait).
  auto state = std::make_shared<int>(0);
  ThenFirst([state, Inside] {
    if (*state == 2) return;
    *state = 1;
    Inside();
  });
  Trigger();
  if (*state == 0) {
    *state = 2;
    ADD_FAILURE() << "no window waited for input";
  }
}

// Only queues Inside and returns at once. Nothing fails if no window waits again, so the caller
// must check the returned flag.
std::shared_ptr<bool> ScenarioTest::WhenModalWaitsAgain(const std::function<void()>& Inside) {
  auto ran = std::make_shared<bool>(false);
  ThenFirst([ran, Inside] {
    *ran = true;
    Inside();
  });
  return ran;
}

String ScenarioTest::LastDialogText() const {
  return Dialogs.Calls().empty() ? String() : Dialogs.Calls().back().Text;
}

void ScenarioTest::Screenshot(const String& Name) { H.SaveScreen(String(TRAVEL_SCREENS) + "/" + Name + ".png"); }

String ScenarioTest::UseBackupDialog(const String& Button, const String& File, std::initializer_list<int> Answers) {
  String told;
  WhileModal(
      [&] {
        TCustomForm* dialog = ActiveForm();
        ASSERT_EQ(dialog->Caption(), "备份设置与恢复");
        // The answers are queued before the button is clicked, as the questions come up during the
        // click. TearDown reports those not used.
        AnswerFile(true, {File});
        for (int a : Answers) Answer(a);
        Click(FindControl(dialog, Button));
        // Read before 取消 is clicked, so a message shown on closing could not take its place.
        told = LastDialogText();
        Click(FindControl(dialog, "取消"));
      },
      [&] { ClickMenu(Main(), {"文件", "备份设置与恢复"}); });
  return told;
}

String ScenarioTest::DatabaseValue(const String& Sql) const {
  TRecordSet rs;
  // "(none)" stands for a query without a row. A count(*) has a row even for an empty table and so
  // reads "0".
  if (rs.Open(Sql) <= 0) return "(none)";
  return rs.DataSet()->Fields()[0]->AsString();
}

void ScenarioTest::ClickOperator(TCustomForm* Operators, const String& Id) {
  auto* icons = dynamic_cast<TListView*>(Operators->FindComponent("ListView1"));
  ASSERT_NE(icons, nullptr);
  for (int i = 0; i < icons->Items()->Count(); ++i)
    if (icons->Items()->Item(i)->Caption() == Id) {
      // The rectangle is in the list's own coordinates, which is what ClickAt expects.
      const TRect r = icons->Items()->Item(i)->DisplayRect(drBounds);
      ClickAt(icons, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
      return;
    }
  ADD_FAILURE() << "no operator " << Id << " listed";
}

String ScenarioTest::DatabaseRow(const String& Sql) const {
  TRecordSet rs;
  if (rs.Open(Sql) <= 0) return "(none)";
  String row;
  const auto& fields = rs.DataSet()->Fields();
  // Builds text such as "A=1|B=(null)", in which a null field can be told from an empty one, "B=".
  for (int i = 0; i < fields.Count(); ++i)
    row += (i == 0 ? "" : "|") + fields[i]->FieldName() + "=" + (fields[i]->IsNull() ? String("(null)") : fields[i]->AsString());
  return row;
}
