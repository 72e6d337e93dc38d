// The designer window's published handlers: each is found by its name, running it by name
// does its command, and the window's actions, menu items and buttons run it through a
// handler bound by that name.
#include <memory>
#include <set>

#include "platform/rtl/PublishedMethods.h"
#include "report/designer/frxDesgnCtrls.h"
#include "report/designer/frxDesgnDialogs.h"
#include "report/preview/frxCtrls.h"
#include "report/preview/frxSearchDialog.h"
#include "tests/report/designer/DesignerWindowFixture.h"

namespace {

// A table of cases drives one parameterised test, and a second test checks the window's wiring
// against the same table. For each case the fixture opens the designer, the test looks the handler
// up by name, runs Arrange, calls the handler with its sender, lets pending messages run out and
// then runs Check. Handlers that open a modal dialog do not return until it closes, so Arrange
// must queue the step that answers it beforehand. The wiring test compares the table's names with
// the published methods and follows the events of named components back to their methods.
class DesignerHandlerTest;

// One handler: the sender it is run with (a component of the window by name, or none),
// what is set up before, and what must hold after.
struct THandlerCase {
  // Looked up among the window's published methods, and also used as the start of the test's name,
  // so it must be a valid identifier.
  const char* Handler;
  // Null runs the handler with a null sender. Handlers that serve several components, such as
  // FindMIClick, need it to tell which one they run for.
  const char* Sender;
  // May be empty, in which case the handler runs on the window as the fixture leaves it.
  std::function<void(DesignerHandlerTest&)> Arrange;
  // Called without a test for emptiness, so each case must supply it.
  std::function<void(DesignerHandlerTest&)> Check;
};

// The table's lambdas stand outside the class, so the fixture members they use are brought into
// its public part here, and the helpers and notes below are public for the same reason.
class DesignerHandlerTest : public FormattingTest, public ::testing::WithParamInterface<THandlerCase> {
public:
  using DesignerFormTest::Center;
  using DesignerFormTest::D;
  using DesignerFormTest::Data;
  using DesignerFormTest::H;
  using DesignerFormTest::Page;
  using DesignerFormTest::Report;
  using FormattingTest::Select;

  // Looks the memo up afresh at each call and gives null once it is gone, which the cut and delete
  // cases rely on.
  TfrxMemoView* M(const char* Name) { return FindMemo(Name); }
  // Null when the named control is not a speed button.
  TSpeedButton* SpeedButton(const char* Name) { return dynamic_cast<TSpeedButton*>(D->FormatControl(Name)); }
  // The modal dialog the handler opens is noted and closed with Escape.
  template <class F>
  void NoteDialog() {
    // Only queued here. The step runs inside the dialog's own modal loop while the handler is
    // still waiting, so this must be called before the handler, or nothing would close the dialog.
    H.Then([this] {
      Dialog = Screen->ActiveCustomForm();
      // The class is tested while the dialog is still up, so the result can be checked after the
      // handler has returned.
      DialogOfClass = dynamic_cast<F*>(Dialog) != nullptr;
      H.Key(VK_ESCAPE);
    });
  }
  // The picker dropped down under a button, if one shows.
  static TfrxCustomSelector* DroppedPicker() {
    // A popup counts only if it is visible and holds a single control. That control is returned as
    // a selector, or as null if it is of another class.
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* popup = dynamic_cast<TfrxPopupForm*>(Screen->Forms(i));
          popup != nullptr && popup->Visible() && popup->ControlCount() == 1)
        return dynamic_cast<TfrxCustomSelector*>(popup->Controls(0));
    return nullptr;
  }
  // These two are filled in by NoteDialog. They keep their initial values if no dialog came up,
  // and the check on DialogOfClass then fails.
  TCustomForm* Dialog = nullptr;
  bool DialogOfClass = false;
  // The number of objects before the handler ran, carried from Arrange to Check.
  size_t ObjectCount = 0;
  // Held by the fixture so that the scripted answers outlive Arrange; a local there would be gone
  // before the handler asks its question.
  std::unique_ptr<TScopedDialogAnswers> Answers;
};

