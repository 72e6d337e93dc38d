/*
 * Keeps a tree of text nodes under one hidden root, shows the expanded part as rows of equal
 * height, and lets keys, mouse and drags select, open, rename and scroll them. Each node owns its
 * children through FChildren, while the view holds plain pointers into the tree (selection, top
 * row, edited, clicked, dragged and drop nodes). Adding, moving, deleting, expanding and
 * collapsing end in StructureChanged, which brings the scroll position and the scroll bar up to
 * date unless an update is open. Before a node is freed, NodeRemoving must run while the node is
 * still linked, so that those pointers let go of it. Painting, hit testing and scrolling count
 * rows alike, from FTopItem over GetNextVisible, and so have to change together.
 */
#include "platform/ui/TreeView.h"

#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/LabelEdit.h"

namespace {

// The id that MouseUp starts the rename timer with; WM_TIMER messages with another id go on to the
// base class.
constexpr std::uintptr_t kTreeEditTimer = 1;

}  // namespace

// TTreeNode

TTreeNode::~TTreeNode() = default;

TCustomTreeView* TTreeNode::TreeView() const { return FOwner->Owner(); }

// Top-level nodes hang under the hidden root, which is reported as null here. Upward walks with
// Parent() therefore stop before the root, while code that needs the sibling list uses FParent
// directly.
TTreeNode* TTreeNode::Parent() const { return FParent == FOwner->FRoot.get() ? nullptr : FParent; }

// Changed asks for a redraw unless an update is open, so many texts can be set between BeginUpdate
// and EndUpdate at the price of one redraw.
void TTreeNode::SetText(const String& Value) {
  FText = Value;
  FOwner->Changed();
}

void TTreeNode::SetImageIndex(int Value) {
  FImageIndex = Value;
  FOwner->Changed();
}

void TTreeNode::SetSelectedIndex(int Value) {
  FSelectedIndex = Value;
  FOwner->Changed();
}

void TTreeNode::SetHasChildren(bool Value) {
  FHasChildren = Value;
  FOwner->Changed();
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value) Expand(false);
  else Collapse(false);
}

// FExpanded is set before the tree's Expand runs OnExpanded, so the handler sees the node open. A
// node that is already open, has no children or is refused by OnExpanding stays as it is, but with
// Recurse its children are still visited.
void TTreeNode::Expand(bool Recurse) {
  TCustomTreeView* tree = TreeView();
  if (!FExpanded && HasChildren() && tree->CanExpand(this)) {
    FExpanded = true;
    tree->Expand(this);
    tree->StructureChanged();
  }
  // FChildren is read by index with its size checked on each turn, because the handlers run by
  // Expand may add nodes and make the vector move its storage.
  if (Recurse)
    for (std::size_t i = 0; i < FChildren.size(); ++i) FChildren[i]->Expand(true);
}

// With Recurse the children close first, and they do so even when this node is already closed or
// OnCollapsing refuses it.
void TTreeNode::Collapse(bool Recurse) {
  TCustomTreeView* tree = TreeView();
  if (Recurse)
    for (auto& c : FChildren) c->Collapse(true);
  if (!FExpanded || !tree->CanCollapse(this)) return;
  // Cleared before the selection moves, so this node is already closed when OnChanging and
  // OnChange run; OnCollapsed comes after them.
  FExpanded = false;
  // A selection hidden inside moves up to this node.
  if (tree->FSelected != nullptr && tree->FSelected->HasAsParent(this)) tree->SetSelected(this);
  tree->Collapse(this);
  tree->StructureChanged();
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

void TTreeNode::SetSelected(bool Value) {
  TCustomTreeView* tree = TreeView();
  if (Value) tree->SetSelected(this);
  else if (tree->Selected() == this) tree->SetSelected(nullptr);
}

// Tells whether all ancestors are expanded. A node scrolled out of the window still counts as
// visible.
bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = Parent(); p != nullptr; p = p->Parent())
    if (!p->FExpanded) return false;
  return true;
}

void TTreeNode::MakeVisible() { TreeView()->MakeNodeVisible(this); }

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FChildren[Index].get();
}

int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* p = Parent(); p != nullptr; p = p->Parent()) ++level;
  return level;
}

// Searches the parent's list, so the cost grows with the number of siblings. FParent is used so
// that top-level nodes are found under the hidden root.
int TTreeNode::Index() const {
  const auto& siblings = FParent->FChildren;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

// The position in a walk over the whole tree, parents before children, with nodes inside collapsed
// parents counted too.
int TTreeNode::AbsoluteIndex() const {
  int n = 0;
  for (TTreeNode* p = FOwner->GetFirstNode(); p != nullptr && p != this; p = p->GetNext()) ++n;
  return n;
}

TTreeNode* TTreeNode::getNextSibling() const {
  int i = Index();
  return i + 1 < static_cast<int>(FParent->FChildren.size()) ? FParent->FChildren[i + 1].get() : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  int i = Index();
  return i > 0 ? FParent->FChildren[i - 1].get() : nullptr;
}

// The next node in that walk: the first child, else the next sibling of this node or of its
// nearest ancestor that has one. With A holding B and C, and D after A, the order is A, B, C, D,
// then null.
TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front().get();
  for (const TTreeNode* n = this; n != nullptr; n = n->Parent())
    if (TTreeNode* s = n->getNextSibling()) return s;
  return nullptr;
}

