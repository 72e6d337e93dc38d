// Reading any text as a script XML document; the same text, given by the host as the
// intermediate program of a used unit, is built into a program that is run for a bounded
// number of statements.
#include <cstddef>
#include <cstdint>

#include "BoundedRun.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "script/fs_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  fuzzscript::Prepare();
  std::string_view text(reinterpret_cast<const char*>(Data), Size);
  TfsXMLDocument doc;
  try {
    doc.LoadFromString(text);
    doc.SaveToString();
    if (doc.Root()->Count() > 0) (void)doc.Root()->Items(0)->Prop("text");
  } catch (const Exception&) {
    return 0;
  }
  TfsScript script;
  script.Parent = GlobalScriptUnit();
  script.OnGetUnit = [](TfsScript*, const String&, String& Unit) { Unit = "begin end."; };
  script.OnGetILUnit = [text](TfsScript*, const String&, String& Unit) { Unit = String(text); };
  script.Lines()->SetText("uses 'unit';\r\nbegin\r\nend.");
  bool compiled = false;
  try {
    compiled = script.Compile();
  } catch (const Exception&) {
  }
  if (compiled) fuzzscript::RunBounded(script);
  return 0;
}
