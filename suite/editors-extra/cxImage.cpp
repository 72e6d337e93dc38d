#include "suite/editors-extra/cxImage.h"

#include <cstring>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Menus.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/foundation/cxGraphics.h"

TRAVEL_IMPLEMENT_CLASS(TcxPopupMenuLayout, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxCustomImageProperties, TcxCustomEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxImageProperties, TcxCustomImageProperties)
TRAVEL_IMPLEMENT_CLASS(TcxImageViewInfo, TcxCustomEditViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxImageViewData, TcxCustomEditViewData)
TRAVEL_IMPLEMENT_CLASS(TcxCustomImage, TcxCustomEdit)
TRAVEL_IMPLEMENT_CLASS(TcxImage, TcxCustomImage)

namespace {
const bool GImageRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxImageProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryImageItem));
  return true;
}();

std::uint16_t Word16(const std::uint8_t* P) { return std::uint16_t(P[0] | (P[1] << 8)); }
std::uint32_t Word32(const std::uint8_t* P) {
  return std::uint32_t(P[0]) | (std::uint32_t(P[1]) << 8) | (std::uint32_t(P[2]) << 16) | (std::uint32_t(P[3]) << 24);
}
}  // namespace

const std::vector<TClass>& GetRegisteredGraphicClasses() {
  static const std::vector<TClass> Classes{TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                                           TJPEGImage::StaticClass()};
  return Classes;
}

TClass GetGraphicClassByName(const String& AName) {
  for (TClass C : GetRegisteredGraphicClasses())
    if (AnsiCompareText(C->Name, AName) == 0) return C;
  return nullptr;
}

void LoadPictureFromValue(TPicture* APicture, TClass AGraphicClass, const Variant& AValue) {
  if (AValue.VType() != varString && AValue.VType() != varOleStr) {
    APicture->SetGraphic(nullptr);
    return;
  }
  const String Bytes = AValue.AsString();
  if (Bytes.size() < 8) {
    APicture->SetGraphic(nullptr);
    return;
  }
  const auto* Data = reinterpret_cast<const std::uint8_t*>(Bytes.data());
  size_t Size = Bytes.size();
  // Values written by older programs lead the file bytes with a small header.
  if (Word16(Data) == 1 && Word16(Data + 2) == 256 && Word32(Data + 4) == Size - 8) {
    Data += 8;
    Size -= 8;
  }
  try {
    TClass Class = AGraphicClass;
    if (Class == nullptr) Class = TBitmap::StaticClass();
    std::unique_ptr<TGraphic> G(CreateAs<TGraphic>(Class));
    G->LoadFromBytes(Data, Size);
    APicture->SetGraphic(G.get());
  } catch (const Exception&) {
    // Bytes that are no picture of that kind show as no picture.
    APicture->SetGraphic(nullptr);
  }
}

String SavePictureToString(TPicture* APicture) {
  TGraphic* G = APicture != nullptr ? APicture->Graphic() : nullptr;
  if (G == nullptr || G->Empty()) return {};
  const TBytes B = G->SaveToBytes();
  return String(reinterpret_cast<const char*>(B.data()), B.size());
}

// ---------------------------------------------------------------------------------------------
// TcxPopupMenuLayout and TcxCustomImageProperties

void TcxPopupMenuLayout::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxPopupMenuLayout*>(Source)) {
    MenuItems = S->MenuItems;
    CustomMenuItemCaption = S->CustomMenuItemCaption;
    return;
  }
  TPersistent::Assign(Source);
}

void TcxCustomImageProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomImageProperties*>(Source);
  if (S == nullptr) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TcxCustomEditProperties::Assign(Source);
    SetCaption(S->FCaption);
    SetCenter(S->FCenter);
    FCustomFilter = S->FCustomFilter;
    FPopupMenuLayout.Assign(&S->FPopupMenuLayout);
    OnCustomClick = S->OnCustomClick;
    SetGraphicClass(S->FGraphicClass);
    SetGraphicTransparency(S->FGraphicTransparency);
    SetStretch(S->FStretch);
    SetShowFocusRect(S->FShowFocusRect);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TClass TcxCustomImageProperties::GetViewDataClass() { return TcxImageViewData::StaticClass(); }
TClass TcxCustomImageProperties::GetEditClass() { return TcxCustomImage::StaticClass(); }
TClass TcxCustomImageProperties::GetViewInfoClass() { return TcxImageViewInfo::StaticClass(); }

String TcxCustomImageProperties::GetDisplayText(const Variant& AEditValue, bool AFullText) {
  (void)AFullText;
  return AEditValue.IsNull() || AEditValue.IsEmpty() ? String() : FCaption;
}

