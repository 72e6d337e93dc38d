/*
 * Checks how XML text is escaped, how an item keeps its attributes and children, and how documents
 * are read and written. The document tests parse short literals with Parse, look at the resulting
 * items, and often write them back with SaveXML. Comparing one save with the save of its own
 * reparse shows that a second round trip changes nothing. The tests share no state, since each
 * builds its own items or documents.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/DateTime.h"
#include "report/model/frxXML.h"

namespace {

std::unique_ptr<TfrxXMLDocument> Parse(const String& Text, bool Partial = false) {
  auto doc = std::make_unique<TfrxXMLDocument>();
  if (Partial) {
    // A partial load leaves subtrees in the stream, and later LoadItem and SaveToStream calls
    // still read them. The stream therefore has to outlive this function, which a local one would
    // not.
    doc->LoadFromStream(new TStringStream(Text), true);
  } else {
    TStringStream s(Text);
    // The local stream dies on return, so a full load has to take everything it needs during this
    // call.
    doc->LoadFromStream(&s);
  }
  return doc;
}

// Doc may be the result of *Parse(...): the temporary document lives until the end of the full
// expression, so the reference holds throughout the save.
String SaveXML(TfrxXMLDocument& Doc) {
  TStringStream s;
  Doc.SaveToStream(&s);
  return s.DataString();
}

TEST(XMLTextTest, EscapeAndUnescapeRoundTrip) {
  EXPECT_EQ(EscapeXMLText("a\"b<c>&\r\n'é"), "a&#34;b&#60;c&#62;&#38;&#13;&#10;'é");
  // Only numeric references are decoded. The named &amp; comes back unchanged, so unescaping is
  // not a general XML decoder.
  EXPECT_EQ(UnescapeXMLText("a&#34;b&#60;c&amp;"), "a\"b<c&amp;");
  // A reference without its semicolon stays as literal text, while a closed one whose digits are
  // not a number throws.
  EXPECT_EQ(UnescapeXMLText("x&#34"), "x&#34");
  EXPECT_THROW(UnescapeXMLText("&#zz;"), EConvertError);
}

TEST(XMLTextTest, VariantToXMLTextKeepsTimeAndInt64) {
  EXPECT_EQ(VariantToXMLText(Variant(42)), "42");
  // This value does not fit in 32 bits, so a conversion through int would change its digits.
  EXPECT_EQ(VariantToXMLText(Variant(Int64(12345678901234))), "12345678901234");
  EXPECT_EQ(VariantToXMLText(Variant(true)), "1");
  EXPECT_EQ(VariantToXMLText(Variant("a\"b")), "a&#34;b");
  EXPECT_EQ(VariantToXMLText(Variant()), "");
  Variant date = VarFromDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0));
  EXPECT_EQ(VariantToXMLText(date), DateTimeToStr(date.AsDateTime()));
  // With 14:30 in the value, the result must differ from the bare date, which catches a conversion
  // that drops the time.
  EXPECT_NE(VariantToXMLText(date), DateToStr(date.AsDateTime()));
}

TEST(XMLItemTest, PropAndSetPropKeepOrderAndEscape) {
  TfrxXMLItem item;
  item.SetProp("Name", "Memo1");
  item.SetProp("Left", "10");
  item.SetProp("Text", "a\"<b>&\r\nc");
  EXPECT_EQ(item.Text(), "Name=\"Memo1\" Left=\"10\" Text=\"a&#34;&#60;b&#62;&#38;&#13;&#10;c\"");
  // Lookup ignores case and returns the unescaped value, although the item's text holds the
  // escaped form.
  EXPECT_EQ(item.Prop("text"), "a\"<b>&\r\nc");
  // Setting an existing attribute replaces it where it stands. The pair stays second, but its name
  // takes the spelling of the latest call.
  item.SetProp("LEFT", "20");
  EXPECT_EQ(item.Text(), "Name=\"Memo1\" LEFT=\"20\" Text=\"a&#34;&#60;b&#62;&#38;&#13;&#10;c\"");
  EXPECT_EQ(item.Prop("Absent"), "");
  // A name must stand after a blank or at the start.
  item.SetText("XName=\"a\"");
  // XName="a" contains Name="a" from its second character on, so a plain substring search would
  // wrongly return a.
  EXPECT_EQ(item.Prop("Name"), "");
}

TEST(XMLItemTest, TreeOperations) {
  TfrxXMLItem root;
  TfrxXMLItem* a = root.Add();
  a->SetName("a");
  // FindItem adds a child when none matches, which is why the count becomes 2. The same call with
  // another case then returns that child instead of adding a third.
  TfrxXMLItem* b = root.FindItem("B");
  EXPECT_EQ(root.Count(), 2);
  EXPECT_EQ(root.FindItem("b"), b);
  EXPECT_EQ(root.Find("A"), 0);
  TfrxXMLItem other;
  // Adding an item that already has a parent moves it: root drops to one child and the parent link
  // changes. InsertItem below moves it back in the same way.
  other.AddItem(a);
  EXPECT_EQ(root.Count(), 1);
  EXPECT_EQ(a->Parent(), &other);
  root.InsertItem(0, a);
  EXPECT_EQ(root.IndexOf(a), 0);
  EXPECT_EQ(other.Count(), 0);
  // Deleting an item also takes it out of its parent's list, so root keeps no pointer to it.
  delete b;
  EXPECT_EQ(root.Count(), 1);
}

TEST(XMLReaderTest, ElementsCommentsAndText) {
  // The text, the comment with its inner double hyphen and the blank between the tags create no
  // items, leaving b and c as the only children.
  auto doc = Parse("<?xml version=\"1.0\"?>\r\n<a x=\"1\">text<!-- c -- d --><b/> <c y=\"2\"/></a>");
  TfrxXMLItem* root = doc->Root();
  EXPECT_EQ(root->Name(), "a");
  ASSERT_EQ(root->Count(), 2);
  EXPECT_EQ(root->Items(0)->Name(), "b");
  EXPECT_EQ(root->Items(0)->Text(), "");
  EXPECT_EQ(root->Items(1)->Name(), "c");
  EXPECT_EQ(root->Items(1)->Text(), "y=\"2\"");
}

TEST(XMLReaderTest, MalformedInputs) {
  struct Case {
    const char* Text;
    bool Fails;
  } cases[] = {
      {"", true},
      {"<a/>", true},
      {"<?xml?><a><b></c></a>", true},
      {"<?xml?><a <b/></a>", true},
      {"<?xml?><a x=\"1\"", true},
      {"<?xml?><a><b/>", false},  // end of data before the closing tag is accepted
      {"<?xml?><a><b/><!-- open", false},  // and so is end of data inside a comment
      {"<?xml?><a><!-- one - ", false},
      {"<?xml?><A></a>", false},
      {"<?xml?></a>", true},  // a closing tag in place of the root element
      {"<?xml?>text only", false},
      {"<?xml?><a><>lost<b/></a>", true},  // a tag without a name
      {"<?xml?>< n=\"1\"/>", true},
      {"<?xml?><b// x=\"1\"/>", true},  // a slash in the name
      {"<?xml?><b/ x=\"1\">", true},
      {"<?xml?><a><b/c/></a>", true},
      {"<?xml?><a><b/><c /></a>", false},
      {"<?xml?><a><c x/ ld=\"0\"><d/></c></a>", true},  // would read back as an empty element
  };
  for (const Case& c : cases) {
    if (c.Fails) {
      EXPECT_THROW(Parse(c.Text), Exception) << c.Text;
    } else {
      EXPECT_NO_THROW(Parse(c.Text)) << c.Text;
    }
  }
  // What stood before the open comment is kept.
  auto doc = Parse("<?xml?><a><b/><!-- open");
  EXPECT_EQ(doc->Root()->Name(), "a");
  ASSERT_EQ(doc->Root()->Count(), 1);
  EXPECT_EQ(doc->Root()->Items(0)->Name(), "b");
}

TEST(XMLReaderTest, ReaderLeavesStreamAfterElement) {
  TStringStream s("<a x=\"1\"/><b/>");
  TfrxXMLItem item;
  {
    // The reader is destroyed before the position is checked, so the test covers where the stream
    // stands once the reader is gone. The first element is 10 bytes long, so 10 is the start of
    // <b/>.
    TfrxXMLReader reader(&s);
    reader.ReadRootItem(&item);
  }
  EXPECT_EQ(item.Name(), "a");
  EXPECT_EQ(s.Position(), 10);
}

TEST(XMLReaderTest, GbkTemplatesAreReadAsGbk) {
  // The header claims utf-8 while the bytes are GBK, so the declaration alone cannot decide the
  // decoding. The second document holds real UTF-8 and must come through unconverted.
  String gbk = Utf8ToGbk("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Name=\"报表\"/>");
  auto doc = Parse(gbk);
  EXPECT_EQ(doc->Root()->Prop("Name"), "报表");
  auto utf = Parse("<?xml?><TfrxReport Name=\"报表\"/>");
  EXPECT_EQ(utf->Root()->Prop("Name"), "报表");
}

TEST(XMLDocumentTest, UnloadMarkerIsAWholeAttribute) {
  // DataField="0" ends in the same characters as the marker but must survive. In b both markers
  // go, whatever their case and even with no blank before the first.
  auto doc = Parse("<?xml?><r><a DataField=\"0\"><x/></a><b n=\"1\"ld=\"0\" LD=\"0\"><y/></b><c ld=\"0\"  m=\"2\"><z/></c></r>");
  EXPECT_EQ(doc->Root()->Items(0)->Text(), "DataField=\"0\"");
  EXPECT_EQ(doc->Root()->Items(1)->Text(), "n=\"1\"");
  // The blanks after a leading marker go with it, or the next reading would drop them.
  EXPECT_EQ(doc->Root()->Items(2)->Text(), "m=\"2\"");
  EXPECT_EQ(SaveXML(*Parse(SaveXML(*doc))), SaveXML(*doc));
}

TEST(XMLDocumentTest, HeaderOnlyDocumentRoundTrips) {
  // What follows the header has no opening bracket, so no element is read and the root stays
  // nameless. Saving then writes the header alone.
  auto doc = Parse("<?xml version=\"1.0\"?>ro d=\"0\">");
  EXPECT_EQ(doc->Root()->Name(), "");
  EXPECT_EQ(SaveXML(*doc), "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  EXPECT_EQ(SaveXML(*Parse(SaveXML(*doc))), SaveXML(*doc));
}

TEST(XMLDocumentTest, BlanksBeforeATagsEndAreDropped) {
  auto doc = Parse("<?xml?><c   ><d x=\"1\"   /></c>");
  EXPECT_EQ(doc->Root()->Text(), "");
  EXPECT_EQ(doc->Root()->Items(0)->Text(), "x=\"1\"");
  EXPECT_EQ(SaveXML(*doc), "<?xml version=\"1.0\" encoding=\"utf-8\"?><c><d x=\"1\"/></c>");
}

// The writer puts one blank between a tag's name and its text: the blanks read there are no
// part of the text, or each save would lose one of them.
TEST(XMLDocumentTest, BlanksAfterATagsNameAreDropped) {
  struct Case { const char* Input; const char* Text; };
  // Blanks between attributes are kept, as the second case shows with two before y. In the third,
  // the control byte after the name is not taken for a blank and stays in the text.
  const Case Cases[] = {
      {"<?xml?><c   x=\"1\"/>", "x=\"1\""},
      {"<?xml?><c  x=\"1\"  y=\"2\"><d/></c>", "x=\"1\"  y=\"2\""},
      {"<?xml?><c   \x01\x34>><c   >", "\x01\x34"},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Input);
    auto doc = Parse(K.Input);
    EXPECT_EQ(doc->Root()->Text(), K.Text);
    EXPECT_EQ(SaveXML(*Parse(SaveXML(*doc))), SaveXML(*doc));
  }
}

TEST(XMLDocumentTest, SaveWithAndWithoutIndent) {
  auto doc = Parse("<?xml version=\"1.0\" encoding=\"utf-8\"?><a x=\"1\"><b/><c><d/></c></a>");
  EXPECT_EQ(SaveXML(*doc), "<?xml version=\"1.0\" encoding=\"utf-8\"?><a x=\"1\"><b/><c><d/></c></a>");
  doc->SetAutoIndent(true);
  EXPECT_EQ(SaveXML(*doc),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<a x=\"1\">\r\n  <b/>\r\n  <c>\r\n    <d/>\r\n  </c>\r\n</a>\r\n");
  // Indented output reads back to the same tree.
  auto again = Parse(SaveXML(*doc));
  // Indenting is a setting of the document object and is not picked up from the loaded text, so it
  // has to be switched on again before comparing.
  again->SetAutoIndent(true);
  EXPECT_EQ(SaveXML(*again), SaveXML(*doc));
}

TEST(XMLDocumentTest, PartialLoadAndSwapping) {
  // In a partial load, ld="0" marks an element whose children stay in the stream until LoadItem
  // asks for them. The marker itself is removed from the item's text.
  auto doc = Parse("<?xml?><root><page n=\"1\"ld=\"0\"><x/></page><page ld=\"0\"><y/></page></root>", true);
  TfrxXMLItem* p1 = doc->Root()->Items(0);
  TfrxXMLItem* p2 = doc->Root()->Items(1);
  EXPECT_EQ(p1->Text(), "n=\"1\"");
  EXPECT_FALSE(p1->Loaded());
  EXPECT_TRUE(p1->Unloadable());
  EXPECT_EQ(p1->Count(), 0);
  // Saving copies the unloaded subtrees from the stream.
  EXPECT_EQ(SaveXML(*doc), "<?xml version=\"1.0\" encoding=\"utf-8\"?><root><page n=\"1\"ld=\"0\"><x/></page><page ld=\"0\"><y/></page></root>");
  // Saving must not load the item as a side effect, so its count is still 0.
  EXPECT_EQ(p1->Count(), 0);
  doc->LoadItem(p1);
  ASSERT_EQ(p1->Count(), 1);
  EXPECT_EQ(p1->Items(0)->Name(), "x");
  // Changed attributes survive a swap out and back in.
  p1->SetProp("n", "2");
  p1->Add()->SetName("z");
  // Unloading drops the child items, so pointers to them must not be used afterwards. p1 itself
  // stays valid and can be loaded again.
  doc->UnloadItem(p1);
  EXPECT_EQ(p1->Count(), 0);
  doc->LoadItem(p1);
  EXPECT_EQ(p1->Prop("n"), "2");
  ASSERT_EQ(p1->Count(), 2);
  EXPECT_EQ(p1->Items(1)->Name(), "z");
  // p2 is first loaded after p1 has been swapped out and in, which shows that the swap left the
  // other unloaded subtree readable.
  doc->LoadItem(p2);
  ASSERT_EQ(p2->Count(), 1);
  EXPECT_EQ(p2->Items(0)->Name(), "y");
}

}  // namespace
