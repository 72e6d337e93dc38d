// Text layout for the report: a text is measured and wrapped once at 600 dots per inch,
// and when it is drawn the device's own character widths and line steps are corrected so
// that every line and the whole block take exactly the space of the 600-dpi layout, at any
// zoom. Word wrap, syllable breaking, character and line spacing, a first-line indent,
// alignment, rotation, right-to-left reading and a few HTML-like tags (<b>, <i>, <u>,
// <strike>, <sub>, <sup>, <font color=...>) inside a line.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Types.h"

class TCanvas;
class TFont;
class TFontMetrics;
class TStrings;
class TStringList;
class TRecordingDC;
enum TfrxHAlign : int;
enum TfrxVAlign : int;

// The attributes of one character of a laid-out line.
struct TfrxHTMLTag {
  int Position = 0;  // 1-based in the source text, counting removed tags and 2 per line break
  int Size = 0;      // points
  int AddY = 0;      // 1 = subscript
  unsigned Style = 0;  // TFontStyles bits: bold 1, italic 2, underline 4, strike-out 8
  TColor Color = 0;
  bool Default = false;  // same style, colour and size as the character before it
  bool Small = false;    // size differs from the default size
  void Assign(const TfrxHTMLTag& Source) { *this = Source; }
};

// The records of one wrapped line.
class TfrxHTMLTags {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TfrxHTMLTag& Items(int Index) { return FItems[static_cast<size_t>(Index)]; }
  const TfrxHTMLTag& Items(int Index) const { return FItems[static_cast<size_t>(Index)]; }
  void Add(const TfrxHTMLTag& Tag) { FItems.push_back(Tag); }
  void Clear() { FItems.clear(); }
  std::vector<TfrxHTMLTag>& List() { return FItems; }

private:
  std::vector<TfrxHTMLTag> FItems;
};

// The tag parser and the records of all wrapped lines of a text.
class TfrxHTMLTagsList {
public:
  bool AllowTags() const { return FAllowTags; }
  void SetAllowTags(bool V) { FAllowTags = V; }
  // Sets defaults and current values, the running position 1, and frees all lines.
  void SetDefaults(TColor DefColor, int DefSize, unsigned DefStyle);
  void NewLine();
  // Removes the recognised tags from Line and appends one record per remaining
  // character to the current line.
  void ExpandHTMLTags(std::u32string& Line);
  void SkipLineBreak() { FPosition += 2; }
  int Count() const { return static_cast<int>(FLines.size()); }
  TfrxHTMLTags& Items(int Index) { return *FLines[static_cast<size_t>(Index)]; }
  TfrxHTMLTags& Last() { return *FLines.back(); }
  // Moves the records after the first Count of the last line into a new line.
  void SplitLast(int Count);
  void DeleteFrom(int Index) { FLines.resize(static_cast<size_t>(Index)); }
  void Clear() { FLines.clear(); }
  TColor DefColor() const { return FDefColor; }
  int DefSize() const { return FDefSize; }
  unsigned DefStyle() const { return FDefStyle; }

private:
  void AddChar();
  bool FAllowTags = false;
  TColor FDefColor = 0;
  int FDefSize = 10;
  unsigned FDefStyle = 0;
  TColor FColor = 0;
  int FSize = 10;
  unsigned FStyle = 0;
  int FAddY = 0;
  int FPosition = 1;
  std::vector<std::unique_ptr<TfrxHTMLTags>> FLines;
};

// A second Lock while the layout object is in use: the caller nested two layouts.
TRAVEL_DECLARE_EXCEPTION(EfrxDrawTextBusy, Exception);

class TfrxDrawText {
public:
  TfrxDrawText();
  ~TfrxDrawText();
  TfrxDrawText(const TfrxDrawText&) = delete;
  TfrxDrawText& operator=(const TfrxDrawText&) = delete;

  // Marks the object in use. All users run on one thread, so a Lock while it is in use
  // can only be a nested use: it raises EfrxDrawTextBusy instead of waiting forever.
  void Lock();
  void Unlock();
  bool Busy() const { return FBusy; }

