/*
 * Compiles script source in two stages. SourceToIntermediate walks a compiled grammar over the
 * text with MatchElement, which collects XML lines and takes back the output of elements that
 * fail; the lines become the document in FILScript. IntermediateToProgram then walks that document
 * and fills the TfsScript with variables, procedures, statements and expressions. The first stage
 * reports its errors through TRunState, the second by exceptions together with the last position
 * noted by SetErrorPos. Paths through a Variant whose object is not known yet keep their XML and
 * are built again at run time.
 */
#include "script/fs_iilparser.h"

#include <map>
#include <mutex>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "script/fs_idisp.h"
#include "script/fs_iexpression.h"
#include "script/fs_iparser.h"
#include "script/fs_istack.h"
#include "script/fs_istatements.h"
#include "script/fs_itools.h"
#include "script/fs_xml.h"

// ---- the compiled grammar ----
//
// The grammar document is turned once per language into a tree of nodes with their
// attributes already read, so that a compile does no attribute look-ups.

enum TGrammarKind : int {
  // The first fourteen kinds are a rule itself and built-in tags. gkReference stands for a tag
  // that KindOf does not know, which is then taken as the name of a rule.
  gkRule, gkChar, gkKeyword, gkIdent, gkNumber, gkString, gkFrString, gkEol, gkSequence,
  gkSwitch, gkOptionalSwitch, gkLoop, gkOptionalLoop, gkOptional, gkReference
};

// One element of the grammar with its attributes read in advance. After CompileGrammar the nodes
// are not changed, so parsers can share them.
struct TfsGrammarNode {
  TGrammarKind Kind = gkSequence;
  String Name;      // tag name in lower case (rule name for references)
  // For a token this is the text it has to equal; for a loop its first character is the separator
  // between turns.
  String Text;      // "text" attribute, lower case
  bool HasText = false;
  String Node;      // lower case
  // Add is the tag of a line written on a match. Its text is AddText if that is given and
  // otherwise the token that was read.
  String Add, AddText;
  bool HasAdd = false, HasAddText = false;
  // Points at a value in the grammar's Errors map. A std::map does not move its elements on
  // insertion, so the pointer survives later additions; a hashed or sorted-vector map might not
  // keep this.
  const String* ErrText = nullptr;  // resolved error message, when the element has "err"
  // Copied into the run's TermFlag when this element's error is recorded; a loop may then drop
  // that error again.
  bool Term = false;
  bool NoSkip = false;    // char: skip="0"
  bool SkipLoop = false;  // loop: skip="1"
  // A plain pointer without ownership: the node belongs to the grammar's Rules. References may
  // form cycles, so owning them here would not work.
  const TfsGrammarNode* Rule = nullptr;  // references
  std::vector<std::unique_ptr<TfsGrammarNode>> Children;
};

// Everything a parser needs to know about one language. Its nodes point into its own maps and rule
// list, so it is kept behind a unique_ptr in the cache and not copied.
struct TfsCompiledGrammar {
  std::map<String, String> Settings;  // lower-case setting name -> value
  std::vector<String> Keywords;
  std::vector<std::unique_ptr<TfsGrammarNode>> Rules;
  std::map<String, const TfsGrammarNode*> RuleIndex;  // upper-case rule name
  std::map<String, String> Errors;
  const TfsGrammarNode* Program = nullptr;
  // Points either into the grammar document, which therefore has to live as long as this object,
  // or at EmptyTypes.
  const TfsXMLItem* Types = nullptr;
  std::unique_ptr<TfsXMLItem> EmptyTypes;
  // Stands in when the grammar has no program rule. It has no children, so it matches without
  // reading anything.
  TfsGrammarNode EmptyProgram;
};

namespace {

TGrammarKind KindOf(const String& Name) {
  static const std::map<String, TGrammarKind> kinds = {
      {"char", gkChar}, {"keyword", gkKeyword}, {"ident", gkIdent}, {"number", gkNumber},
      {"string", gkString}, {"frstring", gkFrString}, {"eol", gkEol}, {"sequence", gkSequence},
      {"switch", gkSwitch}, {"optionalswitch", gkOptionalSwitch}, {"loop", gkLoop},
      {"optionalloop", gkOptionalLoop}, {"optional", gkOptional}};
  auto it = kinds.find(Name);
  // An unknown tag is not an error yet: it counts as a rule reference, and a misspelt one shows up
  // when MatchElement reaches it.
  return it == kinds.end() ? gkReference : it->second;
}

// Compiles an element and its children recursively. IsRule is true just for the top-level
// elements, whose tag is the rule's own name and must not be looked up as a kind.
std::unique_ptr<TfsGrammarNode> CompileNode(const TfsXMLItem* Item, bool IsRule, TfsCompiledGrammar& G) {
  auto n = std::make_unique<TfsGrammarNode>();
  n->Name = LowerCase(Item->Name);
  n->Kind = IsRule ? gkRule : KindOf(n->Name);
  n->HasText = Item->Text.find("text=") != String::npos || Item->Text.find("TEXT=") != String::npos;
  n->Text = LowerCase(Item->Prop("text"));
  n->HasText = !Item->Prop("text").empty();
  n->Node = LowerCase(Item->Prop("node"));
  n->Add = Item->Prop("add");
  n->HasAdd = !n->Add.empty();
  n->AddText = Item->Prop("addtext");
  n->HasAddText = !n->AddText.empty();
  String err = Item->Prop("err");
  if (!err.empty()) {
    auto it = G.Errors.find(LowerCase(err));
    // A name missing from the error section gets an empty message. RecordError then stores that
    // empty text, and an outer element can still record its own message.
    if (it == G.Errors.end()) it = G.Errors.emplace(LowerCase(err), String()).first;
    n->ErrText = &it->second;
  }
  n->Term = Item->Prop("term") == "1";
  n->NoSkip = Item->Prop("skip") == "0";
  // The attribute skip is read twice, because 0 means something for a char element and 1 something
  // for a loop.
  n->SkipLoop = Item->Prop("skip") == "1";
  for (int i = 0; i < Item->Count(); ++i) n->Children.push_back(CompileNode(Item->Items(i), false, G));
  return n;
}

// Runs as a second pass, since a rule may name itself or one further down that is not compiled
// yet. It walks the children but does not follow Rule, so recursive rules do not make it loop. An
// unknown name leaves Rule null.
void LinkReferences(TfsGrammarNode* N, const TfsCompiledGrammar& G) {
  if (N->Kind == gkReference) {
    auto it = G.RuleIndex.find(UpperCase(N->Name));
    if (it != G.RuleIndex.end()) N->Rule = it->second;
  }
  for (auto& c : N->Children) LinkReferences(c.get(), G);
}

std::unique_ptr<TfsCompiledGrammar> CompileGrammar(const TfsXMLItem* Root) {
  auto g = std::make_unique<TfsCompiledGrammar>();
  // The parser section is read first wherever it stands in the document, because CompileNode looks
  // up its error messages while the rules are compiled.
  int parser = Root->Find("parser");
  if (parser >= 0) {
    const TfsXMLItem* p = Root->Items(parser);
    for (int i = 0; i < p->Count(); ++i) {
      const TfsXMLItem* s = p->Items(i);
      String name = LowerCase(s->Name);
      if (name == "keywords") {
        for (int k = 0; k < s->Count(); ++k) g->Keywords.push_back(s->Items(k)->Name);
      } else if (name == "errors") {
        for (int k = 0; k < s->Count(); ++k) g->Errors[LowerCase(s->Items(k)->Name)] = s->Items(k)->Prop("text");
      } else {
        g->Settings[name] = s->Prop("text");
      }
    }
  }
  for (int i = 0; i < Root->Count(); ++i) {
    const TfsXMLItem* r = Root->Items(i);
    String name = LowerCase(r->Name);
    if (name == "parser") continue;
    if (name == "types") {
      // The first types section counts; later ones are ignored.
      if (g->Types == nullptr) g->Types = r;
      continue;
    }
    g->Rules.push_back(CompileNode(r, true, *g));
    // emplace keeps the first rule of a name, so a second one with the same name is compiled but
    // cannot be reached by reference. The key is upper case, which makes references independent of
    // case.
    g->RuleIndex.emplace(UpperCase(r->Name), g->Rules.back().get());
  }
  for (auto& r : g->Rules) LinkReferences(r.get(), *g);
  auto it = g->RuleIndex.find("PROGRAM");
  g->EmptyProgram.Kind = gkRule;
  g->Program = it != g->RuleIndex.end() ? it->second : &g->EmptyProgram;
  if (g->Types == nullptr) {
    g->EmptyTypes = std::make_unique<TfsXMLItem>();
    g->EmptyTypes->Name = "types";
    g->Types = g->EmptyTypes.get();
  }
  return g;
}

// Compiles a language on first use and keeps it for the life of the process, so the pointers
// handed out stay valid. The key is upper case: "Pascal" and "PASCAL" share one entry. If
// compiling throws, nothing is stored and the next call tries again.
const TfsCompiledGrammar* CompiledGrammar(const String& Language) {
  static std::map<String, std::unique_ptr<TfsCompiledGrammar>> cache;
  String key = UpperCase(Language);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  const TfsXMLItem* root = GetScriptLanguageGrammarRoot(Language);
  return cache.emplace(key, CompileGrammar(root)).first->second.get();
}

String ErrorAt(const String& Message, const String& Name) { return Message + "'" + Name + "'"; }

}  // namespace

