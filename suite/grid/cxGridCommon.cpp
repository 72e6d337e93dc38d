/*
 * Implements the behaviour that grid cells share: layout, cached looks, mouse states and drawing.
 * Calculate reads the looks from overridable getters into fields, then sets the bounds; Paint
 * refreshes looks that were reset and hands the cell to a painter made for that one call. Mouse
 * handlers go through SetState, which repaints the cell and starts or ends mouse tracking. Params
 * is shared by the cell, its custom-draw handlers and the painter, so drawing saves it first and
 * restores it afterwards.
 */
#include "suite/grid/cxGridCommon.h"

#include "platform/gfx/Bitmap.h"

TGridHitTests& GridHitTests() {
  // Built on the first call and shared from then on. Two lookups of the same hit-test class give
  // the same object, so read a result before the next lookup overwrites it.
  static TGridHitTests Cache;
  return Cache;
}

TcxButtonState GridCellStateToButtonState(TcxGridCellState AState) {
  switch (AState) {
    case gcsSelected: return cxbsHot;
    case gcsPressed: return cxbsPressed;
    default: return cxbsNormal;
  }
}

// Sets one horizontal flag, one vertical flag and either wrapping or single line. For example,
// taCenter, vaCenter, false, true gives cxtfHCenter, cxtfVCenter, cxtfSingleLine and
// cxtfEndEllipsis.
int GetTextAlignFlags(TAlignment AHorz, TcxAlignmentVert AVert, bool AMultiLine, bool AEndEllipsis) {
  int Flags = 0;
  switch (AHorz) {
    case taRightJustify: Flags |= cxtfRight; break;
    case taCenter: Flags |= cxtfHCenter; break;
    default: Flags |= cxtfLeft; break;
  }
  switch (AVert) {
    case vaBottom: Flags |= cxtfBottom; break;
    case vaCenter: Flags |= cxtfVCenter; break;
    default: Flags |= cxtfTop; break;
  }
  Flags |= AMultiLine ? cxtfWordBreak : cxtfSingleLine;
  if (AEndEllipsis) Flags |= cxtfEndEllipsis;
  return Flags;
}

// ---------------------------------------------------------------- TcxCustomGridCellViewInfo

TcxCustomGridCellViewInfo::~TcxCustomGridCellViewInfo() {
  MarkBeingDestroyed();
  // Set directly: a cell on its way out asks for no repaint.
  FState = gcsNone;
  // No control may keep pointing at a cell that is gone: not as its capture object, not as
  // a tracked caller. (The control is remembered: it may go before its cells do.)
  if (auto* C = FCaptureControl.As<TcxControl>(); C && C->MouseCaptureObject() == this) C->SetMouseCaptureObject(nullptr);
  EndMouseTracking(this);
}

void TcxCustomGridCellViewInfo::SetState(TcxGridCellState Value) {
  // Setting the state the cell already has neither repaints it nor restarts its tracking.
  if (FState == Value) return;
  StateChanging();
  FState = Value;
  StateChanged();
}

void TcxCustomGridCellViewInfo::StateChanged() {
  if (InvalidateOnStateChange()) Invalidate();
  // A pressed cell keeps the tracking it had; MouseLeave acts on the hot state alone.
  switch (FState) {
    case gcsNone: EndMouseTracking(this); break;
    case gcsSelected:
      if (TcxControl* C = GetControl(); C && C->HandleAllocated()) BeginMouseTracking(C, Bounds, this);
      break;
    default: break;
  }
}

bool TcxCustomGridCellViewInfo::IsMouseCaptured() {
  TcxControl* C = GetControl();
  return C && C->MouseCaptureObject() == this;
}

void TcxCustomGridCellViewInfo::SetMouseCapture(bool Value) {
  TcxControl* C = GetControl();
  // A release passes this test only if this very cell holds the capture, so it can't take the
  // capture from another object.
  if (!C || Value == IsMouseCaptured()) return;
  // Kept for the destructor: by the time it runs, a descendant's GetControl is out of reach and
  // the base one answers null.
  if (Value) FCaptureControl = C;
  C->SetMouseCaptureObject(Value ? this : nullptr);
}

void TcxCustomGridCellViewInfo::CaptureLost() { SetState(gcsNone); }

void TcxCustomGridCellViewInfo::MouseLeave() {
  if (!IsMouseCaptured() && FState == gcsSelected) SetState(gcsNone);
}

