#include "eh/grid/PropStorageEh.h"

#include <vector>

#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhTypeInfo.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TStoragePropertyInterceptor, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TFormStoragePropertyInterceptor, TStoragePropertyInterceptor)
TRAVEL_IMPLEMENT_CLASS(TColumnEhPropertyInterceptor, TStoragePropertyInterceptor)
TRAVEL_IMPLEMENT_CLASS(TColumnsEhPropertyInterceptor, TStoragePropertyInterceptor)

// ActiveControl, PixelsPerInch and WindowState are only written into the interceptor by a
// reader; nothing stores them from it.
TRAVEL_PUBLISHED(TFormStoragePropertyInterceptor) {
  using I = TFormStoragePropertyInterceptor;
  P.Property("ActiveControl", &I::ActiveControl, &I::SetActiveControl).Stored(false);
  P.Property("Height", &I::Height, &I::SetHeight).NoDefault();
  P.Property("Left", &I::Left, &I::SetLeft).NoDefault();
  P.Property("PixelsPerInch", &I::PixelsPerInch, &I::SetPixelsPerInch).Stored(false);
  P.Property("Top", &I::Top, &I::SetTop).NoDefault();
  P.Property("Width", &I::Width, &I::SetWidth).NoDefault();
  P.Property("WindowState", &I::WindowState, &I::SetWindowState).Stored(false);
}

TRAVEL_PUBLISHED(TColumnEhPropertyInterceptor) {
  P.Property("Width", &TColumnEhPropertyInterceptor::Width, &TColumnEhPropertyInterceptor::SetWidth);
}

TRAVEL_PUBLISHED(TColumnsEhPropertyInterceptor) {
  P.Property("ColumnsIndex", &TColumnsEhPropertyInterceptor::ColumnsIndex,
             &TColumnsEhPropertyInterceptor::SetColumnsIndex);
}

// --- registry ---

namespace {
// The two vectors are parallel: index i in both makes one pair, so each insertion or removal has
// to touch both.
struct TInterceptorRegistry {
  std::vector<TClass> Targets;
  std::vector<TClass> Interceptors;
};
// A local static, because the registrations below run during static initialization and need the
// table to exist by then.
TInterceptorRegistry& Registry() {
  static TInterceptorRegistry registry;
  return registry;
}
}  // namespace

void AddReadPropertyInterceptor(TClass TargetClass, TClass InterceptorClass) {
  TInterceptorRegistry& r = Registry();
  // Going from the end keeps the indexes still to be visited valid after an erase. The test comes
  // before the decrement because the index is unsigned.
  for (std::size_t i = r.Targets.size(); i-- > 0;)
    if (r.Targets[i] == TargetClass) {
      r.Targets.erase(r.Targets.begin() + static_cast<std::ptrdiff_t>(i));
      r.Interceptors.erase(r.Interceptors.begin() + static_cast<std::ptrdiff_t>(i));
    }
  r.Targets.push_back(TargetClass);
  r.Interceptors.push_back(InterceptorClass);
}

