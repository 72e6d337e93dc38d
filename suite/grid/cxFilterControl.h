// The filter builder: edits a whole filter criteria tree as an indented list of rows - groups
// joining their children with AND, OR, NOT AND or NOT OR, and conditions item - operator -
// value(s) - against a link component that names the items and holds the criteria to edit.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "suite/data/cxFilter.h"
#include "suite/editors/cxFormats.h"
#include "suite/foundation/cxControls.h"
#include "suite/foundation/cxLookAndFeelPainters.h"
#include "suite/grid/cxFilterControlUtils.h"

class TcxCustomEditProperties;
class TcxCustomEditStyle;
class TcxCustomEditViewInfo;
class TcxCustomFilterControl;
class TcxFilterControlPainter;
class TcxGroupViewInfo;
class TcxConditionViewInfo;
class TStream;
class TcxComboBox;
class TcxCustomEdit;
class TcxInplaceEditList;
class TcxCustomEditData;
class TFont;
class TBitmap;
class TPopupMenu;
class TcxCustomRowViewInfo;
class TcxFilterControlViewInfo;

// The parts of a row a position can fall on.
enum TcxFilterControlHitTest : Byte {
  fhtNone, fhtButton, fhtBoolOperator, fhtItem, fhtOperator, fhtValue, fhtAddCondition, fhtAddValue
};

// A position in the builder: what the keyboard works on, or what lies under the mouse.
struct TcxFilterControlHitTestInfo {
  Byte HitTest = fhtNone;
  TPoint Mouse{0, 0};
  TShiftState Shift;
  TcxCustomRowViewInfo* Row = nullptr;
  int ValueIndex = -1;
};

// What is open over the builder.
enum TcxFilterControlDropDown : Byte {
  fddNone, fddRowMenu, fddItemList, fddBoolOperatorList, fddOperatorList, fddValueEditing
};

// How a value editor is started: plainly, by a typed key, or by the mouse press of the
// focus record.
enum TcxFilterControlActivation : Byte { fcaPlain, fcaKey, fcaMouse };

// The builder's own criteria: the item link itself is what its item stream holds, and it
// never takes over another criteria's change handler.
class TcxFilterControlCriteria : public TcxFilterCriteria {
  TRAVEL_CLASS(TcxFilterControlCriteria, TcxFilterCriteria)
public:
  explicit TcxFilterControlCriteria(TcxCustomFilterControl* AControl = nullptr) : FControl(AControl) {}
  TcxCustomFilterControl* Control() const { return FControl; }

protected:
  int GetIDByItemLink(TObject* AItemLink) override;
  TObject* GetItemLinkByID(int AID) override;
  TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                    TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                    const String& ADisplayValue) override;
  void CopyEvents(TcxFilterCriteria* ASource) override { (void)ASource; }

private:
  TcxCustomFilterControl* FControl;
};

class TcxFilterControlCriteriaItem : public TcxFilterCriteriaItem {
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  Variant GetRecordValue(int ARecordIndex) override { (void)ARecordIndex; return Variant::NullValue(); }
  // The caption the builder's rows show for the item (also for an item the link's filter
  // names but the link does not offer); empty for an unknown item.
  String GetFieldCaption() override;
  String GetFieldName() override;

private:
  // The position the item link names in the link's items, or -1.
  int LinkIndex();
};

// ---------------------------------------------------------------- rows

class TcxCustomRowViewInfo : public TObject {
public:
  // Appends itself to the parent's rows.
  TcxCustomRowViewInfo(TcxCustomFilterControl* AControl, TcxCustomFilterCriteriaItem* ACriteriaItem,
                       TcxGroupViewInfo* AParent);
  // Leaves the parent's rows.
  ~TcxCustomRowViewInfo() override;
  virtual bool IsComplete() { return true; }
  // The width the row needs.
  virtual int RowWidth();
  virtual void Calculate(const TRect& ARowRect);
  virtual void HitTest(TPoint P, TcxFilterControlHitTestInfo& AInfo);

