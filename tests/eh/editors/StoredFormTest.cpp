// The edits as a form stores them: what is written and what reading it back restores.
#include <gtest/gtest.h>

#include "eh/editors/DBCtrlsEh.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "tests/eh/editors/IsoDateFormat.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

// Writes edits to a stream, looks for property names in the bytes, and reads the stream into fresh
// objects to compare. A property at its default must leave no trace, while a changed one must be
// there and come back. In the round trips through a form, the source form is gone before reading
// starts, so whatever is found afterwards was made from the stream. The stream must be set back to
// position 0 between writing and reading.
TEST(StoredForm, DateEditStoresKindOrItsFreeFormat) {
  THarness h;
  const TIsoDateFormat iso;
  TDBDateTimeEditEh plain(nullptr);
  String bytes = StreamBytes(&plain);
  EXPECT_FALSE(Stores(bytes, "Kind"));
  EXPECT_FALSE(Stores(bytes, "EditFormat"));
  EXPECT_FALSE(Stores(bytes, "Value"));
  // The main button of a date edit is visible with Alt+Down by default: nothing of it is stored.
  EXPECT_TRUE(plain.EditButton()->InheritsFrom(TVisibleEditButtonEh::StaticClass()));
  EXPECT_FALSE(Stores(bytes, "EditButton.Visible"));
  EXPECT_FALSE(Stores(bytes, "EditButton.ShortCut"));
  plain.EditButton()->SetStyle(ebsUpDownEh);
  EXPECT_TRUE(Stores(StreamBytes(&plain), "EditButton.Style"));
  plain.SetKind(dtkTimeEh);
  EXPECT_TRUE(Stores(StreamBytes(&plain), "Kind"));
  // The format follows from the kind here, so storing the kind is enough.
  EXPECT_FALSE(Stores(StreamBytes(&plain), "EditFormat"));

  TMemoryStream stream;
  {
    std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 300, 200));
    // The names matter: FindComponent looks the controls up by them after reading.
    form->SetName("SearchForm");
    auto* e = new TDBDateTimeEditEh(form.get());
    e->SetName("DateEdit");
    e->SetParent(form.get());
    // A format of one's own makes the kind dtkCustomEh. Only the format is stored, and reading it
    // back must bring the custom kind with it.
    e->SetEditFormat("DD.MM.YYYY HH:NN");
    e->SetValue(Variant::FromDateTime(EncodeDateTime(2026, 5, 1, 8, 15, 0, 0)));
    e->SetFlat(true);
    e->EditButton()->SetStyle(ebsUpDownEh);
    e->EditButtons()->AddButton()->SetStyle(ebsEllipsisEh);
    String b = StreamBytes(e);
    EXPECT_FALSE(Stores(b, "Kind"));
    EXPECT_TRUE(Stores(b, "EditFormat"));
    EXPECT_TRUE(Stores(b, "Value"));
    auto* combo = new TDBComboBoxEh(form.get());
    combo->SetName("Combo");
    combo->SetParent(form.get());
    combo->Items()->SetText("国内游\n出境游\n");
    combo->KeyItems()->SetText("1\n2\n");
    combo->DropDownBox()->SetRows(12);
    combo->DropDownBox()->SetSizable(true);
    auto* check = new TDBCheckBoxEh(form.get());
    check->SetName("Check");
    check->SetParent(form.get());
    check->SetCaption("贵宾");
    check->SetAllowGrayed(true);
    check->SetState(cbGrayed);
    // The semicolon is part of the value and must survive as written; ValueUnchecked is left alone
    // and keeps its default.
    check->SetValueChecked("是;Y");
    stream.WriteComponent(form.get());
  }
  stream.SetPosition(0);
  // This form starts without any controls, and its size differs from the stored one's; reading has
  // to create the three controls.
  std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 10, 10));
  stream.ReadComponent(form.get());
  auto* e = dynamic_cast<TDBDateTimeEditEh*>(form->FindComponent("DateEdit"));
  auto* combo = dynamic_cast<TDBComboBoxEh*>(form->FindComponent("Combo"));
  auto* check = dynamic_cast<TDBCheckBoxEh*>(form->FindComponent("Check"));
  // Stops here when a control is missing, since the pointers are used below.
  ASSERT_TRUE(e && combo && check);
  EXPECT_EQ(e->Kind(), dtkCustomEh);
  EXPECT_EQ(e->EditFormat(), "DD.MM.YYYY HH:NN");
  EXPECT_EQ(e->EditText(), "01.05.2026 08:15");
  EXPECT_TRUE(e->Flat());
  EXPECT_EQ(e->EditButton()->Style(), ebsUpDownEh);
  // Only the added button is counted; the main button is reached through EditButton.
  ASSERT_EQ(e->EditButtons()->Count(), 1);
  EXPECT_EQ(e->EditButtons()->ButtonAt(0)->Style(), ebsEllipsisEh);
  EXPECT_TRUE(e->EditButtons()->ButtonAt(0)->Visible());
  EXPECT_EQ(combo->Items()->Count(), 2);
  EXPECT_TRUE(combo->KeyMode());
  EXPECT_EQ(combo->DropDownBox()->Rows(), 12);
  EXPECT_TRUE(combo->DropDownBox()->Sizable());
  EXPECT_EQ(check->State(), cbGrayed);
  EXPECT_EQ(check->ValueChecked(), "是;Y");
  EXPECT_EQ(check->ValueUnchecked(), "False");
  EXPECT_EQ(check->Caption(), "贵宾");
}

