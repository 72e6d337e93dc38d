// The data controller's filter in the component stream form: its settings and its tree
// (the raw-bytes property "Criteria") travel through a TFilterWrapper.
#include <gtest/gtest.h>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "suite/data/cxFilter.h"
#include "suite/data/cxVariants.h"
#include "tests/suite/data/ControllerFixture.h"

using namespace cxtest;

namespace {

// Four records whose last one has Null days, so filters on the number column meet both real values
// and Null. Calling it again builds an equal controller with column objects of its own.
std::unique_ptr<TTestDataController> Tours() {
  auto dc = NewController();
  dc->AddColumn("线路", TcxStringValueType);
  dc->AddColumn("天数", TcxIntegerValueType);
  dc->Fill({{"北京", 5}, {"三亚", 7}, {"桂林", 3}, {"西安", Null()}});
  return dc;
}

// One length byte and then the characters, as names stand in the stream. Searching for this form
// matches a whole name, since a longer name would carry another length byte. One byte limits S to
// 255 characters.
String ShortStr(const String& S) { return String(1, char(S.size())) + S; }

String Saved(TcxFilterCriteria* C) {
  TStringStream stream;
  C->SaveToStream(&stream);
  return stream.DataString();
}

TEST(TcxDataFilterCriteria, ComponentFormRoundTripKeepsTreeAndSettings) {
  auto dc = Tours();
  TcxDataFilterCriteria* filter = dc->Filter();
  // The batch stays open until EndUpdate, so the conditions, the nested group and the settings
  // take effect together.
  filter->BeginUpdate();
  filter->Root()->SetBoolOperatorKind(fbkOr);
  filter->AddItem(nullptr, dc->Columns[1].get(), fokGreater, 4, "4");
  auto* group = filter->Root()->AddItemList(fbkNotAnd);
  group->AddItem(dc->Columns[0].get(), fokLike, "桂%", "桂%");
  group->AddItem(dc->Columns[1].get(), fokNull, Null(), "");
  filter->SetOptions({fcoCaseInsensitive});
  filter->SetUnderscoreWildcard('?');
  filter->SetActive(true);
  filter->EndUpdate();
  const String text = filter->FilterText();
  const String rows = dc->Rows();
  const String bytes = Saved(filter);
  // The tree is the "Criteria" property after the published settings, holding the node form.
  const auto at = bytes.find(ShortStr("Filter.Criteria"));
  ASSERT_NE(at, String::npos);
  EXPECT_LT(bytes.find(ShortStr("Filter.Active")), at);
  // The node form alone, written without the component wrapping, gives the exact bytes to look for
  // inside the saved property.
  TMemoryStream nodes;
  filter->WriteData(&nodes);
  const String nodeBytes(static_cast<const char*>(nodes.Memory()), size_t(nodes.Size()));
  // at is the name's length byte, so the value starts 1 + 15 bytes later. There stands the type
  // byte, then a four-byte length, which puts the payload at value + 5.
  const std::size_t value = at + 1 + String("Filter.Criteria").size();
  EXPECT_EQ(bytes[value], char(vaBinary));
  EXPECT_EQ(bytes.substr(value + 5, nodeBytes.size()), nodeBytes);

  // Read into another controller with the same items: the conditions bind to its columns.
  auto other = Tours();
  TcxDataFilterCriteria* copy = other->Filter();
  int changes = 0;
  // Hooked up before the load, so that reading the settings and the tree together must count as
  // one change.
  copy->OnChanged = [&](TObject*) { ++changes; };
  TStringStream stream(bytes);
  copy->LoadFromStream(&stream);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(copy->Root()->BoolOperatorKind(), fbkOr);
  EXPECT_EQ(copy->FilterText(), text);
  EXPECT_TRUE(copy->Active());
  EXPECT_EQ(copy->Options(), TcxFilterCriteriaOptions{fcoCaseInsensitive});
  EXPECT_EQ(copy->UnderscoreWildcard(), '?');
  // The lookup goes by the second controller's own column pointer, so it finds the condition only
  // if the link was bound to that controller.
  EXPECT_EQ(copy->FindItemByItemLink(other->Columns[0].get())->DisplayValue(), "桂%");
  EXPECT_EQ(other->Rows(), rows);
  // Saving the copy again gives the same bytes, which also covers whatever the separate checks
  // above leave out.
  EXPECT_EQ(Saved(copy), bytes);
}

TEST(TcxDataFilterCriteria, EmptyTreeIsNotWritten) {
  auto dc = Tours();
  dc->Filter()->SetActive(true);
  // Active differs from its default here, so the stream does hold a setting; just the tree is
  // absent.
  EXPECT_EQ(Saved(dc->Filter()).find("Criteria"), String::npos);
  // An empty root that is negated is a criteria of its own and is written.
  dc->Filter()->Root()->SetBoolOperatorKind(fbkNotOr);
  EXPECT_NE(Saved(dc->Filter()).find(ShortStr("Filter.Criteria")), String::npos);
}

TEST(TcxDataFilterCriteria, DamagedTreeLeavesTheFilterAsItWas) {
  auto source = Tours();
  source->Filter()->AddItem(nullptr, source->Columns[1].get(), fokLess, 6, "6");
  source->Filter()->AddItem(nullptr, source->Columns[0].get(), fokEqual, "三亚", "三亚");
  // The wildcard differs from the '%' of the target filter, so a load that applied the settings
  // before failing on the tree would show up below.
  source->Filter()->SetPercentWildcard('*');
  const String bytes = Saved(source->Filter());
  const auto at = bytes.find(ShortStr("Filter.Criteria"));
  ASSERT_NE(at, String::npos);
  // Offset of the binary's four-byte length: past the name's length byte, the name and the type
  // byte.
  const std::size_t size = at + 1 + String("Filter.Criteria").size() + 1;
  // The binary's length says more than the stream holds; and a node form cut inside.
  String tooLong = bytes;
  // The length is little-endian, so its fourth byte is the highest; 0x7F there claims about two
  // gigabytes.
  tooLong[size + 3] = char(0x7F);
  String cutNodes = bytes;
  // The length drops by the three bytes erased below, so the binary still ends where it says and
  // the failure comes from the nodes. Erasing starts ten bytes into the payload, after the
  // four-byte marker, root operator, four-byte count and node kind: at the first condition's
  // operator.
  cutNodes[size] = char(cutNodes[size] - 3);
  cutNodes.erase(size + 4 + 10, 3);

  for (const String& damaged : {tooLong, cutNodes}) {
    auto dc = Tours();
    TcxDataFilterCriteria* filter = dc->Filter();
    filter->AddItem(nullptr, dc->Columns[1].get(), fokGreaterEqual, 5, "5");
    filter->SetActive(true);
    const String text = filter->FilterText();
    const String rows = dc->Rows();
    int changes = 0;
    filter->OnChanged = [&](TObject*) { ++changes; };
    TStringStream stream(damaged);
    EXPECT_THROW(filter->LoadFromStream(&stream), EReadError);
    EXPECT_EQ(filter->FilterText(), text);
    // The filter's own single condition, not the two of the damaged source.
    EXPECT_EQ(filter->Root()->GetCount(), 1);
    EXPECT_EQ(filter->PercentWildcard(), '%');
    EXPECT_TRUE(filter->Active());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(dc->Rows(), rows);
  }
}

}  // namespace
