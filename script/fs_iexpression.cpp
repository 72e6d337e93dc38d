/*
 * Builds an expression tree from tokens in source order, checks its types and evaluates it. The
 * Add methods hang operands below FCurrent, the point reached so far, while AddOperator climbs
 * from there to find the operator's place by priority. CloseTree must follow the last token: it
 * drops the placeholder root, has CheckTypes set the result types and the flags that choose
 * integer or short-circuit evaluation, and refuses incomplete trees. GetValue then evaluates
 * recursively from FRoot, SetValue writes through a lone designator, and CompoundAssignOperator
 * may cut the tree down to one operand.
 */
#include "script/fs_iexpression.h"

#include <functional>

#include "platform/rtl/Strings.h"
#include "script/fs_istack.h"
#include "script/fs_itools.h"

// ---- nodes ----

class TfsExpressionNode : public TfsCustomVariable {
public:
  TfsExpressionNode() : TfsCustomVariable(String(), fvtInt, String()) {}
  // A long chain of operators makes a tree as deep as the chain is long: it is taken apart
  // level by level, not by recursion.
  ~TfsExpressionNode() override {
    std::vector<std::unique_ptr<TfsExpressionNode>> pending;
    auto take = [&](TfsExpressionNode* N) {
      if (N->Left) pending.push_back(std::move(N->Left));
      if (N->Right) pending.push_back(std::move(N->Right));
    };
    take(this);
    while (!pending.empty()) {
      // The children are taken before n goes out of scope, so its own destructor finds nothing
      // left to descend into.
      std::unique_ptr<TfsExpressionNode> n = std::move(pending.back());
      pending.pop_back();
      take(n.get());
    }
  }
  virtual int Priority() const = 0;
  // The value in place when the node reads a stored value (a constant, a plain
  // variable), else null; saves a copy on the hot paths.
  virtual const Variant* ValuePtr() { return nullptr; }
  // Attaches a child into the left slot when free, else the right one.
  void AddNode(std::unique_ptr<TfsExpressionNode> Node) {
    Node->Parent = this;
    if (!Left) Left = std::move(Node);
    else Right = std::move(Node);
  }
  // Hands the child over to the caller, or gives null when the node is not a child of this one.
  // The slot it leaves is free, so the next AddNode puts its node in the same place; AddOperator
  // relies on that.
  std::unique_ptr<TfsExpressionNode> Detach(TfsExpressionNode* Child) {
    std::unique_ptr<TfsExpressionNode> r;
    if (Left.get() == Child) r = std::move(Left);
    else if (Right.get() == Child) r = std::move(Right);
    if (r) r->Parent = nullptr;
    return r;
  }
  // Assigning the slot destroys the old child with whatever it still owns, so anything to be kept
  // must be moved out of it first. A Child that is not on the left is taken to be on the right.
  void Replace(TfsExpressionNode* Child, std::unique_ptr<TfsExpressionNode> With) {
    With->Parent = this;
    if (Left.get() == Child) Left = std::move(With);
    else Right = std::move(With);
  }
  std::unique_ptr<TfsExpressionNode> Left, Right;
  // Not owning: the parent owns this node through Left or Right. Null at the root and on a
  // detached node.
  TfsExpressionNode* Parent = nullptr;
  // The type found by CheckTypes, which works out a parent's type from its children's.
  TfsTypeRec Rec;
};

