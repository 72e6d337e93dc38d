/*
 * Checks how the regional settings in the global FormatSettings become currency formats, date edit
 * formats, edit masks and regular-expression masks, and how listeners hear of a change. The table
 * tests pass plain arguments to static functions. Others write to FormatSettings first and then
 * build a controller or call UpdateFormats, because a controller keeps the strings it derived
 * until it is told to derive them again. The listener tests drive that update with a
 * settings-change message instead. FormatSettings and the shared controller outlive a test, so the
 * fixture puts both back.
 */
#include "suite/editors/cxFormats.h"

#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "suite/data/cxVariants.h"
#include "suite/editors/cxDateUtils.h"
#include "suite/editors/cxRegExpr.h"
#include "platform/ui/StdCtrls.h"
#include "suite/editors/cxSpinEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class FormatsTest : public ::testing::Test {
protected:
  void TearDown() override {
    // The settings must be back before UpdateFormats runs at the end. In the other order the
    // shared controller would carry strings derived from this test's values into the next one.
    FormatSettings = FSaved;
    cxSetLocaleFirstDayOfWeek(-1);
    // The broadcast test switches this off; left off, later broadcasts would be ignored.
    Application->SetUpdateFormatSettings(true);
    cxFormatController()->UpdateFormats();
  }
  // Copied while the fixture object is built, which gtest does anew for each test, so it holds the
  // values from before the body changes them.
  TFormatSettings FSaved = FormatSettings;
};

