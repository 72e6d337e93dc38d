/*
 * Lays out UTF-8 text as rows inside a rectangle, then measures or draws it with alignment,
 * justification, an end ellipsis and a selected part. Flags and the metrics of the font in the
 * device context become a set of parameters; the text is cut into rows of byte offsets, the rows
 * are given positions, and only then are they painted. The same font has to stay selected from the
 * first step to the last, because widths and heights are measured along the way. Placing can
 * change the row height inside the parameters, so drawing must use that same object afterwards.
 * The canvas overloads select the canvas's font first and then follow the same path.
 */
#include "suite/editors/cxTextLayout.h"

#include <algorithm>

#include "platform/gfx/Region.h"
#include "suite/foundation/cxGraphics.h"

namespace {

const String EllipsisText = "...";

// Bytes of the UTF-8 character that starts at I.
int CharLength(const String& S, int I) {
  const unsigned char C = static_cast<unsigned char>(S[size_t(I)]);
  int N = C < 0x80 ? 1 : C < 0xE0 ? 2 : C < 0xF0 ? 3 : 4;
  return std::min<int>(N, int(S.size()) - I);
}

TSize Extent(TDeviceContext* DC, const String& Text, bool ExpandTabs) {
  // An empty row therefore has zero height as well as zero width; placement relies on RowHeight,
  // not on the measured height.
  if (Text.empty()) return {0, 0};
  if (ExpandTabs) return DC->GetTabbedTextExtent(Text);
  TSize S{0, 0};
  DC->GetTextExtentPoint32(Text, S);
  return S;
}

// The code point of the UTF-8 character of L bytes that starts at I.
char32_t CodePoint(const String& S, int I, int L) {
  const unsigned char C = static_cast<unsigned char>(S[size_t(I)]);
  if (L == 1) return C;
  char32_t V = C & (L == 2 ? 0x1F : L == 3 ? 0x0F : 0x07);
  // Each following byte adds six bits. For E3 80 81 the lead byte leaves 3, then 3 << 6 gives
  // 0xC0, and 0xC0 << 6 | 1 gives 0x3001, the ideographic comma.
  for (int K = 1; K < L; ++K) V = (V << 6) | (static_cast<unsigned char>(S[size_t(I + K)]) & 0x3F);
  return V;
}

// Chinese, Japanese and Korean text has no spaces between words: a row may end before or
// after any of its characters, except before the punctuation that closes a phrase.
bool IsIdeographic(char32_t C) {
  return (C >= 0x2E80 && C <= 0x9FFF) || (C >= 0xAC00 && C <= 0xD7AF) || (C >= 0xF900 && C <= 0xFAFF) ||
         (C >= 0xFF00 && C <= 0xFFEF) || C >= 0x20000;
}
// Some of these marks, such as U+2019 and U+2026, lie outside the ideographic ranges. They still
// matter here, because any character that follows an ideograph could otherwise start a new row.
bool ClosesPhrase(char32_t C) {
  static const char32_t Closing[] = {U'、', U'。', U'，', U'．', U'：', U'；', U'？', U'！', U'）', U'」', U'』',
                                     U'】', U'〉', U'》', U'”', U'’', U'…', U'〕', U'］', U'｝'};
  return std::find(std::begin(Closing), std::end(Closing), C) != std::end(Closing);
}

bool IsBreak(char C, const TcxTextParams& P) { return C == '\t' || char32_t(static_cast<unsigned char>(C)) == P.BreakChar; }

// One row from Cursor; moves Cursor past the row and the separators that follow it.
TcxTextRow GetNextRow(TDeviceContext* DC, const String& Text, int& Cursor, bool LastRow, int MaxWidth,
                      const TcxTextParams& P) {
  TcxTextRow Row;
  Row.Start = Cursor;
  const bool Justify = P.HorzAlignment == cxtlJustify || P.HorzAlignment == cxtlJustifyAll;
  const bool Wrap = !P.SingleLine && (P.WordBreak || Justify);
  const bool WrapInside = Wrap && P.BreakInsideWords;
  // In this mode the last row runs on through line breaks and wrap points until it is wider than
  // the rectangle. That excess width is what later makes DrawTextRows add the ellipsis; if the
  // remaining text fits, none appears.
  const bool CutAtWidth = LastRow && P.EndEllipsis && !P.WholeRows && !P.NoClip && !Justify;
  const bool Measure = Wrap || CutAtWidth || P.SingleLine;
  const int End = int(Text.size());
  // LastBreak is an index into the whole text, with -1 for none. The count is kept beside it so
  // that a row cut back to that point doesn't count breaks beyond it.
  int LastBreak = -1, LastBreakCount = 0;
  // Where a row may end between two ideographs (the row's length up to there), and the
  // break characters before that point.
  int LastSoft = -1, LastSoftCount = 0;
  bool AfterIdeograph = false;
  int Width = 0;
  int I = Cursor;
  bool EndedByLineBreak = false;
  bool LongWord = false;
  while (I < End) {
    const char C = Text[size_t(I)];
    const int L = CharLength(Text, I);
    if ((C == '\r' || C == '\n') && !CutAtWidth && !P.SingleLine) {
      EndedByLineBreak = true;
      break;
    }
    const char32_t Code = L > 1 ? CodePoint(Text, I, L) : char32_t(static_cast<unsigned char>(C));
    const bool Ideograph = L > 1 && IsIdeographic(Code);
    // The test I > Cursor keeps a soft break from producing an empty row.
    if (Wrap && I > Cursor && (Ideograph || AfterIdeograph) && !ClosesPhrase(Code)) {
      LastSoft = I;
      LastSoftCount = Row.BreakCount;
    }
    AfterIdeograph = Ideograph;
    // An overlong word also ends where an ideograph allows a row to end, not just at the next
    // space or tab.
    if (LongWord && LastSoft == I) {
      Row.Length = I - Cursor;
      break;
    }
    if (IsBreak(C, P)) {
      ++Row.BreakCount;
      LastBreak = I;
      LastBreakCount = Row.BreakCount;
      if (LongWord) {
        Row.Length = I + L - Cursor;
        I += L;
        break;
      }
    }
    if (Measure && !LongWord) {
      if (P.ExpandTabs) {
        // A tab's width depends on where it stands, so the row is measured again from its start
        // for every character.
        Width = Extent(DC, Text.substr(size_t(Cursor), size_t(I + L - Cursor)), true).cx;
      } else {
        Width += Extent(DC, Text.substr(size_t(I), size_t(L)), false).cx;
        // Characters measured one by one may add up to more than the row measured whole
        // (kerning, rounding): the row's own extent decides before it is cut, as it is the
        // width the row is placed and measured with.
        if (Width > MaxWidth) Width = Extent(DC, Text.substr(size_t(Cursor), size_t(I + L - Cursor)), false).cx;
      }
      if (Width > MaxWidth) {
        // The character that overflows is kept in the row, so Row.Width comes out above the
        // rectangle's width. DrawTextRows tests exactly that to decide on clipping and the
        // ellipsis.
        if (CutAtWidth || P.SingleLine) {
          Row.Length = I + L - Cursor;
          I += L;
          break;
        }
        // The later of the two kinds of break wins, which fills the row as far as possible.
        if (LastSoft > LastBreak && LastSoft > Cursor) {
          Row.Length = LastSoft - Cursor;
          Row.BreakCount = LastSoftCount;
          I = LastSoft;
          break;
        }
        // The break character stays at the end of this row. With a width of 50 and characters 10
        // wide, "one two" overflows at 'w'; LastBreak is 3, so the row takes 4 bytes and the next
        // one starts at 't'.
        if (LastBreak >= 0) {
          Row.Length = LastBreak + 1 - Cursor;
          Row.BreakCount = LastBreakCount;
          I = LastBreak + 1;
          break;
        }
        if (WrapInside) {
          // A first character wider than the rectangle is still taken. Without this the row would
          // be empty and Cursor would not move, and the loop in MakeTextRows would not end.
          if (I > Cursor) {
            Row.Length = I - Cursor;
            break;
          }
        } else {
          LongWord = true;  // the word stays whole; the row ends after the next break
        }
      }
    }
    I += L;
    Row.Length = I - Cursor;
  }
  if (I >= End && !EndedByLineBreak) Row.Length = End - Cursor;
  if (Justify) {
    // Trailing breaks would take a share of the justification space and leave the right edge
    // ragged, so they leave both the length and the count.
    while (Row.Length > 0 && IsBreak(Text[size_t(Cursor + Row.Length - 1)], P)) {
      --Row.Length;
      --Row.BreakCount;
    }
  }
  const TSize S = Extent(DC, Text.substr(size_t(Cursor), size_t(Row.Length)), P.ExpandTabs);
  Row.Width = S.cx;
  Row.Height = S.cy;
  int Next = Cursor + std::max(Row.Length, 0);
  if (Next < I && !EndedByLineBreak) Next = I;
  while (Next < End && char32_t(static_cast<unsigned char>(Text[size_t(Next)])) == P.BreakChar) ++Next;
  if (Next < End && Text[size_t(Next)] == '\t') ++Next;
  const bool Cr = Next < End && Text[size_t(Next)] == '\r';
  // CR followed by LF is consumed as one line break, so it gives one row end, while two LFs in a
  // row give an empty row between them.
  if (Cr) ++Next;
  if (Next < End && Text[size_t(Next)] == '\n') ++Next;
  // The last row of a paragraph isn't stretched under cxtlJustify: a zero count makes DrawTextRows
  // skip justification. cxtlJustifyAll keeps the count and stretches it too.
  if ((Cr || Next >= End || EndedByLineBreak) && P.HorzAlignment == cxtlJustify) Row.BreakCount = 0;
  Cursor = Next;
  return Row;
}

bool IsLastRow(const TcxTextParams& P, int Height, int RectHeight, int Count, int MaxLineCount) {
  if (P.SingleLine) return true;
  // Other alignments need the full number of rows to find the top, and a calculated rectangle has
  // no height yet, so only the line limit counts here.
  if (P.VertAlignment != cxtlTop || P.CalcRect) return MaxLineCount > 0 && Count >= MaxLineCount;
  if (MaxLineCount > 0 && Count >= MaxLineCount) return true;
  // Height already includes the row being made. With rows of 16 in a height of 40, whole rows stop
  // at the second, as 32 + 16 > 40; otherwise the third, at 48 > 40, is the last and gets clipped.
  if (P.WholeRows && !P.NoClip) return Height + P.RowHeight > RectHeight;
  return Height > RectHeight;
}

// Shared by the whole program: while it is true, InitTextParams turns on breaking inside words
// whatever the flags say. Parameters already built keep their value.
bool GFarEastLocale = true;

}  // namespace

