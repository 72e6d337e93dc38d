#include "suite/editors/cxFormats.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "suite/data/cxVariants.h"
#include "suite/editors/cxDateUtils.h"

namespace {
TcxFormatController* GController = nullptr;
bool GProgramEnding = false;

// Frees the controller at program end. The window system may be gone by then (its state
// is another static), so the notification window is left to it.
struct TControllerHolder {
  std::unique_ptr<TcxFormatController> Owned;
  ~TControllerHolder() {
    GProgramEnding = true;
    Owned.reset();
    GController = nullptr;
  }
} GHolder;

// Date pattern letters; the runtime's formats write month, day and year in either case.
bool IsMonth(char c) { return c == 'M' || c == 'm'; }
bool IsDay(char c) { return c == 'd' || c == 'D'; }
bool IsYear(char c) { return c == 'y' || c == 'Y'; }
bool IsEra(char c) { return c == 'e' || c == 'E'; }
bool SameLetter(char a, char b) {
  return (IsMonth(a) && IsMonth(b)) || (IsDay(a) && IsDay(b)) || (IsYear(a) && IsYear(b)) || (IsEra(a) && IsEra(b));
}
}  // namespace

TcxFormatController* cxFormatController() {
  if (!GController) {
    GHolder.Owned = std::make_unique<TcxFormatController>();
    GController = GHolder.Owned.get();
  }
  return GController;
}

TcxFormatController* cxExistingFormatController() { return GController; }

TcxFormatController::TcxFormatController() { UpdateFormats(); }

TcxFormatController::~TcxFormatController() {
  DestroyWindow();
  if (GController == this) GController = nullptr;
}

void TcxFormatController::CreateWindow() {
  if (FWindow) return;
  try {
    FWindow = CreateWindowEx(WS_EX_TOOLWINDOW, "TPUtilWindow", "", WS_POPUP, 0, 0, 0, 0, 0,
                             [this](HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam) -> LRESULT {
                               TMessage message;
                               message.Msg = AMsg;
                               message.WParam = AWParam;
                               message.LParam = ALParam;
                               if (!FWindow) FWindow = AWnd;  // messages of the creation itself
                               WndProc(message);
                               return message.Result;
                             });
  } catch (const Exception&) {
    FWindow = 0;  // no window system: the values stay as they are until recomputed by hand
  }
}

void TcxFormatController::DestroyWindow() {
  if (FWindow && !GProgramEnding && IsWindow(FWindow)) ::DestroyWindow(FWindow);
  FWindow = 0;
}

void TcxFormatController::WndProc(TMessage& AMessage) {
  try {
    const char* text = reinterpret_cast<const char*>(AMessage.LParam);
    if (AMessage.Msg == WM_SETTINGCHANGE && AMessage.WParam == 0 && text && std::strcmp(text, "intl") == 0 &&
        (!Application || Application->UpdateFormatSettings())) {
      // The runtime's format settings are the locale here: whoever changes the locale
      // changes them, so there is nothing to re-read before recomputing.
      UpdateFormats();
      NotifyListeners();
      AMessage.Result = 0;
      return;
    }
    AMessage.Result = FWindow ? DefWindowProc(FWindow, AMessage.Msg, AMessage.WParam, AMessage.LParam) : 0;
  } catch (const Exception&) {
    if (Application) Application->HandleException(nullptr);
  }
}

void TcxFormatController::AddListener(IcxFormatChangeListener* AListener) {
  if (!AListener || std::find(FListeners.begin(), FListeners.end(), AListener) != FListeners.end()) return;
  // The window went with the window system it was made in: the next one gets a new window.
  if (FWindow && !IsWindow(FWindow)) FWindow = 0;
  if (FListeners.empty() || !FWindow) CreateWindow();
  FListeners.push_back(AListener);
}

void TcxFormatController::RemoveListener(IcxFormatChangeListener* AListener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AListener);
  if (it == FListeners.end()) return;
  FListeners.erase(it);
  if (FListeners.empty()) DestroyWindow();
}

void TcxFormatController::NotifyListeners() {
  // A listener may remove itself while it is told; work on a copy of the list.
  const std::vector<IcxFormatChangeListener*> listeners = FListeners;
  for (auto* listener : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), listener) != FListeners.end()) listener->FormatSettingsChanged();
}

