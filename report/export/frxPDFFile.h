// A PDF 1.3 writer for prepared report pages: the document with its pages, fonts and
// cross-reference table, and the toolkit of text services (encoding, escaping, colours,
// line widths and positions). Each view becomes content operators at once, in the page's
// memory buffer; the file is written in one go by TfrxPDFFile::SaveToStream.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <cstdint>

#include "platform/gfx/FontData.h"
#include "platform/rtl/Types.h"

using TColor = std::int32_t;

class TStream;
class TMemoryStream;
class TFont;
class TfrxView;
class TfrxCustomMemoView;
class TfrxReportPage;
class TfrxPDFFile;
struct hb_face_t;
struct hb_font_t;

class TfrxPDFElement {
public:
  virtual ~TfrxPDFElement() = default;
  // Where the element started writing.
  Int64 Offset = 0;
  virtual void SaveToStream(TStream* Stream);
  static void WriteText(TStream* Stream, const String& Text);
  // The text and CR LF.
  static void WriteLine(TStream* Stream, const String& Text);
};

// Text services of the writer.
class TfrxPDFToolkit {
public:
  TfrxPDFToolkit();
  // The locale's language ("zh", "en" …; empty when none is set).
  String LanguageCode;
  // A Unicode text marker with a language escape: FE FF 00 1B, the language, 00 1B.
  String UnicodePrefix;
  // Height of one text line of the memo being drawn, in report pixels.
  double LineHeight = 0;

  // Characters below 32 or above 122 need the Unicode form.
  static bool IsSpecialText(const String& Text);
  // The text as it stands, or, when special, the Unicode prefix and the text as UTF-16,
  // both as octal escapes.
  String EncodeText(const String& Text) const;
  // Each byte as a backslash and three octal digits.
  static String StrToOctal(const String& Text);
  // Each UTF-16 unit as two octal escapes, high byte first.
  static String StrToUnicodeOctal(const String& Text);
  // Bytes of 0x80 and above as "#" and two hexadecimal digits.
  static String EscapeFontName(const String& Name);
  // A content string: backslash and parentheses escaped, character 1 removed, a final
  // CR LF dropped.
  static String EscapeText(const String& Line);
  // "r g b", each 0..1 ("1 1 1" for white).
  static String ColorToPDF(TColor Color);
  // The line's width in report pixels as the report's text layout measures it with Font.
  static double GetLineWidth(const String& Line, TFont* Font);
  // Stores the line height (with line spacing) of the memo's font in LineHeight.
  void PrepareLineHeight(TfrxCustomMemoView* View);
  // The left end of a line of width-W box at X0 for the alignment (0 left, 1 right,
  // 2 centre, 3 block).
  static double GetHTextPos(const String& Line, TFont* Font, int HAlign, double W, double X0);
  // The baseline of line I of Count in a box of height H at Y0 (0 top, 1 bottom,
  // 2 centre).
  double GetVTextPos(int VAlign, int Count, int I, double H, double Y0) const;
};

// How a font resource gives its characters codes.
enum TfrxPDFFontCoding {
  // A TrueType font, one byte a character: the Windows Western code page, with the
  // differences the font's character set brings (Central European, Cyrillic).
  pcSingleByte,
  // A Type0 font over the reader's traditional Chinese collection, in Big5 codes.
  pcBig5,
  // A Type0 font with two-byte codes: UTF-16 over the reader's CJK collection, or the glyph
  // numbers of an embedded face.
  pcWide,
};

// One font resource: a face with its style and character set. Without embedded fonts, the
// characters of the font's single-byte encoding use a TrueType font, a Big5 font's Chinese
// a Type0 font in Big5 codes, and any other character (Chinese above all) a Type0 font over
// the Adobe CJK character collection with UTF-16 codes, which every reader can show without
// the font file. With embedded fonts every resource is one installed face (Face) as the
// program draws with it, written as a Type0 font whose codes are the face's glyph numbers,
// carrying a subset of the face with the glyphs used, their widths and the map back to the
// characters.
class TfrxPDFFont : public TfrxPDFElement {
public:
  TfrxPDFFont(TfrxPDFFile* ADocument, TFont* AFont, TfrxPDFFontCoding ACoding);
  ~TfrxPDFFont() override;
  TfrxPDFFont(const TfrxPDFFont&) = delete;
  TfrxPDFFont& operator=(const TfrxPDFFont&) = delete;
  // Reads the face's font data; false when it cannot be embedded.
  bool LoadFace(const TFontFace& AFace);
  // 5 x the position in the document's list + 1.
  int Index = 0;
  std::unique_ptr<TFont> Font;
  TfrxPDFFile* Document;
  TfrxPDFFontCoding Coding;
  // The embedded face; its File is empty for a font the reader supplies.
  TFontFace Face;
  void SaveToStream(TStream* Stream) override;
  // The line as a content string for this font: "(…)" in the bytes of its encoding, "<…>"
  // glyph numbers, or a TJ array of UTF-16 or Big5 codes that moves each character to the
  // width the program gave it; with the text operator.
  String ShowText(const String& Line);
  // Whether the text needs the reader to thicken the strokes: a bold font whose face is not.
  bool SimulateBold() const;
  // The advance of a character in thousandths of an em, as the program measures it.
  int CharWidth(char32_t C);

private:
  std::map<char32_t, int> FWidths;
  // Embedded faces: the glyph of each character used.
  std::map<char32_t, unsigned> FGlyphs;
  std::vector<std::uint8_t> FData;
  hb_face_t* FHbFace = nullptr;
  hb_font_t* FHbFont = nullptr;
  void SaveEmbedded(TStream* Stream, int N, const String& BaseName);
};