namespace {

class TfsOperandNode : public TfsExpressionNode {
public:
  explicit TfsOperandNode(const Variant& AValue) {
    Value = AValue;
    // The mask strips the array and by-reference bits. Types not listed, Null among them, count as
    // Integer; the derived nodes start from Null and then set Typ themselves.
    switch (VarType(AValue) & varTypeMask) {
      case varBoolean: Typ = fvtBool; break;
      case varSingle: case varDouble: case varCurrency: Typ = fvtFloat; break;
      case varOleStr: case varString: Typ = fvtString; break;
      default: Typ = fvtInt;
    }
  }
  int Priority() const override { return 0; }
  Variant GetValue() override { return Value; }
  const Variant* ValuePtr() override { return &Value; }
};

class TfsDesignatorNode : public TfsOperandNode {
public:
  explicit TfsDesignatorNode(std::unique_ptr<TfsDesignator> D) : TfsOperandNode(Null()), Designator(std::move(D)) {
    // For a plain variable the node goes straight to the variable and skips the designator at each
    // evaluation; otherwise the designator does the work.
    Target = Designator.get();
    if (dynamic_cast<TfsVariableDesignator*>(Designator.get()) != nullptr) Target = Designator->RefItem;
    Typ = Designator->Typ;
    TypeName = Designator->TypeName;
    // Variables and parameters give their stored value; accessors compute theirs.
    Direct = dynamic_cast<TfsParamItem*>(Target) != nullptr ||
             (dynamic_cast<TfsVariable*>(Target) != nullptr && dynamic_cast<TfsVariableDesignator*>(Designator.get()) != nullptr);
  }
  Variant GetValue() override { return Target->GetValue(); }
  const Variant* ValuePtr() override { return Direct ? &Target->Value : nullptr; }
  bool Direct = false;
  std::unique_ptr<TfsDesignator> Designator;
  // Not owned separately: either the Designator above or the variable that it refers to.
  TfsCustomVariable* Target;
};

class TfsSetNode : public TfsOperandNode {
public:
  explicit TfsSetNode(std::unique_ptr<TfsSetExpression> S) : TfsOperandNode(Null()), Set(std::move(S)) { Typ = fvtVariant; }
  Variant GetValue() override { return Set->GetValue(); }
  std::unique_ptr<TfsSetExpression> Set;
};

class TfsOperatorNode : public TfsExpressionNode {
public:
  TfsOperatorNode(TfsOperatorType AOp, int APriority, bool AStrCat = false)
      : Op(AOp), FPriority(APriority), StrCat(AStrCat) {}
  int Priority() const override { return FPriority; }
  Variant GetValue() override;
  TfsOperatorType Op;
  int FPriority;
  bool StrCat;
  // IntFlag, BoolFlag and IntArith are false until CheckTypes sets them from the operands'
  // declared types; the values met at run time do not change them.
  bool IntFlag = false;
  bool BoolFlag = false;
  // Integer operands and an operator with an integer short way (comparisons, +, -, *).
  bool IntArith = false;

private:
  Variant Binary(const Variant& l, const Variant& r);
  // The operators that do not take two values alike (unary, short circuit, IN, IS).
  Variant Special();
};

// The count is taken modulo 64, so a shift by 65 shifts by 1. Right shifts go through an unsigned
// type and fill with zeros. The result stays 32 bits wide when it fits and A was not Int64: 1 shl
// 4 gives the Integer 16, while 1 shl 31 gives 2147483648 as Int64.
Variant ShiftValue(const Variant& A, const Variant& B, bool Left) {
  Int64 a = A.AsInt64();
  int n = B.AsInteger() & 63;
  Int64 r = Left ? static_cast<Int64>(static_cast<std::uint64_t>(a) << n) : static_cast<Int64>(static_cast<std::uint64_t>(a) >> n);
  if (VarType(A) != varInt64 && r >= INT32_MIN && r <= INT32_MAX) return Variant(static_cast<std::int32_t>(r));
  return Variant(r);
}

// Keeps the low 32 bits, so Integer arithmetic wraps around: 2147483647 + 1 gives -2147483648. The
// sum is made in 64 bits beforehand, because overflow in a signed int is undefined in C++.
std::int32_t Wrap(Int64 v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v))); }