  const TRect& ButtonRect() const { return FButtonRect; }
  TcxButtonState ButtonState() const { return FButtonState; }
  int Indent() const { return FIndent; }
  const TRect& RowRect() const { return FRowRect; }
  const String& ButtonText() const { return FButtonText; }
  TcxCustomFilterControl* Control() const { return FControl; }
  TcxCustomFilterCriteriaItem* CriteriaItem() const { return FCriteriaItem; }
  int Level() const { return FLevel; }
  TcxGroupViewInfo* Parent() const { return FParent; }

protected:
  TRect FButtonRect{};
  TcxButtonState FButtonState = cxbsNormal;
  int FIndent = 0;
  TRect FRowRect{};
  String FButtonText;
  TcxCustomFilterControl* FControl;
  TcxCustomFilterCriteriaItem* FCriteriaItem;
  int FLevel = 0;
  TcxGroupViewInfo* FParent;
};

class TcxGroupViewInfo : public TcxCustomRowViewInfo {
public:
  TcxGroupViewInfo(TcxCustomFilterControl* AControl, TcxFilterCriteriaItemList* ACriteriaList,
                   TcxGroupViewInfo* AParent);
  // Frees the child rows first.
  ~TcxGroupViewInfo() override;

  TcxFilterBoolOperatorKind BoolOperator() const { return FBoolOperator; }
  void SetBoolOperator(TcxFilterBoolOperatorKind Value) { FBoolOperator = Value; }
  String BoolOperatorText() const;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  int RowCount() const { return int(FRows.size()); }
  TcxCustomRowViewInfo* Rows(int Index) const { return FRows.at(size_t(Index)); }
  int RowWidth() override;
  void Calculate(const TRect& ARowRect) override;
  void HitTest(TPoint P, TcxFilterControlHitTestInfo& AInfo) override;
  const TRect& BoolOperatorRect() const { return FBoolOperatorRect; }
  const TRect& CaptionRect() const { return FCaptionRect; }

private:
  friend class TcxCustomRowViewInfo;
  TRect FBoolOperatorRect{};
  TRect FCaptionRect{};
  TcxFilterBoolOperatorKind FBoolOperator = fbkAnd;
  String FCaption;
  std::vector<TcxCustomRowViewInfo*> FRows;  // owned
};

// One value of a condition, with the editor layout it is drawn by (remade by every layout).
struct TcxValueInfo {
  Variant Value = Variant::NullValue();
  String DisplayText;
  TRect Rect{};
  std::shared_ptr<TcxCustomEditViewInfo> ViewInfo;
};

class TcxConditionViewInfo : public TcxCustomRowViewInfo {
public:
  TcxConditionViewInfo(TcxCustomFilterControl* AControl, TcxFilterCriteriaItem* ACriteriaItem,
                       TcxGroupViewInfo* AParent);
  ~TcxConditionViewInfo() override;

  bool IsComplete() override { return !FItemCaption.empty() && !OperatorText().empty(); }
  int RowWidth() override;
  void Calculate(const TRect& ARowRect) override;
  void HitTest(TPoint P, TcxFilterControlHitTestInfo& AInfo) override;
  const TRect& ItemRect() const { return FItemRect; }
  const TRect& OperatorRect() const { return FOperatorRect; }
  const TRect& AddValueRect() const { return FAddValueRect; }
  TcxButtonState AddValueState() const { return FAddValueState; }
  // The value a value is drawn from, and the properties that draw it: a Null value is the
  // null text in the default properties, any other is drawn by the value editor's
  // properties, as its display text when the helper shows display texts.
  Variant ShownValue(int AIndex) const;
  TcxCustomEditProperties* ShownProperties(int AIndex) const;
  // The operator takes values.
  virtual bool HasValues() const;
  // The value editor and the operators offered, from the item's properties.
  virtual void UpdateEditorProperties();

