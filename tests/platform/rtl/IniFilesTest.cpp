/*
 * Writes ini files through TIniFile and TMemIniFile, then compares both the values read back and
 * the bytes left on disk. The parameterised tests open either class through the factory in their
 * parameter and see it as a TCustomIniFile, so what they check has to hold for both. The other
 * tests cover behaviour such as when a write reaches the disk: at once with TIniFile, at
 * UpdateFile with TMemIniFile. Round trips write with one object and read with a second on the
 * same path, so the values come from the file and not from memory.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh directory, which TearDown removes with whatever the test wrote. Name is a
// path inside it; no file is there until a test creates one.
class IniTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = (fs::temp_directory_path() / "travel-ini-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs Dir's own buffer, and Name can
    // be built only after it has run.
    ASSERT_NE(::mkdtemp(Dir.data()), nullptr);
    Name = Dir + "/cfg.ini";
  }
  void TearDown() override { fs::remove_all(Dir); }
  String Dir, Name;
};

// Both file classes answer the same way; TMemIniFile after UpdateFile.
struct IniKind {
  // Becomes part of the test name, where gtest accepts only letters, digits and underscores, and
  // must differ between the kinds.
  const char* Kind;
  std::function<std::unique_ptr<TCustomIniFile>(const String&)> Open;
};

class IniRoundTripTest : public IniTest, public ::testing::WithParamInterface<IniKind> {};

TEST_P(IniRoundTripTest, ValuesSurviveTheFileWithBooleansAsOneAndZeroAndChineseText) {
  {
    auto ini = GetParam().Open(Name);
    ini->WriteString("db", "mssqlServer", "服务器一");
    ini->WriteInteger("db", "providerIdx", 2);
    ini->WriteBool("db", "defaultCon", true);
    ini->WriteBool("db", "smart", false);
    ini->WriteFloat("db", "rate", 2.5);
    ini->WriteDate("db", "since", EncodeDate(2024, 2, 29));
    ini->WriteString("Login", "LastLoginId", "张三");
    ini->WriteString("db", "mssqlServer", "服务器二");  // replaces in place
    // The length is passed because the first byte is zero: a string built from the bare literal
    // would end there. In the file the bytes stand as hexadecimal digits, 00 FF 10 as 00FF10.
    TStringStream bytes(String("\x00\xFF\x10", 3));
    ini->WriteBinaryStream("Dock.Left", "Data", &bytes);
    ini->UpdateFile();
  }
  String text = ReadFileBytes(Name);
  EXPECT_NE(text.find("defaultCon=1\r\n"), String::npos) << text;
  EXPECT_NE(text.find("smart=0\r\n"), String::npos) << text;
  EXPECT_NE(text.find("Data=00FF10\r\n"), String::npos) << text;
  EXPECT_EQ(text.find("服务器一"), String::npos) << text;

  auto ini = GetParam().Open(Name);
  EXPECT_EQ(ini->ReadString("DB", "MSSQLSERVER", ""), "服务器二");  // names without case
  EXPECT_EQ(ini->ReadInteger("db", "providerIdx", 0), 2);
  EXPECT_TRUE(ini->ReadBool("db", "defaultCon", false));
  EXPECT_FALSE(ini->ReadBool("db", "smart", true));
  EXPECT_DOUBLE_EQ(ini->ReadFloat("db", "rate", 0), 2.5);
  EXPECT_DOUBLE_EQ(ini->ReadDate("db", "since", 0), EncodeDate(2024, 2, 29));
  EXPECT_EQ(ini->ReadString("login", "lastloginid", ""), "张三");
  TMemoryStream data;
  EXPECT_EQ(ini->ReadBinaryStream("Dock.Left", "Data", &data), 3);
  EXPECT_EQ(String(static_cast<const char*>(data.Memory()), 3), String("\x00\xFF\x10", 3));

  // Defaults for what is absent or unreadable.
  EXPECT_EQ(ini->ReadString("db", "none", "dflt"), "dflt");
  EXPECT_EQ(ini->ReadInteger("db", "mssqlServer", 1433), 1433);
  EXPECT_TRUE(ini->ReadBool("nosection", "x", true));
  EXPECT_DOUBLE_EQ(ini->ReadFloat("db", "mssqlServer", 7.0), 7.0);
  EXPECT_DOUBLE_EQ(ini->ReadDate("db", "mssqlServer", 3.0), 3.0);

  TStringList names;
  ini->ReadSections(&names);
  EXPECT_EQ(names.ToVector(), (std::vector<String>{"db", "Login", "Dock.Left"}));
  // names still holds the three section names here; the exact comparison shows that ReadSection
  // replaces the list's contents instead of adding to them.
  ini->ReadSection("db", &names);
  EXPECT_EQ(names.ToVector(),
            (std::vector<String>{"mssqlServer", "providerIdx", "defaultCon", "smart", "rate", "since"}));
  ini->ReadSectionValues("login", &names);
  EXPECT_EQ(names.ToVector(), (std::vector<String>{"LastLoginId=张三"}));
  EXPECT_TRUE(ini->SectionExists("LOGIN"));
  EXPECT_FALSE(ini->SectionExists("nothing"));
  EXPECT_TRUE(ini->ValueExists("db", "RATE"));
  EXPECT_FALSE(ini->ValueExists("db", "nothing"));

  ini->DeleteKey("db", "rate");
  ini->EraseSection("login");
  ini->UpdateFile();
  auto again = GetParam().Open(Name);
  EXPECT_FALSE(again->ValueExists("db", "rate"));
  EXPECT_FALSE(again->SectionExists("Login"));
  EXPECT_EQ(again->ReadInteger("db", "providerIdx", 0), 2);
}

// Opening a path with no file is not an error. Refused are line breaks, an equals sign in a key, a
// key that starts with a bracket, and bytes that are not UTF-8. Such text could not be read back
// as written: key a=b with value v would return as key a with value b=v.
TEST_P(IniRoundTripTest, MissingFileReadsAsEmptyAndBadNamesAreRefused) {
  auto ini = GetParam().Open(Dir + "/absent.ini");
  EXPECT_EQ(ini->ReadString("db", "x", "d"), "d");
  TStringList names;
  ini->ReadSections(&names);
  EXPECT_EQ(names.Count(), 0);
  struct Case {
    const char* Section;
    const char* Ident;
    const char* Value;
  } bad[] = {{"db", "k", "two\r\nlines"}, {"db", "a=b", "v"},       {"sec\n[x]", "k", "v"},
             {"db", "[k]", "v"},            {"db", "k", "pw\xff\x8e"}, {"db\xfe", "k", "v"}};
  for (auto& c : bad) {
    SCOPED_TRACE(c.Ident);
    EXPECT_THROW(ini->WriteString(c.Section, c.Ident, c.Value), EIniFileException);
  }
  ini->UpdateFile();
  // Refused writes used this section and key; getting the default shows that they left nothing
  // behind, even after UpdateFile.
  EXPECT_EQ(ini->ReadString("db", "k", "none"), "none");
}

// The lines are trimmed on reading: a value with blanks at either end, or that begins and
// ends with a quote, goes into the file inside quotes and comes back as it was written. Every
// other value is written as it stands.
TEST_P(IniRoundTripTest, ValuesKeepBlanksAtTheirEndsAndTheirQuotes) {
  // Reading takes off one pair of quotes, so a value with a pair of its own needs a second: "pw"
  // is written as ""pw"" and loses just the outer pair. A single quote character is not a pair and
  // is written bare.
  struct Case {
    const char* Key;
    String Value;
    String Line;  // as the file holds it
  } cases[] = {
      {"plain", "sa", "plain=sa"},
      {"empty", "", "empty="},
      {"inner", "a b", "inner=a b"},
      {"lead", " pw", "lead=\" pw\""},
      {"trail", "pw ", "trail=\"pw \""},
      {"both", "\t 密码 \t", "both=\"\t 密码 \t\""},
      {"blank", " ", "blank=\" \""},
      {"quotesInside", "say \"hi\" now", "quotesInside=say \"hi\" now"},
      {"quoted", "\"pw\"", "quoted=\"\"pw\"\""},
      {"twoQuotes", "\"\"", "twoQuotes=\"\"\"\""},
      {"oneQuote", "\"", "oneQuote=\""},
      {"opening", "\"pw", "opening=\"pw"},
      {"equals", "a=b ", "equals=\"a=b \""},
  };
  {
    auto ini = GetParam().Open(Name);
    for (const Case& c : cases) ini->WriteString("db", c.Key, c.Value);
    ini->UpdateFile();
  }
  const String text = ReadFileBytes(Name);
  auto again = GetParam().Open(Name);
  std::vector<String> values;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    // The line feed before and the line break after make this match a whole line, so a stray quote
    // or blank at either end is noticed. The first key gets its line feed from the section line.
    EXPECT_NE(text.find("\n" + c.Line + "\r\n"), String::npos) << text;
    EXPECT_EQ(again->ReadString("db", c.Key, "absent"), c.Value);
    values.push_back(c.Key + String("=") + c.Value);
  }
  TStringList lines;
  again->ReadSectionValues("db", &lines);
  EXPECT_EQ(lines.ToVector(), values);
  // What is read is written back the same way: the file does not change.
  for (const Case& c : cases) again->WriteString("db", c.Key, again->ReadString("db", c.Key, ""));
  again->UpdateFile();
  EXPECT_EQ(ReadFileBytes(Name), text);
}

// A file written by hand reads as before: blanks around a value go, quotes inside stay, and
// only a pair around the whole value is taken off.
TEST_P(IniRoundTripTest, HandWrittenValuesReadAsTheyStand) {
  // Outer blanks go first, then the quotes: the value of b loses the blank after its closing
  // quote, then the pair, and the blanks inside stay. In c and d the quotes are not a pair around
  // the whole value, so they are kept.
  WriteFileAtomic(Name, String("[db]\r\n a =  one two  \r\nb=\" kept \" \r\nc=x\"y\"\r\nd=\"open\r\ne=\"\"\r\n"));
  auto ini = GetParam().Open(Name);
  EXPECT_EQ(ini->ReadString("db", "a", ""), "one two");
  EXPECT_EQ(ini->ReadString("db", "b", ""), " kept ");
  EXPECT_EQ(ini->ReadString("db", "c", ""), "x\"y\"");
  EXPECT_EQ(ini->ReadString("db", "d", ""), "\"open");
  EXPECT_EQ(ini->ReadString("db", "e", "absent"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IniRoundTripTest,
    ::testing::Values(
        IniKind{"IniFile", [](const String& n) { return std::unique_ptr<TCustomIniFile>(new TIniFile(n)); }},
        IniKind{"MemIniFile", [](const String& n) { return std::unique_ptr<TCustomIniFile>(new TMemIniFile(n)); }}),
    [](const auto& info) { return String(info.param.Kind); });

TEST_F(IniTest, IniFileWritesAtOnceAndKeepsCommentsAndOrder) {
  WriteFileAtomic(Name, String("; connection settings\r\n[db]\r\n  providerIdx = 1 \r\n\r\n; users\r\n[Login]\r\nLastLoginId=sa\r\n"));
  TIniFile ini(Name);
  EXPECT_EQ(ini.ReadInteger("db", "providerIdx", 0), 1);
  ini.WriteString("db", "mssqlDb", "travel");
  // Another instance sees the change without any UpdateFile.
  TIniFile other(Name);
  EXPECT_EQ(other.ReadString("db", "mssqlDb", ""), "travel");
  // The new key goes after the last key of its section, ahead of the blank line that sets off the
  // next one, and untouched lines keep even their odd spacing.
  EXPECT_EQ(ReadFileBytes(Name),
            "; connection settings\r\n[db]\r\n  providerIdx = 1 \r\nmssqlDb=travel\r\n\r\n; users\r\n[Login]\r\n"
            "LastLoginId=sa\r\n");
  ini.WriteString("publish", "b", "0412");
  const String tail = "LastLoginId=sa\r\n\r\n[publish]\r\nb=0412\r\n";
  String text = ReadFileBytes(Name);
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(IniTest, GbkFilesFromTheOriginalAreRead) {
  // "[Login]\r\nLastLoginId=张三\r\n" in GBK.
  WriteFileAtomic(Name, String("[Login]\r\nLastLoginId=\xD5\xC5\xC8\xFD\r\n"));
  // There is no byte order mark and the bytes are not valid UTF-8, so both classes take the text
  // as GBK.
  EXPECT_EQ(TIniFile(Name).ReadString("Login", "LastLoginId", ""), "张三");
  EXPECT_EQ(TMemIniFile(Name).ReadString("Login", "LastLoginId", ""), "张三");
  // Writing converts the whole file to UTF-8 without losing the old text.
  TIniFile(Name).WriteString("db", "x", "中");
  EXPECT_EQ(ReadFileBytes(Name), "[Login]\r\nLastLoginId=张三\r\n\r\n[db]\r\nx=中\r\n");
}

// A file marked as UTF-8 whose bytes form no character at places (a damaged file) reads
// those places as U+FFFD, so the file rewritten from it stays UTF-8 and a Chinese value
// beside them is not read as the legacy code page afterwards.
TEST_F(IniTest, MalformedBytesAfterAByteOrderMarkReadAsReplacementCharacters) {
  // 0xFF cannot occur in UTF-8 and 0x8E cannot start a character, so each becomes one U+FFFD, two
  // in all.
  WriteFileAtomic(Name, String("\xEF\xBB\xBF[db]\r\npw=a\xff\x8e\r\nname=旅行社\r\n"));
  TIniFile ini(Name);
  EXPECT_EQ(ini.ReadString("db", "pw", ""), "a\uFFFD\uFFFD");
  ini.WriteString("db", "pw", ini.ReadString("db", "pw", ""));
  EXPECT_EQ(ReadFileBytes(Name), "[db]\r\npw=a\uFFFD\uFFFD\r\nname=旅行社\r\n");
  EXPECT_EQ(TIniFile(Name).ReadString("db", "name", ""), "旅行社");
}

TEST_F(IniTest, IniFileWriteErrorsSayWhichFile) {
  String bad = Dir + "/no/such/folder/cfg.ini";
  // TIniFile fails in the write itself, whereas TMemIniFile accepts the write and fails in
  // UpdateFile.
  try {
    TIniFile(bad).WriteString("db", "x", "1");
    FAIL() << "no exception";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + bad);
  }
  TMemIniFile mem(bad);
  mem.WriteString("db", "x", "1");
  EXPECT_THROW(mem.UpdateFile(), EIniFileException);
}

TEST_F(IniTest, MemIniFileStaysInMemoryUntilUpdateFile) {
  TMemIniFile ini(Name);
  ini.WriteString("a", "k", "v");
  EXPECT_FALSE(fs::exists(Name));
  ini.UpdateFile();
  EXPECT_EQ(ReadFileBytes(Name), "[a]\r\nk=v\r\n\r\n");
}

TEST_F(IniTest, MemIniFileStringsAndStreams) {
  TStringList text;
  text.SetText("ignored=before any section\n[A]\nk1 = v1\n; comment\n\n[b]\nx=1\n[a]\nk2=v2\nk1=later\n[empty]\n");
  TMemIniFile ini("");
  ini.SetStrings(&text);
  // k1 occurs twice in the joined section: the first occurrence is the one read, while GetStrings
  // below still lists both. The line before any section and the comment are dropped, and a blank
  // line follows each section.
  EXPECT_EQ(ini.ReadString("a", "k1", ""), "v1");
  EXPECT_EQ(ini.ReadString("A", "k2", ""), "v2");  // a repeated section joins the first
  TStringList sections;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.ToVector(), (std::vector<String>{"A", "b", "empty"}));
  TStringList out;
  ini.GetStrings(&out);
  EXPECT_EQ(out.ToVector(),
            (std::vector<String>{"[A]", "k1=v1", "k2=v2", "k1=later", "", "[b]", "x=1", "", "[empty]", ""}));

  TStringStream stream("[s]\r\nkey=值\r\n");
  ini.LoadFromStream(&stream);
  EXPECT_EQ(ini.ReadString("s", "key", ""), "值");
  EXPECT_FALSE(ini.SectionExists("A"));
  ini.Clear();
  EXPECT_FALSE(ini.SectionExists("s"));

  WriteFileAtomic(Name, String("[r]\r\nz=1\r\n"));
  // Passing true makes Rename load the file at the new path; after Clear, the value of z can come
  // from nowhere else.
  ini.Rename(Name, true);
  EXPECT_EQ(ini.FileName(), Name);
  EXPECT_EQ(ini.ReadInteger("r", "z", 0), 1);
}

TEST_F(IniTest, IntegersAcceptHexadecimal) {
  // 0x and $ both introduce hexadecimal, so 0x1F is 31 and $10 is 16. A number must fill the whole
  // value: 12abc gives the default 9, not 12.
  WriteFileAtomic(Name, String("[n]\r\nhex=0x1F\r\ndollar=$10\r\nneg=-5\r\nbad=12abc\r\n"));
  TMemIniFile ini(Name);
  EXPECT_EQ(ini.ReadInteger("n", "hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("n", "dollar", 0), 16);
  EXPECT_EQ(ini.ReadInteger("n", "neg", 0), -5);
  EXPECT_EQ(ini.ReadInteger("n", "bad", 9), 9);
}

}  // namespace
