// The search and page-settings dialogs of the preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/model/frxBands.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxViews.h"
#include "report/preview/frxPageSettings.h"
#include "report/preview/frxPreview.h"
#include "report/preview/frxPreviewForm.h"
#include "report/preview/frxSearchDialog.h"
#include "tests/report/model/RecordingPrinter.h"

namespace {

template <class T>
T* Shown() {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* d = dynamic_cast<T*>(Screen->Forms(i)); d != nullptr && d->Visible()) return d;
  return nullptr;
}

class DialogsTest : public ::testing::Test {
protected:
  THarness H;
  TTestPrinters Printers{{"Office"}};

  void ClickOn(TControl* Control) {
    H.Click(Control->ClientToScreen({Control->Width() / 2, Control->Height() / 2}));
    H.RunUntilIdle();
  }
  void TypeInto(TEdit* Edit, const String& Text) {
    ClickOn(Edit);
    Edit->SelectAll();
    H.Type(Text);
    H.RunUntilIdle();
  }
};

}  // namespace

TEST_F(DialogsTest, TheSearchTextConfirmedLastIsOfferedNextTime) {
  frxLastSearchText() = "";
  auto run = [&](const String& Typed, bool Ok, bool ShowReplace) {
    TfrxSearchDialog d(nullptr);
    d.ReplacePanel->SetVisible(ShowReplace);
    String offered;
    int height = 0;
    H.Then([&] {
      TfrxSearchDialog* s = Shown<TfrxSearchDialog>();
      ASSERT_NE(s, nullptr);
      offered = s->TextE->Text();
      height = s->ClientHeight();
      EXPECT_TRUE(s->TextE->Focused());
      EXPECT_EQ(s->TextE->SelLength(), static_cast<int>(offered.size()));
      H.Type(Typed);
      H.Key(Ok ? VK_RETURN : VK_ESCAPE);
    });
    int result = d.ShowModal();
    EXPECT_EQ(result, Ok ? mrOk : mrCancel);
    return std::make_pair(offered, height);
  };
  EXPECT_EQ(run("Beijing", true, false).first, "");
  EXPECT_EQ(frxLastSearchText(), "Beijing");
  EXPECT_EQ(run("Xian", false, false).first, "Beijing");
  EXPECT_EQ(frxLastSearchText(), "Beijing");
  auto [offered, height] = run("Hangzhou", true, true);
  EXPECT_EQ(offered, "Beijing");
  EXPECT_EQ(frxLastSearchText(), "Hangzhou");
  // The replace panel adds its height.
  EXPECT_EQ(height, run("x", false, false).second + 44);

  TfrxSearchDialog d(nullptr);
  EXPECT_EQ(d.Caption(), "查找文本");
  EXPECT_EQ(d.TextL->Caption(), "欲查找的文本:");
  EXPECT_EQ(d.CaseCB->Caption(), "区分大小写");
  EXPECT_EQ(d.TopCB->Caption(), "从头开始查找");
  EXPECT_EQ(d.SearchL->Caption(), "选项   ");
}

// The search dialog's parts come in their order: the replace panel, the text, then the
// buttons before the options; the Tab key walks them so from the replace text on.
TEST_F(DialogsTest, TheSearchDialogsPartsAndTabOrder) {
  TfrxSearchDialog d(nullptr);
  std::vector<String> names;
  for (int i = 0; i < d.ComponentCount(); ++i) names.push_back(d.Components(i)->Name());
  EXPECT_EQ(names, (std::vector<String>{"ReplacePanel", "ReplaceL", "ReplaceE", "Panel2", "TextL", "TextE", "Panel3",
                                        "OkB", "CancelB", "SearchL", "CaseCB", "TopCB"}));
  d.ReplacePanel->SetVisible(true);
  std::vector<String> walked;
  H.Then([&] {
    TfrxSearchDialog* s = Shown<TfrxSearchDialog>();
    ASSERT_NE(s, nullptr);
    // The panels still stack from the top with the replace panel first.
    EXPECT_LT(s->ReplacePanel->Top(), s->Panel2->Top());
    EXPECT_LT(s->Panel2->Top(), s->Panel3->Top());
    s->ReplaceE->SetFocus();
    H.RunUntilIdle();
    for (int k = 0; k < 4; ++k) {
      H.Key(VK_TAB);
      H.RunUntilIdle();
      TWinControl* focused = s->ActiveControl();
      walked.push_back(focused != nullptr ? focused->Name() : String());
    }
    H.Key(VK_ESCAPE);
  });
  d.ShowModal();
  EXPECT_EQ(walked, (std::vector<String>{"TextE", "OkB", "CancelB", "CaseCB"}));
}

