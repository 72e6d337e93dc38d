// Multi-level titles: the title tree, how captions "Group|Caption" of adjacent columns are
// grouped, the heights of the bands, and the painting of the group bands.
#include <algorithm>

#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhInternal.h"
#include "eh/grid/DBGridEhStyle.h"
#include "platform/gfx/Colors.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"

// ---------------------------------------------------------------------------------------
// THeadTreeNode

THeadTreeNode::~THeadTreeNode() { FreeDescendants(); }

std::vector<THeadTreeNode*> THeadTreeNode::Children() const {
  std::vector<THeadTreeNode*> out;
  if (Child == nullptr) return out;
  THeadTreeNode* n = Child;
  do {
    out.push_back(n);
    n = n->Next;
  } while (n != Child && n != nullptr);
  return out;
}

void THeadTreeNode::FreeDescendants() {
  for (THeadTreeNode* c : Children()) delete c;
  Child = nullptr;
}

bool THeadTreeNode::ContainsNode(const THeadTreeNode* Node) const {
  const THeadTreeNode* n = this;
  do {
    if (n == Node) return true;
    if (n->Child != nullptr && n->Child->ContainsNode(Node)) return true;
    n = n->Next;
  } while (n != this && n != nullptr);
  return false;
}

int THeadTreeNode::NodeDepth() const {
  int depth = 0;
  for (const THeadTreeNode* h = Host; h != nullptr; h = h->Host) ++depth;
  return depth;
}

THeadTreeNode* THeadTreeNode::InsertSibling(THeadTreeNode* After, const String& AText, int AWidth, int AHeight) {
  if (After == nullptr || !InTree(After)) throw Exception("Node not in Tree");
  auto* n = new THeadTreeNode(AText, AWidth, AHeight);
  n->Host = After->Host;
  n->Next = After->Next;
  After->Next = n;
  return n;
}

THeadTreeNode* THeadTreeNode::AppendChild(THeadTreeNode* Node, const String& AText, int AWidth, int AHeight) {
  if (Node == nullptr || !InTree(Node)) throw Exception("Node not in Tree");
  auto* n = new THeadTreeNode(AText, AWidth, AHeight);
  n->Host = Node;
  if (Node->Child == nullptr) {
    Node->Child = n;
    n->Next = n;
  } else {
    THeadTreeNode* last = Node->Child;
    while (last->Next != Node->Child) last = last->Next;
    last->Next = n;
    n->Next = Node->Child;
  }
  return n;
}

THeadTreeNode* THeadTreeNode::GroupSiblings(THeadTreeNode* From, THeadTreeNode* To, int AHeight, const String& AText) {
  if (From == nullptr || !InTree(From)) throw Exception("Node not in Tree");
  // To must follow From in the ring before it closes.
  std::vector<THeadTreeNode*> members;
  THeadTreeNode* n = From;
  const THeadTreeNode* first = From->Host != nullptr ? From->Host->Child : From;
  while (true) {
    members.push_back(n);
    if (n == To) break;
    n = n->Next;
    if (n == first || n == From || n == nullptr) throw Exception("ATo not in level");
  }
  THeadTreeNode* parent = From->Host;
  // The node before From in the ring.
  THeadTreeNode* before = From;
  while (before->Next != From) before = before->Next;
  const bool fromWasFirst = parent != nullptr && parent->Child == From;
  auto* group = new THeadTreeNode(AText, 0, AHeight);
  group->Host = parent;
  group->VLineWidth = To->VLineWidth;
  // The group takes the members' place in the ring.
  THeadTreeNode* after = To->Next;
  const bool wholeRing = after == From;
  if (wholeRing) {
    group->Next = group;
  } else {
    before->Next = group;
    group->Next = after;
  }
  if (parent != nullptr && (fromWasFirst || wholeRing)) parent->Child = group;
  // The members become the group's children, in order.
  for (std::size_t i = 0; i < members.size(); ++i) {
    members[i]->Next = members[(i + 1) % members.size()];
    members[i]->Host = group;
    members[i]->Height -= AHeight;
  }
  group->Child = members.front();
  int width = 0;
  for (THeadTreeNode* m : members) width += m->Width + (group->VLineWidth >= 1 ? group->VLineWidth : 0);
  if (group->VLineWidth >= 1) width -= group->VLineWidth;
  group->Width = width;
  return group;
}

