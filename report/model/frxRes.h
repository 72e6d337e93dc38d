// The report library's table of user-visible texts, looked up by key when shown. The
// report model registers its Chinese texts at start-up; other units add their own.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Types.h"

class TComponent;
class TBitmap;
class TImageList;

class TfrxResources {
public:
  TfrxResources();
  ~TfrxResources();
  TfrxResources(const TfrxResources&) = delete;
  TfrxResources& operator=(const TfrxResources&) = delete;

  // A new key is added; the text of a key already present is replaced.
  void AddString(const String& Key, const String& Text);
  // The text of the key (case ignored); the key itself when nobody registered it.
  String GetString(const String& Key) const;
  // Sets the string properties named by the form's entry (key = its class name), lines
  // "Component.Property=Text" or "Property=Text"; unknown components and properties are
  // skipped.
  void ApplyToForm(TComponent* Form) const;

  // The library's pictures: 16 x 16 button pictures with their lighter companions for
  // disabled buttons, and 22 x 22 report object pictures (also drawn by dialog
  // components). An empty list is filled on first use with the library's own artwork
  // (frxArtwork.h).
  TImageList* ButtonImages() const;
  TImageList* DisabledButtonImages() const;
  TImageList* ObjectImages() const;
  // A strip of 16 x 16 tile pairs: first tiles to ButtonImages, second ones to the
  // companion list; with Clear both lists are emptied first.
  void LoadButtonImages(TBitmap* Bitmap, bool Clear = false);
  // A strip of 22 x 22 tiles into ObjectImages.
  void LoadObjectImages(TBitmap* Bitmap, bool Clear = false);

private:
  std::unordered_map<String, size_t> FKeys;  // upper-cased key -> index into FTexts
  std::vector<String> FTexts;
  std::unique_ptr<TImageList> FButtonImages, FDisabledButtonImages, FObjectImages;
};

// The single instance, with the report model's texts registered on first use; its
// creation also installs the library's screen cursors 50, 51 and 52 (crHand, crZoom,
// crFormat: the cursor resources "frxHAND", "frxZOOM", "frxFORMAT").
TfrxResources* frxGetResources();
// Shorthand for frxGetResources()->GetString(Key).
String frxResString(const String& Key);