  int Operator() const { return FOperator; }
  String OperatorText() const { return GetFilterOperatorDisplayText(FOperator); }
  // The item's position among the link's items; -1 for a condition kept from the link's
  // filter on an item the link does not offer, which is shown and written back as it is.
  int ItemIndex() const { return FItemIndex; }
  // The operator and the values may be edited: the link offers the item, and so says how
  // its values are edited and of which type they are.
  bool CanEditValues() const { return FItemIndex >= 0; }
  TObject* ItemLink() const { return FItemLink; }
  const String& ItemCaption() const { return FItemCaption; }
  TcxCustomFilterEditHelperClass FilterHelper() const { return FFilterHelper; }
  TcxCustomEditProperties* EditorProperties() const { return FEditorProperties.get(); }
  // The settings of the condition's column (the control's defaults for an unknown one): the
  // value editor is prepared from them, and values are written to and read from it through them.
  TcxCustomEditProperties* ItemProperties() const;
  TcxFilterControlOperators SupportedOperators() const { return FSupportedOperators; }
  TcxValueTypeClass ValueType() const { return FValueType; }
  // The separator shown between the values.
  String ValuesSeparator() const;

  int ValueCount() const { return int(FValues.size()); }
  const TcxValueInfo& Values(int Index) const { return FValues.at(size_t(Index)); }
  void SetValue(int AIndex, const Variant& AValue, const String& ADisplayText);

private:
  friend class TcxCustomFilterControl;
  void InitFromCriteriaItem(TcxFilterCriteriaItem* AItem);
  void ResetValues();

  void CalculateValues();
  TRect FItemRect{};
  TRect FOperatorRect{};
  TRect FAddValueRect{};
  TcxButtonState FAddValueState = cxbsNormal;
  int FOperator = fcoNone;
  int FItemIndex = -1;
  TObject* FItemLink = nullptr;
  String FItemCaption;
  TcxCustomFilterEditHelperClass FFilterHelper = nullptr;
  std::unique_ptr<TcxCustomEditProperties> FEditorProperties;
  TcxFilterControlOperators FSupportedOperators = 0;
  TcxValueTypeClass FValueType = nullptr;
  std::vector<TcxValueInfo> FValues;
};

// ---------------------------------------------------------------- the control

class TcxCustomFilterControl : public TcxControl, public IcxMouseTrackingCaller, public IcxFormatChangeListener {
  TRAVEL_CLASS(TcxCustomFilterControl, TcxControl)
public:
  explicit TcxCustomFilterControl(TComponent* AOwner = nullptr);
  ~TcxCustomFilterControl() override;
  void AfterConstruction() override;

  // A link is set and offers items; every editing operation needs this.
  bool HasItems();
  void Clear();
  void RebuildRows();
  // When every row is complete, the builder's criteria are made from the rows.
  void BuildCriteria();
  void ApplyFilter();
  void LoadFromFile(const String& AFileName);
  void LoadFromStream(TStream* AStream);
  void SaveToFile(const String& AFileName);
  void SaveToStream(TStream* AStream);

  void AddCondition(TcxCustomRowViewInfo* ARow);
  void AddGroup();
  void RemoveRow();
  void AddValue();
  void RemoveValue();
  void SelectItem(TcxConditionViewInfo* ACondition, int AIndex);
  void SelectOperator(TcxConditionViewInfo* ACondition, int ACode);
  void SelectBoolOperator(TcxGroupViewInfo* AGroup, TcxFilterBoolOperatorKind AKind);

  String FilterDisplayText();
  String FilterExpressionText();

  // Layout, scrolling and what lies where.
  void LayoutChanged();
  TcxFilterControlHitTestInfo HitTestAt(TPoint P, TShiftState AShift = {});
  bool HotTrackAllowed();
  void MoveLeft(bool AWrap = false);
  void MoveRight(bool AWrap = false);
  void MoveUp(bool AWrap = false);
  void MoveDown(bool AWrap = false);
  void MakeFocusedVisible();
  void ShowRowMenu();
  void ShowItemList();
  void ShowOperatorList();
  void ShowBoolOperatorList();
  void StartValueEditing(TcxFilterControlActivation AHow = fcaPlain, char32_t AKey = 0);
  // Ends value editing, storing the editor's value when accepted.
  void EndValueEditing(bool AAccept);

