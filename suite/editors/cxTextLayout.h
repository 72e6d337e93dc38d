// The editors' own multi-line text layout: breaks a text into rows for a rectangle (word
// wrap, hard line breaks, tabs, wide characters), places the rows by horizontal and
// vertical alignment (with justification and vertical distribution), measures the result
// and draws the rows with an optional end ellipsis and a highlighted selection.
#pragma once

#include <vector>

#include "platform/gfx/DeviceContext.h"
#include "platform/rtl/Types.h"

class TcxCanvas;

// Layout flags.
enum : int {
  cxtlLeft = 0, cxtlCenter = 1, cxtlRight = 2, cxtlJustify = 3, cxtlJustifyAll = 4, cxtlHorzMask = 7,
  cxtlTop = 0, cxtlVCenter = 0x10, cxtlBottom = 0x20, cxtlDistribute = 0x30, cxtlVertMask = 0x30,
  cxtlKeepLeft = 0x40, cxtlKeepTop = 0x80, cxtlWordBreak = 0x100, cxtlSingleLine = 0x200, cxtlExpandTabs = 0x400,
  cxtlEndEllipsis = 0x800, cxtlExternalLeading = 0x2000, cxtlWholeRows = 0x4000, cxtlNoClip = 0x8000,
  cxtlReserved = 0x10000, cxtlBreakInsideWords = 0x20000, cxtlCalcRect = 0x100000, cxtlReturnRowCount = 0x200000
};

struct TcxTextParams {
  int LineHeight = 0;
  int ExternalLeading = 0;
  int RowHeight = 0;
  int EllipsisWidth = 0;
  char32_t BreakChar = U' ';
  int HorzAlignment = cxtlLeft;
  int VertAlignment = cxtlTop;
  bool WordBreak = false, SingleLine = false, ExpandTabs = false, EndEllipsis = false, UseExternalLeading = false,
       WholeRows = false, NoClip = false, Reserved = false, KeepLeft = false, KeepTop = false,
       BreakInsideWords = false, ReturnRowCount = false, CalcRect = false;
  int MaxCharWidth = 0;
  // Rows placed after the first get one pixel more while this counts down (distribution).
  int ExtraPixels = 0;
};

struct TcxTextRow {
  int Start = 0;   // byte index of the row's first character in the text
  int Length = 0;  // bytes
  int Width = 0, Height = 0;
  int BreakCount = 0;
  int Left = 0, Top = 0;
};
using TcxTextRows = std::vector<TcxTextRow>;

// Whether the system locale is a Far-East one (the program's Chinese desktop is): there a row
// that has no break position breaks inside its word, whatever the flags ask.
bool cxIsFarEastLocale();
void cxSetFarEastLocale(bool AValue);

TcxTextParams InitTextParams(TDeviceContext* DC, int AFlags);
// Breaks the text into rows; false only when the maximum line count cut off text.
bool MakeTextRows(TDeviceContext* DC, const String& AText, const TRect& R, int AMaxLineCount, TcxTextRows& ARows,
                  TcxTextParams& AParams);
void PlaceTextRows(const TRect& R, TcxTextParams& AParams, TcxTextRows& ARows);
void DrawTextRows(TDeviceContext* DC, const String& AText, const TRect& R, const TcxTextParams& AParams,
                  bool AEllipsisOnLastRow, COLORREF ASelTextColor, COLORREF ASelBackColor, int ASelLength,
                  int ASelStart, const TcxTextRows& ARows);
int MaxRowWidth(const TcxTextRows& ARows, int ACount);
// Lays out and draws (or, with cxtlCalcRect, measures into R) a text; answers how far below
// the rectangle's top the text ends (the last row's top plus one line) or, with
// cxtlReturnRowCount, its row count.
int DrawTextLayout(TDeviceContext* DC, const String& AText, TRect& R, int AFlags, int ASelStart = 0,
                   int ASelLength = 0, COLORREF ASelBackColor = 0, COLORREF ASelTextColor = 0, int AMaxLineCount = 0,
                   int ALeftIndent = 0, int ARightIndent = 0);

// The same on a canvas: measured with the canvas's font; the one-call form draws in the
// font's colour without a selection.
TcxTextParams InitTextParams(TcxCanvas* ACanvas, int AFlags);
bool MakeTextRows(TcxCanvas* ACanvas, const String& AText, const TRect& R, int AMaxLineCount, TcxTextRows& ARows,
                  TcxTextParams& AParams);
int DrawTextLayout(TcxCanvas* ACanvas, const String& AText, TRect& R, int AFlags, int AMaxLineCount = 0,
                   int ALeftIndent = 0, int ARightIndent = 0);
