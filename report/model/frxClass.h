// The report document and everything its object tree stands on: the component base of
// every report object, the printable and dialog bases, frames, the option objects, the
// data-set list, styles, data sets and TfrxReport itself.
//
// Geometry is in report pixels (96 per inch) as double; two coordinates are equal within
// 0.0001 (frxFloatDiffers).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

class TFont;
class TBitmap;
class TPicture;
class TCanvas;
class TStream;
class TStrings;
class TStringList;
class TList;
class TfrxReport;
class TfrxPage;
class TfrxDataSet;
class TfrxXMLSerializer;
class TfrxPropDataWriter;
class TfrxPropDataReader;
class TfrxVariables;
class TfrxExpressionCache;
class TfrxXMLItem;
class TfsScript;
class TfsCustomVariable;
class TCustomIniFile;
class TfrxEngine;
class TfrxPreviewPages;
class TfrxCustomPreviewPages;
class TfrxOutline;
class TfrxReportPage;
class TfrxBand;
class TfrxCustomExportFilter;
class TfrxDrawText;
class TfrxCustomPreview;
class TfrxCustomDesigner;
class TTimer;
class TfrxProgress;
class TfrxView;

// clNone (0x1FFFFFFF, no colour) comes with the colour constants.

// The type of the properties that name a script procedure run on an event (OnBeforePrint
// ...): a String; the object inspector lists them apart from the other properties.
PTypeInfo TypeInfoTfrxNotifyEvent();

enum TfrxRestriction { rfDontModify, rfDontSize, rfDontMove, rfDontDelete };
using TfrxRestrictions = TSet<TfrxRestriction, 4>;
TRAVEL_DECLARE_TYPEINFO(TfrxRestriction);
TRAVEL_DECLARE_TYPEINFO(TfrxRestrictions);

// The base of every report object: the parent/child tree, names unique within a report,
// bounds, the inherited font, streaming and differences from a template.
//
// The component owner of an object created with a report object as owner is that
// object's report; the given owner becomes its Parent. The report thus owns all objects
// for naming and freeing, while Parent/Objects form the visual tree.
class TfrxComponent : public TComponent {
  TRAVEL_CLASS(TfrxComponent, TComponent)
public:
  explicit TfrxComponent(TComponent* AOwner);
  ~TfrxComponent() override;
  // Creates an object of the class in design state: the position setters then obey
  // Restrictions.
  static TfrxComponent* CreateForDesign(TClass Class, TComponent* AOwner);

  // Saves this object to XML and reads it back (children are not copied).
  void Assign(TPersistent* Source) override;
  // Replaces the children by copies of the source's subtree.
  void CopyTreeFrom(TfrxComponent* Source);

  const std::vector<TfrxComponent*>& Objects() const { return FObjects; }
  // All descendants, depth-first pre-order; the object itself is not in it.
  std::vector<TfrxComponent*> AllObjects() const;
  TfrxComponent* Parent() const { return FParent; }
  virtual void SetParent(TfrxComponent* AParent);
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FParent != nullptr; }

  double Left() const { return FLeft; }
  double Top() const { return FTop; }
  double Width() const { return FWidth; }
  double Height() const { return FHeight; }
  virtual void SetLeft(double Value);
  virtual void SetTop(double Value);
  virtual void SetWidth(double Value);
  virtual void SetHeight(double Value);
  void SetBounds(double ALeft, double ATop, double AWidth, double AHeight);
  double AbsLeft() const;
  double AbsTop() const;

  TFont* Font() const { return FFont.get(); }
  virtual void SetFont(TFont* Value);
  bool ParentFont() const { return FParentFont; }
  virtual void SetParentFont(bool Value);
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  TfrxRestrictions Restrictions() const { return FRestrictions; }
  void SetRestrictions(TfrxRestrictions Value) { FRestrictions = Value; }
  bool IsDesigning() const { return FDesigning; }
  // Puts the object and everything on it into (or out of) design state, in which the
  // setters of position and size respect its restrictions; the designer does this for
  // every page it shows.
  void SetDesigning(bool Value);
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsWriting() const { return ComponentState().Contains(csWriting); }

  // Fails with "prDupl" when another object of the same report has the name.
  void SetName(const String& NewName) override;
  // BaseName + the smallest number from 1 that no object of the report uses.
  void CreateUniqueName();
  String BaseName() const;
  // The first descendant of that name (ASCII case ignored); null when none.
  TfrxComponent* FindObject(const String& AName) const;
  TfrxPage* Page() const;
  TfrxReport* Report() const;

  virtual void NotifyFontChange();
  virtual void ApplyChildAlign();
  virtual void BeforeStartReport() {}
  // Frees all children.
  virtual void Clear();
  // Reads the object and its children from an XML stream; keeps its own name. Unknown
  // classes and bad values go to the report's error list.
  virtual void LoadFromStream(TStream* Stream);
  virtual void SaveToStream(TStream* Stream, bool SaveChildren = true, bool SaveDefaultValues = false);
  // As LoadFromStream, from an element already read.
  void LoadFromXMLItem(TfrxXMLItem* Item);
  // Attribute text of the differences from Template, for prepared objects.
  virtual String Diff(TfrxComponent* Template);
  // Every stored property, then the differences from Template when one is given.
  String AllDiff(TfrxComponent* Template);
  virtual String GetDescription();

  // The object's defined properties (not published; written into PropData).
  virtual void WriteDefinedProperties(TfrxPropDataWriter& Writer);
  // Reads one defined property; false for a name the object does not know.
  virtual bool ReadDefinedProperty(const String& Name, TfrxPropDataReader& Reader);

  // The lists scripts read as Objects and AllObjects: filled afresh on each read and kept
  // with the object, so that a script may hold the lists of several objects at once.
  TList* ScriptObjects();
  TList* ScriptAllObjects();

  // Run-time links of the prepared-pages store.
  const String& ShortName() const { return FShortName; }
  void SetShortName(const String& Value) { FShortName = Value; }
  TfrxComponent* SourceLink() const { return FSourceLink; }
  void SetSourceLink(TfrxComponent* Value) { FSourceLink = Value; }
  const String& TemplateText() const { return FTemplateText; }
  void SetTemplateText(const String& Value) { FTemplateText = Value; }

