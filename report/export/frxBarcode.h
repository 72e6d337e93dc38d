// The barcode report object: a view whose text (fixed, from a data field or from an
// expression) is drawn as a barcode by its own encoder, sized along the bars by the
// pattern's length times Zoom.
#pragma once

#include <memory>

#include "report/export/Barcode.h"
#include "report/model/frxViews.h"

class TfrxBarCodeView : public TfrxView {
  TRAVEL_CLASS(TfrxBarCodeView, TfrxView)
public:
  explicit TfrxBarCodeView(TComponent* AOwner);
  ~TfrxBarCodeView() override;

  String GetDescription() override;
  // Text from the bound field, else from Expression when it is set.
  void GetData() override;
  // Resizes the object to the pattern (Height when turned by a quarter, else Width; a
  // right or centre aligned object keeps its right edge or centre), then paints fill,
  // bars and frame. A text the encoder refuses raises nothing: the object keeps its size
  // and Text, and shows the encoder's message where the bars would be.
  void Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  // The encoder's message for the object's present settings, empty when they encode.
  String EncodingError() const;

  TfrxBarcode* Barcode() const { return FBarcode.get(); }

  TfrxBarcodeType BarType() const { return FBarType; }
  void SetBarType(TfrxBarcodeType V) { FBarType = V; }
  bool CalcCheckSum() const { return FCalcCheckSum; }
  void SetCalcCheckSum(bool V) { FCalcCheckSum = V; }
  const String& Expression() const { return FExpression; }
  void SetExpression(const String& V) { FExpression = V; }
  TfrxHAlign HAlign() const { return FHAlign; }
  void SetHAlign(TfrxHAlign V) { FHAlign = V; }
  int Rotation() const { return FRotation; }
  void SetRotation(int V) { FRotation = V; }
  bool ShowText() const { return FShowText; }
  void SetShowText(bool V) { FShowText = V; }
  const String& Text() const { return FText; }
  void SetText(const String& V) { FText = V; }
  double Zoom() const { return FZoom; }
  void SetZoom(double V) { FZoom = V; }

private:
  void ApplyTo(TfrxBarcode& Barcode) const;

  std::unique_ptr<TfrxBarcode> FBarcode;
  TfrxBarcodeType FBarType = bcCode39;
  bool FCalcCheckSum = false;
  String FExpression;
  TfrxHAlign FHAlign = haLeft;
  int FRotation = 0;
  bool FShowText = true;
  String FText = "12345678";
  double FZoom = 1.0;
};

// Dropped on a form, it links the barcode object into the program.
class TfrxBarCodeObject : public TComponent {
  TRAVEL_CLASS(TfrxBarCodeObject, TComponent)
public:
  explicit TfrxBarCodeObject(TComponent* AOwner) : TComponent(AOwner) {}
};

// Declares the barcode type enumeration and TfrxBarCodeView in the global script (once;
// every new barcode object makes sure of it).
void frxRegisterBarcodeScriptClasses();
