/*
 * Edits and shows a picture whose value is a string holding the graphic's file bytes. Setting the
 * value decodes it into FPicture; a change of FPicture made in any other way runs through
 * PictureChanged, which encodes the picture back into the value. Two flags steer that path:
 * FSettingValue stops the write-back while a value is being loaded, and FUserAction marks changes
 * that come from a user's command, which alone set the modified state and may post at once. For
 * painting, a live editor lends its picture to the view info, while a cell without an editor
 * decodes its value into a picture the view info owns. Keyboard, context menu and file dialogs all
 * end in the same few clipboard and file methods.
 */
#include "suite/editors-extra/cxImage.h"

#include <cmath>
#include <cstring>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Menus.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/foundation/cxGraphics.h"

TRAVEL_IMPLEMENT_CLASS(TcxPopupMenuLayout, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TMemoryStreamReadOnly, TCustomMemoryStream)
TRAVEL_IMPLEMENT_CLASS(TcxCustomImageProperties, TcxCustomEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxImageProperties, TcxCustomImageProperties)
TRAVEL_IMPLEMENT_CLASS(TcxImageViewInfo, TcxCustomEditViewInfo)
TRAVEL_IMPLEMENT_CLASS(TcxImageViewData, TcxCustomEditViewData)
TRAVEL_IMPLEMENT_CLASS(TcxCustomImage, TcxCustomEdit)
TRAVEL_IMPLEMENT_CLASS(TcxImage, TcxCustomImage)

namespace {
// Runs during static initialization and registers the image editor; the constant only gives the
// initializer a place.
const bool GImageRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxImageProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryImageItem));
  return true;
}();

// Reads little-endian whatever the host's byte order or the pointer's alignment: the bytes 00 01
// give 256.
std::uint16_t Word16(const std::uint8_t* P) { return std::uint16_t(P[0] | (P[1] << 8)); }
// Each byte is widened before its shift, so a high top byte does not run into the sign bit of an
// int. The bytes 10 27 00 00 (hex) give 10000.
std::uint32_t Word32(const std::uint8_t* P) {
  return std::uint32_t(P[0]) | (std::uint32_t(P[1]) << 8) | (std::uint32_t(P[2]) << 16) | (std::uint32_t(P[3]) << 24);
}
}  // namespace

const std::vector<TClass>& GetRegisteredGraphicClasses() {
  // The order matters: GetDefaultGraphicClass takes the first entry, so the bitmap must stay in
  // front.
  static const std::vector<TClass> Classes{TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                                           TJPEGImage::StaticClass()};
  return Classes;
}

// Letter case is ignored, and an unknown name yields null, which callers must test.
TClass GetGraphicClassByName(const String& AName) {
  for (TClass C : GetRegisteredGraphicClasses())
    if (AnsiCompareText(C->Name, AName) == 0) return C;
  return nullptr;
}

// Decodes a value into APicture. A value that is no string, is too short or cannot be read leaves
// the picture empty rather than showing what it held before; this matters for view info pictures
// that are used again for another value.
void LoadPictureFromValue(TPicture* APicture, TClass AGraphicClass, const Variant& AValue) {
  if (AValue.VType() != varString && AValue.VType() != varOleStr) {
    APicture->SetGraphic(nullptr);
    return;
  }
  // The stream below is given a pointer into Bytes, so Bytes is declared first and outlives it.
  const String Bytes = AValue.AsString();
  // The header test reads bytes 0 to 7, so anything shorter must be turned away first.
  if (Bytes.size() < 8) {
    APicture->SetGraphic(nullptr);
    return;
  }
  // A value of 1008 bytes that starts 01 00 00 01 E8 03 00 00 (hex) has a header: the words are 1
  // and 256 and the length is 1000, which is 1008 - 8. Reading then starts at byte 8. If any of
  // the three fails, the whole string is taken as the file.
  const auto* Data = reinterpret_cast<const std::uint8_t*>(Bytes.data());
  TMemoryStreamReadOnly Stream(Data, Int64(Bytes.size()));
  // Values written by older programs lead the file bytes with a small header.
  if (Word16(Data) == 1 && Word16(Data + 2) == 256 && Word32(Data + 4) == Bytes.size() - 8)
    Stream.Seek(8, soBeginning);
  try {
    TClass Class = AGraphicClass;
    // Without a configured class the bytes are tried as a bitmap.
    if (Class == nullptr) Class = TBitmap::StaticClass();
    std::unique_ptr<TGraphic> G(CreateAs<TGraphic>(Class));
    // Decoding goes into a separate graphic, so APicture only ever receives one that loaded
    // completely. G remains owned by this block and is freed at its end.
    G->LoadFromStream(&Stream);
    APicture->SetGraphic(G.get());
  } catch (const Exception&) {
    // Bytes that are no picture of that kind show as no picture.
    APicture->SetGraphic(nullptr);
  }
}

// The counterpart of LoadPictureFromValue. It writes the bare file bytes without the old header
// and returns an empty string for a null picture or an empty graphic.
String SavePictureToString(TPicture* APicture) {
  TGraphic* G = APicture != nullptr ? APicture->Graphic() : nullptr;
  if (G == nullptr || G->Empty()) return {};
  const TBytes B = G->SaveToBytes();
  // The length is passed along because picture bytes may contain zeros, which would otherwise end
  // the string.
  return String(reinterpret_cast<const char*>(B.data()), B.size());
}

