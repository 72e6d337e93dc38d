// The grid library's texts (identifiers 63700 .. 63799). Messages are built from a text and
// the subject it is about, so a language edition replaces only the text.
#pragma once

#include "platform/rtl/ResourceStrings.h"

// Keywords of the filter language besides their English spelling; an empty text matches
// nothing.
inline constexpr TResStringRec SFilterWordNot{63700, "Not"};
inline constexpr TResStringRec SFilterWordAnd{63701, "AND"};
inline constexpr TResStringRec SFilterWordOr{63702, "OR"};
inline constexpr TResStringRec SFilterWordLike{63703, ""};
inline constexpr TResStringRec SFilterWordIn{63704, "In"};
inline constexpr TResStringRec SFilterWordNull{63705, "Null"};

// Filter syntax errors; the expression follows the text.
inline constexpr TResStringRec SQuoteIsAbsent{63710, "Quote is absent: "};
inline constexpr TResStringRec SOpenBracketExpected{63711, "'(' expected: "};
inline constexpr TResStringRec SCloseBracketExpected{63712, "')' expected: "};
inline constexpr TResStringRec SErrorInExpression{63713, "Error in expression: "};
inline constexpr TResStringRec SUnexpectedExpressionBeforeNull{63714, "Unexpected expression before Null: "};
inline constexpr TResStringRec SUnexpectedExpressionAfterOperator{63715, "Unexpected expression after operator: "};
inline constexpr TResStringRec SUnexpectedAndOr{63716, "Unexpected AND or OR: "};
inline constexpr TResStringRec SIncorrectExpression{63717, "Incorrect expression: "};

// Interchange and text import.
inline constexpr TResStringRec SInvalidVCLDBIFFormat{63720, "Invalid VCLDBIF format"};
inline constexpr TResStringRec SInvalidTextFormat{63721, "Invalid text format"};
inline constexpr TResStringRec SErrorDuringInsertValue{63722, "Error during insert value:"};
inline constexpr TResStringRec SIgnoreError{63723, "Ignore error?"};

// Grid errors.
inline constexpr TResStringRec STooManyColumns{63730, "Grid requested to display more than 256 columns"};
inline constexpr TResStringRec SDataSetClosed{63731, "Cannot perform this operation on a closed dataset"};

// Grid commands and the find dialog.
inline constexpr TResStringRec SDeleteRecordQuestion{63740, "Delete record?"};
inline constexpr TResStringRec SDeleteMultipleRecordsQuestion{63741, "Delete all selected records?"};
inline constexpr TResStringRec SClearSelectedCellsEh{63742, "Clear selected cells?"};
inline constexpr TResStringRec SFindDialogStringNotFound{63743, "String \"%s\" not found."};

// Special entries of a filter cell's drop-down list.
inline constexpr TResStringRec SFilterEmpty{63750, "(Empty)"};
inline constexpr TResStringRec SFilterNotEmpty{63751, "(Not empty)"};
inline constexpr TResStringRec SFilterAll{63752, "(All)"};
inline constexpr TResStringRec SFilterClear{63753, "(Clear filter)"};
inline constexpr TResStringRec SFilterSortAscending{63754, "(Order by ascending)"};
inline constexpr TResStringRec SFilterSortDescending{63755, "(Order by descending)"};