// A case whose handler opens dialog F, which is cancelled: nothing changes.
template <class F>
THandlerCase OpensDialog(const char* Handler, std::function<void(DesignerHandlerTest&)> Arrange = nullptr) {
  // The sender is null for these cases, and the dialog class F is the only thing that tells them
  // apart besides the setup.
  return {Handler, nullptr,
          [Arrange](DesignerHandlerTest& T) {
            // The setup goes first, so that the queued step is the last thing before the handler
            // and meets the handler's own dialog.
            if (Arrange) Arrange(T);
            T.NoteDialog<F>();
          },
          [](DesignerHandlerTest& T) {
            EXPECT_TRUE(T.DialogOfClass) << (T.Dialog != nullptr ? T.Dialog->ClassName() : String("no dialog"));
            EXPECT_FALSE(T.D->Modified()) << "cancelled";
          }};
}

// A case of the alignment palette: the selection by names, then each named object's left
// and top.
THandlerCase Aligns(const char* Handler, std::vector<const char*> Selection,
                    std::vector<std::tuple<const char*, double, double>> Expected,
                    std::function<void(DesignerHandlerTest&)> Arrange = nullptr) {
  // The lists are captured by value because the lambdas run long after this call has returned.
  // They hold names and not memos, since the table is built before there is a window.
  return {Handler, nullptr,
          [Selection, Arrange](DesignerHandlerTest& T) {
            if (Arrange) Arrange(T);
            std::vector<TfrxComponent*> sel;
            // The order matters: the first object is the one the others are aligned to. With C
            // before B, AlignVertCentersB takes C's middle, 25 + 10 = 35, and puts B's top at 35 -
            // 10 = 25.
            for (const char* n : Selection) sel.push_back(T.M(n));
            T.Select(sel);
          },
          [Expected](DesignerHandlerTest& T) {
            // Worked from the memos' places: A's right edge is 110, so right alignment puts B at
            // 110 - 50 = 60; A's centre is 60, so centring puts B at 60 - 25 = 35. Horizontal
            // spacing evens out the left edges and not the gaps: B goes to (10 + 500) / 2 = 255,
            // while A and C stay.
            for (auto [name, left, top] : Expected) {
              EXPECT_DOUBLE_EQ(T.M(name)->Left(), left) << name;
              EXPECT_DOUBLE_EQ(T.M(name)->Top(), top) << name;
            }
            // The test asserts that the window is unmodified before Arrange, so the flag is not
            // left over from opening it.
            EXPECT_TRUE(T.D->Modified());
          }};
}