// ---------------------------------------------------------------------------------------------
// TcxPopupMenuLayout and TcxCustomImageProperties

TcxPopupMenuLayout::TcxPopupMenuLayout() = default;
TcxPopupMenuLayout::~TcxPopupMenuLayout() = default;

void TcxPopupMenuLayout::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxPopupMenuLayout*>(Source)) {
    MenuItems = S->MenuItems;
    CustomMenuItemCaption = S->CustomMenuItemCaption;
    // Reads the source's field instead of its getter, which would create an empty bitmap there. A
    // null clears the glyph here as well.
    SetCustomMenuItemGlyph(S->FCustomMenuItemGlyph.get());
    return;
  }
  TPersistent::Assign(Source);
}

// Creates the bitmap on first use and so never returns null; ask HasCustomMenuItemGlyph whether
// there is a glyph to show.
TBitmap* TcxPopupMenuLayout::CustomMenuItemGlyph() {
  if (!FCustomMenuItemGlyph) FCustomMenuItemGlyph = std::make_unique<TBitmap>();
  return FCustomMenuItemGlyph.get();
}

void TcxPopupMenuLayout::SetCustomMenuItemGlyph(TBitmap* Value) {
  if (Value == nullptr) {
    FCustomMenuItemGlyph.reset();
    return;
  }
  // The value is copied into the layout's own bitmap and the caller keeps its own. Passing the
  // layout's own bitmap changes nothing.
  if (Value != FCustomMenuItemGlyph.get()) CustomMenuItemGlyph()->Assign(Value);
}

bool TcxPopupMenuLayout::HasCustomMenuItemGlyph() const {
  return FCustomMenuItemGlyph != nullptr && !FCustomMenuItemGlyph->Empty();
}

namespace {
constexpr TColor MenuImageBack = TColor(0x008080);  // olive, the transparent colour

// Draws one command picture into a 16 x 16 bitmap on the transparent colour.
void PaintMenuImage(TCanvas* C, int Index) {
  // The whole square is filled first, and no shape below covers the bottom-left pixel (0, 15).
  // That pixel names the transparent colour when the picture is added to the list, so new shapes
  // must leave it free.
  C->Brush()->SetColor(MenuImageBack);
  C->FillRect(Rect(0, 0, 16, 16));
  auto Box = [&](TColor Colour, const TRect& R) {
    C->Brush()->SetColor(Colour);
    C->FillRect(R);
  };
  auto Sheet = [&](int X, int Y, int W, int H) {  // a page with lines of text
    Box(clBlack, Rect(X, Y, X + W, Y + H));
    Box(clWhite, Rect(X + 1, Y + 1, X + W - 1, Y + H - 1));
    // For the first page of Copy, Y is 1 and H is 11, so L runs over 4, 6 and 8: three lines, each
    // with a blank row after it.
    for (int L = Y + 3; L < Y + H - 2; L += 2) Box(clNavy, Rect(X + 2, L, X + W - 2, L + 1));
  };
  switch (Index) {
    case 0:  // Cut: scissors, two rings under crossing blades
      // Each pass sets one pixel of either blade per row. They start at columns 4 and 11 and
      // change sides between passes 3 (columns 7 and 8) and 4 (columns 8 and 7).
      for (int I = 0; I < 7; ++I) {
        Box(clBlack, Rect(4 + I, 1 + I, 5 + I, 2 + I));
        Box(clBlack, Rect(11 - I, 1 + I, 12 - I, 2 + I));
      }
      for (int X : {2, 9}) {
        Box(clNavy, Rect(X, 9, X + 5, 15));
        // Painting the inside in the transparent colour leaves a ring one pixel thick that can be
        // seen through.
        Box(MenuImageBack, Rect(X + 1, 10, X + 4, 14));
      }
      break;
    case 1:  // Copy: two pages, one over the other
      Sheet(1, 1, 9, 11);
      Sheet(6, 4, 9, 11);
      break;
    case 2:  // Paste: a clipboard with a page on it
      Box(TColor(0x004080), Rect(1, 2, 12, 15));
      Box(clGray, Rect(4, 1, 9, 4));
      Sheet(6, 6, 9, 10);
      break;
    case 3:  // Delete: a red cross
      // Two bars, each two pixels wide, run towards each other and meet in pass 4, where both
      // cover columns 7 and 8.
      for (int I = 0; I < 10; ++I) {
        Box(clRed, Rect(3 + I, 3 + I, 5 + I, 4 + I));
        Box(clRed, Rect(11 - I, 3 + I, 13 - I, 4 + I));
      }
      break;
    case 4:  // Load: an opened folder
      Box(TColor(0x00C0C0), Rect(1, 4, 7, 6));
      Box(TColor(0x008080), Rect(1, 6, 14, 14));
      Box(clYellow, Rect(3, 8, 15, 14));
      Box(clBlack, Rect(1, 14, 15, 15));
      break;
    default:  // Save As: a disk with its label and shutter
      Box(clNavy, Rect(1, 1, 15, 15));
      Box(clWhite, Rect(3, 2, 13, 8));
      Box(clSilver, Rect(4, 10, 12, 15));
      Box(clNavy, Rect(9, 11, 11, 14));
      break;
  }
}
}  // namespace