// ---- TfsILParser: source to intermediate program ----

namespace {
// Raised when nesting would exhaust the stack; becomes the compile error below.
struct TNestingError {};
}  // namespace

// The state of one run over a source text. It lives on the stack of SourceToIntermediate, so a
// nested parser for a used unit has its own lines, error and depth.
struct TfsILParser::TRunState {
  // The output so far. A failed element undoes its work by cutting this back to the length it had
  // on entry.
  std::vector<String> Lines;
  // The first non-empty message stays; RecordError does not overwrite it. An empty string means no
  // error.
  String ErrorMsg;
  String ErrorPos;
  bool TermFlag = false;
  const TfsCompiledGrammar* Grammar = nullptr;
  int Depth = 0;
};

TfsILParser::TfsILParser(TfsScript* AProgram)
    : FProgram(AProgram), FILScript(std::make_unique<TfsXMLDocument>()), FParser(std::make_unique<TfsParser>()) {}

TfsILParser::~TfsILParser() = default;

namespace {
// Sets up the parser for a language. Clear comes first, so that keywords and comment marks of the
// previous language do not mix with the new ones. The settings arrive in the order of their names
// and not of the document, so no branch may rely on another having run; an unknown setting is
// ignored.
const TfsCompiledGrammar* SelectGrammar(TfsParser& P, const String& Name, bool& NeedDeclareVars, bool& NeedWholeText,
                                        bool& NeedCaseBreak) {
  P.Clear();
  const TfsCompiledGrammar* g = CompiledGrammar(Name);
  for (const String& k : g->Keywords) P.AddKeyword(k);
  for (const auto& [name, value] : g->Settings) {
    if (name == "identchars") P.SetIdentChars(value);
    else if (name == "commentline1") P.CommentLine1 = value;
    else if (name == "commentline2") P.CommentLine2 = value;
    else if (name == "commentblock1") P.SetCommentBlock1(value);
    else if (name == "commentblock2") P.SetCommentBlock2(value);
    else if (name == "stringquotes") P.StringQuotes = value;
    else if (name == "hexsequence") P.HexSequence = value;
    else if (name == "declarevars") { if (value == "0") NeedDeclareVars = false; }
    else if (name == "skipeol") { if (value == "0") P.LineEndsAreBlanks = false; }
    else if (name == "skipchar") P.SkipChar = value;
    else if (name == "wholetext") NeedWholeText = value == "1";
    else if (name == "casebreak") NeedCaseBreak = value == "1";
  }
  return g;
}
}  // namespace

void TfsILParser::LoadGrammar(const String& LanguageName) {
  // SelectGrammar touches these two just when the grammar has the setting, so they have to be
  // reset or the previous language's value would remain.
  NeedWholeText = false;
  NeedCaseBreak = false;
  SelectGrammar(*FParser, LanguageName, NeedDeclareVars, NeedWholeText, NeedCaseBreak);
  FLangName = LanguageName;
}

// Returns true if the text was turned into an intermediate document. On failure FILScript is left
// as it was, and the message and position go to FProgram; the message can be empty if no failing
// element had an error text.
bool TfsILParser::SourceToIntermediate(const String& Text) {
  TRunState st;
  FParser->SetText(Text);
  if (FLangName.empty()) LoadGrammar(FProgram->SyntaxType);
  // A first line "#language Name" selects the language.
  int start = 1;
  FParser->SetPosition(1);
  if (FParser->GetChar() == "#") {
    String w = FParser->GetIdent();
    if (SameText(w, "language")) {
      int p = FParser->Position();
      std::size_t cr = Text.find_first_of("\r\n", static_cast<std::size_t>(p - 1));
      // Positions count from 1 and string indexes from 0, hence the - 1. In "#language A" the word
      // ends before position 10, so the name is cut from index 9 and trimmed to "A".
      String name = Trim(Text.substr(static_cast<std::size_t>(p - 1), cr == String::npos ? String::npos : cr - static_cast<std::size_t>(p - 1)));
      LoadGrammar(name);
      if (cr == String::npos) start = static_cast<int>(Text.size()) + 1;
      else start = static_cast<int>(cr) + 1 + ((Text[cr] == '\r' && cr + 1 < Text.size() && Text[cr + 1] == '\n') ? 2 : 1);
    }
  }
  // Fetched after the language line was examined, since that line may have replaced the language.
  st.Grammar = CompiledGrammar(FLangName);
  FParser->SetPosition(start);
  bool ok;
  try {
    // A match alone is not enough: an optional part can give up and still count as matched while
    // the error found inside it stays recorded.
    ok = MatchElement((st.Grammar->Program), st) && st.ErrorMsg.empty();
  } catch (const TNestingError&) {
    // The recursion was left in the middle, so the lines collected so far are not balanced and are
    // thrown away.
    st.Lines.clear();
    st.ErrorMsg = SNestedTooDeep;
    st.ErrorPos = FParser->PositionText();
    FProgram->ErrorPos = st.ErrorPos;
    FProgram->ErrorMsg = st.ErrorMsg;
    return false;
  }
  if (NeedWholeText && st.ErrorMsg.empty()) {
    // A statement that does not parse must not end the program silently: what is left
    // after the last statement must be blanks, comments and line ends only.
    if (!ok) {
      // After a failed match the check starts from the beginning again. A source that holds
      // nothing but blanks and comments then passes as an empty program, and otherwise the first
      // real character gives the error.
      st.Lines.clear();
      FParser->SetPosition(start);
    }
    // Blanks and line ends are skipped in turn, because a language may treat line ends as tokens
    // that SkipSpaces does not pass.
    do {
      FParser->SkipSpaces();
    } while (FParser->SkipLineEnds());
    // The last character is at position Size(), so a position up to and including it means that
    // text is left.
    if (FParser->Position() <= FParser->Size()) {
      st.ErrorMsg = "Statement expected";
      st.ErrorPos = FParser->PositionText();
      ok = false;
    } else {
      ok = true;
    }
  }
  if (ok) {
    st.ErrorMsg.clear();
    st.ErrorPos.clear();
    String xml = "<?xml version=\"1.0\"?>\n<program>\n";
    for (const String& l : st.Lines) {
      xml += l;
      xml += '\n';
    }
    xml += "</program>\n";
    FILScript->LoadFromString(xml);
    // The language's type names travel with the program, as a child next to its statements.
    // ResolveTypeName looks for them there, so a unit written in another language brings its own.
    FILScript->Root()->Add()->Assign(st.Grammar->Types);
  }
  FProgram->ErrorPos = st.ErrorPos;
  FProgram->ErrorMsg = st.ErrorMsg;
  return ok;
}

