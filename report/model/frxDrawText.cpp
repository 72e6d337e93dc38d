/*
 * Wraps text on a measuring canvas of fixed resolution and draws the lines on a screen or printer
 * canvas at the widths the layout gave them. Font, options, gaps and dimensions come before
 * WrapLines, which fills the parallel lists of lines, flags and tag records that the later methods
 * read. A tag record holds the attributes and source position of one character. GetRemainingText
 * cuts the layout to the fitting lines; drawing marks records as applied, so tagged text needs
 * WrapLines again before a second drawing. One instance is shared, and Lock refuses a second user
 * until Unlock.
 */
#include "report/model/frxDrawText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "report/model/frxPrinter.h"
#include "report/model/frxUtils.h"
#include "report/model/frxViews.h"

namespace {

char32_t Upper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;  // Cyrillic а..я
  if (c == 0x451) return 0x401;                  // ё
  return c;
}

// A no-break space counts as a blank, so lines may break at it and justification widens it; a tab
// does not.
bool IsBlank(char32_t c) { return c == U' ' || c == 0xA0; }

// The canvas's font, pen and brush put into its device context, which is returned.
TDeviceContext* Synced(TCanvas* Canvas) {
  Canvas->TextExtent(String());
  return Canvas->Handle();
}

// Spreads Count pixels (with sign) over Pos[A..B]: the middle position of the range takes
// a single pixel; more are split between the two halves.
void Spread(int Count, int A, int B, std::vector<int>& Pos) {
  // An empty range stops here, before the divisions by n. With 7 pixels over positions 0..4, each
  // position first takes 1 and the remaining 2 go to positions 0 and 2, which adds 2, 1, 2, 1, 1.
  if (Count == 0 || B < A) return;
  const int sign = Count < 0 ? -1 : 1;
  int c = std::abs(Count);
  const int n = B - A + 1;
  if (c >= n) {
    for (int i = A; i <= B; ++i) Pos[static_cast<size_t>(i)] += sign * (c / n);
    c %= n;
    if (c == 0) return;
  }
  const int half = std::max(1, n / 2);
  if (c == 1) {
    Pos[static_cast<size_t>(A + half - 1)] += sign;
    return;
  }
  Spread(sign * (c / 2), A, A + half - 1, Pos);
  Spread(sign * (c - c / 2), A + half, B, Pos);
}

}  // namespace

TfrxDrawText* frxDrawText() {
  static TfrxDrawText instance;
  return &instance;
}

// ---------------- syllable breaks ----------------

std::vector<int> BreakWord(const std::u32string& Word) {
  // Expects upper-case Cyrillic. The results are ascending counts of the characters in front of a
  // break, with at least two characters and a vowel on both sides: МОЛОКО gives 2 and 4.
  std::vector<int> result;
  const int n = static_cast<int>(Word.size());
  if (n < 4) return result;
  auto vowel = [](char32_t c) {
    return c == 0x410 || c == 0x415 || c == 0x401 || c == 0x418 || c == 0x41E || c == 0x423 || c == 0x42B ||
           c == 0x42D || c == 0x42E || c == 0x42F;
  };
  auto consonant = [](char32_t c) { return (c >= 0x410 && c <= 0x42F) && c != 0x401 && !(c == 0x410 || c == 0x415 ||
                                           c == 0x418 || c == 0x41E || c == 0x423 || c == 0x42B || c == 0x42D ||
                                           c == 0x42E || c == 0x42F); };
  auto at = [&](int i) -> char32_t { return i >= 1 && i <= n ? Word[static_cast<size_t>(i - 1)] : 0; };
  auto hasVowel = [&](int from, int to) {
    for (int i = from; i <= to; ++i)
      if (vowel(at(i))) return true;
    return false;
  };
  for (int i = 1; i <= n; ++i) {
    const char32_t c = at(i), next = at(i + 1);
    bool can = false;
    if (consonant(c)) {
      can = !vowel(next) && next != 0x42A && next != 0x42C;  // Ъ, Ь stay with the consonant
    } else if (vowel(c)) {
      // A doubled consonant between vowels is split in its middle, not in front of it: ВАННА gets
      // no break after the first А but one after the first Н, at 3.
      const bool doubled = consonant(next) && next == at(i + 2) && vowel(at(i + 3));
      can = next != 0x419 && !doubled;  // Й stays with the vowel
    }
    if (!can) continue;
    if (i >= 2 && n - i >= 2 && hasVowel(1, i) && hasVowel(i + 1, n)) result.push_back(i);
  }
  return result;
}

// ---------------- tags ----------------

