// How the preview's dialogs lay out the controls they build in code.
#pragma once

#include "platform/ui/Controls.h"

namespace travel::preview {

// A control owned by Owner, named, placed on Parent at the given bounds.
template <class T>
T* Make(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, int Width, int Height) {
  auto* c = new T(Owner);
  c->SetName(Name);
  c->SetParent(Parent);
  c->SetBounds(Left, Top, Width, Height);
  return c;
}

// The same with its caption.
template <class T>
T* Make(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, int Width, int Height,
        const char* Caption) {
  T* c = Make<T>(Owner, Parent, Name, Left, Top, Width, Height);
  if (Caption != nullptr) c->SetCaption(Caption);
  return c;
}

}  // namespace travel::preview
