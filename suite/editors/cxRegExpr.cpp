/*
 * Turns the text of a regular expression into an automaton that checks input one character at a
 * time. Compile reads the source into lexems, TParser builds a tree of alternatives, groups and
 * quantified items from them, and the tree is then linked into states whose successors drive each
 * step. The automaton keeps the set of states reached so far and a history of earlier sets, so a
 * character can be taken back. With automatic insertion on, characters the expression leaves no
 * choice about are added and removed through the owner. Stepping throws until a Compile has
 * succeeded.
 */
#include "suite/editors/cxRegExpr.h"

#include <algorithm>
#include <unordered_set>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "suite/foundation/cxClasses.h"

// Resource texts of the engine: identifiers 62500 .. 62519.
namespace {
const TResStringRec scxRegExprNotAssignedSourceStream{62500, "The source stream is not assigned"};
const TResStringRec scxRegExprEmptySourceStream{62501, "The source stream is empty"};
const TResStringRec scxRegExprMissing{62502, "Missing '%s'"};
const TResStringRec scxRegExprUnnecessary{62503, "Unnecessary '%s'"};
// Reported by ParseEscape for a blank after a backslash; despite the identifier, no quantifier is
// involved.
const TResStringRec scxRegExprNotSupportQuantifier{62504, "The space character is not allowed after '\\'"};
const TResStringRec scxRegExprHexNumberExpected0{62505, "Hexadecimal number expected"};
const TResStringRec scxRegExprHexNumberExpected{62506, "Hexadecimal number expected but '%s' found"};
const TResStringRec scxRegExprIllegalSymbol{62507, "Illegal '%s'"};
const TResStringRec scxRegExprIllegalQuantifier{62508, "Illegal quantifier '%s'"};
const TResStringRec scxRegExprIncorrectParameterQuantifier{62509, "Incorrect parameter quantifier"};
const TResStringRec scxRegExprCantUseParameterQuantifier{62510, "The parameter quantifier cannot be applied here"};
const TResStringRec scxRegExprCantUsePlusQuantifier{62511, "The '+' quantifier cannot be applied here"};
const TResStringRec scxRegExprCantUseStarQuantifier{62512, "The '*' quantifier cannot be applied here"};
const TResStringRec scxRegExprEmptyAlt{62513, "The alternative should not be empty"};
const TResStringRec scxRegExprEmptyBlock{62514, "The block should not be empty"};
const TResStringRec scxRegExprIllegalIntegerValue{62515, "Illegal integer value"};
const TResStringRec scxRegExprTooBigReferenceNumber{62516, "Too big reference number"};
const TResStringRec scxRegExprCantCreateEmptyEnum{62517, "Can't create empty enumeration"};
const TResStringRec scxRegExprSubrangeOrder{62518,
    "The starting character of the subrange must be less than the finishing one"};
// Thrown as a plain Exception by CheckCompiled; it is not gathered in the error list as the source
// errors are.
const TResStringRec scxRegExprNotCompiled{62519, "Regular expression is not compiled"};

String Res(const TResStringRec& ARec) { return cxLoadResourceString(&ARec); }
String ResFmt(const TResStringRec& ARec, const String& AArg) { return Format(Res(ARec), {AArg}); }

// Lexem texts and messages are UTF-8 strings, so a single character is encoded here; FirstChar is
// the way back.
String CharText(char32_t AChar) {
  String s;
  AppendUtf8(s, AChar);
  return s;
}

// An empty text gives 0, the same result as a text that begins with a zero character.
char32_t FirstChar(const String& AText) {
  std::u32string chars = Utf8ToUtf32(AText);
  return chars.empty() ? U'\0' : chars[0];
}

// ASCII letters are folded without building a string. Other characters go through AnsiUpperCase,
// and if that gives several characters only the first one is compared.
char32_t UpperChar(char32_t AChar) {
  if (AChar < 0x80) return (AChar >= 'a' && AChar <= 'z') ? AChar - 32 : AChar;
  return FirstChar(AnsiUpperCase(CharText(AChar)));
}

// Groups nest no deeper than this, whether written as parentheses or made by quantifiers
// and counts; a deeper expression is refused rather than exhausting the stack of the
// recursive building and stepping.
constexpr int MaxGroupDepth = 200;

// Counts are expanded into copies; an expression whose copies would exceed this many
// character tests is refused.
constexpr long MaxSimpleItems = 10000;
}  // namespace

// ---------------------------------------------------------------------------------------
// Character tests.

