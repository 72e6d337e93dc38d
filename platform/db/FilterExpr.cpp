/*
 * Turns a filter text into a tree of nodes and tests rows against it. The constructor's parser
 * reads one token at a time and builds the tree by recursive descent, failing by exception, so an
 * object that exists holds a well-formed tree, or none for a blank text. Bind then writes a column
 * index into the field nodes, and Evaluate walks the tree for one row. Bind has to come before
 * Evaluate: an unbound field reads as Null. Evaluate changes nothing in the tree, so one bound
 * filter serves row after row.
 */
#include "platform/db/FilterExpr.h"

#include <cctype>
#include <charconv>

#include "platform/db/DB.h"

namespace {

// Word is a reserved word; Name is a field name, whether bare, bracketed or in double quotes.
enum class TTok { End, Name, Text, Number, Date, LParen, RParen, Comma, Op, Word };

struct TToken {
  TTok Kind = TTok::End;
  String Text;  // names, texts, numbers, operators; words upper-cased
  // Byte offset where the token starts, after the blanks before it; error messages quote the text
  // from here.
  std::size_t Pos = 0;
};

String UpperAscii(String s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Only the last run wildcard is remembered, so no recursion is needed. For "abcb" against "%b" the
// b at index 1 matches first, but text is left over, so the run is stretched and the b at index 3
// ends the match.
bool LikeAt(const std::u32string& t, std::size_t ti, const std::u32string& p, std::size_t pi) {
  // Iterative matching with backtracking to the last run wildcard.
  std::size_t starP = std::u32string::npos, starT = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == U'_' || p[pi] == U'?' || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (pi < p.size() && (p[pi] == U'%' || p[pi] == U'*')) {
      starP = pi++;
      starT = ti;
    } else if (starP != std::u32string::npos) {
      // The run wildcard takes one more character of the text, and the pattern restarts just
      // behind it.
      pi = starP + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  while (pi < p.size() && (p[pi] == U'%' || p[pi] == U'*')) ++pi;
  // The text is used up here; the match holds only if nothing but run wildcards was left in the
  // pattern.
  return pi == p.size();
}

}  // namespace

// Both sides are decoded with the same flag and compared as code points, so _ takes one whole
// character even where UTF-8 needs several bytes.
bool DbLikeMatch(const String& text, const String& pattern, bool caseInsensitive) {
  return LikeAt(DbDecodeText(text, caseInsensitive), 0, DbDecodeText(pattern, caseInsensitive), 0);
}

// The order of Kids is fixed by the parser and relied on by Eval: Not and IsNull have one, And,
// Or, Compare and Like have left and right, Between has value, low, high, and In has the value
// first and its list after it.
struct TFilterExpression::TNode {
  enum Kind { And, Or, Not, Compare, Like, Between, In, IsNull, Field, Const } K;
  String Op;         // Compare: = <> < <= > >=
  String Name;       // Field
  int Column = -1;   // Field, once bound
  TDbValue Value;    // Const
  std::vector<std::unique_ptr<TNode>> Kids;
};

namespace {

using TNode = TFilterExpression::TNode;

// Cur is always the next token not yet used. Each Parse method starts with Cur on its first token
// and leaves it on the first token behind its part.
class TParser {
public:
  explicit TParser(const String& s) : S(s) { Advance(); }

  std::unique_ptr<TNode> Parse() {
    // A blank text gives no tree, which Evaluate takes as a filter that every row passes.
    if (Cur.Kind == TTok::End) return nullptr;
    auto n = ParseOr();
    // A complete expression must use up the text: in "A = 1 B = 2" the name B is left over and
    // raises the error.
    if (Cur.Kind != TTok::End) DatabaseError(SDb::FilterSyntax);
    return n;
  }

private:
  [[noreturn]] void Fail() {
    String near = Cur.Kind == TTok::End ? String("end of text") : "'" + S.substr(Cur.Pos, 20) + "'";
    DatabaseError("Syntax error in filter expression near " + near);
  }

  void Advance() {
    // An alias of P, so moving i moves the parser's position for the next call.
    std::size_t& i = P;
    while (i < S.size() && std::isspace(static_cast<unsigned char>(S[i]))) ++i;
    // Starting from an empty token makes the end of the text come out as End, however often
    // Advance is called there.
    Cur = TToken{};
    Cur.Pos = i;
    if (i >= S.size()) return;
    char c = S[i];
    if (c == '(') { Cur.Kind = TTok::LParen; ++i; return; }
    if (c == ')') { Cur.Kind = TTok::RParen; ++i; return; }
    if (c == ',') { Cur.Kind = TTok::Comma; ++i; return; }
    if (c == '\'') {
      Cur.Kind = TTok::Text;
      ++i;
      for (;;) {
        if (i >= S.size()) DatabaseError("Unterminated text in filter expression");
        if (S[i] == '\'') {
          // Must be tested before the quote is taken as the closing one: 'it''s' gives it's.
          if (i + 1 < S.size() && S[i + 1] == '\'') { Cur.Text += '\''; i += 2; continue; }
          ++i;
          break;
        }
        Cur.Text += S[i++];
      }
      return;
    }
    // Names in brackets or quotes skip the keyword test below, so [AND] is a field name. The first
    // closing character ends the name.
    if (c == '[' || c == '"') {
      char close = c == '[' ? ']' : '"';
      auto e = S.find(close, i + 1);
      if (e == String::npos) DatabaseError("Unterminated field name in filter expression");
      Cur.Kind = TTok::Name;
      Cur.Text = S.substr(i + 1, e - i - 1);
      i = e + 1;
      return;
    }
    if (c == '#') {
      auto e = S.find('#', i + 1);
      if (e == String::npos) DatabaseError("Unterminated date in filter expression");
      Cur.Kind = TTok::Date;
      Cur.Text = S.substr(i + 1, e - i - 1);
      i = e + 1;
      return;
    }
    // A minus sign directly before a digit or a point belongs to the number, as in "F > -5"; the
    // language has no arithmetic.
    if (std::isdigit(static_cast<unsigned char>(c)) || ((c == '-' || c == '.') && i + 1 < S.size() && (std::isdigit(static_cast<unsigned char>(S[i + 1])) || S[i + 1] == '.'))) {
      std::size_t j = i + 1;
      // This scan is loose and also takes "1.2.3" as one token; ParseOperand rejects what does not
      // convert as a whole.
      while (j < S.size() && (std::isdigit(static_cast<unsigned char>(S[j])) || S[j] == '.' ||
                              ((S[j] == 'E' || S[j] == 'e') && j + 1 < S.size()) ||
                              ((S[j] == '-' || S[j] == '+') && (S[j - 1] == 'E' || S[j - 1] == 'e'))))
        ++j;
      Cur.Kind = TTok::Number;
      Cur.Text = S.substr(i, j - i);
      i = j;
      return;
    }
    // Points stay inside a bare name, so "T.Code" is one token, and bytes from 0x80 up keep UTF-8
    // names whole.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
      std::size_t j = i;
      while (j < S.size() && (std::isalnum(static_cast<unsigned char>(S[j])) || S[j] == '_' || S[j] == '.' ||
                              static_cast<unsigned char>(S[j]) >= 0x80))
        ++j;
      String w = S.substr(i, j - i);
      String u = UpperAscii(w);
      static const char* words[] = {"AND", "OR", "NOT", "LIKE", "BETWEEN", "IN", "IS", "NULL", "TRUE", "FALSE"};
      Cur.Kind = TTok::Name;
      Cur.Text = w;
      // Keywords are matched in any case and stored in upper case, which IsWord relies on; other
      // names keep their own spelling for the resolver.
      for (const char* k : words)
        if (u == k) { Cur.Kind = TTok::Word; Cur.Text = u; }
      i = j;
      return;
    }
    // The two-character operators stand first; otherwise "<=" would be read as "<" followed by
    // "=".
    static const char* ops[] = {"<>", "<=", ">=", "!=", "=", "<", ">"};
    for (const char* op : ops) {
      if (S.compare(i, std::char_traits<char>::length(op), op) == 0) {
        Cur.Kind = TTok::Op;
        Cur.Text = op;
        // One spelling for inequality, so the later steps test for "<>" alone.
        if (Cur.Text == "!=") Cur.Text = "<>";
        i += std::char_traits<char>::length(op);
        return;
      }
    }
    Fail();
  }

  bool IsWord(const char* w) const { return Cur.Kind == TTok::Word && Cur.Text == w; }

  static std::unique_ptr<TNode> Make(TNode::Kind k) {
    auto n = std::make_unique<TNode>();
    n->K = k;
    return n;
  }

  // OR binds weakest because its sides are whole AND chains: "A OR B AND C" becomes Or(A, And(B,
  // C)). Chains grow to the left.
  std::unique_ptr<TNode> ParseOr() {
    auto left = ParseAnd();
    while (IsWord("OR")) {
      Advance();
      auto n = Make(TNode::Or);
      n->Kids.push_back(std::move(left));
      n->Kids.push_back(ParseAnd());
      left = std::move(n);
    }
    return left;
  }

  std::unique_ptr<TNode> ParseAnd() {
    auto left = ParseNot();
    while (IsWord("AND")) {
      Advance();
      auto n = Make(TNode::And);
      n->Kids.push_back(std::move(left));
      n->Kids.push_back(ParseNot());
      left = std::move(n);
    }
    return left;
  }

  // NOT binds tighter than AND but takes in a whole condition: "NOT A = 1 AND B = 2" becomes
  // And(Not(A = 1), B = 2).
  std::unique_ptr<TNode> ParseNot() {
    if (IsWord("NOT")) {
      Advance();
      auto n = Make(TNode::Not);
      n->Kids.push_back(ParseNot());
      return n;
    }
    if (Cur.Kind == TTok::LParen) {
      // A parenthesised expression, unless it is the value list of nothing (not allowed here).
      Advance();
      // Parentheses hold a whole expression, not an operand, so "(A) = 1" ends in a syntax error
      // at the "=".
      auto inner = ParseOr();
      if (Cur.Kind != TTok::RParen) Fail();
      Advance();
      return inner;
    }
    return ParseCondition();
  }

  // The node starts as a Null constant and turns into a field only for a name. The token is left
  // in place until the end, so that Fail can still quote it.
  std::unique_ptr<TNode> ParseOperand() {
    auto n = Make(TNode::Const);
    switch (Cur.Kind) {
      case TTok::Name:
        n->K = TNode::Field;
        n->Name = Cur.Text;
        break;
      case TTok::Text: n->Value = TDbValue::Text(Cur.Text); break;
      case TTok::Number: {
        std::int64_t i;
        const char* b = Cur.Text.data();
        const char* e = b + Cur.Text.size();
        auto r = std::from_chars(b, e, i);
        // The integer must use the whole token. "5" stays an integer, while "5.0", or a number too
        // large for 64 bits, goes on to be read as a float.
        if (r.ec == std::errc() && r.ptr == e) {
          n->Value = TDbValue::Integer(i);
        } else {
          double d;
          auto rd = std::from_chars(b, e, d);
          if (rd.ec != std::errc() || rd.ptr != e) Fail();
          n->Value = TDbValue::Float(d);
        }
        break;
      }
      case TTok::Date: {
        TDateTime d;
        if (!TryIsoToDateTime(Cur.Text, d)) DatabaseError("'" + Cur.Text + "' is not a valid date");
        n->Value = TDbValue::DateTime(d);
        break;
      }
      case TTok::Word:
        if (Cur.Text == "TRUE") n->Value = TDbValue::Boolean(true);
        else if (Cur.Text == "FALSE") n->Value = TDbValue::Boolean(false);
        else if (Cur.Text == "NULL") n->Value = TDbValue();
        else Fail();
        break;
      default:
        Fail();
    }
    Advance();
    return n;
  }

  std::unique_ptr<TNode> ParseCondition() {
    auto left = ParseOperand();
    bool negate = false;
    if (IsWord("IS")) {
      Advance();
      if (IsWord("NOT")) { negate = true; Advance(); }
      if (!IsWord("NULL")) Fail();
      Advance();
      auto n = Make(TNode::IsNull);
      n->Kids.push_back(std::move(left));
      return Negated(std::move(n), negate);
    }
    if (IsWord("NOT")) {
      negate = true;
      Advance();
      // Behind an operand, NOT can only introduce one of these three tests.
      if (!IsWord("LIKE") && !IsWord("BETWEEN") && !IsWord("IN")) Fail();
    }
    if (IsWord("LIKE")) {
      Advance();
      auto n = Make(TNode::Like);
      n->Kids.push_back(std::move(left));
      n->Kids.push_back(ParseOperand());
      return Negated(std::move(n), negate);
    }
    if (IsWord("BETWEEN")) {
      Advance();
      auto n = Make(TNode::Between);
      n->Kids.push_back(std::move(left));
      n->Kids.push_back(ParseOperand());
      // This AND is part of the range and is used up here, before ParseAnd can see it: in "A
      // BETWEEN 1 AND 5 AND B = 2" only the second AND joins conditions.
      if (!IsWord("AND")) Fail();
      Advance();
      n->Kids.push_back(ParseOperand());
      return Negated(std::move(n), negate);
    }
    if (IsWord("IN")) {
      Advance();
      if (Cur.Kind != TTok::LParen) Fail();
      Advance();
      auto n = Make(TNode::In);
      n->Kids.push_back(std::move(left));
      for (;;) {
        // An operand is read before any closing parenthesis is looked for, so an empty list and a
        // trailing comma are both errors.
        n->Kids.push_back(ParseOperand());
        if (Cur.Kind == TTok::Comma) { Advance(); continue; }
        if (Cur.Kind != TTok::RParen) Fail();
        Advance();
        break;
      }
      return Negated(std::move(n), negate);
    }
    if (Cur.Kind != TTok::Op) {
      // A lone boolean field or constant.
      auto n = Make(TNode::Compare);
      // "Active" alone is stored as "Active = True", so Eval meets an ordinary comparison.
      n->Op = "=";
      n->Kids.push_back(std::move(left));
      auto t = Make(TNode::Const);
      t->Value = TDbValue::Boolean(true);
      n->Kids.push_back(std::move(t));
      return n;
    }
    String op = Cur.Text;
    Advance();
    auto right = ParseOperand();
    // "F = NULL" and "F <> NULL" are the null tests.
    if ((op == "=" || op == "<>") && right->K == TNode::Const && right->Value.IsNull()) {
      auto n = Make(TNode::IsNull);
      n->Kids.push_back(std::move(left));
      return Negated(std::move(n), op == "<>");
    }
    auto n = Make(TNode::Compare);
    n->Op = op;
    n->Kids.push_back(std::move(left));
    n->Kids.push_back(std::move(right));
    return n;
  }

  // Negation is a plain Not around the test, with no third "unknown" result. IN is false for a
  // Null field, so NOT IN is true for it.
  static std::unique_ptr<TNode> Negated(std::unique_ptr<TNode> n, bool negate) {
    if (!negate) return n;
    auto m = Make(TNode::Not);
    m->Kids.push_back(std::move(n));
    return m;
  }

  // Only a reference: the text must outlive the parser.
  const String& S;
  std::size_t P = 0;
  TToken Cur;
};

// Returns a reference into the row, the node or the static Null, valid only while those live. A
// field that is unbound or lies beyond the end of the row reads as Null.
const TDbValue& Operand(const TNode& n, const std::vector<TDbValue>& row) {
  static const TDbValue null;
  if (n.K == TNode::Field) return n.Column >= 0 && static_cast<std::size_t>(n.Column) < row.size() ? row[n.Column] : null;
  return n.Value;
}

// The text form that LIKE and the prefix match see, so a pattern for a boolean has to match "True"
// or "False", and one for a date its ISO form.
String AsText(const TDbValue& v) {
  switch (v.Kind()) {
    case TDbKind::String:
    case TDbKind::Blob: return v.Str();
    case TDbKind::Integer: return std::to_string(v.Int());
    case TDbKind::Boolean: return v.Int() ? "True" : "False";
    case TDbKind::DateTime: return DateTimeToIso(v.Dbl());
    case TDbKind::Null: return String();
    default: return DbFloatToText(v.ToDouble());
  }
}

bool Eval(const TNode& n, const std::vector<TDbValue>& row, bool ci, bool partial) {
  switch (n.K) {
    case TNode::And: return Eval(*n.Kids[0], row, ci, partial) && Eval(*n.Kids[1], row, ci, partial);
    case TNode::Or: return Eval(*n.Kids[0], row, ci, partial) || Eval(*n.Kids[1], row, ci, partial);
    case TNode::Not: return !Eval(*n.Kids[0], row, ci, partial);
    case TNode::IsNull: return Operand(*n.Kids[0], row).IsNull();
    case TNode::Like: {
      const TDbValue& a = Operand(*n.Kids[0], row);
      const TDbValue& p = Operand(*n.Kids[1], row);
      // A Null pattern matches nothing, while a Null text goes on as '', so "F LIKE '%'" holds for
      // a Null F.
      if (p.IsNull()) return false;
      return DbLikeMatch(AsText(a), AsText(p), ci);
    }
    case TNode::Between: {
      const TDbValue& a = Operand(*n.Kids[0], row);
      // Null is turned away explicitly, since in the order used by the comparison it could still
      // fall within a range. Both bounds belong to the range.
      if (a.IsNull()) return false;
      return CompareDbValues(Operand(*n.Kids[1], row), a, ci) <= 0 && CompareDbValues(a, Operand(*n.Kids[2], row), ci) <= 0;
    }
    case TNode::In: {
      const TDbValue& a = Operand(*n.Kids[0], row);
      if (a.IsNull()) return false;
      for (std::size_t k = 1; k < n.Kids.size(); ++k)
        if (CompareDbValues(a, Operand(*n.Kids[k], row), ci) == 0) return true;
      return false;
    }
    case TNode::Compare: {
      const TDbValue& a = Operand(*n.Kids[0], row);
      const TDbValue& b = Operand(*n.Kids[1], row);
      // With partial comparison, "Name = 'Sm*'" holds for "Smith". The whole text is used as a
      // LIKE pattern, so other wildcards in it work as well. A Null on the left skips this and is
      // compared in the ordinary way.
      if (partial && (n.Op == "=" || n.Op == "<>") && !a.IsNull() && b.Kind() == TDbKind::String && !b.Str().empty() &&
          b.Str().back() == '*') {
        bool match = DbLikeMatch(AsText(a), b.Str(), ci);
        return n.Op == "=" ? match : !match;
      }
      int c = CompareDbValues(a, b, ci);
      if (n.Op == "=") return c == 0;
      if (n.Op == "<>") return c != 0;
      if (n.Op == "<") return c < 0;
      if (n.Op == "<=") return c <= 0;
      if (n.Op == ">") return c > 0;
      // Only ">=" is left, as the tokenizer yields no operator beyond these six.
      return c >= 0;
    }
    case TNode::Field:
    case TNode::Const: {
      const TDbValue& a = Operand(n, row);
      return !a.IsNull() && a.ToDouble() != 0;
    }
  }
  return false;
}

// Each occurrence of a name is resolved separately, and a repeated call overwrites the earlier
// columns. If the resolver throws, the fields already visited keep their new columns.
void BindNode(TNode& n, const std::function<int(const String&)>& resolve) {
  if (n.K == TNode::Field) n.Column = resolve(n.Name);
  for (auto& k : n.Kids) BindNode(*k, resolve);
}

}  // namespace

// The parser lives only for this initialiser, so its reference to the text does not outlast the
// call.
TFilterExpression::TFilterExpression(const String& text) : FRoot(TParser(text).Parse()) {}
// Defined here because destroying the root needs the complete TNode, which the header only
// declares.
TFilterExpression::~TFilterExpression() = default;

void TFilterExpression::Bind(const std::function<int(const String&)>& resolve) {
  if (FRoot) BindNode(*FRoot, resolve);
}

bool TFilterExpression::Evaluate(const std::vector<TDbValue>& row, bool caseInsensitive, bool partialCompare) const {
  return !FRoot || Eval(*FRoot, row, caseInsensitive, partialCompare);
}
