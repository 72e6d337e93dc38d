/*
 * Shows a memo, picture, OLE object or raw bytes in a cell as an icon or short text, and edits
 * memos and pictures in a popup with OK and Cancel buttons. The properties settle the kind of
 * content, which the view data, the display text and the editor all ask for. Opening the popup
 * builds a fresh memo or image control and keeps a copy of its starting content. Closing it
 * compares the content with that copy, stores a change when the way of closing calls for it, and
 * deletes the controls. FModalResult carries the way of closing from the key or button to the
 * closing step.
 */
#include "suite/editors-extra/cxBlobEdit.h"

#include "suite/editors/cxEditPublished.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "platform/rtl/Format.h"
#include "suite/editors-extra/cxButtons.h"
#include "suite/editors/cxEditPaintUtils.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomBlobEditProperties, TcxCustomPopupEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxBlobEditProperties, TcxCustomBlobEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxPopupMemo, TcxMemo)
TRAVEL_IMPLEMENT_CLASS(TcxPopupImage, TcxImage)
TRAVEL_IMPLEMENT_CLASS(TcxCustomBlobEdit, TcxCustomPopupEdit)
TRAVEL_IMPLEMENT_CLASS(TcxBlobEdit, TcxCustomBlobEdit)
TRAVEL_IMPLEMENT_CLASS(TcxBlobEditViewInfo, TcxCustomTextEditViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxBlobEditViewData, TcxCustomDropDownEditViewData)
TRAVEL_IMPLEMENT_CLASS(TcxBlobEditPopupWindow, TcxPopupEditPopupWindow)

TClass TcxCustomBlobEditProperties::GetPopupWindowClass() { return TcxBlobEditPopupWindow::StaticClass(); }

// With MemoAutoReplace the typed character replaces the memo's whole text instead of being
// inserted. Without a memo, with the option off or with a memo that may not be modified, the
// character takes the inherited way.
void TcxBlobEditPopupWindow::SendCharToFocus(char32_t AChar) {
  auto* E = dynamic_cast<TcxCustomBlobEdit*>(Edit());
  TcxPopupMemo* Memo = E != nullptr ? E->PopupMemo() : nullptr;
  if (Memo == nullptr || !E->BlobProperties()->MemoAutoReplace() || !Memo->CanModifyValue()) {
    TcxPopupEditPopupWindow::SendCharToFocus(AChar);
    return;
  }
  std::u32string One(1, AChar);
  Memo->SetEditValue(Variant(Utf32ToUtf8(One)));
  // Puts the caret behind the new character with nothing selected, so that the next one typed
  // follows it.
  Memo->SetSelStart(1);
  Memo->SetSelLength(0);
  Memo->SetEditModified(true);
}

inline constexpr TResStringRec scxSEditRepositoryBlobItem{64832, "BlobEdit|Represents the BLOB editor"};

namespace {
// A zero-length string is not blank by this test. The icon's own test in
// CalculateValueDependentInfo adds that case.
bool IsBlankBlob(const Variant& V) { return V.IsNull() || V.IsEmpty(); }

// The memo text shown in a cell: at most this many characters.
constexpr size_t BlobTextLength = 80;

// The initializer runs while the program's static objects are set up, which registers the
// properties class without a call from elsewhere. The constant itself only gives the lambda
// something to initialize.
const bool GBlobEditRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxBlobEditProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryBlobItem));
  return true;
}();
}  // namespace

TClass TcxCustomBlobEditProperties::GetEditClass() { return TcxBlobEdit::StaticClass(); }
TClass TcxCustomBlobEditProperties::GetViewDataClass() { return TcxBlobEditViewData::StaticClass(); }
TClass TcxCustomBlobEditProperties::GetViewInfoClass() { return TcxBlobEditViewInfo::StaticClass(); }

// ---------------------------------------------------------------------------------------------
// The cell: an icon or a short text

void DrawBlobIcon(TcxCanvas* ACanvas, int X, int Y, int AIndex, bool AEnabled) {
  // The index holds two facts: the kind times 2, plus 1 when there is a value. Index 5 is a
  // picture with content, 4 an empty one, and a negative index means no icon.
  if (AIndex < 0) return;
  const bool HasValue = AIndex % 2 == 1;
  const int Kind = AIndex / 2;  // 0 raw bytes, 1 memo, 2 picture, 3 OLE object
  const TColor Frame = AEnabled ? clBtnShadow : clGrayText;
  // A sheet with a folded corner; empty values show the bare sheet.
  const TRect Sheet{X + 3, Y + 1, X + 15, Y + 15};
  ACanvas->SetBrushColor(AEnabled ? clWindow : clBtnFace);
  ACanvas->FillRect(Sheet);
  ACanvas->FrameRect(Sheet, Frame);
  ACanvas->SetBrushColor(Frame);
  // These three strips draw the fold as a 4 by 4 pixel corner: its top edge, its left edge and its
  // lower edge.
  ACanvas->FillRect(TRect{Sheet.Right - 4, Sheet.Top, Sheet.Right, Sheet.Top + 1});
  ACanvas->FillRect(TRect{Sheet.Right - 4, Sheet.Top, Sheet.Right - 3, Sheet.Top + 4});
  ACanvas->FillRect(TRect{Sheet.Right - 4, Sheet.Top + 3, Sheet.Right, Sheet.Top + 4});
  if (!HasValue) return;
  // The drawing area inside the sheet is 8 pixels wide and 7 high, and the shapes below are
  // measured for that size.
  const TRect In{Sheet.Left + 2, Sheet.Top + 5, Sheet.Right - 2, Sheet.Bottom - 2};
  auto Fill = [&](TColor C, const TRect& R) {
    ACanvas->SetBrushColor(AEnabled ? C : clGrayText);
    ACanvas->FillRect(R);
  };
  switch (Kind) {
    case 1:  // lines of text
      // Four lines fit into the 7 rows, at offsets 0, 2, 4 and 6. The first is 2 pixels shorter
      // than the others.
      for (int L = In.Top; L < In.Bottom; L += 2) Fill(clWindowText, TRect{In.Left, L, L == In.Top ? In.Right - 2 : In.Right, L + 1});
      break;
    case 2:  // a sun over a hill
      Fill(clOlive, TRect{In.Left + 5, In.Top, In.Left + 7, In.Top + 2});
      // The hill grows by one pixel on both sides with each row: 1, 3, 5 and 7 pixels wide.
      for (int D = 0; D < 4; ++D) Fill(clGreen, TRect{In.Left + 3 - D, In.Bottom - 4 + D, In.Left + 4 + D, In.Bottom - 3 + D});
      break;
    case 3:  // two linked frames
      ACanvas->FrameRect(TRect{In.Left, In.Top, In.Left + 5, In.Top + 4}, AEnabled ? clNavy : clGrayText);
      ACanvas->FrameRect(TRect{In.Right - 5, In.Bottom - 4, In.Right, In.Bottom}, AEnabled ? clNavy : clGrayText);
      break;
    default:  // raw bytes: a grid of dots
      // Row advances by 2, so Row / 2 changes between even and odd and shifts every second row of
      // dots by one pixel.
      for (int Row = In.Top; Row < In.Bottom; Row += 2)
        for (int Col = In.Left + (Row / 2) % 2; Col < In.Right; Col += 2) Fill(clWindowText, TRect{Col, Row, Col + 1, Row + 1});
      break;
  }
}

