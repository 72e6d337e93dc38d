// The tokenizer and the XML tree that grammars and intermediate programs are kept in.
#include <gtest/gtest.h>
#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "script/fs_iparser.h"
#include "script/fs_xml.h"

namespace {
TfsParser PascalParser(const String& Text) {
  TfsParser p;
  p.SetText(Text);
  return p;
}
TfsParser DoubleQuoted(const String& Text) {
  TfsParser p;
  p.StringQuotes = "\"";
  p.HexSequence = "0x";
  p.SetText(Text);
  return p;
}
}  // namespace

TEST(Tokenizer, CommentsAreSkipped) {
  TfsParser p = PascalParser("{a} (*b*) // c\r\nx");
  EXPECT_EQ(p.GetIdent(), "x");
  TfsParser unclosed = PascalParser("{ never closed x");
  EXPECT_EQ(unclosed.GetIdent(), "");
}

TEST(Tokenizer, Numbers) {
  TfsParser p = PascalParser("1..5 1.5e3 1.5e $1F");
  EXPECT_EQ(p.GetNumber(), "1");
  EXPECT_EQ(p.GetChar(), ".");
  EXPECT_EQ(p.GetChar(), ".");
  EXPECT_EQ(p.GetNumber(), "5");
  EXPECT_EQ(p.GetNumber(), "1.5e3");
  EXPECT_EQ(p.GetNumber(), "1.5");
  EXPECT_EQ(p.GetWord(), "e");
  EXPECT_EQ(p.GetNumber(), "$1F");
  TfsParser c = DoubleQuoted("0x1F");
  EXPECT_EQ(c.GetNumber(), "$1F");
}

TEST(Tokenizer, Strings) {
  struct TCase {
    bool Double;
    const char* Text;
    const char* Token;
  };
  const TCase cases[] = {
      {false, "'it''s'", "'it's'"},
      {false, "'ab'#13#10'cd'", "'ab\r\ncd'"},
      {false, "#$41", "'A'"},
      {false, "'open", ""},
      {false, "#", ""},
      {true, "\"a\\\"b\"", "'a\"b'"},
      {true, "\"\\x41\\n\"", "'A\n'"},
      {true, "\"\\x41 unclosed\r\n\"", ""},
      // A multi-byte character is never split: its bytes are no quote or escape.
      {true, "\"中文\\\"\"", "'中文\"'"},
      {false, "'旅行社'", "'旅行社'"},
  };
  for (const TCase& c : cases) {
    TfsParser p = c.Double ? DoubleQuoted(c.Text) : PascalParser(c.Text);
    EXPECT_EQ(p.GetString(), c.Token) << c.Text;
  }
}

TEST(Tokenizer, KeywordsAndIdentifiers) {
  TfsParser p = PascalParser("begin Begin x");
  p.AddKeyword("begin");
  EXPECT_EQ(p.GetIdent(), "");
  p.SetPosition(1);
  EXPECT_EQ(p.GetKeyword(), "begin");
  EXPECT_TRUE(p.IsKeyword("BEGIN"));
  EXPECT_EQ(p.GetKeyword(), "Begin");
  EXPECT_EQ(p.GetIdent(), "x");
  TfsParser digits = PascalParser("1abc");
  EXPECT_EQ(digits.GetIdent(), "");
}

