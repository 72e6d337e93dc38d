#include "app/shell/ShellPictures.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/ProgramPictures.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

TImage* AddShellPicture(TWinControl* Parent, const String& Name, TProgramPicture Kind, const TRect& Bounds) {
  // Owned by the window it stands in (a band's owner is its window), never by the owner
  // of that window, where its name could meet another window's picture.
  TComponent* owner = dynamic_cast<TCustomForm*>(Parent) != nullptr || Parent->Owner() == nullptr
                          ? static_cast<TComponent*>(Parent)
                          : Parent->Owner();
  auto* image = new TImage(owner);
  image->SetName(Name);
  image->SetParent(Parent);
  image->SetBoundsRect(Bounds);
  TBitmap* bitmap = image->Picture()->Bitmap();
  bitmap->SetSize(Bounds.Width(), Bounds.Height());
  TCanvas* c = bitmap->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Parent->Color());
  c->FillRect(Rect(0, 0, Bounds.Width(), Bounds.Height()));
  DrawProgramPicture(c, Rect(0, 0, Bounds.Width(), Bounds.Height()), Kind);
  return image;
}
