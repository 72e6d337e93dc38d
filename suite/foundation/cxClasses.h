// The small classes the rest of the suite stands on: the owned settings object, class
// registries ordered by inheritance or with descriptions, the width distributor that
// fits grid columns into a given width, and the one loader of the suite's texts.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/ResourceStrings.h"

class TStringList;

enum TcxAlignmentVert { vaTop, vaBottom, vaCenter };

// A persistent settings object whose lifetime follows its owner.
class TcxInterfacedPersistent : public TPersistent {
  TRAVEL_CLASS(TcxInterfacedPersistent, TPersistent)
public:
  using TCreateArg = TPersistent*;
  explicit TcxInterfacedPersistent(TPersistent* AOwner) : FOwner(AOwner) {}
  TPersistent* GetOwner() override { return FOwner; }

private:
  TPersistent* FOwner;
};

// A pointer list that owns its objects.
class TcxObjectList {
public:
  ~TcxObjectList() { Clear(); }
  void Add(std::unique_ptr<TObject> Item) { FItems.push_back(std::move(Item)); }
  // Frees the objects from the first to the last, then empties the list.
  void Clear();
  int Count() const { return int(FItems.size()); }
  TObject* GetItem(int Index) const { return FItems.at(size_t(Index)).get(); }

private:
  std::vector<std::unique_ptr<TObject>> FItems;
};

struct TcxRegisteredClassListItemData {
  TClass ItemClass;
  const void* RegisteredClass;  // a class, a pointer or a number, as the list's user decides
};

// Classes kept in inheritance order: a registered class stands after every registered
// ancestor and before every registered descendant, so the last match from the end is a
// class's most specific registered ancestor.
class TcxRegisteredClassList : public TObject {
  TRAVEL_CLASS(TcxRegisteredClassList, TObject)
public:
  virtual bool Find(TClass AItemClass, int& AIndex);
  virtual void Register(TClass AItemClass, const void* ARegisteredClass);
  virtual void Unregister(TClass AItemClass, const void* ARegisteredClass);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  const TcxRegisteredClassListItemData& GetItem(int Index) const { return FItems.at(size_t(Index)); }
  // The value of the most specific registered ancestor, or null.
  const void* FindValue(TClass AItemClass);

private:
  std::vector<TcxRegisteredClassListItemData> FItems;
};

// A registry of classes with description texts, in registration order.
class TcxRegisteredClasses : public TObject {
  TRAVEL_CLASS(TcxRegisteredClasses, TObject)
public:
  explicit TcxRegisteredClasses(bool ARegisterClasses = false) : FRegisterClasses(ARegisterClasses) {}
  // A class already present keeps its first description.
  void Register(TClass AClass, const String& ADescription);
  void Unregister(TClass AClass);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TClass Items(int Index) const { return FItems.at(size_t(Index)).first; }
  const String& Descriptions(int Index) const { return FItems.at(size_t(Index)).second; }
  int IndexOfClass(TClass AClass) const;
  TClass FindByClassName(const String& AClassName) const;

private:
  bool FRegisterClasses;
  std::vector<std::pair<TClass, String>> FItems;
};

struct TcxAutoWidthItem {
  int MinimumWidth = 0;
  int PreferredWidth = 0;
  bool KeepWidth = false;
  int ComputedWidth = -1;
};

// Distributes TotalWidth over the items in proportion to their preferred widths, pinning
// items whose share would fall to or below their minimum.
// (Callers that know the pieces as AddItem, AvailableWidth, MinWidth, Width, Fixed and
// AutoWidth call AppendItem, TotalWidth, MinimumWidth, PreferredWidth, KeepWidth and
// ComputedWidth.)
class TcxAutoWidthObject {
public:
  explicit TcxAutoWidthObject(int ACapacity) { FItems.reserve(size_t(ACapacity)); }
  TcxAutoWidthItem* AppendItem();
  int Count() const { return int(FItems.size()); }
  TcxAutoWidthItem* ItemAt(int Index) const { return FItems.at(size_t(Index)).get(); }
  int PreferredWidthSum() const;
  void Calculate();
  int TotalWidth = 0;

private:
  std::vector<std::unique_ptr<TcxAutoWidthItem>> FItems;
};

inline TPoint MakePoint(int X, int Y) { return TPoint{X, Y}; }

// The non-visual component base of the suite: it names up to three components on other
// forms or data modules that it depends on, so that form files record those links.
class TcxComponent : public TComponent {
  TRAVEL_CLASS(TcxComponent, TComponent)
public:
  explicit TcxComponent(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // Marks the component (and what it owns) as destroying before any descendant's destructor
  // runs, so that code reached from those destructors sees csDestroying.
  void BeforeDestruction() override;
  void Loaded() override;
  static constexpr int GetFakeComponentLinkCount() { return 3; }
  TComponent* FakeComponentLink(int Index) const { return FFakeLinks[Index]; }
  // A link is dropped when its component is destroyed.
  void SetFakeComponentLink(int Index, TComponent* Value);
  // Only while designing, not destroying, and with an owner.
  void UpdateFakeLinks();

protected:
  virtual void GetFakeComponentLinks(std::vector<TComponent*>& AList) { (void)AList; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TComponent* FFakeLinks[3] = {nullptr, nullptr, nullptr};
};

// The suite's localizer: replacement texts, each with the resource-string record it
// replaces as its object (ResStringObject). None is installed at start; resetting the
// pointer gives every text its string-table text back.
extern std::unique_ptr<TStringList> cxLocalizerStrings;

// The text of one of the suite's resource strings: the localizer's replacement when it
// holds one for the record, else the program's string table (LoadResString). Every
// user-visible text of the suite is read through here when it is shown.
String cxLoadResourceString(PResStringRec AResString);
