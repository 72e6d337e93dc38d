// The clipboard: text the user cuts, copies and pastes between controls. It lives in the
// window system's backend: the desktop's clipboard in a real window, memory when headless;
// without a backend the program keeps it in process.
#pragma once

#include <memory>

#include "platform/rtl/Types.h"

class TClipboard {
public:
  virtual ~TClipboard() = default;
  virtual String AsText() const;
  virtual void SetAsText(const String& Value);
  virtual bool HasText() const { return !AsText().empty(); }

private:
  String FText;
};

TClipboard* Clipboard();
// Replaces the clipboard (null: back to the in-process one).
void SetClipboard(std::unique_ptr<TClipboard> Value);
