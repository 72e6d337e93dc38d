// Drawing on the screen: visible regions, device contexts over the screen surface, the
// default background and the default frame and caption of windows.
#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/ui/WindowState.h"

namespace travel::ui {

namespace {

TRegion ShapeOf(const TWnd& W) {
  TRect sr = ScreenRect(W);
  if (!W.Region) return TRegion(sr);
  TRegion r = *W.Region;
  r.Offset(sr.Left, sr.Top);
  TRegion box(sr);
  r.Combine(r, box, RGN_AND);
  return r;
}

TRect ClientScreenRect(const TWnd& W) {
  TRect c = W.Client;
  TPoint o = ScreenRect(W).TopLeft();
  OffsetRect(c, o.X, o.Y);
  return c;
}

}  // namespace

TRegion VisibleRegion(const TWnd& W, bool Client, bool ClipChildren) {
  if (!IsShown(W)) return TRegion();
  TRegion rgn = ShapeOf(W);
  if (Client) {
    TRegion c(ClientScreenRect(W));
    rgn.Combine(rgn, c, RGN_AND);
  }
  const TWnd* node = &W;
  while (TWnd* parent = Find(node->Parent)) {
    if (parent->Handle != State().Desktop) {
      TRegion pc(ClientScreenRect(*parent));
      rgn.Combine(rgn, pc, RGN_AND);
      TRegion ps = ShapeOf(*parent);
      rgn.Combine(rgn, ps, RGN_AND);
    }
    // Siblings in front of this level cover it; most lie elsewhere, which a box test tells.
    // Layered windows cover nothing on the screen surface: they are blended over it when it
    // is shown. A layered window keeps all of itself in its own surface, covered or not.
    const bool topLevel = parent->Handle == State().Desktop;
    if (!(topLevel && IsLayered(*node))) {
      TRect box = rgn.GetRgnBox();
      for (HWND s : parent->Children) {
        if (s == node->Handle) break;
        TWnd* sib = Find(s);
        TRect hit;
        if (sib == nullptr || !(sib->Style & WS_VISIBLE) || !IntersectRect(hit, box, ScreenRect(*sib))) continue;
        if (topLevel && IsLayered(*sib)) continue;
        TRegion cover = ShapeOf(*sib);
        rgn.Combine(rgn, cover, RGN_DIFF);
        box = rgn.GetRgnBox();
      }
    }
    node = parent;
  }
  if (ClipChildren) {
    // A child shows only inside this window's client area: the part of it that lies over
    // the frame (a maximized MDI child's own frame and caption over the MDI client's
    // sunken edge) covers nothing, and the frame paints there.
    TRegion inside(ClientScreenRect(W));
    TRect box = rgn.GetRgnBox();
    for (HWND c : W.Children) {
      TWnd* k = Find(c);
      TRect hit;
      if (k == nullptr || !(k->Style & WS_VISIBLE) || !IntersectRect(hit, box, ScreenRect(*k))) continue;
      if (IsLayered(*k)) continue;  // the desktop paints on under a layered window
      TRegion cover = ShapeOf(*k);
      cover.Combine(cover, inside, RGN_AND);
      rgn.Combine(rgn, cover, RGN_DIFF);
    }
  }
  return rgn;
}

TPixelDC* DrawingSurface(const TWnd& W, TPoint& Origin, std::shared_ptr<TPixelDC>* Layer) {
  Origin = {0, 0};
  TWnd* root = Find(RootOf(W.Handle));
  if (root == nullptr || !IsLayered(*root)) return State().Surface.get();
  const TRect r = ScreenRect(*root);
  if (!root->Layer) root->Layer = std::make_shared<TPixelDC>(r.Width(), r.Height());
  else root->Layer->SetSize(r.Width(), r.Height());
  Origin = r.TopLeft();
  if (Layer != nullptr) *Layer = root->Layer;
  return root->Layer.get();
}

HDC AcquireDC(HWND Wnd, bool Client, const TRegion* Extra, bool OverChildren) {
  auto& s = State();
  TWnd* w = Find(Wnd);
  if (w == nullptr || !s.Surface) return nullptr;
  bool clipChildren = OverChildren ? false : Client ? (w->Style & WS_CLIPCHILDREN) != 0 : true;
  TRegion rgn = IsShown(*w) ? VisibleRegion(*w, Client, clipChildren) : TRegion();
  if (Extra != nullptr) rgn.Combine(rgn, *Extra, RGN_AND);
  TPoint origin;
  std::shared_ptr<TPixelDC> layer;
  TPixelDC* dc = DrawingSurface(*w, origin, &layer);
  if (layer) rgn.Offset(-origin.X, -origin.Y);
  int level = dc->SaveDC();
  TPoint o = Client ? ClientOrigin(*w) : ScreenRect(*w).TopLeft();
  dc->SetViewportOrgEx(o.X - origin.X, o.Y - origin.Y);
  // The window's visible part bounds all its drawing: its own clip region only narrows it.
  dc->SetSystemRgn(&rgn);
  dc->SelectClipRgn(nullptr);
  s.DCs.push_back({Wnd, level, Client, OverChildren, dc, std::move(layer)});
  return dc;
}

void ResetScreenState() {
  auto& s = State();
  if (!s.Surface) return;
  // Contexts on layered windows' surfaces do not count here.
  const TDCRecord* held = nullptr;
  for (auto it = s.DCs.rbegin(); it != s.DCs.rend() && held == nullptr; ++it)
    if (it->Surface == s.Surface.get()) held = &*it;
  if (held == nullptr) {
    // No window holds the screen: drawing through a context given back draws nothing.
    TRegion none;
    s.Surface->SetSystemRgn(&none);
    return;
  }
  // A screen context still held (the suite keeps one for measuring, for good) sees the
  // windows as they are now, not as they were when it was taken; the others got back the
  // limits they were saved with.
  const TDCRecord& top = *held;
  if (top.Wnd != s.Desktop) return;
  TWnd* w = Find(top.Wnd);
  TRegion rgn;
  if (w != nullptr)
    rgn = VisibleRegion(*w, top.Client, !top.OverChildren && (top.Client ? (w->Style & WS_CLIPCHILDREN) != 0 : true));
  s.Surface->SetSystemRgn(&rgn);
}

void DefaultErase(HWND Wnd, HDC DC) {
  TWnd* w = Find(Wnd);
  if (w == nullptr || DC == nullptr) return;
  int color = Wnd == State().Desktop ? COLOR_BACKGROUND : w->ClassName == "MDICLIENT" ? COLOR_APPWORKSPACE : COLOR_BTNFACE;
  DC->FillRect(Rect(0, 0, w->Client.Width(), w->Client.Height()), SolidBrush(GetSysColor(color)));
}

void DefaultNcPaint(HWND Wnd) {
  TWnd* w = Find(Wnd);
  if (w == nullptr || Wnd == State().Desktop) return;
  TRect wr = Rect(0, 0, w->Rect.Width(), w->Rect.Height());
  if (w->Client == wr) return;
  // Only the frame: the client area belongs to the window's own painting.
  TRegion outside(ScreenRect(*w));
  TRegion clientRgn(ClientScreenRect(*w));
  outside.Combine(outside, clientRgn, RGN_DIFF);
  HDC dc = AcquireDC(Wnd, false, &outside);
  if (dc == nullptr) return;
  TRect r = wr;
  DWORD style = w->Style;
  if (style & (WS_THICKFRAME | WS_DLGFRAME) || (w->ExStyle & WS_EX_DLGMODALFRAME)) {
    dc->DrawEdge(r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    int extra = ((style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME)) - 2;
    for (int i = 0; i < extra; ++i) {
      dc->FrameRect(r, SolidBrush(GetSysColor(COLOR_BTNFACE)));
      InflateRect(r, -1, -1);
    }
  } else if (style & WS_BORDER) {
    dc->FrameRect(r, SolidBrush(GetSysColor(COLOR_WINDOWFRAME)));
    InflateRect(r, -1, -1);
  }
  if ((style & WS_CAPTION) == WS_CAPTION) {
    bool tool = (w->ExStyle & WS_EX_TOOLWINDOW) != 0;
    int h = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
    TRect cap = Rect(r.Left, r.Top, r.Right, r.Top + h - 1);
    dc->FillRect(cap, SolidBrush(GetSysColor(w->NcActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)));
    dc->FillRect(Rect(r.Left, r.Top + h - 1, r.Right, r.Top + h), SolidBrush(GetSysColor(COLOR_BTNFACE)));
    int btn = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE);
    int right = cap.Right - 2;
    if (style & WS_SYSMENU) {
      TRect b = Rect(right - btn, cap.Top + 2, right, cap.Bottom - 2);
      dc->DrawFrameControl(b, DFC_CAPTION, DFCS_CAPTIONCLOSE);
      right -= btn + 2;
      if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
        TRect m = Rect(right - btn, cap.Top + 2, right, cap.Bottom - 2);
        dc->DrawFrameControl(m, DFC_CAPTION, (style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX);
        right -= btn;
        TRect n = Rect(right - btn, cap.Top + 2, right, cap.Bottom - 2);
        dc->DrawFrameControl(n, DFC_CAPTION, DFCS_CAPTIONMIN);
        right -= btn;
      }
    }
    TLogFont font;
    font.Height = -11;
    font.Weight = FW_BOLD;
    font.FaceName = "MS Sans Serif";
    dc->SelectFont(font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(w->NcActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    int textLeft = cap.Left + 4;
    // The small icon stands for the system menu; a modal dialog frame and a tool window
    // show none.
    if (w->IconWidth > 0 && (style & WS_SYSMENU) && !tool && !(w->ExStyle & WS_EX_DLGMODALFRAME)) {
      const int size = std::min(GetSystemMetrics(SM_CXSMICON), cap.Height() - 2);
      const int top = cap.Top + (cap.Height() - size) / 2;
      dc->AlphaBlend(cap.Left + 2, top, size, size, w->Icon.data(), w->IconWidth, w->IconHeight);
      textLeft = cap.Left + 2 + size + 3;
    }
    TRect text = Rect(textLeft, cap.Top, right - 2, cap.Bottom);
    dc->DrawText(w->Title.empty() ? w->Text : w->Title, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    r.Top += h;
  }
  if (w->ExStyle & WS_EX_CLIENTEDGE) dc->DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  else if (w->ExStyle & WS_EX_STATICEDGE) dc->DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  PaintWindowScrollBars(*w, dc);
  ReleaseDC(Wnd, dc);
}

}  // namespace travel::ui

using namespace travel::ui;

TPixelDC* ScreenSurface() { return State().Surface.get(); }

namespace {

// Blends the layered window's surface over the screen inside Area (screen coordinates).
void BlendLayer(const TWnd& L, const TRegion& Area, TPixelDC& Screen) {
  const TPixelDC& layer = *L.Layer;
  const TPoint o = ScreenRect(L).TopLeft();
  const bool keyed = (L.LayerFlags & LWA_COLORKEY) != 0;
  const std::uint32_t key = RGBToPixel(L.LayerKey & 0xFFFFFF);
  const unsigned a = (L.LayerFlags & LWA_ALPHA) ? L.LayerAlpha : 255u;
  const unsigned b = 255 - a;
  const TRect bounds = Bounds(o.X, o.Y, layer.DeviceWidth(), layer.DeviceHeight());
  for (const TRect& part : Area.Rects()) {
    TRect r;
    if (!IntersectRect(r, part, bounds)) continue;
    for (int y = r.Top; y < r.Bottom; ++y) {
      const std::uint32_t* src = layer.ScanLine(y - o.Y) + (r.Left - o.X);
      std::uint32_t* dst = Screen.ScanLine(y) + r.Left;
      for (int x = 0; x < r.Width(); ++x) {
        const std::uint32_t p = src[x] & 0xFFFFFF;
        if (keyed && p == key) continue;
        if (a == 255) {
          dst[x] = p;
          continue;
        }
        const std::uint32_t q = dst[x];
        std::uint32_t mixed = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          const unsigned c = (((p >> shift) & 0xFF) * a + ((q >> shift) & 0xFF) * b + 127) / 255;
          mixed |= c << shift;
        }
        dst[x] = mixed;
      }
    }
  }
}

}  // namespace

const TPixelDC* ShownScreen() {
  auto& s = State();
  TPixelDC* screen = s.Surface.get();
  TWnd* desktop = Find(s.Desktop);
  if (screen == nullptr || desktop == nullptr) return screen;
  // Top-level windows, front to back.
  const std::vector<HWND>& tops = desktop->Children;
  const auto shownLayered = [](HWND H) {
    TWnd* w = Find(H);
    return w != nullptr && (w->Style & WS_VISIBLE) && IsLayered(*w) && w->Layer;
  };
  // Without a layered window the screen surface is what shows, as it stands.
  if (std::none_of(tops.begin(), tops.end(), shownLayered)) return screen;
  const int width = screen->DeviceWidth(), height = screen->DeviceHeight();
  if (!s.Shown) s.Shown = std::make_unique<TPixelDC>(width, height);
  else s.Shown->SetSize(width, height);
  std::copy_n(screen->Pixels(), static_cast<size_t>(width) * static_cast<size_t>(height), s.Shown->Pixels());
  const TRegion whole(Rect(0, 0, width, height));
  // Back to front, each over what lies beneath it; the plain windows in front of it stay
  // on top.
  for (size_t i = tops.size(); i-- > 0;) {
    if (!shownLayered(tops[i])) continue;
    const TWnd& layered = *Find(tops[i]);
    TRegion area = ShapeOf(layered);
    area.Combine(area, whole, RGN_AND);
    for (size_t j = 0; j < i && !area.IsEmpty(); ++j) {
      const TWnd* front = Find(tops[j]);
      if (front == nullptr || !(front->Style & WS_VISIBLE) || IsLayered(*front)) continue;
      TRegion cover = ShapeOf(*front);
      area.Combine(area, cover, RGN_DIFF);
    }
    BlendLayer(layered, area, *s.Shown);
  }
  return s.Shown.get();
}

bool SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, Byte Alpha, DWORD Flags) {
  TWnd* w = Find(Wnd);
  if (w == nullptr || !IsLayered(*w)) return false;
  w->LayerAttributesSet = true;
  w->LayerKey = Key & 0xFFFFFF;
  w->LayerAlpha = Alpha;
  w->LayerFlags = Flags & (LWA_COLORKEY | LWA_ALPHA);
  return true;
}

bool GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, Byte* Alpha, DWORD* Flags) {
  TWnd* w = Find(Wnd);
  if (w == nullptr || !IsLayered(*w) || !w->LayerAttributesSet) return false;
  if (Key != nullptr) *Key = w->LayerKey;
  if (Alpha != nullptr) *Alpha = w->LayerAlpha;
  if (Flags != nullptr) *Flags = w->LayerFlags;
  return true;
}