// Built on the first call and then shared by all editors; the caller does not own the list. The
// pictures stand in the order of PaintMenuImage's cases, and ContextMenu refers to them by these
// indexes.
TImageList* cxImageMenuImages() {
  static std::unique_ptr<TImageList> List;
  if (!List) {
    List = std::make_unique<TImageList>(16, 16);
    for (int I = 0; I < 6; ++I) {
      TBitmap Image;
      Image.SetSize(16, 16);
      PaintMenuImage(Image.Canvas(), I);
      // clDefault takes the transparent colour from the picture's bottom-left pixel.
      List->AddMasked(&Image, clDefault);
    }
  }
  return List.get();
}

void TcxCustomImageProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomImageProperties*>(Source);
  if (S == nullptr) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // The setters below each announce a change; the pair of update calls holds them together and
  // must be closed on the failing path too.
  BeginUpdate();
  try {
    TcxCustomEditProperties::Assign(Source);
    SetCaption(S->FCaption);
    SetCenter(S->FCenter);
    // The filter is read only when a file dialog opens, so it is copied without a change notice.
    FCustomFilter = S->FCustomFilter;
    FPopupMenuLayout.Assign(&S->FPopupMenuLayout);
    OnCustomClick = S->OnCustomClick;
    OnAssignPicture = S->OnAssignPicture;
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

// The text of a picture is its caption, and only when there is a value; the picture bytes
// themselves are never given out as text.
String TcxCustomImageProperties::GetDisplayText(const Variant& AEditValue, bool AFullText) {
  (void)AFullText;
  return AEditValue.IsNull() || AEditValue.IsEmpty() ? String() : FCaption;
}

TClass TcxCustomImageProperties::GetDefaultGraphicClass() {
  const auto& L = GetRegisteredGraphicClasses();
  return L.empty() ? nullptr : L.front();
}

// A null class means that none was chosen. The flag lets a caller ask for the bitmap that stands
// in for it, or learn that nothing was set.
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
  // An unknown name is ignored and the present class stays; only an empty name clears it.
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

// Created on first use, since a view info that shows a live editor's picture needs none of its
// own.
TPicture* TcxImageViewInfo::OwnPicture() {
  if (!FOwnPicture) FOwnPicture = std::make_unique<TPicture>();
  return FOwnPicture.get();
}

// Picture must not be null; Paint checks this before the call. Stretch keeps the proportions: a
// 100 x 100 picture in a 200 x 100 area compares 20000 with 10000, so the height limits it, the
// width becomes 100, and Center then moves it right by 50. The products are 64-bit, so that large
// pictures do not overflow.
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
    // At natural size, Center may give a negative offset: a picture 300 wide in an area of 200
    // starts at -50 and loses 50 on either side. Without Center the scroll offsets shift it left
    // and up instead.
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
  // The caption takes the place of a missing picture, and the focus frame is still drawn.
  if (G == nullptr || G->Empty()) {
    if (!Caption.empty()) {
      if (Font != nullptr) ACanvas->SetFont(Font);
      ACanvas->Font()->SetColor(TextColor);
      // A clear brush keeps the text from painting a box behind itself; the solid style is put
      // back for the drawing that follows on this canvas.
      ACanvas->Brush()->SetStyle(bsClear);
      ACanvas->DrawText(Caption, R, cxtfSingleLine | cxtfHCenter | cxtfVCenter, Enabled);
      ACanvas->Brush()->SetStyle(bsSolid);
    }
    if (ShowFocusRect) ACanvas->FrameRect(R, clBlack);
    return;
  }
  // The focus frame runs along the client area's edge; the picture stays inside it.
  TRect Clip = R;
  if (ShowFocusRect) {
    ACanvas->FrameRect(R, clBlack);
    InflateRect(Clip, -1, -1);
  }
  // A picture larger than the client area stays inside it.
  TDeviceContext* DC = ACanvas->Handle();
  // The clip region is part of the saved state, so restoring it frees later painting from the
  // limit set here.
  const int Saved = DC->SaveDC();
  ACanvas->IntersectClipRect(Clip);
  // The position is worked out from R, not from the smaller clip, so gaining focus covers the
  // picture's edge but does not move or resize it.
  G->Draw(ACanvas->Canvas(), PictureRect(R));
  DC->RestoreDC(Saved);
}

void TcxImageViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                                 TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  auto* V = dynamic_cast<TcxImageViewInfo*>(AViewInfo);
  // Anything but an image view info, or an empty area, gets the base calculation only.
  if (V == nullptr || IsRectEmpty(ABounds)) return;
  auto* Props = static_cast<TcxCustomImageProperties*>(Properties());
  V->Caption = Props->Caption();
  V->Center = Props->Center();
  V->Stretch = Props->Stretch();
  // Only a standalone editor that has the focus gets the frame. Focused also answers true while a
  // file dialog of the editor is open, so the frame stays then.
  V->ShowFocusRect = Props->ShowFocusRect() && Edit != nullptr && Edit->Focused() && !IsInplace();
  // Offsets from an earlier calculation must not linger once the picture is centred or stretched.
  if (V->Center || V->Stretch) V->ScrollX = V->ScrollY = 0;
  if (auto* Image = dynamic_cast<TcxCustomImage*>(Edit)) {
    // The view info borrows this pointer; the editor remains the owner.
    V->Picture = Image->Picture();
    if (!V->Center && !V->Stretch) {
      V->ScrollX = Image->ScrollX();
      V->ScrollY = Image->ScrollY();
    }
  }
}