// Undoes GetNext: the deepest last descendant of the previous sibling, or the parent when this is
// the first child.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* p = getPrevSibling();
  if (p == nullptr) return Parent();
  while (p->GetLastChild() != nullptr) p = p->GetLastChild();
  return p;
}

// Like GetNext, but skips the children of a collapsed node. The node it starts from should itself
// be visible, since its siblings are returned without a look at the ancestors.
TTreeNode* TTreeNode::GetNextVisible() const {
  if (FExpanded && !FChildren.empty()) return FChildren.front().get();
  for (const TTreeNode* n = this; n != nullptr; n = n->Parent())
    if (TTreeNode* s = n->getNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  TTreeNode* p = getPrevSibling();
  if (p == nullptr) return Parent();
  while (p->FExpanded && p->GetLastChild() != nullptr) p = p->GetLastChild();
  return p;
}

// Tests strict ancestors, at any depth; a node is not its own parent.
bool TTreeNode::HasAsParent(const TTreeNode* Value) const {
  if (Value == nullptr) return false;
  for (TTreeNode* p = Parent(); p != nullptr; p = p->Parent())
    if (p == Value) return true;
  return false;
}

void TTreeNode::Delete() { FOwner->Delete(this); }

// Each Delete takes the node out of FChildren, which ends the loop; working from the back leaves
// no later siblings to shift.
void TTreeNode::DeleteChildren() {
  while (!FChildren.empty()) FOwner->Delete(FChildren.back().get());
}

// Takes the node with its subtree out of the parent's list and hands over ownership: dropping the
// result frees them. FParent still names the old parent until the caller sets it.
std::unique_ptr<TTreeNode> TTreeNode::Detach() {
  auto& siblings = FParent->FChildren;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
  std::unique_ptr<TTreeNode> self = std::move(*it);
  siblings.erase(it);
  return self;
}

// Moves the node itself, so pointers to it and its children stay valid and OnDeletion does not
// run. The check comes before anything is detached, since a node put below itself would cut its
// subtree off from the root.
void TTreeNode::MoveTo(TTreeNode* Destination, TNodeAttachMode Mode) {
  if (Destination == this || (Destination != nullptr && Destination->HasAsParent(this)))
    throw EInvalidOperation("A node cannot be moved into itself");
  TTreeNode* root = FOwner->FRoot.get();
  // Detached before the position is worked out, because leaving the list can shift it. Moving A
  // before C in A, B, C: the list is then B, C, C has index 1, and the result is B, A, C.
  std::unique_ptr<TTreeNode> self = Detach();
  TTreeNode* parent = root;
  int position = 0;
  if (Destination != nullptr) {
    switch (Mode) {
      case naAdd: parent = Destination->FParent, position = parent->Count(); break;
      case naAddFirst: parent = Destination->FParent, position = 0; break;
      case naAddChild: parent = Destination, position = Destination->Count(); break;
      case naAddChildFirst: parent = Destination, position = 0; break;
      case naInsert: parent = Destination->FParent, position = Destination->Index(); break;
    }
  } else {
    // Without a destination the node goes to the top level: to the front for the two First modes,
    // to the end for the others.
    position = Mode == naAddFirst || Mode == naAddChildFirst ? 0 : root->Count();
  }
  self->FParent = parent;
  parent->FChildren.insert(parent->FChildren.begin() + position, std::move(self));
  TreeView()->StructureChanged();
}

bool TTreeNode::EditText() { return TreeView()->StartEdit(this); }

// Does nothing unless this very node is being edited, so an edit on another node goes on.
void TTreeNode::EndEdit(bool Cancel) {
  if (TreeView()->FEditNode == this) TreeView()->FinishEdit(Cancel);
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  TCustomTreeView* tree = TreeView();
  return TextOnly ? tree->LabelRect(this) : tree->RowRect(this);
}

// TTreeNodes

TTreeNodes::TTreeNodes(TCustomTreeView* AOwner) : FOwner(AOwner), FRoot(new TTreeNode(this)) {
  FRoot->FExpanded = true;
}

TTreeNodes::~TTreeNodes() = default;

int TTreeNodes::Count() const {
  int n = 0;
  for (TTreeNode* p = GetFirstNode(); p != nullptr; p = p->GetNext()) ++n;
  return n;
}

// Walks from the first node and counts collapsed children too, so a loop over all indexes takes
// quadratic time; GetNext suits a full walk better.
TTreeNode* TTreeNodes::Item(int Index) const {
  TTreeNode* p = GetFirstNode();
  for (int i = 0; p != nullptr && i < Index; ++i) p = p->GetNext();
  if (Index < 0 || p == nullptr) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return p;
}

TTreeNode* TTreeNodes::GetFirstNode() const { return FRoot->GetFirstChild(); }

// The Add and Insert methods all end here. Position must lie between 0 and the parent's child
// count. The parent's list owns the new node, and the returned pointer is valid until the node is
// deleted.
TTreeNode* TTreeNodes::InternalAdd(TTreeNode* Parent, int Position, const String& S, void* Ptr) {
  std::unique_ptr<TTreeNode> node(new TTreeNode(this));
  node->FText = S;
  node->FData = Ptr;
  node->FParent = Parent;
  TTreeNode* result = node.get();
  Parent->FChildren.insert(Parent->FChildren.begin() + Position, std::move(node));
  if (FOwner != nullptr) FOwner->StructureChanged();
  return result;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const String& S) { return AddObject(Sibling, S, nullptr); }

// Sibling just picks the parent: the node goes to the end of that list, not next to Sibling. A
// null Sibling means the top level.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  TTreeNode* parent = Sibling != nullptr ? Sibling->FParent : FRoot.get();
  return InternalAdd(parent, parent->Count(), S, Ptr);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const String& S) {
  return InternalAdd(Sibling != nullptr ? Sibling->FParent : FRoot.get(), 0, S, nullptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const String& S) { return AddChildObject(Parent, S, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
  TTreeNode* parent = Parent != nullptr ? Parent : FRoot.get();
  return InternalAdd(parent, parent->Count(), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const String& S) {
  return InternalAdd(Parent != nullptr ? Parent : FRoot.get(), 0, S, nullptr);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const String& S) { return InsertObject(Sibling, S, nullptr); }

// Puts the node right before Sibling, which moves one place down; with a null Sibling it is
// appended at the top level.
TTreeNode* TTreeNodes::InsertObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  if (Sibling == nullptr) return InternalAdd(FRoot.get(), FRoot->Count(), S, Ptr);
  return InternalAdd(Sibling->FParent, Sibling->Index(), S, Ptr);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (Node == nullptr || Node == FRoot.get()) return;
  // Children go first, so that OnDeletion sees each node while its parent still exists.
  while (!Node->FChildren.empty()) Delete(Node->FChildren.back().get());
  // Has to come before Detach: the view looks for the neighbours and the parent of the node to
  // move its selection and top row there.
  if (FOwner != nullptr) FOwner->NodeRemoving(Node);
  std::unique_ptr<TTreeNode> gone = Node->Detach();
  gone.reset();
  // Runs after the node is gone, so the row count behind the scroll bar no longer includes it.
  if (FOwner != nullptr) FOwner->StructureChanged();
}

// The open update keeps each Delete from recounting the rows; OnDeletion still runs for every
// node.
void TTreeNodes::Clear() {
  BeginUpdate();
  while (FRoot->GetLastChild() != nullptr) Delete(FRoot->GetLastChild());
  EndUpdate();
}

void TTreeNodes::BeginUpdate() { ++FUpdateCount; }

// Pairs may be nested, and just the outermost one asks for the redraw. A call without a matching
// BeginUpdate is ignored.
void TTreeNodes::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TTreeNodes::Changed() {
  if (FUpdateCount == 0 && FOwner != nullptr) FOwner->Invalidate();
}

// TCustomTreeView

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TCustomControl(AOwner), FTreeNodes(std::make_unique<TTreeNodes>(this)) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // The editor reports the end of typing through this callback, so edits ended by the user and by
  // code both pass through FinishEdit.
  FEditing = new TLabelEdit(this, [this](bool Cancel) { FinishEdit(Cancel); });
}

TCustomTreeView::~TCustomTreeView() {
  // Set first, so that NodeRemoving drops the selection without choosing a neighbour or calling
  // OnChange for every node.
  FDestroying = true;
  // Cleared in the destructor's body, while the view's members are still alive: removing nodes
  // calls OnDeletion and may have to stop the editor.
  FTreeNodes->Clear();
}

TCustomEdit* TCustomTreeView::EditControl() const { return FEditNode != nullptr ? FEditing : nullptr; }

// All rows share this height: the text plus 4 pixels or the image plus 2, whichever is more. A
// text height of 13 with 16-pixel images gives max(17, 18) = 18.
int TCustomTreeView::ItemHeight() {
  int text = CalcTextRect(Font(), "0", Rect(0, 0, 0, 0), DT_SINGLELINE).Height() + 4;
  return std::max(text, FImages != nullptr ? FImages->Height() + 2 : 0);
}

void TCustomTreeView::SetShowLines(bool Value) {
  FShowLines = Value;
  Invalidate();
}

void TCustomTreeView::SetShowRoot(bool Value) {
  FShowRoot = Value;
  Invalidate();
}

void TCustomTreeView::SetShowButtons(bool Value) {
  FShowButtons = Value;
  Invalidate();
}

void TCustomTreeView::SetHideSelection(bool Value) {
  FHideSelection = Value;
  Invalidate();
}

void TCustomTreeView::SetIndent(int Value) {
  FIndent = std::max(0, Value);
  Invalidate();
}

// The free notification is moved from the old list to the new one, so that Notification can clear
// FImages when the list is freed before the view.
void TCustomTreeView::SetImages(TImageList* Value) {
  if (FImages != nullptr) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  Invalidate();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    Invalidate();
  }
}