HDC GetDC(HWND Wnd) { return AcquireDC(Wnd == 0 ? State().Desktop : Wnd, true, nullptr); }

HDC GetWindowDC(HWND Wnd) { return AcquireDC(Wnd == 0 ? State().Desktop : Wnd, false, nullptr); }

HDC GetDCEx(HWND Wnd, DWORD Flags) {
  const HWND Target = Wnd == 0 ? State().Desktop : Wnd;
  return AcquireDC(Target, (Flags & DCX_WINDOW) == 0, nullptr,
                   Target == State().Desktop && (Flags & DCX_LOCKWINDOWUPDATE) != 0);
}

int ReleaseDC(HWND Wnd, HDC DC) {
  auto& s = State();
  if (DC == nullptr) return 0;
  for (auto it = s.DCs.rbegin(); it != s.DCs.rend(); ++it) {
    if (it->Surface != DC || (it->Wnd != Wnd && Wnd != 0)) continue;
    // The contexts taken after it go back with it, each surface to the state it had.
    const auto first = std::next(it).base();
    std::vector<std::shared_ptr<TPixelDC>> layers;
    for (auto g = s.DCs.end(); g != first;) {
      --g;
      g->Surface->RestoreDC(g->SavedLevel);
      if (g->Layer) layers.push_back(std::move(g->Layer));
    }
    s.DCs.erase(first, s.DCs.end());
    ResetScreenState();
    // A layered window's surface that no context holds any more allows no drawing either.
    for (const auto& layer : layers) {
      const bool held =
          std::any_of(s.DCs.begin(), s.DCs.end(), [&](const TDCRecord& R) { return R.Surface == layer.get(); });
      if (held) continue;
      TRegion none;
      layer->SetSystemRgn(&none);
    }
    return 1;
  }
  return 0;
}

