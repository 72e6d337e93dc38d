// The values that rows of one table hold of rows of another: a route's name in its tour
// groups and complaints, a staff member's name as the salesperson of groups and sign-ups,
// a tour group's Id in its sign-ups. One list describes them all. The delete guard counts
// the rows that refer to a row; a save that changes a row's key text carries the new text
// to the rows that hold the old one, in the save's own transaction, and tells how many
// followed.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/rtl/Types.h"

struct TReferenceDesc {
  const char* Table;      // the table referred to
  const char* Key;        // its column whose value the referring rows hold ("Id" never changes)
  const char* Referring;  // the table that refers
  const char* Column;     // its column that holds the key
  // The referring rows as the delete refusal counts them ("个团队"); null: a row they refer
  // to may be deleted all the same (they keep the text as it was).
  const char* Rows;
  // The referring rows and their column as the save notice names them ("个团队的线路名称");
  // null for a reference by Id, which no save changes.
  const char* Carried;
};
const std::vector<TReferenceDesc>& TableReferences();

// Texts match by value: a text that another row of the referred table carries as well
// keeps referring to that one, so it counts for neither row and follows neither.

// The rows of other tables that refer to the row Id of Table and keep it from being
// deleted (a route's groups and complaints by its name, a group's sign-ups by its Id), as
// "2 个团队、1 条投诉"; empty when nothing refers to it.
String RowReferences(const String& Table, int Id);
// Deleting a row that others refer to would hide what the operator entered with them:
// tells that the row named Subject ("当前记录" when empty) cannot be deleted and why, and
// answers false; true when nothing refers to it.
bool CheckNotReferenced(const String& Table, int Id, const String& Subject);

// Whether a list of the table ListTable shows values of the rows of Table: its own, or
// those it joins in by an Id (sign-ups show their group's number and route).
bool TableShowsRowsOf(const String& ListTable, const String& Table);

// The carrying of one save of a row of Table.
class TKeyTextCarry {
public:
  explicit TKeyTextCarry(String Table) : FTable(std::move(Table)) {}
  // Inside the save's write transaction: Statement changes row Id and answers whether it
  // did. Before it, the row's key texts are read; after it, every referring row that holds
  // a text the row no longer has takes the new one. Answers what Statement answered.
  bool Update(int Id, const std::function<bool()>& Statement);
  // Once the transaction has committed: adds what followed to what
  // TakeCarriedReferences answers.
  void Publish() const;

private:
  String FTable;
  std::vector<std::pair<const TReferenceDesc*, int>> FCarried;
};

// What the saves committed since the last call carried to the rows that refer to them.
struct TCarriedReferences {
  // One line for each kind of referring row, "另有 2 个团队的线路名称已随之更新.", joined
  // by CR LF; empty when nothing followed.
  String Notice;
  // The referring tables whose rows changed.
  std::vector<String> Tables;
};
TCarriedReferences TakeCarriedReferences();
