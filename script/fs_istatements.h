// The statement classes. A plain TfsStatement is a statement list; the others run their
// own control flow. Control transfer uses the flags of the statement's script.
#pragma once

#include <memory>

#include "script/fs_iexpression.h"
#include "script/fs_iinterpreter.h"

// Holds each script statement as a node that keeps its parts and runs itself through Execute.
// Expressions and designators belong to the node through unique_ptr, while variables are raw
// pointers it does not own, so they must stay alive as long as the node runs. Else, except and
// loop header parts are TfsStatement members built with the same program, source position and unit
// name as the node around them. TfsCaseSelector differs in declaring Run instead of an Execute of
// its own.
class TfsAssignmentStmt : public TfsStatement {
public:
  using TfsStatement::TfsStatement;
  void Execute() override;
  // Caches the plain variable of the target and the single operand of the source.
  void CacheOperands();
  std::unique_ptr<TfsDesignator> Designator;
  std::unique_ptr<TfsExpression> Expression;

protected:
  // The cached pointers own nothing. Designator and Expression have to be in place before
  // CacheOperands runs, and replacing either one later leaves the cache stale until it runs again.
  TfsCustomVariable* FVar = nullptr;
  TfsCustomVariable* FExpr = nullptr;
  bool FPlainVar = false;
};

// The compound assignments inherit both operands and the cache, and differ from the plain
// assignment only in Execute.
class TfsAssignPlusStmt : public TfsAssignmentStmt {
public:
  using TfsAssignmentStmt::TfsAssignmentStmt;
  void Execute() override;
};
class TfsAssignMinusStmt : public TfsAssignmentStmt {
public:
  using TfsAssignmentStmt::TfsAssignmentStmt;
  void Execute() override;
};
class TfsAssignMulStmt : public TfsAssignmentStmt {
public:
  using TfsAssignmentStmt::TfsAssignmentStmt;
  void Execute() override;
};
class TfsAssignDivStmt : public TfsAssignmentStmt {
public:
  using TfsAssignmentStmt::TfsAssignmentStmt;
  void Execute() override;
};

class TfsCallStmt : public TfsStatement {
public:
  using TfsStatement::TfsStatement;
  void Execute() override;
  std::unique_ptr<TfsDesignator> Designator;
  String Modificator;
};

class TfsIfStmt : public TfsStatement {
public:
  TfsIfStmt(TfsScript* AProgram, const String& ASourcePos, const String& AUnitName)
      : TfsStatement(AProgram, ASourcePos, AUnitName), ElseStmt(AProgram, ASourcePos, AUnitName) {}
  void Execute() override;
  std::unique_ptr<TfsExpression> Condition;
  // A member rather than a pointer, so it exists even when the source has no else; the list is
  // then empty.
  TfsStatement ElseStmt;
};

// One branch of a case: SetExpression holds its labels, as in "1, 3..5:", and the inherited list
// holds its statements.
class TfsCaseSelector : public TfsStatement {
public:
  using TfsStatement::TfsStatement;
  std::unique_ptr<TfsSetExpression> SetExpression;
  // Does not test SetExpression; the caller has to have matched the value first.
  void Run() { RunChildren(); }
};

class TfsCaseStmt : public TfsStatement {
public:
  TfsCaseStmt(TfsScript* AProgram, const String& ASourcePos, const String& AUnitName)
      : TfsStatement(AProgram, ASourcePos, AUnitName), ElseStmt(AProgram, ASourcePos, AUnitName) {}
  void Execute() override;
  std::unique_ptr<TfsExpression> Condition;
  TfsStatement ElseStmt;
  // A C-style switch: a break in the branch ends the switch, not the loop around it.
  bool BreakEndsCase = false;
};

class TfsRepeatStmt : public TfsStatement {
public:
  using TfsStatement::TfsStatement;
  void Execute() override;
  std::unique_ptr<TfsExpression> Condition;
  bool InverseCondition = false;
};

class TfsWhileStmt : public TfsStatement {
public:
  using TfsStatement::TfsStatement;
  void Execute() override;
  std::unique_ptr<TfsExpression> Condition;
};

class TfsForStmt : public TfsStatement {
public:
  using TfsStatement::TfsStatement;
  void Execute() override;
  TfsCustomVariable* Variable = nullptr;
  std::unique_ptr<TfsExpression> BeginValue, EndValue;
  // Set for DOWNTO: "for i := 3 downto 1" takes i through 3, 2, 1.
  bool Down = false;
};

class TfsVbForStmt : public TfsStatement {
public:
  using TfsStatement::TfsStatement;
  void Execute() override;
  TfsCustomVariable* Variable = nullptr;
  std::unique_ptr<TfsExpression> BeginValue, EndValue, Step;
};

class TfsCppForStmt : public TfsStatement {
public:
  TfsCppForStmt(TfsScript* AProgram, const String& ASourcePos, const String& AUnitName)
      : TfsStatement(AProgram, ASourcePos, AUnitName),
        FirstStmt(AProgram, ASourcePos, AUnitName),
        SecondStmt(AProgram, ASourcePos, AUnitName) {}
  void Execute() override;
  TfsStatement FirstStmt;
  std::unique_ptr<TfsExpression> Expression;
  TfsStatement SecondStmt;
};

class TfsTryStmt : public TfsStatement {
public:
  TfsTryStmt(TfsScript* AProgram, const String& ASourcePos, const String& AUnitName)
      : TfsStatement(AProgram, ASourcePos, AUnitName), ExceptStmt(AProgram, ASourcePos, AUnitName) {}
  void Execute() override;
  // Tells which part ExceptStmt holds: the statements after EXCEPT when true, those after FINALLY
  // when false. The Pascal grammar allows one or the other, so one list is enough.
  bool IsExcept = false;
  TfsStatement ExceptStmt;
};

class TfsBreakStmt : public TfsStatement {
public:
  using TfsStatement::TfsStatement;
  void Execute() override;
};
class TfsContinueStmt : public TfsStatement {
public:
  using TfsStatement::TfsStatement;
  void Execute() override;
};
class TfsExitStmt : public TfsStatement {
public:
  using TfsStatement::TfsStatement;
  void Execute() override;
};

class TfsWithStmt : public TfsStatement {
public:
  using TfsStatement::TfsStatement;
  void Execute() override;
  // There is one designator per node, so "with a, b do" takes more than one of them.
  std::unique_ptr<TfsDesignator> Designator;
  TfsCustomVariable* Variable = nullptr;
};
