// Printing through report templates kept in table `report`: TRep holds one report with
// the export filters, hands the caller's data sets to the templates as d0, d1, … and the
// named texts as the user data set "u"; TProjRep fills those texts with the agency's
// profile and the operator; TRepSet lists the templates of one report group.
#pragma once

#include <memory>
#include <vector>

#include "app/data/DataSets.h"
#include "app/data/RecordOrder.h"

class TfrxReport;
class TfrxDataSet;
class TfrxUserDataSet;
class TfrxXLSExport;
class TfrxJPEGExport;
class TfrxRTFExport;
class TfrxPDFExport;
class TfrxBarCodeObject;
class TfrxDesigner;

class TRep : public TObject {
  TRAVEL_CLASS(TRep, TObject)
public:
  TRep();
  ~TRep() override;
  TRep(const TRep&) = delete;
  TRep& operator=(const TRep&) = delete;

  TfrxReport* Report() const { return FReport.get(); }
  TfrxDesigner* Designer() const { return FDesigner.get(); }
  TfrxUserDataSet* UserDataSet() const { return FUserDataSet.get(); }
  const std::vector<TfrxDataSet*>& ReportDataSets() const { return FDataSets; }

  // An empty name is ignored; an empty value is kept as one blank.
  void AddVariable(const String& Name, const String& Value);
  // With an order the templates walk the records in it (the rows as a list shows them)
  // instead of the data set's own order.
  void AddDataSet(const String& Name, TDataSet* DataSet, const TRecordOrder& Order = std::nullopt);
  // "d0", "d1", … in the order given; d0 walks its records in FirstOrder where one is given.
  void AddDataSets(const std::vector<TDataSet*>& DataSets, const TRecordOrder& FirstOrder = std::nullopt);
  void ClearDataSets();

  // The template's definition into the report (a template never designed leaves it
  // empty); the report's Tag holds the template's id afterwards.
  void LoadTemplate(int Id);
  // The report's definition into the row of its Tag (the row is made when missing).
  void SaveTemplate();
  // Answers the new template's id.
  int NewReport(const String& Title, int GroupId);
  void DeleteReport(int Id);
  void RenameReport(int Id, const String& Title);

  virtual void Preview(int Id);
  virtual void Design(int Id);

  // The designer's open and save commands: a definition file chosen by the user, kept
  // under the template's id; the plain save writes the template's row.
  bool DesignerLoadReport(TfrxReport* Report);
  bool DesignerSaveReport(TfrxReport* Report, bool SaveAs);

  // The report's lookup: a variable's text for its name (case ignored), else unchanged.
  void ReportGetValue(const String& VarName, Variant& Value);
  // The user data set's lookup: a variable's text, else the name itself.
  void UserGetValue(const String& VarName, Variant& Value);

private:
  int IndexOfVariable(const String& Name) const;

  std::vector<String> FValues;
  std::vector<TfrxDataSet*> FDataSets;  // owned
  std::unique_ptr<TfrxUserDataSet> FUserDataSet;
  std::unique_ptr<TfrxReport> FReport;
  // Owned by the report as its component and freed before it: the designer's open and
  // save commands reach the template's row through it.
  std::unique_ptr<TfrxDesigner> FDesigner;
  std::unique_ptr<TfrxXLSExport> FXLSExport;
  std::unique_ptr<TfrxJPEGExport> FJPEGExport;
  std::unique_ptr<TfrxRTFExport> FRTFExport;
  std::unique_ptr<TfrxPDFExport> FPDFExport;
  std::unique_ptr<TfrxBarCodeObject> FBarCodeObject;
};

// The program's print object: u_Company, u_Tel, u_Fax, u_Address, u_Zip and u_Operator.
class TProjRep : public TRep {
  TRAVEL_CLASS(TProjRep, TRep)
public:
  TProjRep();
};

class TRepSet : public TRecordSet {
  TRAVEL_CLASS(TRepSet, TRecordSet)
public:
  explicit TRepSet(TComponent* AOwner = nullptr);
  TField* IdField() const { return FIdField; }
  TField* TitleField() const { return FTitleField; }
  // The templates of the group by title; the row count.
  int Query(int GroupId);

private:
  TField* FIdField;
  TField* FTitleField;
};
