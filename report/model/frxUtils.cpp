/*
 * Gives the report library its shared routines: finding components by dotted name and naming them
 * for later lookup, converting numbers and hexadecimal, taking bracketed expressions and page
 * lists out of text, and cutting and drawing bitmaps. Apart from one constant set of number
 * settings the routines keep no state between calls. frxComponentRefName and frxFindComponent are
 * two halves of one scheme: the first builds the names that the second takes apart, so their forms
 * must change together. In the same way frxIsPageRangeText judges a text by running
 * frxExpandPageRanges over it, and frxDrawGraphic ends in frxDrawDIB for whatever is not a
 * metafile.
 */
#include "report/model/frxUtils.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "report/model/frxRes.h"

TfrxRect frxFloatRect(double ALeft, double ATop, double ARight, double ABottom) {
  return TfrxRect{ALeft, ATop, ARight, ABottom};
}

TfrxPoint frxFloatPoint(double X, double Y) { return TfrxPoint{X, Y}; }

// NaN on either side counts as equal, because a comparison with NaN is false. The views use this
// test to decide whether a coordinate or gap is worth writing to a file, so the tolerance also
// decides which small changes get lost there.
bool frxFloatDiffers(double A, double B) { return std::fabs(A - B) > 0.0001; }

int frxRoundPixels(double Value) {
  // NaN must be caught first: std::clamp would hand it through, and converting it to int is
  // undefined. The bound of 1e9 leaves room in a 32-bit int, which ends near 2.1e9, so the
  // difference of two results, at most 2e9, still fits.
  if (std::isnan(Value)) return 0;
  return static_cast<int>(Round(std::clamp(Value, -1e9, 1e9)));
}

TComponent* frxFindComponent(TComponent* Owner, const String& Name) {
  if (Owner == nullptr || Name.empty()) return nullptr;
  try {
    size_t dot = Name.find('.');
    if (dot != String::npos) {
      // A component of another form or data module: those are the owned components of
      // the report's owner (the window or module that made the report).
      TComponent* root = Owner->Owner() != nullptr ? Owner->Owner() : Owner;
      // The search goes from near to far: what root owns, root itself, what Application owns, then
      // the forms of Screen. The first match wins, so a form of the same name elsewhere in the
      // program cannot hide the one beside the report.
      const String formName = Name.substr(0, dot).substr(0, 255);
      TComponent* form = root->FindComponent(formName);
      if (form == nullptr && SameText(root->Name(), formName)) form = root;
      // Otherwise one of the program's forms or data modules.
      if (form == nullptr && Application != nullptr) form = Application->FindComponent(formName);
      if (form == nullptr && Screen != nullptr)
        for (int i = 0; i < Screen->CustomFormCount() && form == nullptr; ++i)
          if (SameText(Screen->CustomForms(i)->Name(), formName)) form = Screen->CustomForms(i);
      if (form == nullptr) return nullptr;
      // A second dot means a frame in between: "Form1.Frame1.Query1" has found Form1 so far, the
      // rest "Frame1.Query1" is split again, and Query1 is looked up in Frame1. This is the
      // three-part form that frxComponentRefName writes.
      String rest = Name.substr(dot + 1);
      size_t dot2 = rest.find('.');
      if (dot2 != String::npos) {
        TComponent* frame = form->FindComponent(rest.substr(0, dot2).substr(0, 255));
        return frame != nullptr ? frame->FindComponent(rest.substr(dot2 + 1).substr(0, 255)) : nullptr;
      }
      return form->FindComponent(rest.substr(0, 255));
    }
    TComponent* found = Owner->FindComponent(Name);
    // frxComponentRefName gives a plain name to components of the report's owner too, so an
    // undotted name that the report does not own is tried there.
    if (found == nullptr && Owner->Owner() != nullptr && Owner->ClassName() == "TfrxReport")
      found = Owner->Owner()->FindComponent(Name);
    return found;
  } catch (const Exception&) {
    // A component that is merely absent has already given null. Here an exception raised during
    // the lookup itself becomes one exception class that carries the full name asked for.
    throw EClassNotFound("Missing " + Name);
  }
}

