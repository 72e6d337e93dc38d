// Compiling any text in any of the four languages: the parser and the program builder;
// a program that compiles is run for a bounded number of statements.
#include <cstddef>
#include <cstdint>

#include "BoundedRun.h"
#include "platform/rtl/StringList.h"
#include "script/fs_iinterpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  fuzzscript::Prepare();
  static const char* const languages[] = {"PascalScript", "D++Edadiv", "DivazAzozev", "JScript"};
  TfsScript script;
  script.Parent = GlobalScriptUnit();
  script.SyntaxType = languages[Data[0] % 4];
  script.OnGetUnit = [](TfsScript*, const String&, String& Text) { Text = "begin end."; };
  script.Lines()->SetText(String(reinterpret_cast<const char*>(Data) + 1, Size - 1));
  bool compiled = false;
  try {
    compiled = script.Compile();
  } catch (const Exception&) {
    // A "#language" line naming no language.
  }
  if (compiled) fuzzscript::RunBounded(script);
  return 0;
}
