// The script component and the run-time program: named items (variables, constants,
// types, parameters, script procedures, host classes and their members), access paths
// (designators) and statements. One program tree serves the four script languages.
//
// Values are Variants. Host objects cross into scripts as safe object references
// (varObject), never as integers; nil is the integer 0.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Variant.h"

class TfsScript;
class TfsParamItem;
class TfsProcVariable;
class TfsCustomExpression;
class TfsDesignator;
class TfsXMLItem;
class TStrings;
class TStringList;
struct TPropInfo;

// Type codes of script items.
enum TfsVarType : std::uint8_t {
  fvtInt = 0,
  fvtBool = 1,
  fvtFloat = 2,
  fvtChar = 3,
  fvtString = 4,
  fvtClass = 5,
  fvtArray = 6,
  fvtVariant = 7,
  fvtEnum = 8,
  fvtConstructor = 9
};

// The script's errors at run time: an index outside a text or array, and the like.
TRAVEL_DECLARE_EXCEPTION(EfsScriptError, Exception);

// Host callbacks. Names arrive in upper case; indexed properties as "NAME.GET" and
// "NAME.SET". Params may be written (var parameters).
using TfsCallMethod = std::function<Variant(TObject* Instance, TClass ClassType, const String& MethodName,
                                            std::vector<Variant>& Params)>;
using TfsGetValue = std::function<Variant(TObject* Instance, TClass ClassType, const String& PropName)>;
using TfsSetValue =
    std::function<void(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value)>;

// ---- items ----

class TfsCustomVariable {
public:
  TfsCustomVariable(const String& AName, TfsVarType ATyp, const String& ATypeName);
  virtual ~TfsCustomVariable();
  TfsCustomVariable(const TfsCustomVariable&) = delete;
  TfsCustomVariable& operator=(const TfsCustomVariable&) = delete;

  virtual Variant GetValue();
  virtual void SetValue(const Variant& AValue);
  // "Integer", "Boolean", "Extended", "Char", "String", "Class X", "Array", the type name
  // of an enumeration, else "Variant".
  String TypeText() const;

  int Count() const { return static_cast<int>(FParams.size()); }
  TfsParamItem* Params(int Index) const { return FParams[static_cast<std::size_t>(Index)].get(); }
  void AddParam(std::unique_ptr<TfsParamItem> Param);
  std::unique_ptr<TfsParamItem> ExtractParam(int Index);
  int RequiredParamCount() const;

  String Name;
  TfsVarType Typ;
  String TypeName;
  Variant Value;
  bool IsReadOnly = false;
  bool IsMacro = false;
  bool NeedResult = true;
  TfsCustomVariable* RefItem = nullptr;
  String SourcePos;
  const void* OwnerTag = nullptr;

protected:
  std::vector<std::unique_ptr<TfsParamItem>> FParams;
};

class TfsVariable : public TfsCustomVariable {
public:
  using TfsCustomVariable::TfsCustomVariable;
};

class TfsTypeVariable : public TfsCustomVariable {
public:
  using TfsCustomVariable::TfsCustomVariable;
};

// A String variable: values are kept as text, whatever is assigned.
class TfsStringVariable : public TfsVariable {
public:
  using TfsVariable::TfsVariable;
  Variant GetValue() override { return Value; }
  void SetValue(const Variant& AValue) override;
};

class TfsParamItem : public TfsCustomVariable {
public:
  TfsParamItem(const String& AName, TfsVarType ATyp, const String& ATypeName, bool AIsOptional, bool AIsVarParam);
  Variant DefValue;
  bool IsOptional;
  bool IsVarParam;
};

class TfsProcVariable : public TfsCustomVariable {
public:
  TfsProcVariable(const String& AName, TfsVarType ATyp, const String& ATypeName, TfsScript* AParent,
                  bool AIsFunc);
  ~TfsProcVariable() override;
  Variant GetValue() override;
  TfsScript* Prog() const { return FProgram.get(); }
  bool Executing = false;
  bool IsFunc;
  // The variables and parameters of the calls under way, saved while the procedure calls
  // itself.
  std::vector<Variant> SavedValues;

private:
  std::unique_ptr<TfsScript> FProgram;
};

class TfsCustomHelper : public TfsCustomVariable {
public:
  using TfsCustomVariable::TfsCustomVariable;
  TfsCustomVariable* ParentRef = nullptr;
  Variant ParentValue;
  TfsScript* Prog = nullptr;
  TObject* Instance() const;
};