void TcxBlobEditViewInfo::Paint(TcxCanvas* ACanvas) {
  TcxCustomTextEditViewInfo::Paint(ACanvas);
  if (IconIndex >= 0) {
    // The icon is centred without regard to the cell's size and can reach beyond a small cell. The
    // clip cuts it there, and the saved region is put back so that later drawing is not cut too.
    std::unique_ptr<TcxRegion> Saved = ACanvas->GetClipRegion();
    ACanvas->IntersectClipRect(ClientRect());
    DrawBlobIcon(ACanvas, IconRect.Left, IconRect.Top, IconIndex, Enabled);
    ACanvas->SetClipRegion(*Saved, rcmCopy);
  }
  if (ShowFocusRect) {
    TRect R = ClientRect();
    InflateRect(R, -1, -1);
    // Shrinking by one pixel on each side can leave nothing of a tiny cell, and then no focus mark
    // is drawn.
    if (!IsRectEmpty(R)) ACanvas->DrawFocusRect(R);
  }
}

// IconRect is kept in the same coordinates as the inherited rectangles, so it has to move along
// with them or the icon would stay behind.
void TcxBlobEditViewInfo::ShiftBy(int DX, int DY) {
  TcxCustomTextEditViewInfo::ShiftBy(DX, DY);
  OffsetRect(IconRect, DX, DY);
}

void TcxBlobEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                                    TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The inherited step comes first because the client rectangle read below is its result.
  TcxCustomDropDownEditViewData::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  auto* V = static_cast<TcxBlobEditViewInfo*>(AViewInfo);
  const TRect C = V->ClientRect();
  V->IconRect.Left = C.Left + (C.Width() - cxBlobIconWidth) / 2;
  V->IconRect.Top = C.Top + (C.Height() - cxBlobIconHeight) / 2;
  V->IconRect.Right = V->IconRect.Left + cxBlobIconWidth;
  V->IconRect.Bottom = V->IconRect.Top + cxBlobIconHeight;
  auto* DropDown = dynamic_cast<TcxCustomDropDownEdit*>(Edit);
  // The focus mark is for an editor standing on its own, focused and with its popup closed. Inside
  // a grid or another container it is left out.
  V->ShowFocusRect = DropDown != nullptr && !IsInplace() && DropDown->Focused() && !DropDown->DroppedDown();
  // Without an editor there is no value at hand here, so the part that depends on the value is
  // left to a separate call of CalculateValueDependentInfo.
  if (Edit != nullptr) CalculateValueDependentInfo(ACanvas, Edit->GetEditValue(), AViewInfo);
}

// Sets both Text and IconIndex in either branch, so that nothing of an earlier value or paint
// style remains: an icon comes with an empty text, a text with the index -1, which Paint skips.
void TcxBlobEditViewData::CalculateValueDependentInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                      TcxCustomEditViewInfo* AViewInfo) {
  (void)ACanvas;
  auto* V = static_cast<TcxBlobEditViewInfo*>(AViewInfo);
  auto* P = static_cast<TcxCustomBlobEditProperties*>(Properties());
  const TcxBlobEditKind Kind = P->ActualBlobEditKind();
  if (P->BlobPaintStyle() == bpsIcon) {
    V->Text.clear();
    // Even numbers are the bare sheets, and the step below adds 1 for a value. A memo holding text
    // gets 2 + 1 = 3, which DrawBlobIcon splits into kind 1 with content.
    V->IconIndex = Kind == bekMemo ? 2 : Kind == bekPict ? 4 : Kind == bekOle ? 6 : 0;
    const bool Empty = IsBlankBlob(AEditValue) || (AEditValue.VType() == varString && AEditValue.AsString().empty());
    if (!Empty) ++V->IconIndex;
  } else {
    V->Text = GetBlobText(AEditValue, P, false);
    V->IconIndex = -1;
  }
}