  const TcxFilterControlHitTestInfo& FocusInfo() const { return FFocus; }
  const TcxFilterControlHitTestInfo& HotInfo() const { return FHot; }
  void SetFocusedPart(TcxCustomRowViewInfo* ARow, Byte APart, int AValueIndex = -1);
  Byte DropDownState() const { return FDropDownState; }
  TcxComboBox* ListBox() const { return FListBox; }
  TPopupMenu* RowMenu() const { return FRowMenu; }
  TcxCustomEdit* ValueEditor() const { return FValueEditor; }
  // The fonts of the row parts: 0 group operators, 1 items, 2 condition operators, 3 values.
  TFont* PartFont(int AIndex) const { return FFonts[AIndex].get(); }
  // Assigns into the part's own font.
  void SetPartFont(int AIndex, TFont* Value);
  // Whether a part font differs from what it takes from Font and its own defaults.
  bool IsPartFontStored(int AIndex) const;
  // The style value editors and the drawn values share.
  TcxCustomEditStyle* ValueStyle() const { return FValueStyle.get(); }
  TcxFilterControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
  int RowHeight() const;
  int TopRow() const { return FTopRow; }
  int LeftOffset() const { return FLeftOffset; }
  const TRect& AddConditionRect() const;
  const String& NullString() const { return FNullString; }
  void SetNullString(const String& Value);
  bool HotTrackOnUnfocused() const { return FHotTrackOnUnfocused; }
  void SetHotTrackOnUnfocused(bool Value) { FHotTrackOnUnfocused = Value; }
  bool ShowLevelLines() const { return FShowLevelLines; }
  void SetShowLevelLines(bool Value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value);

  IcxFilterControl* Link() const { return FLink; }
  TcxFilterControlCriteria* Criteria() const { return FCriteria.get(); }
  TcxGroupViewInfo* Root() const { return FRoot.get(); }
  int RowCount() const { return int(FRows.size()); }
  TcxCustomRowViewInfo* Rows(int Index) const { return FRows.at(size_t(Index)); }
  TcxCustomRowViewInfo* FocusedRow() const { return FFocusedRow; }
  void SetFocusedRow(TcxCustomRowViewInfo* Value) { FFocusedRow = Value; }
  int FocusedValue() const { return FFocusedValue; }
  void SetFocusedValue(int Value) { FFocusedValue = Value; }
  TcxCustomEditProperties* DefaultProperties() const { return FDefaultProperties.get(); }
  // The control, its value editor or its open list has the keyboard.
  bool IsFocusedInside();

  // IcxMouseTrackingCaller: the mouse has left the control.
  void MouseLeave() override;
  // IcxFormatChangeListener: values are shown in the new formats.
  void FormatSettingsChanged() override { LayoutChanged(); }
  // Switched on or off: the rows are laid out in the new state.
  void Dispatch(TMessage& Message) override;

  std::function<void(TObject* Sender)> OnApplyFilter;

protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void BoundsChanged() override;
  void FontChanged() override;
  // The window is made: rows built before it are laid out and get their scroll bars.
  void SetInternalControlsParent() override;
  void DoMouseEnter(TControl* AControl) override;
  void DoMouseLeave(TControl* AControl) override;
  // What is hot and what is drawn active depend on where the focus is.
  void DoFocusChanged() override;
  int GetBorderSize() override;
  void LookAndFeelChanged(TcxLookAndFeel* Sender, const TcxLookAndFeelValues& AChangedValues) override;
  void CalcScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) override;
  // The builder's criteria become the link's (ALinkCriteria), and the items the link's filter
  // names without the link offering them are remembered with the captions it gives them.
  void TakeLinkCriteria(TcxFilterCriteria* ALinkCriteria);
  void SetLink(IcxFilterControl* ALink) {
    FLink = ALink;
    FUnofferedItems.clear();
  }
  // The class of the layout and painting object.
  virtual TClass ViewInfoClass();
  // Narrows the operators offered for a condition.
  virtual void NarrowOperators(TcxConditionViewInfo* ACondition, TcxFilterControlOperators& AOperators);
  virtual TcxValueTypeClass AdjustValueType(TcxValueTypeClass AType) { return AType; }

