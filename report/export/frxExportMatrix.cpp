/*
 * Collects report views page by page, then turns them into a grid of cells that point at text,
 * line and picture objects. AddObject converts a view to sheet coordinates, gives it a shared
 * style and records its edges as grid positions; AddPage moves the start of the next page below
 * everything collected so far. Prepare must follow the last page: it orders the positions, places
 * the objects in the cells, later ones over earlier ones, and cuts partly covered objects into
 * rectangles. Cells hold indices into Objects, and objects hold both an index and a plain pointer
 * into Styles, so neither list may be reordered once it is referred to. The getters answer
 * out-of-range requests with -1, null, false, 0 or portrait instead of failing.
 */
#include "report/export/frxExportMatrix.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/StringList.h"
#include "report/model/frxDrawText.h"
#include "report/model/frxProgress.h"
#include "report/model/frxRes.h"

// ---------------- TfrxIEMStyle ----------------

TfrxIEMStyle::TfrxIEMStyle() : Font(std::make_unique<TFont>()) {}

// Defined here because the unique_ptr needs the complete TFont to delete it, and the header only
// declares that class.
TfrxIEMStyle::~TfrxIEMStyle() = default;

// ChangedStyle builds its modified copies with this, so a field added to the style but not here
// would fall back to its default as soon as a colour or a frame side is changed.
void TfrxIEMStyle::Assign(const TfrxIEMStyle& Source) {
  Font->Assign(Source.Font.get());
  LineSpacing = Source.LineSpacing;
  VAlign = Source.VAlign;
  HAlign = Source.HAlign;
  FrameTyp = Source.FrameTyp;
  FrameWidth = Source.FrameWidth;
  FrameColor = Source.FrameColor;
  FrameStyle = Source.FrameStyle;
  Color = Source.Color;
  Rotation = Source.Rotation;
  GapX = Source.GapX;
  GapY = Source.GapY;
}

// AddInternalStyle merges styles on this answer: a difference that is not compared here
// disappears, because the second object gets the first one's style. Numbers are compared exactly,
// so gaps of 2 and 2.01 make two styles.
bool TfrxIEMStyle::SameAs(const TfrxIEMStyle& Other) const {
  return Font->Color() == Other.Font->Color() && Font->Name() == Other.Font->Name() &&
         Font->Size() == Other.Font->Size() && Font->Style() == Other.Font->Style() &&
         LineSpacing == Other.LineSpacing && GapX == Other.GapX && GapY == Other.GapY && HAlign == Other.HAlign &&
         VAlign == Other.VAlign && FrameTyp == Other.FrameTyp && FrameWidth == Other.FrameWidth &&
         FrameColor == Other.FrameColor && FrameStyle == Other.FrameStyle && Rotation == Other.Rotation &&
         Color == Other.Color;
}

// ---------------- TfrxIEMObject ----------------

TfrxIEMObject::TfrxIEMObject() : Memo(std::make_unique<TStringList>()) {}

TfrxIEMObject::~TfrxIEMObject() = default;

// ---------------- TfrxIEMatrix ----------------

namespace {

// How many of the last positions the duplicate test of AddPosition looks at.
constexpr size_t kPositionLookBack = 100;

bool ByValue(const TfrxIEMPos& A, const TfrxIEMPos& B) { return A.Value < B.Value; }

}  // namespace

TfrxIEMatrix::TfrxIEMatrix() = default;

TfrxIEMatrix::~TfrxIEMatrix() { Clear(); }

// Object pointers go stale here, the ones in FPagePictures included, so that list is emptied too.
// Width and Height keep their values, and GetCell therefore checks the size of Cells as well.
void TfrxIEMatrix::Clear() {
  Objects.clear();
  Styles.clear();
  XPositions.clear();
  YPositions.clear();
  Pages.clear();
  Cells.clear();
  DeltaY = 0;
  FPagePictures.clear();
}

// Chooses how a view is exported; AddStyle and AddObject both branch on the answer. Whatever fits
// none of the simple forms falls through to Picture, for example a slanted line or a shape other
// than a rectangle.
TfrxIEMatrix::TKind TfrxIEMatrix::KindOf(TfrxView* View) const {
  if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(View)) {
    // A hatched or otherwise patterned brush has no counterpart in the style, which holds one
    // colour, so such a memo is drawn as a picture. A rotated memo stays text unless
    // RotatedAsImage is set.
    const bool plainBrush = memo->BrushStyle() == bsSolid || memo->BrushStyle() == bsClear;
    if (plainBrush && !(memo->Rotation() != 0 && RotatedAsImage)) return TKind::Memo;
    return TKind::Picture;
  }
  if (dynamic_cast<TfrxCustomLineView*>(View) != nullptr && (View->Width() == 0 || View->Height() == 0))
    return TKind::Line;
  if (auto* shape = dynamic_cast<TfrxShapeView*>(View); shape != nullptr && shape->Shape() == skRectangle)
    return TKind::Rectangle;
  return TKind::Picture;
}

