// The type descriptors of the grid's enumerations and sets and the names of its event
// types, for the published properties that stored forms and stored grid layouts read and
// write by name.
#pragma once

#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBLookupGridEh.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/ControlTypeInfo.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_DECLARE_TYPEINFO(TSortMarkerEh);
TRAVEL_DECLARE_TYPEINFO(TTextOrientationEh);
TRAVEL_DECLARE_TYPEINFO(TColumnButtonStyleEh);
TRAVEL_DECLARE_TYPEINFO(TFooterValueType);
TRAVEL_DECLARE_TYPEINFO(TScrollBarVisibleModeEh);
TRAVEL_DECLARE_TYPEINFO(TDBLookupGridEhOption);
TRAVEL_DECLARE_TYPEINFO(TDBLookupGridEhOptions);
// Declared by the window system's units, defined there.
TRAVEL_DECLARE_TYPEINFO(TTextLayout);
TRAVEL_DECLARE_TYPEINFO(TWindowState);

// An event type by its name (several share one signature).
PTypeInfo GridEventTypeInfo(const char* Name);

// The properties every kind of column publishes, in their order (the grid's columns and the
// lookup list's).
void PublishColumnProperties(TPublisher<TColumnEh>& P);
