// The suite's framed list box: a container that hosts a platform list box, forwards the
// list's settings to it, gives it the suite's borders and scroll bars, cuts its height to
// whole items, and reads and writes the selected item through a data binding.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/StdCtrls.h"
#include "suite/editors/cxEdit.h"

class TcxListBox;

using TcxListBoxDrawItemEvent =
    std::function<void(TcxListBox* Sender, TcxCanvas* ACanvas, int AIndex, const TRect& ARect, TOwnerDrawState AState)>;
using TcxListBoxMeasureItemEvent = std::function<void(TcxListBox* Sender, int AIndex, int& AHeight)>;

class TcxInnerListBox : public TcxCustomInnerListBox {
  TRAVEL_CLASS(TcxInnerListBox, TcxCustomInnerListBox)
public:
  explicit TcxInnerListBox(TComponent* AOwner = nullptr) : TcxCustomInnerListBox(AOwner) {}
  bool CanFocus() const override;
  void Click() override;
  void Dispatch(TMessage& Message) override;
  TcxListBox* ListBox() const;
  // Commands the list does not serve itself go to the list box's binding.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

protected:
  friend class TcxListBox;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(int Index, int& Height) override;
};

class TcxListBox : public TcxContainer {
  TRAVEL_CLASS(TcxListBox, TcxContainer)
public:
  explicit TcxListBox(TComponent* AOwner = nullptr) : TcxContainer(AOwner) {}
  ~TcxListBox() override;
  void AfterConstruction() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;
  // The list messages are the inner list's: they go there and its answer comes back.
  void WndProc(TMessage& Message) override;

  virtual bool DrawItem(TcxCanvas* ACanvas, int AIndex, const TRect& ARect, TOwnerDrawState AState);
  virtual TClass GetDataBindingClass() { return TcxDataBinding::StaticClass(); }
  virtual TClass GetInnerListBoxClass() { return TcxInnerListBox::StaticClass(); }

  void UpdateInnerControlAppearance() override;
  void SetInnerControlBounds() override;
  bool IsInternalControl(TControl* AControl) override;
  virtual void DataChange();
  virtual void UpdateData();
  // The control's own handling, then the binding's (a data binding serves data commands).
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

  void Clear() { FInnerListBox->Clear(); }
  int ItemAtPos(TPoint P, bool AExisting);
  int ItemIndex() const { return FInnerListBox->ItemIndex(); }
  void SetItemIndex(int Value) { FInnerListBox->SetItemIndex(Value); }
  int Count() const { return FInnerListBox->Count(); }
  TcxInnerListBox* InnerListBox() const { return FInnerListBox; }
  TcxDataBinding* DataBinding() const { return FDataBinding.get(); }
  TStrings* Items() const { return FInnerListBox->Items(); }
  void SetItems(TStrings* Value);
  int ItemHeight() const { return FInnerListBox->ItemHeight(); }
  void SetItemHeight(int Value) { FInnerListBox->SetItemHeight(Value); }
  TListBoxStyle ListStyle() const { return FInnerListBox->Style(); }
  void SetListStyle(TListBoxStyle Value) { FInnerListBox->SetStyle(Value); }
  bool MultiSelect() const { return FInnerListBox->MultiSelect(); }
  void SetMultiSelect(bool Value) { FInnerListBox->SetMultiSelect(Value); }
  bool Sorted() const { return FInnerListBox->Sorted(); }
  void SetSorted(bool Value) { FInnerListBox->SetSorted(Value); }
  int ScrollWidth() const { return FInnerListBox->ScrollWidth(); }
  void SetScrollWidth(int Value) { FInnerListBox->SetScrollWidth(Value); }
  int Columns() const { return FInnerListBox->Columns(); }
  void SetColumns(int Value) { FInnerListBox->SetColumns(Value); }
  bool AutoComplete() const { return FInnerListBox->AutoComplete(); }
  void SetAutoComplete(bool Value) { FInnerListBox->SetAutoComplete(Value); }
  bool ExtendedSelect() const { return FInnerListBox->ExtendedSelect(); }
  void SetExtendedSelect(bool Value) { FInnerListBox->SetExtendedSelect(Value); }
  int TabWidth() const { return FInnerListBox->TabWidth(); }
  void SetTabWidth(int Value) { FInnerListBox->SetTabWidth(Value); }
  // The virtual list's callbacks are the inner list's own.
  const TLBGetDataEvent& OnData() const { return FInnerListBox->OnData; }
  void SetOnData(const TLBGetDataEvent& Value) { FInnerListBox->OnData = Value; }
  const TLBFindDataEvent& OnDataFind() const { return FInnerListBox->OnDataFind; }
  void SetOnDataFind(const TLBFindDataEvent& Value) { FInnerListBox->OnDataFind = Value; }
  const TLBGetDataObjectEvent& OnDataObject() const { return FInnerListBox->OnDataObject; }
  void SetOnDataObject(const TLBGetDataObjectEvent& Value) { FInnerListBox->OnDataObject = Value; }
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value);
  // The height of item AIndex as the list style measures it.
  int GetItemHeight(int AIndex);
  // The requested height cut to whole items.
  int CalculateIntegralHeight(int ARequested);

  TcxListBoxDrawItemEvent OnDrawItem;
  TcxListBoxMeasureItemEvent OnMeasureItem;

protected:
  void DoExit() override;
  // The press that began the drag went to the inner list: its tracking ends too.
  void DragCanceled() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

private:
  friend class TcxInnerListBox;
  bool IntegralHeightApplies() const;
  TcxInnerListBox* FInnerListBox = nullptr;
  std::unique_ptr<TcxDataBinding> FDataBinding;
  bool FIntegralHeight = false;
  bool FIsExiting = false;
};