protected:
  void ChangeName(const String& NewName) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  double FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  double FSavedLeft = 0, FSavedTop = 0, FSavedWidth = 0, FSavedHeight = 0;
  // The stem of automatic names when a class wants its own ("Page" for printable pages);
  // empty: the stem comes from the class name.
  String FBaseName;

private:
  friend class TfrxReport;
  static void TrackLoose(TfrxComponent* Root, TfrxReport* Report, bool Enter);
  std::vector<TfrxComponent*> FObjects;  // owned
  TfrxComponent* FParent = nullptr;
  int FGroupIndex = 0;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  bool FDesigning = false;
  TfrxRestrictions FRestrictions;
  bool FVisible = true;
  String FShortName;
  TfrxComponent* FSourceLink = nullptr;
  String FTemplateText;
  std::unique_ptr<TList> FScriptObjects, FScriptAllObjects;
};

// Printable objects: script procedures around printing and the bounds kept between
// BeforePrint and AfterPrint.
class TfrxReportComponent : public TfrxComponent {
  TRAVEL_CLASS(TfrxReportComponent, TfrxComponent)
public:
  explicit TfrxReportComponent(TComponent* AOwner) : TfrxComponent(AOwner) {}
  // Paints the object: a report pixel (x, y) lands on
  // (Round(x * ScaleX + OffsetX), Round(y * ScaleY + OffsetY)).
  virtual void Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) = 0;
  virtual void BeforePrint();
  virtual void GetData() {}
  virtual void AfterPrint();
  virtual String GetContentText() { return String(); }

  const String& OnAfterData() const { return FOnAfterData; }
  void SetOnAfterData(const String& V) { FOnAfterData = V; }
  const String& OnAfterPrint() const { return FOnAfterPrint; }
  void SetOnAfterPrint(const String& V) { FOnAfterPrint = V; }
  const String& OnBeforePrint() const { return FOnBeforePrint; }
  void SetOnBeforePrint(const String& V) { FOnBeforePrint = V; }
  const String& OnPreviewClick() const { return FOnPreviewClick; }
  void SetOnPreviewClick(const String& V) { FOnPreviewClick = V; }

private:
  String FOnAfterData, FOnAfterPrint, FOnBeforePrint, FOnPreviewClick;
};

// Non-visual objects shown as 28 x 28 icons on dialog pages.
class TfrxDialogComponent : public TfrxReportComponent {
  TRAVEL_CLASS(TfrxDialogComponent, TfrxReportComponent)
public:
  explicit TfrxDialogComponent(TComponent* AOwner);
  ~TfrxDialogComponent() override;
  // A raised 28 x 28 button with the object's picture and its name under it.
  void Draw(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  // The 22 x 22 picture (button face at first; none for user data sets); ImageIndex, when
  // not -1, paints that picture of the object image list into it.
  TBitmap* Bitmap();
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  // "pLeft" and "pTop": the rounded design position, stored inside a report.
  void WriteDefinedProperties(TfrxPropDataWriter& Writer) override;
  bool ReadDefinedProperty(const String& Name, TfrxPropDataReader& Reader) override;

private:
  int FImageIndex = -1;
  std::unique_ptr<TBitmap> FBitmap;
  bool FBitmapMade = false;
};

// The base the page classes derive from.
class TfrxPage : public TfrxComponent {
  TRAVEL_CLASS(TfrxPage, TfrxComponent)
public:
  explicit TfrxPage(TComponent* AOwner) : TfrxComponent(AOwner) {}
};

enum TfrxFrameStyle { fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble };
enum TfrxFrameType { ftLeft, ftRight, ftTop, ftBottom };
using TfrxFrameTypes = TSet<TfrxFrameType, 4>;
TRAVEL_DECLARE_TYPEINFO(TfrxFrameStyle);
TRAVEL_DECLARE_TYPEINFO(TfrxFrameType);
TRAVEL_DECLARE_TYPEINFO(TfrxFrameTypes);

// The frame of a view or a style.
class TfrxFrame : public TPersistent {
  TRAVEL_CLASS(TfrxFrame, TPersistent)
public:
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { FColor = V; }
  bool DropShadow() const { return FDropShadow; }
  void SetDropShadow(bool V) { FDropShadow = V; }
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor V) { FShadowColor = V; }
  double ShadowWidth() const { return FShadowWidth; }
  void SetShadowWidth(double V) { FShadowWidth = V; }
  TfrxFrameStyle Style() const { return FStyle; }
  void SetStyle(TfrxFrameStyle V) { FStyle = V; }
  TfrxFrameTypes Typ() const { return FTyp; }
  void SetTyp(TfrxFrameTypes V) { FTyp = V; }
  double Width() const { return FWidth; }
  void SetWidth(double V) { FWidth = V; }

private:
  TColor FColor = 0;
  bool FDropShadow = false;
  TColor FShadowColor = 0;
  double FShadowWidth = 4;
  TfrxFrameStyle FStyle = fsSolid;
  TfrxFrameTypes FTyp;
  double FWidth = 1;
};

// --- options ---

