// The editors' own regular-expression engine. It is no text searcher: a masked editor
// offers it one character at a time while the user types, takes characters back, asks
// whether the text so far is a whole match, and lets it insert the characters that the
// expression leaves no choice about (a separator, a fixed prefix).
//
// The expression is compiled into a parse tree of alternatives and items whose states
// make a nondeterministic automaton; the engine stands on a set of states and keeps every
// earlier set so that it can step back. Nothing is made deterministic and nothing
// backtracks over the input.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

class TStream;
class TcxRegExpr;

// ---------------------------------------------------------------------------------------
// Character tests.

class TcxRegExprItem {
public:
  virtual ~TcxRegExprItem() = default;
  // A test may rewrite the character (a case-insensitive literal gives back its own case).
  virtual bool TestChar(char32_t& AChar, bool ACaseInsensitive) = 0;
  virtual std::unique_ptr<TcxRegExprItem> CopyTest() const = 0;
};

class TcxRegExprSymbol : public TcxRegExprItem {
public:
  explicit TcxRegExprSymbol(char32_t AChar) : FChar(AChar) {}
  bool TestChar(char32_t& AChar, bool ACaseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> CopyTest() const override;
  char32_t Char() const { return FChar; }

private:
  char32_t FChar;
};

// The locale separators, read at the moment of the test.
class TcxRegExprTimeSeparator : public TcxRegExprItem {
public:
  bool TestChar(char32_t& AChar, bool ACaseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> CopyTest() const override;
};

class TcxRegExprDateSeparator : public TcxRegExprItem {
public:
  bool TestChar(char32_t& AChar, bool ACaseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> CopyTest() const override;
};

// Start..end by code; letter case is never ignored here.
class TcxRegExprSubrange : public TcxRegExprItem {
public:
  TcxRegExprSubrange(char32_t AStart, char32_t AFinish) : FStart(AStart), FFinish(AFinish) {}
  bool TestChar(char32_t& AChar, bool ACaseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> CopyTest() const override;

private:
  char32_t FStart;
  char32_t FFinish;
};

class TcxRegExprEnumeration : public TcxRegExprItem {
public:
  explicit TcxRegExprEnumeration(bool AInverse) : FInverse(AInverse) {}
  bool Inverse() const { return FInverse; }

protected:
  bool FInverse;
};

class TcxRegExprUserEnumeration : public TcxRegExprEnumeration {
public:
  explicit TcxRegExprUserEnumeration(bool AInverse) : TcxRegExprEnumeration(AInverse) {}
  void Add(std::unique_ptr<TcxRegExprItem> AItem) { FItems.push_back(std::move(AItem)); }
  int Count() const { return static_cast<int>(FItems.size()); }
  bool TestChar(char32_t& AChar, bool ACaseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> CopyTest() const override;

private:
  std::vector<std::unique_ptr<TcxRegExprItem>> FItems;
};

class TcxRegExprDigit : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  bool TestChar(char32_t& AChar, bool ACaseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> CopyTest() const override;
};

// ASCII letters, digits and the underscore.
class TcxRegExprIdLetter : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  bool TestChar(char32_t& AChar, bool ACaseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> CopyTest() const override;
};

class TcxRegExprSpace : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  bool TestChar(char32_t& AChar, bool ACaseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> CopyTest() const override;
};

class TcxRegExprAll : public TcxRegExprItem {
public:
  bool TestChar(char32_t& AChar, bool ACaseInsensitive) override;
  std::unique_ptr<TcxRegExprItem> CopyTest() const override;
};

// ---------------------------------------------------------------------------------------
// Quantifiers. Counts {n,m} have none: the parser turns them into copies.

class TcxRegExprQuantifier {
public:
  virtual ~TcxRegExprQuantifier() = default;
  virtual bool MayBeAbsent() const = 0;
  virtual bool MayRepeat() const = 0;
  virtual std::unique_ptr<TcxRegExprQuantifier> CopyQuantifier() const = 0;
  virtual String QuantifierText() const = 0;
};

// No quantifier written: exactly once.
class TcxRegExprSimpleQuantifier : public TcxRegExprQuantifier {
public:
  bool MayBeAbsent() const override { return false; }
  bool MayRepeat() const override { return false; }
  std::unique_ptr<TcxRegExprQuantifier> CopyQuantifier() const override;
  String QuantifierText() const override { return String(); }
};

class TcxRegExprQuestionQuantifier : public TcxRegExprQuantifier {
public:
  bool MayBeAbsent() const override { return true; }
  bool MayRepeat() const override { return false; }
  std::unique_ptr<TcxRegExprQuantifier> CopyQuantifier() const override;
  String QuantifierText() const override { return "?"; }
};

class TcxRegExprStarQuantifier : public TcxRegExprQuantifier {
public:
  bool MayBeAbsent() const override { return true; }
  bool MayRepeat() const override { return true; }
  std::unique_ptr<TcxRegExprQuantifier> CopyQuantifier() const override;
  String QuantifierText() const override { return "*"; }
};

class TcxRegExprPlusQuantifier : public TcxRegExprQuantifier {
public:
  bool MayBeAbsent() const override { return false; }
  bool MayRepeat() const override { return true; }
  std::unique_ptr<TcxRegExprQuantifier> CopyQuantifier() const override;
  String QuantifierText() const override { return "+"; }
};

// ---------------------------------------------------------------------------------------
// States and sets of states.

class TcxRegExprState;

// An ordered list of state references (the passes below take each state once).
class TcxRegExprStates {
public:
  void AddState(TcxRegExprState* AState) { FStates.push_back(AState); }
  void MergeStates(const TcxRegExprStates& AStates);
  int StateCount() const { return static_cast<int>(FStates.size()); }
  TcxRegExprState* StateAt(int AIndex) const { return FStates[static_cast<std::size_t>(AIndex)]; }
  bool AnyFinal() const;
  TcxRegExprStates AcceptChar(char32_t& AChar, bool ACaseInsensitive) const;
  TcxRegExprStates NextEntryStates() const;
  // True when every state tests one and the same fixed character, given in AChar.
  bool IsSingleLiteral(char32_t& AChar) const;

private:
  std::vector<TcxRegExprState*> FStates;
};

// A set is computed in one pass that looks through each block state once and takes each
// simple state once, so that sets never hold a state twice and nested repetitions cannot
// multiply the paths looked at (nor can a cycle of empty moves loop).
class TcxRegExprState {
public:
  virtual ~TcxRegExprState() = default;
  TcxRegExprStates AcceptChar(char32_t& AChar, bool ACaseInsensitive);
  virtual std::unique_ptr<TcxRegExprState> CopyState() const;
  TcxRegExprStates EntryStates();

