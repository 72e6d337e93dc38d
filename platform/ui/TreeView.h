// The tree view: nodes in a hierarchy (TTreeNodes of TTreeNode), expanded and collapsed
// with the mouse and the keys, one selected node, lines, buttons and images, labels edited
// in place, items drawn by the program, and nodes dragged onto each other.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"

class TImageList;
class TCustomTreeView;
class TTreeNodes;
class TCustomEdit;
class TLabelEdit;

// What lies under a point of a tree view.
enum THitTest { htAbove, htBelow, htNowhere, htOnItem, htOnButton, htOnIcon, htOnIndent, htOnLabel, htOnRight,
                htOnStateIcon, htToLeft, htToRight };
using THitTests = TSet<THitTest, 16>;

enum TCustomDrawStateItem { cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot,
                            cdsMarked, cdsIndeterminate };
using TCustomDrawState = TSet<TCustomDrawStateItem, 16>;

enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

class TTreeNode {
public:
  ~TTreeNode();
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;
  // Null for a top-level node.
  TTreeNode* Parent() const;
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  // Shows a button even before the children are added (filled on expanding).
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool Value);
  bool Selected() const;
  void SetSelected(bool Value);
  bool Focused() const { return Selected(); }
  // Shown: every parent expanded.
  bool IsVisible() const;
  void MakeVisible();

  int Count() const { return static_cast<int>(FChildren.size()); }
  TTreeNode* Item(int Index) const;
  // Depth below the top level (0 for a top-level node).
  int Level() const;
  // Position among its siblings.
  int Index() const;
  // Position in the whole tree, counted depth first.
  int AbsoluteIndex() const;
  TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
  TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back().get(); }
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  // The next and previous node depth first.
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  // The next and previous node shown.
  TTreeNode* GetNextVisible() const;
  TTreeNode* GetPrevVisible() const;
  bool HasAsParent(const TTreeNode* Value) const;

  void Delete();
  void DeleteChildren();
  // Moves the node (with its children) relative to Destination.
  void MoveTo(TTreeNode* Destination, TNodeAttachMode Mode);
  // Starts editing the label in place; EndEdit finishes (Cancel: the text stays).
  bool EditText();
  void EndEdit(bool Cancel);
  // The node's row (or only its label) in the tree view's client coordinates.
  TRect DisplayRect(bool TextOnly) const;

private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  explicit TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}
  std::unique_ptr<TTreeNode> Detach();

  TTreeNodes* FOwner;
  TTreeNode* FParent = nullptr;  // the hidden root for top-level nodes
  std::vector<std::unique_ptr<TTreeNode>> FChildren;
  String FText;
  void* FData = nullptr;
  int FImageIndex = -1;
  int FSelectedIndex = -1;
  bool FExpanded = false;
  bool FHasChildren = false;
};

class TTreeNodes {
public:
  explicit TTreeNodes(TCustomTreeView* AOwner);
  ~TTreeNodes();
  TTreeNodes(const TTreeNodes&) = delete;
  TTreeNodes& operator=(const TTreeNodes&) = delete;

  TCustomTreeView* Owner() const { return FOwner; }
  // All nodes, counted depth first.
  int Count() const;
  TTreeNode* Item(int Index) const;
  TTreeNode* GetFirstNode() const;

  // A node after the last sibling of Sibling (top level when Sibling is null).
  TTreeNode* Add(TTreeNode* Sibling, const String& S);
  TTreeNode* AddObject(TTreeNode* Sibling, const String& S, void* Ptr);
  TTreeNode* AddFirst(TTreeNode* Sibling, const String& S);
  TTreeNode* AddChild(TTreeNode* Parent, const String& S);
  TTreeNode* AddChildObject(TTreeNode* Parent, const String& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const String& S);
  // A node just before Sibling (at the end of the top level when Sibling is null).
  TTreeNode* Insert(TTreeNode* Sibling, const String& S);
  TTreeNode* InsertObject(TTreeNode* Sibling, const String& S, void* Ptr);
  void Delete(TTreeNode* Node);
  void Clear();
  void BeginUpdate();
  void EndUpdate();

private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  TTreeNode* InternalAdd(TTreeNode* Parent, int Position, const String& S, void* Ptr);
  void Changed();