bool TcxRegExprSymbol::TestChar(char32_t& AChar, bool ACaseInsensitive) {
  if (AChar == FChar) return true;
  // A match that differs only in case rewrites AChar to the expression's own spelling: with A in
  // the expression and a typed, the caller gets A back. A set of states hands the same variable to
  // one state after another, so those asked later see the rewritten character.
  if (ACaseInsensitive && UpperChar(AChar) == UpperChar(FChar)) {
    AChar = FChar;
    return true;
  }
  return false;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprSymbol::CopyTest() const { return std::make_unique<TcxRegExprSymbol>(FChar); }

bool TcxRegExprTimeSeparator::TestChar(char32_t& AChar, bool) {
  // The setting is read at each test, not at compile time, so a compiled expression follows a
  // later change of the separator. The cast keeps a character above 127 from being sign-extended
  // into a different code.
  return AChar == static_cast<unsigned char>(FormatSettings.TimeSeparator);
}

std::unique_ptr<TcxRegExprItem> TcxRegExprTimeSeparator::CopyTest() const {
  return std::make_unique<TcxRegExprTimeSeparator>();
}

bool TcxRegExprDateSeparator::TestChar(char32_t& AChar, bool) {
  return AChar == static_cast<unsigned char>(FormatSettings.DateSeparator);
}

std::unique_ptr<TcxRegExprItem> TcxRegExprDateSeparator::CopyTest() const {
  return std::make_unique<TcxRegExprDateSeparator>();
}

// Both ends belong to the range. The case flag is not consulted: [a-f] refuses B even when case is
// ignored.
bool TcxRegExprSubrange::TestChar(char32_t& AChar, bool) { return AChar >= FStart && AChar <= FFinish; }

std::unique_ptr<TcxRegExprItem> TcxRegExprSubrange::CopyTest() const {
  return std::make_unique<TcxRegExprSubrange>(FStart, FFinish);
}

// One matching member decides, and the comparison with FInverse turns the answer round for a
// negated class: for [^0-9], 5 is a hit and gives false, while x is no hit and gives true.
bool TcxRegExprUserEnumeration::TestChar(char32_t& AChar, bool ACaseInsensitive) {
  bool hit = false;
  for (auto& item : FItems)
    if (item->TestChar(AChar, ACaseInsensitive)) {
      hit = true;
      break;
    }
  return hit != FInverse;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprUserEnumeration::CopyTest() const {
  // An enumeration owns its member tests, so the copy needs copies of them as well.
  auto copy = std::make_unique<TcxRegExprUserEnumeration>(FInverse);
  for (auto& item : FItems) copy->Add(item->CopyTest());
  return copy;
}

bool TcxRegExprDigit::TestChar(char32_t& AChar, bool) { return (AChar >= '0' && AChar <= '9') != FInverse; }

std::unique_ptr<TcxRegExprItem> TcxRegExprDigit::CopyTest() const { return std::make_unique<TcxRegExprDigit>(FInverse); }

bool TcxRegExprIdLetter::TestChar(char32_t& AChar, bool) {
  const bool hit = (AChar >= 'a' && AChar <= 'z') || AChar == '_' || (AChar >= 'A' && AChar <= 'Z') ||
                   (AChar >= '0' && AChar <= '9');
  return hit != FInverse;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprIdLetter::CopyTest() const {
  return std::make_unique<TcxRegExprIdLetter>(FInverse);
}

// Shares its idea of a blank with the lexer: the zero character counts, the vertical tab (11) does
// not.
bool TcxRegExprSpace::TestChar(char32_t& AChar, bool) { return TcxRegExpr::IsBlankChar(AChar) != FInverse; }

std::unique_ptr<TcxRegExprItem> TcxRegExprSpace::CopyTest() const { return std::make_unique<TcxRegExprSpace>(FInverse); }

// Line breaks and the zero character are accepted too, unlike the dot of many other dialects.
bool TcxRegExprAll::TestChar(char32_t&, bool) { return true; }

std::unique_ptr<TcxRegExprItem> TcxRegExprAll::CopyTest() const { return std::make_unique<TcxRegExprAll>(); }

// ---------------------------------------------------------------------------------------
// Quantifiers.

std::unique_ptr<TcxRegExprQuantifier> TcxRegExprSimpleQuantifier::CopyQuantifier() const {
  return std::make_unique<TcxRegExprSimpleQuantifier>();
}
std::unique_ptr<TcxRegExprQuantifier> TcxRegExprQuestionQuantifier::CopyQuantifier() const {
  return std::make_unique<TcxRegExprQuestionQuantifier>();
}
std::unique_ptr<TcxRegExprQuantifier> TcxRegExprStarQuantifier::CopyQuantifier() const {
  return std::make_unique<TcxRegExprStarQuantifier>();
}
std::unique_ptr<TcxRegExprQuantifier> TcxRegExprPlusQuantifier::CopyQuantifier() const {
  return std::make_unique<TcxRegExprPlusQuantifier>();
}

// ---------------------------------------------------------------------------------------
// States.

void TcxRegExprStates::MergeStates(const TcxRegExprStates& AStates) {
  // Duplicates are not filtered here. The collecting passes drop them by their marks when
  // successors are walked.
  FStates.insert(FStates.end(), AStates.FStates.begin(), AStates.FStates.end());
}

// Only simple states carry the final flag; block states are skipped by the cast.
bool TcxRegExprStates::AnyFinal() const {
  for (auto* state : FStates)
    if (auto* simple = dynamic_cast<TcxRegExprSimpleState*>(state); simple && simple->Final()) return true;
  return false;
}

TcxRegExprStates TcxRegExprStates::AcceptChar(char32_t& AChar, bool ACaseInsensitive) const {
  TcxRegExprStates result;
  // One mark serves the whole set, so a successor shared by two current states enters the result
  // once. A fresh mark per state would let duplicates in and make the sets grow with each step.
  const unsigned mark = TcxRegExprState::NewMark();
  for (auto* state : FStates) state->CollectAcceptBySuccessors(AChar, ACaseInsensitive, mark, result);
  return result;
}

// The states that could come next, whatever the character; InsertForced and RemoveForced use this
// to see whether there is a choice at all.
TcxRegExprStates TcxRegExprStates::NextEntryStates() const {
  TcxRegExprStates result;
  const unsigned mark = TcxRegExprState::NewMark();
  for (auto* state : FStates) state->CollectNextEntry(mark, result);
  return result;
}

// True when each state of the set tests for one and the same fixed character; AChar is written
// only then. An empty set gives false, and so does the start state, which has no test.
bool TcxRegExprStates::IsSingleLiteral(char32_t& AChar) const {
  if (FStates.empty()) return false;
  bool first = true;
  char32_t c = 0;
  for (auto* state : FStates) {
    auto* simple = dynamic_cast<TcxRegExprSimpleState*>(state);
    if (!simple || !simple->Test()) return false;
    char32_t own;
    // Separators count as fixed characters with their current setting. A class does not, even with
    // a single member: [a] is never treated as forced.
    if (auto* symbol = dynamic_cast<TcxRegExprSymbol*>(simple->Test()))
      own = symbol->Char();
    else if (dynamic_cast<TcxRegExprTimeSeparator*>(simple->Test()))
      own = static_cast<unsigned char>(FormatSettings.TimeSeparator);
    else if (dynamic_cast<TcxRegExprDateSeparator*>(simple->Test()))
      own = static_cast<unsigned char>(FormatSettings.DateSeparator);
    else
      return false;
    if (first) {
      c = own;
      first = false;
    } else if (own != c) {
      return false;
    }
  }
  AChar = c;
  return true;
}

// Each pass over the states takes a new number, so no state needs its mark cleared afterwards. The
// counter is shared by all automatons.
unsigned TcxRegExprState::NewMark() {
  static unsigned mark = 0;
  if (++mark == 0) ++mark;  // 0 is the mark of a state no pass has seen
  return mark;
}

// Adds the state at most once per pass; the mark is what keeps a result free of duplicates.
void TcxRegExprState::Take(unsigned AMark, TcxRegExprStates& AResult) {
  if (FMark == AMark) return;
  FMark = AMark;
  AResult.AddState(this);
}

TcxRegExprStates TcxRegExprState::AcceptChar(char32_t& AChar, bool ACaseInsensitive) {
  TcxRegExprStates result;
  CollectAccept(AChar, ACaseInsensitive, NewMark(), result);
  return result;
}

// Copies of states carry no successors. Links point into the tree a state belongs to, so they have
// to be built anew for the copy.
std::unique_ptr<TcxRegExprState> TcxRegExprState::CopyState() const { return std::make_unique<TcxRegExprState>(); }

TcxRegExprStates TcxRegExprState::EntryStates() {
  TcxRegExprStates result;
  CollectEntry(NewMark(), result);
  return result;
}

TcxRegExprStates TcxRegExprState::NextEntryStates() {
  TcxRegExprStates result;
  CollectNextEntry(NewMark(), result);
  return result;
}

TcxRegExprStates TcxRegExprState::AcceptBySuccessors(char32_t& AChar, bool ACaseInsensitive) {
  TcxRegExprStates result;
  CollectAcceptBySuccessors(AChar, ACaseInsensitive, NewMark(), result);
  return result;
}

// A plain state accepts nothing. Simple states override this with their test, block states by
// asking what lies behind them.
void TcxRegExprState::CollectAccept(char32_t&, bool, unsigned, TcxRegExprStates&) {}

void TcxRegExprState::CollectEntry(unsigned AMark, TcxRegExprStates& AResult) { Take(AMark, AResult); }

// Asks the states after this one, not this one itself: a state in the current set has already
// consumed its character.
void TcxRegExprState::CollectAcceptBySuccessors(char32_t& AChar, bool ACaseInsensitive, unsigned AMark,
                                                TcxRegExprStates& AResult) {
  for (int i = 0; i < FSuccessors.StateCount(); ++i)
    FSuccessors.StateAt(i)->CollectAccept(AChar, ACaseInsensitive, AMark, AResult);
}

void TcxRegExprState::CollectNextEntry(unsigned AMark, TcxRegExprStates& AResult) {
  for (int i = 0; i < FSuccessors.StateCount(); ++i) FSuccessors.StateAt(i)->CollectEntry(AMark, AResult);
}

// A refusal leaves the mark unset, so a state reached again by another route in the same pass is
// tested again.
void TcxRegExprSimpleState::CollectAccept(char32_t& AChar, bool ACaseInsensitive, unsigned AMark,
                                          TcxRegExprStates& AResult) {
  if (FMark == AMark) return;  // taken in this pass already
  if (FTest && FTest->TestChar(AChar, ACaseInsensitive)) Take(AMark, AResult);
}

std::unique_ptr<TcxRegExprState> TcxRegExprSimpleState::CopyState() const {
  auto copy = std::make_unique<TcxRegExprSimpleState>(FTest ? FTest->CopyTest() : nullptr);
  copy->SetFinal(FFinal);
  return copy;
}

// A block state reads no character and passes the question on to its successors. It marks itself
// first, so a group reached by several routes is walked once and a ring of block states cannot
// recurse without end.
void TcxRegExprBlockState::CollectAccept(char32_t& AChar, bool ACaseInsensitive, unsigned AMark,
                                         TcxRegExprStates& AResult) {
  if (FMark == AMark) return;
  FMark = AMark;
  CollectAcceptBySuccessors(AChar, ACaseInsensitive, AMark, AResult);
}

// Block states do not appear in the result, only the simple states behind them. That is why
// IsSingleLiteral can look at tests directly.
void TcxRegExprBlockState::CollectEntry(unsigned AMark, TcxRegExprStates& AResult) {
  if (FMark == AMark) return;
  FMark = AMark;
  CollectNextEntry(AMark, AResult);
}

std::unique_ptr<TcxRegExprState> TcxRegExprBlockState::CopyState() const {
  return std::make_unique<TcxRegExprBlockState>();
}

// ---------------------------------------------------------------------------------------
// Parse tree.

TcxRegExprParserItem::TcxRegExprParserItem(std::unique_ptr<TcxRegExprQuantifier> AQuantifier)
    : FQuantifier(AQuantifier ? std::move(AQuantifier) : std::make_unique<TcxRegExprSimpleQuantifier>()) {}

// Having no quantifier is stored as a simple quantifier object, put in by the constructor, so
// FQuantifier is not null and can be copied and asked without a check.
bool TcxRegExprParserItem::HasNoQuantifier() const {
  return dynamic_cast<const TcxRegExprSimpleQuantifier*>(FQuantifier.get()) != nullptr;
}

// A null argument is ignored and the old quantifier kept, so FQuantifier stays set.
void TcxRegExprParserItem::ReplaceQuantifier(std::unique_ptr<TcxRegExprQuantifier> AQuantifier) {
  if (AQuantifier) FQuantifier = std::move(AQuantifier);
}

TcxRegExprParserSimpleItem::TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprItem> ATest,
                                                       std::unique_ptr<TcxRegExprQuantifier> AQuantifier)
    : TcxRegExprParserItem(std::move(AQuantifier)), FState(std::make_unique<TcxRegExprSimpleState>(std::move(ATest))) {}

// The copy gets a fresh state without links. Copies therefore have to be made during parsing,
// before BuildTransitions runs over the finished tree.
std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserSimpleItem::CopyItem() const {
  return std::make_unique<TcxRegExprParserSimpleItem>(FState->Test() ? FState->Test()->CopyTest() : nullptr,
                                                      FQuantifier->CopyQuantifier());
}

String TcxRegExprParserSimpleItem::DumpText() const { return "item --> " + FQuantifier->QuantifierText() + "\r\n"; }

// The alternative must hold an item; the callers in TParser check ItemCount first.
std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserAlt::ExtractLastItem() {
  auto item = std::move(FItems.back());
  FItems.pop_back();
  return item;
}

// An alternative without items gives true. This matters for a{0}, which becomes a group with one
// empty alternative that has to be passed straight through.
bool TcxRegExprParserAlt::AllItemsMayBeAbsent() const {
  for (auto& item : FItems)
    if (!item->ItemMayBeAbsent()) return false;
  return true;
}

bool TcxRegExprParserAlt::AllItemsCanBeEmpty() const {
  for (auto& item : FItems)
    if (!item->CanBeEmpty()) return false;
  return true;
}

// Collects the entries a match of this alternative can begin with: for a?bc these are a and b,
// because a may be left out and b may not.
TcxRegExprStates TcxRegExprParserAlt::FirstStates() const {
  TcxRegExprStates result;
  for (auto& item : FItems) {
    result.AddState(item->EntryState());
    if (!item->ItemMayBeAbsent()) break;
  }
  return result;
}

void TcxRegExprParserAlt::BuildTransitions() {
  const std::size_t n = FItems.size();
  for (std::size_t i = 0; i < n; ++i) {
    TcxRegExprParserItem* item = FItems[i].get();
    // Links the item to the next one and, past each item that may be absent, to the one after it.
    // For ab?c, a gets b and c as successors and b gets c.
    for (std::size_t j = i + 1; j < n; ++j) {
      item->ExitState()->AddSuccessor(FItems[j]->EntryState());
      if (!FItems[j]->ItemMayBeAbsent()) break;
    }
    // Repetition is a link from the exit back to the item's own entry, so a group starts again
    // with any of its alternatives.
    if (item->ItemMayRepeat()) item->ExitState()->AddSuccessor(item->EntryState());
    // Only groups have inner items to link; this recursion is one reason for the limit on nesting.
    if (auto* block = dynamic_cast<TcxRegExprParserBlockItem*>(item)) block->BuildInnerTransitions();
  }
}

void TcxRegExprParserAlt::MarkFinalItems() {
  // Walks back from the end over the items that may be absent: in ab?c*, a match may end after c,
  // b or a, so all three are marked. In ab it stops at b.
  for (std::size_t i = FItems.size(); i-- > 0;) {
    FItems[i]->MarkFinal();
    if (!FItems[i]->ItemMayBeAbsent()) break;
  }
}

// The same walk as MarkFinalItems, but it links to the exit of the surrounding group, from where
// the outer alternative's links continue.
void TcxRegExprParserAlt::LinkTrailingItems(TcxRegExprState* AExit) {
  for (std::size_t i = FItems.size(); i-- > 0;) {
    FItems[i]->ExitState()->AddSuccessor(AExit);
    if (!FItems[i]->ItemMayBeAbsent()) break;
  }
}

std::unique_ptr<TcxRegExprParserAlt> TcxRegExprParserAlt::CopyAlt() const {
  auto copy = std::make_unique<TcxRegExprParserAlt>();
  for (auto& item : FItems) copy->AddItem(item->CopyItem());
  return copy;
}

String TcxRegExprParserAlt::DumpText() const {
  String s = "<Start_Alt>\r\n";
  for (auto& item : FItems) s += item->DumpText();
  return s + "<Finish_Alt>\r\n";
}

TcxRegExprParserAlt* TcxRegExprParserAlts::AddAlt() {
  FAlts.push_back(std::make_unique<TcxRegExprParserAlt>());
  return FAlts.back().get();
}

TcxRegExprStates TcxRegExprParserAlts::FirstStates() const {
  TcxRegExprStates result;
  for (auto& alt : FAlts) result.MergeStates(alt->FirstStates());
  return result;
}

std::unique_ptr<TcxRegExprParserAlts> TcxRegExprParserAlts::CopyAlts() const {
  auto copy = std::make_unique<TcxRegExprParserAlts>();
  for (auto& alt : FAlts) copy->FAlts.push_back(alt->CopyAlt());
  return copy;
}

TcxRegExprParserBlockItem::TcxRegExprParserBlockItem(std::unique_ptr<TcxRegExprQuantifier> AQuantifier,
                                                     std::unique_ptr<TcxRegExprParserAlts> AAlts)
    : TcxRegExprParserItem(std::move(AQuantifier)),
      FEntry(std::make_unique<TcxRegExprBlockState>()),
      FExit(std::make_unique<TcxRegExprBlockState>()),
      FAlts(AAlts ? std::move(AAlts) : std::make_unique<TcxRegExprParserAlts>()) {}

// Looks at the group's own quantifier and then inside it: (a?b*) has no quantifier of its own and
// can still match nothing. The parser uses this to refuse repeating such an item.
bool TcxRegExprParserBlockItem::CanBeEmpty() const {
  if (ItemMayBeAbsent()) return true;
  for (int i = 0; i < FAlts->AltCount(); ++i)
    if (FAlts->AltAt(i)->AllItemsCanBeEmpty()) return true;
  return false;
}

std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserBlockItem::CopyItem() const {
  return std::make_unique<TcxRegExprParserBlockItem>(FQuantifier->CopyQuantifier(), FAlts->CopyAlts());
}

String TcxRegExprParserBlockItem::DumpText() const {
  String s = "<Start_Block>\r\n";
  for (int i = 0; i < FAlts->AltCount(); ++i) s += FAlts->AltAt(i)->DumpText();
  return s + "<Finish_Block> --> " + FQuantifier->QuantifierText() + "\r\n";
}

// The flag goes to the last items inside, since the group's own entry and exit states cannot be
// final.
void TcxRegExprParserBlockItem::MarkFinal() {
  for (int i = 0; i < FAlts->AltCount(); ++i) FAlts->AltAt(i)->MarkFinalItems();
}

void TcxRegExprParserBlockItem::BuildInnerTransitions() {
  // The entry leads to the first items of each alternative. The exit gets its successors from
  // outside, from BuildTransitions or LinkTrailingItems of the alternative that holds this group.
  FEntry->AddSuccessors(FAlts->FirstStates());
  for (int i = 0; i < FAlts->AltCount(); ++i)
    if (FAlts->AltAt(i)->AllItemsMayBeAbsent()) {
      // One direct link is enough however many alternatives can be skipped, hence the break.
      FEntry->AddSuccessor(FExit.get());
      break;
    }
  for (int i = 0; i < FAlts->AltCount(); ++i) FAlts->AltAt(i)->BuildTransitions();
  for (int i = 0; i < FAlts->AltCount(); ++i) FAlts->AltAt(i)->LinkTrailingItems(FExit.get());
}

// ---------------------------------------------------------------------------------------
// Automaton.

TcxRegExprAutomat::TcxRegExprAutomat(std::unique_ptr<TcxRegExprParserAlts> ATree, TcxRegExpr* AOwner)
    : FTree(std::move(ATree)), FStartState(std::make_unique<TcxRegExprSimpleState>(nullptr)), FOwner(AOwner) {
  // The start state has no test, so it cannot accept a character; it only stands before the first
  // items. The tree is kept by the automaton because the sets hold bare pointers to its states.
  FStartState->AddSuccessors(FTree->FirstStates());
  // If an alternative may be left out whole, as in a*, empty input is already complete.
  for (int i = 0; i < FTree->AltCount(); ++i)
    if (FTree->AltAt(i)->AllItemsMayBeAbsent()) FStartState->SetFinal(true);
  FCurrent.AddState(FStartState.get());
}

TcxRegExprAutomat::~TcxRegExprAutomat() = default;

// Moves the whole set forward by one character. A refused character leaves the current set and the
// history as they were.
bool TcxRegExprAutomat::Step(char32_t& AChar, bool ACaseInsensitive) {
  TcxRegExprStates next = FCurrent.AcceptChar(AChar, ACaseInsensitive);
  if (next.StateCount() == 0) return false;
  // The old set is moved into the history, so Back can restore it without matching the text again.
  FHistory.push_back(std::make_unique<TcxRegExprStates>(std::move(FCurrent)));
  FCurrent = std::move(next);
  return true;
}

bool TcxRegExprAutomat::Back() {
  if (FHistory.empty()) return false;
  std::unique_ptr<TcxRegExprStates> entry = std::move(FHistory.back());
  FHistory.pop_back();
  // A null entry is the marker left by RemoveForced: it is used up here and nothing is restored.
  if (!entry) return false;
  FCurrent = std::move(*entry);
  return true;
}

void TcxRegExprAutomat::ResetAutomat() {
  FHistory.clear();
  FCurrent = TcxRegExprStates();
  FCurrent.AddState(FStartState.get());
}

// Testing the first state is enough: the start state stands alone in its set, and no state has it
// as a successor.
bool TcxRegExprAutomat::AtStart() const {
  return FCurrent.StateCount() > 0 && FCurrent.StateAt(0) == FStartState.get();
}

// Goes on while exactly one fixed character can follow and the text is not complete yet. For ab\d
// it inserts a and b and stops before the digit; for ab\*, once a has been typed, it would not ask
// for b or the star.
void TcxRegExprAutomat::InsertForced() {
  // A forced run that comes back to a state it passed can never reach a final state (each
  // step had no choice), as with a+ followed by an empty count: it stops there instead of
  // inserting for ever.
  std::unordered_set<const TcxRegExprState*> passed;
  while (!FCurrent.AnyFinal()) {
    TcxRegExprStates next = NextStates();
    char32_t c;
    if (!next.IsSingleLiteral(c)) break;
    bool again = false;
    for (int i = 0; i < next.StateCount(); ++i)
      if (!passed.insert(next.StateAt(i)).second) again = true;
    if (again) break;
    // The owner is told of the character before the automaton moves, so during that call the
    // current set is still the one before it.
    FOwner->DoForcedCharAdded(c);
    // Each inserted character gets a history entry of its own, just like a typed one, so Back and
    // RemoveForced handle both alike.
    FHistory.push_back(std::make_unique<TcxRegExprStates>(std::move(FCurrent)));
    FCurrent = std::move(next);
  }
}

// Undoes the run of forced characters at the end, and StepBack then removes the typed character
// before them. With \d\d:\d and 12 typed, the separator was inserted; one StepBack removes it here
// and the 2 afterwards, leaving 1.
void TcxRegExprAutomat::RemoveForced() {
  char32_t c;
  while (FCurrent.IsSingleLiteral(c)) {
    if (FHistory.empty() || !FHistory.back()) {
      // With no earlier set to return to, a null marker is pushed. The Back that follows takes it
      // off again and returns false, so the history ends up unchanged.
      FHistory.push_back(nullptr);
      return;
    }
    TcxRegExprStates* previous = FHistory.back().get();
    char32_t next;
    // The last character counts as forced only if nothing else could have stood there. If the
    // previous set was final or allowed another character, InsertForced would have stopped, so the
    // character is left for Back.
    if (!previous->NextEntryStates().IsSingleLiteral(next) || previous->AnyFinal()) return;
    FOwner->DoForcedCharRemoved();
    FCurrent = std::move(*previous);
    FHistory.pop_back();
  }
}

// ---------------------------------------------------------------------------------------
// Errors.

String TcxRegExprError::FullText() const {
  String s;
  if (Line > 0) {
    s = "Line" + IntToStr(Line);
    if (Column > 0) s += ", Char" + IntToStr(Column);
    s += ": ";
  }
  return s + Message;
}

// ---------------------------------------------------------------------------------------
// Engine: reading and lexing.

TcxRegExpr::TcxRegExpr() = default;
TcxRegExpr::~TcxRegExpr() = default;

// The lexer skips these characters outside quotes, and \s matches the same set, so a change here
// alters both.
bool TcxRegExpr::IsBlankChar(char32_t AChar) {
  return AChar == 0 || AChar == 9 || AChar == 10 || AChar == 12 || AChar == 13 || AChar == ' ';
}

bool TcxRegExpr::ReadChar(char32_t& AChar) {
  if (FIndex >= FChars.size()) return false;
  AChar = FChars[FIndex++];
  // A CR LF pair starts a new line in two parts: 13 advances the line, 10 sets the column back to
  // 0, and the next character is then column 1.
  if (AChar == 13) ++FLine;
  if (AChar == 10)
    FColumn = 0;
  else
    ++FColumn;
  return true;
}

// Looks ahead without moving the index or the position used for errors.
bool TcxRegExpr::PeekChar(char32_t& AChar) const {
  if (FIndex >= FChars.size()) return false;
  AChar = FChars[FIndex];
  return true;
}

// The position is passed in because a lexem of several characters is reported where it starts,
// when FLine and FColumn have already moved on.
void TcxRegExpr::AddLexem(short AKind, const String& AText, int ALine, int AColumn) {
  TcxLexem lexem;
  lexem.Kind = AKind;
  lexem.Text = AText;
  lexem.Line = ALine;
  lexem.Column = AColumn;
  FLexems.Add(lexem);
}

void TcxRegExpr::AddCharLexem(short AKind, char32_t AChar, int ALine, int AColumn) {
  AddLexem(AKind, CharText(AChar), ALine, AColumn);
}

// The opening quote has been read. Each character up to the closing quote becomes a literal of its
// own, blanks and operators included, so a quantifier after 'ab' applies to b alone.
void TcxRegExpr::ReadQuoted() {
  char32_t c;
  for (;;) {
    if (!ReadChar(c)) {
      AddError(FLine, FColumn + 1, ResFmt(scxRegExprMissing, " ' "));
      return;
    }
    if (c == '\'') {
      // Two quotes in a row stand for one: 'a''b' gives the literals a, ' and b.
      char32_t next;
      if (PeekChar(next) && next == '\'') {
        ReadChar(next);
        AddCharLexem(lkLiteral, '\'', FLine, FColumn);
        continue;
      }
      return;
    }
    AddCharLexem(lkLiteral, c, FLine, FColumn);
  }
}

// Takes exactly two digits: \x41 gives 4 * 16 + 1 = 65, the letter A, and a further digit would be
// a separate literal. The lexem is placed at the backslash, an error at the offending character.
void TcxRegExpr::ReadHexCode(int ALine, int AColumn) {
  unsigned code = 0;
  for (int i = 0; i < 2; ++i) {
    char32_t c;
    if (!ReadChar(c)) {
      AddError(FLine, FColumn + 1, Res(scxRegExprHexNumberExpected0));
      return;
    }
    int digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<int>(c - '0');
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<int>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<int>(c - 'a' + 10);
    else {
      AddError(FLine, FColumn, ResFmt(scxRegExprHexNumberExpected, CharText(c)));
      return;
    }
    code = code * 16 + static_cast<unsigned>(digit);
  }
  AddCharLexem(lkLiteral, static_cast<char32_t>(code), ALine, AColumn);
}

void TcxRegExpr::ParseEscape(int ALine, int AColumn) {
  char32_t c;
  if (!ReadChar(c)) return;
  // A reference is a single digit: \12 is reference 1 followed by the literal 2. \0 is no
  // reference and falls through to the literal 0.
  if (c >= '1' && c <= '9') {
    AddCharLexem(lkReference, c, ALine, AColumn);
    return;
  }
  // Blanks in the source have no meaning, so a space to be matched is written in quotes or as
  // \x20.
  if (IsBlankChar(c)) {
    AddError(FLine, FColumn, Res(scxRegExprNotSupportQuantifier));
    return;
  }
  switch (c) {
    case 'w': AddCharLexem(lkIdLetter, c, ALine, AColumn); return;
    case 'W': AddCharLexem(lkNotIdLetter, c, ALine, AColumn); return;
    case 'd': AddCharLexem(lkDigit, c, ALine, AColumn); return;
    case 'D': AddCharLexem(lkNotDigit, c, ALine, AColumn); return;
    case 's': AddCharLexem(lkSpace, c, ALine, AColumn); return;
    case 'S': AddCharLexem(lkNotSpace, c, ALine, AColumn); return;
    case 'a': AddCharLexem(lkLiteral, 7, ALine, AColumn); return;
    case 'e': AddCharLexem(lkLiteral, 27, ALine, AColumn); return;
    case 'f': AddCharLexem(lkLiteral, 12, ALine, AColumn); return;
    case 'n': AddCharLexem(lkLiteral, 10, ALine, AColumn); return;
    case 'r': AddCharLexem(lkLiteral, 13, ALine, AColumn); return;
    case 't': AddCharLexem(lkLiteral, 9, ALine, AColumn); return;
    case 'x': ReadHexCode(ALine, AColumn); return;
    // Any other character stands for itself, which is how operators such as \* or \( become
    // literals.
    default: AddCharLexem(lkLiteral, c, ALine, AColumn); return;
  }
}

// The end of a number shows only when the character after it has been read. There is no way to put
// it back, so it is handed to the caller through ANext, with AHasNext false at the end of the
// source.
void TcxRegExpr::ReadInteger(char32_t AFirst, int ALine, int AColumn, char32_t& ANext, bool& AHasNext) {
  String digits = CharText(AFirst);
  AHasNext = false;
  char32_t c;
  while (ReadChar(c)) {
    if (c >= '0' && c <= '9') {
      digits += static_cast<char>(c);
      continue;
    }
    ANext = c;
    AHasNext = true;
    break;
  }
  AddLexem(lkInteger, digits, ALine, AColumn);
}

void TcxRegExpr::ParseRepetition() {
  char32_t c;
  bool pending = false;
  for (;;) {
    if (!pending && !ReadChar(c)) {
      AddError(FLine, FColumn + 1, ResFmt(scxRegExprMissing, "}"));
      return;
    }
    pending = false;
    if (IsBlankChar(c)) continue;
    if (c >= '0' && c <= '9') {
      bool hasNext;
      ReadInteger(c, FLine, FColumn, c, hasNext);
      if (!hasNext) {
        AddError(FLine, FColumn + 1, ResFmt(scxRegExprMissing, "}"));
        return;
      }
      // c now holds the character after the number. The flag makes the next round use it instead
      // of reading on; otherwise the brace of {3} would be lost.
      pending = true;
      continue;
    }
    if (c == ',') {
      AddCharLexem(lkOperator, c, FLine, FColumn);
    } else if (c == '}') {
      AddCharLexem(lkOperator, c, FLine, FColumn);
      return;
    } else if (c == '\'') {
      AddError(FLine, FColumn, ResFmt(scxRegExprIllegalSymbol, " ' "));
    } else {
      // Reading goes on after an illegal character, so several mistakes in one count are reported
      // together.
      AddError(FLine, FColumn, ResFmt(scxRegExprIllegalSymbol, CharText(c)));
    }
  }
}

void TcxRegExpr::ParseCharacterClass() {
  char32_t c;
  // The first member: ']' closes an empty class, '^' negates.
  for (;;) {
    if (!ReadChar(c)) {
      AddError(FLine, FColumn + 1, ResFmt(scxRegExprMissing, "]"));
      return;
    }
    if (!IsBlankChar(c)) break;
  }
  // Handles the members that mean the same in first and later positions, and returns false for a
  // character the caller has to judge itself.
  auto special = [&](char32_t ch) {
    switch (ch) {
      case '\'': ReadQuoted(); return true;
      case '\\': ParseEscape(FLine, FColumn); return true;
      case '/': AddCharLexem(lkDateSeparator, ch, FLine, FColumn); return true;
      case ':': AddCharLexem(lkTimeSeparator, ch, FLine, FColumn); return true;
      default: return false;
    }
  };
  if (c == ']') {
    AddCharLexem(lkOperator, c, FLine, FColumn);
    return;
  }
  // ^ negates only in first place; later it is an ordinary literal. A - in first place is a
  // literal too, because only the loop below treats it as a range sign.
  if (c == '^')
    AddCharLexem(lkOperator, c, FLine, FColumn);
  else if (!special(c))
    AddCharLexem(lkLiteral, c, FLine, FColumn);
  for (;;) {
    if (!ReadChar(c)) {
      AddError(FLine, FColumn + 1, ResFmt(scxRegExprMissing, "]"));
      return;
    }
    if (IsBlankChar(c) || special(c)) continue;
    if (c == ']') {
      AddCharLexem(lkOperator, c, FLine, FColumn);
      return;
    }
    if (c == '-') {
      // The position of the - is kept because skipping blanks moves the current one.
      const int line = FLine, column = FColumn;
      char32_t next;
      bool more;
      while ((more = PeekChar(next)) && IsBlankChar(next)) ReadChar(next);
      if (!more) {
        AddCharLexem(lkOperator, c, line, column);
        AddError(FLine, FColumn + 1, ResFmt(scxRegExprMissing, "]"));
        return;
      }
      // A - right before the closing bracket is a member, as in [a-]; elsewhere in the loop it is
      // the range operator.
      AddCharLexem(next == ']' ? lkLiteral : lkOperator, c, line, column);
      continue;
    }
    AddCharLexem(lkLiteral, c, FLine, FColumn);
  }
}

void TcxRegExpr::ParseExpression() {
  int depth = 0;
  char32_t c;
  while (ReadChar(c)) {
    if (IsBlankChar(c)) continue;
    switch (c) {
      case '\'': ReadQuoted(); break;
      case '(': AddCharLexem(lkOperator, c, FLine, FColumn); ++depth; break;
      case ')': AddCharLexem(lkOperator, c, FLine, FColumn); --depth; break;
      case '*': case '+': case '?': case '|': AddCharLexem(lkOperator, c, FLine, FColumn); break;
      case '.': AddCharLexem(lkAny, c, FLine, FColumn); break;
      case '/': AddCharLexem(lkDateSeparator, c, FLine, FColumn); break;
      case ':': AddCharLexem(lkTimeSeparator, c, FLine, FColumn); break;
      case '[': AddCharLexem(lkOperator, c, FLine, FColumn); ParseCharacterClass(); break;
      case '\\': ParseEscape(FLine, FColumn); break;
      case '{': AddCharLexem(lkOperator, c, FLine, FColumn); ParseRepetition(); break;
      // Digits, commas and closing ] or } outside their brackets arrive here and are ordinary
      // characters.
      default: AddCharLexem(lkLiteral, c, FLine, FColumn); break;
    }
  }
  // Only the totals are compared, so these errors carry no place. Parentheses in the wrong order,
  // as in )(, balance here and are caught by ParseAlternative. Those inside classes and quotes do
  // not count, as their readers consume them.
  if (depth > 0) AddError(0, 0, ResFmt(scxRegExprMissing, ")"));
  if (depth < 0) AddError(0, 0, ResFmt(scxRegExprUnnecessary, ")"));
}

// ---------------------------------------------------------------------------------------
// Engine: parsing into the tree.

struct TcxRegExpr::TParser {
  // Tells why an alternative stopped: the lexems ran out, a | was read, or the parenthesis of its
  // group was closed.
  enum TAltEnd { aeEnd, aeBar, aeGroupEnd };

  TcxRegExpr& Engine;
  const TcxLexems& Lexems;
  int Cursor = 0;
  int Depth = 0;
  // Running total of character tests made so far, copies included; it is compared with
  // MaxSimpleItems before anything is multiplied.
  long SimpleItems = 0;
  // Set when a limit is hit. The parsing loops then stop, since more copies or deeper recursion is
  // just what the limits prevent.
  bool TooBig = false;
  // In the order of their opening parentheses; reference k is entry k - 1. The pointers stay valid
  // when an item is wrapped or moved, because only its ownership changes hands.
  std::vector<TcxRegExprParserBlockItem*> Groups;
  // Items replaced by their copies under a count; kept until the parse ends because a
  // later reference may still copy a group among them.
  std::vector<std::unique_ptr<TcxRegExprParserItem>> Replaced;

  TParser(TcxRegExpr& AEngine) : Engine(AEngine), Lexems(AEngine.FLexems) {}

  // The returned pointers lead into the engine's lexem list, which does not change while parsing
  // runs.
  const TcxLexem* Next() { return Cursor < Lexems.Count() ? &Lexems.Items(Cursor++) : nullptr; }
  const TcxLexem* Peek() const { return Cursor < Lexems.Count() ? &Lexems.Items(Cursor) : nullptr; }
  // The kind is compared as well as the text, so an escaped or quoted * is not taken for an
  // operator.
  static bool IsOp(const TcxLexem* L, char c) { return L && L->Kind == lkOperator && L->Text.size() == 1 && L->Text[0] == c; }
  void Error(const TcxLexem* L, const String& AMessage) {
    if (L)
      Engine.AddError(L->Line, L->Column, AMessage);
    else
      Engine.AddError(0, 0, AMessage);
  }

  // A single test has depth 0, (a) has 1 and ((a)b) has 2: the deepest item inside plus the group
  // itself.
  static int ItemDepth(const TcxRegExprParserItem& AItem) {
    auto* block = dynamic_cast<const TcxRegExprParserBlockItem*>(&AItem);
    if (!block) return 0;
    int depth = 0;
    for (int i = 0; i < block->Alts().AltCount(); ++i) {
      TcxRegExprParserAlt* alt = block->Alts().AltAt(i);
      for (int j = 0; j < alt->ItemCount(); ++j) depth = std::max(depth, ItemDepth(*alt->ItemAt(j)));
    }
    return depth + 1;
  }

  // False (with the error) when wrapping the item in ALevels more groups nests too deep.
  bool CheckDepth(const TcxRegExprParserItem& AItem, int ALevels, const TcxLexem* AToken, const String& AMessage) {
    // Adds up the three sources of nesting: groups inside the item, groups about to be put round
    // it, and parentheses still open outside.
    if (ItemDepth(AItem) + ALevels + Depth <= MaxGroupDepth) return true;
    Error(AToken, AMessage);
    TooBig = true;
    return false;
  }

  // A class counts as one test, however many members it has. A group made from a{0} counts as 0.
  static long CountSimple(const TcxRegExprParserItem& AItem) {
    auto* block = dynamic_cast<const TcxRegExprParserBlockItem*>(&AItem);
    if (!block) return 1;
    long n = 0;
    for (int i = 0; i < block->Alts().AltCount(); ++i) {
      TcxRegExprParserAlt* alt = block->Alts().AltAt(i);
      for (int j = 0; j < alt->ItemCount(); ++j) n += CountSimple(*alt->ItemAt(j));
    }
    return n;
  }

  std::unique_ptr<TcxRegExprParserItem> Copy(const TcxRegExprParserItem& AItem) {
    // Copies are made only through here, so the total stays right. The caller checks the limit
    // beforehand.
    SimpleItems += CountSimple(AItem);
    return AItem.CopyItem();
  }

  static std::unique_ptr<TcxRegExprItem> TestForLexem(const TcxLexem& L) {
    switch (L.Kind) {
      case lkAny: return std::make_unique<TcxRegExprAll>();
      case lkIdLetter: return std::make_unique<TcxRegExprIdLetter>(false);
      case lkNotIdLetter: return std::make_unique<TcxRegExprIdLetter>(true);
      case lkDigit: return std::make_unique<TcxRegExprDigit>(false);
      case lkNotDigit: return std::make_unique<TcxRegExprDigit>(true);
      case lkSpace: return std::make_unique<TcxRegExprSpace>(false);
      case lkNotSpace: return std::make_unique<TcxRegExprSpace>(true);
      case lkDateSeparator: return std::make_unique<TcxRegExprDateSeparator>();
      case lkTimeSeparator: return std::make_unique<TcxRegExprTimeSeparator>();
      // Literals end here, and inside a class also lexems without a meaning there, by their first
      // character.
      default: return std::make_unique<TcxRegExprSymbol>(FirstChar(L.Text));
    }
  }

  // Gives the alternative's last item the quantifier, wrapping it in a group when it has
  // one already (a*? is (a*)?).
  static void Quantify(TcxRegExprParserAlt& AAlt, std::unique_ptr<TcxRegExprQuantifier> AQuantifier) {
    TcxRegExprParserItem* last = AAlt.ItemAt(AAlt.ItemCount() - 1);
    if (last->HasNoQuantifier()) {
      last->ReplaceQuantifier(std::move(AQuantifier));
      return;
    }
    AAlt.AddItem(Wrap(AAlt.ExtractLastItem(), std::move(AQuantifier)));
  }

  static std::unique_ptr<TcxRegExprParserItem> Wrap(std::unique_ptr<TcxRegExprParserItem> AItem,
                                                    std::unique_ptr<TcxRegExprQuantifier> AQuantifier) {
    auto alts = std::make_unique<TcxRegExprParserAlts>();
    alts->AddAlt()->AddItem(std::move(AItem));
    return std::make_unique<TcxRegExprParserBlockItem>(std::move(AQuantifier), std::move(alts));
  }

  // An item with the quantifier: the item itself when it has none, else wrapped.
  static std::unique_ptr<TcxRegExprParserItem> WithQuantifier(std::unique_ptr<TcxRegExprParserItem> AItem,
                                                              std::unique_ptr<TcxRegExprQuantifier> AQuantifier) {
    if (AItem->HasNoQuantifier()) {
      AItem->ReplaceQuantifier(std::move(AQuantifier));
      return AItem;
    }
    return Wrap(std::move(AItem), std::move(AQuantifier));
  }

  void ApplySimpleQuantifier(TcxRegExprParserAlt& AAlt, const TcxLexem* L) {
    const char q = L->Text[0];
    if (AAlt.ItemCount() == 0) {
      Error(L, ResFmt(scxRegExprIllegalQuantifier, L->Text));
      return;
    }
    TcxRegExprParserItem* last = AAlt.ItemAt(AAlt.ItemCount() - 1);
    // Repeating something that can match nothing would allow going round without reading a
    // character, so (a?)+ and a** are refused. A ? adds no loop and is accepted after any item.
    if (q == '+' && last->CanBeEmpty()) {
      Error(L, Res(scxRegExprCantUsePlusQuantifier));
      return;
    }
    if (q == '*' && last->CanBeEmpty()) {
      Error(L, Res(scxRegExprCantUseStarQuantifier));
      return;
    }
    // Only a second quantifier adds a group, so only then can the depth grow.
    if (!last->HasNoQuantifier() && !CheckDepth(*last, 1, L, ResFmt(scxRegExprIllegalQuantifier, L->Text))) return;
    std::unique_ptr<TcxRegExprQuantifier> quantifier;
    if (q == '?')
      quantifier = std::make_unique<TcxRegExprQuestionQuantifier>();
    else if (q == '*')
      quantifier = std::make_unique<TcxRegExprStarQuantifier>();
    else
      quantifier = std::make_unique<TcxRegExprPlusQuantifier>();
    Quantify(AAlt, std::move(quantifier));
  }

  // Skips the rest of a count up to its closing brace.
  void SkipCount() {
    while (const TcxLexem* L = Peek()) {
      // Stops before the first lexem that cannot belong to a count, so parsing resumes with it and
      // later mistakes are still reported.
      if (L->Kind != lkInteger && !IsOp(L, ',') && !IsOp(L, '}')) return;
      ++Cursor;
      if (IsOp(L, '}')) return;
    }
  }

  // Reads {n}, {n,} or {n,m} after the brace; false (with an error) on another shape.
  bool ParseCounts(long& AMin, long& AMax, bool& AUnbounded) {
    auto readInt = [&](const TcxLexem* L, long& AValue) {
      AValue = 0;
      for (char ch : L->Text) {
        AValue = AValue * 10 + (ch - '0');
        if (AValue > MaxSimpleItems) AValue = MaxSimpleItems + 1;  // no overflow; refused by size
      }
    };
    AUnbounded = false;
    const TcxLexem* L = Next();
    if (!L || L->Kind != lkInteger) {
      Error(L, Res(scxRegExprIncorrectParameterQuantifier));
      // The lexem is put back because it may be the closing brace: for {} it is, and SkipCount
      // then consumes it.
      if (L) --Cursor;
      SkipCount();
      return false;
    }
    readInt(L, AMin);
    // Holds for {n}, where both limits are equal. For {n,} the caller goes by AUnbounded and
    // leaves AMax aside.
    AMax = AMin;
    L = Next();
    if (IsOp(L, '}')) return true;
    if (!IsOp(L, ',')) {
      Error(L, Res(scxRegExprIncorrectParameterQuantifier));
      if (L) --Cursor;
      SkipCount();
      return false;
    }
    L = Next();
    if (IsOp(L, '}')) {
      AUnbounded = true;
      return true;
    }
    if (L && L->Kind == lkInteger) {
      readInt(L, AMax);
      const TcxLexem* close = Next();
      if (AMax >= AMin && IsOp(close, '}')) return true;
      // For {5,2} the error points at the 2, and the brace has already been consumed. If the
      // numbers are in order, the lexem in place of the brace is at fault.
      Error(AMax >= AMin ? close : L, Res(scxRegExprIncorrectParameterQuantifier));
      if (close && !IsOp(close, '}')) {
        --Cursor;
        SkipCount();
      }
      return false;
    }
    Error(L, Res(scxRegExprIncorrectParameterQuantifier));
    if (L) --Cursor;
    SkipCount();
    return false;
  }

  void ApplyCounts(TcxRegExprParserAlt& AAlt, const TcxLexem* ABrace) {
    if (AAlt.ItemCount() == 0) {
      Error(ABrace, Res(scxRegExprIncorrectParameterQuantifier));
      SkipCount();
      return;
    }
    long n, m;
    bool unbounded;
    if (!ParseCounts(n, m, unbounded)) return;
    TcxRegExprParserItem* last = AAlt.ItemAt(AAlt.ItemCount() - 1);
    // A repeated copy of an item that can match the empty string would loop on the empty
    // path, so {n,} is refused for such an item as the question and star quantifiers are.
    if (last->ItemMayBeAbsent() || (unbounded && last->CanBeEmpty())) {
      Error(ABrace, Res(scxRegExprCantUseParameterQuantifier));
      return;
    }
    const long per = CountSimple(*last);
    // {n,} needs n fixed copies and one with a star; {n,m} needs m copies altogether.
    const long copies = unbounded ? n + 1 : m;
    // The second test is needed for items that count 0 tests, such as a{0}: their product stays 0
    // however large the count. As the counts are capped while reading, the product stays small
    // enough for a 32-bit long.
    if (copies > 0 && (per * copies > MaxSimpleItems - SimpleItems || copies > MaxSimpleItems)) {
      Error(ABrace, Res(scxRegExprIncorrectParameterQuantifier));
      TooBig = true;
      return;
    }
    // The optional tail of {n,m} nests m - n groups.
    const long span = unbounded ? 1 : std::min<long>(m - n, MaxGroupDepth + 1);
    // One level more for the group that holds all the copies.
    const int levels = static_cast<int>(span) + 1;
    if (!CheckDepth(*last, levels, ABrace, Res(scxRegExprIncorrectParameterQuantifier))) return;
    std::unique_ptr<TcxRegExprParserItem> item = AAlt.ExtractLastItem();
    auto alts = std::make_unique<TcxRegExprParserAlts>();
    TcxRegExprParserAlt* alt = alts->AddAlt();
    // The item itself is not used, only copies of it. With n = 0 and m = 0 the alternative stays
    // empty and the group matches nothing but empty text.
    for (long i = 0; i < n; ++i) alt->AddItem(Copy(*item));
    if (unbounded) {
      alt->AddItem(WithQuantifier(Copy(*item), std::make_unique<TcxRegExprStarQuantifier>()));
    } else if (m > n) {
      // T(m-1) is a copy with '?'; T(k) is a '?' group of a copy and T(k+1).
      std::unique_ptr<TcxRegExprParserItem> tail =
          WithQuantifier(Copy(*item), std::make_unique<TcxRegExprQuestionQuantifier>());
      // Builds the tail from the inside out. For a{2,4} it starts as a?, and one round with k = 2
      // makes it (aa?)?, so the whole is aa(aa?)? with four copies. The nesting lets a later copy
      // follow only if the earlier one was matched.
      for (long k = m - 2; k >= n; --k) {
        auto tailAlts = std::make_unique<TcxRegExprParserAlts>();
        TcxRegExprParserAlt* tailAlt = tailAlts->AddAlt();
        tailAlt->AddItem(Copy(*item));
        tailAlt->AddItem(std::move(tail));
        tail = std::make_unique<TcxRegExprParserBlockItem>(std::make_unique<TcxRegExprQuestionQuantifier>(),
                                                           std::move(tailAlts));
      }
      alt->AddItem(std::move(tail));
    }
    // The group has no quantifier yet, so one that follows applies to all the copies: a{2}*
    // becomes (aa)*.
    AAlt.AddItem(std::make_unique<TcxRegExprParserBlockItem>(nullptr, std::move(alts)));
    Replaced.push_back(std::move(item));
  }

  std::unique_ptr<TcxRegExprParserItem> ParseClass() {
    // The opening bracket has been read. cur is the member being judged, and next is read ahead to
    // see whether a - makes it the start of a range.
    const TcxLexem* cur = Next();
    bool inverse = false;
    if (IsOp(cur, '^')) {
      inverse = true;
      cur = Next();
    }
    if (IsOp(cur, ']')) {
      Error(cur, Res(scxRegExprCantCreateEmptyEnum));
      // The caller adds no item for null; the recorded error makes Compile fail in any case.
      return nullptr;
    }
    auto enumeration = std::make_unique<TcxRegExprUserEnumeration>(inverse);
    while (cur && !IsOp(cur, ']')) {
      const TcxLexem* next = Next();
      if (IsOp(next, '-')) {
        const TcxLexem* finish = Next();
        if (!finish) break;
        const char32_t start = FirstChar(cur->Text), end = FirstChar(finish->Text);
        // The ends must differ: [a-a] is refused just as [z-a] is. Parsing goes on so that later
        // ranges are checked too.
        if (start < end)
          enumeration->Add(std::make_unique<TcxRegExprSubrange>(start, end));
        else
          Error(finish, Res(scxRegExprSubrangeOrder));
        cur = Next();
        // The end of a range cannot start another one, so the second - in [a-c-e] is an error.
        while (IsOp(cur, '-')) {
          Error(cur, ResFmt(scxRegExprIllegalSymbol, "-"));
          cur = Next();
        }
        continue;
      }
      enumeration->Add(TestForLexem(*cur));
      cur = next;
    }
    return std::make_unique<TcxRegExprParserSimpleItem>(std::move(enumeration));
  }

  std::unique_ptr<TcxRegExprParserBlockItem> ParseGroup(const TcxLexem* AParen) {
    // Depth counts the open parentheses around the group being parsed.
    auto group = std::make_unique<TcxRegExprParserBlockItem>();
    // Registered before its content is parsed, so that numbers follow the opening parentheses: in
    // ((a)b), 1 is the outer group and 2 the inner one.
    Groups.push_back(group.get());
    if (Depth >= MaxGroupDepth) {
      Error(AParen, ResFmt(scxRegExprIllegalSymbol, "("));
      TooBig = true;
      // The empty group is returned so that the caller still has an item to add; TooBig ends the
      // parsing.
      return group;
    }
    ++Depth;
    TAltEnd end;
    do {
      end = ParseAlternative(*group->Alts().AddAlt(), true);
    } while (end == aeBar && !TooBig);
    --Depth;
    return group;
  }

  TAltEnd ParseAlternative(TcxRegExprParserAlt& AAlt, bool AInGroup) {
    // Peeks first to catch an alternative without content: a| ends with nothing to read, || has a
    // bar at once, and () a parenthesis. The offending lexem is consumed so that parsing moves on.
    const TcxLexem* L = Peek();
    if (!L) {
      Error(nullptr, Res(scxRegExprEmptyAlt));
      return aeEnd;
    }
    if (IsOp(L, '|')) {
      ++Cursor;
      Error(L, Res(scxRegExprEmptyAlt));
      return aeBar;
    }
    if (AInGroup && IsOp(L, ')')) {
      ++Cursor;
      Error(L, Res(scxRegExprEmptyBlock));
      return aeGroupEnd;
    }
    while ((L = Next()) != nullptr && !TooBig) {
      switch (L->Kind) {
        case lkLiteral:
        case lkAny:
        case lkIdLetter:
        case lkNotIdLetter:
        case lkDigit:
        case lkNotDigit:
        case lkSpace:
        case lkNotSpace:
        case lkDateSeparator:
        case lkTimeSeparator:
          ++SimpleItems;
          AAlt.AddItem(std::make_unique<TcxRegExprParserSimpleItem>(TestForLexem(*L)));
          break;
        case lkInteger: Error(L, Res(scxRegExprIllegalIntegerValue)); break;
        case lkReference: {
          // The lexer makes references only from the digits 1 to 9, so k - 1 cannot fall below
          // zero.
          const std::size_t k = static_cast<std::size_t>(L->Text[0] - '0');
          if (k <= Groups.size()) {
            const long size = CountSimple(*Groups[k - 1]);
            if (size > MaxSimpleItems - SimpleItems) {
              Error(L, Res(scxRegExprTooBigReferenceNumber));
              TooBig = true;
              break;
            }
            // A reference repeats the group's pattern, not the text it matched: (\d)\1 accepts 12.
            // The copy includes a quantifier the group already has.
            AAlt.AddItem(Copy(*Groups[k - 1]));
          } else {
            Error(L, Res(scxRegExprTooBigReferenceNumber));
          }
          break;
        }
        case lkOperator:
          switch (L->Text[0]) {
            case '(': AAlt.AddItem(ParseGroup(L)); break;
            case ')':
              // At the top level there is no group to close, so the parenthesis is reported and
              // parsing continues.
              if (AInGroup) return aeGroupEnd;
              Error(L, ResFmt(scxRegExprIllegalSymbol, ")"));
              break;
            case '|': return aeBar;
            case '*':
            case '+':
            case '?': ApplySimpleQuantifier(AAlt, L); break;
            case '{': ApplyCounts(AAlt, L); break;
            case '[':
              if (auto item = ParseClass()) {
                ++SimpleItems;
                AAlt.AddItem(std::move(item));
              }
              break;
            case '-':
            case ']':
            case '}': Error(L, ResFmt(scxRegExprIllegalSymbol, L->Text)); break;
            default: break;
          }
          break;
        default: break;
      }
    }
    return aeEnd;
  }
};

// ---------------------------------------------------------------------------------------
// Engine: compiling and stepping.

void TcxRegExpr::ClearCompiled() {
  FSource.clear();
  FChars.clear();
  FErrors.Clear();
  FLexems.Clear();
  FAutomat.reset();
  FIndex = 0;
  FColumn = 0;
  // Lines count from 1, while the column starts at 0 because ReadChar advances it before it is
  // used.
  FLine = 1;
  FCompiled = false;
}

// Throws the errors collected so far together, so a user sees all the mistakes of one phase at
// once.
void TcxRegExpr::RaiseErrors() { throw EcxRegExprError(FErrors); }

void TcxRegExpr::Compile(TStream* AStream) {
  if (!FFirstCompile) ClearCompiled();
  FFirstCompile = false;
  // The old automaton goes before anything can fail, so after an error the engine counts as not
  // compiled instead of running the previous expression.
  FAutomat.reset();
  FCompiled = false;
  bool loaded = false;
  if (AStream) {
    try {
      // The whole stream is read, wherever its position stood.
      AStream->SetPosition(0);
      FSource = AStream->ReadToEnd();
      loaded = true;
    } catch (const Exception&) {
      // A stream that cannot be read is reported in the same way as a missing one.
      loaded = false;
    }
  }
  if (!loaded) {
    AddError(0, 0, Res(scxRegExprNotAssignedSourceStream));
    RaiseErrors();
  }
  // From here on characters are counted, not bytes, so error columns are right for non-ASCII
  // sources.
  FChars = Utf8ToUtf32(FSource);
  bool blank = true;
  for (char32_t c : FChars)
    if (!IsBlankChar(c)) blank = false;
  if (blank) {
    AddError(0, 0, Res(scxRegExprEmptySourceStream));
    RaiseErrors();
  }
  ParseExpression();
  // The parser relies on complete lexems, such as closed classes and counts, so it does not start
  // after a lexing error.
  if (FErrors.Count() > 0) RaiseErrors();

  TParser parser(*this);
  auto tree = std::make_unique<TcxRegExprParserAlts>();
  TParser::TAltEnd end;
  do {
    end = parser.ParseAlternative(*tree->AddAlt(), false);
  } while (end == TParser::aeBar && !parser.TooBig);
  if (FErrors.Count() > 0) RaiseErrors();
  // Links are built only now, when no item will be copied, wrapped or replaced any more; links
  // made earlier could lead to items outside the final tree.
  for (int i = 0; i < tree->AltCount(); ++i) tree->AltAt(i)->BuildTransitions();
  for (int i = 0; i < tree->AltCount(); ++i) tree->AltAt(i)->MarkFinalItems();
  FAutomat = std::make_unique<TcxRegExprAutomat>(std::move(tree), this);
  // Set before forced characters are inserted, so the engine already counts as compiled while the
  // owner is told about them.
  FCompiled = true;
  if (FAutoInsert) FAutomat->InsertForced();
}

void TcxRegExpr::Compile(const String& ASource) {
  TStringStream stream(ASource);
  Compile(&stream);
}

void TcxRegExpr::CheckCompiled() const {
  // FCompiled is set only after FAutomat has been created, so passing this check means that the
  // automaton can be used.
  if (!FCompiled) throw Exception(Res(scxRegExprNotCompiled));
}

bool TcxRegExpr::StepChar(char32_t& AChar) {
  CheckCompiled();
  // AChar may come back in the expression's own case, so callers should use it rather than the
  // character they passed.
  if (!FAutomat->Step(AChar, FCaseInsensitive)) return false;
  if (FAutoInsert && !FAutomat->IsFinalSet()) FAutomat->InsertForced();
  return true;
}

bool TcxRegExpr::StepBack() {
  CheckCompiled();
  // Forced characters go first; otherwise Back would take off just the last inserted one and leave
  // the typed one in place.
  if (FAutoInsert) FAutomat->RemoveForced();
  return FAutomat->Back();
}

// Drops the history and returns to the start state. It neither inserts forced characters nor
// reports any as removed.
void TcxRegExpr::Restart() {
  CheckCompiled();
  FAutomat->ResetAutomat();
}

bool TcxRegExpr::IsComplete() {
  CheckCompiled();
  return FAutomat->IsFinalSet();
}

bool TcxRegExpr::IsAtStart() {
  CheckCompiled();
  return FAutomat->AtStart();
}

// Keeps the characters the automaton accepts and drops the others: \d\d\d makes 123 of 1a2b3. It
// starts from the current state and leaves the automaton after the last accepted character, so a
// caller wanting a fresh start calls Restart first.
String TcxRegExpr::FilterText(const String& AText) {
  CheckCompiled();
  String result;
  for (char32_t c : Utf8ToUtf32(AText)) {
    // A copy is tested because Step may rewrite the case; the result keeps each character as it
    // was given.
    char32_t tested = c;
    // Step is called directly, not through StepChar, so no forced characters are inserted while
    // filtering.
    if (FAutomat->Step(tested, FCaseInsensitive)) AppendUtf8(result, c);
  }
  return result;
}

void TcxRegExpr::SetAutoInsert(bool AValue) {
  FAutoInsert = AValue;
  // Switching on takes effect at once, from the current state. Switching off leaves characters
  // already inserted where they are.
  if (AValue && FCompiled) FAutomat->InsertForced();
}