// Apart from the usual two operands, the operators that need their own handling, kept out
// of the common path's frame (nested expressions recurse through it).
[[gnu::noinline]] Variant TfsOperatorNode::Special() {
    switch (Op) {
      case opNone: return Left ? Left->GetValue() : Null();
      case opNot: return ~Left->GetValue();
      case opUnMinus: return -Left->GetValue();
      case opOr:
        // With two Boolean operands the right one is evaluated just when the left one does not
        // settle the result, so a test on the left can guard a call on the right. Otherwise both
        // are evaluated and combined by the Variant operator.
        if (BoolFlag) {
          Variant l = Left->GetValue();
          return l.AsBoolean() ? l : Right->GetValue();
        }
        return Left->GetValue() | Right->GetValue();
      case opAnd:
        if (BoolFlag) {
          Variant l = Left->GetValue();
          return !l.AsBoolean() ? l : Right->GetValue();
        }
        return Left->GetValue() & Right->GetValue();
      case opIn: {
        Variant l = Left->GetValue();
        // A set constructor is searched directly, without building an array; this also keeps its
        // ranges, which GetValue does not carry over.
        if (auto* s = dynamic_cast<TfsSetNode*>(Right.get())) return Variant(s->Set->Check(l));
        Variant r = Right->GetValue();
        if (VarIsArray(r)) {
          for (int i = VarArrayLowBound(r, 1); i <= VarArrayHighBound(r, 1); ++i)
            if (VarArrayGet(r, {i}) == l) return Variant(true);
        }
        // A set held as a number (a set property's value): its elements are bits.
        if (VarIsOrdinal(r) && VarIsOrdinal(l) && !VarIsType(r, varBoolean) && !VarIsType(l, varBoolean)) {
          // The left value is the element's bit or bits, not its index, and all of them must be
          // present: 4 in 6 is true, 3 in 2 is false. Zero names no element and is in no set.
          Int64 bit = l.AsInt64();
          return Variant(bit != 0 && (r.AsInt64() & bit) == bit);
        }
        return Variant(false);
      }
      case opIs: {
        TObject* obj = VarToObject(Left->GetValue());
        auto* d = dynamic_cast<TfsDesignatorNode*>(Right.get());
        // A nil object is of no class, so the test gives False rather than an error. The right
        // side must be a designator that starts with a class name.
        if (obj == nullptr || d == nullptr || d->Designator->ItemCount() == 0) return Variant(false);
        auto* c = dynamic_cast<TfsClassVariable*>(d->Designator->Items(0)->Ref);
        return Variant(c != nullptr && obj->InheritsFrom(c->ClassRef));
      }
      default: return Null();
    }
}

Variant TfsOperatorNode::GetValue() {
  // Expressions nested in each other's arguments recurse through here.
  if (fsStackLow()) fsRaiseStackOverflow();
  // IntArith is set for comparisons, +, - and * alone, so such nodes can skip the search for a
  // special operator.
  if (!IntArith) {
    switch (Op) {
      case opNone: case opNot: case opUnMinus: case opOr: case opAnd: case opIn: case opIs: return Special();
      default: break;
    }
  }
  // Stored values are read in place; computed ones are made straight into a local.
  const Variant* pl = Left->ValuePtr();
  Variant lt = pl == nullptr ? Left->GetValue() : Variant();
  if (pl == nullptr) pl = &lt;
  const Variant* pr = Right->ValuePtr();
  Variant rt = pr == nullptr ? Right->GetValue() : Variant();
  if (pr == nullptr) pr = &rt;
  // The declared types allow the short way, but a stored value may carry another tag, so both tags
  // are checked before the values are read as int. Anything else goes to Binary.
  if (IntArith && pl->VType() == varInteger && pr->VType() == varInteger) {
    Int64 a = pl->AsInteger(), b = pr->AsInteger();
    switch (Op) {
      case opGreat: return Variant(a > b);
      case opLess: return Variant(a < b);
      case opLessEq: return Variant(a <= b);
      case opGreatEq: return Variant(a >= b);
      case opNonEq: return Variant(a != b);
      case opEq: return Variant(a == b);
      case opPlus: return Variant(Wrap(a + b));
      case opMinus: return Variant(Wrap(a - b));
      // Multiplication is the one operator left here. The product of two 32-bit values fits in
      // Int64, so nothing overflows before Wrap.
      default: return Variant(Wrap(a * b));
    }
  }
  return Binary(*pl, *pr);
}

