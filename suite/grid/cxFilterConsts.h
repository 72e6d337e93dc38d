// The texts of the filter builder and the custom filter dialog, as resource strings: each is
// loaded when it is shown, so a registered localizer can replace it.
#pragma once

#include "platform/rtl/ResourceStrings.h"

// The numbers run without a gap from 64700 to 64731 at the end of the list. They identify the
// texts, so an added text needs a number of its own.
inline constexpr TResStringRec cxSFilterErrorBuilding{64700, "Can't build filter from source"};
inline constexpr TResStringRec cxSFilterControlInvalidValue{64701, "Invalid value"};
// TcxGroupViewInfo::BoolOperatorText lists these four in the order of the operator kinds: and, or,
// not and, not or.
inline constexpr TResStringRec cxSFilterBoolOperatorAnd{64702, "AND"};
inline constexpr TResStringRec cxSFilterBoolOperatorOr{64703, "OR"};
inline constexpr TResStringRec cxSFilterBoolOperatorNotAnd{64704, "NOT AND"};
inline constexpr TResStringRec cxSFilterBoolOperatorNotOr{64705, "NOT OR"};
inline constexpr TResStringRec cxSFilterRootButtonCaption{64706, "Filter"};
inline constexpr TResStringRec cxSFilterRootGroupCaption{64707, "<root>"};
inline constexpr TResStringRec cxSFilterGroupCaption{64708, "applies to the following conditions"};
inline constexpr TResStringRec cxSFilterAddConditionCaption{64709, "press the button to add a new condition"};
// The ampersand marks the access key of a menu entry or button.
inline constexpr TResStringRec cxSFilterAddCondition{64710, "Add &Condition"};
inline constexpr TResStringRec cxSFilterAddGroup{64711, "Add &Group"};
// This text and the next share one entry of the row menu: on the root row it reads as clear all,
// elsewhere as remove row.
inline constexpr TResStringRec cxSFilterRemoveRow{64712, "&Remove Row"};
inline constexpr TResStringRec cxSFilterClearAll{64713, "Clear &All"};
// The initial NullString of the builder. A form stores that property only when it differs from
// this text as currently loaded.
inline constexpr TResStringRec cxSFilterNullString{64714, "<empty>"};
inline constexpr TResStringRec cxSFilterControlDialogCaption{64715, "Filter builder"};
inline constexpr TResStringRec cxSFilterDialogDefaultFileName{64716, "untitled.flt"};
inline constexpr TResStringRec cxSFilterDialogOpenTitle{64717, "Open an existing filter"};
inline constexpr TResStringRec cxSFilterDialogSaveTitle{64718, "Save the active filter to file"};
// The name shown and the file mask are separated by a bar, as file dialogs expect; a translation
// must leave the mask alone.
inline constexpr TResStringRec cxSFilterDialogFilesFilter{64719, "Filters (*.flt)|*.flt"};
inline constexpr TResStringRec cxSFilterDialogSaveAs{64720, "&Save As..."};
inline constexpr TResStringRec cxSFilterDialogOpen{64721, "&Open..."};
inline constexpr TResStringRec cxSFilterDialogApply{64722, "&Apply"};
inline constexpr TResStringRec cxSFilterDialogOk{64723, "OK"};
inline constexpr TResStringRec cxSFilterDialogCancel{64724, "Cancel"};
// By the class library's convention for hints, the part before the bar is the short hint and the
// part after it the long one.
inline constexpr TResStringRec cxSFilterDialogOpenHint{64725, "Open|Opens an existing filter"};
inline constexpr TResStringRec cxSFilterDialogSaveHint{64726, "Save As|Saves the active filter with a new name"};
inline constexpr TResStringRec cxSFilterDialogCaption{64727, "Custom Filter"};
inline constexpr TResStringRec cxSFilterDialogRows{64728, "Show rows where:"};
inline constexpr TResStringRec cxSFilterDialogUse{64729, "Use"};
inline constexpr TResStringRec cxSFilterDialogSingleCharacter{64730, "to represent any single character"};
inline constexpr TResStringRec cxSFilterDialogCharactersSeries{64731, "to represent any series of characters"};
