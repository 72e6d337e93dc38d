#include "app/lists/zrRep.h"

#include <cstring>

#include "app/data/Database.h"
#include "app/shell/Operators.h"
#include "app/shell/Settings.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Forms.h"
#include "report/designer/frxDesgn.h"

TRAVEL_IMPLEMENT_CLASS(TRep, TObject)
#include "report/export/frxBarcode.h"
#include "report/export/frxExportImage.h"
#include "report/export/frxExportPDF.h"
#include "report/export/frxExportRTF.h"
#include "report/export/frxExportXLS.h"
#include "report/model/frxClass.h"
#include "report/model/frxDBSet.h"

namespace {
const char* const TemplateFilter = "Fr3文件|*.Fr3|所有文件|*.*";

// A change of the templates (new, renamed, deleted) runs in a write transaction on table
// report, so that two operators adding at once never take the same Id. When the answer to
// its COMMIT never came, Look tells on a new session whether the change is there: found, it
// is done and nothing is raised, so that nobody makes it twice; not there, the connection
// is told lost and the operator repeats it; not found out (the server still away), the
// notice says to look at the templates before repeating it.
template <class W, class L>
void ChangeTemplates(W Work, L Look) {
  try {
    AppDatabase->InWriteTrans("report", [&] {
      Work();
      return true;
    });
  } catch (const EDatabaseCommitUnknown&) {
    switch (AppDatabase->CheckLostCommit("report", Look)) {
      case TDatabase::ccStored: return;
      case TDatabase::ccNotStored: throw EDatabaseConnectionLost(ConnectionLostText);
      case TDatabase::ccUnknown: break;
    }
    throw;
  }
}

int TemplateRows(const String& Sql, const std::vector<TDBParameter>& Params) {
  AppRecordSet->Open(Sql, Params);
  const int rows = AppRecordSet->DataSet()->Fields()[0]->AsInteger();
  AppRecordSet->DataSet()->Close();
  return rows;
}

// The designer must not open behind a window that stays on top: such windows are made
// normal while it runs and put back afterwards, also when it fails.
class TTopMostsNormalized {
public:
  TTopMostsNormalized() {
    for (int i = 0; i < Screen->CustomFormCount(); ++i) {
      TCustomForm* form = Screen->CustomForms(i);
      if (form->FormStyle() == fsStayOnTop) FForms.emplace_back(form);
    }
    for (TObjectRef& r : FForms) static_cast<TCustomForm*>(r.Get())->SetFormStyle(fsNormal);
  }
  ~TTopMostsNormalized() {
    for (TObjectRef& r : FForms)
      if (r) static_cast<TCustomForm*>(r.Get())->SetFormStyle(fsStayOnTop);
  }
  TTopMostsNormalized(const TTopMostsNormalized&) = delete;
  TTopMostsNormalized& operator=(const TTopMostsNormalized&) = delete;

private:
  std::vector<TObjectRef> FForms;
};
}  // namespace

TRep::TRep() {
  FReport = std::make_unique<TfrxReport>(nullptr);
  // Templates live in table `report`, not in files: the designer's plain save writes the
  // template's row, and a new report from the designer would lose the template's id.
  FDesigner = std::make_unique<TfrxDesigner>(FReport.get());
  FDesigner->OnLoadReport = [this](TfrxReport* Report) { return DesignerLoadReport(Report); };
  FDesigner->OnSaveReport = [this](TfrxReport* Report, bool SaveAs) { return DesignerSaveReport(Report, SaveAs); };
  FDesigner->Restrictions = TfrxDesignerRestrictions{drDontCreateReport};
  FReport->OnGetValue = [this](const String& VarName, Variant& Value) { ReportGetValue(VarName, Value); };
  FReport->PreviewOptions()->Buttons.Exclude(pbEdit);
  FXLSExport = std::make_unique<TfrxXLSExport>(nullptr);
  FJPEGExport = std::make_unique<TfrxJPEGExport>(nullptr);
  FRTFExport = std::make_unique<TfrxRTFExport>(nullptr);
  FPDFExport = std::make_unique<TfrxPDFExport>(nullptr);
  FUserDataSet = std::make_unique<TfrxUserDataSet>(nullptr);
  FUserDataSet->SetUserName("u");
  FUserDataSet->OnGetValue = [this](const String& VarName, Variant& Value) { UserGetValue(VarName, Value); };
  FBarCodeObject = std::make_unique<TfrxBarCodeObject>(nullptr);
}

