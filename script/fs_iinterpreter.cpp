#include "script/fs_iinterpreter.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <typeinfo>
#include <unordered_map>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "script/fs_ievents.h"
#include "script/fs_iexpression.h"
#include "script/fs_iilparser.h"
#include "script/fs_iregistrar.h"
#include "script/fs_istack.h"
#include "script/fs_istatements.h"
#include "script/fs_itools.h"
#include "script/fs_xml.h"

TRAVEL_IMPLEMENT_CLASS(TfsScript, TComponent)

TRAVEL_PUBLISHED(TfsScript) {
  using S = TfsScript;
  P.Property("Lines", &S::Lines, &S::SetLines);
  P.Property("SyntaxType", &S::SyntaxType, &S::SyntaxType);
  P.Property("OnGetILUnit", &S::OnGetILUnit, &S::OnGetILUnit);
  P.Property("OnGetUnit", &S::OnGetUnit, &S::OnGetUnit);
  P.Property("OnRunLine", &S::OnRunLine, &S::OnRunLine);
}

String fsUpperName(std::string_view AName) { return AnsiUpperCase(AName); }

namespace {
[[noreturn]] void RaiseNilObject(const String& Member) {
  throw EfsScriptError(Format("Cannot reach '%s' of a nil object", {Member}));
}

// The run-time error now unwinding and the position of the statement where it arose. The
// innermost statement it leaves records it; outer statements and the finally parts it
// passes keep it, so that the error is reported where it happened.
struct TFailure {
  std::exception_ptr Error;
  String Pos;
  String Unit;
};
thread_local TFailure tFailure;

[[gnu::noinline]] void NoteFailure(const TfsStatement* S) {
  std::exception_ptr e = std::current_exception();
  if (e == tFailure.Error) return;
  tFailure = {std::move(e), S->SourcePos, S->UnitName};
}

// Called where an error leaves the engine: the position of the failing statement, when
// the error came from one, goes to the script's error fields.
void TakeFailure(TfsScript* Script) {
  if (tFailure.Error != nullptr && tFailure.Error == std::current_exception()) {
    Script->ErrorPos = tFailure.Pos;
    Script->ErrorUnit = tFailure.Unit;
  } else {
    Script->ErrorPos.clear();
    Script->ErrorUnit.clear();
  }
  tFailure = {};
}
}  // namespace

// ---- TfsCustomVariable ----

TfsCustomVariable::TfsCustomVariable(const String& AName, TfsVarType ATyp, const String& ATypeName)
    : Name(AName), Typ(ATyp), TypeName(ATypeName), Value(Null()) {}

TfsCustomVariable::~TfsCustomVariable() = default;

Variant TfsCustomVariable::GetValue() { return Value; }

void TfsCustomVariable::SetValue(const Variant& AValue) {
  if (!IsReadOnly) Value = AValue;
}

String TfsCustomVariable::TypeText() const {
  switch (Typ) {
    case fvtInt: return "Integer";
    case fvtBool: return "Boolean";
    case fvtFloat: return "Extended";
    case fvtChar: return "Char";
    case fvtString: return "String";
    case fvtClass: return "Class " + TypeName;
    case fvtArray: return "Array";
    case fvtEnum: return TypeName;
    default: return "Variant";
  }
}

void TfsCustomVariable::AddParam(std::unique_ptr<TfsParamItem> Param) { FParams.push_back(std::move(Param)); }

std::unique_ptr<TfsParamItem> TfsCustomVariable::ExtractParam(int Index) {
  auto p = std::move(FParams[static_cast<std::size_t>(Index)]);
  FParams.erase(FParams.begin() + Index);
  return p;
}

int TfsCustomVariable::RequiredParamCount() const {
  int n = 0;
  for (const auto& p : FParams)
    if (!p->IsOptional) ++n;
  return n;
}

void TfsStringVariable::SetValue(const Variant& AValue) { Value = VarToStr(AValue); }

TfsParamItem::TfsParamItem(const String& AName, TfsVarType ATyp, const String& ATypeName, bool AIsOptional,
                           bool AIsVarParam)
    : TfsCustomVariable(AName, ATyp, ATypeName), DefValue(Null()), IsOptional(AIsOptional), IsVarParam(AIsVarParam) {}

// ---- procedures ----

TfsProcVariable::TfsProcVariable(const String& AName, TfsVarType ATyp, const String& ATypeName, TfsScript* AParent,
                                 bool AIsFunc)
    : TfsCustomVariable(AName, ATyp, ATypeName), IsFunc(AIsFunc), FProgram(std::make_unique<TfsScript>()) {
  IsReadOnly = true;
  FProgram->Parent = AParent;
  FProgram->Nested = true;
  if (IsFunc) {
    auto* result = new TfsVariable("Result", ATyp, ATypeName);
    RefItem = result;
    FProgram->PutItem("Result", result);
  }
}

TfsProcVariable::~TfsProcVariable() {
  // Host events bound to this procedure go quiet with it.
  if (TfsEventList* events = GlobalScriptEventList()) events->RemoveEventsOfHandler(this);
  for (const auto& p : FParams) FProgram->DeleteItem(p.get());
}

