#include "suite/editors-extra/cxBlobEdit.h"

#include "platform/rtl/DialogService.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "suite/editors-extra/cxButtons.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomBlobEditProperties, TcxCustomPopupEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxBlobEditProperties, TcxCustomBlobEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxPopupMemo, TcxMemo)
TRAVEL_IMPLEMENT_CLASS(TcxCustomBlobEdit, TcxCustomPopupEdit)
TRAVEL_IMPLEMENT_CLASS(TcxBlobEdit, TcxCustomBlobEdit)

inline constexpr TResStringRec scxSEditRepositoryBlobItem{64832, "BlobEdit|Represents the BLOB editor"};

namespace {
bool IsBlankBlob(const Variant& V) { return V.IsNull() || V.IsEmpty(); }

// The memo text shown in a cell: at most this many characters.
constexpr size_t BlobTextLength = 80;
constexpr int ButtonHeight = 23;

const bool GBlobEditRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxBlobEditProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryBlobItem));
  return true;
}();
}  // namespace

TClass TcxCustomBlobEditProperties::GetEditClass() { return TcxBlobEdit::StaticClass(); }

// ---------------------------------------------------------------------------------------------
// The popup memo and the editor

void TcxPopupMemo::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (BlobEdit != nullptr) {
    TcxCustomBlobEditProperties* P = BlobEdit->BlobProperties();
    const bool Alt = Shift.Contains(ssAlt);
    int Result = 0;
    if ((Key == VK_F4 && !Alt) || Key == VK_ESCAPE || (Alt && (Key == VK_UP || Key == VK_DOWN)))
      Result = P->AlwaysSaveData() && Key != VK_ESCAPE ? mrOk : mrCancel;
    else if (Key == VK_RETURN && (Shift.Contains(ssCtrl) || !P->MemoWantReturns()))
      Result = mrOk;
    if (Result != 0) {
      Key = 0;
      BlobEdit->ClosePopupWith(Result);
      return;
    }
  }
  TcxMemo::DoEditKeyDown(Key, Shift);
}

TcxCustomBlobEdit::~TcxCustomBlobEdit() { DestroyPopupControls(); }

void TcxCustomBlobEdit::CreatePopupControls() {
  DestroyPopupControls();
  TcxCustomBlobEditProperties* P = BlobProperties();
  P->ResolveBlobEditKind();
  // Pictures, OLE objects and raw bytes are not edited here: without a popup control the
  // popup does not open.
  if (P->BlobEditKind() != bekMemo) return;
  FModalResult = 0;
  const bool ReadOnly = P->GetReadOnly() || !DataBinding()->CanModifyData();
  FPopupMemo = new TcxPopupMemo(nullptr);
  FPopupMemo->AfterConstruction();
  FPopupMemo->BlobEdit = this;
  TcxMemoProperties* M = FPopupMemo->Properties();
  M->SetCharCase(P->MemoCharCase());
  M->SetMaxLength(P->MemoMaxLength());
  M->SetScrollBars(P->MemoScrollBars());
  M->SetWantReturns(P->MemoWantReturns());
  M->SetWantTabs(P->MemoWantTabs());
  M->SetWordWrap(P->MemoWordWrap());
  M->SetReadOnly(ReadOnly);
  const Variant& V = GetEditValue();
  FOpenedText = V.VType() == varString ? V.AsString() : String();
  FPopupMemo->SetEditValue(Variant(FOpenedText));
  P->SetPopupControl(FPopupMemo);

  TWinControl* Host = PopupWindow();
  FCancelButton = new TcxButton(nullptr);
  FCancelButton->SetCaption(ReadOnly ? "Close" : "Cancel");
  FCancelButton->OnClick = [this](TObject*) { ClosePopupWith(mrCancel); };
  FCancelButton->SetParent(Host);
  if (!ReadOnly) {
    FOkButton = new TcxButton(nullptr);
    FOkButton->SetCaption("OK");
    FOkButton->OnClick = [this](TObject*) { ClosePopupWith(mrOk); };
    FOkButton->SetParent(Host);
  }
}

void TcxCustomBlobEdit::DestroyPopupControls() {
  if (TcxCustomBlobEditProperties* P = dynamic_cast<TcxCustomBlobEditProperties*>(GetActiveProperties()))
    if (P->PopupControl() == FPopupMemo) P->SetPopupControl(nullptr);
  delete FOkButton;
  FOkButton = nullptr;
  delete FCancelButton;
  FCancelButton = nullptr;
  delete FPopupMemo;
  FPopupMemo = nullptr;
}

void TcxCustomBlobEdit::DoInitPopup() {
  CreatePopupControls();
  TcxCustomPopupEdit::DoInitPopup();
}

void TcxCustomBlobEdit::InitializePopupWindow() {
  TcxCustomPopupEdit::InitializePopupWindow();
  // The memo leaves room for the button panel under it.
  if (FPopupMemo != nullptr) FPopupMemo->SetAlign(alNone);
  if (PopupWindow() != nullptr) PopupWindow()->CloseButton = false;
}

