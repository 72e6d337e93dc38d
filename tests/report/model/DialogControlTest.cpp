// Dialog objects that wrap window controls: kept in step with their object, parented to the
// page's form, stored in the report file, reached by the script and the expressions, and
// shown by the engine before the report runs.
#include <gtest/gtest.h>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxDialogControl.h"
#include "report/model/frxDialogForm.h"
#include "report/model/frxEngine.h"
#include "report/model/frxPreviewPages.h"
#include "script/fs_iinterpreter.h"
#include "tests/report/model/EngineFixtures.h"

// Small dialog objects over the standard controls, as a report library's control set
// builds them on the base.
class TTestEditControl : public TfrxDialogControl {
  TRAVEL_CLASS(TTestEditControl, TfrxDialogControl)
public:
  // The object keeps a typed pointer and also hands the same control to the base through
  // InitControl, so FEdit and Control() refer to one window control. The class declares no
  // destructor and never deletes the edit itself.
  explicit TTestEditControl(TComponent* AOwner) : TfrxDialogControl(AOwner) {
    FEdit = new TEdit();
    InitControl(FEdit);
    // Only the size is set here; passing Left() and Top() back keeps the position. It follows
    // InitControl so that there is already a control to take the size.
    SetBounds(Left(), Top(), 121, 21);
  }
  TEdit* Edit() const { return FEdit; }
  String Text() const { return FEdit->Text(); }
  void SetText(const String& Value) { FEdit->SetText(Value); }

private:
  TEdit* FEdit;
};

class TTestButtonControl : public TfrxDialogControl {
  TRAVEL_CLASS(TTestButtonControl, TfrxDialogControl)
public:
  explicit TTestButtonControl(TComponent* AOwner) : TfrxDialogControl(AOwner) {
    FButton = new TButton();
    InitControl(FButton);
    SetBounds(Left(), Top(), 75, 25);
  }
  TButton* Button() const { return FButton; }
  String Caption() const { return FButton->Caption(); }
  void SetCaption(const String& Value) { FButton->SetCaption(Value); }
  int ModalResult() const { return FButton->ModalResult(); }
  void SetModalResult(int Value) { FButton->SetModalResult(Value); }

private:
  TButton* FButton;
};

class TTestPanelControl : public TfrxDialogControl {
  TRAVEL_CLASS(TTestPanelControl, TfrxDialogControl)
public:
  explicit TTestPanelControl(TComponent* AOwner) : TfrxDialogControl(AOwner) {
    // No typed pointer is kept because nothing here needs more than Control(), which the parenting
    // test compares against.
    InitControl(new TPanel());
    SetBounds(Left(), Top(), 185, 105);
  }
};

TRAVEL_IMPLEMENT_CLASS(TTestEditControl, TfrxDialogControl)
TRAVEL_IMPLEMENT_CLASS(TTestButtonControl, TfrxDialogControl)
TRAVEL_IMPLEMENT_CLASS(TTestPanelControl, TfrxDialogControl)

template <class C>
void PublishEvents(TPublisher<C>& P) {
  // The events are plain data members holding the name of a script procedure, so one member
  // pointer serves for both reading and writing.
  P.Property("OnClick", &TfrxDialogControl::OnClick, &TfrxDialogControl::OnClick);
  P.Property("OnEnter", &TfrxDialogControl::OnEnter, &TfrxDialogControl::OnEnter);
  P.Property("OnKeyPress", &TfrxDialogControl::OnKeyPress, &TfrxDialogControl::OnKeyPress);
}

// The order of these lines matters: the stored element lists the inherited properties first, then
// Text, then the events, and StoredInTheReportFile compares that text literally.
TRAVEL_PUBLISHED(TTestEditControl) {
  P.Property("Text", &TTestEditControl::Text, &TTestEditControl::SetText);
  PublishEvents(P);
}
TRAVEL_PUBLISHED(TTestButtonControl) {
  P.Property("Caption", &TTestButtonControl::Caption, &TTestButtonControl::SetCaption);
  // Zero is declared as the default, and a property at its default is left out of the stored
  // report.
  P.Property("ModalResult", &TTestButtonControl::ModalResult, &TTestButtonControl::SetModalResult).Default(0);
  PublishEvents(P);
}
TRAVEL_PUBLISHED(TTestPanelControl) {}