private:
  friend class TcxFilterControlCriteriaItem;
  friend class TcxConditionViewInfo;
  void RemoveRows();
  void BuildGroupRows(TcxGroupViewInfo* AGroup, TcxFilterCriteriaItemList* AList);
  void BuildFlatList();
  void AddGroupToFlatList(TcxGroupViewInfo* AGroup);
  void FillCriteriaList(TcxFilterCriteriaItemList* AList, TcxGroupViewInfo* AGroup);
  void AddCriteriaItem(TcxFilterCriteriaItemList* AList, TcxConditionViewInfo* ACondition);
  bool AllRowsComplete();
  void RebuildFromLinkCriteria();
  void CollectUnofferedItems(TcxFilterCriteriaItemList* AOwn, TcxFilterCriteriaItemList* ALinks);
  // The position of the item with that link among the link's items; -1 when not offered.
  int OfferedIndexOf(TObject* AItemLink);
  // The caption the link's filter gave an item the link does not offer; empty for another.
  String UnofferedItemCaption(TObject* AItemLink) const;
  static TcxGroupViewInfo* GroupOf(TcxCustomRowViewInfo* ARow);
  void Calculate();
  void ShowList(TcxFilterControlDropDown AState, TFont* AFont, const std::vector<std::pair<String, int>>& AItems,
                const String& AText, const TRect& ABounds);
  void ListCloseUp();
  void RowMenuClick(int ATag);
  void EditorKeyDown(Word& Key, TShiftState Shift);
  TcxConditionViewInfo* FocusedCondition() const;
  // The row is in the row list (a row pointer kept across a change may be gone).
  bool IsRowListed(TcxCustomRowViewInfo* ARow) const;
  // Lays the row out again and has it repainted.
  void RowChanged(TcxCustomRowViewInfo* ARow);
  void ScrollTo(int ATopRow, int ALeftOffset);

  std::unique_ptr<TcxFilterControlCriteria> FCriteria;
  std::unique_ptr<TcxCustomEditProperties> FDefaultProperties;
  std::unique_ptr<TcxGroupViewInfo> FRoot;
  std::vector<TcxCustomRowViewInfo*> FRows;  // display order, not owned
  TcxCustomRowViewInfo* FFocusedRow = nullptr;
  int FFocusedValue = 0;
  IcxFilterControl* FLink = nullptr;
  // Items the link's filter holds conditions on though the link does not offer them to
  // filter by (a column whose filtering is off, or that is hidden from the dialogs): a
  // builder that dropped those conditions would lose them from the link's filter on apply.
  std::map<TObject*, String> FUnofferedItems;

  TcxFilterControlHitTestInfo FFocus;  // Row and ValueIndex mirror FFocusedRow/FFocusedValue
  TcxFilterControlHitTestInfo FHot;
  std::unique_ptr<TFont> FFonts[4];
  std::unique_ptr<TcxCustomEditStyle> FValueStyle;
  std::unique_ptr<TcxFilterControlViewInfo> FViewInfo;
  TcxComboBox* FListBox = nullptr;      // owned by the control as a component
  TPopupMenu* FRowMenu = nullptr;       // owned by the control as a component
  std::unique_ptr<TcxInplaceEditList> FEditList;
  TcxCustomEdit* FValueEditor = nullptr;
  TcxCustomEditData* FEditData = nullptr;
  Byte FDropDownState = fddNone;
  int FLeftOffset = 0;
  int FTopRow = 0;
  String FNullString;
  bool FHotTrackOnUnfocused = true;
  bool FShowLevelLines = true;
  bool FWantTabs = false;
  bool FCalculating = false;
  bool FListCancelled = false;
  bool FSwallowChar = false;
};

