// The wrappers through which the application uses data sets: TQuerySet (the base of every
// business table class), TRecordSet (system tables and the shared scratch set) and
// TZrClientDataSet / TCustomWhere (the one-row search criteria of a list window).
// Their rows are a client-side cache: nothing is written back from them; every change is
// an explicit statement through AppDatabase.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/data/Database.h"
#include "platform/db/ADODB.h"

// Told with a save that the database holds but the list could not show.
inline constexpr const char* ListBehindText = "列表暂时无法显示刚才保存的内容, 请在列表中点\"刷新\".";

class TQuerySet : public TObject {
public:
  TQuerySet();
  ~TQuerySet() override;

  TADOQuery* Query() const { return FQuery.get(); }
  // The list window's report group of the table (0 when made).
  int ReportGroup() const { return FReportGroup; }
  void SetReportGroup(int v) { FReportGroup = v; }

  // Runs the statement with the parameters and answers the record count. A failing
  // statement is shown with its text ("SQL语句错误,原文如下:") and the silent EAbort stops
  // the caller without a second report; an open query keeps the rows it held, a closed
  // one stays closed. A lost connection and a statement the server cancelled are raised in
  // the operator's words instead.
  int Open(const String& SQL, const std::vector<TDBParameter>& Params = {});
  // A persistent field of the query: name, display label, display width 75, visibility,
  // and the size when size is 0 or more (-1 keeps the class's).
  TField* AddField(TClass FieldClass, const String& FieldName, int Size, bool Visible, const String& DisplayLabel);
  // Re-opens the query (controls disabled meanwhile) and, with a key field, returns to the
  // row with the key's value from before. A query that a failed search left closed runs
  // that search's statement.
  void Refresh(TField* KeyField = nullptr);
  void PostEdits();
  void CancelEdits();
  void PostRecord();

  // After a change the database has committed, Show brings the cached rows in line with
  // it (edits, appends or deletes the row). Nothing is raised from here, since the change
  // is done: when the query is closed or Show fails, the cached row stays as it was and
  // the rows are Behind the database until a search or a refresh reads them again.
  void FollowCommitted(const std::function<void()>& Show);
  bool Behind() const { return FBehind; }

private:
  int FReportGroup = 0;
  bool FBehind = false;
  std::unique_ptr<TADOQuery> FQuery;
};

class TRecordSet : public TComponent {
  TRAVEL_CLASS(TRecordSet, TComponent)
public:
  // A record set never belongs to an owner: the owner given is ignored.
  explicit TRecordSet(TComponent* AOwner = nullptr);
  ~TRecordSet() override;

  TADODataSet* DataSet() const { return FDataSet.get(); }
  String SqlText() const { return FDataSet->CommandText(); }

  // As TQuerySet::Open. Run again with the statement it holds open (a search repeated, with
  // other parameters), the set keeps its rows when the statement fails; another statement
  // replaces them, and its failure leaves the set closed.
  int Open(const String& SQL, const std::vector<TDBParameter>& Params = {});
  TField* AddField(TClass FieldClass, const String& FieldName, int Size, bool Visible, const String& DisplayLabel);
  // The field's text of every row joined by the separator (the cursor ends after the last
  // row); empty for a closed or empty set.
  String JoinValues(TField* Field, const String& Separator);
  virtual void DeleteCurrent();
  virtual void DeleteAll();

private:
  std::unique_ptr<TADODataSet> FDataSet;
};

class TZrClientDataSet : public TComponent {
  TRAVEL_CLASS(TZrClientDataSet, TComponent)
public:
  explicit TZrClientDataSet(TComponent* AOwner = nullptr);
  ~TZrClientDataSet() override;

  TADODataSet* DataSet() const { return FDataSet.get(); }
  TField* AddField(TClass FieldClass, const String& FieldName, bool Visible, const String& DisplayLabel);
  // A field definition (not required) and its field; sizes above 20 set the field's size,
  // at most 140.
  TField* AddFieldDef(TClass FieldClass, const String& FieldName, const String& DisplayLabel, TFieldType DataType,
                      bool Visible, int Size);

private:
  std::unique_ptr<TADODataSet> FDataSet;
};

class TCustomWhere : public TZrClientDataSet {
  TRAVEL_CLASS(TCustomWhere, TZrClientDataSet)
public:
  using TZrClientDataSet::TZrClientDataSet;
  // Drops the typed criteria and starts a fresh empty row.
  virtual void Clear();
  // Pushes what the search panel's controls hold into the row, without posting.
  void PostEdits();
};