// A linear search that returns the first equal style, so an index stays valid for as long as the
// list only grows. The styles are held by pointer, which keeps the objects' Style pointers good
// when the vector reallocates.
int TfrxIEMatrix::AddInternalStyle(std::unique_ptr<TfrxIEMStyle> Style) {
  for (size_t i = 0; i < Styles.size(); ++i)
    if (Styles[i]->SameAs(*Style)) return static_cast<int>(i);
  Styles.push_back(std::move(Style));
  return static_cast<int>(Styles.size()) - 1;
}

// Styles are shared between objects, so one is never edited in place: that would repaint every
// other object using it. The change goes into a copy, which may turn out equal to an existing
// style and then takes that index. An invalid Index starts from a default style.
template <class F>
int TfrxIEMatrix::ChangedStyle(int Index, F Change) {
  auto style = std::make_unique<TfrxIEMStyle>();
  if (TfrxIEMStyle* old = GetStyle(Index)) style->Assign(*old);
  Change(*style);
  return AddInternalStyle(std::move(style));
}

// Index and pointer are set together so that they cannot disagree; an index out of range, such as
// -1, leaves Style null.
void TfrxIEMatrix::SetObjectStyle(TfrxIEMObject* Obj, int Index) {
  Obj->StyleIndex = Index;
  Obj->Style = GetStyle(Index);
}

int TfrxIEMatrix::AddStyle(TfrxView* View, TKind Kind) {
  auto style = std::make_unique<TfrxIEMStyle>();
  switch (Kind) {
    case TKind::Memo: {
      auto* memo = static_cast<TfrxCustomMemoView*>(View);
      TfrxHighlight* h = memo->Highlight();
      // An active highlight replaces only the font and the colour; alignment, gaps, rotation and
      // frame still come from the memo.
      if (h->Active() && h->Font() != nullptr) {
        style->Font->Assign(h->Font());
        style->Color = h->Color();
      } else {
        style->Font->Assign(memo->Font());
        style->Color = memo->Color();
      }
      style->HAlign = memo->HAlign();
      style->VAlign = memo->VAlign();
      style->LineSpacing = memo->LineSpacing();
      style->GapX = memo->GapX();
      style->GapY = memo->GapY();
      style->Rotation = memo->Rotation();
      style->FrameTyp = memo->Frame()->Typ();
      style->FrameWidth = static_cast<float>(memo->Frame()->Width());
      style->FrameColor = memo->Frame()->Color();
      style->FrameStyle = memo->Frame()->Style();
      break;
    }
    case TKind::Line:
      style->Color = View->Color();
      // The line becomes one frame side of a thin cell: a vertical line is the left side, a
      // horizontal one the top side. The test needs the view's own zero size, because AddObject
      // later widens the object to at least 1.
      if (View->Width() == 0) style->FrameTyp = TfrxFrameTypes{ftLeft};
      else if (View->Height() == 0) style->FrameTyp = TfrxFrameTypes{ftTop};
      style->FrameWidth = static_cast<float>(View->Frame()->Width());
      style->FrameColor = View->Frame()->Color();
      style->FrameStyle = View->Frame()->Style();
      // A fixed font instead of the view's own lets lines that differ only in font share one
      // style.
      style->Font->SetName("Arial");
      style->Font->SetSize(1);
      break;
    case TKind::Rectangle:
      // Not reached from AddObject, which replaces a rectangle by lines or a memo before it asks
      // for a style.
      return -1;
    case TKind::Picture:
      // Frame, alignment and gaps stay at their defaults, so pictures with the same font and
      // colour share a style.
      style->Font->Assign(View->Font());
      style->Color = View->Color();
      break;
  }
  return AddInternalStyle(std::move(style));
}

// Limiting the search to the latest entries keeps adding cheap when there are many objects, since
// neighbours in a report tend to share edges. An equal value further back is therefore not
// noticed.
void TfrxIEMatrix::AddPosition(std::vector<TfrxIEMPos>& List, double Value) {
  const size_t from = List.size() > kPositionLookBack ? List.size() - kPositionLookBack : 0;
  for (size_t i = from; i < List.size(); ++i)
    if (List[i].Value == Value) return;
  List.push_back(TfrxIEMPos{Value});
}