TClass TcxCustomImageProperties::GetDefaultGraphicClass() {
  const auto& L = GetRegisteredGraphicClasses();
  return L.empty() ? nullptr : L.front();
}

TClass TcxCustomImageProperties::GetRealGraphicClass(bool ABitmapWhenNone) {
  if (FGraphicClass == nullptr && ABitmapWhenNone) return TBitmap::StaticClass();
  return FGraphicClass;
}

void TcxCustomImageProperties::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

void TcxCustomImageProperties::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  Changed();
}

void TcxCustomImageProperties::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Changed();
}

void TcxCustomImageProperties::SetShowFocusRect(bool Value) {
  if (FShowFocusRect == Value) return;
  FShowFocusRect = Value;
  Changed();
}

void TcxCustomImageProperties::SetGraphicClass(TClass Value) {
  if (FGraphicClass == Value) return;
  FGraphicClass = Value;
  Changed();
}

String TcxCustomImageProperties::GraphicClassName() const {
  return FGraphicClass != nullptr ? String(FGraphicClass->Name) : String();
}

void TcxCustomImageProperties::SetGraphicClassName(const String& Value) {
  if (Value.empty()) {
    SetGraphicClass(nullptr);
    return;
  }
  if (TClass C = GetGraphicClassByName(Value)) SetGraphicClass(C);
}

void TcxCustomImageProperties::SetGraphicTransparency(TcxImageTransparency Value) {
  if (FGraphicTransparency == Value) return;
  FGraphicTransparency = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// View info and view data

TcxImageViewInfo::TcxImageViewInfo() = default;
TcxImageViewInfo::~TcxImageViewInfo() = default;

TPicture* TcxImageViewInfo::OwnPicture() {
  if (!FOwnPicture) FOwnPicture = std::make_unique<TPicture>();
  return FOwnPicture.get();
}

TRect TcxImageViewInfo::PictureRect(const TRect& R) const {
  const int W = Picture->Width(), H = Picture->Height();
  TRect P;
  if (Stretch) {
    P = R;
    if (!IsRectEmpty(R) && W > 0 && H > 0) {
      // Fitted proportionally, anchored at the top-left.
      if (std::int64_t(R.Width()) * H >= std::int64_t(R.Height()) * W)
        P.Right = P.Left + int(std::int64_t(R.Height()) * W / H);
      else
        P.Bottom = P.Top + int(std::int64_t(R.Width()) * H / W);
    }
    if (Center) OffsetRect(P, (R.Width() - P.Width()) / 2, (R.Height() - P.Height()) / 2);
  } else {
    P = TRect{R.Left, R.Top, R.Left + W, R.Top + H};
    if (Center)
      OffsetRect(P, (R.Width() - W) / 2, (R.Height() - H) / 2);
    else
      OffsetRect(P, -ScrollX, -ScrollY);
  }
  return P;
}

void TcxImageViewInfo::Paint(TcxCanvas* ACanvas) {
  TcxCustomEditViewInfo::Paint(ACanvas);
  const TRect R = ClientRect();
  TGraphic* G = Picture != nullptr ? Picture->Graphic() : nullptr;
  if (G == nullptr || G->Empty()) {
    if (!Caption.empty()) {
      if (Font != nullptr) ACanvas->SetFont(Font);
      ACanvas->Font()->SetColor(TextColor);
      ACanvas->Brush()->SetStyle(bsClear);
      ACanvas->DrawText(Caption, R, cxtfSingleLine | cxtfHCenter | cxtfVCenter, Enabled);
      ACanvas->Brush()->SetStyle(bsSolid);
    }
  } else {
    // A picture larger than the client area stays inside it.
    TDeviceContext* DC = ACanvas->Handle();
    const int Saved = DC->SaveDC();
    ACanvas->IntersectClipRect(R);
    G->Draw(ACanvas->Canvas(), PictureRect(R));
    DC->RestoreDC(Saved);
  }
  if (ShowFocusRect) {
    TRect F = R;
    InflateRect(F, -1, -1);
    ACanvas->DrawFocusRect(F);
  }
}

void TcxImageViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                                 TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  auto* V = dynamic_cast<TcxImageViewInfo*>(AViewInfo);
  if (V == nullptr || IsRectEmpty(ABounds)) return;
  auto* Props = static_cast<TcxCustomImageProperties*>(Properties());
  V->Caption = Props->Caption();
  V->Center = Props->Center();
  V->Stretch = Props->Stretch();
  V->ShowFocusRect = Props->ShowFocusRect() && Edit != nullptr && Edit->Focused() && !IsInplace();
  if (V->Center || V->Stretch) V->ScrollX = V->ScrollY = 0;
  if (auto* Image = dynamic_cast<TcxCustomImage*>(Edit)) V->Picture = Image->Picture();
}

