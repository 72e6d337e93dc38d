/*
 * Draws and drives form controls for the preview: a window with two scroll bars, flat combo boxes,
 * a font picker with recent fonts and a sample window, and an edit with a button. The base combo
 * box hooks its drop-down list's window procedure to size, place and frame it, and the font box
 * builds on this through row height, row drawing and the moment the list is placed. In the font
 * box, the item list and the type list run in parallel, with the recent fonts first and
 * FLastMRUIndex marking the last of them. Opening the list shows the sample, drawing a selected
 * row updates it, and closing the list moves the chosen font to the front and saves the recent
 * names to the registry.
 */
#include "report/preview/frxCtrls.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PublishedControls.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TfrxScrollWin, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TfrxCustomComboBox, TCustomComboBox)
TRAVEL_IMPLEMENT_CLASS(TfrxComboBox, TfrxCustomComboBox)
TRAVEL_IMPLEMENT_CLASS(TfrxFontPreview, TWinControl)
TRAVEL_IMPLEMENT_CLASS(TfrxFontComboBox, TfrxCustomComboBox)
TRAVEL_IMPLEMENT_CLASS(TfrxComboEdit, TComboBox)

namespace {
// The events and the placing members both combo boxes publish last, in this order.
template <class C>
void PublishComboTail(TPublisher<C>& P) {
  namespace pub = travel::ui::published;
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  pub::OnClick(P);
  pub::OnDblClick(P);
  pub::OnDragDropOver(P);
  P.Property("OnDropDown", &C::OnDropDown, &C::OnDropDown);
  pub::OnEndDockDrag(P);
  pub::OnEnterExit(P);
  pub::OnKeys(P);
  pub::OnStartDock(P);
  pub::OnStartDrag(P);
  pub::Anchors(P);
  pub::BiDiMode(P);
  pub::Constraints(P);
  pub::DragKind(P);
  pub::ParentBiDiMode(P);
}
}  // namespace

TRAVEL_PUBLISHED(TfrxComboBox) {
  namespace pub = travel::ui::published;
  using C = TfrxComboBox;
  pub::Color(P);
  pub::DragMode(P);
  pub::DragCursor(P);
  // The declared default is not applied here. It has to agree with the value the constructor
  // leaves, or a stored property and a fresh object would differ.
  P.Property("DropDownCount", &C::DropDownCount, &C::SetDropDownCount).Default(8);
  pub::Enabled(P);
  pub::Font(P);
  P.Property("ItemHeight", &C::ItemHeight, &C::SetItemHeight);
  P.Property("Items", &C::Items, &C::SetItems);
  P.Property("ListWidth", &C::ListWidth, &C::SetListWidth).Default(0);
  P.Property("MaxLength", &C::MaxLength, &C::SetMaxLength).Default(0);
  pub::ParentColor(P, false);
  pub::Parents(P, false);
  pub::ShowHint(P);
  P.Property("Sorted", &C::Sorted, &C::SetSorted).Default(false);
  pub::TabOrder(P);
  pub::TabStop(P, true);
  pub::Text(P);
  P.Property("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(false);
  pub::Visible(P);
  // Listed after Items, so a reader that follows this order has the rows in place before it
  // selects one of them.
  P.Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex).Default(-1);
  PublishComboTail(P);
}

// The font box fills its own list from the installed fonts when it is loaded, so of a
// combo's members it offers the look and the events, not the items.
TRAVEL_PUBLISHED(TfrxFontComboBox) {
  namespace pub = travel::ui::published;
  using C = TfrxFontComboBox;
  P.Property("ShowMRU", &C::ShowMRU, &C::SetShowMRU).Default(true);
  P.Property("MRURegKey", &C::MRURegKey, &C::SetMRURegKey);
  // Written through SetFontText rather than SetText, because a text read while the form loads has
  // to survive until the font list is filled.
  P.Property("Text", &TControl::Text, &C::SetFontText);
  pub::Color(P);
  pub::DragMode(P);
  pub::DragCursor(P);
  // Matches the 12 rows set in the constructor; change both together.
  P.Property("DropDownCount", &C::DropDownCount, &C::SetDropDownCount).Default(12);
  pub::Enabled(P);
  pub::Font(P);
  pub::ParentColor(P, false);
  pub::Parents(P, false);
  pub::ShowHint(P);
  pub::TabOrder(P);
  pub::TabStop(P, true);
  pub::Visible(P);
  PublishComboTail(P);
}