// OnChanging can refuse a node but is not asked about null. A running edit is finished, keeping
// its text, before the selection changes; OnChange comes last and sees the new selection scrolled
// into view.
void TCustomTreeView::SetSelected(TTreeNode* Value) {
  if (Value == FSelected) return;
  if (Value != nullptr && !CanChange(Value)) return;
  FinishEdit(false);
  FSelected = Value;
  if (Value != nullptr) MakeNodeVisible(Value);
  Invalidate();
  Change(Value);
}

// A node inside a collapsed parent is ignored. ScrollRows(0) then limits the position, so near the
// end of the tree an earlier node may become the top one.
void TCustomTreeView::SetTopItem(TTreeNode* Value) {
  if (Value != nullptr && !Value->IsVisible()) return;
  FTopItem = Value;
  ScrollRows(0);
}

std::vector<TTreeNode*> TCustomTreeView::VisibleNodes() const {
  std::vector<TTreeNode*> out;
  for (TTreeNode* n = FTreeNodes->GetFirstNode(); n != nullptr; n = n->GetNextVisible()) out.push_back(n);
  return out;
}

// The row number counted from the first node, not from the top of the window; -1 for null or for a
// node inside a collapsed parent.
int TCustomTreeView::VisibleIndex(const TTreeNode* Node) const {
  int i = 0;
  for (TTreeNode* n = FTreeNodes->GetFirstNode(); n != nullptr; n = n->GetNextVisible(), ++i)
    if (n == Node) return i;
  return -1;
}

