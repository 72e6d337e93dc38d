// script-run FILE: compiles and runs a script. What the script shows with ShowMessage goes
// to standard output, one message a line. A compile or run error is written to standard
// error as "FILE:line:column: message" and the exit code is 1 (compile) or 2 (run).
// The language comes from a first line "#language Name", else from the extension:
// .pas PascalScript, .cpp D++Edadiv, .vb or .bas DivazAzozev, .js JScript.
#include <cstdio>
#include <iostream>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "script/fs_iinterpreter.h"

namespace {

class TStdoutDialogService : public TConsoleDialogService {
public:
  void ShowMessage(const String& Msg) override { std::cout << Msg << '\n' << std::flush; }
};

String LanguageOf(const String& FileName) {
  std::size_t dot = FileName.rfind('.');
  String ext = dot == String::npos ? String() : LowerCase(FileName.substr(dot + 1));
  if (ext == "cpp" || ext == "c") return "D++Edadiv";
  if (ext == "vb" || ext == "bas") return "DivazAzozev";
  if (ext == "js") return "JScript";
  return "PascalScript";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: script-run FILE\n";
    return 64;
  }
  String fileName = argv[1];
  TStdoutDialogService dialogs;
  SetDialogService(&dialogs);
  TfsScript script;
  script.Parent = GlobalScriptUnit();
  try {
    script.Lines()->LoadFromFile(fileName);
  } catch (const Exception& e) {
    std::cerr << fileName << ": " << e.Message() << '\n';
    return 66;
  }
  script.SyntaxType = LanguageOf(fileName);
  String lastPos;
  script.OnRunLine = [&lastPos](TfsScript*, const String&, const String& Pos) { lastPos = Pos; };
  try {
    if (!script.Compile()) {
      std::cerr << fileName << ":" << script.ErrorPos << ": " << script.ErrorMsg
                << (script.ErrorUnit.empty() ? String() : " (in " + script.ErrorUnit + ")") << '\n';
      return 1;
    }
    script.Execute();
  } catch (const Exception& e) {
    // The failing statement's place; the last line run when the error came from elsewhere.
    String pos = script.ErrorPos.empty() ? lastPos : script.ErrorPos;
    std::cerr << fileName << ":" << pos << ": " << e.Message() << '\n';
    return 2;
  }
  SetDialogService(nullptr);
  return 0;
}
