/*
 * Resolves a text by its record's identifier through one process-wide replacement table, falling
 * back to the record's built-in text, so erasing an entry is enough to undo a replacement.
 */
#include "platform/rtl/ResourceStrings.h"

#include <unordered_map>

namespace {
// Built on first use, so it already exists for calls made during static initialization.
std::unordered_map<int, String>& Replacements() {
  static std::unordered_map<int, String> table;
  return table;
}
}  // namespace

String LoadResString(PResStringRec ResStringRec) {
  if (ResStringRec == nullptr) return String();
  const auto& table = Replacements();
  if (auto it = table.find(ResStringRec->Identifier); it != table.end()) return it->second;
  return ResStringRec->Text != nullptr ? String(ResStringRec->Text) : String();
}

void SetResStringText(int Identifier, const String& Text) { Replacements()[Identifier] = Text; }

void RestoreResStringText(int Identifier) { Replacements().erase(Identifier); }

void RestoreResStringTexts() { Replacements().clear(); }