// Matches one grammar element at the current position, calling itself for children and referenced
// rules. Tokens read themselves, then write their line, then match their children; switches, loops
// and optionals return from inside the switch statement and do not reach the common part below. An
// ordinary element that fails restores both position and output.
bool TfsILParser::MatchElement(const TfsGrammarNode* Element, TRunState& St) {
  const TfsGrammarNode* el = Element;
  TfsParser& p = *FParser;
  // Two limits, a count and the stack that is really left, because one level can use more stack in
  // one build than in another. The depth is lowered by hand here, as the guard below does not
  // exist yet.
  if (++St.Depth > 2000 || fsStackLow()) {
    --St.Depth;
    throw TNestingError();
  }
  struct TDepthGuard {
    int& D;
    ~TDepthGuard() { --D; }
  } guard{St.Depth};

  // The two marks to which a failure returns.
  int entryPos = p.Position();
  std::size_t entryLines = St.Lines.size();
  bool matched = true;
  String token;
  bool isToken = false;

  switch (el->Kind) {
    case gkRule:
    case gkSequence:
      break;
    case gkChar:
      // Normally blanks before the character do not matter; skip="0" demands that it follows
      // directly.
      if (!el->NoSkip) p.SkipSpaces();
      token = p.GetChar();
      isToken = true;
      break;
    case gkKeyword:
      token = p.GetKeyword();
      isToken = true;
      break;
    case gkIdent:
      token = p.GetIdent();
      isToken = true;
      break;
    case gkNumber:
      token = p.GetNumber();
      isToken = true;
      break;
    case gkString:
      token = p.GetString();
      isToken = true;
      break;
    // A data reference is written as a call of Get with the reference as a quoted string, so the
    // builder sees an ordinary function call. The lines are written before the token is checked;
    // if it is empty, the common failure part below cuts them off again.
    case gkFrString: {
      token = p.ReadDataReference();
      isToken = true;
      String pos = p.PositionText();
      String ap = " pos=\"" + pos + "\"";
      St.Lines.push_back("<dsgn" + ap + ">");
      St.Lines.push_back("<node text=\"Get\"" + ap + "/>");
      St.Lines.push_back("<expr" + ap + ">");
      St.Lines.push_back("<string text=\"" + EscapeScriptXMLText("'" + token + "'") + "\"" + ap + "/>");
      St.Lines.push_back("</expr>");
      St.Lines.push_back("</dsgn>");
      break;
    }
    case gkEol:
      matched = p.SkipLineEnds();
      break;
    case gkSwitch:
    case gkOptionalSwitch: {
      // The alternatives are tried in the order of the grammar and the first match wins, so a
      // longer form has to stand before a shorter one that would also match its beginning.
      for (const auto& c : el->Children)
        if (MatchElement((c.get()), St)) return true;
      if (el->Children.empty() || el->Kind == gkOptionalSwitch) return true;
      RecordError(Element, entryPos, St);
      return false;
    }
    // Repeats the children until a turn fails, the separator is missing or a turn reads nothing.
    // With the separator "," and the source "a, b;" the first turn reads a and the comma, the
    // second reads b, meets the semicolon and goes back to just behind b.
    case gkLoop:
    case gkOptionalLoop: {
      int count = 0;
      bool result = false;
      char sep = el->HasText ? el->Text[0] : 0;
      for (;;) {
        ++count;
        int iterStart = p.Position();
        bool ok = true;
        for (const auto& c : el->Children)
          if (!MatchElement((c.get()), St)) {
            ok = false;
            break;
          }
        if (!ok) {
          // What the turn read before it failed stays read (a dangling operator is then
          // refused by the builder with "Expression expected").
          result = false;
          break;
        }
        result = true;
        int iterEnd = p.Position();
        if (sep != 0) {
          p.SkipSpaces();
          String c = p.GetChar();
          if (c.size() != 1 || c[0] != sep) {
            // The character was not the separator and belongs to whatever follows, so the position
            // returns to the end of the turn, before the blanks.
            p.SetPosition(iterEnd);
            break;
          }
        }
        // A turn that matched without moving forward would match the same way for ever.
        if (p.Position() == iterStart) break;
      }
      // Reaching a second turn means that the first one was complete, so the loop counts as
      // matched even if the last turn failed. That failure's message is dropped when the loop has
      // skip="1" or the failing element was marked as term; otherwise it stays and makes the
      // compile fail.
      if (count >= 2) {
        if (el->SkipLoop || St.TermFlag) St.ErrorMsg.clear();
        result = true;
      }
      // The optional form succeeds in either case, but without one complete turn it must leave no
      // trace.
      if (el->Kind == gkOptionalLoop) {
        if (!result) {
          p.SetPosition(entryPos);
          St.Lines.resize(entryLines);
        }
        return true;
      }
      return result;
    }
    // The children match together or not at all: when the second of three fails, what the first
    // one read and wrote is taken back too. An error message recorded on the way is not cleared
    // here.
    case gkOptional: {
      for (const auto& c : el->Children)
        if (!MatchElement((c.get()), St)) {
          p.SetPosition(entryPos);
          St.Lines.resize(entryLines);
          break;
        }
      return true;
    }
    case gkReference:
      // Here a name that LinkReferences could not resolve comes to light, so a grammar with a
      // broken reference works until a source reaches it.
      if (el->Rule == nullptr) throw EfsScriptError(SInvalidLanguage);
      matched = MatchElement((el->Rule), St);
      break;
  }
  // An empty token means that nothing of that kind was found. With a text attribute the token also
  // has to equal it, regardless of case; without one whatever was read is accepted.
  if (isToken) matched = !token.empty() && (!el->HasText || SameText(token, el->Text));

  bool result = matched;
  if (!matched) {
    RecordError(Element, entryPos, St);
  } else {
    // An ordinary element closes its node right after its own token, so the output of its children
    // follows the node. A rule does so at the very end and thereby encloses what its children
    // wrote.
    if (el->Kind != gkRule && !el->Node.empty()) CloseNode(el->Node, true, entryPos, entryLines, St);
    if (el->HasAdd) {
      const String& v = el->HasAddText ? el->AddText : token;
      St.Lines.push_back("<" + el->Add + " text=\"" + EscapeScriptXMLText(v) + "\" pos=\"" + p.PositionText() + "\"/>");
    }
    // A rule reference is no exception: the elements written inside it follow the rule.
    for (const auto& c : el->Children) {
      result = MatchElement((c.get()), St);
      if (!result) break;
    }
  }
  if (!result) {
    // A failed element leaves nothing behind: neither consumed text nor output.
    p.SetPosition(entryPos);
    St.Lines.resize(entryLines);
  }
  // Called for a failed rule too, because a "uses" node is handled there before Success is looked
  // at.
  if (el->Kind == gkRule && !el->Node.empty()) CloseNode(el->Node, result, entryPos, entryLines, St);
  return result;
}

// Keeps the error of the element that fails first. Inner elements fail before the ones around
// them, so this is usually the most exact message, and outer errors do not replace it. The
// position is that of the first character after the blanks, and the parser's own position is put
// back afterwards.
void TfsILParser::RecordError(const TfsGrammarNode* Element, int EntryPos, TRunState& St) {
  const TfsGrammarNode* el = Element;
  if (el->ErrText == nullptr || !St.ErrorMsg.empty()) return;
  St.ErrorMsg = *el->ErrText;
  int save = FParser->Position();
  FParser->SetPosition(EntryPos);
  FParser->SkipSpaces();
  St.ErrorPos = FParser->PositionText();
  FParser->SetPosition(save);
  St.TermFlag = el->Term;
}

// Wraps the lines written since EntryLines in a start and an end tag. For "uses" it replaces the
// collected unit names by the contents of the units instead.
void TfsILParser::CloseNode( const String& Node, bool Success, int EntryPos,
                            std::size_t EntryLines, TRunState& St) {
  if (Node == "uses") {
    // Takes the names off the end. IncludeUnit moves EntryLines behind the block it inserts, so
    // the loop stops at the finished blocks and does not take them apart as names.
    while (St.Lines.size() > EntryLines) {
      String last = St.Lines.back();
      St.Lines.pop_back();
      std::size_t t = last.find("text=\"");
      if (t == String::npos) continue;
      // Skips the six characters of text=" to the start of the value.
      t += 6;
      std::size_t e = last.find("\" ", t);
      String value = UnescapeScriptXMLText(last.substr(t, e == String::npos ? String::npos : e - t));
      // The value still has its quotes from the source; the first and last characters are cut off,
      // so 'Unit1' becomes Unit1.
      if (value.size() >= 2) value = value.substr(1, value.size() - 2);
      IncludeUnit(value, EntryLines, St);
    }
    return;
  }
  if (!Success) {
    St.Lines.resize(EntryLines);
    return;
  }
  int save = FParser->Position();
  String endPos = FParser->PositionText();
  // The start is measured without leading blanks, so that an error points at the first character
  // of the construct.
  FParser->SetPosition(EntryPos);
  FParser->SkipSpaces();
  String pos = FParser->PositionText();
  FParser->SetPosition(save);
  String open = "<" + Node + " pos=\"" + pos + "\"";
  // An expression also records where it ends; BuildExpression cuts its source text out between the
  // two positions.
  if (Node == "expr") open += " pos1=\"" + endPos + "\"";
  open += ">";
  // The start tag can be written just now, when the element is known to have matched, so it is
  // inserted in front of the lines of its children.
  St.Lines.insert(St.Lines.begin() + static_cast<std::ptrdiff_t>(EntryLines), open);
  St.Lines.push_back("</" + Node + ">");
}

// Compiles a used unit with a parser of its own and inserts its program as a block at EntryLines.
// A name already in UsesList, compared without case, is skipped and leaves no block.
void TfsILParser::IncludeUnit(const String& Name, std::size_t& EntryLines, TRunState& St) {
  for (const String& u : UsesList)
    if (SameText(u, Name)) return;
  // Entered before the unit is compiled: two units that use each other would otherwise include one
  // another without end.
  UsesList.push_back(Name);
  String text;
  // With a handler the host supplies the text. Without one the name is taken as a file name.
  if (FProgram->OnGetUnit) {
    FProgram->OnGetUnit(FProgram, Name, text);
  } else {
    auto lines = std::make_unique<TStringList>();
    lines->LoadFromFile(Name);
    text = lines->Text();
  }
  String unitXml;
  if (!text.empty()) {
    // The unit starts in the language of the user and can switch by a language line. It gets a
    // copy of UsesList, which is taken back after success, so units it included are not included
    // again here.
    TfsILParser nested(FProgram);
    nested.UnitName = Name;
    nested.LoadGrammar(FLangName);
    nested.UsesList = UsesList;
    // The nested run writes its result into the same FProgram, so the previous error fields are
    // kept and put back after success.
    String saveMsg = FProgram->ErrorMsg, savePos = FProgram->ErrorPos;
    if (nested.SourceToIntermediate(text)) {
      UsesList = nested.UsesList;
      unitXml = nested.ILScript()->SaveToString();
      // The unit's text begins with an XML declaration, which may stand just at the start of a
      // document, so everything up to "?>" is cut off before embedding.
      std::size_t q = unitXml.find("?>");
      if (q != String::npos) unitXml = unitXml.substr(q + 2);
      FProgram->ErrorMsg = saveMsg;
      FProgram->ErrorPos = savePos;
    } else {
      // The unit's error becomes the error of this run, unless an earlier one is recorded. The
      // nested parser can fail without a message, hence the general text.
      if (St.ErrorMsg.empty()) {
        St.ErrorMsg = FProgram->ErrorMsg.empty() ? String("Syntax error") : FProgram->ErrorMsg;
        St.ErrorPos = FProgram->ErrorPos;
      }
      FProgram->ErrorUnit = Name;
    }
  }
  St.Lines.insert(St.Lines.begin() + static_cast<std::ptrdiff_t>(EntryLines),
                  {"<uses unit=\"" + EscapeScriptXMLText(Name) + "\">", unitXml, "</uses>"});
  // Exactly three strings were inserted, however many lines the unit's XML has, as it counts as
  // one string.
  EntryLines += 3;
}

