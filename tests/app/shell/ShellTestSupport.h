// What the shell's window tests share: a program folder of the test's own (cfg.ini, the
// desktop database file, the settings store), the database unit, scripted dialog answers
// and the headless window system.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/data/Configer.h"
#include "app/data/Database.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Registry.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"

class ShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = std::filesystem::path(::testing::TempDir()) /
             ("travel-shell-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder / "settings");
    SetProgramFileName((Folder / "travel").string());
    SetRegistryFolder((Folder / "settings").string());
    InitializeDatabaseUnit();
    Application->ResetTerminated();
  }
  void TearDown() override {
    FinalizeDatabaseUnit();
    SetProgramFileName("");
    std::filesystem::remove_all(Folder);
  }

  // cfg.ini of the desktop edition: the database file beside the program.
  void WriteDesktopConfig() { WriteConfig("[db]\nproviderIdx=1\ndefaultCon=1\n"); }
  void WriteConfig(const String& Text) { std::ofstream(Folder / "cfg.ini") << Text; }
  bool ConfigExists() const { return std::filesystem::exists(Folder / "cfg.ini"); }
  TPoint Centre(TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }

  THarness H;
  TScriptedDialogService Dialogs;
  std::filesystem::path Folder;
};