[[gnu::noinline]] Variant TfsOperatorNode::Binary(const Variant& l, const Variant& r) {
  switch (Op) {
    case opGreat: return Variant(l > r);
    case opLess: return Variant(l < r);
    case opLessEq: return Variant(l <= r);
    case opGreatEq: return Variant(l >= r);
    case opNonEq: return Variant(!(l == r));
    case opEq: return Variant(l == r);
    case opPlus:
      // The join operator joins texts whatever stands on its left: numbers are not added.
      if (StrCat) return Variant(VarToStr(l) + VarToStr(r));
      if (IntFlag) return Variant(Wrap(static_cast<Int64>(l.AsInteger()) + r.AsInteger()));
      return l + r;
    case opMinus:
      if (IntFlag) return Variant(Wrap(static_cast<Int64>(l.AsInteger()) - r.AsInteger()));
      return l - r;
    case opMul:
      if (IntFlag) return Variant(Wrap(static_cast<Int64>(l.AsInteger()) * r.AsInteger()));
      return l * r;
    case opXor: return l ^ r;
    case opDivFloat: return l / r;
    case opDivInt:
      if (IntFlag) {
        int b = r.AsInteger();
        // Integer division by zero is undefined in C++, so it has to be caught before the
        // division.
        if (b == 0) throw EDivByZero("Division by zero");
        // Dividing in 64 bits covers the one quotient that does not fit: -2147483648 div -1 is
        // 2147483648, which wraps to -2147483648.
        return Variant(Wrap(static_cast<Int64>(l.AsInteger()) / b));
      }
      return VarIntDiv(l, r);
    case opMod:
      if (IntFlag) {
        int b = r.AsInteger();
        if (b == 0) throw EDivByZero("Division by zero");
        // The remainder takes the sign of the left operand: -7 mod 2 gives -1.
        return Variant(Wrap(static_cast<Int64>(l.AsInteger()) % b));
      }
      return l % r;
    case opShl: return ShiftValue(l, r, true);
    case opShr: return ShiftValue(l, r, false);
    default: return Null();
  }
}

// Finds the operator by its text in either case; null for an unknown one. A lower priority number
// binds tighter: prefix operators have 1, * has 2, + has 3, comparisons have 4. The open bracket
// (6) and the placeholder root (7) stand above them, so a climbing operator stops there.
std::unique_ptr<TfsOperatorNode> CreateOperatorNode(const String& Op) {
  String s = UpperCase(Op);
  struct TDef {
    const char* Text;
    TfsOperatorType Op;
    int Priority;
  };
  static const TDef defs[] = {
      {" ", opNone, 7}, {">", opGreat, 4}, {"<", opLess, 4}, {"<=", opLessEq, 4}, {">=", opGreatEq, 4},
      {"<>", opNonEq, 4}, {"=", opEq, 4}, {"+", opPlus, 3}, {"-", opMinus, 3}, {"OR", opOr, 3},
      {"XOR", opXor, 3}, {"*", opMul, 2}, {"/", opDivFloat, 2}, {"DIV", opDivInt, 2}, {"MOD", opMod, 2},
      {"AND", opAnd, 2}, {"SHL", opShl, 2}, {"SHR", opShr, 2}, {"(", opLeftBracket, 6},
      {")", opRightBracket, 5}, {"NOT", opNot, 1}, {"UNMINUS", opUnMinus, 1}, {"IN", opIn, 4}, {"IS", opIs, 4}};
  if (s == "STRCAT") return std::make_unique<TfsOperatorNode>(opPlus, 3, true);
  for (const TDef& d : defs)
    if (s == d.Text) return std::make_unique<TfsOperatorNode>(d.Op, d.Priority);
  return nullptr;
}

// Relies on the order of TfsOperatorType: the six comparisons must stay together, from opGreat to
// opEq.
bool IsComparison(TfsOperatorType Op) { return Op >= opGreat && Op <= opEq; }

}  // namespace

// ---- sets ----

Variant TfsSetExpression::GetValue() {
  // One element for each slot. The empty slot of a range becomes 0, so [5..9] gives 5, 0, 9 and
  // not the numbers between.
  Variant a = VarArrayCreate({0, Count() - 1}, varVariant);
  for (int i = 0; i < Count(); ++i)
    VarArrayPut(a, FItems[static_cast<std::size_t>(i)] ? FItems[static_cast<std::size_t>(i)]->GetValue() : Variant(0), {i});
  return a;
}

// Compares slot by slot, evaluating elements until one matches. [1, 3, 5..9] is held as 1, 3, 5,
// empty, 9: for the value 7 the first two fail, then at index 2 the empty slot behind it marks a
// range, 5 <= 7 <= 9 holds and the answer is True. Both bounds belong to the range, and a reversed
// one such as 9..5 matches nothing.
bool TfsSetExpression::Check(const Variant& Value) {
  std::size_t n = FItems.size();
  for (std::size_t i = 0; i < n;) {
    if (i + 1 < n && !FItems[i + 1] && i + 2 < n) {
      if (Value >= FItems[i]->GetValue() && Value <= FItems[i + 2]->GetValue()) return true;
      i += 3;
    } else {
      if (FItems[i] && Value == FItems[i]->GetValue()) return true;
      ++i;
    }
  }
  return false;
}

