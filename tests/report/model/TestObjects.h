// Small report object classes for the model's tests: the real bands and views come with
// the engine; these publish the same kinds of properties (bounds, fonts, frames, text
// lists, data-set references, enumerations, binary data).
#pragma once

#include <memory>

#include "platform/rtl/StringList.h"
#include "report/model/frxClass.h"

class TTestPage : public TfrxPage {
  TRAVEL_CLASS(TTestPage, TfrxPage)
public:
  explicit TTestPage(TComponent* AOwner) : TfrxPage(AOwner) {}
};

class TTestBand : public TfrxReportComponent {
  TRAVEL_CLASS(TTestBand, TfrxReportComponent)
public:
  explicit TTestBand(TComponent* AOwner) : TfrxReportComponent(AOwner) {}
  void Draw(TCanvas*, double, double, double, double) override {}
  TfrxDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TfrxDataSet* Value) { FDataSet = Value; }

private:
  TfrxDataSet* FDataSet = nullptr;
};

enum TTestShapeKind { tskRectangle, tskRoundRectangle, tskEllipse };
TRAVEL_DECLARE_TYPEINFO(TTestShapeKind);

class TTestView : public TfrxReportComponent {
  TRAVEL_CLASS(TTestView, TfrxReportComponent)
public:
  explicit TTestView(TComponent* AOwner);
  void Draw(TCanvas*, double, double, double, double) override {}
  TfrxFrame* Frame() const { return FFrame.get(); }
  void SetFrame(TfrxFrame* Value) { FFrame->Assign(Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TStrings* Memo() const { return FMemo.get(); }
  void SetMemo(TStrings* Value) { FMemo->Assign(Value); }
  String DisplayFormat;
  TTestShapeKind Shape = tskRectangle;
  bool Diagonal = false;
  // Picture bytes, kept in PropData.
  String PictureData;
  void WriteDefinedProperties(TfrxPropDataWriter& Writer) override;
  bool ReadDefinedProperty(const String& Name, TfrxPropDataReader& Reader) override;

private:
  std::unique_ptr<TfrxFrame> FFrame;
  TColor FColor = clNone;
  std::unique_ptr<TStringList> FMemo;
};