// Both branches go back through AddObject with page coordinates, so DeltaY is added once, there.
// An unfilled rectangle must not become one object, because it would take the cells of everything
// inside it; its four edges leave the inside free. A filled one does cover its area and becomes a
// memo with a full frame.
void TfrxIEMatrix::AddRectangle(TfrxShapeView* View) {
  const double left = View->AbsLeft(), top = View->AbsTop(), w = View->Width(), h = View->Height();
  if (View->Color() == clNone) {
    const struct {
      double L, T, W, H;
    } edges[] = {{left, top, w, 0}, {left, top, 0, h}, {left, top + h, w, 0}, {left + w, top, 0, h}};
    for (const auto& e : edges) {
      TfrxLineView line(nullptr);
      line.SetBounds(e.L, e.T, e.W, e.H);
      line.Frame()->Assign(View->Frame());
      AddObject(&line);
    }
    return;
  }
  TfrxMemoView memo(nullptr);
  memo.SetBounds(left, top, w, h);
  memo.Frame()->Assign(View->Frame());
  memo.Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  memo.SetColor(View->Color());
  memo.Font()->SetSize(1);
  AddObject(&memo);
}

// The overlap test runs in sheet coordinates, hence DeltaY in top and bottom. Sizes may be
// negative, so the edges are put in order first. Touching counts as overlapping, which also
// catches a line of zero width lying exactly on a picture's edge.
void TfrxIEMatrix::DrawOnPictures(TfrxView* View) {
  double left = View->AbsLeft(), top = View->AbsTop() + DeltaY;
  double right = left + View->Width(), bottom = top + View->Height();
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  for (TfrxIEMObject* p : FPagePictures) {
    if (right < p->Left || left > p->Left + p->Width || bottom < p->Top || top > p->Top + p->Height) continue;
    // The same corner and scale as the picture's own drawing.
    const double k = PictureScale();
    // View draws in page coordinates while p->Top is on the sheet, so DeltaY is taken off again.
    // With DeltaY 700, a picture at sheet Top 750 and scale 2, the vertical offset is -(750 - 700)
    // * 2 = -100.
    View->Draw(p->Image->Canvas(), k, k, -p->Left * k, -(p->Top - DeltaY) * k);
  }
}

