// The agency's profile dialog: edited from the File menu (right 10000), shown read-only
// from the about box.
#pragma once

#include "app/shell/BaseForms.h"

class TEdit;
class TMemo;

class TCompanyInfoFrm : public TADlgFrm {
  TRAVEL_CLASS(TCompanyInfoFrm, TADlgFrm)
public:
  explicit TCompanyInfoFrm(TComponent* AOwner = nullptr);

  // The profile's values, published, each read from and written to its control (which is
  // what a stored form keeps); the company's manager is Lawman.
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

// The menu command: right 10000, then the editable dialog on AppCompany.
void EditCompanyInfo();