// ---- TfsILParser: intermediate program to the script's items and statements ----


namespace {
String TextOf(TfsXMLItem* El) { return El->Prop("text"); }
bool Named(TfsXMLItem* El, const char* Name) { return SameText(El->Name, Name); }
// Counts hidden items for the whole process, so two scripts do not share a number.
int HiddenCounter = 0;
// The leading space keeps the name apart from script identifiers, for example " array1".
String HiddenName(const char* Kind) { return String(" ") + Kind + std::to_string(++HiddenCounter); }
}  // namespace

// An element without a position leaves the last known one in place, so an error still points near
// its source.
void TfsILParser::SetErrorPos(TfsXMLItem* Element) {
  String pos = Element->Prop("pos");
  if (!pos.empty()) FErrorPos = pos;
}

// Builds the script from FILScript and turns an exception into the program's error fields.
void TfsILParser::IntermediateToProgram() {
  // BuildWith removes its entries just on a normal return, so a compile that failed earlier can
  // have left some behind.
  FWithList.clear();
  FProgram->ErrorUnit.clear();
  UnitName.clear();
  try {
    BuildProgram(FILScript->Root(), FProgram);
    FProgram->ErrorPos.clear();
  } catch (const Exception& e) {
    FProgram->ErrorMsg = e.Message().empty() ? String("Compile error") : e.Message();
    FProgram->ErrorPos = FErrorPos;
    // BuildUses does not put UnitName back when an exception passes through it, so here it still
    // names the unit in which the build stopped.
    FProgram->ErrorUnit = UnitName;
  }
}

// Works in two passes: procedures are declared first with their parameters, and bodies are built
// with the statements. That way a call can stand before the procedure it names, and two procedures
// can call each other.
void TfsILParser::BuildProgram(TfsXMLItem* Root, TfsScript* Prog) {
  TfsXMLItem* saveRoot = FProgRoot;
  // Procedure elements also come through here, but they have no types section, so the root of the
  // enclosing program stays in force for them. A used unit sets its own and gives the old one back
  // at the end.
  if (Named(Root, "program")) FProgRoot = Root;
  DeclareProcedures(Root, Prog);
  BuildStatementList(Root, Prog, Prog->Program());
  FProgRoot = saveRoot;
}

// Looks into compound statements but not into other ones. Used units are left out as well; their
// procedures are declared when BuildUses builds them in the second pass.
void TfsILParser::DeclareProcedures(TfsXMLItem* Root, TfsScript* Prog) {
  for (int i = 0; i < Root->Count(); ++i) {
    TfsXMLItem* c = Root->Items(i);
    if (Named(c, "compoundstmt")) DeclareProcedures(c, Prog);
    else if (Named(c, "procedure") || Named(c, "function")) DeclareProc(c, Prog);
  }
}

void TfsILParser::DeclareProc(TfsXMLItem* Element, TfsScript* Prog) {
  SetErrorPos(Element);
  bool isFunc = Named(Element, "function");
  int ni = Element->Find("name");
  String name = ni >= 0 ? TextOf(Element->Items(ni)) : String();
  String typeName;
  TfsVarType typ = fvtInt;
  if (isFunc) {
    int ti = Element->Find("type");
    if (ti >= 0) {
      typeName = TextOf(Element->Items(ti));
      // C-like grammars write a procedure as a function of type void, so it is changed into a
      // procedure here and gets no result.
      if (SameText(typeName, "void")) {
        isFunc = false;
      } else {
        SetErrorPos(Element->Items(ti));
        // Passing typeName can replace it by the name the language's types section gives, and the
        // procedure is created with that one.
        typ = ResolveTypeName(typeName);
      }
    } else {
      // A function whose language declares no result type returns whatever it is given.
      typ = fvtVariant;
    }
  }
  SetErrorPos(Element);
  CheckRedeclared(Prog, name);
  auto* proc = new TfsProcVariable(name, typ, isFunc ? typeName : String(), Prog, isFunc);
  proc->SourcePos = Element->Prop("pos");
  // Registered before the parameters are declared, and long before BuildStatement looks it up by
  // name to build the body.
  Prog->PutItem(name, proc);
  for (int i = 0; i < Element->Count(); ++i)
    if (Named(Element->Items(i), "parameters")) DeclareParameters(Element->Items(i), proc);
}

// A varparams mark makes the next group pass by reference, and a varparam mark just the next name.
// For "var a, b: Integer; c: Integer" both a and b are by reference, while c is by value again
// because varGroup is cleared after the group.
void TfsILParser::DeclareParameters(TfsXMLItem* Element, TfsProcVariable* Proc) {
  bool varGroup = false;
  for (int i = 0; i < Element->Count(); ++i) {
    TfsXMLItem* g = Element->Items(i);
    if (Named(g, "varparams")) {
      varGroup = true;
      continue;
    }
    if (!Named(g, "var")) continue;
    bool varOne = false;
    for (int k = 0; k < g->Count(); ++k) {
      TfsXMLItem* c = g->Items(k);
      if (Named(c, "varparam")) {
        varOne = true;
      } else if (Named(c, "ident")) {
        SetErrorPos(c);
        String name = TextOf(c);
        CheckRedeclared(Proc->Prog(), name);
        std::unique_ptr<TfsParamItem> p(
            static_cast<TfsParamItem*>(BuildVariable(g, Proc->Prog(), varGroup || varOne, true, nullptr, name)));
        // The initial value doubles as the default that MakeDesignator fills in when a call leaves
        // the argument out.
        p->DefValue = p->Value;
        // The false marks the entry as not owned by the procedure's script, since the next line
        // hands the parameter to the procedure itself.
        Proc->Prog()->PutItem(name, p.get(), false);
        Proc->AddParam(std::move(p));
        varOne = false;
      }
    }
    varGroup = false;
  }
}

// Name is input and output: a name found in the types section is replaced by the one given there.
// A class has to be registered, otherwise LookupClass throws.
TfsVarType TfsILParser::ResolveTypeName(String& Name) {
  if (FProgRoot != nullptr) {
    int t = FProgRoot->Find("types");
    if (t >= 0) {
      TfsXMLItem* types = FProgRoot->Items(t);
      int a = types->Find(Name);
      if (a >= 0) Name = types->Items(a)->Prop("type");
    }
  }
  TfsVarType typ = ScriptTypeOf(Name, FProgram);
  if (typ == fvtClass) LookupClass(Name);
  return typ;
}

// In a language with declarations an unknown name is an error. Elsewhere its first use creates a
// Variant in the script at hand.
TfsCustomVariable* TfsILParser::LookupVariable(TfsScript* Prog, const String& Name) {
  TfsCustomVariable* v = Prog->Find(Name);
  if (v != nullptr) return v;
  if (NeedDeclareVars) throw EfsScriptError(ErrorAt(SIdUndeclared, Name));
  v = new TfsVariable(Name, fvtVariant, String());
  Prog->PutItem(Name, v);
  return v;
}

TfsClassVariable* TfsILParser::LookupClass(const String& Name) {
  TfsClassVariable* c = FProgram->FindClass(Name);
  if (c == nullptr) throw EfsScriptError(ErrorAt(SUnknownType, Name));
  return c;
}

// Looks at the script's own items alone, so a local name may repeat one that is visible from
// outside.
void TfsILParser::CheckRedeclared(TfsScript* Prog, const String& Name) {
  if (Prog->FindOwn(Name) != nullptr) throw EfsScriptError(ErrorAt(SIdRedeclared, Name));
}

void TfsILParser::CheckAssignable(TfsCustomVariable* Target, TfsCustomVariable* Expr) {
  if (!ScriptAssignCompatible(Target, Expr, FProgram))
    throw EfsScriptError(String(SIncompatibleTypes) + ": '" + Target->TypeText() + "', '" + Expr->TypeText() + "'");
}