// Three cases: a standalone editor reports its picture's natural size, an editor in a cell its
// present size less the border, and a cell without an editor measures the value itself, decoding
// it only for the measurement.
void TcxImageViewData::GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                          const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) {
  auto* Image = dynamic_cast<TcxCustomImage*>(Edit);
  auto PictureSize = [](TPicture* APicture) {
    TGraphic* G = APicture != nullptr ? APicture->Graphic() : nullptr;
    return G != nullptr && !G->Empty() ? TSize{G->Width(), G->Height()} : TSize{0, 0};
  };
  if (!IsInplace()) {
    ASize = Image != nullptr ? PictureSize(Image->Picture()) : TSize{0, 0};
    return;
  }
  if (Image != nullptr) {
    TRect E;
    GetBorderExtent(E);
    ASize = {Image->Width() - E.Left - E.Right, Image->Height() - E.Top - E.Bottom};
    return;
  }
  auto* Props = static_cast<TcxCustomImageProperties*>(Properties());
  // Stays as the result when there is neither a string value nor a caption.
  ASize = {0, 15};
  if (AEditValue.VType() == varString) {
    TPicture Picture;
    LoadPictureFromValue(&Picture, Props->GraphicClass(), AEditValue);
    ASize = PictureSize(&Picture);
    const int W = AEditSizeProperties.Width;
    // With a width of 50, a 200 x 100 picture becomes 50 x 25. At 100 x 5 the height would be 2.5
    // and goes to 2, at 100 x 7 it would be 3.5 and goes to 4.
    if (Props->Stretch() && W > 0 && ASize.cx > 0) {
      // Halves go to the even neighbour, as the runtime's rounding does.
      ASize.cy = int(std::nearbyint(double(ASize.cy) * W / ASize.cx));
      ASize.cx = W;
    }
  } else if (!Props->Caption().empty()) {
    // The canvas must carry the style's font before the caption is measured.
    ACanvas->Font()->Assign(Style()->Font());
    ASize = ACanvas->TextExtent(Props->Caption());
  }
}

void TcxImageViewData::CalculateValueDependentInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                   TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomEditViewData::CalculateValueDependentInfo(ACanvas, AEditValue, AViewInfo);
  auto* V = dynamic_cast<TcxImageViewInfo*>(AViewInfo);
  // For a live image editor Calculate has already set the picture; decoding here would replace it.
  if (V == nullptr || dynamic_cast<TcxCustomImage*>(Edit) != nullptr) return;
  auto* Props = static_cast<TcxCustomImageProperties*>(Properties());
  V->Picture = V->OwnPicture();
  LoadPictureFromValue(V->Picture, Props->GraphicClass(), AEditValue);
  // gtDefault leaves the graphic's own transparency as it was loaded.
  if (TGraphic* G = V->Picture->Graphic(); G != nullptr && Props->GraphicTransparency() != gtDefault)
    G->SetTransparent(Props->GraphicTransparency() == gtTransparent);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomImage

TcxCustomImage::TcxCustomImage(TComponent* AOwner) : TcxCustomEdit(AOwner), FPicture(std::make_unique<TPicture>()) {
  // The handler captures this editor, so it must be removed before the editor goes; the destructor
  // does that.
  FPicture->SetOnChange([this](TObject* Sender) { PictureChanged(Sender); });
}

void TcxCustomImage::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  // A picture box: its size is the user's, never the text's.
  SetAutoSize(false);
  // Keeps the position and gives a new editor its starting size. Automatic sizing is switched off
  // first, in keeping with the published default of false.
  SetBounds(Left(), Top(), 140, 100);
}

// The picture is destroyed after this body has run; without a handler it can no longer call into a
// half-destroyed editor.
TcxCustomImage::~TcxCustomImage() { FPicture->SetOnChange(nullptr); }

TClass TcxCustomImage::GetGraphicClass(bool ABitmapWhenNone) {
  return ImageProperties()->GetRealGraphicClass(ABitmapWhenNone);
}

// The value is encoded anew from the picture at each call, so it follows FPicture and not a stored
// copy. No picture gives Null.
Variant TcxCustomImage::GetEditValue() {
  const String Bytes = SavePictureToString(FPicture.get());
  return Bytes.empty() ? Null() : Variant(Bytes);
}

void TcxCustomImage::InternalSetEditValue(const Variant& AValue, bool AFlag) {
  // Loading changes FPicture and so calls PictureChanged; the flag keeps it from encoding the
  // picture again and reporting a change.
  FSettingValue = true;
  try {
    LoadPictureFromValue(FPicture.get(), GetGraphicClass(false), AValue);
    TcxCustomEdit::InternalSetEditValue(AValue, AFlag);
  } catch (...) {
    FSettingValue = false;
    throw;
  }
  FSettingValue = false;
  // A value set this way is no edit by the user.
  SetModifiedAfterEnter(false);
  if (HandleAllocated()) Invalidate();
}