// A, B and C stand on the data band (718 x 60) at lefts 10, 200, 500 and tops 5, 15, 25,
// 100, 50 and 80 wide and 20 high.
const THandlerCase kHandlerCases[] = {
    {"ToolButtonClick", "BoldB",
     [](DesignerHandlerTest& T) {
       T.Select({T.M("A"), T.M("B")});
       // The handler is called directly and no mouse click presses the button, so the state it
       // reads is set by hand.
       T.SpeedButton("BoldB")->SetDown(true);
     },
     [](DesignerHandlerTest& T) {
       EXPECT_TRUE(T.M("A")->Font()->Style().Contains(fsBold));
       EXPECT_TRUE(T.M("B")->Font()->Style().Contains(fsBold));
       // C was not selected and must keep its style.
       EXPECT_FALSE(T.M("C")->Font()->Style().Contains(fsBold));
     }},
    // The colour grid drops down under the sender and the pick goes to what the sender's
    // tag selects: the font colour, the fill or the frame colour.
    {"FontColorBClick", "FillColorB", [](DesignerHandlerTest& T) { T.Select({T.M("A")}); },
     [](DesignerHandlerTest& T) {
       // The grid stays open after the handler returns, so the pick is made here in Check and not
       // in a queued step.
       auto* picker = dynamic_cast<TfrxColorSelector*>(T.DroppedPicker());
       ASSERT_NE(picker, nullptr);
       EXPECT_EQ(picker->Tag(), 26);
       // Cells are 18 pixels wide and start 8 pixels in. The point (68, 14) is 6 pixels inside the
       // cell with index 3 of the first row, hence frxColors()[3] below.
       T.H.Click(picker->ClientToScreen({8 + 18 * 3 + 6, 8 + 6}));
       T.H.RunUntilIdle();
       EXPECT_EQ(T.M("A")->Color(), frxColors()[3]);
       // The same handler serves the font colour button, so this shows that the fill button's pick
       // did not go there.
       EXPECT_NE(T.M("A")->Font()->Color(), frxColors()[3]);
     }},
    {"FrameStyleBClick", "FrameStyleB", [](DesignerHandlerTest& T) { T.Select({T.M("A")}); },
     [](DesignerHandlerTest& T) {
       auto* picker = dynamic_cast<TfrxLineSelector*>(T.DroppedPicker());
       ASSERT_NE(picker, nullptr);
       // Each style has a row 16 pixels high, in the order of the enumeration, so the style's
       // value times 16 leads to its row.
       T.H.Click(picker->ClientToScreen({40, 16 * fsDashDot + 12}));
       T.H.RunUntilIdle();
       EXPECT_EQ(T.M("A")->Frame()->Style(), fsDashDot);
       // The window also remembers the style picked, besides giving it to the selection.
       EXPECT_EQ(T.D->CurrentFrameStyle, fsDashDot);
     }},
    // The first selected memo's highlight is edited and goes to the others.
    {"HighlightBClick", nullptr,
     [](DesignerHandlerTest& T) {
       T.M("A")->Highlight()->SetCondition("<Value> > 1");
       T.Select({T.M("A"), T.M("B")});
       // Queued before the handler runs, because the highlight editor is modal; the click on OK is
       // what lets the handler return.
       T.H.Then([&T] {
         auto* f = dynamic_cast<TfrxHighlightEditorForm*>(Screen->ActiveCustomForm());
         ASSERT_NE(f, nullptr);
         // The editor works on A, the first selected; B starts without the condition, so finding
         // it there later shows that it was passed on.
         EXPECT_EQ(f->MemoView, T.M("A"));
         T.H.Click(T.Center(f->OKB));
       });
     },
     [](DesignerHandlerTest& T) { EXPECT_EQ(T.M("B")->Highlight()->Condition(), "<Value> > 1"); }},
    {"SampleFormatBClick", nullptr,
     [](DesignerHandlerTest& T) {
       // Values unlike the sample's are needed, or the check could pass without anything being
       // copied.
       T.M("B")->Font()->SetName("Courier New");
       T.M("B")->Font()->SetSize(17);
       T.Select({T.M("B")});
     },
     [](DesignerHandlerTest& T) {
       EXPECT_EQ(T.D->SampleFormat()->Memo()->Font()->Name(), "Courier New");
       EXPECT_EQ(T.D->SampleFormat()->Memo()->Font()->Size(), 17);
     }},
    {"ShowGridBClick", "ShowGridB", [](DesignerHandlerTest& T) { T.SpeedButton("ShowGridB")->SetDown(false); },
     [](DesignerHandlerTest& T) { EXPECT_FALSE(T.D->Workspace()->ShowGrid()); }},
    {"AlignToGridBClick", "AlignToGridB", [](DesignerHandlerTest& T) { T.SpeedButton("AlignToGridB")->SetDown(false); },
     [](DesignerHandlerTest& T) {
       EXPECT_FALSE(T.D->GridAlign);
       // The setting is kept both in the window and in its workspace, and the two must agree.
       EXPECT_FALSE(T.D->Workspace()->GridAlign);
     }},
    Aligns("AlignLeftsBClick", {"A", "B", "C"}, {{"B", 10, 15}, {"C", 10, 25}}),
    Aligns("AlignRightsBClick", {"A", "B"}, {{"B", 60, 15}}),
    Aligns("AlignTopsBClick", {"A", "B"}, {{"B", 200, 5}}),
    {"AlignBottomsBClick", nullptr,
     [](DesignerHandlerTest& T) {
       // With equal heights, aligning bottoms would give the same result as aligning tops. At 12
       // high, B must land at 25 - 12 = 13, which is also above its old top of 15.
       T.M("B")->SetHeight(12);
       T.Select({T.M("A"), T.M("B")});
     },
     [](DesignerHandlerTest& T) {
       EXPECT_DOUBLE_EQ(T.M("B")->Top() + T.M("B")->Height(), T.M("A")->Top() + T.M("A")->Height());
       EXPECT_LT(T.M("B")->Top(), 15);
     }},
    Aligns("AlignHorzCentersBClick", {"A", "B"}, {{"B", 35, 15}}),
    Aligns("AlignVertCentersBClick", {"C", "B"}, {{"B", 200, 25}}),
    // Centred in the band.
    {"CenterHorzBClick", nullptr, [](DesignerHandlerTest& T) { T.Select({T.M("B")}); },
     [](DesignerHandlerTest& T) {
       // (718 - 50) / 2 = 334, measured within the band; the top must not move.
       EXPECT_DOUBLE_EQ(T.M("B")->Left(), (T.Data->Width() - 50) / 2);
       EXPECT_DOUBLE_EQ(T.M("B")->Top(), 15);
     }},
    {"CenterVertBClick", nullptr, [](DesignerHandlerTest& T) { T.Select({T.M("B")}); },
     [](DesignerHandlerTest& T) {
       EXPECT_DOUBLE_EQ(T.M("B")->Left(), 200);
       // (60 - 20) / 2 = 20, with the left edge unchanged.
       EXPECT_DOUBLE_EQ(T.M("B")->Top(), (T.Data->Height() - 20) / 2);
     }},
    Aligns("SpaceHorzBClick", {"A", "B", "C"}, {{"A", 10, 5}, {"B", 255, 15}, {"C", 500, 25}}),
    Aligns("SpaceVertBClick", {"A", "B", "C"}, {{"B", 200, 20}}, [](DesignerHandlerTest& T) { T.M("C")->SetTop(35); }),
    {"SameWidthBClick", nullptr, [](DesignerHandlerTest& T) { T.Select({T.M("A"), T.M("B")}); },
     [](DesignerHandlerTest& T) { EXPECT_DOUBLE_EQ(T.M("B")->Width(), 100); }},
    {"SameHeightBClick", nullptr,
     [](DesignerHandlerTest& T) {
       // The memos are equally high at first, so A is changed to give B something to take over.
       T.M("A")->SetHeight(33);
       T.Select({T.M("A"), T.M("B")});
     },
     [](DesignerHandlerTest& T) { EXPECT_DOUBLE_EQ(T.M("B")->Height(), 33); }},
    {"UndoCmdExecute", nullptr,
     [](DesignerHandlerTest& T) {
       T.M("A")->SetLeft(77);
       // SetLeft acts on the memo itself, so the window is told of the change; the move from 10 to
       // 77 then becomes a step it can undo.
       T.D->MarkModified(true);
     },
     [](DesignerHandlerTest& T) { EXPECT_DOUBLE_EQ(T.M("A")->Left(), 10); }},
    {"RedoCmdExecute", nullptr,
     [](DesignerHandlerTest& T) {
       T.M("A")->SetLeft(77);
       T.D->MarkModified(true);
       // Redo needs a step that was undone, and the assertion below makes sure the undo really put
       // A back at 10.
       T.D->Undo();
       ASSERT_DOUBLE_EQ(T.M("A")->Left(), 10);
     },
     [](DesignerHandlerTest& T) { EXPECT_DOUBLE_EQ(T.M("A")->Left(), 77); }},
    {"CutCmdExecute", nullptr, [](DesignerHandlerTest& T) { T.Select({T.M("B")}); },
     [](DesignerHandlerTest& T) {
       EXPECT_EQ(T.M("B"), nullptr);
       EXPECT_TRUE(T.D->Clipboard()->HoldsObjects());
     }},
    {"CopyCmdExecute", nullptr, [](DesignerHandlerTest& T) { T.Select({T.M("B")}); },
     [](DesignerHandlerTest& T) {
       EXPECT_NE(T.M("B"), nullptr);
       EXPECT_TRUE(T.D->Clipboard()->HoldsObjects());
       // Copying must also make the paste command available.
       EXPECT_TRUE(T.D->Command("PasteCmd")->Enabled());
     }},
    {"PasteCmdExecute", nullptr,
     [](DesignerHandlerTest& T) {
       T.Select({T.M("B")});
       // Fills the clipboard through the window directly, so that only the paste is left to the
       // handler under test.
       T.D->CopySelection();
       T.ObjectCount = T.D->Objects().size();
     },
     [](DesignerHandlerTest& T) {
       EXPECT_EQ(T.D->Objects().size(), T.ObjectCount + 1);
       EXPECT_NE(T.D->SelectedObjects().front(), T.M("B")) << "the copy is selected";
       EXPECT_TRUE(T.D->Modified());
     }},
    {"DeleteCmdExecute", nullptr, [](DesignerHandlerTest& T) { T.Select({T.M("B")}); },
     [](DesignerHandlerTest& T) {
       EXPECT_EQ(T.M("B"), nullptr);
       EXPECT_NE(T.M("A"), nullptr);
       EXPECT_TRUE(T.D->Modified());
     }},
    // One object on a band: everything on that band.
    {"SelectAllCmdExecute", nullptr, [](DesignerHandlerTest& T) { T.Select({T.M("B")}); },
     [](DesignerHandlerTest& T) {
       // The comparison covers the order too: A, B, C, as they stand on the band.
       EXPECT_EQ(T.D->SelectedObjects(), (std::vector<TfrxComponent*>{T.M("A"), T.M("B"), T.M("C")}));
     }},
    {"EditCmdExecute", nullptr,
     [](DesignerHandlerTest& T) {
       T.Select({T.M("B")});
       T.NoteDialog<TfrxMemoEditorForm>();
     },
     [](DesignerHandlerTest& T) { EXPECT_TRUE(T.DialogOfClass); }},
    {"GroupCmdExecute", nullptr, [](DesignerHandlerTest& T) { T.Select({T.M("A"), T.M("C")}); },
     [](DesignerHandlerTest& T) {
       EXPECT_EQ(T.M("A")->GroupIndex(), 1);
       EXPECT_EQ(T.M("C")->GroupIndex(), 1);
       // Zero means no group, and B, which was not selected, must stay out of it.
       EXPECT_EQ(T.M("B")->GroupIndex(), 0);
       EXPECT_TRUE(T.D->Modified());
     }},
    {"UngroupCmdExecute", nullptr,
     [](DesignerHandlerTest& T) {
       T.Select({T.M("A"), T.M("C")});
       // Grouping goes through the action, and the assertion below makes sure there is a group to
       // dissolve.
       T.D->Command("GroupCmd")->Execute();
       ASSERT_EQ(T.M("A")->GroupIndex(), 1);
     },
     [](DesignerHandlerTest& T) {
       EXPECT_EQ(T.M("A")->GroupIndex(), 0);
       EXPECT_EQ(T.M("C")->GroupIndex(), 0);
     }},
    {"BringToFrontCmdExecute", nullptr, [](DesignerHandlerTest& T) { T.Select({T.M("A")}); },
     [](DesignerHandlerTest& T) { EXPECT_EQ(T.Data->Objects().back(), T.M("A")); }},
    {"SendToBackCmdExecute", nullptr, [](DesignerHandlerTest& T) { T.Select({T.M("C")}); },
     [](DesignerHandlerTest& T) { EXPECT_EQ(T.Data->Objects().front(), T.M("C")); }},
    // From Find: the text is looked for; from Replace: it is replaced as well.
    {"FindMIClick", "FindMI",
     [](DesignerHandlerTest& T) {
       // C alone holds the text, so the search can end on one object only.
       T.M("C")->SetText("Hotel");
       T.H.Then([&T] {
         auto* f = dynamic_cast<TfrxSearchDialog*>(Screen->ActiveCustomForm());
         ASSERT_NE(f, nullptr);
         // The handler is the same for both menu items; with FindMI as the sender the replacement
         // part of the dialog stays hidden.
         EXPECT_FALSE(f->ReplacePanel->Visible());
         f->TextE->SetText("Hotel");
         T.H.Click(T.Center(f->OkB));
       });
     },
     [](DesignerHandlerTest& T) {
       EXPECT_EQ(T.D->SelectedObjects(), std::vector<TfrxComponent*>{T.M("C")});
       EXPECT_FALSE(T.D->ReplaceMode);
       // A plain search must leave the text as it was. Trim drops white space around it, so only
       // the word is compared.
       EXPECT_EQ(Trim(T.M("C")->Text()), "Hotel");
     }},
    {"FindMIClick", "ReplaceMI",
     [](DesignerHandlerTest& T) {
       T.M("C")->SetText("Hotel");
       // Answers yes to each question put during the replacement, which would otherwise wait for a
       // user.
       T.Answers = std::make_unique<TScopedDialogAnswers>([](const String&, int) { return IDYES; });
       T.H.Then([&T] {
         auto* f = dynamic_cast<TfrxSearchDialog*>(Screen->ActiveCustomForm());
         ASSERT_NE(f, nullptr);
         EXPECT_TRUE(f->ReplacePanel->Visible());
         f->TextE->SetText("Hotel");
         f->ReplaceE->SetText("Inn");
         T.H.Click(T.Center(f->OkB));
       });
     },
     [](DesignerHandlerTest& T) {
       EXPECT_TRUE(T.D->ReplaceMode);
       EXPECT_EQ(Trim(T.M("C")->Text()), "Inn");
     }},
    {"FindNextMIClick", nullptr,
     [](DesignerHandlerTest& T) {
       T.M("A")->SetText("Hotel");
       T.M("C")->SetText("Hotel");
       T.D->FindText = "Hotel";
       // Starts from the beginning, so the first search stops at A. The handler must then go on
       // from there to C instead of finding A again.
       T.D->FindPosition = 0;
       T.D->FindNext();
       ASSERT_EQ(T.D->SelectedObjects(), std::vector<TfrxComponent*>{T.M("A")});
     },
     [](DesignerHandlerTest& T) { EXPECT_EQ(T.D->SelectedObjects(), std::vector<TfrxComponent*>{T.M("C")}); }},
    // The selected memo's own items come between the two separators.
    {"PagePopupPopup", "PagePopup", [](DesignerHandlerTest& T) { T.Select({T.M("A")}); },
     [](DesignerHandlerTest& T) {
       TMenuItem* root = T.D->PagePopup()->Items();
       // A difference of 1 would mean the separators are neighbours; more than 1 means at least
       // one item was put between them.
       EXPECT_GT(root->IndexOf(T.D->MenuItem("SepMI8")) - root->IndexOf(T.D->MenuItem("SepMI12")), 1);
       EXPECT_TRUE(T.D->MenuItem("EditMI1")->Enabled());
     }},
    // The items show which bars and windows show, whatever happened since.
    {"ToolbarsMIOpen", "ToolbarsMI",
     [](DesignerHandlerTest& T) {
       ASSERT_FALSE(T.D->MenuItem("AlignmentMI")->Checked());
       // The bars are changed directly and not through the menu, so the check marks are out of
       // date until the handler refreshes them. Window 3 is the alignment bar and window 0 the
       // standard one.
       dynamic_cast<TfrxToolBar*>(T.D->ToolWindow(3))->SetVisibleState(true);
       T.D->ToolWindow(0)->Hide();
     },
     [](DesignerHandlerTest& T) {
       EXPECT_TRUE(T.D->MenuItem("AlignmentMI")->Checked());
       EXPECT_FALSE(T.D->MenuItem("StandardMI")->Checked());
       // Not touched in the setup, so it must still be checked; this catches a handler that merely
       // clears or flips the marks.
       EXPECT_TRUE(T.D->MenuItem("TextMI")->Checked());
     }},
    {"ToolbarsMIClick", "AlignmentMI", nullptr,
     [](DesignerHandlerTest& T) {
       // The alignment bar is hidden when the window opens, so one click must show it and check
       // its item.
       EXPECT_TRUE(T.D->ToolWindowShown(3));
       EXPECT_TRUE(T.D->MenuItem("AlignmentMI")->Checked());
     }},
    {"ShowRulersMIClick", nullptr, nullptr,
     [](DesignerHandlerTest& T) {
       // The setting, the two ruler controls and the menu item's mark must all change together.
       EXPECT_FALSE(T.D->ShowRulers);
       EXPECT_FALSE(T.D->TopRuler()->Visible());
       EXPECT_FALSE(T.D->LeftRuler()->Visible());
       EXPECT_FALSE(T.D->MenuItem("ShowRulersMI")->Checked());
     }},
    {"ShowGuidesMIClick", nullptr, nullptr,
     [](DesignerHandlerTest& T) {
       EXPECT_FALSE(T.D->ShowGuides);
       EXPECT_FALSE(T.D->Workspace()->ShowGuides());
       EXPECT_FALSE(T.D->MenuItem("ShowGuidesMI")->Checked());
     }},
    {"DeleteGuidesMIClick", nullptr,
     [](DesignerHandlerTest& T) {
       // One guide in each direction, so that clearing only one list would be noticed.
       T.Page->HGuides()->Add("100");
       T.Page->VGuides()->Add("50");
     },
     [](DesignerHandlerTest& T) {
       EXPECT_EQ(T.Page->HGuides()->Count(), 0);
       EXPECT_EQ(T.Page->VGuides()->Count(), 0);
       EXPECT_TRUE(T.D->Modified());
     }},
    OpensDialog<TfrxOptionsEditor>("OptionsMIClick"),
    OpensDialog<TfrxTabOrderEditorForm>("TabOrderMIClick",
                                        [](DesignerHandlerTest& T) {
                                          T.D->NewDialog();
                                          // Adding the dialog page is part of the setup, so the
                                          // flag is cleared; otherwise the check that cancelling
                                          // changes nothing would fail.
                                          T.D->MarkModified(false);
                                        }),
    OpensDialog<TfrxStyleEditorForm>("ReportStylesMIClick"),
    OpensDialog<TfrxReportDataForm>("ReportDataMIClick"),
    OpensDialog<TfrxVarEditorForm>("VariablesCmdExecute"),
    OpensDialog<TfrxReportEditorForm>("ReportSettingsMIClick"),
    OpensDialog<TfrxAboutForm>("AboutMIClick"),
};

