// What the editor tests share: a program folder of the test's own with the desktop
// database prepared as at start-up, the operator "sa" logged in, scripted dialog answers,
// the headless window system and an MDI main window for the editors to open in.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/data/Configer.h"
#include "app/data/Database.h"
#include "app/lists/EditorFrame.h"
#include "app/lists/ListsUnit.h"
#include "app/shell/Operators.h"
#include "app/shell/Program.h"
#include "app/shell/zrProj.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Registry.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"

class EditorTest : public ::testing::Test {
protected:
  EditorTest() : H({1024, 768}) {}
  void SetUp() override {
    Folder = std::filesystem::path(::testing::TempDir()) /
             ("travel-lists-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder / "settings");
    SetProgramFileName((Folder / "travel").string());
    SetRegistryFolder((Folder / "settings").string());
    InitializeDatabaseUnit();
    InitializeProjectUnit();
    Application->ResetTerminated();
    std::ofstream(Folder / "cfg.ini") << "[db]\nproviderIdx=1\ndefaultCon=1\n";
    ASSERT_TRUE(AppDatabase->Connect(TConfiger().GetConnectionString()));
    PrepareDatabase();
    AppOperator->LoginId = "sa";
    Main = std::make_unique<TForm>(nullptr);
    Main->SetBoundsRect(Rect(0, 0, 1024, 768));
    Main->SetFormStyle(fsMDIForm);
    Application->SetMainForm(Main.get());
    Main->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    Main.reset();
    Application->SetMainForm(nullptr);
    FinalizeProjectUnit();
    FinalizeDatabaseUnit();
    SetProgramFileName("");
    std::filesystem::remove_all(Folder);
  }

  TPoint Centre(TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }
  // Clicks the editor's tool button of the action, as the user does.
  void Press(TEditorFrm* Form, TAction* Action) {
    for (int i = 0; i < Form->ToolBar1->ButtonCount(); ++i)
      if (Form->ToolBar1->Buttons(i)->Action() == Action) {
        H.Click(Centre(Form->ToolBar1->Buttons(i)));
        H.RunUntilIdle();
        return;
      }
    ADD_FAILURE() << "no tool button for " << Action->Caption();
  }
  // Clicks into the control and types the text after selecting what it holds.
  void TypeInto(TWinControl* Control, const String& Text) {
    H.Click(Centre(Control));
    H.RunUntilIdle();
    if (auto* edit = dynamic_cast<TCustomEdit*>(Control)) edit->SelectAll();
    if (auto* box = dynamic_cast<TCustomComboBox*>(Control)) box->SelectAll();
    H.Key(VK_DELETE);
    H.Type(Text);
    H.RunUntilIdle();
  }
  static void Exec(const String& Sql) { AppDatabase->ExecSQL(Sql, {}); }
  // The one value of a query ("(none)" without a row).
  static String Value(const String& Sql) {
    AppRecordSet->Open(Sql);
    String v = AppRecordSet->DataSet()->IsEmpty() ? String("(none)") : AppRecordSet->DataSet()->Fields()[0]->AsString();
    AppRecordSet->DataSet()->Close();
    return v;
  }
  std::vector<String> Texts() const {
    std::vector<String> texts;
    for (const TDialogCall& c : Dialogs.Calls()) texts.push_back(c.Text);
    return texts;
  }
  // The state of the editor's actions, as the letters of the enabled ones in tool bar
  // order: N新建 P打印 D删除 S保存 C放弃 F查找 <前一个 >后一个 R刷新 X退出.
  static String Enabled(TEditorFrm* F) {
    String s;
    std::pair<TAction*, char> all[] = {{F->NewAction1, 'N'},  {F->PrintAction1, 'P'}, {F->DeleteAction1, 'D'},
                                       {F->SaveAction1, 'S'}, {F->CancelAction1, 'C'}, {F->FindAction1, 'F'},
                                       {F->PrevAction1, '<'}, {F->NextAction1, '>'},  {F->RefreshAction1, 'R'},
                                       {F->ExitAction1, 'X'}};
    for (auto [a, c] : all)
      if (a->Enabled()) s += c;
    return s;
  }
  static bool AllControlsEnabled(TEditorFrm* F, bool Enabled) {
    for (TControl* c : F->DataControls())
      if (c->Enabled() != Enabled) return false;
    return true;
  }

  THarness H;
  TScriptedDialogService Dialogs;
  std::filesystem::path Folder;
  std::unique_ptr<TForm> Main;
};

// The editor tests with the lists unit started (list windows, print glue, pickers); the
// main window goes before the unit.
class ListsUnitTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    InitializeListsUnit();
  }
  void TearDown() override {
    Main.reset();
    FinalizeListsUnit();
    EditorTest::TearDown();
  }
};

// What ShowEditorNotice shows.
inline String Notice(const String& Text) { return "\r" + Text + "\t"; }