bool cxIsFarEastLocale() { return GFarEastLocale; }
void cxSetFarEastLocale(bool AValue) { GFarEastLocale = AValue; }

TcxTextParams InitTextParams(TDeviceContext* DC, int AFlags) {
  TcxTextParams P;
  TTextMetric Tm;
  DC->GetTextMetrics(Tm);
  P.LineHeight = Tm.tmHeight;
  P.UseExternalLeading = AFlags & cxtlExternalLeading;
  P.ExternalLeading = P.UseExternalLeading ? Tm.tmExternalLeading : 0;
  P.RowHeight = P.LineHeight + P.ExternalLeading;
  P.EndEllipsis = AFlags & cxtlEndEllipsis;
  // Measured with the font now selected, so the parameters must be built again after a change of
  // font.
  P.EllipsisWidth = P.EndEllipsis ? Extent(DC, EllipsisText, false).cx : 0;
  P.BreakChar = Tm.tmBreakChar;
  P.HorzAlignment = AFlags & cxtlHorzMask;
  P.VertAlignment = AFlags & cxtlVertMask;
  P.WordBreak = AFlags & cxtlWordBreak;
  P.SingleLine = AFlags & cxtlSingleLine;
  P.ExpandTabs = AFlags & cxtlExpandTabs;
  P.WholeRows = AFlags & cxtlWholeRows;
  P.NoClip = AFlags & cxtlNoClip;
  P.Reserved = AFlags & cxtlReserved;
  P.KeepLeft = AFlags & cxtlKeepLeft;
  P.KeepTop = AFlags & cxtlKeepTop;
  P.BreakInsideWords = (AFlags & cxtlBreakInsideWords) || GFarEastLocale;
  P.ReturnRowCount = AFlags & cxtlReturnRowCount;
  P.CalcRect = AFlags & cxtlCalcRect;
  P.MaxCharWidth = Tm.tmMaxCharWidth;
  return P;
}

