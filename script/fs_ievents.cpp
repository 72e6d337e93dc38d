#include "script/fs_ievents.h"

#include <functional>

#include "platform/rtl/Strings.h"

void TfsCustomEvent::CallHandler(const std::vector<Variant>& Args) {
  if (FHandler->Executing) return;
  for (std::size_t i = 0; i < Args.size() && static_cast<int>(i) < FHandler->Count(); ++i)
    FHandler->Params(static_cast<int>(i))->SetValue(Args[i]);
  FHandler->GetValue();
}

Variant TfsCustomEvent::Param(int Index) const {
  return Index < FHandler->Count() ? FHandler->Params(Index)->Value : Null();
}

std::any TfsNotifyEvent::GetMethod() {
  return std::any(std::function<void(TObject*)>([this](TObject* Sender) { CallHandler({Variant(Sender)}); }));
}

std::any TfsKeyPressEvent::GetMethod() {
  return std::any(std::function<void(TObject*, char32_t&)>([this](TObject* Sender, char32_t& Key) {
    String text;
    AppendUtf8(text, Key);
    CallHandler({Variant(Sender), Variant(text)});
    // An empty text gives the code 0.
    std::u32string s = Utf8ToUtf32(VarToStr(Param(1)));
    Key = s.empty() ? U'\0' : s[0];
  }));
}

std::any TfsCloseQueryEvent::GetMethod() {
  return std::any(std::function<void(TObject*, bool&)>([this](TObject* Sender, bool& CanClose) {
    CallHandler({Variant(Sender), Variant(CanClose)});
    Variant v = Param(1);
    CanClose = VarIsNull(v) || VarIsEmpty(v) ? CanClose : v.AsBoolean();
  }));
}

void TfsEventList::RemoveEventsOf(TObject* Instance) {
  for (std::size_t i = FItems.size(); i-- > 0;)
    if (FItems[i]->Instance() == Instance || FItems[i]->Instance() == nullptr) FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
}
