// The combo edit under the mouse: a press dragged from the button (or, with key items, from
// the text) into the list picks the item it is released on; with key items the text is
// never edited with the mouse: the arrow cursor, and the right button asks for the context
// menu. Also the case of typed text, Up and Down in wrapped text, and what a painted copy
// of the edits shows.
#include <gtest/gtest.h>

#include "eh/editors/DBCtrlsEh.h"
#include "eh/editors/PopupListboxEh.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/WinApi.h"
#include "tests/eh/editors/DBTableFixture.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

class ComboMouseTest : public ::testing::Test, public TControlTest, public TDBTableFixture {
protected:
  TDBComboBoxEh* Combo = nullptr;
  int CloseUps = 0;
  bool LastAccept = false;

  void SetUp() override {
    OpenDatabase("ehcombomouse_");
    Conn.Execute("create table xianlu (Id integer, LeiBie varchar(4), ChengShi varchar(20))");
    Conn.Execute("insert into xianlu values (1, 'O', 'Suzhou')");
    OpenQuery("select * from xianlu order by Id");
    Combo = Add<TDBComboBoxEh>(Form.get(), Bounds(20, 20, 150, 21));
    Combo->OnCloseUp = [this](TObject*, bool Accept) {
      ++CloseUps;
      LastAccept = Accept;
    };
    ShowForm();
  }
  void TearDown() override {
    Form.reset();
    CloseDatabase();
  }
  void Bind(bool KeyMode) {
    if (KeyMode) {
      Combo->Items()->SetText("Domestic\nOutbound\nNearby\n");
      Combo->KeyItems()->SetText("D\nO\nN\n");
      Combo->SetDataField("LeiBie");
    } else {
      Combo->Items()->SetText("Shanghai\nShenzhen\nSuzhou\n");
      Combo->SetDataField("ChengShi");
    }
    Combo->SetDataSource(&Source);
    Combo->SetFocus();
    H.RunUntilIdle();
  }
  TPoint ItemPoint(int Index) {
    TPopupListboxEh* l = Combo->PopupList();
    TRect r = l->ItemRect(Index);
    return l->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  TPoint TextPoint() { return Combo->ClientToScreen({10, Combo->ClientHeight() / 2}); }
  TPoint ButtonPoint() { return Center(Combo->ButtonControl(0)); }
};

struct TDragCase {
  const char* Name;
  bool KeyMode;
  bool FromText;  // the press starts on the text, else on the button
  int Item;
  const char* Text;
  const char* Stored;
};

TEST_F(ComboMouseTest, PressDraggedIntoTheListPicksTheItemReleasedOn) {
  const TDragCase cases[] = {
      {"button, key items", true, false, 2, "Nearby", "N"},
      {"button, free text", false, false, 0, "Shanghai", "Shanghai"},
      {"text, key items", true, true, 0, "Domestic", "D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    CloseUps = 0;
    Form = MakeTestForm(Rect(100, 100, 600, 450), bsSizeable);
    SetUp();
    Bind(c.KeyMode);
    TPoint from = c.FromText ? TextPoint() : ButtonPoint();
    H.Press(from);
    H.RunUntilIdle();
    ASSERT_TRUE(Combo->ListVisible());
    TPoint to = ItemPoint(c.Item);
    H.MoveTo({to.X, to.Y - 1});
    H.MoveTo(to);
    H.Release(to);
    H.RunUntilIdle();
    EXPECT_FALSE(Combo->ListVisible());
    EXPECT_EQ(CloseUps, 1);
    EXPECT_TRUE(LastAccept);
    EXPECT_EQ(Combo->ItemIndex(), c.Item);
    EXPECT_EQ(Combo->Text(), c.Text);
    Combo->CommitEdit();
    EXPECT_EQ(Query.FieldByName(c.KeyMode ? "LeiBie" : "ChengShi")->AsString(), c.Stored);
  }
}

TEST_F(ComboMouseTest, PressReleasedOnTheButtonLeavesTheListOpen) {
  Bind(true);
  H.Press(ButtonPoint());
  H.RunUntilIdle();
  H.Release(ButtonPoint());
  H.RunUntilIdle();
  EXPECT_TRUE(Combo->ListVisible());
  EXPECT_EQ(CloseUps, 0);
  EXPECT_EQ(Combo->ItemIndex(), 1);
}

TEST_F(ComboMouseTest, KeyModeShowsTheArrowOverTheText) {
  struct TCase {
    bool KeyMode;
    unsigned Cursor;
  } cases[] = {{true, IDC_ARROW}, {false, IDC_IBEAM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.KeyMode ? "key items" : "free text");
    Combo->KeyItems()->Clear();
    Bind(c.KeyMode);
    H.MoveTo({0, 0});
    H.RunUntilIdle();
    H.MoveTo(TextPoint());
    H.RunUntilIdle();
    EXPECT_EQ(GetCursor(), LoadCursor(c.Cursor));
  }
}

TEST_F(ComboMouseTest, KeyModeRightButtonReleaseAsksForTheContextMenu) {
  Bind(true);
  std::vector<TPoint> asked;
  Combo->OnContextPopup = [&](TObject*, TPoint P, bool& Handled) {
    asked.push_back(P);
    Handled = true;
  };
  int selStart = Combo->SelStart(), selLength = Combo->SelLength();
  TPoint at = Combo->ClientToScreen({30, 8});
  H.Press(at, mbRight);
  H.MoveTo(Combo->ClientToScreen({5, 8}));
  H.Release(Combo->ClientToScreen({5, 8}), mbRight);
  H.RunUntilIdle();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].X, 5);
  EXPECT_EQ(asked[0].Y, 8);
  // The text's selection is not the mouse's to change.
  EXPECT_EQ(Combo->SelStart(), selStart);
  EXPECT_EQ(Combo->SelLength(), selLength);
  EXPECT_FALSE(Combo->ListVisible());
}

