#include <gtest/gtest.h>

#include "app/shell/BaseForms.h"
#include "app/shell/zrCtrls.h"
#include "platform/db/Fields.h"
#include "platform/gfx/Colors.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Harness.h"

namespace {

class zrCtrlsTest : public ::testing::Test {
protected:
  THarness H;
  TFormatSettings SavedSettings = FormatSettings;
  TaFrm* Form = nullptr;
  TzrEdit* A = nullptr;
  TzrEdit* B = nullptr;
  TzrEdit* C = nullptr;

  void SetUp() override {
    Application->ResetTerminated();
    FormatSettings.DateSeparator = '-';
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.TimeSeparator = ':';
    FormatSettings.LongDateFormat = "yyyy-mm-dd hh:nn:ss";
    Form = new TaFrm(nullptr);
    Form->SetPosition(poScreenCenter);
    Form->SetBounds(0, 0, 300, 200);
    A = MakeEdit(10);
    B = MakeEdit(40);
    C = MakeEdit(70);
    Form->Show();
    A->SetFocus();
    H.RunUntilIdle();
  }
  void TearDown() override {
    delete Form;
    FormatSettings = SavedSettings;
  }
  TzrEdit* MakeEdit(int Top) {
    auto* e = new TzrEdit(Form);
    e->SetParent(Form);
    e->SetBounds(10, Top, 150, 21);
    e->SetTabStop(true);
    return e;
  }
  TWinControl* Focused() { return Form->ActiveControl(); }
  // Types Keys into a fresh edit of the given type that starts with Text.
  String TypeInto(TEditType Type, const String& Text, const String& Keys) {
    A->SetEditType(Type);
    A->SetText(Text);
    A->SetSelStart(static_cast<int>(Text.size()));
    H.Type(Keys);
    H.RunUntilIdle();
    return A->Text();
  }
};

TEST_F(zrCtrlsTest, EnterMovesToTheNextControlAndShiftEnterBack) {
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), B);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), C);
  H.Key(VK_RETURN, /*Shift=*/true);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), B);
  EXPECT_EQ(B->Text(), "");  // the key was swallowed, not typed

  // Without TabOnEnter the key stays in the edit.
  B->SetTabOnEnter(false);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), B);
}

// A number field keeps every key typed, without a beep or a hint: a key dropped there would
// make the text another number (3280.50 would read 328050, 12a.5 would read 125). What is no
// number of the field's kind is refused when the field is read.
TEST_F(zrCtrlsTest, NumberEditsKeepWhatIsTypedAndRefuseItWhenRead) {
  struct Case {
    TEditType Type;
    const char* Start;
    const char* Typed;
    const char* Error;  // of AsInteger (etInteger) or AsDouble (etNumber); "" for none
  };
  const Case cases[] = {
      {etInteger, "", "3280.50", "\"3280.50\" 不是有效的整数."},
      {etInteger, "", "12a.5", "\"12a.5\" 不是有效的整数."},
      {etInteger, "32", "80", ""},
      // A currency sign or an x in front is no hexadecimal prefix: 12928, 255 and 16 are not
      // what was meant.
      {etInteger, "", "$3280", "\"$3280\" 不是有效的整数."},
      {etInteger, "", "$FF", "\"$FF\" 不是有效的整数."},
      {etInteger, "", "x10", "\"x10\" 不是有效的整数."},
      {etInteger, "", "0x10", "\"0x10\" 不是有效的整数."},
      {etNumber, "", "$3280", "\"$3280\" 不是有效的数字."},
      {etNumber, "1.5", ".2", "\"1.5.2\" 不是有效的数字."},
      {etNumber, "", "-1a2", "\"-1a2\" 不是有效的数字."},
      {etNumber, "0", "05", ""},
      // A plain amount only: no sign, no exponent.
      {etNumber, "", "-50", "\"-50\" 不是有效的数字."},
      {etNumber, "", "1e3", "\"1e3\" 不是有效的数字."},
      {etNumber, "", ".5", ""},
      {etInteger, "", "-5", "\"-5\" 不是有效的整数."},
      {etInteger, "", "+5", "\"+5\" 不是有效的整数."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Start << " + " << c.Typed);
    const int before = H.Backend().Beeps();
    Application->SetHint("");
    const String typed = String(c.Start) + c.Typed;
    EXPECT_EQ(TypeInto(c.Type, c.Start, c.Typed), typed);
    EXPECT_EQ(H.Backend().Beeps(), before);
    EXPECT_EQ(Application->Hint(), "");
    String error;
    try {
      if (c.Type == etInteger) A->AsInteger();
      else A->AsDouble();
    } catch (const Exception& e) {
      error = e.Message();
    }
    EXPECT_EQ(error, c.Error);
  }
  // Backspace and Enter keep their work.
  TypeInto(etInteger, "12", "");
  H.Key(VK_BACK);
  H.RunUntilIdle();
  EXPECT_EQ(A->Text(), "1");
}

