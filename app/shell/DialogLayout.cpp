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
