/*
 * Lays out and paints a picture with a caption for two sorts of button and handles their clicks.
 * TButtonGlyph does the measuring and drawing for both. TBitBtn fills in caption, modal result and
 * picture from its kind, while TSpeedButton follows the mouse itself. In TSpeedButton, FDown is
 * the lasting position and FState is what gets painted: a press changes FState alone, and the
 * release settles both. A group has no object of its own; its members find each other by walking
 * the parent's controls.
 */
#include "platform/ui/Buttons.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/Forms.h"

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TButtonLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom")

TRAVEL_IMPLEMENT_CLASS(TBitBtn, TButton)
TRAVEL_IMPLEMENT_CLASS(TSpeedButton, TGraphicControl)

// TButtonGlyph

TButtonGlyph::TButtonGlyph() : FGlyph(std::make_unique<TBitmap>()) {}

TButtonGlyph::~TButtonGlyph() = default;

void TButtonGlyph::SetGlyph(TBitmap* Value) {
  // Null installs a fresh empty bitmap, so FGlyph always points to an object and the drawing code
  // can ask for its size unchecked.
  if (Value == nullptr) FGlyph = std::make_unique<TBitmap>();
  else FGlyph->Assign(Value);
  // A strip of square images tells how many it holds.
  int w = FGlyph->Width(), h = FGlyph->Height();
  // A 32 x 16 bitmap counts as two images. A square one, or one such as 40 x 16 whose width is no
  // multiple of its height, leaves the count as it was.
  if (h > 0 && w > h && w % h == 0) SetNumGlyphs(w / h);
}

void TButtonGlyph::DrawGlyph(TCanvas* Canvas, TPoint At, TButtonState State) {
  int w = FGlyph->Width() / FNumGlyphs, h = FGlyph->Height();
  int index = static_cast<int>(State);
  // The state's enum value is the image's place in the strip. A state beyond the strip falls back
  // to the up image, except that staying down borrows the pushed image when there are three:
  // bsExclusive is 3, so it becomes 2.
  if (index >= FNumGlyphs) index = State == bsExclusive && FNumGlyphs > 2 ? 2 : 0;
  TColor transparent = FGlyph->TransparentColor();
  if (State == bsDisabled && FNumGlyphs < 2) {
    // No image of its own: the up image embossed, highlight under shadow.
    COLORREF key = ColorToRGB(transparent);
    TColor light = clBtnHighlight, shadow = clBtnShadow;
    // The highlight pass goes first, one pixel right and down; the shadow pass then covers it at
    // the true position, leaving a light rim. Swapping the passes would put the highlight on top.
    // Pixels of the transparent colour are skipped in both.
    for (int pass = 0; pass < 2; ++pass)
      for (int y = 0; y < h; ++y) {
        std::uint32_t* row = FGlyph->ScanLine(y);
        for (int x = 0; x < w; ++x)
          if (PixelToRGB(row[x]) != key) Canvas->SetPixels(At.X + x + (pass == 0 ? 1 : 0), At.Y + y + (pass == 0 ? 1 : 0), pass == 0 ? light : shadow);
      }
    return;
  }
  Canvas->BrushCopy(Bounds(At.X, At.Y, w, h), FGlyph.get(), Bounds(index * w, 0, w, h), transparent);
}

void TButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, TPoint Offset, const String& Caption, TButtonLayout Layout,
                        int Margin, int Spacing, TButtonState State, bool Enabled) {
  TSize glyph{FGlyph->Empty() ? 0 : FGlyph->Width() / FNumGlyphs, FGlyph->Empty() ? 0 : FGlyph->Height()};
  TRect tr = Caption.empty() ? TRect{} : CalcTextRect(Canvas->Font(), Caption, Rect(0, 0, Client.Width(), 0), DT_SINGLELINE);
  TSize text{tr.Width(), tr.Height()};
  bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  TSize client{Client.Width(), Client.Height()};
  // Both parts start centred on both axes. The switch below then replaces only the coordinate
  // along the layout's axis, so the centring across it stays.
  TPoint gp{(client.cx - glyph.cx + 1) / 2, (client.cy - glyph.cy + 1) / 2};
  TPoint tp{(client.cx - text.cx + 1) / 2, (client.cy - text.cy + 1) / 2};
  // With only one part present there is no gap to keep. Clearing Spacing also turns off its -1
  // mode, so with Margin -1 a lone glyph or caption is centred rather than placed at a third of
  // the free space.
  if (text.cx == 0 || glyph.cx == 0) Spacing = 0;
  int extent = horizontal ? client.cx : client.cy;
  int g = horizontal ? glyph.cx : glyph.cy, t = horizontal ? text.cx : text.cy;
  if (Margin == -1) {
    if (Spacing == -1) {
      // The free space is split into three equal parts: before, between and after. With an extent
      // of 100, a glyph of 18 and a text of 40, each is 42 / 3 = 14.
      Margin = (extent - g - t) / 3;
      Spacing = Margin;
    } else {
      // Glyph, gap and text are centred as one block. With an extent of 100, a glyph of 18, a gap
      // of 4 and a text of 40, the margin is (100 - 62 + 1) / 2 = 19, so the text starts at 41.
      Margin = (extent - (g + Spacing + t) + 1) / 2;
    }
  } else if (Spacing == -1) {
    // The glyph is pinned by its margin and the text is centred in what remains. With an extent of
    // 100, a margin of 10, a glyph of 18 and a text of 40, the gap is (100 - 28 - 40) / 2 = 16.
    Spacing = (extent - (Margin + g) - t) / 2;
  }
  switch (Layout) {
    case blGlyphLeft: gp.X = Margin; tp.X = gp.X + g + Spacing; break;
    // For right and bottom the margin counts from the far edge, and the text is placed backwards
    // from the glyph.
    case blGlyphRight: gp.X = client.cx - Margin - g; tp.X = gp.X - Spacing - t; break;
    case blGlyphTop: gp.Y = Margin; tp.Y = gp.Y + g + Spacing; break;
    case blGlyphBottom: gp.Y = client.cy - Margin - g; tp.Y = gp.Y - Spacing - t; break;
  }
  TPoint o{Client.Left + Offset.X, Client.Top + Offset.Y};
  if (glyph.cx > 0) DrawGlyph(Canvas, {gp.X + o.X, gp.Y + o.Y}, Enabled ? State : bsDisabled);
  if (text.cx == 0) return;
  TRect at = Bounds(tp.X + o.X, tp.Y + o.Y, text.cx, text.cy);
  HDC dc = Canvas->Handle();
  dc->SetBkMode(TRANSPARENT);
  dc->SelectFont(Canvas->Font()->LogFont());
  if (!Enabled) {
    TRect shifted = at;
    // Disabled text is embossed like the glyph: the highlight copy one pixel off goes first, and
    // the shadow copy below is drawn over it.
    OffsetRect(shifted, 1, 1);
    dc->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    dc->DrawText(Caption, shifted, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    dc->SetTextColor(GetSysColor(COLOR_BTNSHADOW));
  } else {
    dc->SetTextColor(ColorToRGB(Canvas->Font()->Color()));
  }
  dc->DrawText(Caption, at, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

// TBitBtn

String BitBtnCaption(TBitBtnKind Kind) {
  switch (Kind) {
    case bkOK: return "确定";
    case bkCancel: return "取消";
    case bkHelp: return "帮助";
    case bkYes: return "是(&Y)";
    case bkNo: return "否(&N)";
    case bkClose: return "关闭(&C)";
    case bkAbort: return "中止";
    case bkRetry: return "重试(&R)";
    case bkIgnore: return "忽略(&I)";
    case bkAll: return "全部(&A)";
    default: return String();
  }
}

void DrawBitBtnGlyph(TBitBtnKind Kind, TBitmap* Glyph) {
  if (Kind == bkCustom) {
    Glyph->SetSize(0, 0);
    return;
  }
  Glyph->SetSize(18, 18);
  TCanvas* c = Glyph->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(Rect(0, 0, 18, 18));
  // The outlines drawn below must not fill their insides, or the fuchsia ground there would be
  // lost.
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetWidth(2);
  auto line = [&](std::initializer_list<TPoint> Points, TColor Color) {
    c->Pen()->SetColor(Color);
    c->Polyline(std::vector<TPoint>(Points));
  };
  switch (Kind) {
    case bkOK:
    case bkYes: line({{3, 9}, {7, 13}, {15, 4}}, clGreen); break;
    case bkAll:
      line({{1, 9}, {4, 12}, {10, 5}}, clGreen);
      line({{7, 10}, {10, 13}, {16, 5}}, clGreen);
      break;
    case bkCancel:
    case bkAbort:
      line({{4, 4}, {14, 14}}, clRed);
      line({{14, 4}, {4, 14}}, clRed);
      break;
    case bkNo:
      c->Pen()->SetColor(clRed);
      c->Ellipse(3, 3, 16, 16);
      line({{5, 5}, {14, 14}}, clRed);
      break;
    case bkHelp:
      line({{5, 6}, {6, 3}, {12, 3}, {13, 6}, {9, 9}, {9, 12}}, clBlue);
      line({{9, 14}, {9, 16}}, clBlue);
      break;
    case bkClose:
      c->Pen()->SetColor(clOlive);
      c->Rectangle(4, 2, 14, 17);
      line({{11, 9}, {12, 9}}, clOlive);
      break;
    case bkRetry:
      c->Pen()->SetColor(clGreen);
      c->Arc(3, 3, 15, 15, 15, 9, 9, 3);
      line({{9, 1}, {11, 3}, {9, 5}}, clGreen);
      break;
    case bkIgnore:
      c->Pen()->SetColor(clGreen);
      c->Ellipse(7, 1, 11, 5);
      line({{9, 5}, {9, 11}, {5, 16}}, clGreen);
      line({{9, 11}, {13, 16}}, clGreen);
      line({{5, 8}, {13, 8}}, clGreen);
      break;
    default: break;
  }
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetKind(TBitBtnKind Value) {
  FKind = Value;
  if (Value == bkCustom) {
    // Going back to custom drops only the kind's picture; the caption, modal result, Default and
    // Cancel keep their last values.
    FKindGlyph.SetGlyph(nullptr);
    Invalidate();
    return;
  }
  // Indexed by TBitBtnKind, so the order must match the enum. The zeros belong to bkCustom, bkHelp
  // and bkClose, which carry no modal result.
  static const TModalResult results[] = {0, mrOk, mrCancel, 0, mrYes, mrNo, 0, mrAbort, mrRetry, mrIgnore, mrAll};
  SetCaption(BitBtnCaption(Value));
  SetModalResult(results[Value]);
  SetDefault(Value == bkOK || Value == bkYes);
  SetCancel(Value == bkCancel || Value == bkNo);
  TBitmap glyph;
  DrawBitBtnGlyph(Value, &glyph);
  FKindGlyph.SetGlyph(&glyph);
  Invalidate();
}

void TBitBtn::SetGlyph(TBitmap* Value) {
  FGlyph.SetGlyph(Value);
  Invalidate();
}

void TBitBtn::SetNumGlyphs(int Value) {
  FGlyph.SetNumGlyphs(Value);
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TBitBtn::SetMargin(int Value) {
  // -1 is the automatic setting, and anything lower is taken as -1, the one negative value Draw
  // tests for.
  FMargin = std::max(Value, -1);
  Invalidate();
}

void TBitBtn::SetSpacing(int Value) {
  FSpacing = std::max(Value, -1);
  Invalidate();
}

void TBitBtn::Click() {
  if (FKind == bkClose) {
    if (TCustomForm* form = GetParentForm(this)) {
      // Closing the form may free this button, so the inherited click runs only if the reference
      // still holds. Without a parent form, bkClose acts as an ordinary click.
      TObjectRef alive(this);
      form->Close();
      if (alive) TButton::Click();
      return;
    }
  }
  TButton::Click();
}

void TBitBtn::Paint() {
  TRect r = PaintFace();
  InflateRect(r, -1, -1);
  TPoint offset = Pressed() ? TPoint{1, 1} : TPoint{0, 0};
  // A picture set by the program wins over the kind's own, whatever order the two were set in.
  TButtonGlyph& glyph = FGlyph.Glyph()->Empty() ? FKindGlyph : FGlyph;
  glyph.Draw(Canvas(), r, offset, Caption(), FLayout, FMargin, FSpacing, Pressed() ? bsDown : bsUp, Enabled());
  InflateRect(r, 1, 1);
  PaintFocus(r);
}

// TSpeedButton

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 23, 22);
  ControlStyle() = TControlStyle{csCaptureMouse, csDoubleClicks};
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGroupIndex(int Value) {
  FGroupIndex = Value;
  // A button that is already down when it joins a group raises the one that was down there.
  UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value) {
  // Outside a group a button cannot stay down.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // Without AllowAllUp the down button refuses to go up by itself; it is raised when another goes
  // down, because UpdateExclusive writes FDown directly and skips this test.
  if (FDown && !Value && !FAllowAllUp) return;
  FDown = Value;
  FState = Value ? bsExclusive : bsUp;
  Invalidate();
  // FDown must already be set here, since UpdateExclusive raises the others only when this button
  // is down.
  if (Value) UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  FAllowAllUp = Value;
  UpdateExclusive();
}

void TSpeedButton::SetFlat(bool Value) {
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* Value) {
  FGlyph.SetGlyph(Value);
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int Value) {
  FGlyph.SetNumGlyphs(Value);
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
  FMargin = std::max(Value, -1);
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  FSpacing = std::max(Value, -1);
  Invalidate();
}

void TSpeedButton::UpdateExclusive() {
  if (FGroupIndex == 0 || Parent() == nullptr) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
    if (b == nullptr || b == this || b->FGroupIndex != FGroupIndex) continue;
    if (FDown && b->FDown) {
      b->FDown = false;
      b->FState = bsUp;
      b->Invalidate();
    }
    // AllowAllUp is kept equal across the group: whichever button ran this last passes its value
    // to the rest.
    b->FAllowAllUp = FAllowAllUp;
  }
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // A button already down in its group keeps its bsExclusive look during the press.
  if (!FDown) {
    FState = bsDown;
    Invalidate();
  }
  FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // Dragged off, the button comes up again; back on, it goes down.
  bool inside = PtInRect(ClientRect(), {X, Y});
  // Only the look follows the pointer; FDown is left alone until the release, so letting go
  // outside changes nothing.
  TButtonState s = FDown ? bsExclusive : inside ? bsDown : bsUp;
  if (s != FState) {
    FState = s;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging || Button != mbLeft) return;
  FDragging = false;
  if (!PtInRect(ClientRect(), {X, Y})) {
    FState = FDown ? bsExclusive : bsUp;
    Invalidate();
    return;
  }
  if (FGroupIndex == 0) {
    FState = bsUp;
    Invalidate();
  } else {
    SetDown(!FDown);
    // SetDown may have refused the change, so the look is taken from FDown as it now stands rather
    // than from the value asked for.
    FState = FDown ? bsExclusive : bsUp;
    Invalidate();
  }
  // Comes last, so that a click handler sees Down and State already settled. It also runs when a
  // down button refused to go up.
  Click();
}

void TSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // Noted for every button, but only a flat one looks different under the mouse and needs
      // repainting.
      FMouseInControl = Message.Msg == CM_MOUSEENTER;
      if (FFlat) Invalidate();
      break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED: Invalidate(); break;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
}

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  TRect r = ClientRect();
  bool pushed = FState == bsDown || FState == bsExclusive;
  if (FState == bsExclusive && !FFlat) {
    // Down in its group: sunken on a checkered face.
    dc->FillRect(r, SolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT)));
    TRect e = r;
    dc->DrawEdge(e, EDGE_SUNKEN, BF_RECT);
  } else if (!FFlat) {
    dc->DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? UINT(DFCS_PUSHED) : 0u));
  } else {
    dc->FillRect(r, SolidBrush(ColorToRGB(Color())));
    TRect e = r;
    if (pushed) dc->DrawEdge(e, BDR_SUNKENOUTER, BF_RECT);
    else if (FMouseInControl && Enabled()) dc->DrawEdge(e, BDR_RAISEDINNER, BF_RECT);
  }
  TRect face = r;
  InflateRect(face, -1, -1);
  // The face moves by one pixel while pushed, so picture and caption seem to sink with the frame.
  FGlyph.Draw(c, face, pushed ? TPoint{1, 1} : TPoint{0, 0}, Caption(), FLayout, FMargin, FSpacing, FState, Enabled());
}
