// Type descriptors of the control foundation's enumerations and sets, for the classes that
// publish properties of these types (styles, look and feel, container styles) and for the
// editors and grid that publish them again.
#pragma once

#include "platform/rtl/Properties.h"
#include "suite/foundation/cxContainer.h"
#include "suite/foundation/cxControls.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "suite/foundation/cxScrollBar.h"
#include "suite/foundation/cxStyles.h"

TRAVEL_DECLARE_TYPEINFO(TcxBorder);
TRAVEL_DECLARE_TYPEINFO(TcxBorders);
TRAVEL_DECLARE_TYPEINFO(TcxStyleValue);
TRAVEL_DECLARE_TYPEINFO(TcxStyleValues);
TRAVEL_DECLARE_TYPEINFO(TcxLookAndFeelKind);
TRAVEL_DECLARE_TYPEINFO(TcxLookAndFeelValue);
TRAVEL_DECLARE_TYPEINFO(TcxLookAndFeelValues);
TRAVEL_DECLARE_TYPEINFO(TcxContainerBorderStyle);
TRAVEL_DECLARE_TYPEINFO(TcxControlBorderStyle);
// TcxContainerStyleValues: the set of the style value numbers 0 .. 31.
TRAVEL_DECLARE_TYPEINFO(TcxContainerStyleValues);
TRAVEL_DECLARE_TYPEINFO(TcxStyleChangedEvent);
// The class library's scroll-bar types, as the suite's scroll bar publishes them.
TRAVEL_DECLARE_TYPEINFO(TScrollBarKind);
TRAVEL_DECLARE_TYPEINFO(TScrollEvent);
// The element type of TcxContainerStyleValues, an integer 0 .. 31.
PTypeInfo TypeInfoTcxContainerStyleValue();