TRAVEL_PUBLISHED(TfrxComboEdit) {
  using C = TfrxComboEdit;
  P.Property("Glyph", &C::Glyph, &C::SetGlyph);
  P.Property("ButtonHint", &C::ButtonHint, &C::SetButtonHint);
  P.Property("ButtonEnabled", &C::ButtonEnabled, &C::SetButtonEnabled).Default(true);
  P.Property("OnButtonClick", &C::OnButtonClick, &C::OnButtonClick);
}

TfrxScrollWin::TfrxScrollWin(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
}

// WS_CLIPCHILDREN keeps the background fill in Paint from drawing over child windows.
void TfrxScrollWin::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
  Params.Style |= WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL;
}

// Ranges and positions set before the window existed were kept in the fields alone, since
// UpdateBar does nothing without a handle. They reach the bars here, and again whenever the window
// is made anew.
void TfrxScrollWin::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateBar(SB_HORZ);
  UpdateBar(SB_VERT);
}

void TfrxScrollWin::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// Sends range, page and position of one bar to the window in a single call. The fields stay the
// source of truth, so the call can be repeated at will.
void TfrxScrollWin::UpdateBar(int Bar) {
  if (!HandleAllocated()) return;
  bool horz = Bar == SB_HORZ;
  int max = horz ? FHScrollMax : FVScrollMax;
  int page = horz ? FHScrollPage : FVScrollPage;
  int pos = horz ? FHScrollPos : FVScrollPos;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  // Content smaller than the page leaves nothing to scroll, so the range collapses to 0. With max
  // 200 and page 300 nMax is 0; with max 1000 and page 300 it stays 1000.
  si.nMax = max < page ? 0 : max;
  si.nPage = static_cast<UINT>(std::max(page, 0));
  si.nPos = pos;
  si.nTrackPos = pos;
  SetScrollInfo(Handle(), Bar, si, true);
}

void TfrxScrollWin::SetHScrollPage(int Value) {
  FHScrollPage = Value;
  UpdateBar(SB_HORZ);
  // A page that grew may leave the position beyond the range.
  SetHScrollPos(FHScrollPos);
}

void TfrxScrollWin::SetVScrollPage(int Value) {
  FVScrollPage = Value;
  UpdateBar(SB_VERT);
  SetVScrollPos(FVScrollPos);
}

void TfrxScrollWin::SetHScrollMax(int Value) {
  FHScrollMax = Value;
  UpdateBar(SB_HORZ);
  SetHScrollPos(FHScrollPos);
}

void TfrxScrollWin::SetVScrollMax(int Value) {
  FVScrollMax = Value;
  UpdateBar(SB_VERT);
  SetVScrollPos(FVScrollPos);
}

// Clamps to 0..max - page, so with max 1000 and page 300 a request for 900 ends at 700. The outer
// max comes last, so content smaller than its page gives 0 rather than a negative position. An
// unchanged position returns early and raises no notification.
void TfrxScrollWin::SetHScrollPos(int Value) {
  Value = std::max(std::min(Value, FHScrollMax - FHScrollPage), 0);
  if (Value == FHScrollPos) return;
  // Stored before HScrolled runs, so a handler that reads the position or sets it again sees the
  // new value.
  FHScrollPos = Value;
  if (HandleAllocated()) SetScrollPos(Handle(), SB_HORZ, Value, true);
  HScrolled(Value);
}

void TfrxScrollWin::SetVScrollPos(int Value) {
  Value = std::max(std::min(Value, FVScrollMax - FVScrollPage), 0);
  if (Value == FVScrollPos) return;
  FVScrollPos = Value;
  if (HandleAllocated()) SetScrollPos(Handle(), SB_VERT, Value, true);
  VScrolled(Value);
}