void THeadTreeNode::ForEachNode(const std::function<void(THeadTreeNode*)>& Proc) {
  for (THeadTreeNode* c : Children()) {
    c->ForEachNode(Proc);
    Proc(c);
  }
}

// ---------------------------------------------------------------------------------------
// Building the tree

namespace {
// The words of a caption are separated by runs of "|".
String FirstWord(const String& Text) { return Text.substr(0, Text.find('|')); }

// The 0-based position of the second word, or npos when there is none.
std::size_t SecondWord(const String& Text) {
  const std::size_t bar = Text.find('|');
  if (bar == String::npos) return String::npos;
  const std::size_t start = Text.find_first_not_of('|', bar);
  return start == String::npos ? String::npos : start;
}
}  // namespace

void TCustomDBGridEh::BuildTitleTree() {
  if (!FHeadTree) FHeadTree = std::make_unique<THeadTreeNode>("Root", 0, 10);
  FHeadTree->FreeDescendants();
  FTitleLeaves.clear();
  const bool lines = FOptions.Contains(dgoColLines);
  for (int i = 0; i < FColumns->Count(); ++i) {
    TColumnEh* c = FColumns->ColumnAt(i);
    const int width = c->Visible() ? c->Width() : (lines ? -1 : 0);
    THeadTreeNode* leaf = FHeadTree->AppendChild(FHeadTree.get(), c->Title()->Caption(), width, RowHeights(0));
    leaf->Column = c;
    leaf->WIndent = c->Title()->SortMarker() != smNoneEh ? 16 : 0;
    leaf->VLineWidth = lines ? 1 : 0;
    FTitleLeaves.push_back(leaf);
  }
  bool more = true;
  while (more) {
    more = false;
    for (int i = 0; i < static_cast<int>(FTitleLeaves.size()); ++i) {
      THeadTreeNode* n = FTitleLeaves[i];
      const std::size_t p = SecondWord(n->Text);
      if (p == String::npos) continue;
      more = true;
      const String w = FirstWord(n->Text);
      int j = i;
      while (j + 1 < static_cast<int>(FTitleLeaves.size()) && FirstWord(FTitleLeaves[j + 1]->Text) == w) ++j;
      for (int k = i; k <= j; ++k) {
        String& t = FTitleLeaves[k]->Text;
        t = t.size() > p ? t.substr(p) : String();
      }
      if (n->Host == FTitleLeaves[j]->Host) {
        FHeadTree->GroupSiblings(n, FTitleLeaves[j], 20, w);
        break;
      }
    }
  }
  const int height = SetTitleHeights(FHeadTree.get());
  SetRowHeights(0, std::max(1, height - (FExtendedOptions.Contains(dgxFixed3D) ? 1 : 3)));
}

int TCustomDBGridEh::SetTitleHeights(THeadTreeNode* Node) {
  TMeasureCanvas canvas(this);
  int total = 0;
  std::vector<std::pair<THeadTreeNode*, int>> below;
  for (THeadTreeNode* c : Node->Children()) {
    const int s = c->Child != nullptr ? SetTitleHeights(c) : 0;
    below.emplace_back(c, s);
    const bool vertical = c->Column != nullptr && c->Column->Title()->Orientation() == tohVertical;
    canvas->Font()->Assign(c->Column != nullptr ? c->Column->Title()->Font() : FTitleFont.get());
    int measured = 0;
    if (c->Width > 0) {
      const String text = c->Text.empty() ? String(" ") : c->Text;
      if (vertical) {
        measured = canvas->TextWidth(text) + 6;
      } else {
        int h = 0, w = 0;
        MeasureCellText(canvas.operator->(), 0, 0, h, w, true, TRect{0, 0, std::max(1, c->Width - c->WIndent - 4) + 2, 0},
                        text);
        measured = h;
      }
    }
    if (!vertical) measured += FTitleTreeMargin;
    total = std::max(total, s + measured);
  }
  for (auto& [c, s] : below) c->Height = c->Child == nullptr ? total : total - s;
  Node->Height = total;
  return total;
}

// ---------------------------------------------------------------------------------------
// Painting the group bands above a leaf's caption

