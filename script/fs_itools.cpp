/*
 * Turns compact language definitions into XML grammar text and keeps the known script languages in
 * one process-wide list. BuildLanguageGrammar feeds each rule line to a TNotationReader, and the
 * resulting text stays in the list until GetScriptLanguageGrammarRoot is first asked for that
 * language and parses it. The type functions answer whether one script type may stand where
 * another is expected. ParseScriptFunctionSyntax reads a declaration text into an item with
 * parameters, using ScriptTypeOf for types and ScriptConstToVariant for literal defaults.
 * GenerateScriptTree goes the other way and lists the contents of a script as XML items.
 */
#include "script/fs_itools.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "script/fs_iparser.h"
#include "script/fs_xml.h"

// This text and SClassError hold a %s, so they have to go through Format with one argument, as
// FindLanguage does.
const char* const SLangNotFound = "Language '%s' not found";
const char* const SInvalidLanguage = "Invalid language definition";
const char* const SIdRedeclared = "Identifier redeclared: ";
const char* const SUnknownType = "Unknown type: ";
const char* const SIncompatibleTypes = "Incompatible types";
const char* const SIdUndeclared = "Undeclared identifier: ";
const char* const SClassRequired = "Class type required";
const char* const SIndexRequired = "Index required";
const char* const SStringError = "Strings doesn't have properties or methods";
const char* const SClassError = "Class %s does not have a default property";
const char* const SArrayRequired = "Array type required";
const char* const SVarRequired = "Variable required";
const char* const SNotEnoughParams = "Not enough actual parameters";
const char* const STooManyParams = "Too many actual parameters";
const char* const SLeftCantAssigned = "Left side cannot be assigned to";
const char* const SForError = "For loop variable must be numeric variable";
const char* const SEventError = "Event handler must be a procedure";

// Gives one part more than there are separators, so "a,,b" yields "a", "" and "b", and a trailing
// separator yields a final empty part. Callers that want no blanks skip them themselves, as
// BuildLanguageGrammar does for keywords and rules.
std::vector<String> fsSplitList(std::string_view S, char Sep) {
  std::vector<String> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t p = S.find(Sep, start);
    parts.emplace_back(S.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) return parts;
    start = p + 1;
  }
}

// ---- grammar notation ----

namespace {

// The leading space lets callers append attributes straight after a tag name or after one another.
// Values are escaped here, so pass them raw; escaping them beforehand would do it twice.
String Attr(const char* Name, std::string_view Value) {
  return String(" ") + Name + "=\"" + EscapeScriptXMLText(Value) + "\"";
}

// Compiles one rule body of the notation into XML elements.
class TNotationReader {
public:
  // Only a view is kept, so the text must outlive the reader.
  explicit TNotationReader(std::string_view Text) : FText(Text) {}

  // Stops in front of a closer, "|" or "/" without consuming it. An empty body gives an empty
  // string.
  String ReadSequence() {
    String out;
    for (;;) {
      SkipBlanks();
      if (AtEnd() || IsOneOf(")]}|/")) return out;
      out += ReadElement();
    }
  }

private:
  bool AtEnd() const { return FPos >= FText.size(); }
  bool IsOneOf(const char* Chars) const { return !AtEnd() && std::strchr(Chars, FText[FPos]) != nullptr; }
  // Only the space counts as a blank. A tab between elements reaches ReadName, which raises.
  void SkipBlanks() {
    while (!AtEnd() && FText[FPos] == ' ') ++FPos;
  }
  // Quotes at most the first 60 characters of the rule body, so the message shows which rule is
  // meant but not the position in it.
  [[noreturn]] void Fail() const {
    throw EfsScriptError(String(SInvalidLanguage) + ": " + String(FText.substr(0, 60)));
  }
  void Expect(char c) {
    SkipBlanks();
    if (AtEnd() || FText[FPos] != c) Fail();
    ++FPos;
  }
  // Skips no blanks first, so a suffix such as "%" must be followed directly by its name. It
  // raises on an empty name, which also keeps ReadElement from looping without progress on an
  // unknown character.
  String ReadName() {
    std::size_t start = FPos;
    while (!AtEnd() && (IsAsciiAlnum(FText[FPos]) || FText[FPos] == '_')) ++FPos;
    if (start == FPos) Fail();
    return String(FText.substr(start, FPos - start));
  }
  static bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  }
  // Takes exactly one character between the quotes. The quote itself needs no doubling: three
  // quotes in a row read as opener, character and closer.
  char ReadQuoted() {
    Expect('\'');
    if (AtEnd()) Fail();
    char c = FText[FPos++];
    if (AtEnd() || FText[FPos] != '\'') Fail();
    ++FPos;
    return c;
  }

