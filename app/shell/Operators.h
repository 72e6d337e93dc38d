// Operators, their rights and the login check. Each operator holds a rights text of
// right numbers (",1,,2,,33,"); every guarded command asks AppOperator for its right and a
// refusal shows one message and ends the command silently. "sa" holds every right.
// Passwords are stored as salted hashes; a password still stored in clear by an older
// version is accepted once and replaced by its hash at that login.
#pragma once

#include <vector>

#include "app/data/DataSets.h"

// A right and its caption in the operator editor.
struct TRightDesc {
  int Number;
  const char* Caption;
};
// The business rights, then the system rights, in the editor's order.
const std::vector<TRightDesc>& BusinessRights();
const std::vector<TRightDesc>& SystemRights();

// ",1,,2,,33," for the rights 1, 2 and 33, in the order given.
String RightsText(const std::vector<int>& Numbers);
// Whether a rights text holds the right: it contains ",<number>,".
bool RightsTextHolds(const String& Rights, int Number);

class TOperator : public TObject {
public:
  // Fills the fields from the operator's row; with no such row they keep their values.
  void Load(const String& ALoginId);
  // True when the operator exists and the password is his. A password stored in clear
  // matches exactly once and is then replaced by its hash.
  bool CheckPassword(const String& APassword);
  bool HasRight(int Number) const;
  // With the right, true. Without: shows "对不起,您没有该功能的操作权限,请与管理员联系(n)."
  // and raises the silent EAbort, or answers false when AbortOnRefusal is false.
  bool CheckRight(int Number, bool AbortOnRefusal = true) const;
  // Stores the hash of the new password and keeps it in Password.
  void SetPassword(const String& NewPassword);
  // The password change (the menu's "更改我的登陆密码" on AppOperator): the dialog with
  // the current password and the new one typed twice, until the new one is stored ("密码更改
  // 成功! ...") or the user cancels. A wrong current password, or any other failure, is
  // shown over the dialog, which stays open with what was typed.
  void ChangePassword();
  // The dialog's OK: raises Exception "当前密码验证失败,请确认并重新输入." when Current is
  // not his password (nothing changes), else stores the new one.
  void ReplacePassword(const String& Current, const String& NewPassword);

  String LoginId, Password, Name, Contact, Note, Rights;
};

// The operators but "sa", for the login list and the administration window. Every change
// is a statement on the table, mirrored into the cached rows.
class TOperatorSet : public TRecordSet {
  TRAVEL_CLASS(TOperatorSet, TRecordSet)
public:
  explicit TOperatorSet(TComponent* AOwner = nullptr);

  // Inserts the operator with the hash of the password. A login id that exists already
  // (also one another administrator has just added) raises EOperatorExists and nothing is
  // written; another failure raises the database's error.
  void AddOperator(const String& ALoginId, const String& APassword, const String& ARights, const String& ANote,
                   const String& AContact, const String& AName);
  // Updates the operator. A password equal to the stored value (the editor gives back
  // the hash it was shown) keeps it; any other is stored as its hash. An operator among
  // the cached rows that another administrator (or the operator, changing the password)
  // changed since it was read is not overwritten: ERecordChanged, and nothing is written.
  // One that another administrator deleted meanwhile is not made again: EOperatorDeleted.
  void UpdateOperator(const String& ALoginId, const String& APassword, const String& ARights, const String& ANote,
                      const String& AContact, const String& AName);
  void DeleteOperator(const String& ALoginId);
  // Whether the cached rows hold the login id (then it is the current row).
  bool LocateOperator(const String& ALoginId);
  // Reads the operators again (the rows other administrators stored since).
  void Reload();

  TField* UserIdField;
  TField* PasswdField;
  TField* NameField;
  TField* ContactField;
  TField* NoteField;
  TField* RightsField;
};

// Raised when an operator is added under a login id that exists: "登陆名 <id> 已经存在".
TRAVEL_DECLARE_EXCEPTION(EOperatorExists, Exception);
// Raised when an operator is saved that is no longer stored (RecordDeletedText).
TRAVEL_DECLARE_EXCEPTION(EOperatorDeleted, Exception);

// The logged-in operator (empty until the first login).
extern TOperator* AppOperator;

// The login dialog's list: every operator but "sa", CR LF between them, in table order.
String LoginIdList();
// The id the login dialog starts with: the last one logged in, else "sa".
String DefaultLoginId();
// The login dialog's check: true when the operator exists and the password is his; then
// AppOperator holds him and his id is remembered for the next login. A failure changes
// nothing.
bool TryLogin(const String& LoginId, const String& Password);
