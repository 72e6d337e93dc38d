#include "app/shell/NavList.h"

#include <algorithm>

#include "app/data/Notices.h"
#include "app/shell/BaseForms.h"
#include "app/shell/ListWindows.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/WindowSystem.h"

TRAVEL_IMPLEMENT_CLASS(TzrListboxNav, TListBox)

namespace {
TObjectRef& GlobalNavListRef() {
  static TObjectRef ref;
  return ref;
}
}  // namespace

TzrListboxNav* GlobalNavList() { return GlobalNavListRef().As<TzrListboxNav>(); }
void SetGlobalNavList(TzrListboxNav* List) { GlobalNavListRef() = TObjectRef(List); }

// A row is 32 pixels high at least; a caption longer than the room beside the image (an
// editor's row names its record: "线路:杭州西湖三日游") wraps onto more lines, and its row
// grows to hold them, so that the whole caption is seen.
TzrListboxNav::TzrListboxNav(TComponent* AOwner) : TListBox(AOwner) {
  SetStyle(lbOwnerDrawVariable);
  SetItemHeight(32);
  SetBorderStyle(bsNone);
}

TzrListboxNav::~TzrListboxNav() = default;

void TzrListboxNav::AddAction(TBasicAction* Action, TClass FormClass) {
  auto* action = dynamic_cast<TCustomAction*>(Action);
  FNavItems.push_back(std::make_unique<TzrListboxNavItem>(FormClass, action != nullptr ? action->ImageIndex() : 0));
  Items()->AddObject(action != nullptr ? action->Caption() : String(), FNavItems.back().get());
}

int TzrListboxNav::AddForm(TCustomForm* Form) { return Items()->AddObject(Form->Caption(), Form); }

int TzrListboxNav::IndexOfObject(const TObject* Object) const {
  for (int i = 0; i < Items()->Count(); ++i)
    if (Items()->Objects(i) == Object) return i;
  return -1;
}

void TzrListboxNav::ClearRows() {
  Items()->Clear();
  FNavItems.clear();
}

void TzrListboxNav::Click() {
  TListBox::Click();
  int index = ItemIndex();
  if (index < 0) return;
  TObject* object = Items()->Objects(index);
  if (auto* action = dynamic_cast<TBasicAction*>(object)) {
    action->Execute();
  } else if (auto* form = dynamic_cast<TCustomForm*>(object)) {
    form->Show();
  } else if (auto* item = dynamic_cast<TzrListboxNavItem*>(object)) {
    // The fixed row of a window whose library is not part of the program.
    if (item->FormClass == nullptr) {
      ShowInfo(MissingWindowText(Items()->Strings(index)));
      return;
    }
    if (TCustomForm* main = Application->MainForm()) {
      for (int i = 0; i < main->MDIChildCount(); ++i)
        if (main->MDIChildren(i)->InheritsFrom(item->FormClass)) {
          main->MDIChildren(i)->Show();
          return;
        }
    }
    CreateAs<TCustomForm>(item->FormClass, Application);
  }
}

namespace {

// Closing marks never start a line, opening brackets never end one.
const std::u32string ClosingMarks = U"，。、：；！？）」』》〉】…,.:;!?)]}%";
const std::u32string OpeningMarks = U"（「『《〈【([{";

bool IsBlank(char32_t C) { return C == ' ' || C == '\t'; }

// The caption's lines for cumulative extents Ext (one per code point) within Width.
std::vector<std::pair<std::size_t, std::size_t>> BreakCaption(const std::u32string& Text, const std::vector<int>& Ext,
                                                              int Width) {
  const std::size_t n = Text.size();
  auto canBreakBefore = [&](std::size_t i) {
    if (i == 0 || i >= n) return false;
    if (ClosingMarks.find(Text[i]) != std::u32string::npos || OpeningMarks.find(Text[i - 1]) != std::u32string::npos)
      return false;
    return IsBlank(Text[i - 1]) || IsWideChar(Text[i]) || IsWideChar(Text[i - 1]);
  };
  auto extentOf = [&](std::size_t From, std::size_t To) { return (To ? Ext[To - 1] : 0) - (From ? Ext[From - 1] : 0); };
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  std::size_t s = 0;
  while (s < n) {
    std::size_t e = s;
    while (e < n && extentOf(s, e + 1) <= Width) ++e;
    if (e == s) e = s + 1;  // one character wider than the line still shows, alone
    std::size_t cut = e;
    if (e < n && !IsBlank(Text[e]) && !canBreakBefore(e)) {
      // Back to the last place where the line may break; the word from there on must then
      // fit a line of its own, else breaking before it gains nothing and the line is filled.
      std::size_t b = e;
      while (b > s && !canBreakBefore(b)) --b;
      if (b > s) {
        std::size_t wordEnd = e;
        while (wordEnd < n && !IsBlank(Text[wordEnd]) && !canBreakBefore(wordEnd)) ++wordEnd;
        if (extentOf(b, wordEnd) <= Width) cut = b;
      }
    }
    std::size_t end = cut;
    while (end > s && IsBlank(Text[end - 1])) --end;
    lines.push_back({s, end});
    s = cut;
    while (s < n && IsBlank(Text[s])) ++s;
  }
  return lines;
}

}  // namespace