class TfsPropertyHelper : public TfsCustomHelper {
public:
  using TfsCustomHelper::TfsCustomHelper;
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;
  TClass ClassRef = nullptr;
  bool IsPublished = false;
  const TPropInfo* PropInfo = nullptr;
  String UpperName;
  TfsGetValue OnGetValue;
  TfsSetValue OnSetValue;
};

class TfsMethodHelper : public TfsCustomHelper {
public:
  TfsMethodHelper(const String& Syntax, TfsScript* Script);
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;
  String Category;
  TClass ClassRef = nullptr;
  String Description;
  bool IndexMethod = false;
  // A nil instance is handed to the callback rather than refused (Free of nil does nothing).
  bool AcceptsNil = false;
  TfsCallMethod OnCall;
  String Syntax;
  String UpperName;
};

class TfsCustomEvent;
using TfsEventClass = TfsCustomEvent* (*)(TObject* Instance, TfsProcVariable* Handler);

// Stores a handler (an empty std::any unbinds) into an event that is not a published
// property of its class.
using TfsEventBinder = std::function<void(TObject* Instance, const std::any& Handler)>;

class TfsEventHelper : public TfsCustomHelper {
public:
  TfsEventHelper(const String& AName, TfsEventClass AEvent);
  Variant GetValue() override { return String(); }
  void SetValue(const Variant& AValue) override;
  TClass ClassRef = nullptr;
  TfsEventClass Event;
  TfsEventBinder Binder;
};

// The element of the array held by the parent item.
class TfsArrayHelper : public TfsCustomHelper {
public:
  TfsArrayHelper(const String& AName, int DimCount, TfsVarType ATyp, const String& ATypeName);
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;

private:
  std::vector<int> Indices() const;
};

// A character of the parent value's text.
class TfsStringHelper : public TfsCustomHelper {
public:
  TfsStringHelper();
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;
};

// A member of a late-bound automation object.
class TfsOLEHelper : public TfsCustomHelper {
public:
  explicit TfsOLEHelper(const String& AName);
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;
};

class TfsClassVariable : public TfsCustomVariable {
public:
  TfsClassVariable(TClass AClassRef, const String& AAncestor, TfsScript* AScript);
  Variant GetValue() override { return Produce(nullptr); }
  // The cast value when one was given, else a fresh object of the class, which Maker keeps
  // (TfsScript::KeepMadeObject) when given.
  Variant Produce(TfsScript* Maker);

  TfsMethodHelper* DeclareMethod(const String& Syntax, TfsCallMethod CallEvent);
  TfsMethodHelper* DeclareConstructor(const String& Syntax, TfsCallMethod CallEvent);
  TfsPropertyHelper* DeclareProperty(const String& AName, const String& ATypeName, TfsGetValue GetEvent,
                                     TfsSetValue SetEvent = nullptr);
  TfsMethodHelper* DeclareIndexProperty(const String& AName, const String& AParamTypes, const String& ATypeName,
                                        TfsCallMethod CallEvent, bool AReadOnly = false);
  TfsMethodHelper* DeclareDefaultProperty(const String& AName, const String& AParamTypes,
                                          const String& ATypeName, TfsCallMethod CallEvent,
                                          bool AReadOnly = false);
  TfsEventHelper* DeclareEvent(const String& AName, TfsEventClass AEvent, TfsEventBinder Binder = nullptr);

  int MemberCount() const { return static_cast<int>(FMembers.size()); }
  TfsCustomHelper* MemberAt(int Index) const;
  TfsCustomHelper* FindMember(std::string_view AName) const;

  String Ancestor;
  TClass ClassRef;
  TfsMethodHelper* DefProperty = nullptr;
  TfsScript* Script;

private:
  void AddPublishedProperties();
  void AddPublishedMethods();
  TfsCustomHelper* AddMember(std::unique_ptr<TfsCustomHelper> Member);
  std::vector<std::unique_ptr<TfsCustomHelper>> FMembers;
};

// ---- access paths ----

