/*
 * Holds one process-wide clipboard and decides which of its contents still count. Text is read
 * from and written to the backend or FText, while other formats sit in a map of bytes.
 * FFormatsText records the text that stood when the map was filled, and reads of the map first
 * compare it with the text now, so stale formats drop out without any notice being sent.
 */
#include "platform/ui/Clipbrd.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "platform/ui/WindowSystem.h"

namespace {
std::unique_ptr<TClipboard>& Current() {
  static std::unique_ptr<TClipboard> clipboard = std::make_unique<TClipboard>();
  return clipboard;
}
}  // namespace

TClipboard* Clipboard() { return Current().get(); }

void SetClipboard(std::unique_ptr<TClipboard> Value) {
  // The old clipboard is destroyed here, so a pointer kept from an earlier Clipboard() call no
  // longer holds.
  Current() = Value ? std::move(Value) : std::make_unique<TClipboard>();
}

UINT RegisterClipboardFormat(const String& Name) {
  static std::map<String, UINT> formats;
  // The first name gets 0xC001, the next 0xC002; a known name adds nothing and keeps its number.
  auto [it, added] = formats.try_emplace(Name, CF_PICTURE + 1 + static_cast<UINT>(formats.size()));
  return it->second;
}

String TClipboard::AsText() const { return Backend() != nullptr ? Backend()->ClipboardText() : FText; }

void TClipboard::SetAsText(const String& Value) {
  FFormats.clear();
  if (Backend() != nullptr) Backend()->SetClipboardText(Value);
  else FText = Value;
}

void TClipboard::Clear() { SetAsText(String()); }

bool TClipboard::FormatsCurrent() const {
  // The program's formats went with the text: a text copied since (by this or another
  // program) means they are no longer what the clipboard holds.
  return !FFormats.empty() && AsText() == FFormatsText;
}

bool TClipboard::HasFormat(UINT Format) const {
  if (Format == CF_TEXT) return HasText();
  return FormatsCurrent() && FFormats.count(Format) != 0;
}

String TClipboard::AsFormat(UINT Format) const {
  if (Format == CF_TEXT) return AsText();
  if (!FormatsCurrent()) return String();
  auto it = FFormats.find(Format);
  return it == FFormats.end() ? String() : it->second;
}

void TClipboard::SetAsFormat(UINT Format, const String& Bytes) {
  if (Format == CF_TEXT) {
    SetAsText(Bytes);
    return;
  }
  SetAsText(String());
  // The text was just emptied, so the format stays current for as long as the text is empty.
  FFormatsText.clear();
  FFormats[Format] = Bytes;
}

void TClipboard::AddFormat(UINT Format, const String& Bytes) {
  if (!FormatsCurrent()) FFormats.clear();
  if (Format == CF_TEXT) {
    // SetAsText clears the map, so the formats are set aside and put back.
    auto kept = std::move(FFormats);
    SetAsText(Bytes);
    FFormats = std::move(kept);
  } else {
    FFormats[Format] = Bytes;
  }
  FFormatsText = AsText();
}

void TClipboard::Assign(TPicture* Picture) {
  TGraphic* g = Picture ? Picture->Graphic() : nullptr;
  if (!g || g->Empty()) {
    Clear();
    return;
  }
  TBytes bytes = g->SaveToBytes();
  SetAsFormat(CF_PICTURE, String(bytes.begin(), bytes.end()));
  // Written straight into the map: a second SetAsFormat would drop CF_PICTURE.
  if (dynamic_cast<TBitmap*>(g)) FFormats[CF_BITMAP] = FFormats[CF_PICTURE];
}

void TClipboard::AssignTo(TPicture* Picture) const {
  String bytes = AsFormat(CF_PICTURE);
  auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  TClass cls = TPicture::SniffGraphicClass(data, bytes.size());
  if (!cls) throw EInvalidGraphic("The clipboard holds no picture");
  std::unique_ptr<TGraphic> g(CreateAs<TGraphic>(cls));
  g->LoadFromBytes(data, bytes.size());
  Picture->SetGraphic(g.get());
}
