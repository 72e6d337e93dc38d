// Expressions: a tree of operator nodes over constants, access paths and set constructors,
// fed one token at a time in source order and placed by operator priority as they come.
#pragma once

#include <memory>
#include <vector>

#include "script/fs_iinterpreter.h"

class TfsCustomExpression : public TfsCustomVariable {
public:
  TfsCustomExpression() : TfsCustomVariable(String(), fvtInt, String()) {}
};

// [1, 3, 5..9]: the elements in source order; a range a..b is a, an empty slot, b.
class TfsSetExpression : public TfsCustomExpression {
public:
  Variant GetValue() override;
  bool Check(const Variant& Value);
  void Add(std::unique_ptr<TfsCustomExpression> Element) { FItems.push_back(std::move(Element)); }
  int Count() const { return static_cast<int>(FItems.size()); }

private:
  std::vector<std::unique_ptr<TfsCustomExpression>> FItems;
};

enum TfsOperatorType : std::uint8_t {
  opNone, opGreat, opLess, opLessEq, opGreatEq, opNonEq, opEq, opPlus, opMinus, opOr, opXor,
  opMul, opDivFloat, opDivInt, opMod, opAnd, opShl, opShr, opLeftBracket, opRightBracket,
  opNot, opUnMinus, opIn, opIs
};

class TfsExpressionNode;

class TfsExpression : public TfsCustomExpression {
public:
  explicit TfsExpression(TfsScript* AScript);
  ~TfsExpression() override;
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;

  void AddOperator(const String& Op);
  void AddConstOperand(const Variant& AValue);
  void AddDesignatorOperand(std::unique_ptr<TfsDesignator> ADesignator);
  void AddSetOperand(std::unique_ptr<TfsSetExpression> ASet);
  // Removes the scaffolding and checks operand types; the position of the first operator
  // whose operands do not fit, or empty.
  String CloseTree();
  // The single variable, designator or constant the expression consists of, or null.
  TfsCustomVariable* SingleOperand();
  // "+", "-", "*" or "/" when the expression is Target op e (or e op Target for + and *),
  // which then becomes e alone; " " otherwise.
  String CompoundAssignOperator(TfsDesignator* Target);

  String Source;  // the expression's text in the source

private:
  void AddOperand(std::unique_ptr<TfsExpressionNode> Node);
  TfsScript* FScript;
  std::unique_ptr<TfsExpressionNode> FRoot;
  TfsExpressionNode* FCurrent;
};