class TfsDesignatorItem {
public:
  TfsCustomVariable* Ref = nullptr;
  String SourcePos;
  bool Flag = false;  // an index "[...]" is attached (indexed or default property)
  std::vector<std::unique_ptr<TfsCustomExpression>> Args;
  // What the reference is, found once on the first walk.
  bool HasVarParams = false;  // a var parameter takes one of the arguments
  TfsDesignator* RefDesignator = nullptr;
  TfsProcVariable* RefProc = nullptr;
  TfsCustomHelper* RefHelper = nullptr;
  TfsClassVariable* RefClass = nullptr;
};

enum TfsDesignatorKind { dkOther, dkVariable, dkStringArray, dkArray };

class TfsDesignator : public TfsCustomVariable {
public:
  explicit TfsDesignator(TfsScript* AScript);
  ~TfsDesignator() override;
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;

  int ItemCount() const { return static_cast<int>(FItems.size()); }
  TfsDesignatorItem* Items(int Index) const { return FItems[static_cast<std::size_t>(Index)].get(); }
  TfsDesignatorItem* AddItem();
  void RemoveLastItem();
  void ResolveType();
  void TakeOver(TfsDesignator& Other);

  TfsDesignatorKind Kind = dkOther;
  TfsScript* Script;
  TfsCustomVariable* IndexSource = nullptr;  // a string index expression, or the array accessor
  TfsDesignatorItem* IndexStep = nullptr;
  std::unique_ptr<TfsXMLItem> LateBindingXML;

protected:
  void CheckLateBinding();
  void Prepare();
  Variant Walk(const Variant* Assign);
  Variant CallProc(TfsDesignatorItem* Step, bool ANeedResult);
  std::vector<std::unique_ptr<TfsDesignatorItem>> FItems;
  bool FPrepared = false;
  bool FProcCall = false;
};

class TfsVariableDesignator : public TfsDesignator {
public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override { return RefItem->GetValue(); }
  void SetValue(const Variant& AValue) override { RefItem->SetValue(AValue); }
};

class TfsStringDesignator : public TfsDesignator {
public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;
};

class TfsArrayDesignator : public TfsDesignator {
public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;

private:
  void SetIndices();
};

// ---- statements ----

class TfsStatement {
public:
  TfsStatement(TfsScript* AProgram, const String& ASourcePos, const String& AUnitName);
  virtual ~TfsStatement();
  TfsStatement(const TfsStatement&) = delete;
  TfsStatement& operator=(const TfsStatement&) = delete;
  virtual void Execute();
  void Add(std::unique_ptr<TfsStatement> Child) { FItems.push_back(std::move(Child)); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TfsStatement* Items(int Index) const { return FItems[static_cast<std::size_t>(Index)].get(); }
  void Clear() { FItems.clear(); }

  TfsScript* Prog;
  String SourcePos;
  String UnitName;

protected:
  // Reports the line to the host; false when the script has been terminated.
  bool RunLine();
  void RunChildren();
  // The end of a loop turn: true to leave the loop.
  bool EndTurn();
  std::vector<std::unique_ptr<TfsStatement>> FItems;
};

// ---- the script ----

using TfsGetUnitEvent = std::function<void(TfsScript* Sender, const String& UnitName, String& UnitText)>;
using TfsRunLineEvent = std::function<void(TfsScript* Sender, const String& UnitName, const String& SourcePos)>;

class TfsScript : public TComponent {
  TRAVEL_CLASS(TfsScript, TComponent)
public:
  explicit TfsScript(TComponent* AOwner = nullptr);
  ~TfsScript() override;

  TStrings* Lines() const;
  void SetLines(TStrings* Value);
  String SyntaxType = "PascalScript";
  TfsGetUnitEvent OnGetILUnit;
  TfsGetUnitEvent OnGetUnit;
  TfsRunLineEvent OnRunLine;

  // Items. The table owns what it takes unless told otherwise; an item under a name that
  // is already present is not taken (an owned one is freed) and false is returned.
  bool PutItem(const String& AName, TfsCustomVariable* Item, bool Owned = true);
  int ItemsCount() const { return static_cast<int>(FItems.size()); }
  TfsCustomVariable* Items(int Index) const;
  void DeleteItem(TfsCustomVariable* Item);  // removes without freeing
  TfsCustomVariable* FindOwn(std::string_view AName) const;
  TfsCustomVariable* Find(std::string_view AName) const;
  TfsClassVariable* FindClass(std::string_view AName) const;
  // Frees the items and, first, the objects the program made (FreeMadeObjects).
  void FreeAllItems();
  void RemoveItemsOf(const void* AOwner);
  // Clears the program and the owner's items; the objects the program made are freed first.
  void ClearProgram(const void* AOwner);
  const void* OwnerTag = nullptr;

