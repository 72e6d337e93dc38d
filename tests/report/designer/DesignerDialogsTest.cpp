// New Items runs the chosen wizard, Evaluate shows values in the script's terms, the about
// box's links.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/ProgramPictures.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxDesgn.h"
#include "report/designer/frxDesgnDialogs.h"
#include "report/designer/frxDsgnIntf.h"
#include "report/model/frxPages.h"
#include "script/fs_iinterpreter.h"

namespace {

// Drives the designer's New Items and Evaluate dialogs through real input, and inspects the about
// box without showing it. A step queued with H.Then before the dialog opens runs while the dialog
// is on screen; it reads the controls, sends keys or clicks, and leaves its findings in the test's
// locals for checking afterwards. The counter is global because the designer is given only the
// wizard's class, so a test holds no instance to ask.
int WizardRuns = 0;

class TTourWizard : public TfrxCustomWizard {
  TRAVEL_CLASS(TTourWizard, TfrxCustomWizard)
public:
  using TfrxCustomWizard::TfrxCustomWizard;
  String GetDescription() override { return "旅游线路报表"; }
  // Counts the run and reports success only when a designer is attached. It changes nothing
  // itself, so the modified mark the test expects afterwards comes from the designer's handling of
  // this result.
  bool Execute() override {
    ++WizardRuns;
    return Designer() != nullptr;
  }
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TTourWizard, TfrxCustomWizard)

namespace {

class DesignerDialogsTest : public ::testing::Test {
protected:
  THarness H;
  // The process id in the name keeps test processes running at the same time from sharing
  // settings.
  std::filesystem::path Ini = std::filesystem::temp_directory_path() / ("dwin_dialogs_" + std::to_string(::getpid()) + ".ini");
  TfrxReport Report;
  std::unique_ptr<TfrxDesignerForm> D;
  void SetUp() override {
    // The settings file is named before the designer is constructed on this report.
    Report.SetIniFile(Ini.string());
    auto* page = new TfrxReportPage(&Report);
    page->SetName("Page1");
    D = std::make_unique<TfrxDesignerForm>(nullptr, &Report);
    D->SetWindowState(wsNormal);
    D->Show();
    H.RunUntilIdle();
    // The counter outlives a single test, so each one starts it from zero.
    WizardRuns = 0;
  }
  void TearDown() override {
    // The designer holds a pointer to Report, so it goes first, and before its settings file is
    // removed.
    D.reset();
    // Runs after every test, although only one registers the wizard; left registered, it would add
    // an entry to the list in later tests.
    RegisteredWizards()->Unregister(TTourWizard::StaticClass());
    // With an error code, remove reports a failure here instead of throwing out of the teardown.
    std::error_code ec;
    std::filesystem::remove(Ini, ec);
  }
  // Gives null when the active form is of another type, so the steps assert on it before touching
  // its controls.
  TfrxNewItemForm* Shown() { return dynamic_cast<TfrxNewItemForm*>(Screen->ActiveCustomForm()); }
};

TEST_F(DesignerDialogsTest, NewItemsRunsTheChosenWizardOnlyOnOk) {
  // The standard wizards registered at start-up are listed; Escape runs none of them.
  int items = -1;
  // Captions and picture indexes are copied out while the dialog is open, because the checks run
  // after Escape has closed it.
  std::vector<String> captions;
  std::vector<int> pictures;
  H.Then([&] {
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->Font()->Name(), "Tahoma");
    EXPECT_EQ(Shown()->Caption(), "新项目");
    TListItems* list = Shown()->ItemsLV->Items();
    items = list->Count();
    for (int i = 0; i < items; ++i) {
      captions.push_back(list->Item(i)->Caption());
      pictures.push_back(list->Item(i)->ImageIndex());
    }
    H.SaveScreen("/tmp/designer-new-item.png");
    H.Key(VK_ESCAPE);
  });
  // Cleared first, so that a set mark after the dialog can only come from the dialog's command.
  D->MarkModified(false);
  D->Command("NewItemCmd")->Execute();
  H.RunUntilIdle();
  EXPECT_EQ(items, RegisteredWizards()->Count());
  EXPECT_GE(items, 1);
  EXPECT_EQ(std::count(captions.begin(), captions.end(), String("旅游线路报表")), 0);
  // The standard wizards come with their pictures.
  for (int i = 0; i < items; ++i) EXPECT_GE(pictures[static_cast<size_t>(i)], 0) << captions[static_cast<size_t>(i)];
  EXPECT_EQ(WizardRuns, 0);
  EXPECT_FALSE(D->Modified()) << "cancelled: the report is untouched";