  // Alternatives up to the closing character; each alternative is a sequence.
  std::vector<String> ReadAlternatives(char Close, String* Separator) {
    // Starts just after the opening character and leaves the position just after the closing one,
    // so that suffixes can follow directly. With several alternatives, one of more than one
    // element is wrapped: "( A B | C )" gives a sequence of A and B, then a bare C, so the switch
    // sees two children and not three.
    std::vector<String> alts;
    std::vector<int> counts;
    for (;;) {
      std::size_t before = FPos;
      (void)before;
      String seq;
      int n = 0;
      for (;;) {
        SkipBlanks();
        // The text ran out before the closing character, so the group is not complete.
        if (AtEnd()) Fail();
        if (IsOneOf(")]}|/")) break;
        seq += ReadElement();
        ++n;
      }
      alts.push_back(n > 1 ? "<sequence>" + seq + "</sequence>" : seq);
      counts.push_back(n);
      if (FText[FPos] == '|') {
        ++FPos;
        continue;
      }
      if (FText[FPos] == '/') {
        // Only loops pass a place for the separator; a "/" inside round or square brackets raises.
        if (Separator == nullptr) Fail();
        ++FPos;
        *Separator = String(1, ReadQuoted());
        SkipBlanks();
      }
      if (AtEnd() || FText[FPos] != Close) Fail();
      ++FPos;
      // A single alternative keeps its elements unwrapped.
      if (alts.size() == 1) alts[0] = seq;
      return alts;
    }
  }

  // Collects suffixes in any order until some other character appears. A blank ends the list too,
  // so suffixes must touch their element and each other.
  String Suffixes() {
    String attrs;
    for (;;) {
      if (AtEnd()) return attrs;
      char c = FText[FPos];
      if (c == '>') {
        ++FPos;
        attrs += Attr("add", ReadName());
        if (!AtEnd() && FText[FPos] == '(') {
          // The added text runs to the first ")", so it cannot contain one itself.
          std::size_t close = FText.find(')', FPos + 1);
          if (close == std::string_view::npos) Fail();
          attrs += Attr("addtext", FText.substr(FPos + 1, close - FPos - 1));
          FPos = close + 1;
        }
      } else if (c == '%') {
        ++FPos;
        attrs += Attr("node", ReadName());
      } else if (c == '!') {
        ++FPos;
        // "!5" becomes err="err5", the same name that BuildLanguageGrammar gives the element of
        // error text 5.
        attrs += Attr("err", "err" + ReadName());
      } else if (c == '^') {
        ++FPos;
        attrs += Attr("term", "1");
      } else {
        return attrs;
      }
    }
  }

