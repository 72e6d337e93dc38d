/*
 * Keeps a prepared report as an XML document and turns its pages back into objects for viewing,
 * printing and export. Design pages are copied first, and their objects get short names and
 * templates; printed objects that have such a copy are then stored under the short name as a
 * difference from it. GetPage reverses this, joining template and difference, and holds the built
 * pages in a cache keyed by page index. Code that inserts, deletes or rewrites page elements
 * therefore has to clear the cache too. Source pages must be in place before the pages and
 * dictionary entries that refer to them by number.
 */
#include "report/model/frxPreviewPages.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Controls.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxEngine.h"
#include "report/model/frxPages.h"
#include "report/model/frxPrinter.h"
#include "report/model/frxUtils.h"
#include "report/model/frxViews.h"
#include "report/model/frxXML.h"
#include "report/model/frxXMLSerializer.h"

extern char** environ;

namespace {

// Built pages kept at once; the 51st pushes out the one used longest ago.
constexpr size_t kPageCacheSize = 50;

// Objects that write no element of their own: their children stand in their place.
bool IsTransparent(const TfrxComponent* Obj) {
  return dynamic_cast<const TfrxSubreport*>(Obj) != nullptr || frxClassIs(Obj, "TfrxCrossView") ||
         frxClassIs(Obj, "TfrxDBCrossView");
}

bool StoresWhole(const TfrxComponent* Obj) {
  auto* view = dynamic_cast<const TfrxView*>(Obj);
  return view != nullptr && view->StoreWhole();
}

// Starts the program directly, with the address as a single argument, so no shell interprets it.
// waitpid collects the child, which also means the call blocks until xdg-open ends; a failed start
// is ignored.
void DefaultShellOpen(const String& URL) {
  char verb[] = "xdg-open";
  String arg = URL;
  char* argv[] = {verb, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, verb, nullptr, nullptr, argv, environ) == 0) waitpid(pid, nullptr, 0);
}

// The handler lives in a function-local static, so it is ready at its first use whatever the order
// in which other static objects are initialised.
TfrxShellOpenProc& ShellOpen() {
  static TfrxShellOpenProc proc = DefaultShellOpen;
  return proc;
}

// A view that stores itself whole has its class name as template; others their class
// name and attributes, so that printed copies are stored as differences.
String TemplateOf(TfrxComponent* Obj) {
  if (StoresWhole(Obj)) return Obj->ClassName();
  TfrxXMLSerializer serializer(nullptr);
  return serializer.WriteObjectItem(Obj);
}

// Reads a numeric attribute, taking Default when it is absent or not a number. Callers pass the
// design object's value where one is known, since a stored difference need not repeat it.
double PropOr(TfrxXMLItem* Item, const char* Name, double Default) {
  const String v = Item->Prop(Name);
  if (v.empty()) return Default;
  try {
    return frxStrToFloat(v);
  } catch (const EConvertError&) {
    return Default;
  }
}

}  // namespace

// Returns the previous handler so that the caller can put it back. An empty handler is allowed:
// HitTestObject tests it before calling, and web links then open nothing.
TfrxShellOpenProc frxSetShellOpen(TfrxShellOpenProc Proc) {
  TfrxShellOpenProc old = ShellOpen();
  ShellOpen() = std::move(Proc);
  return old;
}

bool frxIsSafeURL(const String& URL) {
  for (char c : URL)
    if (static_cast<unsigned char>(c) < ' ') return false;
  const String lower = LowerCase(Trim(URL));
  for (const char* scheme : {"http://", "https://", "mailto:"})
    if (lower.rfind(scheme, 0) == 0 && lower.size() > std::strlen(scheme)) return true;
  return false;
}

// ---------------- TfrxOutline ----------------

TRAVEL_IMPLEMENT_CLASS(TfrxCustomOutline, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TfrxOutline, TfrxCustomOutline)

TfrxOutline::TfrxOutline(TfrxPreviewPages* APreviewPages) : TfrxCustomOutline(APreviewPages) {}

TfrxPreviewPages* TfrxOutline::Pages() const { return static_cast<TfrxPreviewPages*>(FPreviewPages); }

int TfrxOutline::Count() const { return FCurItem != nullptr ? FCurItem->Count() : 0; }

// The new item becomes the current one, so a second AddItem nests below the first. For a sibling
// the caller has to go up with LevelUp in between. The page is stored as a zero-based index.
void TfrxOutline::AddItem(const String& Text, int Top) {
  if (FCurItem == nullptr) LevelRoot();
  TfrxXMLItem* item = FCurItem->Add();
  item->SetName("item");
  // SetProp escapes the value itself.
  item->SetProp("text", Text);
  item->SetProp("page", IntToStr(Pages()->CurPage()));
  item->SetProp("top", IntToStr(Top));
  FCurItem = item;
}

// An index out of range leaves the current level as it was.
void TfrxOutline::LevelDown(int Index) {
  if (FCurItem != nullptr && Index >= 0 && Index < FCurItem->Count()) FCurItem = FCurItem->Items(Index);
}

void TfrxOutline::LevelRoot() { FCurItem = Pages()->Document()->Root()->FindItem("outline"); }

// Stops at the "outline" element, so repeated calls can't climb into the rest of the document.
void TfrxOutline::LevelUp() {
  if (FCurItem != nullptr && !SameText(FCurItem->Name(), "outline") && FCurItem->Parent() != nullptr)
    FCurItem = FCurItem->Parent();
}

// Needs a current level and an Index below Count(); neither is checked here. Missing or unreadable
// numbers come back as 0.
void TfrxOutline::GetItem(int Index, String& Text, int& Page, int& Top) const {
  TfrxXMLItem* item = FCurItem->Items(Index);
  Text = item->Prop("text");
  Page = StrToIntDef(item->Prop("page"), 0);
  Top = StrToIntDef(item->Prop("top"), 0);
}

// Moves the sibling after Item, with its whole subtree, to the next page so that it starts at Top.
// With the sibling at 600, its child at 640 and Top 20, the delta is -580, giving 20 and 60. Items
// further along the same level stay as they are.
void TfrxOutline::ShiftFollowingItems(TfrxXMLItem* Item, int Top) {
  if (Item == nullptr || Item->Parent() == nullptr) return;
  TfrxXMLItem* parent = Item->Parent();
  const int index = parent->IndexOf(Item);
  if (index < 0 || index + 1 >= parent->Count()) return;
  TfrxXMLItem* next = parent->Items(index + 1);
  // Taken before the loop, because the first step of the loop overwrites this very "top".
  const int delta = Top - StrToIntDef(next->Prop("top"), 0);
  std::vector<TfrxXMLItem*> stack{next};
  while (!stack.empty()) {
    TfrxXMLItem* it = stack.back();
    stack.pop_back();
    it->SetProp("page", IntToStr(StrToIntDef(it->Prop("page"), 0) + 1));
    it->SetProp("top", IntToStr(StrToIntDef(it->Prop("top"), 0) + delta));
    for (int i = 0; i < it->Count(); ++i) stack.push_back(it->Items(i));
  }
}

