// Aggregate fields (totals, counts and extremes kept apart from the fields, following the
// visible rows) and SQL time-stamp fields (the value broken into parts, its text).
#include <gtest/gtest.h>

#include "platform/db/ADODB.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"

namespace {

// Four sign-ups; one without a city, a price or a date.
class AggregateFieldTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Only the definitions are filled here and the set stays closed, so a test can still create
    // its aggregates before Open makes the data set.
    auto& d = Set.FieldDefs();
    d.Add("Id", ftInteger);
    d.Add("City", ftString, 20);
    d.Add("Price", ftFloat);
    d.Add("Paid", ftBCD);
    d.Add("Day", ftDate);
  }

  // An aggregate of the set, active, made before the set opens.
  TAggregateField* Aggregate(const String& Name, const String& Expression) {
    // The cast is unchecked: it holds because the class handed to CreateField is TAggregateField
    // itself. On a closed set the expression and the active flag are just stored, and a bad
    // expression surfaces when the set opens.
    auto* f = static_cast<TAggregateField*>(Set.CreateField(TAggregateField::StaticClass(), Name));
    f->SetExpression(Expression);
    f->SetActive(true);
    return f;
  }

  // Call it after the aggregates are made. The prices add up to 100.5 + 20.25 + 9.25 = 130, the
  // figure the tests start from, and the cursor ends on the row with Id 1.
  void Open() {
    Set.CreateDataSet();
    Add(1, "北京", 100.5, Currency::FromScaled(1000001), 41293);
    Add(2, "上海", 20.25, Currency::FromScaled(25), 41290);
    // The empty row still has an Id, so it counts for COUNT(*) and SUM(Id) but not for
    // COUNT(City), nor in the divisor of AVG(Price), which is 3.
    Add(3, TDbValue(), TDbValue(), TDbValue(), TDbValue());
    Add(4, "北京", 9.25, Currency::FromScaled(20000), 41300);
    Set.First();
  }

  void Add(int Id, const TDbValue& City, const TDbValue& Price, const TDbValue& Paid, const TDbValue& Day) {
    // The day comes in as a plain number and is turned into a date value here. A null is passed on
    // as it is, since converting it to a number would lose its emptiness.
    Set.AppendRecord({TDbValue::Integer(Id), City, Price, Paid, Day.IsNull() ? Day : TDbValue::DateTime(Day.ToDouble())});
  }
  void Add(int Id, const char* City, double Price, Currency Paid, double Day) {
    Add(Id, TDbValue::Text(City), TDbValue::Float(Price), TDbValue::Curr(Paid), TDbValue::Float(Day));
  }

  TADODataSet Set;
};

TEST_F(AggregateFieldTest, WorksOutEachKindOverTheRowsWithAValueOfItsType) {
  struct Case {
    const char* Expression;
    Variant Value;
    TFieldType Type;
  } cases[] = {
      {"SUM(Id)", Variant(Int64(10)), ftLargeint},
      // Amounts add up to the ten-thousandth.
      {"sum(Paid)", Variant(Currency::FromScaled(1020026)), ftBCD},
      {"AVG(Price)", Variant((100.5 + 20.25 + 9.25) / 3), ftFloat},
      {"MIN(City)", Variant(String("上海")), ftString},
      {" MAX ( [Day] ) ", VarFromDateTime(41300), ftDate},
      {"COUNT(City)", Variant(3), ftInteger},
      {"Count(*)", Variant(4), ftInteger},
      {"SUM(\"Price\")", Variant(130.0), ftFloat},
  };
  // Fields and cases share their index, so both must keep the same order. MIN(City) expects 上海
  // because it comes first by code point (U+4E0A before U+5317), although by pinyin 北京 would.
  std::vector<TAggregateField*> fields;
  for (const Case& c : cases) fields.push_back(Aggregate("A" + IntToStr(Int64(fields.size())), c.Expression));
  Open();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(cases[i].Expression);
    EXPECT_EQ(fields[i]->ResultType(), cases[i].Type);
    Variant v = fields[i]->Value();
    // The kind of the variant is checked apart from its value, so an equal number of another type
    // does not pass.
    EXPECT_EQ(VarType(v), VarType(cases[i].Value));
    EXPECT_TRUE(v == cases[i].Value) << VarToStr(v);
  }
}

