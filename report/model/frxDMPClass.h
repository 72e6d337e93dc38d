// Objects of reports for character printers: texts and lines snapped to a grid of
// character cells (9.6 report pixels wide, 17 high), in a fixed monospaced font, with the
// printer's font attributes stored beside each object.
#pragma once

#include "report/model/frxPages.h"
#include "report/model/frxViews.h"

enum TfrxDMPFontStyle {
  fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript, fsxCondensed, fsxWide, fsx12cpi, fsx15cpi
};
using TfrxDMPFontStyles = TSet<TfrxDMPFontStyle, 9>;
TRAVEL_DECLARE_TYPEINFO(TfrxDMPFontStyle);
TRAVEL_DECLARE_TYPEINFO(TfrxDMPFontStyles);

// One character cell.
inline constexpr double frxDMPCharWidth = 9.6;
inline constexpr double frxDMPCharHeight = 17;

// "Courier New" 12 pt with bold, italic and underline from Style; the font's change
// notification is detached so that later changes do not turn ParentFont off.
void frxDMPResetFont(TFont* Font, TfrxDMPFontStyles Style);

class TfrxDMPMemoView : public TfrxCustomMemoView {
  TRAVEL_CLASS(TfrxDMPMemoView, TfrxCustomMemoView)
public:
  explicit TfrxDMPMemoView(TComponent* AOwner);
  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  void SetWidth(double Value) override;
  void SetHeight(double Value) override;
  void SetParentFont(bool Value) override;
  String Diff(TfrxComponent* Template) override;
  String GetDescription() override;
  void PaintFrame() override;
  double CalcHeight() override;
  double CalcWidth() override;
  TfrxDMPFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TfrxDMPFontStyles Value);

private:
  TfrxDMPFontStyles FFontStyle;
};

class TfrxDMPLineView : public TfrxCustomLineView {
  TRAVEL_CLASS(TfrxDMPLineView, TfrxCustomLineView)
public:
  explicit TfrxDMPLineView(TComponent* AOwner);
  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  void SetParentFont(bool Value) override;
  String Diff(TfrxComponent* Template) override;
  String GetDescription() override;
  TfrxDMPFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TfrxDMPFontStyles Value);

private:
  TfrxDMPFontStyles FFontStyle;
};

// A page laid out in character cells: its paper is a whole number of cells and rows, and
// its FontStyle is the printer font of every object that follows the page font.
class TfrxDMPPage : public TfrxReportPage {
  TRAVEL_CLASS(TfrxDMPPage, TfrxReportPage)
public:
  explicit TfrxDMPPage(TComponent* AOwner);
  void SetPaperWidth(double Value) override;
  void SetPaperHeight(double Value) override;
  void SetPaperSize(int Value) override;
  // Margins of one cell left and right and one row top and bottom; the paper cut down to
  // whole cells and rows.
  void ResetToDefaults() override;
  TfrxDMPFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TfrxDMPFontStyles Value);

private:
  TfrxDMPFontStyles FFontStyle;
};