void TcxFormatController::UpdateFormats() {
  if (!GController) GController = this;
  FCurrencyDisplayFormat = GetCurrencyDisplayFormat(FormatSettings.CurrencyString, FormatSettings.CurrencyDecimals,
                                                    FormatSettings.CurrencyFormat, FormatSettings.NegCurrFormat);
  FStartOfWeek = static_cast<Byte>(cxLocaleFirstDayOfWeek());
  FStandardDateEditMask = GetStandardDateEditMask(FormatSettings.ShortDateFormat);
  FDateEditFormat = GetDateEditFormat(FormatSettings.ShortDateFormat);
  FMaskEditDateFormat = GetMaskEditDateFormat(FDateEditFormat);
  // The mask is built from this controller's date edit format, whichever is global.
  TcxFormatController* global = GController;
  GController = this;
  FRegExprDateEditMask = cxDateFormatToRegExprMask(true);
  GController = global;
}

String TcxFormatController::GetCurrencyDisplayFormat(const String& ACurrencyString, int ACurrencyDecimals,
                                                     int ACurrencyFormat, int ANegCurrFormat) {
  const String n = ",0." + String(static_cast<std::size_t>(std::max(ACurrencyDecimals, 0)), '0');
  String s;
  for (char c : ACurrencyString) {
    if (c == ',' || c == '.')
      s += String("'") + c + "'";
    else
      s += c;
  }
  // Without a currency string the positive section is the bare number rather than an
  // empty section, which a formatter would give no digits for.
  String positive;
  switch (ACurrencyFormat) {
    case 0: positive = s + n; break;
    case 1: positive = n + s; break;
    case 2: positive = s.empty() ? n : s + " " + n; break;
    case 3: positive = s.empty() ? n : n + " " + s; break;
    default: break;
  }
  String negative;
  switch (ANegCurrFormat) {
    case 0: negative = "(" + s + n + ")"; break;
    case 1: negative = "-" + s + n; break;
    case 2: negative = s + "-" + n; break;
    case 3: negative = s + n + "-"; break;
    case 4: negative = "(" + n + s + ")"; break;
    case 5: negative = "-" + n + s; break;
    case 6: negative = n + "-" + s; break;
    case 7: negative = n + s + "-"; break;
    case 8: negative = "-" + n + " " + s; break;
    case 9: negative = "-" + s + " " + n; break;
    case 10: negative = n + " " + s + "-"; break;
    case 11: negative = s + " " + n + "-"; break;
    case 12: negative = s + " -" + n; break;
    case 13: negative = n + "- " + s; break;
    case 14: negative = "(" + s + " " + n + ")"; break;
    case 15: negative = "(" + n + " " + s + ")"; break;
    default: break;
  }
  return positive + ";" + negative;
}

String TcxFormatController::GetStandardDateEditMask(const String& AShortDateFormat) {
  if (AShortDateFormat.find_first_of("gG") != String::npos) return String();
  String mask = "!";
  std::size_t i = 0;
  while (i < AShortDateFormat.size()) {
    const char c = AShortDateFormat[i];
    if (!(IsMonth(c) || IsDay(c) || IsYear(c) || IsEra(c))) {
      mask += c;
      ++i;
      continue;
    }
    std::size_t run = 0;
    while (i + run < AShortDateFormat.size() && AShortDateFormat[i + run] == c) ++run;
    i += run;
    if (run <= 2)
      mask += "99";
    else if (IsEra(c))
      mask += "99";
    else if (IsYear(c))
      mask += "9999";
    else
      mask += "lll";
  }
  return mask + ";1; ";
}

String TcxFormatController::GetDateEditFormat(const String& AShortDateFormat) {
  String result;
  const std::size_t n = AShortDateFormat.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = AShortDateFormat[i];
    result += c;
    if (IsDay(c) || IsMonth(c)) {
      const bool before = i > 0 && SameLetter(AShortDateFormat[i - 1], c);
      const bool after = i + 1 < n && SameLetter(AShortDateFormat[i + 1], c);
      if (!before && !after) result += c;
    }
  }
  return result;
}

String TcxFormatController::GetMaskEditDateFormat(const String& ADateEditFormat) {
  String result = ADateEditFormat;
  for (std::size_t i = 0; i < result.size(); ++i) {
    if (!IsMonth(result[i])) continue;
    std::size_t run = 0;
    while (i + run < result.size() && IsMonth(result[i + run])) ++run;
    if (run > 3) result.erase(i + 3, run - 3);
    break;
  }
  return result;
}
