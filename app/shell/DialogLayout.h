// Small helpers that place the edits and buttons of the administration dialogs (labels:
// AddLabel of BaseForms.h).
#pragma once

#include "platform/rtl/Object.h"

class TButton;
class TEdit;
class TRadioButton;
class TWinControl;

// The caption at Left, its edit (component Name) at EditLeft with Width, both on one line
// at Top; the caption's accelerator focuses the edit.
TEdit* AddCaptionedEdit(TWinControl* Parent, const String& Caption, const String& Name, int Left, int EditLeft,
                        int Top, int Width);
// A button of Width (25 high) that runs OnClick.
TButton* AddButton(TWinControl* Parent, const String& Caption, const String& Name, int Left, int Top, int Width,
                   TNotifyEvent OnClick);
// A radio button 200 wide.
TRadioButton* AddRadioButton(TWinControl* Parent, const String& Caption, const String& Name, int Left, int Top);