// ---- TfsExpression ----

TfsExpression::TfsExpression(TfsScript* AScript) : FScript(AScript), FRoot(CreateOperatorNode(" ")) {
  // The placeholder root gives the first operand a parent, so an operator can later be put between
  // the two. CloseTree removes it.
  FCurrent = FRoot.get();
}

TfsExpression::~TfsExpression() = default;

// Also used for prefix operators and the open bracket, which likewise start an operand and then
// receive the next one as their child. The node takes over the expression's SourcePos, which must
// therefore be set to the token's position beforehand.
void TfsExpression::AddOperand(std::unique_ptr<TfsExpressionNode> Node) {
  Node->SourcePos = SourcePos;
  TfsExpressionNode* n = Node.get();
  FCurrent->AddNode(std::move(Node));
  FCurrent = n;
}

void TfsExpression::AddConstOperand(const Variant& AValue) { AddOperand(std::make_unique<TfsOperandNode>(AValue)); }

void TfsExpression::AddDesignatorOperand(std::unique_ptr<TfsDesignator> ADesignator) {
  AddOperand(std::make_unique<TfsDesignatorNode>(std::move(ADesignator)));
}

void TfsExpression::AddSetOperand(std::unique_ptr<TfsSetExpression> ASet) {
  AddOperand(std::make_unique<TfsSetNode>(std::move(ASet)));
}

// Places an operator by climbing from FCurrent past nodes that bind at least as tightly. In 1 + 2
// * 3 the * stops below +, takes 2 as its left child and becomes the right child of +. In 1 - 2 -
// 3 the second - climbs past the first, whose priority is equal, and takes it as its left child,
// which gives (1 - 2) - 3.
void TfsExpression::AddOperator(const String& Op) {
  std::unique_ptr<TfsOperatorNode> node = CreateOperatorNode(Op);
  if (!node) throw EfsScriptError(SIncompatibleTypes);
  node->SourcePos = SourcePos;
  if (node->Op == opLeftBracket || node->Op == opNot || node->Op == opUnMinus) {
    AddOperand(std::move(node));
    return;
  }
  if (node->Op == opRightBracket) {
    // Climbs to the nearest open bracket, which stops the loop by its priority of 6. Reaching the
    // root instead means there is none to close; a bracket without content is refused too.
    TfsExpressionNode* n = FCurrent;
    while (n->Parent != nullptr && n->Priority() <= 5) n = n->Parent;
    auto* bracket = dynamic_cast<TfsOperatorNode*>(n);
    if (bracket == nullptr || bracket->Op != opLeftBracket || !bracket->Left || bracket->Parent == nullptr)
      throw EfsScriptError(SIncompatibleTypes);
    TfsExpressionNode* parent = bracket->Parent;
    std::unique_ptr<TfsExpressionNode> inner = std::move(bracket->Left);
    TfsExpressionNode* innerPtr = inner.get();
    // The bracket node disappears and its content takes its place. FCurrent becomes the content's
    // top node, and since a following operator starts its climb at that node's parent, (1 + 2) * 3
    // keeps the sum whole as the left operand of *.
    parent->Replace(bracket, std::move(inner));
    FCurrent = innerPtr;
    return;
  }
  TfsExpressionNode* n = node.get();
  // Nothing stands before the operator, so it takes the next operand as its left child. Without a
  // second one, CloseTree refuses it.
  if (FCurrent == FRoot.get()) {
    FRoot->AddNode(std::move(node));
    FCurrent = n;
    return;
  }
  TfsExpressionNode* candidate = FCurrent;
  TfsExpressionNode* anchor = FCurrent->Parent;
  // Directly after an open bracket there is no left operand to take over, and the operator must
  // stay inside the bracket.
  if (FCurrent->Priority() == 6) {
    candidate = nullptr;
    anchor = FCurrent;
  }
  while (anchor != nullptr && anchor->Priority() <= n->Priority()) {
    candidate = anchor;
    anchor = anchor->Parent;
  }
  if (anchor == nullptr) throw EfsScriptError(SIncompatibleTypes);
  std::unique_ptr<TfsExpressionNode> cand = candidate != nullptr ? anchor->Detach(candidate) : nullptr;
  anchor->AddNode(std::move(node));
  if (cand) n->AddNode(std::move(cand));
  FCurrent = n;
}

