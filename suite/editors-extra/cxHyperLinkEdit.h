// The hyperlink editor: a text editor whose text is a link, drawn underlined in the link colour
// and started by a double click, a single click (when so set) or a shortcut key.
#pragma once

#include <functional>

#include "suite/editors/cxTextEdit.h"

inline constexpr TResStringRec scxSEditRepositoryHyperLinkItem{
    65010, "HyperLink|Represents a text editor with hyperlink functionality"};

class TcxCustomHyperLinkEditProperties : public TcxCustomTextEditProperties {
  TRAVEL_CLASS(TcxCustomHyperLinkEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomHyperLinkEditProperties(TPersistent* AOwner = nullptr);
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  TClass GetEditClass() override;
  int GetSupportedOperations() override;

  TColor LinkColor() const { return FLinkColor; }
  void SetLinkColor(TColor Value);
  bool SingleClick() const { return FSingleClick; }
  void SetSingleClick(bool Value);
  TShortCut StartKey() const { return FStartKey; }
  void SetStartKey(TShortCut Value) { FStartKey = Value; }
  TNotifyEvent OnStartClick;

private:
  TColor FLinkColor = 0xFF0000;  // blue (the value is 0x00BBGGRR)
  bool FSingleClick = false;
  TShortCut FStartKey = 16397;  // Ctrl+Enter
};

class TcxHyperLinkEditProperties : public TcxCustomHyperLinkEditProperties {
  TRAVEL_CLASS(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties)
public:
  using TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties;
};

class TcxHyperLinkEditViewInfo : public TcxCustomTextEditViewInfo {
  TRAVEL_CLASS(TcxHyperLinkEditViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxHyperLinkEditViewInfo() = default;
  // Underlined, in the link colour; a selected unfocused cell keeps its own text colour.
  void AdjustTextFont(TFont* AFont) override;
  // With SingleClick the whole link acts as a button: the mouse is tracked over it everywhere,
  // and a second click is a click of its own rather than a double click.
  bool HasHotButton() override { return SingleClick; }
  bool IsPointOnButton(TPoint P) override {
    (void)P;
    return HasHotButton();
  }
  TColor LinkColor = 0xFF0000;
  bool SingleClick = false;
};

class TcxHyperLinkEditViewData : public TcxCustomTextEditViewData {
  TRAVEL_CLASS(TcxHyperLinkEditViewData, TcxCustomTextEditViewData)
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                 TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
};

class TcxCustomHyperLinkEdit : public TcxCustomTextEdit {
  TRAVEL_CLASS(TcxCustomHyperLinkEdit, TcxCustomTextEdit)
public:
  explicit TcxCustomHyperLinkEdit(TComponent* AOwner = nullptr) : TcxCustomTextEdit(AOwner) {}
  TClass GetPropertiesClass() override { return TcxHyperLinkEditProperties::StaticClass(); }
  TcxCustomHyperLinkEditProperties* Properties() const {
    return static_cast<TcxCustomHyperLinkEditProperties*>(TcxCustomEdit::Properties());
  }
  // Calls OnStartClick, or without one asks the shell to open the display text.
  virtual void DoStart();
  void AdjustInnerEdit() override;
  void SelectAll() override;
  // Activated in a cell by a click with SingleClick, the editor already shows the hand.
  void ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& AEditData) override;

protected:
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoMouseEnter(TControl* AControl) override;
  void DoMouseLeave(TControl* AControl) override;

private:
  void SetLinkCursor(TCursor ACursor);
  // The hand for the editor and its inner edit, the cursor before it kept for the way back.
  void ShowHandCursor();
  TCursor FSavedCursor = crDefault;
  bool FHandShown = false;
};

class TcxHyperLinkEdit : public TcxCustomHyperLinkEdit {
  TRAVEL_CLASS(TcxHyperLinkEdit, TcxCustomHyperLinkEdit)
public:
  using TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit;
};

// How a link is opened when the application gives no callback: the text as it stands (blanks
// kept), handed on without a command interpreter. Replaceable, so that tests and other hosts
// see the request instead of a browser.
extern std::function<void(const String& ALink)> cxHyperLinkShellOpen;
