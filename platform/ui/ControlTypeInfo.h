// The type descriptors of the window system's enumerations and sets, for the published
// properties of controls and forms (file readers, the object inspector and the scripts).
#pragma once

#include "platform/rtl/Alignment.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/Controls.h"

TRAVEL_DECLARE_TYPEINFO(TAlignment);
TRAVEL_DECLARE_TYPEINFO(TAlign);
TRAVEL_DECLARE_TYPEINFO(TAnchorKind);
TRAVEL_DECLARE_TYPEINFO(TAnchors);
TRAVEL_DECLARE_TYPEINFO(THelpType);
TRAVEL_DECLARE_TYPEINFO(TDragMode);
TRAVEL_DECLARE_TYPEINFO(TDragKind);
TRAVEL_DECLARE_TYPEINFO(TFormBorderStyle);
TRAVEL_DECLARE_TYPEINFO(TBevelCut);
TRAVEL_DECLARE_TYPEINFO(TBevelKind);
TRAVEL_DECLARE_TYPEINFO(TBevelEdge);
TRAVEL_DECLARE_TYPEINFO(TBevelEdges);
TRAVEL_DECLARE_TYPEINFO(TBiDiMode);
TRAVEL_DECLARE_TYPEINFO(TImeMode);

// TCursor (a Smallint named so), and the events of controls by their type names.
PTypeInfo TypeInfoTCursor();
// The name of an input method (a string).
PTypeInfo TypeInfoTImeName();
PTypeInfo TypeInfoTMouseEvent();
PTypeInfo TypeInfoTMouseMoveEvent();
PTypeInfo TypeInfoTKeyEvent();
PTypeInfo TypeInfoTKeyPressEvent();
PTypeInfo TypeInfoTDragOverEvent();
PTypeInfo TypeInfoTDragDropEvent();
PTypeInfo TypeInfoTEndDragEvent();
PTypeInfo TypeInfoTStartDragEvent();
PTypeInfo TypeInfoTStartDockEvent();
PTypeInfo TypeInfoTCanResizeEvent();
PTypeInfo TypeInfoTContextPopupEvent();
PTypeInfo TypeInfoTMouseWheelUpDownEvent();
PTypeInfo TypeInfoTMouseWheelEvent();
PTypeInfo TypeInfoTCloseEvent();
PTypeInfo TypeInfoTCloseQueryEvent();