// The icon style keeps its text empty here as well, otherwise a text set later would be drawn
// under the icon.
void TcxBlobEditViewData::SetViewInfoText(const Variant& AValue, TcxCustomTextEditViewInfo* AViewInfo) {
  if (static_cast<TcxCustomBlobEditProperties*>(Properties())->BlobPaintStyle() == bpsIcon) AViewInfo->Text.clear();
  else TcxCustomDropDownEditViewData::SetViewInfoText(AValue, AViewInfo);
}

void TcxBlobEditViewData::GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                             const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) {
  auto* P = static_cast<TcxCustomBlobEditProperties*>(Properties());
  // In the icon style GetBlobText returns an empty string, so the inherited size covers only the
  // empty text, and the icon's width and height are added below.
  TcxCustomDropDownEditViewData::GetEditContentSize(ACanvas, Variant(GetBlobText(AEditValue, P, false)),
                                                    AEditSizeProperties, ASize);
  if (P->BlobPaintStyle() == bpsIcon) {
    ASize.cx += cxBlobIconWidth;
    ASize.cy = std::max(int(ASize.cy), cxBlobIconHeight);
  }
}

// ---------------------------------------------------------------------------------------------
// The popup memo and the editor

void TcxPopupMemo::DoEditKeyDown(Word& Key, TShiftState Shift) {
  // PopupKeyDown has the first look at the key. After true the method must return at once: closing
  // the popup leads to DestroyPopupControls, which deletes this memo.
  if (BlobEdit != nullptr && BlobEdit->PopupKeyDown(Key, Shift, BlobEdit->BlobProperties()->MemoWantReturns())) return;
  TcxMemo::DoEditKeyDown(Key, Shift);
}

void TcxPopupImage::DoEditKeyDown(Word& Key, TShiftState Shift) {
  // A picture takes no returns: Enter always saves.
  if (BlobEdit != nullptr && BlobEdit->PopupKeyDown(Key, Shift, false)) return;
  TcxImage::DoEditKeyDown(Key, Shift);
}

// Decides whether a key closes the popup and with which result. Escape cancels. F4 without Alt and
// Alt with Up or Down count as OK under AlwaysSaveData and as Cancel otherwise. Enter counts as OK
// when the control wants no returns or Ctrl is held. Returns false, with Key untouched, for the
// other keys.
bool TcxCustomBlobEdit::PopupKeyDown(Word& Key, TShiftState Shift, bool AWantsReturns) {
  TcxCustomBlobEditProperties* P = BlobProperties();
  const bool Alt = Shift.Contains(ssAlt);
  int Result = 0;
  if ((Key == VK_F4 && !Alt) || Key == VK_ESCAPE || (Alt && (Key == VK_UP || Key == VK_DOWN)))
    Result = P->AlwaysSaveData() && Key != VK_ESCAPE ? mrOk : mrCancel;
  else if (Key == VK_RETURN && (Shift.Contains(ssCtrl) || !AWantsReturns))
    Result = mrOk;
  if (Result == 0) return false;
  // Clearing the key marks it as used up, so that it is not handled a second time.
  Key = 0;
  ClosePopupWith(Result);
  return true;
}

// The popup controls and buttons are created without an owner, so the editor has to delete them
// itself.
TcxCustomBlobEdit::~TcxCustomBlobEdit() { DestroyPopupControls(); }

// At most one of the two controls exists, because CreatePopupControls deletes the old ones and
// then builds a single kind. The result is null while there is no popup control.
TcxCustomEdit* TcxCustomBlobEdit::PopupEditor() const {
  if (FPopupMemo != nullptr) return FPopupMemo;
  return FPopupImage;
}

void TcxCustomBlobEdit::PopupControlEditing(TObject* Sender, bool& CanEdit) {
  (void)Sender;
  // A change inside the popup needs the same permission as one in the editor itself, so the
  // question is passed on to DoEditing.
  CanEdit = DoEditing();
}