void TcxCustomGridCellViewInfo::CalculateParams() {
  // Marked first: a reset that a getter causes stands.
  FParamsCalculated = true;
  AlignmentHorz = GetAlignmentHorz();
  AlignmentVert = GetAlignmentVert();
  // Starts from defaults, so nothing of the former looks survives where GetViewParams leaves a
  // value unset.
  Params = TcxViewParams();
  GetViewParams(Params);
  // Comes after GetViewParams, so the cell's background bitmap wins over one set there.
  if (TBitmap* B = GetBackgroundBitmap()) Params.Bitmap = B;
  Borders = GetBorders();
  // The kept content bounds were worked out for the borders the cell had.
  FContentBounds = TRect();
  Text = GetText();
  MultiLine = GetMultiLine();
  // Must follow the line above: the base GetMultiLinePainting answers the MultiLine field just
  // stored.
  MultiLinePainting = GetMultiLinePainting();
}

void TcxCustomGridCellViewInfo::EnsureParamsCalculated() {
  if (FParamsCalculated || FParamsCalculating) return;
  FParamsCalculating = true;
  try {
    CalculateParams();
  } catch (...) {
    FParamsCalculating = false;
    // CalculateParams raises this flag before it reads the getters; left up after an exception,
    // half-read looks would pass for complete ones.
    FParamsCalculated = false;
    throw;
  }
  FParamsCalculating = false;
}

void TcxCustomGridCellViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  EnsureParamsCalculated();
  // Sizes given as -1 are worked out while Bounds still holds the former rectangle, so a
  // measurement that uses Bounds sees the old one. Calculate(10, 20, 100, 18) then stores (10, 20,
  // 110, 38).
  if (AWidth == -1) AWidth = CalculateWidth();
  if (AHeight == -1) AHeight = CalculateHeight();
  Bounds = Rect(ALeftBound, ATopBound, ALeftBound + AWidth, ATopBound + AHeight);
  InitHotTrack(Bounds);
  Calculated = true;
}

// With Bounds (0, 0, 100, 20) and only right and bottom borders, each 1 wide, the content is (0,
// 0, 99, 19).
void TcxCustomGridCellViewInfo::CalculateContentBounds(TRect& ABounds) {
  ABounds = Bounds;
  ABounds.Left += GetBorderWidthIfShown(bLeft);
  ABounds.Top += GetBorderWidthIfShown(bTop);
  ABounds.Right -= GetBorderWidthIfShown(bRight);
  ABounds.Bottom -= GetBorderWidthIfShown(bBottom);
}

TRect TcxCustomGridCellViewInfo::GetContentBounds() {
  // An empty rectangle stands for "not worked out", so a cell without content area is computed
  // again on each call.
  if (IsRectEmpty(FContentBounds) || !EqualRect(FContentBoundsOf, Bounds) || FContentBordersOf != Borders) {
    CalculateContentBounds(FContentBounds);
    FContentBoundsOf = Bounds;
    FContentBordersOf = Borders;
  }
  return FContentBounds;
}

int TcxCustomGridCellViewInfo::TextWidthWithOffset() {
  TcxCanvas* Canvas = GetCanvas();
  if (Params.Font) Canvas->SetFont(Params.Font);
  // The 4 makes up for the 2 pixels GetTextAreaBounds takes off at each side: text 50 wide needs
  // 54. Border widths are not included.
  return Canvas->TextWidth(Text) + 4;
}

int TcxCustomGridCellViewInfo::TextHeightWithOffset() {
  TcxCanvas* Canvas = GetCanvas();
  if (Params.Font) Canvas->SetFont(Params.Font);
  TRect R = GetTextAreaBounds();
  // Only the width of the text area should count. The height is cut to 1 so that the result comes
  // from the wrapped text and not from the cell's present height.
  R.Bottom = R.Top + 1;
  Canvas->CalcTextRect(Text, R, cxtfWordBreak);
  return R.Height() + 4;
}

void TcxCustomGridCellViewInfo::Scroll(int DX, int DY) {
  Offset(DX, DY);
  SetState(gcsNone);
  // The state is already gcsNone, so the base version does nothing here; a descendant's override
  // still runs.
  MouseLeave();
}

// With Bounds (0, 0, 100, 20) and four borders 1 wide, the left strip is (0, 0, 1, 20) and the top
// one (1, 0, 99, 1), so no corner is filled twice. A side without a border gives an empty strip.
TRect TcxCustomGridCellViewInfo::GetBorderBounds(TcxBorder ASide) {
  const TRect C = GetContentBounds(), B = Bounds;
  switch (ASide) {
    case bLeft: return Rect(B.Left, B.Top, C.Left, B.Bottom);
    case bTop: return Rect(C.Left, B.Top, C.Right, C.Top);
    case bRight: return Rect(C.Right, B.Top, B.Right, B.Bottom);
    case bBottom: return Rect(C.Left, C.Bottom, C.Right, B.Bottom);
  }
  return TRect();
}

TRect TcxCustomGridCellViewInfo::GetTextAreaBounds() {
  TRect R = GetContentBounds();
  InflateRect(R, -2, -2);
  return R;
}