class TfrxEngineOptions : public TPersistent {
  TRAVEL_CLASS(TfrxEngineOptions, TPersistent)
public:
  void Assign(TPersistent* Source) override;
  void Clear();
  bool ConvertNulls = true;
  bool DoublePass = false;
  int MaxMemSize = 10;
  bool PrintIfEmpty = true;
  bool SilentMode = false;
  String TempDir;
  bool UseFileCache = false;
};

enum TfrxPrintPages { ppAll, ppOdd, ppEven };
TRAVEL_DECLARE_TYPEINFO(TfrxPrintPages);

class TfrxPrintOptions : public TPersistent {
  TRAVEL_CLASS(TfrxPrintOptions, TPersistent)
public:
  TfrxPrintOptions();
  void Assign(TPersistent* Source) override;
  void Clear();
  int Copies = 1;
  bool Collate = true;
  String PageNumbers;
  String Printer;
  TfrxPrintPages PrintPages = ppAll;
  bool ShowDialog = true;
};

enum TfrxPreviewButton {
  pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbTools, pbEdit, pbNavigator
};
using TfrxPreviewButtons = TSet<TfrxPreviewButton, 11>;
enum TfrxZoomMode { zmDefault, zmWholePage, zmPageWidth, zmManyPages };
TRAVEL_DECLARE_TYPEINFO(TfrxPreviewButton);
TRAVEL_DECLARE_TYPEINFO(TfrxPreviewButtons);
TRAVEL_DECLARE_TYPEINFO(TfrxZoomMode);

class TfrxPreviewOptions : public TPersistent {
  TRAVEL_CLASS(TfrxPreviewOptions, TPersistent)
public:
  TfrxPreviewOptions();
  void Assign(TPersistent* Source) override;
  void Clear();
  bool AllowEdit = true;
  TfrxPreviewButtons Buttons;
  bool DoubleBuffered = true;
  bool Maximized = true;
  bool MDIChild = false;
  bool Modal = true;
  bool OutlineVisible = false;
  int OutlineWidth = 120;
  bool ShowCaptions = false;
  double Zoom = 1.0;
  TfrxZoomMode ZoomMode = zmDefault;
};

class TfrxReportOptions : public TPersistent {
  TRAVEL_CLASS(TfrxReportOptions, TPersistent)
public:
  TfrxReportOptions();
  ~TfrxReportOptions() override;
  void Assign(TPersistent* Source) override;
  void Clear();
  // True with no password; otherwise asks for it and compares exactly.
  bool AskPassword();
  String Author;
  bool Compressed = false;
  TDateTime CreateDate = 0;
  TStrings* Description() const;
  void SetDescription(TStrings* Value);
  String InitString;
  String Name;
  TDateTime LastChange = 0;
  String Password;
  // The report's picture, stored as its own PropData.
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  String VersionBuild, VersionMajor, VersionMinor, VersionRelease;

private:
  std::unique_ptr<TStringList> FDescription;
  std::unique_ptr<TPicture> FPicture;
};

// --- data-set list ---

class TfrxDataSetItem : public TCollectionItem {
  TRAVEL_CLASS(TfrxDataSetItem, TCollectionItem)
public:
  explicit TfrxDataSetItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
  TfrxDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TfrxDataSet* Value);
  // The data set's current user name when one is set, else the stored name.
  String DataSetName() const;
  void SetDataSetName(const String& Value);

private:
  TfrxDataSet* FDataSet = nullptr;
  String FDataSetName;
};

class TfrxReportDataSets : public TCollection {
  TRAVEL_CLASS(TfrxReportDataSets, TCollection)
public:
  explicit TfrxReportDataSets(TfrxReport* AReport);
  TfrxReport* Report() const { return FReport; }
  TPersistent* GetOwner() override;
  void Add(TfrxDataSet* ds);
  TfrxDataSetItem* Items(int Index) const { return static_cast<TfrxDataSetItem*>(TCollection::Items(Index)); }
  TfrxDataSetItem* Find(TfrxDataSet* ds) const;
  TfrxDataSetItem* Find(const String& Name) const;
  void BeginUseAll();
  void EndUseAll();

private:
  TfrxReport* FReport;
};

// --- styles ---

class TfrxStyleItem : public TCollectionItem {
  TRAVEL_CLASS(TfrxStyleItem, TCollectionItem)
public:
  explicit TfrxStyleItem(TCollection* ACollection);
  ~TfrxStyleItem() override;
  void Assign(TPersistent* Source) override;
  const String& Name() const { return FName; }
  // "Duplicate name" when another item of the collection has it (case ignored).
  void SetName(const String& Value);
  void CreateUniqueName();
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TfrxFrame* Frame() const { return FFrame.get(); }
  void SetFrame(TfrxFrame* Value);

private:
  String FName;
  TColor FColor = clNone;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TfrxFrame> FFrame;
};


class TfrxStyles : public TCollection {
  TRAVEL_CLASS(TfrxStyles, TCollection)
public:
  explicit TfrxStyles(TfrxReport* AReport = nullptr);
  TfrxStyleItem* Add() { return static_cast<TfrxStyleItem*>(TCollection::Add()); }
  TfrxStyleItem* Items(int Index) const { return static_cast<TfrxStyleItem*>(TCollection::Items(Index)); }
  TfrxStyleItem* Find(const String& AName) const;
  void GetNames(TStrings* List) const;
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TfrxReport* Report() const { return FReport; }
  // Re-applies every memo view's style of the report.
  void Apply();
  void LoadFromXML(TfrxXMLItem* Item);
  void SaveToXML(TfrxXMLItem* Item);
  void LoadFromFile(const String& FileName);
  void LoadFromStream(TStream* Stream);
  void SaveToFile(const String& FileName);
  void SaveToStream(TStream* Stream);

private:
  TfrxReport* FReport;
  String FName;
};