void TfrxIEMatrix::AddObject(TfrxView* View) {
  if (View == nullptr) return;
  const TKind kind = KindOf(View);
  if (kind == TKind::Rectangle) {
    // Its replacement lines or memo draw themselves onto the pictures they overlap.
    AddRectangle(static_cast<TfrxShapeView*>(View));
    return;
  }
  // Done before the view's own object exists and only for pictures already collected, which keeps
  // the drawing order: a view added before a picture is not painted on it.
  if (DrawOverPictures && FloatingPictures && kind != TKind::Picture) DrawOnPictures(View);
  auto obj = std::make_unique<TfrxIEMObject>();
  SetObjectStyle(obj.get(), AddStyle(View, kind));
  obj->URL = View->URL();
  // Negative positions are moved to the edge of the page, so that no object starts left of the
  // sheet or reaches up into the previous page.
  obj->Left = View->AbsLeft() >= 0 ? View->AbsLeft() : 0;
  obj->Top = View->AbsTop() >= 0 ? View->AbsTop() + DeltaY : DeltaY;
  obj->Width = View->Width();
  obj->Height = View->Height();

  // Tested before the kind, because a rich text view would otherwise go on to the picture
  // branches; with RichText off it does.
  const bool rich = RichText && View->ClassName() == "TfrxRichView";
  if (rich) {
    obj->IsText = true;
    obj->IsRichText = true;
    obj->Memo->SetText(View->GetContentText());
  } else if (kind == TKind::Memo) {
    auto* memo = static_cast<TfrxCustomMemoView*>(View);
    if (StripHTMLTags && memo->AllowHTMLTags()) obj->Memo->SetText(memo->GetOutputText(false));
    else obj->Memo->Assign(memo->Memo());
    obj->FormatKind = memo->DisplayFormat()->Kind();
    obj->FormatStr = memo->DisplayFormat()->FormatStr();
    obj->DecimalSeparator = memo->DisplayFormat()->DecimalSeparator();
    // An empty memo is not measured, so its LineCount stays 0 and it gets no clipped lines.
    const double needed = obj->Memo->Text().empty() ? 0 : memo->CalcHeight();
    if (needed > 0) obj->LineCount = memo->DrawText()->WrappedLines()->Count();
    // Half a pixel of tolerance keeps rounding in the measured height from marking a text that
    // fits as clipped.
    if (needed > memo->Height() + 0.5) {
      TStringList lines;
      lines.SetText(memo->GetOutputText(true));
      for (int i = 0; i < lines.Count(); ++i) obj->ClippedLines.push_back(lines.Strings(i));
      // The layout object still holds the memo's layout: its line step, and the block
      // aligned in the box between the gaps as the memo draws it.
      obj->ClippedLineHeight = memo->DrawText()->LineHeight();
      // Negative when the lines do not fit. For a box of 40 with GapY 1 and three lines of 15,
      // spare is 40 - 2 - 45 = -7: the first line starts at 1 when aligned to the top, at -2.5
      // when centred and at -6 when aligned to the bottom.
      const double spare = memo->Height() - 2 * memo->GapY() - obj->ClippedLineHeight * lines.Count();
      obj->ClippedLineTop = memo->GapY() + (memo->VAlign() == vaCenter   ? spare / 2
                                            : memo->VAlign() == vaBottom ? spare
                                                                         : 0);
    }
  } else if (kind == TKind::Line) {
    // A line drawn leftwards or upwards has a negative size. Left 50 with Width -20 becomes Left
    // 30 with Width 20, so the edges recorded below come in rising order.
    if (obj->Width < 0) {
      obj->Left += obj->Width;
      obj->Width = -obj->Width;
    }
    if (obj->Height < 0) {
      obj->Top += obj->Height;
      obj->Height = -obj->Height;
    }
    // A zero size would give the line a span of no cells and it would vanish from the grid. It is
    // made at least Inaccuracy wide because OrderPositions merges positions closer than that: with
    // Inaccuracy 3, edges at 10 and 13 both survive.
    const double thin = Inaccuracy >= 1 ? Inaccuracy : 1;
    if (obj->Width == 0) obj->Width = thin;
    if (obj->Height == 0) obj->Height = thin;
  } else if (FloatingPictures) {
    obj->IsText = false;
    if (obj->Width < 0) {
      obj->Width = -obj->Width;
      obj->Left -= obj->Width;
    }
    if (obj->Height < 0) {
      obj->Height = -obj->Height;
      obj->Top -= obj->Height;
    }
    const double k = PictureScale();
    obj->Image = std::make_unique<TBitmap>();
    // Rounded to whole pixels but never below 1, so a view of zero size still gets a bitmap. A
    // width of 10.4 at scale 2 gives 21 pixels.
    obj->Image->SetSize(std::max(1, static_cast<int>(std::nearbyint(obj->Width * k))),
                        std::max(1, static_cast<int>(std::nearbyint(obj->Height * k))));
    TCanvas* canvas = obj->Image->Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(TRect{0, 0, obj->Image->Width(), obj->Image->Height()});
    // The bitmap's corner is the object's on the page.
    View->Draw(canvas, k, k, -obj->Left * k, -(obj->Top - DeltaY) * k);
  } else {
    obj->IsText = false;
    // Pictures that take cells get one extra pixel of size, and their bitmap one more: a width of
    // 100 gives an object of 101 and a bitmap of 102 pixels. The view is drawn from pixel 1, which
    // leaves a white margin at the left and top.
    double w = View->Width() + 1, h = View->Height() + 1;
    if (std::fabs(w) < 0.5) w = 1;
    if (std::fabs(h) < 0.5) h = 1;
    if (w < 0) {
      w = -w;
      obj->Left -= w;
    }
    if (h < 0) {
      h = -h;
      obj->Top -= h;
    }
    obj->Width = w;
    obj->Height = h;
    obj->Image = std::make_unique<TBitmap>();
    obj->Image->SetSize(static_cast<int>(std::nearbyint(w)) + 1, static_cast<int>(std::nearbyint(h)) + 1);
    TCanvas* canvas = obj->Image->Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(TRect{0, 0, obj->Image->Width(), obj->Image->Height()});
    // Uses the view's own page position, so DeltaY plays no part here.
    View->Draw(canvas, 1, 1, 1 - View->AbsLeft(), 1 - View->AbsTop());
  }

  // The extents run over all pages: AddPage takes MaxHeight as the start of the next page, and
  // Prepare sizes the background by them.
  MaxHeight = std::max(MaxHeight, obj->Top + obj->Height);
  MaxWidth = std::max(MaxWidth, obj->Left + obj->Width);
  MinLeft = std::min(MinLeft, obj->Left);
  MinTop = std::min(MinTop, obj->Top);
  // A floating picture's left edge still starts a column, for it to be anchored at.
  AddPosition(XPositions, obj->Left);
  if (!(FloatingPictures && !obj->IsText)) AddPosition(XPositions, obj->Left + obj->Width);
  AddPosition(YPositions, obj->Top);
  AddPosition(YPositions, obj->Top + obj->Height);

  // The plain pointer has to be taken before obj is moved into the list. It stays valid as Objects
  // grows, since only the owning pointers move, not the objects.
  if (!obj->IsText && obj->Image != nullptr) FPagePictures.push_back(obj.get());
  TfrxIEMObjectList placement;
  placement.Obj = std::move(obj);
  Objects.push_back(std::move(placement));
}