// Turns a scroll bar code into a wanted position and leaves the limits to the position setters. A
// line up at 0 or a page beyond the end therefore needs no check here.
void TfrxScrollWin::ScrollMessage(int Bar, int Code, int Pos16) {
  bool horz = Bar == SB_HORZ;
  int pos = horz ? FHScrollPos : FVScrollPos;
  switch (Code) {
    case SB_LINEUP: pos -= FSmallChange; break;
    case SB_LINEDOWN: pos += FSmallChange; break;
    case SB_PAGEUP: pos -= FLargeChange; break;
    case SB_PAGEDOWN: pos += FLargeChange; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The full track position; the message's 16 bits only when the bar cannot say.
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      // The message carries 16 bits: a track position of 70000 would arrive as 4464.
      pos = HandleAllocated() && GetScrollInfo(Handle(), Bar, si) ? si.nTrackPos : Pos16;
      break;
    }
    case SB_TOP: pos = 0; break;
    // The full range is beyond the last valid position on purpose; the setter cuts it back to max
    // - page.
    case SB_BOTTOM: pos = horz ? FHScrollMax : FVScrollMax; break;
    // Other codes, such as the end of a scroll, leave the position as it is.
    default: return;
  }
  if (horz) SetHScrollPos(pos);
  else SetVScrollPos(pos);
}

void TfrxScrollWin::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      ScrollMessage(Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, static_cast<int>(LOWORD(Message.WParam)),
                    static_cast<int>(HIWORD(Message.WParam)));
      Message.Result = 0;
      return;
    case WM_ERASEBKGND:
      // Paint covers everything.
      Message.Result = 1;
      return;
    case WM_GETDLGCODE:
      // Asks for arrows, Tab and the other keys, which a dialog would otherwise use to move
      // between its controls.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------

int frxFontHeight(TFont* Font) {
  TBitmap b(1, 1);
  TCanvas* c = b.Canvas();
  c->Font()->Assign(Font);
  c->TextHeight("Qq");  // the font is chosen into the context
  TTextMetric tm{};
  c->Handle()->GetTextMetrics(tm);
  // Falls back to the measured text height when the metrics were not filled in.
  return tm.tmHeight > 0 ? int(tm.tmHeight) : c->TextHeight("Qq");
}

TfrxCustomComboBox::TfrxCustomComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  SetWidth(100);
  SetItemHeight(FontItemHeight());
  TCustomListBox* list = ListBox();
  // The list's own handler is saved before it is replaced. ListWindowProc passes messages on to
  // it, and the destructor puts it back.
  FListFormerProc = list->WindowProc;
  list->WindowProc = [this](TMessage& Message) { ListWindowProc(Message, FListFormerProc); };
}

TfrxCustomComboBox::~TfrxCustomComboBox() {
  // The list is freed by the base class after this part of the box is gone: its messages
  // from then on go to its own handler.
  if (TCustomListBox* list = ListBox()) list->WindowProc = FListFormerProc;
}

int TfrxCustomComboBox::FontItemHeight() { return frxFontHeight(Font()); }

// Handles the list's messages around its own handler. Size and place are changed before that
// handler sees WM_WINDOWPOSCHANGING, while the raised edge is drawn after it has painted the
// frame.
void TfrxCustomComboBox::ListWindowProc(TMessage& Message, const TWndMethod& Former) {
  TCustomListBox* list = ListBox();
  if (Message.Msg == WM_WINDOWPOSCHANGING && DroppedDown()) {
    auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam);
    if (wp != nullptr && (wp->flags & SWP_NOSIZE) == 0) {
      HWND h = list->Handle();
      // A sunken client edge in place of the plain line, under the raised edge drawn after
      // the frame.
      auto style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
      // The test makes this happen once per list window: with WS_BORDER removed, later size
      // changes skip it. SWP_FRAMECHANGED is needed for the new edge style to take effect.
      if ((style & WS_BORDER) != 0) {
        SetWindowLong(h, GWL_STYLE, static_cast<std::intptr_t>(style & ~DWORD(WS_BORDER)));
        SetWindowLong(h, GWL_EXSTYLE, GetWindowLong(h, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
        wp->flags |= SWP_FRAMECHANGED;
      }
      // ListWidth wide, as high as the rows it shows.
      int rows = std::min(DropDownCount(), Items()->Count());
      wp->cx = DropListWidth();
      // The 4 extra pixels leave room for the edges. Three items of height 16 give 3 * 16 + 4 =
      // 52; an empty list still gets one row, 20 pixels.
      wp->cy = rows > 0 ? ItemHeight() * rows + 4 : ItemHeight() + 4;
      if ((wp->flags & SWP_NOMOVE) == 0) {
        // Without room below the list opens upward: its height is only known here, so it
        // is put above the box again, 2 pixels clear of it.
        const int top = ClientToScreen({0, 0}).Y;
        FDropUp = wp->y < top;
        // With the box's top at 500 and a list height of 52, y becomes 446 and the list ends at
        // 498. FDropUp keeps the direction for whatever has to be placed beside the list.
        if (FDropUp) wp->y = top - wp->cy - 2;
      }
    }
    Former(Message);
    return;
  }
  Former(Message);
  if (Message.Msg == WM_NCPAINT && list->HandleAllocated()) {
    HDC dc = GetWindowDC(list->Handle());
    if (dc != nullptr) {
      TRect r{0, 0, list->Width(), list->Height()};
      dc->DrawEdge(r, EDGE_RAISED, BF_RECT);
      ReleaseDC(list->Handle(), dc);
    }
  } else if (Message.Msg == WM_WINDOWPOSCHANGED && DroppedDown()) {
    // By now the direction and the final place are known, which they are not yet when DropDown
    // runs.
    ListPlaced();
  }
}

// The flag is kept even when the current style has no edit control to pass it to.
void TfrxCustomComboBox::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  if (auto* edit = EditControl()) edit->SetReadOnly(Value);
}