  void AddSuccessor(TcxRegExprState* AState) { FSuccessors.AddState(AState); }
  void AddSuccessors(const TcxRegExprStates& AStates) { FSuccessors.MergeStates(AStates); }
  TcxRegExprStates NextEntryStates();
  TcxRegExprStates AcceptBySuccessors(char32_t& AChar, bool ACaseInsensitive);
  const TcxRegExprStates& Successors() const { return FSuccessors; }

  // One pass (a fresh mark) of the computations above into AResult.
  static unsigned NewMark();
  virtual void CollectAccept(char32_t& AChar, bool ACaseInsensitive, unsigned AMark, TcxRegExprStates& AResult);
  virtual void CollectEntry(unsigned AMark, TcxRegExprStates& AResult);
  void CollectAcceptBySuccessors(char32_t& AChar, bool ACaseInsensitive, unsigned AMark, TcxRegExprStates& AResult);
  void CollectNextEntry(unsigned AMark, TcxRegExprStates& AResult);

protected:
  // Adds the state unless this pass has taken it already.
  void Take(unsigned AMark, TcxRegExprStates& AResult);

  TcxRegExprStates FSuccessors;
  unsigned FMark = 0;
};

// The only states that consume a character and the only ones that can be final.
class TcxRegExprSimpleState : public TcxRegExprState {
public:
  explicit TcxRegExprSimpleState(std::unique_ptr<TcxRegExprItem> ATest) : FTest(std::move(ATest)) {}
  void CollectAccept(char32_t& AChar, bool ACaseInsensitive, unsigned AMark, TcxRegExprStates& AResult) override;
  std::unique_ptr<TcxRegExprState> CopyState() const override;
  TcxRegExprItem* Test() const { return FTest.get(); }
  bool Final() const { return FFinal; }
  void SetFinal(bool AValue) { FFinal = AValue; }

private:
  std::unique_ptr<TcxRegExprItem> FTest;  // none for the automaton's start state
  bool FFinal = false;
};

// An empty move: the entry or exit of a group.
class TcxRegExprBlockState : public TcxRegExprState {
public:
  void CollectAccept(char32_t& AChar, bool ACaseInsensitive, unsigned AMark, TcxRegExprStates& AResult) override;
  void CollectEntry(unsigned AMark, TcxRegExprStates& AResult) override;
  std::unique_ptr<TcxRegExprState> CopyState() const override;
};

// ---------------------------------------------------------------------------------------
// Parse tree.

class TcxRegExprParserAlts;

class TcxRegExprParserItem {
public:
  explicit TcxRegExprParserItem(std::unique_ptr<TcxRegExprQuantifier> AQuantifier);
  virtual ~TcxRegExprParserItem() = default;
  virtual bool CanBeEmpty() const = 0;
  virtual std::unique_ptr<TcxRegExprParserItem> CopyItem() const = 0;
  virtual String DumpText() const = 0;
  virtual void MarkFinal() = 0;
  virtual TcxRegExprState* EntryState() const = 0;
  virtual TcxRegExprState* ExitState() const = 0;