// Builds the popup's content anew for one opening: the control for the kind, its settings from the
// properties, the current value, and then the buttons. The starting content is kept in FOpenedText
// or FOpenedPicture, which PopupWindowClosed compares with the content at the end.
void TcxCustomBlobEdit::CreatePopupControls() {
  DestroyPopupControls();
  TcxCustomBlobEditProperties* P = BlobProperties();
  // OLE objects and raw bytes are not edited here: without a popup control the popup does
  // not open.
  const TcxBlobEditKind Kind = P->ActualBlobEditKind();
  if (Kind != bekMemo && Kind != bekPict) return;
  // Clears the result of an earlier popup, so that this one is not taken as closed by OK or Cancel
  // before the user has done either.
  FModalResult = 0;
  // Either the properties or the data binding can forbid changes. The popup then still opens for
  // viewing, with a single Close button.
  const bool ReadOnly = P->GetReadOnly() || !DataBinding()->CanModifyData();
  TcxCustomEdit* Control;
  if (Kind == bekMemo) {
    FPopupMemo = new TcxPopupMemo(nullptr);
    FPopupMemo->AfterConstruction();
    FPopupMemo->BlobEdit = this;
    TcxMemoProperties* M = FPopupMemo->Properties();
    M->SetCharCase(P->MemoCharCase());
    M->SetMaxLength(P->MemoMaxLength());
    M->SetOEMConvert(P->MemoOEMConvert());
    M->SetScrollBars(P->MemoScrollBars());
    M->SetWantReturns(P->MemoWantReturns());
    M->SetWantTabs(P->MemoWantTabs());
    M->SetWordWrap(P->MemoWordWrap());
    M->SetReadOnly(ReadOnly);
    const Variant& V = GetEditValue();
    // A value that is no string opens as an empty memo. Since the comparison text is then empty
    // too, closing without typing does not overwrite the value.
    FOpenedText = V.VType() == varString ? V.AsString() : String();
    FPopupMemo->SetEditValue(Variant(FOpenedText));
    // The memo popup takes its size from PopupWidth and PopupHeight, while the picture popup below
    // follows PictureAutoSize.
    P->SetPopupAutoSize(false);
    Control = FPopupMemo;
  } else {
    FPopupImage = new TcxPopupImage(nullptr);
    FPopupImage->AfterConstruction();
    FPopupImage->BlobEdit = this;
    TcxCustomImageProperties* I = FPopupImage->Properties();
    I->SetShowFocusRect(false);
    I->SetStretch(true);
    I->SetCustomFilter(P->PictureFilter());
    I->SetGraphicTransparency(P->PictureTransparency());
    TcxPopupMenuItems& Items = I->PopupMenuLayout()->MenuItems;
    // Three cases: no context menu items at all, the items without load and save, or the layout as
    // it stands.
    if (!P->ShowPicturePopup())
      Items = TcxPopupMenuItems{};
    else if (!P->ShowExPopupItems())
      Items.Exclude(pmiLoad).Exclude(pmiSave);
    I->SetReadOnly(ReadOnly);
    I->SetGraphicClass(P->PictureGraphicClass());
    FPopupImage->SetEditValue(GetEditValue());
    // The picture is kept as its saved bytes, so that the later comparison goes by content and not
    // by object.
    FOpenedPicture = SavePictureToString(FPopupImage->Picture());
    P->SetPopupAutoSize(P->PictureAutoSize());
    Control = FPopupImage;
  }
  // Filling in the value must not count as a change by the user. This has to come before
  // CreatePopupButtons, which enables OK according to this flag.
  Control->SetEditModified(false);
  Control->Style()->LookAndFeel()->SetMasterLookAndFeel(PopupLookAndFeel());
  Control->OnEditing = [this](TObject* Sender, bool& CanEdit) { PopupControlEditing(Sender, CanEdit); };
  // The first change makes OK the popup's way out.
  Control->GetActiveProperties()->OnChange = [this](TObject*) {
    // A read-only popup has no OK button, and the first filling happens before the button is
    // created.
    if (FOkButton == nullptr) return;
    FOkButton->SetEnabled(true);
    FOkButton->SetDefault(true);
  };
  P->SetPopupControl(Control);
  // The buttons must exist before the style is applied, because the next step sets their fonts
  // too.
  CreatePopupButtons(ReadOnly);
  ApplyStyleToPopupControls();
}

// Copies the editor's font to whatever popup parts exist at the moment. It is also called on a
// style change with no popup open, hence the null tests. The colour goes to the memo only.
void TcxCustomBlobEdit::ApplyStyleToPopupControls() {
  if (TcxCustomEdit* Control = PopupEditor()) Control->Font()->Assign(Font());
  if (FPopupMemo != nullptr) FPopupMemo->Style()->SetColor(Style()->Color());
  for (TcxButton* B : {FCancelButton, FOkButton})
    if (B != nullptr) B->Font()->Assign(Font());
}

// At design time the value's text is returned whatever the kind. Otherwise only a memo has an
// editing text: the one in the open popup, though not yet saved, or else the stored string.
String TcxCustomBlobEdit::GetEditingText() {
  const Variant V = GetEditValue();
  if (IsDesigning()) return VarToStr(V);
  if (BlobProperties()->ActualBlobEditKind() != bekMemo) return {};
  if (FPopupMemo != nullptr && DroppedDown()) return FPopupMemo->Lines()->Text();
  return V.VType() == varString ? V.AsString() : String();
}

// Returns whether the text was taken. With the popup open it goes into the memo like typed input,
// so Cancel can still discard it. With the popup closed it replaces the value directly.
bool TcxCustomBlobEdit::SetEditingText(const String& AText) {
  if (IsDesigning()) {
    SetEditValue(Variant(AText));
    return true;
  }
  if (BlobProperties()->ActualBlobEditKind() != bekMemo) return false;
  if (FPopupMemo != nullptr && DroppedDown()) FPopupMemo->SetTextAsUserInput(AText);
  else SetEditValue(Variant(AText));
  return true;
}

void TcxCustomBlobEdit::SetTextAsUserInput(const String& AText) {
  if (BlobProperties()->ActualBlobEditKind() != bekMemo) return;
  if (FPopupMemo != nullptr && DroppedDown()) FPopupMemo->SetTextAsUserInput(AText);
  else TcxCustomPopupEdit::SetTextAsUserInput(AText);
}

// An image popup that is open during the change takes over the new graphic class at once.
void TcxCustomBlobEdit::PropertiesChanged(TObject* Sender) {
  if (!IsDestroying() && FPopupImage != nullptr)
    FPopupImage->Properties()->SetGraphicClass(BlobProperties()->PictureGraphicClass());
  TcxCustomPopupEdit::PropertiesChanged(Sender);
}

void TcxCustomBlobEdit::StyleChanged(TObject* Sender) {
  TcxCustomPopupEdit::StyleChanged(Sender);
  // The popup controls hold copies of the font and colour, so a change has to be copied again.
  ApplyStyleToPopupControls();
}