String frxComponentRefName(TComponent* Report, TComponent* Component) {
  if (Component == nullptr) return String();
  TComponent* owner = Component->Owner();
  // These three cases get no prefix because frxFindComponent, called with the report, reaches the
  // report's own components and those of its owner by plain name.
  if (owner == nullptr || owner == Report || (Report != nullptr && owner == Report->Owner())) return Component->Name();
  if (owner->InheritsFrom(TCustomForm::StaticClass()) || owner->InheritsFrom(TDataModule::StaticClass()))
    return owner->Name() + "." + Component->Name();
  if (owner->InheritsFrom(TCustomFrame::StaticClass())) {
    // A frame's component is reached through the frame's form.
    const String form = owner->Owner() != nullptr ? owner->Owner()->Name() : String();
    return form + "." + owner->Name() + "." + Component->Name();
  }
  // Nothing else can be found again by name.
  return String();
}

void frxListComponentsOfClass(TComponent* Report, TClass Class, TStrings* List, TComponent* Skip) {
  List->Clear();
  // Looks at the direct children of one owner and does not descend. That is why the report, the
  // forms, the frames on them and the data modules are passed in one by one below. The list holds
  // plain pointers, so it must not be used after the components are gone.
  auto addFrom = [&](TComponent* Owner) {
    for (int i = 0; i < Owner->ComponentCount(); ++i) {
      TComponent* c = Owner->Components(i);
      if (c != Skip && c->InheritsFrom(Class)) List->AddObject(frxComponentRefName(Report, c), c);
    }
  };
  if (Report != nullptr) addFrom(Report);
  if (Screen != nullptr)
    for (int i = 0; i < Screen->CustomFormCount(); ++i) {
      TCustomForm* form = Screen->CustomForms(i);
      addFrom(form);
      // The frames placed directly on the form; frames inside frames are not searched.
      for (int j = 0; j < form->ComponentCount(); ++j)
        if (form->Components(j)->InheritsFrom(TCustomFrame::StaticClass())) addFrom(form->Components(j));
    }
  // The program's data modules.
  if (Application != nullptr)
    for (int i = 0; i < Application->ComponentCount(); ++i)
      if (auto* module = dynamic_cast<TDataModule*>(Application->Components(i))) addFrom(module);
}

void frxSplitString(const String& Text, TStrings* List, char Separator) {
  List->Clear();
  if (Text.empty()) return;
  size_t start = 0;
  for (;;) {
    size_t at = Text.find(Separator, start);
    if (at == String::npos) {
      // For "a;;b;" the loop has added "a", "" and "b", and start now equals the size, so nothing
      // follows. For "a;b" the rest "b" is added here.
      if (start < Text.size()) List->Add(Text.substr(start));
      break;
    }
    List->Add(Text.substr(start, at - start));
    start = at + 1;
  }
}

String frxStreamToHex(TStream* Stream) {
  Stream->SetPosition(0);
  return BinToHex(Stream->ReadToEnd());
}

void frxHexToStream(const String& Hex, TStream* Stream) {
  String bytes;
  HexToBin(Hex, bytes);
  Stream->SetPosition(0);
  Stream->WriteString(bytes);
}

double frxStrToFloat(const String& Text) {
  String s;
  s.reserve(Text.size());
  for (char c : Text) {
    if (c == ' ') continue;
    // "1 234,5" becomes "1234.5". A comma is taken as the decimal separator and not as a thousands
    // mark, so "1,234.5" turns into "1.234.5", which is no number.
    s += (c == ',') ? '.' : c;
  }
  // Fixed settings make the result independent of the regional settings in force; they are built
  // once, on the first call.
  static const TFormatSettings fs = [] {
    TFormatSettings f;
    f.DecimalSeparator = '.';
    f.ThousandSeparator = 0;
    return f;
  }();
  return StrToFloat(s, fs);
}

String frxFloatToStr(double Value) {
  // The text is meant for reading, not for storing: 2.5 gives "2.50", but 0.001 has a fraction as
  // well and gives "0.00".
  if (Value != std::trunc(Value)) return Format("%2.2f", {Value});
  return FloatToStr(Value);
}