// Creates one variable or parameter of a declaration, which can hold several names. It reads the
// type, finds the name among the children, and then takes the array and initial value that belong
// to it. The caller puts the result into the script.
TfsCustomVariable* TfsILParser::BuildVariable(TfsXMLItem* Element, TfsScript* Prog, bool IsVarParam, bool IsParam,
                                              TfsStatement* List, const String& Name) {
  String typeName = "Variant";
  bool namesFirst = true;
  int ti = Element->Find("type");
  if (ti >= 0) {
    typeName = TextOf(Element->Items(ti));
    SetErrorPos(Element->Items(ti));
    // A type that is the first child means a C-like order, "int a, b[3]", where an array or value
    // belongs to the name before it. Otherwise the names come first, as in "a, b: array[1..3] of
    // Integer", and what follows holds for all of them.
    namesFirst = ti != 0;
  }
  TfsVarType typ = ResolveTypeName(typeName);
  // The start value fits the type, so a variable read before its first assignment has a defined
  // content.
  Variant initial;
  switch (typ) {
    case fvtBool: initial = false; break;
    case fvtChar: case fvtString: initial = String(); break;
    case fvtInt: case fvtFloat: case fvtClass: initial = 0; break;
    default: initial = Null();
  }
  int start = -1;
  for (int i = 0; i < Element->Count(); ++i)
    if (SameText(TextOf(Element->Items(i)), Name) && Named(Element->Items(i), "ident")) {
      start = i;
      break;
    }
  TfsXMLItem* init = nullptr;
  TfsArrayHelper* helper = nullptr;
  TfsVarType elementTyp = typ;
  std::unique_ptr<TfsExpression> paramInit;
  // Starts behind the name. If the name was not found, start is -1 and i begins at 0, which fails
  // i >= 1, so the loop does not run.
  for (int i = start + 1; i >= 1 && i < Element->Count(); ++i) {
    TfsXMLItem* c = Element->Items(i);
    if (!namesFirst && Named(c, "ident")) break;
    if (Named(c, "array")) {
      std::vector<int> bounds;
      std::vector<TfsXMLItem*> dims;
      for (int k = 0; k < c->Count(); ++k) {
        TfsXMLItem* dim = c->Items(k);
        if (!Named(dim, "dim")) continue;
        dims.push_back(dim);
        SetErrorPos(dim);
        std::vector<int> values;
        // Bounds are evaluated while compiling, so the array's size is fixed from here on.
        for (int e = 0; e < dim->Count(); ++e)
          if (Named(dim->Items(e), "expr")) values.push_back(BuildExpression(dim->Items(e), Prog)->GetValue().AsInteger());
        // Two values are a lower and an upper bound, a single one is a number of elements: [1..5]
        // gives 1 to 5 and [3] gives 0 to 2.
        if (values.size() >= 2) {
          bounds.push_back(values[0]);
          bounds.push_back(values[1]);
        } else if (values.size() == 1) {
          bounds.push_back(0);
          bounds.push_back(values[0] - 1);
        }
      }
      // An array without any bounds gets one dimension with the single element 0.
      if (bounds.empty()) bounds = {0, 0};
      for (std::size_t b = 0; b < bounds.size(); b += 2)
        if (Int64{bounds[b + 1]} < Int64{bounds[b]} - 1 || Int64{bounds[b + 1]} - bounds[b] > 10000000) {
          if (b / 2 < dims.size()) SetErrorPos(dims[b / 2]);
          throw EfsScriptError("Invalid array bounds");
        }
      // The elements are Variants whatever the declared type; the helper carries the element type
      // and the number of dimensions for the checks on access.
      initial = VarArrayCreate(bounds, varVariant);
      helper = new TfsArrayHelper(String(), static_cast<int>(bounds.size() / 2), elementTyp, typeName);
      Prog->PutItem(HiddenName("array"), helper);
      typ = fvtArray;
    } else if (Named(c, "init")) {
      init = c;
      // Without a statement list, as for parameters, the value is computed now. The temporary
      // variable exists just so that the type check has a target. With a list the value is
      // assigned at run time further down.
      if (List == nullptr && c->Count() > 0) {
        paramInit = BuildExpression(c->Items(0), Prog);
        TfsVariable temp(Name, typ, typeName);
        CheckAssignable(&temp, paramInit.get());
        initial = paramInit->GetValue();
      }
    }
  }
  TfsCustomVariable* item;
  if (IsParam) item = new TfsParamItem(Name, typ, typeName, init != nullptr, IsVarParam);
  else if (typ == fvtChar || typ == fvtString) item = new TfsStringVariable(Name, typ, typeName);
  else item = new TfsVariable(Name, typ, typeName);
  item->Value = initial;
  item->RefItem = helper;
  if (init != nullptr && List != nullptr && init->Count() > 0) {
    // Owns the new item while the initialiser is built, which can throw. It is released at the
    // end, when the caller takes over.
    std::unique_ptr<TfsCustomVariable> guard(item);
    auto stmt = std::make_unique<TfsAssignmentStmt>(Prog, Element->Prop("pos"), UnitName);
    // The designator is put together by hand, because the variable is not in the script yet and
    // MakeDesignator would not find it by name.
    auto d = std::make_unique<TfsVariableDesignator>(Prog);
    d->AddItem()->Ref = item;
    d->RefItem = item;
    d->Kind = dkVariable;
    d->Typ = item->Typ;
    d->TypeName = item->TypeName;
    stmt->Designator = std::move(d);
    stmt->Expression = BuildExpression(init->Items(0), Prog);
    CheckAssignable(item, stmt->Expression.get());
    stmt->CacheOperands();
    List->Add(std::move(stmt));
    FProgram->RecordSourceLine(UnitName, Element->Prop("pos"));
    guard.release();
  }
  return item;
}

// Calls BuildVariable once for each name, so names of one declaration share no value or array
// helper.
void TfsILParser::BuildVarDeclaration(TfsXMLItem* Element, TfsScript* Prog, TfsStatement* List) {
  for (int i = 0; i < Element->Count(); ++i) {
    TfsXMLItem* c = Element->Items(i);
    if (!Named(c, "ident")) continue;
    SetErrorPos(c);
    String name = TextOf(c);
    CheckRedeclared(Prog, name);
    // The variable enters the script after its initial value was built, so that expression cannot
    // refer to the variable itself.
    TfsCustomVariable* v = BuildVariable(Element, Prog, false, false, List, name);
    Prog->PutItem(name, v);
  }
}

void TfsILParser::BuildConst(TfsXMLItem* Element, TfsScript* Prog) {
  if (Element->Count() < 2) return;
  SetErrorPos(Element->Items(0));
  String name = TextOf(Element->Items(0));
  CheckRedeclared(Prog, name);
  // The value is computed now and stored, so a constant costs nothing at run time. Type and type
  // name come from the expression.
  std::unique_ptr<TfsExpression> e = BuildExpression(Element->Items(1), Prog);
  auto* v = new TfsVariable(name, e->Typ, e->TypeName);
  v->Value = e->GetValue();
  v->IsReadOnly = true;
  Prog->PutItem(name, v);
}

// Builds a used unit into the script that uses it. The host may supply a ready intermediate
// document; if it gives none, the program embedded by IncludeUnit is built.
void TfsILParser::BuildUses(TfsXMLItem* Element, TfsScript* Prog) {
  String saveUnit = UnitName;
  UnitName = Element->Prop("unit");
  String text;
  if (FProgram->OnGetILUnit) FProgram->OnGetILUnit(FProgram, UnitName, text);
  if (!text.empty()) {
    TfsXMLDocument doc;
    doc.LoadFromString(text);
    BuildProgram(doc.Root(), Prog);
  } else {
    for (int i = 0; i < Element->Count(); ++i) BuildProgram(Element->Items(i), Prog);
  }
  UnitName = saveUnit;
}

void TfsILParser::BuildStatementList(TfsXMLItem* Element, TfsScript* Prog, TfsStatement* List) {
  for (int i = 0; i < Element->Count(); ++i) BuildStatement(Element->Items(i), Prog, List);
}

// The children are the target, an optional modificator and the expression. The target is checked
// for writing before the expression is built, and the types before the statement is made.
void TfsILParser::BuildAssignment(TfsXMLItem* Element, TfsScript* Prog, TfsStatement* List) {
  if (Element->Count() < 2) return;
  String pos = Element->Prop("pos");
  SetErrorPos(Element->Items(0));
  std::unique_ptr<TfsDesignator> d = MakeDesignator(Element->Items(0), Prog, 0);
  String mod = " ";
  int next = 1;
  if (Named(Element->Items(1), "modificator")) {
    mod = TextOf(Element->Items(1));
    next = 2;
  }
  SetErrorPos(Element->Items(0));
  if (d->IsReadOnly) throw EfsScriptError(SLeftCantAssigned);
  // Reached for a dangling operator such as "a +=" with nothing behind it.
  if (next >= Element->Count()) throw EfsScriptError("Expression expected");
  std::unique_ptr<TfsExpression> e = BuildExpression(Element->Items(next), Prog);
  SetErrorPos(Element->Items(next));
  CheckAssignable(d.get(), e.get());
  // A single space means that the source had no modificator; the expression is then asked whether
  // a compound operator applies to this target. Just the first character counts, and one other
  // than + - * / gives the plain assignment.
  if (mod == " ") mod = e->CompoundAssignOperator(d.get());
  std::unique_ptr<TfsAssignmentStmt> stmt;
  switch (mod[0]) {
    case '+': stmt = std::make_unique<TfsAssignPlusStmt>(Prog, pos, UnitName); break;
    case '-': stmt = std::make_unique<TfsAssignMinusStmt>(Prog, pos, UnitName); break;
    case '*': stmt = std::make_unique<TfsAssignMulStmt>(Prog, pos, UnitName); break;
    case '/': stmt = std::make_unique<TfsAssignDivStmt>(Prog, pos, UnitName); break;
    default: stmt = std::make_unique<TfsAssignmentStmt>(Prog, pos, UnitName);
  }
  stmt->Designator = std::move(d);
  stmt->Expression = std::move(e);
  stmt->CacheOperands();
  List->Add(std::move(stmt));
  FProgram->RecordSourceLine(UnitName, pos);
}

