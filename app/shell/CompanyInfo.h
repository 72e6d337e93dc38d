// The agency's own profile, edited in a dialog (or only shown, from the about box).
#pragma once

#include "app/shell/BaseForms.h"

class TCompany;
class TEdit;
class TMemo;

class TCompanyInfoFrm : public TADlgFrm {
  TRAVEL_CLASS(TCompanyInfoFrm, TADlgFrm)
public:
  explicit TCompanyInfoFrm(TComponent* AOwner = nullptr);

  // The texts of the fields; the manager is the "负责人" field.
  String CompanyName() const;
  void SetCompanyName(const String& Value);
  String Lawman() const;
  void SetLawman(const String& Value);
  String Tel() const;
  void SetTel(const String& Value);
  String Fax() const;
  void SetFax(const String& Value);
  String Address() const;
  void SetAddress(const String& Value);
  String Zip() const;
  void SetZip(const String& Value);
  String Profile() const;
  void SetProfile(const String& Value);

  TEdit* EdtCompany1 = nullptr;
  TEdit* EdtLawMan1 = nullptr;
  TEdit* EdtTel1 = nullptr;
  TEdit* EdtFax1 = nullptr;
  TEdit* EdtAddress1 = nullptr;
  TEdit* edtZip1 = nullptr;
  TMemo* MemIntrol1 = nullptr;
};

// Shows the profile; unless ReadOnly, OK stores it. A failed save is shown, the profile is
// read back from the table and the dialog comes back with what the user typed. Cancel
// leaves the profile as it was.
void EditCompany(TCompany& Company, bool ReadOnly);
// The main window's command: needs right 10000, then edits AppCompany.
void EditCompanyInfo();
