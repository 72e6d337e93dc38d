// The frame editor: the sides, colour, line style and width of a frame and its shadow.
#pragma once

#include <memory>

#include "platform/ui/Forms.h"

class TButton;
class TComboBox;
class TLabel;
class TPopupMenu;
class TToolBar;
class TToolButton;
class TfrxFrame;

class TfrxFrameEditorForm : public TForm {
  TRAVEL_CLASS(TfrxFrameEditorForm, TForm)
public:
  explicit TfrxFrameEditorForm(TComponent* AOwner = nullptr);
  ~TfrxFrameEditorForm() override;

  // The edited frame: the caller assigns into it and reads it back on OK.
  TfrxFrame* Frame() const { return FFrame.get(); }

  TLabel* FrameL = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* FrameTopB = nullptr;
  TToolButton* FrameBottomB = nullptr;
  TToolButton* FrameLeftB = nullptr;
  TToolButton* FrameRightB = nullptr;
  TToolButton* FrameAllB = nullptr;
  TToolButton* FrameNoB = nullptr;
  TLabel* LineL = nullptr;
  TToolBar* ToolBar2 = nullptr;
  TToolButton* FrameColorB = nullptr;
  TToolButton* FrameStyleB = nullptr;
  TComboBox* FrameWidthCB = nullptr;
  TLabel* ShadowL = nullptr;
  TToolBar* ToolBar3 = nullptr;
  TToolButton* ShadowB = nullptr;
  TToolButton* ShadowColorB = nullptr;
  TComboBox* ShadowWidthCB = nullptr;
  TButton* OkB = nullptr;
  TButton* CancelB = nullptr;
  // The line styles offered by the style button.
  TPopupMenu* StylePopup = nullptr;

  // Every control's action, chosen by the sender's tag.
  void BClick(TObject* Sender);
  // A choice coming back from a colour or style selector: tag 70 frame colour, 80 line
  // style, 110 shadow colour.
  void SelectorChoice(int Tag, int Value);
  // The controls from the frame.
  void UpdateControls();

private:
  void ChooseColor(int ReturnTag, TColor Start);
  std::unique_ptr<TfrxFrame> FFrame;
};