// Gives each object of a with statement a hidden variable and an entry in FWithList, which
// ResolveWith searches while the body is built. An entry is added before the next object is built,
// so in "with A, B do" the name B can be a member of A.
void TfsILParser::BuildWith(TfsXMLItem* Element, TfsScript* Prog, TfsStatement* List) {
  std::size_t pushed = 0;
  int n = Element->Count();
  // The objects come first and the body last; an empty body leaves no element, and the
  // last object must not be taken for it (it would go unchecked and unused).
  int objects = n > 0 && !Named(Element->Items(n - 1), "dsgn") ? n - 1 : n;
  for (int i = 0; i < objects; ++i) {
    TfsXMLItem* c = Element->Items(i);
    SetErrorPos(c);
    std::unique_ptr<TfsDesignator> d = MakeDesignator(c, Prog, 0);
    if (d->Typ != fvtClass && d->Typ != fvtVariant) throw EfsScriptError(SClassRequired);
    String name;
    // Hidden names are plain numbers, which a script cannot write as identifiers. The smallest
    // number free in both the script and the open with statements is taken, so nested ones get
    // "0", "1" and so on.
    for (int k = 0;; ++k) {
      name = std::to_string(k);
      bool used = Prog->FindOwn(name) != nullptr;
      for (const TWithEntry& w : FWithList) used = used || w.Name == name;
      if (!used) break;
    }
    auto* var = new TfsVariable(name, d->Typ, d->TypeName);
    Prog->PutItem(name, var);
    auto stmt = std::make_unique<TfsWithStmt>(Prog, c->Prop("pos"), UnitName);
    stmt->Designator = std::move(d);
    stmt->Variable = var;
    FWithList.push_back({name, stmt.get(), var});
    ++pushed;
    List->Add(std::move(stmt));
    // The with line holds statements of its own, as the designer's line marks show.
    FProgram->RecordSourceLine(UnitName, Element->Prop("pos"));
  }
  if (objects < n) BuildStatement(Element->Items(n - 1), Prog, List);
  // Outside the body the objects no longer count. Just the entries added here are removed, so
  // those of enclosing with statements remain.
  FWithList.resize(FWithList.size() - pushed);
}

// Turns one XML element into a statement and adds it to List. Nested statements go into the new
// statement, which is a list itself. An element with an unknown name is skipped, which is what
// lets BuildProgram walk a procedure element past its name, type and parameters.
void TfsILParser::BuildStatement(TfsXMLItem* Element, TfsScript* Prog, TfsStatement* List) {
  if (fsStackLow()) throw EfsScriptError(SNestedTooDeep);
  String name = LowerCase(Element->Name);
  String pos = Element->Prop("pos");
  SetErrorPos(Element);
  auto finish = [&](std::unique_ptr<TfsStatement> Stmt) {
    List->Add(std::move(Stmt));
    FProgram->RecordSourceLine(UnitName, pos);
  };
  int n = Element->Count();
  if (name == "compoundstmt") {
    BuildStatementList(Element, Prog, List);
  } else if (name == "assignstmt") {
    BuildAssignment(Element, Prog, List);
  } else if (name == "callstmt") {
    if (n == 0) return;
    auto stmt = std::make_unique<TfsCallStmt>(Prog, pos, UnitName);
    stmt->Designator = MakeDesignator(Element->Items(0), Prog, 0);
    // A second child is a modificator that changes the target, so a read-only target is refused as
    // on the left of an assignment.
    if (n > 1) {
      stmt->Modificator = TextOf(Element->Items(1));
      SetErrorPos(Element->Items(0));
      if (stmt->Designator->IsReadOnly) throw EfsScriptError(SLeftCantAssigned);
    }
    finish(std::move(stmt));
  } else if (name == "ifstmt") {
    if (n == 0) return;
    auto stmt = std::make_unique<TfsIfStmt>(Prog, pos, UnitName);
    stmt->Condition = BuildExpression(Element->Items(0), Prog);
    for (int i = 1; i < n; ++i) {
      TfsXMLItem* c = Element->Items(i);
      if (Named(c, "thenstmt")) BuildStatementList(c, Prog, stmt.get());
      else if (Named(c, "elsestmt")) BuildStatementList(c, Prog, &stmt->ElseStmt);
    }
    finish(std::move(stmt));
  } else if (name == "casestmt") {
    if (n == 0) return;
    auto stmt = std::make_unique<TfsCaseStmt>(Prog, pos, UnitName);
    stmt->BreakEndsCase = NeedCaseBreak;
    stmt->Condition = BuildExpression(Element->Items(0), Prog);
    for (int i = 1; i < n; ++i) {
      TfsXMLItem* c = Element->Items(i);
      // Selectors may stand anywhere after the condition, while another element counts as the else
      // part just in last place.
      if (Named(c, "caseselector")) {
        // A branch whose statement is empty still takes its values (they do nothing);
        // without it they would fall to the else part.
        if (c->Count() == 0) continue;
        auto sel = std::make_unique<TfsCaseSelector>(Prog, c->Prop("pos"), UnitName);
        sel->SetExpression = BuildSet(c->Items(0), Prog);
        if (c->Count() > 1) BuildStatement(c->Items(1), Prog, sel.get());
        stmt->Add(std::move(sel));
      } else if (i == n - 1) {
        BuildStatement(c, Prog, &stmt->ElseStmt);
      }
    }
    finish(std::move(stmt));
  } else if (name == "forstmt" || name == "vbforstmt") {
    if (n < 3) return;
    SetErrorPos(Element->Items(0));
    TfsCustomVariable* v = LookupVariable(Prog, TextOf(Element->Items(0)));
    // The counter has to be a plain variable that can hold a number; a property or a string is
    // refused.
    if (dynamic_cast<TfsVariable*>(v) == nullptr || (v->Typ != fvtInt && v->Typ != fvtFloat && v->Typ != fvtVariant))
      throw EfsScriptError(SForError);
    int i = 1;
    std::unique_ptr<TfsExpression> b = BuildExpression(Element->Items(i++), Prog);
    CheckAssignable(v, b.get());
    bool down = false;
    // For the form with downto the mark stands between the two limits, which shifts the end value
    // by one child.
    if (name == "forstmt" && i < n && Named(Element->Items(i), "downto")) {
      down = true;
      ++i;
    }
    if (i >= n) return;
    std::unique_ptr<TfsExpression> e = BuildExpression(Element->Items(i++), Prog);
    CheckAssignable(v, e.get());
    if (name == "forstmt") {
      auto stmt = std::make_unique<TfsForStmt>(Prog, pos, UnitName);
      stmt->Variable = v;
      stmt->BeginValue = std::move(b);
      stmt->EndValue = std::move(e);
      stmt->Down = down;
      if (i < n) BuildStatement(Element->Items(i), Prog, stmt.get());
      finish(std::move(stmt));
    } else {
      auto stmt = std::make_unique<TfsVbForStmt>(Prog, pos, UnitName);
      stmt->Variable = v;
      stmt->BeginValue = std::move(b);
      stmt->EndValue = std::move(e);
      // An optional step is told apart from the body by its tag, since a body is a statement and
      // not an "expr".
      if (i < n && Named(Element->Items(i), "expr")) {
        stmt->Step = BuildExpression(Element->Items(i++), Prog);
        CheckAssignable(v, stmt->Step.get());
      }
      if (i < n) BuildStatement(Element->Items(i), Prog, stmt.get());
      finish(std::move(stmt));
    }
  } else if (name == "cppforstmt") {
    // The first three children are the start statement, the condition and the step statement; the
    // body is the optional fourth.
    if (n < 3) return;
    auto stmt = std::make_unique<TfsCppForStmt>(Prog, pos, UnitName);
    BuildStatement(Element->Items(0), Prog, &stmt->FirstStmt);
    stmt->Expression = BuildExpression(Element->Items(1), Prog);
    BuildStatement(Element->Items(2), Prog, &stmt->SecondStmt);
    if (n > 3) BuildStatement(Element->Items(3), Prog, stmt.get());
    finish(std::move(stmt));
  } else if (name == "whilestmt") {
    if (n == 0) return;
    auto stmt = std::make_unique<TfsWhileStmt>(Prog, pos, UnitName);
    stmt->Condition = BuildExpression(Element->Items(0), Prog);
    if (n > 1) BuildStatement(Element->Items(1), Prog, stmt.get());
    finish(std::move(stmt));
  } else if (name == "repeatstmt") {
    if (n == 0) return;
    auto stmt = std::make_unique<TfsRepeatStmt>(Prog, pos, UnitName);
    // The condition comes last, perhaps followed by an "inverse" mark, and everything before it is
    // the body. Statements are built before the condition, in source order.
    int cond = n - 1;
    if (Named(Element->Items(cond), "inverse")) {
      stmt->InverseCondition = true;
      --cond;
    }
    if (cond < 0) return;
    for (int i = 0; i < cond; ++i) BuildStatement(Element->Items(i), Prog, stmt.get());
    stmt->Condition = BuildExpression(Element->Items(cond), Prog);
    finish(std::move(stmt));
  } else if (name == "trystmt") {
    auto stmt = std::make_unique<TfsTryStmt>(Prog, pos, UnitName);
    for (int i = 0; i < n; ++i) {
      TfsXMLItem* c = Element->Items(i);
      // Both kinds of handler are stored in ExceptStmt; IsExcept tells them apart.
      if (Named(c, "exceptstmt")) {
        stmt->IsExcept = true;
        BuildStatementList(c, Prog, &stmt->ExceptStmt);
      } else if (Named(c, "finallystmt")) {
        BuildStatementList(c, Prog, &stmt->ExceptStmt);
      } else {
        BuildStatement(c, Prog, stmt.get());
      }
    }
    finish(std::move(stmt));
  } else if (name == "break") {
    finish(std::make_unique<TfsBreakStmt>(Prog, pos, UnitName));
  } else if (name == "continue") {
    finish(std::make_unique<TfsContinueStmt>(Prog, pos, UnitName));
  } else if (name == "exit") {
    finish(std::make_unique<TfsExitStmt>(Prog, pos, UnitName));
  } else if (name == "return") {
    // A value is returned by assigning it to Result and then leaving. A designator for Result is
    // put in front of the value, which gives the element the two children that BuildAssignment
    // expects.
    if (n == 1) {
      TfsXMLItem* d = new TfsXMLItem();
      d->Name = "dsgn";
      String vpos = Element->Items(0)->Prop("pos");
      d->Text = "pos=\"" + vpos + "\"";
      TfsXMLItem* node = d->Add();
      node->Name = "node";
      node->Text = "text=\"Result\" pos=\"" + vpos + "\"";
      Element->InsertItem(0, d);
      BuildAssignment(Element, Prog, List);
    }
    finish(std::make_unique<TfsExitStmt>(Prog, pos, UnitName));
  } else if (name == "with") {
    BuildWith(Element, Prog, List);
  } else if (name == "delete") {
    if (n == 0) return;
    auto stmt = std::make_unique<TfsCallStmt>(Prog, pos, UnitName);
    // Mode 2 ends the path with a call of Free, so a delete is an ordinary call statement.
    stmt->Designator = MakeDesignator(Element->Items(0), Prog, 2);
    finish(std::move(stmt));
  } else if (name == "var") {
    BuildVarDeclaration(Element, Prog, List);
  } else if (name == "const") {
    BuildConst(Element, Prog);
  } else if (name == "uses") {
    BuildUses(Element, Prog);
  } else if (name == "procedure" || name == "function") {
    int ni = Element->Find("name");
    if (ni < 0) return;
    // DeclareProcedures has already created the procedure, so just its body is left to build, with
    // the procedure's own script as scope. Procedures nested in it are declared by that
    // BuildProgram.
    auto* proc = dynamic_cast<TfsProcVariable*>(LookupVariable(Prog, TextOf(Element->Items(ni))));
    if (proc == nullptr) return;
    BuildProgram(Element, proc->Prog());
  }
}