// Lays the builder out and paints it: rows, the add-condition button, the focus frame, all
// drawn into an off-screen bitmap and copied to the screen in one block.
class TcxFilterControlViewInfo : public TObject {
  TRAVEL_CLASS(TcxFilterControlViewInfo, TObject)
public:
  using TCreateArg = TcxCustomFilterControl*;
  explicit TcxFilterControlViewInfo(TcxCustomFilterControl* AControl);
  ~TcxFilterControlViewInfo() override;
  virtual void CalculateFocusRect();
  virtual void HitTest(TShiftState AShift, TPoint P, TcxFilterControlHitTestInfo& AInfo);

  // The whole layout.
  void Calculate();
  // The add-condition button's state from the focus and the mouse; true when it changed.
  bool CalculateAddConditionState();
  void Paint();
  // The off-screen canvas, the size of the control.
  TcxCanvas* Canvas();
  TcxCustomFilterControl* Control() const { return FControl; }
  const TRect& AddConditionRect() const { return FAddConditionRect; }
  const String& AddConditionCaption() const { return FAddConditionCaption; }
  TcxButtonState AddConditionState() const { return FAddConditionState; }
  const TRect& FocusRect() const { return FFocusRect; }
  int MaxRowWidth() const { return FMaxRowWidth; }
  TcxFilterControlPainter* Painter() const { return FPainter.get(); }
  int RowHeight() const { return FRowHeight; }
  int MinValueWidth() const { return FMinValueWidth; }
  bool Enabled() const { return FEnabled; }

private:
  TcxCustomFilterControl* FControl;
  TRect FAddConditionRect{};
  String FAddConditionCaption;
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TcxCanvas> FCanvas;
  TcxButtonState FAddConditionState = cxbsNormal;
  TRect FFocusRect{};
  int FMaxRowWidth = 0;
  std::unique_ptr<TcxFilterControlPainter> FPainter;
  int FRowHeight = 0;
  int FMinValueWidth = 0;
  bool FEnabled = false;
};

// Draws one row of the builder on the view info's canvas.
class TcxFilterControlPainter : public TObject {
public:
  explicit TcxFilterControlPainter(TcxCustomFilterControl* AControl) : FControl(AControl) {}
  virtual void DrawRow(TcxCustomRowViewInfo* ARow);
  TcxCustomFilterControl* Control() const { return FControl; }

private:
  void DrawLevelLines(TcxCustomRowViewInfo* ARow);
  void DrawText(const String& AText, int X, int Y, TFont* AFont, bool AOpaque);
  TcxCustomFilterControl* FControl;
};

// What can be given a link component to filter: the builder dialog links its builder
// through it.
class IcxFilterLinkTarget {
public:
  virtual ~IcxFilterLinkTarget() = default;
  virtual void SetLinkComponent(TComponent* Value) = 0;
};

class TcxFilterControl : public TcxCustomFilterControl, public IcxFilterLinkTarget {
  TRAVEL_CLASS(TcxFilterControl, TcxCustomFilterControl)
public:
  using TcxCustomFilterControl::TcxCustomFilterControl;
  ~TcxFilterControl() override;
  // The part fonts as they are published.
  TFont* FontBoolOperator() const { return PartFont(0); }
  void SetFontBoolOperator(TFont* Value) { SetPartFont(0, Value); }
  TFont* FontItem() const { return PartFont(1); }
  void SetFontItem(TFont* Value) { SetPartFont(1, Value); }
  TFont* FontCondition() const { return PartFont(2); }
  void SetFontCondition(TFont* Value) { SetPartFont(2, Value); }
  TFont* FontValue() const { return PartFont(3); }
  void SetFontValue(TFont* Value) { SetPartFont(3, Value); }
  TComponent* LinkComponent() const { return FLinkComponent; }
  // A component implementing IcxFilterControl becomes the link (and the builder loads its
  // filter); null clears the link; any other component changes nothing.
  void SetLinkComponent(TComponent* Value) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TComponent* FLinkComponent = nullptr;
};
