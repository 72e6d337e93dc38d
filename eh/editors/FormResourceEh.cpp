/*
 * Parses the text description of a form and writes it as a binary component stream while reading,
 * and also keeps such texts in a process-wide table by name. Event handlers do not go into the
 * stream: the parser collects them in a list, and BindFormEventsEh attaches them afterwards. The
 * order is therefore to convert the text, create the objects from the stream, then bind. Bad text
 * and failed bindings are both reported as EReadError, the former with its line number.
 */
#include "eh/editors/FormResourceEh.h"

#include <cctype>
#include <map>

#include "platform/gfx/Colors.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Strings.h"

namespace {

// The map is built on first use, so a registration made during static initialization elsewhere
// finds it ready. Keys are stored in upper case, which makes lookups ignore case.
std::map<String, String>& Resources() {
  static std::map<String, String> resources;
  return resources;
}

// Reads the text token by token and writes what it reads at once.
class TFormTextReader {
public:
  TFormTextReader(const String& Text, TWriter& Writer, std::vector<TFormEventEh>& Events)
      : FText(Text), FWriter(Writer), FEvents(Events) {}

  // RootName replaces the name the text gives the outermost object. Only blanks may follow that
  // object's "end".
  void ReadRoot(const String& RootName) {
    FWriter.WriteSignature();
    ReadObject(&RootName);
    SkipBlanks();
    if (FPos < FText.size()) Fail("end of the text");
  }

private:
  [[noreturn]] void Fail(const char* Expected) {
    throw EReadError(Format("Form text line %d: %s expected", {FLine, String(Expected)}));
  }

  // Line ends are counted here and nowhere else, so no other method may step over one; ReadQuoted
  // refuses them for that reason too.
  void SkipBlanks() {
    while (FPos < FText.size()) {
      const char c = FText[FPos];
      if (c == '\n') ++FLine;
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
      ++FPos;
    }
  }

