// The clipboard: text the user cuts, copies and pastes between controls. The program keeps
// it in process until a backend that reaches the desktop's clipboard installs its own.
#pragma once

#include <memory>

#include "platform/rtl/Types.h"

class TClipboard {
public:
  virtual ~TClipboard() = default;
  virtual String AsText() const { return FText; }
  virtual void SetAsText(const String& Value) { FText = Value; }
  virtual bool HasText() const { return !FText.empty(); }

private:
  String FText;
};

TClipboard* Clipboard();
// Replaces the clipboard (null: back to the in-process one).
void SetClipboard(std::unique_ptr<TClipboard> Value);