// The left edge of the image or label. FShowRoot adds one column for the top level's lines and
// buttons: level 2 with an indent of 19 gives (2 + 1) * 19 + 2 = 59.
int TCustomTreeView::NodeLeft(const TTreeNode* Node) const {
  return (Node->Level() + (FShowRoot ? 1 : 0)) * FIndent + 2;
}

// Empty for a node inside a collapsed parent; a row scrolled away gets coordinates outside the
// window. With top row 3 and height 16, row 5 spans 32 to 48.
TRect TCustomTreeView::RowRect(const TTreeNode* Node) {
  int top = FTopItem != nullptr ? VisibleIndex(FTopItem) : 0;
  int i = VisibleIndex(Node);
  if (i < 0) return TRect();
  int h = ItemHeight();
  return Rect(0, (i - top) * h, ClientWidth(), (i - top + 1) * h);
}

// The 3-pixel gap after the image and the 4 extra pixels of width must match Paint, which writes
// the text 2 pixels inside this rectangle. DT_NOPREFIX measures an ampersand as an ordinary
// character.
TRect TCustomTreeView::LabelRect(const TTreeNode* Node) {
  TRect row = RowRect(Node);
  if (IsRectEmpty(row)) return row;
  int x = NodeLeft(Node) + (FImages != nullptr ? FImages->Width() + 3 : 0);
  int w = CalcTextRect(Font(), Node->Text(), Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX).Width() + 4;
  return Rect(x, row.Top, x + w, row.Bottom);
}

// Every change of the scroll position ends here. A Delta of 0 moves nothing by itself, but brings
// FTopItem back into range and refreshes the scroll bar after the rows or the window size changed.
void TCustomTreeView::ScrollRows(int Delta) {
  std::vector<TTreeNode*> nodes = VisibleNodes();
  if (nodes.empty()) {
    FTopItem = nullptr;
    Invalidate();
    if (HandleAllocated()) ShowScrollBar(Handle(), SB_VERT, false);
    return;
  }
  int top = FTopItem != nullptr ? VisibleIndex(FTopItem) : 0;
  if (top < 0) top = 0;
  // Counts whole rows and is at least 1, even in a tiny window. A height of 97 with rows of 16
  // gives a page of 6, so 20 rows can scroll to top row 14 at most.
  int page = std::max(1, ClientHeight() / std::max(1, ItemHeight()));
  int maxTop = std::max(0, static_cast<int>(nodes.size()) - page);
  top = std::clamp(top + Delta, 0, maxTop);
  FTopItem = nodes[top];
  Invalidate();
  if (HandleAllocated()) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range ends at the last row's index. Windows stops the thumb at nMax - nPage + 1, which
    // for 20 rows and a page of 6 is 19 - 6 + 1 = 14, the same as maxTop.
    si.nMax = static_cast<int>(nodes.size()) - 1;
    si.nPage = static_cast<UINT>(page);
    si.nPos = top;
    SetScrollInfo(Handle(), SB_VERT, si, true);
  }
}

void TCustomTreeView::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL;
}

// Nodes may have been added before the window existed, when ScrollRows had to leave the scroll bar
// alone; this call sets it up.
void TCustomTreeView::CreateWnd() {
  TCustomControl::CreateWnd();
  ScrollRows(0);
}

void TCustomTreeView::Resize() {
  TCustomControl::Resize();
  ScrollRows(0);
}