TEST_F(DialogsTest, ThePageSettingsPartsComeInTheirOrder) {
  TfrxPageSettingsForm d(nullptr);
  std::vector<String> names;
  for (int i = 0; i < d.ComponentCount(); ++i) names.push_back(d.Components(i)->Name());
  EXPECT_EQ(names, (std::vector<String>{"OKB", "CancelB", "SizeL", "WidthL", "HeightL", "cmL1", "cmL2", "WidthE",
                                        "HeightE", "SizeCB", "OrientationL", "PortraitImg", "LandscapeImg",
                                        "PortraitRB", "LandscapeRB", "MarginsL", "LeftL", "TopL", "RightL",
                                        "BottomL", "cmL3", "cmL4", "cmL5", "cmL6", "MarginLeftE", "MarginTopE",
                                        "MarginRightE", "MarginBottomE", "OtherL", "ApplyToCurRB",
                                        "ApplyToAllRB"}));
}

TEST_F(DialogsTest, PageSettingsShowAndWriteCentimetres) {
  // A printer that turns a standard paper for landscape, as printer drivers do.
  class TTurningPrinter : public TRecordingPrinter {
  public:
    using TRecordingPrinter::TRecordingPrinter;
    void ApplyViewSettings(int APaperSize, double APaperWidth, double APaperHeight,
                           TPrinterOrientation AOrientation) override {
      if (APaperSize == 9) {
        APaperWidth = 210;
        APaperHeight = 297;
        if (AOrientation == poLandscape) std::swap(APaperWidth, APaperHeight);
      }
      TRecordingPrinter::ApplyViewSettings(APaperSize, APaperWidth, APaperHeight, AOrientation);
    }
  };
  std::vector<std::unique_ptr<TfrxCustomPrinter>> list;
  list.push_back(std::make_unique<TTurningPrinter>("Front Desk"));
  std::unique_ptr<TfrxPrinters> old = frxSetPrinterList(std::make_unique<TfrxPrinters>(std::move(list), String()));
  struct TRestore {
    std::unique_ptr<TfrxPrinters>& Old;
    ~TRestore() { frxSetPrinterList(std::move(Old)); }
  } restore{old};
  TfrxReport report;
  auto* page = new TfrxReportPage(&report);
  page->SetPaperSize(9);  // A4
  page->SetLeftMargin(10);
  page->SetRightMargin(12.5);
  page->SetTopMargin(15);
  page->SetBottomMargin(20);
  TfrxPageSettingsForm d(nullptr);
  d.SetPage(page);
  H.Then([&] {
    TfrxPageSettingsForm* s = Shown<TfrxPageSettingsForm>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Caption(), "页面设置");
    H.SaveScreen("/tmp/designer-preview-page-settings.png");
    EXPECT_EQ(s->SizeCB->Text(), "A4");
    EXPECT_EQ(s->WidthE->Text(), "21");
    EXPECT_EQ(s->HeightE->Text(), "29.70");
    EXPECT_EQ(s->MarginRightE->Text(), "1.25");
    EXPECT_TRUE(s->PortraitRB->Checked());
    EXPECT_TRUE(s->PortraitImg->Visible());
    // A4 turned: the printer's view size for landscape.
    ClickOn(s->LandscapeRB);
    EXPECT_EQ(s->WidthE->Text(), "29.70");
    EXPECT_EQ(s->HeightE->Text(), "21");
    EXPECT_TRUE(s->LandscapeImg->Visible());
    EXPECT_FALSE(s->PortraitImg->Visible());
    ClickOn(s->PortraitRB);
    EXPECT_EQ(s->WidthE->Text(), "21");
    EXPECT_EQ(s->HeightE->Text(), "29.70");
    // Typing a size makes it a custom one; a comma is a decimal point too.
    TypeInto(s->WidthE, "18,5");
    EXPECT_EQ(s->SizeCB->ItemIndex(), 0);
    TypeInto(s->MarginLeftE, "2.5");
    ClickOn(s->ApplyToAllRB);
    ClickOn(s->OKB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_TRUE(d.ApplyToAll());
  EXPECT_EQ(page->PaperSize(), 256);
  EXPECT_DOUBLE_EQ(page->PaperWidth(), 185);
  EXPECT_DOUBLE_EQ(page->PaperHeight(), 297);
  EXPECT_DOUBLE_EQ(page->LeftMargin(), 25);
  EXPECT_DOUBLE_EQ(page->TopMargin(), 15);
  // The page took its new size.
  EXPECT_DOUBLE_EQ(page->Width(), std::round(185 * 3.77953));
}

TEST_F(DialogsTest, PageSettingsCancelOrABadNumberLeaveThePageAlone) {
  TfrxReport report;
  auto* page = new TfrxReportPage(&report);
  page->SetPaperSize(9);
  page->SetLeftMargin(10);
  TfrxPageSettingsForm d(nullptr);
  d.SetPage(page);
  H.Then([&] {
    TfrxPageSettingsForm* s = Shown<TfrxPageSettingsForm>();
    ASSERT_NE(s, nullptr);
    TypeInto(s->MarginLeftE, "3");
    ClickOn(s->CancelB);
  });
  EXPECT_EQ(d.ShowModal(), mrCancel);
  EXPECT_DOUBLE_EQ(page->LeftMargin(), 10);
  // An unknown paper number opens with the custom entry.
  page->SetPaperSize(70);
  // A length that is no number: OK is refused with a notice naming the box, which takes the
  // focus with its text selected; the page is left alone. The same when the orientation
  // changes over a custom size typed wrong. Cancel then leaves everything as it was.
  TScriptedDialogService dialogs;
  dialogs.Answer(IDOK);
  dialogs.Answer(IDOK);
  bool stayed = false, focused = false, widthFocused = false;
  String selected;
  H.Then([&] {
    TfrxPageSettingsForm* s = Shown<TfrxPageSettingsForm>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->SizeCB->ItemIndex(), 0);
    TypeInto(s->MarginTopE, "abc");
    ClickOn(s->OKB);
  });
  H.Then([&] {
    TfrxPageSettingsForm* s = Shown<TfrxPageSettingsForm>();
    ASSERT_NE(s, nullptr);
    stayed = s->Visible() && s->ModalResult() == 0;
    focused = s->MarginTopE->Focused();
    selected = s->MarginTopE->SelText();
    TypeInto(s->WidthE, "x1");
    ClickOn(s->LandscapeRB);
    widthFocused = s->WidthE->Focused();
    ClickOn(s->CancelB);
  });
  EXPECT_EQ(d.ShowModal(), mrCancel);
  ASSERT_EQ(dialogs.Calls().size(), 2u);
  EXPECT_EQ(dialogs.Calls()[0].Text, "上边距必须是数字。");
  EXPECT_EQ(dialogs.Calls()[1].Text, "宽度必须是数字。");
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focused);
  EXPECT_EQ(selected, "abc");
  EXPECT_TRUE(widthFocused);
  EXPECT_DOUBLE_EQ(page->LeftMargin(), 10);
  EXPECT_DOUBLE_EQ(page->PaperWidth(), 210);
}

