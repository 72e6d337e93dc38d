/*
 * Supplies the runtime type descriptions that published properties are streamed and shown by, for
 * the suite's enumerations, sets and event types. Value names are listed in the order the
 * enumeration declares them, as with TcxStyleValue, so the two must change together. The two
 * functions at the end build their descriptions by hand.
 */
#include "suite/foundation/cxTypeInfo.h"

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxBorder, "bLeft", "bTop", "bRight", "bBottom")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TcxBorders, TcxBorder)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxStyleValue, "svBitmap", "svColor", "svFont", "svTextColor")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TcxStyleValues, TcxStyleValue)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxLookAndFeelKind, "lfFlat", "lfStandard", "lfUltraFlat")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxLookAndFeelValue, "lfvKind", "lfvNativeStyle")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TcxLookAndFeelValues, TcxLookAndFeelValue)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxContainerBorderStyle, "cbsNone", "cbsSingle", "cbsThick", "cbsFlat", "cbs3D",
                               "cbsUltraFlat")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxControlBorderStyle, "cxcbsNone", "cxcbsDefault")
TRAVEL_IMPLEMENT_METHOD_TYPEINFO(TcxStyleChangedEvent)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TScrollBarKind, "sbHorizontal", "sbVertical")
TRAVEL_IMPLEMENT_METHOD_TYPEINFO(TScrollEvent)

PTypeInfo TypeInfoTcxContainerStyleValue() {
  // Built on the first call and kept for the whole run, so the returned pointer stays valid.
  static const TTypeInfo info = OrdinalTypeInfo(tkInteger, "TcxContainerStyleValue", 0, 31);
  return &info;
}

PTypeInfo TTypeInfoOf<TcxContainerStyleValues>::Get() {
  static const TTypeInfo info = SetTypeInfo("TcxContainerStyleValues", TypeInfoTcxContainerStyleValue());
  return &info;
}
