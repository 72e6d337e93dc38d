// Event adapters: a host event (a std::function of a fixed signature) bound to a script
// procedure. The adapter converts the host's arguments into the procedure's parameters,
// runs it and writes var parameters back.
#pragma once

#include <any>
#include <memory>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"
#include "script/fs_iinterpreter.h"

class TfsCustomEvent : public TObject {
public:
  TfsCustomEvent(TObject* AInstance, TfsProcVariable* AHandler) : FInstance(AInstance), FHandler(AHandler) {}
  // The handler as the std::function that the host's event property holds, in a std::any.
  virtual std::any GetMethod() = 0;
  TObject* Instance() const { return FInstance.Get(); }
  TfsProcVariable* Handler() const { return FHandler; }

  // The handler that the host holds refers to the adapter through this, so that a host
  // firing after the adapter is gone does nothing.
  TObjectRef Self() const { return TObjectRef(this); }
  // The current value of the procedure's parameter (for var arguments).
  Variant Param(int Index) const;

private:
  TObjectRef FInstance;
  TfsProcVariable* FHandler;
};

// Assigns the arguments to the adapter's procedure's parameters and runs it, unless it is
// running already (an event fired from inside its own handler, for example from a message
// loop the handler started).
void CallScriptEventHandler(TfsCustomEvent* Adapter, const std::vector<Variant>& Args);

// Sender
class TfsNotifyEvent : public TfsCustomEvent {
public:
  using TfsCustomEvent::TfsCustomEvent;
  static TfsCustomEvent* Create(TObject* AInstance, TfsProcVariable* AHandler) {
    return new TfsNotifyEvent(AInstance, AHandler);
  }
  std::any GetMethod() override;
};

// Sender, var Key: Char (a character of the text)
class TfsKeyPressEvent : public TfsCustomEvent {
public:
  using TfsCustomEvent::TfsCustomEvent;
  static TfsCustomEvent* Create(TObject* AInstance, TfsProcVariable* AHandler) {
    return new TfsKeyPressEvent(AInstance, AHandler);
  }
  std::any GetMethod() override;
};

// Sender, var CanClose: Boolean
class TfsCloseQueryEvent : public TfsCustomEvent {
public:
  using TfsCustomEvent::TfsCustomEvent;
  static TfsCustomEvent* Create(TObject* AInstance, TfsProcVariable* AHandler) {
    return new TfsCloseQueryEvent(AInstance, AHandler);
  }
  std::any GetMethod() override;
};

// Sender, Button, Shift (bit mask), X, Y
class TfsMouseEvent : public TfsCustomEvent {
public:
  using TfsCustomEvent::TfsCustomEvent;
  static TfsCustomEvent* Create(TObject* AInstance, TfsProcVariable* AHandler) {
    return new TfsMouseEvent(AInstance, AHandler);
  }
  std::any GetMethod() override;
};

// Sender, Shift (bit mask), X, Y
class TfsMouseMoveEvent : public TfsCustomEvent {
public:
  using TfsCustomEvent::TfsCustomEvent;
  static TfsCustomEvent* Create(TObject* AInstance, TfsProcVariable* AHandler) {
    return new TfsMouseMoveEvent(AInstance, AHandler);
  }
  std::any GetMethod() override;
};

// Sender, var Key (a key code), Shift (bit mask)
class TfsKeyEvent : public TfsCustomEvent {
public:
  using TfsCustomEvent::TfsCustomEvent;
  static TfsCustomEvent* Create(TObject* AInstance, TfsProcVariable* AHandler) {
    return new TfsKeyEvent(AInstance, AHandler);
  }
  std::any GetMethod() override;
};

// Sender, var Action
class TfsCloseEvent : public TfsCustomEvent {
public:
  using TfsCustomEvent::TfsCustomEvent;
  static TfsCustomEvent* Create(TObject* AInstance, TfsProcVariable* AHandler) {
    return new TfsCloseEvent(AInstance, AHandler);
  }
  std::any GetMethod() override;
};

// Sender, var NewWidth, var NewHeight, var Resize
class TfsCanResizeEvent : public TfsCustomEvent {
public:
  using TfsCustomEvent::TfsCustomEvent;
  static TfsCustomEvent* Create(TObject* AInstance, TfsProcVariable* AHandler) {
    return new TfsCanResizeEvent(AInstance, AHandler);
  }
  std::any GetMethod() override;
};

// The live adapters of all scripts.
class TfsEventList {
public:
  void Add(TfsCustomEvent* Event) { FItems.emplace_back(Event); }
  // Frees the adapters bound to the object.
  void RemoveEventsOf(TObject* Instance);
  // Frees the adapters that call the procedure (it is being destroyed).
  void RemoveEventsOfHandler(TfsProcVariable* Handler);
  int Count() const { return static_cast<int>(FItems.size()); }

private:
  std::vector<std::unique_ptr<TfsCustomEvent>> FItems;
};