bool MakeTextRows(TDeviceContext* DC, const String& AText, const TRect& R, int AMaxLineCount, TcxTextRows& ARows,
                  TcxTextParams& AParams) {
  ARows.clear();
  if (AText.empty()) return true;
  // Nothing has to be wrapped or cut here, so the whole text is measured in one call and the
  // rectangle's width isn't used.
  if (AParams.CalcRect && AParams.SingleLine) {
    TcxTextRow Row;
    Row.Length = int(AText.size());
    const TSize S = Extent(DC, AText, AParams.ExpandTabs);
    Row.Width = S.cx;
    Row.Height = S.cy;
    ARows.push_back(Row);
    return true;
  }
  int Cursor = 0;
  int Height = 0;
  bool Last = false;
  while (Cursor < int(AText.size()) && !Last) {
    Height += AParams.RowHeight;
    Last = IsLastRow(AParams, Height, R.Bottom - R.Top, int(ARows.size()) + 1, AMaxLineCount);
    ARows.push_back(GetNextRow(DC, AText, Cursor, Last, R.Right - R.Left, AParams));
  }
  // False means that AMaxLineCount stopped the layout with text left over. Running out of height
  // before that limit still returns true.
  return !(!AParams.SingleLine && !AParams.CalcRect && AMaxLineCount > 0 && int(ARows.size()) == AMaxLineCount &&
           Cursor < int(AText.size()));
}