TEST_F(zrCtrlsTest, TypedValuesAndTheirErrorTexts) {
  A->SetText("12a");
  try {
    A->AsInteger();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "\"12a\" 不是有效的整数.");
  }
  A->SetText("1,5");
  try {
    A->AsDouble();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "\"1,5\" 不是有效的数字.");
  }
  A->SetText("2013-02-30");
  try {
    A->AsDate();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "\"2013-02-30\" 不是有效的日期.");
  }
  try {
    A->SetAsDate(Variant("明天"));
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "\"明天\" 不是有效的日期.");
  }

  // Empty reads 0 or Null; 0 and Null write empty.
  A->SetText("");
  EXPECT_EQ(A->AsInteger(), 0);
  EXPECT_EQ(A->AsDouble(), 0);
  EXPECT_TRUE(VarIsNull(A->AsDate()));
  EXPECT_TRUE(VarIsNull(A->AsDateTime()));
  EXPECT_TRUE(VarIsNull(A->AsVariant()));
  A->SetText("x");
  A->SetAsInteger(0);
  EXPECT_EQ(A->Text(), "");
  A->SetText("x");
  A->SetAsDouble(0);
  EXPECT_EQ(A->Text(), "");
  A->SetText("x");
  A->SetAsDate(Null());
  EXPECT_EQ(A->Text(), "");

  // Values round-trip in the program's date formats.
  A->SetAsInteger(42);
  EXPECT_EQ(A->Text(), "42");
  A->SetAsDouble(1.25);
  EXPECT_EQ(A->Text(), "1.25");
  // A number the shortest form would write in scientific form is written in plain digits,
  // which the edit reads back as that number.
  for (double v : {1e15, 2.5e-5}) {
    A->SetAsDouble(v);
    EXPECT_EQ(A->Text().find('E'), String::npos) << A->Text();
    EXPECT_EQ(A->AsDouble(), v) << A->Text();
  }
  TDateTime when = EncodeDate(2013, 1, 19) + EncodeTime(8, 30, 5, 0);
  A->SetAsDate(VarFromDateTime(when));
  EXPECT_EQ(A->Text(), "2013-01-19");
  EXPECT_EQ(A->AsDate().AsDouble(), EncodeDate(2013, 1, 19));
  A->SetAsDateTime(VarFromDateTime(when));
  EXPECT_EQ(A->Text(), "2013-01-19 8:30:05");  // the desktop's clock: 24 hours, no leading zero
  EXPECT_NEAR(A->AsDateTime().AsDouble(), when, 1e-8);

  // AsVariant follows the edit type; its conversion errors are the runtime's own.
  A->SetEditType(etInteger);
  A->SetAsVariant(7);
  EXPECT_EQ(A->AsVariant().AsInteger(), 7);
  for (const char* typed : {"7x", "$FF", "x10"}) {
    A->SetText(typed);
    EXPECT_THROW(A->AsVariant(), EConvertError) << typed;
  }
  A->SetEditType(etNumber);
  A->SetAsVariant(2.5);
  EXPECT_EQ(A->Text(), "2.5");
  EXPECT_EQ(A->AsVariant().AsDouble(), 2.5);
  for (const char* typed : {"-2.5", "1e3"}) {
    A->SetText(typed);
    EXPECT_THROW(A->AsVariant(), EConvertError) << typed;
  }
  A->SetEditType(etInteger);
  A->SetText("-7");
  EXPECT_THROW(A->AsVariant(), EConvertError);
  A->SetEditType(etNumber);
  A->SetEditType(etFree);
  A->SetAsVariant("北京");
  EXPECT_EQ(VarToStr(A->AsVariant()), "北京");
}