void TcxCustomBlobEdit::CreatePopupButtons(bool AReadOnly) {
  TcxCustomBlobEditProperties* P = BlobProperties();
  TWinControl* Host = PopupWindow();
  // The buttons are as high as the editor's text makes them and as wide as the wider caption.
  TcxCanvas* C = cxEditMeasureCanvas();
  // The font must be set before measuring, since the height and both widths below depend on it.
  C->Font()->Assign(Font());
  // Scales the text height by 20/13: a height of 13 gives buttons of 20 pixels.
  FButtonHeight = MulDiv(C->TextHeight("Wg"), 20, 13);
  const String CancelCaption = AReadOnly ? "&Close" : "&Cancel";
  // The two zeros stand for the margin at the sides, so that the margin grows with the font.
  FButtonWidth = C->TextWidth(CancelCaption + "00");
  FCancelButton = new TcxButton(nullptr);
  FCancelButton->SetUseSystemPaint(false);
  FCancelButton->LookAndFeel()->SetMasterLookAndFeel(PopupLookAndFeel());
  FCancelButton->SetCaption(CancelCaption);
  FCancelButton->SetCancel(true);
  // Even under the caption Close the button reports mrCancel, so a read-only popup closed with it
  // stores nothing.
  FCancelButton->SetModalResult(mrCancel);
  FCancelButton->OnClick = [this](TObject*) { ClosePopupWith(mrCancel); };
  FCancelButton->SetParent(Host);
  if (!AReadOnly) {
    FOkButton = new TcxButton(nullptr);
    FOkButton->SetUseSystemPaint(false);
    FOkButton->LookAndFeel()->SetMasterLookAndFeel(PopupLookAndFeel());
    FOkButton->SetCaption("&OK");
    FOkButton->SetModalResult(mrOk);
    // The control has just been marked unmodified, so OK starts disabled until the OnChange
    // handler set in CreatePopupControls enables it.
    FOkButton->SetEnabled(PopupEditor()->EditModified());
    FOkButton->OnClick = [this](TObject*) { ClosePopupWith(mrOk); };
    FOkButton->SetParent(Host);
    // Both buttons share one width, so the wider caption decides.
    FButtonWidth = std::max(FButtonWidth, C->TextWidth(String("&OK") + "00"));
  }
  // Keeps the popup wide enough for its buttons, gaps and grip. With a height of 20, a width of 50
  // and two buttons this is 56 * 2 plus the scroll bar's width plus 10.
  P->SetPopupMinWidth((FButtonWidth + FButtonHeight / 3) * (FOkButton != nullptr ? 2 : 1) +
                      GetSystemMetrics(SM_CXVSCROLL) + FButtonHeight / 2);
}

// Can be called repeatedly, as happens before building, after closing and in the destructor: the
// pointers are cleared after deletion, and deleting null does nothing. OK goes first, so a change
// event raised while the memo or image is being deleted finds a null button.
void TcxCustomBlobEdit::DestroyPopupControls() {
  // The properties are detached before the deletion, so that they do not keep a pointer to a
  // deleted control. Only this editor's own control is removed; one that something else put there
  // stays.
  if (TcxCustomBlobEditProperties* P = dynamic_cast<TcxCustomBlobEditProperties*>(GetActiveProperties()))
    if (P->PopupControl() != nullptr && P->PopupControl() == PopupEditor()) P->SetPopupControl(nullptr);
  delete FOkButton;
  FOkButton = nullptr;
  delete FCancelButton;
  FCancelButton = nullptr;
  delete FPopupMemo;
  FPopupMemo = nullptr;
  delete FPopupImage;
  FPopupImage = nullptr;
}

void TcxCustomBlobEdit::DoInitPopup() {
  // The control has to be there before the inherited preparation, so it is built first, anew at
  // each opening.
  CreatePopupControls();
  TcxCustomPopupEdit::DoInitPopup();
}

void TcxCustomBlobEdit::InitializePopupWindow() {
  TcxCustomPopupEdit::InitializePopupWindow();
  // The popup control leaves room for the button panel under it.
  if (TcxCustomEdit* Control = PopupEditor()) Control->SetAlign(alNone);
  if (PopupWindow() != nullptr) PopupWindow()->CloseButton = false;
}

TSize TcxCustomBlobEdit::GetPopupClientPreferredSize() {
  TcxCustomBlobEditProperties* P = BlobProperties();
  // An automatically sized picture gets its own size plus 4 pixels: 100 by 80 gives 104 by 84.
  // With no picture the result is 4 by 4, as the minimum sizes are not applied in this branch.
  if (FPopupImage != nullptr && P->PictureAutoSize()) {
    // The picture at its own size with a small margin; the buttons are in the system panel.
    TGraphic* G = FPopupImage->Picture()->Graphic();
    const int W = G != nullptr && !G->Empty() ? G->Width() : 0;
    const int H = G != nullptr && !G->Empty() ? G->Height() : 0;
    return {W + 4, H + 4};
  }
  // The minimum width has just been set by CreatePopupButtons, so a narrow PopupWidth still leaves
  // room for the buttons.
  return {std::max(P->PopupWidth(), P->PopupMinWidth()), std::max(P->PopupHeight(), P->PopupMinHeight())};
}

void TcxCustomBlobEdit::SetupPopupWindow() {
  TcxCustomPopupEdit::SetupPopupWindow();
  TcxCustomEditPopupWindow* W = PopupWindow();
  // No Cancel button means that no popup control was built, so there is nothing to make room for.
  if (W == nullptr || FCancelButton == nullptr) return;
  W->SysPanelStyle = true;
  W->CloseButton = false;
  // The panel is a third higher than the buttons: a button height of 20 gives 26, and
  // SetPopupContentBounds shares out the 6 spare pixels above and below.
  W->PopupViewInfo()->MinSysPanelHeight = FButtonHeight + FButtonHeight / 3;
}

