// Small helpers that place the captioned fields of the administration dialogs.
#pragma once

#include "platform/rtl/Types.h"

class TEdit;
class TLabel;
class TWinControl;

// A label with Caption at (Left, Top) on Parent.
TLabel* AddLabel(TWinControl* Parent, const String& Caption, int Left, int Top);
// The caption at Left, its edit (component Name) at EditLeft with Width, both on one line
// at Top; the caption's accelerator focuses the edit.
TEdit* AddCaptionedEdit(TWinControl* Parent, const String& Caption, const String& Name, int Left, int EditLeft,
                        int Top, int Width);