void TcxImageViewData::CalculateValueDependentInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                   TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomEditViewData::CalculateValueDependentInfo(ACanvas, AEditValue, AViewInfo);
  auto* V = dynamic_cast<TcxImageViewInfo*>(AViewInfo);
  if (V == nullptr || dynamic_cast<TcxCustomImage*>(Edit) != nullptr) return;
  auto* Props = static_cast<TcxCustomImageProperties*>(Properties());
  V->Picture = V->OwnPicture();
  LoadPictureFromValue(V->Picture, Props->GraphicClass(), AEditValue);
  if (TGraphic* G = V->Picture->Graphic(); G != nullptr && Props->GraphicTransparency() != gtDefault)
    G->SetTransparent(Props->GraphicTransparency() == gtTransparent);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomImage

TcxCustomImage::TcxCustomImage(TComponent* AOwner) : TcxCustomEdit(AOwner), FPicture(std::make_unique<TPicture>()) {
  FPicture->SetOnChange([this](TObject* Sender) { PictureChanged(Sender); });
}

void TcxCustomImage::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  // A picture box: its size is the user's, never the text's.
  SetAutoSize(false);
  SetBounds(Left(), Top(), 140, 100);
}

TcxCustomImage::~TcxCustomImage() { FPicture->SetOnChange(nullptr); }

TClass TcxCustomImage::GetGraphicClass(bool ABitmapWhenNone) {
  return ImageProperties()->GetRealGraphicClass(ABitmapWhenNone);
}

Variant TcxCustomImage::GetEditValue() {
  const String Bytes = SavePictureToString(FPicture.get());
  return Bytes.empty() ? Null() : Variant(Bytes);
}

void TcxCustomImage::InternalSetEditValue(const Variant& AValue, bool AFlag) {
  FSettingValue = true;
  try {
    LoadPictureFromValue(FPicture.get(), GetGraphicClass(false), AValue);
    TcxCustomEdit::InternalSetEditValue(AValue, AFlag);
  } catch (...) {
    FSettingValue = false;
    throw;
  }
  FSettingValue = false;
  SetModifiedAfterEnter(false);
  if (HandleAllocated()) Invalidate();
}

void TcxCustomImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TcxCustomImage::PictureChanged(TObject* Sender) {
  (void)Sender;
  if (FSettingValue) return;
  // A picture given in code, or by a command of the user, becomes the value.
  TcxCustomEdit::InternalSetEditValue(GetEditValue(), true);
  if (FUserAction) SetEditModified(true);
  if (HandleAllocated()) Invalidate();
}

template <class F>
void TcxCustomImage::UserAction(F&& AAction) {
  const bool Saved = FUserAction;
  FUserAction = true;
  try {
    AAction();
  } catch (...) {
    FUserAction = Saved;
    throw;
  }
  FUserAction = Saved;
}

bool TcxCustomImage::CanPasteFromClipboard() {
  TClass C = ImageProperties()->GraphicClass();
  if (C == TIcon::StaticClass()) return false;
  if (C == TBitmap::StaticClass() || C == TJPEGImage::StaticClass()) return Clipboard()->HasFormat(CF_BITMAP);
  return Clipboard()->HasFormat(CF_PICTURE);
}

void TcxCustomImage::Clear() {
  // A read-only editor keeps its picture, whatever the editing callback says.
  if (!CanModifyValue() || !DoEditing()) return;
  UserAction([&] { FPicture->SetGraphic(nullptr); });
}

void TcxCustomImage::CopyToClipboard() {
  if (FPicture->Graphic() != nullptr && !FPicture->Graphic()->Empty()) Clipboard()->Assign(FPicture.get());
}

void TcxCustomImage::CutToClipboard() {
  CopyToClipboard();
  Clear();
}

void TcxCustomImage::PasteFromClipboard() {
  if (!CanPasteFromClipboard() || !CanModifyValue() || !DoEditing()) return;
  TPicture Pasted;
  Clipboard()->AssignTo(&Pasted);
  UserAction([&] {
    // An editor that keeps JPEG values stores the pasted bitmap compressed.
    if (Clipboard()->HasFormat(CF_BITMAP) && GetGraphicClass(true) == TJPEGImage::StaticClass() &&
        dynamic_cast<TBitmap*>(Pasted.Graphic()) != nullptr) {
      TJPEGImage Jpeg;
      Jpeg.Assign(Pasted.Graphic());
      FPicture->SetGraphic(&Jpeg);
    } else {
      FPicture->SetGraphic(Pasted.Graphic());
    }
  });
}

