#include <gtest/gtest.h>

#include <functional>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"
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
  // Another object's name in any case fails with the report's own text; the object's own
  // name is fine.
  try {
    c->SetName("ttest2");
    ADD_FAILURE() << "a duplicate name was taken";
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), frxResString("prDupl"));
  }
  EXPECT_EQ(c->Name(), "TTest1");
  EXPECT_NO_THROW(c->SetName("TTest1"));
  // The object's own name counts as taken too: asked again, it moves on to the next number.
  c->CreateUniqueName();
  EXPECT_EQ(c->Name(), "TTest3");
  auto* band = new TTestBand(page);
  band->CreateUniqueName();
  EXPECT_EQ(band->Name(), "TTestBand1");
  EXPECT_EQ(report.FindObject("TTESTBAND1"), band);
  EXPECT_EQ(band->Report(), &report);
  EXPECT_EQ(band->Owner(), &report);
  EXPECT_EQ(band->Page(), page);
}

// Name uniqueness is a matter of the report's tree: an object placed there without the
// report as its owner still holds its name against the others, in any letter case.
TEST(ComponentTreeTest, DuplicateNamesAcrossTheTreeNotOnlyOwnedObjects) {
  TfrxReport report;
  auto* page = new TTestPage(&report);
  auto* loose = new TTestView(nullptr);
  loose->SetName("Loose1");
  loose->SetParent(page);
  ASSERT_EQ(loose->Owner(), nullptr);
  auto* other = new TTestView(page);
  other->SetName("Other1");
  try {
    other->SetName("LOOSE1");
    ADD_FAILURE() << "the name of an object of the tree was taken twice";
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), frxResString("prDupl"));
  }
  EXPECT_EQ(other->Name(), "Other1");
  // The loose object may keep its own name, and takes no name of another tree object.
  EXPECT_NO_THROW(loose->SetName("Loose1"));
  EXPECT_THROW(loose->SetName("other1"), EComponentError);
  EXPECT_EQ(loose->Name(), "Loose1");
  // Renamed inside the tree, the loose object holds its new name and frees the old one.
  loose->SetName("Loose2");
  EXPECT_THROW(other->SetName("loose2"), EComponentError);
  EXPECT_NO_THROW(other->SetName("Loose1"));
  // Out of the tree, its name is free again; back in, it is taken again.
  loose->SetParent(nullptr);
  EXPECT_NO_THROW(other->SetName("Loose2"));
  other->SetName("Other1");
  loose->SetParent(page);
  EXPECT_THROW(other->SetName("LOOSE2"), EComponentError);
  // Freed with the report's pages, it leaves no name behind.
  report.Clear();
  auto* again = new TTestView(new TTestPage(&report));
  EXPECT_NO_THROW(again->SetName("Loose2"));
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

// The position attributes of a prepared object depend on its kind: a band always states its
// top, an aligned view never its left, a memo with automatic width never its width, and a
// difference within 0.0001 is none.
TEST(ComponentDiffTest, PositionAttributesFollowTheObjectKind) {
  TfrxReport report;
  auto* page = new TTestPage(&report);
  auto* bandTemplate = new TfrxMasterData(page);
  auto* band = new TfrxMasterData(page);
  auto* memoTemplate = new TfrxMemoView(band);
  auto* memo = new TfrxMemoView(band);
  auto* shapeTemplate = new TfrxShapeView(band);
  auto* shape = new TfrxShapeView(band);
  struct TCase {
    const char* What;
    std::function<void()> Change;
    TfrxComponent* Printed;
    TfrxComponent* Template;
    const char* Expected;
  };
  const TCase cases[] = {
      {"unchanged band", [] {}, band, bandTemplate, " t=\"0\""},
      {"moved band", [&] { band->SetTop(120.5); }, band, bandTemplate, " t=\"120.5\""},
      {"tiny move", [&] { shape->SetLeft(0.00005); }, shape, shapeTemplate, ""},
      {"moved view", [&] { shape->SetLeft(7); }, shape, shapeTemplate, " l=\"7\""},
      {"aligned view", [&] { shape->SetAlign(baRight); }, shape, shapeTemplate, " Align=\"2\""},
      {"memo width", [&] { memo->SetWidth(50); }, memo, memoTemplate, " w=\"50\" x=\"\""},
      {"auto width", [&] { memo->SetAutoWidth(true); }, memo, memoTemplate, " AutoWidth=\"1\" x=\"\""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    c.Change();
    EXPECT_EQ(c.Printed->Diff(c.Template), c.Expected);
  }
}

// Views aligned on a band take their place beside their neighbours, left to right in the
// order of their positions.
TEST(ComponentAlignTest, AlignedViewsFollowTheirNeighbours) {
  TfrxReport report;
  auto* page = new TTestPage(&report);
  auto* band = new TfrxMasterData(page);
  band->SetBounds(0, 0, 200, 40);
  auto view = [band](double Left, double Top, double Width, double Height, TfrxAlign Align) {
    auto* v = new TfrxShapeView(band);
    v->SetBounds(Left, Top, Width, Height);
    v->SetAlign(Align);
    return v;
  };
  auto* fixedLeft = view(0, 0, 30, 20, baNone);
  auto* left = view(50, 0, 20, 20, baLeft);      // moves against fixedLeft
  auto* fill = view(90, 0, 10, 20, baWidth);     // spreads from left's edge to fixedRight
  auto* fixedRight = view(150, 0, 30, 20, baNone);
  auto* right = view(185, 0, 10, 20, baRight);   // to the band's right edge
  auto* lower = view(60, 25, 20, 10, baLeft);    // nothing left of it on its line
  auto* centre = view(3, 36, 40, 4, baCenter);
  auto* bottom = view(120, 22, 10, 15, baBottom);
  band->ApplyChildAlign();
  EXPECT_DOUBLE_EQ(fixedLeft->Left(), 0);
  EXPECT_DOUBLE_EQ(left->Left(), 30);
  EXPECT_DOUBLE_EQ(fill->Left(), 50);
  EXPECT_DOUBLE_EQ(fill->Width(), 100);
  EXPECT_DOUBLE_EQ(fixedRight->Left(), 150);
  EXPECT_DOUBLE_EQ(right->Left(), 190);
  EXPECT_DOUBLE_EQ(lower->Left(), 0);
  EXPECT_DOUBLE_EQ(centre->Left(), 80);
  EXPECT_DOUBLE_EQ(bottom->Top(), 25);
  EXPECT_DOUBLE_EQ(bottom->Left(), 120);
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
