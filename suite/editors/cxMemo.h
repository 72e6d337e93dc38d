// The memo editor: the multi-line text editor with its scroll bars, word wrap, and Enter
// and Tab typed into the text when asked to.
#pragma once

#include "suite/editors/cxTextEdit.h"

class TcxCustomMemo;

// Posted to a memo editor: lay its scroll bars over the inner memo's again, after the
// current message.
enum : UINT { WM_CX_UPDATEMEMOSCROLLBARS = 0x8068 };

class TcxCustomMemoProperties : public TcxCustomTextEditProperties {
  TRAVEL_CLASS(TcxCustomMemoProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomMemoProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {}
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;

  TClass GetEditClass() override;
  TClass GetViewInfoClass() override;
  TClass GetViewDataClass() override;
  bool WantsTab() override { return FWantTabs; }
  bool IsMultiLine() override { return true; }
  int UsesDisplayFormatting(bool AEditFocused) override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false) override;

  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Rows wrap at the right edge: word wrap without a horizontal scroll bar.
  bool Wraps() const { return FWordWrap && FScrollBars != ssHorizontal && FScrollBars != ssBoth; }

private:
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
};

class TcxMemoProperties : public TcxCustomMemoProperties {
  TRAVEL_CLASS(TcxMemoProperties, TcxCustomMemoProperties)
public:
  using TcxCustomMemoProperties::TcxCustomMemoProperties;
};

class TcxCustomMemoViewInfo : public TcxCustomTextEditViewInfo {
  TRAVEL_CLASS(TcxCustomMemoViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxCustomMemoViewInfo() = default;
  void DrawText(TcxCanvas* ACanvas) override;
};

class TcxCustomMemoViewData : public TcxCustomTextEditViewData {
  TRAVEL_CLASS(TcxCustomMemoViewData, TcxCustomTextEditViewData)
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  int GetDrawTextFlags() override;
  bool BreaksInsideWords() override;
  // A long line that does not wrap shows its start, right-aligned or centred alike.
  bool KeepsTextLeft() override { return true; }
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                 TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
};

// The platform memo a memo editor types into.
class TcxCustomInnerMemo : public TCustomMemo, public IcxInnerTextEdit {
  TRAVEL_CLASS(TcxCustomInnerMemo, TCustomMemo)
public:
  explicit TcxCustomInnerMemo(TComponent* AOwner = nullptr);
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  bool CanFocus() const override;
  void DragDrop(TObject* Source, int X, int Y) override;

  TWinControl* InnerWindow() override { return this; }
  TcxContainer* OwnerContainer() override;
  Variant GetEditValue() override { return Variant(Text()); }
  void SetEditValue(const Variant& AValue) override;
  bool GetReadOnly() override { return ReadOnly(); }
  void SetReadOnly(bool AValue) override { TCustomMemo::SetReadOnly(AValue); }
  void LockBounds(bool ALock) override;
  void SetFocusWithoutSelect() override;
  TNotifyEvent GetOnChange() override { return OnChange; }
  void SetOnChange(TNotifyEvent AHandler) override { OnChange = std::move(AHandler); }

  int GetSelStart() override { return TCustomMemo::SelStart(); }
  void SetSelStart(int AValue) override { TCustomMemo::SetSelStart(AValue); }
  int GetSelLength() override { return TCustomMemo::SelLength(); }
  void SetSelLength(int AValue) override { TCustomMemo::SetSelLength(AValue); }
  String GetSelText() override { return TCustomMemo::SelText(); }
  void SetSelText(const String& AValue) override { TCustomMemo::SetSelText(AValue); }
  void SelectAll() override {
    if (HandleAllocated()) TCustomMemo::SelectAll();
  }
  void CopyToClipboard() override { TCustomMemo::CopyToClipboard(); }
  bool GetEditorHandledKey() override { return FEditorHandledKey; }
  void SetEditorHandledKey(bool AValue) override { FEditorHandledKey = AValue; }
  bool GetAutoSelect() override { return FAutoSelect; }
  void SetAutoSelect(bool AValue) override { FAutoSelect = AValue; }
  void SetAlignment(TAlignment AValue) override { TCustomMemo::SetAlignment(AValue); }
  void SetCharCase(TEditCharCase AValue) override { TCustomMemo::SetCharCase(AValue); }
  void SetEchoMode(TcxEditEchoMode AValue) override { (void)AValue; }
  void SetHideSelection(bool AValue) override { TCustomMemo::SetHideSelection(AValue); }
  void SetMaxLength(int AValue) override { TCustomMemo::SetMaxLength(AValue); }
  TAlignment GetAlignment() override { return TCustomMemo::Alignment(); }
  TEditCharCase GetCharCase() override { return TCustomMemo::CharCase(); }
  // A memo shows its text as typed.
  TcxEditEchoMode GetEchoMode() override { return eemNormal; }
  bool GetHideSelection() override { return TCustomMemo::HideSelection(); }
  int GetMaxLength() override { return TCustomMemo::MaxLength(); }
  bool GetOEMConvert() override { return FOEMConvert; }
  void SetOEMConvert(bool AValue) override { FOEMConvert = AValue; }
  bool IsMultiLine() override { return true; }

