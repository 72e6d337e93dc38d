#include "platform/ui/Clipbrd.h"

#include "platform/ui/WindowSystem.h"

namespace {
std::unique_ptr<TClipboard>& Current() {
  static std::unique_ptr<TClipboard> clipboard = std::make_unique<TClipboard>();
  return clipboard;
}
}  // namespace

TClipboard* Clipboard() { return Current().get(); }

void SetClipboard(std::unique_ptr<TClipboard> Value) {
  Current() = Value ? std::move(Value) : std::make_unique<TClipboard>();
}

String TClipboard::AsText() const { return Backend() != nullptr ? Backend()->ClipboardText() : FText; }

void TClipboard::SetAsText(const String& Value) {
  if (Backend() != nullptr) Backend()->SetClipboardText(Value);
  else FText = Value;
}