String frxGetBracketedExpression(const String& Text, const String& Open, const String& Close, int& Start,
                                 int& End) {
  End = Start;
  const int len = static_cast<int>(Text.size());
  if (Text.empty() || len < Start || Start < 1 || Open.empty() || Close.empty()) return String();
  bool inApos = false, inQuote = false;
  int depth = 0;
  auto at = [&](int pos, const String& d) { return Text.compare(static_cast<size_t>(pos - 1), d.size(), d) == 0; };
  for (;;) {
    // Delimiters count only outside quotes, and a quote of one kind inside the other kind is plain
    // text. In "[Pos(']', s)]" the first closing bracket lies between apostrophes and does not end
    // the expression.
    if (!inApos && !inQuote) {
      if (at(End, Open)) {
        if (depth == 0) Start = End;
        ++depth;
      } else if (at(End, Close)) {
        --depth;
      }
    }
    char c = Text[static_cast<size_t>(End - 1)];
    if (!inApos && c == '"') inQuote = !inQuote;
    else if (!inQuote && c == '\'') inApos = !inApos;
    // With no Open at Start the depth is still 0 after the first character and the scan stops at
    // once. In "x[a[1]]" with Start 2 the depth goes 1, 2, 1, 0 at positions 2, 4, 6 and 7, and
    // the result is "a[1]".
    if (depth == 0 || End >= len) break;
    ++End;
  }
  // Nothing opened at Start: no expression.
  if (!at(Start, Open)) {
    End = Start;
    return String();
  }
  const int from = Start + static_cast<int>(Open.size());
  String result;
  if (depth == 0) {
    result = Text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(std::max(0, End - from)));
    // End stands on the first character of Close; a two-character Close such as "%>" moves it one
    // further.
    if (End != Start) End += static_cast<int>(Close.size()) - 1;
  } else {
    result = Text.substr(static_cast<size_t>(from - 1));  // unclosed: to the end of the text
  }
  return result;
}

const char* const frxPageRangeNotice = "页数必须是页码或页码范围，例如 1,3,5-12。";

// Runs the real expansion and throws its list away, so the check and the later use cannot
// disagree. With 1 as last page a long range costs nothing. An empty text passes, since the
// expansion returns before it converts a number.
bool frxIsPageRangeText(const String& Text) {
  TStringList pages;
  try {
    frxExpandPageRanges(Text, &pages, 1);
  } catch (const EConvertError&) {
    return false;
  }
  return true;
}

void frxExpandPageRanges(const String& Text, TStrings* List, int LastPage) {
  List->Clear();
  String s;
  for (char c : Text)
    if (c != ' ') s += c;
  if (s.empty()) return;
  // An open end is completed before parsing: "8-" with LastPage 12 becomes "8-12". The comma added
  // next closes the last number, so the loop needs no extra step after its end.
  if (s.back() == '-') s += IntToStr(LastPage);
  s += ',';
  String number;
  bool inRange = false;
  int rangeStart = 0;
  for (char c : s) {
    if (c == '-') {
      rangeStart = StrToInt(number);
      inRange = true;
      number.clear();
    } else if (c == ',') {
      // Ranges are cut at LastPage, single numbers are not: "9,5-9" with LastPage 7 gives 9, 5, 6,
      // 7. The order of the text is kept, and repeated pages are listed repeatedly.
      int n = StrToInt(number);
      if (inRange) {
        // Pages past the last do not exist: "1-2000000000" lists only the pages there are.
        for (int i = rangeStart; i <= std::min(n, LastPage); ++i) List->Add(IntToStr(i));
      } else {
        List->Add(IntToStr(n));
      }
      inRange = false;
      number.clear();
    } else {
      number += c;
    }
  }
}

String frxNewTempFile(const String& Folder) {
  String dir = Folder;
  if (dir.empty()) {
    const char* env = getenv("TMPDIR");
    dir = (env != nullptr && *env != 0) ? env : "/tmp";
  }
  if (dir.back() != '/') dir += '/';
  String pattern = dir + "frXXXXXX";
  // mkstemp picks the name and creates the file in one step, so no other process can take the name
  // in between. It writes the name over the X characters, which is why it needs the string's own
  // buffer. The file stays on disk after the descriptor is closed; removing it is up to the
  // caller.
  int fd = mkstemp(pattern.data());
  if (fd < 0) throw EFCreateError("Cannot create file \"" + pattern + "\".");
  close(fd);
  return pattern;
}

void frxErrorMessage(const String& Text) { MessageBox(Text, frxResString("mbError"), MB_OK | MB_ICONERROR); }

void frxProcessMessages() {
  if (Application != nullptr && GetDesktopWindow() != 0) Application->ProcessMessages();
}

namespace {

String DecodeItemString(const String& S) {
  String out;
  out.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    // The pair 1, 105 becomes character 233, since 105 + 128 = 233. A byte 1 that ends the text
    // has no partner and is copied as it is.
    if (S[i] == 1 && i + 1 < S.size()) {
      AppendUtf8(out, static_cast<char32_t>(static_cast<unsigned char>(S[i + 1]) + 128));
      ++i;
    } else {
      out += S[i];
    }
  }
  return out;
}

