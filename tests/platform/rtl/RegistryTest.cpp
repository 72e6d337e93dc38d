/*
 * Checks that values written through TRegistry or TRegistryIniFile reach one text file and come
 * back with their types, names and order intact. The fixture gives each test that uses it a
 * temporary folder and points the store at a config folder inside it, which a first write has to
 * create. Several tests write through one object, let it go out of scope and read through a
 * second, so the values cannot come from the first object's own fields. The last test has no
 * fixture and checks only how the file's path is chosen.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/rtl/Registry.h"
#include "platform/rtl/StringList.h"

namespace fs = std::filesystem;

namespace {

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so Dir must be a writable buffer and afterwards holds the
    // real folder name. A fatal failure here keeps the test body from running without a folder.
    Dir = (fs::temp_directory_path() / "travel-reg-XXXXXX").string();
    ASSERT_NE(::mkdtemp(Dir.data()), nullptr);
    SetRegistryFolder(Dir + "/config");
  }
  // The folder setting lives outside the fixture object, so it is reset before the folder goes;
  // otherwise a later test in the process could still point at a deleted path.
  void TearDown() override {
    SetRegistryFolder("");
    fs::remove_all(Dir);
  }
  String Dir;
};

TEST_F(RegistryTest, TypedValuesPersistAcrossInstances) {
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo", true));
    reg.WriteString("db1", "DBMSSOCN,db1,1433");
    reg.WriteInteger("count", -7);
    reg.WriteBool("on", true);
    reg.WriteFloat("rate", 0.125);
    reg.WriteDateTime("when", 45000.5);
    // Line breaks, '=', brackets, ';' and '%' could be taken for syntax in an ini-style file, so
    // this value shows that stored text survives them. The blob below does the same for a zero
    // byte and a newline.
    reg.WriteString("多行", "第一行\r\n= [x] ;%");
    const unsigned char blob[] = {0, 1, 0xFE, '\n'};
    reg.WriteBinaryData("blob", blob, sizeof blob);
    reg.CloseKey();
  }
  EXPECT_EQ(RegistryFileName(), Dir + "/config/registry.ini");
  ASSERT_TRUE(fs::exists(RegistryFileName()));

  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Create is false, so the open succeeds only if the key is found despite the different letter
  // case. CurrentPath then repeats the caller's spelling, without the leading backslash, not the
  // spelling used at creation.
  ASSERT_TRUE(reg.OpenKey("\\software\\microsoft\\mssqlserver\\client\\connectto", false));
  EXPECT_EQ(reg.CurrentPath(), "software\\microsoft\\mssqlserver\\client\\connectto");
  EXPECT_EQ(reg.ReadString("DB1"), "DBMSSOCN,db1,1433");
  EXPECT_EQ(reg.ReadInteger("count"), -7);
  EXPECT_TRUE(reg.ReadBool("on"));
  EXPECT_DOUBLE_EQ(reg.ReadFloat("rate"), 0.125);
  EXPECT_DOUBLE_EQ(reg.ReadDateTime("when"), 45000.5);
  EXPECT_EQ(reg.ReadString("多行"), "第一行\r\n= [x] ;%");
  unsigned char buf[8] = {};
  EXPECT_EQ(reg.ReadBinaryData("blob", buf, sizeof buf), 4);
  EXPECT_EQ(buf[2], 0xFE);
  EXPECT_EQ(buf[3], '\n');

  // The size of a text counts the ending null: "DBMSSOCN,db1,1433" has 17 characters and reports
  // 18. A float has no type of its own and shows as 8 bytes of binary. A missing value answers
  // rdUnknown and -1.
  struct Case {
    const char* Name;
    TRegDataType Type;
    int Size;
  } cases[] = {{"db1", rdString, 18}, {"count", rdInteger, 4}, {"rate", rdBinary, 8}, {"blob", rdBinary, 4},
               {"none", rdUnknown, -1}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(reg.GetDataType(c.Name), c.Type);
    EXPECT_EQ(reg.GetDataSize(c.Name), c.Size);
  }
  TStringList names;
  reg.GetValueNames(&names);
  EXPECT_EQ(names.ToVector(), (std::vector<String>{"db1", "count", "on", "rate", "when", "多行", "blob"}));

  // The other root keeps its own keys.
  TRegistry user;
  EXPECT_EQ(user.RootKey(), HKEY_CURRENT_USER);
  EXPECT_FALSE(user.KeyExists("\\SOFTWARE\\Microsoft"));
}

TEST_F(RegistryTest, ReadErrorsAndMissingValues) {
  TRegistry reg;
  // The calls capture reg by reference and run in the loop below, before OpenKey, so they meet an
  // object with no open key.
  struct Case {
    const char* What;
    std::function<void()> Call;
    const char* Message;
  } noKey[] = {
      {"write without key", [&] { reg.WriteString("x", "1"); }, "Failed to set data for 'x'"},
      {"integer without key", [&] { reg.ReadInteger("x"); }, "Failed to get data for 'x'"},
  };
  for (auto& c : noKey) {
    SCOPED_TRACE(c.What);
    try {
      c.Call();
      ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  ASSERT_TRUE(reg.OpenKey("Software\\Travel", true));
  reg.WriteString("text", "abc");
  reg.WriteInteger("num", 5);
  // Reads do not convert between types. A missing integer or bool raises, while a missing string
  // reads as empty and missing binary data as 0 bytes, so the two groups need different handling
  // by callers.
  struct Case2 {
    const char* What;
    std::function<void()> Call;
    const char* Message;
  } cases[] = {
      {"integer from text", [&] { reg.ReadInteger("text"); }, "Invalid data type for 'text'"},
      {"text from integer", [&] { reg.ReadString("num"); }, "Invalid data type for 'num'"},
      {"float from integer", [&] { reg.ReadFloat("num"); }, "Invalid data type for 'num'"},
      {"missing integer", [&] { reg.ReadInteger("none"); }, "Failed to get data for 'none'"},
      {"missing bool", [&] { reg.ReadBool("none"); }, "Failed to get data for 'none'"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      c.Call();
      ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  EXPECT_EQ(reg.ReadString("none"), "");
  char small[1];
  reg.WriteBinaryData("two", "ab", 2);
  EXPECT_THROW(reg.ReadBinaryData("two", small, 1), ERegistryException);
  EXPECT_EQ(reg.ReadBinaryData("none", small, 1), 0);
}

TEST_F(RegistryTest, KeysRelativePathsSubkeysAndDeletion) {
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey("\\Software\\Vezo Zazozaz", false));
  ASSERT_TRUE(reg.OpenKey("\\Software\\Vezo Zazozaz", true));
  ASSERT_TRUE(reg.OpenKey("Form.TfrxDesignerForm", true));  // relative to the open key
  EXPECT_EQ(reg.CurrentPath(), "Software\\Vezo Zazozaz\\Form.TfrxDesignerForm");
  reg.WriteBool("Visible", true);
  EXPECT_TRUE(reg.CreateKey("\\Software\\Vezo Zazozaz\\Dock.Left"));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Vezo Zazozaz\\Form.TfrxDesignerForm");  // unchanged
  EXPECT_TRUE(reg.KeyExists("\\Software"));  // keys above a created key exist
  EXPECT_TRUE(reg.ValueExists("visible"));
  // HasSubKeys looks at the open key, Form.TfrxDesignerForm; Dock.Left is its sibling and does not
  // count.
  EXPECT_FALSE(reg.HasSubKeys());

  ASSERT_TRUE(reg.OpenKey("\\Software\\Vezo Zazozaz", false));
  TStringList keys;
  reg.GetKeyNames(&keys);
  EXPECT_EQ(keys.ToVector(), (std::vector<String>{"Form.TfrxDesignerForm", "Dock.Left"}));
  EXPECT_TRUE(reg.HasSubKeys());

  reg.RenameValue("nothing", "x");
  ASSERT_TRUE(reg.OpenKey("Form.TfrxDesignerForm", false));
  reg.RenameValue("Visible", "Shown");
  EXPECT_FALSE(reg.ValueExists("Visible"));
  EXPECT_TRUE(reg.ReadBool("Shown"));
  EXPECT_TRUE(reg.DeleteValue("shown"));
  EXPECT_FALSE(reg.DeleteValue("shown"));

  // The delete takes the whole subtree, including the key reg has open at this moment, but leaves
  // the parent. The calls after it use absolute paths and so do not depend on that open key.
  EXPECT_TRUE(reg.DeleteKey("\\Software\\Vezo Zazozaz"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Vezo Zazozaz\\Dock.Left"));
  EXPECT_TRUE(reg.KeyExists("\\Software"));
  EXPECT_FALSE(reg.DeleteKey("\\Software\\Vezo Zazozaz"));
  EXPECT_FALSE(reg.DeleteKey("\\"));  // the root stays
}

TEST_F(RegistryTest, RegistryIniFileOverAKey) {
  {
    TRegistryIniFile ini("\\Software\\Vezo Zazozaz");
    // Reading creates nothing.
    EXPECT_EQ(ini.ReadString("Form.TfrxDesignerForm", "Visible", "d"), "d");
    EXPECT_FALSE(fs::exists(RegistryFileName()));
    ini.WriteBool("Form.TfrxDesignerForm", "Visible", true);
    ini.WriteInteger("Form.TfrxDesignerForm", "Left", 120);
    ini.WriteString("Dock.Left", "Data", "0A0B");
    ini.WriteString("Form.TfrxDesignerForm", "Top", "15");
    ini.WriteInteger("Form.TfrxDesignerForm", "Top", 16);  // stays text where it was text
  }
  TRegistryIniFile ini("\\Software\\Vezo Zazozaz");
  EXPECT_TRUE(ini.ReadBool("Form.TfrxDesignerForm", "Visible", false));
  EXPECT_EQ(ini.ReadInteger("Form.TfrxDesignerForm", "Left", 0), 120);
  EXPECT_EQ(ini.ReadString("Form.TfrxDesignerForm", "Left", ""), "120");
  EXPECT_EQ(ini.ReadInteger("Form.TfrxDesignerForm", "Top", 0), 16);
  EXPECT_EQ(ini.RegIniFile()->GetDataType("Top"), rdString);
  EXPECT_EQ(ini.ReadString("Dock.Left", "Data", ""), "0A0B");

  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(list.ToVector(), (std::vector<String>{"Form.TfrxDesignerForm", "Dock.Left"}));
  // The list still holds the section names here, so the three expected lines also show that its
  // old contents are dropped.
  ini.ReadSectionValues("Form.TfrxDesignerForm", &list);
  EXPECT_EQ(list.ToVector(), (std::vector<String>{"Visible=1", "Left=120", "Top=16"}));
  ini.DeleteKey("Form.TfrxDesignerForm", "Left");
  EXPECT_FALSE(ini.ValueExists("Form.TfrxDesignerForm", "Left"));
  ini.EraseSection("Dock.Left");
  EXPECT_FALSE(ini.SectionExists("Dock.Left"));

  // The same values through TRegistry.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Vezo Zazozaz\\Form.TfrxDesignerForm"));
  // ReadString raises on an integer value, so this shows that WriteBool stored true as the text
  // "1".
  EXPECT_EQ(reg.ReadString("Visible"), "1");
}

TEST_F(RegistryTest, DamagedStoreLinesAreSkipped) {
  fs::create_directories(Dir + "/config");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\K", true));
    reg.WriteInteger("good", 1);
  }
  {
    std::FILE* f = std::fopen(RegistryFileName().c_str(), "ab");
    // The bad lines fail in different ways: no '=', a dword that is not a number, hex with an odd
    // count of digits (ABC is three) and an unknown type tag. The repeated header names the same
    // key again, and its value must join "good" rather than replace the key.
    std::fputs("garbage line\r\nbad=dword:xyz\r\nodd=hex:ABC\r\nwho=what:1\r\n[HKEY_CURRENT_USER\\K]\r\nlate=sz:v\r\n", f);
    std::fclose(f);
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\K", false));
  TStringList names;
  reg.GetValueNames(&names);
  EXPECT_EQ(names.ToVector(), (std::vector<String>{"good", "late"}));
}

// The path comes from the strongest source that is set: SetRegistryFolder, then
// TRAVEL_SETTINGS_DIR, then XDG_CONFIG_HOME, then .config under HOME. The steps run from weakest
// to strongest without clearing the earlier ones, so each must win over those before it. Only the
// last two sources get a travel folder added.
TEST(RegistryLocationTest, DefaultsToTheUsersConfigurationFolder) {
  // Restores an environment variable when the test ends.
  struct SavedEnv {
    // Had keeps an unset variable apart from one set to an empty text. Value is a copy because
    // later setenv or unsetenv calls may invalidate the pointer from getenv.
    explicit SavedEnv(const char* name) : Name(name), Had(std::getenv(name) != nullptr) {
      if (Had) Value = std::getenv(name);
    }
    ~SavedEnv() {
      if (Had) ::setenv(Name, Value.c_str(), 1);
      else ::unsetenv(Name);
    }
    const char* Name;
    bool Had;
    String Value;
  } settingsDir("TRAVEL_SETTINGS_DIR"), xdg("XDG_CONFIG_HOME"), home("HOME");
  SetRegistryFolder("");
  ::unsetenv("TRAVEL_SETTINGS_DIR");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "/home/clerk", 1);
  EXPECT_EQ(RegistryFileName(), "/home/clerk/.config/travel/registry.ini");
  ::setenv("XDG_CONFIG_HOME", "/home/someone/.cfg", 1);
  EXPECT_EQ(RegistryFileName(), "/home/someone/.cfg/travel/registry.ini");
  ::setenv("TRAVEL_SETTINGS_DIR", "/srv/travel-settings", 1);
  EXPECT_EQ(RegistryFileName(), "/srv/travel-settings/registry.ini");
  SetRegistryFolder("/tmp/override");
  EXPECT_EQ(RegistryFileName(), "/tmp/override/registry.ini");
  SetRegistryFolder("");
}

}  // namespace
