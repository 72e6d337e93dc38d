#include "app/shell/DialogLayout.h"

#include "platform/ui/StdCtrls.h"

TLabel* AddLabel(TWinControl* Parent, const String& Caption, int Left, int Top) {
  auto* label = new TLabel(Parent);
  label->SetParent(Parent);
  label->SetCaption(Caption);
  label->SetLeft(Left);
  label->SetTop(Top);
  return label;
}

TEdit* AddCaptionedEdit(TWinControl* Parent, const String& Caption, const String& Name, int Left, int EditLeft,
                        int Top, int Width) {
  TLabel* label = AddLabel(Parent, Caption, Left, Top + 4);
  auto* edit = new TEdit(Parent);
  edit->SetName(Name);
  edit->SetParent(Parent);
  edit->SetBounds(EditLeft, Top, Width, 21);
  edit->SetTabStop(true);
  label->SetFocusControl(edit);
  return edit;
}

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
