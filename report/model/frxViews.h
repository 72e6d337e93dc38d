// Views: the report objects that occupy a rectangle and paint themselves. The view base
// with its frame, fill and drop shadow; the stretchable base; the memo views (text with
// bracketed expressions, display formats, highlighting, stretching and splitting); and
// the shape, line and picture views.
//
// Painting contract: Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY) maps the report pixel
// (x, y) to the device point (Round(x * ScaleX + OffsetX), Round(y * ScaleY + OffsetY)).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "report/model/frxClass.h"

class TPicture;
class TStringList;
class TfrxDrawText;
class TfrxStyleItem;

enum TfrxAlign { baNone, baLeft, baRight, baCenter, baWidth, baBottom };
enum TfrxShiftMode { smDontShift, smAlways, smWhenOverlapped };
enum TfrxStretchMode { smDontStretch, smActualHeight, smMaxHeight };
enum TfrxHAlign : int { haLeft, haRight, haCenter, haBlock };
enum TfrxVAlign : int { vaTop, vaBottom, vaCenter };
enum TfrxFormatKind { fkText, fkNumeric, fkDateTime, fkBoolean };
enum TfrxShapeKind { skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2 };
TRAVEL_DECLARE_TYPEINFO(TfrxAlign);
TRAVEL_DECLARE_TYPEINFO(TfrxShiftMode);
TRAVEL_DECLARE_TYPEINFO(TfrxStretchMode);
TRAVEL_DECLARE_TYPEINFO(TfrxHAlign);
TRAVEL_DECLARE_TYPEINFO(TfrxVAlign);
TRAVEL_DECLARE_TYPEINFO(TfrxFormatKind);
TRAVEL_DECLARE_TYPEINFO(TfrxShapeKind);
// The brush style is published only by report objects.
TRAVEL_DECLARE_TYPEINFO(TBrushStyle);

// The base of every visual report object.
class TfrxView : public TfrxReportComponent {
  TRAVEL_CLASS(TfrxView, TfrxReportComponent)
public:
  explicit TfrxView(TComponent* AOwner);
  ~TfrxView() override;

  void Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  // Stores canvas, scales and offsets and computes the device rectangle.
  virtual void PrepareDraw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY);
  virtual void PaintFill();
  virtual void PaintFrame();
  // A line W device pixels thick, drawn as W parallel one-pixel lines.
  void DrawLineOfWidth(int AX, int AY, int AX1, int AY1, int W);

  void BeforePrint() override;
  void GetData() override;
  void AfterPrint() override;
  String Diff(TfrxComponent* Template) override;
  // A data set is bound and DataField is not empty.
  bool IsDataField() const;

  TfrxAlign Align() const { return FAlign; }
  void SetAlign(TfrxAlign V) { FAlign = V; }
  TBrushStyle BrushStyle() const { return FBrushStyle; }
  void SetBrushStyle(TBrushStyle V) { FBrushStyle = V; }
  TColor Color() const { return FColor; }
  virtual void SetColor(TColor V) { FColor = V; }
  std::int16_t Cursor() const { return FCursor; }
  void SetCursor(std::int16_t V) { FCursor = V; }
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& V) { FDataField = V; }
  TfrxDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TfrxDataSet* Value);
  String DataSetName() const;
  void SetDataSetName(const String& Value);
  TfrxFrame* Frame() const { return FFrame.get(); }
  void SetFrame(TfrxFrame* Value);
  bool Printable() const { return FPrintable; }
  void SetPrintable(bool V) { FPrintable = V; }
  TfrxShiftMode ShiftMode() const { return FShiftMode; }
  void SetShiftMode(TfrxShiftMode V) { FShiftMode = V; }
  const String& TagStr() const { return FTagStr; }
  void SetTagStr(const String& V) { FTagStr = V; }
  const String& URL() const { return FURL; }
  void SetURL(const String& V) { FURL = V; }
  // The prepared-pages store keeps an object with this flag as its bare class name plus
  // all its stored properties, instead of its differences from the template.
  bool StoreWhole() const { return FStoreWhole; }

  // The device rectangle and parameters of the last PrepareDraw.
  int X() const { return FX; }
  int Y() const { return FY; }
  int X1() const { return FX1; }
  int Y1() const { return FY1; }
  int DX() const { return FDX; }
  int DY() const { return FDY; }
  int FrameWidth() const { return FFrameWidth; }

  // Evaluates every "[expression]" of Text through the report.
  String ExpandBrackets(const String& Text);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

  bool FStoreWhole = true;
  int FX = 0, FY = 0, FX1 = 0, FY1 = 0, FDX = 0, FDY = 0, FFrameWidth = 0;
  double FScaleX = 1, FScaleY = 1, FOffsetX = 0, FOffsetY = 0;
  TCanvas* FCanvas = nullptr;  // not owned; valid while painting

