// The designer window opened on a report with one page and one data band, as the window
// tests drive it: clicks and keys through the headless window system, dialog answers
// scripted; and the same with three text objects for the formatting commands.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Docking.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxDesgn.h"
#include "report/designer/frxDesgnCtrls.h"
#include "report/designer/frxDesgnWorkspace1.h"
#include "report/designer/frxDsgnIntf.h"
#include "report/designer/frxEditDataBand.h"
#include "report/designer/frxCustomEditors.h"
#include "report/designer/frxCodeTemplates.h"
#include "report/designer/frxDataTree.h"
#include "report/designer/frxEditExpr.h"
#include "report/designer/frxReportTree.h"
#include "report/designer/frxEditHighlight.h"
#include "report/designer/frxEditMemo.h"
#include "report/designer/frxEditOptions.h"
#include "report/designer/frxEditPage.h"
#include "report/designer/frxEditReport.h"
#include "report/designer/frxEditReportData.h"
#include "report/designer/frxEditStyle.h"
#include "report/designer/frxEditTabOrder.h"
#include "report/designer/frxEditVar.h"
#include "report/designer/frxInsp.h"
#include "report/designer/frxSynMemo.h"
#include "report/designer/frxUndo.h"
#include "report/model/frxBands.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxDialogControl.h"
#include "report/model/frxDialogForm.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxUtils.h"
#include "report/model/frxVariables.h"
#include "report/model/frxViews.h"
#include "script/fs_iinterpreter.h"
#include "report/preview/frxDock.h"
#include "report/preview/frxPreviewForm.h"