void TcxCustomBlobEdit::SetPopupContentBounds(const TRect& AClientRect) {
  TcxCustomPopupEdit::SetPopupContentBounds(AClientRect);
  TcxCustomEditPopupWindow* Window = PopupWindow();
  if (Window == nullptr || FCancelButton == nullptr) return;
  // The buttons sit in the system panel on the side of the size grip, Cancel next to the grip
  // and OK left of it, centred in the panel's minimum height.
  TcxCustomEditPopupWindowViewInfo* V = Window->PopupViewInfo();
  const int H = FButtonHeight, W = FButtonWidth;
  const int Corner = V->SizeGripCorner;
  // Corners 1 and 3 are the right ones, 2 and 3 the bottom ones.
  const bool GripRight = Corner == 1 || Corner == 3, GripBottom = Corner >= 2;
  TRect Grip = V->SizeGripRect;
  if (IsRectEmpty(Grip)) {
    // Not sizeable: the grip's place in the panel, without its width.
    const TRect Panel = V->SysPanelRect();
    Grip = TRect{Panel.Right, Panel.Top + 2, Panel.Right, Panel.Bottom - 2};
  }
  const int GripWidth = Grip.Right - Grip.Left;
  const int PopupWidth = Window->Width();
  // The buttons are measured from the window's right edge in both cases, and a grip on the right
  // pushes them further left. With a width of 250, W = 50, H = 20 and a grip of 16, Left is 250 -
  // (50 + 3 + 16) = 181.
  const int Left = GripRight ? PopupWidth - (W + H / 6 + GripWidth) : PopupWidth - (W + 2 * (H / 6));
  const int Spare = V->MinSysPanelHeight - H;
  const int Top = GripBottom ? Grip.Bottom - H - Spare / 2 + 2 : Grip.Top + Spare / 2 - 2;
  FCancelButton->SetBounds(Left, Top, W, H);
  // OK stands a gap of H / 3 left of Cancel. In the example above that is 181 - 6 - 50 = 125.
  if (FOkButton != nullptr) FOkButton->SetBounds(Left - H / 3 - W, Top, W, H);
}

void TcxCustomBlobEdit::ClosePopupWith(int AModalResult) {
  // The result has to be recorded before the popup closes, because PopupWindowClosed reads it to
  // decide on saving.
  FModalResult = AModalResult;
  if (PopupWindow() != nullptr) PopupWindow()->ClosePopup(false);
}

// Takes the popup's content back into the editor. A change is stored only if the content differs
// from the opened copy, the way of closing asks for saving, and DoEditing agrees. Escape gives
// mrCancel and stores nothing even with AlwaysSaveData, while a focus change leaves the result 0
// and lets that option decide.
void TcxCustomBlobEdit::PopupWindowClosed(TObject* Sender) {
  LockChangeEvents(true);
  TcxCustomPopupEdit::PopupWindowClosed(Sender);
  TcxCustomBlobEditProperties* P = BlobProperties();
  const int Result = FModalResult;
  // Reset at once, so that the next closing does not see this result again.
  FModalResult = 0;
  // A popup left without OK or Cancel (a key, the focus moving away) saves only with
  // AlwaysSaveData.
  const bool Save = Result == mrOk || (Result != mrCancel && P->AlwaysSaveData());
  // The controls' own modified flags do not last: leaving them validates and clears them.
  const bool Modified = FPopupMemo != nullptr ? FPopupMemo->Lines()->Text() != FOpenedText
                        : FPopupImage != nullptr && SavePictureToString(FPopupImage->Picture()) != FOpenedPicture;
  // DoEditing stands last so that permission to edit is asked for only when there is something to
  // store.
  if (Modified && Save && DoEditing()) {
    if (FPopupMemo != nullptr) {
      InternalSetEditValue(Variant(FPopupMemo->Lines()->Text()), true);
      SetEditModified(true);
    } else {
      InternalSetEditValue(FPopupImage->GetEditValue(), true);
      SetEditModified(true);
      // The host sees the picture before it is kept, and may still refuse the change.
      LockEditValueChanging(true);
      try {
        if (P->OnAssignPicture) P->OnAssignPicture(this, FPopupImage->Picture());
        // The modified flag is saved around DoEditing and put back afterwards, so that the call
        // cannot change it for good.
        SaveModified();
        DoEditing();
        RestoreModified();
      } catch (...) {
        // A handler that raises must not leave the editor locked or its popup controls alive, so
        // both are cleared up before the error goes on.
        LockEditValueChanging(false);
        DestroyPopupControls();
        LockChangeEvents(false);
        throw;
      }
      LockEditValueChanging(false);
    }
    // Posts right away only when the option asks for it, posting is possible and the value passes
    // validation.
    if (P->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) InternalPostEditValue(false);
  }
  // Only now may the controls go: the text or picture was still read from them above.
  DestroyPopupControls();
  LockChangeEvents(false);
  // The editor looks as it does without its popup again: hot state and focus mark.
  CheckHotTrack();
}

// The popup settings made here must agree with the defaults published at the end for
// ImmediatePopup, PopupWidth and PopupHeight, because a value equal to its published default is
// not written to a form.
void TcxCustomBlobEditProperties::AfterConstruction() {
  TcxCustomPopupEditProperties::AfterConstruction();
  SetImmediatePopup(true);
  SetPopupMinWidth(160);
  SetPopupMinHeight(140);
  SetPopupWidth(250);
  SetPopupHeight(200);
  if (Buttons()->Count() > 0) Buttons()->GetItem(0)->SetKind(bkEllipsis);
}