TRep::~TRep() {
  ClearDataSets();
  FDesigner.reset();
  FReport.reset();
  FXLSExport.reset();
  FJPEGExport.reset();
  FRTFExport.reset();
  FPDFExport.reset();
  FUserDataSet.reset();
  FBarCodeObject.reset();
}

int TRep::IndexOfVariable(const String& Name) const {
  TStrings* names = FUserDataSet->Fields();
  for (int i = 0; i < names->Count(); ++i)
    if (SameText(names->Strings(i), Name)) return i;
  return -1;
}

void TRep::AddVariable(const String& Name, const String& Value) {
  if (Name.empty()) return;
  FValues.push_back(Value.empty() ? String(" ") : Value);
  FUserDataSet->Fields()->Add(Name);
}

void TRep::ReportGetValue(const String& VarName, Variant& Value) {
  int i = IndexOfVariable(VarName);
  if (i >= 0 && i < static_cast<int>(FValues.size())) Value = Variant(FValues[i]);
}

void TRep::UserGetValue(const String& VarName, Variant& Value) {
  int i = IndexOfVariable(VarName);
  Value = i >= 0 && i < static_cast<int>(FValues.size()) ? Variant(FValues[i]) : Variant(VarName);
}

namespace {
// A report data set that walks its records in a given order (the rows as a list shows
// them) instead of the data set's own.
class TOrderedDBDataset : public TfrxDBDataset {
public:
  explicit TOrderedDBDataset(std::vector<int> Order) : TfrxDBDataset(nullptr), FOrder(std::move(Order)) {}
  void First() override {
    TfrxDBDataset::First();
    FAt = 0;
    Place();
  }
  void Next() override {
    TfrxDBDataset::Next();
    ++FAt;
    Place();
  }
  void Prior() override {
    TfrxDBDataset::Prior();
    if (FAt > 0) --FAt;
    Place();
  }
  bool Eof() override { return FAt >= FOrder.size() || TfrxDBDataset::Eof(); }

private:
  void Place() {
    if (FAt < FOrder.size()) DataSet()->SetRecNo(FOrder[FAt]);
  }
  std::vector<int> FOrder;
  std::size_t FAt = 0;
};
}  // namespace

void TRep::AddDataSet(const String& Name, TDataSet* DataSet, const TRecordOrder& Order) {
  TfrxDBDataset* ds = Order ? new TOrderedDBDataset(*Order) : new TfrxDBDataset(nullptr);
  ds->SetName(Name);
  ds->SetUserName(Name);
  ds->SetDataSet(DataSet);
  FReport->DataSets()->Add(ds);
  FDataSets.push_back(ds);
}

void TRep::AddDataSets(const std::vector<TDataSet*>& DataSets, const TRecordOrder& FirstOrder) {
  for (std::size_t i = 0; i < DataSets.size(); ++i)
    AddDataSet("d" + std::to_string(i), DataSets[i], i == 0 ? FirstOrder : std::nullopt);
}

void TRep::ClearDataSets() {
  while (!FDataSets.empty()) {
    delete FDataSets.back();
    FDataSets.pop_back();
  }
}

void TRep::LoadTemplate(int Id) {
  FReport->Clear();
  AppRecordSet->Open("select * from report where Id=:Id", {DBParam("Id", Id)});
  TDataSet* ds = AppRecordSet->DataSet();
  TMemoryStream stream;
  if (!ds->IsEmpty())
    if (auto* blob = dynamic_cast<TBlobField*>(ds->FieldByName("Fr3File"))) blob->SaveToStream(&stream);
  ds->Close();
  if (stream.Size() > 0) {
    stream.SetPosition(0);
    FReport->LoadFromStream(&stream);
  }
  FReport->SetTag(Id);
}

// The row is looked up and written in one write transaction, so that a template deleted or
// made by another operator meanwhile is neither lost nor doubled. When the COMMIT went
// unanswered, the stored definition is read back and compared byte for byte with the one
// written: the same, the save landed; otherwise it did not, and the operator is told.
void TRep::SaveTemplate() {
  TMemoryStream stream;
  FReport->SaveToStream(&stream, true, false);
  stream.SetPosition(0);
  const int id = FReport->Tag();
  ChangeTemplates(
      [&] {
        const bool exists = TemplateRows("select count(*) from report where Id=:Id", {DBParam("Id", id)}) > 0;
        AppDatabase->Execute(exists ? "update report set Fr3File=:Fr3File where Id=:Id"
                                    : "insert into report (Fr3File,Id)values(:Fr3File,:Id)",
                             {DBParam("Id", id)}, {TxDBParameter{"Fr3File", &stream}});
      },
      [&] {
        AppRecordSet->Open("select Fr3File from report where Id=:Id", {DBParam("Id", id)});
        TDataSet* ds = AppRecordSet->DataSet();
        const bool found = !ds->IsEmpty();
        TMemoryStream stored;
        if (found)
          if (auto* blob = dynamic_cast<TBlobField*>(ds->Fields()[0])) blob->SaveToStream(&stored);
        ds->Close();
        return found && stored.Size() == stream.Size() &&
               (stream.Size() == 0 ||
                std::memcmp(stored.Memory(), stream.Memory(), static_cast<std::size_t>(stream.Size())) == 0);
      });
}

