// The filter language of TDataSet.Filter, as the grids' filter criteria write it:
//   condition := operand op operand | operand [NOT] LIKE 'pattern'
//              | operand [NOT] BETWEEN value AND value | operand [NOT] IN (value, ...)
//              | operand IS [NOT] NULL | operand = NULL | operand <> NULL
//   op := = <> != < <= > >=
//   expression := condition | NOT expression | expression AND expression
//                | expression OR expression | ( expression )
// Operands are field names (bare, [bracketed] or "quoted"), 'texts' (quotes doubled
// inside), numbers, #dates#, TRUE, FALSE and NULL. LIKE takes % or * for any run and _ or
// ? for one character. A text compared by = or <> that ends in * matches as a prefix unless
// partial comparison is switched off. Null orders before every value (so "F < 5" holds for
// a Null F and "F <> 'x'" too), as in the grids' own filtering; LIKE reads Null as ''.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/DbValue.h"

class TFilterExpression {
public:
  struct TNode;
  // Parses; raises EDatabaseError with the reason for a malformed text.
  explicit TFilterExpression(const String& text);
  ~TFilterExpression();
  // Binds field names to row columns; raises EDatabaseError "Field 'X' not found" through
  // the resolver. The resolver answers the column index of a name.
  void Bind(const std::function<int(const String& name)>& resolve);
  bool Evaluate(const std::vector<TDbValue>& row, bool caseInsensitive, bool partialCompare) const;
  bool Empty() const { return !FRoot; }

private:
  std::unique_ptr<TNode> FRoot;
};

// LIKE matching by code points with the given wildcards.
bool DbLikeMatch(const String& text, const String& pattern, bool caseInsensitive);
