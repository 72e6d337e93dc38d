#include "app/shell/CompanyInfo.h"

#include "app/data/Notices.h"
#include "app/shell/DialogLayout.h"
#include "app/shell/Operators.h"
#include "app/shell/Settings.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TCompanyInfoFrm, TADlgFrm)

TCompanyInfoFrm::TCompanyInfoFrm(TComponent* AOwner) : TADlgFrm(AOwner) {
  SetName("CompanyInfoFrm");
  SetCaption("公司信息");
  SetFormClientSize(this, 602, 432);
  EdtCompany1 = AddCaptionedEdit(this, "企业名称", "EdtCompany1", 20, 90, 20, 490);
  EdtLawMan1 = AddCaptionedEdit(this, "负责人", "EdtLawMan1", 20, 90, 50, 190);
  EdtTel1 = AddCaptionedEdit(this, "联系电话", "EdtTel1", 20, 90, 80, 190);
  EdtFax1 = AddCaptionedEdit(this, "传真号码", "EdtFax1", 310, 380, 80, 200);
  EdtAddress1 = AddCaptionedEdit(this, "地址", "EdtAddress1", 20, 90, 110, 490);
  edtZip1 = AddCaptionedEdit(this, "邮编", "edtZip1", 20, 90, 140, 190);
  TLabel* profile = AddLabel(this, "公司简介", 20, 174);
  MemIntrol1 = new TMemo(this);
  MemIntrol1->SetName("MemIntrol1");
  MemIntrol1->SetParent(this);
  MemIntrol1->SetBounds(90, 170, 490, 210);
  MemIntrol1->SetScrollBars(ssVertical);
  MemIntrol1->SetTabStop(true);
  profile->SetFocusControl(MemIntrol1);
}

String TCompanyInfoFrm::CompanyName() const { return EdtCompany1->Text(); }
void TCompanyInfoFrm::SetCompanyName(const String& Value) { EdtCompany1->SetText(Value); }
String TCompanyInfoFrm::Lawman() const { return EdtLawMan1->Text(); }
void TCompanyInfoFrm::SetLawman(const String& Value) { EdtLawMan1->SetText(Value); }
String TCompanyInfoFrm::Tel() const { return EdtTel1->Text(); }
void TCompanyInfoFrm::SetTel(const String& Value) { EdtTel1->SetText(Value); }
String TCompanyInfoFrm::Fax() const { return EdtFax1->Text(); }
void TCompanyInfoFrm::SetFax(const String& Value) { EdtFax1->SetText(Value); }
String TCompanyInfoFrm::Address() const { return EdtAddress1->Text(); }
void TCompanyInfoFrm::SetAddress(const String& Value) { EdtAddress1->SetText(Value); }
String TCompanyInfoFrm::Zip() const { return edtZip1->Text(); }
void TCompanyInfoFrm::SetZip(const String& Value) { edtZip1->SetText(Value); }
String TCompanyInfoFrm::Profile() const { return MemIntrol1->Text(); }
void TCompanyInfoFrm::SetProfile(const String& Value) { MemIntrol1->SetText(Value); }

void EditCompany(TCompany& Company, bool ReadOnly) {
  TCompanyInfoFrm dlg(nullptr);
  dlg.OkBtn1->SetEnabled(!ReadOnly);
  dlg.SetCompanyName(Company.CompanyName);
  dlg.SetLawman(Company.Manager);
  dlg.SetTel(Company.Tel);
  dlg.SetFax(Company.Fax);
  dlg.SetAddress(Company.Address);
  dlg.SetZip(Company.Zip);
  dlg.SetProfile(Company.Profile);
  while (dlg.ShowModal() == mrOk) {
    // A read-only profile has no OK button to press; Enter must not store it either.
    if (ReadOnly) return;
    try {
      Company.CompanyName = dlg.CompanyName();
      Company.Manager = dlg.Lawman();
      Company.Tel = dlg.Tel();
      Company.Fax = dlg.Fax();
      Company.Address = dlg.Address();
      Company.Zip = dlg.Zip();
      Company.Profile = dlg.Profile();
      Company.Save();
      return;
    } catch (const Exception& e) {
      ShowInfo(e.Message());
      Company.Load();
    }
  }
}

void EditCompanyInfo() {
  AppOperator->CheckRight(10000, true);
  EditCompany(*AppCompany, false);
}