int TRep::NewReport(const String& Title, int GroupId) {
  int id = 0;
  ChangeTemplates(
      [&] {
        AppRecordSet->Open("select top 1 Id from report order by Id desc");
        TDataSet* ds = AppRecordSet->DataSet();
        id = (ds->IsEmpty() ? 0 : ds->Fields()[0]->AsInteger()) + 1;
        ds->Close();
        AppDatabase->Execute("insert into report(Id,GrpId,Title)values(:Id,:GroupId,:Title)",
                             {DBParam("Id", id), DBParam("GroupId", GroupId), DBParam("Title", Title)});
      },
      [&] {
        return TemplateRows("select count(*) from report where Id=:Id and GrpId=:GroupId and Title=:Title",
                            {DBParam("Id", id), DBParam("GroupId", GroupId), DBParam("Title", Title)}) == 1;
      });
  return id;
}

void TRep::DeleteReport(int Id) {
  ChangeTemplates([&] { AppDatabase->Execute("delete from report where Id=:Id", {DBParam("Id", Id)}); },
                  [&] { return TemplateRows("select count(*) from report where Id=:Id", {DBParam("Id", Id)}) == 0; });
}

void TRep::RenameReport(int Id, const String& Title) {
  const std::vector<TDBParameter> params = {DBParam("Title", Title), DBParam("Id", Id)};
  ChangeTemplates([&] { AppDatabase->Execute("update report set Title=:Title where Id=:Id", params); },
                  [&] { return TemplateRows("select count(*) from report where Id=:Id and Title=:Title", params) == 1; });
}

void TRep::Preview(int Id) {
  LoadTemplate(Id);
  FReport->ShowReport(true);
}

void TRep::Design(int Id) {
  LoadTemplate(Id);
  TTopMostsNormalized normal;
  FReport->DesignReport();
}

bool TRep::DesignerLoadReport(TfrxReport* Report) {
  int id = Report->Tag();
  TOpenDialog dialog(nullptr);
  dialog.SetFilter(TemplateFilter);
  if (!dialog.Execute()) return false;
  Report->LoadFromFile(dialog.FileName());
  Report->SetTag(id);
  return true;
}

bool TRep::DesignerSaveReport(TfrxReport* Report, bool SaveAs) {
  if (SaveAs) {
    TSaveDialog dialog(nullptr);
    dialog.SetFilter(TemplateFilter);
    dialog.SetDefaultExt("fr3");
    if (dialog.Execute()) Report->SaveToFile(dialog.FileName());
    return true;
  }
  SaveTemplate();
  return true;
}

TRAVEL_IMPLEMENT_CLASS(TProjRep, TRep)

TProjRep::TProjRep() {
  AddVariable("u_Company", AppCompany != nullptr ? AppCompany->CompanyName : String());
  AddVariable("u_Tel", AppCompany != nullptr ? AppCompany->Tel : String());
  AddVariable("u_Fax", AppCompany != nullptr ? AppCompany->Fax : String());
  AddVariable("u_Address", AppCompany != nullptr ? AppCompany->Address : String());
  AddVariable("u_Zip", AppCompany != nullptr ? AppCompany->Zip : String());
  AddVariable("u_Operator", AppOperator != nullptr ? AppOperator->LoginId : String());
}

TRAVEL_IMPLEMENT_CLASS(TRepSet, TRecordSet)

// The template list's two fields, reached by name; the set makes them, nobody replaces them.
TRAVEL_PUBLISHED(TRepSet) {
  P.Property("IdField", &TRepSet::IdField);
  P.Property("TitleField", &TRepSet::TitleField);
}

TRepSet::TRepSet(TComponent* AOwner) : TRecordSet(AOwner) {
  FIdField = AddField(TIntegerField::StaticClass(), "Id", 0, true, "Id");
  FTitleField = AddField(TWideStringField::StaticClass(), "Title", 100, true, "标题");
}

int TRepSet::Query(int GroupId) {
  return Open("select Id,Title from report where GrpId=:GroupId order by Title", {DBParam("GroupId", GroupId)});
}
