// Report objects that wrap a window control on a dialog page. The object keeps the
// control in step with its bounds, font, visibility and enabled state, parents it to the
// page's form (or to an enclosing dialog control, or to an invisible parking form), and
// routes the control's events to the report's script procedures.
#pragma once

#include <memory>

#include "report/model/frxClass.h"

class TControl;
class TForm;

class TfrxDialogControl : public TfrxReportComponent {
  TRAVEL_CLASS(TfrxDialogControl, TfrxReportComponent)
public:
  explicit TfrxDialogControl(TComponent* AOwner);
  ~TfrxDialogControl() override;

  TControl* Control() const { return FControl.get(); }

  void SetParent(TfrxComponent* AParent) override;
  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  void SetWidth(double Value) override;
  void SetHeight(double Value) override;
  void SetParentFont(bool Value) override;
  void SetVisible(bool Value) override;
  void NotifyFontChange() override;
  // The control paints itself into a bitmap of the object's size, drawn at the rounded
  // absolute position.
  void Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

  // The control's own enabled state.
  bool Enabled() const;
  void SetEnabled(bool Value);
  // Focuses the control when it is a window control; nothing otherwise.
  void SetFocus();

  // Script procedures run by the control's events, with this object as Sender.
  String OnClick, OnDblClick, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseMove,
      OnMouseUp;

protected:
  // Each descendant hands over its control once, from its constructor: the object takes
  // it over, gives it its bounds, font and visibility, parents it and routes its events.
  void InitControl(TControl* AControl);

private:
  void UpdateWindowParent();
  std::unique_ptr<TControl> FControl;
};

// The invisible form that holds the controls of dialog objects outside a dialog page;
// made on first use.
TForm* frxHostForm();
// Detaches every control from the parking form and frees it.
void frxReleaseHostForm();