TSize TcxCustomBlobEdit::GetPopupClientPreferredSize() {
  TcxCustomBlobEditProperties* P = BlobProperties();
  return {std::max(P->PopupWidth(), P->PopupMinWidth()), std::max(P->PopupHeight(), P->PopupMinHeight())};
}

void TcxCustomBlobEdit::SetPopupContentBounds(const TRect& AClientRect) {
  // The buttons sit in a panel under the memo, right-aligned.
  const int Panel = ButtonHeight + ButtonHeight / 3;
  TRect MemoRect = AClientRect;
  MemoRect.Bottom = std::max(MemoRect.Top, MemoRect.Bottom - Panel);
  TcxCustomPopupEdit::SetPopupContentBounds(MemoRect);
  const int W = 75, Gap = ButtonHeight / 3;
  const int Top = MemoRect.Bottom + (Panel - ButtonHeight) / 2;
  int Left = AClientRect.Right - Gap - W;
  if (FCancelButton != nullptr) {
    FCancelButton->SetBounds(Left, Top, W, ButtonHeight);
    Left -= Gap + W;
  }
  if (FOkButton != nullptr) FOkButton->SetBounds(Left, Top, W, ButtonHeight);
}

void TcxCustomBlobEdit::ClosePopupWith(int AModalResult) {
  FModalResult = AModalResult;
  if (PopupWindow() != nullptr) PopupWindow()->ClosePopup(false);
}

void TcxCustomBlobEdit::PopupWindowClosed(TObject* Sender) {
  LockChangeEvents(true);
  TcxCustomPopupEdit::PopupWindowClosed(Sender);
  TcxCustomBlobEditProperties* P = BlobProperties();
  const int Result = FModalResult;
  FModalResult = 0;
  if (FPopupMemo != nullptr) {
    const String Text = FPopupMemo->Lines()->Text();
    // A popup left without OK or Cancel (a key, the focus moving away) saves only with
    // AlwaysSaveData.
    const bool Save = Result == mrOk || (Result != mrCancel && P->AlwaysSaveData());
    if (Text != FOpenedText && Save && DoEditing()) {
      InternalSetEditValue(Variant(Text), true);
      SetEditModified(true);
      if (P->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) InternalPostEditValue(false);
    }
  }
  DestroyPopupControls();
  LockChangeEvents(false);
}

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
  BeginUpdate();
  TcxCustomPopupEditProperties::Assign(Source);
  if (auto* S = dynamic_cast<TcxCustomBlobEditProperties*>(Source)) {
    FAlwaysSaveData = S->FAlwaysSaveData;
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
  }
  EndUpdate();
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

void TcxCustomBlobEditProperties::ResolveBlobEditKind() {
  if (FBlobEditKind != bekAuto) return;
  TcxBlobEditKind Kind = bekBlob;
  if (IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider()) {
    switch (P->DefaultBlobKind()) {
      case 2: Kind = bekPict; break;
      case 3: Kind = bekMemo; break;
      case 4: Kind = bekOle; break;
      default: Kind = bekBlob; break;
    }
  }
  const bool Locked = IsChangedLocked();
  SetChangedLocked(true);
  SetBlobEditKind(Kind);
  SetChangedLocked(Locked);
}

String TcxCustomBlobEditProperties::GetDisplayText(const Variant& AEditValue, bool AFullText) {
  if (IsBlankBlob(AEditValue)) return {};
  ResolveBlobEditKind();
  switch (FBlobEditKind) {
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
  ResolveBlobEditKind();
  if (FBlobEditKind != bekMemo) return 0;
  IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
  return P == nullptr || !P->IsBlob() ? 1 : 0;
}

String GetBlobText(const Variant& AValue, TcxCustomBlobEditProperties* AProperties, bool AFull) {
  const TcxBlobEditKind Kind = AProperties->BlobEditKind();
  const bool IsString = AValue.VType() == varString;
  if (AFull && Kind == bekMemo && IsString) return AValue.AsString();
  switch (AProperties->BlobPaintStyle()) {
    case bpsDefault:
      if (Kind == bekMemo) return IsBlankBlob(AValue) ? "(memo)" : "(MEMO)";
      if (Kind == bekPict) return IsBlankBlob(AValue) ? "(picture)" : "(PICTURE)";
      return {};
    case bpsText: {
      if (Kind != bekMemo || !IsString) return {};
      const String& S = AValue.AsString();
      size_t Start = 0;
      while (Start < S.size() && (S[Start] == ' ' || S[Start] == '\t')) ++Start;
      // Cut by characters, not bytes, so that a multi-byte character is never split.
      String Result = Utf8Copy(S.substr(Start), 1, int(BlobTextLength));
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
  P.Property("MemoMaxLength", &S::MemoMaxLength, &S::SetMemoMaxLength).Default(0);
  P.Property("MemoOEMConvert", &S::MemoOEMConvert, &S::SetMemoOEMConvert).Default(false);
  P.Property("MemoWantReturns", &S::MemoWantReturns, &S::SetMemoWantReturns).Default(true);
  P.Property("MemoWantTabs", &S::MemoWantTabs, &S::SetMemoWantTabs).Default(true);
  P.Property("MemoWordWrap", &S::MemoWordWrap, &S::SetMemoWordWrap).Default(true);
}