  TcxCustomMemo* Container() const;

protected:
  // The editor draws the frame: the memo's window has none of its own.
  void CreateParams(TCreateParams& Params) override {
    TCustomMemo::CreateParams(Params);
    Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
    Params.Style &= ~DWORD(WS_BORDER);
    // A taller window shows more lines and leaves the rest; a wider one rewraps only
    // wrapped text.
    Params.WindowClassStyle &= ~UINT(CS_VREDRAW);
    if (!WordWrap() || ScrollBars() == ssHorizontal || ScrollBars() == ssBoth)
      Params.WindowClassStyle &= ~UINT(CS_HREDRAW);
  }
  void CreateWnd() override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoEnter() override;

private:
  void PaintScrollBarCorner();
  // A memo in a grid cell uses the cell's whole width: no margins once its font is set.
  void UpdateInplaceMargins();
  // A text set on the memo from outside (Lines, Text) becomes the editor's value; the
  // editor's own writes, and the value it is given that way, are not passed back.
  void ForwardText();
  bool FAutoSelect = false;
  bool FEditorHandledKey = false;
  bool FOEMConvert = false;
  int FBoundsLockCount = 0;
  bool FForwardingText = false;
};

class TcxCustomMemo : public TcxCustomTextEdit {
  TRAVEL_CLASS(TcxCustomMemo, TcxCustomTextEdit)
public:
  explicit TcxCustomMemo(TComponent* AOwner = nullptr) : TcxCustomTextEdit(AOwner) {}
  void AfterConstruction() override;
  void Loaded() override;

  TClass GetInnerEditClass() override { return TcxCustomInnerMemo::StaticClass(); }
  TClass GetPropertiesClass() override { return TcxMemoProperties::StaticClass(); }
  bool IsInnerEditShown() override { return !IsInnerEditMissing(); }
  // The editor's own scroll bars lie over the inner memo's, which it keeps working but does
  // not draw; scrolling on them is passed back to the inner memo.
  bool HasScrollBars() override { return true; }
  void UpdateScrollBars() override { UpdateScrollBarsFromInnerControl(); }
  void UpdateScrollBarsFromInnerControl() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) override;
  // Lays the scroll bars over the inner memo's again once the current message is done.
  void PostUpdateScrollBars();
  bool LayingScrollBars() const { return FLayingScrollBars; }
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void InnerEditChanged(TObject* Sender) override;
  void FontChanged() override;
  void AdjustInnerEditPosition(int AHeight) override;
  void SetInnerControlBounds() override;
  bool KeyDownChangesValue(Word Key, TShiftState Shift) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  bool PassesActivationKey(char32_t Key) override { return Key != U'\r'; }
  void PropertiesChanged(TObject* Sender) override;
  void ClearSelection() override;
  void CutToClipboard() override;
  void SetSelText(const String& AText) override;
  void GetEditSizeProperties(TcxEditSizeProperties& AProperties) override;

  TStrings* Lines() const;
  void SetLines(TStrings* Value);
  TcxCustomMemoProperties* MemoProperties() {
    return static_cast<TcxCustomMemoProperties*>(GetActiveProperties());
  }
  bool ClearingSelection() const { return FClearingSelection; }

protected:
  friend class TcxCustomInnerMemo;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void TakeEditValueFromReadLines();
  // Text inserted into the inner memo by its lines is stored as the value, without events.
  void StoreInnerTextAsEditValue();
  bool FClearingSelection = false;
  bool FLayingScrollBars = false;
};

class TcxMemo : public TcxCustomMemo {
  TRAVEL_CLASS(TcxMemo, TcxCustomMemo)
public:
  using TcxCustomMemo::TcxCustomMemo;
  TcxMemoProperties* Properties() const { return static_cast<TcxMemoProperties*>(TcxCustomEdit::Properties()); }
};