void TfrxCustomComboBox::SetTextIndent(int Value) {
  FTextIndent = Value;
  PlaceText();
  Invalidate();
}

bool TfrxCustomComboBox::Highlighted() const {
  // On a form being designed the box shows its frame, or it would hardly be seen.
  return ComponentState().Contains(csDesigning) || DroppedDown() || Focused() || FMouseInControl;
}

// Paints the whole box: background, frame and button according to state, then the item for styles
// without an edit, and the arrow last so that it lies on top of the button.
void TfrxCustomComboBox::PaintWindow(const PAINTSTRUCT& PS) {
  HDC dc = PS.hdc;
  int w = Width(), h = Height();
  TRect client = Rect(0, 0, w, h);
  TRect button = Rect(w - FDropButtonWidth - 2, 2, w - 2, h - 2);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  if (!Enabled()) {
    dc->FillRect(client, SolidBrush(face));
    dc->FrameRect(client, SolidBrush(GetSysColor(COLOR_WINDOW)));
  } else {
    TRect inner = Rect(2, 2, w - 2, h - 2);
    dc->FillRect(inner, SolidBrush(ColorToRGB(Color())));
    // The strip left of the text is reserved for a picture and takes the window color, whatever
    // the box's own color is.
    if (FTextIndent > 0) dc->FillRect(Rect(3, 3, FTextIndent + 3, h - 3), SolidBrush(GetSysColor(COLOR_WINDOW)));
    if (Highlighted()) {
      TRect edge = client;
      dc->DrawEdge(edge, BDR_SUNKENOUTER, BF_RECT);
      dc->FillRect(button, SolidBrush(face));
      TRect b = button;
      dc->DrawEdge(b, DroppedDown() ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    } else {
      dc->FrameRect(client, SolidBrush(face));
      dc->FrameRect(Rect(1, 1, w - 1, h - 1), SolidBrush(face));
      dc->FillRect(button, SolidBrush(face));
    }
  }
  if (!HasEdit() && Enabled()) {
    // A picking box shows its item as the list draws it, the picture area included.
    TRect t = Rect(3, 3, button.Left - 1, h - 3);
    PaintOnCanvas(this, Canvas(), dc, [&] {
      // DrawItem draws on Canvas(), so font and brush are set up there first. The state holds
      // odComboBoxEdit without odSelected, which lets DrawItem tell the closed box from a
      // highlighted list row.
      Canvas()->Font()->Assign(Font());
      Canvas()->Brush()->SetColor(Color());
      DrawItem(ItemIndex(), t, TOwnerDrawState{odComboBoxEdit});
    });
  }
  // The arrow: three lines of 5, 3 and 1 pixels.
  int shift = DroppedDown() ? 1 : 0;
  int x = w - FDropButtonWidth - 4 + FDropButtonWidth / 2 + shift, y = 1 + (h - 4) / 2 + shift;
  for (int i = 0; i < 3; ++i) dc->FillRect(Rect(x + i, y + i, x + 5 - i, y + i + 1), SolidBrush(RGB(0, 0, 0)));
}

// Fits the inner edit between the picture strip and the button. Its right edge falls at Width -
// FDropButtonWidth - 4, two pixels short of the button. An indent of 16 puts its left edge at 19.
// The width and height are held at 0 or more for very small boxes.
void TfrxCustomComboBox::PlaceText() {
  TCustomEdit* edit = EditControl();
  if (edit == nullptr || !HasEdit() || Style() == csSimple || edit->Parent() != this) return;
  edit->SetBounds(FTextIndent + 3, 3, std::max(0, Width() - FDropButtonWidth - FTextIndent - 7), std::max(0, Height() - 6));
}

void TfrxCustomComboBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  PlaceText();
}

void TfrxCustomComboBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
      // The rows follow the font, and the window is made anew for it.
      TCustomComboBox::Dispatch(Message);
      // The list has its own font object, so it gets a copy; the row height is then measured and
      // set before the window is made anew.
      ListBox()->Font()->Assign(Font());
      SetItemHeight(FontItemHeight());
      if (HandleAllocated()) RecreateWnd();
      return;
    case WM_SIZE:
      // The text part beside the picture area and the narrow button.
      TCustomComboBox::Dispatch(Message);
      PlaceText();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // Set before the repaint is requested, because Highlighted reads it to choose between the
      // framed and the flat look.
      FMouseInControl = Message.Msg == CM_MOUSEENTER;
      TCustomComboBox::Dispatch(Message);
      Invalidate();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_TEXTCHANGED:
      TCustomComboBox::Dispatch(Message);
      Invalidate();
      return;
    default: break;
  }
  TCustomComboBox::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------
// Font box

const char* const frxDefaultMRUFontKey = "\\Software\\PageForge\\MRUFont";

namespace {

// "FRXTRUETYPE_FNT": the small double T that marks a TrueType font.
std::unique_ptr<TBitmap> TrueTypePicture() {
  auto b = std::make_unique<TBitmap>();
  b->SetWidth(13);
  b->SetHeight(10);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clOlive);
  c->FillRect(Rect(0, 0, 13, 10));
  for (int k = 0; k < 2; ++k) {
    c->Pen()->SetColor(k == 0 ? clGray : clBlack);
    int x = k * 4, y = k * 2;
    c->MoveTo(x, y);
    c->LineTo(x + 8, y);
    c->MoveTo(x + 4, y);
    c->LineTo(x + 4, y + 8);
  }
  b->SetTransparentColor(clOlive);
  b->SetTransparent(true);
  return b;
}

}  // namespace

TfrxFontPreview::TfrxFontPreview(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 200, 50);
  SetVisible(false);
  // An owner that is no window leaves the sample without a parent.
  if (auto* parent = dynamic_cast<TWinControl*>(AOwner)) SetParent(parent);
  FPanel = new TPanel(this);
  FPanel->SetParent(this);
  FPanel->SetAlign(alClient);
  FPanel->SetColor(clWindow);
  FPanel->SetBorderStyle(bsSingle);
  FPanel->SetBevelOuter(bvNone);
  FPanel->SetBevelInner(bvNone);
  FPanel->Font()->SetColor(clWindowText);
  FPanel->Font()->SetSize(18);
}

void TfrxFontPreview::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // A pop-up tool window: it never takes the focus from the list.
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
  Params.ExStyle |= WS_EX_TOOLWINDOW;
  Params.WindowClassStyle |= CS_SAVEBITS;
}

TfrxFontComboBox::TfrxFontComboBox(TComponent* AOwner)
    : TfrxCustomComboBox(AOwner), FMRURegKey(frxDefaultMRUFontKey), FTrueTypeBmp(TrueTypePicture()) {
  // The style comes first: the row drawing and the read-only text below assume a box that picks
  // from a list.
  SetStyle(csOwnerDrawFixed);
  SetDropDownCount(12);
  SetWidth(150);
  SetTextIndent(16);
  SetReadOnly(true);
  // Now that the picture exists it counts in the rows' height.
  SetItemHeight(FontItemHeight());
  // A box on a form being designed shows no samples.
  if (!ComponentState().Contains(csDesigning)) FPreview = new TfrxFontPreview(this);
}

// The sample window is a component owned by this box and is freed with its owner, so it needs no
// delete here.
TfrxFontComboBox::~TfrxFontComboBox() = default;

