// The report library's table of user-visible texts, looked up by key when shown. The
// report model registers its Chinese texts at start-up; other units add their own.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Types.h"

class TComponent;

class TfrxResources {
public:
  // A new key is added; the text of a key already present is replaced.
  void AddString(const String& Key, const String& Text);
  // The text of the key (case ignored); the key itself when nobody registered it.
  String GetString(const String& Key) const;
  // Sets the string properties named by the form's entry (key = its class name), lines
  // "Component.Property=Text" or "Property=Text"; unknown components and properties are
  // skipped.
  void ApplyToForm(TComponent* Form) const;

private:
  std::unordered_map<String, size_t> FKeys;  // upper-cased key -> index into FTexts
  std::vector<String> FTexts;
};

// The single instance, with the report model's texts registered on first use.
TfrxResources* frxGetResources();
// Shorthand for frxGetResources()->GetString(Key).
String frxResString(const String& Key);