void TfrxHTMLTagsList::SetDefaults(TColor DefColor, int DefSize, unsigned DefStyle) {
  FDefColor = FColor = DefColor;
  FDefSize = FSize = DefSize;
  FDefStyle = FStyle = DefStyle;
  FAddY = 0;
  FPosition = 1;
  FLines.clear();
}

void TfrxHTMLTagsList::NewLine() { FLines.push_back(std::make_unique<TfrxHTMLTags>()); }

// Moves the records beyond Count to a new last line; with Count at or past the end the new line
// starts empty.
void TfrxHTMLTagsList::SplitLast(int Count) {
  auto& items = FLines.back()->List();
  auto line = std::make_unique<TfrxHTMLTags>();
  if (Count < static_cast<int>(items.size())) {
    line->List().assign(items.begin() + Count, items.end());
    items.resize(static_cast<size_t>(Count));
  }
  FLines.push_back(std::move(line));
}

void TfrxHTMLTagsList::AddChar() {
  if (FLines.empty()) NewLine();
  TfrxHTMLTag tag;
  tag.Position = FPosition;
  tag.Size = FSize;
  tag.AddY = FAddY;
  tag.Style = FStyle;
  tag.Color = FColor;
  // Default marks a character with the same attributes as the one before it, or as the list's
  // defaults for the very first; where it is false the font must change. The search passes over
  // lines without records.
  const TfrxHTMLTag* prev = nullptr;
  for (auto it = FLines.rbegin(); it != FLines.rend() && prev == nullptr; ++it)
    if ((*it)->Count() > 0) prev = &(*it)->List().back();
  if (!FAllowTags) tag.Default = true;
  else if (prev != nullptr) tag.Default = prev->Style == FStyle && prev->Color == FColor && prev->Size == FSize;
  else tag.Default = FDefStyle == FStyle && FDefColor == FColor && FDefSize == FSize;
  tag.Small = FSize != FDefSize;
  FLines.back()->Add(tag);
  ++FPosition;
}

// Removes the recognized tags from Line in place and adds one record per character that stays; an
// unknown or unfinished tag remains as text. Open styles carry over to the next call.
void TfrxHTMLTagsList::ExpandHTMLTags(std::u32string& Line) {
  constexpr unsigned kBold = 1, kItalic = 2, kUnderline = 4, kStrike = 8;
  int i = 1;
  auto len = [&] { return static_cast<int>(Line.size()); };
  auto at = [&](int k) -> char32_t { return k >= 1 && k <= len() ? Upper(Line[static_cast<size_t>(k - 1)]) : 0; };
  auto matches = [&](int from, std::u32string_view kw) {
    for (size_t j = 0; j < kw.size(); ++j)
      if (at(from + static_cast<int>(j)) != kw[j]) return false;
    return true;
  };
  auto styleBit = [](char32_t c) -> unsigned { return c == U'B' ? kBold : c == U'I' ? kItalic : c == U'U' ? kUnderline : 0; };
  while (i <= len()) {
    int del = 0;
    if (FAllowTags && Line[static_cast<size_t>(i - 1)] == U'<') {
      if (at(i + 2) == U'>') {
        if (unsigned bit = styleBit(at(i + 1))) {
          FStyle |= bit;
          del = 3;
        }
      } else if (at(i + 4) == U'>') {
        if (matches(i + 1, U"SUB>") || matches(i + 1, U"SUP>")) {
          // The size is taken from the default, so nested tags do not shrink it further: 12 gives
          // 8. AddY is 1 for a subscript and 0 for a superscript, told apart by the tag's third
          // letter.
          FSize = frxRoundPixels(FDefSize / 1.5);
          FAddY = at(i + 3) == U'B' ? 1 : 0;
          del = 5;
        }
      } else if (at(i + 1) == U'S') {
        if (matches(i + 1, U"STRIKE>")) {
          FStyle |= kStrike;
          del = 8;
        }
      } else if (at(i + 1) == U'/') {
        if (at(i + 3) == U'>') {
          if (unsigned bit = styleBit(at(i + 2))) {
            // There is no nesting count: one closing tag ends the style however often it was
            // opened.
            FStyle &= ~bit;
            del = 4;
          }
        } else if (matches(i + 2, U"STRIKE>")) {
          FStyle &= ~kStrike;
          del = 9;
        } else if (matches(i + 2, U"FONT>")) {
          // The colour goes back to the default, not to that of an enclosing font tag.
          FColor = FDefColor;
          del = 7;
        } else if (matches(i + 2, U"SUB>") || matches(i + 2, U"SUP>")) {
          FSize = FDefSize;
          FAddY = 0;
          del = 6;
        }
      } else if (matches(i + 1, U"FONT COLOR")) {
        int k = i + 11;
        while (k <= len() && at(k) != U'=') ++k;
        ++k;
        while (k <= len() && at(k) == U' ') ++k;
        int close = k;
        while (close <= len() && at(close) != U'>') ++close;
        if (close <= len()) {
          const String value = Utf32ToUtf8(Line.substr(static_cast<size_t>(k - 1), static_cast<size_t>(close - k)));
          bool ok = false;
          TColor color = 0;
          if (value.size() > 3 && value[0] == '"' && value[1] == '#' && value.back() == '"') {
            // "#RRGGBB": a value that is no hexadecimal number leaves the tag as text.
            Int64 rgb = 0;
            if (TryStrToInt64("$" + value.substr(2, value.size() - 3), rgb)) {
              // TColor keeps red in the low byte, so the outer bytes change places: FF8000 becomes
              // 0080FF.
              color = static_cast<TColor>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
              ok = true;
            }
          } else if (!value.empty()) {
            ok = IdentToColor("cl" + value, color);
          }
          if (ok) {
            FColor = color;
            del = close - i + 1;
          }
        }
      }
    }
    if (del > 0) {
      // The index stays, since the text after the tag has moved up to it, while the source
      // position advances by the tag's length. For a letter, a bold tag and a second letter, the
      // letters have positions 1 and 5.
      Line.erase(static_cast<size_t>(i - 1), static_cast<size_t>(del));
      FPosition += del;
    } else {
      AddChar();
      ++i;
    }
  }
}

