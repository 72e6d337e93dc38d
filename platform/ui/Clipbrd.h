// The clipboard: what the user cuts, copies and pastes between controls. Text lives in the
// window system's backend: the desktop's clipboard in a real window, memory when headless;
// without a backend the program keeps it in process. Other formats (pictures, the formats
// a program registers) are kept by the program: putting one there empties the text, and
// they count as gone once the desktop's text changes (another program copied something).
#pragma once

#include <map>
#include <memory>

#include "platform/gfx/GdiTypes.h"
#include "platform/rtl/Types.h"

class TPicture;

// The standard formats: text, and a picture (the bytes of its file format).
enum : UINT { CF_TEXT = 1, CF_BITMAP = 2, CF_PICTURE = 0xC000 };

class TClipboard {
public:
  virtual ~TClipboard() = default;
  virtual String AsText() const;
  // Replaces whatever the clipboard holds.
  virtual void SetAsText(const String& Value);
  virtual bool HasText() const { return !AsText().empty(); }

  // Empties the clipboard.
  void Clear();
  bool HasFormat(UINT Format) const;
  // The bytes of a format; empty when the clipboard does not hold it.
  String AsFormat(UINT Format) const;
  // Replaces whatever the clipboard holds with the bytes of one format.
  void SetAsFormat(UINT Format, const String& Bytes);
  // Adds one format beside what the clipboard holds, for a copy offered in several formats
  // at once (CF_TEXT sets the text and keeps the formats added with it).
  void AddFormat(UINT Format, const String& Bytes);
  // A picture goes onto the clipboard as the file bytes of its graphic (CF_PICTURE, and
  // CF_BITMAP when it is a bitmap); an empty picture empties it.
  void Assign(TPicture* Picture);
  // Reads the clipboard's picture into Picture; raises EInvalidGraphic when there is none.
  void AssignTo(TPicture* Picture) const;

private:
  bool FormatsCurrent() const;

  String FText;
  std::map<UINT, String> FFormats;
  // The text the formats were put with: they are current while the clipboard holds it.
  String FFormatsText;
};

TClipboard* Clipboard();
// Replaces the clipboard (null: back to the in-process one).
void SetClipboard(std::unique_ptr<TClipboard> Value);
// A number for a format named by a program; the same name gives the same number.
UINT RegisterClipboardFormat(const String& Name);