// The stand-by printer's papers carry no names, so a paper is known by its place in the
// list, not by its text.
TEST_F(DialogsTest, PageSettingsOnTheStandByPrinterKeepThePaperPicked) {
  std::unique_ptr<TfrxPrinters> old = frxSetPrinterList(
      std::make_unique<TfrxPrinters>(std::vector<std::unique_ptr<TfrxCustomPrinter>>(), String()));
  struct TRestore {
    std::unique_ptr<TfrxPrinters>& Old;
    ~TRestore() { frxSetPrinterList(std::move(Old)); }
  } restore{old};
  ASSERT_FALSE(PrinterList()->HasInstalledPrinters());
  TfrxCustomPrinter* standBy = PrinterList()->Printer();
  TfrxReport report;
  auto* page = new TfrxReportPage(&report);
  page->SetPaperSize(9);  // A4
  TfrxPageSettingsForm d(nullptr);
  d.SetPage(page);
  H.Then([&] {
    TfrxPageSettingsForm* s = Shown<TfrxPageSettingsForm>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->SizeCB->ItemIndex(), standBy->IndexOfPaper(9));
    ClickOn(s->LandscapeRB);
    EXPECT_EQ(s->WidthE->Text(), "29.70");
    EXPECT_EQ(s->HeightE->Text(), "21");
    ClickOn(s->PortraitRB);
    EXPECT_EQ(s->WidthE->Text(), "21");
    EXPECT_EQ(s->HeightE->Text(), "29.70");
    // Another paper of the list: A5 (number 11).
    s->SizeCB->SetItemIndex(standBy->IndexOfPaper(11));
    s->SizeCBClick(s->SizeCB);
    EXPECT_EQ(s->WidthE->Text(), "14.80");
    EXPECT_EQ(s->HeightE->Text(), "21");
    ClickOn(s->OKB);
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(page->PaperSize(), 11);
  EXPECT_DOUBLE_EQ(page->PaperWidth(), 148);
  EXPECT_DOUBLE_EQ(page->PaperHeight(), 210);
}

// Each margin box stands between its name and its unit on one line, inside the margins
// group; no unit label stands alone.
TEST_F(DialogsTest, PageSettingsShowEachMarginBetweenItsNameAndItsUnit) {
  TfrxPageSettingsForm d(nullptr);
  auto sameLine = [](TControl* A, TControl* B) {
    return A->Top() < B->Top() + B->Height() && B->Top() < A->Top() + A->Height();
  };
  const std::pair<TLabel*, TEdit*> boxes[] = {
      {d.LeftL, d.MarginLeftE}, {d.TopL, d.MarginTopE}, {d.RightL, d.MarginRightE}, {d.BottomL, d.MarginBottomE}};
  const int inner = d.MarginsL->ClientWidth();
  std::vector<TLabel*> units = {d.cmL3, d.cmL4, d.cmL5, d.cmL6};
  for (const auto& box : boxes) {
    TLabel* name = box.first;
    TEdit* edit = box.second;
    SCOPED_TRACE(name->Caption());
    EXPECT_EQ(name->Parent(), d.MarginsL);
    EXPECT_EQ(edit->Parent(), d.MarginsL);
    EXPECT_TRUE(sameLine(name, edit));
    EXPECT_LE(name->Left() + name->Width(), edit->Left());
    // Its unit: the one label that follows the box closely on its line.
    auto unit = std::find_if(units.begin(), units.end(), [&](TLabel* u) {
      return sameLine(u, edit) && u->Left() >= edit->Left() + edit->Width() &&
             u->Left() <= edit->Left() + edit->Width() + 8;
    });
    ASSERT_NE(unit, units.end());
    EXPECT_EQ((*unit)->Caption(), "厘米");
    EXPECT_LE((*unit)->Left() + (*unit)->Width(), inner);
    units.erase(unit);
  }
  EXPECT_TRUE(units.empty());
}

// The group captions of the page settings carry the three blanks of their texts.
TEST_F(DialogsTest, PageSettingsGroupCaptionsAreTheLocalizedTexts) {
  TfrxPageSettingsForm d(nullptr);
  const std::pair<TControl*, const char*> groups[] = {{d.SizeL, "纸张大小   "},
                                                      {d.OrientationL, "打印方向   "},
                                                      {d.MarginsL, "页边距"},
                                                      {d.OtherL, "其它   "}};
  for (const auto& [group, text] : groups) EXPECT_EQ(group->Caption(), text) << group->Name();
  EXPECT_EQ(d.Caption(), "页面设置");
}
