// The operator's roads through the whole program. A scenario test starts the program as
// main does (headless window system, the units started in main's order, the entry
// routine), in a fresh program folder laid out as tools/run lays out its release folder,
// on a desktop database the program makes on its first start; it logs in as "sa" through
// the login dialog and then works only as an operator does: clicks on the navigation list,
// tool buttons, buttons and menu items, typed text and keys, and answers to the message
// boxes (scripted, see Answer). Tests read state to check it, never to set what the
// operator would type.
//
// A road is written as plain sequential code:
//
//   TEST_F(ScenarioTest, SomeRoad) {
//     RunProgram([&] {
//       Navigate("旅游线路");
//       TCustomForm* list = ActiveChild();
//       Click(FindControl(list, "新建"));
//       TypeInto(FieldOf(ActiveChild(), "线路名称"), "九寨沟五日游");
//       Answer(mrOk);  // "保存成功, …"
//       Click(FindControl(ActiveChild(), "保存"));
//     });
//   }
//
// RunProgram logs in, runs the body, takes the screenshot <build>/tests/app/scenarios/
// screens/<test name>[-<n>].png and leaves the program through 文件 → 退出系统.
//
// Modal windows (dialogs, the report chooser, the preview, the designer) run their own
// message loop. What the operator does in one is given to WhileModal before the action
// that opens it:
//
//   WhileModal([&] { Click(FindControl(ActiveForm(), "预览")); }, [&] { Click(printButton); });
//
// The clock stands still unless a helper moves it (each click comes a second after the one
// before); Wait lets timers fire, such as the one after which a preview prepares its pages.
//
// Message boxes and file dialogs are not windows here: their answers are queued with
// Answer, AnswerInput and AnswerFile before the action that asks (Dialogs.Calls() holds
// what was asked). CommandOutput (tests/app/CommandOutput.h) reads exported files back with
// outside programs.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/rtl/DialogService.h"
#include "platform/ui/Harness.h"
#include "tests/app/CommandOutput.h"

class TControl;
class TWinControl;
class TCustomForm;
class TCustomListBox;
class TMenuItem;
class TPopupMenu;
class TDataSet;
class TzrGridcx;

class ScenarioTest : public ::testing::Test {
protected:
  ScenarioTest();
  void SetUp() override;
  void TearDown() override;

  // --- the program ---
  // Starts the program in the folder (units, entry routine), logs in as "sa" with the
  // empty password of a new database, runs Body, saves the screenshot and leaves through
  // the File menu. Returns when the program has ended and its units are finalized, so it
  // can be called again to start the program anew in the same folder.
  void RunProgram(const std::function<void()>& Body);
  // The same, with Login answering the login dialog instead of "sa" (see LogIn); the body
  // runs when the main window shows.
  void RunProgram(const std::function<void()>& Login, const std::function<void()>& Body);
  // In the login dialog: the id and the password typed, 确定 clicked. The run counts as
  // logged in when the program's operator is the last id given here.
  void LogIn(const String& LoginId, const String& Password);
  // The program folder (cfg.ini, the database file travel.mdb, pictures, help pages).
  const std::filesystem::path& Folder() const { return FFolder; }
  // The main window, the active window (a modal dialog while one is open), the active
  // child window of the main window.
  TCustomForm* Main() const;
  TCustomForm* ActiveForm() const;
  TCustomForm* ActiveChild() const;

  // --- finding what the operator sees ---
  // A visible form whose caption or name is Text (the active one first); null: none.
  TCustomForm* FindForm(const String& Text) const;
  // The first showing control under Root (depth first) whose name, caption or hint is Text;
  // captions compare without accelerators ("确定(&O)" is "确定") and surrounding blanks. Fails the test when
  // there is none.
  TControl* FindControl(TWinControl* Root, const String& Text) const;
  // The same, answering null instead of failing.
  TControl* FindControlOrNull(TWinControl* Root, const String& Text) const;
  // The entry field that a label names: the label's focus control, else the nearest
  // showing windowed control to the label's right on the same line.
  TWinControl* FieldOf(TWinControl* Root, const String& LabelCaption) const;
  // The menu item reached by the captions (accelerators such as "(&F)" ignored) or names
  // from the form's main menu; null when there is none.
  TMenuItem* FindMenuItem(TCustomForm* Form, std::initializer_list<String> Path) const;
  // The grid of a list window; the texts of one column (by its caption), top to bottom.
  TzrGridcx* GridOf(TWinControl* Root) const;
  std::vector<String> ColumnTexts(TWinControl* Root, const String& ColumnCaption) const;

