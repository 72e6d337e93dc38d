// Sets a flag for the life of a scope and puts its old value back on every exit, also when
// an exception passes: the re-entrance and "being changed by us" flags of the controls.
#pragma once

#include <utility>

class TFlagGuard {
public:
  TFlagGuard(bool& Flag, bool Value) : FFlag(Flag), FOld(Flag) { FFlag = Value; }
  ~TFlagGuard() { FFlag = FOld; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
  bool& FFlag;
  bool FOld;
};

// Runs an action on every exit from a scope (a finally block): `auto done = ScopeExit([&] { ... });`
template <class F>
class TScopeExit {
public:
  explicit TScopeExit(F Action) : FAction(std::move(Action)) {}
  ~TScopeExit() { FAction(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

private:
  F FAction;
};

template <class F>
[[nodiscard]] TScopeExit<F> ScopeExit(F Action) {
  return TScopeExit<F>(std::move(Action));
}
