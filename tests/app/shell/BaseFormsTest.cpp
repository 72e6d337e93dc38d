/*
 * Checks the behaviour that the program's windows inherit from their base forms: where they open,
 * which help topic they ask for, how borderless ones are resized, when a dialog may close and how
 * child windows are shared. The harness moves the pointer and sends clicks and keys, and
 * RunUntilIdle lets the resulting messages be handled before a check. For modal dialogs the steps
 * are queued with H.Then first, because ShowModal returns only when the dialog has closed. Help
 * requests are caught in Topics instead of opening anything.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/shell/BaseForms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Two child-window classes of the tests, one derived from the other.
class TTestListFrm : public TBasicFrm {
  TRAVEL_CLASS(TTestListFrm, TBasicFrm)
public:
  explicit TTestListFrm(TComponent* AOwner = nullptr) : TBasicFrm(AOwner) { SetCaption("列表"); }
};
class TTestSubListFrm : public TTestListFrm {
  // Names TTestListFrm, not TBasicFrm, as the base. The child-window test relies on this link when
  // a request for the list class finds the derived window.
  TRAVEL_CLASS(TTestSubListFrm, TTestListFrm)
public:
  using TTestListFrm::TTestListFrm;
};
class TTestOtherFrm : public TBasicFrm {
  TRAVEL_CLASS(TTestOtherFrm, TBasicFrm)
public:
  using TBasicFrm::TBasicFrm;
};
TRAVEL_IMPLEMENT_CLASS(TTestListFrm, TBasicFrm)
TRAVEL_IMPLEMENT_CLASS(TTestSubListFrm, TTestListFrm)
TRAVEL_IMPLEMENT_CLASS(TTestOtherFrm, TBasicFrm)

// A dialog that accepts OK only once its field holds something.
class TNeedsNameDlg : public TADlgFrm {
public:
  explicit TNeedsNameDlg(TComponent* AOwner) : TADlgFrm(AOwner) {
    NameEdit = new TEdit(this);
    NameEdit->SetParent(this);
    NameEdit->SetBounds(20, 20, 200, 21);
    // The check applies to OK alone: Cancel and Escape close with another ModalResult and pass
    // even when the field is empty. Setting CanClose to false keeps the dialog open, and Refusals
    // counts how often that happened.
    OnCloseQuery = [this](TObject*, bool& CanClose) {
      if (ModalResult() == mrOk && NameEdit->Text().empty()) {
        ++Refusals;
        CanClose = false;
      }
    };
  }
  TEdit* NameEdit;
  int Refusals = 0;
};

class BaseFormsTest : public ::testing::Test {
protected:
  THarness H;
  std::vector<String> Topics;

  void SetUp() override {
    // Application is shared by the tests, so a terminated state left by an earlier one is cleared
    // before messages are run again.
    Application->ResetTerminated();
    // The opener captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    SetHelpOpener([this](const String& Topic) { Topics.push_back(Topic); });
  }
  void TearDown() override { SetHelpOpener(nullptr); }

  // The middle of a control in screen coordinates, which the harness's clicks take. A 200 x 21
  // field gives its own point (100, 10) before the conversion.
  TPoint Centre(TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }

  // Makes the MDI parent that ShowChildForm needs and registers it with Application. The caller
  // owns the form and must unregister it before letting it go.
  std::unique_ptr<TForm> MakeMainForm() {
    auto main = std::make_unique<TForm>(nullptr);
    main->SetBoundsRect(Rect(0, 0, 800, 600));
    main->SetFormStyle(fsMDIForm);
    Application->SetMainForm(main.get());
    main->Show();
    H.RunUntilIdle();
    return main;
  }
};

TEST_F(BaseFormsTest, NormalFormOpensCentredOnThePointerAndClearOfTheScreenEdges) {
  struct Case {
    TPoint Pointer;
    TPoint Expected;
  };
  // The screen is 1024 x 768 and the form 200 x 100.
  const Case cases[] = {
      {{0, 0}, {20, 20}},                  // off the top-left: 20 from the edges
      {{1023, 767}, {1024 - 200 - 20, 768 - 100 - 50}},  // kept 20 from the right, 50 above the bottom
      {{500, 400}, {400, 350}},            // centred on the pointer
  };
  // Centring subtracts half the form, 100 and 50. Pointer (500, 400) gives (400, 350); (0, 0)
  // would give (-100, -50) and is moved to (20, 20); (1023, 767) would give (923, 717) and is held
  // at (804, 618).
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Pointer.X << "," << c.Pointer.Y);
    H.MoveTo(c.Pointer);
    H.RunUntilIdle();
    TaFrm form(nullptr);
    form.SetBorderStyle(bsNone);
    // The position 300, 300 matches none of the expected ones, so a form that was not moved at
    // show would fail.
    form.SetBounds(300, 300, 200, 100);
    form.Show();
    H.RunUntilIdle();
    EXPECT_EQ(form.Left(), c.Expected.X);
    EXPECT_EQ(form.Top(), c.Expected.Y);
  }
}

// At every show, not only the first: a dialog shown again comes back centred on its owner
// where the owner is now, wherever the pointer is.
TEST_F(BaseFormsTest, DialogCentredOnItsOwnerWhereverThePointerIs) {
  TaFrm owner(nullptr);
  // Keeps the owner at the bounds given here; otherwise it would itself be placed by the pointer.
  owner.SetPosition(poDesigned);
  owner.SetBounds(100, 100, 600, 400);
  owner.Show();
  auto* dlg = new TADlgFrm(&owner);
  const struct {
    TPoint Pointer;
    TRect Owner;
  } shows[] = {
      {{0, 0}, Bounds(100, 100, 600, 400)},
      {{1023, 767}, Bounds(100, 100, 600, 400)},
      {{1000, 20}, Bounds(20, 300, 500, 400)},
  };
  // The same dialog is hidden and shown again, and the third round also moves the owner: its
  // bounds start at (20, 300) and measure 500 x 400, so the dialog's centre must move to about
  // (270, 500).
  for (const auto& s : shows) {
    SCOPED_TRACE(testing::Message() << s.Pointer.X << "," << s.Pointer.Y);
    owner.SetBoundsRect(s.Owner);
    H.MoveTo(s.Pointer);
    H.RunUntilIdle();
    dlg->Show();
    H.RunUntilIdle();
    TRect o, d;
    GetWindowRect(owner.Handle(), o);
    GetWindowRect(dlg->Handle(), d);
    // One pixel of tolerance covers the halves lost when odd sizes are divided by two.
    EXPECT_NEAR(d.Left + d.Width() / 2, o.Left + o.Width() / 2, 1);
    EXPECT_NEAR(d.Top + d.Height() / 2, o.Top + o.Height() / 2, 1);
    dlg->Hide();
    H.RunUntilIdle();
  }
  // Placing the dialog three times has left its designed size alone.
  EXPECT_EQ(dlg->ClientWidth(), 469);
  EXPECT_EQ(dlg->ClientHeight(), 270);
}

TEST_F(BaseFormsTest, HelpTopicIsTheNameLessItsEndingAndF1OpensIt) {
  struct Case {
    const char* Name;
    const char* Topic;
  };
  const Case cases[] = {{"XianluEditFrm", "XianluEdit"}, {"XianluList_Frm", "XianluList_"}, {"aboutFrm", "about"}};
  for (const Case& c : cases) {
    TaFrm form(nullptr);
    form.SetName(c.Name);
    // Without a topic the name is used less "Frm", and the underscore in "XianluList_" stays. A
    // topic passed in wins over the name.
    EXPECT_EQ(form.HelpTopic(""), c.Topic);
    EXPECT_EQ(form.HelpTopic("faq"), "faq");
  }
  TaFrm form(nullptr);
  form.SetName("XianluEditFrm");
  form.SetBounds(0, 0, 300, 200);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, 10, 100, 21);
  form.Show();
  // With the focus in the field, F1 is pressed in a child control and still has to lead to the
  // form's topic.
  edit->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_F1);
  H.RunUntilIdle();
  EXPECT_EQ(Topics, std::vector<String>{"XianluEdit"});
}

TEST_F(BaseFormsTest, BorderlessFormIsResizedByCornersAndEdges) {
  struct Case {
    TPoint P;
    LRESULT Hit;
  };
  // Points are in the form's own 200 x 100 area. The edge cases lie 4 pixels from a side, such as
  // 196 = 200 - 4, while (9, 9) still counts as a corner, so corners reach further in than those
  // edge points.
  const Case cases[] = {
      {{9, 9}, HTTOPLEFT},     {{195, 5}, HTTOPRIGHT}, {{195, 95}, HTBOTTOMRIGHT}, {{5, 95}, HTBOTTOMLEFT},
      {{4, 50}, HTLEFT},       {{50, 4}, HTTOP},       {{196, 50}, HTRIGHT},       {{50, 96}, HTBOTTOM},
      {{50, 50}, HTCLIENT},
  };
  TaFrm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetPosition(poScreenCenter);
  form.SetBounds(0, 0, 200, 100);
  form.Show();
  H.RunUntilIdle();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P.X << "," << c.P.Y);
    // WM_NCHITTEST carries screen coordinates, so the point is converted before it is packed into
    // the LParam.
    TPoint s = form.ClientToScreen(c.P);
    EXPECT_EQ(SendMessage(form.Handle(), WM_NCHITTEST, 0, PointToLParam(s)), c.Hit);
  }
  // A form with a border keeps the system's answer.
  form.SetBorderStyle(bsSizeable);
  // Converted afresh, because the new border shifts the client area within the window.
  TPoint inside = form.ClientToScreen({50, 50});
  EXPECT_EQ(SendMessage(form.Handle(), WM_NCHITTEST, 0, PointToLParam(inside)), HTCLIENT);
}

TEST_F(BaseFormsTest, DialogRefusingItsCheckStaysOpenUntilTheInputIsRight) {
  TNeedsNameDlg dlg(nullptr);
  // The field is still empty, so this OK is refused and ShowModal goes on to the next step, which
  // fills it in.
  H.Then([&] { H.Click(Centre(dlg.OkBtn1)); });
  H.Then([&] {
    EXPECT_TRUE(dlg.Visible());
    EXPECT_EQ(dlg.Refusals, 1);
    dlg.NameEdit->SetText("张三");
    H.Click(Centre(dlg.OkBtn1));
  });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  // Still 1: the second OK found a name and was not refused.
  EXPECT_EQ(dlg.Refusals, 1);

  // Cancel (and Escape) leave without the check; the help button opens the dialog's topic.
  TNeedsNameDlg other(nullptr);
  // The help topic comes from the form's name, so it has to be set before the help button is
  // clicked.
  other.SetName("NeedsNameFrm");
  H.Then([&] { H.Click(Centre(other.HelpBtn1)); });
  H.Then([&] { H.Key(VK_ESCAPE); });
  EXPECT_EQ(other.ShowModal(), mrCancel);
  EXPECT_EQ(other.Refusals, 0);
  EXPECT_EQ(Topics, std::vector<String>{"NeedsName"});
}

TEST_F(BaseFormsTest, InfoDialogClosesWithItsCloseButtonOrEscape) {
  TAInfoDlgFrm dlg(nullptr);
  H.Then([&] { H.Click(Centre(dlg.CloseBtn1)); });
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  // Queued after the first ShowModal has returned, so that Escape reaches the second showing of
  // the same dialog.
  H.Then([&] { H.Key(VK_ESCAPE); });
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  EXPECT_EQ(dlg.ClientWidth(), 469);
  EXPECT_EQ(dlg.ClientHeight(), 265);
}

TEST_F(BaseFormsTest, ShowChildFormOpensOneWindowPerClassAndClosingFreesIt) {
  auto main = MakeMainForm();
  TCustomForm* list = ShowChildForm(TTestListFrm::StaticClass());
  H.RunUntilIdle();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->FormStyle(), fsMDIChild);
  EXPECT_EQ(list->WindowState(), wsMaximized);
  // Restored it is 696 x 480, its scroll bars tracking the thumb.
  auto* basic = dynamic_cast<TBasicFrm*>(list);
  ASSERT_NE(basic, nullptr);
  EXPECT_TRUE(basic->HorzScrollBar()->Tracking());
  EXPECT_TRUE(basic->VertScrollBar()->Tracking());
  // The child opens maximized, so it is restored to read its normal size and then maximized again
  // for the steps that follow.
  basic->SetWindowState(wsNormal);
  H.RunUntilIdle();
  EXPECT_EQ(basic->Width(), 696);
  EXPECT_EQ(basic->Height(), 480);
  basic->SetWindowState(wsMaximized);
  H.RunUntilIdle();
  TCustomForm* other = ShowChildForm(TTestOtherFrm::StaticClass());
  H.RunUntilIdle();
  EXPECT_EQ(main->MDIChildCount(), 2);
  EXPECT_EQ(main->ActiveMDIChild(), other);

  // The second request brings the open window to the front instead of making another.
  EXPECT_EQ(ShowChildForm(TTestListFrm::StaticClass()), list);
  H.RunUntilIdle();
  EXPECT_EQ(main->MDIChildCount(), 2);
  EXPECT_EQ(main->ActiveMDIChild(), list);

  // A window of a derived class answers for its base class, not the other way round.
  TObjectRef listRef(list);
  list->Close();
  H.RunUntilIdle();
  EXPECT_FALSE(listRef);
  EXPECT_EQ(main->MDIChildCount(), 1);
  // The plain list window is gone by now, so the request for its class can be met only by this
  // derived window. The count of 2 is this one and the other form.
  TCustomForm* sub = ShowChildForm(TTestSubListFrm::StaticClass());
  H.RunUntilIdle();
  EXPECT_EQ(ShowChildForm(TTestListFrm::StaticClass()), sub);
  EXPECT_EQ(main->MDIChildCount(), 2);
  // Unregistered while main is still alive, since the form is destroyed when the test returns.
  Application->SetMainForm(nullptr);
}

}  // namespace
