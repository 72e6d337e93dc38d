// A hotel entered in its directory window from the desktop: stored as the panel holds it,
// even before it has a name, and named afterwards through 修改; the ticket offices' search
// field reads "名称", their grid "场所名称".
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "tests/app/scenarios/ListRoads.h"

namespace {

using DirectoryRoad = ListRoadTest;

TEST_F(DirectoryRoad, AHotelIsEnteredInItsDirectory) {
  RunProgram([&] {
    ClickDesktop("imgBtnHY1", "imgBtnHYJiuDian1");
    TCustomForm* hotels = ActiveChild();
    ASSERT_NE(hotels, nullptr);
    EXPECT_EQ(hotels->Caption(), "酒店列表");
    Click(FindControl(hotels, "新建"));
    TWinControl* name = FieldOf(hotels, "酒店名称");
    ASSERT_NE(name, nullptr);
    TypeInto(FieldOf(hotels, "城市"), "黄山");
    TypeInto(FieldOf(hotels, "联系电话"), "0559-5558888");
    const std::size_t asked = Dialogs.Calls().size();
    Click(FindControl(hotels, "保存"));
    EXPECT_EQ(Dialogs.Calls().size(), asked) << LastDialogText();
    EXPECT_EQ(DatabaseValue("select count(*) from jiudian"), "1");
    EXPECT_EQ(ColumnTexts(hotels, "城市"), std::vector<String>{"黄山"});

    Click(FindControl(hotels, "修改"));
    TypeInto(name, "北海宾馆");
    Click(FindControl(hotels, "保存"));
    EXPECT_EQ(ColumnTexts(hotels, "酒店名称"), std::vector<String>{"北海宾馆"});
    EXPECT_EQ(DatabaseValue("select count(*) from jiudian"), "1");
    EXPECT_EQ(DatabaseValue("select JiuDianMingChen || '/' || ChengShi || '/' || LianXiDianHua from jiudian"),
              "北海宾馆/黄山/0559-5558888");

    ClickDesktop("imgBtnHY1", "imgBtnHYDingPiao1");
    TCustomForm* offices = ActiveChild();
    ASSERT_NE(offices, hotels);
    EXPECT_EQ(offices->Caption(), "各订票点");
    EXPECT_NE(FindControlOrNull(offices, "名称"), nullptr) << "the search field's label";
    EXPECT_EQ(FindControlOrNull(offices, "场所名称"), nullptr);
    EXPECT_EQ(ColumnTexts(offices, "场所名称"), std::vector<String>{});
  });
}

// A new hotel typed down its panel with Enter: each value lands in its own field, in the
// order the panel reads, and the Enter after the last field reaches 保存, which the next
// Enter presses. 新建 again starts in the name, not in the field used last.
TEST_F(DirectoryRoad, AHotelTypedDownThePanelWithEnterKeepsEveryValueInItsField) {
  RunProgram([&] {
    ClickDesktop("imgBtnHY1", "imgBtnHYJiuDian1");
    TCustomForm* hotels = ActiveChild();
    ASSERT_NE(hotels, nullptr);
    Click(FindControl(hotels, "新建"));
    for (const char* value : {"北海宾馆", "黄山市", "屯溪老街1号", "王经理", "0559-5558888", "四星", "近老街"}) {
      Type(value);
      Key(VK_RETURN);
    }
    EXPECT_EQ(ActiveForm()->ActiveControl(), FindControl(hotels, "保存"));
    EXPECT_EQ(DatabaseValue("select count(*) from jiudian"), "0");
    Key(VK_RETURN);
    EXPECT_EQ(DatabaseValue("select JiuDianMingChen || '/' || ChengShi || '/' || DiZhi || '/' || LianXiRen || '/' || "
                            "LianXiDianHua || '/' || DenJi || '/' || ShuoMing from jiudian"),
              "北海宾馆/黄山市/屯溪老街1号/王经理/0559-5558888/四星/近老街");

    Click(FindControl(hotels, "新建"));
    TypeInto(FieldOf(hotels, "说明"), "备用");
    Click(FindControl(hotels, "放弃"));
    Click(FindControl(hotels, "新建"));
    Type("光明顶酒店");
    EXPECT_EQ(FieldOf(hotels, "酒店名称")->Text(), "光明顶酒店");
    EXPECT_EQ(FieldOf(hotels, "说明")->Text(), "");
  });
}

}  // namespace
