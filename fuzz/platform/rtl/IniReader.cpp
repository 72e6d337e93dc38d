// Arbitrary bytes as an ini file: reading must never crash, and what is read must come
// back unchanged through the file's text form.
#include <cstddef>
#include <cstdint>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStringStream stream(String(reinterpret_cast<const char*>(data), size));
  TMemIniFile ini("");
  ini.LoadFromStream(&stream);

  TStringList sections, keys, values;
  ini.ReadSections(&sections);
  for (int i = 0; i < sections.Count(); ++i) {
    String section = sections.Strings(i);
    ini.ReadSection(section, &keys);
    ini.ReadSectionValues(section, &values);
    for (int k = 0; k < keys.Count(); ++k) {
      String key = keys.Strings(k);
      ini.ReadString(section, key, "");
      ini.ReadInteger(section, key, 0);
      ini.ReadBool(section, key, false);
      ini.ReadFloat(section, key, 0);
      ini.ReadDateTime(section, key, 0);
      if (!ini.ValueExists(section, key)) __builtin_trap();
    }
  }

  TStringList text, again;
  ini.GetStrings(&text);
  TMemIniFile copy("");
  copy.SetStrings(&text);
  copy.GetStrings(&again);
  if (!again.Equals(&text)) __builtin_trap();
  return 0;
}