// ---------------- TfrxDrawText ----------------

TfrxDrawText::TfrxDrawText()
    : FDC(std::make_unique<TRecordingDC>()), FCanvas(std::make_unique<TCanvas>()), FText(std::make_unique<TStringList>()) {
  FDC->SetPixelsPerInch(FDefPPI);
  FCanvas->SetHandle(FDC.get());
  FCanvas->Font()->SetPixelsPerInch(FDefPPI);
}

TfrxDrawText::~TfrxDrawText() = default;

void TfrxDrawText::Lock() {
  if (FBusy) throw EfrxDrawTextBusy("The text layout is already in use");
  FBusy = true;
}

void TfrxDrawText::Unlock() { FBusy = false; }

void TfrxDrawText::SetFontMetrics(std::shared_ptr<TFontMetrics> Metrics) { FDC->SetFontMetrics(std::move(Metrics)); }

void TfrxDrawText::SetFont(TFont* Font) {
  // The size in points is kept apart, because the canvas font gets a height at the layout
  // resolution: 10 points at 600 dpi give 10 * 600 / 72, rounded to 83.
  FFontSize = Font->Size();
  TFont* f = FCanvas->Font();
  if (f->Name() != Font->Name()) f->SetName(Font->Name());
  if (f->Style() != Font->Style()) f->SetStyle(Font->Style());
  if (f->Charset() != Font->Charset()) f->SetCharset(Font->Charset());
  if (f->Color() != Font->Color()) f->SetColor(Font->Color());
  const int h = -frxRoundPixels(FFontSize * static_cast<double>(FDefPPI) / 72);
  if (f->Height() != h) f->SetHeight(h);
}

void TfrxDrawText::SetOptions(bool WordWrap, bool HTMLTags, bool RTLReading, bool WordBreak, int Rotation) {
  FWordWrap = WordWrap;
  FHTMLTags.SetAllowTags(HTMLTags);
  FRTLReading = RTLReading;
  FWordBreak = WordBreak;
  // Negative angles turn the other way round: -90 lays out as 270.
  FRotation = ((Rotation % 360) + 360) % 360;
  FOptions = RTLReading ? ETO_CLIPPED | ETO_RTLREADING : ETO_CLIPPED;
}

void TfrxDrawText::SetGaps(double ParagraphGap, double CharSpacing, double LineSpacing) {
  FParagraphGap = ParagraphGap;
  FCharSpacing = CharSpacing;
  FLineSpacing = LineSpacing;
}

// Wrapping and fitting use the unscaled rectangle; drawing places and clips the text by the scaled
// one.
void TfrxDrawText::SetDimensions(const TRect& UnscaledRect, const TRect& ScaledRect, double ScaleX, double ScaleY) {
  FOriginalRect = UnscaledRect;
  FScaledRect = ScaledRect;
  FScaleX = ScaleX;
  FScaleY = ScaleY;
}

int TfrxDrawText::HeightOfMeasuringFont() const { return std::abs(FCanvas->Font()->Height()); }