namespace {
// Checks the operand types of a subtree; records the first misfit's position.
void CheckTypes(TfsExpressionNode* N, TfsScript* Script, String& ErrorPos) {
  if (N == nullptr) return;
  // A long chain of operators is as deep as it is long.
  if (fsStackLow()) throw EfsScriptError(SNestedTooDeep);
  // Children come first, because the operator's flags and type are derived from their Rec.
  CheckTypes(N->Left.get(), Script, ErrorPos);
  CheckTypes(N->Right.get(), Script, ErrorPos);
  auto* op = dynamic_cast<TfsOperatorNode*>(N);
  if (op == nullptr) {
    N->Rec = {N->Typ, N->TypeName};
    return;
  }
  TfsTypeRec l = N->Left ? N->Left->Rec : TfsTypeRec{};
  TfsTypeRec r = N->Right ? N->Right->Rec : TfsTypeRec{};
  op->IntFlag = l.Typ == fvtInt && r.Typ == fvtInt;
  op->IntArith = op->IntFlag && ((op->Op >= opGreat && op->Op <= opEq) || (op->Op == opPlus && !op->StrCat) ||
                                 op->Op == opMinus || op->Op == opMul);
  op->BoolFlag = l.Typ == fvtBool && r.Typ == fvtBool;
  bool fits;
  if (op->Op == opIs) {
    fits = l.Typ == fvtClass && r.Typ == fvtClass;
    if (!fits) fits = (l.Typ == fvtVariant || l.Typ == fvtClass) && r.Typ == fvtClass;
  } else {
    bool compatible = op->StrCat ? true : ScriptTypesCompatible(l, r, Script);
    bool allowed = true;
    // Compatible types are not enough: the left type also limits the operators. Two strings can be
    // compared or joined, but not subtracted.
    switch (l.Typ) {
      case fvtBool:
        allowed = op->Op == opNonEq || op->Op == opEq || op->Op == opOr || op->Op == opXor || op->Op == opAnd ||
                  op->Op == opNot;
        break;
      case fvtChar:
      case fvtString:
        allowed = IsComparison(op->Op) || op->Op == opPlus || op->Op == opIn;
        break;
      case fvtClass:
      case fvtArray:
        allowed = op->Op == opNonEq || op->Op == opEq;
        break;
      default: break;
    }
    fits = compatible && allowed;
  }
  if (fits) {
    // The result has the left operand's type unless a rule below replaces it: 2 + 1.5 becomes
    // Float, and a comparison gives Boolean whatever it compares.
    TfsTypeRec rec = l;
    if ((l.Typ == fvtInt && r.Typ == fvtFloat) || (l.Typ == fvtFloat && r.Typ == fvtInt)) rec = {fvtFloat, String()};
    if (IsComparison(op->Op) || op->Op == opIn || op->Op == opIs) rec = {fvtBool, String()};
    if (op->StrCat) rec = {fvtString, String()};
    N->Rec = rec;
  } else {
    // Children are checked before parents and left before right, so the first misfit recorded is
    // the innermost on the left. An empty string means success to the caller, hence 0:0 when the
    // node has no position.
    if (ErrorPos.empty()) ErrorPos = N->SourcePos.empty() ? String("0:0") : N->SourcePos;
    N->Rec = l;
  }
  N->Typ = N->Rec.Typ;
}
}  // namespace