  // Callers must have checked that text is left after the blanks, since the first character is
  // read without a test. Groups and loops come back here through ReadAlternatives, so nesting is
  // handled by recursion.
  String ReadElement() {
    SkipBlanks();
    char c = FText[FPos];
    if (c == '\'' || c == '~') {
      bool noSkip = c == '~';
      if (noSkip) ++FPos;
      char ch = ReadQuoted();
      String attrs = Attr("text", String(1, ch));
      if (noSkip) attrs += Attr("skip", "0");
      attrs += Suffixes();
      return "<char" + attrs + "/>";
    }
    if (c == '(' || c == '[') {
      ++FPos;
      std::vector<String> alts = ReadAlternatives(c == '(' ? ')' : ']', nullptr);
      String attrs = Suffixes();
      // The number of alternatives picks the tag: "( )" gives sequence or switch, "[ ]" gives
      // optional or optionalswitch.
      const char* tag = alts.size() > 1 ? (c == '(' ? "switch" : "optionalswitch") : (c == '(' ? "sequence" : "optional");
      String body;
      for (const String& a : alts) body += a;
      return String("<") + tag + attrs + ">" + body + "</" + tag + ">";
    }
    if (c == '{') {
      ++FPos;
      String separator;
      std::vector<String> alts = ReadAlternatives('}', &separator);
      // A loop body cannot hold a bare "|"; a choice inside a loop needs its own "( | )". The "+"
      // or "*" must follow the brace at once. Example: "{ word / ',' }+" becomes a loop element
      // with text="," around one keyword element.
      if (alts.size() != 1 || AtEnd()) Fail();
      bool oneOrMore = FText[FPos] == '+';
      if (!oneOrMore && FText[FPos] != '*') Fail();
      ++FPos;
      String attrs;
      if (!separator.empty()) attrs += Attr("text", separator);
      // Tested before the suffixes, so "skip" has to come directly after the "+" or "*".
      if (FText.substr(FPos, 4) == "skip") {
        FPos += 4;
        attrs += Attr("skip", "1");
      }
      attrs += Suffixes();
      const char* tag = oneOrMore ? "loop" : "optionalloop";
      return String("<") + tag + attrs + ">" + alts[0] + "</" + tag + ">";
    }
    String name = ReadName();
    // The case of the first letter decides: an upper-case name is a keyword with that text, while
    // other names become elements of their own, apart from "word", which is a keyword element
    // without text.
    if (name[0] >= 'A' && name[0] <= 'Z') return "<keyword" + Attr("text", name) + Suffixes() + "/>";
    if (name == "word") return "<keyword" + Suffixes() + "/>";
    return "<" + name + Suffixes() + "/>";
  }

  std::string_view FText;
  std::size_t FPos = 0;
};

}  // namespace

// Setting names, keywords, type aliases and rule heads become element names without escaping, so
// they must be valid XML names; only attribute values are escaped.
String BuildLanguageGrammar(const TfsLanguageDefinition& Definition) {
  String x = "<?xml version=\"1.0\"?><language" + Attr("text", Definition.Name) + "><parser>";
  for (const auto& [name, value] : Definition.Settings) x += "<" + name + Attr("text", value) + "/>";
  x += "<keywords>";
  for (const String& kw : fsSplitList(Definition.Keywords, ',')) {
    String w = Trim(kw);
    if (!w.empty()) x += "<" + w + "/>";
  }
  x += "</keywords><errors>";
  for (const auto& [n, text] : Definition.Errors) x += "<err" + std::to_string(n) + Attr("text", text) + "/>";
  x += "</errors></parser><types>";
  for (const auto& [alias, type] : Definition.Types) x += "<" + alias + Attr("type", type) + "/>";
  x += "</types>";
  for (const String& line : fsSplitList(Definition.Rules, '\n')) {
    if (Trim(line).empty()) continue;
    // Splits at the first colon, so a ':' character inside the rule body stays part of the body.
    std::size_t colon = line.find(':');
    if (colon == String::npos) throw EfsScriptError(SInvalidLanguage);
    String head = Trim(line.substr(0, colon));
    String node;
    std::size_t pct = head.find('%');
    // A head written as "name%node" is cut here: the part before "%" names the rule element and
    // the rest becomes its node attribute.
    if (pct != String::npos) {
      node = head.substr(pct + 1);
      head = head.substr(0, pct);
    }
    TNotationReader reader(std::string_view(line).substr(colon + 1));
    String body = reader.ReadSequence();
    x += "<" + head + (node.empty() ? String() : Attr("node", node)) + ">" + body + "</" + head + ">";
  }
  x += "</language>";
  return x;
}

// ---- language registry ----

