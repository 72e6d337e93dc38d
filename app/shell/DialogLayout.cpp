/*
 * Creates a dialog's edits, buttons and radio buttons with the given parent as their owner too, so
 * they are freed with it and the returned pointer is for access only.
 */
#include "app/shell/DialogLayout.h"

#include "app/shell/BaseForms.h"
#include "platform/ui/StdCtrls.h"

TEdit* AddCaptionedEdit(TWinControl* Parent, const String& Caption, const String& Name, int Left, int EditLeft,
                        int Top, int Width) {
  auto* edit = new TEdit(Parent);
  PlaceLabelled(edit, Parent, Name, Caption, Left, EditLeft, Top, Width);
  return edit;
}

// The handler is taken by value and moved into the button, so whatever it captures must live as
// long as the button does.
TButton* AddButton(TWinControl* Parent, const String& Caption, const String& Name, int Left, int Top, int Width,
                   TNotifyEvent OnClick) {
  auto* b = new TButton(Parent);
  b->SetName(Name);
  b->SetParent(Parent);
  b->SetCaption(Caption);
  b->SetBounds(Left, Top, Width, 25);
  b->OnClick = std::move(OnClick);
  return b;
}

TRadioButton* AddRadioButton(TWinControl* Parent, const String& Caption, const String& Name, int Left, int Top) {
  auto* r = new TRadioButton(Parent);
  r->SetName(Name);
  r->SetParent(Parent);
  r->SetCaption(Caption);
  r->SetBounds(Left, Top, 200, 20);
  return r;
}