// A value the program set reads back as it was set, whatever its text looks like (a signed
// amount stored by an older version, a number whose shortest text is not exact), until the
// operator changes the text: what they type or paste is read by the plain-amount rule.
TEST_F(zrCtrlsTest, AValueSetReadsBackAsSetUntilTheOperatorChangesTheText) {
  const double numbers[] = {-50, 1e15, 0.1, 12.5, 1.0 / 3, -2.5e-7};
  for (double v : numbers) {
    SCOPED_TRACE(testing::Message() << v);
    A->SetEditType(etNumber);
    A->SetAsDouble(v);
    EXPECT_NO_THROW(EXPECT_EQ(A->AsDouble(), v)) << A->Text();
    EXPECT_NO_THROW(EXPECT_EQ(A->AsVariant().AsDouble(), v)) << A->Text();
    A->SetText("");
    A->SetAsVariant(v);
    EXPECT_EQ(A->Text().find_first_of("Ee"), String::npos) << A->Text();
    EXPECT_NO_THROW(EXPECT_EQ(A->AsVariant().AsDouble(), v)) << A->Text();
    EXPECT_NO_THROW(EXPECT_EQ(A->AsDouble(), v)) << A->Text();
  }
  for (int v : {-50, 7, INT32_MIN}) {
    SCOPED_TRACE(v);
    A->SetEditType(etInteger);
    A->SetAsInteger(v);
    EXPECT_NO_THROW(EXPECT_EQ(A->AsInteger(), v)) << A->Text();
    A->SetText("");
    A->SetAsVariant(v);
    EXPECT_NO_THROW(EXPECT_EQ(A->AsVariant().AsInteger(), v)) << A->Text();
    EXPECT_NO_THROW(EXPECT_EQ(A->AsInteger(), v)) << A->Text();
  }

  // The operator's own text, typed or pasted over the value set, is held to the rule, even
  // when it is the text that was shown.
  struct Case {
    const char* How;
    TEditType Type;
    const char* Text;
    const char* Error;
  };
  const Case cases[] = {
      {"typed", etNumber, "-50", "\"-50\" 不是有效的数字."},
      {"pasted", etNumber, "-50", "\"-50\" 不是有效的数字."},
      {"typed", etNumber, "1e15", "\"1e15\" 不是有效的数字."},
      {"typed", etInteger, "-50", "\"-50\" 不是有效的整数."},
      {"pasted", etInteger, "-7", "\"-7\" 不是有效的整数."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.How << " " << c.Text);
    A->SetEditType(c.Type);
    if (c.Type == etInteger) A->SetAsInteger(-50);
    else A->SetAsDouble(-50);
    A->SelectAll();
    if (String(c.How) == "typed") {
      H.Type(c.Text);
    } else {
      Clipboard()->SetAsText(c.Text);
      A->PasteFromClipboard();
    }
    H.RunUntilIdle();
    ASSERT_EQ(A->Text(), c.Text);
    String error;
    try {
      if (c.Type == etInteger) A->AsInteger();
      else A->AsDouble();
    } catch (const Exception& e) {
      error = e.Message();
    }
    EXPECT_EQ(error, c.Error);
    EXPECT_THROW(A->AsVariant(), EConvertError);
  }
  // So is a text the program puts in by itself, not as a value.
  A->SetEditType(etNumber);
  A->SetAsDouble(12.5);
  A->SetText("-12.5");
  EXPECT_THROW(A->AsDouble(), Exception);
}