// Found by GoogleTest through the argument's type, so failures name the case instead of dumping
// the bytes of the structure.
void PrintTo(const THandlerCase& C, std::ostream* Out) {
  *Out << C.Handler << (C.Sender != nullptr ? std::string(" from ") + C.Sender : std::string());
}

// The case as a whole is checked in two steps: the name must be published by the class, and must
// then give a callable method on this window.
TEST_P(DesignerHandlerTest, RunByItsNameDoesItsCommand) {
  const THandlerCase& c = GetParam();
  ASSERT_NE(FindPublishedMethod(TfrxDesignerForm::StaticClass(), c.Handler), nullptr);
  TNotifyEvent handler = MethodAddress(D, c.Handler);
  ASSERT_TRUE(handler);
  TObject* sender = nullptr;
  if (c.Sender != nullptr) {
    ASSERT_NE(sender = D->FindComponent(c.Sender), nullptr) << c.Sender;
  }
  // Stands before Arrange because some setups modify the window on purpose.
  ASSERT_FALSE(D->Modified());
  if (c.Arrange) c.Arrange(*this);
  // An ASSERT inside the Arrange lambda only leaves that lambda, so the failure has to be picked
  // up here to keep the handler from running on a bad setup.
  if (::testing::Test::HasFatalFailure()) return;
  handler(sender);
  // Lets messages posted by the handler take effect before the results are looked at.
  H.RunUntilIdle();
  c.Check(*this);
}