void TcxCustomBlobEditProperties::Assign(TPersistent* Source) {
  // The update bracket gathers the change notices of the many settings into one at the end.
  BeginUpdate();
  TcxCustomPopupEditProperties::Assign(Source);
  if (auto* S = dynamic_cast<TcxCustomBlobEditProperties*>(Source)) {
    FAlwaysSaveData = S->FAlwaysSaveData;
    // This one goes through its setter, because the button's look has to follow the kind. The
    // plain fields below need no such step.
    SetBlobEditKind(S->FBlobEditKind);
    FBlobPaintStyle = S->FBlobPaintStyle;
    FMemoAutoReplace = S->FMemoAutoReplace;
    FMemoCharCase = S->FMemoCharCase;
    FMemoMaxLength = S->FMemoMaxLength;
    FMemoOEMConvert = S->FMemoOEMConvert;
    FMemoScrollBars = S->FMemoScrollBars;
    FMemoWantReturns = S->FMemoWantReturns;
    FMemoWantTabs = S->FMemoWantTabs;
    FMemoWordWrap = S->FMemoWordWrap;
    FPictureAutoSize = S->FPictureAutoSize;
    FPictureFilter = S->FPictureFilter;
    FPictureGraphicClass = S->FPictureGraphicClass;
    FPictureTransparency = S->FPictureTransparency;
    FShowPicturePopup = S->FShowPicturePopup;
    FShowExPopupItems = S->FShowExPopupItems;
    OnAssignPicture = S->OnAssignPicture;
  }
  EndUpdate();
}

// The class registered first is the default, and null is returned when none is registered.
TClass TcxCustomBlobEditProperties::GetDefaultGraphicClass() {
  const std::vector<TClass>& Classes = GetRegisteredGraphicClasses();
  return Classes.empty() ? nullptr : Classes.front();
}

void TcxCustomBlobEditProperties::SetPictureGraphicClass(TClass Value) {
  if (FPictureGraphicClass == Value) return;
  FPictureGraphicClass = Value;
  Changed();
}

void TcxCustomBlobEditProperties::SetPictureGraphicClassName(const String& Value) {
  if (Value.empty()) {
    SetPictureGraphicClass(nullptr);
    return;
  }
  // An unknown name leaves the present class as it is; only an empty name clears it.
  if (TClass C = GetGraphicClassByName(Value)) SetPictureGraphicClass(C);
}

void TcxCustomBlobEditProperties::SetBlobEditKind(TcxBlobEditKind Value) {
  if (FBlobEditKind == Value) return;
  FBlobEditKind = Value;
  // Memos and pictures drop down; the other kinds have only an ellipsis.
  if (Buttons()->Count() > 0)
    Buttons()->GetItem(0)->SetKind(Value == bekMemo || Value == bekPict ? bkDown : bkEllipsis);
  Changed();
}

void TcxCustomBlobEditProperties::SetBlobPaintStyle(TcxBlobPaintStyle Value) {
  if (FBlobPaintStyle == Value) return;
  FBlobPaintStyle = Value;
  Changed();
}

// Replaces bekAuto by the kind that the data field suggests. It happens once: after that the first
// test returns. Without a provider the kind becomes raw bytes.
void TcxCustomBlobEditProperties::ResolveBlobEditKind() {
  if (FBlobEditKind != bekAuto) return;
  TcxBlobEditKind Kind = bekBlob;
  if (IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider()) {
    // A closed data set says nothing of its field's type yet: deciding now would turn a memo
    // into raw bytes for good.
    if (!P->IsDataAvailable()) return;
    // The provider's 3, for instance, becomes bekMemo, and SetBlobEditKind then turns the ellipsis
    // button into a drop-down one.
    switch (P->DefaultBlobKind()) {
      case 2: Kind = bekPict; break;
      case 3: Kind = bekMemo; break;
      case 4: Kind = bekOle; break;
      default: Kind = bekBlob; break;
    }
  }
  // Resolving happens in the middle of painting or measuring, where a change notice would start
  // the work again. The earlier lock state is restored, not simply switched off, in case the
  // caller had set it.
  const bool Locked = IsChangedLocked();
  SetChangedLocked(true);
  SetBlobEditKind(Kind);
  SetChangedLocked(Locked);
}

// The result is not bekAuto. While the data set is closed it is bekBlob for the moment, but the
// stored kind stays automatic, so the next call asks again.
TcxBlobEditKind TcxCustomBlobEditProperties::ActualBlobEditKind() {
  ResolveBlobEditKind();
  return FBlobEditKind == bekAuto ? bekBlob : FBlobEditKind;
}

String TcxCustomBlobEditProperties::GetDisplayText(const Variant& AEditValue, bool AFullText) {
  if (IsBlankBlob(AEditValue)) return {};
  switch (ActualBlobEditKind()) {
    // Only the memo's text depends on the paint style and on AFullText; the other kinds give a
    // fixed word.
    case bekMemo: return GetBlobText(AEditValue, this, AFullText);
    case bekPict: return "(PICTURE)";
    case bekOle: return "OLE";
    case bekBlob: return "BLOB";
    default: return {};
  }
}

bool TcxCustomBlobEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  (void)AEditValue, (void)AEditFocused;
  return true;
}

int TcxCustomBlobEditProperties::UsesDisplayFormatting(bool AEditFocused) {
  (void)AEditFocused;
  if (ActualBlobEditKind() != bekMemo) return 0;
  IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
  // Display formatting applies only to a memo whose provider does not report a blob field, or that
  // has no provider.
  return P == nullptr || !P->IsBlob() ? 1 : 0;
}

