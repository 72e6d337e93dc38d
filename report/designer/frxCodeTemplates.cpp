/*
 * Finds, lists and inserts event handlers in the lines of a report script, whichever of the four
 * script languages it is written in. What differs between the languages sits in one table of
 * texts, which the first lookup copies into the report library's text table. frxCodeTemplateValue
 * and frxEventParamsText read from there, and the functions that work on a script build their
 * search strings and new lines from these two. Script lines count from 0, apart from the result of
 * frxInsertHandler, which counts from 1.
 */
#include "report/designer/frxCodeTemplates.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxRes.h"

namespace {

struct TTemplateText {
  const char* Key;
  const char* Text;
};

// Two kinds of entry share the table. A language name leads to its attributes, written
// name="value", and an event type leads to one Language=parameters line per language. The
// parameters are pasted behind the handler's name as they stand, which is why the Pascal lists
// carry the closing semicolon.
const TTemplateText Templates[] = {
    {"PascalScript", "proc=\"procedure\" begin=\"begin\" end=\"end;\" lastend=\"end.\""},
    {"D++Edadiv", "proc=\"void\" begin=\"{\" end=\"}\" lastend=\"}\""},
    {"DivazAzozev", "proc=\"sub\" begin=\"\" end=\"end sub\" lastend=\"\""},
    {"JScript", "proc=\"function\" begin=\"{\" end=\"}\" lastend=\"\""},
    {"TfrxNotifyEvent",
     "PascalScript=(Sender: TfrxComponent);\r\nD++Edadiv=(TfrxComponent Sender)\r\nDivazAzozev=(Sender)\r\n"
     "JScript=(Sender)"},
    {"TfrxCloseQueryEvent",
     "PascalScript=(Sender: TfrxComponent; var CanClose: Boolean);\r\nD++Edadiv=(TfrxComponent Sender, bool "
     "&CanClose)\r\nDivazAzozev=(Sender, byref CanClose)\r\nJScript=(Sender, &CanClose)"},
    {"TfrxKeyEvent",
     "PascalScript=(Sender: TfrxComponent; var Key: Word; Shift: Integer);\r\nD++Edadiv=(TfrxComponent Sender, "
     "word &Key, int Shift)\r\nDivazAzozev=(Sender, byref Key, Shift)\r\nJScript=(Sender, &Key, Shift)"},
    {"TfrxKeyPressEvent",
     "PascalScript=(Sender: TfrxComponent; var Key: Char);\r\nD++Edadiv=(TfrxComponent Sender, char "
     "&Key)\r\nDivazAzozev=(Sender, byref Key)\r\nJScript=(Sender, &Key)"},
    {"TfrxMouseEvent",
     "PascalScript=(Sender: TfrxComponent; Button: TMouseButton; Shift: Integer; X, Y: Integer);\r\n"
     "D++Edadiv=(TfrxComponent Sender, TMouseButton Button, int Shift, int X, int Y)\r\n"
     "DivazAzozev=(Sender, Button, Shift, X, Y)\r\nJScript=(Sender, Button, Shift, X, Y)"},
    {"TfrxMouseMoveEvent",
     "PascalScript=(Sender: TfrxComponent; Shift: Integer; X, Y: Integer);\r\nD++Edadiv=(TfrxComponent Sender, "
     "int Shift, int X, int Y)\r\nDivazAzozev=(Sender, Shift, X, Y)\r\nJScript=(Sender, Shift, X, Y)"},
    {"TfrxPreviewClickEvent",
     "PascalScript=(Sender: TfrxView; Button: TMouseButton; Shift: Integer; var Modified: Boolean);\r\n"
     "D++Edadiv=(TfrxView Sender, TMouseButton Button, int Shift, bool &Modified)\r\n"
     "DivazAzozev=(Sender, Button, Shift, byref Modified)\r\nJScript=(Sender, Button, Shift, &Modified)"},
};

String Trim(const String& S) {
  size_t b = S.find_first_not_of(' ');
  if (b == String::npos) return String();
  size_t e = S.find_last_not_of(' ');
  return S.substr(b, e - b + 1);
}

bool StartsWith(const String& S, const String& Prefix) { return S.compare(0, Prefix.size(), Prefix) == 0; }

}  // namespace

// Both lookups below call this first, so their callers need no set-up; the flag keeps a repeated
// call from adding the texts again.
void frxRegisterCodeTemplates() {
  static bool done = false;
  if (done) return;
  done = true;
  TfrxResources* res = frxGetResources();
  for (const TTemplateText& t : Templates) res->AddString(t.Key, t.Text);
}