// Widths are differences of cumulative extents plus the spacing: extents 10, 18 and 30 with
// spacing 2 give 12, 10 and 14, in total 36. The whole text is measured again where a record
// changes the style. Small characters are measured at full size and divided by 1.5.
int TfrxDrawText::GetCharWidths(TCanvas* Canvas, const std::u32string& Line, TfrxHTMLTags& Tags, int CharSpacing,
                                std::vector<int>& Widths) {
  const size_t n = Line.size();
  Widths.assign(n, 0);
  if (n == 0) return 0;
  const String text = Utf32ToUtf8(Line);
  TFont* font = Canvas->Font();
  const TFontStyles saved = font->Style();
  std::vector<int> ext;
  auto measure = [&] {
    TSize size;
    Synced(Canvas)->GetTextExtentExPoint(text, 0, nullptr, &ext, size);
  };
  const int tags = Tags.Count();
  if (tags > 0 && !Tags.Items(0).Default) font->SetStyle(TFontStyles::FromInt(Tags.Items(0).Style));
  measure();
  int sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const int t = static_cast<int>(i);
    if (i > 0 && t < tags && !Tags.Items(t).Default) {
      font->SetStyle(TFontStyles::FromInt(Tags.Items(t).Style));
      measure();
    }
    const int e = i < ext.size() ? ext[i] : (ext.empty() ? 0 : ext.back());
    const int p = i == 0 ? 0 : (i - 1 < ext.size() ? ext[i - 1] : (ext.empty() ? 0 : ext.back()));
    int w = e - p + CharSpacing;
    if (t < tags && Tags.Items(t).Small) w = frxRoundPixels(w / 1.5);
    Widths[i] = w;
    sum += w;
  }
  if (font->Style() != saved) font->SetStyle(saved);
  return sum;
}

// The three lists must grow together, since one index reads them all; WrapLines sets the flags
// afterwards.
void TfrxDrawText::AddLine(const std::u32string& Line) {
  FLines32.push_back(Line);
  FText->Add(Utf32ToUtf8(Line));
  FLineFlags.push_back(0);
}

void TfrxDrawText::WrapLines(TStrings* Lines) {
  FPlainText.clear();
  FText->Clear();
  FLines32.clear();
  FLineFlags.clear();
  TFont* font = FCanvas->Font();
  FHTMLTags.SetDefaults(font->Color(), FFontSize, static_cast<unsigned>(font->Style().ToInt()));
  if (Lines == nullptr || Lines->Count() == 0) return;
  const TFontStyles saved = font->Style();
  // At these angles lines are wrapped to the rectangle's height instead of its width.
  const bool across = (FRotation >= 90 && FRotation <= 179) || (FRotation >= 270 && FRotation <= 359);
  const double w = across ? FOriginalRect.Bottom - FOriginalRect.Top : FOriginalRect.Right - FOriginalRect.Left;
  const double k = static_cast<double>(FDefPPI) / FScrPPI;
  const int full = frxRoundPixels(k * w), spacing = frxRoundPixels(k * FCharSpacing), first = frxRoundPixels(k * (w - FParagraphGap));
  for (int i = 0; i < Lines->Count(); ++i) {
    std::u32string line = Utf8ToUtf32(Lines->Strings(i));
    FPlainText += line;
    FPlainText += U"\r\n";
    // An empty paragraph becomes one blank so that it still takes up a line.
    if (line.empty()) line.push_back(U' ');
    const size_t before = FLineFlags.size();
    WrapParagraph(std::move(line), full, spacing, first);
    const size_t added = FLineFlags.size() - before;
    // Value 1 marks a paragraph's first line and 2 its last; a paragraph of one line has both, and
    // a line in the middle has neither.
    if (added == 1) {
      FLineFlags[before] = 3;
    } else if (added > 1) {
      FLineFlags[before] = 1;
      FLineFlags.back() = 2;
    }
  }
  font->SetStyle(saved);
}