String GetBlobText(const Variant& AValue, TcxCustomBlobEditProperties* AProperties, bool AFull) {
  const TcxBlobEditKind Kind = AProperties->ActualBlobEditKind();
  const bool IsString = AValue.VType() == varString;
  // The full text of a memo is returned before the paint style is looked at, so it is available in
  // the icon style too.
  if (AFull && Kind == bekMemo && IsString) return AValue.AsString();
  switch (AProperties->BlobPaintStyle()) {
    case bpsDefault:
      // Lower case marks a blank value and upper case one with content. An empty string shows as
      // (MEMO), since it is not blank by IsBlankBlob.
      if (Kind == bekMemo) return IsBlankBlob(AValue) ? "(memo)" : "(MEMO)";
      if (Kind == bekPict) return IsBlankBlob(AValue) ? "(picture)" : "(PICTURE)";
      return {};
    case bpsText: {
      if (Kind != bekMemo || !IsString) return {};
      const String& S = AValue.AsString();
      // The cast to unsigned char below matters: bytes of multi-byte characters can be negative as
      // plain char and would be skipped as blanks.
      size_t Start = 0;
      // Leading blanks are every control character and space, line breaks included.
      while (Start < S.size() && static_cast<unsigned char>(S[Start]) <= ' ') ++Start;
      // Cut by characters, not bytes, so that a multi-byte character is never split.
      String Result = Utf8Copy(S.substr(Start), 1, int(BlobTextLength));
      // Control characters become spaces one by one, so "A", CR, LF, "B" shows as A and B with two
      // spaces between them. This comes after the cut, so both count toward the 80 characters.
      for (char& C : Result)
        if (static_cast<unsigned char>(C) < 32) C = ' ';
      return Result;
    }
    default: return {};
  }
}

// ---------------------------------------------------------------------------------------------
// Published properties

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxBlobEditKind, "bekAuto", "bekMemo", "bekPict", "bekOle", "bekBlob")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxBlobPaintStyle, "bpsDefault", "bpsIcon", "bpsText")

TRAVEL_PUBLISHED(TcxBlobEditProperties) {
  using S = TcxBlobEditProperties;
  P.Property("AlwaysSaveData", &S::AlwaysSaveData, &S::SetAlwaysSaveData).Default(true);
  P.Property("BlobEditKind", &S::BlobEditKind, &S::SetBlobEditKind).Default(bekAuto);
  P.Property("BlobPaintStyle", &S::BlobPaintStyle, &S::SetBlobPaintStyle).Default(bpsIcon);
  P.Property("MemoAutoReplace", &S::MemoAutoReplace, &S::SetMemoAutoReplace).Default(false);
  P.Property("MemoCharCase", &S::MemoCharCase, &S::SetMemoCharCase).Default(ecNormal);
  P.Property("MemoMaxLength", &S::MemoMaxLength, &S::SetMemoMaxLength).Default(0);
  P.Property("MemoOEMConvert", &S::MemoOEMConvert, &S::SetMemoOEMConvert).Default(false);
  P.Property("MemoScrollBars", &S::MemoScrollBars, &S::SetMemoScrollBars).Default(ssNone);
  P.Property("MemoWantReturns", &S::MemoWantReturns, &S::SetMemoWantReturns).Default(true);
  P.Property("MemoWantTabs", &S::MemoWantTabs, &S::SetMemoWantTabs).Default(true);
  P.Property("MemoWordWrap", &S::MemoWordWrap, &S::SetMemoWordWrap).Default(true);
  P.Property("PictureAutoSize", &S::PictureAutoSize, &S::SetPictureAutoSize).Default(true);
  P.Property("PictureFilter", [](S& O) { return O.PictureFilter(); },
             [](S& O, const String& V) { O.SetPictureFilter(V); });
  P.Property("PictureGraphicClassName", &S::PictureGraphicClassName, &S::SetPictureGraphicClassName)
      .Stored([](const S& O) {
        // A bitmap is the class assumed when nothing is stored, so only another class is written.
        // The empty case is left to the flag below.
        return O.PictureGraphicClass() != TBitmap::StaticClass() && O.PictureGraphicClass() != nullptr;
      });
  // An empty class name is no default either, yet streams as nothing: this flag carries it.
  P.Property("IsPictureGraphicClassNameEmpty", [](S& O) { return O.PictureGraphicClass() == nullptr; },
             [](S& O, bool V) {
               // Only true acts. A stored false leaves the class alone, so it cannot undo a class
               // name read before it.
               if (V) O.SetPictureGraphicClass(nullptr);
             })
      .Default(false);
  P.Property("PictureTransparency", &S::PictureTransparency, &S::SetPictureTransparency).Default(gtDefault);
  P.Property("ShowPicturePopup", &S::ShowPicturePopup, &S::SetShowPicturePopup).Default(true);
  P.Property("ShowExPopupItems", &S::ShowExPopupItems, &S::SetShowExPopupItems).Default(true);
  P.Property("OnAssignPicture", &S::OnAssignPicture);
  P.Property("ImmediatePopup", &S::ImmediatePopup, &S::SetImmediatePopup).Default(true);
  P.Property("PopupWidth", &S::PopupWidth, &S::SetPopupWidth).Default(250);
  P.Property("PopupHeight", &S::PopupHeight, &S::SetPopupHeight).Default(200);
  P.Property("ImmediatePost", &S::ImmediatePost, &S::SetImmediatePost).Default(false);
  PublishReadOnly(P);
  P.Property("OnButtonClick", &S::OnButtonClick);
  P.Property("OnChange", &S::OnChange);
  P.Property("OnCloseQuery", &S::OnCloseQuery);
  P.Property("OnCloseUp", &S::OnCloseUp);
  P.Property("OnEditValueChanged", &S::OnEditValueChanged);
  P.Property("OnInitPopup", &S::OnInitPopup);
  P.Property("OnPopup", &S::OnPopup);
  P.Property("OnValidate", &S::OnValidate);
}