void PlaceTextRows(const TRect& R, TcxTextParams& AParams, TcxTextRows& ARows) {
  const int N = int(ARows.size());
  if (N == 0) return;
  AParams.ExtraPixels = 0;
  if (AParams.VertAlignment == cxtlDistribute && N > 1) {
    const int Free = (R.Bottom - R.Top) - AParams.LineHeight;
    // Rows are only spread apart, never squeezed. With a height of 102, a line height of 16 and 4
    // rows, Free is 86, so RowHeight becomes 28 with 2 extra pixels; the tops are 0, 29, 58 and
    // 86, and the last line ends at 102.
    if (AParams.LineHeight < Free / (N - 1)) {
      AParams.RowHeight = Free / (N - 1);
      AParams.ExtraPixels = Free % (N - 1);
    }
  }
  int Top;
  switch (AParams.VertAlignment) {
    case cxtlVCenter: Top = R.Top + ((R.Bottom - R.Top) - N * AParams.RowHeight) / 2; break;
    // The leading below the last row is left out, so the last line itself touches the bottom edge.
    case cxtlBottom: Top = R.Bottom - N * AParams.RowHeight + AParams.ExternalLeading; break;
    default: Top = R.Top; break;
  }
  // Text taller than the rectangle would start above it when centred or set to the bottom; this
  // keeps the first row visible.
  if (AParams.KeepTop) Top = std::max<int>(Top, R.Top);
  int Extra = AParams.ExtraPixels;
  for (TcxTextRow& Row : ARows) {
    switch (AParams.HorzAlignment) {
      case cxtlCenter: Row.Left = R.Left + ((R.Right - R.Left) - Row.Width) / 2; break;
      case cxtlRight: Row.Left = R.Right - Row.Width; break;
      default: Row.Left = R.Left; break;
    }
    if (AParams.KeepLeft) Row.Left = std::max<int>(Row.Left, R.Left);
    Row.Top = Top;
    Top += AParams.RowHeight;
    if (Extra > 0) {
      ++Top;
      --Extra;
    }
  }
}

int MaxRowWidth(const TcxTextRows& ARows, int ACount) {
  int W = 0;
  for (int I = 0; I < ACount && I < int(ARows.size()); ++I) W = std::max(W, ARows[size_t(I)].Width);
  return W;
}