INSTANTIATE_TEST_SUITE_P(EveryHandler, DesignerHandlerTest, ::testing::ValuesIn(kHandlerCases),
                         [](const ::testing::TestParamInfo<THandlerCase>& I) {
                           // Test names must be unique, and FindMIClick has two cases, so the
                           // sender is added: FindMIClick_FindMI and FindMIClick_ReplaceMI.
                           std::string name = I.param.Handler;
                           if (I.param.Sender != nullptr) name += std::string("_") + I.param.Sender;
                           return name;
                         });

// The handler a component of the window runs for an event: an action's execution, an
// item's or a control's click, a popup's opening, a box's double click.
const TNotifyEvent* HandlerOfEvent(TComponent* C, const char* Event) {
  // The event name is only looked at for controls, where anything but OnDblClick means the click.
  // The result points at the component's own field, and is null for a component of another kind.
  const String event = Event;
  if (auto* a = dynamic_cast<TAction*>(C)) return &a->OnExecute;
  if (auto* m = dynamic_cast<TMenuItem*>(C)) return &m->OnClick;
  if (auto* p = dynamic_cast<TPopupMenu*>(C)) return &p->OnPopup;
  if (auto* c = dynamic_cast<TControl*>(C)) return event == "OnDblClick" ? &c->OnDblClick : &c->OnClick;
  return nullptr;
}

