// What the drop-downs and the grid share: the resize grip in a corner of a drop-down
// window, a data link that forwards every data event, and the sorted distinct values of
// one data-set field.
#pragma once

#include <functional>
#include <memory>

#include "platform/db/DataSet.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Controls.h"

// Corners: 0 top left, 1 top right, 2 bottom right, 3 bottom left.
class TSizeGripEh : public TCustomControl {
  TRAVEL_CLASS(TSizeGripEh, TCustomControl)
public:
  explicit TSizeGripEh(TComponent* AOwner = nullptr);

  int Position() const { return FPosition; }
  void SetPosition(int Value);
  bool TriangleWindow() const { return FTriangleWindow; }
  void SetTriangleWindow(bool Value);
  // Shows or hides the window (the Visible property stays).
  void SetVisibleWindow(bool Value);
  // Into its corner of the parent's client area.
  void UpdatePosition();
  // Side 0: to the left corner of the same edge, 1: to the right, 2: to the top, 3: to the bottom.
  void ChangePosition(int Side);

  TNotifyEvent OnParentResized;

protected:
  void CreateWnd() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void UpdateWindowRegion();
  bool OnRight() const { return FPosition == 1 || FPosition == 2; }
  bool OnBottom() const { return FPosition == 2 || FPosition == 3; }

  TPoint FInitScreenMousePos;
  bool FDragging = false;
  int FParentClientWidth = 0, FParentClientHeight = 0, FParentWidth = 0, FParentHeight = 0;
  TRect FParentBounds;
  int FPosition = 2;
  bool FTriangleWindow = true;
};

// A data link whose every data event also goes to a handler.
class TDataLinkEh : public TDataLink {
  TRAVEL_CLASS(TDataLinkEh, TDataLink)
public:
  std::function<void(TDataEvent Event, std::intptr_t Info)> OnDataEvent;

protected:
  void DataEvent(TDataEvent Event, std::intptr_t Info) override;
};

// The values a field's filter drop-down offers.
class IMemTableDataFieldValueListEh {
public:
  virtual ~IMemTableDataFieldValueListEh() = default;
  virtual TStrings* GetValues() = 0;
};

// The sorted distinct texts of one field of a data set, computed when asked after the data
// set changed as a whole.
class TDatasetFieldValueListEh : public TObject, public IMemTableDataFieldValueListEh {
  TRAVEL_CLASS(TDatasetFieldValueListEh, TObject)
public:
  TDatasetFieldValueListEh();
  ~TDatasetFieldValueListEh() override;
  TDataSet* DataSet() const { return FDataSource->DataSet(); }
  void SetDataSet(TDataSet* Value);
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  bool Obsolete() const { return FObsolete; }
  TStrings* GetValues() override;

protected:
  virtual void DataSetEvent(TDataEvent Event, std::intptr_t Info);
  void RefreshValues();

private:
  std::unique_ptr<TStringList> FValues;
  bool FObsolete = false;
  String FFieldName;
  std::unique_ptr<TDataLinkEh> FDataLink;
  std::unique_ptr<TDataSource> FDataSource;
};
