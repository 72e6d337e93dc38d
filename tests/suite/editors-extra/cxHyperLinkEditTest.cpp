#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/ui/Harness.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors-extra/cxHyperLinkEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// A form with one hyperlink editor, and the links the shell was asked to open.
struct HyperLinkForm : ::testing::Test {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 300, 120));
  TcxHyperLinkEdit* Edit = nullptr;
  std::vector<String> Opened;
  std::function<void(const String&)> SavedOpen = cxHyperLinkShellOpen;

  void SetUp() override {
    cxHyperLinkShellOpen = [this](const String& L) { Opened.push_back(L); };
    Form->SetColor(clBtnFace);
    Edit = new TcxHyperLinkEdit(Form.get());
    Edit->AfterConstruction();
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 200, 21);
    Edit->SetText("www.example.com");
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override { cxHyperLinkShellOpen = SavedOpen; }
  TPoint TextPoint() { return Edit->ClientToScreen({30, 10}); }
};

TEST_F(HyperLinkForm, DoubleClickStartsAndSingleClickOnlyPlacesTheCaret) {
  H.Click(TextPoint());
  H.RunUntilIdle();
  EXPECT_TRUE(Opened.empty());
  H.DoubleClick(TextPoint());
  H.RunUntilIdle();
  EXPECT_EQ(Opened, std::vector<String>{"www.example.com"});
}

TEST_F(HyperLinkForm, SingleClickStartsUnlessTextWasSelectedByDragging) {
  Edit->Properties()->SetSingleClick(true);
  H.Click(TextPoint());
  H.RunUntilIdle();
  EXPECT_EQ(Opened.size(), 1u);
  H.Drag(Edit->ClientToScreen({20, 10}), Edit->ClientToScreen({90, 10}));
  H.RunUntilIdle();
  EXPECT_GT(Edit->GetSelLength(), 0);
  EXPECT_EQ(Opened.size(), 1u);
  // The hand shows over the editor and the previous cursor comes back on leaving.
  // The application's idle step tells a control that the mouse came or went.
  auto Notify = [&](UINT Msg) { Edit->Perform(Msg, 0, reinterpret_cast<LPARAM>(static_cast<TControl*>(Edit))); };
  H.MoveTo(TextPoint());
  H.RunUntilIdle();
  Notify(CM_MOUSEENTER);
  EXPECT_EQ(Edit->Cursor(), crHandPoint);
  Notify(CM_MOUSELEAVE);  // onto its own inner edit: still over the editor
  EXPECT_EQ(Edit->Cursor(), crHandPoint);
  H.MoveTo({280, 100});
  H.RunUntilIdle();
  Notify(CM_MOUSELEAVE);
  EXPECT_EQ(Edit->Cursor(), crDefault);
}

TEST_F(HyperLinkForm, StartKeyCallbackAndBlankText) {
  Edit->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_RETURN, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Opened.size(), 1u);
  // Without a start key no key starts the link.
  Edit->Properties()->SetStartKey(0);
  H.Key(VK_RETURN, false, true);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Opened.size(), 1u);

  // Blanks are handed on as they stand; a blank text starts nothing.
  Edit->Properties()->SetStartKey(ShortCut(VK_F2, {}));
  Edit->SetText(" /tmp/tour plan.pdf ");
  H.Key(VK_F2);
  H.RunUntilIdle();
  ASSERT_EQ(Opened.size(), 2u);
  EXPECT_EQ(Opened.back(), " /tmp/tour plan.pdf ");
  Edit->SetText("   ");
  Edit->DoStart();
  EXPECT_EQ(Opened.size(), 2u);

  // A callback takes the place of the shell.
  int Calls = 0;
  Edit->Properties()->OnStartClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Edit);
    ++Calls;
  };
  Edit->SetText("mailto:office@example.com");
  H.Key(VK_F2);
  H.RunUntilIdle();
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Opened.size(), 2u);
}

TEST_F(HyperLinkForm, DrawsUnderlinedTextInTheLinkColour) {
  Edit->Properties()->SetLinkColor(clRed);
  Edit->SetText("____________");
  H.RunUntilIdle();
  // The screen's pixels are colour values (red in the low byte); anti-aliased ones count when clearly red.
  auto IsRed = [](std::uint32_t P) { return (P & 255) > 180 && ((P >> 8) & 255) < 110 && ((P >> 16) & 255) < 110; };
  // Count link-coloured pixels over the text row: the underscores and the underline.
  int Red = 0;
  for (int Y = 2; Y < 19; ++Y)
    for (int X = 2; X < 120; ++X)
      if (IsRed(H.Pixel(Edit->ClientToScreen({X, Y})))) ++Red;
  EXPECT_GT(Red, 40);
  if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) H.SaveScreen(String(Dir) + "/hyperlink.png");
}

