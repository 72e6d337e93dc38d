// The faces behind drawn text and their font data, read back by fontconfig's own scanner
// as any font reader would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/gfx/FontData.h"

namespace {

// Gathers what the command prints in pieces of up to 255 characters. If popen fails, the pipe is
// null, the loop is skipped and the result is empty; pclose then isn't called, as unique_ptr skips
// its deleter for null.
String ToolOutput(const String& Command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(Command.c_str(), "r"), pclose);
  String out;
  char buf[256];
  while (pipe && fgets(buf, sizeof buf, pipe.get())) out += buf;
  return out;
}

TLogFont Font(const char* Face, bool Bold = false) {
  TLogFont f;
  f.Height = -20;
  f.Weight = Bold ? FW_BOLD : FW_NORMAL;
  f.FaceName = Face;
  return f;
}

TEST(FontDataTest, EachCharacterHasTheFaceThatDrawsItAsAStandaloneFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("font-data-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const struct {
    const char* Face;
    bool Bold;
    char32_t Char;
    const char* Family;  // as fontconfig reads the face's data back
    bool Collection, Embolden;
  } cases[] = {{"Arial", false, U'A', "Liberation Sans", false, false},
               {"Arial", true, U'A', "Liberation Sans", false, false},
               {"Arial", false, U'\u4E2D', "WenQuanYi Zen Hei", true, false},
               {"宋体", true, U'\u56E2', "WenQuanYi Zen Hei", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Face) + (c.Bold ? " bold " : " ") + std::to_string(c.Char));
    // The bold 宋体 case is answered by a face that isn't bold itself, so Embolden is set and Bold
    // stays false. Bold Arial has a bold face, so there the two are the other way round.
    const TFontFace face = FontFaceFor(Font(c.Face, c.Bold), c.Char);
    ASSERT_FALSE(face.File.empty());
    EXPECT_EQ(face.File.ends_with(".ttc"), c.Collection) << face.File;
    EXPECT_EQ(face.Embolden, c.Embolden);
    EXPECT_EQ(face.Bold, c.Bold && !c.Embolden);
    EXPECT_FALSE(face.Serif || face.FixedPitch);
    const std::vector<std::uint8_t> data = FontFaceData(face);
    ASSERT_GT(data.size(), 1000u);
    // A single font, not a collection: the TrueType version tag.
    EXPECT_EQ(data[0], 0);
    // A collection would start with the letters "ttcf" instead of the bytes 0, 1.
    EXPECT_EQ(data[1], 1);
    const auto file = dir / "face.ttf";
    // The stream is a temporary, closed at the end of this statement, so the data is on disk
    // before fc-scan opens it. The next case overwrites the same file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Gives one line for each face found, such as "Liberation Sans|0|" and the character set.
    const String scanned =
        ToolOutput("fc-scan --format '%{family[0]}|%{index}|%{charset}\\n' '" + file.string() + "' 2>&1");
    EXPECT_EQ(scanned.substr(0, scanned.find('|')), c.Family) << scanned.substr(0, 200);
    EXPECT_EQ(scanned.find('\n'), scanned.size() - 1) << "one face";
    EXPECT_NE(scanned.find("|0|"), String::npos) << scanned.substr(0, 200);
  }
  // A face that no file stands behind has no data.
  EXPECT_TRUE(FontFaceData(TFontFace{}).empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