// An empty key brings back the default one. The list is not refilled; the new key counts from the
// next reload or save.
void TfrxFontComboBox::SetMRURegKey(const String& Value) {
  FMRURegKey = Value.empty() ? String(frxDefaultMRUFontKey) : Value;
}

// An index outside the list gives 0, a type without the TrueType bit.
int TfrxFontComboBox::FontType(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FTypes.size()) ? FTypes[static_cast<size_t>(Index)] : 0;
}

// Items and FTypes must stay the same length and order, so rows are added and removed through this
// method and DeleteEntry. Index may equal the count, which appends.
void TfrxFontComboBox::InsertEntry(int Index, const String& Name, int Type) {
  Items()->Insert(Index, Name);
  FTypes.insert(FTypes.begin() + Index, Type);
}

void TfrxFontComboBox::DeleteEntry(int Index) {
  Items()->Delete(Index);
  FTypes.erase(FTypes.begin() + Index);
}

void TfrxFontComboBox::Loaded() {
  TfrxCustomComboBox::Loaded();
  // The list is filled where the form runs; on a form being designed it stays empty.
  if (!ComponentState().Contains(csDesigning)) ReloadFonts();
}

void TfrxFontComboBox::Click() {
  // Refilling the list changes the selection, and that must not reach OnClick as if the user had
  // picked a font.
  if (FInternalReload || ComponentState().Contains(csLoading)) return;
  TfrxCustomComboBox::Click();
}

// During loading the list is still empty and cannot select the font, so the name is also
// remembered for the ReloadFonts call made by Loaded.
void TfrxFontComboBox::SetFontText(const String& Value) {
  if (ComponentState().Contains(csLoading)) FLoadedText = Value;
  SetText(Value);
}

// Rebuilds the list in two steps: the installed fonts in sorted order, then copies of the recent
// ones in front. A recent font therefore appears twice, and searches by name find the recent copy
// first.
void TfrxFontComboBox::ReloadFonts() {
  FInternalReload = true;
  // Clears the flag on leaving the method, also when an exception ends it early.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FInternalReload};
  // Taken before the items are cleared, which may change the text. A name kept from loading wins
  // once and is then dropped, so later reloads go by the current text.
  String text = FLoadedText.empty() ? Text() : FLoadedText;
  FLoadedText.clear();
  FLastMRUIndex = -1;
  Items()->Clear();
  FTypes.clear();
  // The installed families, each once (names of at most 32 characters), all scalable.
  std::vector<String> names;
  for (int i = 0; i < Screen->Fonts()->Count(); ++i) names.push_back(Screen->Fonts()->Strings(i).substr(0, 32));
  std::sort(names.begin(), names.end());
  // unique removes neighbors alone, hence the sort before it. Cutting to 32 characters comes
  // earlier still, since it can make two names equal.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const String& n : names) InsertEntry(Items()->Count(), n, 4);
  if (FShowMRU) {
    TRegistry reg;
    if (reg.OpenKey(FMRURegKey, true)) {
      // Runs backward because each name goes in at row 0. With Font0 = A and Font1 = B, B is
      // inserted first and A ahead of it, giving A, B and FLastMRUIndex = 1.
      for (int n = 4; n >= 0; --n) {
        String name = reg.ReadString("Font" + IntToStr(n));
        String typeName = "FontType" + IntToStr(n);
        if (!name.empty() && Items()->IndexOf(name) >= 0) {
          // A type value that is absent or not an integer counts as 0, so the row is drawn without
          // the TrueType picture.
          int type = reg.GetDataType(typeName) == rdInteger ? reg.ReadInteger(typeName) : 0;
          InsertEntry(0, name, type);
          ++FLastMRUIndex;
        } else {
          // A font no longer installed leaves the recent list.
          reg.WriteString("Font" + IntToStr(n), "");
          reg.WriteInteger(typeName, 0);
        }
      }
    }
  }
  int index = Items()->IndexOf(text);
  // A font that is not in the list gives way to the first row, and an empty list to no selection.
  SetItemIndex(index >= 0 ? index : (Items()->Count() > 0 ? 0 : -1));
}