namespace {

// The document sits on the heap, so the entry can move when the list grows without moving the
// parsed document.
struct TLanguageEntry {
  String Name;
  String Grammar;
  std::unique_ptr<TfsXMLDocument> Document;  // parsed on first use
};

std::vector<TLanguageEntry>& Languages() {
  static std::vector<TLanguageEntry> list;
  static std::once_flag once;
  // The four built-in languages go in once, on the first use of the list, and so come before any
  // language registered later.
  std::call_once(once, [] {
    for (auto def : {PascalScriptLanguage, DppEdadivLanguage, DivazAzozevLanguage, JScriptLanguage}) {
      TfsLanguageDefinition d = def();
      list.push_back({d.Name, BuildLanguageGrammar(d), nullptr});
    }
  });
  return list;
}

// Names match without regard to case. The reference holds only until the next registration,
// because adding an entry may move the others.
TLanguageEntry& FindLanguage(const String& AName) {
  for (TLanguageEntry& e : Languages())
    if (AnsiSameText(e.Name, AName)) return e;
  throw EfsScriptError(Format(SLangNotFound, {AName}));
}

}  // namespace

// The first registration of a name wins: a second one, or one that names a built-in language, is
// ignored silently. The grammar is not parsed here, so errors in it appear only when its root is
// first requested.
void RegisterScriptLanguage(const String& AName, const String& AGrammar) {
  for (const TLanguageEntry& e : Languages())
    if (AnsiSameText(e.Name, AName)) return;
  Languages().push_back({AName, AGrammar, nullptr});
}

String GetScriptLanguageGrammar(const String& AName) { return FindLanguage(AName).Grammar; }

const TfsXMLItem* GetScriptLanguageGrammarRoot(const String& AName) {
  TLanguageEntry& e = FindLanguage(AName);
  if (!e.Document) {
    auto doc = std::make_unique<TfsXMLDocument>();
    doc->LoadFromString(e.Grammar);
    // Stored only after loading has succeeded; if loading raises, the entry stays unparsed and the
    // next request tries again.
    e.Document = std::move(doc);
  }
  return e.Document->Root();
}

void GetScriptLanguages(TStrings* List) {
  List->Clear();
  for (const TLanguageEntry& e : Languages()) List->Add(e.Name);
}

// ---- types ----

TfsVarType ScriptTypeOf(const String& ATypeName, TfsScript* Script) {
  // A null script or an unknown name gives fvtClass and no error, so a caller that must reject
  // unknown types has to look them up itself.
  TfsCustomVariable* v = Script != nullptr ? Script->Find(ATypeName) : nullptr;
  return v != nullptr ? v->Typ : fvtClass;
}

// Needs a script. A class counts as inheriting from itself, and an unknown name on either side
// gives false.
bool ScriptClassInherits(const String& BaseName, const String& DerivedName, TfsScript* Script) {
  TfsClassVariable* base = Script->FindClass(BaseName);
  TfsClassVariable* derived = Script->FindClass(DerivedName);
  if (base == nullptr || derived == nullptr) return false;
  if (base == derived) return true;
  // Walk the script's own ancestry, which also serves classes known by a name of their own.
  for (TfsClassVariable* c = derived; c != nullptr;) {
    if (c == base) return true;
    if (c->Ancestor.empty()) break;
    c = Script->FindClass(c->Ancestor);
  }
  // Reached when the chain of ancestor names ends without meeting the base; the native class
  // references then decide, if both exist.
  return base->ClassRef != nullptr && derived->ClassRef != nullptr && derived->ClassRef->InheritsFrom(base->ClassRef);
}

// The order of the arguments matters: an enum fits an integer target but not a float one, and two
// enums match only under the same type name. A variant source fits each listed target, while a
// target type outside the list accepts nothing, not even a variant. The script is used only when
// both sides are classes.
bool ScriptTypesCompatible(const TfsTypeRec& Target, const TfsTypeRec& Source, TfsScript* Script) {
  TfsVarType s = Source.Typ;
  switch (Target.Typ) {
    case fvtInt: return s == fvtInt || s == fvtFloat || s == fvtVariant || s == fvtEnum;
    case fvtBool: return s == fvtBool || s == fvtVariant;
    case fvtFloat: return s == fvtInt || s == fvtFloat || s == fvtVariant;
    case fvtChar:
    case fvtString: return s == fvtChar || s == fvtString || s == fvtVariant;
    case fvtClass:
      return s == fvtVariant || (s == fvtClass && ScriptClassInherits(Target.TypeName, Source.TypeName, Script));
    case fvtArray: return s == fvtArray || s == fvtVariant;
    case fvtVariant: return true;
    case fvtEnum:
      return s == fvtInt || s == fvtVariant || (s == fvtEnum && AnsiSameText(Target.TypeName, Source.TypeName));
    default: return false;
  }
}

