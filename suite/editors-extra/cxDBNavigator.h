// The navigator as a control of its own: TcxCustomNavigator hosts a row of navigator
// buttons, TcxNavigator drives whatever IcxNavigator its buttons' OnGetNavigator answers,
// and TcxDBNavigator drives the data set of a TDataSource.
#pragma once

#include <memory>

#include "suite/editors-extra/cxNavigator.h"
#include "suite/foundation/cxControls.h"

class TDataSource;
class TDataSet;
class TcxNavigatorDataLink;

class TcxCustomNavigator : public TcxControl, public IcxNavigatorOwner {
  TRAVEL_CLASS(TcxCustomNavigator, TcxControl)
public:
  explicit TcxCustomNavigator(TComponent* AOwner = nullptr);
  ~TcxCustomNavigator() override;
  void AfterConstruction() override;

  TcxNavigatorControlButtons* Buttons() const { return FButtons.get(); }
  TcxNavigatorViewInfo* ViewInfo() const { return FViewInfo.get(); }
  // The width and height the visible buttons need at the least.
  TSize MinimalSize();

  // IcxNavigatorOwner
  TRect QueryBounds() override { return ClientRect(); }
  TcxCustomNavigatorButtons* QueryButtons() override { return FButtons.get(); }
  TCanvas* QueryCanvas() override { return Canvas()->Canvas(); }
  TWinControl* QueryControl() override { return this; }
  bool QueryFocused() override { return Focused(); }
  TcxLookAndFeel* QueryLookAndFeel() override { return LookAndFeel(); }
  TComponent* QueryOwnerComponent() override { return this; }
  bool QueryShowHints() override { return ShowHint(); }
  bool QueryCanFocus() override { return true; }
  void RefreshButtonStates() override;
  void ButtonsLayoutChanged() override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoMouseLeave(TControl* AControl) override;
  void BoundsChanged() override;
  bool HasScrollBars() override { return false; }
  void LookAndFeelChanged(TcxLookAndFeel* Sender, const TcxLookAndFeelValues& AChangedValues) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::unique_ptr<TcxNavigatorControlButtons> FButtons;
  std::unique_ptr<TcxNavigatorViewInfo> FViewInfo;
  bool FLeftDown = false;
};

class TcxNavigator : public TcxCustomNavigator {
  TRAVEL_CLASS(TcxNavigator, TcxCustomNavigator)
public:
  using TcxCustomNavigator::TcxCustomNavigator;
  ~TcxNavigator() override;
  void AfterConstruction() override;

  // The control whose data the buttons drive (one that implements IcxNavigator, such as the
  // grid); none at first. Binding joins the control's notifier, so the buttons follow its
  // data; a control that drives no data is not taken. Freeing either side unbinds them.
  TcxControl* Control() const { return FControl; }
  void SetControl(TcxControl* Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // Leaves the bound control's notifier while the control is whole.
  void Unbind();
  TcxControl* FControl = nullptr;
};

class TcxDBNavigator : public TcxCustomNavigator, public IcxNavigator {
  TRAVEL_CLASS(TcxDBNavigator, TcxCustomNavigator)
public:
  explicit TcxDBNavigator(TComponent* AOwner = nullptr);
  ~TcxDBNavigator() override;
  void AfterConstruction() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  // How far the page buttons move.
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value) { FPageSize = Value > 0 ? Value : 1; }

  // IcxNavigator
  bool CanDelete() override;
  bool CanEdit() override;
  bool CanInsert() override;
  bool IsBof() override;
  bool IsBookmarkAvailable() override { return !FBookmark.empty(); }
  bool IsEditing() override;
  bool IsEof() override;
  void ClearBookmark() override { FBookmark.clear(); }
  void DoAction(int AButtonIndex) override;
  TcxNavigatorControlNotifier* GetNotifier() override { return &FNotifier; }
  bool IsActive() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TDataSet* ActiveDataSet() const;
  std::unique_ptr<TcxNavigatorDataLink> FDataLink;
  TcxNavigatorControlNotifier FNotifier;
  String FBookmark;
  int FPageSize = 10;
};
