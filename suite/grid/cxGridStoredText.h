// Settings that a view hands to a layout store as text: byte data as hexadecimal digits,
// Booleans as TRUE/FALSE and sets of named flags as "[a,b]".
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Types.h"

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