  bool IsIdentChar(char c, bool First) const {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_' ||
           (!First && (std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.'));
  }

  // A name; dotted names ("Font.Height") are one.
  String ReadIdent() {
    SkipBlanks();
    const std::size_t start = FPos;
    while (FPos < FText.size() && IsIdentChar(FText[FPos], FPos == start)) ++FPos;
    if (FPos == start) Fail("a name");
    return FText.substr(start, FPos - start);
  }

  // Blanks are skipped even when the answer is false, so after a call FPos stands on the next
  // token or at the end of the text.
  bool PeekIs(char c) {
    SkipBlanks();
    return FPos < FText.size() && FText[FPos] == c;
  }

  void Expect(char c, const char* What) {
    if (!PeekIs(c)) Fail(What);
    ++FPos;
  }

  // "object Name: TClass", its properties, its children, "end".
  void ReadObject(const String* RootName) {
    // The stream order is class name, object name, properties, list end, children, list end, while
    // the text may mix properties and children. Children are therefore only noted in a first pass
    // and read in a second, so an error in a child's property shows up after the parent's
    // properties have been written.
    if (!SameText(ReadIdent(), "object")) Fail("\"object\"");
    String name = ReadIdent();
    Expect(':', "\":\"");
    const String className = ReadIdent();
    FWriter.WriteStr(className);
    FWriter.WriteStr(RootName != nullptr ? *RootName : name);
    // An empty component name stands for the root, and BindFormEventsEh relies on this.
    const String component = RootName != nullptr ? String() : name;
    std::vector<std::pair<std::size_t, int>> children;  // where each child starts, and its line
    for (;;) {
      SkipBlanks();
      const std::size_t mark = FPos;
      const int line = FLine;
      const String word = ReadIdent();
      if (SameText(word, "end")) break;
      if (SameText(word, "object")) {
        // Children come after every property in the stream: come back to them.
        FPos = mark;
        children.push_back({mark, line});
        SkipObject();
        continue;
      }
      Expect('=', "\"=\"");
      ReadProperty(component, word);
    }
    FWriter.WriteListEnd();
    const std::size_t end = FPos;
    const int endLine = FLine;
    for (const auto& [at, line] : children) {
      FPos = at;
      FLine = line;
      ReadObject(nullptr);
    }
    // Reading the children moved the position back inside this object. Without the restore, the
    // caller would go on after the last child and meet this object's "end" again.
    FPos = end;
    FLine = endLine;
    FWriter.WriteListEnd();
  }

  // Passes over an object without writing it, checking that it is closed.
  void SkipObject() {
    // The position must be on the word "object", which raises depth to 1 before any "continue"
    // reaches the loop test. A child holding one object of its own runs 1, 2, 1, 0.
    int depth = 0;
    do {
      SkipBlanks();
      if (FPos >= FText.size()) Fail("\"end\"");
      const char c = FText[FPos];
      // Strings are passed over whole, since a word such as 'end' inside one would otherwise
      // change the depth.
      if (c == '\'') {
        ReadQuoted();
        continue;
      }
      if (!IsIdentChar(c, true)) {
        ++FPos;
        continue;
      }
      const String word = ReadIdent();
      if (SameText(word, "object")) ++depth;
      else if (SameText(word, "end")) --depth;
    } while (depth > 0);
  }

  String ReadQuoted() {
    ++FPos;  // the opening quote
    String s;
    for (;;) {
      if (FPos >= FText.size() || FText[FPos] == '\n') Fail("a closing quote");
      if (FText[FPos] == '\'') {
        // A doubled quote stands for one quote character, so 'It''s' gives It's.
        if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
          s += '\'';
          FPos += 2;
          continue;
        }
        ++FPos;
        return s;
      }
      s += FText[FPos++];
    }
  }

  // 'text', #code and + between parts, as one string.
  String ReadString() {
    String s;
    for (;;) {
      SkipBlanks();
      if (PeekIs('\'')) {
        s += ReadQuoted();
      } else if (PeekIs('#')) {
        ++FPos;
        const std::size_t start = FPos;
        while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos])) != 0) ++FPos;
        int code = 0;
        // TryStrToInt also rejects digits too large for an int; 0x10FFFF is the last Unicode code
        // point.
        if (FPos == start || !TryStrToInt(FText.substr(start, FPos - start), code) || code < 0 || code > 0x10FFFF)
          Fail("a character code");
        s += Utf32ToUtf8(std::u32string(1, static_cast<char32_t>(code)));
      } else {
        Fail("a string");
      }
      if (PeekIs('+')) {
        ++FPos;
        continue;
      }
      // Parts join without a plus sign too, even across lines: 'A'#66 + 'C' gives ABC. After a
      // plus, another part is required.
      if (!PeekIs('\'') && !PeekIs('#')) return s;
    }
  }

  // The first character of the value decides its kind. Each branch writes the property name
  // itself, because an event must leave nothing in the stream.
  void ReadProperty(const String& Component, const String& Name) {
    SkipBlanks();
    if (FPos >= FText.size()) Fail("a value");
    const char c = FText[FPos];
    if (c == '\'' || c == '#') {
      FWriter.WriteStr(Name);
      FWriter.WriteString(ReadString());
    } else if (c == '[') {
      ++FPos;
      FWriter.WriteStr(Name);
      FWriter.WriteValue(vaSet);
      // Element names follow the set marker and an empty string ends them, so [] writes just that
      // empty string. A comma before the closing bracket is accepted.
      while (!PeekIs(']')) {
        FWriter.WriteStr(ReadIdent());
        if (PeekIs(',')) ++FPos;
        else if (!PeekIs(']')) Fail("\",\" or \"]\"");
      }
      ++FPos;
      FWriter.WriteStr(String());
    } else if (c == '-' || c == '+' || c == '$' || std::isdigit(static_cast<unsigned char>(c)) != 0) {
      FWriter.WriteStr(Name);
      ReadNumber();
    } else {
      const String ident = ReadIdent();
      TColor colour;
      // An event set to nil has no method to look up, so it goes into the stream like an ordinary
      // value.
      if (SameText(Name.substr(0, 2), "On") && !SameText(ident, "nil")) {
        // A handler is the reading control's method: bound once the objects exist.
        FEvents.push_back({Component, Name, ident});
        return;
      }
      FWriter.WriteStr(Name);
      if (SameText(ident, "True")) FWriter.WriteBoolean(true);
      else if (SameText(ident, "False")) FWriter.WriteBoolean(false);
      else if (SameText(ident, "nil")) FWriter.WriteValue(vaNil);
      else if (IdentToColor(ident, colour)) FWriter.WriteInteger(static_cast<Int64>(colour));
      else FWriter.WriteIdent(ident);
    }
  }

  // A whole number (decimal or $hex) or a real one (with a point or an exponent).
  void ReadNumber() {
    const std::size_t start = FPos;
    auto digits = [&](bool Hex) {
      while (FPos < FText.size() && (Hex ? std::isxdigit(static_cast<unsigned char>(FText[FPos]))
                                         : std::isdigit(static_cast<unsigned char>(FText[FPos]))) != 0)
        ++FPos;
    };
    if (FText[FPos] == '-' || FText[FPos] == '+') ++FPos;
    // A point or an exponent makes the number real even if its value is whole: 1E3 is written as a
    // float, 1000 as an integer.
    bool isFloat = false;
    if (FPos < FText.size() && FText[FPos] == '$') {
      ++FPos;
      digits(true);
    } else {
      digits(false);
      if (FPos < FText.size() && FText[FPos] == '.') {
        isFloat = true;
        ++FPos;
        digits(false);
      }
      if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
        isFloat = true;
        ++FPos;
        if (FPos < FText.size() && (FText[FPos] == '-' || FText[FPos] == '+')) ++FPos;
        digits(false);
      }
    }
    const String number = FText.substr(start, FPos - start);
    Int64 value = 0;
    double real = 0;
    // The text uses a point whatever the user's locale says. The change is made on a copy, leaving
    // the global settings alone.
    TFormatSettings point = FormatSettings;
    point.DecimalSeparator = '.';
    if (!isFloat && TryStrToInt64(number, value)) FWriter.WriteInteger(value);
    else if (isFloat && TryStrToFloat(number, real, point)) FWriter.WriteFloat(real);
    else Fail("a number");
  }

  const String& FText;
  TWriter& FWriter;
  std::vector<TFormEventEh>& FEvents;
  std::size_t FPos = 0;
  int FLine = 1;
};

}  // namespace

