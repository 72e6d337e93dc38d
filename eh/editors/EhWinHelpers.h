// Small free functions through which the data-aware edits and their grid reach window
// calls, data-set calls and string routines, written once against these names. None keeps
// state; only MasterDataSetOf catches errors.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/BitmapResources.h"

#include "platform/rtl/Properties.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/WinApi.h"

class TBitmap;
class TDataSet;
class TRegion;

std::intptr_t ObjectAsInteger(const TObject* Object);
std::intptr_t IdentityValue(std::intptr_t Value);
int CompareDatasetBookmarks(TDataSet* DataSet, const String& Bookmark1, const String& Bookmark2);
bool DatasetBookmarkValid(TDataSet* DataSet, const String& Bookmark);
// The data set of the data source a published object property holds; none in every other
// case (a property holding anything but a data source, or an error reading it, included).
TDataSet* MasterDataSetOf(TObject* Component, PPropInfo Info);
// Count -1: the whole string.
int DrawTextString(HDC DC, const String& Text, int Count, TRect& Rect, UINT Format);
// The five fields of the extended text drawing: record size, tab length, left and right
// margins (pixels kept free inside the rectangle), and the characters drawn.
struct TDrawTextParams {
  UINT cbSize = sizeof(TDrawTextParams);
  int iTabLength = 0;
  int iLeftMargin = 0;
  int iRightMargin = 0;
  UINT uiLengthDrawn = 0;
};
// DrawTextString inside the margins of Params (a copy of them is used; none: no margins);
// with DT_CALCRECT, Rect comes back as the text's bounds with the margins around it.
int DrawTextExString(HDC DC, const String& Text, int Count, const TDrawTextParams* Params, UINT Format, TRect& Rect);
bool ExtTextOutString(HDC DC, int X, int Y, int Count, const String& Text, const TRect* Rect, UINT Options);
// The selected font's outline metrics (the device context's GetOutlineTextMetrics).
int OutlineTextMetrics(HDC DC, UINT BufferSize, TOutlineTextMetric* Buffer);
LRESULT SendMessageRect(HWND Wnd, UINT Msg, WPARAM WParam, TRect& Rect);
LRESULT SendMessageText(HWND Wnd, UINT Msg, WPARAM WParam, const String& Text);
bool SystemParameters(UINT Action, UINT Param, void* PV, UINT IniFlag);
bool InvalidateWindowRect(HWND Wnd, const TRect* Rect, bool Erase);
bool ValidateWindowRect(HWND Wnd, const TRect* Rect);
int ScrollWindowRect(HWND Wnd, int DX, int DY, UINT Flags, TRegion* Update, const TRect* Clip, const TRect* Scroll);
void CopyRect(const TRect& Source, TRect& Target);
// The four coordinates into a record laid out as a rectangle.
template <class TRecord>
void RectToRecord(const TRect& Rect, TRecord& Target) {
  Target.Left = Rect.Left;
  Target.Top = Rect.Top;
  Target.Right = Rect.Right;
  Target.Bottom = Rect.Bottom;
}
bool LogicalToDevicePoints(HDC DC, TPoint (&Points)[2]);
TRegion CreatePolygonRegion(const std::vector<TPoint>& Points, int Count, int FillMode);
// The selection of an edit window: start and end (either may be null).
LRESULT GetEditSelection(HWND Wnd, DWORD* Start, DWORD* End);
String UpperCaseAnsi(const String& S);
String LowerCaseAnsi(const String& S);
int CompareStrAnsi(const String& S1, const String& S2);
int CompareTextAnsi(const String& S1, const String& S2);
// The module's named bitmap resource into Bitmap; EResNotFound when it has none.
void LoadBitmapFromResourceName(TBitmap* Bitmap, HINSTANCE Module, const String& ResourceName);
// The module's named bitmap resource as a new bitmap for the caller; null when it has none.
std::unique_ptr<TBitmap> LoadBitmapHandle(HINSTANCE Module, const String& ResourceName);
// Re-dimensions a one-dimensional array, keeping its elements.
void RedimVariantArray(Variant& Array, int HighBound);
TRect EmptyRect();
