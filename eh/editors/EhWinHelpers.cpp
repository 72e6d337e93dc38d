/*
 * Each function is one step from a platform call and adapts its arguments where the two signatures
 * differ: a character count becomes a shortened string, a pointer travels as a message parameter,
 * a rectangle is narrowed by margins. Failures of the platform call mostly reach the caller
 * unchanged, as its result or its exception.
 */
#include "eh/editors/EhWinHelpers.h"

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Region.h"
#include "platform/rtl/Strings.h"

std::intptr_t ObjectAsInteger(const TObject* Object) { return reinterpret_cast<std::intptr_t>(Object); }

std::intptr_t IdentityValue(std::intptr_t Value) { return Value; }

int CompareDatasetBookmarks(TDataSet* DataSet, const String& Bookmark1, const String& Bookmark2) {
  return DataSet->CompareBookmarks(Bookmark1, Bookmark2);
}

bool DatasetBookmarkValid(TDataSet* DataSet, const String& Bookmark) { return DataSet->BookmarkValid(Bookmark); }

TDataSet* MasterDataSetOf(TObject* Component, PPropInfo Info) {
  try {
    // The kind is tested first, so GetObjectProp is asked only about class-typed properties.
    if (Component == nullptr || Info == nullptr || Info->Kind() != tkClass) return nullptr;
    TObject* value = GetObjectProp(Component, Info);
    // The cast gives null for an empty property as well as for an object of another class, so both
    // reach the null return below, as does a caught exception.
    if (auto* source = dynamic_cast<TDataSource*>(value)) return source->DataSet();
  } catch (const std::exception&) {
  }
  return nullptr;
}

int DrawTextString(HDC DC, const String& Text, int Count, TRect& Rect, UINT Format) {
  // Any negative Count, not just -1, selects the whole text; otherwise the first Count characters
  // are cut out, starting at position 1.
  return DC->DrawText(Count < 0 ? Text : Utf8Copy(Text, 1, Count), Rect, Format);
}

int DrawTextExString(HDC DC, const String& Text, int Count, const TDrawTextParams* Params, UINT Format, TRect& Rect) {
  TDrawTextParams p = Params != nullptr ? *Params : TDrawTextParams();
  // With Rect from 10 to 110 and margins 4 and 6, the text gets 14 to 104. If DT_CALCRECT then
  // shrinks the right edge to 50, Rect comes back as 10 to 56.
  TRect r{Rect.Left + p.iLeftMargin, Rect.Top, Rect.Right - p.iRightMargin, Rect.Bottom};
  const String shown = Count < 0 ? Text : Utf8Copy(Text, 1, Count);
  const int height = DC->DrawText(shown, r, Format);
  p.uiLengthDrawn = static_cast<UINT>(Utf8Length(shown));
  if ((Format & DT_CALCRECT) != 0) Rect = TRect{r.Left - p.iLeftMargin, r.Top, r.Right + p.iRightMargin, r.Bottom};
  return height;
}

bool ExtTextOutString(HDC DC, int X, int Y, int Count, const String& Text, const TRect* Rect, UINT Options) {
  return DC->ExtTextOut(X, Y, Options, Rect, Count < 0 ? Text : Utf8Copy(Text, 1, Count));
}

int OutlineTextMetrics(HDC DC, UINT BufferSize, TOutlineTextMetric* Buffer) {
  return static_cast<int>(DC->GetOutlineTextMetrics(BufferSize, Buffer));
}

void LoadBitmapFromResourceName(TBitmap* Bitmap, HINSTANCE Module, const String& ResourceName) {
  LoadBitmapResource(*Bitmap, Module, ResourceName);
}

std::unique_ptr<TBitmap> LoadBitmapHandle(HINSTANCE Module, const String& ResourceName) {
  return LoadBitmap(Module, ResourceName);
}

LRESULT SendMessageRect(HWND Wnd, UINT Msg, WPARAM WParam, TRect& Rect) {
  return SendMessage(Wnd, Msg, WParam, reinterpret_cast<LPARAM>(&Rect));
}

LRESULT SendMessageText(HWND Wnd, UINT Msg, WPARAM WParam, const String& Text) {
  // The receiver gets the address of Text's own characters, so it must copy them if it needs them
  // after the call.
  return SendMessage(Wnd, Msg, WParam, reinterpret_cast<LPARAM>(Text.c_str()));
}

bool SystemParameters(UINT Action, UINT Param, void* PV, UINT) { return SystemParametersInfo(Action, Param, PV); }

bool InvalidateWindowRect(HWND Wnd, const TRect* Rect, bool Erase) { return InvalidateRect(Wnd, Rect, Erase); }

bool ValidateWindowRect(HWND Wnd, const TRect* Rect) { return ValidateRect(Wnd, Rect); }

int ScrollWindowRect(HWND Wnd, int DX, int DY, UINT Flags, TRegion* Update, const TRect* Clip, const TRect* Scroll) {
  // Scroll goes before Clip here, the reverse of this function's parameters. Both have the same
  // type, so a swap would compile unnoticed.
  return ScrollWindowEx(Wnd, DX, DY, Scroll, Clip, Update, nullptr, Flags);
}

void CopyRect(const TRect& Source, TRect& Target) { Target = Source; }

bool LogicalToDevicePoints(HDC DC, TPoint (&Points)[2]) {
  DC->LPtoDP(Points, 2);
  return true;
}

TRegion CreatePolygonRegion(const std::vector<TPoint>& Points, int Count, int FillMode) {
  // Clamping keeps the end iterator inside the vector: for three points, a Count of 5 copies three
  // and a Count of -1 copies none.
  std::vector<TPoint> copy(Points.begin(), Points.begin() + std::clamp<std::ptrdiff_t>(Count, 0, static_cast<std::ptrdiff_t>(Points.size())));
  return TRegion::CreatePolygonRgn(copy.data(), static_cast<int>(copy.size()), FillMode);
}

LRESULT GetEditSelection(HWND Wnd, DWORD* Start, DWORD* End) {
  return SendMessage(Wnd, EM_GETSEL, reinterpret_cast<WPARAM>(Start), reinterpret_cast<LPARAM>(End));
}

String UpperCaseAnsi(const String& S) { return AnsiUpperCase(S); }
String LowerCaseAnsi(const String& S) { return AnsiLowerCase(S); }
int CompareStrAnsi(const String& S1, const String& S2) { return AnsiCompareStr(S1, S2); }
int CompareTextAnsi(const String& S1, const String& S2) { return AnsiCompareText(S1, S2); }

void RedimVariantArray(Variant& Array, int HighBound) { VarArrayRedim(Array, HighBound); }

TRect EmptyRect() { return TRect{0, 0, 0, 0}; }