  // From here the list must hold one entry more than the count taken above.
  RegisteredWizards()->Register(TTourWizard::StaticClass(), nullptr, false);
  // Selecting the entry and pressing Escape runs nothing; selecting it and pressing Enter runs it
  // once, as does a double click, for which the key 0 is never sent.
  struct TCase {
    bool DoubleClick;
    Word Key;
    int Runs;
  } cases[] = {{false, VK_ESCAPE, 0}, {false, VK_RETURN, 1}, {true, 0, 1}};
  for (const TCase& c : cases) {
    WizardRuns = 0;
    D->MarkModified(false);
    String caption;
    H.Then([&] {
      TfrxNewItemForm* f = Shown();
      ASSERT_NE(f, nullptr);
      TListItems* list = f->ItemsLV->Items();
      ASSERT_EQ(list->Count(), items + 1);
      // The entry is looked up by caption, so the test does not depend on where the list places
      // it; -1 means not found.
      int tour = -1;
      for (int i = 0; i < list->Count(); ++i)
        if (list->Item(i)->Caption() == "旅游线路报表") tour = i;
      ASSERT_GE(tour, 0);
      caption = list->Item(tour)->Caption();
      TRect r = list->Item(tour)->DisplayRect(drBounds);
      TPoint p = f->ItemsLV->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
      if (c.DoubleClick) {
        H.DoubleClick(p);
      } else {
        H.Click(p);
        H.Key(c.Key);
      }
    });
    // Opens the dialog by the direct call, where the first part went through the command.
    D->NewItem();
    H.RunUntilIdle();
    EXPECT_EQ(caption, "旅游线路报表");
    EXPECT_EQ(WizardRuns, c.Runs) << c.DoubleClick << " " << c.Key;
    EXPECT_EQ(D->Modified(), c.Runs > 0) << "a wizard that changed the report marks it";
  }
}

TEST_F(DesignerDialogsTest, EvaluateShowsValuesInTheScriptsTerms) {
  TfsScript* script = Report.Script();
  struct TCase {
    const char* Expr;
    const char* Shown;
  } cases[] = {{"1 = 1", "True"}, {"'abc'", "'abc'"}, {"2 + 3", "5"}, {"Null", "Null"}};
  for (const TCase& c : cases) EXPECT_EQ(TfrxEvaluateForm::ResultText(script, c.Expr), c.Shown) << c.Expr;
  String undeclared = TfrxEvaluateForm::ResultText(script, "NoSuchThing");
  ASSERT_GE(undeclared.size(), 2u);
  EXPECT_EQ(undeclared.front(), '\'') << "the compiler's message as a string: " << undeclared;

  // Through the dialog: Enter shows the value and selects the expression again.
  String result;
  // Two nested steps: the outer one types the expression and presses Enter, the inner one reads
  // the result in a later step, once the keys have been handled. The form pointer is captured by
  // value because the outer step's local is gone by then.
  H.Then([&] {
    auto* f = dynamic_cast<TfrxEvaluateForm*>(Screen->ActiveCustomForm());
    ASSERT_NE(f, nullptr);
    H.Type("1 = 1");
    H.Key(VK_RETURN);
    H.Then([&, f] {
      result = f->ResultM->Text();
      // The whole of "1 = 1" is selected, five characters with the two spaces.
      EXPECT_EQ(f->ExpressionE->SelLength(), 5);
      H.Key(VK_ESCAPE);
    });
  });
  // This key press opens the dialog, so the steps above must already be queued.
  H.Key(VK_F7, false, true);
  H.RunUntilIdle();
  // Only the first four characters are compared, so anything the memo holds after the value does
  // not matter.
  EXPECT_EQ(result.substr(0, 4), "True");
}

// The web link's target is its caption unchanged, while the sales and support captions get a mail
// prefix. Expectations are built from the captions, so changing an address needs no change here.
TEST_F(DesignerDialogsTest, AboutLinksOpenTheAddressOrAMail) {
  TfrxAboutForm about(nullptr);
  EXPECT_EQ(about.Caption(), "关于 PageForge");
  EXPECT_EQ(TfrxAboutForm::LinkTarget(about.WebL), about.WebL->Caption());
  EXPECT_EQ(TfrxAboutForm::LinkTarget(about.SalesL), "mailto:" + about.SalesL->Caption());
  EXPECT_EQ(TfrxAboutForm::LinkTarget(about.SupportL), "mailto:" + about.SupportL->Caption());
}

// The about box closes with its default button, which speaks Chinese like the OK button of
// every other designer dialog.
TEST_F(DesignerDialogsTest, AboutClosesWithItsDefaultOkButton) {
  TfrxAboutForm about(nullptr);
  // A missing component or one of another class both end as null here, which the next assertion
  // stops on.
  auto* ok = dynamic_cast<TButton*>(about.FindComponent("Button1"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Caption(), "确定");
  EXPECT_TRUE(ok->Default());
  EXPECT_EQ(ok->ModalResult(), mrOk);
}

// The about box shows the program's globe, on the box's own colour, beside the product name,
// and the product name's registered mark.
TEST_F(DesignerDialogsTest, AboutShowsTheProgramsGlobeAndTheRegisteredMark) {
  TfrxAboutForm about(nullptr);
  ASSERT_NE(about.Image1, nullptr);
  EXPECT_EQ(about.Image1->Parent(), &about);
  TBitmap* shown = about.Image1->Picture()->Bitmap();
  ASSERT_EQ(shown->Width(), 64);
  ASSERT_EQ(shown->Height(), 64);
  // The expected picture is painted by the same routine over a plain grey ground, so a changed
  // globe drawing still passes, while a different background, size or offset does not.
  TBitmap globe;
  globe.SetSize(64, 64);
  globe.Canvas()->Brush()->SetStyle(bsSolid);
  globe.Canvas()->Brush()->SetColor(static_cast<TColor>(0xF0F0F0));
  globe.Canvas()->FillRect(Rect(0, 0, 64, 64));
  DrawProgramPicture(globe.Canvas(), Rect(0, 0, 64, 64), ppGlobe);
  int differing = 0;
  // Compares all 64 x 64 = 4096 pixels and allows no difference.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) differing += shown->Canvas()->Pixels(x, y) != globe.Canvas()->Pixels(x, y);
  EXPECT_EQ(differing, 0);
  // Nothing written over it.
  TLabel* name = dynamic_cast<TLabel*>(about.FindComponent("Label1"));
  ASSERT_NE(name, nullptr);
  // The name may start exactly at the picture's right edge, but not left of it.
  EXPECT_GE(name->Left(), about.Image1->Left() + about.Image1->Width());
  ASSERT_NE(about.RegisteredL, nullptr);
  EXPECT_NE(about.RegisteredL->Caption().find("®"), String::npos);
  EXPECT_TRUE(about.RegisteredL->Visible());
}

}  // namespace