bool ScriptAssignCompatible(TfsCustomVariable* Var, TfsCustomVariable* Expr, TfsScript* Script) {
  TfsTypeRec t{Var->Typ, Var->TypeName};
  TfsTypeRec s{Expr->Typ, Expr->TypeName};
  // Assignment is stricter than the general rule, which lets a float stand for an integer. Integer
  // to float remains allowed.
  if (t.Typ == fvtInt && s.Typ == fvtFloat) return false;
  return ScriptTypesCompatible(t, s, Script);
}

std::vector<TVarRec> VariantArrayToVarRecs(const Variant& Values) {
  std::vector<TVarRec> recs;
  // Anything but an array gives an empty list, not a list of one.
  if (!VarIsArray(Values)) return recs;
  int lo = VarArrayLowBound(Values, 1), hi = VarArrayHighBound(Values, 1);
  recs.reserve(static_cast<std::size_t>(hi - lo + 1));
  for (int i = lo; i <= hi; ++i) {
    Variant v = VarArrayGet(Values, {i});
    switch (VarType(v) & varTypeMask) {
      case varSmallint: case varInteger: case varByte: case varShortInt: case varWord:
        recs.emplace_back(v.AsInteger());
        break;
      // Unsigned 32-bit values go through Int64, because one such as 4000000000 does not fit a
      // signed 32-bit integer.
      case varLongWord: case varInt64:
        recs.emplace_back(v.AsInt64());
        break;
      case varSingle: case varDouble: case varCurrency: case varDate:
        recs.emplace_back(v.AsDouble());
        break;
      case varOleStr: case varString:
        recs.emplace_back(v.AsString());  // kept whole, not cut to 255 characters
        break;
      case varBoolean:
        recs.emplace_back(v.AsBoolean());
        break;
      default:
        // Objects, empty and null values are passed as 0 so that later arguments keep their
        // positions; other types are passed as text.
        if (VarIsObject(v) || VarIsEmpty(v) || VarIsNull(v)) recs.emplace_back(0);
        else recs.emplace_back(VarToStr(v));
    }
  }
  return recs;
}

// The first character decides: a quote means a string, whose first and last characters are
// dropped. Otherwise an integer is tried before a float. 2147483647 stays 32-bit, while 2147483648
// becomes an Int64.
Variant ScriptConstToVariant(const String& Text) {
  if (Text.empty()) return Null();
  if (Text[0] == '\'') return Variant(Text.size() >= 2 ? Text.substr(1, Text.size() - 2) : String());
  Int64 i;
  if (TryStrToInt64(Text, i)) {
    if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max())
      return Variant(static_cast<std::int32_t>(i));
    return Variant(i);
  }
  // Works on a copy, so the decimal point is "." whatever the user's settings are, and the global
  // settings stay unchanged.
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = '.';
  return Variant(StrToFloat(Text, fs));
}

// "12:5" gives (5, 12), and "12" without a column gives (0, 12). Parts that are not numbers count
// as 0.
std::pair<int, int> ParseSourcePos(const String& Pos) {
  if (Pos.empty()) return {0, 0};
  std::size_t colon = Pos.find(':');
  int line = StrToIntDef(Pos.substr(0, colon), 0);
  int col = colon == String::npos ? 0 : StrToIntDef(Pos.substr(colon + 1), 0);
  return {col, line};
}