// The last child of the current level, or the level itself while it has no children; null before
// any level is set.
TfrxXMLItem* TfrxOutline::LastItem() const {
  if (FCurItem == nullptr) return nullptr;
  return FCurItem->Count() > 0 ? FCurItem->Items(FCurItem->Count() - 1) : FCurItem;
}

// ---------------- TfrxDictionary ----------------

void TfrxDictionary::Add(const String& ShortName, const String& SourceName, TfrxComponent* Obj) {
  FItems[ShortName] = {SourceName, Obj};
}

// Finds a free number without counting up from 1: n is halved from 10000 until it meets a used
// number, then raised to the first free one. With 1 to 3 taken it passes 9, 4 and 2, stops at 2
// and climbs to 4. With an empty dictionary it ends at 1. Numbers left free lower down may stay
// unused.
String TfrxDictionary::AddUnique(const String& Prefix, const String& SourceName, TfrxComponent* Obj) {
  auto used = [&](int n) { return FItems.count(Prefix + IntToStr(n)) != 0; };
  int n = 10000;
  while (n > 1 && !used(n)) n /= 2;
  while (used(n)) ++n;
  const String name = Prefix + IntToStr(n);
  Add(name, SourceName, Obj);
  return name;
}

TfrxComponent* TfrxDictionary::GetObject(const String& ShortName) const {
  auto it = FItems.find(ShortName);
  return it == FItems.end() ? nullptr : it->second.second;
}

String TfrxDictionary::GetSourceName(const String& ShortName) const {
  auto it = FItems.find(ShortName);
  return it == FItems.end() ? String() : it->second.first;
}

// ---------------- TfrxPreviewPages ----------------

TfrxCustomPreviewPages::TfrxCustomPreviewPages(TfrxReport* AReport) : FReport(AReport) {}

TfrxCustomPreviewPages::~TfrxCustomPreviewPages() = default;

TfrxPreviewPages::TfrxPreviewPages(TfrxReport* AReport)
    : TfrxCustomPreviewPages(AReport), FXMLDoc(std::make_unique<TfrxXMLDocument>()) {
  FXMLDoc->Root()->SetName("preparedreport");
  FOutline = std::make_unique<TfrxOutline>(this);
}

// Objects on cached pages are linked to the source pages, so the cache goes first, while those
// still exist.
TfrxPreviewPages::~TfrxPreviewPages() { ClearCache(); }

// Remembers the element after the first lookup. The pointer belongs to the document, so Clear and
// LoadFromStream reset it when the elements are replaced.
TfrxXMLItem* TfrxPreviewPages::PagesItem() {
  if (FPagesItem == nullptr) FPagesItem = FXMLDoc->Root()->FindItem("previewpages");
  return FPagesItem;
}

// The element of the page being filled, read back first if it was swapped out. Null when FCurPage
// points at no page, as after Clear, so callers have to test it.
TfrxXMLItem* TfrxPreviewPages::CurPageItem() {
  TfrxXMLItem* pages = PagesItem();
  if (FCurPage < 0 || FCurPage >= pages->Count()) return nullptr;
  TfrxXMLItem* item = pages->Items(FCurPage);
  if (!item->Loaded()) FXMLDoc->LoadItem(item);
  return item;
}

// Looks the element up afresh instead of using PagesItem, which is not const. A report with no
// "previewpages" element has 0 pages.
int TfrxPreviewPages::Count() const {
  int i = FXMLDoc->Root()->Find("previewpages");
  return i < 0 ? 0 : FXMLDoc->Root()->Items(i)->Count();
}

void TfrxPreviewPages::ClearCache() { FPageCache.clear(); }

// Returns the object to its state before any run. The links are undone while the source pages are
// still alive, and FPagesItem and the outline position are dropped because they point into the
// cleared document.
void TfrxPreviewPages::Clear() {
  ClearCache();
  // Design objects forget the copies they are linked to.
  for (auto& page : FSourcePages)
    for (TfrxComponent* c : page->AllObjects())
      if (c->SourceLink() != nullptr && c->SourceLink()->SourceLink() == c) c->SourceLink()->SetSourceLink(nullptr);
  FSourcePages.clear();
  FXMLDoc->Clear();
  FPagesItem = nullptr;
  FOutline->FCurItem = nullptr;
  FDictionary.Clear();
  FCurPage = -1;
  FFirstPage = 0;
  FAllocatedSize = 0;
  FAddPageAction = apAdd;
}

// One number carries three signals: negative begins the progress, 0 ends it and a positive value
// reports a step. Page numbers passed as steps must therefore start at 1, which is why callers add
// 1 to an index.
void TfrxPreviewPages::Progress(int Kind, int Value) {
  const auto type = static_cast<TfrxProgressType>(Kind);
  if (Value < 0) FReport->ProgressBegin(type);
  else if (Value == 0) FReport->ProgressEnd(type);
  else FReport->ProgressStep(type, Value);
}

// The temporary directory is set before the first page is added, since AddPage may already swap
// pages out.
void TfrxPreviewPages::BeginRun() {
  FXMLDoc->SetTempDir(FReport->EngineOptions()->TempDir);
  Progress(ptRunning, -1);
}

void TfrxPreviewPages::EndRun() {
  ClearCache();
  Progress(ptRunning, 0);
}

// Creates a page of the named class, or a plain TfrxReportPage when the name is unknown or belongs
// to something that is not a report page. The page has no owner; the caller must take it over.
TfrxReportPage* TfrxPreviewPages::NewPageOfClass(const String& ClassName) {
  TClass cls = nullptr;
  try {
    cls = FindClass(ClassName);
  } catch (const Exception&) {
    cls = nullptr;
  }
  if (cls == nullptr || !cls->InheritsFrom(TfrxReportPage::StaticClass())) cls = TfrxReportPage::StaticClass();
  return CreateAs<TfrxReportPage>(cls, nullptr);
}

