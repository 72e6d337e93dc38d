/*
 * Turns host events into calls of script procedures. GetMethod of an adapter returns a closure
 * that holds a reference to the adapter, not its address; when fired, it looks the adapter up,
 * packs the host's arguments into Variants and passes them to CallScriptEventHandler. Adapters
 * with var arguments then read the procedure's parameters through Param and copy them to the
 * host's variables. TfsEventList owns the adapters, and removing one there turns the closures the
 * host still holds into no-ops.
 */
#include "script/fs_ievents.h"

#include <functional>
#include <optional>

#include "platform/rtl/Strings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

void CallScriptEventHandler(TfsCustomEvent* Adapter, const std::vector<Variant>& Args) {
  TfsProcVariable* handler = Adapter->Handler();
  // Returning before the assignments below keeps a nested event from overwriting the parameters
  // that the running call is still using.
  if (handler->Executing) return;
  // The procedure may declare fewer parameters than the event has: the surplus arguments are
  // dropped. Parameters beyond the arguments keep the value they had.
  for (std::size_t i = 0; i < Args.size() && static_cast<int>(i) < handler->Count(); ++i)
    handler->Params(static_cast<int>(i))->SetValue(Args[i]);
  handler->GetValue();
}

Variant TfsCustomEvent::Param(int Index) const {
  return Index < FHandler->Count() ? FHandler->Params(Index)->Value : Null();
}

std::any TfsNotifyEvent::GetMethod() {
  return std::any(std::function<void(TObject*)>([self = Self()](TObject* Sender) {
    if (auto* a = self.As<TfsNotifyEvent>()) CallScriptEventHandler(a, {Variant(Sender)});
  }));
}

std::any TfsKeyPressEvent::GetMethod() {
  return std::any(std::function<void(TObject*, char32_t&)>([self = Self()](TObject* Sender, char32_t& Key) {
    auto* a = self.As<TfsKeyPressEvent>();
    if (a == nullptr) return;
    String text;
    // The script sees the key as UTF-8 text, which may take several bytes. On the way back the
    // first code point counts: a handler that writes 'ab' sends 'a' to the host.
    AppendUtf8(text, Key);
    CallScriptEventHandler(a, {Variant(Sender), Variant(text)});
    // An empty text gives the code 0.
    std::u32string s = Utf8ToUtf32(VarToStr(a->Param(1)));
    Key = s.empty() ? U'\0' : s[0];
  }));
}

std::any TfsCloseQueryEvent::GetMethod() {
  return std::any(std::function<void(TObject*, bool&)>([self = Self()](TObject* Sender, bool& CanClose) {
    auto* a = self.As<TfsCloseQueryEvent>();
    if (a == nullptr) return;
    CallScriptEventHandler(a, {Variant(Sender), Variant(CanClose)});
    Variant v = a->Param(1);
    // A procedure declared with Sender alone has no parameter 1, so Param gives Null and the
    // host's own value stands.
    CanClose = VarIsNull(v) || VarIsEmpty(v) ? CanClose : v.AsBoolean();
  }));
}

void TfsEventList::RemoveEventsOf(TObject* Instance) {
  // Going backwards, an erase shifts just the items already visited, so none is skipped.
  for (std::size_t i = FItems.size(); i-- > 0;)
    if (FItems[i]->Instance() == Instance) FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
}

void TfsEventList::RemoveEventsOfHandler(TfsProcVariable* Handler) {
  for (std::size_t i = FItems.size(); i-- > 0;)
    if (FItems[i]->Handler() == Handler) FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
}

std::any TfsMouseEvent::GetMethod() {
  return std::any(TMouseEvent([self = Self()](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (auto* a = self.As<TfsMouseEvent>())
      CallScriptEventHandler(a, {Variant(Sender), Variant(static_cast<int>(Button)), Variant(static_cast<int>(Shift.ToInt())),
                      Variant(X), Variant(Y)});
  }));
}

std::any TfsMouseMoveEvent::GetMethod() {
  return std::any(TMouseMoveEvent([self = Self()](TObject* Sender, TShiftState Shift, int X, int Y) {
    if (auto* a = self.As<TfsMouseMoveEvent>())
      CallScriptEventHandler(a, {Variant(Sender), Variant(static_cast<int>(Shift.ToInt())), Variant(X), Variant(Y)});
  }));
}

std::any TfsKeyEvent::GetMethod() {
  return std::any(TKeyEvent([self = Self()](TObject* Sender, Word& Key, TShiftState Shift) {
    auto* a = self.As<TfsKeyEvent>();
    if (a == nullptr) return;
    CallScriptEventHandler(a, {Variant(Sender), Variant(static_cast<int>(Key)), Variant(static_cast<int>(Shift.ToInt()))});
    Variant v = a->Param(1);
    if (VarIsNull(v) || VarIsEmpty(v)) return;
    // A handler that took the key as a Char and emptied it swallowed the key, as an
    // emptied key press does: no key rather than a failed conversion in the host.
    Key = VarIsStr(v) && VarToStr(v).empty() ? Word(0) : static_cast<Word>(v.AsInteger());
  }));
}

std::any TfsCloseEvent::GetMethod() {
  return std::any(TCloseEvent([self = Self()](TObject* Sender, TCloseAction& Action) {
    auto* a = self.As<TfsCloseEvent>();
    if (a == nullptr) return;
    CallScriptEventHandler(a, {Variant(Sender), Variant(static_cast<int>(Action))});
    Variant v = a->Param(1);
    if (!VarIsNull(v) && !VarIsEmpty(v)) {
      int action = v.AsInteger();
      // A number outside the enumeration leaves the host's action as it was.
      if (action >= caNone && action <= caMinimize) Action = static_cast<TCloseAction>(action);
    }
  }));
}

std::any TfsCanResizeEvent::GetMethod() {
  return std::any(TControlCanResizeEvent([self = Self()](TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize) {
    auto* a = self.As<TfsCanResizeEvent>();
    if (a == nullptr) return;
    CallScriptEventHandler(a, {Variant(Sender), Variant(NewWidth), Variant(NewHeight), Variant(Resize)});
    // Gives the parameter's value, or nothing when it is undeclared, Null or empty. The three
    // results are taken over independently: a procedure with Sender and NewWidth changes the width
    // and leaves NewHeight and Resize alone.
    auto written = [a](int Index) {
      Variant v = a->Param(Index);
      return VarIsNull(v) || VarIsEmpty(v) ? std::optional<Variant>() : std::optional<Variant>(v);
    };
    if (auto v = written(1)) NewWidth = v->AsInteger();
    if (auto v = written(2)) NewHeight = v->AsInteger();
    if (auto v = written(3)) Resize = v->AsBoolean();
  }));
}