class TfrxPDFPage : public TfrxPDFElement {
public:
  explicit TfrxPDFPage(TfrxPDFFile* ADocument);
  ~TfrxPDFPage() override;
  // 1-based.
  int Number = 0;
  TfrxPDFFile* Document;
  std::unique_ptr<TMemoryStream> Content;
  // The page size in points.
  double Width = 0, Height = 0;
  // Added to converted coordinates, in points.
  double MarginLeft = 0, MarginTop = 0;

  // Appends the view's operators: memos as fill, frame and text; lines; rectangles;
  // anything else as an inline JPEG picture of the view.
  void AddObject(TfrxView* View);
  // Report pixels to PDF points, the origin at the bottom left.
  double ConvertX(double X) const { return X * 0.75 + MarginLeft; }
  double ConvertY(double Y) const { return Height - (Y * 0.75 + MarginTop); }
  void SaveToStream(TStream* Stream) override;

private:
  void Line(const String& Text);
  void AddMemo(TfrxCustomMemoView* Memo);
  void AddPicture(TfrxView* View);
};

class TfrxPDFFile : public TfrxPDFElement {
public:
  TfrxPDFFile();
  ~TfrxPDFFile() override;
  TfrxPDFFile(const TfrxPDFFile&) = delete;
  TfrxPDFFile& operator=(const TfrxPDFFile&) = delete;

  std::vector<std::unique_ptr<TfrxPDFPage>> Pages;
  std::vector<std::unique_ptr<TfrxPDFFont>> Fonts;
  // Offsets (ten digits) of the objects written, by object number.
  std::map<int, String> XRef;
  int FirstFontObject = 4;
  // The report's name.
  String Title;
  // The application's name, for the creator entry.
  String Creator;
  Int64 XRefOffset = 0;
  int FontsBase = 0, PagesBase = 0;
  bool Compressed = true;
  bool EmbeddedFonts = false;
  TfrxPDFToolkit Toolkit;

private:
  std::map<std::pair<String, char32_t>, TFontFace> FFaces;
  std::map<String, std::pair<int, int>> FCodeRanges;

public:

  // Frees pages and fonts.
  void Clear();
  // A page of the report page's size.
  TfrxPDFPage* AddPage(TfrxReportPage* Page);
  // The position of the font with that name, style, character set and coding, added when
  // new.
  int AddFont(TFont* Font, TfrxPDFFontCoding Coding);
  // The coding of the resource that shows C in Font without an embedded face.
  TfrxPDFFontCoding CodingOf(TFont* Font, char32_t C);
  // The first and last code of Font's single-byte encoding that the face drawing its Latin
  // text has a character for (32 and 255 when it cannot be read).
  std::pair<int, int> CodeRange(TFont* Font);
  // The position of the font resource for an installed face drawn as Font (embedded fonts).
  int AddFaceFont(TFont* Font, const TFontFace& Face);
  // The face the program draws C with in Font (remembered per font and character).
  const TFontFace& FaceOf(TFont* Font, char32_t C);
  void SaveToStream(TStream* Stream) override;
  // Records the stream position as the offset of object Number.
  void RecordOffset(TStream* Stream, int Number);
  // Records the offset and writes the "n 0 obj" line.
  void BeginObject(TStream* Stream, int Number);
};

// Whether every character of the text has a byte in the Windows Western code page.
bool frxIsWinAnsiText(const String& Text);
// A number as the PDF writer writes it: "%.4f" with "." whatever the locale.
String frxPDFNumber(double Value);