TEST_F(DesignerFormTest, TheWindowPublishesItsHandlersAndBindsItsCommandsToThemByName) {
  Open();
  // Published: exactly the handlers run by name above.
  std::set<String> expected, published;
  // A set, so the two FindMIClick cases count once: 47 cases give 46 names. A handler published
  // without a case, or a case without a published handler, makes the sets differ.
  for (const THandlerCase& c : kHandlerCases) expected.insert(c.Handler);
  for (PMethodInfo m : GetMethodInfos(TfrxDesignerForm::StaticClass())) published.insert(m->Name);
  EXPECT_EQ(published, expected);
  EXPECT_EQ(expected.size(), 46u);

  struct TBinding {
    const char* Component;
    const char* Event;
    const char* Handler;
  };
  // Pairs whose handler does not follow from the component's name are spelled out. StyleCB is
  // listed here for its double click and again below for its click, as the two run different
  // handlers.
  std::vector<TBinding> bindings = {
      {"PagePopup", "OnPopup", "PagePopupPopup"},
      {"StyleCB", "OnDblClick", "ReportStylesMIClick"},
      {"FindMI", "OnClick", "FindMIClick"},
      {"ReplaceMI", "OnClick", "FindMIClick"},
      {"FindNextMI", "OnClick", "FindNextMIClick"},
      {"ToolbarsMI", "OnClick", "ToolbarsMIOpen"},
      {"FontColorB", "OnClick", "FontColorBClick"},
      {"FillColorB", "OnClick", "FontColorBClick"},
      {"FrameColorB", "OnClick", "FontColorBClick"},
      {"SetToGridB", "OnClick", "ToolButtonClick"},
      {"BoldMI", "OnClick", "ToolButtonClick"},
      {"R90MI", "OnClick", "ToolButtonClick"},
  };
  // A null handler means the name is derived in the loop below, as CutCmd gives CutCmdExecute.
  for (const char* c : {"UndoCmd", "RedoCmd", "CutCmd", "CopyCmd", "PasteCmd", "DeleteCmd", "SelectAllCmd", "EditCmd",
                        "GroupCmd", "UngroupCmd", "BringToFrontCmd", "SendToBackCmd", "VariablesCmd"})
    bindings.push_back({c, "OnExecute", nullptr});
  for (const char* c : {"FrameStyleB", "HighlightB", "SampleFormatB", "ShowGridB", "AlignToGridB", "AlignLeftsB",
                        "AlignRightsB", "AlignTopsB", "AlignBottomsB", "AlignHorzCentersB", "AlignVertCentersB",
                        "CenterHorzB", "CenterVertB", "SpaceHorzB", "SpaceVertB", "SameWidthB", "SameHeightB",
                        "ShowRulersMI", "ShowGuidesMI", "DeleteGuidesMI", "OptionsMI", "TabOrderMI", "ReportStylesMI",
                        "ReportDataMI", "ReportSettingsMI", "AboutMI"})
    bindings.push_back({c, "OnClick", nullptr});
  // These items share one handler, so their names cannot be used to derive it.
  for (const char* c : {"StandardMI", "TextMI", "FrameMI", "AlignmentMI", "ExtraMI", "InspectorMI", "DataTreeMI",
                        "ReportTreeMI"})
    bindings.push_back({c, "OnClick", "ToolbarsMIClick"});
  for (const char* c : {"BoldB", "ItalicB", "UnderlineB", "FontB", "TextAlignLeftB", "TextAlignBottomB", "FrameTopB",
                        "FrameAllB", "FrameNoB", "ShadowB", "FontNameCB", "FontSizeCB", "StyleCB", "FrameWidthCB"})
    bindings.push_back({c, "OnClick", "ToolButtonClick"});
  for (const TBinding& b : bindings) {
    // Without a name given, the handler is the component's name and the event's verb.
    const String handler = b.Handler != nullptr ? String(b.Handler)
                                                : String(b.Component) + (String(b.Event) == "OnExecute" ? "Execute" : "Click");
    SCOPED_TRACE(String(b.Component) + "." + b.Event);
    TComponent* c = D->FindComponent(b.Component);
    ASSERT_NE(c, nullptr);
    const TNotifyEvent* event = HandlerOfEvent(c, b.Event);
    ASSERT_NE(event, nullptr);
    TObject* instance = nullptr;
    // Goes back from the bound event to the published method and the object it is bound to; a null
    // result means that the event does not lead to a published method.
    PMethodInfo method = MethodOfHandler(*event, &instance);
    ASSERT_NE(method, nullptr) << "not bound by name";
    EXPECT_EQ(method->Name, handler);
    // The right method on another object would act on the wrong window, so the instance is checked
    // as well.
    EXPECT_EQ(instance, D);
  }
}

}  // namespace
