// Reading the Windows metafile formats: a placeable metafile (WMF, 16-bit records) or an
// enhanced metafile (EMF, 32-bit records) is played record by record onto a device context,
// so that TMetafile holds it as drawing operations like a picture drawn in the program.
// Records that change nothing visible (palettes, colour adjustment, comments) and the rare
// ones no office picture uses are passed over; a damaged file is refused.
#include "platform/gfx/MetafileFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Strings.h"

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520;

// Bounds-checked little-endian access to the file. Values are put together byte by byte, so
// neither the alignment of the data nor the byte order of the machine matters, and a read past the
// end raises EInvalidGraphic.
struct TBytesReader {
  const std::uint8_t* Data;
  size_t Size;
  // Written as a subtraction because At + Count could wrap round for huge values from a file. With
  // Size 10, At 8 and Count 4 the test is 4 <= 2, which fails.
  bool Has(size_t At, size_t Count) const { return At <= Size && Count <= Size - At; }
  std::uint16_t U16(size_t At) const {
    if (!Has(At, 2)) throw EInvalidGraphic("The metafile is damaged");
    return static_cast<std::uint16_t>(Data[At] | Data[At + 1] << 8);
  }
  std::int16_t I16(size_t At) const { return static_cast<std::int16_t>(U16(At)); }
  std::uint32_t U32(size_t At) const {
    if (!Has(At, 4)) throw EInvalidGraphic("The metafile is damaged");
    return static_cast<std::uint32_t>(Data[At]) | static_cast<std::uint32_t>(Data[At + 1]) << 8 |
           static_cast<std::uint32_t>(Data[At + 2]) << 16 | static_cast<std::uint32_t>(Data[At + 3]) << 24;
  }
  std::int32_t I32(size_t At) const { return static_cast<std::int32_t>(U32(At)); }
  std::uint8_t U8(size_t At) const {
    if (!Has(At, 1)) throw EInvalidGraphic("The metafile is damaged");
    return Data[At];
  }
  float F32(size_t At) const {
    const std::uint32_t bits = U32(At);
    float f;
    // Copies the bit pattern; reading the integer through a float pointer would break the aliasing
    // rules.
    std::memcpy(&f, &bits, 4);
    return f;
  }
};

struct TPointF {
  double X = 0, Y = 0;
};

// A coordinate or length of the recording: whatever a file holds (huge numbers, a broken
// transform's NaN), it stays within what the drawing layer can compute with.
constexpr int kLargestFont = 1 << 16;

int Bounded(double V) {
  constexpr double kLimit = 1 << 24;
  // NaN is the one value that differs from itself. It has to be caught before the clamp, which
  // lets it through, and before lround, whose result for it is unspecified. Limits are 16777216
  // either way.
  if (!(V == V)) return 0;
  return static_cast<int>(std::lround(std::clamp(V, -kLimit, kLimit)));
}

// One object of the metafile's handle table.
struct TGdiObject {
  // okNone marks a free slot, which AddObject may reuse. okOther holds a slot for an object that
  // has no effect when selected.
  enum TKind { okNone, okPen, okBrush, okFont, okOther };
  TKind Kind = okNone;
  TLogPen Pen;
  TLogBrush Brush;
  TLogFont Font;
};

// The mapping from the file's logical coordinates to the recording's: a world transform
// (enhanced metafiles), then window to viewport by the map mode, then device to picture.
struct TMapping {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;  // world transform
  int MapMode = 1;                                            // MM_TEXT
  // The extents start at 1 and the records that set them replace 0 by 1, because ToDevice divides
  // by the window extent.
  TPointF WindowOrg, WindowExt{1, 1}, ViewportOrg, ViewportExt{1, 1};
};

// Plays one metafile onto a device context. PlayPlaceable or PlayEnhanced reads the header, sets
// up the mapping and then runs the record loop of its format. The loops turn records into calls of
// the helpers below, which convert logical coordinates through Out and keep the object table, the
// saved states, the current position and the open path. A player is meant for a single file, since
// nothing resets these members.
class TPlayer {
public:
  TPlayer(TDeviceContext& DC, TBytesReader R) : FDC(DC), FR(R) {}

  // The recording's coordinates: the picture's pixels times Fine.
  static constexpr double Fine = 4;

  void PlayPlaceable(int& Width, int& Height);
  void PlayEnhanced(int& Width, int& Height);

private:
  TDeviceContext& FDC;
  TBytesReader FR;
  TMapping FMap;
  std::vector<TMapping> FSaved;
  // The handle table that select and delete records refer to by index. Slots are emptied, not
  // removed, because removal would shift the later indexes.
  std::vector<TGdiObject> FObjects;
  // Device (reference) pixels to the recording: scale and the frame's corner.
  double FOutScaleX = 1, FOutScaleY = 1, FOutX = 0, FOutY = 0;
  double FUnitsPerMmX = 1, FUnitsPerMmY = 1;  // reference device pixels per millimetre
  bool FInPath = false;
  // Collected figures are already in the recording's coordinates, so a mapping change between
  // building a path and painting it does not move them.
  std::vector<std::vector<TPoint>> FPath;
  TPointF FPos;  // the current position in logical coordinates

  // Logical to device pixels of the reference device.
  TPointF ToDevice(double X, double Y) const {
    // The world transform comes first, in row-vector form: M11 and M21 feed x, M12 and M22 feed y.
    // Only its result goes through the map mode.
    const double px = X * FMap.M11 + Y * FMap.M21 + FMap.Dx;
    const double py = X * FMap.M12 + Y * FMap.M22 + FMap.Dy;
    switch (FMap.MapMode) {
      case 1:  // MM_TEXT
        return {px - FMap.WindowOrg.X + FMap.ViewportOrg.X, py - FMap.WindowOrg.Y + FMap.ViewportOrg.Y};
      case 7:  // MM_ISOTROPIC
      case 8:  // MM_ANISOTROPIC
        // Example for x: window origin 100, window extent 200, viewport extent 400 and viewport
        // origin 0 take 150 to (150 - 100) * 400 / 200 = 100. Isotropic mode is treated the same
        // way, with the extents used as the file gives them.
        return {(px - FMap.WindowOrg.X) * FMap.ViewportExt.X / FMap.WindowExt.X + FMap.ViewportOrg.X,
                (py - FMap.WindowOrg.Y) * FMap.ViewportExt.Y / FMap.WindowExt.Y + FMap.ViewportOrg.Y};
      default: {
        // The metric and English modes: fixed units with y growing upward.
        double mm = 0.1;
        // Millimetres per logical unit. Mode 2 and any value not named here keep 0.1; mode 6 is a
        // twentieth of a point, so 1440 units make 25.4 mm.
        if (FMap.MapMode == 3) mm = 0.01;
        else if (FMap.MapMode == 4) mm = 0.254;
        else if (FMap.MapMode == 5) mm = 0.0254;
        else if (FMap.MapMode == 6) mm = 25.4 / 1440;
        return {(px - FMap.WindowOrg.X) * mm * FUnitsPerMmX + FMap.ViewportOrg.X,
                -(py - FMap.WindowOrg.Y) * mm * FUnitsPerMmY + FMap.ViewportOrg.Y};
      }
    }
  }
  TPoint Out(double X, double Y) const {
    const TPointF d = ToDevice(X, Y);
    // The frame's corner is taken off before scaling, so the picture starts at 0, 0 in the
    // recording. Placeable files leave these members at 0 and 1, because their viewport already is
    // in the recording's units.
    return {Bounded((d.X - FOutX) * FOutScaleX), Bounded((d.Y - FOutY) * FOutScaleY)};
  }
  // A length along x or y in logical units, in the recording's units.
  double ScaleX() const {
    // Measures the mapped unit vector instead of reading a factor, which covers every map mode and
    // also a rotating world transform. The origin cancels out in the difference, and the result is
    // never negative.
    const TPointF a = ToDevice(0, 0), b = ToDevice(1, 0);
    return std::hypot(b.X - a.X, b.Y - a.Y) * FOutScaleX;
  }
  double ScaleY() const {
    const TPointF a = ToDevice(0, 0), b = ToDevice(0, 1);
    return std::hypot(b.X - a.X, b.Y - a.Y) * FOutScaleY;
  }
  bool FlipsY() const { return ToDevice(0, 1).Y < ToDevice(0, 0).Y; }
  TRect OutRect(double L, double T, double R, double B) const {
    // Mirroring mappings and files with swapped corners can turn the edges round, so they are
    // sorted: every rectangle passed on has Left <= Right and Top <= Bottom.
    const TPoint a = Out(L, T), b = Out(R, B);
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  }

