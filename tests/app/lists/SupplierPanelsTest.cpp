// The supplier directories' edit panels: each stores what is typed into its own table,
// and the tab order runs as the panel reads, row by row, to 保存 after the last field.
#include "app/lists/SupplierPanels.h"

#include "tests/app/lists/EditorTestSupport.h"

namespace {

class SupplierPanelsTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBoundsRect(Rect(0, 0, 900, 300));
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    Form.reset();
    EditorTest::TearDown();
  }
  // The names of the controls in the order Tab visits them, from the first one.
  std::vector<String> TabWalk(TWinControl* Panel, int Steps) {
    std::vector<String> order;
    for (int i = 0; i < Steps; ++i) {
      String name = "?";
      for (int k = 0; k < Panel->ControlCount(); ++k)
        if (auto* w = dynamic_cast<TWinControl*>(Panel->Controls(k)); w != nullptr && w->Focused()) name = w->Name();
      order.push_back(name);
      H.Key(VK_TAB);
      H.RunUntilIdle();
    }
    return order;
  }
  // New entry, the name typed into Edit1 and the city into ComboBox1, saved.
  template <class P, class TSet>
  void Store(P* Panel, TSet& Set, const String& Name, const String& City) {
    Panel->FSet = &Set;
    Panel->NewEntry();
    H.RunUntilIdle();
    TypeInto(dynamic_cast<TWinControl*>(Form->FindComponent("Edit1")), Name);
    TypeInto(dynamic_cast<TWinControl*>(Form->FindComponent("ComboBox1")), City);
    H.Click(Centre(Panel->Button3));
    H.RunUntilIdle();
  }
  std::unique_ptr<TForm> Form;
};

TEST_F(SupplierPanelsTest, EachShapeStoresIntoItsOwnTable) {
  struct Case {
    const char* Table;
    const char* NameColumn;
    std::function<void()> Run;
  };
  TJingDianSet spots;
  TJiuDianSet hotels;
  TGuoWuSet shops;
  TCheDuiSet fleets;
  spots.Open("select * from jingdian");
  hotels.Open("select * from jiudian");
  shops.Open("select * from guowu");
  fleets.Open("select * from chedui");
  Case cases[] = {
      {"jingdian", "JingDianMingChen", [&] { Store(MakeJingDianPanel(Form.get(), Form.get()), spots, "黄山", "黄山市"); }},
      {"jiudian", "JiuDianMingChen", [&] { Store(MakeJiuDianPanel(Form.get(), Form.get()), hotels, "黄山", "黄山市"); }},
      {"guowu", "MingChen", [&] { Store(MakePlacePanel<TGuoWuSet>(Form.get(), Form.get()), shops, "黄山", "黄山市"); }},
      {"chedui", "MingChen", [&] { Store(MakeContactPanel<TCheDuiSet>(Form.get(), Form.get()), fleets, "黄山", "黄山市"); }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.Table);
    // A window of its own for each panel: they name their controls alike.
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBoundsRect(Rect(0, 0, 900, 300));
    Form->Show();
    H.RunUntilIdle();
    c.Run();
    EXPECT_EQ(Value(String("select ") + c.NameColumn + " || '/' || ChengShi from " + c.Table), "黄山/黄山市");
    EXPECT_TRUE(Dialogs.Calls().empty());
  }
}

TEST_F(SupplierPanelsTest, ContactShapeTabsRowByRowAndEndsWithSaveAndCancel) {
  TDingPiaoSet offices;
  auto* p = MakeContactPanel<TDingPiaoSet>(Form.get(), Form.get());
  p->FSet = &offices;
  p->NewEntry();
  H.RunUntilIdle();
  EXPECT_EQ(TabWalk(p, 10), (std::vector<String>{"Edit1", "ComboBox1", "Edit4", "Edit2", "Edit3", "Edit5", "Edit7",
                                                 "Edit6", "Button3", "Button4"}));
}

}  // namespace