// Feeds the element's parts into a new expression, records the source text and closes the tree,
// which also checks the operand types.
std::unique_ptr<TfsExpression> TfsILParser::BuildExpression(TfsXMLItem* Element, TfsScript* Prog) {
  auto e = std::make_unique<TfsExpression>(Prog);
  SetErrorPos(Element);
  e->SourcePos = Element->Prop("pos");
  FeedExpression(e.get(), Element, Prog);
  auto [c0, l0] = ParseSourcePos(Element->Prop("pos"));
  auto [c1, l1] = ParseSourcePos(Element->Prop("pos1"));
  int p0 = FParser->PositionOf(c0, l0), p1 = FParser->PositionOf(c1, l1);
  const String& text = FParser->Text();
  // The range is tested because the positions need not fit the text the parser holds now. p1 lies
  // behind the last character: positions 5 and 8 give three characters from index 4.
  if (p0 >= 1 && p1 >= p0 && static_cast<std::size_t>(p1 - 1) <= text.size())
    e->Source = Trim(text.substr(static_cast<std::size_t>(p0 - 1), static_cast<std::size_t>(p1 - p0)));
  // CloseTree returns an empty string, or the position of the operation whose types do not fit.
  String err = e->CloseTree();
  if (!err.empty()) {
    FErrorPos = err;
    throw EfsScriptError(SIncompatibleTypes);
  }
  return e;
}

// Passes operands and operators on in source order; the expression works out their precedence. A
// nested "expr" is fed into the same expression and does not become one of its own.
void TfsILParser::FeedExpression(TfsExpression* Expr, TfsXMLItem* Element, TfsScript* Prog) {
  if (fsStackLow()) throw EfsScriptError(SNestedTooDeep);
  for (int i = 0; i < Element->Count(); ++i) {
    TfsXMLItem* c = Element->Items(i);
    SetErrorPos(c);
    Expr->SourcePos = c->Prop("pos");
    String name = LowerCase(c->Name);
    if (name == "op") Expr->AddOperator(LowerCase(TextOf(c)));
    else if (name == "number" || name == "string") Expr->AddConstOperand(ScriptConstToVariant(TextOf(c)));
    else if (name == "dsgn") Expr->AddDesignatorOperand(MakeDesignator(c, Prog, 0));
    else if (name == "new") {
      if (c->Count() == 0) throw EfsScriptError(SClassRequired);
      Expr->AddDesignatorOperand(MakeDesignator(c->Items(0), Prog, 1));
    } else if (name == "set") Expr->AddSetOperand(BuildSet(c, Prog));
    else if (name == "expr") FeedExpression(Expr, c, Prog);
  }
}

std::unique_ptr<TfsSetExpression> TfsILParser::BuildSet(TfsXMLItem* Element, TfsScript* Prog) {
  auto s = std::make_unique<TfsSetExpression>();
  for (int i = 0; i < Element->Count(); ++i) {
    TfsXMLItem* c = Element->Items(i);
    if (Named(c, "expr")) s->Add(BuildExpression(c, Prog));
    else if (Named(c, "range")) s->Add(nullptr);
  }
  return s;
}

// Tries to read the first name of a path as a member of an open with object, innermost first.
// Returns false if the name is to be looked up as usual. The caller has to have added the
// designator's first item already.
bool TfsILParser::ResolveWith(TfsDesignator* Designator, TfsXMLItem* Element, TfsXMLItem* Node, TfsScript* Prog,
                              bool& Deferred) {
  String name = TextOf(Node);
  for (std::size_t k = FWithList.size(); k-- > 0;) {
    const TWithEntry& w = FWithList[k];
    // Skips entries that belong to another script, such as a with around the place where a
    // procedure body is being built.
    if (Prog->FindOwn(w.Name) != w.Var) continue;
    if (w.Var->Typ == fvtVariant) {
      // For a Variant the members are not known yet, so a name the script already knows is taken
      // as that variable.
      if (Prog->Find(name) != nullptr) return false;
      TfsDesignatorItem* item = Designator->Items(Designator->ItemCount() - 1);
      item->Ref = w.Var;
      Designator->ResolveType();
      // Stores the whole path with the hidden variable in front, so Caption becomes the path 0,
      // Caption, which can be built at run time when the object is known.
      auto copy = std::make_unique<TfsXMLItem>();
      copy->Assign(Element);
      auto* first = new TfsXMLItem();
      first->Name = "node";
      first->Text = "text=\"" + EscapeScriptXMLText(w.Name) + "\" pos=\"" + Node->Prop("pos") + "\"";
      copy->InsertItem(0, first);
      Designator->LateBindingXML = std::move(copy);
      Deferred = true;
      return true;
    }
    TfsClassVariable* cls = Prog->FindClass(w.Var->TypeName);
    TfsCustomHelper* member = cls != nullptr ? cls->FindMember(name) : nullptr;
    if (member == nullptr) continue;
    // The item is still used after AddItem below, so adding an item must not move the existing
    // ones.
    TfsDesignatorItem* item = Designator->Items(Designator->ItemCount() - 1);
    item->Ref = w.Var;
    TfsDesignatorItem* m = Designator->AddItem();
    m->Ref = member;
    m->SourcePos = item->SourcePos;
    return true;
  }
  return false;
}

namespace {
// Whether reading the path calls nothing the script or the host would notice: variables,
// elements, characters and properties only.
bool ReadableWithoutCalls(const TfsDesignator& D) {
  for (int i = 0; i < D.ItemCount(); ++i) {
    TfsCustomVariable* r = D.Items(i)->Ref;
    if (dynamic_cast<TfsProcVariable*>(r) != nullptr || dynamic_cast<TfsClassVariable*>(r) != nullptr ||
        dynamic_cast<TfsOLEHelper*>(r) != nullptr || dynamic_cast<TfsEventHelper*>(r) != nullptr)
      return false;
    // A method helper with IndexMethod set is an indexed property, whose reading is allowed; other
    // methods count as calls.
    if (auto* m = dynamic_cast<TfsMethodHelper*>(r); m != nullptr && !m->IndexMethod) return false;
  }
  return true;
}
}  // namespace