namespace {

namespace fs = std::filesystem;

// Answers message boxes through a function and file dialogs with a fixed name, while it
// lives.
class TScopedDialogAnswers : public TDialogService {
public:
  // SetDialogService hands back the service that was active and puts this object in its place.
  // FPrevious is declared last, so the answer function and file name are already in place when the
  // object becomes reachable. Nested instances must end in reverse order of creation, or a
  // destructor would put back a service that no longer exists.
  explicit TScopedDialogAnswers(std::function<int(const String& Text, int Flags)> Answer, String File = String())
      : FAnswer(std::move(Answer)), FFile(std::move(File)), FPrevious(SetDialogService(this)) {}
  ~TScopedDialogAnswers() override { SetDialogService(FPrevious); }
  void ShowMessage(const String& Msg) override { FAnswer(Msg, MB_OK); }
  // The answer function gets MB_OK here whatever buttons were asked for; only MessageBox passes
  // its real flags on. A test that decides by Flags can therefore tell only message boxes apart.
  TModalResult MessageDlg(const String& Msg, TMsgDlgType, TMsgDlgButtons, int) override {
    return FAnswer(Msg, MB_OK);
  }
  int MessageBox(const String& Text, const String&, int Flags) override { return FAnswer(Text, Flags); }
  bool InputQuery(const String&, const String&, String&) override { return false; }
  // The parameters are recorded before they are filled in, so Dialogs holds what the program asked
  // for and not the answer. Without a file name the dialog counts as cancelled, yet the request is
  // still recorded.
  bool FileDialog(TFileDialogParams& Params) override {
    Dialogs.push_back(Params);
    if (FFile.empty()) return false;
    Params.FileName = FFile;
    Params.Files = {FFile};
    if (ChosenFilter > 0) Params.FilterIndex = ChosenFilter;
    return true;
  }
  std::vector<TFileDialogParams> Dialogs;
  // The filter the user picks (0: the one the dialog starts at).
  int ChosenFilter = 0;

private:
  std::function<int(const String&, int)> FAnswer;
  String FFile;
  TDialogService* FPrevious;
};

// Registers the text and line objects, then returns the first text entry without a category. Since
// the first match wins, a second registration of the same class would not change the result. The
// index is what the palette buttons carry in their Tag.
int MemoIndex() {
  TfrxObjectCollection* reg = RegisteredObjects();
  reg->RegisterObject(TfrxMemoView::StaticClass(), nullptr, String(), String(), 0, 2);
  reg->RegisterObject(TfrxLineView::StaticClass(), nullptr, String(), String(), 0, 5);
  for (int i = 0; i < reg->Count(); ++i)
    if (reg->Items(i)->ObjectClass == TfrxMemoView::StaticClass() && reg->Items(i)->Category.empty()) return i;
  return -1;
}

// The registry index of the subreport object, registered once.
int SubreportIndex() {
  // Searching before registering keeps a repeated call from adding a second entry. The index
  // returned after a registration relies on the new entry being the last.
  TfrxObjectCollection* reg = RegisteredObjects();
  for (int i = 0; i < reg->Count(); ++i)
    if (reg->Items(i)->ObjectClass == TfrxSubreport::StaticClass()) return i;
  reg->RegisterObject(TfrxSubreport::StaticClass(), nullptr, String(), String(), 0, 4);
  return reg->Count() - 1;
}

// SetUp builds the report but leaves D null, so a test can still change the report or its settings
// before it calls Open. The window works on Report by pointer and has to go first, which is why
// TearDown deletes it while the members are still alive.
class DesignerFormTest : public ::testing::Test {
protected:
  THarness H;
  // The process id and the test name keep test runs in parallel processes out of each other's
  // directory.
  fs::path Dir = fs::temp_directory_path() / ("dwin_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TfrxReport Report;
  TfrxReportPage* Page = nullptr;
  TfrxMasterData* Data = nullptr;
  TfrxDesignerForm* D = nullptr;
  // Set while the fixture is constructed, so the text and line objects are in the registry before
  // Open builds a window.
  int Memo = MemoIndex();

  void SetUp() override {
    fs::create_directories(Dir);
    // Has to come before the window is made, so that its settings are read from and written to the
    // test's own directory.
    Report.SetIniFile((Dir / "designer.ini").string());
    Report.EngineOptions()->SilentMode = true;
    Page = new TfrxReportPage(&Report);
    Page->SetName("Page1");
    Page->ResetToDefaults();
    Data = new TfrxMasterData(Page);
    Data->SetName("MasterData1");
    // The band covers page heights 40 to 100, so a click meant for it needs a Y between those, for
    // example At(100, 50).
    Data->SetBounds(0, 40, 718, 60);
    Data->SetRowCount(1);
  }
  // The window is put into the normal state before it gets its bounds, so each test works with the
  // same 1024 by 768 window. A second call would overwrite D and lose the first window.
  void Open(bool PreviewDesigner = false) {
    D = new TfrxDesignerForm(nullptr, &Report, PreviewDesigner);
    D->SetWindowState(wsNormal);
    D->SetBounds(0, 0, 1024, 768);
    D->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    // D is still null when a test never called Open, and deleting null does nothing. The directory
    // goes after the window, and the error code keeps a failed removal from throwing out of
    // TearDown.
    delete D;
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }

  // Turns report coordinates into screen pixels at the current zoom. At scale 1.5 the point (100,
  // 50) becomes (150, 75) in the workspace; fractions are cut off, so a point may land up to a
  // pixel short.
  TPoint At(double X, double Y) {
    TDesignerWorkspace* w = D->Workspace();
    return w->ClientToScreen({static_cast<int>(X * w->Scale()), static_cast<int>(Y * w->Scale())});
  }
  TPoint Center(TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }
  // A button's Tag is its index in the object registry, not its place in the palette.
  TSpeedButton* PaletteButton(int Index) {
    for (TSpeedButton* b : D->PaletteButtons())
      if (b->Tag() == Index) return b;
    return nullptr;
  }
  // The mouse arrives and the window settles before the press, so whatever follows the pointer is
  // up to date when the button goes down.
  void ClickAt(TPoint P) {
    H.MoveTo(P);
    H.RunUntilIdle();
    H.Click(P);
    H.RunUntilIdle();
  }
  // A text object named Name on the data band.
  TfrxMemoView* AddMemo(const String& Name, double Left, double Top, double Width, double Height) {
    auto* memo = new TfrxMemoView(Data);
    memo->SetName(Name);
    memo->SetBounds(Left, Top, Width, Height);
    return memo;
  }
  // The inspector scrolled to the row of property Name, as the user would with the scroll
  // bar, and the row clicked: its editor takes the keys.
  bool ClickInspectorRow(const String& Name) {
    TfrxObjectInspector* insp = D->Inspector();
    const int row = RowOf(Name);
    if (row < 0) return false;
    // Leaves 40 pixels above the row where possible. With 16-pixel rows, row 10 scrolls to 160 -
    // 40 = 120, while row 1 would give -24 and stays at 0.
    insp->Box->VertScrollBar()->SetPosition(std::max(0, row * insp->ItemHeight() - 40));
    H.RunUntilIdle();
    // Rows are measured from the top of the paint box, scrolled-off part included. The conversion
    // to screen coordinates must come after the scrolling, or it would give the row's old place.
    H.Click(insp->PB->ClientToScreen({40, row * insp->ItemHeight() + insp->ItemHeight() / 2}));
    H.RunUntilIdle();
    return true;
  }
  // With EditAfterInsert on (a first run) the new memo's editor opens; it is confirmed as it stands.
  TfrxMemoView* InsertMemoAt(double X, double Y) {
    TSpeedButton* b = PaletteButton(Memo);
    if (b == nullptr) return nullptr;
    ClickAt(Center(b));
    bool edited = false;
    // Queued before the click that inserts the object, so the answer is ready when the editor
    // comes up. If another form is active the cast fails and nothing is pressed.
    H.Then([&] {
      if (auto* editor = dynamic_cast<TfrxMemoEditorForm*>(Screen->ActiveCustomForm())) {
        edited = true;
        H.Click(Center(editor->OkB));
      }
    });
    ClickAt(At(X, Y));
    EXPECT_EQ(edited, D->EditAfterInsert) << "the editor opens after the insert exactly when asked for";
    // Relies on the insert leaving the new object selected; an empty selection or another kind of
    // object gives null.
    return D->SelectedObjects().empty() ? nullptr : dynamic_cast<TfrxMemoView*>(D->SelectedObjects().front());
  }
  // Only top-level rows count, so "Name" finds the object's name and not the one inside an
  // expanded font.
  int RowOf(const String& Name) {
    TfrxObjectInspector* insp = D->Inspector();
    for (int r = 0; r < insp->VisibleCount(); ++r)
      if (insp->ItemAt(r)->Editor()->DisplayName() == Name && insp->LevelOf(r) == 0) return r;
    return -1;
  }
  // A failed assertion leaves only this helper; the calling test goes on.
  void TypeInto(const String& Name, const String& Text) {
    ASSERT_TRUE(ClickInspectorRow(Name)) << Name;
    H.Type(Text);
    H.Key(VK_RETURN);
    H.RunUntilIdle();
  }
  void Key(Word K, bool Shift = false, bool Ctrl = false, bool Alt = false) {
    H.Key(K, Shift, Ctrl, Alt);
    H.RunUntilIdle();
  }
  TfrxMemoView* FindMemo(const String& Name) { return dynamic_cast<TfrxMemoView*>(Report.FindObject(Name)); }
  // Whether choosing the item shows a dialog of class F; the dialog is closed with Key.
  template <class F>
  bool ItemOpens(TMenuItem* Item, Word Key) {
    bool shown = false;
    // The key is sent whatever form is active, so a dialog of the wrong class is closed too and
    // the test can report false.
    H.Then([&] {
      shown = dynamic_cast<F*>(Screen->ActiveCustomForm()) != nullptr;
      H.Key(Key);
    });
    Item->Click();
    H.RunUntilIdle();
    return shown;
  }
};

// The three objects differ in left edge, top and width but share the height 20: A spans 10 to 110,
// B 200 to 250 and C 500 to 580. Alignment and sizing commands thus give results that show which
// object they followed. SetUp already opens the window, so tests must not call Open again.
class FormattingTest : public DesignerFormTest {
protected:
  TfrxMemoView* A = nullptr;
  TfrxMemoView* B = nullptr;
  TfrxMemoView* C = nullptr;
  void SetUp() override {
    DesignerFormTest::SetUp();
    auto memo = [this](const char* Name, double L, double T, double W) {
      auto* m = new TfrxMemoView(Data);
      m->SetName(Name);
      m->SetBounds(L, T, W, 20);
      return m;
    };
    A = memo("A", 10, 5, 100);
    B = memo("B", 200, 15, 50);
    C = memo("C", 500, 25, 80);
    Open();
  }
  void Select(std::vector<TfrxComponent*> List) {
    // The list is replaced in place, which tells nobody; the notification makes the window catch
    // up with the new selection.
    D->SelectedObjects() = List;
    D->NotifySelectionChanged(nullptr);
    H.RunUntilIdle();
  }
  void Press(const char* Name) {
    TControl* c = D->FormatControl(Name);
    ASSERT_NE(c, nullptr) << Name;
    // A click goes to a screen position, so on a hidden control it would reach whatever else lies
    // there.
    ASSERT_TRUE(c->Visible()) << Name;
    H.Click(Center(c));
    H.RunUntilIdle();
  }
};

// A dot-matrix report of one page whose band holds one printer text object, in its
// designer window.
class DesignerDotMatrixTest : public ::testing::Test {
protected:
  THarness H;
  TfrxReport Report;
  TfrxDMPMemoView* Memo = nullptr;
  std::unique_ptr<TfrxDesignerForm> D;

  void SetUp() override {
    // The name holds the process id but not the test, so tests in one process share it. TearDown
    // removes the file to let each start without the settings of the one before.
    Report.SetIniFile((fs::temp_directory_path() / ("dwin_dmp_" + std::to_string(::getpid()) + ".ini")).string());
    Report.SetDotMatrixReport(true);
    auto* page = new TfrxDMPPage(&Report);
    page->SetName("Page1");
    auto* band = new TfrxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 20, 700, 40);
    Memo = new TfrxDMPMemoView(band);
    Memo->SetName("M");
    // The width 96 is ten cells of the 9.6-pixel character grid.
    Memo->SetBounds(0, 0, 96, 17);
    D = std::make_unique<TfrxDesignerForm>(nullptr, &Report);
    D->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    // The window goes while its report still exists, and before the settings file is removed, so
    // nothing it might save on closing is left behind.
    D.reset();
    std::error_code ec;
    fs::remove(Report.IniFile(), ec);
  }
};

}  // namespace