void TCustomTreeView::MakeNodeVisible(TTreeNode* Node) {
  for (TTreeNode* p = Node->Parent(); p != nullptr; p = p->Parent())
    if (!p->Expanded()) p->Expand(false);
  int i = VisibleIndex(Node);
  // Read after the ancestors are opened, since that inserts rows and may change the top item.
  int top = FTopItem != nullptr ? VisibleIndex(FTopItem) : 0;
  int page = std::max(1, ClientHeight() / std::max(1, ItemHeight()));
  // Scrolls by the least amount needed. With top row 4 and a page of 6, row 12 needs 12 - 4 - 6 +
  // 1 = 3, which makes it the last whole row, 7 to 12.
  if (i < top) ScrollRows(i - top);
  else if (i >= top + page) ScrollRows(i - top - page + 1);
}

void TCustomTreeView::StructureChanged() {
  // Done even while an update is open, so the top item is never left inside a collapsed parent;
  // null stands for the first node.
  if (FTopItem != nullptr && !FTopItem->IsVisible()) FTopItem = nullptr;
  if (FTreeNodes->FUpdateCount > 0) return;
  ScrollRows(0);
  // Rows may have moved under a running edit, so the editor follows its node.
  if (FEditNode != nullptr) FEditing->SetBoundsRect(LabelRect(FEditNode));
}

// Called with the node's children already gone and the node itself still in its parent's list.
// OnDeletion runs first, before any of the view's pointers change.
void TCustomTreeView::NodeRemoving(TTreeNode* Node) {
  Delete(Node);
  // Cancelled rather than finished, so neither OnEdited nor SetText runs for a node about to be
  // freed.
  if (FEditNode == Node) FinishEdit(true);
  if (FClickedNode == Node) FClickedNode = nullptr;
  if (FDropTarget == Node) FDropTarget = nullptr;
  if (FDragNode == Node) {
    FDragNode = nullptr;
    EndDrag(false);
  }
  // The row above takes over as the top one; null, for the first node, makes the view start at the
  // new first node.
  if (FTopItem == Node) FTopItem = Node->GetPrevVisible();
  if (FSelected == Node) {
    // The selection goes to a neighbour, or up to the parent.
    TTreeNode* next = FDestroying ? nullptr : Node->getNextSibling();
    if (next == nullptr && !FDestroying) next = Node->getPrevSibling();
    if (next == nullptr && !FDestroying) next = Node->Parent();
    // Set directly, without SetSelected: OnChanging must not be able to keep the selection on a
    // node that is being freed.
    FSelected = next;
    if (!FDestroying) Change(next);
  }
}

// The whole width of a row counts, also the space right of the label; callers that need the label
// or the button check the hit test as well.
TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) {
  THitTests hit = GetHitTestInfoAt(X, Y);
  if (!(hit.Contains(htOnItem) || hit.Contains(htOnButton) || hit.Contains(htOnIndent) || hit.Contains(htOnRight)))
    return nullptr;
  int h = std::max(1, ItemHeight());
  std::vector<TTreeNode*> nodes = VisibleNodes();
  int i = (FTopItem != nullptr ? VisibleIndex(FTopItem) : 0) + Y / h;
  return i >= 0 && i < static_cast<int>(nodes.size()) ? nodes[i] : nullptr;
}

THitTests TCustomTreeView::GetHitTestInfoAt(int X, int Y) {
  if (Y < 0) return {htAbove};
  if (Y >= ClientHeight()) return {htBelow};
  if (X < 0) return {htToLeft};
  if (X >= ClientWidth()) return {htToRight};
  int h = std::max(1, ItemHeight());
  std::vector<TTreeNode*> nodes = VisibleNodes();
  int i = (FTopItem != nullptr ? VisibleIndex(FTopItem) : 0) + Y / h;
  if (i < 0 || i >= static_cast<int>(nodes.size())) return {htNowhere};
  TTreeNode* node = nodes[i];
  int left = NodeLeft(node);
  TRect label = LabelRect(node);
  if (X < left) {
    // The same condition as for drawing the button in Paint, so a click never finds a button that
    // is not shown.
    bool hasButton = FShowButtons && node->HasChildren() && (node->Level() > 0 || FShowRoot);
    // The button's zone is the whole indent column before the node, not just the small box: with
    // left at 59 and an indent of 19, X from 40 to 58.
    if (hasButton && X >= left - FIndent) return {htOnButton};
    return {htOnIndent};
  }
  if (FImages != nullptr && X < left + FImages->Width()) return {htOnItem, htOnIcon};
  if (X < label.Right) return {htOnItem, htOnLabel};
  return {htOnRight};
}

void TCustomTreeView::FullExpand() {
  for (TTreeNode* n = FTreeNodes->GetFirstNode(); n != nullptr; n = n->getNextSibling()) n->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  for (TTreeNode* n = FTreeNodes->GetFirstNode(); n != nullptr; n = n->getNextSibling()) n->Collapse(true);
}