TEST_F(AggregateFieldTest, IsKeptApartFromTheFieldsAndFoundAfterThem) {
  TAggregateField* total = Aggregate("Total", "SUM(Price)");
  // An aggregate named like a field yields to the field.
  TAggregateField* shadow = Aggregate("City", "COUNT(*)");
  Open();
  // Aggregates do not count as fields made by hand: the set still builds its five fields from the
  // definitions, as it would without them.
  EXPECT_TRUE(Set.DefaultFields());
  EXPECT_EQ(Set.FieldCount(), 5);
  EXPECT_EQ(Set.AggFields().Count(), 2);
  EXPECT_EQ(Set.Fields().FindField("Total"), nullptr);
  // The search goes through the ordinary fields first and then the aggregates, ignoring case. That
  // is why "City" below gives the data field, while the aggregate of that name is reached only
  // through AggFields.
  EXPECT_EQ(Set.FindField("total"), total);
  EXPECT_EQ(Set.FieldByName("Total"), total);
  EXPECT_EQ(Set.FieldByName("City"), Set.Fields().FindField("City"));
  EXPECT_EQ(Set.AggFields().FindField("City"), shadow);
  EXPECT_EQ(total->FieldKind(), fkAggregate);
  EXPECT_FALSE(total->CanModify());
  // The set is put into edit state first, so the refusal comes from the aggregate itself and not
  // from a set that is merely browsing.
  Set.Edit();
  EXPECT_THROW(total->SetAsFloat(1), EDatabaseError);
  Set.Cancel();

  // Freed by its user, it leaves the list; a kind changed on a closed set moves the field.
  delete shadow;
  EXPECT_EQ(Set.AggFields().Count(), 1);
  // A field's kind can change only while the set is closed, as the last check of this test shows.
  // Closing also drops the default fields, which is why the new field gets index 0.
  Set.Close();
  TField* note = Set.CreateField(TStringField::StaticClass(), "Note");
  note->SetFieldKind(fkCalculated);
  EXPECT_EQ(Set.Fields().IndexOf(note), 0);
  // A calculated field shares the list of the data fields, but an aggregate has its own. The field
  // leaves the first list and is appended to the second, after total, at index 1.
  note->SetFieldKind(fkAggregate);
  EXPECT_EQ(Set.Fields().IndexOf(note), -1);
  EXPECT_EQ(Set.AggFields().IndexOf(note), 1);
  delete note;
  Set.CreateDataSet();
  EXPECT_THROW(total->SetFieldKind(fkData), EDatabaseError);
}

TEST_F(AggregateFieldTest, FollowsTheVisibleRowsAsTheyChange) {
  TAggregateField* total = Aggregate("Total", "SUM(Price)");
  TAggregateField* rows = Aggregate("Rows", "COUNT(*)");
  Open();
  EXPECT_DOUBLE_EQ(total->AsFloat(), 130);
  // The filter text does nothing until filtering is switched on. Then two rows remain: 100.5 +
  // 9.25 = 109.75.
  Set.SetFilter("City = '北京'");
  Set.SetFiltered(true);
  EXPECT_DOUBLE_EQ(total->AsFloat(), 109.75);
  EXPECT_EQ(rows->AsInteger(), 2);
  Set.SetFiltered(false);
  // Makes the row with Id 2 current; the edit and the delete below both act on it. Its price goes
  // from 20.25 to 30.25, so the total rises from 130 to 140 on posting and falls to 109.75 on
  // deletion.
  Set.Locate("Id", Variant(2), {});
  Set.Edit();
  Set.FieldByName("Price")->SetAsFloat(30.25);
  // Not before the row is posted.
  EXPECT_DOUBLE_EQ(total->AsFloat(), 130);
  Set.Post();
  EXPECT_DOUBLE_EQ(total->AsFloat(), 140);
  Set.Delete();
  EXPECT_DOUBLE_EQ(total->AsFloat(), 109.75);
  // The new row brings 0.25, giving 110, and makes up for the deleted one, so the count is 4
  // again.
  Set.AppendRecord({TDbValue::Integer(5), TDbValue::Text("广州"), TDbValue::Float(0.25)});
  EXPECT_DOUBLE_EQ(total->AsFloat(), 110);
  EXPECT_EQ(rows->AsInteger(), 4);

  // Over no rows a sum is empty and a count 0; inactive or closed, every aggregate is empty.
  Set.SetFilter("Id > 99");
  Set.SetFiltered(true);
  EXPECT_TRUE(total->IsNull());
  EXPECT_EQ(total->DisplayText(), "");
  EXPECT_EQ(rows->AsInteger(), 0);
  Set.SetFiltered(false);
  // Switching an aggregate off works on an open set and empties it at once, even a count, which
  // over no rows would be 0.
  rows->SetActive(false);
  EXPECT_TRUE(rows->IsNull());
  Set.Close();
  EXPECT_TRUE(total->IsNull());
}