  // Enhanced files name the slot themselves and pass Index; 16-bit files pass none and count on
  // the lowest free place, which must match the numbering their later records use.
  void AddObject(TGdiObject O, std::optional<std::uint32_t> Index) {
    if (Index) {
      // Limits how far a file can grow the table. An object with a larger number is dropped, and
      // selecting it later does nothing.
      if (*Index > 65535) return;
      // Slots passed over by the growth are okNone: index 5 in an empty table makes six slots,
      // five of them free.
      if (FObjects.size() <= *Index) FObjects.resize(*Index + 1);
      FObjects[*Index] = std::move(O);
      return;
    }
    // The 16-bit format puts a new object at the lowest free place.
    for (auto& slot : FObjects)
      if (slot.Kind == TGdiObject::okNone) {
        slot = std::move(O);
        return;
      }
    FObjects.push_back(std::move(O));
  }
  void Select(std::uint32_t Index) {
    // The top bit marks a stock object, which has no slot in the table. Indexes from 16-bit
    // records cannot have it set.
    if (Index & 0x80000000u) {
      SelectStock(Index & 0x7FFFFFFFu);
      return;
    }
    if (Index >= FObjects.size()) return;
    const TGdiObject& o = FObjects[Index];
    // Free slots and okOther match none of these kinds, so selecting them leaves the device
    // context unchanged.
    if (o.Kind == TGdiObject::okPen) SelectPen(o.Pen);
    else if (o.Kind == TGdiObject::okBrush) FDC.SelectBrush(o.Brush);
    else if (o.Kind == TGdiObject::okFont) SelectFont(o.Font);
  }
  void SelectStock(std::uint32_t N) {
    // Stock numbers 0 to 4 are the brushes from white to black, 5 is the empty brush, 6 and 7 are
    // the white and the black pen, and 8 is the empty pen.
    static const COLORREF greys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    if (N <= 4) FDC.SelectBrush(SolidBrush(greys[N]));
    else if (N == 5) FDC.SelectBrush({BS_NULL, 0, 0, nullptr});
    else if (N == 6 || N == 7) FDC.SelectPen({PS_SOLID, static_cast<int>(Fine), N == 6 ? 0xFFFFFFu : 0u});
    else if (N == 8) FDC.SelectPen({PS_NULL, 1, 0});
    else if (N >= 10 && N <= 17) {
      TLogFont f;
      // One 48 unit high font, 12 picture pixels times Fine, stands for these numbers. It is
      // already in the recording's units, so SelectFont is told not to scale it.
      f.Height = -Bounded(12 * Fine);
      SelectFont(f, false);
    }
  }
  void SelectPen(TLogPen P) {
    // A pen of width 0 is one device pixel wide whatever the mapping.
    const double w = P.Width <= 0 ? Fine : std::max(Fine, P.Width * ScaleX());
    P.Width = std::min(Bounded(w), kLargestFont);
    FDC.SelectPen(P);
  }
  void SelectFont(TLogFont F, bool Scale = true) {
    if (Scale) {
      // Sizes no page could show are cut to what a page can.
      F.Height = std::clamp(Bounded(F.Height * ScaleY()), -kLargestFont, kLargestFont);
      F.Width = std::clamp(Bounded(F.Width * ScaleX()), 0, kLargestFont);
      if (F.Height == 0) F.Height = -Bounded(12 * Fine);
      // Where y grows upward, the mapping turns the picture over while glyphs stay upright, so the
      // direction of rotation has to be reversed to match.
      if (FlipsY()) {
        F.Escapement = -F.Escapement;
        F.Orientation = -F.Orientation;
      }
    }
    FDC.SelectFont(F);
  }

  void SaveState() {
    // The mapping and the device context are saved together, one entry each. RestoreState relies
    // on both stacks having the same depth.
    FSaved.push_back(FMap);
    FDC.SaveDC();
  }
  void RestoreState(int Level) {
    // A negative level counts back from the latest saved state.
    int back = Level < 0 ? -Level : static_cast<int>(FSaved.size()) - Level + 1;
    // With three states saved, level -1 goes back one and level 1 gives 3 - 1 + 1 = 3, the first
    // one saved. Level 0 gives 4, more than there are, and is ignored like any other level out of
    // range.
    if (back <= 0 || back > static_cast<int>(FSaved.size())) return;
    FMap = FSaved[FSaved.size() - static_cast<size_t>(back)];
    // The restored state and all later ones leave the stack, and the negative count makes the
    // device context drop the same number.
    FSaved.resize(FSaved.size() - static_cast<size_t>(back));
    FDC.RestoreDC(-back);
  }

