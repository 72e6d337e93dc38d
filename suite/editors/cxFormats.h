// The one process-wide object that holds what the editors derive from the regional
// settings: the currency display format, the first day of the week, the date display
// formats and the two date edit masks (picture and regular expression). It computes them
// at creation and again when the system broadcasts a change of the international
// settings, and then tells its listeners so that open editors re-read their formats.
#pragma once

#include <vector>

#include "platform/rtl/Types.h"
#include "platform/ui/Messages.h"

class IcxFormatChangeListener {
public:
  virtual ~IcxFormatChangeListener() = default;
  virtual void FormatSettingsChanged() = 0;
};

class TcxFormatController {
public:
  TcxFormatController();
  virtual ~TcxFormatController();
  TcxFormatController(const TcxFormatController&) = delete;
  TcxFormatController& operator=(const TcxFormatController&) = delete;

  // WM_SETTINGCHANGE with "intl" (while the application follows format changes)
  // recomputes the values and tells the listeners; the rest goes to the default handling.
  virtual void WndProc(TMessage& AMessage);
  // A listener is registered once; the controller does not own it, and a listener
  // removes itself before it is destroyed.
  virtual void AddListener(IcxFormatChangeListener* AListener);
  virtual void RemoveListener(IcxFormatChangeListener* AListener);

  void UpdateFormats();
  void NotifyListeners();

  const String& CurrencyDisplayFormat() const { return FCurrencyDisplayFormat; }
  // 0 = Sunday .. 6 = Saturday.
  Byte StartOfWeek() const { return FStartOfWeek; }
  const String& StandardDateEditMask() const { return FStandardDateEditMask; }
  const String& RegExprDateEditMask() const { return FRegExprDateEditMask; }
  const String& DateEditFormat() const { return FDateEditFormat; }
  const String& MaskEditDateFormat() const { return FMaskEditDateFormat; }
  // The hidden window that receives the broadcasts; 0 while nobody listens (or where
  // the window system has no backend).
  HWND NotificationWindow() const { return FWindow; }
  int ListenerCount() const { return static_cast<int>(FListeners.size()); }

  // The values from the format settings given (pure; UpdateFormats uses the global ones).
  static String GetCurrencyDisplayFormat(const String& ACurrencyString, int ACurrencyDecimals, int ACurrencyFormat,
                                         int ANegCurrFormat);
  static String GetStandardDateEditMask(const String& AShortDateFormat);
  static String GetDateEditFormat(const String& AShortDateFormat);
  static String GetMaskEditDateFormat(const String& ADateEditFormat);

private:
  void CreateWindow();
  void DestroyWindow();

  std::vector<IcxFormatChangeListener*> FListeners;
  HWND FWindow = 0;
  String FCurrencyDisplayFormat;
  Byte FStartOfWeek = 0;
  String FStandardDateEditMask;
  String FRegExprDateEditMask;
  String FDateEditFormat;
  String FMaskEditDateFormat;
};

// The single controller, created on first call and freed at program end.
TcxFormatController* cxFormatController();
// The controller when it exists, without creating it (null once program end freed it):
// for listeners that leave it as they are destroyed.
TcxFormatController* cxExistingFormatController();
