// Small free functions through which the data-aware edits and their grid reach window
// calls, data-set calls and string routines, written once against these names. None keeps
// state; only MasterDataSetOf catches errors.
#pragma once

#include <vector>

#include "platform/rtl/Properties.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/WinApi.h"

class TDataSet;
class TRegion;

std::intptr_t ObjectAsInteger(const TObject* Object);
std::intptr_t IdentityValue(std::intptr_t Value);
int CompareDatasetBookmarks(TDataSet* DataSet, const String& Bookmark1, const String& Bookmark2);
bool DatasetBookmarkValid(TDataSet* DataSet, const String& Bookmark);
// The data set a published object property names, directly or through a data source; none
// in every other case (an error reading the property included).
TDataSet* MasterDataSetOf(TObject* Component, PPropInfo Info);
// Count -1: the whole string.
int DrawTextString(HDC DC, const String& Text, int Count, TRect& Rect, UINT Format);
bool ExtTextOutString(HDC DC, int X, int Y, int Count, const String& Text, const TRect* Rect, UINT Options);
LRESULT SendMessageRect(HWND Wnd, UINT Msg, WPARAM WParam, TRect& Rect);
LRESULT SendMessageText(HWND Wnd, UINT Msg, WPARAM WParam, const String& Text);
bool SystemParameters(UINT Action, UINT Param, void* PV, UINT IniFlag);
bool InvalidateWindowRect(HWND Wnd, const TRect* Rect, bool Erase);
bool ValidateWindowRect(HWND Wnd, const TRect* Rect);
int ScrollWindowRect(HWND Wnd, int DX, int DY, UINT Flags, TRect* Update, const TRect* Clip, const TRect* Scroll);
void CopyRect(const TRect& Source, TRect& Target);
bool LogicalToDevicePoints(HDC DC, TPoint (&Points)[2]);
TRegion CreatePolygonRegion(const std::vector<TPoint>& Points, int Count, int FillMode);
// The selection of an edit window: start and end (either may be null).
LRESULT GetEditSelection(HWND Wnd, DWORD* Start, DWORD* End);
String UpperCaseAnsi(const String& S);
String LowerCaseAnsi(const String& S);
int CompareStrAnsi(const String& S1, const String& S2);
int CompareTextAnsi(const String& S1, const String& S2);
// Re-dimensions a one-dimensional array, keeping its elements.
void RedimVariantArray(Variant& Array, int HighBound);
TRect EmptyRect();