// Builds the path of a variable, member, index or call. Mode 0 takes it as written, 1 adds the
// constructor Create for "new" and 2 adds Free for "delete". Each part's type decides where the
// next name is looked up; at the end arguments are counted, checked and completed.
std::unique_ptr<TfsDesignator> TfsILParser::MakeDesignator(TfsXMLItem* Node, TfsScript* Prog, int Mode) {
  if (fsStackLow()) throw EfsScriptError(SNestedTooDeep);
  auto d = std::make_unique<TfsDesignator>(Prog);
  int n = Node->Count();
  SetErrorPos(Node);
  bool olePath = false;
  // An address is passed as the name itself, in a hidden string variable.
  if (n > 0 && Named(Node->Items(0), "addr")) {
    if (n != 2) throw EfsScriptError(SVarRequired);
    auto* s = new TfsStringVariable(HiddenName("addr"), fvtString, String());
    s->Value = TextOf(Node->Items(1));
    Prog->PutItem(s->Name, s);
    d->AddItem()->Ref = s;
  } else {
    for (int i = 0; i < n; ++i) {
      TfsXMLItem* c = Node->Items(i);
      SetErrorPos(c);
      if (Named(c, "expr")) {
        if (d->ItemCount() == 0) throw EfsScriptError(SVarRequired);
        TfsDesignatorItem* last = d->Items(d->ItemCount() - 1);
        // An expression is an argument or index of the part before it, so a path cannot begin with
        // one.
        last->Args.push_back(BuildExpression(c, Prog));
        // Automation members have no declared parameters, so one untyped Variant parameter is
        // added for each argument. The cast holds because the last part of such a path is a
        // TfsOLEHelper.
        if (olePath) {
          auto* ole = static_cast<TfsOLEHelper*>(last->Ref);
          ole->AddParam(std::make_unique<TfsParamItem>(String(), fvtVariant, String(), false, false));
        }
        continue;
      }
      if (!Named(c, "node")) continue;
      String text = TextOf(c);
      if (d->ItemCount() == 0) {
        TfsDesignatorItem* item = d->AddItem();
        item->SourcePos = c->Prop("pos");
        bool deferred = false;
        if (ResolveWith(d.get(), Node, c, Prog, deferred)) {
          if (deferred) return d;
        } else {
          item->Ref = LookupVariable(Prog, text);
        }
        if (Mode == 1) {
          auto* cls = dynamic_cast<TfsClassVariable*>(item->Ref);
          if (cls == nullptr) throw EfsScriptError(SClassRequired);
          TfsCustomHelper* create = cls->FindMember("Create");
          if (create == nullptr) throw EfsScriptError(ErrorAt(SIdUndeclared, "Create"));
          TfsDesignatorItem* ci = d->AddItem();
          ci->Ref = create;
          ci->SourcePos = item->SourcePos;
        }
        continue;
      }
      TfsDesignatorItem* prevItem = d->Items(d->ItemCount() - 1);
      TfsCustomVariable* prev = prevItem->Ref;
      if (olePath) {
        // The bracket adds no part of its own: its indexes go to the helper before it as
        // arguments.
        if (text == "[") continue;
        TfsDesignatorItem* item = d->AddItem();
        item->SourcePos = c->Prop("pos");
        auto* ole = new TfsOLEHelper(text);
        Prog->PutItem(HiddenName("ole"), ole);
        item->Ref = ole;
        continue;
      }
      auto* method = dynamic_cast<TfsMethodHelper*>(prev);
      // An indexed property needs its bracket first. The flag notes that this was seen, so a
      // second bracket, or a name after the index, applies to the value the property gives.
      if (method != nullptr && method->IndexMethod && !prevItem->Flag) {
        if (text != "[") throw EfsScriptError(SIndexRequired);
        prevItem->Flag = true;
        continue;
      }
      TfsVarType typ = prev->Typ;
      String typeName = prev->TypeName;
      TfsCustomVariable* ref = nullptr;
      if (typ == fvtVariant) {
        Variant v = prev->Value;
        // When the path is built as it first runs, a Variant that an element, a character
        // or a property gives is read now: its stored value says nothing. Paths through a
        // call are not run twice for this.
        bool readable = ReadableWithoutCalls(*d);
        // One part alone is a variable, whose stored value was read above; longer paths have to be
        // evaluated to learn what the last part holds now.
        if (AtRunTime && (VarIsNull(v) || VarIsEmpty(v)) && d->ItemCount() > 1 && readable) {
          d->ResolveType();
          v = d->GetValue();
        }
        // At run time the path cannot be put off once more, so a missing object becomes an error
        // here.
        if (AtRunTime && (VarIsNull(v) || VarIsEmpty(v))) {
          if (readable) throw EfsScriptError(Format("Cannot reach '%s' of a nil object", {text}));
          throw EfsScriptError(Format("Cannot reach '%s' of a call's Variant result: keep the result in a variable first", {text}));
        }
        // While compiling, an empty Variant says nothing about its members. The whole path is kept
        // as XML and returned unfinished, without argument checks.
        if (VarIsNull(v) || VarIsEmpty(v)) {
          d->ResolveType();
          d->LateBindingXML = std::make_unique<TfsXMLItem>();
          d->LateBindingXML->Assign(Node);
          return d;
        }
        if (VarIsStr(v)) {
          typ = fvtString;
        } else if (VarIsArray(v)) {
          if (text != "[") throw EfsScriptError(SIndexRequired);
          // An array in a Variant has no helper with its bounds, so the script's general one is
          // used.
          ref = Prog->Find("__ArrayHelper");
        } else if (TObject* obj = VarIsObject(v) ? v.AsObject() : nullptr) {
          // From the first automation object on, the rest of the path is resolved by name through
          // helpers, without class look-ups.
          if (fsIsAutomationObject(obj)) {
            olePath = true;
            TfsDesignatorItem* item = d->AddItem();
            item->SourcePos = c->Prop("pos");
            auto* ole = new TfsOLEHelper(text);
            Prog->PutItem(HiddenName("ole"), ole);
            item->Ref = ole;
            continue;
          }
          typ = fvtClass;
          typeName = obj->ClassName();
          prev->TypeName = typeName;
        } else {
          throw EfsScriptError(SClassRequired);
        }
      }
      if (ref == nullptr) {
        if (typ == fvtString) {
          if (text != "[") throw EfsScriptError(SStringError);
          ref = Prog->Find("__StringHelper");
        } else if (typ == fvtClass) {
          TfsClassVariable* cls = LookupClass(typeName);
          // A bracket directly after an object means its default property. The flag is set at
          // once, as its bracket is this one.
          if (text == "[") {
            if (cls->DefProperty == nullptr) throw EfsScriptError(Format(SClassError, {typeName}));
            TfsDesignatorItem* item = d->AddItem();
            item->SourcePos = c->Prop("pos");
            item->Ref = cls->DefProperty;
            item->Flag = true;
            continue;
          }
          ref = cls->FindMember(text);
          if (ref == nullptr) throw EfsScriptError(ErrorAt(SIdUndeclared, text));
        } else if (typ == fvtArray) {
          // A declared array has the helper that BuildVariable made, with its dimensions and
          // element type.
          ref = prev->RefItem != nullptr ? prev->RefItem : Prog->Find("__ArrayHelper");
        } else {
          throw EfsScriptError(SArrayRequired);
        }
      }
      TfsDesignatorItem* item = d->AddItem();
      item->SourcePos = c->Prop("pos");
      item->Ref = ref;
    }
  }
  if (d->ItemCount() == 0) throw EfsScriptError(SVarRequired);
  if (Mode == 2) {
    TfsCustomVariable* last = d->Items(d->ItemCount() - 1)->Ref;
    // Just an object, or a Variant that can hold one, can be freed.
    if (last->Typ != fvtClass && last->Typ != fvtVariant) throw EfsScriptError(SClassRequired);
    TfsClassVariable* obj = LookupClass("TObject");
    TfsDesignatorItem* item = d->AddItem();
    item->Ref = obj->FindMember("Free");
    if (item->Ref == nullptr) throw EfsScriptError(ErrorAt(SIdUndeclared, "Free"));
  }
  d->ResolveType();
  std::unique_ptr<TfsDesignator> r;
  // Simple variables, strings and arrays get a designator class of their own in place of the
  // general one, chosen by the kind that ResolveType found. TakeOver passes on the parts, so the
  // argument checks below work on the final object.
  switch (d->Kind) {
    case dkVariable: r = std::make_unique<TfsVariableDesignator>(Prog); break;
    case dkStringArray: r = std::make_unique<TfsStringDesignator>(Prog); break;
    case dkArray: r = std::make_unique<TfsArrayDesignator>(Prog); break;
    default: break;
  }
  if (r) {
    r->TakeOver(*d);
    d = std::move(r);
  }
  // Automation parts have no declared parameters to check against.
  if (olePath) return d;
  for (int i = 0; i < d->ItemCount(); ++i) {
    TfsDesignatorItem* item = d->Items(i);
    TfsCustomVariable* ref = item->Ref;
    if (!item->SourcePos.empty()) FErrorPos = item->SourcePos;
    // The number of arguments as written is kept, since the list grows below. With three
    // parameters, one of them optional, a call with two arguments passes and the third is filled
    // from DefValue; one argument is too few and four are too many.
    int nargs = static_cast<int>(item->Args.size());
    if (nargs < ref->RequiredParamCount()) throw EfsScriptError(SNotEnoughParams);
    if (nargs > ref->Count()) throw EfsScriptError(STooManyParams);
    for (int j = nargs; j < ref->Count(); ++j) {
      auto e = std::make_unique<TfsExpression>(Prog);
      e->AddConstOperand(ref->Params(j)->DefValue);
      e->CloseTree();
      item->Args.push_back(std::move(e));
    }
    // Just the written arguments are checked; the defaults were checked when the parameter was
    // declared. The error position moves to the argument concerned.
    for (int j = 0; j < nargs; ++j) {
      String p = item->Args[static_cast<std::size_t>(j)]->SourcePos;
      if (!p.empty()) FErrorPos = p;
      CheckAssignable(ref->Params(j), item->Args[static_cast<std::size_t>(j)].get());
    }
  }
  return d;
}
