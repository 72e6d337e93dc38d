/*
 * Shows the company profile in a dialog and writes the edited values back to the TCompany it came
 * from. The form's published properties read and write the controls directly, so it holds no
 * second copy of the values. TCompany::Edit drives the exchange: it loads the profile, fills the
 * controls, keeps a snapshot of what was shown, and on OK passes that snapshot to Save. A failed
 * save brings the same dialog back.
 */
#include "app/shell/CompanyInfo.h"

#include "app/data/Notices.h"
#include "app/data/TableSet.h"
#include "app/shell/Operators.h"
#include "app/shell/Settings.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TCompanyInfoFrm, TADlgFrm)

// Views of the controls' texts: the controls are what a stored form keeps.
TRAVEL_PUBLISHED(TCompanyInfoFrm) {
  using F = TCompanyInfoFrm;
  P.Property("CompanyName", &F::CompanyName, &F::SetCompanyName).Stored(false);
  P.Property("Lawman", &F::Lawman, &F::SetLawman).Stored(false);
  P.Property("Tel", &F::Tel, &F::SetTel).Stored(false);
  P.Property("Fax", &F::Fax, &F::SetFax).Stored(false);
  P.Property("Address", &F::Address, &F::SetAddress).Stored(false);
  P.Property("Zip", &F::Zip, &F::SetZip).Stored(false);
  P.Property("Profile", &F::Profile, &F::SetProfile).Stored(false);
}

TCompanyInfoFrm::TCompanyInfoFrm(TComponent* AOwner) : TADlgFrm(AOwner) {
  SetName("CompanyInfoFrm");
  SetCaption("公司信息");
  SetFormClientSize(this, 602, 432);
  // Edit is a reference to the form's own pointer member, so the assignment in the loop below sets
  // EdtCompany1 and the others, not a copy in the table.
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
  // Six fields 30 apart starting at 20 leave y at 200 here.
  MemIntrol1 = new TMemo(this);
  PlaceLabelled(MemIntrol1, this, "MemIntrol1", "公司简介", 40, 120, y, 440);
  // With y at 200 the height is 432 - 48 - 200 - 12 = 172, so the memo ends at 372, 60 pixels
  // above the bottom of the client area. The 432 must match the height given to SetFormClientSize.
  MemIntrol1->SetHeight(432 - 48 - y - 12);
  MemIntrol1->SetScrollBars(ssVertical);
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

namespace {

// Used for the first display and again after a reload, when it replaces whatever had been typed.
void ShowCompany(TCompanyInfoFrm& Dlg, const TCompany& Company) {
  Dlg.SetCompanyName(Company.CompanyName);
  Dlg.SetLawman(Company.Manager);
  Dlg.SetTel(Company.Tel);
  Dlg.SetFax(Company.Fax);
  Dlg.SetAddress(Company.Address);
  Dlg.SetZip(Company.Zip);
  Dlg.SetProfile(Company.Profile);
}

}  // namespace

void TCompany::Edit(bool ReadOnly) {
  TCompany& Company = *this;
  TCompanyInfoFrm dlg(nullptr);
  // Read-only turns off the OK button; the loop below saves only after an mrOk result.
  dlg.OkBtn1->SetEnabled(!ReadOnly);
  // The profile as stored now, not as it was when the program started: another operator
  // may have saved it since.
  Company.Load();
  ShowCompany(dlg, Company);
  // The profile as the dialog shows it: a save does not overwrite what another operator
  // stored since.
  TCompany shown;
  shown.Assign(Company);
  // The same dialog object is shown on each pass, so the text typed before a failed save is still
  // in the controls.
  while (dlg.ShowModal() == mrOk) {
    try {
      // The input goes into the object before Save has succeeded, which is why both handlers load
      // the stored profile again.
      Company.CompanyName = dlg.CompanyName();
      Company.Manager = dlg.Lawman();
      Company.Tel = dlg.Tel();
      Company.Fax = dlg.Fax();
      Company.Address = dlg.Address();
      Company.Zip = dlg.Zip();
      Company.Profile = dlg.Profile();
      Company.Save(&shown);
      return;
    } catch (const ERecordChanged& e) {
      // The other operator's profile stays; the dialog shows it on request, else keeps
      // the input.
      Company.Load();
      if (OfferReload(e.Message())) {
        // Only an accepted reload moves the snapshot forward. If the user declines, the next OK
        // passes Save the earlier snapshot again, together with the input that was kept.
        ShowCompany(dlg, Company);
        shown.Assign(Company);
      }
    } catch (const Exception& e) {
      ShowInfo(e.Message());
      Company.Load();  // what is in memory goes back to what the table holds
    }
  }
}

void EditCompanyInfo() {
  AppOperator->CheckRight(10000, true);
  AppCompany->Edit(false);
}