// What a field of a record cannot take as typed text, in the words of the program's edits:
// a number as a plain amount (decimal digits, a fraction with one point; no sign, blank,
// exponent or group separator), within its kind's range; a date in the program's format.
TEST(TypedTextRefusal, NamesWhatTheFieldsKindCannotTake) {
  const TFormatSettings saved = FormatSettings;
  FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  FormatSettings.DateSeparator = '-';
  TIntegerField whole;
  TSmallintField small;
  TFloatField number;
  TDateTimeField date;
  TStringField text;
  struct TCase {
    TField* Field;
    const char* Typed;
    const char* Refusal;
  };
  const TCase cases[] = {
      {&whole, "7", ""},
      {&whole, "007", ""},
      {&whole, "-7", "\"-7\" 不是有效的整数."},
      {&whole, "+7", "\"+7\" 不是有效的整数."},
      {&whole, " 7", "\" 7\" 不是有效的整数."},
      {&whole, "", ""},
      {&whole, "abc", "\"abc\" 不是有效的整数."},
      {&whole, "$FF", "\"$FF\" 不是有效的整数."},
      {&whole, "x10", "\"x10\" 不是有效的整数."},
      {&whole, "3280.50", "\"3280.50\" 不是有效的整数."},
      {&whole, "2147483648", "\"2147483648\" 不是有效的整数."},
      {&small, "40000", "\"40000\" 不是有效的整数."},
      {&number, "1.5", ""},
      {&number, ".5", ""},
      {&number, "5.", ""},
      {&number, "$3280", "\"$3280\" 不是有效的数字."},
      {&number, "-50", "\"-50\" 不是有效的数字."},
      {&number, "+5", "\"+5\" 不是有效的数字."},
      {&number, "1e3", "\"1e3\" 不是有效的数字."},
      {&number, "1,000", "\"1,000\" 不是有效的数字."},
      {&number, "５０", "\"５０\" 不是有效的数字."},
      {&number, ".", "\".\" 不是有效的数字."},
      {&number, "1.5.2", "\"1.5.2\" 不是有效的数字."},
      {&date, "2026-02-28", ""},
      {&date, "2026-02-30", "\"2026-02-30\" 不是有效的日期."},
      {&date, "2026-13-01", "\"2026-13-01\" 不是有效的日期."},
      {&text, "$FF", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(TypedTextRefusal(c.Field, c.Typed), c.Refusal) << c.Typed;
  FormatSettings = saved;
}

TEST_F(zrCtrlsTest, FocusedEditTakesTheEntryColourAndGivesItBack) {
  B->SetColor(clWindow);
  C->SetColor(clWhite);
  C->SetReadOnly(true);
  B->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(B->Color(), zrColorOnEnter);
  C->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(B->Color(), clWindow);
  EXPECT_EQ(C->Color(), zrColorOnReadOnly);
  A->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(C->Color(), clWhite);

  // An edit that takes its parent's colour keeps it.
  B->SetParentColor(true);
  TColor parent = B->Color();
  B->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(B->Color(), parent);
}

TEST_F(zrCtrlsTest, AlignmentPlacesTheTextAndSurvivesTheNewWindow) {
  // Where the text starts: the first column of the edit with dark pixels inside its frame.
  auto firstInk = [&](TzrEdit* E) {
    for (int x = 3; x < E->Width() - 3; ++x)
      for (int y = 4; y < E->Height() - 4; ++y) {
        std::uint32_t p = H.Pixel(E->ClientToScreen({x, y}));
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 0x180) return x;
      }
    return -1;
  };
  struct {
    TAlignment Alignment;
    int From, To;  // where "12" starts in the 150-pixel edit
  } cases[] = {{taRightJustify, 120, 146}, {taCenter, 55, 80}, {taLeftJustify, 2, 12}};
  EXPECT_EQ(A->Alignment(), taLeftJustify);
  A->SetText("12");
  for (const auto& c : cases) {
    A->SetFocus();
    A->SetAlignment(c.Alignment);
    H.RunUntilIdle();
    EXPECT_EQ(A->Alignment(), c.Alignment);
    EXPECT_EQ(A->Text(), "12");
    EXPECT_EQ(Focused(), A);
    B->SetFocus();  // no caret in the way
    H.RunUntilIdle();
    int x = firstInk(A);
    EXPECT_GE(x, c.From) << c.Alignment;
    EXPECT_LE(x, c.To) << c.Alignment;
  }
}

TEST_F(zrCtrlsTest, ComboMovesOnWithEnterAndDeleteEmptiesAPickingBox) {
  auto* combo = new TzrComboBox(Form);
  combo->SetParent(Form);
  combo->SetBounds(10, 100, 150, 21);
  combo->SetTabStop(true);
  combo->SetStyle(csDropDownList);
  combo->Items()->Add("北京");
  combo->Items()->Add("上海");
  combo->SetItemIndex(1);
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  EXPECT_FALSE(combo->AutoComplete());

  C->SetFocus();
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), combo);
  EXPECT_EQ(combo->Color(), zrColorOnEnter);
  H.Key(VK_DELETE);
  H.RunUntilIdle();
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(changes, 1);
  H.Key(VK_RETURN, /*Shift=*/true);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), C);
  EXPECT_EQ(combo->Color(), clWhite);
}