// Call it after the page's last object. The page ends at its lowest object, not at its paper
// height: if that lies at 700, an object at 20 on the next page lands at 720. A page without
// objects ends where the previous one did.
void TfrxIEMatrix::AddPage(TPrinterOrientation Orientation, double Width, double Height, double LeftMargin,
                           double TopMargin, double RightMargin, double BottomMargin) {
  DeltaY = MaxHeight;
  // Views of the next page must not be drawn on the pictures of this one.
  FPagePictures.clear();
  TfrxIEMPage page;
  page.Value = MaxHeight;
  page.Orientation = Orientation;
  page.Width = Width;
  page.Height = Height;
  page.LeftMargin = LeftMargin;
  page.TopMargin = TopMargin;
  page.RightMargin = RightMargin;
  page.BottomMargin = BottomMargin;
  Pages.push_back(page);
}

// Does nothing without a progress window. The calls during Prepare add up to the 11 announced
// there: four for each OrderPositions and one each for CalcPositions, PlaceObjects and CutObjects.
void TfrxIEMatrix::Step() {
  if (Progress != nullptr) Progress->Tick();
}

void TfrxIEMatrix::OrderPositions(std::vector<TfrxIEMPos>& List, bool IsY) {
  std::stable_sort(List.begin(), List.end(), ByValue);
  Step();
  // A position closer than Inaccuracy to the next one goes; the later one stays. (Removing
  // one never changes the next of the one before it, so one pass decides them all.)
  std::vector<TfrxIEMPos> kept;
  kept.reserve(List.size());
  // A chain of close positions shrinks to its last one: 10, 11 and 12 with Inaccuracy 2 leave only
  // 12. An object that started at 10 then starts at 12, because CalcPositions looks for the first
  // position not below its edge.
  for (size_t i = 0; i < List.size(); ++i)
    if (i + 1 == List.size() || !(List[i + 1].Value - List[i].Value < Inaccuracy)) kept.push_back(List[i]);
  List = std::move(kept);
  Step();
  const double limit = IsY ? MaxCellHeight : MaxCellWidth;
  const size_t count = List.size();
  if (limit > 0) {
    // Only the original gaps are visited, since new positions are appended behind count. Both ends
    // are copied first because appending may move the vector's storage. A gap from 0 to 100 with a
    // limit of 30 gets 30, 60 and 90, which leaves a last piece of 10.
    for (size_t i = 0; i + 1 < count; ++i) {
      const double a = List[i].Value, b = List[i + 1].Value;
      if (b - a <= limit) continue;
      const auto n = static_cast<long>((b - a) / limit);
      for (long k = 1; k <= n; ++k) AddPosition(List, a + static_cast<double>(k) * limit);
    }
  }
  // The step after the Y pass counts in both calls, whichever list is ordered.
  Step();
  if (List.size() != count) std::stable_sort(List.begin(), List.end(), ByValue);
  Step();
}

// Needs both lists complete and turns each object's edges into a first cell and a span.
void TfrxIEMatrix::CalcPositions() {
  OrderPositions(XPositions, false);
  OrderPositions(YPositions, true);
  auto place = [](const std::vector<TfrxIEMPos>& list, double start, double size, int& at, int& span) {
    const int last = static_cast<int>(list.size()) - 1;
    // The first position not below start (the list is ordered), at most the last one.
    int i = static_cast<int>(std::lower_bound(list.begin(), list.end(), start,
                                              [](const TfrxIEMPos& p, double v) { return p.Value < v; }) -
                             list.begin());
    i = std::max(0, std::min(i, last));
    at = i;
    span = 0;
    // Counts the positions passed until the far edge is reached. With positions 0, 10, 30 and 50,
    // an object from 10 to 50 starts at index 1 and spans 2. A far edge that is no position
    // itself, such as a floating picture's right one, is rounded up to the next.
    while (i < last && list[static_cast<size_t>(i)].Value < start + size) {
      ++i;
      ++span;
    }
  };
  for (TfrxIEMObjectList& p : Objects) {
    place(XPositions, p.Obj->Left, p.Obj->Width, p.X, p.DX);
    place(YPositions, p.Obj->Top, p.Obj->Height, p.Y, p.DY);
  }
  Step();
}