void RemoveReadPropertyInterceptor(TClass TargetClass, TClass InterceptorClass) {
  TInterceptorRegistry& r = Registry();
  for (std::size_t i = r.Targets.size(); i-- > 0;)
    if (r.Targets[i] == TargetClass && r.Interceptors[i] == InterceptorClass) {
      r.Targets.erase(r.Targets.begin() + static_cast<std::ptrdiff_t>(i));
      r.Interceptors.erase(r.Interceptors.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Ancestors are not tried: a class derived from TCustomForm gets nullptr unless it was registered
// itself.
TClass ReadPropertyInterceptorClass(TClass TargetClass) {
  TInterceptorRegistry& r = Registry();
  for (std::size_t i = 0; i < r.Targets.size(); ++i)
    if (r.Targets[i] == TargetClass) return r.Interceptors[i];
  return nullptr;
}

namespace {
// The constant exists for its initializer, which registers the three built-in pairs.
const bool InterceptorsRegistered = [] {
  AddReadPropertyInterceptor(TCustomForm::StaticClass(), TFormStoragePropertyInterceptor::StaticClass());
  AddReadPropertyInterceptor(TColumnEh::StaticClass(), TColumnEhPropertyInterceptor::StaticClass());
  AddReadPropertyInterceptor(TDBGridColumnsEh::StaticClass(), TColumnsEhPropertyInterceptor::StaticClass());
  return true;
}();

int ScreenPixelsPerInch() {
  HDC dc = GetDC(0);
  // Without a device context the usual 96 is assumed, so callers get a usable divisor.
  if (dc == nullptr) return 96;
  const int ppi = dc->PixelsPerInch();
  ReleaseDC(0, dc);
  return ppi;
}
}  // namespace

// --- form placement ---

TFormStoragePropertyInterceptor::TFormStoragePropertyInterceptor(TObject* ATarget)
    : TStoragePropertyInterceptor(ATarget) {
  // A form here has no resolution of its own: it is drawn at the screen's, so a placement
  // stored without one is taken as it stands.
  FPixelsPerInch = ScreenPixelsPerInch();
  // The fields start from the form's current state because ApplyValues writes all of them: a value
  // absent from the storage then leaves that side of the form as it was.
  if (TCustomForm* f = Form()) {
    // The window system keeps no separate normal-position rectangle: the bounds are it.
    FLeft = f->Left();
    FTop = f->Top();
    FWidth = f->Width();
    FHeight = f->Height();
    FWindowState = f->WindowState();
    FActiveControl = f->ActiveControl();
  }
}

// These four getters read the live form, not the collected fields, so saving sees the current
// bounds, and a value just set shows up only after ApplyValues.
int TFormStoragePropertyInterceptor::Left() const { return Form() != nullptr ? Form()->Left() : 0; }
int TFormStoragePropertyInterceptor::Top() const { return Form() != nullptr ? Form()->Top() : 0; }
int TFormStoragePropertyInterceptor::Width() const { return Form() != nullptr ? Form()->Width() : 0; }
int TFormStoragePropertyInterceptor::Height() const { return Form() != nullptr ? Form()->Height() : 0; }

// Left and Top also record that a position was stored. Width and Height do not, so a stored size
// alone leaves a centred form centred.
void TFormStoragePropertyInterceptor::SetLeft(int Value) {
  FLeft = Value;
  FPositionPresent = true;
}

void TFormStoragePropertyInterceptor::SetTop(int Value) {
  FTop = Value;
  FPositionPresent = true;
}

void TFormStoragePropertyInterceptor::ApplyValues() {
  TCustomForm* f = Form();
  if (f == nullptr) return;
  const int screen = ScreenPixelsPerInch();
  // Scales from the stored resolution to the screen's: a width of 800 stored at 96 becomes 1000 on
  // a 120 screen. The results replace the fields while FPixelsPerInch stays, so a second call
  // would scale again.
  if (FPixelsPerInch > 0 && FPixelsPerInch != screen) {
    FHeight = MulDiv(FHeight, screen, FPixelsPerInch);
    FLeft = MulDiv(FLeft, screen, FPixelsPerInch);
    FTop = MulDiv(FTop, screen, FPixelsPerInch);
    FWidth = MulDiv(FWidth, screen, FPixelsPerInch);
  }
  if (f->WindowState() != wsNormal) {
    // The normal placement is what the form returns to: set it while normal.
    const TWindowState state = f->WindowState();
    f->SetWindowState(wsNormal);
    f->SetBounds(FLeft, FTop, FWidth, FHeight);
    f->SetWindowState(state);
  } else {
    f->SetBounds(FLeft, FTop, FWidth, FHeight);
  }
  // Comes after the bounds, so that a form stored as maximized has its normal placement set first.
  f->SetWindowState(FWindowState);
  if (FActiveControl != nullptr && FActiveControl->CanFocus()) f->SetActiveControl(FActiveControl);
  // Automatic centring would compete with the stored Left and Top, so it is switched off, but only
  // if a position was read and the form is not being designed.
  if ((f->Position() == poScreenCenter || f->Position() == poDesktopCenter) &&
      !f->ComponentState().Contains(csDesigning) && FPositionPresent)
    f->SetPosition(poDesigned);
}

// --- columns ---

void TColumnEhPropertyInterceptor::SetWidth(int Value) {
  FWidth = Value;
  auto* column = dynamic_cast<TColumnEh*>(Target());
  if (column == nullptr) return;
  TCustomDBGridEh* g = column->OwnerGrid();
  // In a grid that fits its columns to the available width, the value goes in through the fitting;
  // otherwise, or without a grid, it is set directly.
  if (g != nullptr && g->AutoFitColWidths()) column->SetAutoFitWidth(Value);
  else column->SetWidth(Value);
}

// Builds the list from the current column order, for example "ID","NAME". The quotes keep a field
// name with a blank in one piece when SetCommaText splits the list again.
String TColumnsEhPropertyInterceptor::ColumnsIndex() const {
  auto* columns = dynamic_cast<TDBGridColumnsEh*>(Target());
  if (columns == nullptr) return String();
  String out;
  for (int i = 0; i < columns->Count(); ++i) {
    if (i > 0) out += ",";
    out += "\"" + columns->ColumnAt(i)->FieldName() + "\"";
  }
  return out;
}

void TColumnsEhPropertyInterceptor::SetColumnsIndex(const String& Value) {
  FColumnsIndex = Value;
  auto* columns = dynamic_cast<TDBGridColumnsEh*>(Target());
  if (columns == nullptr) return;
  TStringList items;
  items.SetCommaText(Value);
  columns->BeginUpdate();
  // The scope guard ends the update even if moving a column throws.
  auto done = ScopeExit([columns] { columns->EndUpdate(); });
  // Places columns from left to right. With A, B, C and the list C, B, C moves to 0, giving C, A,
  // B, then B moves to 1, giving C, B, A; unnamed columns end up behind. Names that match no
  // column are skipped, the comparison is case-sensitive, and the bound on Count keeps the target
  // index in range.
  for (int i = 0; i < items.Count() && i < columns->Count(); ++i)
    for (int c = 0; c < columns->Count(); ++c)
      if (AnsiCompareStr(columns->ColumnAt(c)->FieldName(), items.Strings(i)) == 0) {
        columns->ColumnAt(c)->SetIndex(i);
        // Has to stop here: the move has shifted the columns that c was counting through.
        break;
      }
}