class TfrxStyleSheet {
public:
  TfrxStyleSheet() = default;
  void Clear() { FItems.clear(); }
  void Delete(int Index);
  TfrxStyles* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError "List index out of bounds (%d)", as Delete does.
  TfrxStyles* Items(int Index) const;
  TfrxStyles* Find(const String& AName) const;
  void GetNames(TStrings* List) const;
  void LoadFromStream(TStream* Stream);

private:
  std::vector<std::unique_ptr<TfrxStyles>> FItems;
};

// --- data sets ---

enum TfrxRangeBegin { rbFirst, rbCurrent };
enum TfrxRangeEnd { reLast, reCurrent, reCount };
enum TfrxFieldType { fftNumeric, fftString, fftBoolean };
TRAVEL_DECLARE_TYPEINFO(TfrxRangeBegin);
TRAVEL_DECLARE_TYPEINFO(TfrxRangeEnd);
using TfrxCheckEOFEvent = std::function<void(TObject* Sender, bool& Eof)>;
using TfrxGetValueEvent = std::function<void(const String& VarName, Variant& Value)>;

// The report's only data interface: a named, navigable list of records whose fields are
// reached by name. Every live data set is in a registry (frxLookupDataSet).
class TfrxDataSet : public TfrxDialogComponent {
  TRAVEL_CLASS(TfrxDataSet, TfrxDialogComponent)
public:
  explicit TfrxDataSet(TComponent* AOwner);
  ~TfrxDataSet() override;

  virtual String GetDisplayText(const String& Index) { (void)Index; return String(); }
  virtual int GetDisplayWidth(const String& Index) { (void)Index; return 10; }
  virtual TfrxFieldType GetFieldType(const String& Index) { (void)Index; return fftNumeric; }
  virtual Variant GetValue(const String& Index) { (void)Index; return Variant::NullValue(); }
  // What a Null of the field reads as while the report converts Nulls: 0, an empty text
  // or False by GetFieldType. A data set that knows its fields better keeps a date or a
  // time Null (its 0 is 1899-12-30, no empty date) and gives a long text an empty text.
  virtual Variant ConvertedNull(const String& Index);
  // "prInvProp" for a name that is empty after trimming.
  virtual void SetUserName(const String& Value);
  virtual void BeginUse() {}
  virtual void EndUse() {}
  virtual void Open();
  virtual void Close();
  virtual void First();
  virtual void Next();
  virtual void Prior();
  virtual bool Eof();
  virtual int FieldsCount() { return 0; }
  virtual bool IsBlobField(const String& fName) { (void)fName; return false; }
  virtual void AssignBlobTo(const String& fName, TObject* Obj) { (void)fName; (void)Obj; }
  virtual void GetFieldList(TStrings* List);
  bool HasField(const String& fName);

  const String& UserName() const { return FUserName; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V) { FEnabled = V; }
  TfrxRangeBegin RangeBegin() const { return FRangeBegin; }
  void SetRangeBegin(TfrxRangeBegin V) { FRangeBegin = V; }
  TfrxRangeEnd RangeEnd() const { return FRangeEnd; }
  void SetRangeEnd(TfrxRangeEnd V) { FRangeEnd = V; }
  int RangeEndCount() const { return FRangeEndCount; }
  void SetRangeEndCount(int V) { FRangeEndCount = V; }
  bool CloseDataSource() const { return FCloseDataSource; }
  void SetCloseDataSource(bool V) { FCloseDataSource = V; }
  bool OpenDataSource() const { return FOpenDataSource; }
  void SetOpenDataSource(bool V) { FOpenDataSource = V; }
  int RecNo() const { return FRecNo; }
  // The report the data set reads for (set when a report prepares).
  TfrxReport* ReportRef() const { return FReportRef; }
  void SetReportRef(TfrxReport* Value) { FReportRef = Value; }

  TfrxCheckEOFEvent OnCheckEOF;
  TNotifyEvent OnFirst, OnNext, OnPrior, OnOpen, OnClose;

protected:
  void ChangeName(const String& NewName) override;
  int FRecNo = 0;

private:
  bool FEnabled = true;
  TfrxRangeBegin FRangeBegin = rbFirst;
  TfrxRangeEnd FRangeEnd = reLast;
  int FRangeEndCount = 0;
  String FUserName;
  bool FCloseDataSource = false;
  bool FOpenDataSource = true;
  TfrxReport* FReportRef = nullptr;
};

// Records and values from event handlers.
class TfrxUserDataSet : public TfrxDataSet {
  TRAVEL_CLASS(TfrxUserDataSet, TfrxDataSet)
public:
  explicit TfrxUserDataSet(TComponent* AOwner);
  ~TfrxUserDataSet() override;
  String GetDisplayText(const String& Index) override;
  Variant GetValue(const String& Index) override;
  int FieldsCount() override;
  void GetFieldList(TStrings* List) override;
  TStrings* Fields() const;
  void SetFields(TStrings* Value);
  TfrxGetValueEvent OnGetValue;

private:
  std::unique_ptr<TStringList> FFields;
};

// Every live data set enabled and named, under its user name, in order of creation.
void frxListGlobalDataSets(TStrings* List);
// The data set a DataSetName resolves to: the first live data set of that user name (case
// ignored) that belongs to no other report; Current when nothing matches or without a
// report; none for an empty name.
TfrxDataSet* frxLookupDataSet(TfrxDataSet* Current, const String& Name, TfrxReport* Report);

// --- expressions ---

