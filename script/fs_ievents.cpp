#include "script/fs_ievents.h"

#include <functional>

#include "platform/rtl/Strings.h"

void CallScriptEventHandler(TfsCustomEvent* Adapter, const std::vector<Variant>& Args) {
  TfsProcVariable* handler = Adapter->Handler();
  if (handler->Executing) return;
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
    CanClose = VarIsNull(v) || VarIsEmpty(v) ? CanClose : v.AsBoolean();
  }));
}

void TfsEventList::RemoveEventsOf(TObject* Instance) {
  for (std::size_t i = FItems.size(); i-- > 0;)
    if (FItems[i]->Instance() == Instance || FItems[i]->Instance() == nullptr) FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
}

void TfsEventList::RemoveEventsOfHandler(TfsProcVariable* Handler) {
  for (std::size_t i = FItems.size(); i-- > 0;)
    if (FItems[i]->Handler() == Handler) FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
}