// The result is a positive section, a semicolon and a negative section, each laid out by its own
// code. With Format 1 and NegFormat 2, "$" follows the positive number (,0.00$) and precedes the
// minus in the negative one ($-,0.00).
TEST_F(FormatsTest, CurrencyDisplayFormatBySettings) {
  struct {
    const char* Symbol;
    int Decimals, Format, NegFormat;
    // Edge cases in the table: a code past the last layout (Format 4, NegFormat 16) leaves its
    // section empty but keeps the semicolon; zero decimals keep the point, as in "$,0."; a point
    // or comma inside the symbol is quoted so that it is not read as part of the number pattern;
    // an empty symbol also loses the space that Format 2 would add.
    const char* Expected;
  } cases[] = {
      {"$", 2, 0, 1, "$,0.00;-$,0.00"},
      {"$", 0, 0, 0, "$,0.;($,0.)"},
      {"$", 2, 1, 2, ",0.00$;$-,0.00"},
      {"$", 2, 2, 3, "$ ,0.00;$,0.00-"},
      {"$", 2, 3, 4, ",0.00 $;(,0.00$)"},
      {"$", 2, 4, 5, ";-,0.00$"},
      {"$", 2, 0, 6, "$,0.00;,0.00-$"},
      {"$", 2, 0, 7, "$,0.00;,0.00$-"},
      {"$", 2, 0, 8, "$,0.00;-,0.00 $"},
      {"$", 2, 0, 9, "$,0.00;-$ ,0.00"},
      {"$", 2, 0, 10, "$,0.00;,0.00 $-"},
      {"$", 2, 0, 11, "$,0.00;$ ,0.00-"},
      {"$", 2, 0, 12, "$,0.00;$ -,0.00"},
      {"$", 2, 0, 13, "$,0.00;,0.00- $"},
      {"$", 2, 0, 14, "$,0.00;($ ,0.00)"},
      {"$", 2, 0, 15, "$,0.00;(,0.00 $)"},
      {"$", 2, 0, 16, "$,0.00;"},
      {"kr.", 1, 3, 8, ",0.0 kr'.';-,0.0 kr'.'"},
      {"a,b", 2, 0, 1, "a','b,0.00;-a','b,0.00"},
      {"\xEF\xBF\xA5", 2, 0, 2, "\xEF\xBF\xA5,0.00;\xEF\xBF\xA5-,0.00"},
      {"", 2, 2, 1, ",0.00;-,0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Symbol) + " " + std::to_string(c.Format) + "/" + std::to_string(c.NegFormat));
    EXPECT_EQ(String(c.Expected),
              TcxFormatController::GetCurrencyDisplayFormat(c.Symbol, c.Decimals, c.Format, c.NegFormat));
  }
}

TEST_F(FormatsTest, DateMasksAndFormatsFromTheShortDateFormat) {
  struct {
    const char* ShortDate;
    // A mask has a place for the longest form of an element: "d" still gives 99, a month or day
    // name gives lll, and "yyy" gives 9999. An era name (gg) empties the whole mask.
    const char* StandardMask;
    // Single d and M are doubled to agree with the two places in the mask; the other elements and
    // the letter case stay as they were.
    const char* EditFormat;
    // The first MMMM shrinks to MMM to fit the three letters of the mask; a second one stays, as
    // in "MMM dd, MMMM".
    const char* MaskEditFormat;
  } cases[] = {
      {"dd.MM.yyyy", "!99.99.9999;1; ", "dd.MM.yyyy", "dd.MM.yyyy"},
      {"d-MMM-yy", "!99-lll-99;1; ", "dd-MMM-yy", "dd-MMM-yy"},
      {"d/M/yyyy", "!99/99/9999;1; ", "dd/MM/yyyy", "dd/MM/yyyy"},
      {"yyyy-mm-dd", "!9999-99-99;1; ", "yyyy-mm-dd", "yyyy-mm-dd"},
      {"m/d/yyyy", "!99/99/9999;1; ", "mm/dd/yyyy", "mm/dd/yyyy"},
      {"dd MMMM yyyy", "!99 lll 9999;1; ", "dd MMMM yyyy", "dd MMM yyyy"},
      {"MMMM d, MMMM", "!lll 99, lll;1; ", "MMMM dd, MMMM", "MMM dd, MMMM"},
      {"ddd d", "!lll 99;1; ", "ddd dd", "ddd dd"},
      {"eee/M/d", "!99/99/99;1; ", "eee/MM/dd", "eee/MM/dd"},
      {"yyy.M", "!9999.99;1; ", "yyy.MM", "yyy.MM"},
      {"gg yyyy/M/d", "", "gg yyyy/MM/dd", "gg yyyy/MM/dd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ShortDate);
    EXPECT_EQ(String(c.StandardMask), TcxFormatController::GetStandardDateEditMask(c.ShortDate));
    EXPECT_EQ(String(c.EditFormat), TcxFormatController::GetDateEditFormat(c.ShortDate));
    // The input here is the edit format from the table, not the short date format: this conversion
    // is the second step after GetDateEditFormat.
    EXPECT_EQ(String(c.MaskEditFormat), TcxFormatController::GetMaskEditDateFormat(c.EditFormat));
  }
}

TEST_F(FormatsTest, UpdateFormatsReadsTheGlobalSettings) {
  FormatSettings.CurrencyString = "\xEF\xBF\xA5";
  FormatSettings.CurrencyDecimals = 2;
  FormatSettings.CurrencyFormat = 0;
  FormatSettings.NegCurrFormat = 2;
  FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  FormatSettings.DateSeparator = '-';
  // Set before the controller is built, since StartOfWeek is read below without a call to
  // UpdateFormats.
  cxSetLocaleFirstDayOfWeek(1);
  TcxFormatController controller;
  EXPECT_EQ("\xEF\xBF\xA5,0.00;\xEF\xBF\xA5-,0.00", controller.CurrencyDisplayFormat());
  EXPECT_EQ(1, controller.StartOfWeek());
  EXPECT_EQ("!9999-99-99;1; ", controller.StandardDateEditMask());
  EXPECT_EQ("yyyy-mm-dd", controller.DateEditFormat());
  EXPECT_EQ("yyyy-mm-dd", controller.MaskEditDateFormat());
  // A find result of 0 means the mask starts with this text. The month element takes a number or a
  // quoted name even though the format says "mm".
  EXPECT_EQ(0u, controller.RegExprDateEditMask().find("(\\d\\d\\d\\d'-'((0?[1-9]|1[012])|('Jan'|"));

  FormatSettings.ShortDateFormat = "gg yyyy";
  // The controller above still holds the masks of the previous format; this call replaces them,
  // and the era name makes both empty.
  controller.UpdateFormats();
  EXPECT_EQ("", controller.StandardDateEditMask());
  EXPECT_EQ("", controller.RegExprDateEditMask());
}

TEST_F(FormatsTest, RegExprDateMaskWithoutWordsFollowsTheDateEditFormat) {
  FormatSettings.ShortDateFormat = "dd/mm/yyyy";
  FormatSettings.DateSeparator = '/';
  cxFormatController()->UpdateFormats();
  // The day element is three alternatives: [012]?[1-9] takes 1 to 9, 01 to 09, 11 to 19 and 21 to
  // 29, [123]0 takes 10, 20 and 30, and 31 stands alone. The separators are quoted as literals.
  EXPECT_EQ("([012]?[1-9]|[123]0|31)'/'((0?[1-9]|1[012])|('Jan'|'Feb'|'Mar'|'Apr'|'May'|'Jun'|'Jul'|'Aug'|'Sep'|"
            "'Oct'|'Nov'|'Dec'))'/'\\d\\d\\d\\d",
            cxDateFormatToRegExprMask(false));
  FormatSettings.ShortDateFormat = "d.mmmm.yy";
  FormatSettings.DateSeparator = '.';
  cxFormatController()->UpdateFormats();
  const String mask = cxDateFormatToRegExprMask(false);
  EXPECT_NE(String::npos, mask.find("'January'|'February'"));
  // The text \d\d is four characters long, so a last match at size - 4 means that the mask ends
  // with the year digits.
  EXPECT_EQ(mask.size() - 4, mask.rfind("\\d\\d"));
  EXPECT_NE(String::npos, mask.find("'.'"));
}

// The era-year element: four digits beside a four-digit year, two when the locale writes the
// era year with two letters, else one or two digits; a format with an era name has no mask.
TEST_F(FormatsTest, TheEraYearElementFollowsTheYearAndTheLocale) {
  FormatSettings.DateSeparator = '/';
  struct Case {
    const char* ShortDate;
    const char* Mask;
  } Cases[] = {
      {"e/M/d", "([1-9]?\\d)'/'((0?[1-9]|1[012])|("},
      {"ee/M/d", "\\d\\d'/'((0?[1-9]|1[012])|("},
      {"e/M/yyyy", "\\d\\d\\d\\d'/'((0?[1-9]|1[012])|("},
      {"gg e/M/d", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.ShortDate);
    FormatSettings.ShortDateFormat = C.ShortDate;
    cxFormatController()->UpdateFormats();
    const String Mask = cxDateFormatToRegExprMask(false);
    // Compares just the start of the mask, as the month names that follow depend on the settings.
    // For an empty expectation this holds for whatever mask comes back, hence the full comparison
    // below.
    EXPECT_EQ(Mask.substr(0, String(C.Mask).size()), C.Mask);
    if (String(C.Mask).empty()) {
      EXPECT_EQ(Mask, "");
      EXPECT_EQ(cxDateFormatToRegExprMask(true), "");
    }
  }
}

// With the words, the date is one alternative and a smart word with a day offset of one to
// four digits the other, the words quoted in the order of their table.
TEST_F(FormatsTest, TheRegExprDateMaskWithWordsEndsInTheWordsAndTheirOffset) {
  FormatSettings.ShortDateFormat = "dd/mm/yyyy";
  FormatSettings.DateSeparator = '/';
  cxFormatController()->UpdateFormats();
  // The offset group is not optional, so a word without a sign and a digit is not a whole match.
  EXPECT_EQ("(" + cxDateFormatToRegExprMask(false) +
                ")|(('today'|'yesterday'|'tomorrow'|'Sunday'|'Monday'|'Tuesday'|'Wednesday'|'Thursday'|'Friday'|"
                "'Saturday'|'first'|'second'|'third'|'fourth'|'fifth'|'sixth'|'seventh'|'bom'|'eom'|'now')"
                "((\\+|-)\\d(\\d(\\d(\\d?)?)?)?))",
            cxDateFormatToRegExprMask(true));
  EXPECT_EQ(cxDateFormatToRegExprMask(true), cxFormatController()->RegExprDateEditMask());
}

TEST_F(FormatsTest, TheRegExprDateMaskAcceptsDatesAndSmartWords) {
  FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  FormatSettings.DateSeparator = '-';
  cxFormatController()->UpdateFormats();
  TcxRegExpr engine;
  // Lets "Today+12" match the word 'today' in the mask.
  engine.SetCaseInsensitive(true);
  ASSERT_NO_THROW(engine.Compile(cxFormatController()->RegExprDateEditMask()));
  struct {
    const char* Text;
    // True when the engine takes each character and the text is whole at its end. "2003-12" is
    // accepted throughout but lacks the day, while "2003-13-01" fails at the 3, which 1[012] does
    // not allow.
    bool Complete;
  } cases[] = {
      {"2003-12-31", true}, {"2003-1-5", true},  {"2003-Dec-1", true}, {"2003-13-01", false},
      {"2003-12", false},   {"today", false},    {"Today+12", true},   {"eom-1", true},
      {"today+", false},    {"tomorrow", false}, {"now+1234", true},   {"now+12345", false},
      {"2003-12-32", false}, {"yesterday-", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    engine.Restart();
    bool all = true;
    for (char ch : String(c.Text)) {
      // Goes through unsigned char because a plain char may be signed, and a negative one would
      // widen to a huge code point.
      char32_t x = static_cast<unsigned char>(ch);
      // A refusal has to be remembered: in "2003-12-32" the text before the last 2 is already a
      // whole date, so IsComplete alone might not show that a character was refused.
      if (!engine.StepChar(x)) all = false;
    }
    EXPECT_EQ(c.Complete, all && engine.IsComplete());
  }
}

class RecordingListener : public IcxFormatChangeListener {
public:
  RecordingListener(std::vector<String>& ALog, String AName) : FLog(ALog), FName(std::move(AName)) {}
  // Logs the shared controller's format as it stands during the call, so an entry with the new
  // format proves that the strings were updated before the listeners were told. The log is held by
  // reference and must outlive the listener.
  void FormatSettingsChanged() override { FLog.push_back(FName + ":" + cxFormatController()->CurrencyDisplayFormat()); }

private:
  std::vector<String>& FLog;
  String FName;
};

TEST_F(FormatsTest, ListenersAreToldOnceInOrderAfterAnIntlBroadcast) {
  THarness harness;
  TcxFormatController* controller = cxFormatController();
  std::vector<String> log;
  RecordingListener first(log, "first"), second(log, "second");
  controller->AddListener(&first);
  controller->AddListener(&second);
  // Adding a listener again changes nothing: the count stays at 2, and one removal below is
  // enough.
  controller->AddListener(&first);
  EXPECT_EQ(2, controller->ListenerCount());
  const HWND window = controller->NotificationWindow();
  ASSERT_NE(0, window);

  FormatSettings.CurrencyString = "R";
  FormatSettings.CurrencyFormat = 0;
  FormatSettings.NegCurrFormat = 1;
  FormatSettings.CurrencyDecimals = 0;
  // The section name must be exactly "intl", in lower case, and wParam must be 0; none of these
  // messages may reach a listener.
  static const char* const other[] = {"Intl", "intl2", "policy"};
  for (const char* text : other) SendMessage(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(text));
  SendMessage(window, WM_SETTINGCHANGE, 1, reinterpret_cast<LPARAM>("intl"));
  EXPECT_TRUE(log.empty());
  Application->SetUpdateFormatSettings(false);
  SendMessage(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("intl"));
  EXPECT_TRUE(log.empty());
  // FormatSettings already holds the new values, but the ignored broadcast has left the
  // controller's derived string alone.
  EXPECT_NE("R,0.;-R,0.", controller->CurrencyDisplayFormat());

  Application->SetUpdateFormatSettings(true);
  // SendMessage returns after the window has handled the message, so the log can be read without
  // running the message loop.
  EXPECT_EQ(0, SendMessage(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("intl")));
  EXPECT_EQ((std::vector<String>{"first:R,0.;-R,0.", "second:R,0.;-R,0."}), log);

  controller->RemoveListener(&first);
  // The window lives as long as there is a listener: it survives the first removal and goes with
  // the second. The handle saved earlier makes it possible to ask about it afterwards.
  EXPECT_TRUE(IsWindow(window));
  controller->RemoveListener(&second);
  EXPECT_EQ(0, controller->NotificationWindow());
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(FormatsTest, ListenersWorkWithoutAWindowSystem) {
  TcxFormatController controller;
  std::vector<String> log;
  RecordingListener listener(log, "l");
  controller.AddListener(&listener);
  EXPECT_EQ(1, controller.ListenerCount());
  TMessage message;
  message.Msg = WM_SETTINGCHANGE;
  message.LParam = reinterpret_cast<LPARAM>("intl");
  // With no harness there is no window to send to, so the message goes straight to the handler.
  controller.WndProc(message);
  // Checks the number of entries, not their text, because the listener reads the shared controller
  // and not this local one.
  EXPECT_EQ(1u, log.size());
  controller.RemoveListener(&listener);
  EXPECT_EQ(0, controller.ListenerCount());
}

// Text editors and their properties listen for their whole life: a change of the regional
// settings shows at once in an editor's formatted text, and a destroyed editor is no longer
// told.
TEST_F(FormatsTest, TextEditorsFollowARegionalSettingsChange) {
  THarness harness;
  TcxFormatController* controller = cxFormatController();
  // Counted relative to the start, as the shared controller may already have listeners.
  const int before = controller->ListenerCount();
  std::unique_ptr<TForm> form = MakeTestForm(Rect(100, 100, 400, 300));
  // A spin editor formats its numbers with the display format.
  auto* edit = new TcxSpinEdit(form.get());
  // Delphi's runtime calls this after a constructor; an object made with plain new needs the call
  // by hand.
  edit->AfterConstruction();
  edit->SetParent(form.get());
  // The editor and its properties.
  EXPECT_EQ(before + 2, controller->ListenerCount());
  // Fixed here so that the first text is "1.50" whatever the machine's locale.
  FormatSettings.DecimalSeparator = '.';
  edit->Properties()->SetValueType(vtFloat);
  edit->Properties()->SetDisplayFormat("0.00");
  edit->SetEditValue(Variant(1.5));
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(10, 100, 80, 21);
  form->Show();
  // Moves the focus off the spin editor, so the text read below is that of an editor not being
  // edited.
  other->SetFocus();
  harness.RunUntilIdle();
  ASSERT_EQ("1.50", edit->Text());
  int changes = 0;
  // The handler already in place is captured before the assignment and still called, so counting
  // the changes does not cut off whoever set it.
  edit->Properties()->OnPropertiesChanged = [&, inner = edit->Properties()->OnPropertiesChanged](TObject* s) {
    ++changes;
    if (inner) inner(s);
  };

  FormatSettings.DecimalSeparator = ',';
  ASSERT_NE(0, controller->NotificationWindow());
  SendMessage(controller->NotificationWindow(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("intl"));
  harness.RunUntilIdle();
  EXPECT_EQ("1,50", edit->Text());
  EXPECT_GE(changes, 1);

  // The form owns the editor, so destroying it must take both the editor and its properties off
  // the listener list.
  form.reset();
  EXPECT_EQ(before, controller->ListenerCount());
}

}  // namespace