// Copies the contents and keeps the editor's own picture object, with its change handler in place.
void TcxCustomImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TcxCustomImage::ApplyGraphicTransparency() {
  const TcxImageTransparency T = ImageProperties()->GraphicTransparency();
  TGraphic* G = FPicture->Graphic();
  // Nothing to do without a picture, with gtDefault, or when the graphic already has the wanted
  // state.
  if (T == gtDefault || G == nullptr || G->Empty() || G->Transparent() == (T == gtTransparent)) return;
  // Changing the transparency would report a change and lead back here through PictureChanged, so
  // the handler is off meanwhile. It must be put back on the failing path as well, or later
  // pictures would no longer reach the value.
  FPicture->SetOnChange(nullptr);
  try {
    G->SetTransparent(T == gtTransparent);
  } catch (...) {
    FPicture->SetOnChange([this](TObject* Sender) { PictureChanged(Sender); });
    throw;
  }
  FPicture->SetOnChange([this](TObject* Sender) { PictureChanged(Sender); });
}

// Runs on each reported change of FPicture. Transparency comes first, then scroll offsets and
// bars, and only then the value, so handlers called by DoChange find an editor that matches its
// new picture.
void TcxCustomImage::PictureChanged(TObject* Sender) {
  (void)Sender;
  // The change is reported once it is whole: with ImmediatePost, after the post.
  LockChangeEvents(true);
  // Handlers may destroy the editor; the lock is released only if it still exists.
  TObjectRef Alive(this);
  try {
    ApplyGraphicTransparency();
    PictureLayoutChanged();
    // While a value is being loaded, InternalSetEditValue stores it itself, and only the display
    // is brought up to date here.
    if (!FSettingValue) {
      // A picture given in code, or by a command of the user, becomes the value.
      TcxCustomEdit::InternalSetEditValue(GetEditValue(), true);
      // Set before DoChange, so that its handlers already see the editor as modified.
      if (FUserAction) SetEditModified(true);
      DoChange();
      if (HandleAllocated()) Invalidate();
      // Only a user's command posts at once, and only after validation succeeds; a picture
      // assigned in code waits for a normal post.
      if (FUserAction && ImageProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(false))
        InternalPostEditValue(false);
    }
  } catch (...) {
    if (Alive) LockChangeEvents(false);
    throw;
  }
  if (Alive) LockChangeEvents(false);
}

void TcxCustomImage::PictureLayoutChanged() {
  // During loading the properties and the size may still be incomplete, so the layout waits.
  if (ComponentState().Contains(csLoading)) return;
  // A new picture starts at its top-left corner; the view info holds its own copy of the offsets,
  // which is reset along with them.
  FScrollX = FScrollY = 0;
  if (auto* V = dynamic_cast<TcxImageViewInfo*>(ViewInfo())) V->ScrollX = V->ScrollY = 0;
  if (!HandleAllocated()) return;
  UpdateScrollBars();
  SetInnerControlBounds();
}

// A change of Center or Stretch can add or remove the scroll bars, so the layout is redone. The
// base runs last and finds the offsets already back at zero.
void TcxCustomImage::PropertiesChanged(TObject* Sender) {
  ApplyGraphicTransparency();
  PictureLayoutChanged();
  TcxCustomEdit::PropertiesChanged(Sender);
}

void TcxCustomImage::BoundsChanged() {
  // The view info is worked out for the new size before the base reacts to it.
  if (HandleAllocated()) CalculateViewInfo({-1, -1}, false);
  TcxCustomEdit::BoundsChanged();
}

// An empty picture has a content size of 0 x 0; in the designer automatic sizing would shrink the
// editor to nearly nothing.
bool TcxCustomImage::CanAutoSize() {
  TGraphic* G = FPicture->Graphic();
  return !(IsDesigning() && (G == nullptr || G->Empty()));
}

void TcxCustomImage::InitializeViewData(TcxCustomEditViewData* AViewData) {
  TcxCustomEdit::InitializeViewData(AViewData);
  // The shown scroll bars take their room from the picture's area.
  if (IsHScrollBarVisible()) AViewData->HScrollBar = HScrollBar();
  if (IsVScrollBarVisible()) AViewData->VScrollBar = VScrollBar();
}