TEST(HyperLinkProperties, DefaultsAssignAndSupportedOperations) {
  auto P = TcxCustomEditProperties::Create(TcxHyperLinkEditProperties::StaticClass(), nullptr);
  auto* L = static_cast<TcxHyperLinkEditProperties*>(P.get());
  EXPECT_EQ(L->LinkColor(), TColor(0xFF0000));
  EXPECT_FALSE(L->SingleClick());
  EXPECT_EQ(L->StartKey(), 16397);
  EXPECT_FALSE(L->AutoSelect());
  EXPECT_EQ(L->GetSupportedOperations() & 1, 0);
  int Changes = 0;
  L->OnPropertiesChanged = [&](TObject*) { ++Changes; };
  L->SetSingleClick(true);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(L->GetSupportedOperations() & 1, 1);
  L->SetLinkColor(clGreen);
  L->SetStartKey(0);
  auto Q = TcxCustomEditProperties::Create(TcxHyperLinkEditProperties::StaticClass(), nullptr);
  auto* M = static_cast<TcxHyperLinkEditProperties*>(Q.get());
  int CopyChanges = 0;
  M->OnPropertiesChanged = [&](TObject*) { ++CopyChanges; };
  M->Assign(L);
  EXPECT_EQ(CopyChanges, 1);
  EXPECT_EQ(M->LinkColor(), clGreen);
  EXPECT_TRUE(M->SingleClick());
  EXPECT_EQ(M->StartKey(), 0);
}

}  // namespace

namespace {

// With SingleClick each click starts the link; a quick second click is one more click, never
// a double click. Without it the double click is the editor's.
TEST_F(HyperLinkForm, WithSingleClickASecondClickIsNoDoubleClick) {
  int DoubleClicks = 0;
  Edit->OnDblClick = [&](TObject*) { ++DoubleClicks; };
  struct Case {
    bool SingleClick;
    int DoubleClicks;
  } Cases[] = {{false, 1}, {true, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.SingleClick);
    Edit->Properties()->SetSingleClick(C.SingleClick);
    H.RunUntilIdle();
    DoubleClicks = 0;
    Opened.clear();
    EXPECT_EQ(Edit->ViewInfo()->IsPointOnButton({1, 1}), C.SingleClick);
    H.DoubleClick(TextPoint());
    H.RunUntilIdle();
    EXPECT_EQ(DoubleClicks, C.DoubleClicks);
    EXPECT_FALSE(Opened.empty());
    Edit->SetSelLength(0);
  }
}

}  // namespace

#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "suite/editors/cxEdit.h"

namespace {

// A cell's editor activated by a click with SingleClick shows the hand at once, over the
// editor and its inner edit, and hands the old cursor back when the mouse leaves; without
// SingleClick activation leaves the cursor alone.
TEST(HyperLinkInPlace, ActivationByMouseWithSingleClickShowsTheHand) {
  THarness H;
  auto Form = MakeTestForm(Rect(0, 0, 300, 120));
  Form->Show();
  for (bool Single : {true, false}) {
    SCOPED_TRACE(Single ? "SingleClick" : "double click");
    TcxInplaceEditList List;
    auto P = TcxCustomEditProperties::Create(TcxHyperLinkEditProperties::StaticClass(), nullptr);
    static_cast<TcxCustomHyperLinkEditProperties*>(P.get())->SetSingleClick(Single);
    auto* E = static_cast<TcxCustomHyperLinkEdit*>(List.GetEdit(P.get()));
    E->SetParent(Form.get());
    E->SetBounds(10, 10, 120, 20);
    H.RunUntilIdle();
    ::SetCursor(Screen->Cursors(crDefault));
    ASSERT_NE(E->InnerTextEdit(), nullptr);
    const TCursor InnerBefore = E->InnerTextEdit()->InnerWindow()->Cursor();
    TcxCustomEditData* Data = nullptr;
    E->ActivateByMouse({ssLeft}, 10 + 30, 10 + 5, Data);
    EXPECT_EQ(E->Cursor(), Single ? crHandPoint : crDefault);
    EXPECT_EQ(E->InnerTextEdit()->InnerWindow()->Cursor(), Single ? TCursor(crHandPoint) : InnerBefore);
    EXPECT_EQ(GetCursor(), Screen->Cursors(Single ? crHandPoint : crDefault));
    E->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(E->Cursor(), crDefault);
    E->SetParent(nullptr);
  }
}

}  // namespace

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The desktop opener is handed the link as one argument, never parsed by a shell, and the
// editor does not wait for it: an opener that runs the browser itself may take as long as
// the browser stays open, and the program must go on meanwhile.
TEST(HyperLinkDesktopOpen, TheOpenerGetsTheLinkAsItStandsAndIsNotWaitedFor) {
  namespace fs = std::filesystem;
  const fs::path Dir = fs::path(::testing::TempDir()) / "hyperlink-opener";
  fs::create_directories(Dir);
  const fs::path Out = Dir / "opened.txt";
  fs::remove(Out);
  {
    std::ofstream Script(Dir / "xdg-open");
    Script << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << Out.string() << ".tmp\"\nmv \"" << Out.string()
           << ".tmp\" \"" << Out.string() << "\"\nsleep 3\n";
  }
  fs::permissions(Dir / "xdg-open", fs::perms::owner_all);
  const char* OldPath = std::getenv("PATH");
  const std::string SavedPath = OldPath != nullptr ? OldPath : "";
  setenv("PATH", (Dir.string() + ":" + SavedPath).c_str(), 1);
  const String Link = " file name 'with' \"quotes\" $HOME; ls ";
  const auto Start = std::chrono::steady_clock::now();
  cxHyperLinkShellOpen(Link);
  const auto Took = std::chrono::steady_clock::now() - Start;
  setenv("PATH", SavedPath.c_str(), 1);
  EXPECT_LT(Took, std::chrono::milliseconds(1500)) << "the opener was waited for";
  for (int I = 0; I < 100 && !fs::exists(Out); ++I) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream In(Out);
  std::stringstream Got;
  Got << In.rdbuf();
  EXPECT_EQ(Got.str(), Link);
}

}  // namespace
