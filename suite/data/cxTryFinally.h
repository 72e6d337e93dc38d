// The original's try..finally: runs the body, then the final step also when the body raises.
// When both raise, the body's error is the one that goes on.
#pragma once

template <class TBody, class TFinally>
void cxTryFinally(TBody&& ABody, TFinally&& AFinally) {
  try {
    ABody();
  } catch (...) {
    try {
      AFinally();
    } catch (...) {
    }
    throw;
  }
  AFinally();
}

// Resets a re-entrance flag when the scope ends, also on exception (for actions that
// cannot raise; the others go through cxTryFinally).
template <class F>
struct TFinally {
  F Action;
  ~TFinally() { Action(); }
};
template <class F>
TFinally(F) -> TFinally<F>;