TEST_F(AggregateFieldTest, AnExpressionThatDoesNotReadIsRefused) {
  // Checked as the set opens: it stays closed, as with a field whose column is missing.
  for (const char* bad : {"SUM(Nothing)", "TOTAL(Price)", "SUM(*)", "SUM Price", "SUM()", "", "AVG(Price"}) {
    SCOPED_TRACE(bad);
    // Each expression gets a set of its own, so a failed opening cannot influence the next case.
    TADODataSet set;
    set.FieldDefs().Add("Price", ftFloat);
    auto* f = static_cast<TAggregateField*>(set.CreateField(TAggregateField::StaticClass(), "Bad"));
    f->SetExpression(bad);
    f->SetActive(true);
    EXPECT_THROW(set.CreateDataSet(), EDatabaseError);
    EXPECT_FALSE(set.Active());
    // Inactive it is not read at all.
    f->SetActive(false);
    // The same set with the same bad expression now opens, which shows that the active flag alone
    // decides whether the expression is read.
    set.CreateDataSet();
    EXPECT_TRUE(set.Active());
  }
  // On an open set, at the assignment; the field keeps what it had.
  TAggregateField* total = Aggregate("Total", "SUM(Price)");
  TAggregateField* idle = static_cast<TAggregateField*>(Set.CreateField(TAggregateField::StaticClass(), "Idle"));
  // Accepted without complaint because the field is inactive; the unknown column is noticed only
  // when it is activated on the open set below.
  idle->SetExpression("MAX(Nothing)");
  Open();
  try {
    total->SetExpression("SUM(Nothing)");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'Nothing' not found");
  }
  // The new expression is checked before it replaces the old one, so after a failure both the text
  // and the running total are unchanged.
  EXPECT_EQ(total->Expression(), "SUM(Price)");
  EXPECT_DOUBLE_EQ(total->AsFloat(), 130);
  // Activating on an open set reads the expression at once, and a failure leaves the field
  // inactive.
  EXPECT_THROW(idle->SetActive(true), EDatabaseError);
  EXPECT_FALSE(idle->Active());
  EXPECT_TRUE(idle->IsNull());
}

TEST_F(AggregateFieldTest, TextTakesTheDisplayFormatCurrencyAndPrecision) {
  TAggregateField* average = Aggregate("Average", "AVG(Price)");
  TAggregateField* last = Aggregate("Last", "MAX(Day)");
  TAggregateField* count = Aggregate("Count", "COUNT(*)");
  Open();
  EXPECT_EQ(average->DisplayText(), "43.3333333333333");
  // Precision counts significant digits, not decimals: 130 / 3 with 4 digits is 43.33.
  average->SetPrecision(4);
  EXPECT_EQ(average->Precision(), 4);
  EXPECT_EQ(average->DisplayText(), "43.33");
  average->SetCurrency(true);
  EXPECT_EQ(average->DisplayText(), "￥43.33");
  // The edit text is the plain number.
  EXPECT_EQ(average->Text(), "43.33");
  // A display format takes precedence over both the currency sign and the precision: one decimal
  // and its own suffix give "43.3 元".
  average->SetDisplayFormat("0.0 元");
  EXPECT_EQ(average->DisplayText(), "43.3 元");
  EXPECT_EQ(count->DisplayText(), "4");
  EXPECT_EQ(last->DisplayText(), "2013-01-26");
  // The quoted characters are taken literally, and a single m or d prints no leading zero, hence
  // 1月. The edit text ignores the format.
  last->SetDisplayFormat("yyyy'年'm'月'd'日'");
  EXPECT_EQ(last->DisplayText(), "2013年1月26日");
  EXPECT_EQ(last->Text(), "2013-01-26");
}

// ---------------------------------------------------------------------------------------

class TimeStampFieldTest : public ::testing::Test {
protected:
  void SetUp() override {
    Set.FieldDefs().Add("At", ftTimeStamp);
    Set.CreateDataSet();
    Set.AppendRecord({TDbValue::DateTime(EncodeDateTime(2013, 1, 19, 14, 30, 5, 250))});
    Set.AppendRecord({TDbValue::DateTime(EncodeDate(2013, 2, 1))});
    Set.AppendRecord({TDbValue()});
    Set.First();
    // The cast checks that an ftTimeStamp definition yields this field class. If it does not, the
    // fatal assertion in SetUp keeps the test body from running with a null pointer.
    At = dynamic_cast<TSQLTimeStampField*>(Set.FieldByName("At"));
    ASSERT_NE(At, nullptr);
  }
  TADODataSet Set;
  TSQLTimeStampField* At = nullptr;
};

