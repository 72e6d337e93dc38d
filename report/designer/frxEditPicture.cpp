/*
 * Lets the user replace, copy or clear a picture held by the Image control, which is both the
 * display and the working value. The button handlers change that picture at once and then call
 * UpdateImage to refresh the size text and the stretching. OK and Cancel only set the modal
 * result, so a caller must look at it before taking the picture back.
 */
#include "report/designer/frxEditPicture.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Forms.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"

TRAVEL_IMPLEMENT_CLASS(TfrxPictureEditorForm, TForm)

TfrxPictureEditorForm::TfrxPictureEditorForm(TComponent* AOwner) : TForm(AOwner) {
  frxRegisterDesignerTexts();
  SetBorderStyle(bsSizeable);
  SetCaption("Picture");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 360, 320);
  ToolBar = new TToolBar(this);
  ToolBar->SetName("ToolBar");
  ToolBar->SetParent(this);
  ToolBar->SetAlign(alTop);
  ToolBar->SetFlat(true);
  ToolBar->SetAutoSize(true);
  ToolBar->SetImages(frxGetResources()->ButtonImages());
  // Needs ToolBar to exist, as it becomes the parent. The caption is emptied so that a button
  // shows its image alone.
  auto button = [this](const char* Name, int Image, const char* Hint) {
    auto* b = new TToolButton(this);
    b->SetName(Name);
    b->SetParent(ToolBar);
    b->SetImageIndex(Image);
    b->SetHint(Hint);
    b->SetCaption("");
    return b;
  };
  LoadB = button("LoadB", 1, "Load");
  CopyB = button("CopyB", 6, "Copy");
  PasteB = button("PasteB", 7, "Paste");
  ClearB = button("ClearB", 82, "Clear");
  auto* sep = new TToolButton(this);
  sep->SetName("Sep1");
  sep->SetParent(ToolBar);
  sep->SetStyle(tbsSeparator);
  sep->SetWidth(8);
  CancelB = button("CancelB", 55, "Cancel");
  OkB = button("OkB", 56, "OK");
  StatusBar = new TStatusBar(this);
  StatusBar->SetName("StatusBar");
  StatusBar->SetParent(this);
  // UpdateImage writes to this panel by index 0, so it has to be added before the form is shown.
  StatusBar->Panels()->Add()->SetWidth(50);
  Box = new TScrollBox(this);
  Box->SetName("Box");
  Box->SetParent(this);
  Box->SetAlign(alClient);
  Image = new TImage(this);
  Image->SetName("Image");
  Image->SetParent(Box);
  Image->SetAlign(alClient);
  Image->SetCenter(true);

  LoadB->OnClick = [this](TObject* Sender) { LoadBClick(Sender); };
  CopyB->OnClick = [this](TObject* Sender) { CopyBClick(Sender); };
  PasteB->OnClick = [this](TObject* Sender) { PasteBClick(Sender); };
  ClearB->OnClick = [this](TObject* Sender) { ClearBClick(Sender); };
  // Neither button touches the picture: after Cancel, Image still holds the changes.
  OkB->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  CancelB->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  frxGetResources()->ApplyToForm(this);
}

String TfrxPictureEditorForm::PictureFilter() {
  String blanks, semis;
  // Builds the same masks twice, with blanks for the readable part and with semicolons for the
  // part the dialog filters by: "*.bmp *.jpg" and "*.bmp;*.jpg", and so on.
  for (const char* ext : {"bmp", "jpg", "ico", "wmf", "emf"}) {
    String p = String("*.") + ext;
    blanks += blanks.empty() ? p : " " + p;
    semis += semis.empty() ? p : ";" + p;
  }
  return frxResString("ftPictures") + " (" + blanks + ")|" + semis + "|" + frxResString("ftAllFiles") + "|*.*";
}

void TfrxPictureEditorForm::FormShow(TObject*) { UpdateImage(); }

void TfrxPictureEditorForm::UpdateImage() {
  TPicture* p = Image->Picture();
  // A picture without a graphic and one with an empty graphic are treated alike, so cleared
  // pictures never reach the size text.
  if (p->Graphic() == nullptr || p->Graphic()->Empty()) {
    StatusBar->Panels()->Items(0)->SetText(frxResString("piEmpty"));
    Image->SetStretch(false);
  } else {
    StatusBar->Panels()->Items(0)->SetText(Format("%d x %d", {p->Width(), p->Height()}));
    // One side too large is enough: in an area of 300 by 200, a 400 by 100 picture is stretched,
    // while one of 50 by 50 keeps its size and is centred. A later resize does not repeat this
    // test.
    Image->SetStretch(p->Width() > Image->Width() || p->Height() > Image->Height());
  }
}

void TfrxPictureEditorForm::LoadBClick(TObject*) {
  TOpenDialog dlg;
  dlg.SetFilter(PictureFilter());
  if (!dlg.Execute()) return;
  try {
    Image->Picture()->LoadFromFile(dlg.FileName());
  } catch (const Exception& e) {
    frxErrorMessage(e.Message());
  }
  // Runs after a failed load as well, so the status matches whatever the picture then holds.
  UpdateImage();
}

void TfrxPictureEditorForm::CopyBClick(TObject*) { Clipboard()->Assign(Image->Picture()); }

void TfrxPictureEditorForm::PasteBClick(TObject*) {
  try {
    Clipboard()->AssignTo(Image->Picture());
  } catch (const Exception&) {
    // Nothing to paste: the picture stays as it was.
  }
  UpdateImage();
}

void TfrxPictureEditorForm::ClearBClick(TObject*) {
  // A null graphic leads UpdateImage into its empty branch.
  Image->Picture()->SetGraphic(nullptr);
  UpdateImage();
}
