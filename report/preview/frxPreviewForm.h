// The preview window: a toolbar of commands over a preview control and a two-panel status
// bar. The report opens it for its prepared pages when it has no preview control of its
// own (this unit registers it with the report model).
#pragma once

#include "platform/ui/Forms.h"

class TEdit;
class TImage;
class TImageList;
class TMenuItem;
class TPopupMenu;
class TSpeedButton;
class TStatusBar;
class TToolBar;
class TToolButton;
class TfrxComboBox;
class TfrxPreview;
class TfrxTBPanel;
class TfrxReport;

class TfrxPreviewForm : public TForm {
  TRAVEL_CLASS(TfrxPreviewForm, TForm)
public:
  explicit TfrxPreviewForm(TComponent* AOwner = nullptr);

  TToolBar* ToolBar = nullptr;
  TImageList* MainImages = nullptr;
  TToolButton* PrintB = nullptr;
  TToolButton* OpenB = nullptr;
  TToolButton* SaveB = nullptr;
  TToolButton* ExportB = nullptr;
  TToolButton* FindB = nullptr;
  TToolButton* Sep1 = nullptr;
  TToolButton* ZoomWholePageB = nullptr;
  TToolButton* ZoomPageWidthB = nullptr;
  TToolButton* Zoom100B = nullptr;
  TToolButton* Zoom50B = nullptr;
  TfrxTBPanel* Sep3 = nullptr;
  TfrxComboBox* ZoomCB = nullptr;
  TToolButton* Sep2 = nullptr;
  TToolButton* PageSettingsB = nullptr;
  TToolButton* OutlineB = nullptr;
  TToolButton* Sep5 = nullptr;
  TToolButton* HandToolB = nullptr;
  TToolButton* ZoomToolB = nullptr;
  TToolButton* Sep7 = nullptr;
  TToolButton* NewPageB = nullptr;
  TToolButton* DelPageB = nullptr;
  TToolButton* DesignerB = nullptr;
  TToolButton* Sep6 = nullptr;
  TToolButton* FirstB = nullptr;
  TToolButton* PriorB = nullptr;
  TfrxTBPanel* Sep4 = nullptr;
  TEdit* PageE = nullptr;
  TToolButton* NextB = nullptr;
  TToolButton* LastB = nullptr;
  TfrxTBPanel* frTBPanel1 = nullptr;
  TSpeedButton* CancelB = nullptr;
  TStatusBar* StatusBar = nullptr;
  TImage* Image1 = nullptr;
  TPopupMenu* ExportPopup = nullptr;
  TPopupMenu* HiddenMenu = nullptr;
  TMenuItem* Showtemplate1 = nullptr;

  TfrxPreview* Preview() const { return FPreview; }
  // The report's preview options: window state, outline, zoom, which commands show, the
  // export menu and the caption; then the preview's Init.
  void UpdateControls();
  // The hyperlink under the mouse and other short messages: the second status panel.
  void SetStatusText(const String& Text);
  // The zoom box shows the zoom that applies.
  void UpdateZoom();
  // The commands on the pages are off while the report is being prepared, printed or
  // exported.
  void UpdateControlsState();
  // The first status panel and the page box follow the page number.
  void OnPageChanged(TfrxPreview* Sender, int PageNo);

  void ZoomCBClick(TObject* Sender);
  void PageEEnter();
  void CancelBClick(TObject* Sender);
  void PrintBClick(TObject* Sender);

  void Dispatch(TMessage& Message) override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
  void FormCreate();
  TfrxPreview* FPreview = nullptr;
};

// The window's private message: rewrite the zoom box.
constexpr UINT WM_FRXUPDATEZOOM = 0x0400 + 1;

// Opens a preview window over the report's prepared pages, as the report model does
// when it has no preview control: preview bound to report and pages, options applied.
TfrxPreviewForm* frxCreatePreviewForm(TfrxReport* Report);
