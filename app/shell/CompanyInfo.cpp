#include "app/shell/CompanyInfo.h"

#include "app/data/Notices.h"
#include "app/shell/Operators.h"
#include "app/shell/Settings.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TCompanyInfoFrm, TADlgFrm)

TCompanyInfoFrm::TCompanyInfoFrm(TComponent* AOwner) : TADlgFrm(AOwner) {
  SetName("CompanyInfoFrm");
  SetCaption("公司信息");
  SetFormClientSize(this, 602, 432);
  struct TField {
    TEdit*& Edit;
    const char* Name;
    const char* Caption;
    int Width;
  };
  const TField fields[] = {{EdtCompany1, "EdtCompany1", "企业名称", 440}, {EdtLawMan1, "EdtLawMan1", "负责人", 200},
                           {EdtTel1, "EdtTel1", "联系电话", 200},         {EdtFax1, "EdtFax1", "传真号码", 200},
                           {EdtAddress1, "EdtAddress1", "地址", 440},    {edtZip1, "edtZip1", "邮编", 100}};
  int y = 20;
  for (const TField& f : fields) {
    f.Edit = new TEdit(this);
    PlaceLabelled(f.Edit, this, f.Name, f.Caption, 40, 120, y, f.Width);
    y += 30;
  }
  MemIntrol1 = new TMemo(this);
  PlaceLabelled(MemIntrol1, this, "MemIntrol1", "公司简介", 40, 120, y, 440);
  MemIntrol1->SetHeight(432 - 48 - y - 12);
  MemIntrol1->SetScrollBars(ssVertical);
}

void EditCompany(TCompany& Company, bool ReadOnly) {
  TCompanyInfoFrm dlg(nullptr);
  dlg.OkBtn1->SetEnabled(!ReadOnly);
  dlg.EdtCompany1->SetText(Company.CompanyName);
  dlg.EdtLawMan1->SetText(Company.Manager);
  dlg.EdtTel1->SetText(Company.Tel);
  dlg.EdtFax1->SetText(Company.Fax);
  dlg.EdtAddress1->SetText(Company.Address);
  dlg.edtZip1->SetText(Company.Zip);
  dlg.MemIntrol1->SetText(Company.Profile);
  while (dlg.ShowModal() == mrOk) {
    try {
      Company.CompanyName = dlg.EdtCompany1->Text();
      Company.Manager = dlg.EdtLawMan1->Text();
      Company.Tel = dlg.EdtTel1->Text();
      Company.Fax = dlg.EdtFax1->Text();
      Company.Address = dlg.EdtAddress1->Text();
      Company.Zip = dlg.edtZip1->Text();
      Company.Profile = dlg.MemIntrol1->Text();
      Company.Save();
      return;
    } catch (const Exception& e) {
      ShowInfo(e.Message());
      Company.Load();  // what is in memory goes back to what the table holds
    }
  }
}

void EditCompanyInfo() {
  AppOperator->CheckRight(10000, true);
  EditCompany(*AppCompany, false);
}