int TcxCustomGridCellViewInfo::GetTextFlags(bool AForPainting) {
  return ::GetTextAlignFlags(AlignmentHorz, AlignmentVert, AForPainting ? MultiLinePainting : MultiLine,
                             GetShowEndEllipsis());
}

// Asks the getters for text, font and wrapping instead of reading the stored looks. Wrapping needs
// a width, so a cell not yet laid out is measured as one line. With the base rule a font 13 high
// gives 17.
int TcxCustomGridCellViewInfo::CalculateHeightByText(TcxCustomLookAndFeelPainterClass AValue) {
  TcxCanvas* Canvas = GetCanvas();
  TcxViewParams P;
  GetViewParams(P);
  int TextHeight;
  if (GetMultiLine() && Bounds.Width() > 0) {
    if (P.Font) Canvas->SetFont(P.Font);
    TRect R = GetTextAreaBounds();
    R.Bottom = R.Top + 1;
    Canvas->CalcTextRect(GetText(), R, cxtfWordBreak);
    TextHeight = R.Height();
  } else {
    TextHeight = P.Font ? Canvas->FontHeight(P.Font) : Canvas->TextHeight("Qq");
  }
  return GetHeightForTextHeight(TextHeight, AValue);
}

TcxCustomGridHitTest* TcxCustomGridCellViewInfo::GetHitTest(TPoint P) {
  if (!GetVisible() || !PtInRect(Bounds, P)) return nullptr;
  TcxCustomGridHitTest* Result = MakeHitTest(P);
  // Stores this cell in the hit test, which IsOwnHitTest later compares; the shared object arrives
  // with ViewInfo cleared.
  if (Result) InitHitTest(Result);
  return Result;
}

bool TcxCustomGridCellViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  (void)AHitTest, (void)AShift;
  if (AButton != mbLeft || !GetHotTrack()) return false;
  // An ordinary cell becomes pressed from any state. A toggling one must be hot first, and a
  // second press turns it back to hot.
  if (!StaysPressedOnClick() || FState == gcsSelected)
    SetState(gcsPressed);
  else if (FState == gcsPressed)
    SetState(gcsSelected);
  return true;
}

bool TcxCustomGridCellViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) {
  (void)AShift;
  if (!GetHotTrack()) return false;
  if (!StaysPressedOnClick()) {
    const bool Captured = IsMouseCaptured();
    // While captured, moves arrive from outside the cell too: there it drops from pressed to hot,
    // and coming back presses it again.
    if (IsOwnHitTest(AHitTest))
      SetState(Captured ? gcsPressed : gcsSelected);
    else
      SetState(Captured ? gcsSelected : gcsNone);
    return true;
  }
  // A toggled-down button stays pressed under the mouse and reports the move as not handled.
  if (FState != gcsPressed) {
    SetState(gcsSelected);
    return true;
  }
  return false;
}

bool TcxCustomGridCellViewInfo::MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  (void)AHitTest, (void)AButton, (void)AShift;
  if (StaysPressedOnClick()) return false;
  // Read before SetState clears it. A captured cell released away from the mouse is only hot by
  // then, so no Click follows.
  const bool WasPressed = FState == gcsPressed;
  SetState(gcsNone);
  // Click runs last, with the state already back to normal, and no member of the cell is read
  // after it.
  if (WasPressed) Click();
  return WasPressed;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxCustomGridCellViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxCustomGridCellPainter>(ACanvas, this);
}

void TcxCustomGridCellViewInfo::Paint(TcxCanvas* ACanvas) {
  if (!GetVisible()) return;
  // Looks reset since the cell was laid out (a new focus or selection) are worked out now.
  EnsureParamsCalculated();
  if (auto Painter = CreatePainter(ACanvas ? ACanvas : GetCanvas())) Painter->MainPaint();
}

bool TcxCustomGridCellViewInfo::DrawBackgroundBitmap(TcxCanvas* ACanvas, const TRect& R) {
  TBitmap* B = GetBackgroundBitmap();
  // An empty bitmap counts as none, so the caller falls back to its own filling.
  if (!B || B->Empty()) return false;
  ACanvas->FillRect(R, B);
  return true;
}

TcxDrawBackgroundEvent TcxCustomGridCellViewInfo::BackgroundBitmapDrawer() {
  if (!HasBackgroundBitmap()) return nullptr;
  // The returned function holds a bare pointer to this cell and must not be called after the cell
  // is gone.
  return [this](TcxCanvas* ACanvas, const TRect& R) { return DrawBackgroundBitmap(ACanvas, R); };
}

void TcxCustomGridCellViewInfo::ApplyParamsToCanvas(TcxCanvas* ACanvas) {
  ACanvas->SetBrushColor(Params.Color);
  if (Params.Font) ACanvas->SetFont(Params.Font);
  // Set after the font, because the colour goes onto whichever font the canvas holds at that
  // moment.
  ACanvas->Font()->SetColor(Params.TextColor);
}