  bool ItemMayBeAbsent() const { return FQuantifier->MayBeAbsent(); }
  bool ItemMayRepeat() const { return FQuantifier->MayRepeat(); }
  bool HasNoQuantifier() const;
  void ReplaceQuantifier(std::unique_ptr<TcxRegExprQuantifier> AQuantifier);
  const TcxRegExprQuantifier& Quantifier() const { return *FQuantifier; }

protected:
  std::unique_ptr<TcxRegExprQuantifier> FQuantifier;
};

class TcxRegExprParserSimpleItem : public TcxRegExprParserItem {
public:
  TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprItem> ATest,
                             std::unique_ptr<TcxRegExprQuantifier> AQuantifier = nullptr);
  bool CanBeEmpty() const override { return ItemMayBeAbsent(); }
  std::unique_ptr<TcxRegExprParserItem> CopyItem() const override;
  String DumpText() const override;
  void MarkFinal() override { FState->SetFinal(true); }
  TcxRegExprState* EntryState() const override { return FState.get(); }
  TcxRegExprState* ExitState() const override { return FState.get(); }

private:
  std::unique_ptr<TcxRegExprSimpleState> FState;
};

class TcxRegExprParserAlt {
public:
  void AddItem(std::unique_ptr<TcxRegExprParserItem> AItem) { FItems.push_back(std::move(AItem)); }
  int ItemCount() const { return static_cast<int>(FItems.size()); }
  TcxRegExprParserItem* ItemAt(int AIndex) const { return FItems[static_cast<std::size_t>(AIndex)].get(); }
  // Frees the last item and puts AItem in its place.
  void ReplaceLastItem(std::unique_ptr<TcxRegExprParserItem> AItem) { FItems.back() = std::move(AItem); }
  // Takes the last item out (to wrap it in a group).
  std::unique_ptr<TcxRegExprParserItem> ExtractLastItem();