// Without a handler the change is allowed; CanExpand and CanCollapse work the same way.
bool TCustomTreeView::CanChange(TTreeNode* Node) {
  bool allow = true;
  if (OnChanging) OnChanging(this, Node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* Node) {
  if (OnChange) OnChange(this, Node);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool allow = true;
  if (OnExpanding) OnExpanding(this, Node, allow);
  return allow;
}

void TCustomTreeView::Expand(TTreeNode* Node) {
  if (OnExpanded) OnExpanded(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, Node, allow);
  return allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
}

// A read-only view refuses before OnEditing is asked, so a handler cannot permit the edit.
bool TCustomTreeView::CanEdit(TTreeNode* Node) {
  bool allow = !FReadOnly;
  if (allow && OnEditing) OnEditing(this, Node, allow);
  return allow;
}

void TCustomTreeView::Edit(TTreeNode* Node, const String& S) {
  String text = S;
  if (OnEdited) OnEdited(this, Node, text);
  Node->SetText(text);
}

void TCustomTreeView::Delete(TTreeNode* Node) {
  if (OnDeletion) OnDeletion(this, Node);
}

// When a handler clears the flag, Paint draws nothing more for that row: no lines, button, image
// or label.
bool TCustomTreeView::CustomDrawItem(TTreeNode* Node, TCustomDrawState State) {
  bool defaultDraw = true;
  if (OnCustomDrawItem) OnCustomDrawItem(this, Node, State, defaultDraw);
  return defaultDraw;
}

bool TCustomTreeView::StartEdit(TTreeNode* Node) {
  if (Node == nullptr || !HandleAllocated()) return false;
  // Ends and stores an edit on another node first, since there is a single editor for the whole
  // view.
  FinishEdit(false);
  if (!CanEdit(Node)) return false;
  // Has to come before LabelRect, because opening parents or scrolling moves the row.
  MakeNodeVisible(Node);
  FEditNode = Node;
  TRect r = LabelRect(Node);
  // Leaves room for typing: 20 pixels more than the label, and at least 80. A label 50 wide gets
  // 80, one 100 wide gets 120.
  r.Right = std::max(r.Right + 20, r.Left + 80);
  FEditing->Start(r, Node->Text());
  return true;
}

void TCustomTreeView::FinishEdit(bool Cancel) {
  TTreeNode* node = FEditNode;
  if (node == nullptr) return;
  // Cleared before the editor is stopped and before OnEdited runs, so a call that comes back here
  // finds no edit and returns.
  FEditNode = nullptr;
  String text = FEditing->Text();
  FEditing->Stop();
  if (!Cancel) Edit(node, text);
  Invalidate();
}

void TCustomTreeView::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // A key of 0 means that it has been dealt with already.
  if (Key == 0) return;
  TTreeNode* sel = FSelected;
  std::vector<TTreeNode*> nodes = VisibleNodes();
  if (nodes.empty()) return;
  int page = std::max(1, ClientHeight() / std::max(1, ItemHeight()));
  int i = sel != nullptr ? VisibleIndex(sel) : -1;
  // Limits the index to the existing rows, so the cases below may overshoot at either end.
  auto go = [&](int Index) { SetSelected(nodes[std::clamp(Index, 0, static_cast<int>(nodes.size()) - 1)]); };
  switch (Key) {
    case VK_UP: go(i < 0 ? 0 : i - 1); break;
    case VK_DOWN: go(i + 1); break;
    case VK_HOME: go(0); break;
    case VK_END: go(static_cast<int>(nodes.size()) - 1); break;
    // The page keys move one row less than a page, which keeps one row in common: with a page of
    // 6, row 10 goes to 5 or 15.
    case VK_PRIOR: go(i - page + 1); break;
    case VK_NEXT: go(i + page - 1); break;
    // Closes an open node first and goes to the parent on the next press; the right key likewise
    // opens first, then enters the first child.
    case VK_LEFT:
      if (sel == nullptr) go(0);
      else if (sel->Expanded() && sel->HasChildren()) sel->Collapse(false);
      else if (sel->Parent() != nullptr) SetSelected(sel->Parent());
      break;
    case VK_RIGHT:
      if (sel == nullptr) go(0);
      else if (!sel->Expanded() && sel->HasChildren()) sel->Expand(false);
      else if (sel->GetFirstChild() != nullptr) SetSelected(sel->GetFirstChild());
      break;
    case VK_ADD:
      if (sel != nullptr) sel->Expand(false);
      break;
    case VK_SUBTRACT:
      if (sel != nullptr) sel->Collapse(false);
      break;
    case VK_MULTIPLY:
      if (sel != nullptr) sel->Expand(true);
      break;
    case VK_F2:
      if (sel != nullptr) StartEdit(sel);
      break;
    // Leaves Key untouched, so keys not used here remain available to the caller.
    default: return;
  }
  Key = 0;
}

void TCustomTreeView::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (FSelected == nullptr) return;
  switch (Key) {
    case U'+': FSelected->Expand(false); break;
    case U'-': FSelected->Collapse(false); break;
    case U'*': FSelected->Expand(true); break;
    default: return;
  }
  Key = 0;
}

void TCustomTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Read before SetFocus: a click that merely brings the focus to the view must not start a
  // rename.
  bool wasFocused = Focused();
  if (CanFocus() && !Focused()) SetFocus();
  // Any new press calls off a rename still waiting for its timer.
  if (HandleAllocated()) KillTimer(Handle(), kTreeEditTimer);
  FClickedNode = nullptr;
  THitTests hit = GetHitTestInfoAt(X, Y);
  TTreeNode* node = GetNodeAt(X, Y);
  if (Button == mbLeft && node != nullptr) {
    if (hit.Contains(htOnButton)) {
      // The button opens or closes the node without selecting it.
      node->SetExpanded(!node->Expanded());
    } else if (Shift.Contains(ssDouble)) {
      if (hit.Contains(htOnItem)) node->SetExpanded(!node->Expanded());
    } else if (hit.Contains(htOnItem)) {
      // A second click on the selected label edits it (once the double click has passed).
      if (node == FSelected && wasFocused && hit.Contains(htOnLabel)) FClickedNode = node;
      SetSelected(node);
      if (DragMode() == dmAutomatic) {
        // Merely remembers the node and the point; MouseMove starts the drag once the mouse has
        // gone far enough.
        FDragNode = node;
        FDragStart = {X, Y};
      }
    }
  } else if (Button == mbRight && node != nullptr && hit.Contains(htOnItem)) {
    SetSelected(node);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomTreeView::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FDragNode == nullptr || !Shift.Contains(ssLeft) || Dragging()) return;
  const int t = Mouse.DragThreshold();
  // Waits until the mouse has moved by the threshold in at least one direction, so a slightly
  // shaky click stays a click.
  if (std::abs(X - FDragStart.X) < t && std::abs(Y - FDragStart.Y) < t) return;
  // A press that turns into a drag must not end in a rename.
  FClickedNode = nullptr;
  BeginDrag(true);
}

void TCustomTreeView::WndProc(TMessage& Message) {
  // The press selects the node first; the drag starts from MouseMove.
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && DragMode() == dmAutomatic && !Dragging()) {
    // The press goes straight to Dispatch, past the base WndProc, so the button state has to be
    // set here for as long as the press is handled.
    ControlState().Include(csLButtonDown);
    Dispatch(Message);
    ControlState().Exclude(csLButtonDown);
    return;
  }
  TCustomControl::WndProc(Message);
}

void TCustomTreeView::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TCustomControl::DragOver(Source, X, Y, State, Accept);
  // Read after the base class has settled Accept. A refused drag or one that leaves the view has
  // no drop node, which removes the highlight.
  TTreeNode* drop = Accept && State != dsDragLeave ? GetNodeAt(X, Y) : nullptr;
  if (drop != FDropTarget) {
    FDropTarget = drop;
    Invalidate();
  }
}

void TCustomTreeView::DoEndDrag(TObject* Target, int X, int Y) {
  FDragNode = nullptr;
  if (FDropTarget != nullptr) {
    FDropTarget = nullptr;
    Invalidate();
  }
  TCustomControl::DoEndDrag(Target, X, Y);
}

void TCustomTreeView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FDragNode = nullptr;
  // The rename waits for the double-click time, so that a second click can still cancel it and
  // toggle the node instead. Releasing the button over another node starts nothing.
  if (FClickedNode != nullptr && GetNodeAt(X, Y) == FClickedNode && HandleAllocated())
    SetTimer(Handle(), kTreeEditTimer, GetDoubleClickTime());
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomTreeView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Less than a full notch still counts as one: with WHEEL_DELTA at 120, a delta of 40 scrolls 3
  // rows up, and 240 scrolls 6.
  int notches = WheelDelta / WHEEL_DELTA != 0 ? WheelDelta / WHEEL_DELTA : (WheelDelta > 0 ? 1 : -1);
  ScrollRows(-3 * notches);
  return true;
}