// Saves rows 0 to FLastMRUIndex, which must be the recent fonts at this point. The remaining slots
// of the five are blanked, so a shorter list leaves no old names behind.
void TfrxFontComboBox::WriteMRU() {
  TRegistry reg;
  if (!reg.OpenKey(FMRURegKey, true)) return;
  for (int n = 0; n <= 4; ++n) {
    bool used = n <= FLastMRUIndex;
    reg.WriteString("Font" + IntToStr(n), used ? Items()->Strings(n) : String());
    reg.WriteInteger("FontType" + IntToStr(n), used ? FontType(n) : 0);
  }
}

// Moves the chosen font to the front of the recent rows. No selection or the first row changes
// nothing.
void TfrxFontComboBox::FontChosen() {
  int chosen = ItemIndex();
  if (!FShowMRU || chosen <= 0) return;
  String name = Items()->Strings(chosen);
  // The first row with this name: at or below FLastMRUIndex the font is already recent, even if
  // its copy in the installed part was picked.
  int first = Items()->IndexOf(name);
  if (first > FLastMRUIndex) {
    InsertEntry(0, name, FontType(first));
    // With five recent fonts in rows 0 to 4, the insertion pushes the oldest to row 5, where it is
    // deleted, and FLastMRUIndex stays 4. With fewer, the recent part grows by one row.
    if (FLastMRUIndex >= 4) DeleteEntry(5);
    else ++FLastMRUIndex;
  } else {
    // Read before the deletion, after which the index belongs to another font.
    int type = FontType(first);
    DeleteEntry(first);
    InsertEntry(0, name, type);
  }
  SetItemIndex(0);
  WriteMRU();
}

// Rows must hold both text and picture. The picture is 10 high, so a font height of 9 gives 11,
// while 13 stays 13.
int TfrxFontComboBox::FontItemHeight() {
  int font = frxFontHeight(Font());
  if (FTrueTypeBmp && FTrueTypeBmp->Height() >= font) return FTrueTypeBmp->Height() + 1;
  return font;
}

// Puts the sample at the box's lower right corner, or left of the box when it would cross the
// screen's right edge. With the box at 800, 150 wide, a 200 wide sample and a 1000 wide screen,
// 950 + 200 is too far, so it goes to 800 - 200 - 1 = 599.
void TfrxFontComboBox::PlaceSample() {
  if (FPreview == nullptr) return;
  TPoint p = ClientToScreen({Width(), Height()});
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  if (p.X + FPreview->Width() > screenWidth) p.X = ClientToScreen({0, 0}).X - FPreview->Width() - 1;
  // Above the box when the list opened upward.
  if (DropUp()) p.Y = ClientToScreen({0, 0}).Y - FPreview->Height();
  FPreview->SetBounds(p.X, p.Y, FPreview->Width(), FPreview->Height());
}

// Corrects the place chosen in DropDown, which went by the direction of the previous opening.
void TfrxFontComboBox::ListPlaced() {
  if (FPreview != nullptr && FPreview->Visible()) PlaceSample();
}

void TfrxFontComboBox::DropDown() {
  TfrxCustomComboBox::DropDown();
  // Rows 0 to 4 are the ones the recent fonts can take; a selection there starts the list at its
  // top.
  if (ItemIndex() >= 0 && ItemIndex() < 5 && ListBox() != nullptr) ListBox()->SetItemIndex(0);
  if (FPreview == nullptr) return;
  PlaceSample();
  FPreview->Show();
}

void TfrxFontComboBox::CloseUp() {
  if (FPreview != nullptr) FPreview->Hide();
  // The base call can run an event handler that frees this box, so the recent list is touched only
  // if the box still exists.
  TObjectRef alive(this);
  TfrxCustomComboBox::CloseUp();
  if (alive) FontChosen();
}