// Walks on until the width since the line start exceeds the room, then breaks at the last blank,
// at a syllable of the overflowing word, or in front of the overflowing character. With characters
// 10 wide and room for 35, "AB CDE" overflows at C and becomes "AB" and "CDE".
void TfrxDrawText::WrapParagraph(std::u32string Paragraph, int FullWidth, int CharSpacing, int FirstWidth) {
  FHTMLTags.NewLine();
  FHTMLTags.ExpandHTMLTags(Paragraph);
  FHTMLTags.SkipLineBreak();
  const std::u32string& p = Paragraph;
  const int n = static_cast<int>(p.size());
  if (!FWordWrap || n <= 1) {
    AddLine(p);
    return;
  }
  std::vector<int> widths;
  const int total = GetCharWidths(FCanvas.get(), p, FHTMLTags.Last(), CharSpacing, widths);
  if (total < FirstWidth) {
    AddLine(p);
    return;
  }
  std::vector<int> cw(static_cast<size_t>(n) + 1, 0);  // cw[i] = width of characters 1..i
  for (int i = 1; i <= n; ++i) cw[static_cast<size_t>(i)] = cw[static_cast<size_t>(i - 1)] + widths[static_cast<size_t>(i - 1)];
  auto sub = [&](int from, int to) {  // characters from..to, 1-based
    return to < from ? std::u32string() : p.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  };
  // The length of the part of the word at WordStart that may stay on the line when the
  // character at Overflow does not fit; 0 when no syllable break lies before it.
  auto hyphenate = [&](int wordStart, int overflow) {
    int end = overflow;
    while (end <= n && std::u32string_view(U" .,-;").find(p[static_cast<size_t>(end - 1)]) == std::u32string_view::npos)
      ++end;
    std::u32string word = sub(wordStart, end - 1);
    for (char32_t& c : word) c = Upper(c);
    // The part must be shorter than the fitting characters, so that the hyphen takes the place of
    // one that fitted: when МОЛОКО overflows at its fifth letter, fit is 4, the break at 4 is
    // refused and the part is 2.
    const int fit = overflow - wordStart;
    int part = 0;
    for (int b : BreakWord(word))
      if (b < fit) part = b;
    return part;
  };
  auto addHyphen = [&] {
    // SplitLast has already opened the next line, so the finished one is second from the end. The
    // hyphen is not in the source and borrows the last character's record, which gives it the same
    // attributes.
    TfrxHTMLTags& done = FHTMLTags.Items(FHTMLTags.Count() - 2);
    if (done.Count() > 0) done.Add(done.Items(done.Count() - 1));
  };
  // s is the line's first character, b the last blank seen or s when there is none, e the width
  // used up by earlier lines and a the room on this one.
  int s = 1, b = 1, e = 0, a = FirstWidth;
  for (int i = 1; i <= n; ++i) {
    if (IsBlank(p[static_cast<size_t>(i - 1)]) && i > s) b = i;
    if (cw[static_cast<size_t>(i)] - e <= a) continue;
    if (b <= s) {  // no blank since the line start
      // A character wider than the line gets a line of its own; otherwise the loop would not
      // advance.
      if (i == s) {
        AddLine(sub(s, s));
        FHTMLTags.SplitLast(1);
        b = s;
      } else {
        const int part = FWordBreak ? hyphenate(s, i) : 0;
        if (part > 0) {
          AddLine(sub(s, s + part - 1) + U"-");
          FHTMLTags.SplitLast(part);
          addHyphen();
          b = s + part - 1;
        } else {
          AddLine(sub(s, i - 1));
          FHTMLTags.SplitLast(i - s);
          b = i - 1;
        }
      }
    } else {
      const int part = FWordBreak ? hyphenate(b + 1, i) : 0;
      if (part > 0) {
        AddLine(sub(s, b + part) + U"-");
        FHTMLTags.SplitLast(b - s + 1 + part);
        addHyphen();
        b += part;
      } else {
        // The blank leaves the text but its record stays with the finished line, so a line can
        // have more records than characters.
        AddLine(sub(s, b - 1));
        FHTMLTags.SplitLast(b - s + 1);
      }
    }
    i = b;
    e = cw[static_cast<size_t>(b)];
    s = b + 1;
    b = s;
    a = FullWidth;
  }
  if (s <= n) AddLine(sub(s, n));
  else FHTMLTags.DeleteFrom(FHTMLTags.Count() - 1);  // the break fell on the last character
}

double TfrxDrawText::LineHeight() const {
  return HeightOfMeasuringFont() / (static_cast<double>(FDefPPI) / FScrPPI) + FLineSpacing;
}

double TfrxDrawText::CalcHeight() const {
  if (FText->Count() == 0) return 0;
  return LineHeight() * FText->Count();
}

double TfrxDrawText::CalcWidth() {
  const double k = static_cast<double>(FDefPPI) / FScrPPI;
  int widest = 0;
  for (int i = 0; i < FText->Count(); ++i) {
    int w = FCanvas->TextWidth(FText->Strings(i)) + frxRoundPixels(FLines32[static_cast<size_t>(i)].size() * FCharSpacing * k);
    if (FLineFlags[static_cast<size_t>(i)] & 1) w += frxRoundPixels(FParagraphGap * k);
    widest = std::max(widest, w);
  }
  return widest / k;
}