private:
  TfrxAlign FAlign = baNone;
  TBrushStyle FBrushStyle = bsSolid;
  TColor FColor = clNone;
  std::int16_t FCursor = 0;
  String FDataField;
  TfrxDataSet* FDataSet = nullptr;
  String FDataSetName;
  std::unique_ptr<TfrxFrame> FFrame;
  bool FPrintable = true;
  TfrxShiftMode FShiftMode = smAlways;
  String FTagStr, FURL, FSavedTagStr, FSavedURL;
};

// Views whose height the engine may change to fit their content.
class TfrxStretcheable : public TfrxView {
  TRAVEL_CLASS(TfrxStretcheable, TfrxView)
public:
  explicit TfrxStretcheable(TComponent* AOwner) : TfrxView(AOwner) {}
  // The height the object needs.
  virtual double CalcHeight() { return Height(); }
  // Prints the next part of a split object; returns the space left under it.
  virtual double NextSplitPart() { return 0; }
  virtual void StartSplit() {}
  TfrxStretchMode StretchMode() const { return FStretchMode; }
  void SetStretchMode(TfrxStretchMode V) { FStretchMode = V; }

private:
  TfrxStretchMode FStretchMode = smDontStretch;
};

// The conditional font and colour of a memo.
class TfrxHighlight : public TPersistent {
  TRAVEL_CLASS(TfrxHighlight, TPersistent)
public:
  TfrxHighlight();
  ~TfrxHighlight() override;
  void Assign(TPersistent* Source) override;
  bool Active() const { return FActive; }
  void SetActive(bool V) { FActive = V; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { FColor = V; }
  const String& Condition() const { return FCondition; }
  void SetCondition(const String& V) { FCondition = V; }

private:
  bool FActive = false;
  std::unique_ptr<TFont> FFont;
  TColor FColor = clNone;
  String FCondition;
};

// How a memo turns values into text.
class TfrxFormat : public TPersistent {
  TRAVEL_CLASS(TfrxFormat, TPersistent)
public:
  void Assign(TPersistent* Source) override;
  const String& DecimalSeparator() const { return FDecimalSeparator; }
  void SetDecimalSeparator(const String& V) { FDecimalSeparator = V; }
  const String& FormatStr() const { return FFormatStr; }
  void SetFormatStr(const String& V) { FFormatStr = V; }
  TfrxFormatKind Kind() const { return FKind; }
  void SetKind(TfrxFormatKind V) { FKind = V; }

private:
  String FDecimalSeparator;
  String FFormatStr;
  TfrxFormatKind FKind = fkText;
};

// The report's text object.
class TfrxCustomMemoView : public TfrxStretcheable {
  TRAVEL_CLASS(TfrxCustomMemoView, TfrxStretcheable)
  friend class TfrxEngine;
public:
  explicit TfrxCustomMemoView(TComponent* AOwner);
  ~TfrxCustomMemoView() override;

  void Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  void PrepareDraw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  void BeforePrint() override;
  void GetData() override;
  void AfterPrint() override;
  String GetContentText() override;
  String Diff(TfrxComponent* Template) override;
  String GetDescription() override;
  double CalcHeight() override;
  double NextSplitPart() override;
  void StartSplit() override;
  // The width the text needs, in whole pixels.
  virtual double CalcWidth();

  // Prepares the layout object for this memo at the given scale and wraps the text.
  void SetDrawParams(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY);
  // The text for exports: wrapped at scale 1, or with the tags removed.
  String GetOutputText(bool Wrapped);
  void ReplaceTotalPages();
  String CalcAndFormat(const String& Expr);
  // Format defaults to DisplayFormat.
  String FormatData(const Variant& Value, TfrxFormat* Format = nullptr);
  void ApplyStyle(TfrxStyleItem* Style);
  // The report's layout object, or the shared one.
  TfrxDrawText* DrawText() const;