void TfrxFontComboBox::DrawItem(int Index, TRect R, TOwnerDrawState State) {
  TCanvas* c = Canvas();
  // Cleared before the index check, so a box without a selection is still painted empty.
  c->FillRect(R);
  if (Index < 0 || Index >= Items()->Count()) return;
  int pictureWidth = 15;
  if ((FontType(Index) & 4) != 0 && FTrueTypeBmp) {
    c->Draw(R.Left + 1, R.Top + (R.Height() - FTrueTypeBmp->Height()) / 2, FTrueTypeBmp.get());
    pictureWidth = FTrueTypeBmp->Width();
  }
  TRect t = Rect(R.Left + pictureWidth + 2, R.Top, R.Right, R.Bottom);
  c->TextRect(t, t.Left, t.Top + (t.Height() - c->TextHeight(Items()->Strings(Index))) / 2, Items()->Strings(Index));
  // A line under the recent fonts, when there are any.
  if (FLastMRUIndex >= 0 && (Index == FLastMRUIndex || Index == FLastMRUIndex + 1)) {
    c->Pen()->SetColor(clBtnShadow);
    // Two rows share the divider: with FLastMRUIndex 2, row 2 draws it at Bottom - 2 and row 3 at
    // its Top, which leaves one pixel between the lines.
    int y = Index == FLastMRUIndex ? R.Bottom - 2 : R.Top;
    c->MoveTo(R.Left, y);
    c->LineTo(R.Right, y);
  }
  // The sample follows the highlight through drawing. Painting the closed box passes no odSelected
  // and leaves the sample alone.
  if (State.Contains(odSelected) && FPreview != nullptr && FPreview->Visible()) {
    FPreview->Panel()->Font()->SetName(Items()->Strings(Index));
    FPreview->Panel()->SetCaption(Items()->Strings(Index));
  }
}

void TfrxFontComboBox::Dispatch(TMessage& Message) {
  // Sent by the system when the installed fonts change; the reload keeps the current font if it is
  // still listed.
  if (Message.Msg == WM_FONTCHANGE) {
    TfrxCustomComboBox::Dispatch(Message);
    ReloadFonts();
    return;
  }
  TfrxCustomComboBox::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------
// Edit with a button

TfrxComboEdit::TfrxComboEdit(TComponent* AOwner) : TComboBox(AOwner) {
  SetStyle(csSimple);
  SetHeight(21);
  FPanel = new TPanel(this);
  FPanel->SetParent(this);
  FPanel->SetBevelOuter(bvNone);
  FPanel->SetCaption("");
  FButton = new TSpeedButton(this);
  FButton->SetParent(FPanel);
  FButton->SetAlign(alClient);
  // Focus moves to the box before the handler runs, so the handler finds the box active. A box
  // that cannot take the focus still reports the click.
  FButton->OnClick = [this](TObject*) {
    if (CanFocus()) SetFocus();
    if (OnButtonClick) OnButtonClick(this);
  };
  Place();
}

TBitmap* TfrxComboEdit::Glyph() const { return FButton->Glyph(); }
void TfrxComboEdit::SetGlyph(TBitmap* Value) { FButton->SetGlyph(Value); }
const String& TfrxComboEdit::ButtonHint() const { return FButton->Hint(); }
void TfrxComboEdit::SetButtonHint(const String& Value) { FButton->SetHint(Value); }
bool TfrxComboEdit::ButtonEnabled() const { return FButton->Enabled(); }
void TfrxComboEdit::SetButtonEnabled(bool Value) { FButton->SetEnabled(Value); }

// Button and edit are placed by hand, so they have to follow each change of the box's size.
void TfrxComboEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TComboBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  Place();
}

void TfrxComboEdit::CreateWnd() {
  TComboBox::CreateWnd();
  Place();
  // The inner edit is a sibling of the panel and could otherwise cover the button.
  FPanel->BringToFront();
}

void TfrxComboEdit::Place() {
  // Setting the height in the constructor can lead here before the panel is made.
  if (FPanel == nullptr) return;
  int h = Height();
  // The button is a square inset by 2 pixels: a box 100 wide and 21 high puts it at 81, 2 with
  // sides of 17, ending at 98. The edit is then 100 - 21 - 4 = 75 wide and keeps its left and top.
  FPanel->SetBounds(Width() - h + 2, 2, h - 4, h - 4);
  if (TCustomEdit* edit = EditControl(); edit != nullptr && edit->Parent() == this)
    edit->SetBounds(edit->Left(), edit->Top(), Width() - h - 4, ItemHeight());
}

void TfrxComboEdit::Dispatch(TMessage& Message) {
  // The button takes over the box's state whenever that changes. The null test covers messages
  // that arrive before the button is made.
  if (Message.Msg == CM_ENABLEDCHANGED && FButton != nullptr) FButton->SetEnabled(Enabled());
  TComboBox::Dispatch(Message);
}