  // Figures: outside a path they are drawn, inside one they are collected.
  void MoveTo(double X, double Y) {
    FPos = {X, Y};
    // Each move inside a path opens a new figure, to which the following lines are added.
    if (FInPath) FPath.push_back({Out(X, Y)});
    else {
      const TPoint p = Out(X, Y);
      FDC.MoveToEx(p.X, p.Y);
    }
  }
  void LineTo(double X, double Y) {
    FPos = {X, Y};
    const TPoint p = Out(X, Y);
    if (FInPath) {
      if (FPath.empty()) FPath.push_back({p});
      else FPath.back().push_back(p);
    } else {
      FDC.LineTo(p.X, p.Y);
    }
  }
  void Polyline(const std::vector<TPointF>& Pts, bool Closed) {
    if (Pts.empty()) return;
    std::vector<TPoint> out;
    out.reserve(Pts.size());
    for (const TPointF& p : Pts) out.push_back(Out(p.X, p.Y));
    if (FInPath) {
      FPath.push_back(out);
      // A collected figure is closed by repeating its first point, as the path keeps no flag for
      // it.
      if (Closed) FPath.back().push_back(out.front());
      return;
    }
    if (Closed) FDC.Polygon(out.data(), static_cast<int>(out.size()));
    else FDC.Polyline(out.data(), static_cast<int>(out.size()));
  }
  // Several closed figures filled as one, so that inner figures cut holes: the figures are
  // joined through their first points, whose connecting edges cancel each other out.
  void PolyPolygon(const std::vector<std::vector<TPoint>>& Figures) {
    // Figures a0 a1 a2 and b0 b1 b2 become a0 a1 a2 a0 b0 b0 b1 b2 b0 a0. The edge from a0 to b0
    // is walked once each way and so encloses no area.
    std::vector<TPoint> joined;
    for (const auto& f : Figures) {
      if (f.empty()) continue;
      if (!joined.empty()) joined.push_back(f.front());
      joined.insert(joined.end(), f.begin(), f.end());
      joined.push_back(f.front());
      if (&f != &Figures.front() && !Figures.front().empty()) joined.push_back(Figures.front().front());
    }
    if (joined.size() < 3) return;
    // The interior without the outline (the connecting edges must not show), then each
    // figure's outline.
    const TLogPen pen = FDC.CurrentPen();
    FDC.SelectPen({PS_NULL, 1, 0});
    FDC.Polygon(joined.data(), static_cast<int>(joined.size()));
    FDC.SelectPen(pen);
    // With an empty pen the fill was all there is to draw. FillPath depends on this when it fills
    // without stroking.
    if ((pen.Style & PS_STYLE_MASK) == PS_NULL) return;
    for (const auto& f : Figures) {
      if (f.size() < 2) continue;
      std::vector<TPoint> closed = f;
      closed.push_back(f.front());
      FDC.Polyline(closed.data(), static_cast<int>(closed.size()));
    }
  }
  // Adds 16 chords for one cubic curve. P0 is not added, because it already ends Into. The points
  // are taken by value since the caller passes the last element of Into as P0, and push_back may
  // move the storage.
  static void Bezier(std::vector<TPointF>& Into, TPointF P0, TPointF P1, TPointF P2, TPointF P3) {
    constexpr int kSteps = 16;
    for (int i = 1; i <= kSteps; ++i) {
      // The last step has t = 1 and u = 0, which gives exactly P3, so the next curve joins without
      // a gap.
      const double t = static_cast<double>(i) / kSteps, u = 1 - t;
      Into.push_back({u * u * u * P0.X + 3 * u * u * t * P1.X + 3 * u * t * t * P2.X + t * t * t * P3.X,
                      u * u * u * P0.Y + 3 * u * u * t * P1.Y + 3 * u * t * t * P2.Y + t * t * t * P3.Y});
    }
  }
  void PolyBezier(const std::vector<TPointF>& Pts, bool FromCurrent) {
    std::vector<TPointF> flat;
    size_t i = 0;
    TPointF start = FPos;
    if (!FromCurrent) {
      if (Pts.empty()) return;
      start = Pts[0];
      i = 1;
    }
    flat.push_back(start);
    // Each curve uses the end of the one before and three new points: four points make one curve,
    // seven make two. One or two points left over at the end are ignored.
    for (; i + 2 < Pts.size(); i += 3) Bezier(flat, flat.back(), Pts[i], Pts[i + 1], Pts[i + 2]);
    if (FromCurrent) {
      // Point 0 is the current position itself and is skipped. LineTo extends an open path or
      // draws, and moves the current position along.
      for (size_t k = 1; k < flat.size(); ++k) LineTo(flat[k].X, flat[k].Y);
      return;
    }
    Polyline(flat, false);
    FPos = flat.back();
  }
  // Paints the collected figures and then empties the path. The pen and brush are exchanged only
  // for the duration, so the file's own selection is in force again afterwards.
  void FillPath(bool Fill, bool Stroke) {
    if (FPath.empty()) return;
    const TLogPen pen = FDC.CurrentPen();
    const TLogBrush brush = FDC.CurrentBrush();
    if (!Fill) FDC.SelectBrush({BS_NULL, 0, 0, nullptr});
    if (!Stroke) FDC.SelectPen({PS_NULL, 1, 0});
    if (Fill) {
      PolyPolygon(FPath);
    } else {
      // Stroking alone draws each figure as it was collected; one that was not closed stays open.
      for (const auto& f : FPath)
        if (f.size() >= 2) FDC.Polyline(f.data(), static_cast<int>(f.size()));
    }
    FDC.SelectPen(pen);
    FDC.SelectBrush(brush);
    FPath.clear();
  }

  void Text(double X, double Y, const String& Utf8, UINT Options, const std::optional<TRect>& Clip,
            const std::vector<int>& LogicalDx) {
    const TPoint p = Out(X, Y);
    std::vector<int> dx;
    if (!LogicalDx.empty()) {
      const double s = ScaleX();
      // Advances go through the x scale like any other length along the line, since ExtTextOut
      // expects them in the recording's units.
      for (int d : LogicalDx) dx.push_back(Bounded(d * s));
      // One advance per code point of the text.
      dx.resize(static_cast<size_t>(Utf8CodePointCount(Utf8)), dx.empty() ? 0 : dx.back());
    }
    FDC.ExtTextOut(p.X, p.Y, Options, Clip ? &*Clip : nullptr, Utf8, dx.empty() ? nullptr : dx.data());
  }
  static int Utf8CodePointCount(const String& S) {
    int n = 0;
    for (unsigned char c : S)
      if ((c & 0xC0) != 0x80) ++n;
    return n;
  }

  // A device-independent bitmap (header, colours, pixels) as a picture.
  static std::unique_ptr<TBitmap> Dib(const std::uint8_t* Info, size_t InfoSize, const std::uint8_t* Bits,
                                      size_t BitsSize) {
    // Twelve bytes is the size of the smallest bitmap header. A null result means there is no
    // usable picture, which StretchBitmap and the record loops take as nothing to draw.
    if (InfoSize < 12 || Bits == nullptr || BitsSize == 0) return nullptr;
    // Puts the 14-byte file header in front, so that the ordinary bitmap loader can read the data.
    // A 40-byte header with 12 bytes of pixels gives a 66-byte file whose pixels start at offset
    // 54.
    std::vector<std::uint8_t> file(14 + InfoSize + BitsSize);
    const std::uint32_t total = static_cast<std::uint32_t>(file.size());
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + InfoSize);
    file[0] = 'B';
    file[1] = 'M';
    for (int i = 0; i < 4; ++i) {
      file[2 + i] = static_cast<std::uint8_t>(total >> (8 * i));
      file[10 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
    }
    std::memcpy(file.data() + 14, Info, InfoSize);
    std::memcpy(file.data() + 14 + InfoSize, Bits, BitsSize);
    auto bmp = std::make_unique<TBitmap>();
    // A bitmap that cannot be read costs only its own record: the rest of the metafile is still
    // played.
    try {
      bmp->LoadFromBytes(file.data(), file.size());
    } catch (const Exception&) {
      return nullptr;
    }
    return bmp;
  }
  // The size of a packed DIB's header with its colour table.
  static size_t DibInfoSize(const TBytesReader& R, size_t At) {
    const std::uint32_t size = R.U32(At);
    if (size == 12) {  // the old core header: 3-byte colours
      const int bits = R.U16(At + 10);
      return 12 + (bits <= 8 ? (size_t{1} << bits) * 3 : 0);
    }
    const int bits = R.U16(At + 14);
    const std::uint32_t compression = R.U32(At + 16);
    std::uint32_t used = R.U32(At + 32);
    // A count of 0 stands for the full table: 8 bits per pixel give 256 entries of 4 bytes, so a
    // 40-byte header makes 1064 in all. Deeper formats with a count of 0 have no table.
    if (used == 0 && bits <= 8) used = 1u << bits;
    size_t n = size + static_cast<size_t>(used) * 4;
    if (size == 40 && compression == 3) n += 12;  // BI_BITFIELDS masks
    return n;
  }
  void StretchBitmap(TBitmap* Bmp, double X, double Y, double W, double H, int SX, int SY, int SW, int SH,
                     DWORD Rop) {
    if (Bmp == nullptr || Bmp->Width() == 0 || Bmp->Height() == 0) return;
    // Negative sizes are put in order here, so such a picture lands in the right place but is not
    // mirrored.
    const TRect d = OutRect(X, Y, X + W, Y + H);
    if (d.Right <= d.Left || d.Bottom <= d.Top) return;
    // Source rows count from the picture's top (a bottom-up DIB was turned on loading); the
    // source rectangle is kept inside the bitmap.
    SX = std::clamp(SX, 0, Bmp->Width());
    SY = std::clamp(SY, 0, Bmp->Height());
    // Depends on SX being limited already: in a 100 pixel wide bitmap, SX 80 and SW 50 leave 20.
    // The destination is not reduced with it, so what remains is stretched over the whole target.
    SW = std::clamp(SW, 0, Bmp->Width() - SX);
    SH = std::clamp(SH, 0, Bmp->Height() - SY);
    if (SW == 0 || SH == 0) return;
    FDC.StretchBlt(d.Left, d.Top, d.Right - d.Left, d.Bottom - d.Top, Bmp->Handle(), SX, SY, SW, SH,
                   Rop == 0 ? SRCCOPY : Rop);
  }

