// The list view: items with a caption, sub-items, an image and data, shown as large icons,
// small icons, a list, or a report with column headers; selected with the mouse and the
// keys (several at once with MultiSelect), captions renamed in place unless ReadOnly.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Alignment.h"
#include "platform/ui/Controls.h"

// Declares a list control that owns its columns and items through two collections. Each element
// holds a plain pointer to its collection and each collection one to the control, so a change made
// on an item or column can find the view it belongs to. Selection is a flag in each item, while
// focus, the Shift anchor, scrolling and the rename in progress are single values in the control.
// Positions are not stored in the elements; they follow from the order in the collections.
// Pointers handed out for items and columns are borrowed and end with the element.
class TImageList;
class TStrings;
class TStringList;
class TLabelEdit;
class TCustomEdit;
class TCustomListView;
class TListItems;
class TListColumns;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };

class TListColumn {
public:
  explicit TListColumn(TListColumns* AOwner) : FOwner(AOwner) {}
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // No position is stored in the column, so it has to come from the order in the owning
  // collection, and it changes when an earlier column is deleted.
  int Index() const;

private:
  // Not owning: the collection holds this column in a unique_ptr, never the other way round.
  TListColumns* FOwner;
  String FCaption;
  int FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
};

class TListColumns {
public:
  explicit TListColumns(TCustomListView* AOwner) : FOwner(AOwner) {}
  TCustomListView* Owner() const { return FOwner; }
  TListColumn* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  // The pointer is borrowed. Adding more columns does not move it, since the vector holds pointers
  // and not the columns themselves.
  TListColumn* Items(int Index) const;
  void Delete(int Index);
  void Clear();

private:
  // Gives a column access to FItems, the one place where its position is recorded.
  friend class TListColumn;
  TCustomListView* FOwner;
  std::vector<std::unique_ptr<TListColumn>> FItems;
};

class TListItem {
public:
  explicit TListItem(TListItems* AOwner);
  // Defined out of line because TStringList is only forward declared here, and destroying
  // FSubItems needs the complete type.
  ~TListItem();
  // The view refers to items by address and FSubItems has a single owner, so an item cannot be
  // copied.
  TListItem(const TListItem&) = delete;
  TListItem& operator=(const TListItem&) = delete;

  TListItems* Owner() const { return FOwner; }
  TCustomListView* ListView() const;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // The texts of the report's second and later columns.
  TStrings* SubItems() const;
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  void* Data() const { return FData; }
  // Only stores the pointer; the view is not told, as nothing it draws depends on it.
  void SetData(void* Value) { FData = Value; }
  bool Selected() const { return FSelected; }
  // Fires OnSelectItem; without MultiSelect selecting one unselects the others.
  void SetSelected(bool Value);
  // The item has no focus flag. The view keeps one FFocused pointer, so at most one item can have
  // the focus.
  bool Focused() const;
  void SetFocused(bool Value);
  // Like a column's index, this is not stored; do not keep the number across an insertion or a
  // deletion.
  int Index() const;
  void Delete();
  void MakeVisible(bool PartialOK = false);
  // Starts renaming the caption in place (refused with ReadOnly or by OnEditing).
  bool EditCaption();
  TRect DisplayRect(TDisplayCode Code) const;

private:
  friend class TCustomListView;
  TListItems* FOwner;
  String FCaption;
  std::unique_ptr<TStringList> FSubItems;
  // Starts at -1, because 0 is already a valid image index.
  int FImageIndex = -1;
  void* FData = nullptr;
  // The view stores no count or list of selected items, so SelCount() and Selected() depend on
  // these flags.
  bool FSelected = false;
};

class TListItems {
public:
  explicit TListItems(TCustomListView* AOwner) : FOwner(AOwner) {}
  ~TListItems();
  TCustomListView* Owner() const { return FOwner; }
  TListItem* Add();
  TListItem* Insert(int Index);
  int Count() const { return static_cast<int>(FItems.size()); }
  TListItem* Item(int Index) const;
  int IndexOf(const TListItem* Value) const;
  void Delete(int Index);
  void Clear();
  // A counter and not a flag, so that calls can nest: two calls leave it at 2, and each needs its
  // own EndUpdate.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

private:
  friend class TListItem;
  friend class TCustomListView;
  TCustomListView* FOwner;
  // Owns the items. Their addresses stay the same while the vector grows or shifts, which the
  // view's plain item pointers rely on; removing an element frees its item.
  std::vector<std::unique_ptr<TListItem>> FItems;
  int FUpdateCount = 0;
};