// Report expressions compiled once into functions of a script of the cache's own, whose
// parent is the script of the report: the functions see the report's objects, variables
// and functions. Texts differing only in letter case share one function.
class TfrxExpressionCache {
public:
  TfrxExpressionCache();
  ~TfrxExpressionCache();
  TfrxExpressionCache(const TfrxExpressionCache&) = delete;
  TfrxExpressionCache& operator=(const TfrxExpressionCache&) = delete;
  // The value of Expression; a text that does not compile gives Null and ErrorText
  // "表达式错误 'expr': message", and is compiled again on the next request.
  Variant Calc(const String& Expression, TfsScript* Script, String& ErrorText);
  void Clear();
  // The texts compiled so far (one function each), and whether a text is among them.
  int Count() const { return static_cast<int>(FFunctions.size()); }
  bool Contains(const String& Expression) const;

private:
  std::unordered_map<String, TfsCustomVariable*> FFunctions;  // by upper-cased text
  std::unique_ptr<TfsScript> FScript;
};

// --- the engine, the prepared pages and the outline as the report knows them ---

// The engine behind the report: the report prepares through Run, the scripts reach it as
// Engine. The state below is what the scripts see; the concrete engine fills it.
class TfrxCustomEngine : public TPersistent {
  TRAVEL_CLASS(TfrxCustomEngine, TPersistent)
public:
  explicit TfrxCustomEngine(TfrxReport* AReport) : FReport(AReport) {}
  TfrxCustomEngine(const TfrxCustomEngine&) = delete;
  TfrxCustomEngine& operator=(const TfrxCustomEngine&) = delete;

  virtual void CloseCurrentPage() = 0;
  virtual void NewColumn() = 0;
  virtual void NewPage() = 0;
  virtual void ShowBand(TfrxBand* Band) = 0;
  virtual void ShowBandByClass(TClass BandClass) = 0;
  virtual double FooterSpace() = 0;
  virtual double FreeSpace() = 0;
  virtual Variant GetAggregateValue(const String& Name, const String& Expression, TfrxBand* Band, int Flags) = 0;
  // Builds the prepared pages; true on success.
  virtual bool Run() = 0;

  // Sets the report's stop flag.
  void StopReport();
  // The report's EngineOptions.DoublePass.
  bool DoublePass() const;
  TfrxReport* Report() const { return FReport; }
  TfrxPreviewPages* PreviewPages() const { return FPreviewPages; }
  void SetPreviewPages(TfrxPreviewPages* Value) { FPreviewPages = Value; }
  // Objects told of every printed record of a data band; emptied when the report
  // prepares its script.
  std::vector<TfrxComponent*>& NotifyList() { return FNotifyList; }

  int CurColumn = 1;
  int CurVColumn = 0;
  int CurLine = 0;         // Line of the band being printed
  int CurLineThrough = 0;  // Line#
  double CurX = 0;
  double CurY = 0;
  bool FinalPass = true;
  double PageHeight = 0;
  double PageWidth = 0;
  TDateTime StartDate = 0;
  TDateTime StartTime = 0;
  int TotalPages = 0;
  bool Running = false;
  double PHeaderHeight = 0;  // height of the page header printed on the current page
  // Hook that shows a dialog page's form; the modal result comes back (2 = cancel).
  std::function<int(TfrxPage* Page)> OnRunDialog;

protected:
  TfrxReport* FReport;
  TfrxPreviewPages* FPreviewPages = nullptr;
  std::vector<TfrxComponent*> FNotifyList;
};

enum TfrxAddPageAction { apWriteOver, apAdd };

// The prepared pages as the report, the engine, the preview and the exports use them.
// The store owns its outline.
class TfrxCustomPreviewPages {
public:
  explicit TfrxCustomPreviewPages(TfrxReport* AReport);
  virtual ~TfrxCustomPreviewPages();
  TfrxCustomPreviewPages(const TfrxCustomPreviewPages&) = delete;
  TfrxCustomPreviewPages& operator=(const TfrxCustomPreviewPages&) = delete;

  virtual int Count() const = 0;
  virtual TfrxReportPage* GetPage(int Index) = 0;
  virtual void GetPageSize(int Index, int& Width, int& Height) = 0;
  virtual void Clear() = 0;
  virtual void BeginRun() = 0;
  virtual void AddObject(TfrxComponent* Obj) = 0;
  virtual void AddPage(TfrxReportPage* Page) = 0;
  virtual void AppendSourcePage(TfrxReportPage* Page) = 0;
  virtual void AddSourceObject(TfrxComponent* Obj) = 0;
  virtual void BeginPass() = 0;
  virtual void ResetPass() = 0;
  virtual int CutFromPage(int Index) = 0;
  virtual void EndRun() = 0;
  virtual void PasteToPage(double Left, double Top) = 0;
  virtual bool BandExists(TfrxBand* Band) = 0;
  virtual int CurPageObjectCount() = 0;
  virtual double LowestBandBottom() = 0;
  virtual void InsertEmptyPage(int Index) = 0;
  virtual void DeletePage(int Index) = 0;
  virtual void ReplacePage(int Index, TfrxReportPage* Page) = 0;
  virtual void DrawPage(int Index, TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) = 0;
  virtual TfrxComponent* HitTestObject(int PageIndex, double X, double Y, bool IsClick, double Scale,
                                       double OffsetX, double OffsetY, int Button = 0, int Shift = 0,
                                       std::int16_t* Cursor = nullptr) = 0;
  virtual void LoadFromStream(TStream* Stream, bool AllowPartialLoading = false) = 0;
  virtual void SaveToStream(TStream* Stream) = 0;
  virtual bool LoadFromFile(const String& FileName, bool ExceptionIfNotFound = false) = 0;
  virtual void SaveToFile(const String& FileName) = 0;
  virtual bool Print() = 0;
  virtual bool Export(TfrxCustomExportFilter* Filter) = 0;