std::vector<String> TzrListboxNav::CaptionLines(int Index, int Width) {
  const String caption = Items()->Strings(Index);
  TPixelDC* dc = ScreenSurface();
  std::vector<int> ext;
  if (dc != nullptr) {
    const int saved = dc->SaveDC();
    dc->SelectFont(Font()->LogFont());
    TSize size{};
    dc->GetTextExtentExPoint(caption, 0, nullptr, &ext, size);
    dc->RestoreDC(saved);
  }
  const std::u32string text = Utf8ToUtf32(caption);
  if (ext.size() != text.size()) return {caption};
  const std::vector<std::size_t> offsets = TextCodePointOffsets(caption);
  std::vector<String> lines;
  for (auto [from, to] : BreakCaption(text, ext, Width))
    lines.push_back(caption.substr(offsets[from], offsets[to] - offsets[from]));
  if (lines.empty()) lines.push_back(String());
  return lines;
}

TRect TzrListboxNav::CaptionRect(int Index, const TRect& Row) {
  const int left = Row.Left + (FImages != nullptr ? FImages->Width() : 0) + 6;
  const int right = std::max(left + 1, Row.Right - 2);
  TRect r = CalcTextRect(Font(), "国", Rect(0, 0, 100, 0), DT_SINGLELINE | DT_NOPREFIX);
  const int height = r.Height() * static_cast<int>(CaptionLines(Index, right - left).size());
  // 12 pixels below the row's top, as long as the caption has that room below it; a
  // wrapped caption that does not fit there is centred in its taller row.
  const int top = Row.Top + (12 + height <= Row.Height() ? 12 : std::max(2, (Row.Height() - height) / 2));
  return Rect(left, top, right, top + height);
}

void TzrListboxNav::MeasureItem(int Index, int& Height) {
  TListBox::MeasureItem(Index, Height);
  FMeasuredWidth = ClientWidth();
  if (FMeasuredWidth <= (FImages != nullptr ? FImages->Width() : 0) + 16) return;  // not laid out yet
  const TRect caption = CaptionRect(Index, Rect(0, 0, FMeasuredWidth, ItemHeight()));
  Height = std::max(ItemHeight(), caption.Height() + 4);
}

void TzrListboxNav::Resize() {
  TListBox::Resize();
  // Wider or narrower, the captions wrap anew.
  if (ClientWidth() != FMeasuredWidth) MeasureItems();
}

void TzrListboxNav::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : Color());
  c->FillRect(Rect);
  if (FImages != nullptr) {
    auto* item = dynamic_cast<TzrListboxNavItem*>(Items()->Objects(Index));
    FImages->Draw(c, Rect.Left, Rect.Top, item != nullptr ? item->ImageIndex : 0);
  }
  HDC dc = c->Handle();
  dc->SelectFont(c->Font()->LogFont());
  dc->SetTextColor(ColorToRGB(State.Contains(odSelected) ? clHighlightText : clWindowText));
  dc->SetBkMode(TRANSPARENT);
  const TRect caption = CaptionRect(Index, Rect);
  const std::vector<String> lines = CaptionLines(Index, caption.Width());
  const int lineHeight = lines.empty() ? 0 : caption.Height() / static_cast<int>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    TRect line = caption;
    line.Top = caption.Top + static_cast<int>(i) * lineHeight;
    line.Bottom = line.Top + lineHeight;
    dc->DrawText(lines[i], line, DT_SINGLELINE | DT_NOPREFIX);
  }
}
