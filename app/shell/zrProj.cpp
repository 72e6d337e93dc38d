/*
 * Holds the fixed product texts and the build text, and makes and frees the four shell objects
 * that the rest of the program reaches through global pointers. A text read by ReadBuildText stays
 * available from BuildText until FinalizeProjectUnit clears it.
 */
#include "app/shell/zrProj.h"

#include <filesystem>

#include "app/data/Configer.h"
#include "app/shell/Operators.h"
#include "app/shell/Settings.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Variant.h"

const char* const ProductTitle = "岫禾旅行社管理系统";
const char* const ProductVersion = "单机版 1.01.130119";
const char* const ProductCode = "ZRDSK101";

namespace {
String& Build() {
  static String value;
  return value;
}
}  // namespace

String BuildText() { return Build(); }

// The old text goes first, so that without cfg.ini none is left over; b=7 gives "(Build1102197)".
void ReadBuildText() {
  Build().clear();
  auto ini = OpenConfigIni();
  if (!std::filesystem::exists(ini->FileName())) return;
  Build() = Format("(Build110219%s)", {ini->ReadString("publish", "b", "")});
}

void InitializeProjectUnit() {
  FormatSettings.DateSeparator = '-';
  FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  FormatSettings.TimeSeparator = ':';
  // Minutes are nn here, since mm is the month.
  FormatSettings.LongDateFormat = "yyyy-mm-dd hh:nn:ss";
  NullStrictConvert = false;
  AppCompany = new TCompany;
  AppKeyValues = new TKeyValue2;
  AppPickLists = new TPickListSet;
  AppOperator = new TOperator;
}

void FinalizeProjectUnit() {
  delete AppCompany;
  delete AppKeyValues;
  delete AppPickLists;
  delete AppOperator;
  // Null pointers make a second call harmless, as deleting null does nothing.
  AppCompany = nullptr;
  AppKeyValues = nullptr;
  AppPickLists = nullptr;
  AppOperator = nullptr;
  Build().clear();
}

const char* const ProductWebSite = "http://www.xiuhe.example/";
const char* const SupportMailAddress = "support@xiuhe.example";