// Pairs the objects of both trees by position, so Copy must list its objects in the same order as
// Design. Both sides of a pair get the same short name, and the dictionary maps it to the copy
// with a source name such as "Page0.Memo1". LoadFromStream later finds the object again by that
// source name.
void TfrxPreviewPages::LinkSourceObjects(TfrxReportPage* Design, TfrxReportPage* Copy, int PageIndex) {
  const std::vector<TfrxComponent*> design = Design->AllObjects();
  const std::vector<TfrxComponent*> copy = Copy->AllObjects();
  for (size_t i = 0; i < design.size() && i < copy.size(); ++i) {
    TfrxComponent* d = design[i];
    TfrxComponent* c = copy[i];
    d->SetSourceLink(c);
    c->SetSourceLink(d);
    // Has the design object notified when its copy is destroyed, as it holds a link to it.
    c->FreeNotification(d);
    const String prefix = dynamic_cast<TfrxBand*>(c) != nullptr ? String("b") : LowerCase(c->BaseName().substr(0, 1));
    const String shortName =
        FDictionary.AddUnique(prefix, "Page" + IntToStr(PageIndex) + "." + d->Name(), c);
    d->SetShortName(shortName);
    c->SetShortName(shortName);
    // The template is taken from the copy, which later changes to the design object during a run
    // do not touch.
    c->SetTemplateText(TemplateOf(c));
  }
  Design->SetSourceLink(Copy);
  Copy->SetSourceLink(Design);
  Copy->FreeNotification(Design);
}

// Keeps a private copy of a design page. The index is read before the copy is appended, so it
// equals the copy's position in FSourcePages; the "Page0" of source names and the "page0" of page
// elements both rely on this.
void TfrxPreviewPages::AppendSourcePage(TfrxReportPage* Page) {
  std::unique_ptr<TfrxReportPage> copy(NewPageOfClass(Page->ClassName()));
  copy->CopyTreeFrom(Page);
  copy->SetName(Page->Name());
  const int index = static_cast<int>(FSourcePages.size());
  LinkSourceObjects(Page, copy.get(), index);
  FSourcePages.push_back(std::move(copy));
}

// Registers one more object on the source page added last, directly under the page whatever parent
// Obj has. Without a source page nothing happens, and Obj keeps no short name from here.
void TfrxPreviewPages::AddSourceObject(TfrxComponent* Obj) {
  if (FSourcePages.empty()) return;
  TfrxReportPage* page = FSourcePages.back().get();
  TfrxComponent* copy = CreateAs<TfrxComponent>(Obj->ClassType(), page);
  copy->Assign(Obj);
  copy->SetName(Obj->Name());
  const String prefix = dynamic_cast<TfrxBand*>(copy) != nullptr ? String("b") : LowerCase(copy->BaseName().substr(0, 1));
  const String shortName = FDictionary.AddUnique(
      prefix, "Page" + IntToStr(static_cast<int>(FSourcePages.size()) - 1) + "." + Obj->Name(), copy);
  Obj->SetShortName(shortName);
  Obj->SetSourceLink(copy);
  copy->SetShortName(shortName);
  copy->SetTemplateText(TemplateOf(copy));
}

// Writes finished pages to the swap file once the text added since the last check passes the
// limit. MaxMemSize is in megabytes: 10 means 10485760 bytes. Nothing happens with the file cache
// off.
void TfrxPreviewPages::SwapCheck() {
  const TfrxEngineOptions* options = FReport->EngineOptions();
  if (!options->UseFileCache) return;
  if (FAllocatedSize <= static_cast<Int64>(options->MaxMemSize) * 1048576) return;
  TfrxXMLItem* pages = PagesItem();
  // Starts at the last page but one, so the newest page stays loaded. Going backwards, the first
  // unloaded page ends the search, as the pages before it are taken to have been dealt with by an
  // earlier sweep.
  for (int i = pages->Count() - 2; i >= 0; --i) {
    TfrxXMLItem* item = pages->Items(i);
    if (!item->Loaded()) break;
    if (item->Unloadable()) FXMLDoc->UnloadItem(item);
  }
  // Counting restarts, so the next sweep comes only after as much new text again.
  FAllocatedSize = 0;
}

// Moves on to the next page. With apWriteOver an existing page at that position is reused, so
// output goes on top of it; otherwise a new page is appended at the end and becomes current.
void TfrxPreviewPages::AddPage(TfrxReportPage* Page) {
  TfrxXMLItem* pages = PagesItem();
  SwapCheck();
  ++FCurPage;
  if (FCurPage < pages->Count() && FAddPageAction == apWriteOver) return;
  // The element's name records which source page it was printed from, "page2" for the third. Page
  // may be the design page linked to a copy or the copy itself; when neither is found, 0 is used.
  int source = 0;
  for (size_t i = 0; i < FSourcePages.size(); ++i)
    if (FSourcePages[i].get() == Page->SourceLink() || FSourcePages[i].get() == Page) source = static_cast<int>(i);
  TfrxXMLItem* item = pages->Add();
  item->SetName("page" + IntToStr(source));
  // The first two pages always stay in memory; later ones may go to the swap file (with the
  // file cache on) and are marked so in a saved prepared report.
  if (pages->Count() > 2) item->SetUnloadable(true);
  // Appending holds for one page only; after it, existing pages are written over again.
  FAddPageAction = apWriteOver;
  FCurPage = pages->Count() - 1;
  Progress(ptRunning, FCurPage + 1);
}

// Stores Obj and its children below Parent. An invisible object is dropped together with its
// children.
void TfrxPreviewPages::DoAddObject(TfrxComponent* Obj, TfrxXMLItem* Parent) {
  if (!Obj->Visible()) return;
  TfrxXMLItem* item = Parent;
  if (!IsTransparent(Obj)) {
    item = Parent->Add();
    TfrxComponent* source = Obj->SourceLink();
    const bool finalPass = FEngine == nullptr || FEngine->FinalPass;
    String text;
    // An object known to the dictionary is written as a difference under its short name. Without a
    // source the element carries the class name and all attributes, the form ObjectsToPage expects
    // when the dictionary has no such name.
    if (source != nullptr && !Obj->ShortName().empty()) {
      item->SetName(Obj->ShortName());
      // Before the final pass the base class's Diff is called by its qualified name, bypassing
      // overrides, so the attributes that derived classes would add are not written.
      if (!finalPass) text = Obj->TfrxComponent::Diff(source);
      else if (StoresWhole(Obj)) text = Obj->AllDiff(source);
      else text = Obj->Diff(source);
    } else {
      item->SetName(Obj->ClassName());
      text = Obj->AllDiff(nullptr);
    }
    // ObjectsToPage puts its own space between the template and this text.
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    // An estimate of the memory taken, for SwapCheck: both strings, the element and 16 bytes on
    // top.
    FAllocatedSize += static_cast<Int64>(item->Name().size() + text.size() + sizeof(TfrxXMLItem) + 16);
    item->SetText(std::move(text));
  }
  // For a transparent object item is still Parent, so its children land one level higher.
  for (TfrxComponent* child : Obj->Objects()) DoAddObject(child, item);
}