// The room left for the picture. The base InitializeViewData is called by name, so the bars are
// not handed to the view data; they are taken off below instead. For a width of 140, borders of 2
// on each side and a bar of 17, 119 remain. A very small editor gives 0, never a negative size.
TSize TcxCustomImage::ScrollClientSize() {
  auto VD = CreateViewData();
  TcxCustomEdit::InitializeViewData(VD.get());
  TRect E;
  VD->GetBorderExtent(E);
  // As the view info lays it out: the border, then the room of each shown bar.
  const int W = Width() - E.Left - E.Right - (IsVScrollBarVisible() ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  const int H = Height() - E.Top - E.Bottom - (IsHScrollBarVisible() ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  return {std::max(0, W), std::max(0, H)};
}

// Bars make sense only for a picture at natural size anchored at the top-left. In a cell or with
// automatic sizing there are none.
bool TcxCustomImage::UsesScrollBars() {
  if (IsInplace() || AutoSize()) return false;
  TcxCustomImageProperties* P = ImageProperties();
  TGraphic* G = FPicture->Graphic();
  return !P->Center() && !P->Stretch() && G != nullptr && !G->Empty();
}

void TcxCustomImage::CalcScrollBarsParameters() {
  const TSize Client = ScrollClientSize();
  TGraphic* G = FPicture->Graphic();
  // The range from 0 to -1 is an empty one, used when there is nothing to scroll.
  if (Client.cx <= 0 || Client.cy <= 0 || !UsesScrollBars()) {
    SetScrollBarInfo(sbHorizontal, 0, -1, 8, 0, 0, true, true);
    SetScrollBarInfo(sbVertical, 0, -1, 8, 0, 0, true, true);
    return;
  }
  // A picture 300 wide in an area of 120 gives the range 0 to 299 with a page of 120, so the last
  // position is 180, the same limit Scroll computes.
  SetScrollBarInfo(sbHorizontal, 0, G->Width() - 1, 8, Client.cx, FScrollX, true, true);
  SetScrollBarInfo(sbVertical, 0, G->Height() - 1, 8, Client.cy, FScrollY, true, true);
}

void TcxCustomImage::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
  TGraphic* G = FPicture->Graphic();
  if (G == nullptr || G->Empty()) return;
  const bool Horizontal = AScrollBarKind == sbHorizontal;
  int& Offset = Horizontal ? FScrollX : FScrollY;
  int Pos = AScrollPos;
  // Line steps start from the editor's own offset; the other codes use the position passed in.
  if (AScrollCode == scLineUp) Pos = Offset - 8;
  else if (AScrollCode == scLineDown) Pos = Offset + 8;
  const TSize Client = ScrollClientSize();
  const int Last = Horizontal ? G->Width() - Client.cx : G->Height() - Client.cy;
  // With a last position of 180, a step from 175 to 183 stops at 180. If the picture is smaller
  // than the area, Last is negative, and the outer max brings the result to 0; the order of the
  // two matters.
  Offset = std::max(0, std::min(Pos, Last));
  // The caller gets the clamped position back, and the bar and the view info follow the same
  // value, so the next painting matches the thumb.
  AScrollPos = Offset;
  if (TcxControlScrollBar* Bar = Horizontal ? HScrollBar() : VScrollBar()) Bar->SetPosition(Offset);
  if (auto* V = dynamic_cast<TcxImageViewInfo*>(ViewInfo())) {
    V->ScrollX = ScrollX();
    V->ScrollY = ScrollY();
  }
  if (HandleAllocated()) Invalidate();
}

template <class F>
void TcxCustomImage::UserAction(F&& AAction) {
  // The earlier state is restored rather than cleared, because calls nest: a menu item runs Clear,
  // which starts a user action of its own, and the outer one must remain in force after it.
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

// Icons are never pasted. Bitmap and JPEG editors need a bitmap on the clipboard; others,
// including those without a class, accept any picture format.
bool TcxCustomImage::CanPasteFromClipboard() {
  TClass C = ImageProperties()->GraphicClass();
  if (C == TIcon::StaticClass()) return false;
  if (C == TBitmap::StaticClass() || C == TJPEGImage::StaticClass()) return Clipboard()->HasFormat(CF_BITMAP);
  return Clipboard()->HasFormat(CF_PICTURE);
}

void TcxCustomImage::Clear() {
  // A read-only editor keeps its picture, whatever the editing callback says.
  if (!CanModifyValue() || !DoEditing()) return;
  // Emptying the picture leads through PictureChanged, which stores Null as the value.
  UserAction([&] { FPicture->SetGraphic(nullptr); });
}

void TcxCustomImage::CopyToClipboard() {
  // Without a picture the clipboard keeps what it holds.
  if (FPicture->Graphic() != nullptr && !FPicture->Graphic()->Empty()) Clipboard()->Assign(FPicture.get());
}

// In a read-only editor Clear refuses, so a cut there amounts to a copy.
void TcxCustomImage::CutToClipboard() {
  CopyToClipboard();
  Clear();
}

void TcxCustomImage::PasteFromClipboard() {
  // DoEditing comes last, so no editing starts when the clipboard or the read-only state already
  // rules out a paste.
  if (!CanPasteFromClipboard() || !CanModifyValue() || !DoEditing()) return;
  // The clipboard is read into a picture of its own, so that FPicture changes once, with the final
  // graphic.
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
  // The modifiers must match exactly: Ctrl+Shift+Insert fits neither case and stays unhandled
  // here.
  const bool ShiftOnly = Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  const bool CtrlOnly = Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt);
  if (Key == VK_INSERT && ShiftOnly) {
    PasteFromClipboard();
    // The key counts as used even when the paste was refused.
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
  // Ctrl with a letter arrives as the letter's place in the alphabet: C is 3, V is 22, X is 24.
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

// Gives OnAssignPicture the chance to supply the picture when the editor is validated. The three
// value arguments are left as they are, and an editor of another kind is passed over.
void TcxCustomImageProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                    TcxCustomEdit* AEdit) {
  (void)ADisplayValue, (void)AErrorText, (void)AError;
  auto* Image = dynamic_cast<TcxCustomImage*>(AEdit);
  if (Image == nullptr) return;
  // Holds off changes of the edit value while the handler works on the picture; it must be undone
  // on both ways out.
  Image->LockEditValueChanging(true);
  try {
    if (OnAssignPicture) OnAssignPicture(this, Image->Picture());
    // SaveModified and RestoreModified belong together around DoEditing, so that this call leaves
    // no trace in the modified state.
    Image->SaveModified();
    Image->SetModifiedAfterEnter(false);
    Image->DoEditing();
    Image->RestoreModified();
  } catch (...) {
    Image->LockEditValueChanging(false);
    throw;
  }
  Image->LockEditValueChanging(false);
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "platform/ui/ControlTypeInfo.h"
#include "platform/ui/PublishedControls.h"
#include "suite/editors-extra/cxEditorControlPublished.h"
#include "suite/editors/cxEditPublished.h"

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
               // False is ignored, so reading this flag cannot undo a class set through
               // GraphicClassName.
               if (V) O.SetGraphicClass(nullptr);
             })
      .Default(false);
  P.Property("GraphicTransparency", &T::GraphicTransparency, &T::SetGraphicTransparency).Default(gtDefault);
  P.Property("PopupMenuLayout", [](T& O) { return O.PopupMenuLayout(); },
             [](T& O, TcxPopupMenuLayout* V) { O.SetPopupMenuLayout(V); });
  P.Property("ShowFocusRect", &T::ShowFocusRect, &T::SetShowFocusRect).Default(true);
  P.Property("Stretch", &T::Stretch, &T::SetStretch).Default(false);
  P.Property("OnAssignPicture", &T::OnAssignPicture);
  P.Property("OnCustomClick", &T::OnCustomClick);
  P.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  PublishReadOnly(P);
  P.Property("OnChange", &T::OnChange);
  P.Property("OnEditValueChanged", &T::OnEditValueChanged);
}

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxPopupMenuItem, "pmiCut", "pmiCopy", "pmiPaste", "pmiDelete", "pmiLoad", "pmiSave",
                               "pmiCustom")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TcxPopupMenuItems, TcxPopupMenuItem)

