// The frame editor: the sides, colour, line style and width of a frame and its shadow.
#pragma once

#include <memory>

#include "platform/ui/Forms.h"

class TButton;
class TComboBox;
class TControl;
class TLabel;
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

  // Every control's action, chosen by the sender's tag; the colour and line-style pickers
  // that the colour and style buttons drop down answer here too, with the tags 70 (frame
  // colour), 80 (line style) and 110 (shadow colour).
  void BClick(TObject* Sender);
  // Sets what a picker chose: tag 70 frame colour, 80 line style, 110 shadow colour.
  void SelectorChoice(int Tag, int Value);
  // The controls from the frame.
  void UpdateControls();

private:
  // Drops a picker down under the button; its choice comes back to BClick with ReturnTag.
  void OpenColorSelector(TControl* Button, int ReturnTag);
  void OpenLineSelector(TControl* Button, int ReturnTag);
  std::unique_ptr<TfrxFrame> FFrame;
};