TEST_F(ComboMouseTest, CharCaseTurnsTypedText) {
  struct TCase {
    TEditCharCase Case;
    const char* Typed;
    const char* Text;
  } cases[] = {{ecUpperCase, "Wuxi", "WUXI"}, {ecLowerCase, "WuXi", "wuxi"}, {ecNormal, "WuXi", "WuXi"}};
  Combo->SetFocus();
  H.RunUntilIdle();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    Combo->SetCharCase(c.Case);
    Combo->SelectAll();
    H.Type(c.Typed);
    H.RunUntilIdle();
    EXPECT_EQ(Combo->Text(), c.Text);
  }
}

TEST_F(ComboMouseTest, WrappedTextStepsOnlyWhileAllOfItIsSelected) {
  struct TCase {
    bool WordWrap;
    bool SelectAll;
    int Item;  // after Down from Shanghai (0)
  } cases[] = {{false, false, 1}, {true, false, 0}, {true, true, 1}};
  Bind(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.WordWrap) + std::to_string(c.SelectAll));
    Combo->SetWordWrap(c.WordWrap);
    Combo->SetFocus();
    H.RunUntilIdle();
    Combo->SetItemIndex(0);
    if (c.SelectAll) Combo->SelectAll();
    else Combo->SetSelStart(2);
    H.Key(VK_DOWN);
    H.RunUntilIdle();
    EXPECT_EQ(Combo->ItemIndex(), c.Item);
  }
}

// A painted copy (a grid's cell drawn with the edit) shows the record's value, not the
// edit's own text.
TEST_F(ComboMouseTest, PaintedCopyShowsTheFieldsItemInItsCase) {
  Bind(true);
  EXPECT_EQ(Combo->GetPaintText(), "Outbound");
  Combo->ControlState().Include(csPaintCopy);
  Combo->SetCharCase(ecUpperCase);
  EXPECT_EQ(Combo->GetPaintText(), "OUTBOUND");
  Query.Edit();
  Query.FieldByName("LeiBie")->SetAsString("X");  // a code that is no key
  EXPECT_EQ(Combo->GetPaintText(), "");
  Query.FieldByName("LeiBie")->SetAsString("D");
  EXPECT_EQ(Combo->GetPaintText(), "DOMESTIC");
  Combo->ControlState().Exclude(csPaintCopy);
  Query.Cancel();
}

