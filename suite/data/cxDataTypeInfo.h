// Type descriptors of the data model's enumerations, sets and events, for classes that
// publish properties of these types (the grid's column and view settings).
#pragma once

#include "platform/rtl/Properties.h"
#include "suite/data/cxCustomData.h"
#include "suite/data/cxDBData.h"
#include "suite/data/cxDataSummary.h"

TRAVEL_DECLARE_TYPEINFO(TcxFilterCriteriaOption);
TRAVEL_DECLARE_TYPEINFO(TcxFilterCriteriaOptions);
TRAVEL_DECLARE_TYPEINFO(TcxDataSortOrder);
TRAVEL_DECLARE_TYPEINFO(TcxDataControllerOption);
TRAVEL_DECLARE_TYPEINFO(TcxDataControllerOptions);
TRAVEL_DECLARE_TYPEINFO(TcxSummaryKind);
TRAVEL_DECLARE_TYPEINFO(TcxSummaryOption);
TRAVEL_DECLARE_TYPEINFO(TcxSummaryOptions);
TRAVEL_DECLARE_TYPEINFO(TcxSummaryPosition);
TRAVEL_DECLARE_TYPEINFO(TcxDataFilterCriteria::TGetValueListEvent);
TRAVEL_DECLARE_TYPEINFO(TcxSummaryEvent);
TRAVEL_DECLARE_TYPEINFO(TcxAfterSummaryEvent);
TRAVEL_DECLARE_TYPEINFO(TcxDataSummaryItemGetTextEvent);
TRAVEL_DECLARE_TYPEINFO(TcxDBDataFilterBeforeChangeEvent);
TRAVEL_DECLARE_TYPEINFO(TcxDBDataFilterFormatFilterTextValueEvent);