// Registering a name again replaces its earlier text.
void RegisterFormResourceEh(const String& Name, const String& Text) { Resources()[UpperCase(Name)] = Text; }

// An unknown name gives an empty string, which cannot be told from a registered empty text.
String FormResourceEh(const String& Name) {
  const auto it = Resources().find(UpperCase(Name));
  return it != Resources().end() ? it->second : String();
}

// Events is appended to, not cleared. If parsing throws, Output may already hold part of the
// stream and Events some entries.
void FormTextToBinaryEh(const String& Text, const String& RootName, TStream* Output, std::vector<TFormEventEh>& Events) {
  TWriter writer(Output);
  TFormTextReader(Text, writer, Events).ReadRoot(RootName);
}

// Events are bound in list order, and the first failure throws, leaving earlier ones bound. A
// component that is not found is reported with the same message as a missing property.
void BindFormEventsEh(TComponent* Root, const std::vector<TFormEventEh>& Events,
                      const std::function<std::any(const String& Method)>& Methods) {
  for (const TFormEventEh& e : Events) {
    TComponent* target = e.Component.empty() ? Root : Root->FindComponent(e.Component);
    PPropInfo info = target != nullptr ? GetPropInfo(target, e.Event) : nullptr;
    if (info == nullptr || info->Kind() != tkMethod) throw EReadError(Format("Property %s does not exist", {e.Event}));
    // An empty Methods function counts as finding no handler, so it fails on the first event but
    // does no harm with an empty list.
    const std::any handler = Methods ? Methods(e.Method) : std::any();
    if (!handler.has_value()) throw EReadError(Format("Method %s not found", {e.Method}));
    try {
      SetMethodProp(target, info, handler);
    } catch (const EPropertyError& error) {
      // Rethrown as EReadError so that callers can handle parsing and binding failures alike.
      throw EReadError(error.Message());
    }
  }
}
