// Arbitrary bytes as an edit mask and the keys typed into it: the first line is the mask,
// the second chooses the mask kind, the rest are keys (0x08 Backspace, 0x7F Delete, 0x01
// Left, 0x02 Right, 0x03 Home, 0x04 End, 0x05 a click at the next byte's position, else a
// typed character). Compiling must fail only with the engine's own error, and no key may
// crash a mode or leave the engine where its history cannot follow.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/rtl/Strings.h"
#include "suite/editors/cxMaskEditInputModes.h"

namespace {

// An edit control held in memory, which serves the mask mode as both its host and its properties.
// Text is UTF-32, so Anchor and Caret count characters rather than bytes, while the mode is handed
// UTF-8. The entry point offers each key to the mode first, and the host changes its text or caret
// only when the mode lets the key pass. SetSelStart and SetSelLength report to the mode through
// CaretMoved; the SetInner setters move the caret silently.
class THost : public IcxMaskEditModeHost, public IcxMaskEditModeProperties {
public:
  bool BeepOnError() const override { return true; }
  bool IgnoreMaskBlank() const override { return false; }
  bool CaseInsensitive() const override { return true; }
  bool IsCharCaseNormal() const override { return true; }
  bool HasLiveEdit() const override { return true; }
  bool IsMasked() const override { return true; }
  String InnerEditText() const override { return Utf32ToUtf8(Text); }
  String DisplayText() const override { return Utf32ToUtf8(Text); }
  // A selection may run either way: Anchor 5 and Caret 2 give a start of 2 and a length of 3.
  int SelStart() const override { return Anchor < Caret ? Anchor : Caret; }
  int SelLength() const override { return Anchor < Caret ? Caret - Anchor : Anchor - Caret; }
  int CaretIndex() const override { return Caret; }
  void SetSelStart(int v) override {
    SetInnerSelStart(v);
    Mode->CaretMoved();
  }
  void SetSelLength(int v) override {
    SetInnerSelLength(v);
    Mode->CaretMoved();
  }
  void SetInnerSelStart(int v) override { Anchor = Caret = Clamp(v); }
  void SetInnerSelLength(int v) override {
    // The start is read before Anchor changes, so a backward selection turns forward: Anchor 5,
    // Caret 2 and v 1 end as Anchor 2, Caret 3.
    const int s = SelStart();
    Anchor = s;
    Caret = Clamp(s + v);
  }
  void SetInnerEditValue(const String& t) override {
    Text = Utf8ToUtf32(t);
    Anchor = Caret = 0;
  }
  void SetDisplayValue(const String& t) override { SetInnerEditValue(t); }
  void AssignEditValue(const String&) override {}
  bool ModifiedAfterEnter() const override { return false; }
  String EditValueToDisplayText() const override { return String(); }
  bool ShiftFlag() const override { return false; }
  void SetShiftFlag(bool) override {}
  void SendInternalKeyDown(Word key) override {
    if (key == cxMaskKeyDelete) {
      // With nothing selected, the caret steps over the next character to make a selection of one
      // for Replace to remove; at the end of the text nothing is removed.
      if (SelLength() == 0 && Caret < static_cast<int>(Text.size())) ++Caret;
      Replace(U"");
    } else if (key == cxMaskKeyLeft) {
      // As the native edit: an arrow collapses a selection to its end on that side.
      Anchor = Caret = SelLength() > 0 ? SelStart() : Clamp(Caret - 1);
    } else if (key == cxMaskKeyRight) {
      Anchor = Caret = SelLength() > 0 ? SelStart() + SelLength() : Clamp(Caret + 1);
    }
  }
  void SendInternalChar(char32_t c) override {
    if (c == 8) {
      if (SelLength() == 0 && Caret > 0) Anchor = Caret - 1;
      Replace(U"");
    } else {
      Replace(std::u32string(1, c));
    }
  }
  void Beep() override {}

  int Clamp(int v) const { return v < 0 ? 0 : v > static_cast<int>(Text.size()) ? static_cast<int>(Text.size()) : v; }
  void Replace(const std::u32string& s) {
    const int start = SelStart();
    // The start must not lie beyond the text, or replace throws std::out_of_range; Clamp keeps the
    // caret setters within it.
    Text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength()), s);
    Anchor = Caret = start + static_cast<int>(s.size());
  }

  std::unique_ptr<TcxMaskEditCustomMode> Mode;
  std::u32string Text;
  int Anchor = 0;
  int Caret = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t line = input.find('\n');
  // Without a newline the whole input is the mask, the kind is emkRegExpr and no keys follow. With
  // one, a kind byte of 4 gives kind 1.
  const std::string mask = input.substr(0, line);
  std::string rest = line == std::string::npos ? std::string() : input.substr(line + 1);
  const TcxEditMaskKind kind = rest.empty() ? emkRegExpr : static_cast<TcxEditMaskKind>(static_cast<unsigned char>(rest[0]) % 3);
  if (!rest.empty()) rest.erase(0, 1);
  if (mask.size() > 200 || rest.size() > 200) return 0;

  THost host;
  // Mode is null until this returns, so creating a mode must not call back into SetSelStart or
  // SetSelLength.
  host.Mode = cxCreateMaskEditMode(kind, &host, &host);
  try {
    host.Mode->ApplyMask(mask);
  } catch (const EcxMaskEditError&) {
    return 0;
  }
  host.SetInnerEditValue(host.Mode->FormatDisplayText(host.Mode->GetEmptyValue()));
  // The inner setter does not notify the mode, so it is told of the starting text here.
  host.Mode->TextWasSet(host.InnerEditText());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(rest[i]);
    bool pass = false;
    switch (b) {
      case 0x01: pass = host.Mode->KeyLeft(); if (pass) host.SendInternalKeyDown(cxMaskKeyLeft); break;
      case 0x02: pass = host.Mode->KeyRight(); if (pass) host.SendInternalKeyDown(cxMaskKeyRight); break;
      case 0x03: if (host.Mode->KeyHome()) host.SetInnerSelStart(0); break;
      case 0x04: if (host.Mode->KeyEnd()) host.SetInnerSelStart(static_cast<int>(host.Text.size())); break;
      case 0x05:
        // The position byte is consumed here and is not typed as a key. Modulo the length plus one
        // also allows the end of the text: 7 in a text of 4 gives 2.
        if (i + 1 < rest.size()) host.SetSelStart(static_cast<unsigned char>(rest[++i]) % (host.Text.size() + 1));
        break;
      case 0x06:
        if (i + 1 < rest.size()) {
          // Selects from the start of the text to the chosen position. The fields are set directly
          // so that the mode hears of the finished selection once.
          host.Anchor = host.Clamp(0);
          host.Caret = host.Clamp(static_cast<unsigned char>(rest[++i]) % (host.Text.size() + 1));
          host.Mode->CaretMoved();
        }
        break;
      case 0x08: if (host.Mode->KeyBackspace()) host.SendInternalChar(8); break;
      case 0x7F: if (host.Mode->KeyDelete()) host.SendInternalKeyDown(cxMaskKeyDelete); break;
      default: {
        char32_t c = b;
        if (host.Mode->KeyChar(c)) host.SendInternalChar(c);
        break;
      }
    }
  }
  // The results are dropped: both calls only have to get through whatever text the keys have left.
  host.Mode->IsTextValid(host.InnerEditText());
  host.Mode->DisplayToValueText(host.InnerEditText());
  return 0;
}