  TfrxReport* Report() const { return FReport; }
  TfrxCustomEngine* Engine() const { return FEngine; }
  void SetEngine(TfrxCustomEngine* Value) { FEngine = Value; }
  TfrxOutline* Outline() const { return FOutline.get(); }
  // The page being written (-1 when empty).
  int CurPage() const { return FCurPage; }
  void SetCurPage(int Value) { FCurPage = Value; }
  // The page the preview shows, 1-based.
  int CurPreviewPage() const { return FCurPreviewPage; }
  void SetCurPreviewPage(int Value) { FCurPreviewPage = Value; }
  // The report's first page, for the Page and TotalPages system variables.
  int FirstPage() const { return FFirstPage; }
  void SetFirstPage(int Value) { FFirstPage = Value; }
  TfrxAddPageAction AddPageAction() const { return FAddPageAction; }
  void SetAddPageAction(TfrxAddPageAction Value) { FAddPageAction = Value; }

protected:
  TfrxReport* FReport;
  TfrxCustomEngine* FEngine = nullptr;
  std::unique_ptr<TfrxOutline> FOutline;
  int FCurPage = -1;
  int FCurPreviewPage = 1;
  int FFirstPage = 0;
  TfrxAddPageAction FAddPageAction = apAdd;
};

// The outline of the prepared pages: a tree of captions with their page and top.
class TfrxCustomOutline : public TPersistent {
  TRAVEL_CLASS(TfrxCustomOutline, TPersistent)
public:
  explicit TfrxCustomOutline(TfrxCustomPreviewPages* APreviewPages) : FPreviewPages(APreviewPages) {}
  // Children of the current item.
  virtual int Count() const = 0;
  // Appends an item under the current one, which becomes current.
  virtual void AddItem(const String& Text, int Top) = 0;
  virtual void LevelDown(int Index) = 0;
  virtual void LevelRoot() = 0;
  virtual void LevelUp() = 0;
  virtual void GetItem(int Index, String& Text, int& Page, int& Top) const = 0;
  // The sibling after Item and its subtree move to the next page, tops shifted so that
  // the sibling lands at Top.
  virtual void ShiftFollowingItems(TfrxXMLItem* Item, int Top) = 0;
  // The current item's last child, or the current item when it has none.
  virtual TfrxXMLItem* LastItem() const = 0;

  TfrxCustomPreviewPages* PreviewPages() const { return FPreviewPages; }
  // The store's engine; none outside a run's store.
  TfrxCustomEngine* Engine() const { return FPreviewPages != nullptr ? FPreviewPages->Engine() : nullptr; }

protected:
  TfrxCustomPreviewPages* FPreviewPages;
};

// --- the report document ---

enum TfrxProgressType { ptRunning, ptExporting, ptPrinting };
using TfrxBeforePrintEvent = std::function<void(TfrxReportComponent* Sender)>;
// Button is the mouse button's ordinal (left 0, right 1, middle 2); Shift the bits of the
// shift state, as the script procedure receives them.
using TfrxClickObjectEvent = std::function<void(TfrxView* Sender, int Button, int Shift, bool& Modified)>;
using TfrxMouseOverObjectEvent = std::function<void(TfrxView* Sender)>;
using TfrxManualBuildEvent = std::function<void(TfrxPage* Page)>;
using TfrxProgressEvent = std::function<void(TfrxReport* Sender, TfrxProgressType ProgressType, int Progress)>;
using TfrxUserFunctionEvent = std::function<Variant(const String& MethodName, Variant& Params)>;

class TfrxReport : public TfrxComponent {
  TRAVEL_CLASS(TfrxReport, TfrxComponent)
public:
  explicit TfrxReport(TComponent* AOwner = nullptr);
  ~TfrxReport() override;

  // Frees every page; empties data sets, variables and styles; resets the options and
  // the script.
  void Clear() override;
  // Loads a template. A wrong password (EfrxPasswordError) or a text that is not XML
  // raises and leaves the report as it was before; problems of the file's objects and
  // values are collected in Errors and shown together.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream, bool SaveChildren = true, bool SaveDefaultValues = false) override;
  // Returns whether the file existed; a missing file empties the report, and with
  // ExceptionIfNotFound raises. A file that fails to load raises and leaves the report,
  // FileName included, as it was.
  bool LoadFromFile(const String& AFileName, bool ExceptionIfNotFound = false);
  void SaveToFile(const String& AFileName);
  // Where the report windows keep their settings: a registry-backed store when IniFile
  // begins with "\Software\", else an ini file of that name. The caller frees it.
  std::unique_ptr<TCustomIniFile> GetIniFile() const;
  String GetDescription() override;

  // The pages are the report's page children, counted and indexed among themselves: a
  // data set or other component owned by the report sits in Objects but is no page.
  int PagesCount() const;
  TfrxPage* GetPage(int Index) const;

  // The value of an expression: a field (d0."Name"), a system variable, a host value, a
  // variable (an expression when it is text), a script item, else the expression cache.
  Variant Calc(const String& Expr, TfsScript* AScript = nullptr);
  // Clears the error list (and the prepared pages when asked), compiles the script and
  // runs the engine; false when any error was listed. Errors are shown unless SilentMode.
  // Afterwards the template is as it was before, in the same objects: what scripts and
  // the engine changed is put back, objects the run made are freed, objects it freed
  // return. A failed or cancelled run closes the preview window the report made.
  bool PrepareReport(bool ClearLastReport = true);
  TfrxEngine* Engine() const { return FEngine.get(); }
  TfrxPreviewPages* PreviewPages() const { return FPreviewPages.get(); }
  // Showing and designing reach the preview and designer libraries through the makers they
  // register (frxCustomBases.h). ShowReport clears the prepared pages when asked, shows the
  // preview at once and prepares the pages from a 50 ms timer while it shows; with
  // OldStyleProgress it prepares first and shows only what succeeded. Without a preview
  // linked in it raises an Exception saying so.
  void ShowReport(bool ClearLastReport = true);
  // The prepared pages in the attached preview control, or in a new preview window, modal
  // with PreviewOptions.Modal. (The preview library's documents name this
  // ShowPreparedReport; this is the one name.)
  void ShowPages();
  // Opens the designer on the report and returns when it has closed; nothing when one is
  // open already. Raises an Exception when no designer is linked in.
  void DesignReport();
  // The designer on a prepared page; its modified flag. False without a designer.
  bool DesignPreviewPage();
  TfrxCustomPreview* Preview() const { return FPreview; }
  // Detaches the old control (it forgets report and pages), attaches the new one and
  // calls its Init.
  void SetPreview(TfrxCustomPreview* Value);