  void PlayWmfRecords(size_t At, size_t End);
  void PlayEmfRecords(size_t At, size_t End);
};

// ---------------- the 16-bit format ----------------

String WmfText(const TBytesReader& R, size_t At, size_t Count, Byte Charset) {
  if (!R.Has(At, Count)) throw EInvalidGraphic("The metafile is damaged");
  std::string_view bytes(reinterpret_cast<const char*>(R.Data + At), Count);
  // Chinese fonts write their text in the GBK code page; plain ASCII reads the same in both.
  if (Charset == GB2312_CHARSET || Charset == DEFAULT_CHARSET || Charset == 136 /* Big5 read as GBK */)
    return GbkToUtf8(bytes);
  String out;
  for (unsigned char c : bytes) {
    if (c < 0x80) out += static_cast<char>(c);
    else {  // Western code page: the Latin-1 range as it stands
      // A code from 0x80 to 0xFF takes two bytes in UTF-8: 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void TPlayer::PlayPlaceable(int& Width, int& Height) {
  // The 22-byte header: key, handle, bounding box, units per inch, reserved, checksum.
  const int left = FR.I16(6), top = FR.I16(8), right = FR.I16(10), bottom = FR.I16(12);
  int inch = FR.U16(14);
  if (inch == 0) inch = 1440;
  if (right == left || bottom == top) throw EInvalidGraphic("The metafile has no size");
  // The box is in units of which inch make one inch, and the picture has 96 pixels per inch: a box
  // of 2880 with 1440 units per inch gives 192 pixels.
  Width = Bounded(std::abs(right - left) * 96.0 / inch);
  Height = Bounded(std::abs(bottom - top) * 96.0 / inch);
  // Played as the system plays a placeable file: the window is the bounding box until the
  // file sets its own, the viewport the picture.
  FMap.MapMode = 8;
  FMap.WindowOrg = {static_cast<double>(left), static_cast<double>(top)};
  // The signs are kept, unlike for the picture size: a box whose bottom is less than its top gives
  // a negative extent, which turns the y axis.
  FMap.WindowExt = {static_cast<double>(right - left), static_cast<double>(bottom - top)};
  FMap.ViewportExt = {Width * Fine, Height * Fine};
  // For the metric modes: one inch, 25.4 mm, comes to 96 * Fine = 384 units of the recording.
  FUnitsPerMmX = FUnitsPerMmY = 96 / 25.4 * Fine;
  // The metafile header that follows: type, header size in words, version, file size in
  // words, object count, largest record, no parameters.
  const size_t header = 22;
  // The first record is found through the size the header gives, counted in 16-bit words: 9 words
  // put it at 22 + 18 = 40.
  const size_t headerWords = FR.U16(header + 2);
  if (headerWords < 9) throw EInvalidGraphic("The metafile is damaged");
  const std::uint32_t objects = FR.U16(header + 10);
  FObjects.reserve(objects);
  PlayWmfRecords(header + headerWords * 2, FR.Size);
}

// Runs until the end record or the end of the data. Rectangles, positions and extents are stored
// with their parameters in reverse order, y before x and the last argument first, while point
// lists keep x before y.
void TPlayer::PlayWmfRecords(size_t At, size_t End) {
  Byte charset = DEFAULT_CHARSET;
  std::vector<Byte> fontCharsets;  // by object index, for text decoding
  while (At + 6 <= End) {
    const std::uint32_t words = FR.U32(At);
    const std::uint16_t fn = FR.U16(At + 4);
    // The size includes the six header bytes, so anything below 3 words is wrong, and 0 would keep
    // the loop on the same record for ever.
    if (words < 3 || !FR.Has(At, static_cast<size_t>(words) * 2)) throw EInvalidGraphic("The metafile is damaged");
    const size_t p = At + 6;  // the parameters
    auto param = [&](int i) { return static_cast<double>(FR.I16(p + static_cast<size_t>(i) * 2)); };
    auto points = [&](size_t from, int count) {
      std::vector<TPointF> pts;
      for (int i = 0; i < count; ++i)
        pts.push_back({static_cast<double>(FR.I16(from + static_cast<size_t>(i) * 4)),
                       static_cast<double>(FR.I16(from + static_cast<size_t>(i) * 4 + 2))});
      return pts;
    };
    switch (fn) {
      case 0x0000: return;  // end of file
      case 0x020B: FMap.WindowOrg = {param(1), param(0)}; break;
      case 0x020C:
        FMap.WindowExt = {param(1) == 0 ? 1 : param(1), param(0) == 0 ? 1 : param(0)};
        break;
      case 0x0201: FDC.SetBkColor(FR.U32(p) & 0xFFFFFF); break;
      case 0x0209: FDC.SetTextColor(FR.U32(p) & 0xFFFFFF); break;
      case 0x0102: FDC.SetBkMode(FR.U16(p)); break;
      case 0x0106: FDC.SetPolyFillMode(FR.U16(p)); break;
      case 0x012E: FDC.SetTextAlign(FR.U16(p)); break;
      case 0x0104: FDC.SetROP2(FR.U16(p)); break;
      case 0x001E: SaveState(); break;
      case 0x0127: RestoreState(FR.I16(p)); break;
      case 0x02FA: {
        TGdiObject o;
        o.Kind = TGdiObject::okPen;
        o.Pen = {FR.U16(p), FR.I16(p + 2), FR.U32(p + 6) & 0xFFFFFF};
        AddObject(o, std::nullopt);
        break;
      }
      case 0x02FC: {
        TGdiObject o;
        o.Kind = TGdiObject::okBrush;
        // The fields are style at 0, colour at 2 and hatch at 6. The styles above BS_HATCHED need
        // a pattern, which this record does not bring, so they become solid.
        o.Brush = {FR.U16(p), FR.U32(p + 2) & 0xFFFFFF, FR.U16(p + 6), nullptr};
        if (o.Brush.Style > BS_HATCHED) o.Brush.Style = BS_SOLID;
        AddObject(o, std::nullopt);
        break;
      }
      case 0x02FB: {
        TGdiObject o;
        o.Kind = TGdiObject::okFont;
        TLogFont& f = o.Font;
        f.Height = FR.I16(p);
        f.Width = FR.I16(p + 2);
        f.Escapement = FR.I16(p + 4);
        f.Orientation = FR.I16(p + 6);
        f.Weight = FR.I16(p + 8);
        f.Italic = FR.U8(p + 10) != 0;
        f.Underline = FR.U8(p + 11) != 0;
        f.StrikeOut = FR.U8(p + 12) != 0;
        f.CharSet = FR.U8(p + 13);
        f.PitchAndFamily = FR.U8(p + 17);
        const size_t faceAt = p + 18, faceEnd = At + static_cast<size_t>(words) * 2;
        std::string face;
        // The name ends at a zero byte, after 32 bytes or with the record, whichever comes first,
        // as the record may be cut short after the name.
        for (size_t i = faceAt; i < faceEnd && i < faceAt + 32 && FR.U8(i) != 0; ++i)
          face += static_cast<char>(FR.U8(i));
        f.FaceName = GbkToUtf8(face);
        AddObject(o, std::nullopt);
        break;
      }
      case 0x00F7:  // palette
      case 0x0142:  // pattern brush from a DIB
      case 0x01F9:  // pattern brush
      case 0x06FF: {  // region
        TGdiObject o;
        // Palettes and regions are stored although they draw nothing: leaving them out would give
        // later objects lower numbers than the file uses for them. Pattern brushes are replaced by
        // a mid grey.
        o.Kind = fn == 0x0142 || fn == 0x01F9 ? TGdiObject::okBrush : TGdiObject::okOther;
        if (o.Kind == TGdiObject::okBrush) o.Brush = SolidBrush(0x808080);
        AddObject(o, std::nullopt);
        break;
      }
      case 0x012D: {
        const std::uint32_t i = FR.U16(p);
        Select(i);
        // Text bytes are decoded by the character set of the font chosen last, so it is remembered
        // here for the two text records.
        if (i < FObjects.size() && FObjects[i].Kind == TGdiObject::okFont) charset = FObjects[i].Font.CharSet;
        break;
      }
      case 0x01F0: {
        const std::uint32_t i = FR.U16(p);
        // Frees the slot for the next object created. What is selected in the device context stays
        // selected.
        if (i < FObjects.size()) FObjects[i] = TGdiObject();
        break;
      }
      case 0x0214: MoveTo(param(1), param(0)); break;
      case 0x0213: LineTo(param(1), param(0)); break;
      case 0x0325:
      case 0x0324: Polyline(points(p + 2, FR.I16(p)), fn == 0x0324); break;
      case 0x0538: {
        const int n = FR.U16(p);
        std::vector<std::vector<TPoint>> figures;
        // All the counts come first, then all the points. With counts 4 and 3 the points start at
        // p + 6, and the second figure's at p + 6 + 16.
        size_t at = p + 2 + static_cast<size_t>(n) * 2;
        for (int i = 0; i < n; ++i) {
          const int count = FR.U16(p + 2 + static_cast<size_t>(i) * 2);
          std::vector<TPoint> f;
          for (const TPointF& q : points(at, count)) f.push_back(Out(q.X, q.Y));
          figures.push_back(std::move(f));
          at += static_cast<size_t>(count) * 4;
        }
        PolyPolygon(figures);
        break;
      }
      case 0x041B:
      case 0x0418: {
        // Stored as bottom, right, top, left, hence the falling parameter numbers.
        const TRect r = OutRect(param(3), param(2), param(1), param(0));
        if (fn == 0x041B) FDC.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
        else FDC.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        break;
      }
      case 0x061C: {
        const TRect r = OutRect(param(5), param(4), param(3), param(2));
        FDC.RoundRect(r.Left, r.Top, r.Right, r.Bottom, Bounded(param(1) * ScaleX()),
                      Bounded(param(0) * ScaleY()));
        break;
      }
      case 0x0817:
      case 0x081A:
      case 0x0830: {
        const TRect r = OutRect(param(7), param(6), param(5), param(4));
        const TPoint s = Out(param(3), param(2)), e = Out(param(1), param(0));
        if (fn == 0x0817) FDC.Arc(r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y);
        else if (fn == 0x081A) FDC.Pie(r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y);
        else FDC.Chord(r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y);
        break;
      }
      case 0x0521: {
        const size_t count = FR.U16(p);
        // The text is padded to an even length: 5 characters take 6 bytes, so y is at p + 8 and x
        // at p + 10.
        const size_t after = p + 2 + ((count + 1) & ~size_t{1});
        Text(FR.I16(after + 2), FR.I16(after), WmfText(FR, p + 2, count, charset), 0, std::nullopt, {});
        break;
      }
      case 0x0A32: {
        const double y = FR.I16(p), x = FR.I16(p + 2);
        const size_t count = FR.U16(p + 4);
        const UINT options = FR.U16(p + 6);
        size_t at = p + 8;
        std::optional<TRect> clip;
        // The rectangle is in the record only when one of these options is set. Without the step
        // of 8 bytes the text would be read from the wrong place.
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
          clip = OutRect(FR.I16(at), FR.I16(at + 2), FR.I16(at + 4), FR.I16(at + 6));
          at += 8;
        }
        const String text = WmfText(FR, at, count, charset);
        at += (count + 1) & ~size_t{1};
        std::vector<int> dx;
        const size_t recordEnd = At + static_cast<size_t>(words) * 2;
        // Advances are given per byte; a double-byte character's two add up to its one.
        if (at + count * 2 <= recordEnd) {
          std::vector<int> perByte;
          for (size_t i = 0; i < count; ++i) perByte.push_back(FR.I16(at + i * 2));
          // By now at has moved on to the advances, so the start of the text is found by stepping
          // back over its padded length.
          const std::string_view raw(reinterpret_cast<const char*>(FR.Data + at - ((count + 1) & ~size_t{1})), count);
          for (size_t i = 0; i < raw.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(raw[i]);
            if (c >= 0x81 && c <= 0xFE && i + 1 < raw.size() && charset != ANSI_CHARSET) {
              // Advances 7 and 7 for the two bytes of one character become a single 14, which
              // keeps one entry per code point, as Text needs it.
              dx.push_back(perByte[i] + perByte[i + 1]);
              ++i;
            } else {
              dx.push_back(perByte[i]);
            }
          }
        }
        Text(x, y, text, options, clip, dx);
        break;
      }
      case 0x0940:    // DIB bit block transfer
      case 0x0B41:    // DIB stretch block transfer
      case 0x0F43: {  // stretched DIB
        const DWORD rop = FR.U32(p);
        size_t q = p + 4;
        if (fn == 0x0F43) q += 2;  // colour usage
        // The words in the file's order: a plain transfer gives the source corner, then one
        // size and the destination corner; a stretch gives the source size first and a size
        // of its own for the destination.
        const bool stretch = fn != 0x0940;
        int w[8] = {};
        const int count = stretch ? 8 : 6;
        for (int i = 0; i < count; ++i) w[i] = FR.I16(q + static_cast<size_t>(i) * 2);
        q += static_cast<size_t>(count) * 2;
        // From dest on, both layouts read height, width, y, x. A plain transfer has only one size,
        // so its source size is taken from there as well.
        const int* dest = stretch ? w + 4 : w + 2;  // height, width, y, x
        const int sh = stretch ? w[0] : dest[0], sw = stretch ? w[1] : dest[1];
        const int sy = stretch ? w[2] : w[0], sx = stretch ? w[3] : w[1];
        const double dh = dest[0], dw = dest[1], dy = dest[2], dxp = dest[3];
        const size_t recordEnd = At + static_cast<size_t>(words) * 2;
        if (q + 12 > recordEnd) {  // no bitmap: a fill with the brush
          const TRect r = OutRect(dxp, dy, dxp + dw, dy + dh);
          FDC.PatBlt(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, rop);
          break;
        }
        const size_t info = DibInfoSize(FR, q);
        // The colour count comes from the file, so the computed header size may reach past the
        // record. Checking it first also keeps the pixel size in the next line from wrapping
        // round.
        if (q + info > recordEnd) throw EInvalidGraphic("The metafile is damaged");
        auto bmp = Dib(FR.Data + q, info, FR.Data + q + info, recordEnd - q - info);
        if (bmp) {
          // Rows of a DIB's source rectangle count from its bottom.
          const int top = bmp->Height() - sy - sh;
          // Turned to count from the top: height 100 with sy 10 and sh 30 starts at row 60.
          StretchBitmap(bmp.get(), dxp, dy, dw, dh, sx, std::max(0, top), sw, sh, rop);
        }
        break;
      }
      case 0x0416: {
        const TRect r = OutRect(param(3), param(2), param(1), param(0));
        FDC.IntersectClipRect(r.Left, r.Top, r.Right, r.Bottom);
        break;
      }
      case 0x0415: {
        const TRect r = OutRect(param(3), param(2), param(1), param(0));
        FDC.ExcludeClipRect(r.Left, r.Top, r.Right, r.Bottom);
        break;
      }
      default: break;
    }
    At += static_cast<size_t>(words) * 2;
  }
}

// ---------------- the enhanced format ----------------

void TPlayer::PlayEnhanced(int& Width, int& Height) {
  // The header: bounds (device pixels), frame (0.01 mm), signature, version, size, record
  // count, handle count, ..., the reference device in pixels and in millimetres.
  const double frameL = FR.I32(24), frameT = FR.I32(28), frameR = FR.I32(32), frameB = FR.I32(36);
  const int devW = FR.I32(72), devH = FR.I32(76), mmW = FR.I32(80), mmH = FR.I32(84);
  // The millimetres are divisors just below, and the pixels must be positive for the scales to
  // make sense.
  if (devW <= 0 || devH <= 0 || mmW <= 0 || mmH <= 0) throw EInvalidGraphic("The metafile is damaged");
  FUnitsPerMmX = static_cast<double>(devW) / mmW;
  FUnitsPerMmY = static_cast<double>(devH) / mmH;
  double fw = frameR - frameL, fh = frameB - frameT;  // 0.01 mm
  double frameX = frameL / 100.0 * FUnitsPerMmX, frameY = frameT / 100.0 * FUnitsPerMmY;
  double frameW = fw / 100.0 * FUnitsPerMmX, frameH = fh / 100.0 * FUnitsPerMmY;
  if (fw <= 0 || fh <= 0) {
    // No frame: the bounds of what is drawn.
    const double bl = FR.I32(8), bt = FR.I32(12), br = FR.I32(16), bb = FR.I32(20);
    frameX = bl;
    frameY = bt;
    // The bounds include their last pixel, so 0 to 99 is 100 wide. The size is then turned back
    // into 0.01 mm, so that the picture size below is found the same way in both cases.
    frameW = br - bl + 1;
    frameH = bb - bt + 1;
    fw = frameW / FUnitsPerMmX * 100;
    fh = frameH / FUnitsPerMmY * 100;
  }
  if (frameW <= 0 || frameH <= 0) throw EInvalidGraphic("The metafile has no size");
  // An inch has 2540 units of 0.01 mm. At least one pixel is kept, so that a very thin picture
  // does not lose its scale.
  Width = std::max(1, Bounded(fw * 96.0 / 2540));
  Height = std::max(1, Bounded(fh * 96.0 / 2540));
  FOutX = frameX;
  FOutY = frameY;
  // Example: 1000 pixels on 250 mm are 4 per mm. A frame of 2540 units is then 101.6 device pixels
  // and 96 picture pixels wide, and the scale is 96 * 4 / 101.6, about 3.78.
  FOutScaleX = Width * Fine / frameW;
  FOutScaleY = Height * Fine / frameH;
  // The header is itself the first record, so its size field leads to the second one.
  const std::uint32_t headerSize = FR.U32(4);
  PlayEmfRecords(headerSize, FR.Size);
}

void TPlayer::PlayEmfRecords(size_t At, size_t End) {
  while (At + 8 <= End) {
    const std::uint32_t type = FR.U32(At), size = FR.U32(At + 4);
    // Sizes are in bytes here and include the 8 bytes of type and size. The lower limit also
    // guarantees that the loop moves on.
    if (size < 8 || (size & 3) != 0 || !FR.Has(At, size)) throw EInvalidGraphic("The metafile is damaged");
    const size_t p = At + 8;
    // Points of 32-bit or (Small) 16-bit coordinates.
    auto points = [&](size_t from, std::uint32_t count, bool Small) {
      const size_t step = Small ? 4 : 8, half = step / 2;
      // Checked before the loop, so that a false count is refused at once instead of filling a
      // vector until the data runs out.
      if (!FR.Has(from, static_cast<size_t>(count) * step)) throw EInvalidGraphic("The metafile is damaged");
      auto coordinate = [&](size_t at) { return Small ? static_cast<double>(FR.I16(at)) : FR.I32(at); };
      std::vector<TPointF> v;
      for (std::uint32_t i = 0; i < count; ++i) v.push_back({coordinate(from + i * step), coordinate(from + i * step + half)});
      return v;
    };
    auto pts32 = [&](size_t from, std::uint32_t count) { return points(from, count, false); };
    auto pts16 = [&](size_t from, std::uint32_t count) { return points(from, count, true); };
    auto rectAt = [&](size_t from) {
      return OutRect(FR.I32(from), FR.I32(from + 4), FR.I32(from + 8), FR.I32(from + 12));
    };
    switch (type) {
      case 14: return;  // end of file
      // An extent of 0 is replaced by 1, since it is the divisor in ToDevice.
      case 9: FMap.WindowExt = {FR.I32(p) == 0 ? 1.0 : FR.I32(p), FR.I32(p + 4) == 0 ? 1.0 : FR.I32(p + 4)}; break;
      case 10: FMap.WindowOrg = {static_cast<double>(FR.I32(p)), static_cast<double>(FR.I32(p + 4))}; break;
      case 11:
        FMap.ViewportExt = {FR.I32(p) == 0 ? 1.0 : FR.I32(p), FR.I32(p + 4) == 0 ? 1.0 : FR.I32(p + 4)};
        break;
      case 12: FMap.ViewportOrg = {static_cast<double>(FR.I32(p)), static_cast<double>(FR.I32(p + 4))}; break;
      case 17: FMap.MapMode = static_cast<int>(FR.U32(p)); break;
      case 18: FDC.SetBkMode(static_cast<int>(FR.U32(p))); break;
      case 19: FDC.SetPolyFillMode(static_cast<int>(FR.U32(p))); break;
      case 20: FDC.SetROP2(static_cast<int>(FR.U32(p))); break;
      case 22: FDC.SetTextAlign(FR.U32(p)); break;
      case 24: FDC.SetTextColor(FR.U32(p) & 0xFFFFFF); break;
      case 25: FDC.SetBkColor(FR.U32(p) & 0xFFFFFF); break;
      case 27: MoveTo(FR.I32(p), FR.I32(p + 4)); break;
      case 54: LineTo(FR.I32(p), FR.I32(p + 4)); break;
      case 33: SaveState(); break;
      case 34: RestoreState(FR.I32(p)); break;
      case 35:
      case 36: {
        const double m11 = FR.F32(p), m12 = FR.F32(p + 4), m21 = FR.F32(p + 8), m22 = FR.F32(p + 12),
                     dx = FR.F32(p + 16), dy = FR.F32(p + 20);
        // Record 35 sets the transform outright, which equals mode 4 of record 36. Mode 1 goes
        // back to the identity and ignores the given numbers.
        const std::uint32_t mode = type == 35 ? 4 : FR.U32(p + 24);
        TMapping& m = FMap;
        if (mode == 1) {
          m.M11 = m.M22 = 1;
          m.M12 = m.M21 = m.Dx = m.Dy = 0;
        } else if (mode == 4) {
          m.M11 = m11, m.M12 = m12, m.M21 = m21, m.M22 = m22, m.Dx = dx, m.Dy = dy;
        } else {
          // Left: the given transform first; right: the current one first.
          const double a[6] = {m11, m12, m21, m22, dx, dy};
          const double b[6] = {m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy};
          const double* x = mode == 2 ? a : b;
          const double* y = mode == 2 ? b : a;
          // The product applies x first and y second. Given a scale of 2 and a current shift of
          // 10, mode 2 takes 5 to 5 * 2 + 10 = 20; the other order takes it to (5 + 10) * 2 = 30.
          m.M11 = x[0] * y[0] + x[1] * y[2];
          m.M12 = x[0] * y[1] + x[1] * y[3];
          m.M21 = x[2] * y[0] + x[3] * y[2];
          m.M22 = x[2] * y[1] + x[3] * y[3];
          m.Dx = x[4] * y[0] + x[5] * y[2] + y[4];
          m.Dy = x[4] * y[1] + x[5] * y[3] + y[5];
        }
        break;
      }
      case 37: Select(FR.U32(p)); break;
      case 40: {
        const std::uint32_t i = FR.U32(p);
        // A number outside the table is ignored, as are later uses of it.
        if (i < FObjects.size()) FObjects[i] = TGdiObject();
        break;
      }
      case 38: {
        TGdiObject o;
        o.Kind = TGdiObject::okPen;
        o.Pen = {static_cast<int>(FR.U32(p + 4)), FR.I32(p + 8), FR.U32(p + 16) & 0xFFFFFF};
        AddObject(o, FR.U32(p));
        break;
      }
      case 95: {  // extended pen: style, width, brush style, colour
        TGdiObject o;
        o.Kind = TGdiObject::okPen;
        const int style = static_cast<int>(FR.U32(p + 20));
        o.Pen = {style, FR.I32(p + 24), FR.U32(p + 32) & 0xFFFFFF};
        // A pen with an empty brush draws nothing, whatever its line style says, so it is turned
        // into the empty pen.
        if (FR.U32(p + 28) == BS_NULL) o.Pen.Style = PS_NULL;
        // A cosmetic pen is one pixel wide.
        if ((style & PS_GEOMETRIC) == 0) o.Pen.Width = 0;
        AddObject(o, FR.U32(p));
        break;
      }
      case 39: {
        TGdiObject o;
        o.Kind = TGdiObject::okBrush;
        o.Brush = {static_cast<int>(FR.U32(p + 4)), FR.U32(p + 8) & 0xFFFFFF, static_cast<int>(FR.U32(p + 12)), nullptr};
        if (o.Brush.Style > BS_HATCHED) o.Brush.Style = BS_SOLID;
        AddObject(o, FR.U32(p));
        break;
      }
      case 93:    // pattern brush
      case 94: {  // DIB pattern brush: drawn as a mid grey, the pattern's nearest plain tone
        TGdiObject o;
        o.Kind = TGdiObject::okBrush;
        o.Brush = SolidBrush(0x808080);
        AddObject(o, FR.U32(p));
        break;
      }
      case 49: {  // palette
        TGdiObject o;
        o.Kind = TGdiObject::okOther;
        AddObject(o, FR.U32(p));
        break;
      }
      case 82: {
        TGdiObject o;
        o.Kind = TGdiObject::okFont;
        TLogFont& f = o.Font;
        const size_t lf = p + 4;
        f.Height = FR.I32(lf);
        f.Width = FR.I32(lf + 4);
        f.Escapement = FR.I32(lf + 8);
        f.Orientation = FR.I32(lf + 12);
        f.Weight = FR.I32(lf + 16);
        // Covers the 8 single-byte fields and the 32 two-byte characters of the face name in one
        // test.
        if (!FR.Has(lf + 20, 8 + 64)) throw EInvalidGraphic("The metafile is damaged");
        f.Italic = FR.U8(lf + 20) != 0;
        f.Underline = FR.U8(lf + 21) != 0;
        f.StrikeOut = FR.U8(lf + 22) != 0;
        f.CharSet = FR.U8(lf + 23);
        f.PitchAndFamily = FR.U8(lf + 27);
        std::u16string face;
        for (size_t i = 0; i < 32; ++i) {
          const char16_t c = FR.U16(lf + 28 + i * 2);
          if (c == 0) break;
          face += c;
        }
        f.FaceName = Utf16ToUtf8(face);
        AddObject(o, FR.U32(p));
        break;
      }
      case 43:
      case 42: {
        const TRect r = rectAt(p);
        if (type == 43) FDC.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
        else FDC.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        break;
      }
      case 44: {
        const TRect r = rectAt(p);
        FDC.RoundRect(r.Left, r.Top, r.Right, r.Bottom, Bounded(FR.I32(p + 16) * ScaleX()),
                      Bounded(FR.I32(p + 20) * ScaleY()));
        break;
      }
      case 45:
      case 46:
      case 47: {
        const TRect r = rectAt(p);
        // The arc's start and end points are mapped like any other point; they only give the
        // direction from the centre and need not lie on the curve.
        const TPoint s = Out(FR.I32(p + 16), FR.I32(p + 20)), e = Out(FR.I32(p + 24), FR.I32(p + 28));
        if (type == 45) FDC.Arc(r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y);
        else if (type == 46) FDC.Chord(r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y);
        else FDC.Pie(r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y);
        break;
      }
      // Polygons, polylines and curves with 32- and 16-bit points: bounds, count, points.
      case 3: Polyline(pts32(p + 20, FR.U32(p + 16)), true); break;
      case 4: Polyline(pts32(p + 20, FR.U32(p + 16)), false); break;
      case 86: Polyline(pts16(p + 20, FR.U32(p + 16)), true); break;
      case 87: Polyline(pts16(p + 20, FR.U32(p + 16)), false); break;
      case 2: PolyBezier(pts32(p + 20, FR.U32(p + 16)), false); break;
      case 85: PolyBezier(pts16(p + 20, FR.U32(p + 16)), false); break;
      case 5: PolyBezier(pts32(p + 20, FR.U32(p + 16)), true); break;
      case 88: PolyBezier(pts16(p + 20, FR.U32(p + 16)), true); break;
      case 6:
      case 89: {
        const auto v = type == 6 ? pts32(p + 20, FR.U32(p + 16)) : pts16(p + 20, FR.U32(p + 16));
        // Continues from the current position, and LineTo leaves that position at the last point,
        // unlike the polyline records above.
        for (const TPointF& q : v) LineTo(q.X, q.Y);
        break;
      }
      case 7:
      case 8:
      case 90:
      case 91: {
        // Several figures: bounds, figure count, point count, the counts, the points.
        const std::uint32_t n = FR.U32(p + 16), total = FR.U32(p + 20);
        if (!FR.Has(p + 24, static_cast<size_t>(n) * 4)) throw EInvalidGraphic("The metafile is damaged");
        const bool small = type >= 90;
        const auto all = small ? pts16(p + 24 + n * 4, total) : pts32(p + 24 + n * 4, total);
        size_t at = 0;
        std::vector<std::vector<TPoint>> figures;
        for (std::uint32_t i = 0; i < n; ++i) {
          const std::uint32_t count = FR.U32(p + 24 + i * 4);
          // The counts of the single figures come from the file apart from the total, so their sum
          // may go beyond the points that were read.
          if (at + count > all.size()) throw EInvalidGraphic("The metafile is damaged");
          std::vector<TPointF> f(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + count));
          at += count;
          const bool closed = type == 8 || type == 91;
          // Open figures are drawn one by one, and inside a path every figure is only collected.
          // Closed figures outside a path are gathered instead, because they must be filled
          // together for inner ones to leave holes.
          if (!closed || FInPath) {
            Polyline(f, closed);
            continue;
          }
          std::vector<TPoint> o;
          for (const TPointF& q : f) o.push_back(Out(q.X, q.Y));
          figures.push_back(std::move(o));
        }
        if (!figures.empty()) PolyPolygon(figures);
        break;
      }
      case 59:
        FInPath = true;
        FPath.clear();
        break;
      // Only the collecting stops. The figures stay in FPath until a fill, stroke, abort or clip
      // record uses or drops them.
      case 60: FInPath = false; break;
      case 61:  // close the figure
        if (!FPath.empty() && !FPath.back().empty()) FPath.back().push_back(FPath.back().front());
        break;
      case 62: FillPath(true, false); break;
      case 63: FillPath(true, true); break;
      case 64: FillPath(false, true); break;
      case 68: FPath.clear(); break;  // abort path
      case 67: FPath.clear(); break;  // clip to path: the picture is drawn unclipped
      case 30:
      case 29: {
        const TRect r = rectAt(p);
        if (type == 30) FDC.IntersectClipRect(r.Left, r.Top, r.Right, r.Bottom);
        else FDC.ExcludeClipRect(r.Left, r.Top, r.Right, r.Bottom);
        break;
      }
      case 83:
      case 84: {
        // Bounds, graphics mode, scales, then the text: reference point, length, offset of
        // the characters, options, rectangle, offset of the advances.
        const size_t t = p + 28;
        const double x = FR.I32(t), y = FR.I32(t + 4);
        const std::uint32_t count = FR.U32(t + 8), offString = FR.U32(t + 12);
        const UINT options = FR.U32(t + 16);
        const std::uint32_t offDx = FR.U32(t + 36);
        String text;
        if (type == 84) {
          std::u16string units;
          // Text and advance offsets count from the start of the record, At, and not from its
          // parameters at p.
          for (std::uint32_t i = 0; i < count; ++i) units += static_cast<char16_t>(FR.U16(At + offString + i * 2));
          text = Utf16ToUtf8(units);
        } else {
          text = WmfText(FR, At + offString, count, DEFAULT_CHARSET);
        }
        std::optional<TRect> clip;
        if (options & (ETO_OPAQUE | ETO_CLIPPED))
          clip = OutRect(FR.I32(t + 20), FR.I32(t + 24), FR.I32(t + 28), FR.I32(t + 32));
        std::vector<int> dx;
        // Advances are optional: with offset 0, or a table that would reach past the data, dx
        // stays empty and Text passes none on.
        if (offDx != 0 && FR.Has(At + offDx, static_cast<size_t>(count) * 4)) {
          // Advances per UTF-16 unit; a surrogate pair's two make one character.
          std::vector<int> perUnit;
          for (std::uint32_t i = 0; i < count; ++i) perUnit.push_back(FR.I32(At + offDx + i * 4));
          for (std::uint32_t i = 0; i < count; ++i) {
            // The 8-bit record has no surrogates, so a plain letter is put in to send every entry
            // down the single-unit branch.
            const char16_t u = type == 84 ? static_cast<char16_t>(FR.U16(At + offString + i * 2)) : u'a';
            if (u >= 0xD800 && u < 0xDC00 && i + 1 < count) {
              // Added as double, since the sum of two file values could overflow an int.
              dx.push_back(Bounded(static_cast<double>(perUnit[i]) + perUnit[i + 1]));
              ++i;
            } else {
              dx.push_back(perUnit[i]);
            }
          }
        }
        Text(x, y, text, options, clip, dx);
        break;
      }
      case 76:
      case 77: {
        // Bit block transfers: bounds, destination, raster operation, source position and
        // transform, background, colour usage, bitmap offsets (a stretch adds the source size).
        const double xd = FR.I32(p + 16), yd = FR.I32(p + 20), wd = FR.I32(p + 24), hd = FR.I32(p + 28);
        const DWORD rop = FR.U32(p + 32);
        const int xs = FR.I32(p + 36), ys = FR.I32(p + 40);
        const std::uint32_t offBmi = FR.U32(p + 76), cbBmi = FR.U32(p + 80), offBits = FR.U32(p + 84),
                            cbBits = FR.U32(p + 88);
        if (cbBmi == 0) {  // no source: a fill with the brush
          const TRect r = OutRect(xd, yd, xd + wd, yd + hd);
          FDC.PatBlt(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, rop);
          break;
        }
        // Header and pixels are found through separate offsets and need not be adjacent, so each
        // range is tested on its own before Dib copies it.
        if (!FR.Has(At + offBmi, cbBmi) || !FR.Has(At + offBits, cbBits)) throw EInvalidGraphic("The metafile is damaged");
        auto bmp = Dib(FR.Data + At + offBmi, cbBmi, FR.Data + At + offBits, cbBits);
        // Record 76 has no source size of its own: the source is as large as the destination.
        const int ws = type == 77 ? FR.I32(p + 92) : static_cast<int>(wd);
        const int hs = type == 77 ? FR.I32(p + 96) : static_cast<int>(hd);
        StretchBitmap(bmp.get(), xd, yd, wd, hd, xs, ys, ws, hs, rop);
        break;
      }
      case 81: {
        // Stretched DIB: bounds, destination, source rectangle, bitmap offsets, usage, raster
        // operation, destination size.
        const double xd = FR.I32(p + 16), yd = FR.I32(p + 20);
        const int xs = FR.I32(p + 24), ys = FR.I32(p + 28), ws = FR.I32(p + 32), hs = FR.I32(p + 36);
        const std::uint32_t offBmi = FR.U32(p + 40), cbBmi = FR.U32(p + 44), offBits = FR.U32(p + 48),
                            cbBits = FR.U32(p + 52);
        const DWORD rop = FR.U32(p + 60);
        const double wd = FR.I32(p + 64), hd = FR.I32(p + 68);
        if (!FR.Has(At + offBmi, cbBmi) || !FR.Has(At + offBits, cbBits)) throw EInvalidGraphic("The metafile is damaged");
        auto bmp = Dib(FR.Data + At + offBmi, cbBmi, FR.Data + At + offBits, cbBits);
        if (bmp) {
          // The source row counts from the bottom of the bitmap and is turned round as in the
          // 16-bit format. Working in double keeps extreme values from overflowing before Bounded
          // cuts them.
          const int top = Bounded(static_cast<double>(bmp->Height()) - ys - hs);
          StretchBitmap(bmp.get(), xd, yd, wd, hd, xs, std::max(0, top), ws, hs, rop);
        }
        break;
      }
      // Unknown types are passed over by their size, so the records after them are still played.
      default: break;
    }
    At += size;
  }
}

}  // namespace

