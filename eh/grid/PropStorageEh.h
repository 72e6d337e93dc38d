// Interceptors of stored properties: when stored settings of an object are read back, they
// go into a small object made for the target (its published properties), which applies
// them in one step: a form's placement scaled to the screen, a column's width through the
// grid's fitting, a column order by field names. A registry pairs each target class with
// its interceptor class.
#pragma once

#include "platform/rtl/Object.h"
#include "platform/ui/Forms.h"

class TStoragePropertyInterceptor : public TPersistent {
  TRAVEL_CLASS(TStoragePropertyInterceptor, TPersistent)
public:
  using TCreateArg = TObject*;
  explicit TStoragePropertyInterceptor(TObject* ATarget = nullptr) : FTarget(ATarget) {}
  TObject* Target() const { return FTarget; }
  virtual bool WantsValues() { return true; }
  virtual void ApplyValues() {}

private:
  TObject* FTarget;
};

class TFormStoragePropertyInterceptor : public TStoragePropertyInterceptor {
  TRAVEL_CLASS(TFormStoragePropertyInterceptor, TStoragePropertyInterceptor)
public:
  explicit TFormStoragePropertyInterceptor(TObject* ATarget = nullptr);
  void ApplyValues() override;

  int Left() const;
  void SetLeft(int Value);
  int Top() const;
  void SetTop(int Value);
  int Width() const;
  void SetWidth(int Value) { FWidth = Value; }
  int Height() const;
  void SetHeight(int Value) { FHeight = Value; }
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value) { FWindowState = Value; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Value) { FActiveControl = Value; }

private:
  TCustomForm* Form() const { return dynamic_cast<TCustomForm*>(Target()); }
  TWinControl* FActiveControl = nullptr;
  int FHeight = 0, FLeft = 0, FPixelsPerInch = 96;
  bool FPositionPresent = false;
  int FTop = 0, FWidth = 0;
  TWindowState FWindowState = wsNormal;
};

class TColumnEhPropertyInterceptor : public TStoragePropertyInterceptor {
  TRAVEL_CLASS(TColumnEhPropertyInterceptor, TStoragePropertyInterceptor)
public:
  using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
  int Width() const { return FWidth; }
  void SetWidth(int Value);

private:
  int FWidth = 0;
};

class TColumnsEhPropertyInterceptor : public TStoragePropertyInterceptor {
  TRAVEL_CLASS(TColumnsEhPropertyInterceptor, TStoragePropertyInterceptor)
public:
  using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
  String ColumnsIndex() const;
  void SetColumnsIndex(const String& Value);

private:
  String FColumnsIndex;
};

// Removes every registration of the target class, then pairs it with the interceptor class.
void AddReadPropertyInterceptor(TClass TargetClass, TClass InterceptorClass);
// Removes the pairs that match both classes.
void RemoveReadPropertyInterceptor(TClass TargetClass, TClass InterceptorClass);
// The interceptor class registered for exactly this class; nullptr when none is.
TClass ReadPropertyInterceptorClass(TClass TargetClass);