String EncodeItemString(const String& S) {
  String out;
  for (char32_t c : Utf8ToUtf32(S)) {
    // Subtracting 128 must leave a value that fits one byte, so the range ends at 383 (383 - 128 =
    // 255). Characters above it stay in UTF-8, and DecodeItemString copies their bytes unchanged.
    if (c >= 128 && c < 256 + 128) {
      out += '\x01';
      out += static_cast<char>(c - 128);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace

void frxConvertItemStrings(TCollectionItem* Item, bool Encode) {
  for (PPropInfo info : GetPropInfos(Item->ClassType())) {
    if (!info->Writable()) continue;
    if (TTypeKinds(tkStrings).Contains(info->Kind())) {
      String s = GetStrProp(Item, info);
      String t = Encode ? EncodeItemString(s) : DecodeItemString(s);
      // The property is written back only when the conversion changed it, so setters do not run
      // for texts without such characters.
      if (t != s) SetStrProp(Item, info, t);
    } else if (info->Kind() == tkVariant) {
      Variant v = GetVariantProp(Item, info);
      if (v.VType() != varString && v.VType() != varOleStr) continue;
      String s = v.AsString();
      String t = Encode ? EncodeItemString(s) : DecodeItemString(s);
      if (t != s) SetVariantProp(Item, info, Variant(t));
    }
  }
}

bool frxClassIs(const TObject* Obj, const char* ClassName) {
  // Names are compared up the chain of parent classes, which avoids needing the class itself at
  // link time. Obj must not be null.
  for (TClass c = Obj->ClassType(); c != nullptr; c = c->Parent)
    if (std::strcmp(c->Name, ClassName) == 0) return true;
  return false;
}

void frxTilesToImageLists(TBitmap* Bitmap, int TileWidth, int TileHeight, TImageList* Companion, TImageList* List) {
  if (Bitmap == nullptr || List == nullptr || TileWidth <= 0 || TileHeight <= 0) return;
  // The flag runs on across rows, so pairs follow reading order. A strip of four tiles gives tiles
  // 0 and 2 to List and 1 and 3 to Companion; lists of equal length before the call keep a picture
  // and its companion at the same index.
  bool second = false;
  for (int y = 0; y + TileHeight <= Bitmap->Height(); y += TileHeight) {
    for (int x = 0; x + TileWidth <= Bitmap->Width(); x += TileWidth) {
      TBitmap tile(TileWidth, TileHeight);
      tile.Canvas()->CopyRect(Rect(0, 0, TileWidth, TileHeight), Bitmap->Canvas(),
                              Rect(x, y, x + TileWidth, y + TileHeight));
      if (Companion != nullptr && second) {
        for (int ty = 0; ty < TileHeight; ++ty)
          for (int tx = 0; tx < TileWidth; ++tx)
            if (tile.Canvas()->Pixels(tx, ty) == clWhite) tile.Canvas()->SetPixels(tx, ty, 0xE0E0E0);
        Companion->AddMasked(&tile, tile.TransparentColor());
      } else {
        List->AddMasked(&tile, tile.TransparentColor());
      }
      if (Companion != nullptr) second = !second;
    }
  }
}

void frxDrawMaskedBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap) {
  if (Canvas == nullptr || Bitmap == nullptr || Bitmap->Empty()) return;
  TImageList list(Bitmap->Width(), Bitmap->Height());
  list.AddMasked(Bitmap, Bitmap->TransparentColor());
  list.Draw(Canvas, X, Y, 0);
}

void frxDrawDIB(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap) {
  if (Canvas == nullptr || Bitmap == nullptr || Bitmap->Empty()) return;
  Canvas->StretchDraw(Rect, Bitmap);
}

void frxDrawGraphic(TCanvas* Canvas, const TRect& Rect, TGraphic* Graphic) {
  if (Canvas == nullptr || Graphic == nullptr || Graphic->Empty()) return;
  // A metafile is a sequence of drawing commands and can be played at the target size; going
  // through a bitmap would fix it at its own resolution first.
  if (dynamic_cast<TMetafile*>(Graphic) != nullptr) {
    Canvas->StretchDraw(Rect, Graphic);
    return;
  }
  TBitmap bitmap(Graphic->Width(), Graphic->Height());
  bitmap.SetPixelFormat(pf32bit);
  bitmap.Canvas()->Draw(0, 0, Graphic);
  frxDrawDIB(Canvas, Rect, &bitmap);
}