void DrawTextRows(TDeviceContext* DC, const String& AText, const TRect& R, const TcxTextParams& AParams,
                  bool AEllipsisOnLastRow, COLORREF ASelTextColor, COLORREF ASelBackColor, int ASelLength,
                  int ASelStart, const TcxTextRows& ARows) {
  const int OldMode = DC->SetBkMode(TRANSPARENT);
  const bool Justify = AParams.HorzAlignment == cxtlJustify || AParams.HorzAlignment == cxtlJustifyAll;
  for (size_t I = 0; I < ARows.size(); ++I) {
    const TcxTextRow& Row = ARows[I];
    const bool IsLast = I + 1 == ARows.size();
    const bool Ellipsis = AParams.EndEllipsis && IsLast && (AEllipsisOnLastRow || Row.Width > R.Right - R.Left);
    if (Row.Length <= 0) {
      if (IsLast && AEllipsisOnLastRow && AParams.EndEllipsis) DC->TextOut(R.Left, Row.Top, EllipsisText);
      continue;
    }
    String Text = AText.substr(size_t(Row.Start), size_t(Row.Length));
    const int Saved = DC->SaveDC();
    int BandTop = Row.Top, BandBottom = Row.Top + AParams.RowHeight;
    // The clip is set only for a row that sticks out, and the RestoreDC at the end of the row
    // removes it. The band also limits the selection's background.
    if (!AParams.NoClip &&
        (Row.Width > R.Right - R.Left || Row.Top < R.Top || Row.Top + AParams.RowHeight > R.Bottom)) {
      BandTop = std::max<int>(BandTop, R.Top);
      BandBottom = std::min<int>(BandBottom, R.Bottom);
      DC->IntersectClipRect(R.Left, BandTop, R.Right, BandBottom);
    }
    int TextWidth = Row.Width;
    if (Ellipsis) {
      // Characters that fit before the ellipsis, at least one.
      const int Room = (R.Right - R.Left) - AParams.EllipsisWidth;
      int Len = CharLength(Text, 0);
      for (int J = Len; J < int(Text.size());) {
        const int L = CharLength(Text, J);
        // The prefix is measured whole each time rather than summed by character, so its width
        // agrees with the extent taken for TextWidth below.
        if (Extent(DC, Text.substr(0, size_t(J + L)), AParams.ExpandTabs).cx > Room) break;
        J += L;
        Len = J;
      }
      Text.resize(size_t(Len));
      TextWidth = Extent(DC, Text, AParams.ExpandTabs).cx;
    }
    if (Justify && !Ellipsis && Row.BreakCount > 0 && Row.Width < R.Right - R.Left)
      DC->SetTextJustification((R.Right - R.Left) - Row.Width, Row.BreakCount);
    if (AParams.ExpandTabs) DC->TabbedTextOut(Row.Left, Row.Top, Text);
    else DC->TextOut(Row.Left, Row.Top, Text);
    // Justification stays in the device context and would alter later measuring and drawing, so it
    // is cleared before the selection is measured.
    DC->SetTextJustification(0, 0);
    // The selected part drawn again on its own colours.
    const int SelEnd = ASelStart + ASelLength;
    // Taken from the text after any shortening for the ellipsis, so characters that were dropped
    // are not highlighted.
    const int RowEnd = Row.Start + int(Text.size());
    if (ASelLength > 0 && ASelStart < RowEnd && SelEnd > Row.Start) {
      const int From = std::max(ASelStart, Row.Start) - Row.Start;
      // Offsets are relative to the row. For a row of 5 bytes starting at 10 and a selection from
      // 12 to 20, From is 2 and To is 5.
      const int To = std::min(SelEnd, RowEnd) - Row.Start;
      const int X1 = Row.Left + Extent(DC, Text.substr(0, size_t(From)), AParams.ExpandTabs).cx;
      const int X2 = X1 + Extent(DC, Text.substr(size_t(From), size_t(To - From)), AParams.ExpandTabs).cx;
      const TRect Sel{X1, BandTop, X2, BandBottom};
      DC->FillRect(Sel, TLogBrush{BS_SOLID, ASelBackColor, 0, nullptr});
      const int Saved2 = DC->SaveDC();
      DC->IntersectClipRect(Sel.Left, Sel.Top, Sel.Right, Sel.Bottom);
      const COLORREF OldColor = DC->SetTextColor(ASelTextColor);
      // The row's whole text is drawn again from its own left edge, and the clip lets only the
      // selected part through.
      DC->TextOut(Row.Left, Row.Top, Text);
      DC->SetTextColor(OldColor);
      DC->RestoreDC(Saved2);
    }
    if (Ellipsis) {
      const int X = R.Left + TextWidth;
      if (X < R.Right) {
        const int Saved3 = DC->SaveDC();
        DC->IntersectClipRect(R.Left, BandTop, R.Right, BandBottom);
        DC->TextOut(X, Row.Top, EllipsisText);
        DC->RestoreDC(Saved3);
      }
    }
    DC->RestoreDC(Saved);
  }
  DC->SetBkMode(OldMode);
}

