// A search panel built from the edits, rendered: each control draws in its place.
#include <gtest/gtest.h>

#include <filesystem>

#include "eh/editors/DBCtrlsEh.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/StdCtrls.h"
#include "tests/eh/editors/IsoDateFormat.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

// Builds a panel with a date, a time, a combo and a flat edit plus a check box, shows it and looks
// for dark pixels where text and buttons belong. The values are set before the form is shown, and
// the texts are compared after the queue has run. The inner block destroys the form while the ISO
// date settings still hold.
TEST(SearchPanel, RendersEveryEditWithItsButtons) {
  const TIsoDateFormat iso;
  {
    TControlTest t;
    auto label = [&](int Top, const char* Text) {
      auto* l = new TLabel(t.Form.get());
      l->SetCaption(Text);
      l->SetBounds(10, Top + 3, 70, 16);
      // Captions start 3 pixels below the row's top, which roughly centres their 16 pixels beside
      // a 21-pixel edit.
      l->SetParent(t.Form.get());
    };
    label(10, "出发日期");
    auto* date = t.Add<TDBDateTimeEditEh>(t.Form.get(), Bounds(90, 10, 140, 21));
    date->SetValue(Variant::FromDateTime(EncodeDate(2026, 12, 12)));
    label(40, "时间");
    auto* time = t.Add<TDBDateTimeEditEh>(t.Form.get(), Bounds(90, 40, 140, 21));
    time->SetKind(dtkTimeEh);
    time->EditButton()->SetStyle(ebsUpDownEh);
    time->SetValue(Variant::FromDateTime(EncodeTime(9, 30, 0, 0)));
    label(70, "类别");
    auto* combo = t.Add<TDBComboBoxEh>(t.Form.get(), Bounds(90, 70, 140, 21));
    combo->Items()->SetText("国内游\n出境游\n");
    combo->KeyItems()->SetText("1\n2\n");
    // Keys and items pair up by line: "2" is the second key, so the combo shows the second item.
    combo->SetValue(Variant("2"));
    label(100, "备注");
    auto* flat = t.Add<TCustomDBEditEh>(t.Form.get(), Bounds(90, 100, 140, 21));
    flat->SetFlat(true);
    flat->EditButton()->SetVisible(true);
    flat->EditButton()->SetStyle(ebsEllipsisEh);
    flat->EditButtons()->AddButton()->SetStyle(ebsMinusEh);
    flat->SetText("华东五日游");
    auto* check = t.Add<TDBCheckBoxEh>(t.Form.get(), Bounds(90, 130, 140, 17));
    check->SetCaption("只看贵宾");
    check->SetChecked(true);
    t.ShowForm();
    // With the focus on the check box, all four edits are drawn unfocused.
    check->SetFocus();
    t.H.RunUntilIdle();
    // The picture is for looking at; no expectation reads it.
    t.H.SaveScreen((std::filesystem::temp_directory_path() / "ehedit_panel.png").string());
    EXPECT_EQ(date->EditText(), "2026-12-12");
    EXPECT_EQ(time->EditText(), "09:30:00");
    EXPECT_EQ(combo->Text(), "出境游");
    // Text in each edit's text area, buttons drawn at the right.
    for (TCustomDBEditEh* e : std::vector<TCustomDBEditEh*>{date, time, combo, flat}) {
      TRect text = e->TextEditRect();
      TPoint o = e->ClientToScreen({0, 0});
      // A strip 50 pixels wide from the start of the text area, 3 pixels clear of the top and
      // bottom edges: 15 high in a 21-pixel edit.
      EXPECT_TRUE(t.AnyDarkPixel(Bounds(o.X + text.Left, o.Y + 3, 50, e->Height() - 6))) << e->ClassName();
      TEditButtonControlEh* b = e->ButtonControl(0);
      EXPECT_TRUE(t.AnyDarkPixel(TControlTest::ScreenBounds(b))) << e->ClassName();
    }
    EXPECT_TRUE(t.AnyDarkPixel(Bounds(check->ClientToScreen({0, 0}).X, check->ClientToScreen({0, 0}).Y, 14, 17)));
  }
}

}  // namespace