// Works like painting: objects are written in list order, so each cell ends up with the last one
// that covers it. CutObjects relies on this to find what remains visible.
void TfrxIEMatrix::PlaceObjects() {
  Cells.assign(static_cast<size_t>(Width) * static_cast<size_t>(std::max(Height, 0)), -1);
  for (size_t i = 0; i < Objects.size(); ++i) {
    TfrxIEMObjectList& p = Objects[i];
    TfrxIEMObject* obj = p.Obj.get();
    // Floating pictures keep their grid position but own no cells, so cell lookups never return
    // them and CutObjects leaves them whole.
    if (FloatingPictures && !obj->IsText) continue;
    if (obj->Style != nullptr && obj->Style->Color == clNone) {
      // A transparent object shows the colour of what lies under its top-left corner,
      // unless that colour would hide its text.
      TfrxIEMObject* under = GetCellObject(p.X, p.Y);
      if (under != nullptr && under->Style != nullptr) {
        // The object below was placed earlier and may have taken over a colour itself, so a colour
        // passes up through a stack of transparent objects. Black text over a black object stays
        // transparent. This has to come before the object's own cells are written, or it would
        // find itself.
        const TColor color = under->Style->Color;
        if (color != obj->Style->Color && color != obj->Style->Font->Color())
          SetObjectStyle(obj, ChangedStyle(obj->StyleIndex, [&](TfrxIEMStyle& s) { s.Color = color; }));
      }
    }
    for (int y = p.Y; y < p.Y + p.DY; ++y)
      for (int x = p.X; x < p.X + p.DX; ++x)
        if (x >= 0 && x < Width && y >= 0 && y < Height) Cells[static_cast<size_t>(x + y * Width)] = static_cast<int>(i);
  }
  Step();
}

// Finds the visible rectangle of one object from its first cell: the width of the first row, then
// as many rows as are at least that wide. Rows of 4, 4 and 2 cells give DX 4 and DY 2; the rest is
// found later in the scan. The cell must not be empty, because the loops end at the grid's edge
// only through the -1 that GetCell returns there.
void TfrxIEMatrix::FindRect(int X, int Y, int& DX, int& DY) const {
  const int index = GetCell(X, Y);
  auto run = [&](int row) {
    int n = 0;
    while (GetCell(X + n, row) == index) ++n;
    return n;
  };
  DX = run(Y);
  DY = 1;
  while (GetCell(X, Y + DY) == index && run(Y + DY) >= DX) ++DY;
}

// Moves one visible rectangle of an object into a new object of its own. The source keeps its
// place in Objects, so existing indices and the fragment's Parent stay valid, even after its last
// cell is gone.
void TfrxIEMatrix::CutObject(int Index, int X, int Y, int DX, int DY) {
  TfrxIEMObject* o = Objects[static_cast<size_t>(Index)].Obj.get();
  auto fragment = std::make_unique<TfrxIEMObject>();
  TfrxIEMObject* n = fragment.get();
  SetObjectStyle(n, o->StyleIndex);
  n->Left = GetXPosById(X);
  n->Top = GetYPosById(Y);
  // X + DX is a valid position, since spans stop at the last one, so the width never comes from
  // the 0 returned out of range.
  n->Width = GetXPosById(X + DX) - n->Left;
  n->Height = GetYPosById(Y + DY) - n->Top;
  n->Parent = o;
  // The content goes to the first fragment that starts within the upper and the left two thirds of
  // the object. For a height of 90 from Top 0, a start at 50 qualifies (40 > 30) and one at 60
  // does not (30 > 30). The source is emptied, so that text and picture appear once; further
  // fragments carry only style and frame.
  if (o->Top + o->Height - n->Top > o->Height / 3 && o->Left + o->Width - n->Left > o->Width / 3) {
    n->Image = std::move(o->Image);
    n->IsText = o->IsText;
    n->IsRichText = o->IsRichText;
    n->Memo->Assign(o->Memo.get());
    n->FormatKind = o->FormatKind;
    n->FormatStr = o->FormatStr;
    n->DecimalSeparator = o->DecimalSeparator;
    n->ClippedLines = std::move(o->ClippedLines);
    n->ClippedLineTop = o->ClippedLineTop;
    n->ClippedLineHeight = o->ClippedLineHeight;
    n->LineCount = o->LineCount;
    o->ClippedLines.clear();
    o->Memo->Clear();
    o->IsText = true;
  }
  const int newIndex = static_cast<int>(Objects.size());
  TfrxIEMObjectList placement;
  placement.Obj = std::move(fragment);
  placement.X = X;
  placement.Y = Y;
  placement.DX = DX;
  placement.DY = DY;
  for (int y = Y; y < Y + DY; ++y)
    for (int x = X; x < X + DX; ++x) {
      int& cell = Cells[static_cast<size_t>(x + y * Width)];
      if (cell == Index) cell = newIndex;
    }
  // The fragment keeps only the frame sides that lie on the uncut object's outline.
  if (o->Style != nullptr) {
    // An object whose lower half is covered leaves an upper fragment with top, left and right
    // sides, but no bottom line where the cut runs.
    TfrxFrameTypes sides;
    const TfrxFrameTypes old = o->Style->FrameTyp;
    if (old.Contains(ftTop) && n->Top == o->Top) sides.Include(ftTop);
    if (old.Contains(ftLeft) && n->Left == o->Left) sides.Include(ftLeft);
    if (old.Contains(ftBottom) && n->Top + n->Height == o->Top + o->Height) sides.Include(ftBottom);
    if (old.Contains(ftRight) && n->Left + n->Width == o->Left + o->Width) sides.Include(ftRight);
    if (!(sides == n->Style->FrameTyp))
      SetObjectStyle(n, ChangedStyle(n->StyleIndex, [&](TfrxIEMStyle& s) { s.FrameTyp = sides; }));
  }
  placement.Exist = true;
  Objects.push_back(std::move(placement));
}

