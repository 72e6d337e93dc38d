// The data model's variant order and tests, the typed stream primitives (fixed-width values
// and the self-describing typed-variant encoding used inside the record store and the filter
// node stream), a few date and text utilities, and the editor data binding base.
//
// The order: Null before every value, arrays element by element, values of unlike types by
// the platform's comparison (a failed conversion answers -1, so such values never compare
// equal). Every sort, filter, lookup and summary of the data model compares through it.
#pragma once

#include <functional>

#include "platform/rtl/Currency.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

class TStream;

int cxVarCompare(const Variant& a, const Variant& b);
int cxVarArrayCompare(const Variant& a, const Variant& b);
bool cxVarCompareEquals(const Variant& a, const Variant& b);
bool cxVarEquals(const Variant& a, const Variant& b);
bool cxVarTypeIsDate(int AType);
bool cxVarIsDate(const Variant& v);
bool cxVarIsNumeric(const Variant& v);
// Null, or a string equal to the empty string (an unassigned value is not blank).
bool cxVarIsBlank(const Variant& v);
Variant cxVarArrayOfOne(const Variant& a);
Variant cxVarArrayOfTwo(const Variant& a, const Variant& b);
// Replaces arr by a 0-based array of its elements followed by v.
void cxVarArrayAppend(Variant& arr, const Variant& v);

// The stream errors' texts, read through the data library's text loader when raised, so
// that a language edition can replace them.
inline constexpr TResStringRec cxSStreamReadError{64985, "Stream read error"};
inline constexpr TResStringRec cxSStreamWriteError{64986, "Stream write error"};

// Fixed-width stream values, little-endian. Reads fail with EReadError on a short stream.
// Every reader also comes in a form that fills an out parameter; both read the same bytes.
Byte cxStreamReadByte(TStream* s);
bool cxStreamReadBoolean(TStream* s);
int16_t cxStreamReadSmallInt(TStream* s);
Word cxStreamReadWord(TStream* s);
int32_t cxStreamReadInteger(TStream* s);
Int64 cxStreamReadLargeInt(TStream* s);
Currency cxStreamReadCurrency(TStream* s);
TDateTime cxStreamReadDateTime(TStream* s);
// 32-bit byte length, then the bytes.
String cxStreamReadString(TStream* s);
// 32-bit count of UTF-16 units, then the units; returned as UTF-8.
String cxStreamReadWideString(TStream* s);
// A typed variant: a value-code byte followed by its payload.
Variant cxStreamReadVariant(TStream* s);

void cxStreamReadByte(TStream* s, Byte& v);
void cxStreamReadBoolean(TStream* s, bool& v);
void cxStreamReadSmallInt(TStream* s, int16_t& v);
void cxStreamReadWord(TStream* s, Word& v);
void cxStreamReadInteger(TStream* s, int32_t& v);
void cxStreamReadLargeInt(TStream* s, Int64& v);
void cxStreamReadCurrency(TStream* s, Currency& v);
void cxStreamReadDateTime(TStream* s, TDateTime& v);
void cxStreamReadString(TStream* s, String& v);
void cxStreamReadWideString(TStream* s, String& v);
void cxStreamReadVariant(TStream* s, Variant& v);

void cxStreamWriteByte(TStream* s, Byte v);
void cxStreamWriteBoolean(TStream* s, bool v);
void cxStreamWriteSmallInt(TStream* s, int16_t v);
void cxStreamWriteWord(TStream* s, Word v);
void cxStreamWriteInteger(TStream* s, int32_t v);
void cxStreamWriteLargeInt(TStream* s, Int64 v);
void cxStreamWriteCurrency(TStream* s, Currency v);
void cxStreamWriteDateTime(TStream* s, TDateTime v);
// 10-byte extended precision.
void cxStreamWriteExtended(TStream* s, double v);
void cxStreamWriteString(TStream* s, const String& v);
void cxStreamWriteWideString(TStream* s, const String& v);
void cxStreamWriteVariant(TStream* s, const Variant& v);

// The 80-bit extended form of a double and back (exact for every double).
void cxDoubleToExtended(double v, Byte out[10]);
double cxExtendedToDouble(const Byte in[10]);

// A float display format for currency values built from the format settings.
String cxCurrencyDisplayFormat();
double cxDateOf(double x);
double cxTimeOf(double x);
// 0 (Sunday) .. 6 (Saturday): the locale's first day of the week.
int cxLocaleFirstDayOfWeek();
// Overrides the first day of the week (0 Sunday .. 6 Saturday); -1 returns to the locale's.
void cxSetLocaleFirstDayOfWeek(int ADay);
// The date of the first day of the week that holds x.
TDateTime cxWeekStart(TDateTime x);
// Case-insensitive equality, or prefix test when partial is set and the pattern not empty.
bool cxTextMatches(const String& AText, const String& APattern, bool APartial);

// What an editor control reads and writes its bound value through. The notification
// handlers are called by the Notify operations with the arguments they receive.
class TcxCustomDataBinding : public TPersistent {
  TRAVEL_CLASS(TcxCustomDataBinding, TPersistent)
public:
  TcxCustomDataBinding(TPersistent* AOwner, TObject* ADataComponent)
      : FOwner(AOwner), FDataComponent(ADataComponent) {}

  TObject* DataComponent() const { return FDataComponent; }
  TPersistent* GetOwner() override { return FOwner; }

  std::function<void()> OnFirstNotify;
  std::function<void()> OnSecondNotify;
  std::function<void()> OnThirdNotify;

  // In the order of the binding's virtual slots; the spare ones keep the slots that the
  // descendants' overrides rely on, and nothing here calls them.
  virtual void NotifyFirst() { if (OnFirstNotify) OnFirstNotify(); }
  virtual void NotifySecond() { if (OnSecondNotify) OnSecondNotify(); }
  virtual bool ExecuteAction(TObject* AAction) { (void)AAction; return false; }
  virtual bool SpareQueryA() { return false; }
  virtual bool SpareQueryB() { return false; }
  virtual void SpareActionA() {}
  virtual bool UpdateAction(TObject* AAction) { (void)AAction; return false; }
  virtual void NotifyThird() { if (OnThirdNotify) OnThirdNotify(); }
  virtual void SpareActionB() {}
  virtual bool SpareCheck() { return true; }
  virtual Variant GetBoundValue(bool AFlag1, bool AFlag2);
  virtual bool CanReadValue() { return true; }
  virtual int SpareCount() { return 0; }
  virtual void CancelChanges() {}
  virtual bool CanEdit() { return true; }
  virtual void SetBoundValue(bool AFlag, const Variant& AValue) { (void)AFlag; (void)AValue; }
  virtual void PostValue() {}

private:
  TPersistent* FOwner;
  TObject* FDataComponent;
};
