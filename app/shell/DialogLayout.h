// Small helpers that place the captioned fields of the administration dialogs.
#pragma once

#include "platform/rtl/Types.h"

#include "platform/rtl/Object.h"

class TButton;
class TEdit;
class TLabel;
class TRadioButton;
class TWinControl;

// A label with Caption at (Left, Top) on Parent.
TLabel* AddLabel(TWinControl* Parent, const String& Caption, int Left, int Top);
// The caption at Left, its edit (component Name) at EditLeft with Width, both on one line
// at Top; the caption's accelerator focuses the edit.
TEdit* AddCaptionedEdit(TWinControl* Parent, const String& Caption, const String& Name, int Left, int EditLeft,
                        int Top, int Width);
// A button of Width (25 high) that runs OnClick.
TButton* AddButton(TWinControl* Parent, const String& Caption, const String& Name, int Left, int Top, int Width,
                   TNotifyEvent OnClick);
// A radio button 200 wide.
TRadioButton* AddRadioButton(TWinControl* Parent, const String& Caption, const String& Name, int Left, int Top);