int TfrxDrawText::FittingLines() const {
  // The extra pixel counts the bottom edge: a height of 47 with lines of 16 gives 48 / 16 = 3
  // lines, not 2.
  const double e = FOriginalRect.Bottom - FOriginalRect.Top + 1;
  if (LineHeight() <= 0) return FText->Count();  // a font of size 0 without spacing
  const int k = static_cast<int>(std::max(0.0, std::floor(e / LineHeight())));
  return std::min(k, FText->Count());
}

double TfrxDrawText::UnusedSpace() const {
  const int k = FittingLines();
  if (k <= 0) return 0;
  const double v = FOriginalRect.Bottom - FOriginalRect.Top + 1 - LineHeight() * k;
  // Zero is the answer when no line fits, so an exact fit returns a tiny value instead.
  return v == 0 ? 0.0001 : v;
}

// Cuts the layout at the first line that does not fit: the later lines, flags and records go, and
// so does the source text from there, so GetFittingText gives the fitting part after this call.
// When everything fits, nothing changes.
String TfrxDrawText::GetRemainingText() {
  const int k = std::max(0, FittingLines());
  if (k >= FHTMLTags.Count()) return String();
  // The first record at or after line k tells where the rest begins in the source text.
  const TfrxHTMLTag* first = nullptr;
  for (int j = k; j < FHTMLTags.Count() && first == nullptr; ++j)
    if (FHTMLTags.Items(j).Count() > 0) first = &FHTMLTags.Items(j).Items(0);
  while (FText->Count() > k) FText->Delete(FText->Count() - 1);
  FLines32.resize(static_cast<size_t>(k));
  FLineFlags.resize(static_cast<size_t>(k));
  if (first == nullptr) {
    FHTMLTags.DeleteFrom(k);
    return String();
  }
  // Copied first, because DeleteFrom removes the record that the pointer refers to.
  const TfrxHTMLTag tag = *first;
  FHTMLTags.DeleteFrom(k);
  const size_t p = std::min(FPlainText.size(), static_cast<size_t>(std::max(1, tag.Position) - 1));
  String result = Utf32ToUtf8(std::u32string_view(FPlainText).substr(p));
  FPlainText.resize(p);
  if (FHTMLTags.AllowTags()) {
    // Attributes in force at the cut are opened again in front of the rest, where the source's own
    // closing tags end them. The colour tag is added last and so stands outermost.
    if (tag.Style & 1) result = "<b>" + result;
    if (tag.Style & 2) result = "<i>" + result;
    if (tag.Style & 4) result = "<u>" + result;
    const COLORREF rgb = ColorToRGB(tag.Color);
    result = "<font color=\"#" +
             Format("%.2X%.2X%.2X", {static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                                      static_cast<int>((rgb >> 16) & 0xFF)}) +
             "\">" + result;
  }
  return result;
}

String TfrxDrawText::GetFittingText() const { return Utf32ToUtf8(FPlainText); }

String TfrxDrawText::DeleteTags(const String& Text) {
  // The tag list is the layout's own, so these characters are added to its records until WrapLines
  // resets them. With tags switched off the text comes back unchanged.
  std::u32string s = Utf8ToUtf32(Text);
  FHTMLTags.ExpandHTMLTags(s);
  return Utf32ToUtf8(s);
}

int TfrxDrawText::DeviceFontHeight(int Size) const {
  // 10 points give -42 on a 300-dpi printer and, at scale 1, -13 on a screen. FScaleY enters the
  // screen height alone.
  if (FPrinterPPIY > 0) return -frxRoundPixels(static_cast<double>(FPrinterPPIY) * Size / 72);
  return -frxRoundPixels(Size * FScaleY * 96 / 72);
}

void TfrxDrawText::ApplyRecordFont(TCanvas* Canvas, const TfrxHTMLTag& Tag) {
  TFont* f = Canvas->Font();
  f->SetHeight(DeviceFontHeight(Tag.Size));
  f->SetStyle(TFontStyles::FromInt(Tag.Style));
  f->SetColor(Tag.Color);
}