  bool AllItemsMayBeAbsent() const;
  bool AllItemsCanBeEmpty() const;
  TcxRegExprStates FirstStates() const;
  void BuildTransitions();
  void MarkFinalItems();
  void LinkTrailingItems(TcxRegExprState* AExit);
  std::unique_ptr<TcxRegExprParserAlt> CopyAlt() const;
  String DumpText() const;

private:
  std::vector<std::unique_ptr<TcxRegExprParserItem>> FItems;
};

class TcxRegExprParserAlts {
public:
  TcxRegExprParserAlt* AddAlt();
  TcxRegExprParserAlt* LastAlt() const { return FAlts.empty() ? nullptr : FAlts.back().get(); }
  int AltCount() const { return static_cast<int>(FAlts.size()); }
  TcxRegExprParserAlt* AltAt(int AIndex) const { return FAlts[static_cast<std::size_t>(AIndex)].get(); }
  TcxRegExprStates FirstStates() const;
  std::unique_ptr<TcxRegExprParserAlts> CopyAlts() const;

private:
  std::vector<std::unique_ptr<TcxRegExprParserAlt>> FAlts;
};

// A group: an entry and an exit block state around its alternatives.
class TcxRegExprParserBlockItem : public TcxRegExprParserItem {
public:
  explicit TcxRegExprParserBlockItem(std::unique_ptr<TcxRegExprQuantifier> AQuantifier = nullptr,
                                     std::unique_ptr<TcxRegExprParserAlts> AAlts = nullptr);
  bool CanBeEmpty() const override;
  std::unique_ptr<TcxRegExprParserItem> CopyItem() const override;
  String DumpText() const override;
  void MarkFinal() override;
  TcxRegExprState* EntryState() const override { return FEntry.get(); }
  TcxRegExprState* ExitState() const override { return FExit.get(); }
  TcxRegExprParserAlts& Alts() const { return *FAlts; }
  void BuildInnerTransitions();

private:
  std::unique_ptr<TcxRegExprBlockState> FEntry;
  std::unique_ptr<TcxRegExprBlockState> FExit;
  std::unique_ptr<TcxRegExprParserAlts> FAlts;
};

// ---------------------------------------------------------------------------------------
// The automaton.

class TcxRegExprAutomat {
public:
  TcxRegExprAutomat(std::unique_ptr<TcxRegExprParserAlts> ATree, TcxRegExpr* AOwner);
  ~TcxRegExprAutomat();
  TcxRegExprAutomat(const TcxRegExprAutomat&) = delete;
  TcxRegExprAutomat& operator=(const TcxRegExprAutomat&) = delete;

  bool Step(char32_t& AChar, bool ACaseInsensitive);
  bool Back();
  void ResetAutomat();
  bool IsFinalSet() const { return FCurrent.AnyFinal(); }
  bool AtStart() const;
  TcxRegExprStates NextStates() const { return FCurrent.NextEntryStates(); }
  void InsertForced();
  void RemoveForced();
  const TcxRegExprStates& Current() const { return FCurrent; }

private:
  std::unique_ptr<TcxRegExprParserAlts> FTree;
  std::unique_ptr<TcxRegExprSimpleState> FStartState;
  TcxRegExprStates FCurrent;
  // Earlier sets, newest last; an empty optional is the marker that makes Back fail.
  std::vector<std::unique_ptr<TcxRegExprStates>> FHistory;
  TcxRegExpr* FOwner;
};

// ---------------------------------------------------------------------------------------
// Tokens and errors.

enum : short {
  lkLiteral = 0,
  lkOperator = 1,
  lkInteger = 2,
  lkAny = 3,
  lkIdLetter = 4,
  lkNotIdLetter = 5,
  lkDigit = 6,
  lkNotDigit = 7,
  lkSpace = 8,
  lkNotSpace = 9,
  lkReference = 10,
  lkDateSeparator = 11,
  lkTimeSeparator = 12,
};

struct TcxLexem {
  int Column = 0;
  short Kind = lkLiteral;
  int Line = 0;
  String Text;  // UTF-8
};

class TcxLexems {
public:
  void Add(const TcxLexem& ALexem) { FItems.push_back(std::make_unique<TcxLexem>(ALexem)); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TcxLexem& Items(int AIndex) const { return *FItems[static_cast<std::size_t>(AIndex)]; }
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TcxLexem>> FItems;
};

struct TcxRegExprError {
  int Line = 0;
  int Column = 0;
  String Message;
  // "Line1, Char4: message"; the bare message without a position.
  String FullText() const;
};

class TcxRegExprErrors {
public:
  void Add(int ALine, int AColumn, const String& AMessage) { FItems.push_back({ALine, AColumn, AMessage}); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TcxRegExprError& Items(int AIndex) const { return FItems[static_cast<std::size_t>(AIndex)]; }
  void Clear() { FItems.clear(); }

private:
  std::vector<TcxRegExprError> FItems;
};

// Raised by a failed compile. Its own message is empty; the errors are those of the
// engine at the moment of the raise (the engine keeps its list until the next compile).
class EcxRegExprError : public Exception {
public:
  explicit EcxRegExprError(TcxRegExprErrors AErrors) : Exception(String()), FErrors(std::move(AErrors)) {}
  const char* ClassName() const noexcept override { return "EcxRegExprError"; }
  const TcxRegExprErrors& Errors() const { return FErrors; }

private:
  TcxRegExprErrors FErrors;
};

// ---------------------------------------------------------------------------------------
// The engine.

class TcxRegExpr {
public:
  using TcxForcedCharAddedEvent = std::function<void(char32_t AChar)>;
  using TcxForcedCharRemovedEvent = std::function<void()>;

