// What the shell's window tests share: a program folder of the test's own (cfg.ini, the
// desktop database file, the settings store), the database unit, scripted dialog answers
// and the headless window system.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/data/Configer.h"
#include "app/data/Database.h"
#include "app/shell/Program.h"
#include "app/shell/zrProj.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Registry.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WindowSystem.h"
#include "tests/platform/gfx/ReferenceImage.h"

class ShellTest : public ::testing::Test {
protected:
  explicit ShellTest(TSize Screen = {1024, 768}) : H(Screen) {}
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
    // A step that never ran holds checks that never ran: the window it waited for did not
    // open (or closed before).
    EXPECT_FALSE(H.Backend().HasSteps()) << "a scripted step never ran";
    // Likewise an answer never asked for: the notice or question it was for did not come.
    EXPECT_EQ(Dialogs.Pending(), 0u) << "a scripted answer was never asked for";
    EXPECT_TRUE(Dialogs.Failures().empty()) << "a dialog came that the test did not expect";
    FinalizeDatabaseUnit();
    SetProgramFileName("");
    std::filesystem::remove_all(Folder);
  }

  // cfg.ini of the desktop edition: the database file beside the program.
  void WriteDesktopConfig() { WriteConfig("[db]\nproviderIdx=1\ndefaultCon=1\n"); }
  void WriteConfig(const String& Text) { std::ofstream(Folder / "cfg.ini") << Text; }
  bool ConfigExists() const { return std::filesystem::exists(Folder / "cfg.ini"); }
  TPoint Centre(TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }
  // The program folder's pictures as the build draws them: the title pictures and the
  // desktop's folder "a".
  void LayOutPictures() {
    const std::filesystem::path drawn = TRAVEL_PICTURES;
    std::filesystem::copy(drawn / "a", Folder / "a");
    for (const char* f : {"title.jpg", "title-right.jpg"}) std::filesystem::copy_file(drawn / f, Folder / f);
  }

  // The screen compared with the reference picture tests/fixtures/app/shell/<Name>.png
  // (written anew with TRAVEL_UPDATE_REFERENCE=1): all but one pixel in 20 000 (39 of a
  // 1024 x 768 screen) within a small difference, so that font smoothing does not count
  // but a missing control does: a two-character label alone is some 140 pixels, a button
  // some 400.
  void ExpectScreenLike(const String& Name) {
    TBitmap shot;
    TPixelDC* screen = ScreenSurface();
    shot.SetSize(screen->DeviceWidth(), screen->DeviceHeight());
    for (int y = 0; y < shot.Height(); ++y) std::copy_n(screen->ScanLine(y), shot.Width(), shot.ScanLine(y));
    ExpectMatchesReference(shot, String(TRAVEL_FIXTURES) + "/app/shell/" + Name + ".png", 20000, Name + "-actual.png");
  }

  THarness H;
  TScriptedDialogService Dialogs;
  std::filesystem::path Folder;
};

// A shell window test on the desktop edition's database, prepared as the program prepares
// it at start-up.
class ShellDesktopTest : public ShellTest {
protected:
  using ShellTest::ShellTest;
  void SetUp() override {
    ShellTest::SetUp();
    InitializeProjectUnit();
    WriteDesktopConfig();
    ASSERT_TRUE(AppDatabase->Connect(TConfiger().GetConnectionString()));
    PrepareDatabase();
  }
  void TearDown() override {
    FinalizeProjectUnit();
    ShellTest::TearDown();
  }
};
