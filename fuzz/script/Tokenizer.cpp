// Every token reader of the tokenizer over any text, with the settings of each language.
#include <cstddef>
#include <cstdint>

#include "script/fs_iparser.h"

// The first byte picks the settings by its remainder modulo 3, where 0 keeps the parser's
// defaults, and the bytes after it are the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  TfsParser p;
  switch (Data[0] % 3) {
    case 0: break;
    case 1:
      p.StringQuotes = "\"";
      p.HexSequence = "0x";
      p.SetCommentBlock1("/*,*/");
      p.SetCommentBlock2("/*,*/");
      break;
    default:
      p.StringQuotes = "\"";
      p.CommentLine1 = "'";
      p.CommentLine2 = "rem";
      p.LineEndsAreBlanks = false;
      p.SkipChar = "_";
      break;
  }
  p.AddKeyword("begin");
  p.SetText(String(reinterpret_cast<const char*>(Data) + 1, Size - 1));
  int guard = 0;
  while (p.Position() <= p.Size() && ++guard < 100000) {
    int before = p.Position();
    // A reader that returns text restarts the loop and so skips the forced step at its end; guard
    // alone stops the loop should one return text without moving.
    if (!p.GetNumber().empty() || !p.GetString().empty() || !p.GetIdent().empty() || !p.GetKeyword().empty()) continue;
    p.SkipLineEnds();
    if (p.GetChar() == "<") p.ReadDataReference();
    (void)p.PositionText();
    if (p.Position() == before) p.SetPosition(before + 1);
  }
  return 0;
}
