// The agency's own profile (AppCompany: what every report prints as the sender), the
// numbered settings of table keyvalue (AppKeyValues) and the numbered value lists of table
// options (AppPickLists).
#pragma once

#include "app/data/DataSets.h"

class TCompany : public TObject {
public:
  // Reads the first row of Company; an empty table gives 0, empty texts and false.
  void Load();
  // Whether the row of Id exists.
  bool Exists();
  // Updates the row of Id, or inserts it when there is none. With AsRead (the profile as
  // the dialog showed it), a row that another operator changed since is not overwritten:
  // ERecordChanged, and nothing is written.
  void Save(const TCompany* AsRead = nullptr);
  // Reads the profile from its table and shows it in its dialog (OK disabled when
  // ReadOnly); OK saves it. A failed save is shown, the profile read back from the table,
  // and the dialog comes again with what the user typed.
  void Edit(bool ReadOnly);

  // Takes the values of Source; whether the two hold the same values.
  void Assign(const TCompany& Source);
  bool SameAs(const TCompany& Other) const;

  int Id = 0;
  String CompanyName, Manager, Tel, Fax, Address, Zip, Profile;
  bool Updated = false;

private:
  // Fills the fields from the first row the query gives (0, empty texts and false for
  // none); answers whether there was one.
  bool Read(const String& Sql, const std::vector<TDBParameter>& Params);
};

class TKeyValue2 : public TRecordSet {
  TRAVEL_CLASS(TKeyValue2, TRecordSet)
public:
  explicit TKeyValue2(TComponent* AOwner = nullptr);

  // Makes the key's row the current one, inserting it first when the table lacks it.
  void EnsureKey(int KeyId);
  bool GetFlag(int KeyId);
  // Sets the flag; the key's text, integer and float become empty and 0.
  void SetFlag(int KeyId, bool Value);
  // Writes the four values of the key's row (updating it, or inserting it when there is
  // none) and mirrors them into the key's cached row; false when neither changed a row.
  bool SetValues(int KeyId, const String& Vstr, bool Vbool, double Vfloat, int Vint);

  bool FeedbackPrompt() { return GetFlag(0); }
  void SetFeedbackPrompt(bool v) { SetFlag(0, v); }
  // Show the tip of the day.
  bool DailyTipPrompt() { return GetFlag(1); }
  void SetDailyTipPrompt(bool v) { SetFlag(1, v); }
  bool GetStartPrompt() { return GetFlag(2); }
  void SetGetStartPrompt(bool v) { SetFlag(2, v); }
};

class TPickListSet : public TRecordSet {
  TRAVEL_CLASS(TPickListSet, TRecordSet)
public:
  explicit TPickListSet(TComponent* AOwner = nullptr);

  // Reads the lists (ordered by key) when Force or not yet open.
  void Refresh(bool Force);
  int Count();
  // Adds empty lists with the next keys until there are N; never removes any.
  void SetCount(int N);
};

extern TCompany* AppCompany;
extern TKeyValue2* AppKeyValues;
extern TPickListSet* AppPickLists;