// Does nothing while there is no current page.
void TfrxPreviewPages::AddObject(TfrxComponent* Obj) {
  TfrxXMLItem* page = CurPageItem();
  if (page != nullptr) DoAddObject(Obj, page);
}

// Rebuilds the objects below Item recursively. For a known short name the reader gets the template
// followed by the stored difference, otherwise the class name with its attributes.
void TfrxPreviewPages::ObjectsToPage(TfrxXMLItem* Item, TfrxComponent* Parent) {
  TfrxXMLSerializer serializer(nullptr);
  for (int i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* child = Item->Items(i);
    TfrxComponent* source = FDictionary.GetObject(child->Name());
    const String text = source != nullptr ? source->TemplateText() + " " + child->Text()
                                          : child->Name() + " " + child->Text();
    TfrxComponent* obj = nullptr;
    try {
      obj = serializer.ReadObjectItem(Parent, text);
    } catch (const Exception& e) {
      // A damaged or foreign element: the rest of the page still shows.
      if (FReport->Errors()->IndexOf(e.Message()) < 0) FReport->Errors()->Add(e.Message());
      continue;
    }
    if (obj == nullptr) continue;
    // The design name and the link are put back here, as the object was read without them.
    if (source != nullptr) {
      obj->SetName(source->Name());
      obj->SetSourceLink(source);
    }
    ObjectsToPage(child, obj);
  }
}

// Handles two forms of page element. One named after a page class holds the whole page with its
// properties; one named like "page3" takes its properties from source page 3 and holds only
// objects.
std::unique_ptr<TfrxReportPage> TfrxPreviewPages::BuildPage(int Index) {
  TfrxXMLItem* item = PagesItem()->Items(Index);
  if (!item->Loaded()) FXMLDoc->LoadItem(item);
  const String& name = item->Name();
  std::unique_ptr<TfrxReportPage> page;
  if (SameText(name, "TfrxReportPage") || SameText(name, "TfrxDMPPage")) {
    page.reset(NewPageOfClass(name));
    TfrxXMLSerializer serializer(nullptr);
    serializer.ReadRootComponent(page.get(), item);
  } else {
    int source = 0;
    // Skips the four letters of "page". An unreadable or out-of-range number falls back to source
    // page 0.
    if (name.size() > 4) source = StrToIntDef(name.substr(4), 0);
    if (source < 0 || source >= static_cast<int>(FSourcePages.size())) source = 0;
    if (FSourcePages.empty()) {
      page = std::make_unique<TfrxReportPage>(nullptr);
    } else {
      TfrxReportPage* src = FSourcePages[static_cast<size_t>(source)].get();
      page.reset(NewPageOfClass(src->ClassName()));
      page->Assign(src);
    }
    ObjectsToPage(item, page.get());
  }
  // An aligned object is stored without its left (it follows its neighbours and its band),
  // so it takes its place here: the page fits its bands and each band aligns its objects.
  page->ApplyChildAlign();
  return page;
}

// Returns a page that the cache owns. The pointer is good until the cache is cleared or the page
// is pushed out, so callers shouldn't keep it across calls that change pages. An index out of
// range gives null.
TfrxReportPage* TfrxPreviewPages::GetPage(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  const bool running = FEngine != nullptr && FEngine->Running;
  for (auto it = FPageCache.begin(); it != FPageCache.end(); ++it)
    if (it->first == Index) {
      // While the engine runs the stored page may still be growing, so a cached copy is thrown
      // away and built anew.
      if (running) {
        FPageCache.erase(it);
        break;
      }
      // Moves the page to the front without copying it, which keeps the list in order of last use.
      FPageCache.splice(FPageCache.begin(), FPageCache, it);
      return FPageCache.front().second.get();
    }
  FPageCache.emplace_front(Index, BuildPage(Index));
  if (FPageCache.size() > kPageCacheSize) {
    const int last = FPageCache.back().first;
    FPageCache.pop_back();
    // A page leaving the cache may also give up its loaded element; BuildPage loads it again when
    // needed.
    TfrxXMLItem* item = PagesItem()->Items(last);
    if (FReport->EngineOptions()->UseFileCache && item->Unloadable()) FXMLDoc->UnloadItem(item);
  }
  return FPageCache.front().second.get();
}

// Takes the size from the source page where it can, so that measuring a long report doesn't build
// each page. Only pages stored under another name, or a report without source pages, go through
// GetPage. Both values are 0 when there is no such page.
void TfrxPreviewPages::GetPageSize(int Index, int& Width, int& Height) {
  Width = Height = 0;
  if (Index < 0 || Index >= Count()) return;
  TfrxXMLItem* item = PagesItem()->Items(Index);
  TfrxReportPage* page = nullptr;
  const String& name = item->Name();
  if (name.rfind("page", 0) == 0 && !FSourcePages.empty()) {
    int source = StrToIntDef(name.substr(4), 0);
    if (source < 0 || source >= static_cast<int>(FSourcePages.size())) source = 0;
    page = FSourcePages[static_cast<size_t>(source)].get();
  } else {
    page = GetPage(Index);
  }
  if (page == nullptr) return;
  Width = static_cast<int>(std::lround(page->Width()));
  Height = static_cast<int>(std::lround(page->Height()));
}

// Notes where this pass starts, so that ResetPass can cut back to it. With three pages stored and
// 12 elements on the last, it keeps 2 and 12; with no pages it keeps -1 and 0.
void TfrxPreviewPages::BeginPass() {
  FFirstPageIndex = Count() - 1;
  FFirstObjectIndex = FFirstPageIndex >= 0 ? PagesItem()->Items(FFirstPageIndex)->Count() : 0;
}

// Removes what was added since BeginPass, leaving earlier pages alone, so the next pass writes
// from the same point.
void TfrxPreviewPages::ResetPass() {
  ClearCache();
  if (FFirstPageIndex == -1) {
    TfrxXMLItem* root = FXMLDoc->Root();
    // Anchors are kept, so the next pass can still look up the page numbers found by this one.
    for (int i = 0; i < root->Count(); ++i)
      if (!SameText(root->Items(i)->Name(), "anchors")) root->Items(i)->Clear();
  } else {
    TfrxXMLItem* pages = PagesItem();
    while (pages->Count() > FFirstPageIndex + 1) delete pages->Items(pages->Count() - 1);
    TfrxXMLItem* last = pages->Items(FFirstPageIndex);
    while (last->Count() > FFirstObjectIndex) delete last->Items(last->Count() - 1);
  }
  FOutline->FCurItem = nullptr;
  FCurPage = FFirstPageIndex;
  FAllocatedSize = 0;
}