  bool AllowExpressions() const { return FAllowExpressions; }
  void SetAllowExpressions(bool V) { FAllowExpressions = V; }
  bool AllowHTMLTags() const { return FAllowHTMLTags; }
  void SetAllowHTMLTags(bool V) { FAllowHTMLTags = V; }
  bool AutoWidth() const { return FAutoWidth; }
  void SetAutoWidth(bool V) { FAutoWidth = V; }
  double CharSpacing() const { return FCharSpacing; }
  void SetCharSpacing(double V) { FCharSpacing = V; }
  TfrxFormat* DisplayFormat() const { return FDisplayFormat.get(); }
  void SetDisplayFormat(TfrxFormat* Value);
  const String& ExpressionDelimiters() const { return FExpressionDelimiters; }
  void SetExpressionDelimiters(const String& V) { FExpressionDelimiters = V; }
  TfrxCustomMemoView* FlowTo() const { return FFlowTo; }
  void SetFlowTo(TfrxCustomMemoView* Value);
  double GapX() const { return FGapX; }
  void SetGapX(double V) { FGapX = V; }
  double GapY() const { return FGapY; }
  void SetGapY(double V) { FGapY = V; }
  TfrxHAlign HAlign() const { return FHAlign; }
  void SetHAlign(TfrxHAlign V) { FHAlign = V; }
  bool HideZeros() const { return FHideZeros; }
  void SetHideZeros(bool V) { FHideZeros = V; }
  TfrxHighlight* Highlight() const { return FHighlight.get(); }
  void SetHighlight(TfrxHighlight* Value);
  double LineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(double V) { FLineSpacing = V; }
  TStrings* Memo() const;
  void SetMemo(TStrings* Value);
  // The lines joined by line breaks; writing replaces all lines.
  String Text() const;
  void SetText(const String& Value);
  double ParagraphGap() const { return FParagraphGap; }
  void SetParagraphGap(double V) { FParagraphGap = V; }
  int Rotation() const { return FRotation; }
  void SetRotation(int Value) { FRotation = Value % 360; }
  bool RTLReading() const { return FRTLReading; }
  void SetRTLReading(bool V) { FRTLReading = V; }
  const String& Style() const { return FStyle; }
  void SetStyle(const String& Value);
  bool SuppressRepeated() const { return FSuppressRepeated; }
  void SetSuppressRepeated(bool V) { FSuppressRepeated = V; }
  bool Underlines() const { return FUnderlines; }
  void SetUnderlines(bool V) { FUnderlines = V; }
  TfrxVAlign VAlign() const { return FVAlign; }
  void SetVAlign(TfrxVAlign V) { FVAlign = V; }
  const Variant& Value() const { return FValue; }
  bool WordBreak() const { return FWordBreak; }
  void SetWordBreak(bool V) { FWordBreak = V; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool V) { FWordWrap = V; }
  int TotalPages() const { return FTotalPages; }
  void SetTotalPages(int V) { FTotalPages = V; }
  const TRect& TextRect() const { return FTextRect; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The layout object with font, options and gaps of this memo.
  void SetLayoutParams(TfrxDrawText* Layout);
  // The memo's font or the highlight's when it is active.
  TFont* LayoutFont() const;
  // Horizontal and vertical allowance for gaps, framed sides and shadow.
  double WidthAllowance() const;
  double HeightAllowance() const;

private:
  bool FAllowExpressions = true;
  bool FAllowHTMLTags = false;
  bool FAutoWidth = false;
  double FCharSpacing = 0;
  std::unique_ptr<TfrxFormat> FDisplayFormat;
  String FExpressionDelimiters = "[,]";
  TfrxCustomMemoView* FFlowTo = nullptr;
  double FGapX = 2;
  double FGapY = 1;
  TfrxHAlign FHAlign = haLeft;
  bool FHideZeros = false;
  std::unique_ptr<TfrxHighlight> FHighlight;
  double FLineSpacing = 2;
  std::unique_ptr<TStringList> FMemo;
  double FParagraphGap = 0;
  String FPartMemo;  // the text still to print when split or flowing
  int FRotation = 0;
  bool FRTLReading = false;
  String FStyle;
  bool FSuppressRepeated = false;
  String FTempMemo;  // the template text kept by BeforePrint
  bool FUnderlines = false;
  TfrxVAlign FVAlign = vaTop;
  Variant FValue;
  bool FWordBreak = false;
  bool FWordWrap = true;
  Variant FLastValue;  // the text printed last, for SuppressRepeated; the engine clears it
  String FSuppressedText;  // the text this print hid as a repeat, until AfterPrint
  int FTotalPages = 0;
  TRect FTextRect;

protected:
  // For the dot-matrix memo's other defaults.
  void SetDefaultGaps(double AGapX, double AGapY, double ALineSpacing) {
    FGapX = AGapX;
    FGapY = AGapY;
    FLineSpacing = ALineSpacing;
  }
};

class TfrxMemoView : public TfrxCustomMemoView {
  TRAVEL_CLASS(TfrxMemoView, TfrxCustomMemoView)
public:
  explicit TfrxMemoView(TComponent* AOwner) : TfrxCustomMemoView(AOwner) {}
};

// The text object for system values and aggregates.
class TfrxSysMemoView : public TfrxCustomMemoView {
  TRAVEL_CLASS(TfrxSysMemoView, TfrxCustomMemoView)
public:
  explicit TfrxSysMemoView(TComponent* AOwner) : TfrxCustomMemoView(AOwner) {}
  String GetDescription() override;
};

// One of seven outlines with its own fill and pen.
class TfrxShapeView : public TfrxView {
  TRAVEL_CLASS(TfrxShapeView, TfrxView)
public:
  explicit TfrxShapeView(TComponent* AOwner);
  void Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  String Diff(TfrxComponent* Template) override;
  String GetDescription() override;
  TfrxShapeKind Shape() const { return FShape; }
  void SetShape(TfrxShapeKind V) { FShape = V; }

private:
  TfrxShapeKind FShape = skRectangle;
};

// A horizontal, vertical or diagonal line drawn through the frame.
class TfrxCustomLineView : public TfrxStretcheable {
  TRAVEL_CLASS(TfrxCustomLineView, TfrxStretcheable)
public:
  explicit TfrxCustomLineView(TComponent* AOwner);
  void Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  bool Diagonal() const { return FDiagonal; }
  void SetDiagonal(bool V) { FDiagonal = V; }

private:
  bool FDiagonal = false;
};

class TfrxLineView : public TfrxCustomLineView {
  TRAVEL_CLASS(TfrxLineView, TfrxCustomLineView)
public:
  explicit TfrxLineView(TComponent* AOwner) : TfrxCustomLineView(AOwner) {}
  String GetDescription() override;
};

// A picture stored in the report or read from a blob field.
class TfrxPictureView : public TfrxView {
  TRAVEL_CLASS(TfrxPictureView, TfrxView)
public:
  explicit TfrxPictureView(TComponent* AOwner);
  ~TfrxPictureView() override;
  void Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  void GetData() override;
  String Diff(TfrxComponent* Template) override;
  String GetDescription() override;
  bool ReadDefinedProperty(const String& Name, TfrxPropDataReader& Reader) override;
  // Detects the format of a blob (bitmap, JPEG, PNG ...) and loads it; an empty or
  // unrecognised stream clears the picture. False when the data could not be shown.
  bool LoadPictureFromStream(TStream* Stream);

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool V) { FCenter = V; }
  bool KeepAspectRatio() const { return FKeepAspectRatio; }
  void SetKeepAspectRatio(bool V) { FKeepAspectRatio = V; }
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  bool Stretched() const { return FStretched; }
  void SetStretched(bool V) { FStretched = V; }
  bool PictureChanged() const { return FPictureChanged; }
  void SetPictureChanged(bool V) { FPictureChanged = V; }

private:
  void PictureChangedHandler();
  bool FAutoSize = false;
  bool FCenter = false;
  bool FKeepAspectRatio = true;
  std::unique_ptr<TPicture> FPicture;
  bool FStretched = true;
  bool FPictureChanged = false;
};