using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;
using TLVEditingEvent = std::function<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = std::function<void(TObject* Sender, TListItem* Item, String& S)>;
using TLVDeletedEvent = std::function<void(TObject* Sender, TListItem* Item)>;

class TCustomListView : public TCustomControl {
  TRAVEL_CLASS(TCustomListView, TCustomControl)
public:
  explicit TCustomListView(TComponent* AOwner = nullptr);
  ~TCustomListView() override;

  TListColumns* Columns() const { return FColumns.get(); }
  TListItems* Items() const { return FItems.get(); }
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value);
  TImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TImageList* Value);
  TImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TImageList* Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  // Changes the flag alone, without a repaint; a rename already open is not ended here.
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool Value);

  // The first selected item; setting one selects only it.
  TListItem* Selected() const;
  void SetSelected(TListItem* Value);
  int SelCount() const;
  TListItem* ItemFocused() const { return FFocused; }
  void SetItemFocused(TListItem* Value);
  TListItem* TopItem();
  TListItem* GetItemAt(int X, int Y);
  void ClearSelection();
  void SelectAll();
  // The answer rests on FEditItem and not on the edit control, so FEditItem must be set for
  // exactly as long as a rename runs.
  bool IsEditing() const { return FEditItem != nullptr; }
  TCustomEdit* EditControl() const;

  TLVSelectItemEvent OnSelectItem;
  TLVColumnClickEvent OnColumnClick;
  TLVEditingEvent OnEditing;
  TLVEditedEvent OnEdited;
  TLVDeletedEvent OnDeletion;

  void Dispatch(TMessage& Message) override;

protected:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  friend class TListColumns;
  void Paint() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void DoSelectItem(TListItem* Item, bool Selected);
  virtual void ColClick(TListColumn* Column);
  virtual bool CanEdit(TListItem* Item);
  virtual void Edit(TListItem* Item, const String& S);
  virtual void Delete(TListItem* Item);

private:
  // Returned by value and kept in no field, so callers get the measures as they are at that
  // moment. With PerLine 4 in an icon style, item 9 is in row 9 / 4 = 2 at place 9 % 4 = 1, both
  // counted from 0.
  struct TLayout {
    int HeaderHeight, CellW, CellH;
    int PerLine;  // items per row (icons) or per column (list)
  };
  TLayout Layout();
  TRect ItemRect(int Index, TDisplayCode Code);
  TRect HeaderRect(int Column);
  int HeaderAt(int X, int Y);
  void ItemChanged();
  void ItemRemoving(TListItem* Item);
  void SelectRange(int From, int To);
  void MoveFocus(int Index, TShiftState Shift);
  void ScrollTo(int Offset);
  // Report style: the columns scrolled sideways to Pos pixels (clamped).
  void ScrollSideways(int Pos);
  void UpdateScrollBars();
  void MakeItemVisible(int Index);
  TImageList* CurrentImages() const;
  bool StartEdit(TListItem* Item);
  void FinishEdit(bool Cancel);

  std::unique_ptr<TListColumns> FColumns;
  // Members are destroyed in reverse order of declaration, so the items go before the columns.
  std::unique_ptr<TListItems> FItems;
  TViewStyle FViewStyle = vsIcon;
  // Plain pointers to lists the view does not hold in a smart pointer. Notification is the hook by
  // which a component hears that another one is being removed.
  TImageList* FSmallImages = nullptr;
  TImageList* FLargeImages = nullptr;
  bool FRowSelect = false;
  bool FMultiSelect = false;
  bool FReadOnly = false;
  bool FHideSelection = true;
  bool FShowColumnHeaders = true;
  // FFocused, FEditItem and FClickedItem point into FItems without owning anything, so none of
  // them may outlive the removal of its item.
  TListItem* FFocused = nullptr;
  // An index and not a pointer, with -1 for none; inserting or deleting before it makes it name
  // another item.
  int FAnchor = -1;  // where a Shift selection starts
  // Counted in lines and not in pixels: with 4 items to a line, a value of 3 leaves the first 12
  // items out of view.
  int FScroll = 0;   // lines (rows, or columns in the list style) scrolled out
  int FHorzPos = 0;  // report style: pixels of the columns scrolled out on the left
  TLabelEdit* FEditing = nullptr;  // a child control, shown while a caption is edited
  TListItem* FEditItem = nullptr;
  TListItem* FClickedItem = nullptr;
  // A column index; -1 stands for none, since 0 is the first column.
  int FPressedHeader = -1;
};

// Adds no members of its own; it takes over the base constructors and gives the control its own
// runtime class.
class TListView : public TCustomListView {
  TRAVEL_CLASS(TListView, TCustomListView)
public:
  using TCustomListView::TCustomListView;
};