  TCustomTreeView* FOwner;
  std::unique_ptr<TTreeNode> FRoot;
  int FUpdateCount = 0;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = std::function<void(TObject* Sender, TTreeNode* Node, String& S)>;
using TTVCustomDrawItemEvent =
    std::function<void(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw)>;

class TCustomTreeView : public TCustomControl {
  TRAVEL_CLASS(TCustomTreeView, TCustomControl)
public:
  explicit TCustomTreeView(TComponent* AOwner = nullptr);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FTreeNodes.get(); }
  TTreeNode* Selected() const { return FSelected; }
  // Runs OnChanging (which may refuse) and OnChange.
  void SetSelected(TTreeNode* Value);
  TTreeNode* TopItem() const { return FTopItem; }
  void SetTopItem(TTreeNode* Value);
  // The node being dragged onto (dmAutomatic drags), else null.
  TTreeNode* DropTarget() const { return FDropTarget; }

  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);
  // The height of one row.
  int ItemHeight();

  TTreeNode* GetNodeAt(int X, int Y);
  THitTests GetHitTestInfoAt(int X, int Y);
  void FullExpand();
  void FullCollapse();
  bool IsEditing() const { return FEditNode != nullptr; }
  // The in-place label editor while editing, else null.
  TCustomEdit* EditControl() const;

  TTVChangedEvent OnChange;
  TTVChangingEvent OnChanging;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TTVExpandedEvent OnDeletion;
  TTVCustomDrawItemEvent OnCustomDrawItem;

  void Dispatch(TMessage& Message) override;

protected:
  friend class TTreeNode;
  friend class TTreeNodes;
  void Paint() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  // A drag of the selected node (dmAutomatic) starts once the mouse left the threshold
  // after a press on a node, and shows the node it would drop on.
  void WndProc(TMessage& Message) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual bool CanChange(TTreeNode* Node);
  virtual void Change(TTreeNode* Node);
  virtual bool CanExpand(TTreeNode* Node);
  virtual void Expand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual void Collapse(TTreeNode* Node);
  virtual bool CanEdit(TTreeNode* Node);
  virtual void Edit(TTreeNode* Node, const String& S);
  virtual void Delete(TTreeNode* Node);
  virtual bool CustomDrawItem(TTreeNode* Node, TCustomDrawState State);

private:
  // The nodes shown, top to bottom.
  std::vector<TTreeNode*> VisibleNodes() const;
  int VisibleIndex(const TTreeNode* Node) const;
  int NodeLeft(const TTreeNode* Node) const;
  TRect LabelRect(const TTreeNode* Node);
  TRect RowRect(const TTreeNode* Node);
  void MakeNodeVisible(TTreeNode* Node);
  void ScrollRows(int Delta);
  void NodeRemoving(TTreeNode* Node);
  void StructureChanged();
  bool StartEdit(TTreeNode* Node);
  void FinishEdit(bool Cancel);

  std::unique_ptr<TTreeNodes> FTreeNodes;
  TTreeNode* FSelected = nullptr;
  TTreeNode* FTopItem = nullptr;
  TTreeNode* FDropTarget = nullptr;
  bool FShowLines = true;
  bool FShowRoot = true;
  bool FShowButtons = true;
  bool FHideSelection = true;
  bool FReadOnly = false;
  int FIndent = 19;
  TImageList* FImages = nullptr;
  TLabelEdit* FEditing = nullptr;  // a child control, shown while a label is edited
  TTreeNode* FEditNode = nullptr;
  TTreeNode* FClickedNode = nullptr;  // pressed on while already selected: edit on release
  TPoint FDragStart;
  TTreeNode* FDragNode = nullptr;
  bool FDestroying = false;
};

class TTreeView : public TCustomTreeView {
  TRAVEL_CLASS(TTreeView, TCustomTreeView)
public:
  using TCustomTreeView::TCustomTreeView;
};
