// Look-and-feel settings: each control owns a TcxLookAndFeel whose Kind and NativeStyle
// are inherited, value by value, from a master look and feel and in the end from the
// process-wide root, which a TcxLookAndFeelController sets for the whole application.
// From the effective values the look and feel picks the painter the control draws with.
#pragma once

#include <vector>

#include "platform/rtl/Set.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxLookAndFeelPainters.h"
#include "suite/foundation/dxThemeManager.h"

enum TcxLookAndFeelKind { lfFlat, lfStandard, lfUltraFlat };
enum TcxLookAndFeelValue { lfvKind, lfvNativeStyle };
using TcxLookAndFeelValues = TSet<TcxLookAndFeelValue, 2>;

class TcxLookAndFeel;

class IcxLookAndFeelChangeListener {
public:
  virtual ~IcxLookAndFeelChangeListener() = default;
  virtual TObject* GetListenerObject() = 0;
  virtual void MasterChanged(TcxLookAndFeel* Sender, const TcxLookAndFeelValues& AChangedValues) = 0;
  virtual void MasterDestroying(TcxLookAndFeel* Sender) = 0;
};

using TcxLookAndFeelChangedEvent =
    std::function<void(TcxLookAndFeel* Sender, const TcxLookAndFeelValues& AChangedValues)>;

// Delivers system colour changes; primary notifiers (colour caches) hear them first.
class TcxSystemPaletteChangedNotifier {
public:
  explicit TcxSystemPaletteChangedNotifier(bool AIsPrimary = false);
  virtual ~TcxSystemPaletteChangedNotifier();
  TcxSystemPaletteChangedNotifier(const TcxSystemPaletteChangedNotifier&) = delete;
  TcxSystemPaletteChangedNotifier& operator=(const TcxSystemPaletteChangedNotifier&) = delete;
  virtual void SystemPaletteChanged();
  bool IsPrimary() const { return FIsPrimary; }
  TNotifyEvent OnSystemColorsChanged;

private:
  bool FIsPrimary;
};

// Called when the system colours changed (the window system's WM_SYSCOLORCHANGE).
void cxSystemColorsChanged();

class TcxLookAndFeel : public TcxInterfacedPersistent, public IcxLookAndFeelChangeListener {
  TRAVEL_CLASS(TcxLookAndFeel, TcxInterfacedPersistent)
public:
  explicit TcxLookAndFeel(TPersistent* AOwner);
  ~TcxLookAndFeel() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;

  TcxLookAndFeelValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(const TcxLookAndFeelValues& Value);
  // Effective values.
  TcxLookAndFeelKind Kind() const { return FCurrentKind; }
  void SetKind(TcxLookAndFeelKind Value);
  bool NativeStyle() const { return FCurrentNativeStyle; }
  void SetNativeStyle(bool Value);
  TcxLookAndFeel* MasterLookAndFeel() const { return FMasterLookAndFeel; }
  void SetMasterLookAndFeel(TcxLookAndFeel* Value);
  bool IsRoot() const { return FIsRoot; }
  TcxLookAndFeelChangedEvent OnChanged;

  TcxCustomLookAndFeelPainterClass GetPainterClass() const;
  TcxCustomLookAndFeelPainterClass GetPainterClassForThemes(TdxThemeClasses AThemeClasses) const;
  void Reset() { SetAssignedValues({}); }

  void AddChangeListener(IcxLookAndFeelChangeListener* AListener);
  void RemoveChangeListener(IcxLookAndFeelChangeListener* AListener);
  int ListenerCount() const { return int(FListeners.size()); }

  // IcxLookAndFeelChangeListener
  TObject* GetListenerObject() override { return this; }
  void MasterChanged(TcxLookAndFeel* Sender, const TcxLookAndFeelValues& AChangedValues) override;
  void MasterDestroying(TcxLookAndFeel* Sender) override;

  // Stored own values (what a form file writes when assigned).
  TcxLookAndFeelKind OwnKind() const { return FKind; }
  bool OwnNativeStyle() const { return FNativeStyle; }

  // Made at first use and kept for the process's life.
  static TcxLookAndFeel* RootLookAndFeel();

protected:
  virtual TcxLookAndFeelKind InternalGetKind() const;
  virtual bool InternalGetNativeStyle() const;
  virtual void NativeStyleChanged();
  void Changed(TcxLookAndFeelValues AChangedValues);

private:
  friend class TcxLookAndFeelController;
  TcxLookAndFeelValues FAssignedValues;
  TcxLookAndFeelKind FKind = lfUltraFlat;
  bool FNativeStyle = false;
  TcxLookAndFeelKind FCurrentKind = lfUltraFlat;
  bool FCurrentNativeStyle = false;
  TcxLookAndFeelKind FPrevKind = lfUltraFlat;
  bool FPrevNativeStyle = false;
  bool FIsDestroying = false;
  bool FIsRoot = false;
  TcxLookAndFeel* FMasterLookAndFeel = nullptr;
  std::vector<IcxLookAndFeelChangeListener*> FListeners;
  std::unique_ptr<TcxSystemPaletteChangedNotifier> FNotifier;

  TcxLookAndFeel* GetEffectiveMaster() const;
  void SaveState();
  void CheckStateChanges();
  void RefreshCurrent();
};

// Sets the root look and feel for the whole application while it lives.
class TcxLookAndFeelController : public TComponent, public IcxLookAndFeelChangeListener {
  TRAVEL_CLASS(TcxLookAndFeelController, TComponent)
public:
  explicit TcxLookAndFeelController(TComponent* AOwner = nullptr);
  ~TcxLookAndFeelController() override;
  TcxLookAndFeelKind Kind() const;
  void SetKind(TcxLookAndFeelKind Value);
  bool NativeStyle() const;
  void SetNativeStyle(bool Value);
  TObject* GetListenerObject() override { return this; }
  void MasterChanged(TcxLookAndFeel*, const TcxLookAndFeelValues&) override {}
  void MasterDestroying(TcxLookAndFeel*) override {}
};

int RootControllerCount();
