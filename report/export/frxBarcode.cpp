/*
 * Holds a barcode's settings as a report object and draws them through its own encoder. GetData
 * settles the text, ApplyTo copies the settings into an encoder, and Draw lets that encoder
 * measure the pattern, resizes the object to it and then paints. EncodingError runs the same
 * settings through a throwaway encoder, so a check leaves the object and its encoder untouched.
 */
#include "report/export/frxBarcode.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "report/model/frxRes.h"
#include "report/model/frxUtils.h"

TRAVEL_IMPLEMENT_CLASS(TfrxBarCodeView, TfrxView)
TRAVEL_IMPLEMENT_CLASS(TfrxBarCodeObject, TComponent)

using B = TfrxBarCodeView;

TRAVEL_PUBLISHED(TfrxBarCodeView) {
  // The defaults of BarType, CalcCheckSum, HAlign, Rotation and ShowText must agree with the
  // initial values of their fields in the class.
  P.Property("BarType", &B::BarType, &B::SetBarType).Default(bcCode39);
  P.Property("BrushStyle", &TfrxView::BrushStyle, &TfrxView::SetBrushStyle).Default(bsSolid);
  P.Property("CalcCheckSum", &B::CalcCheckSum, &B::SetCalcCheckSum).Default(false);
  P.Property("Color", &TfrxView::Color, &TfrxView::SetColor).Default(clNone);
  P.Property("DataField", &TfrxView::DataField, &TfrxView::SetDataField);
  P.Property("DataSet", &TfrxView::DataSet, &TfrxView::SetDataSet);
  P.Property("DataSetName", &TfrxView::DataSetName, &TfrxView::SetDataSetName);
  P.Property("Expression", &B::Expression, &B::SetExpression);
  P.Property("Frame", &TfrxView::Frame, &TfrxView::SetFrame);
  P.Property("HAlign", &B::HAlign, &B::SetHAlign).Default(haLeft);
  P.Property("Rotation", &B::Rotation, &B::SetRotation).Default(0);
  P.Property("ShowText", &B::ShowText, &B::SetShowText).Default(true);
  P.Property("Text", &B::Text, &B::SetText);
  P.Property("Zoom", &B::Zoom, &B::SetZoom).Stored([](B& b) { return frxFloatDiffers(b.Zoom(), 1); });
}

namespace {

const bool kBarcodeRegistered = [] {
  frxGetResources()->AddString("obBarC", "条形码对象");
  RegisterClasses({TfrxBarCodeView::StaticClass(), TfrxBarCodeObject::StaticClass()});
  return true;
}();

}  // namespace

TfrxBarCodeView::TfrxBarCodeView(TComponent* AOwner)
    : TfrxView(AOwner), FBarcode(std::make_unique<TfrxBarcode>(nullptr)) {
  (void)kBarcodeRegistered;
  frxRegisterBarcodeScriptClasses();
}

TfrxBarCodeView::~TfrxBarCodeView() = default;

String TfrxBarCodeView::GetDescription() { return frxResString("obBarC"); }

void TfrxBarCodeView::GetData() {
  TfrxView::GetData();
  if (IsDataField()) {
    FText = VarToStr(DataSet()->GetValue(DataField()));
  } else if (!FExpression.empty()) {
    // Without a report there is nothing to evaluate the expression, and the present text stays.
    if (TfrxReport* report = Report()) FText = VarToStr(report->Calc(FExpression));
  }
}

void TfrxBarCodeView::ApplyTo(TfrxBarcode& Barcode) const {
  Barcode.Angle = FRotation;
  Barcode.Checksum = FCalcCheckSum;
  Barcode.Typ = FBarType;
  // The encoder paints the spaces in this colour, so an object without a fill colour gets white
  // ones.
  Barcode.Color = Color() == clNone ? TColor(0xFFFFFF) : Color();
  Barcode.Text = FText;
}

String TfrxBarCodeView::EncodingError() const {
  TfrxBarcode scratch(nullptr);
  ApplyTo(scratch);
  try {
    scratch.GetWidth();
  } catch (const Exception& E) {
    return E.Message();
  }
  return String();
}

void TfrxBarCodeView::Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  ApplyTo(*FBarcode);
  const double oldWidth = Width();
  // A zero, negative or tiny zoom would leave no usable length; it is replaced in the object
  // itself, not just for this drawing.
  if (FZoom < 0.0001) FZoom = 1;
  // The encoder normalises its own copy of the text. A text it cannot encode must not stop
  // the page: the object keeps its size and shows, in place of the bars, why it has none.
  // The designer tells the operator once when the object is changed (see EncodingError).
  String refused;
  try {
    const double length = FBarcode->GetWidth() * FZoom;
    if (FRotation != 0 && FRotation != 180) {
      SetHeight(length);
    } else {
      SetWidth(length);
    }
    // With Left 100 and a width going from 80 to 60, right alignment moves Left to 120 and
    // centring to 110. After a quarter turn Width is unchanged, so Left stays too.
    if (FHAlign == haRight) SetLeft(Left() + oldWidth - Width());
    else if (FHAlign == haCenter) SetLeft(Left() + (oldWidth - Width()) / 2);
  } catch (const Exception& E) {
    refused = E.Message();
  }

  PrepareDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  PaintFill();
  if (refused.empty()) {
    FBarcode->DrawBarcode(Canvas, TRect{FX, FY, FX1, FY1}, FShowText);
  } else if (FX1 > FX && FY1 > FY) {
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Font()->SetName("Tahoma");
    // The message grows with the vertical scale, 12 points at 1.5, and never falls below 1: at
    // 0.05 the product 0.4 would round to 0.
    Canvas->Font()->SetSize(std::max(1, static_cast<int>(std::lround(8 * ScaleY))));
    Canvas->Font()->SetStyle(TFontStyles{});
    Canvas->Font()->SetColor(clRed);
    Canvas->Font()->SetOrientation(0);
    Canvas->TextRect(TRect{FX, FY, FX1, FY1}, FX + 2, FY + 2, refused);
    Canvas->Brush()->SetStyle(bsSolid);
  }
  PaintFrame();
}