void TCustomTreeView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Asks for the arrow keys and characters, which a dialog would otherwise use to move between
    // its controls.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_LBUTTONDBLCLK:
      if (HandleAllocated()) KillTimer(Handle(), kTreeEditTimer);
      FClickedNode = nullptr;
      break;
    case WM_TIMER:
      if (Message.WParam == kTreeEditTimer) {
        // Windows timers repeat, so this one is stopped at its first tick.
        KillTimer(Handle(), kTreeEditTimer);
        TTreeNode* node = FClickedNode;
        FClickedNode = nullptr;
        // The selection may have changed while the timer ran; then no edit starts.
        if (node != nullptr && node == FSelected) StartEdit(node);
        return;
      }
      break;
    case WM_VSCROLL: {
      int page = std::max(1, ClientHeight() / std::max(1, ItemHeight()));
      switch (static_cast<int>(LOWORD(Message.WParam))) {
        case SB_LINEUP: ScrollRows(-1); break;
        case SB_LINEDOWN: ScrollRows(1); break;
        case SB_PAGEUP: ScrollRows(-page); break;
        case SB_PAGEDOWN: ScrollRows(page); break;
        // A distance beyond any expected row count; ScrollRows cuts it down to the first or last
        // position.
        case SB_TOP: ScrollRows(-1000000); break;
        case SB_BOTTOM: ScrollRows(1000000); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
          // With no top item ScrollRows counts from row 0, so the thumb's absolute position can be
          // passed as the distance.
          FTopItem = nullptr;
          ScrollRows(static_cast<std::int16_t>(HIWORD(Message.WParam)));
          break;
        }
        default: break;
      }
      return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    // The selection's colours depend on the focus, and the row height on the font, so these
    // messages need a redraw before the base class handles them.
    case CM_FONTCHANGED: Invalidate(); break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TCustomTreeView::Paint() {
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  TRect client = ClientRect();
  dc->FillRect(client, SolidBrush(ColorToRGB(Color())));
  int h = std::max(1, ItemHeight());
  COLORREF lineColor = GetSysColor(COLOR_GRAYTEXT);
  // A dotted line, every other pixel.
  auto dotted = [&](int X0, int Y0, int X1, int Y1) {
    for (int x = X0; x <= X1; x += 2)
      for (int y = Y0; y <= Y1; y += 2) dc->FillRect(Rect(x, y, x + 1, y + 1), SolidBrush(lineColor));
  };
  // Focus inside the label editor counts as the view's own, so the selection keeps its highlight
  // during a rename.
  bool focused = Focused() || (FEditNode != nullptr && FEditing->Focused());
  int row = 0;
  for (TTreeNode* node = FTopItem != nullptr ? FTopItem : FTreeNodes->GetFirstNode(); node != nullptr && row * h < client.Bottom;
       node = node->GetNextVisible(), ++row) {
    int y = row * h, cy = y + h / 2;
    int left = NodeLeft(node);
    int level = node->Level();
    bool rooted = level > 0 || FShowRoot;
    TCustomDrawState state;
    // The node under a drag is drawn like a selected one, but does not become FSelected.
    bool selected = node == FSelected || node == FDropTarget;
    if (selected) state.Include(cdsSelected);
    if (node == FSelected && focused) state.Include(cdsFocused);
    // Font and brush are set anew for each row and before CustomDrawItem, so a handler can change
    // them for its row without affecting the next.
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetColor(Color());
    if (selected && (focused || !FHideSelection || node == FDropTarget)) {
      canvas->Brush()->SetColor(focused || node == FDropTarget ? clHighlight : clBtnFace);
      if (focused || node == FDropTarget) canvas->Font()->SetColor(clHighlightText);
    }
    if (!CustomDrawItem(node, state)) continue;
    if (FShowLines && rooted) {
      // The middle of the indent column: left 59 and indent 19 give 59 - 9 - 1 = 49, within the
      // button zone 40 to 58 of the hit test.
      int cx = left - FIndent / 2 - 1;
      dotted(cx, cy, left - 3, cy);
      bool first = node->Parent() == nullptr && node->getPrevSibling() == nullptr;
      // The vertical line starts at mid-row for the very first node, which has nothing above it,
      // and ends at mid-row for a last sibling.
      dotted(cx, first ? cy : y, cx, node->getNextSibling() != nullptr ? y + h - 1 : cy);
      // The lines of the ancestors that go on below this row.
      int ax = cx;
      for (TTreeNode* a = node->Parent(); a != nullptr; a = a->Parent()) {
        ax -= FIndent;
        // An ancestor's column gets a line just when a later sibling follows below, for the line
        // has to reach down to it.
        if (a->getNextSibling() != nullptr && (a->Level() > 0 || FShowRoot)) dotted(ax, y, ax, y + h - 1);
      }
    }
    if (FShowButtons && rooted && node->HasChildren()) {
      int cx = left - FIndent / 2 - 1;
      TRect box = Rect(cx - 4, cy - 4, cx + 5, cy + 5);
      // Drawn after the lines, so that the filled box covers the dots crossing it.
      dc->FillRect(box, SolidBrush(GetSysColor(COLOR_WINDOW)));
      dc->FrameRect(box, SolidBrush(GetSysColor(COLOR_BTNSHADOW)));
      COLORREF sign = GetSysColor(COLOR_WINDOWTEXT);
      dc->FillRect(Rect(cx - 2, cy, cx + 3, cy + 1), SolidBrush(sign));
      // The upright stroke turns the minus into a plus while the node is closed.
      if (!node->Expanded()) dc->FillRect(Rect(cx, cy - 2, cx + 1, cy + 3), SolidBrush(sign));
    }
    int x = left;
    if (FImages != nullptr) {
      int index = node == FSelected && node->SelectedIndex() >= 0 ? node->SelectedIndex() : node->ImageIndex();
      // An index outside the list draws nothing, but the image's width is still kept free, so
      // labels line up and agree with LabelRect.
      if (index >= 0 && index < FImages->Count()) FImages->Draw(canvas, x, y + (h - FImages->Height()) / 2, index);
      x += FImages->Width() + 3;
    }
    // The editor stands where the label would be; the loop's own step still moves on to the next
    // row.
    if (node == FEditNode) continue;
    TRect label = LabelRect(node);
    canvas->FillRect(label);
    // The label's background is already filled; a clear brush keeps the text from painting its
    // own, and the solid style is put back afterwards.
    canvas->Brush()->SetStyle(bsClear);
    int th = CalcTextRect(Font(), "0", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
    canvas->TextOut(label.Left + 2, y + (h - th) / 2, node->Text());
    canvas->Brush()->SetStyle(bsSolid);
    if (node == FSelected && focused) canvas->DrawFocusRect(label);
  }
}

TRAVEL_IMPLEMENT_CLASS(TCustomTreeView, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TTreeView, TCustomTreeView)