TRAVEL_PUBLISHED(TcxPopupMenuLayout) {
  using L = TcxPopupMenuLayout;
  // The default holds each command but the custom one, which has to be switched on.
  P.Property("MenuItems", &L::GetMenuItems, &L::SetMenuItems)
      .Default(TcxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave});
  P.Property("CustomMenuItemCaption", [](L& O) { return O.CustomMenuItemCaption; },
             [](L& O, const String& V) { O.CustomMenuItemCaption = V; });
  // Reading the glyph creates an empty bitmap, so storing is decided by the separate test and not
  // by the getter's result.
  P.Property("CustomMenuItemGlyph", [](L& O) { return O.CustomMenuItemGlyph(); }, &L::SetCustomMenuItemGlyph)
      .Stored(&L::HasCustomMenuItemGlyph);
}

TRAVEL_PUBLISHED(TcxImage) {
  using E = TcxImage;
  namespace pub = travel::ui::published;
  namespace epub = travel::editors::published;
  pub::Align(P);
  pub::Anchors(P);
  P.Property("AutoSize", &E::AutoSize, &E::SetAutoSize).Default(false);
  pub::Constraints(P);
  pub::DragAndEnabled(P);
  pub::ParentColor(P, false);
  pub::ParentShowHint(P);
  // The picture is stored as its graphic's class and bytes; none is stored without one.
  P.Property("Picture", &E::Picture, &E::SetPicture).Stored([](const E& O) { return O.Picture()->Graphic() != nullptr; });
  pub::PopupMenu(P);
  P.Property("Properties", [](E& O) { return static_cast<TcxImageProperties*>(O.Properties()); },
             [](E& O, TcxImageProperties* V) { O.SetProperties(V); });
  // The image's properties keep the base style class: its style is no TcxEditStyle.
  P.Property("Style", [](E& O) { return O.Style(); }, [](E& O, TcxCustomEditStyle* V) { O.SetStyle(V); });
  pub::TabOrder(P);
  pub::TabStop(P, true);
  pub::Visible(P);
  epub::ClickToDockEvents(P);
}

// ---------------------------------------------------------------------------------------------
// The context menu and the file commands

namespace {
// These numbers are also positions: in the menu's item list, in ImageOf and in the States table. A
// new entry must go to the same place in all of them.
enum { miCut, miCopy, miPaste, miDelete, miLine1, miLoad, miSave, miLine2, miCustom, miCount };

// The dialog filter of a graphic class, or of every registered class; the descriptions are
// the operator's.
String GraphicFilter(TClass AClass) {
  // Each filter is a description and its patterns, parted by a bar; several patterns are parted by
  // semicolons.
  if (AClass == TBitmap::StaticClass()) return "位图 (*.bmp)|*.bmp";
  if (AClass == TJPEGImage::StaticClass()) return "JPEG 图像 (*.jpg;*.jpeg)|*.jpg;*.jpeg";
  if (AClass == TIcon::StaticClass()) return "图标 (*.ico)|*.ico";
  if (AClass == TMetafile::StaticClass()) return "图元文件 (*.wmf;*.emf)|*.wmf;*.emf";
  // Also the answer for a null class, when the editor is not tied to one kind.
  return "所有图片 (*.bmp;*.jpg;*.jpeg;*.ico;*.wmf;*.emf)|*.bmp;*.jpg;*.jpeg;*.ico;*.wmf;*.emf";
}
}  // namespace