// Shift+Enter goes back from a combo box as from an edit, whether it takes typed text or
// only picks from its list.
TEST_F(zrCtrlsTest, ShiftEnterInAComboGoesBackWhateverItsStyle) {
  std::vector<TzrComboBox*> combos;
  for (TComboBoxStyle style : {csDropDown, csDropDownList}) {
    auto* combo = new TzrComboBox(Form);
    combo->SetParent(Form);
    combo->SetBounds(10, 100 + 30 * int(combos.size()), 150, 21);
    combo->SetTabStop(true);
    combo->SetStyle(style);
    combo->Items()->Add("北京");
    combos.push_back(combo);
  }
  H.RunUntilIdle();
  C->SetFocus();
  // The focus is in the box, or in the edit that a box taking typed text holds.
  auto in = [&] {
    TWinControl* f = Focused();
    return f != nullptr && f->Parent() != nullptr && dynamic_cast<TzrComboBox*>(f->Parent()) ? f->Parent() : f;
  };
  const std::vector<TWinControl*> forth = {combos[0], combos[1]}, back = {combos[0], C};
  for (TWinControl* want : forth) {
    H.Key(VK_RETURN);
    H.RunUntilIdle();
    EXPECT_EQ(in(), want);
  }
  for (TWinControl* want : back) {
    H.Key(VK_RETURN, /*Shift=*/true);
    H.RunUntilIdle();
    EXPECT_EQ(in(), want);
  }
}

TEST_F(zrCtrlsTest, ReadOnlyMemoTurnsYellowThenWhite) {
  auto* memo = new TzrMemo(Form);
  memo->SetParent(Form);
  memo->SetBounds(10, 100, 150, 60);
  memo->SetTabStop(true);
  memo->SetReadOnly(true);
  memo->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(memo->Color(), zrColorOnReadOnly);
  A->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(memo->Color(), clWhite);
  memo->SetReadOnly(false);
  memo->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(memo->Color(), zrColorOnEnter);
}

TEST_F(zrCtrlsTest, PickerValuesAreNullWhileItsBoxIsUnticked) {
  TzrDateTimePicker picker(Form);
  picker.SetParent(Form);
  EXPECT_FALSE(picker.Checked());
  EXPECT_NEAR(picker.DateTime(), Now(), 1.0 / 24);
  TDateTime when = EncodeDate(2013, 1, 19) + EncodeTime(8, 30, 0, 0);
  picker.SetAsDateTime(VarFromDateTime(when));
  // Without a check box the values are there.
  EXPECT_EQ(picker.AsDateTime().AsDouble(), when);
  EXPECT_EQ(picker.AsDate().AsDouble(), EncodeDate(2013, 1, 19));
  EXPECT_NEAR(picker.AsTime().AsDouble(), EncodeTime(8, 30, 0, 0), 1e-9);

  picker.SetShowCheckbox(true);
  picker.SetChecked(false);
  EXPECT_TRUE(VarIsNull(picker.AsDateTime()));
  EXPECT_TRUE(VarIsNull(picker.AsDate()));
  EXPECT_TRUE(VarIsNull(picker.AsTime()));

  // Null time: unticked, the value shown stays. Null date: the current date and time.
  picker.SetChecked(true);
  picker.SetAsTime(Null());
  EXPECT_FALSE(picker.Checked());
  EXPECT_EQ(picker.DateTime(), when);
  picker.SetChecked(true);
  picker.SetAsDate(Null());
  EXPECT_FALSE(picker.Checked());
  EXPECT_NEAR(picker.DateTime(), Now(), 1.0 / 24);

  // Without a check box a Null time shows the current date and time.
  picker.SetShowCheckbox(false);
  picker.SetAsDateTime(VarFromDateTime(when));
  picker.SetAsTime(Null());
  EXPECT_NEAR(picker.DateTime(), Now(), 1.0 / 24);
}

