#include "app/shell/Program.h"

#include <filesystem>

#include "app/data/Configer.h"
#include "app/data/Database.h"
#include "app/data/Schema.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Variant.h"

const char* const ProductTitle = "岫禾旅行社管理系统";
const char* const VersionText = "单机版 1.01.130119";
const char* const ProductCode = "ZRDSK101";

namespace {
String& BuildTextSlot() {
  static String text;
  return text;
}
}  // namespace

const String& BuildText() { return BuildTextSlot(); }

void ReadBuildText() {
  auto ini = OpenConfigIni();
  BuildTextSlot() = std::filesystem::exists(ini->FileName())
                        ? Format("(Build110219%s)", {ini->ReadString("publish", "b", "")})
                        : String();
}

void InitializeProjectUnit() {
  FormatSettings.DateSeparator = '-';
  FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  FormatSettings.TimeSeparator = ':';
  FormatSettings.LongDateFormat = "yyyy-mm-dd hh:nn:ss";
  NullStrictConvert = false;
}

void PrepareDatabase() {
  CreateBusinessTables(*AppDatabase);
  CreateSystemTables(*AppDatabase);
}