  // --- doing what the operator does (each runs the program until it is idle) ---
  void Click(TControl* Control);
  void ClickAt(TControl* Control, TPoint Local);
  void DoubleClickAt(TControl* Control, TPoint Local);
  void RightClickAt(TControl* Control, TPoint Local);
  // The close box in the caption of a window (a dialog's), clicked.
  void ClickCloseBox(TCustomForm* Form);
  // Opens the menus along the path (captions or names) with the mouse and clicks the last
  // item.
  void ClickMenu(TCustomForm* Form, std::initializer_list<String> Path);
  // The same path walked with the keys the menu shows: Alt with the bar item's key, then the
  // key of each item in the popup that opens.
  void PressMenuKeys(TCustomForm* Form, std::initializer_list<String> Path);
  // Clicks the item (caption or name) of the popup menu that Trigger opens (a drop-down
  // button, a right click).
  void ChoosePopupItem(TPopupMenu* Menu, const String& Item, const std::function<void()>& Trigger);
  // The navigation list's row of that caption, clicked.
  void Navigate(const String& RowCaption);
  // The row of a list box whose text is Text, clicked (double-clicked); the check box at
  // the left of a check list's row, clicked.
  void ClickListItem(TCustomListBox* List, const String& Text, bool Double = false);
  void ClickListCheck(TCustomListBox* List, const String& Text);
  // The operator's icon in the administration window (操作员及权限), clicked.
  void ClickOperator(TCustomForm* Operators, const String& Id);
  // Typing into the focused control; keys with modifiers.
  void Type(const String& Text);
  void Key(Word VirtKey, bool Shift = false, bool Ctrl = false, bool Alt = false);
  // Lets the clock run on (timers fire: a preview prepares its pages 50 ms after it opens).
  void Wait(Int64 Ms);
  // Clicks into the field, selects what it holds (Home, Shift+End), types the text.
  void TypeInto(TWinControl* Field, const String& Text);
  // Inside runs while the modal window that Trigger opens waits for input; the test fails
  // when no window waited.
  void WhileModal(const std::function<void()>& Inside, const std::function<void()>& Trigger);
  // Inside runs when a modal window next waits for input after the step running now: a
  // dialog that comes again once its 确定 has ended its modal run (a refused save, the
  // login dialog after the connection settings) waits only after that step; queued there,
  // before the click. The flag turns true once Inside has run.
  std::shared_ptr<bool> WhenModalWaitsAgain(const std::function<void()>& Inside);
  // Answers for the next message box (a modal result or button id), input box, file dialog.
  void Answer(int Result) { Dialogs.Answer(Result); }
  void AnswerInput(bool Ok, const String& Value = String()) { Dialogs.AnswerInput(Ok, Value); }
  void AnswerFile(bool Ok, const std::vector<String>& Files = {}) { Dialogs.AnswerFile(Ok, Files); }
  // The text of the last message box, input box or file dialog that was asked for.
  String LastDialogText() const;
  // 文件 → 备份设置与恢复: File chosen in its file dialog, the answers queued, Button ("备份"
  // or "恢复") clicked, then 取消. Answers the text of the last message box of the run.
  String UseBackupDialog(const String& Button, const String& File, std::initializer_list<int> Answers);
  // The screen as a PNG under <build>/tests/app/scenarios/screens/<Name>.png.
  void Screenshot(const String& Name);

  // One value of a query on the program's database, while the program runs (checks what
  // it stored).
  String DatabaseValue(const String& Sql) const;
  // Every column of the first row of a query, "Name=value" joined by "|", an empty column
  // told apart from a NULL one ("(null)").
  String DatabaseRow(const String& Sql) const;

  THarness H;
  TScriptedDialogService Dialogs;

private:
  // Steps for the loops that wait, run in order; a step queued while another runs goes
  // before the ones queued earlier, so a helper's steps (a menu's popups) come before
  // what the caller queued for the window they open.
  void ThenFirst(std::function<void()> Step);
  // The centre and left edge of the row whose text is Text (scrolled into view).
  bool RowPoint(TCustomListBox* List, const String& Text, TPoint& Centre, int& Left);
  std::deque<std::function<void()>> FSteps;
  std::filesystem::path FFolder;
  int FRuns = 0;
  String FLoginId;
};