void TfrxDrawText::DrawOnCanvas(TCanvas* Canvas, TfrxHAlign HAlign, TfrxVAlign VAlign) {
  if (FText->Count() == 0 || FHTMLTags.Count() == 0) return;
  FPrinterPPIX = FPrinterPPIY = 0;
  if (dynamic_cast<TfrxPrinterCanvas*>(Canvas) != nullptr) {
    FPrinterPPIX = Canvas->Handle()->GetDeviceCaps(LOGPIXELSX);
    FPrinterPPIY = Canvas->Handle()->GetDeviceCaps(LOGPIXELSY);
  }
  TFont* font = Canvas->Font();
  font->Assign(FCanvas->Font());
  // On a printer the font is given at the printer's resolution, so that the printer
  // canvas keeps the height as it is.
  font->SetPixelsPerInch(FPrinterPPIY > 0 ? FPrinterPPIY : 96);
  font->SetHeight(DeviceFontHeight(FFontSize));
  if (FHTMLTags.Items(0).Count() > 0) {
    // The first character's font is applied here, before its height enters the line steps, and the
    // record is marked because DrawLine looks for font changes from the second character on.
    TfrxHTMLTag& t = FHTMLTags.Items(0).Items(0);
    if (!t.Default) ApplyRecordFont(Canvas, t);
    t.Default = true;
  }
  const int savedOrientation = font->Orientation();
  font->SetOrientation(FRotation * 10);

  const double k = static_cast<double>(FDefPPI) / FScrPPI;
  const int n = FText->Count();
  const int h = HeightOfMeasuringFont();
  // The block's height in device pixels comes from the layout, not from the device font: two lines
  // of 83 laid out at 600 dpi take 83 pixels on a 300-dpi printer when there is no spacing.
  const int bigM = FPrinterPPIY > 0
                       ? frxRoundPixels((FLineSpacing * FScaleY * (FDefPPI / static_cast<double>(FPrinterPPIY)) * n +
                                         static_cast<double>(h) * n) /
                                        (FDefPPI / static_cast<double>(FPrinterPPIY)))
                       : frxRoundPixels((FLineSpacing * k * n + static_cast<double>(h) * n) / k * FScaleY);
  const int l = FScaledRect.Left, t = FScaledRect.Top, r = FScaledRect.Right, bt = FScaledRect.Bottom;
  const double angle = FRotation * std::numbers::pi / 180;
  const double cosA = std::cos(angle), sinA = std::sin(angle);
  const double c = std::fabs(cosA), s = std::fabs(sinA);
  // x and y are where the first line starts, p is the length available along the text and m the
  // extent across the lines.
  int x = l, y = t, p = r - l, m = bt - t;
  double dirCos = cosA, dirSin = sinA;
  if (FRotation == 0) {
    // the defaults
  } else if (FRotation == 90) {
    x = l, y = bt, p = bt - t, m = r - l;
  } else if (FRotation == 180) {
    x = r, y = bt;
  } else if (FRotation == 270) {
    x = r, y = t, p = bt - t, m = r - l;
  } else {
    // Solves c * p + s * bigM = r - l, the width a rotated block takes. c is not zero here, since
    // 90 and 270 degrees are handled above.
    p = frxRoundPixels((r - l - s * bigM) / c);
    if (FRotation < 90) {
      // m is chosen so that m - bigM is the height the rotated block leaves free. The alignment
      // shift is then purely vertical, and upwards for angles between 90 and 270.
      x = l, y = t + frxRoundPixels(s * p), m = bigM + bt - y - frxRoundPixels(c * bigM), dirCos = 1, dirSin = 0;
    } else if (FRotation < 180) {
      x = l + frxRoundPixels(c * p), y = bt, m = bigM + bt - t - frxRoundPixels(c * bigM + s * p), dirCos = -1, dirSin = 0;
    } else if (FRotation < 270) {
      x = r, y = bt - frxRoundPixels(s * p), m = bigM + y - t - frxRoundPixels(c * bigM), dirCos = -1, dirSin = 0;
    } else {
      x = l + frxRoundPixels(s * bigM), y = t, m = bigM + bt - t - frxRoundPixels(s * p + c * bigM), dirCos = 1, dirSin = 0;
    }
  }
  if (VAlign == vaBottom || VAlign == vaCenter) {
    // With m 100 and bigM 60, bottom alignment shifts the block by 40 and centring by 20.
    const double shift = VAlign == vaBottom ? m - bigM : (m - bigM) / 2.0;
    y += frxRoundPixels(shift * dirCos);
    x += frxRoundPixels(shift * dirSin);
  }
  // Line steps: the device font's height plus the spacing, corrected so that the block
  // ends where the 600-dpi layout ends.
  const int spacing = frxRoundPixels(FLineSpacing * FScaleY);
  std::vector<int> steps(static_cast<size_t>(n), spacing + std::abs(font->Height()));
  // The last step has no line after it and is left out. Three lines of 42 against a block of 124
  // spread -2 over two steps: 41, 41, 42.
  if (n > 1) Spread(bigM - n * (spacing + std::abs(font->Height())), 0, n - 2, steps);

  Synced(Canvas)->SetBkMode(TRANSPARENT);
  for (int j = 0; j < n; ++j) {
    const int flags = FLineFlags[static_cast<size_t>(j)];
    TfrxHAlign align = HAlign;
    int indent = 0;
    if ((flags & 1) && (HAlign == haLeft || HAlign == haBlock)) indent = frxRoundPixels(FParagraphGap * FScaleX);
    // The last line of a justified paragraph is not stretched but set at the side where reading
    // starts.
    if ((flags & 2) && HAlign == haBlock) align = FRTLReading ? haRight : haLeft;
    DrawLine(Canvas, align, j, p - indent, x + frxRoundPixels(indent * cosA), y - frxRoundPixels(indent * sinA), cosA, sinA);
    // Lines advance at right angles to the text: downwards at 0 degrees, to the right at 90.
    y += frxRoundPixels(steps[static_cast<size_t>(j)] * cosA);
    x += frxRoundPixels(steps[static_cast<size_t>(j)] * sinA);
  }
  font->SetOrientation(savedOrientation);
}