  // Declares the report's objects and functions to its script and compiles ScriptText;
  // a compile error goes to Errors ("clScrError") and gives false.
  bool PrepareScript();
  TfsScript* Script() const { return FScript.get(); }
  TfrxExpressionCache* ExpressionCache() const { return FExpressionCache.get(); }
  // The report's own text-layout object.
  TfrxDrawText* DrawText() const { return FDrawText.get(); }
  // The data set of DataSets with that user name (ASCII case ignored).
  TfrxDataSet* GetDataset(const String& Alias) const;
  String GetAlias(TfrxDataSet* DataSet) const;
  // `d0."Name"` gives the data set d0 and the field Name.
  void SplitDataSetField(const String& Text, TfrxDataSet*& DataSet, String& Field) const;
  void GetDatasetList(TStrings* List, bool OnlyDB = false) const;
  // Looks a name up as Calc does before compiling; false when nothing knows it.
  bool DoGetValue(const String& Name, Variant& Value);
  // Runs the script procedure ProcName with Obj as its one parameter, when Force is set or
  // the engine runs; nothing for an empty name.
  void DoNotifyEvent(TObject* Obj, const String& ProcName, bool Force = false);
  // The same with a parameter list; the procedure's var parameters come back in Params.
  void DoParamEvent(const String& ProcName, std::vector<Variant>& Params, bool Force = false);
  // Around each printed object: the host's OnBeforePrint (OnAfterPrint), then the object's
  // script procedure of that name.
  void DoBeforePrint(TfrxReportComponent* Obj);
  void DoAfterPrint(TfrxReportComponent* Obj);
  // A click on a prepared object: its OnPreviewClick script procedure (View, Button, Shift,
  // var Modified), then the host's OnClickObject. Modified says the object changed.
  void DoPreviewClick(TfrxView* View, int Button, int Shift, bool& Modified);
  // The script variable "Value" (declared by PrepareScript).
  void SetScriptValue(const Variant& Value);
  // A text for the user while the report is shown: in the status line of the preview
  // window the report made (without old-style progress or when no preparation runs),
  // otherwise in the progress window; then pending window messages are handled.
  void SetProgressMessage(const String& Value);

  TfrxDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TfrxDataSet* Value);
  String DataSetName() const;
  void SetDataSetName(const String& Value);
  bool DotMatrixReport() const { return FDotMatrixReport; }
  void SetDotMatrixReport(bool V) { FDotMatrixReport = V; }
  TfrxEngineOptions* EngineOptions() const { return FEngineOptions.get(); }
  void SetEngineOptions(TfrxEngineOptions* Value) { FEngineOptions->Assign(Value); }
  const String& IniFile() const { return FIniFile; }
  void SetIniFile(const String& V) { FIniFile = V; }
  bool OldStyleProgress() const { return FOldStyleProgress; }
  void SetOldStyleProgress(bool V) { FOldStyleProgress = V; }
  TfrxPreviewOptions* PreviewOptions() const { return FPreviewOptions.get(); }
  void SetPreviewOptions(TfrxPreviewOptions* Value) { FPreviewOptions->Assign(Value); }
  TfrxPrintOptions* PrintOptions() const { return FPrintOptions.get(); }
  void SetPrintOptions(TfrxPrintOptions* Value) { FPrintOptions->Assign(Value); }
  // The printer named in PrintOptions becomes the current one when it is listed.
  void SelectPrinter();
  TfrxReportOptions* ReportOptions() const { return FReportOptions.get(); }
  void SetReportOptions(TfrxReportOptions* Value) { FReportOptions->Assign(Value); }
  const String& ScriptLanguage() const { return FScriptLanguage; }
  void SetScriptLanguage(const String& V) { FScriptLanguage = V; }
  TStrings* ScriptText() const;
  void SetScriptText(TStrings* Value);
  bool ShowProgress() const { return FShowProgress; }
  void SetShowProgress(bool V) { FShowProgress = V; }
  const String& OnStartReport() const { return FOnStartReport; }
  void SetOnStartReport(const String& V) { FOnStartReport = V; }
  const String& OnStopReport() const { return FOnStopReport; }
  void SetOnStopReport(const String& V) { FOnStopReport = V; }

  TfrxReportDataSets* DataSets() const { return FDataSets.get(); }
  // The data sets the report data dialog may offer; empty (as created) offers every live
  // data set of the program. The host fills it; the report neither stores nor clears it.
  TfrxReportDataSets* EnabledDataSets() const { return FEnabledDataSets.get(); }
  TfrxVariables* Variables() const { return FVariables.get(); }
  TfrxStyles* Styles() const { return FStyles.get(); }
  // None empties the styles; otherwise they are copied and applied.
  void SetStyles(TfrxStyles* Value);
  // Load and run problems, one copy of each text, sorted.
  TStringList* Errors() const { return FErrors.get(); }
  TStringList* SysVariables() const { return FSysVariables.get(); }
  const String& CurObject() const { return FCurObject; }
  void SetCurObject(const String& Value) { FCurObject = Value; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  bool Terminated() const { return FTerminated; }
  // The stop flag of a run; setting it also stops a running script procedure.
  void SetTerminated(bool Value);
  // Progress of preparing, printing or exporting: the host's events and, with
  // ShowProgress and a screen to show it on, the progress window, whose cancel button
  // stops the operation (Terminated).
  void ProgressBegin(TfrxProgressType ProgressType);
  void ProgressStep(TfrxProgressType ProgressType, int Progress);
  void ProgressEnd(TfrxProgressType ProgressType);
  // The progress window while it shows.
  TfrxProgress* ProgressWindow() const { return FProgress.get(); }
  // The serializer loading this report, while a load runs.
  TfrxXMLSerializer* XMLSerializer() const { return FXMLSerializer; }
  void SetXMLSerializer(TfrxXMLSerializer* Value) { FXMLSerializer = Value; }

  // The report's defined properties: the data-set list, the variables and the styles.
  void WriteDefinedProperties(TfrxPropDataWriter& Writer) override;
  bool ReadDefinedProperty(const String& Name, TfrxPropDataReader& Reader) override;

  // Host hooks.
  TfrxGetValueEvent OnGetValue;
  TNotifyEvent OnBeginDoc;
  TfrxBeforePrintEvent OnBeforePrint, OnAfterPrint;
  TfrxClickObjectEvent OnClickObject;
  TfrxMouseOverObjectEvent OnMouseOverObject;
  TfrxManualBuildEvent OnManualBuild;
  // Raised when the prepared pages are about to print.
  TNotifyEvent OnPrintReport;
  TfrxProgressEvent OnProgressStart, OnProgress, OnProgressStop;
  TfrxUserFunctionEvent OnUserFunction;

  // Index of the objects of the report's tree by upper-cased name, for the duplicate-name
  // rule: the report's own objects, and those placed in the tree with another owner.
  TComponent* FindOwnedName(const String& AName) const;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) override;

