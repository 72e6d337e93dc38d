// The picture editor: loads, copies, pastes or clears a picture value.
#pragma once

#include "platform/ui/Forms.h"

class TImage;
class TScrollBox;
class TStatusBar;
class TToolBar;
class TToolButton;

class TfrxPictureEditorForm : public TForm {
  TRAVEL_CLASS(TfrxPictureEditorForm, TForm)
public:
  explicit TfrxPictureEditorForm(TComponent* AOwner = nullptr);

  TToolBar* ToolBar = nullptr;
  TToolButton* LoadB = nullptr;
  TToolButton* CopyB = nullptr;
  TToolButton* PasteB = nullptr;
  TToolButton* ClearB = nullptr;
  TToolButton* CancelB = nullptr;
  TToolButton* OkB = nullptr;
  TScrollBox* Box = nullptr;
  // Its picture is the edited value: the caller assigns into it and reads it back.
  TImage* Image = nullptr;
  TStatusBar* StatusBar = nullptr;

  void FormShow(TObject* Sender);
  void LoadBClick(TObject* Sender);
  void CopyBClick(TObject* Sender);
  void PasteBClick(TObject* Sender);
  void ClearBClick(TObject* Sender);
  // The size in the status bar; a picture larger than the image area is stretched to it.
  void UpdateImage();
  // The open-file dialog's filter.
  static String PictureFilter();
};