int DrawTextLayout(TDeviceContext* DC, const String& AText, TRect& R, int AFlags, int ASelStart, int ASelLength,
                   COLORREF ASelBackColor, COLORREF ASelTextColor, int AMaxLineCount, int ALeftIndent,
                   int ARightIndent) {
  if (AText.empty()) return 0;
  TRect L{R.Left + ALeftIndent, R.Top, R.Right - ARightIndent, R.Bottom};
  TcxTextParams P = InitTextParams(DC, AFlags);
  // For a calculated rectangle the height is a result, so only a positive width is required.
  const bool Usable = P.CalcRect ? L.Right - L.Left > 0 : !(L.Right <= L.Left || L.Bottom <= L.Top);
  if (!Usable) return 0;
  TcxTextRows Rows;
  const bool All = MakeTextRows(DC, AText, L, AMaxLineCount, Rows, P);
  if (P.CalcRect) {
    if (AMaxLineCount > 0 && int(Rows.size()) > AMaxLineCount) Rows.resize(size_t(AMaxLineCount));
    L.Right = L.Left + MaxRowWidth(Rows, int(Rows.size()));
    if (!P.SingleLine) {
      // Wraps again at the narrower width, so that the rows and the bottom edge belong to the
      // rectangle handed back to the caller.
      MakeTextRows(DC, AText, L, AMaxLineCount, Rows, P);
      if (AMaxLineCount > 0 && int(Rows.size()) > AMaxLineCount) Rows.resize(size_t(AMaxLineCount));
    }
    PlaceTextRows(L, P, Rows);
    if (!Rows.empty()) L.Bottom = Rows.back().Top + P.LineHeight;
    // The indents are added back: with a left edge of 0, indents of 4 and 6 and a widest row of
    // 50, L runs from 4 to 54 and R from 0 to 60.
    R = TRect{L.Left - ALeftIndent, L.Top, L.Right + ARightIndent, L.Bottom};
  } else {
    bool EllipsisFlag = false;
    if (AMaxLineCount > 0 && int(Rows.size()) >= AMaxLineCount) {
      Rows.resize(size_t(AMaxLineCount));
      // With whole rows the last row is wrapped normally and may fit the width, so its width can't
      // show that text was left out; this flag does.
      EllipsisFlag = !All && P.EndEllipsis && P.WholeRows && !P.SingleLine;
    }
    PlaceTextRows(L, P, Rows);
    int SelStart = ASelStart, SelLength = ASelLength;
    // A start outside the text drops the selection, and one that runs past the end is shortened:
    // start 7 and length 9 in 10 bytes leave 3.
    if (SelStart < 0 || SelStart >= int(AText.size())) SelLength = 0;
    else if (SelStart + SelLength > int(AText.size())) SelLength = int(AText.size()) - SelStart;
    DrawTextRows(DC, AText, L, P, EllipsisFlag, ASelTextColor, ASelBackColor, SelLength, SelStart, Rows);
  }
  if (P.ReturnRowCount) return int(Rows.size());
  // How far below the rectangle's top the text ends: one line under the last row's top.
  return Rows.empty() ? 0 : Rows.back().Top + P.LineHeight - L.Top;
}

namespace {
// The canvas's device context with the canvas's font chosen for measuring.
TDeviceContext* FontedDC(TcxCanvas* ACanvas) {
  TDeviceContext* DC = ACanvas->Handle();
  // The font stays selected after the call, which the measuring and drawing that follow depend on.
  DC->SelectFont(ACanvas->Font()->LogFont());
  return DC;
}
}  // namespace

TcxTextParams InitTextParams(TcxCanvas* ACanvas, int AFlags) { return InitTextParams(FontedDC(ACanvas), AFlags); }

bool MakeTextRows(TcxCanvas* ACanvas, const String& AText, const TRect& R, int AMaxLineCount, TcxTextRows& ARows,
                  TcxTextParams& AParams) {
  return MakeTextRows(FontedDC(ACanvas), AText, R, AMaxLineCount, ARows, AParams);
}

int DrawTextLayout(TcxCanvas* ACanvas, const String& AText, TRect& R, int AFlags, int AMaxLineCount, int ALeftIndent,
                   int ARightIndent) {
  TDeviceContext* DC = FontedDC(ACanvas);
  const COLORREF Saved = DC->SetTextColor(ColorToRGB(ACanvas->Font()->Color()));
  // A selection length of 0 turns off the selection, so the two zero colours are not used.
  const int Result = DrawTextLayout(DC, AText, R, AFlags, 0, 0, 0, 0, AMaxLineCount, ALeftIndent, ARightIndent);
  DC->SetTextColor(Saved);
  return Result;
}