// Takes the elements from Index on off the current page and parks them under "cutted", from where
// PasteToPage fetches them after a page change.
int TfrxPreviewPages::CutFromPage(int Index) {
  TfrxXMLItem* page = CurPageItem();
  TfrxXMLItem* cutted = FXMLDoc->Root()->FindItem("cutted");
  if (page == nullptr) return Index;
  // Collected first, because moving an element shortens the page's list and shifts the indexes
  // after it.
  std::vector<TfrxXMLItem*> moved;
  for (int i = Index; i < page->Count(); ++i) moved.push_back(page->Items(i));
  for (TfrxXMLItem* item : moved) cutted->AddItem(item);
  return Index;
}

// Moves the parked elements to the current page, with the first one landing at Left, Top and the
// others keeping their distance from it. If they stood at 700 and 720 and Top is 50, they end at
// 50 and 70.
void TfrxPreviewPages::PasteToPage(double Left, double Top) {
  TfrxXMLItem* root = FXMLDoc->Root();
  const int index = root->Find("cutted");
  if (index < 0) return;
  TfrxXMLItem* cutted = root->Items(index);
  TfrxXMLItem* page = CurPageItem();
  if (page != nullptr && cutted->Count() > 0) {
    TfrxXMLItem* first = cutted->Items(0);
    // Both offsets are worked out before the loop changes the first element's own position.
    const double dx = Left - PropOr(first, "l", 0), dy = Top - PropOr(first, "t", 0);
    while (cutted->Count() > 0) {
      TfrxXMLItem* item = cutted->Items(0);
      item->SetProp("l", FloatToStr(PropOr(item, "l", 0) + dx));
      item->SetProp("t", FloatToStr(PropOr(item, "t", 0) + dy));
      page->AddItem(item);
    }
  }
  // Removed even when there was no page to take the elements, so the next cut starts empty.
  delete cutted;
}

// Page and column footers count as present when one of exactly the same class is there, whichever
// source band it came from. Other bands must match by short name.
bool TfrxPreviewPages::BandExists(TfrxBand* Band) {
  TfrxXMLItem* page = CurPageItem();
  if (page == nullptr) return false;
  const bool byClass = dynamic_cast<TfrxPageFooter*>(Band) != nullptr || dynamic_cast<TfrxColumnFooter*>(Band) != nullptr;
  for (int i = 0; i < page->Count(); ++i) {
    TfrxXMLItem* item = page->Items(i);
    if (byClass) {
      TfrxComponent* source = FDictionary.GetObject(item->Name());
      if (source != nullptr && source->ClassType() == Band->ClassType()) return true;
    } else if (item->Name() == Band->ShortName()) {
      return true;
    }
  }
  return false;
}

int TfrxPreviewPages::CurPageObjectCount() {
  TfrxXMLItem* page = CurPageItem();
  return page != nullptr ? page->Count() : 0;
}

// The lower edge of the lowest band on the current page, page footers left out; 0 for an empty
// page. An attribute missing from the element equals the design's: a band stored with t=100 and no
// height, designed 20 high, ends at 120.
double TfrxPreviewPages::LowestBandBottom() {
  TfrxXMLItem* page = CurPageItem();
  double result = 0;
  if (page == nullptr) return result;
  for (int i = 0; i < page->Count(); ++i) {
    TfrxXMLItem* item = page->Items(i);
    auto* band = dynamic_cast<TfrxBand*>(FDictionary.GetObject(item->Name()));
    if (band == nullptr || dynamic_cast<TfrxPageFooter*>(band) != nullptr) continue;
    const double bottom = PropOr(item, "t", band->Top()) + PropOr(item, "h", band->Height());
    if (bottom > result) result = bottom;
  }
  return result;
}

// Puts a page without objects before Index, named like the page there so that it takes the same
// paper and margins. The cache is emptied because the pages behind it have moved up by one index.
void TfrxPreviewPages::InsertEmptyPage(int Index) {
  TfrxXMLItem* pages = PagesItem();
  if (Index < 0 || Index >= pages->Count()) return;
  auto* item = new TfrxXMLItem();
  item->SetName(pages->Items(Index)->Name());
  pages->InsertItem(Index, item);
  ClearCache();
}

// Refuses to delete the only page left. Later pages change their index, so the cache can't be
// kept.
void TfrxPreviewPages::DeletePage(int Index) {
  TfrxXMLItem* pages = PagesItem();
  if (Index < 0 || Index >= pages->Count() || pages->Count() < 2) return;
  delete pages->Items(Index);
  ClearCache();
}

// Stores Page whole in place of the element's former content and bars the element from being
// swapped out.
void TfrxPreviewPages::ReplacePage(int Index, TfrxReportPage* Page) {
  TfrxXMLItem* pages = PagesItem();
  if (Index < 0 || Index >= pages->Count()) return;
  TfrxXMLItem* item = pages->Items(Index);
  if (!item->Loaded()) FXMLDoc->LoadItem(item);
  item->Clear();
  item->SetUnloadable(false);
  TfrxXMLSerializer serializer(nullptr);
  serializer.WriteRootComponent(Page, true, item);
  // Comes last because Page may itself be a cached page, as in HitTestObject; the caller must not
  // use it after this call.
  ClearCache();
}

void TfrxPreviewPages::DrawPage(int Index, TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX,
                                double OffsetY) {
  TfrxReportPage* page = GetPage(Index);
  if (page == nullptr) return;
  const double left = page->LeftMargin(), right = page->RightMargin();
  // The index is zero-based, so an odd one is an even page number: pages 2, 4 and so on swap their
  // side margins.
  const bool mirror = page->MirrorMargins() && Index % 2 == 1;
  if (mirror) {
    page->SetLeftMargin(right);
    page->SetRightMargin(left);
  }
  page->DrawBackground(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  OffsetX += page->LeftMargin() * fr01cm * ScaleX;
  OffsetY += page->TopMargin() * fr01cm * ScaleY;
  // The page stays in the cache, so its own margins are put back; swapped ones would be swapped
  // again at the next drawing.
  if (mirror) {
    page->SetLeftMargin(left);
    page->SetRightMargin(right);
  }
  const TRect clip = Canvas->ClipRect();
  const bool printing = dynamic_cast<TfrxPrinterCanvas*>(Canvas) != nullptr;
  // A metafile keeps whatever is drawn into it, to be played back elsewhere: it gets every view.
  const bool metafile = dynamic_cast<TMetafileCanvas*>(Canvas) != nullptr;
  for (TfrxComponent* obj : page->AllObjects()) {
    auto* view = dynamic_cast<TfrxView*>(obj);
    if (view == nullptr || (printing && !view->Printable())) continue;
    // A diagonal line may run left or up: its box lies between its two ends.
    const double x0 = view->AbsLeft() * ScaleX + OffsetX, y0 = view->AbsTop() * ScaleY + OffsetY;
    const double x1 = x0 + view->Width() * ScaleX, y1 = y0 + view->Height() * ScaleY;
    const double left = std::min(x0, x1), right = std::max(x0, x1);
    const double top = std::min(y0, y1), bottom = std::max(y0, y1);
    // Skips views that lie more than 20 device units outside the clip rectangle.
    if (!metafile && (right + 20 < clip.Left || left - 20 > clip.Right || bottom + 20 < clip.Top || top - 20 > clip.Bottom))
      continue;
    // Set at drawing time, since the number of pages may have changed since the page was built.
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(view)) memo->SetTotalPages(Count());
    view->Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  }
}

