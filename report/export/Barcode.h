// The barcode encoder: turns a text into the bar pattern of one of 23 linear symbologies,
// computes check characters, and draws the pattern (optionally rotated, with its
// human-readable text) into a rectangle of a canvas.
//
// A pattern is a string with one character per bar or space: "0".."3" a space of width
// 1..4, "5".."8" a full-height bar of width 1..4, "A".."D" a bar of width 1..4 and two
// fifths of the height. Width n is Modules[n].
#pragma once

#include <array>
#include <cstdint>

#include "platform/gfx/Geometry.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Properties.h"

class TCanvas;

enum TfrxBarcodeType {
  bcCode_2_5_interleaved,
  bcCode_2_5_industrial,
  bcCode_2_5_matrix,
  bcCode39,
  bcCode39Extended,
  bcCode128A,
  bcCode128B,
  bcCode128C,
  bcCode93,
  bcCode93Extended,
  bcCodeMSI,
  bcCodePostNet,
  bcCodeCodabar,
  bcCodeEAN8,
  bcCodeEAN13,
  bcCodeUPC_A,
  bcCodeUPC_E0,
  bcCodeUPC_E1,
  bcCodeUPC_Supp2,
  bcCodeUPC_Supp5,
  bcCodeEAN128A,
  bcCodeEAN128B,
  bcCodeEAN128C,
};

enum TfrxCheckSumMethod { csmNone, csmModulo10 };

struct TBCdata {
  const char* Name;
  bool Num;
};

// Display name and numeric flag of every symbology, in type order.
extern const std::array<TBCdata, 23> BCdata;

TRAVEL_DECLARE_TYPEINFO(TfrxBarcodeType);
TRAVEL_DECLARE_TYPEINFO(TfrxCheckSumMethod);

class TfrxBarcode : public TComponent {
  TRAVEL_CLASS(TfrxBarcode, TComponent)
public:
  explicit TfrxBarcode(TComponent* AOwner = nullptr);

  // Copies the properties and Left, Top, Height from another barcode; other sources are
  // ignored.
  void Assign(TPersistent* Source) override;

  // The bar pattern of Text; may normalise Text (trimming, padding, check digits).
  String GetPattern();
  // The sum of the widths of the pattern's elements. Text is left as it was: reading the
  // width and then drawing completes the text once.
  int GetWidth();
  // Draws the bars (and with ShowText the human-readable text) into Rect, rotated by
  // Angle. Sets Left, Top and Height in drawing units.
  void DrawBarcode(TCanvas* Canvas, const TRect& Rect, bool ShowText);

  String Text;
  int Modul = 1;
  double Ratio = 2.0;
  TfrxBarcodeType Typ = bcCodeEAN13;
  bool Checksum = false;
  TfrxCheckSumMethod CheckSumMethod = csmModulo10;
  double Angle = 0;
  std::uint32_t Color = 0xFFFFFF;  // spaces and background (TColor)
  std::uint32_t ColorBar = 0;      // bars (TColor)
  int Height = 0;
  int Left = 0;
  int Top = 0;
  // Widths of the elements 1..4 (index 0 unused).
  std::array<std::uint8_t, 5> Modules{};

  // The width and height fraction of one pattern character; raises "<class>: internal Error"
  // for a character that is none.
  struct TElement {
    int Width;
    bool Bar;
    bool Half;
  };
  TElement Element(char c) const;

  static String CheckSumModulo10(const String& T);
  static String CheckSumSupplement(const String& T);
  // Runs of width digits, alternating bar and space, to pattern characters.
  static String ConvertWidthDigits(const String& widths);

private:
  void MakeModules();
  String ApplyCheckSum(const String& T) const;
  String PadWithZeros(int N) const;
  void CheckCondition(bool Ok, const String& Message) const;

  String Code_2_5_interleaved();
  String Code_2_5_industrial();
  String Code_2_5_matrix();
  String Code_39();
  String Code_39Extended();
  String Code_128();
  String Code_93();
  String Code_93Extended();
  String Code_MSI();
  String Code_PostNet();
  String Code_Codabar();
  String Code_EAN8();
  String Code_EAN13();
  String Code_UPC_A();
  String Code_UPC_E(bool E1);
  String Code_Supp5();
  String Code_Supp2();
  String Code_39Of(const String& data);

  void DrawBars(TCanvas* Canvas, const String& Pattern, int W);
  void DrawBarText(TCanvas* Canvas, int W);
  void DrawOneText(TCanvas* Canvas, int X, int From, int To, const String& Piece);

  // The drawing's size in units and the mapping of units onto the target rectangle.
  struct TMapping {
    TRect Target;
    int DW = 0, DH = 0;
    double Kx = 1, Ky = 1;
    TPoint Map(double x, double y) const;
  } FMap;
};