bool SetWindowRgn(HWND Wnd, const TRegion* Rgn, bool Redraw) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  bool shown = IsShown(*w);
  TRect before = ScreenRect(*w);
  w->Region = Rgn != nullptr ? std::make_unique<TRegion>(*Rgn) : nullptr;
  if (Redraw && shown) InvalidateScreenArea(before);
  return true;
}

bool SetWindowIcon(HWND Wnd, const std::uint32_t* Argb, int Width, int Height) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  if (Argb == nullptr || Width <= 0 || Height <= 0) {
    w->Icon.clear();
    w->IconWidth = w->IconHeight = 0;
  } else {
    w->Icon.assign(Argb, Argb + static_cast<size_t>(Width) * Height);
    w->IconWidth = Width;
    w->IconHeight = Height;
  }
  // Only the caption changes.
  if (IsShown(*w)) RedrawWindow(Wnd, nullptr, RDW_FRAME | RDW_INVALIDATE);
  return true;
}

int GetWindowRgn(HWND Wnd, TRegion& Rgn) {
  TWnd* w = Find(Wnd);
  if (w == nullptr || !w->Region) return 0;
  Rgn = *w->Region;
  return Rgn.Kind();
}

bool DrawThemeParentBackground(HWND Wnd, HDC DC, const TRect* R) {
  TWnd* w = Find(Wnd);
  if (w == nullptr || DC == nullptr || (w->Style & WS_CHILD) == 0) return false;
  const HWND parent = GetParent(Wnd);
  if (parent == 0) return false;
  TPoint origin{0, 0};
  MapWindowPoints(Wnd, parent, &origin, 1);
  const TRect area = R != nullptr ? *R : Rect(0, 0, w->Client.Width(), w->Client.Height());
  const int saved = DC->SaveDC();
  DC->IntersectClipRect(area.Left, area.Top, area.Right, area.Bottom);
  // From here on the parent's client coordinates: its point under Wnd's origin lands there.
  DC->OffsetViewportOrgEx(-origin.X, -origin.Y);
  SendMessage(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC));
  if (IsWindow(parent)) SendMessage(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(DC), PRF_CLIENT);
  DC->RestoreDC(saved);
  return true;
}