namespace {

// The pages a page-number text selects ("1,3,5-12"), for printing and exporting alike. Only
// an empty text means every page: a text that names no page ("12-5") selects none.
class TPageSelection {
public:
  TPageSelection(const String& Text, int PageCount) : FAll(Trim(Text).empty()) {
    TStringList list;
    frxExpandPageRanges(Text, &list, PageCount);
    for (int i = 0; i < list.Count(); ++i) FPages.insert(StrToInt(list.Strings(i)));
  }
  bool Contains(int Number) const { return FAll || FPages.contains(Number); }

private:
  bool FAll;
  std::set<int> FPages;
};

}  // namespace

// Returns false only when the print dialog is not confirmed. A selection that matches no page
// returns true without opening a document, because BeginDoc waits for the first page that is
// really printed.
bool TfrxPreviewPages::Print() {
  TfrxPrintOptions* options = FReport->PrintOptions();
  TfrxPrintDialogValues v;
  v.Copies = options->Copies;
  v.Collate = options->Collate;
  v.PageNumbers = options->PageNumbers;
  v.PrintPages = options->PrintPages;
  FReport->SelectPrinter();
  if (options->ShowDialog && !frxShowPrintDialog(FReport, v)) return false;
  if (FReport->OnPrintReport) FReport->OnPrintReport(FReport);
  if (FReport->Preview() != nullptr) FReport->Preview()->Lock();

  const TPageSelection selected(v.PageNumbers, Count());

  FReport->SetTerminated(false);
  Progress(ptPrinting, -1);
  TfrxCustomPrinter* printer = PrinterList()->Printer();
  printer->SetTitle(FReport->ReportOptions()->Name.empty() ? FReport->FileName() : FReport->ReportOptions()->Name);
  const int copies = std::max(v.Copies, 1);
  // Three collated copies are three passes with one copy per sheet; uncollated they are one pass
  // with the printer asked for three of each sheet.
  const int perSheet = v.Collate ? 1 : copies;
  const int passes = v.Collate ? copies : 1;
  bool begun = false;
  // A failing page ends the document instead of leaving it open on the printer.
  try {
    for (int pass = 0; pass < passes && !FReport->Terminated(); ++pass) {
      const int n = Count();
      for (int k = 0; k < n; ++k) {
        const int index = v.Reverse ? n - 1 - k : k;
        const int number = index + 1;
        if (!selected.Contains(number)) continue;
        // Odd and even go by the one-based page number, not by the position in the print run, so
        // reversing the order doesn't change which pages print.
        if ((v.PrintPages == ppOdd && number % 2 == 0) || (v.PrintPages == ppEven && number % 2 == 1)) continue;
        if (FReport->Terminated()) {
          // Aborting ends the document; it is not ended a second time.
          if (begun) printer->Abort();
          begun = false;
          break;
        }
        TfrxReportPage* page = GetPage(index);
        if (page == nullptr) continue;
        if (!begun) {
          printer->BeginDoc();
          begun = true;
        }
        printer->ApplyPrintSettings(page->PaperSize(), page->PaperWidth(), page->PaperHeight(), page->Orientation(),
                                    index == 0 ? page->Bin() : page->BinOtherPages(), perSheet,
                                    static_cast<int>(page->Duplex()) + 1);
        printer->BeginPage();
        // Report pixels are 1/96 inch, so 600 dpi gives a scale of 6.25. The canvas starts at the
        // printer's own margin, hence the negative offset: 5 mm at 600 dpi is about -118 dots.
        DrawPage(index, printer->Canvas(), printer->DPIX() / 96.0, printer->DPIY() / 96.0,
                 -printer->LeftMargin() * printer->DPIX() / 25.4, -printer->TopMargin() * printer->DPIY() / 25.4);
        Progress(ptPrinting, number);
        printer->EndPage();
        frxProcessMessages();
        // Each built page is dropped once printed, so a long job doesn't fill the cache.
        ClearCache();
      }
    }
  } catch (...) {
    if (begun) printer->Abort();
    Progress(ptPrinting, 0);
    throw;
  }
  if (begun) printer->EndDoc();
  Progress(ptPrinting, 0);
  return true;
}

namespace {

// The filter's closing calls, made on every way out of the export. A call that fails while
// another exception is already leaving is dropped, so that the first failure is the one
// reported; otherwise its exception leaves.
class TExportCleanUp {
protected:
  template <class F>
  void Run(F Call) {
    if (std::uncaught_exceptions() == FUncaught) {
      Call();
      return;
    }
    try {
      Call();
    } catch (...) {
    }
  }

private:
  // Counted at construction. A higher count in the destructor means that an exception began in the
  // meantime and is now unwinding the stack.
  int FUncaught = std::uncaught_exceptions();
};

}  // namespace

// Returns false for a null filter or a dialog that is not confirmed. If Start answers false no
// page is exported and Finish isn't called, yet the result is true.
bool TfrxPreviewPages::Export(TfrxCustomExportFilter* Filter) {
  if (Filter == nullptr) return false;
  Filter->Report = FReport;
  if (Filter->ShowDialog() && Filter->ShowModal() != mrOk) return false;
  TfrxCustomPreview* preview = FReport->Preview();
  if (Filter->CurPage) Filter->PageNumbers = IntToStr(preview != nullptr ? FCurPreviewPage : 1);
  FReport->SetTerminated(false);
  const TPageSelection selected(Filter->PageNumbers, Count());
  if (!Filter->Start()) return true;
  if (preview != nullptr) {
    preview->Refresh();
    preview->Lock();
  }
  // Declared only after Start has succeeded, so Finish pairs with it. The destructor is
  // noexcept(false) because an exception from Finish has to get out; by default it would end the
  // program.
  struct TFinish : TExportCleanUp {
    TfrxPreviewPages* Self;
    TfrxCustomExportFilter* Filter;
    TfrxCustomPreview* Preview;
    TFinish(TfrxPreviewPages* ASelf, TfrxCustomExportFilter* AFilter, TfrxCustomPreview* APreview)
        : Self(ASelf), Filter(AFilter), Preview(APreview) {}
    ~TFinish() noexcept(false) {
      if (Preview != nullptr) {
        Preview->Unlock();
        Preview->Refresh();
      }
      Run([this] { Filter->Finish(); });
      Self->Progress(ptExporting, 0);
    }
  } finish(this, Filter, preview);
  Progress(ptExporting, -1);
  for (int i = 0; i < Count() && !FReport->Terminated(); ++i) {
    if (!selected.Contains(i + 1)) continue;
    ExportPage(Filter, i);
    frxProcessMessages();
  }
  return true;
}