namespace {

// The initializer runs before any test does, so the classes are registered by the time a report
// file naming them is loaded.
const bool kDialogControlTestRegistered = [] {
  RegisterClasses({TTestEditControl::StaticClass(), TTestButtonControl::StaticClass(),
                   TTestPanelControl::StaticClass()});
  return true;
}();

// The classes the script sees, as a control set declares them.
void DeclareTestClasses() {
  // This runs for every TCityReport, so the global unit gets the same three classes repeatedly,
  // already twice within the first test. Each names TfrxDialogControl as its ancestor, which is
  // how the script relates them to the base class.
  TfsScript* s = GlobalScriptUnit();
  s->DeclareClass(TTestEditControl::StaticClass(), "TfrxDialogControl");
  s->DeclareClass(TTestButtonControl::StaticClass(), "TfrxDialogControl");
  s->DeclareClass(TTestPanelControl::StaticClass(), "TfrxDialogControl");
}

// A dialog page asking for a city, OK and Cancel buttons, and a printable page whose memo
// prints what was typed.
struct TCityReport {
  TCityReport() {
    (void)kDialogControlTestRegistered;
    DeclareTestClasses();
    report.EngineOptions()->SilentMode = true;
    dialog = new TfrxDialogPage(&report);
    dialog->SetName("DialogPage1");
    dialog->SetCaption("查询条件");
    dialog->SetBounds(0, 0, 300, 160);
    edit = new TTestEditControl(dialog);
    edit->SetName("CityE");
    edit->SetBounds(16, 16, 200, 21);
    ok = new TTestButtonControl(dialog);
    ok->SetName("OkB");
    ok->SetCaption("确定");
    // The modal result is what ends the dialog, and it decides the run: mrOk lets PrepareReport go
    // on and return true, mrCancel makes it return false.
    ok->SetModalResult(mrOk);
    ok->SetBounds(16, 80, 75, 25);
    cancel = new TTestButtonControl(dialog);
    cancel->SetName("CancelB");
    cancel->SetCaption("取消");
    cancel->SetModalResult(mrCancel);
    cancel->SetBounds(100, 80, 75, 25);
    auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
    band->SetRowCount(1);
    AddMemo(band, "CityM", "城市: [CityE.Text]");
  }
  // Gives a screen point five pixels inside the control, the form H.Click takes. The tests call it
  // only inside H.Then steps, so the position is worked out when the step runs and not when it is
  // queued.
  TPoint At(TfrxDialogControl* Obj) const { return Obj->Control()->ClientToScreen(TPoint{5, 5}); }