Variant TfsProcVariable::GetValue() {
  // A call that would go deeper than the stack allows fails before it starts.
  if (fsStackLow()) fsRaiseStackOverflow();
  bool wasExecuting = Executing;
  Executing = true;
  TfsScript* main = FProgram.get();
  while (main != nullptr && !main->MainProg) main = main->Parent;
  TfsScript* savedScope = nullptr;
  if (main != nullptr) {
    savedScope = main->ProgRunning;
    main->ProgRunning = FProgram.get();
  }
  TfsScript* local = FProgram.get();
  // A break or continue outside any loop of the body ends this call only.
  local->ExitCalled = false;
  local->Terminated = false;
  local->BreakCalled = false;
  local->ContinueCalled = false;
  local->IsRunning = true;
  auto finish = [&] {
    local->ExitCalled = false;
    local->Terminated = false;
    local->BreakCalled = false;
    local->ContinueCalled = false;
    local->IsRunning = false;
    if (main != nullptr) main->ProgRunning = savedScope;
    Executing = wasExecuting;
  };
  try {
    local->Program()->Execute();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return IsFunc ? RefItem->GetValue() : Null();
}

// ---- member items ----

TObject* TfsCustomHelper::Instance() const {
  if (VarIsObject(ParentValue)) return ParentValue.AsObject();
  return VarToObject(ParentValue);
}

namespace {
// A character code as a one-character text.
String CharText(Int64 Code) {
  if (Code <= 0 || Code > 0x10FFFF) return String(1, '\0');
  String s;
  AppendUtf8(s, static_cast<char32_t>(Code));
  return s;
}

// A set written as a list of its elements ([fsBold, fsItalic]): each element is its own
// bit, as the sets' names are declared.
Int64 SetOfElements(const Variant& Elements) {
  Int64 bits = 0;
  for (int i = VarArrayLowBound(Elements, 1); i <= VarArrayHighBound(Elements, 1); ++i) {
    Variant e = VarArrayGet(Elements, {i});
    if (!VarIsOrdinal(e)) throw EfsScriptError("Invalid property value");
    bits |= e.AsInt64();
  }
  return bits;
}
}  // namespace

Variant TfsPropertyHelper::GetValue() {
  Variant r = Null();
  TObject* inst = Instance();
  if (IsPublished && PropInfo != nullptr) {
    if (inst == nullptr) RaiseNilObject(Name);
    TTypeKind kind = PropInfo->Kind();
    if (PropInfo->PropType == TypeInfoTColor()) r = fsreg::ColorToScript(static_cast<TColor>(GetOrdProp(inst, PropInfo)));
    else if (kind == tkChar || kind == tkWChar) r = Variant(CharText(GetOrdProp(inst, PropInfo)));
    else r = GetPropValue(inst, PropInfo, false);
  } else if (OnGetValue) {
    r = OnGetValue(inst, ClassRef, UpperName);
  }
  if (Typ == fvtBool && !VarIsType(r, varBoolean)) r = Variant(!VarIsNull(r) && !VarIsEmpty(r) && r.AsInt64() != 0);
  return r;
}

void TfsPropertyHelper::SetValue(const Variant& AListOrValue) {
  if (IsReadOnly) return;
  const Variant AValue =
      Typ == fvtEnum && VarIsArray(AListOrValue) ? Variant(SetOfElements(AListOrValue)) : AListOrValue;
  TObject* inst = Instance();
  if (IsPublished && PropInfo != nullptr) {
    if (inst == nullptr) RaiseNilObject(Name);
    TTypeKind kind = PropInfo->Kind();
    if (kind == tkChar || kind == tkWChar) {
      // The code of the first character of the value's text.
      std::u32string text = Utf8ToUtf32(VarToStr(AValue));
      if (text.empty()) throw EfsScriptError(Format("Empty text assigned to character property '%s'", {Name}));
      SetOrdProp(inst, PropInfo, static_cast<Int64>(text[0]));
    } else if (Typ == fvtBool) SetPropValue(inst, PropInfo, Variant(AValue == Variant(true)));
    else if (PropInfo->PropType == TypeInfoTColor()) SetOrdProp(inst, PropInfo, fsreg::ColorFromScript(AValue));
    else SetPropValue(inst, PropInfo, AValue);
  } else if (OnSetValue) {
    OnSetValue(inst, ClassRef, UpperName, AValue);
  }
}

TfsMethodHelper::TfsMethodHelper(const String& ASyntax, TfsScript* Script)
    : TfsCustomHelper(String(), fvtInt, String()), Syntax(ASyntax) {
  std::unique_ptr<TfsCustomVariable> v = ParseScriptFunctionSyntax(ASyntax, Script);
  Name = v->Name;
  TypeName = v->TypeName;
  Typ = v->Typ;
  IsMacro = v->IsMacro;
  while (v->Count() > 0) AddParam(v->ExtractParam(0));
  UpperName = fsUpperName(Name);
  IsReadOnly = true;
}

Variant TfsMethodHelper::GetValue() {
  if (!OnCall) return Variant(0);
  std::vector<Variant> params;
  params.reserve(FParams.size());
  for (const auto& p : FParams) params.push_back(p->Value);
  TObject* inst = VarIsNull(ParentValue) ? nullptr : Instance();
  if (inst == nullptr && ClassRef != nullptr && Typ != fvtConstructor && !AcceptsNil && !VarIsNull(ParentValue))
    RaiseNilObject(Name);
  Variant r = OnCall(inst, ClassRef, IndexMethod ? UpperName + ".GET" : UpperName, params);
  for (std::size_t i = 0; i < FParams.size() && i < params.size(); ++i)
    if (FParams[i]->IsVarParam) FParams[i]->Value = params[i];
  return r;
}

void TfsMethodHelper::SetValue(const Variant& AValue) {
  if (!OnCall || !IndexMethod) return;
  std::vector<Variant> params;
  params.reserve(FParams.size() + 1);
  for (const auto& p : FParams) params.push_back(p->Value);
  params.push_back(AValue);
  TObject* inst = Instance();
  if (inst == nullptr && ClassRef != nullptr) RaiseNilObject(Name);
  OnCall(inst, ClassRef, UpperName + ".SET", params);
}

TfsEventHelper::TfsEventHelper(const String& AName, TfsEventClass AEvent)
    : TfsCustomHelper(AName, fvtString, String()), Event(AEvent) {}

void TfsEventHelper::SetValue(const Variant& AValue) {
  TObject* inst = Instance();
  if (inst == nullptr) RaiseNilObject(Name);
  PPropInfo info = Binder ? nullptr : GetPropInfo(inst, Name);
  if (!Binder && (info == nullptr || info->Kind() != tkMethod))
    throw EfsScriptError(Format("Class %s has no event %s", {inst->ClassName(), Name}));
  auto bind = [&](const std::any& Handler) {
    if (Binder) Binder(inst, Handler);
    else SetMethodProp(inst, info, Handler);
  };
  // nil (0) unbinds; anything else, an empty text too, must name a script procedure.
  String text = VarToStr(AValue);
  if (text == "0") {
    bind(std::any());
    return;
  }
  TfsProcVariable* proc = Prog != nullptr ? dynamic_cast<TfsProcVariable*>(Prog->Find(text)) : nullptr;
  if (proc == nullptr) throw EfsScriptError(SEventError);
  TfsEventList* events = GlobalScriptEventList();
  if (events == nullptr) throw EfsScriptError(SEventError);
  TfsCustomEvent* adapter = Event(inst, proc);
  events->Add(adapter);
  bind(adapter->GetMethod());
}

TfsArrayHelper::TfsArrayHelper(const String& AName, int DimCount, TfsVarType ATyp, const String& ATypeName)
    : TfsCustomHelper(AName, ATyp, ATypeName) {
  if (DimCount == -1) {
    for (int i = 0; i < 3; ++i) AddParam(std::make_unique<TfsParamItem>(String(), fvtInt, String(), i > 0, false));
  } else {
    for (int i = 0; i < DimCount; ++i) AddParam(std::make_unique<TfsParamItem>(String(), fvtInt, String(), false, false));
  }
}

std::vector<int> TfsArrayHelper::Indices() const {
  if (ParentRef == nullptr || !VarIsArray(ParentRef->Value)) throw EfsScriptError(SArrayRequired);
  int dims = VarArrayDimCount(ParentRef->Value);
  if (dims < 1 || dims > 3 || dims > Count()) throw EfsScriptError("Unsupported array dimension count");
  std::vector<int> idx;
  for (int i = 0; i < dims; ++i) {
    const Variant& v = FParams[static_cast<std::size_t>(i)]->Value;
    int k = VarIsNull(v) || VarIsEmpty(v) ? 0 : v.AsInteger();
    if (k < VarArrayLowBound(ParentRef->Value, i + 1) || k > VarArrayHighBound(ParentRef->Value, i + 1))
      throw EfsScriptError(Format("Array index out of bounds (%d)", {k}));
    idx.push_back(k);
  }
  return idx;
}

Variant TfsArrayHelper::GetValue() { return VarArrayGet(ParentRef->Value, Indices()); }

void TfsArrayHelper::SetValue(const Variant& AValue) {
  std::vector<int> idx = Indices();
  VarArrayPut(ParentRef->Value, AValue, idx);
}

TfsStringHelper::TfsStringHelper() : TfsCustomHelper("__StringHelper", fvtChar, String()) {
  AddParam(std::make_unique<TfsParamItem>(String(), fvtInt, String(), false, false));
}

namespace {
int CheckedCharIndex(const String& S, const Variant& Index) {
  int i = Index.AsInteger();
  if (i < 1 || i > Utf8Length(S)) throw EfsScriptError(Format("String index out of bounds (%d)", {i}));
  return i;
}

String ReplaceChar(const String& S, int Index, const Variant& AValue) {
  String c = VarToStr(AValue);
  if (c.empty()) throw EfsScriptError("Empty text assigned to a character");
  String ch = Utf8Copy(c, 1, 1);
  std::size_t from = Utf8ByteOffset(S, Index), to = Utf8ByteOffset(S, Index + 1);
  return S.substr(0, from) + ch + S.substr(to);
}
}  // namespace

Variant TfsStringHelper::GetValue() {
  String s = VarToStr(ParentValue);
  return Variant(Utf8Copy(s, CheckedCharIndex(s, FParams[0]->Value), 1));
}

void TfsStringHelper::SetValue(const Variant& AValue) {
  String s = VarToStr(ParentValue);
  int i = CheckedCharIndex(s, FParams[0]->Value);
  if (ParentRef != nullptr) ParentRef->SetValue(ReplaceChar(s, i, AValue));
}

// ---- host classes ----

TfsClassVariable::TfsClassVariable(TClass AClassRef, const String& AAncestor, TfsScript* AScript)
    : TfsCustomVariable(AClassRef->Name, fvtClass, AClassRef->Name),
      Ancestor(AAncestor),
      ClassRef(AClassRef),
      Script(AScript) {
  AddParam(std::make_unique<TfsParamItem>(String(), fvtVariant, String(), true, false));
  AddPublishedProperties();
  AddPublishedMethods();
}

void TfsClassVariable::AddPublishedMethods() {
  // The handlers the class publishes by name are methods of the sender to scripts.
  for (PMethodInfo method : GetMethodInfos(ClassRef)) {
    DeclareMethod("procedure " + method->Name + "(Sender: TObject)",
                  [method](TObject* Instance, TClass, const String&, std::vector<Variant>& Params) {
                    if (Instance == nullptr) RaiseNilObject(method->Name);
                    method->Call(Instance, Params.empty() ? nullptr : VarToObject(Params[0]));
                    return Variant(0);
                  });
  }
}

void TfsClassVariable::AddPublishedProperties() {
  for (PPropInfo info : GetPropList(ClassRef, tkProperties, true)) {
    TfsVarType typ = fvtInt;
    String typeName;
    switch (info->Kind()) {
      case tkChar: case tkWChar: typ = fvtChar; break;
      case tkEnumeration:
        if (SameText(info->PropType->Name, "Boolean")) {
          typ = fvtBool;
          typeName = "Boolean";
        } else {
          typ = fvtEnum;
          typeName = info->PropType->Name;
        }
        break;
      case tkFloat: typ = fvtFloat; break;
      case tkString: case tkLString: case tkWString: typ = fvtString; break;
      case tkSet: typ = fvtEnum; typeName = info->PropType->Name; break;
      case tkClass:
        typ = fvtClass;
        typeName = info->PropType->ClassType != nullptr ? String(info->PropType->ClassType->Name) : info->PropType->Name;
        break;
      case tkVariant: typ = fvtVariant; break;
      default: break;
    }
    auto p = std::make_unique<TfsPropertyHelper>(info->Name, typ, typeName);
    p->IsPublished = true;
    p->PropInfo = info;
    p->ClassRef = ClassRef;
    p->UpperName = fsUpperName(info->Name);
    p->IsReadOnly = !info->Writable();
    AddMember(std::move(p));
  }
}

TfsCustomHelper* TfsClassVariable::MemberAt(int Index) const {
  if (Index < 0 || Index >= MemberCount()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FMembers[static_cast<std::size_t>(Index)].get();
}

TfsCustomHelper* TfsClassVariable::AddMember(std::unique_ptr<TfsCustomHelper> Member) {
  FMembers.push_back(std::move(Member));
  return FMembers.back().get();
}

Variant TfsClassVariable::Produce(TfsScript* Maker) {
  Variant cast = FParams[0]->Value;
  FParams[0]->Value = Null();
  if (!VarIsNull(cast) && !VarIsEmpty(cast)) return cast;
  // A fresh object for the constructor that follows; classes that cannot be made without
  // arguments are made by their constructor member instead.
  TObject* obj = ClassRef->Factory != nullptr ? ClassRef->Factory(nullptr) : nullptr;
  if (obj == nullptr) return Null();
  if (Maker != nullptr) Maker->KeepMadeObject(obj);
  obj->AfterConstruction();
  return Variant(obj);
}

TfsMethodHelper* TfsClassVariable::DeclareMethod(const String& Syntax, TfsCallMethod CallEvent) {
  auto m = std::make_unique<TfsMethodHelper>(Syntax, Script);
  m->ClassRef = ClassRef;
  m->OnCall = std::move(CallEvent);
  return static_cast<TfsMethodHelper*>(AddMember(std::move(m)));
}

TfsMethodHelper* TfsClassVariable::DeclareConstructor(const String& Syntax, TfsCallMethod CallEvent) {
  std::size_t blank = Syntax.find(' ');
  String rest = blank == String::npos ? Syntax : Syntax.substr(blank + 1);
  return DeclareMethod("function " + rest + ": Constructor", std::move(CallEvent));
}

TfsPropertyHelper* TfsClassVariable::DeclareProperty(const String& AName, const String& ATypeName, TfsGetValue GetEvent,
                                                     TfsSetValue SetEvent) {
  auto p = std::make_unique<TfsPropertyHelper>(AName, ScriptTypeOf(ATypeName, Script), ATypeName);
  p->ClassRef = ClassRef;
  p->UpperName = fsUpperName(AName);
  p->IsReadOnly = !SetEvent;
  p->OnGetValue = std::move(GetEvent);
  p->OnSetValue = std::move(SetEvent);
  // A registration that declares a property the class also publishes means its own
  // (a colour's script values, say): it takes the published one's place.
  for (auto& m : FMembers) {
    auto* published = dynamic_cast<TfsPropertyHelper*>(m.get());
    if (published != nullptr && published->IsPublished && AnsiSameText(published->Name, AName)) {
      m = std::move(p);
      return static_cast<TfsPropertyHelper*>(m.get());
    }
  }
  return static_cast<TfsPropertyHelper*>(AddMember(std::move(p)));
}

TfsMethodHelper* TfsClassVariable::DeclareIndexProperty(const String& AName, const String& AParamTypes,
                                                        const String& ATypeName, TfsCallMethod CallEvent,
                                                        bool AReadOnly) {
  String list;
  int n = 0;
  for (const String& t : fsSplitList(AParamTypes, ',')) {
    if (!list.empty()) list += "; ";
    list += "p" + std::to_string(n++) + ": " + Trim(t);
  }
  TfsMethodHelper* m = DeclareMethod("function " + AName + "(" + list + "): " + ATypeName, std::move(CallEvent));
  m->IsReadOnly = AReadOnly;
  m->IndexMethod = true;
  return m;
}

TfsMethodHelper* TfsClassVariable::DeclareDefaultProperty(const String& AName, const String& AParamTypes,
                                                          const String& ATypeName, TfsCallMethod CallEvent,
                                                          bool AReadOnly) {
  DefProperty = DeclareIndexProperty(AName, AParamTypes, ATypeName, std::move(CallEvent), AReadOnly);
  return DefProperty;
}

TfsEventHelper* TfsClassVariable::DeclareEvent(const String& AName, TfsEventClass AEvent, TfsEventBinder Binder) {
  auto e = std::make_unique<TfsEventHelper>(AName, AEvent);
  e->ClassRef = ClassRef;
  e->Binder = std::move(Binder);
  return static_cast<TfsEventHelper*>(AddMember(std::move(e)));
}

TfsCustomHelper* TfsClassVariable::FindMember(std::string_view AName) const {
  for (const TfsClassVariable* c = this; c != nullptr;) {
    for (const auto& m : c->FMembers)
      if (AnsiSameText(m->Name, AName)) return m.get();
    if (c->Ancestor.empty()) break;
    TfsClassVariable* next = c->Script->FindClass(c->Ancestor);
    if (next == c) break;
    c = next;
  }
  return nullptr;
}

// ---- TfsScript ----

TfsScript::TfsScript(TComponent* AOwner)
    : TComponent(AOwner),
      FLines(std::make_unique<TStringList>()),
      FProgram(std::make_unique<TfsStatement>(this, String(), String())) {
  PutItem("__StringHelper", new TfsStringHelper());
  PutItem("__ArrayHelper", new TfsArrayHelper("__ArrayHelper", -1, fvtVariant, String()));
}

TfsScript::~TfsScript() {
  FreeAllItems();
  FItems.clear();
  // Nothing may stay in the table of made objects under this script's address, which a
  // script made later may have.
  FreeMadeObjects();
}

// ---- objects the scripts made ----

namespace {

struct TMadeObject {
  TObjectRef Object;  // reads null once the object is freed, by whoever
  TfsScript* Keeper;
  std::uint64_t Seq;  // the order of making
};

struct TMadeObjects {
  std::unordered_map<const TObject*, TMadeObject> Entries;
  std::uint64_t NextSeq = 0;
  std::size_t PruneAt = 1024;
};

// Never destroyed: the global script is destroyed at program exit, after the statics of
// this file may be.
TMadeObjects& Made() {
  static auto* made = new TMadeObjects();
  return *made;
}

// The entry of an object that is alive, or null (an address may be in the table for an
// object freed since, and be taken by a new one).
TMadeObject* FindMade(const TObject* Obj) {
  auto& entries = Made().Entries;
  auto it = entries.find(Obj);
  return it != entries.end() && it->second.Object.Get() == Obj ? &it->second : nullptr;
}

// Whether the host holds the object by now, so that it is not the script's to free.
bool HeldByHost(TObject* Obj) {
  if (auto* c = dynamic_cast<TComponent*>(Obj))
    return c->Owner() != nullptr || c->HasParent() || c->GetParentComponent() != nullptr ||
           c->ComponentState().Contains(csDestroying);
  if (auto* item = dynamic_cast<TCollectionItem*>(Obj)) return item->Collection() != nullptr;
  if (auto* item = dynamic_cast<TfsXMLItem*>(Obj)) return item->Parent() != nullptr;
  return false;
}

}  // namespace

void TfsScript::KeepMadeObject(TObject* Obj) {
  if (Obj == nullptr) return;
  TfsScript* keeper = this;
  while (keeper->Nested && keeper->Parent != nullptr && !fsIsGlobalUnit(keeper->Parent)) keeper = keeper->Parent;
  TMadeObjects& made = Made();
  if (FindMade(Obj) != nullptr) return;
  keeper->FKeepsMade = true;
  made.Entries.insert_or_assign(Obj, TMadeObject{TObjectRef(Obj), keeper, made.NextSeq++});
  // Objects freed by Free leave their entries behind; they are swept now and then.
  if (made.Entries.size() >= made.PruneAt) {
    std::erase_if(made.Entries, [](const auto& e) { return !e.second.Object.Alive(); });
    made.PruneAt = std::max<std::size_t>(1024, 2 * made.Entries.size());
  }
}

void TfsScript::FreeMadeObjects() {
  if (!FKeepsMade) return;
  TMadeObjects& made = Made();
  // Freeing one object can free others (its owned components, its child controls) and can
  // orphan the ones it was holding; host code run by a destructor can even make new ones.
  // A few rounds settle that; what is still held after them is the host's.
  for (int round = 0; round < 8; ++round) {
    std::vector<TMadeObject> mine;
    for (auto it = made.Entries.begin(); it != made.Entries.end();) {
      if (it->second.Keeper != this) {
        ++it;
        continue;
      }
      if (it->second.Object.Alive()) mine.push_back(it->second);
      it = made.Entries.erase(it);
    }
    std::sort(mine.begin(), mine.end(), [](const TMadeObject& a, const TMadeObject& b) { return a.Seq > b.Seq; });
    bool freed = false;
    for (TMadeObject& m : mine) {
      TObject* obj = m.Object.Get();
      if (obj == nullptr) continue;
      if (HeldByHost(obj)) {
        if (FindMade(obj) == nullptr) made.Entries.insert_or_assign(obj, m);
        continue;
      }
      if (TfsEventList* events = GlobalScriptEventList()) events->RemoveEventsOf(obj);
      delete obj;
      freed = true;
    }
    if (!freed) break;
  }
  std::erase_if(made.Entries, [this](const auto& e) { return e.second.Keeper == this; });
  FKeepsMade = false;
}

bool fsMadeByScript(const TObject* Obj) { return Obj != nullptr && FindMade(Obj) != nullptr; }

void fsHandOverObject(const TObject* Obj) {
  if (FindMade(Obj) != nullptr) Made().Entries.erase(Obj);
}

TStrings* TfsScript::Lines() const { return FLines.get(); }
void TfsScript::SetLines(TStrings* Value) { FLines->Assign(Value); }

bool TfsScript::PutItem(const String& AName, TfsCustomVariable* Item, bool Owned) {
  String key = fsUpperName(AName);
  if (FItems.count(key) != 0) {
    if (Owned) delete Item;
    return false;
  }
  Item->OwnerTag = OwnerTag;
  FItems.emplace(key, TItemEntry{AName, Item, Owned});
  FLocalsValid = false;
  return true;
}

TfsCustomVariable* TfsScript::Items(int Index) const {
  if (Index < 0 || Index >= ItemsCount()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  auto it = FItems.begin();
  std::advance(it, Index);
  return it->second.Item;
}

void TfsScript::DeleteItem(TfsCustomVariable* Item) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (it->second.Item == Item) {
      FItems.erase(it);
      FLocalsValid = false;
      return;
    }
}

TfsCustomVariable* TfsScript::FindOwn(std::string_view AName) const {
  auto it = FItems.find(fsUpperName(AName));
  return it == FItems.end() ? nullptr : it->second.Item;
}

namespace {

// The first script up the chain of parents, Start first, that Wanted accepts; none when no
// script of the chain does. A second walker follows at half speed: should the parents ever
// close into a ring, the two meet once every script of it has been asked.
template <class TScript, class TWanted>
TScript* FirstInParentChain(TScript* Start, TWanted Wanted) {
  TScript* slow = Start;
  bool step = false;
  for (TScript* s = Start; s != nullptr; s = s->Parent) {
    if (Wanted(s)) return s;
    if (step) {
      slow = slow->Parent;
      if (slow == s->Parent) return nullptr;
    }
    step = !step;
  }
  return nullptr;
}

}  // namespace

TfsCustomVariable* TfsScript::Find(std::string_view AName) const {
  const String key = fsUpperName(AName);
  TfsCustomVariable* found = nullptr;
  FirstInParentChain(this, [&](const TfsScript* s) {
    auto it = s->FItems.find(key);
    if (it == s->FItems.end()) return false;
    found = it->second.Item;
    return true;
  });
  return found;
}

TfsClassVariable* TfsScript::FindClass(std::string_view AName) const { return dynamic_cast<TfsClassVariable*>(Find(AName)); }

void TfsScript::FreeAllItems() {
  // The objects first, while the procedures that their event handlers call are there.
  FreeMadeObjects();
  // Statements refer to items: they go first.
  FProgram->Clear();
  while (!FItems.empty()) {
    auto it = FItems.begin();
    TItemEntry e = it->second;
    FItems.erase(it);
    if (e.Owned) delete e.Item;
  }
  FUnitLines.clear();
  FLocalsValid = false;
}

void TfsScript::RemoveItemsOf(const void* AOwner) {
  for (auto it = FItems.begin(); it != FItems.end();) {
    if (it->second.Item->OwnerTag == AOwner) {
      TItemEntry e = it->second;
      it = FItems.erase(it);
      if (e.Owned) delete e.Item;
    } else {
      ++it;
    }
  }
  FLocalsValid = false;
}

void TfsScript::ClearProgram(const void* AOwner) {
  FreeMadeObjects();
  FProgram->Clear();
  RemoveItemsOf(AOwner);
  FUnitLines.clear();
}

const std::vector<TfsCustomVariable*>& TfsScript::LocalVariables() const {
  if (!FLocalsValid) {
    FLocals.clear();
    for (const auto& [key, e] : FItems)
      if (dynamic_cast<TfsVariable*>(e.Item) != nullptr || dynamic_cast<TfsParamItem*>(e.Item) != nullptr)
        FLocals.push_back(e.Item);
    FLocalsValid = true;
  }
  return FLocals;
}

void TfsScript::DeclareType(const String& AName, TfsVarType ATyp) {
  if (Find(AName) == nullptr) PutItem(AName, new TfsTypeVariable(AName, ATyp, String()));
}

TfsClassVariable* TfsScript::DeclareClass(TClass AClass, const String& Ancestor) {
  return DeclareClass(AClass, AClass->Name, Ancestor);
}

TfsClassVariable* TfsScript::DeclareClass(TClass AClass, const String& AName, const String& Ancestor) {
  if (Find(AName) != nullptr) return nullptr;
  auto* c = new TfsClassVariable(AClass, Ancestor, this);
  c->Name = c->TypeName = AName;
  if (TfsClassVariable* a = FindClass(Ancestor)) c->DefProperty = a->DefProperty;
  PutItem(AName, c);
  return c;
}

void TfsScript::DeclareConst(const String& AName, const String& ATypeName, const Variant& AValue) {
  if (Find(AName) != nullptr) return;
  auto* v = new TfsVariable(AName, ScriptTypeOf(ATypeName, this), ATypeName);
  v->Value = AValue;
  v->IsReadOnly = true;
  PutItem(AName, v);
}

void TfsScript::DeclareVariable(const String& AName, const String& ATypeName, const Variant& AValue) {
  if (Find(AName) != nullptr) return;
  auto* v = new TfsVariable(AName, ScriptTypeOf(ATypeName, this), ATypeName);
  v->Value = AValue;
  PutItem(AName, v);
}

void TfsScript::DeclareObject(const String& AName, TObject* AObject) {
  // A host may have no object to give yet: the name is then a TObject variable holding nil.
  if (AObject == nullptr) DeclareVariable(AName, "TObject", Variant(0));
  else DeclareVariable(AName, AObject->ClassName(), Variant(AObject));
}

void TfsScript::DeclareEnum(const String& ATypeName, const String& ANames) {
  PutItem(ATypeName, new TfsVariable(ATypeName, fvtEnum, ATypeName));
  int i = 0;
  for (const String& n : fsSplitList(ANames, ',')) {
    auto* v = new TfsVariable(Trim(n), fvtEnum, ATypeName);
    v->Value = i++;
    v->IsReadOnly = true;
    PutItem(v->Name, v);
  }
}

void TfsScript::DeclareFlagSet(const String& ATypeName, const String& ANames) {
  PutItem(ATypeName, new TfsVariable(ATypeName, fvtEnum, ATypeName));
  int i = 0;
  for (const String& n : fsSplitList(ANames, ',')) {
    auto* v = new TfsVariable(Trim(n), fvtEnum, ATypeName);
    v->Value = 1 << i++;
    v->IsReadOnly = true;
    PutItem(v->Name, v);
  }
}

TfsMethodHelper* TfsScript::DeclareMethod(const String& Syntax, TfsCallMethod CallEvent, const String& ACategory,
                                          const String& ADescription) {
  auto* m = new TfsMethodHelper(Syntax, this);
  m->Category = ACategory;
  m->Description = ADescription.empty() ? m->Name : ADescription;
  m->OnCall = std::move(CallEvent);
  return PutItem(m->Name, m) ? m : nullptr;
}

bool TfsScript::Compile() {
  ErrorMsg.clear();
  ErrorUnit.clear();
  TfsILParser parser(this);
  parser.LoadGrammar(SyntaxType);
  String text;
  for (int i = 0; i < FLines->Count(); ++i) {
    text += FLines->Strings(i);
    text += "\r\n";
  }
  if (parser.SourceToIntermediate(text)) parser.IntermediateToProgram();
  if (ErrorMsg.empty()) ErrorPos.clear();
  return ErrorMsg.empty();
}

void TfsScript::Execute() {
  // A break or continue that no loop took (one outside any loop) ends the run it was met
  // in; left set, it would stop the next run after its first statement.
  ExitCalled = false;
  Terminated = false;
  BreakCalled = false;
  ContinueCalled = false;
  IsRunning = true;
  MainProg = true;
  auto finish = [this] {
    ExitCalled = false;
    Terminated = false;
    BreakCalled = false;
    ContinueCalled = false;
    IsRunning = false;
  };
  try {
    FProgram->Execute();
  } catch (...) {
    finish();
    TakeFailure(this);
    throw;
  }
  finish();
}

void TfsScript::Terminate() {
  ExitCalled = true;
  Terminated = true;
  for (const auto& [key, e] : FItems)
    if (auto* p = dynamic_cast<TfsProcVariable*>(e.Item)) p->Prog()->Terminate();
}

Variant TfsScript::RunFunction(const String& AName, const Variant& Params) {
  auto* p = dynamic_cast<TfsProcVariable*>(FindOwn(AName));
  if (p == nullptr) return Null();
  if (VarIsArray(Params)) {
    int hi = VarArrayHighBound(Params, 1);
    if (hi >= p->Count()) throw EListError(Format("List index out of bounds (%d)", {p->Count()}));
    for (int i = 0; i <= hi; ++i) p->Params(i)->SetValue(VarArrayGet(Params, {i}));
  }
  try {
    return p->GetValue();
  } catch (...) {
    TakeFailure(this);
    throw;
  }
}

Variant TfsScript::RunFunctionVar(const String& AName, Variant& Params) {
  Variant r = RunFunction(AName, Params);
  auto* p = dynamic_cast<TfsProcVariable*>(FindOwn(AName));
  if (p != nullptr && VarIsArray(Params)) {
    int hi = VarArrayHighBound(Params, 1);
    for (int i = 0; i <= hi && i < p->Count(); ++i) VarArrayPut(Params, p->Params(i)->Value, {i});
  }
  return r;
}

Variant TfsScript::Evaluate(const String& Expression) {
  TfsScript* scope = ProgRunning != nullptr ? ProgRunning : this;
  TfsScript temp;
  temp.Parent = scope;
  temp.Nested = true;
  TfsRunLineEvent saved = std::move(OnRunLine);
  OnRunLine = nullptr;
  struct TRestore {
    TfsScript* S;
    TfsRunLineEvent& Saved;
    ~TRestore() { S->OnRunLine = std::move(Saved); }
  } restore{this, saved};
  static const String prefix = "function __f__: Variant; begin Result := ";
  temp.Lines()->SetText(prefix + Expression + " end; begin end.");
  if (!temp.Compile()) {
    // The position counted in the expression text itself.
    auto [col, line] = ParseSourcePos(temp.ErrorPos);
    if (line == 1) col -= static_cast<int>(prefix.size());
    String pos = line == 1 && col >= 1 ? "1:" + std::to_string(col) : temp.ErrorPos;
    throw EfsScriptError(temp.ErrorMsg + (pos.empty() ? String() : " at " + pos));
  }
  TfsCustomVariable* f = temp.FindOwn("__f__");
  try {
    return f->GetValue();
  } catch (...) {
    // Positions inside the expression's own little program mean nothing to the caller:
    // a statement around this call gives its own.
    TakeFailure(&temp);
    throw;
  }
}

void TfsScript::RunLine(const String& UnitName, const String& SourcePos) {
  if (TfsScript* s = FirstInParentChain(this, [](const TfsScript* s) { return bool(s->OnRunLine); }))
    s->OnRunLine(this, UnitName, SourcePos);
}

void TfsScript::RecordSourceLine(const String& UnitName, const String& SourcePos) {
  std::vector<int>& lines = FUnitLines[UnitName];
  int line = ParseSourcePos(SourcePos).second;
  if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
}

bool TfsScript::IsExecutableLine(int LineN, const String& UnitName) const {
  auto it = FUnitLines.find(UnitName);
  return it != FUnitLines.end() && std::find(it->second.begin(), it->second.end(), LineN) != it->second.end();
}

// ---- designators ----

TfsDesignator::TfsDesignator(TfsScript* AScript) : TfsCustomVariable(String(), fvtInt, String()), Script(AScript) {}
TfsDesignator::~TfsDesignator() = default;

TfsDesignatorItem* TfsDesignator::AddItem() {
  FPrepared = false;
  FItems.push_back(std::make_unique<TfsDesignatorItem>());
  return FItems.back().get();
}

void TfsDesignator::RemoveLastItem() {
  FPrepared = false;
  FItems.pop_back();
}

void TfsDesignator::ResolveType() {
  if (FItems.empty()) return;
  TfsCustomVariable* last = FItems.back()->Ref;
  Typ = last->Typ;
  TypeName = last->TypeName;
  IsReadOnly = last->IsReadOnly;
  if (Typ == fvtConstructor) {
    Typ = fvtClass;
    if (FItems.size() >= 2) TypeName = FItems[FItems.size() - 2]->Ref->TypeName;
  }
  TfsCustomVariable* first = FItems[0]->Ref;
  // A variable or parameter alone is read and written in place.
  if (FItems.size() == 1 &&
      (dynamic_cast<TfsVariable*>(first) != nullptr || dynamic_cast<TfsParamItem*>(first) != nullptr)) {
    Kind = dkVariable;
    RefItem = first;
  } else if (FItems.size() == 2 && dynamic_cast<TfsStringVariable*>(first) != nullptr &&
             !FItems[1]->Args.empty()) {
    Kind = dkStringArray;
    RefItem = first;
    IndexSource = FItems[1]->Args[0].get();
  } else if (FItems.size() == 2 && dynamic_cast<TfsVariable*>(first) != nullptr && first->Typ == fvtArray &&
             first->RefItem != nullptr) {
    Kind = dkArray;
    RefItem = first;
    IndexSource = first->RefItem;
    IndexStep = FItems[1].get();
  } else {
    Kind = dkOther;
  }
}

void TfsDesignator::TakeOver(TfsDesignator& Other) {
  FItems.swap(Other.FItems);
  FPrepared = false;
  Kind = Other.Kind;
  IndexSource = Other.IndexSource;
  IndexStep = Other.IndexStep;
  Typ = Other.Typ;
  TypeName = Other.TypeName;
  IsReadOnly = Other.IsReadOnly;
  RefItem = Other.RefItem;
}

namespace {
// The member a late-bound path could not reach: the name after the steps that were built.
String UnreachedMember(const TfsXMLItem& Node, int Built) {
  String last;
  int k = 0;
  for (int i = 0; i < Node.Count(); ++i) {
    const TfsXMLItem* c = Node.Items(i);
    if (!SameText(c->Name, "node")) continue;
    String text = c->Prop("text");
    if (text == "[") continue;
    last = text;
    if (k++ == Built) return text;
  }
  return last;
}
}  // namespace

// The path is built when it first runs. Should it fail then (the Variant holds nothing yet,
// or a value without that member), the access is an error and the path is kept to be
// built again next time: left as its first step alone it would read or overwrite the
// Variant itself from then on.
void TfsDesignator::CheckLateBinding() {
  if (!LateBindingXML) return;
  TfsILParser parser(Script);
  parser.AtRunTime = true;
  std::unique_ptr<TfsDesignator> d = parser.MakeDesignator(LateBindingXML.get(), Script, 0);
  if (d->LateBindingXML) RaiseNilObject(UnreachedMember(*LateBindingXML, d->ItemCount()));
  LateBindingXML.reset();
  TakeOver(*d);
}

Variant TfsDesignator::GetValue() {
  // The usual call of a script procedure goes straight to it: each level of a recursion
  // then costs the stack of this frame only, not that of the general walk.
  if (FProcCall && FPrepared) return CallProc(FItems[0].get(), NeedResult);
  if (LateBindingXML) CheckLateBinding();
  return Walk(nullptr);
}

void TfsDesignator::SetValue(const Variant& AValue) {
  if (LateBindingXML) CheckLateBinding();
  Walk(&AValue);
}

void TfsDesignator::Prepare() {
  for (const auto& item : FItems) {
    TfsDesignatorItem* step = item.get();
    TfsCustomVariable* r = step->Ref;
    step->RefDesignator = dynamic_cast<TfsDesignator*>(r);
    step->RefProc = dynamic_cast<TfsProcVariable*>(r);
    step->RefHelper = dynamic_cast<TfsCustomHelper*>(r);
    step->RefClass = dynamic_cast<TfsClassVariable*>(r);
    step->HasVarParams = false;
    for (int j = 0; j < r->Count() && j < static_cast<int>(step->Args.size()); ++j)
      if (r->Params(j)->IsVarParam) step->HasVarParams = true;
  }
  // A call of a script procedure alone (the usual call) takes the short way.
  FProcCall = FItems.size() == 1 && FItems[0]->RefProc != nullptr && !FItems[0]->Ref->IsMacro;
  FPrepared = true;
}

namespace {
// Argument and saved-value storage of one call: a few values live on the stack, more go
// to the heap.
class TCallValues {
public:
  explicit TCallValues(std::size_t N) {
    if (N > std::size(FSmall)) {
      FHeap.resize(N);
      FData = FHeap.data();
    }
  }
  TCallValues(const TCallValues&) = delete;
  TCallValues& operator=(const TCallValues&) = delete;
  Variant& operator[](std::size_t I) { return FData[I]; }

private:
  Variant FSmall[4];
  std::vector<Variant> FHeap;
  Variant* FData = FSmall;
};
}  // namespace

namespace {
// The variables and parameters of a running call of a procedure that calls itself, saved
// on the procedure's own stack (which keeps its room between calls) for the inner call.
struct TSavedFrame {
  TfsProcVariable* Proc;
  const std::vector<TfsCustomVariable*>* Locals;
  std::size_t Base;
  void Restore() {
    std::vector<Variant>& stack = Proc->SavedValues;
    if (Locals != nullptr && Proc->Executing)
      for (std::size_t k = 0; k < Locals->size(); ++k)
        if (TfsCustomVariable* v = (*Locals)[k]; !v->IsReadOnly) v->Value = std::move(stack[Base + k]);
    Locals = nullptr;
    stack.resize(Base);
  }
  ~TSavedFrame() { Restore(); }
};

// Several arguments are all evaluated before any is assigned. Kept out of the call itself
// so that a recursion does not carry this storage on every level.
[[gnu::noinline]] void PassArguments(TfsDesignatorItem* Step, TfsProcVariable* Proc, std::size_t N) {
  TCallValues args(N);
  for (std::size_t j = 0; j < N; ++j) args[j] = Step->Args[j]->GetValue();
  for (std::size_t j = 0; j < N; ++j)
    if (TfsParamItem* p = Proc->Params(static_cast<int>(j)); !p->IsReadOnly) p->Value = std::move(args[j]);
}

// What the call gives back through var parameters, written after the caller's own values
// are back so that it is not undone.
[[gnu::noinline]] void WriteBack(TfsDesignatorItem* Step, TfsProcVariable* Proc, std::size_t N, TSavedFrame& Frame) {
  TCallValues out(N);
  for (std::size_t j = 0; j < N; ++j)
    if (TfsParamItem* p = Proc->Params(static_cast<int>(j)); p->IsVarParam) out[j] = p->Value;
  Frame.Restore();
  for (std::size_t j = 0; j < N; ++j)
    if (Proc->Params(static_cast<int>(j))->IsVarParam) Step->Args[j]->SetValue(out[j]);
}
}  // namespace

// The value of a script procedure called with the step's arguments. A procedure that
// calls itself saves the running call's variables and parameters and gets them back when
// the inner call ends, also when it ends with an error.
Variant TfsDesignator::CallProc(TfsDesignatorItem* Step, bool ANeedResult) {
  auto* proc = Step->RefProc;
  std::size_t count = static_cast<std::size_t>(proc->Count());
  std::size_t nargs = std::min(Step->Args.size(), count);
  bool saving = proc->Executing;
  TSavedFrame frame{proc, saving ? &proc->Prog()->LocalVariables() : nullptr, proc->SavedValues.size()};
  if (saving)
    for (TfsCustomVariable* v : *frame.Locals) proc->SavedValues.push_back(v->Value);
  if (nargs == 1) {
    Variant v = Step->Args[0]->GetValue();
    if (TfsParamItem* p = proc->Params(0); !p->IsReadOnly) p->Value = std::move(v);
  } else if (nargs > 1) {
    PassArguments(Step, proc, nargs);
  }
  proc->NeedResult = ANeedResult;
  Variant result = proc->GetValue();
  if (Step->HasVarParams) WriteBack(Step, proc, nargs, frame);
  return result;
}

Variant TfsDesignator::Walk(const Variant* Assign) {
  // Host calls nested in each other's arguments recurse through here.
  if (fsStackLow()) fsRaiseStackOverflow();
  if (!FPrepared) Prepare();
  if (FProcCall && Assign == nullptr) return CallProc(FItems[0].get(), NeedResult);
  Variant running = Null();
  TfsCustomVariable* prev = nullptr;
  // A class step that was no cast has just made an object (or none, for a class that only
  // its constructor can make): the constructor that follows may hand over another.
  bool making = false;
  TObjectRef made;
  std::size_t n = FItems.size();
  for (std::size_t i = 0; i < n; ++i) {
    TfsDesignatorItem* step = FItems[i].get();
    TfsCustomVariable* r = step->Ref;
    if (step->RefDesignator != nullptr) {
      running = step->RefDesignator->GetValue();
      prev = r;
      continue;
    }
    TfsProcVariable* proc = step->RefProc;
    bool last = i + 1 == n;
    if (proc != nullptr && !r->IsMacro && !(Assign != nullptr && last)) {
      running = CallProc(step, last ? NeedResult : true);
      prev = r;
      continue;
    }
    bool saving = proc != nullptr && proc->Executing;
    const std::vector<TfsCustomVariable*>* locals = saving ? &proc->Prog()->LocalVariables() : nullptr;
    TCallValues saved(saving ? locals->size() : 0);
    if (saving)
      for (std::size_t k = 0; k < locals->size(); ++k) saved[k] = (*locals)[k]->Value;
    int count = r->Count();
    if (count > 0) {
      std::size_t nargs = std::min<std::size_t>(step->Args.size(), static_cast<std::size_t>(count));
      TCallValues args(nargs);
      for (std::size_t j = 0; j < nargs; ++j) {
        TfsCustomExpression* e = step->Args[j].get();
        if (r->IsMacro) args[j] = Variant(static_cast<TfsExpression*>(e)->Source);
        else args[j] = e->GetValue();
      }
      // Parameters keep the base value behaviour, so the argument moves straight in.
      for (std::size_t j = 0; j < nargs; ++j) {
        TfsParamItem* p = r->Params(static_cast<int>(j));
        if (!p->IsReadOnly) p->Value = std::move(args[j]);
      }
    }
    if (TfsCustomHelper* h = step->RefHelper) {
      h->ParentRef = prev;
      h->ParentValue = running;
      h->Prog = Script;
    }
    prev = r;
    if (Assign != nullptr && last) {
      r->SetValue(*Assign);
    } else if (step->RefClass != nullptr) {
      const Variant& cast = r->Params(0)->Value;
      making = VarIsNull(cast) || VarIsEmpty(cast);
      running = step->RefClass->Produce(Script);
      made = running.VType() == varObject ? TObjectRef(VarToObject(running)) : TObjectRef();
    } else {
      r->NeedResult = last ? NeedResult : true;
      bool constructing = making && r->Typ == fvtConstructor;
      TObjectRef fresh;
      if (making) {
        fresh = std::move(made);
        made = TObjectRef();
        making = false;
      }
      running = r->GetValue();
      // A constructor that puts an object of its own in place of the one the class made
      // (a file stream opened on its file) hands over a new object as well.
      if (constructing && running.VType() == varObject) {
        TObject* result = VarToObject(running);
        if (result != fresh.Get()) Script->KeepMadeObject(result);
      }
    }
    if (step->HasVarParams)
      for (int j = 0; j < count && j < static_cast<int>(step->Args.size()); ++j) {
        TfsParamItem* p = r->Params(j);
        if (p->IsVarParam) step->Args[static_cast<std::size_t>(j)]->SetValue(p->Value);
      }
    if (saving && proc->Executing)
      for (std::size_t k = 0; k < locals->size(); ++k) {
        TfsCustomVariable* v = (*locals)[k];
        if (!v->IsReadOnly) v->Value = std::move(saved[k]);
      }
  }
  return running;
}

Variant TfsStringDesignator::GetValue() {
  String s = VarToStr(RefItem->Value);
  return Variant(Utf8Copy(s, CheckedCharIndex(s, IndexSource->GetValue()), 1));
}

void TfsStringDesignator::SetValue(const Variant& AValue) {
  String s = VarToStr(RefItem->Value);
  int i = CheckedCharIndex(s, IndexSource->GetValue());
  RefItem->SetValue(ReplaceChar(s, i, AValue));
}

void TfsArrayDesignator::SetIndices() {
  auto* helper = static_cast<TfsArrayHelper*>(IndexSource);
  helper->ParentRef = RefItem;
  int n = std::min(helper->Count(), static_cast<int>(IndexStep->Args.size()));
  for (int j = 0; j < n; ++j) helper->Params(j)->Value = IndexStep->Args[static_cast<std::size_t>(j)]->GetValue();
}

Variant TfsArrayDesignator::GetValue() {
  SetIndices();
  return IndexSource->GetValue();
}

void TfsArrayDesignator::SetValue(const Variant& AValue) {
  SetIndices();
  IndexSource->SetValue(AValue);
}

// ---- statements ----

TfsStatement::TfsStatement(TfsScript* AProgram, const String& ASourcePos, const String& AUnitName)
    : Prog(AProgram), SourcePos(ASourcePos), UnitName(AUnitName) {}
TfsStatement::~TfsStatement() = default;

bool TfsStatement::RunLine() {
  Prog->RunLine(UnitName, SourcePos);
  return !Prog->Terminated;
}

void TfsStatement::RunChildren() {
  std::size_t n = FItems.size();
  TfsScript* p = Prog;
  for (std::size_t i = 0; i < n && !p->Terminated;) {
    try {
      FItems[i]->Execute();
    } catch (...) {
      NoteFailure(FItems[i].get());
      throw;
    }
    if (p->BreakCalled || p->ContinueCalled) break;
    ++i;
    if (p->ExitCalled) break;
  }
}

void TfsStatement::Execute() { RunChildren(); }

// A loop whose body holds no statement reports its line at every turn, so that a host
// watching the lines can stop it like any other.
bool TfsStatement::EndTurn() {
  if (Prog->BreakCalled || Prog->ExitCalled) return true;
  Prog->ContinueCalled = false;
  return FItems.empty() && !RunLine();
}

void TfsAssignmentStmt::CacheOperands() {
  FVar = Designator.get();
  if (dynamic_cast<TfsVariableDesignator*>(Designator.get()) != nullptr) FVar = Designator->RefItem;
  FExpr = Expression->SingleOperand();
  if (FExpr == nullptr) FExpr = Expression.get();
  // A variable or parameter that keeps the base value behaviour takes the new value by move.
  FPlainVar = typeid(*FVar) == typeid(TfsVariable) || typeid(*FVar) == typeid(TfsParamItem);
}

void TfsAssignmentStmt::Execute() {
  if (!RunLine()) return;
  if (FPlainVar) {
    Variant v = FExpr->GetValue();
    if (!FVar->IsReadOnly) FVar->Value = std::move(v);
    return;
  }
  FVar->SetValue(FExpr->GetValue());
}

// The target is read before the source: a function in the source that changes the target
// must not change the value it is combined with.
void TfsAssignPlusStmt::Execute() {
  if (!RunLine()) return;
  Variant target = FVar->GetValue();
  FVar->SetValue(target + FExpr->GetValue());
}

void TfsAssignMinusStmt::Execute() {
  if (!RunLine()) return;
  Variant target = FVar->GetValue();
  FVar->SetValue(target - FExpr->GetValue());
}

void TfsAssignMulStmt::Execute() {
  if (!RunLine()) return;
  Variant target = FVar->GetValue();
  FVar->SetValue(target * FExpr->GetValue());
}

void TfsAssignDivStmt::Execute() {
  if (!RunLine()) return;
  Variant target = FVar->GetValue();
  FVar->SetValue(target / FExpr->GetValue());
}

void TfsCallStmt::Execute() {
  if (!RunLine()) return;
  if (Modificator.empty()) {
    Designator->NeedResult = false;
    Designator->GetValue();
  } else if (Modificator == "+") {
    Designator->SetValue(Designator->GetValue() + Variant(1));
  } else {
    Designator->SetValue(Designator->GetValue() - Variant(1));
  }
}

void TfsIfStmt::Execute() {
  if (!RunLine()) return;
  if (Condition->GetValue().AsBoolean()) RunChildren();
  else ElseStmt.Execute();
}

void TfsCaseStmt::Execute() {
  Variant v = Condition->GetValue();
  if (!RunLine()) return;
  for (const auto& item : FItems) {
    auto* sel = static_cast<TfsCaseSelector*>(item.get());
    if (sel->SetExpression->Check(v)) {
      sel->Run();
      if (BreakEndsCase) Prog->BreakCalled = false;
      return;
    }
  }
  ElseStmt.Execute();
  if (BreakEndsCase) Prog->BreakCalled = false;
}

void TfsRepeatStmt::Execute() {
  if (!RunLine()) return;
  for (;;) {
    RunChildren();
    if (EndTurn()) break;
    bool c = Condition->GetValue().AsBoolean();
    if (InverseCondition ? !c : c) break;
  }
  Prog->BreakCalled = false;
}

void TfsWhileStmt::Execute() {
  if (!RunLine()) return;
  while (Condition->GetValue().AsBoolean()) {
    RunChildren();
    if (EndTurn()) break;
  }
  Prog->BreakCalled = false;
}

void TfsForStmt::Execute() {
  int b = BeginValue->GetValue().AsInteger();
  int e = EndValue->GetValue().AsInteger();
  if (!RunLine()) return;
  if (!Down) {
    for (Int64 i = b; i <= e; ++i) {
      Variable->Value = static_cast<std::int32_t>(i);
      RunChildren();
      if (EndTurn()) break;
    }
  } else {
    for (Int64 i = b; i >= e; --i) {
      Variable->Value = static_cast<std::int32_t>(i);
      RunChildren();
      if (EndTurn()) break;
    }
  }
  Prog->BreakCalled = false;
}

void TfsVbForStmt::Execute() {
  Variant b = BeginValue->GetValue();
  Variant e = EndValue->GetValue();
  Variant step = Step ? Step->GetValue() : Variant(1);
  if (!RunLine()) return;
  if (step == Variant(0)) throw EfsScriptError("For loop step must not be zero");
  bool negative = step < Variant(0);
  for (Variant i = b; negative ? i >= e : i <= e; i = i + step) {
    Variable->Value = i;
    RunChildren();
    if (EndTurn()) break;
  }
  Prog->BreakCalled = false;
}

void TfsCppForStmt::Execute() {
  if (!RunLine()) return;
  FirstStmt.Execute();
  if (Prog->Terminated) return;
  while (Expression->GetValue().AsBoolean()) {
    RunChildren();
    if (EndTurn()) break;
    SecondStmt.Execute();
  }
  Prog->BreakCalled = false;
}

void TfsTryStmt::Execute() {
  if (!RunLine()) return;
  if (IsExcept) {
    // Whatever a guarded statement throws is handled here, whether the runtime raised it
    // or a host callback threw something of its own: a script that guards a call must not
    // be ended by the kind of error the host chose.
    bool handled = false;
    try {
      RunChildren();
    } catch (...) {
      handled = true;
    }
    if (handled) {
      // The handled error is no longer on its way out; its place must not be taken for
      // that of a later one.
      tFailure = {};
      ExceptStmt.Execute();
    }
    return;
  }
  // The finally part runs whole whatever jump (exit, break, continue) is leaving the guarded
  // part; that jump goes on afterwards, and so does one the finally part makes itself.
  auto runFinally = [this] {
    bool exitCalled = Prog->ExitCalled, breakCalled = Prog->BreakCalled, continueCalled = Prog->ContinueCalled;
    Prog->ExitCalled = Prog->BreakCalled = Prog->ContinueCalled = false;
    ExceptStmt.Execute();
    Prog->ExitCalled = Prog->ExitCalled || exitCalled;
    Prog->BreakCalled = Prog->BreakCalled || breakCalled;
    Prog->ContinueCalled = Prog->ContinueCalled || continueCalled;
  };
  try {
    RunChildren();
  } catch (...) {
    // The finally part may fail and recover on its own; the error going on is still the
    // one that arose in the guarded statements, at its place.
    TFailure failure = tFailure;
    runFinally();
    tFailure = std::move(failure);
    throw;
  }
  runFinally();
}

void TfsBreakStmt::Execute() { Prog->BreakCalled = true; }
void TfsContinueStmt::Execute() { Prog->ContinueCalled = true; }
void TfsExitStmt::Execute() { Prog->ExitCalled = true; }

void TfsWithStmt::Execute() {
  RunChildren();
  Variable->SetValue(Designator->GetValue());
}