  TcxRegExpr();
  ~TcxRegExpr();
  TcxRegExpr(const TcxRegExpr&) = delete;
  TcxRegExpr& operator=(const TcxRegExpr&) = delete;

  // Compiles the stream's text (UTF-8, read from its start); raises EcxRegExprError.
  void Compile(TStream* AStream);
  void Compile(const String& ASource);
  bool IsCompiled() const { return FCompiled; }
  // Offers one character; true when accepted. The character may come back rewritten to
  // the letter case written in the expression.
  bool StepChar(char32_t& AChar);
  bool StepBack();
  void Restart();
  bool IsComplete();
  bool IsAtStart();
  // Steps through the text without inserting forced characters; the accepted ones.
  String FilterText(const String& AText);
  void SetAutoInsert(bool AValue);
  bool AutoInsert() const { return FAutoInsert; }
  // The source of the last successful compile; null when not compiled.
  const String* CompiledSource() const { return FCompiled ? &FSource : nullptr; }
  bool CaseInsensitive() const { return FCaseInsensitive; }
  void SetCaseInsensitive(bool AValue) { FCaseInsensitive = AValue; }
  const TcxRegExprErrors& Errors() const { return FErrors; }
  const TcxLexems& Lexems() const { return FLexems; }

  static bool IsBlankChar(char32_t AChar);

  TcxForcedCharAddedEvent OnForcedCharAdded;
  TcxForcedCharRemovedEvent OnForcedCharRemoved;

private:
  friend class TcxRegExprAutomat;
  struct TParser;

  void CheckCompiled() const;
  void ClearCompiled();
  void RaiseErrors();
  void AddError(int ALine, int AColumn, const String& AMessage) { FErrors.Add(ALine, AColumn, AMessage); }

  // Reading the source.
  bool ReadChar(char32_t& AChar);
  bool PeekChar(char32_t& AChar) const;
  void AddLexem(short AKind, const String& AText, int ALine, int AColumn);
  void AddCharLexem(short AKind, char32_t AChar, int ALine, int AColumn);

  // Lexing.
  void ParseExpression();
  void ParseCharacterClass();
  void ParseEscape(int ALine, int AColumn);
  void ParseRepetition();
  void ReadQuoted();
  void ReadHexCode(int ALine, int AColumn);
  void ReadInteger(char32_t AFirst, int ALine, int AColumn, char32_t& ANext, bool& AHasNext);

  void DoForcedCharAdded(char32_t AChar) { if (OnForcedCharAdded) OnForcedCharAdded(AChar); }
  void DoForcedCharRemoved() { if (OnForcedCharRemoved) OnForcedCharRemoved(); }

  String FSource;
  std::u32string FChars;
  std::size_t FIndex = 0;
  int FLine = 1;
  int FColumn = 0;
  TcxRegExprErrors FErrors;
  TcxLexems FLexems;
  std::unique_ptr<TcxRegExprAutomat> FAutomat;
  bool FFirstCompile = true;
  bool FCompiled = false;
  bool FCaseInsensitive = false;
  bool FAutoInsert = false;
};