  // Objects made by the script's constructors. A script that stops on an error before its
  // Free, or never frees, would leave them behind each time it runs; so every object a
  // constructor makes is kept on the script until the program is cleared or the script is
  // destroyed, and what is left then is freed, newest first. Left alone are the objects
  // that were freed meanwhile (by Free, by their owner or parent), and those the host
  // holds by then: a component with an owner or a parent (a control's, a report
  // object's), a collection item in a collection, an XML item in a tree, an object handed
  // over with fsHandOverObject. The run's end frees nothing: the script's procedures may
  // be called later (from events) and use what the main block made.
  void KeepMadeObject(TObject* Obj);
  void FreeMadeObjects();
  // A procedure's local script or an expression's temporary script: what its code makes is
  // kept by the script it belongs to, which outlives it.
  bool Nested = false;

  // Registration.
  void DeclareType(const String& AName, TfsVarType ATyp);
  TfsClassVariable* DeclareClass(TClass AClass, const String& Ancestor);
  // A class known to scripts by a name of its own, for host types without a class descriptor
  // of their own.
  TfsClassVariable* DeclareClass(TClass AClass, const String& AName, const String& Ancestor);
  void DeclareConst(const String& AName, const String& ATypeName, const Variant& AValue);
  void DeclareVariable(const String& AName, const String& ATypeName, const Variant& AValue);
  void DeclareObject(const String& AName, TObject* AObject);
  void DeclareEnum(const String& ATypeName, const String& ANames);
  void DeclareFlagSet(const String& ATypeName, const String& ANames);
  TfsMethodHelper* DeclareMethod(const String& Syntax, TfsCallMethod CallEvent, const String& ACategory = String(),
                                 const String& ADescription = String());

  // Compiling and running.
  bool Compile();
  void Execute();
  void Terminate();
  Variant RunFunction(const String& AName, const Variant& Params = Variant());
  Variant RunFunctionVar(const String& AName, Variant& Params);
  // The value of an expression in the scope of this script. A text that does not compile
  // raises EfsScriptError with the compiler's message and position (never returns the
  // message as if it were the value).
  Variant Evaluate(const String& Expression);
  void RunLine(const String& UnitName, const String& SourcePos);
  void RecordSourceLine(const String& UnitName, const String& SourcePos);
  bool IsExecutableLine(int LineN, const String& UnitName = String()) const;

  TfsStatement* Program() const { return FProgram.get(); }
  TfsScript* Parent = nullptr;
  String ErrorMsg;
  String ErrorPos;
  String ErrorUnit;
  bool ExitCalled = false;
  bool BreakCalled = false;
  bool ContinueCalled = false;
  bool Terminated = false;
  bool IsRunning = false;
  bool MainProg = false;
  TfsScript* ProgRunning = nullptr;
  // Items that a recursive call saves and restores (variables and parameters), in order.
  const std::vector<TfsCustomVariable*>& LocalVariables() const;

private:
  struct TItemEntry {
    String Name;
    TfsCustomVariable* Item;
    bool Owned;
  };
  std::map<String, TItemEntry> FItems;  // by upper-case name
  std::unique_ptr<TStringList> FLines;
  std::unique_ptr<TfsStatement> FProgram;
  std::map<String, std::vector<int>> FUnitLines;
  mutable std::vector<TfsCustomVariable*> FLocals;
  mutable bool FLocalsValid = false;
  bool FKeepsMade = false;  // objects made by its program may be in the table of made objects
};

// The global script: base types, standard functions and the host classes registered at
// program start. Created on first request; null once the engine has shut down.
TfsScript* GlobalScriptUnit();
// True for the global script; never creates it.
bool fsIsGlobalUnit(const TfsScript* S);
// A script made the object and keeps it (TfsScript::KeepMadeObject): it will be freed
// with that script's program unless the host takes it over.
bool fsMadeByScript(const TObject* Obj);
// The host owns the object from now on: no script frees it with its program.
void fsHandOverObject(const TObject* Obj);
class TfsEventList;
// The live event adapters; null once the engine has shut down.
TfsEventList* GlobalScriptEventList();

// Upper case of an item name, the key of the item tables.
String fsUpperName(std::string_view AName);