std::unique_ptr<TfsCustomVariable> ParseScriptFunctionSyntax(const String& Syntax, TfsScript* Script) {
  TfsParser p;
  p.SetText(Syntax);
  String kind = p.GetIdent();
  bool isMacro = false;
  // The prefix is joined to the kind, as in "macrofunction"; once it is cut off, the rest is
  // compared like a plain declaration.
  if (kind.size() >= 5 && SameText(kind.substr(0, 5), "macro")) {
    isMacro = true;
    kind = kind.substr(5);
  }
  bool isFunc = SameText(kind, "function");
  String name = p.GetIdent();
  String typeName;
  if (isFunc) {
    // The result type follows the last colon, which passes over those of the parameters. A second
    // parser reads it, so that p stays at the parameter list. A function text must therefore name
    // its result type.
    std::size_t colon = Syntax.rfind(':');
    if (colon != String::npos) {
      TfsParser t;
      t.SetText(Syntax.substr(colon + 1));
      typeName = t.GetIdent();
    }
  }
  auto item = std::make_unique<TfsCustomVariable>(name, ScriptTypeOf(typeName, Script), typeName);
  item->IsMacro = isMacro;
  p.SkipSpaces();
  if (p.GetChar() == "(") {
    // Each turn reads one group up to ";". For "(s: String; from, count: Integer)" the first turn
    // gives s, and the second gives from and count with a shared type.
    for (;;) {
      std::vector<String> names;
      bool isVar = false;
      String groupType;
      Variant def;
      bool hasDefault = false;
      String c;
      for (;;) {
        String id = p.GetIdent();
        if (!id.empty()) {
          // "var" marks the whole group, and "const" is dropped without a trace in the item.
          if (SameText(id, "var")) isVar = true;
          else if (!SameText(id, "const")) names.push_back(id);
          continue;
        }
        p.SkipSpaces();
        c = p.GetChar();
        if (c == ",") continue;
        if (c == ":") {
          groupType = p.GetIdent();
          p.SkipSpaces();
          c = p.GetChar();
          if (c == "=") {
            hasDefault = true;
            p.SkipSpaces();
            // The minus sign is read as a trial; if the character is something else, the position
            // goes back so that the value is read from its start.
            int save = p.Position();
            bool neg = p.GetChar() == "-";
            if (!neg) p.SetPosition(save);
            String num = p.GetNumber();
            if (!num.empty()) {
              def = ScriptConstToVariant(num);
              if (neg) def = -def;
            } else {
              String s = p.GetString();
              if (!s.empty()) {
                def = ScriptConstToVariant(s);
              } else {
                String ref = p.GetIdent();
                // A named default is looked up now and its current value is taken. An unknown
                // name, or no script, gives Null.
                TfsCustomVariable* v = Script != nullptr ? Script->Find(ref) : nullptr;
                def = v != nullptr ? v->Value : Null();
              }
            }
            p.SkipSpaces();
            c = p.GetChar();
          }
        }
        break;
      }
      TfsVarType typ = ScriptTypeOf(groupType, Script);
      for (std::size_t i = 0; i < names.size(); ++i) {
        // Only the last name of a group takes the default: in "a, b: Integer = 5", b gets 5 and a
        // stays required.
        bool last = i + 1 == names.size();
        auto param = std::make_unique<TfsParamItem>(names[i], typ, groupType, last && hasDefault, isVar);
        if (last && hasDefault) param->DefValue = def;
        item->AddParam(std::move(param));
      }
      if (c != ";") break;
    }
  }
  return item;
}

namespace {
// A name as scripts write it: a letter or "_" first, then letters, digits and "_".
bool IsScriptIdentifier(const String& Name) {
  if (Name.empty() || (Name[0] >= '0' && Name[0] <= '9')) return false;
  // The unsigned type matters, since isalnum is undefined for negative values. Bytes from 0x80 up
  // are accepted, so names with non-ASCII letters pass.
  for (unsigned char c : Name)
    if (!(std::isalnum(c) || c == '_' || c >= 0x80)) return false;
  return true;
}
}  // namespace