void TcxCustomImage::CustomClick() {
  if (ImageProperties()->OnCustomClick) ImageProperties()->OnCustomClick(this);
}

// The menu is built on the first request and kept; captions, visibility, enabled states and the
// custom glyph are refreshed on each call. Menu and image list are created with the editor as
// their owner.
TPopupMenu* TcxCustomImage::ContextMenu() {
  if (FContextMenu == nullptr) {
    FContextMenu = new TPopupMenu(this);
    // The shared command pictures and, after them, the custom item's glyph of this editor.
    FMenuImages = new TImageList(16, 16, this);
    FContextMenu->SetImages(FMenuImages);
    for (int I = 0; I < miCount; ++I) {
      auto* Item = new TMenuItem(FContextMenu);
      Item->OnClick = [this, I](TObject*) {
        // Makes whatever the command changes count as the user's doing, including a picture set by
        // an OnCustomClick handler.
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
      // Indexes into the shared pictures; -1 means none, for the two lines and for the custom
      // item, whose index is set on each update.
      constexpr int ImageOf[miCount] = {0, 1, 2, 3, -1, 4, 5, -1, -1};
      Item->SetImageIndex(ImageOf[I]);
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
  // Cut and Copy are switched off for icon editors, which CanPasteFromClipboard also keeps from
  // pasting.
  const bool Icon = P->GraphicClass() == TIcon::StaticClass();
  // One row per item in the order of the enum. The first line shows when Load or Save does, the
  // second only with the custom item.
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
  // The custom glyph may have changed since the last popup: the list is built anew.
  FMenuImages->Assign(cxImageMenuImages());
  TMenuItem* Custom = FContextMenu->Items()->Items(miCustom);
  // Stays at -1 when the layout has no glyph.
  Custom->SetImageIndex(-1);
  if (P->PopupMenuLayout()->HasCustomMenuItemGlyph()) {
    TBitmap* Glyph = P->PopupMenuLayout()->CustomMenuItemGlyph();
    // The list takes 16 x 16 pictures, so a glyph of another size is scaled to fit; the layout's
    // own bitmap stays unchanged.
    TBitmap Fitted;
    Fitted.SetSize(16, 16);
    Fitted.Canvas()->StretchDraw(Rect(0, 0, 16, 16), Glyph);
    // Drawn transparent: the glyph's bottom-left colour shows what is behind it.
    Custom->SetImageIndex(FMenuImages->AddMasked(&Fitted, clDefault));
  }
}

void TcxCustomImage::DoContextPopup(TPoint MousePos, bool& Handled) {
  // A menu assigned to the editor goes before the built-in one, and an empty set of items turns
  // the built-in one off.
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

// The dialog takes the real focus away; to the rest of the editor it still counts as focused.
bool TcxCustomImage::Focused() const { return FDialogShown || TcxCustomEdit::Focused(); }

// Returns whether a file was chosen and reports through AAlive whether the editor still exists.
// Callers must check AAlive before touching any member.
bool TcxCustomImage::ExecuteFileDialog(TOpenDialog& ADialog, bool& AAlive) {
  TObjectRef Alive(this);
  FDialogShown = true;
  bool Result = false;
  try {
    Result = ADialog.Execute();
  } catch (...) {
    if (Alive) FDialogShown = false;
    throw;
  }
  AAlive = bool(Alive);
  // The editor may have gone with its form while the dialog was up.
  if (AAlive) FDialogShown = false;
  return Result;
}

void TcxCustomImage::LoadFromFileDialog() {
  // Checked before the dialog, so a read-only editor does not ask for a file it cannot take.
  if (!CanModifyValue()) return;
  TcxCustomImageProperties* P = ImageProperties();
  TOpenDialog Dialog;
  Dialog.SetFilter(!P->CustomFilter().empty() ? P->CustomFilter() : GraphicFilter(P->GraphicClass()));
  bool Alive = true;
  const bool Chosen = ExecuteFileDialog(Dialog, Alive);
  // DoEditing is asked only once a file is chosen, so a cancelled dialog starts no edit.
  if (!Alive || !Chosen || !DoEditing()) return;
  UserAction([&] { FPicture->LoadFromFile(Dialog.FileName()); });
}

void TcxCustomImage::SaveToFileDialog() {
  TGraphic* G = FPicture->Graphic();
  if (G == nullptr || G->Empty()) return;
  TcxCustomImageProperties* P = ImageProperties();
  TSaveDialog Dialog;
  // The filter and the extension follow the class of the picture held, which may differ from the
  // configured one. An application's own filter takes precedence.
  Dialog.SetFilter(!P->CustomFilter().empty() ? P->CustomFilter() : GraphicFilter(G->ClassType()));
  Dialog.SetDefaultExt(G->ClassType() == TJPEGImage::StaticClass() ? "jpg"
                       : G->ClassType() == TIcon::StaticClass()    ? "ico"
                       : G->ClassType() == TMetafile::StaticClass() ? "emf"
                                                                    : "bmp");
  bool Alive = true;
  // After the dialog G is not used again, and FPicture only if the editor is still there.
  if (ExecuteFileDialog(Dialog, Alive) && Alive) FPicture->SaveToFile(Dialog.FileName());
}