String frxCodeTemplateValue(const String& Language, const String& Name) {
  frxRegisterCodeTemplates();
  String text = frxGetResources()->GetString(Language);
  // An answer equal to the key is taken to mean that the table has no such entry.
  if (text == Language) return String();
  String upper = UpperCase(text), needle = UpperCase(Name) + "=\"";
  for (size_t p = upper.find(needle); p != String::npos; p = upper.find(needle, p + 1)) {
    // The name must start the text or follow a space; otherwise a search for end could also accept
    // the tail of lastend.
    if (p != 0 && upper[p - 1] != ' ') continue;
    size_t start = p + needle.size();
    size_t end = text.find('"', start);
    return text.substr(start, end == String::npos ? String::npos : end - start);
  }
  return String();
}

String frxEventParamsText(const String& EventType, const String& Language) {
  frxRegisterCodeTemplates();
  String text = frxGetResources()->GetString(EventType);
  if (text == EventType) return String();
  TStringList lines;
  lines.SetText(text);
  return lines.Values(Language);
}

// "procedure B1Click(Sender: TfrxComponent);" splits into the name B1Click and the list "(Sender:
// TfrxComponent);", which must equal the event's list apart from letter case. The keyword has to
// begin the line, so an indented header is passed over. An unknown event has an empty list and
// matches nothing, because a split-off list begins with its parenthesis.
void frxListMatchingHandlers(TStrings* Script, const String& Language, const String& EventType, TStrings* List) {
  List->Clear();
  String params = frxEventParamsText(EventType, Language);
  String keyword = UpperCase(frxCodeTemplateValue(Language, "proc"));
  if (keyword.empty()) return;
  for (int i = 0; i < Script->Count(); ++i) {
    const String line = Script->Strings(i);
    if (!StartsWith(UpperCase(line), keyword)) continue;
    String rest = line.substr(keyword.size());
    size_t paren = rest.find('(');
    if (paren == String::npos) continue;
    String name = Trim(rest.substr(0, paren));
    String list = Trim(rest.substr(paren, 255));
    if (SameText(list, params)) List->Add(name);
  }
}

int frxFindHandlerLine(TStrings* Script, const String& Language, const String& Name) {
  String proc = frxCodeTemplateValue(Language, "proc");
  if (proc.empty()) return -1;
  // One space and a parenthesis directly after the name are expected, as frxInsertHandler writes
  // them. The parenthesis keeps a search for Click from stopping at ClickAll.
  String needle = UpperCase(proc + " " + Name + "(");
  for (int i = 0; i < Script->Count(); ++i)
    if (StartsWith(UpperCase(Script->Strings(i)), needle)) return i;
  return -1;
}

int frxFindMainBlockLine(TStrings* Script, const String& Language) {
  String b = UpperCase(frxCodeTemplateValue(Language, "begin"));
  String e = UpperCase(frxCodeTemplateValue(Language, "end"));
  String l = UpperCase(frxCodeTemplateValue(Language, "lastend"));
  // Without a closing word for a main block the last line is the answer, and an empty script gives
  // -1.
  if (l.empty()) return Script->Count() - 1;
  int last = -1;
  for (int i = Script->Count() - 1; i >= 0 && last < 0; --i)
    if (UpperCase(Script->Strings(i)).find(l) != String::npos) last = i;
  if (last < 0) return -1;
  int depth = 1;
  for (int i = last - 1; i >= 0; --i) {
    String line = UpperCase(Script->Strings(i));
    if (!e.empty() && line.find(e) != String::npos) ++depth;
    if (!b.empty() && line.find(b) != String::npos) --depth;
    if (depth == 0) return i;
  }
  return 0;
}

int frxInsertHandler(TStrings* Script, const String& Language, const String& EventType, const String& Name) {
  int at = frxFindMainBlockLine(Script, Language);
  // An empty script of a language without a main block has no last line to go before;
  // the handler then starts the script.
  if (at == -1 && frxCodeTemplateValue(Language, "lastend").empty() && Script->Count() == 0 &&
      !frxCodeTemplateValue(Language, "proc").empty())
    at = 0;
  if (at < 0) {
    frxRegisterDesignerTexts();
    throw Exception(frxResString("dsCantFindProc"));
  }
  Script->Insert(at, frxCodeTemplateValue(Language, "proc") + " " + Name + frxEventParamsText(EventType, Language));
  Script->Insert(at + 1, frxCodeTemplateValue(Language, "begin"));
  Script->Insert(at + 2, "");
  Script->Insert(at + 3, frxCodeTemplateValue(Language, "end"));
  Script->Insert(at + 4, "");
  return at + 3;
}

void frxNewScriptText(TStrings* Script, const String& Language) {
  Script->Clear();
  String last = frxCodeTemplateValue(Language, "lastend");
  if (last.empty()) return;
  Script->Add(frxCodeTemplateValue(Language, "begin"));
  Script->Add("");
  Script->Add(last);
}