void GenerateScriptTree(TfsScript* Script, TfsXMLItem* Root, bool FunctionsOnly) {
  TfsXMLItem* functions = Root->FindItem("Functions");
  TfsXMLItem* classes = Root->FindItem("Classes");
  TfsXMLItem* types = Root->FindItem("Types");
  TfsXMLItem* variables = Root->FindItem("Variables");
  TfsXMLItem* constants = Root->FindItem("Constants");
  // Text holds raw attribute text, not content, which is why the quotes and the escaping are
  // written out here.
  auto addItem = [](TfsXMLItem* Parent, const String& Text) {
    TfsXMLItem* i = Parent->Add();
    i->Name = "item";
    i->Text = "text=\"" + EscapeScriptXMLText(Text) + "\"";
    return i;
  };
  for (int n = 0; n < Script->ItemsCount(); ++n) {
    TfsCustomVariable* v = Script->Items(n);
    // Must come before the TfsCustomHelper test further down, which drops the helpers that get
    // that far.
    if (auto* m = dynamic_cast<TfsMethodHelper*>(v)) {
      // FindItem creates what it does not find, so Find is asked first; only a new category then
      // gets its text attribute.
      TfsXMLItem* cat = functions->Find(m->Category) >= 0 ? functions->FindItem(m->Category) : nullptr;
      if (cat == nullptr) {
        cat = functions->FindItem(m->Category);
        cat->Text = "text=\"" + EscapeScriptXMLText(m->Category) + "\"";
      }
      TfsXMLItem* i = addItem(cat, m->Syntax);
      i->Text += " description=\"" + EscapeScriptXMLText(m->Description) + "\"";
      continue;
    }
    if (FunctionsOnly) continue;
    if (auto* c = dynamic_cast<TfsClassVariable*>(v)) {
      TfsXMLItem* ci = addItem(classes, c->Name + " = class(" + c->Ancestor + ")");
      for (int k = 0; k < c->MemberCount(); ++k) {
        TfsCustomHelper* mem = c->MemberAt(k);
        if (dynamic_cast<TfsPropertyHelper*>(mem)) {
          addItem(ci, "property " + mem->Name + ": " + mem->TypeText());
        } else if (auto* mh = dynamic_cast<TfsMethodHelper*>(mem)) {
          String s = mh->Syntax;
          if (mh->IndexMethod) {
            // The first word is replaced: "function Get(i: Integer): String" is shown as "index
            // property Get(i: Integer): String".
            std::size_t blank = s.find(' ');
            s = "index property" + (blank == String::npos ? String() : s.substr(blank));
          }
          addItem(ci, s);
        } else if (dynamic_cast<TfsEventHelper*>(mem)) {
          addItem(ci, "event " + mem->Name);
        }
      }
      continue;
    }
    if (dynamic_cast<TfsProcVariable*>(v) || dynamic_cast<TfsTypeVariable*>(v) || v->Name.compare(0, 2, "__") == 0)
      continue;
    // What the compiler made for itself (array accessors, with variables, address-of texts)
    // is no variable of the author's: no member item, and no name a script could write.
    if (dynamic_cast<TfsCustomHelper*>(v) != nullptr || !IsScriptIdentifier(v->Name)) continue;
    if (v->Typ == fvtEnum) {
      // An enum item named like its type stands for the type itself and is no value of it.
      if (SameText(v->Name, v->TypeName)) continue;
      TfsXMLItem* t = types->FindItem(v->TypeName);
      // Values collect as a plain comma list under an item named after the type; the closing loop
      // turns this into its final form.
      t->Text = t->Text.empty() ? v->Name : t->Text + "," + v->Name;
      continue;
    }
    if (v->IsReadOnly) addItem(constants, v->Name + ": " + v->TypeText() + " = " + VarToStr(v->Value));
    else addItem(variables, v->Name + ": " + v->TypeText());
  }
  for (int n = 0; n < types->Count(); ++n) {
    TfsXMLItem* t = types->Items(n);
    // Items already in final form, for instance from an earlier call on the same root, are left
    // alone. Others are rewritten: type T with text "a,b" becomes an item with the text "T:
    // (a,b)".
    if (t->Name == "item") continue;
    String text = t->Name + ": (" + t->Text + ")";
    t->Name = "item";
    t->Text = "text=\"" + EscapeScriptXMLText(text) + "\"";
  }
}