void TcxCustomImage::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEdit::KeyDown(Key, Shift);
  const bool ShiftOnly = Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  const bool CtrlOnly = Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt);
  if (Key == VK_INSERT && ShiftOnly) {
    PasteFromClipboard();
    Key = 0;
  } else if (Key == VK_INSERT && CtrlOnly) {
    CopyToClipboard();
    Key = 0;
  } else if (Key == VK_DELETE && ShiftOnly) {
    CutToClipboard();
    Key = 0;
  }
}

void TcxCustomImage::KeyPress(char32_t& Key) {
  TcxCustomEdit::KeyPress(Key);
  switch (Key) {
    case 3:  // Ctrl+C
      CopyToClipboard();
      Key = 0;
      break;
    case 22:  // Ctrl+V
      PasteFromClipboard();
      Key = 0;
      break;
    case 24:  // Ctrl+X
      CutToClipboard();
      Key = 0;
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/ui/ControlTypeInfo.h"

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxImageTransparency, "gtDefault", "gtOpaque", "gtTransparent")

TRAVEL_PUBLISHED(TcxImageProperties) {
  using T = TcxImageProperties;
  P.Property("Caption", [](T& O) { return O.Caption(); }, [](T& O, const String& V) { O.SetCaption(V); });
  P.Property("Center", &T::Center, &T::SetCenter).Default(true);
  P.Property("CustomFilter", [](T& O) { return O.CustomFilter(); },
             [](T& O, const String& V) { O.SetCustomFilter(V); });
  P.Property("GraphicClassName", [](T& O) { return O.GraphicClassName(); },
             [](T& O, const String& V) { O.SetGraphicClassName(V); })
      .Stored([](const T& O) { return O.GraphicClass() != TBitmap::StaticClass() && O.GraphicClass() != nullptr; });
  // An empty class name is no default either, yet streams as nothing: this flag carries it.
  P.Property("IsGraphicClassNameEmpty", [](T& O) { return O.GraphicClass() == nullptr; },
             [](T& O, bool V) {
               if (V) O.SetGraphicClass(nullptr);
             })
      .Default(false);
  P.Property("GraphicTransparency", &T::GraphicTransparency, &T::SetGraphicTransparency).Default(gtDefault);
  P.Property("ShowFocusRect", &T::ShowFocusRect, &T::SetShowFocusRect).Default(true);
  P.Property("Stretch", &T::Stretch, &T::SetStretch).Default(false);
  P.Property("OnChange", &T::OnChange);
  P.Property("OnEditValueChanged", &T::OnEditValueChanged);
}

TRAVEL_PUBLISHED(TcxImage) {
  using E = TcxImage;
  P.Property("AutoSize", &E::AutoSize, &E::SetAutoSize).Default(false);
  P.Property("Properties", [](E& O) { return static_cast<TcxImageProperties*>(O.Properties()); },
             [](E& O, TcxImageProperties* V) { O.SetProperties(V); });
  // The image's properties keep the base style class: its style is no TcxEditStyle.
  P.Property("Style", [](E& O) { return O.Style(); }, [](E& O, TcxCustomEditStyle* V) { O.SetStyle(V); });
}

// ---------------------------------------------------------------------------------------------
// The context menu and the file commands

namespace {
enum { miCut, miCopy, miPaste, miDelete, miLine1, miLoad, miSave, miLine2, miCustom, miCount };

// The dialog filter of a graphic class, or of every registered class.
String GraphicFilter(TClass AClass) {
  if (AClass == TBitmap::StaticClass()) return "Bitmaps (*.bmp)|*.bmp";
  if (AClass == TJPEGImage::StaticClass()) return "JPEG images (*.jpg;*.jpeg)|*.jpg;*.jpeg";
  if (AClass == TIcon::StaticClass()) return "Icons (*.ico)|*.ico";
  if (AClass == TMetafile::StaticClass()) return "Metafiles (*.wmf;*.emf)|*.wmf;*.emf";
  return "All pictures (*.bmp;*.jpg;*.jpeg;*.ico;*.wmf;*.emf)|*.bmp;*.jpg;*.jpeg;*.ico;*.wmf;*.emf";
}
}  // namespace

void TcxCustomImage::CustomClick() {
  if (ImageProperties()->OnCustomClick) ImageProperties()->OnCustomClick(this);
}

TPopupMenu* TcxCustomImage::ContextMenu() {
  if (FContextMenu == nullptr) {
    FContextMenu = new TPopupMenu(this);
    for (int I = 0; I < miCount; ++I) {
      auto* Item = new TMenuItem(FContextMenu);
      Item->OnClick = [this, I](TObject*) {
        UserAction([&] {
          switch (I) {
            case miCut: CutToClipboard(); break;
            case miCopy: CopyToClipboard(); break;
            case miPaste: PasteFromClipboard(); break;
            case miDelete: Clear(); break;
            case miLoad: LoadFromFileDialog(); break;
            case miSave: SaveToFileDialog(); break;
            case miCustom: CustomClick(); break;
            default: break;
          }
        });
      };
      FContextMenu->Items()->Add(Item);
    }
  }
  UpdateContextMenu();
  return FContextMenu;
}

void TcxCustomImage::UpdateContextMenu() {
  TcxCustomImageProperties* P = ImageProperties();
  const TcxPopupMenuItems& M = P->PopupMenuLayout()->MenuItems;
  const bool HasPicture = FPicture->Graphic() != nullptr && !FPicture->Graphic()->Empty();
  const bool MayChange = CanModifyValue();
  const bool Icon = P->GraphicClass() == TIcon::StaticClass();
  struct TState {
    String Caption;
    bool Visible, Enabled;
  } States[miCount] = {
      {cxLoadResourceString(&cxSMenuItemCaptionCut), M.Contains(pmiCut), MayChange && HasPicture && !Icon},
      {cxLoadResourceString(&cxSMenuItemCaptionCopy), M.Contains(pmiCopy), HasPicture && !Icon},
      {cxLoadResourceString(&cxSMenuItemCaptionPaste), M.Contains(pmiPaste), MayChange && CanPasteFromClipboard()},
      {cxLoadResourceString(&cxSMenuItemCaptionDelete), M.Contains(pmiDelete), MayChange && HasPicture},
      {"-", M.Contains(pmiLoad) || M.Contains(pmiSave), true},
      {cxLoadResourceString(&cxSMenuItemCaptionLoad), M.Contains(pmiLoad), MayChange},
      {cxLoadResourceString(&cxSMenuItemCaptionSave), M.Contains(pmiSave), HasPicture},
      {"-", M.Contains(pmiCustom), true},
      {P->PopupMenuLayout()->CustomMenuItemCaption, M.Contains(pmiCustom), true},
  };
  for (int I = 0; I < miCount; ++I) {
    TMenuItem* Item = FContextMenu->Items()->Items(I);
    Item->SetCaption(States[I].Caption);
    Item->SetVisible(States[I].Visible);
    Item->SetEnabled(States[I].Enabled);
  }
}

void TcxCustomImage::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (PopupMenu() != nullptr || ImageProperties()->PopupMenuLayout()->MenuItems.Empty()) {
    TcxCustomEdit::DoContextPopup(MousePos, Handled);
    return;
  }
  // A request from the keyboard comes without a position.
  if (MousePos.X == -1 && MousePos.Y == -1) MousePos = TPoint{10, 10};
  const TPoint Screen = ClientToScreen(MousePos);
  ContextMenu()->Popup(Screen.X, Screen.Y);
  Handled = true;
}

void TcxCustomImage::LoadFromFileDialog() {
  if (!CanModifyValue()) return;
  TcxCustomImageProperties* P = ImageProperties();
  TOpenDialog Dialog;
  Dialog.SetFilter(!P->CustomFilter().empty() ? P->CustomFilter() : GraphicFilter(P->GraphicClass()));
  if (!Dialog.Execute() || !DoEditing()) return;
  UserAction([&] { FPicture->LoadFromFile(Dialog.FileName()); });
}

void TcxCustomImage::SaveToFileDialog() {
  TGraphic* G = FPicture->Graphic();
  if (G == nullptr || G->Empty()) return;
  TcxCustomImageProperties* P = ImageProperties();
  TSaveDialog Dialog;
  Dialog.SetFilter(!P->CustomFilter().empty() ? P->CustomFilter() : GraphicFilter(G->ClassType()));
  Dialog.SetDefaultExt(G->ClassType() == TJPEGImage::StaticClass() ? "jpg"
                       : G->ClassType() == TIcon::StaticClass()    ? "ico"
                       : G->ClassType() == TMetafile::StaticClass() ? "emf"
                                                                    : "bmp");
  if (Dialog.Execute()) FPicture->SaveToFile(Dialog.FileName());
}