bool IsPlaceableMetafile(const std::uint8_t* Data, size_t Size) {
  const TBytesReader r{Data, Size};
  // The size is tested first because U32 throws on short data, while this question should just be
  // answered with false. The minimum is the 22-byte placeable header and the 18-byte header after
  // it.
  return Size >= 22 + 18 && r.U32(0) == kPlaceableKey;
}

bool IsEnhancedMetafile(const std::uint8_t* Data, size_t Size) {
  const TBytesReader r{Data, Size};
  // 88 bytes cover every fixed header field PlayEnhanced reads, the last being four bytes at
  // offset 84.
  return Size >= 88 && r.U32(0) == 1 && r.U32(40) == kEmfSignature;
}

// Width and Height are returned in picture pixels, while what goes to DC is Fine times larger.
// Damage may only be noticed part of the way through, after operations have reached DC, so a
// caller that must keep its old picture has to play into a fresh recording.
void PlayMetafileBytes(const std::uint8_t* Data, size_t Size, TDeviceContext& DC, int& Width, int& Height,
                       int& Fine) {
  TPlayer player(DC, TBytesReader{Data, Size});
  Fine = static_cast<int>(TPlayer::Fine);
  if (IsPlaceableMetafile(Data, Size)) player.PlayPlaceable(Width, Height);
  else if (IsEnhancedMetafile(Data, Size)) player.PlayEnhanced(Width, Height);
  else throw EInvalidGraphic("The data is not a Windows metafile");
}