  // The report is the only member held by value. The pointers below are borrowed from its object
  // tree and must not be used once it is gone.
  TfrxReport report;
  TfrxDialogPage* dialog;
  TTestEditControl* edit;
  TTestButtonControl* ok;
  TTestButtonControl* cancel;
};

TEST(DialogControlTest, TheTypedTextReachesTheReportAndCancelStopsIt) {
  THarness H;
  for (bool pressOk : {true, false}) {
    SCOPED_TRACE(pressOk);
    TCityReport r;
    // Steps are queued before PrepareReport because that call does not return until the dialog has
    // closed; the harness plays them meanwhile. The click comes first so that the edit has the
    // focus when the text is typed.
    H.Then([&] {
      H.Click(r.At(r.edit));
      H.Type("Hangzhou");
    });
    H.Then([&] { H.Click(r.At(pressOk ? r.ok : r.cancel)); });
    EXPECT_EQ(r.report.PrepareReport(), pressOk) << r.report.Errors()->Text();
    // A step left over would mean the dialog closed early or never showed. It would also hold
    // references to this pass's report, which is destroyed at the end of the loop body.
    EXPECT_FALSE(H.Backend().HasSteps());
    // The typed text served the run; the template keeps its own.
    EXPECT_EQ(r.edit->Text(), "");
    if (pressOk)
      EXPECT_EQ(TextsOf(PrintedMemos(r.report), "CityM"), std::vector<String>{"城市: Hangzhou"});
    else
      EXPECT_EQ(r.report.PreviewPages()->Count(), 0);
  }
}

TEST(DialogControlTest, EventsRunTheirScriptProceduresWithTheObjectAsSender) {
  THarness H;
  TCityReport r;
  r.ok->OnClick = "OkBClick";
  r.edit->OnKeyPress = "CityEKeyPress";
  r.edit->OnEnter = "CityEEnter";
  // The key procedure turns a into A; the click procedure records its sender's name
  // before the button closes the dialog.
  r.report.ScriptText()->SetText(
      "procedure CityEEnter(Sender: TfrxComponent);\n"
      "begin\n  Set('entered', TfrxComponent(Sender).Name);\nend;\n"
      "procedure CityEKeyPress(Sender: TfrxComponent; var Key: Char);\n"
      "begin\n  if Key = 'a' then Key := 'A';\nend;\n"
      "procedure OkBClick(Sender: TfrxComponent);\n"
      "begin\n  Set('clicked', TfrxComponent(Sender).Name);\nend;\n"
      "begin\nend.");
  H.Then([&] {
    H.Click(r.At(r.edit));
    // Only the letter a is changed by the key procedure, so d, a, l, i arrives in the edit as
    // dAli.
    H.Type("dali");
  });
  H.Then([&] { H.Click(r.At(r.ok)); });
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  EXPECT_EQ(TextsOf(PrintedMemos(r.report), "CityM"), std::vector<String>{"城市: dAli"});
}

TEST(DialogControlTest, ThePageSeesKeysFirst) {
  THarness H;
  TCityReport r;
  // The page's form previews keys: its procedures change them (x to X) or swallow them
  // (Del) before the edit takes them.
  r.dialog->OnKeyPress = "PageKeyPress";
  r.dialog->OnKeyDown = "PageKeyDown";
  r.report.ScriptText()->SetText(
      "procedure PageKeyPress(Sender: TfrxComponent; var Key: Char);\n"
      "begin\n  if Key = 'x' then Key := 'X';\nend;\n"
      "procedure PageKeyDown(Sender: TfrxComponent; var Key: Word; Shift: Integer);\n"
      "begin\n  if Key = 46 then Key := 0;\nend;\n"
      "begin\nend.");
  H.Then([&] {
    H.Click(r.At(r.edit));
    H.Type("xix");
    // After xix has become XiX, the caret moves in front of the last X. Delete would then leave
    // Xi, but the page sets key 46 to zero, so the edit never acts on it and XiX is printed.
    H.Key(VK_LEFT);
    H.Key(VK_DELETE);
  });
  H.Then([&] { H.Click(r.At(r.ok)); });
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  EXPECT_EQ(TextsOf(PrintedMemos(r.report), "CityM"), std::vector<String>{"城市: XiX"});
}

TEST(DialogControlTest, TheScriptSetsControlsAndFocusBeforeTheDialogShows) {
  THarness H;
  TCityReport r;
  r.dialog->OnShow = "DialogShow";
  r.report.ScriptText()->SetText(
      "procedure DialogShow(Sender: TObject);\n"
      "begin\n  CityE.Text := '西安';\n  CityE.SetFocus;\nend;\n"
      "begin\nend.");
  // The focus is read inside the step, while the dialog is up, and before the click on OK moves
  // it. The step never clicks the edit, so no simulated input gave it the focus.
  bool focused = false;
  H.Then([&] {
    focused = r.edit->Edit()->Focused();
    H.Click(r.At(r.ok));
  });
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  EXPECT_TRUE(focused);
  EXPECT_EQ(TextsOf(PrintedMemos(r.report), "CityM"), std::vector<String>{"城市: 西安"});
}

TEST(DialogControlTest, TheControlFollowsTheObject) {
  THarness H;
  TCityReport r;
  TEdit* e = r.edit->Edit();
  EXPECT_EQ(e->Parent(), r.dialog->DialogForm());
  // Position and size are rounded separately, and the far edges follow from the results: 10.4
  // gives 10 and 150.5 gives 150, so the right edge is 160. Rounding the sum 160.9 would give 161.
  r.edit->SetBounds(10.4, 20.6, 150.5, 22);
  EXPECT_EQ(e->BoundsRect(), Rect(10, 21, 160, 43));  // rounded, halves to even

  // The page's font reaches the control until the object has a font of its own.
  r.dialog->Font()->SetName("宋体");
  EXPECT_EQ(e->Font()->Name(), "宋体");
  TFont own;
  own.SetName("Arial");
  own.SetSize(14);
  // Giving the object a font turns ParentFont off, which is why the page's font no longer applies
  // to the control.
  r.edit->SetFont(&own);
  EXPECT_FALSE(r.edit->ParentFont());
  EXPECT_EQ(e->Font()->Name(), "Arial");
  EXPECT_EQ(e->Font()->Size(), 14);

  r.edit->SetVisible(false);
  EXPECT_FALSE(e->Visible());
  r.edit->SetEnabled(false);
  EXPECT_FALSE(e->Enabled());
  EXPECT_FALSE(r.edit->Enabled());
}

TEST(DialogControlTest, ControlsAreParentedByWhereTheObjectSits) {
  THarness H;
  TCityReport r;
  auto* panel = new TTestPanelControl(r.dialog);
  r.edit->SetParent(panel);
  EXPECT_EQ(r.edit->Control()->Parent(), panel->Control());
  // An object without a parent still has a live control, so the control is moved to a host form
  // that stays hidden.
  r.edit->SetParent(nullptr);
  EXPECT_EQ(r.edit->Control()->Parent(), frxHostForm());
  EXPECT_FALSE(frxHostForm()->Visible());
  // The edit goes back to the page before the panel is deleted, so deleting the panel takes only
  // InnerE with it.
  r.edit->SetParent(r.dialog);
  EXPECT_EQ(r.edit->Control()->Parent(), r.dialog->DialogForm());

  // Freeing the panel with a control on it, and the page with its controls, leaves no
  // control freed twice (the address sanitizer watches this).
  auto* inner = new TTestEditControl(panel);
  inner->SetName("InnerE");
  EXPECT_EQ(inner->Control()->Parent(), panel->Control());
  delete panel;
  // The inner object went with its panel, so its pointer is dangling here and the check has to
  // look it up by name.
  EXPECT_EQ(r.dialog->FindObject("InnerE"), nullptr);
}

TEST(DialogControlTest, StoredInTheReportFile) {
  THarness H;
  TMemoryStream stream;
  {
    // The block destroys the first report before anything is loaded, so the values checked later
    // can only come from the stream.
    TCityReport r;
    r.edit->SetText("上海");
    r.edit->OnKeyPress = "CityEKeyPress";
    r.edit->SetEnabled(false);
    r.edit->SetGroupIndex(2);
    r.report.SaveToStream(&stream);
  }
  // The stream's memory is raw bytes with no terminator to rely on, so the length is passed
  // explicitly.
  const String xml(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  EXPECT_NE(xml.find("<TTestEditControl Name=\"CityE\" Left=\"16\" Top=\"16\" Width=\"200\" Height=\"21\" "
                     "GroupIndex=\"2\" Enabled=\"False\" Text=\"上海\" OnKeyPress=\"CityEKeyPress\"/>"),
            String::npos)
      << xml;
  // Properties at their defaults are left out.
  EXPECT_EQ(xml.find("Visible="), String::npos);
  EXPECT_EQ(xml.find("ParentFont="), String::npos);

  TfrxReport loaded;
  // Saving leaves the position behind the written data, so it is rewound before loading.
  stream.SetPosition(0);
  loaded.LoadFromStream(&stream);
  EXPECT_EQ(loaded.Errors()->Count(), 0) << loaded.Errors()->Text();
  // The cast also proves that loading built the registered class and not just some object of that
  // name.
  auto* edit = dynamic_cast<TTestEditControl*>(loaded.FindObject("CityE"));
  ASSERT_NE(edit, nullptr);
  auto* page = dynamic_cast<TfrxDialogPage*>(loaded.FindObject("DialogPage1"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(edit->Control()->Parent(), page->DialogForm());
  // Left 16 plus width 200 gives 216, and top 16 plus height 21 gives 37.
  EXPECT_EQ(edit->Control()->BoundsRect(), Rect(16, 16, 216, 37));
  EXPECT_EQ(edit->Text(), "上海");
  EXPECT_FALSE(edit->Control()->Enabled());
  EXPECT_EQ(edit->OnKeyPress, "CityEKeyPress");
}

TEST(DialogControlTest, DrawsTheControlAtItsPlace) {
  THarness H;
  TCityReport r;
  TBitmap canvas(320, 200);
  canvas.Canvas()->Brush()->SetColor(clBlack);
  canvas.Canvas()->FillRect(Rect(0, 0, 320, 200));
  // At scale 1 and offset 0 the edit covers x 16 to 216 and y 16 to 37. The probes at (116, 46)
  // and (10, 26) therefore lie below it and to its left, and the black fill makes anything drawn
  // there visible.
  r.edit->Draw(canvas.Canvas(), 1, 1, 0, 0);
  // The edit's white field inside its sunken edge, the canvas untouched around it.
  EXPECT_EQ(canvas.Canvas()->Pixels(16 + 100, 16 + 10), clWhite);
  EXPECT_EQ(canvas.Canvas()->Pixels(16 + 100, 16 + 30), clBlack);
  EXPECT_EQ(canvas.Canvas()->Pixels(10, 26), clBlack);
  EXPECT_NE(canvas.Canvas()->Pixels(16, 16), clWhite);  // the edge
}

}  // namespace