// Misfitting types are reported through the returned position, while an empty or incomplete
// expression throws.
String TfsExpression::CloseTree() {
  if (!FRoot->Left) throw EfsScriptError("Expression expected");
  std::unique_ptr<TfsExpressionNode> top = std::move(FRoot->Left);
  top->Parent = nullptr;
  FRoot = std::move(top);
  FCurrent = FRoot.get();
  String errorPos;
  CheckTypes(FRoot.get(), FScript, errorPos);
  // Operators short of an operand (a text the grammar let through) are refused here
  // rather than at run time.
  std::function<bool(TfsExpressionNode*)> complete = [&](TfsExpressionNode* n) -> bool {
    auto* op = dynamic_cast<TfsOperatorNode*>(n);
    if (op == nullptr) return true;
    if (fsStackLow()) throw EfsScriptError(SNestedTooDeep);
    bool unary = op->Op == opNot || op->Op == opUnMinus || op->Op == opNone;
    // An open bracket still in the tree was not closed, since closing removes its node.
    if (!op->Left || (!unary && !op->Right) || op->Op == opLeftBracket) return false;
    return complete(op->Left.get()) && (!op->Right || complete(op->Right.get()));
  };
  if (!complete(FRoot.get())) throw EfsScriptError("Expression expected");
  Typ = FRoot->Rec.Typ;
  TypeName = FRoot->Rec.TypeName;
  auto* d = dynamic_cast<TfsDesignatorNode*>(FRoot.get());
  // Only a lone designator can be assigned to, and only if it is writable itself: a can be, a + 1
  // cannot. SetValue silently ignores read-only expressions.
  IsReadOnly = d == nullptr || d->Designator->IsReadOnly;
  return errorPos;
}

Variant TfsExpression::GetValue() { return FRoot->GetValue(); }

void TfsExpression::SetValue(const Variant& AValue) {
  if (IsReadOnly) return;
  if (auto* d = dynamic_cast<TfsDesignatorNode*>(FRoot.get())) d->Designator->SetValue(AValue);
}

TfsCustomVariable* TfsExpression::SingleOperand() {
  // The order of the tests matters: designator and set nodes are operand nodes too, and would pass
  // the last test as constants.
  if (auto* d = dynamic_cast<TfsDesignatorNode*>(FRoot.get())) return d->Target;
  if (dynamic_cast<TfsSetNode*>(FRoot.get()) != nullptr) return nullptr;
  if (auto* c = dynamic_cast<TfsOperandNode*>(FRoot.get())) return c;
  return nullptr;
}

String TfsExpression::CompoundAssignOperator(TfsDesignator* Target) {
  auto* target = dynamic_cast<TfsVariableDesignator*>(Target);
  auto* op = dynamic_cast<TfsOperatorNode*>(FRoot.get());
  // Text concatenation keeps its own rule for the right operand: no compound form. Only
  // variables take the compound form; parameters keep the operators' own arithmetic.
  if (target == nullptr || op == nullptr || op->StrCat || dynamic_cast<TfsVariable*>(target->RefItem) == nullptr)
    return " ";
  // The tree's top operator decides. x - 1 - 2 is held as (x - 1) - 2, whose left operand is not x
  // itself, so it gets no compound form.
  if (op->Op != opPlus && op->Op != opMinus && op->Op != opMul && op->Op != opDivFloat) return " ";
  auto sameVar = [&](TfsExpressionNode* n) {
    auto* d = dynamic_cast<TfsDesignatorNode*>(n);
    return d != nullptr && dynamic_cast<TfsVariableDesignator*>(d->Designator.get()) != nullptr &&
           d->Designator->RefItem == target->RefItem;
  };
  // Taken now, because replacing FRoot below destroys the node that op points to.
  const char* sign = op->Op == opPlus ? "+" : op->Op == opMinus ? "-" : op->Op == opMul ? "*" : "/";
  if (sameVar(op->Left.get()) && op->Right) {
    // The remaining operand is moved out before the old tree is freed: for the target x, x + 2 * y
    // leaves 2 * y as the whole expression and returns "+".
    std::unique_ptr<TfsExpressionNode> right = std::move(op->Right);
    right->Parent = nullptr;
    FRoot = std::move(right);
    return sign;
  }
  // With the target on the right the operands must be exchangeable, which rules out - and /.
  // Strings are left out because 'a' + s is not s + 'a'.
  if (sameVar(op->Right.get()) && op->Left && (op->Op == opPlus || op->Op == opMul) && target->RefItem->Typ != fvtString) {
    std::unique_ptr<TfsExpressionNode> left = std::move(op->Left);
    left->Parent = nullptr;
    FRoot = std::move(left);
    return sign;
  }
  return " ";
}