// Hands one page to the filter: StartPage, the background, the objects, then FinishPage from the
// destructor of finishPage, also when an object fails.
void TfrxPreviewPages::ExportPage(TfrxCustomExportFilter* Filter, int Index) {
  TfrxReportPage* page = GetPage(Index);
  if (page == nullptr) return;
  Progress(ptExporting, Index + 1);
  Filter->StartPage(page, Index);
  struct TFinishPage : TExportCleanUp {
    TfrxPreviewPages* Self;
    TfrxCustomExportFilter* Filter;
    TfrxReportPage* Page;
    int Index;
    TFinishPage(TfrxPreviewPages* ASelf, TfrxCustomExportFilter* AFilter, TfrxReportPage* APage, int AIndex)
        : Self(ASelf), Filter(AFilter), Page(APage), Index(AIndex) {}
    ~TFinishPage() noexcept(false) {
      // Has to come before the cache is cleared, since that frees Page.
      Run([this] { Filter->FinishPage(Page, Index); });
      // With a preview the page stays cached for viewing, so the position given below is taken
      // back; otherwise the page is simply dropped.
      if (Self->FReport->Preview() != nullptr) {
        Page->SetLeft(0);
        Page->SetTop(0);
      } else {
        Self->ClearCache();
      }
    }
  } finishPage(this, Filter, page, Index);
  const bool mirror = page->MirrorMargins() && Index % 2 == 1;
  page->SetLeft((mirror ? page->RightMargin() : page->LeftMargin()) * fr01cm);
  page->SetTop(page->TopMargin() * fr01cm);
  {
    // The background goes out as an ordinary picture view over the printable area. For A4 with 10
    // mm margins its width is 794 - 75.6, about 718 pixels. The view ends with this block, so a
    // filter must take what it needs during the call.
    TfrxPictureView background(nullptr);
    background.SetName("_pagebackground");
    background.SetColor(page->Color());
    background.SetFrame(page->Frame());
    background.SetPicture(page->BackPicture());
    background.SetStretched(true);
    background.SetKeepAspectRatio(false);
    background.SetBounds(page->Left(), page->Top(),
                         page->Width() - (page->LeftMargin() + page->RightMargin()) * fr01cm,
                         page->Height() - (page->TopMargin() + page->BottomMargin()) * fr01cm);
    Filter->ExportObject(&background);
  }
  for (TfrxComponent* obj : page->AllObjects()) {
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(obj)) {
      if (memo->Highlight()->Active()) memo->Font()->Assign(memo->Highlight()->Font());
      // The filters take the memo's text, not its drawing: the page count goes in here.
      memo->SetTotalPages(Count());
      memo->ReplaceTotalPages();
    }
    Filter->ExportObject(obj);
  }
}

// Finds the view under the point and, on a click, follows its link and runs the report's click
// handling. Null means no hit, a running engine, or an object that did not survive the click.
TfrxComponent* TfrxPreviewPages::HitTestObject(int PageIndex, double X, double Y, bool IsClick, double Scale,
                                               double OffsetX, double OffsetY, int Button, int Shift,
                                               std::int16_t* Cursor) {
  if ((FEngine != nullptr && FEngine->Running) || PageIndex < 0 || PageIndex >= Count()) return nullptr;
  TfrxReportPage* page = GetPage(PageIndex);
  if (page == nullptr) return nullptr;
  const bool mirror = page->MirrorMargins() && PageIndex % 2 == 1;
  OffsetX += (mirror ? page->RightMargin() : page->LeftMargin()) * fr01cm * Scale;
  OffsetY += page->TopMargin() * fr01cm * Scale;
  FReport->SetProgressMessage(String());
  const std::vector<TfrxComponent*> objects = page->AllObjects();
  // Views are drawn in list order, so the search runs backwards to meet the topmost one first.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    auto* obj = dynamic_cast<TfrxView*>(*it);
    if (obj == nullptr) continue;
    // A diagonal line may run left or up: its box lies between its two ends.
    const double x0 = obj->AbsLeft() * Scale + OffsetX, y0 = obj->AbsTop() * Scale + OffsetY;
    const double x1 = x0 + obj->Width() * Scale, y1 = y0 + obj->Height() * Scale;
    if (X < std::min(x0, x1) || X > std::max(x0, x1) || Y < std::min(y0, y1) || Y > std::max(y0, y1)) continue;
    const String url = Trim(obj->URL());
    if (Cursor != nullptr && obj->Cursor() != 0) *Cursor = obj->Cursor();
    // A link shows the hand cursor only where the view has no cursor of its own.
    if (!url.empty()) {
      FReport->SetProgressMessage(url);
      if (Cursor != nullptr && obj->Cursor() == 0) *Cursor = crHandPoint;
    }
    if (!IsClick) {
      if (FReport->OnMouseOverObject) FReport->OnMouseOverObject(obj);
      return obj;
    }
    if (url.empty()) {
      // no link to follow
    } else if (url[0] == '@') {
      if (OnGoToPage) OnGoToPage(StrToIntDef(url.substr(1), 1), 0);
    } else if (url[0] == '#') {
      int pageIndex = 0, top = 0;
      if (FindAnchor(url.substr(1), pageIndex, top) && OnGoToPage) OnGoToPage(pageIndex + 1, top);
    } else if (frxIsSafeURL(url)) {
      if (ShellOpen()) ShellOpen()(url);
    }
    // The report's click handling may change the object: the page then keeps the change.
    bool modified = false;
    TObjectRef alive(obj);
    FReport->DoPreviewClick(obj, Button, Shift, modified);
    // If the object has gone, page may have gone with it, so it is written back only while the
    // object is alive.
    if (modified && alive.Get() != nullptr) {
      ReplacePage(PageIndex, page);
      if (FReport->Preview() != nullptr) FReport->Preview()->Invalidate();
      return nullptr;  // the page object was rebuilt
    }
    return alive.Get() != nullptr ? obj : nullptr;
  }
  return nullptr;
}