  void SetFont(TFont* Font);
  void SetOptions(bool WordWrap, bool HTMLTags, bool RTLReading, bool WordBreak, int Rotation);
  void SetGaps(double ParagraphGap, double CharSpacing, double LineSpacing);
  void SetDimensions(const TRect& UnscaledRect, const TRect& ScaledRect, double ScaleX, double ScaleY);
  void WrapLines(TStrings* Lines);
  void DrawOnCanvas(TCanvas* Canvas, TfrxHAlign HAlign, TfrxVAlign VAlign);

  double CalcHeight() const;
  double CalcWidth();
  double LineHeight() const;
  double UnusedSpace() const;
  String GetRemainingText();
  String GetFittingText() const;
  String DeleteTags(const String& Text);

  // The wrapped lines, and the paragraph flags of each (1 first line of a paragraph, 2
  // last line, 3 both, 0 neither).
  TStringList* WrappedLines() const { return FText.get(); }
  int LineFlags(int Index) const { return FLineFlags[static_cast<size_t>(Index)]; }
  TfrxHTMLTagsList& Tags() { return FHTMLTags; }
  // The 600-dpi measuring canvas; its text widths divided by 600 / 96 are report pixels.
  TCanvas* Canvas() const { return FCanvas.get(); }
  // Replaces the measuring fonts (tests use fixed metrics).
  void SetFontMetrics(std::shared_ptr<TFontMetrics> Metrics);
  int DefPPI() const { return FDefPPI; }

  // Width of each character of a tag line: on Canvas with the records' styles, plus
  // CharSpacing; a small record's width divided by 1.5. Returns the sum.
  int GetCharWidths(TCanvas* Canvas, const std::u32string& Line, TfrxHTMLTags& Tags, int CharSpacing,
                    std::vector<int>& Widths);

private:
  void WrapParagraph(std::u32string Paragraph, int FullWidth, int CharSpacing, int FirstWidth);
  void AddLine(const std::u32string& Line);
  int HeightOfMeasuringFont() const;
  void DrawLine(TCanvas* Canvas, TfrxHAlign Align, int LineIndex, int Width, int X, int Y, double Cos, double Sin);
  void ApplyRecordFont(TCanvas* Canvas, const TfrxHTMLTag& Tag);
  int DeviceFontHeight(int Size) const;
  int FittingLines() const;

  std::unique_ptr<TRecordingDC> FDC;
  std::unique_ptr<TCanvas> FCanvas;
  const int FDefPPI = 600;
  const int FScrPPI = 96;
  int FFontSize = 10;
  TfrxHTMLTagsList FHTMLTags;
  double FCharSpacing = 0, FLineSpacing = 0, FParagraphGap = 0;
  unsigned FOptions = 4;  // text-out options: clipped, plus right-to-left reading
  TRect FOriginalRect;
  std::u32string FPlainText;
  int FRotation = 0;
  bool FRTLReading = false;
  TRect FScaledRect;
  double FScaleX = 1, FScaleY = 1;
  // The output canvas's resolution while drawing on a printer canvas, else 0: font heights
  // and widths then follow the device instead of a 96-dpi screen times the scale.
  int FPrinterPPIX = 0, FPrinterPPIY = 0;
  std::unique_ptr<TStringList> FText;
  std::vector<std::u32string> FLines32;  // the wrapped lines as code points
  std::vector<int> FLineFlags;
  bool FWordBreak = false, FWordWrap = true;
  bool FBusy = false;
};

// The process's shared layout object, for objects outside a report.
TfrxDrawText* frxDrawText();

// Holds a layout object for one use.
class TDrawTextLock {
public:
  explicit TDrawTextLock(TfrxDrawText* D) : FD(D) { FD->Lock(); }
  ~TDrawTextLock() { FD->Unlock(); }
  TDrawTextLock(const TDrawTextLock&) = delete;
  TDrawTextLock& operator=(const TDrawTextLock&) = delete;

private:
  TfrxDrawText* FD;
};

// Syllable break positions of an upper-cased (Russian) word: each i after which the word
// may break.
std::vector<int> BreakWord(const std::u32string& Word);