// Overwrites the cell's own Params, so callers need SaveParams and RestoreParams around it, as
// MainPaint and DoPaint have.
void TcxCustomGridCellViewInfo::ReadParamsFromCanvas(TcxCanvas* ACanvas) {
  Params.Color = ACanvas->Brush()->Color();
  Params.Font = ACanvas->Font();
  Params.TextColor = ACanvas->Font()->Color();
}

bool TcxCustomGridCellViewInfo::DrawByHandler(TcxCanvas* ACanvas, bool (TcxCustomGridCellViewInfo::*ADraw)(TcxCanvas*)) {
  ApplyParamsToCanvas(ACanvas);
  // A call through a member pointer still dispatches virtually, so a descendant's handler runs.
  const bool Done = (this->*ADraw)(ACanvas);
  if (!Done) ReadParamsFromCanvas(ACanvas);
  return Done;
}

bool TcxCustomGridCellViewInfo::DoCustomDraw(TcxCanvas* ACanvas) {
  return HasCustomDraw() && DrawByHandler(ACanvas, &TcxCustomGridCellViewInfo::CustomDraw);
}

bool TcxCustomGridCellViewInfo::DoCustomDrawBackground(TcxCanvas* ACanvas) {
  return HasCustomDrawBackground() && DrawByHandler(ACanvas, &TcxCustomGridCellViewInfo::CustomDrawBackground);
}

// ---------------------------------------------------------------- TcxCustomGridCellPainter

void TcxCustomGridCellPainter::MainPaint() {
  // A cell outside the clip region also skips the exclusion at the end.
  if (!CanPaint()) return;
  // What a custom-draw handler changed holds for this painting only, whichever step of a
  // descendant painter ran the handler.
  TcxViewParams Saved;
  FViewInfo->SaveParams(Saved);
  try {
    BeforePaint();
    DoPaint();
    AfterPaint();
  } catch (...) {
    FViewInfo->RestoreParams(Saved);
    throw;
  }
  FViewInfo->RestoreParams(Saved);
  // What is painted first keeps what follows from painting over it.
  if (ExcludeFromClipRect()) FCanvas->ExcludeClipRect(FViewInfo->Bounds);
}

void TcxCustomGridCellPainter::DoPaint() {
  TcxViewParams Saved;
  FViewInfo->SaveParams(Saved);
  try {
    // A handler that draws the cell replaces background and text only; the borders below are drawn
    // either way.
    if (!FViewInfo->DoCustomDraw(FCanvas)) DrawContent();
  } catch (...) {
    FViewInfo->RestoreParams(Saved);
    throw;
  }
  FViewInfo->RestoreParams(Saved);
  DrawBorders();
}

void TcxCustomGridCellPainter::DrawBackground() {
  // A reference, so it shows the colours a declining handler has just left in Params.
  const TcxViewParams& P = FViewInfo->Params;
  if (P.Bitmap && !P.Bitmap->Empty())
    FCanvas->FillRect(FViewInfo->GetContentBounds(), P.Bitmap);
  else {
    FCanvas->SetBrushColor(P.Color == clDefault ? clWindow : P.Color);
    FCanvas->FillRect(FViewInfo->GetContentBounds());
  }
}

void TcxCustomGridCellPainter::DrawBorder(TcxBorder ASide) {
  FCanvas->SetBrushColor(FViewInfo->GetBorderColor(ASide));
  FCanvas->FillRect(FViewInfo->GetBorderBounds(ASide));
}

void TcxCustomGridCellPainter::DrawBorders() {
  for (TcxBorder Side : {bLeft, bTop, bRight, bBottom})
    if (FViewInfo->Borders.Contains(Side)) DrawBorder(Side);
}

void TcxCustomGridCellPainter::DrawContent() {
  // If the handler declines, its changes to Params apply to both the background and the text. If
  // it draws, they are not read back and the text keeps the cell's own looks.
  if (!FViewInfo->DoCustomDrawBackground(FCanvas)) DrawBackground();
  DrawText();
}

void TcxCustomGridCellPainter::DrawText() {
  const TcxViewParams& P = FViewInfo->Params;
  if (P.Font) FCanvas->SetFont(P.Font);
  FCanvas->Font()->SetColor(P.TextColor == clDefault ? clWindowText : P.TextColor);
  // A clear brush lets the background show between the letters; it goes back to solid afterwards
  // for the fills that follow, such as the borders.
  FCanvas->Brush()->SetStyle(bsClear);
  FCanvas->DrawText(FViewInfo->Text, FViewInfo->GetTextAreaBounds(), FViewInfo->GetTextFlags(true));
  FCanvas->Brush()->SetStyle(bsSolid);
}