// The scan goes row by row, so the first cell met of an unfinished object is the top-left one of a
// visible piece. Fragments are marked Exist at once and not cut again, and an object that is
// hidden completely is never met.
void TfrxIEMatrix::CutObjects() {
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const int index = GetCell(x, y);
      if (index < 0 || Objects[static_cast<size_t>(index)].Exist) continue;
      int dx = 0, dy = 0;
      FindRect(x, y, dx, dy);
      TfrxIEMObjectList& p = Objects[static_cast<size_t>(index)];
      // Appending in CutObject can reallocate Objects and leave p dangling, so p must not be used
      // after that call.
      if (p.X == x && p.Y == y && p.DX == dx && p.DY == dy) p.Exist = true;
      else CutObject(index, x, y, dx, dy);
    }
  Step();
}

// Where two neighbours both draw their common edge with the same width and colour, the lower or
// right one gives up its side. Only top and left sides are removed, so the bottom or right side
// that a neighbour relies on is still there when it is tested.
void TfrxIEMatrix::OptimizeFrames() {
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      TfrxIEMObject* o = GetCellObject(x, y);
      if (o == nullptr || o->Style == nullptr) continue;
      TfrxFrameTypes sides = o->Style->FrameTyp;
      auto shares = [&](TfrxIEMObject* other, TfrxFrameType side) {
        return other != nullptr && other != o && other->Style != nullptr && other->Style->FrameTyp.Contains(side) &&
               other->Style->FrameWidth == o->Style->FrameWidth && other->Style->FrameColor == o->Style->FrameColor;
      };
      if (sides.Contains(ftTop) && y > 0 && shares(GetCellObject(x, y - 1), ftBottom)) sides.Exclude(ftTop);
      if (sides.Contains(ftLeft) && x > 0 && shares(GetCellObject(x - 1, y), ftRight)) sides.Exclude(ftLeft);
      if (!(sides == o->Style->FrameTyp))
        SetObjectStyle(o, ChangedStyle(o->StyleIndex, [&](TfrxIEMStyle& s) { s.FrameTyp = sides; }));
    }
}

