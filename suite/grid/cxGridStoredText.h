// Settings that a view hands to a layout store as text: byte data as hexadecimal digits,
// Booleans as TRUE/FALSE and sets of named flags as "[a,b]".
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

// An object whose settings a layout store saves and restores: its name among its parent's
// children and its settings as named values. A store finds it with dynamic_cast.
class IcxStoredObject {
public:
  virtual ~IcxStoredObject() = default;
  virtual String GetStoredObjectName() = 0;
  // An object keeps no values of its own unless it says so; listing none is still a list.
  virtual bool GetStoredProperties(std::vector<String>& AList) {
    (void)AList;
    return true;
  }
  virtual Variant GetStoredPropertyValue(const String& AName) {
    (void)AName;
    return Variant();
  }
  virtual void SetStoredPropertyValue(const String& AName, const Variant& AValue) { (void)AName, (void)AValue; }
};

// One stored child: the name the store knows it by, and the object.
struct TcxStoredChild {
  String Name;
  TObject* Object;
};

// An object with stored children: it lists them, makes the ones a stored layout holds and
// it lacks (AClassName is the class the layout was written from; none when it makes
// nothing of that name), and frees the ones the store drops.
class IcxStoredParent {
public:
  virtual ~IcxStoredParent() = default;
  virtual TObject* CreateStoredChild(const String& AObjectName, const String& AClassName) = 0;
  virtual void DeleteStoredChild(const String& AObjectName, TObject* AObject) = 0;
  virtual void GetStoredChildren(std::vector<TcxStoredChild>& AChildren) = 0;
};

// Raised (with an empty message) for a character that is not a hexadecimal digit.
TRAVEL_DECLARE_EXCEPTION(EcxHexStringConvertError, Exception);

String StringToHex(const String& AData);
int HexDigitValue(char Ch);
// Pairs of digits from the start; an odd last digit is ignored.
String HexToString(const String& AText);
bool StringToBoolean(const String& AText);
// ASize is the byte size of the set (1 to 4); bit i is named by ANames[i].
String SetToString(const void* AValue, int ASize, const std::vector<String>& ANames);
int FindSetName(const String& AText, const std::vector<String>& ANames);
void StringToSet(const String& AText, void* AValue, int ASize, const std::vector<String>& ANames);