// A stored value shown in a picker with a check box is ticked, so that reading the picker
// back gives the value and not Null; Null unticks it again. What is read carries the
// seconds the picker shows, not the milliseconds of the clock it was made at.
TEST_F(zrCtrlsTest, AValueSetIntoAPickerTicksItsBoxAndReadsBackAsShown) {
  TzrDateTimePicker date(Form), time(Form);
  for (TzrDateTimePicker* p : {&date, &time}) {
    p->SetParent(Form);
    p->SetShowCheckbox(true);
  }
  time.SetKind(dtkTime);
  const TDateTime day = EncodeDate(2026, 3, 28);
  const TDateTime clock = EncodeTime(8, 35, 20, 0);
  struct Case {
    TzrDateTimePicker* Picker;
    std::function<void(const Variant&)> Set;
    std::function<Variant()> Get;
    TDateTime Value;
  };
  const Case cases[] = {
      {&date, [&](const Variant& v) { date.SetAsDate(v); }, [&] { return date.AsDate(); }, day},
      {&date, [&](const Variant& v) { date.SetAsDateTime(v); }, [&] { return date.AsDateTime(); }, day + clock},
      {&time, [&](const Variant& v) { time.SetAsTime(v); }, [&] { return time.AsTime(); }, clock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatDateTime("yyyy-mm-dd hh:nn:ss", c.Value));
    c.Picker->SetChecked(false);
    c.Set(VarFromDateTime(c.Value));
    EXPECT_TRUE(c.Picker->Checked());
    ASSERT_FALSE(VarIsNull(c.Get()));
    EXPECT_NEAR(VarToDateTime(c.Get()), c.Value, 1e-9);
    c.Set(Null());
    EXPECT_FALSE(c.Picker->Checked());
    EXPECT_TRUE(VarIsNull(c.Get()));
  }

  // A time with milliseconds reads back as the seconds shown (08:35:20.646 is 08:35:20).
  time.SetAsTime(VarFromDateTime(clock + 646.0 / MSecsPerDay));
  EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", VarToDateTime(time.AsTime())), "08:35:20.000");
  date.SetAsDateTime(VarFromDateTime(day + clock + 999.0 / MSecsPerDay));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", VarToDateTime(date.AsDateTime())), "2026-03-28 08:35:20.000");
}

TEST(zrMenus, ItemsAreBuiltInPlaceAndBoundToTheirActions) {
  TzrPopupMenu menu(nullptr);
  TAction print(nullptr), exportData(nullptr);
  print.SetCaption("打印");
  exportData.SetCaption("导出");
  int clicks = 0;
  menu.AddActionItem(&print);
  menu.AddItem("刷新", /*AtTop=*/true, [&](TObject*) { ++clicks; });
  menu.AddSeparator(1);
  TMenuItem* first = menu.AddActionItem(&exportData, 0);
  auto captions = [&](TMenuItem* Parent) {
    String all;
    for (int i = 0; i < Parent->Count(); ++i) all += Parent->Items(i)->Caption() + "|";
    return all;
  };
  EXPECT_EQ(captions(menu.Items()), "导出|刷新|-|打印|");
  EXPECT_EQ(first->Action(), &exportData);
  EXPECT_EQ(first->Owner(), &menu);
  menu.Items()->Items(1)->Click();
  EXPECT_EQ(clicks, 1);

  // Children of an item of the menu, and of a menu item of our own.
  TMenuItem* sub = menu.AddItem("更多", false, nullptr);
  menu.AddActionItem(&print, -1, sub);
  menu.AddSeparator(0, sub);
  EXPECT_EQ(captions(sub), "-|打印|");
  TzrMenuItem own(nullptr);
  own.AddActionItem(&print);
  own.AddSeparator();
  own.AddActionItem(&exportData, 0);
  EXPECT_EQ(captions(&own), "导出|打印|-|");
  EXPECT_EQ(own.Items(0)->Owner(), &own);

  menu.ClearItems();
  EXPECT_EQ(menu.Items()->Count(), 0);
}

}  // namespace