TEST_F(ComboMouseTest, PaintedCopyOfFreeTextShowsTheFieldsDisplayText) {
  Bind(false);
  Combo->SetCharCase(ecLowerCase);
  Combo->ControlState().Include(csPaintCopy);
  EXPECT_EQ(Combo->GetPaintText(), "suzhou");
  Combo->ControlState().Exclude(csPaintCopy);
}

class DatePaintTest : public ::testing::Test, public TControlTest, public TDBTableFixture {
protected:
  TFormatSettings Saved = FormatSettings;
  void SetUp() override {
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.DateSeparator = '-';
    OpenDatabase("ehdatepaint_");
    Conn.Execute("create table tuandui (Id integer, ChuFaRiQi datetime)");
    Conn.Execute("insert into tuandui values (1, '2026-03-15 00:00:00')");
    Conn.Execute("insert into tuandui values (2, null)");
    OpenQuery("select * from tuandui order by Id");
  }
  void TearDown() override {
    Form.reset();
    CloseDatabase();
    FormatSettings = Saved;
  }
};

TEST_F(DatePaintTest, PaintedCopyFormatsTheFieldsDateOrShowsNothing) {
  auto* e = Add<TDBDateTimeEditEh>(Form.get(), Bounds(20, 20, 150, 21));
  e->SetDataSource(&Source);
  e->SetDataField("ChuFaRiQi");
  e->SetEditFormat("DD.MM.YYYY");
  ShowForm();
  e->ControlState().Include(csPaintCopy);
  EXPECT_EQ(e->GetPaintText(), "15.03.2026");
  Query.Next();
  EXPECT_EQ(e->GetPaintText(), "");
  e->ControlState().Exclude(csPaintCopy);
  // Not a copy: the edit's own text with the mask's blanks.
  EXPECT_EQ(e->GetPaintText(), e->EditText());
  EXPECT_EQ(e->GetPaintText(), "  .  .    ");
}

}  // namespace

// With WordWrap a text wider than the edit is broken into lines inside the edit's own frame;
// without it the text stays on one line. Ctrl+Enter never types a line break.
TEST_F(ComboMouseTest, WordWrapBreaksTheTextIntoLinesInsideTheFrame) {
  auto* other = Add<TEdit>(Form.get(), Bounds(20, 100, 60, 21));
  Combo->SetAutoSize(false);
  Combo->SetBounds(20, 20, 120, 60);
  Combo->EditButton()->SetVisible(false);
  const TRect box = Bounds(Combo->ClientToScreen({0, 0}).X, Combo->ClientToScreen({0, 0}).Y, Combo->Width(),
                           Combo->Height());
  // The text area below the first line (inside the sunken edge).
  const TRect lower{box.Left + 4, box.Top + 22, box.Right - 4, box.Bottom - 4};
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapped" : "one line");
    Combo->SetWordWrap(wrap);
    Combo->SetText("Shanghai Suzhou Hangzhou Nanjing");
    other->SetFocus();
    H.RunUntilIdle();
    EXPECT_EQ(AnyDarkPixel(lower), wrap);
    // The sunken edge is still there.
    EXPECT_EQ(H.Pixel({box.Left, box.Top}), ColorToRGB(clBtnShadow));
  }
  Combo->SetFocus();
  H.RunUntilIdle();
  Combo->SetSelStart(8);
  Combo->SetSelLength(0);
  H.Key(VK_RETURN, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Shanghai Suzhou Hangzhou Nanjing");
}
