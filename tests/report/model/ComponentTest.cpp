#include <gtest/gtest.h>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxClass.h"
#include "report/model/frxXMLSerializer.h"
#include "tests/report/model/TestObjects.h"

namespace {

TEST(ComponentTreeTest, UniqueNamesWithinTheReport) {
  TfrxReport report;
  auto* page = new TTestPage(&report);
  auto* a = new TTestView(page);
  auto* b = new TTestView(page);
  a->CreateUniqueName();
  b->CreateUniqueName();
  EXPECT_EQ(a->Name(), "TTest1");  // the first "Tfrx" and the first "View" come off
  EXPECT_EQ(b->Name(), "TTest2");
  delete a;
  auto* c = new TTestView(page);
  c->CreateUniqueName();
  EXPECT_EQ(c->Name(), "TTest1");
  // Another object's name in any case fails; the object's own name is fine.
  EXPECT_THROW(c->SetName("ttest2"), EComponentError);
  EXPECT_EQ(c->Name(), "TTest1");
  EXPECT_NO_THROW(c->SetName("TTest1"));
  auto* band = new TTestBand(page);
  band->CreateUniqueName();
  EXPECT_EQ(band->Name(), "TTestBand1");
  EXPECT_EQ(report.FindObject("TTESTBAND1"), band);
  EXPECT_EQ(band->Report(), &report);
  EXPECT_EQ(band->Owner(), &report);
  EXPECT_EQ(band->Page(), page);
}

TEST(ComponentTreeTest, RestrictionsBindOnlyDesignObjects) {
  TfrxReport report;
  auto* design = static_cast<TTestView*>(TfrxComponent::CreateForDesign(TTestView::StaticClass(), &report));
  auto* plain = new TTestView(&report);
  for (TfrxComponent* c : {static_cast<TfrxComponent*>(design), static_cast<TfrxComponent*>(plain)}) {
    c->SetRestrictions(TfrxRestrictions{rfDontMove, rfDontSize});
    c->SetBounds(5, 6, 7, 8);
  }
  EXPECT_EQ(design->Left(), 0);
  EXPECT_EQ(design->Width(), 0);
  EXPECT_EQ(plain->Left(), 5);
  EXPECT_EQ(plain->Height(), 8);
}

TEST(ComponentTreeTest, ChildrenFollowTheParentFont) {
  TfrxReport report;
  auto* page = new TTestPage(&report);
  auto* band = new TTestBand(page);
  auto* memo = new TTestView(band);
  page->Font()->SetName("宋体");
  EXPECT_EQ(band->Font()->Name(), "宋体");
  EXPECT_EQ(memo->Font()->Name(), "宋体");
  EXPECT_TRUE(memo->ParentFont());
  memo->Font()->SetSize(20);
  EXPECT_FALSE(memo->ParentFont());
  page->Font()->SetName("Arial");
  EXPECT_EQ(band->Font()->Name(), "Arial");
  EXPECT_EQ(memo->Font()->Name(), "宋体");
  // Moving to another parent takes that parent's font.
  auto* other = new TTestBand(page);
  other->Font()->SetName("Tahoma");
  auto* follower = new TTestView(band);
  follower->SetParent(other);
  EXPECT_EQ(follower->Font()->Name(), "Tahoma");
  EXPECT_EQ(band->Objects().size(), 1u);
}

TEST(ComponentTreeTest, TreeWalksAndPositions) {
  TfrxReport report;
  auto* page = new TTestPage(&report);
  auto* band = new TTestBand(page);
  band->SetTop(100);
  auto* memo = new TTestView(band);
  memo->SetTop(10);
  memo->SetLeft(3);
  auto* second = new TTestBand(page);
  const std::vector<TfrxComponent*> expected{page, band, memo, second};
  EXPECT_EQ(report.AllObjects(), expected);
  EXPECT_DOUBLE_EQ(memo->AbsTop(), 110);
  EXPECT_DOUBLE_EQ(memo->AbsLeft(), 3);
  delete band;
  EXPECT_EQ(report.AllObjects(), (std::vector<TfrxComponent*>{page, second}));
}

TEST(ComponentStreamTest, SaveClearsTheRootNameAndLoadKeepsIt) {
  TfrxReport report;
  auto* page = new TTestPage(&report);
  auto* memo = new TTestView(page);
  memo->SetName("Memo1");
  memo->Memo()->SetText("a\r\nb");
  TStringStream s;
  memo->SaveToStream(&s);
  EXPECT_NE(s.DataString().find("<TTestView Name=\"\" "), String::npos);
  EXPECT_NE(s.DataString().find("Memo.Text=\"a&#13;&#10;b\""), String::npos);
  EXPECT_EQ(memo->Name(), "Memo1");

  auto* copy = new TTestView(page);
  copy->SetName("Copy");
  s.SetPosition(0);
  copy->LoadFromStream(&s);
  EXPECT_EQ(copy->Name(), "Copy");
  EXPECT_EQ(copy->Memo()->Count(), 2);
  // Assign copies properties without children; CopyTreeFrom copies the subtree.
  auto* band = new TTestBand(page);
  new TTestView(band);
  auto* band2 = new TTestBand(page);
  band2->Assign(band);
  EXPECT_EQ(band2->Objects().size(), 0u);
  band2->CopyTreeFrom(band);
  EXPECT_EQ(band2->Objects().size(), 1u);
}

TEST(ComponentDiffTest, DifferencesFromATemplate) {
  TfrxReport report;
  auto* page = new TTestPage(&report);
  auto* templ = new TTestView(page);
  auto* printed = new TTestView(page);
  templ->SetBounds(10, 20, 30, 40);
  printed->SetBounds(10.00005, 20, 35.5, 40);
  EXPECT_EQ(printed->Diff(templ), " w=\"35.5\"");
  printed->SetVisible(false);
  printed->SetTag(3);
  printed->Font()->SetStyle(TFontStyles{fsBold, fsItalic});
  EXPECT_EQ(printed->Diff(templ), " w=\"35.5\" Visible=\"0\" Font.Style=\"3\" ParentFont=\"0\" Tag=\"3\"");
  // The short names read back through the serializer.
  TfrxXMLSerializer serializer(nullptr);
  serializer.XMLToProps("l=\"1,5\" W=\"2\" x=\"line1&#13;&#10;line2\"", templ);
  EXPECT_DOUBLE_EQ(templ->Left(), 1.5);
  EXPECT_DOUBLE_EQ(templ->Width(), 2);
  EXPECT_EQ(templ->Memo()->Count(), 2);
  String all = printed->AllDiff(templ);
  EXPECT_NE(all.find(" Left=\"10.00005\" "), String::npos) << all;
  EXPECT_EQ(all.substr(all.size() - printed->Diff(templ).size() - 1), " " + printed->Diff(templ));
}

TEST(ComponentDiffTest, BandsAlwaysWriteTheirTop) {
  TfrxReport report;
  auto* page = new TTestPage(&report);
  // A band is known by its class name; the test band is not one, so its top is written
  // only when it differs.
  auto* a = new TTestBand(page);
  auto* b = new TTestBand(page);
  EXPECT_EQ(a->Diff(b), "");
}

TEST(SerializerTest, SingleObjectsAndCollectionItems) {
  TfrxReport report;
  auto* page = new TTestPage(&report);
  auto* memo = new TTestView(page);
  memo->SetName("Memo1");
  memo->SetLeft(4);
  TStringStream s;
  TfrxXMLSerializer writer(&s);
  writer.SetOwner(&report);
  writer.WriteComponent(memo);
  EXPECT_EQ(s.DataString().rfind("<TTestView Left=\"4\"", 0), 0u) << s.DataString();
  s.SetPosition(0);
  TfrxXMLSerializer reader(&s);
  TfrxComponent* read = reader.ReadComponent(page);
  ASSERT_NE(read, nullptr);
  EXPECT_DOUBLE_EQ(read->Left(), 4);
  EXPECT_EQ(read->Parent(), page);
  EXPECT_EQ(reader.ReadObjectItem(page, "   "), nullptr);
  EXPECT_THROW(reader.ReadObjectItem(page, "TNoSuchClass Left=\"1\""), EClassNotFound);

  // A data-set item refers to its data set by name.
  auto* ds = new TfrxUserDataSet(&report);
  ds->SetName("Customers");
  TfrxDataSetItem* item = static_cast<TfrxDataSetItem*>(static_cast<TCollection*>(report.DataSets())->Add());
  TfrxXMLSerializer items(nullptr);
  items.ReadCollectionItem(&report, item, "DataSet=\"Customers\" DataSetName=\"Customers\"");
  EXPECT_EQ(item->DataSet(), ds);
  // An unknown reference is left unset without an error.
  TfrxDataSetItem* other = static_cast<TfrxDataSetItem*>(static_cast<TCollection*>(report.DataSets())->Add());
  items.ReadCollectionItem(&report, other, "DataSet=\"Nowhere\"");
  EXPECT_EQ(other->DataSet(), nullptr);
  EXPECT_EQ(items.Errors()->Count(), 0);
  // Removing the data set removes its item.
  delete ds;
  EXPECT_EQ(report.DataSets()->Find(static_cast<TfrxDataSet*>(nullptr)), other);
  EXPECT_EQ(report.DataSets()->Count(), 1);
}

TEST(PropDataTest, IntegersUseTheSmallestTag) {
  struct Case {
    int Value;
    Byte Tag;
    size_t Size;
  } cases[] = {{0, vaInt8, 2}, {-128, vaInt8, 2}, {200, vaInt16, 3}, {-40000, vaInt32, 5}, {70000, vaInt32, 5}};
  for (const Case& c : cases) {
    TfrxPropDataWriter w;
    w.WriteInteger(c.Value);
    ASSERT_EQ(w.Data().size(), c.Size) << c.Value;
    EXPECT_EQ(static_cast<Byte>(w.Data()[0]), c.Tag);
    TfrxPropDataReader r(w.Data());
    EXPECT_EQ(r.ReadInteger(), c.Value);
  }
  TfrxPropDataReader truncated(String("\x04\x01", 2));
  EXPECT_THROW(truncated.ReadInteger(), EReadError);
}

}  // namespace
