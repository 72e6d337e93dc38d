// Exception classes of the runtime. Every error that a caller may show to the user
// carries its text in Message(); EAbort is the silent abort that nobody shows.
#pragma once

#include <exception>
#include <functional>

#include "platform/rtl/Types.h"

// Root of the runtime's errors: a handler for Exception catches each class declared below, and one
// for std::exception catches them as well. Catch by reference, since a copy into a base object
// would lose the overridden ClassName.
class Exception : public std::exception {
public:
  Exception() = default;
  explicit Exception(String message) : FMessage(std::move(message)) {}
  ~Exception() override = default;

  const String& Message() const noexcept { return FMessage; }
  void SetMessage(const String& value) { FMessage = value; }
  // The pointer refers to FMessage, so it is valid only until SetMessage is called or the object
  // is destroyed.
  const char* what() const noexcept override { return FMessage.c_str(); }
  // The original class name, for error reports ("EConvertError" ...).
  virtual const char* ClassName() const noexcept { return "Exception"; }

private:
  String FMessage;
};

// Base's constructors are inherited, so a declared class takes a message without further code, and
// #Name turns the class name into the ClassName text. The closing semicolon comes from the line
// that uses the macro.
#define TRAVEL_DECLARE_EXCEPTION(Name, Base)                                   \
  class Name : public Base {                                                   \
  public:                                                                      \
    using Base::Base;                                                          \
    const char* ClassName() const noexcept override { return #Name; }          \
  }

// Raised to leave a command silently, after its refusal has been shown already.
class EAbort : public Exception {
public:
  // Gives a plain EAbort() a text; the macro's classes have an empty message when built without
  // one.
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EAbort"; }
};

TRAVEL_DECLARE_EXCEPTION(EConvertError, Exception);
TRAVEL_DECLARE_EXCEPTION(EVariantError, Exception);
TRAVEL_DECLARE_EXCEPTION(EListError, Exception);
// The base must be declared first; a handler for EListError catches this class too.
TRAVEL_DECLARE_EXCEPTION(EStringListError, EListError);
TRAVEL_DECLARE_EXCEPTION(EStreamError, Exception);
TRAVEL_DECLARE_EXCEPTION(EReadError, EStreamError);
TRAVEL_DECLARE_EXCEPTION(EWriteError, EStreamError);
TRAVEL_DECLARE_EXCEPTION(EFilerError, EStreamError);
TRAVEL_DECLARE_EXCEPTION(EFOpenError, EStreamError);
TRAVEL_DECLARE_EXCEPTION(EFCreateError, EStreamError);
TRAVEL_DECLARE_EXCEPTION(EInvalidOperation, Exception);
TRAVEL_DECLARE_EXCEPTION(EInvalidCast, Exception);
TRAVEL_DECLARE_EXCEPTION(EInvalidPointer, Exception);
TRAVEL_DECLARE_EXCEPTION(EDatabaseError, Exception);
TRAVEL_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
TRAVEL_DECLARE_EXCEPTION(EComponentError, Exception);
TRAVEL_DECLARE_EXCEPTION(EPropertyError, Exception);
TRAVEL_DECLARE_EXCEPTION(EIntError, Exception);
// Separate from EZeroDivide, which sits under EMathError: a handler for one does not catch the
// other.
TRAVEL_DECLARE_EXCEPTION(EDivByZero, EIntError);
TRAVEL_DECLARE_EXCEPTION(ERangeError, EIntError);
TRAVEL_DECLARE_EXCEPTION(EIntOverflow, EIntError);
TRAVEL_DECLARE_EXCEPTION(EMathError, Exception);
// Raised by BcdDivide for a zero divisor.
TRAVEL_DECLARE_EXCEPTION(EZeroDivide, EMathError);
TRAVEL_DECLARE_EXCEPTION(EOverflow, EMathError);
TRAVEL_DECLARE_EXCEPTION(EInvalidOp, EMathError);
TRAVEL_DECLARE_EXCEPTION(EOutOfMemory, Exception);
TRAVEL_DECLARE_EXCEPTION(EOSError, Exception);
TRAVEL_DECLARE_EXCEPTION(EInOutError, Exception);
TRAVEL_DECLARE_EXCEPTION(EAssertionFailed, Exception);
TRAVEL_DECLARE_EXCEPTION(EExternalException, Exception);
