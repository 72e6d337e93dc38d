// The front end: a grammar interpreter that turns source text in any registered language
// into the intermediate program (an XML tree), and the builder that turns the
// intermediate program into the items and statements of a script.
#pragma once

#include <memory>
#include <vector>

#include "script/fs_iinterpreter.h"

class TfsXMLDocument;
class TfsXMLItem;
class TfsParser;
class TfsExpression;
class TfsSetExpression;
class TfsWithStmt;
struct TfsGrammarNode;

class TfsILParser {
public:
  explicit TfsILParser(TfsScript* AProgram);
  ~TfsILParser();
  TfsILParser(const TfsILParser&) = delete;
  TfsILParser& operator=(const TfsILParser&) = delete;

  // Raises EfsScriptError "Language '%s' not found".
  void LoadGrammar(const String& LanguageName);
  bool SourceToIntermediate(const String& Text);
  // Builds the intermediate program into the script; errors go to the script's error
  // fields.
  void IntermediateToProgram();
  std::unique_ptr<TfsDesignator> MakeDesignator(TfsXMLItem* Node, TfsScript* Prog, int Mode);

  TfsXMLDocument* ILScript() const { return FILScript.get(); }
  TfsParser* Parser() const { return FParser.get(); }
  bool NeedDeclareVars = true;
  // The whole text must be statements (the grammar's "wholetext" setting).
  bool NeedWholeText = false;
  // The language's switch comes from C: a break in a branch ends the switch (the grammar's
  // "casebreak" setting).
  bool NeedCaseBreak = false;
  String UnitName;
  std::vector<String> UsesList;
  // The designator is built while the script runs (a path left for run time): the values
  // on the path so far can be read.
  bool AtRunTime = false;

private:
  struct TRunState;
  bool MatchElement(const TfsGrammarNode* Element, TRunState& State);
  void RecordError(const TfsGrammarNode* Element, int EntryPos, TRunState& State);
  void CloseNode(const String& Node, bool Success, int EntryPos, std::size_t EntryLines,
                 TRunState& State);
  void IncludeUnit(const String& Name, std::size_t& EntryLines, TRunState& State);

  void BuildProgram(TfsXMLItem* Root, TfsScript* Prog);
  void DeclareProcedures(TfsXMLItem* Root, TfsScript* Prog);
  void BuildStatementList(TfsXMLItem* Element, TfsScript* Prog, TfsStatement* List);
  void BuildStatement(TfsXMLItem* Element, TfsScript* Prog, TfsStatement* List);
  void BuildAssignment(TfsXMLItem* Element, TfsScript* Prog, TfsStatement* List);
  void BuildVarDeclaration(TfsXMLItem* Element, TfsScript* Prog, TfsStatement* List);
  void BuildConst(TfsXMLItem* Element, TfsScript* Prog);
  void BuildUses(TfsXMLItem* Element, TfsScript* Prog);
  void BuildWith(TfsXMLItem* Element, TfsScript* Prog, TfsStatement* List);
  void DeclareProc(TfsXMLItem* Element, TfsScript* Prog);
  void DeclareParameters(TfsXMLItem* Element, TfsProcVariable* Proc);
  TfsCustomVariable* BuildVariable(TfsXMLItem* Element, TfsScript* Prog, bool IsVarParam, bool IsParam,
                                   TfsStatement* List, const String& Name);
  std::unique_ptr<TfsExpression> BuildExpression(TfsXMLItem* Element, TfsScript* Prog);
  void FeedExpression(TfsExpression* Expr, TfsXMLItem* Element, TfsScript* Prog);
  std::unique_ptr<TfsSetExpression> BuildSet(TfsXMLItem* Element, TfsScript* Prog);
  TfsCustomVariable* LookupVariable(TfsScript* Prog, const String& Name);
  TfsClassVariable* LookupClass(const String& Name);
  TfsVarType ResolveTypeName(String& Name);
  void CheckRedeclared(TfsScript* Prog, const String& Name);
  void CheckAssignable(TfsCustomVariable* Target, TfsCustomVariable* Expr);
  bool ResolveWith(TfsDesignator* Designator, TfsXMLItem* Element, TfsXMLItem* Node, TfsScript* Prog,
                   bool& Deferred);
  void SetErrorPos(TfsXMLItem* Element);

  TfsScript* FProgram;
  std::unique_ptr<TfsXMLDocument> FILScript;
  std::unique_ptr<TfsParser> FParser;
  String FLangName;
  String FErrorPos;
  TfsXMLItem* FProgRoot = nullptr;
  struct TWithEntry {
    String Name;
    TfsWithStmt* Stmt;
    TfsVariable* Var;
  };
  std::vector<TWithEntry> FWithList;
};
