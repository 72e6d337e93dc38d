// Shared types of the data-access layer: field types, data-set states, data events, locate
// and filter options, bookmarks, and the layer's error texts.
#pragma once

#include "platform/rtl/Alignment.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Types.h"

// Field types in the original order: stored files and the grids compare them by value.
enum TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
  ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
  ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
  ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
  ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};

enum TDataSetState {
  dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
  dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

enum TDataEvent {
  deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
  deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange,
  deFocusControl, deParentScroll, deConnectChange, deReconcileError, deDisabledStateChange
};

enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption, 8>;

enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = TSet<TFilterOption, 8>;

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };


// A position in a data set. Callers treat it as an opaque value that they compare,
// validate and assign back; an empty text means no bookmark.
using TBookmarkStr = String;
using TBookmark = TBookmarkStr;

// The name of a field type as the original spells it ("ftString").
const char* FieldTypeName(TFieldType t);

// Raised when the connection to the server broke (the server stopped or restarted, the
// network cut). The connection is closed then, its data sets keep their rows, and the next
// statement opens it anew. Not a fault of the statement: the two kinds below are handled
// as this one is (a notice, the rows kept).
TRAVEL_DECLARE_EXCEPTION(EDatabaseConnectionLost, EDatabaseError);
// The server did not answer within the time allowed (its process hung, a cut the network
// has not reported): the session is let go as when it broke.
TRAVEL_DECLARE_EXCEPTION(EDatabaseNoAnswer, EDatabaseConnectionLost);
// Another program restored the server's database from a backup since this session's last
// statement. The statement was not sent (what it was made from is the data before the
// restore); the connection stays open and the next statement runs.
TRAVEL_DECLARE_EXCEPTION(EDatabaseRestored, EDatabaseConnectionLost);
// The wait for the server was given up by the user (the server was asked to cancel the
// statement): the session is let go as when it broke, and nothing of an open transaction
// was stored.
TRAVEL_DECLARE_EXCEPTION(EDatabaseCancelled, EDatabaseConnectionLost);
// A COMMIT was sent and its answer never came (the connection broke, the server did not
// answer, the wait was given up): the server may have committed or not. The session is let
// go; only a look at the data on a new session can tell.
TRAVEL_DECLARE_EXCEPTION(EDatabaseCommitUnknown, EDatabaseConnectionLost);
// Raised when the database could not write because its disk (or file system) is full. The
// engine has undone the statement, or the whole transaction; what was stored before stays.
TRAVEL_DECLARE_EXCEPTION(EDatabaseDiskFull, EDatabaseError);

// Raised when the server refuses a statement because the login lacks a right on what it
// uses (a table, a sequence); the message is the server's, which names it. Nothing of the
// statement was done. The desktop file raises it for a write the file (or its folder) does
// not allow: "attempt to write a readonly database: <file>".
TRAVEL_DECLARE_EXCEPTION(EDatabasePermissionDenied, EDatabaseError);

// Raised when the server cancelled the statement: it ran longer than the server allows
// (the statement time-out, which the command time-out sets) or an administrator cancelled
// it. The message is the server's. Nothing of the statement was done; a transaction it was
// part of can only be rolled back.
TRAVEL_DECLARE_EXCEPTION(EDatabaseStatementCancelled, EDatabaseError);
// ... because it waited longer than the server allows (the lock time-out) for what another
// session's unfinished change holds.
TRAVEL_DECLARE_EXCEPTION(EDatabaseLockTimeout, EDatabaseStatementCancelled);

// Raises EDatabaseError with the message; with a component name prefixes "<name>: ".
[[noreturn]] void DatabaseError(const String& message, const String& componentName = String());

// The layer's error texts, worded as the original's.
namespace SDb {
inline constexpr const char* FieldNotFound = "Field '%s' not found";
inline constexpr const char* AggregateSyntax = "Aggregate expression '%s' is not SUM, AVG, MIN, MAX or COUNT of one field";
inline constexpr const char* DataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* DataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr const char* NotEditing = "Dataset not in edit or insert mode";
inline constexpr const char* DataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr const char* DataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr const char* FieldReadOnly = "Field '%s' cannot be modified";
inline constexpr const char* FieldRequired = "Field '%s' must have a value";
inline constexpr const char* FieldTypeMismatch = "Type mismatch for field '%s', expecting: %s actual: %s";
inline constexpr const char* InvalidIntegerValue = "'%s' is not a valid integer value for field '%s'";
inline constexpr const char* InvalidFloatValue = "'%s' is not a valid floating point value for field '%s'";
inline constexpr const char* InvalidBoolValue = "'%s' is not a valid boolean value for field '%s'";
inline constexpr const char* NotADate = "'%s' is not a valid date";
inline constexpr const char* NotADateTime = "'%s' is not a valid date and time";
inline constexpr const char* NotATime = "'%s' is not a valid time";
inline constexpr const char* FieldRangeError = "%s is not a valid value for field '%s'. The allowed range is %s to %s";
inline constexpr const char* FieldAccessError = "Cannot access field '%s' as type %s";
inline constexpr const char* InvalidBookmark = "Record not found";
inline constexpr const char* ParameterNotFound = "Parameter '%s' not found";
inline constexpr const char* MissingConnection = "没有设置数据库连接 (连接字符串为空)";
inline constexpr const char* NoSQL = "CommandText does not return a result set";
inline constexpr const char* NoTransaction = "No transaction is active";
inline constexpr const char* TransactionFailed = "事务中有语句失败, 事务已回滚, 所做的修改都没有保存";
inline constexpr const char* UnknownProvider = "找不到数据提供者, 可能没有正确安装";
inline constexpr const char* DuplicateFieldName = "Duplicate field name '%s'";
inline constexpr const char* FilterSyntax = "Filter expression incorrectly terminated";
inline constexpr const char* CircularDataLink = "Circular datalinks are not allowed";
}  // namespace SDb
