// Helpers shared by the report library: component references, texts and numbers,
// floating-point rectangles, bracketed expressions, page ranges, temporary files.
#pragma once

#include "platform/rtl/Types.h"

class TObject;
struct TClassInfo;
using TClass = const TClassInfo*;
class TComponent;
class TStrings;
class TStream;
class TCollectionItem;
class TBitmap;
class TImageList;
class TCanvas;
class TGraphic;
struct TRect;

struct TfrxRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct TfrxPoint {
  double X = 0, Y = 0;
};
TfrxRect frxFloatRect(double ALeft, double ATop, double ARight, double ABottom);
TfrxPoint frxFloatPoint(double X, double Y);

// Whether the object is of the named class or derives from it: for classes that other
// units define and this one knows only by name.
bool frxClassIs(const TObject* Obj, const char* ClassName);

// Two report coordinates differ when they are more than 0.0001 apart.
bool frxFloatDiffers(double A, double B);
// A device coordinate: rounded to the nearest integer, halves to even. Values out of any
// device's reach (a malformed file's 1e300, infinities, NaN) are held within +-1e9, so
// that no later arithmetic overflows.
int frxRoundPixels(double Value);

// "Form.Name" (a component of another owner) or a component of Owner or, when Owner is a
// report with an owner of its own, of that owner. Null when absent.
TComponent* frxFindComponent(TComponent* Owner, const String& Name);
// The name under which a report refers to a component: its plain name for the report's
// own (or its owner's, or an unowned) component, "Owner.Name" for a component of another
// form or data module.
String frxComponentRefName(TComponent* Report, TComponent* Component);

// Every component of the class (or a descendant) that the report can see, Skip left out:
// the report's own, then those of each form of the program; as reference name
// (frxComponentRefName) with the component as object. The window system here has no
// frames or data modules to search.
void frxListComponentsOfClass(TComponent* Report, TClass Class, TStrings* List, TComponent* Skip);
// Pieces between separators, empty ones kept; no empty piece after a final separator.
void frxSplitString(const String& Text, TStrings* List, char Separator);
// The whole stream, from position 0, as upper-case hexadecimal.
String frxStreamToHex(TStream* Stream);
// Hexadecimal pairs up to the first bad pair, written from position 0.
void frxHexToStream(const String& Hex, TStream* Stream);
// Either "," or "." as decimal separator, blanks ignored; EConvertError for no number.
double frxStrToFloat(const String& Text);
// "%2.2f" for a value with a fraction, the plain integer form otherwise.
String frxFloatToStr(double Value);

// The expression between Open at Start (1-based) and its matching Close; nested pairs
// stay inside, quoted delimiters do not count. End is moved to the last character of
// the closing delimiter; an empty result when Text does not hold Open at Start.
String frxGetBracketedExpression(const String& Text, const String& Open, const String& Close, int& Start,
                                 int& End);
// "1,3,5-7" into the page numbers as texts; "8-" runs to LastPage.
void frxExpandPageRanges(const String& Text, TStrings* List, int LastPage);
// Whether a typed page list reads as page numbers and ranges (frxExpandPageRanges takes it).
bool frxIsPageRangeText(const String& Text);
// What the operator is told of a page list that does not.
extern const char* const frxPageRangeNotice;

// A new empty file with the prefix "fr" in Folder (the system temporary folder when
// empty); returns its name.
String frxNewTempFile(const String& Folder);

// An error box captioned "错误".
void frxErrorMessage(const String& Text);
// Lets pending window messages through (a stop command among them) while a window system
// runs; nothing in a tool or test without one.
void frxProcessMessages();

// Older files stored characters above 127 of collection items as byte 1 + (c - 128):
// with Encode false every such pair becomes the character again.
void frxConvertItemStrings(TCollectionItem* Item, bool Encode);

// Cuts Bitmap into TileWidth x TileHeight tiles, row by row from the top, while a tile
// lies inside it; each tile goes to List with its transparent colour as mask. With a
// Companion the tiles come in pairs: the first to List, the second, its pure white
// turned to $E0E0E0, to Companion.
void frxTilesToImageLists(TBitmap* Bitmap, int TileWidth, int TileHeight, TImageList* Companion, TImageList* List);
// Draws Bitmap at (X, Y) with its transparent colour left out.
void frxDrawMaskedBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap);
// The bitmap stretched into Rect.
void frxDrawDIB(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap);
// A metafile stretched into Rect directly; any other graphic first drawn at its own size
// into a 32-bit bitmap, which is then stretched into Rect.
void frxDrawGraphic(TCanvas* Canvas, const TRect& Rect, TGraphic* Graphic);