// The order of the steps is fixed: positions give the grid its size, placing fills it, cutting
// reads the cells, and frames are compared last because cutting changes which sides a piece has.
void TfrxIEMatrix::Prepare() {
  std::unique_ptr<TfrxProgress> progress;
  if (ShowProgress) {
    progress = std::make_unique<TfrxProgress>();
    progress->AfterConstruction();
    progress->Execute(11, frxResString("ProgressWait"), false, true);
    Progress = progress.get();
  }
  if (FillBackground) {
    auto style = std::make_unique<TfrxIEMStyle>();
    style->Color = clWhite;
    const int index = AddInternalStyle(std::move(style));
    auto obj = std::make_unique<TfrxIEMObject>();
    SetObjectStyle(obj.get(), index);
    obj->Left = CropBackground ? MinLeft : 0;
    obj->Top = CropBackground ? MinTop : 0;
    obj->Width = MaxWidth;
    obj->Height = MaxHeight;
    AddPosition(XPositions, 0);
    AddPosition(YPositions, 0);
    TfrxIEMObjectList placement;
    placement.Obj = std::move(obj);
    // Put in front so that every other object is placed over it and transparent ones find white
    // below them. This shifts all indices by one, which is harmless only because Cells has not
    // been filled yet.
    Objects.insert(Objects.begin(), std::move(placement));
  }
  CalcPositions();
  // One more than the columns between positions: four X positions bound three columns, and the
  // cells of the last column stay empty, as do those of the last row.
  Width = static_cast<int>(XPositions.size());
  Height = static_cast<int>(YPositions.size());
  PlaceObjects();
  CutObjects();
  if (FramesOptimization) OptimizeFrames();
  // The window is owned by this function and destroyed on return, so the pointer must not outlive
  // it.
  Progress = nullptr;
}

// Rows lie one after the other: in a grid 5 wide, cell (2, 3) is at 2 + 3 * 5 = 17. Before Prepare
// the width is 0, so every request gives -1.
int TfrxIEMatrix::GetCell(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= Width || Y >= Height) return -1;
  const size_t at = static_cast<size_t>(X + Y * Width);
  return at < Cells.size() ? Cells[at] : -1;
}

TfrxIEMObject* TfrxIEMatrix::GetCellObject(int X, int Y) const { return GetObject(GetCell(X, Y)); }

TfrxIEMObject* TfrxIEMatrix::GetObject(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(Objects.size())) return nullptr;
  return Objects[static_cast<size_t>(Index)].Obj.get();
}

bool TfrxIEMatrix::GetObjectPos(int Index, int& X, int& Y, int& DX, int& DY) const {
  if (Index < 0 || Index >= static_cast<int>(Objects.size())) return false;
  const TfrxIEMObjectList& p = Objects[static_cast<size_t>(Index)];
  X = p.X;
  Y = p.Y;
  DX = p.DX;
  DY = p.DY;
  return true;
}

// The style still belongs to the matrix and may be shared by many objects; Clear invalidates the
// pointer.
TfrxIEMStyle* TfrxIEMatrix::GetStyle(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(Styles.size())) return nullptr;
  return Styles[static_cast<size_t>(Index)].get();
}

double TfrxIEMatrix::GetXPosById(int I) const {
  return I >= 0 && I < static_cast<int>(XPositions.size()) ? XPositions[static_cast<size_t>(I)].Value : 0;
}

double TfrxIEMatrix::GetYPosById(int I) const {
  return I >= 0 && I < static_cast<int>(YPositions.size()) ? YPositions[static_cast<size_t>(I)].Value : 0;
}

namespace {
// Keeps the range check of the numeric page getters in one place, so a page index out of range
// reads as 0 in each of them.
template <class F>
double PageField(const std::vector<TfrxIEMPage>& Pages, int I, F Field) {
  return I >= 0 && I < static_cast<int>(Pages.size()) ? Field(Pages[static_cast<size_t>(I)]) : 0;
}
}  // namespace

double TfrxIEMatrix::GetPageBreak(int I) const {
  return PageField(Pages, I, [](const TfrxIEMPage& p) { return p.Value; });
}
double TfrxIEMatrix::GetPageWidth(int I) const {
  return PageField(Pages, I, [](const TfrxIEMPage& p) { return p.Width; });
}
double TfrxIEMatrix::GetPageHeight(int I) const {
  return PageField(Pages, I, [](const TfrxIEMPage& p) { return p.Height; });
}
double TfrxIEMatrix::GetPageLeftMargin(int I) const {
  return PageField(Pages, I, [](const TfrxIEMPage& p) { return p.LeftMargin; });
}
double TfrxIEMatrix::GetPageTopMargin(int I) const {
  return PageField(Pages, I, [](const TfrxIEMPage& p) { return p.TopMargin; });
}
double TfrxIEMatrix::GetPageRightMargin(int I) const {
  return PageField(Pages, I, [](const TfrxIEMPage& p) { return p.RightMargin; });
}
double TfrxIEMatrix::GetPageBottomMargin(int I) const {
  return PageField(Pages, I, [](const TfrxIEMPage& p) { return p.BottomMargin; });
}
// Checks the range itself because PageField returns a double, which does not fit an orientation.
TPrinterOrientation TfrxIEMatrix::GetPageOrientation(int I) const {
  return I >= 0 && I < static_cast<int>(Pages.size()) ? Pages[static_cast<size_t>(I)].Orientation : poPortrait;
}