// Stores the zero-based current page and the engine's rounded vertical position, or 0 without an
// engine.
void TfrxPreviewPages::AddAnchor(const String& Text) {
  TfrxXMLItem* item = FXMLDoc->Root()->FindItem("anchors")->Add();
  item->SetName("item");
  item->SetProp("text", Text);
  item->SetProp("page", IntToStr(FCurPage));
  item->SetProp("top", IntToStr(FEngine != nullptr ? static_cast<Int64>(std::lround(FEngine->CurY)) : 0));
}

// Searches from the end, so of several anchors with the same text the latest wins. This matters
// because ResetPass keeps the anchors of the previous pass. Page and Top stay untouched when
// nothing is found.
bool TfrxPreviewPages::FindAnchor(const String& Text, int& Page, int& Top) {
  TfrxXMLItem* root = FXMLDoc->Root();
  const int index = root->Find("anchors");
  if (index < 0) return false;
  TfrxXMLItem* anchors = root->Items(index);
  for (int i = anchors->Count() - 1; i >= 0; --i) {
    TfrxXMLItem* item = anchors->Items(i);
    if (AnsiSameText(item->Prop("text"), Text)) {
      Page = StrToIntDef(item->Prop("page"), 0);
      Top = StrToIntDef(item->Prop("top"), 0);
      return true;
    }
  }
  return false;
}

// One-based for showing in a report; an unknown anchor gives 1.
int TfrxPreviewPages::GetAnchorPage(const String& Text) {
  int page = 0, top = 0;
  return FindAnchor(Text, page, top) ? page + 1 : 1;
}

// Refreshes the "report", "sourcepages" and "dictionary" elements from the live objects, then
// writes the whole document. Each is cleared first, so saving twice doesn't double its content.
void TfrxPreviewPages::SaveToStream(TStream* Stream) {
  TfrxXMLItem* root = FXMLDoc->Root();
  TfrxXMLItem* report = root->FindItem("report");
  report->Clear();
  TfrxXMLItem* r = report->Add();
  r->SetName(FReport->ClassName());
  r->SetProp("DotMatrixReport", FReport->DotMatrixReport() ? "1" : "0");
  r->SetProp("PreviewOptions.OutlineVisible", FReport->PreviewOptions()->OutlineVisible ? "1" : "0");
  r->SetProp("PreviewOptions.OutlineWidth", IntToStr(FReport->PreviewOptions()->OutlineWidth));
  TfrxXMLItem* sources = root->FindItem("sourcepages");
  sources->Clear();
  for (auto& page : FSourcePages) {
    TfrxXMLSerializer serializer(nullptr);
    serializer.WriteRootComponent(page.get(), true, sources->Add());
  }
  TfrxXMLItem* dictionary = root->FindItem("dictionary");
  dictionary->Clear();
  for (const auto& [shortName, entry] : FDictionary.Items()) {
    TfrxXMLItem* item = dictionary->Add();
    item->SetName(shortName);
    item->SetProp("name", entry.first);
  }
  FXMLDoc->SaveToStream(Stream);
  // The copies are rebuilt from the live source pages on the next save.
  sources->Clear();
}

// Replaces the present content. Source pages are read before the dictionary, whose entries point
// to objects on them, and the last page becomes current.
void TfrxPreviewPages::LoadFromStream(TStream* Stream, bool AllowPartialLoading) {
  Clear();
  FXMLDoc->LoadFromStream(Stream, AllowPartialLoading);
  TfrxXMLItem* root = FXMLDoc->Root();
  FPagesItem = nullptr;
  int index = root->Find("report");
  if (index >= 0 && root->Items(index)->Count() > 0) {
    TfrxXMLItem* r = root->Items(index)->Items(0);
    FReport->SetDotMatrixReport(r->Prop("DotMatrixReport") == "1");
    if (!r->Prop("PreviewOptions.OutlineVisible").empty())
      FReport->PreviewOptions()->OutlineVisible = r->Prop("PreviewOptions.OutlineVisible") == "1";
    if (!r->Prop("PreviewOptions.OutlineWidth").empty())
      FReport->PreviewOptions()->OutlineWidth = StrToIntDef(r->Prop("PreviewOptions.OutlineWidth"), 120);
  }
  index = root->Find("sourcepages");
  if (index >= 0) {
    TfrxXMLItem* sources = root->Items(index);
    for (int i = 0; i < sources->Count(); ++i) {
      TfrxXMLItem* item = sources->Items(i);
      std::unique_ptr<TfrxReportPage> page(NewPageOfClass(item->Name()));
      TfrxXMLSerializer serializer(nullptr);
      serializer.ReadRootComponent(page.get(), item);
      // Templates aren't stored in the file, so they are worked out again from the objects just
      // read.
      for (TfrxComponent* c : page->AllObjects()) c->SetTemplateText(TemplateOf(c));
      FSourcePages.push_back(std::move(page));
    }
    sources->Clear();
  }
  index = root->Find("dictionary");
  if (index >= 0) {
    TfrxXMLItem* dictionary = root->Items(index);
    for (int i = 0; i < dictionary->Count(); ++i) {
      TfrxXMLItem* item = dictionary->Items(i);
      const String source = item->Prop("name");
      const size_t dot = source.find('.');
      if (source.rfind("Page", 0) != 0 || dot == String::npos) continue;
      // In "Page2.Memo1" the dot is at 5, so one character from position 4 gives page 2, and the
      // rest is the object's name. Entries that lead to no object are skipped.
      const int page = StrToIntDef(source.substr(4, dot - 4), -1);
      if (page < 0 || page >= static_cast<int>(FSourcePages.size())) continue;
      TfrxComponent* obj = FSourcePages[static_cast<size_t>(page)]->FindObject(source.substr(dot + 1));
      if (obj == nullptr) continue;
      obj->SetShortName(item->Name());
      FDictionary.Add(item->Name(), source, obj);
    }
  }
  FCurPage = Count() - 1;
}

// A missing file returns false, or with ExceptionIfNotFound is left to the stream, whose failure
// to open raises the exception. The error_code form keeps the check itself from throwing.
bool TfrxPreviewPages::LoadFromFile(const String& FileName, bool ExceptionIfNotFound) {
  std::error_code ec;
  const bool exists = std::filesystem::is_regular_file(FileName, ec);
  if (!exists && !ExceptionIfNotFound) return false;
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
  return exists;
}

// The report is built in memory first, so a failure while writing it out leaves an existing file
// as it was.
void TfrxPreviewPages::SaveToFile(const String& FileName) {
  TMemoryStream stream;
  SaveToStream(&stream);
  stream.SaveToFile(FileName);
}