private:
  friend class TfrxComponent;
  void NameChanged(TComponent* AComponent, const String& OldName, const String& NewName);
  // An object the report does not own entering or leaving its tree.
  void LooseEntered(TfrxComponent* Obj);
  void LooseLeft(TfrxComponent* Obj);
  bool IsLoose(const TfrxComponent* Obj) const { return FLoose.count(const_cast<TfrxComponent*>(Obj)) != 0; }
  bool HasLoose() const { return !FLoose.empty(); }
  void ClearTree();
  void ShowErrors();
  void LoadTreeFromStream(TStream* Stream);
  bool FindVariableValue(const String& Name, Variant& Value);

  TfrxDataSet* FDataSet = nullptr;
  String FDataSetName;
  bool FDotMatrixReport = false;
  std::unique_ptr<TfrxEngineOptions> FEngineOptions;
  String FIniFile;
  bool FOldStyleProgress = false;
  std::unique_ptr<TfrxPreviewOptions> FPreviewOptions;
  std::unique_ptr<TfrxPrintOptions> FPrintOptions;
  std::unique_ptr<TfrxReportOptions> FReportOptions;
  String FScriptLanguage;
  std::unique_ptr<TStringList> FScriptText;
  bool FShowProgress = true;
  String FOnStartReport, FOnStopReport;
  std::unique_ptr<TfrxReportDataSets> FDataSets;
  std::unique_ptr<TfrxReportDataSets> FEnabledDataSets;
  std::unique_ptr<TfrxVariables> FVariables;
  std::unique_ptr<TfrxStyles> FStyles;
  std::unique_ptr<TStringList> FErrors;
  std::unique_ptr<TStringList> FSysVariables;
  String FCurObject;
  String FFileName;
  bool FModified = false;
  bool FTerminated = false;
  TfrxXMLSerializer* FXMLSerializer = nullptr;
  std::unique_ptr<TfrxDrawText> FDrawText;
  std::unordered_map<String, TComponent*> FNames;
  std::unordered_set<TfrxComponent*> FLoose;  // objects of the tree that the report does not own
  std::vector<String> FEvaluating;  // variables being evaluated, to stop self-references
  bool FReloading = false;
  bool FClearing = false;
  std::unique_ptr<TfsScript> FScript;
  std::unique_ptr<TfrxExpressionCache> FExpressionCache;
  std::unique_ptr<TfrxPreviewPages> FPreviewPages;
  std::unique_ptr<TfrxEngine> FEngine;
  TfrxCustomPreview* FPreview = nullptr;
  TObjectRef FPreviewForm;               // the preview window the report made
  std::function<void(const String&)> FPreviewStatus;  // its status line
  std::unique_ptr<TTimer> FTimer;        // starts the preparation under a shown preview
  TfrxCustomDesigner* FDesigner = nullptr;  // while one is open
  void RunDesigner(bool PreviewDesigner, bool& Modified);
  std::unique_ptr<TfrxProgress> FProgress;
  TfsCustomVariable* FScriptValue = nullptr;  // the script's "Value", while declared
  // The template as it stood before a run: every object with its parent, place and stored
  // properties. A run may change objects (scripts, stretching) and add or free some; the
  // template is put back into the same objects, so pointers held across a run stay valid.
  struct TTemplateState;
  std::unique_ptr<TTemplateState> SaveTemplateState();
  void RestoreTemplateState(TTemplateState& State);
  Variant CallScriptFunction(const String& MethodName, std::vector<Variant>& Params);
};

// A wrong password when loading a template.
TRAVEL_DECLARE_EXCEPTION(EfrxPasswordError, Exception);