void TCustomDBGridEh::DrawTitleBands(TRect ARect, THeadTreeNode* Leaf, bool Highlight) {
  TCanvas* canvas = Canvas();
  const int line = FOptions.Contains(dgoColLines) ? 1 : 0;
  // The bands are laid out left to right and shown mirrored in a right-to-left grid.
  ARect = MirrorRect(ARect);
  auto hline = [&](int Y, int From, int To) {
    const TRect r = MirrorRect(TRect{From, Y, To, Y + 1});
    canvas->MoveTo(r.Left, Y);
    canvas->LineTo(r.Right, Y);
  };
  auto vline = [&](int X, int From, int To) {
    const int x = MirrorRect(TRect{X, 0, X + 1, 0}).Left;
    canvas->MoveTo(x, From);
    canvas->LineTo(x, To);
  };
  const bool lastFrozenScrolled = FFrozenCols > 0 && Leaf->Column != nullptr &&
                                  DataToRawColumn(Leaf->Column->Index()) == FixedCols() - 1 && LeftCol() > FixedCols();
  THeadTreeNode* child = Leaf;
  int childTop = ARect.Bottom - Leaf->Height;
  int childLeft = ARect.Left;
  for (THeadTreeNode* p = Leaf->Host; p != nullptr && p != FHeadTree.get(); p = p->Host) {
    int left = childLeft;
    for (THeadTreeNode* s : p->Children()) {
      if (s == child) break;
      left -= s->Width + line;
    }
    TRect band{left, childTop - p->Height, left + p->Width, childTop - (FOptions.Contains(dgoRowLines) ? 1 : 0)};
    TRect clip = band;
    clip.Left = std::max(clip.Left, ARect.Left);
    // The band covers the column line at the cell's right, except the line that parts the
    // frozen columns from columns scrolled in beside them.
    clip.Right = std::min(clip.Right, ARect.Right + (lastFrozenScrolled ? 0 : line));
    if (clip.Right > clip.Left && clip.Bottom > clip.Top) {
      // The title font on the fixed colour; a highlighted band takes the selected fixed-cell
      // colours of its leaf's title (the style's, when the grid has one).
      TFont bandFont;
      bandFont.Assign(FTitleFont.get());
      TColor bandColor = FixedColor();
      if (Highlight && Leaf->Column != nullptr)
        FixedCellColors(DataToRawColumn(Leaf->Column->Index()), 0, TGridDrawState{gdFixed, gdSelected}, &bandFont,
                        bandColor);
      canvas->Font()->Assign(&bandFont);
      canvas->Brush()->SetColor(bandColor);
      // The themed look shows the theme's header face over the whole band, and no frame.
      const bool themed = ThemedLook();
      if (themed) {
        const TRect shownClip = MirrorRect(clip);
        DrawThemedFixedBackground(MirrorRect(band), Highlight, &shownClip);
        canvas->Brush()->SetColor(bandColor);
      } else {
        canvas->FillRect(MirrorRect(clip));
      }
      // Wrapped, as the band's height was measured.
      DrawCellText(canvas, MirrorRect(band), false, 2, 1, p->Text, taCenter, tlCenter, true, Leaf->Column->Title()->EndEllipsis(),
                   0, 0, false);
      if (FExtendedOptions.Contains(dgxFixed3D) && !themed) {
        // The frame's sides only where the band starts and ends in this cell; sunken, as the
        // cell's own frame, while the cell is highlighted. Flat, as a flat cell's frame, its
        // lower and right sides take the band's own colour.
        const TColor lower = FFlat ? bandColor : Highlight ? clBtnHighlight : clBtnShadow;
        const TColor upper = Highlight ? clBtnShadow : clBtnHighlight;
        canvas->Pen()->SetColor(lower);
        hline(clip.Bottom - 1, clip.Left, clip.Right);
        if (band.Right <= ARect.Right + line) vline(band.Right - 1, clip.Top, clip.Bottom);
        canvas->Pen()->SetColor(upper);
        hline(clip.Top, clip.Left, clip.Right);
        if (band.Left >= ARect.Left) vline(band.Left, clip.Top, clip.Bottom);
      }
      if (FOptions.Contains(dgoRowLines) && !themed) {
        canvas->Pen()->SetColor(FFlat ? static_cast<TColor>(0x808080) : clBlack);
        hline(band.Bottom, clip.Left, clip.Right);
      }
    }
    p->Drawed = true;
    child = p;
    childTop = band.Top;
    childLeft = left;
  }
}