// The settings read back as they were given; Clear gives the defaults back.
TEST(Tokenizer, SettingsReadBack) {
  TfsParser p;
  EXPECT_EQ(p.CommentBlock1(), "{,}");
  EXPECT_EQ(p.CommentBlock2(), "(*,*)");
  EXPECT_EQ(p.IdentChars(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
  EXPECT_TRUE(p.Keywords().empty());
  p.SetCommentBlock1("/*,*/");
  p.SetCommentBlock2("");
  p.SetIdentChars("ba_");
  for (const char* w : {"then", "Begin", "END", "begin"}) p.AddKeyword(w);
  EXPECT_EQ(p.CommentBlock1(), "/*,*/");
  EXPECT_EQ(p.CommentBlock2(), "");
  EXPECT_EQ(p.IdentChars(), "_ab");
  // Sorted ignoring case, one entry per word whatever its case, as first given.
  EXPECT_EQ(p.Keywords(), (std::vector<String>{"Begin", "END", "then"}));
  EXPECT_TRUE(p.IsKeyword("end") && p.IsKeyword("BEGIN") && p.IsKeyword("Then"));
  EXPECT_FALSE(p.IsKeyword("x"));
  p.Clear();
  EXPECT_EQ(p.CommentBlock1(), "{,}");
  EXPECT_TRUE(p.Keywords().empty());
  EXPECT_FALSE(p.IsKeyword("end"));
}

TEST(Tokenizer, LineEndsAndContinuation) {
  TfsParser p = PascalParser("a\r\nb");
  p.LineEndsAreBlanks = false;
  p.CommentLine1 = "'";
  p.CommentLine2 = "rem";
  p.SkipChar = "_";
  p.SetText("a ' note\r\nremainder\r\nrem: all of it\r\nRem x _\r\n y");
  EXPECT_EQ(p.GetIdent(), "a");
  EXPECT_TRUE(p.SkipLineEnds());
  // A word starter opens a comment only as a word of its own: "remainder" is a name.
  EXPECT_EQ(p.GetIdent(), "remainder");
  EXPECT_TRUE(p.SkipLineEnds());
  EXPECT_TRUE(p.SkipLineEnds());  // "rem" followed by another character is a comment
  EXPECT_EQ(p.GetIdent(), "Rem");
  EXPECT_EQ(p.GetIdent(), "x");
  EXPECT_EQ(p.GetIdent(), "y");  // the continued line joins the next one
}

// The continuation character continues a line only where the line ends after it: before a
// name it is the name's first character, or "_count" would silently be "count".
TEST(Tokenizer, ContinuationOnlyAtTheLineEnd) {
  const struct {
    const char* Text;
    std::vector<String> Idents;
  } cases[] = {
      {"a _\r\nb", {"a", "b"}},
      {"a _  \t\r\nb", {"a", "b"}},
      {"a _\nb", {"a", "b"}},
      {"a _", {"a", ""}},
      {"_count x", {"_count", "x"}},
      {"a _count", {"a", "_count"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TfsParser p;
    p.LineEndsAreBlanks = false;
    p.SkipChar = "_";
    p.SetText(c.Text);
    std::vector<String> idents;
    for (std::size_t i = 0; i < c.Idents.size(); ++i) idents.push_back(p.GetIdent());
    EXPECT_EQ(idents, c.Idents);
  }
}

TEST(Tokenizer, Positions) {
  TfsParser p = PascalParser("ab\r\ncd\nef");
  EXPECT_EQ(p.PositionTextOf(1), "1:1");
  EXPECT_EQ(p.PositionTextOf(3), "1:3");
  EXPECT_EQ(p.PositionTextOf(4), "1:4");
  EXPECT_EQ(p.PositionTextOf(5), "2:1");
  EXPECT_EQ(p.PositionTextOf(8), "3:1");
  EXPECT_EQ(p.PositionOf(1, 2), 5);
  EXPECT_EQ(p.PositionOf(1, 9), -1);
}

TEST(Tokenizer, DataReferences) {
  TfsParser p = PascalParser("Customer.\"Na>me\"> rest");
  EXPECT_EQ(p.ReadDataReference(), "Customer.\"Na>me\"");
  TfsParser nested = PascalParser("a<b>c>");
  EXPECT_EQ(nested.ReadDataReference(), "a<b>c");
  TfsParser open = PascalParser("abc\r\n>");
  EXPECT_EQ(open.ReadDataReference(), "");
  EXPECT_EQ(open.Position(), 1);
}

TEST(ScriptXML, ReadsAndWritesElements) {
  TfsXMLDocument doc;
  doc.LoadFromString("<?xml version=\"1.0\"?><a x=\"1\"><b/></a>");
  EXPECT_EQ(doc.SaveToString(), "<?xml version=\"1.0\"?><a x=\"1\"><b/></a>");
  TfsXMLItem* a = doc.Root();
  EXPECT_EQ(a->Prop("X"), "1");
  EXPECT_EQ(a->Prop("z"), "");
  doc.LoadFromString("<?xml version=\"1.0\"?><a><!-- a -- b --><c v=\"&#60;b&#62;\"/></a>");
  ASSERT_EQ(a->Count(), 1);
  EXPECT_EQ(a->Items(0)->Name, "c");
  EXPECT_EQ(a->Items(0)->Prop("v"), "<b>");
  doc.LoadFromString("<?xml version=\"1.0\"?><a><b>");
  ASSERT_EQ(a->Count(), 1);
  EXPECT_EQ(a->Items(0)->Name, "b");
}

// Attribute names ignore case; values before the one asked for may hold letters whose
// upper case is longer or shorter in bytes (dotless i, long s), and must not shift it.
TEST(ScriptXML, PropFindsItsValueWhateverStandsBeforeIt) {
  const struct {
    const char* Text;
    const char* Name;
    const char* Value;
  } cases[] = {
      {"a=\"\u0131\" b=\"x\"", "b", "x"},
      {"a=\"\u017F\u017F\" B=\"yz\"", "b", "yz"},
      {"text=\"'\u0131'\" pos=\"2:3\"", "POS", "2:3"},
      {"x=\"5\" y=\"6\"", "X", "5"},
      {"x=\"5\"", "z", ""},
  };
  for (const auto& c : cases) {
    TfsXMLItem item;
    item.Text = c.Text;
    EXPECT_EQ(item.Prop(c.Name), c.Value) << c.Text << " / " << c.Name;
  }
}

// A comment ends at the first ">" after two dashes in a row, whatever stands between them.
TEST(ScriptXML, CommentEndsAtTheFirstCloseAfterTwoDashes) {
  const struct {
    const char* Comment;
    const char* Next;  // the element read after it
  } cases[] = {{"<!-- a -- b >", "c"}, {"<!-- a -->", "c"}, {"<!---->", "c"}, {"<!-- a - > b -- c -->", "c"},
               {"<!-- x --->", "c"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Comment);
    TfsXMLDocument doc;
    doc.LoadFromString(String("<?xml version=\"1.0\"?><a>") + c.Comment + "<c/><d/></a>");
    ASSERT_EQ(doc.Root()->Count(), 2);
    EXPECT_EQ(doc.Root()->Items(0)->Name, c.Next);
  }
}

TEST(ScriptXML, RefusesMalformedInput) {
  TfsXMLDocument doc;
  for (const char* text : {"<a/>", "<?xml?><a><b></c></a>", "<?xml?><a <b>", "<?xml?><a x=\"1\""})
    EXPECT_THROW(doc.LoadFromString(text), EConvertError) << text;
  EXPECT_THROW(UnescapeScriptXMLText("&#x41;"), EConvertError);
  EXPECT_EQ(UnescapeScriptXMLText("a&#65"), "a&#65");
}

// A reference is any decimal number that an integer holds: leading zeros are allowed, a
// number too large for an integer is a conversion error, as is any other text.
TEST(ScriptXML, UnescapesDecimalReferences) {
  struct TCase {
    const char* Text;
    const char* Value;  // nullptr: refused
  } cases[] = {{"&#65;", "A"},
               {"&#0000000065;", "A"},
               {"&#2147483647;", "\xFF"},
               {"&#321;", "A"},
               {"&#2147483648;", nullptr},
               {"&#99999999999;", nullptr},
               {"&#;", nullptr},
               {"&#-65;", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    if (c.Value == nullptr) {
      try {
        UnescapeScriptXMLText(c.Text);
        ADD_FAILURE() << "accepted";
      } catch (const EConvertError& e) {
        String digits = String(c.Text).substr(2, std::strlen(c.Text) - 3);
        EXPECT_EQ(e.Message(), "'" + digits + "' is not a valid integer value");
      }
    } else {
      EXPECT_EQ(UnescapeScriptXMLText(c.Text), c.Value);
    }
  }
}

TEST(ScriptXML, EscapingRoundTrips) {
  String text = "&#65; \"x\" <y>\r\n";
  EXPECT_EQ(EscapeScriptXMLText(text), "&#38;#65; &#34;x&#34; &#60;y&#62;&#13;&#10;");
  EXPECT_EQ(UnescapeScriptXMLText(EscapeScriptXMLText(text)), text);
}

TEST(ScriptXML, TreeOperations) {
  TfsXMLItem root;
  TfsXMLItem* found = root.FindItem("missing");
  EXPECT_EQ(root.Count(), 1);
  EXPECT_EQ(found->Name, "missing");
  EXPECT_EQ(root.Find("MISSING"), 0);
  TfsXMLItem other;
  TfsXMLItem* moved = other.Add();
  root.InsertItem(0, moved);
  EXPECT_EQ(other.Count(), 0);
  EXPECT_EQ(root.Items(0), moved);
  EXPECT_EQ(moved->Root(), &root);
  TfsXMLItem copy;
  copy.Assign(&root);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Items(1)->Name, "missing");
  delete moved;
  EXPECT_EQ(root.Count(), 1);
}

TEST(ScriptXML, StreamsAndAutoIndent) {
  TfsXMLDocument doc;
  doc.Root()->Name = "a";
  doc.Root()->Add()->Name = "b";
  doc.AutoIndent = true;
  TMemoryStream stream;
  doc.SaveToStream(&stream);
  stream.SetPosition(0);
  EXPECT_EQ(stream.ReadToEnd(), "<?xml version=\"1.0\"?>\r\n<a>\r\n  <b/>\r\n</a>\r\n");
  stream.SetPosition(0);
  TfsXMLDocument back;
  back.LoadFromStream(&stream);
  EXPECT_EQ(back.Root()->Items(0)->Name, "b");
}