// A remembered list longer than the default limit comes back whole: the list is read before
// its limit, and reading it must not cut it to the limit that holds until then.
TEST(StoredForm, AnMRUListLongerThanTheDefaultLimitComesBackWhole) {
  THarness h;
  TMemoryStream stream;
  {
    std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 300, 200));
    form->SetName("SearchForm");
    auto* combo = new TDBComboBoxEh(form.get());
    combo->SetName("Combo");
    combo->SetParent(form.get());
    // The limit is raised before the entries are added; 150 entries under a limit of 200 lose none
    // to trimming.
    combo->MRUList()->SetLimit(200);
    combo->MRUList()->SetActive(true);
    for (int i = 0; i < 150; ++i) combo->MRUList()->AddText("客户" + std::to_string(i));
    // Makes sure the list was whole before it was written, so that a shortfall after reading can
    // only come from the round trip.
    ASSERT_EQ(combo->MRUList()->Items()->Count(), 150);
    stream.WriteComponent(form.get());
  }
  stream.SetPosition(0);
  std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 10, 10));
  stream.ReadComponent(form.get());
  auto* back = dynamic_cast<TDBComboBoxEh*>(form->FindComponent("Combo"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->MRUList()->Limit(), 200);
  ASSERT_EQ(back->MRUList()->Items()->Count(), 150);
  EXPECT_EQ(back->MRUList()->Items()->Strings(0), "客户0");
  EXPECT_EQ(back->MRUList()->Items()->Strings(149), "客户149");
  // Assigning a list keeps it as it is; only a new limit or a new entry trims.
  TStringList many;
  for (int i = 0; i < 120; ++i) many.Add("项" + std::to_string(i));
  TMRUListEh m;
  m.SetItems(&many);
  EXPECT_EQ(m.Items()->Count(), 120);
  // Trimming takes the oldest entries from the front: going from 120 to 110 drops numbers 0 to 9,
  // and number 10 becomes the first.
  m.SetLimit(110);
  EXPECT_EQ(m.Items()->Count(), 110);
  EXPECT_EQ(m.Items()->Strings(0), "项10");
}

TEST(StoredForm, KeypadButtonsPublishActiveAndStyle) {
  THarness h;
  TSpeedButtonEh b(nullptr);
  b.SetStyle(ebsGlyphEh);
  String bytes = StreamBytes(&b);
  EXPECT_TRUE(Stores(bytes, "Active"));  // no default: always stored
  EXPECT_TRUE(Stores(bytes, "Style"));
  b.SetStyle(ebsDropDownEh);
  // The drop-down style is the default, so going back to it removes the style from the stream
  // again.
  EXPECT_FALSE(Stores(StreamBytes(&b), "Style"));
  TMemoryStream s;
  b.SetActive(true);
  b.SetStyle(ebsPlusEh);
  s.WriteComponent(&b);
  s.SetPosition(0);
  // A new button, not the one written, so the plus style found below must have come from the
  // stream.
  TSpeedButtonEh c(nullptr);
  s.ReadComponent(&c);
  EXPECT_TRUE(c.Active());
  EXPECT_EQ(c.Style(), ebsPlusEh);
}

}  // namespace