// Measures the line in the layout and on the device, then corrects the device widths so that the
// line takes its layout width, or the full Width when it is justified over its blanks. The text
// goes out in runs that share one font.
void TfrxDrawText::DrawLine(TCanvas* Canvas, TfrxHAlign Align, int LineIndex, int Width, int X, int Y, double Cos,
                            double Sin) {
  const std::u32string& line = FLines32[static_cast<size_t>(LineIndex)];
  TfrxHTMLTags& tags = FHTMLTags.Items(LineIndex);
  const int n = static_cast<int>(line.size());
  if (n == 0) return;
  const double k = static_cast<double>(FDefPPI) / FScrPPI;
  std::vector<int> ideal, dev;
  const int idealTotal = GetCharWidths(FCanvas.get(), line, tags, frxRoundPixels(k * FCharSpacing), ideal);
  const int devTotal = GetCharWidths(Canvas, line, tags, frxRoundPixels(FCharSpacing * FScaleX), dev);
  const int idealWidth = FPrinterPPIX > 0 ? frxRoundPixels(idealTotal / (FDefPPI / static_cast<double>(FPrinterPPIX)))
                                          : frxRoundPixels(idealTotal / k * FScaleX);
  double u = 0;
  if (Align == haRight) u = Width - idealWidth + 1;
  else if (Align == haCenter) u = (Width - idealWidth) / 2.0;
  X += frxRoundPixels(Cos * u);
  Y -= frxRoundPixels(Sin * u);

  int blanks = 0;
  for (char32_t ch : line) blanks += IsBlank(ch) ? 1 : 0;
  if (Align == haBlock && blanks > 0) {
    // The blanks take equal shares and the first ones a pixel of the remainder: 11 pixels over 4
    // blanks give 3, 3, 3 and 2. A negative amount narrows them in the same way.
    const int extra = std::abs(Width) - devTotal;
    int seen = 0;
    for (int i = 0; i < n; ++i) {
      if (!IsBlank(line[static_cast<size_t>(i)])) continue;
      dev[static_cast<size_t>(i)] += extra / blanks + (seen < std::abs(extra % blanks) ? (extra < 0 ? -1 : 1) : 0);
      ++seen;
    }
  } else {
    Spread(idealWidth - devTotal, 0, n - 1, dev);
  }

  TDeviceContext* dc = nullptr;
  int start = 0;
  for (int i = 1; i <= n; ++i) {
    if (i < n && !(i < tags.Count() && !tags.Items(i).Default)) continue;
    // A subscript is lowered by its own size, 8 pixels at size 8 and scale 1; a superscript has
    // AddY 0 and stays at the line's y.
    const int v = start < tags.Count() ? frxRoundPixels(tags.Items(start).AddY * tags.Items(start).Size * FScaleY) : 0;
    const String text = Utf32ToUtf8(std::u32string_view(line).substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    // ApplyRecordFont may have changed the font since the last run, so the device context is
    // brought up to date before the output.
    dc = Synced(Canvas);
    dc->SetBkMode(TRANSPARENT);
    dc->ExtTextOut(X + frxRoundPixels(Sin * v), Y + frxRoundPixels(Cos * v), FOptions, &FScaledRect, text, dev.data() + start);
    int sum = 0;
    for (int j = start; j < i; ++j) sum += dev[static_cast<size_t>(j)];
    X += frxRoundPixels(Cos * sum);
    Y -= frxRoundPixels(Sin * sum);
    if (i < n) {
      tags.Items(i).Default = true;
      ApplyRecordFont(Canvas, tags.Items(i));
    }
    start = i;
  }
}