TEST_F(TimeStampFieldTest, HandsTheValueOverInItsParts) {
  EXPECT_EQ(At->DataType(), ftTimeStamp);
  Variant v = At->Value();
  ASSERT_EQ(VarType(v), varSQLTimeStamp);
  TSQLTimeStamp ts = v.AsSQLTimeStamp();
  EXPECT_EQ(ts.Year, 2013);
  EXPECT_EQ(ts.Month, 1);
  EXPECT_EQ(ts.Day, 19);
  EXPECT_EQ(ts.Hour, 14);
  EXPECT_EQ(ts.Minute, 30);
  EXPECT_EQ(ts.Second, 5);
  // Fractions holds milliseconds, the last argument of EncodeDateTime above.
  EXPECT_EQ(ts.Fractions, 250u);
  EXPECT_EQ(At->AsSQLTimeStamp(), ts);
  EXPECT_DOUBLE_EQ(At->AsDateTime(), EncodeDateTime(2013, 1, 19, 14, 30, 5, 250));
  // From the first row to the third, the empty one. There the parts are those of a default time
  // stamp, so only the null check tells an empty value from a real one.
  Set.MoveBy(2);
  EXPECT_TRUE(VarIsNull(At->Value()));
  EXPECT_EQ(At->AsSQLTimeStamp(), TSQLTimeStamp());
}

TEST_F(TimeStampFieldTest, TextCarriesTheTimeUnlessTheDisplayFormatSaysOtherwise) {
  EXPECT_EQ(At->DisplayText(), "2013-01-19 14:30:05");
  Set.Next();
  // Midnight is still written out, unlike in a date field, and the hour has no leading zero.
  EXPECT_EQ(At->AsString(), "2013-02-01 0:00:00");
  At->SetDisplayFormat("yyyy'年'm'月'd'日'");
  EXPECT_EQ(At->DisplayText(), "2013年2月1日");
  EXPECT_EQ(At->Text(), "2013-02-01 0:00:00");
  Set.Next();
  EXPECT_EQ(At->DisplayText(), "");
}

TEST_F(TimeStampFieldTest, TakesPartsTextsAndVariants) {
  // Every assignment below goes to the row being edited, and the Cancel at the end discards them
  // all.
  Set.Edit();
  TSQLTimeStamp ts;
  ts.Year = 2014;
  ts.Month = 12;
  ts.Day = 31;
  ts.Hour = 23;
  ts.Minute = 59;
  ts.Fractions = 5;
  At->SetAsSQLTimeStamp(ts);
  EXPECT_EQ(At->AsSQLTimeStamp(), ts);
  At->SetAsString("2015-03-08 8:15:00");
  EXPECT_DOUBLE_EQ(At->AsDateTime(), EncodeDateTime(2015, 3, 8, 8, 15, 0, 0));
  At->SetValue(VarFromDateTime(EncodeDate(2016, 5, 1)));
  EXPECT_EQ(At->AsSQLTimeStamp().Year, 2016);
  At->SetValue(VarSQLTimeStampCreate(ts));
  EXPECT_EQ(At->AsSQLTimeStamp(), ts);

  // A text or parts that are no time stamp are refused, the value kept.
  EXPECT_THROW(At->SetAsString("明天"), EDatabaseError);
  TSQLTimeStamp impossible = ts;
  impossible.Month = 13;
  // Impossible parts raise EConvertError, whereas an unreadable text raises EDatabaseError; a
  // caller that handles both has to expect both.
  EXPECT_THROW(At->SetAsSQLTimeStamp(impossible), EConvertError);
  EXPECT_EQ(At->AsSQLTimeStamp(), ts);
  // An empty text is not refused like other unreadable ones: it clears the field.
  At->SetAsString("");
  EXPECT_TRUE(At->IsNull());
  // A value is put back first, so that the null assigned next has something to clear.
  At->SetValue(VarSQLTimeStampCreate(ts));
  At->SetValue(Null());
  EXPECT_TRUE(At->IsNull());
  Set.Cancel();
}

}  // namespace
