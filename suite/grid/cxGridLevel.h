// The tree of levels of a grid: a hidden root whose children are the top levels (one tab
// each); each level shows at most one view. The view of a level below a top level is the
// pattern of the details shown under each expanded master record of the parent level's
// view; the level makes one clone of it per master record.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Properties.h"
#include "suite/foundation/cxStyles.h"

class TcxCustomDataRelation;
class TcxCustomGrid;
class TcxCustomGridRecord;
class TcxCustomGridView;
class TcxGridLevel;

enum TcxGridDetailTabsPosition { dtpNone, dtpLeft, dtpTop };

// The frame around the detail views of a level and the place of the tabs of its child levels.
class TcxGridLevelOptions : public TPersistent {
  TRAVEL_CLASS(TcxGridLevelOptions, TPersistent)
public:
  explicit TcxGridLevelOptions(TcxGridLevel* ALevel) : FLevel(ALevel) {}
  TcxGridLevel* Level() const { return FLevel; }
  TColor DetailFrameColor() const { return FDetailFrameColor; }
  void SetDetailFrameColor(TColor Value);
  int DetailFrameWidth() const { return FDetailFrameWidth; }
  void SetDetailFrameWidth(int Value);
  TcxGridDetailTabsPosition DetailTabsPosition() const { return FDetailTabsPosition; }
  void SetDetailTabsPosition(TcxGridDetailTabsPosition Value);
  // The frame colour drawn: the look-and-feel's detail frame colour while left at clDefault.
  TColor GetDetailFrameColor() const;

private:
  TcxGridLevel* FLevel;
  TColor FDetailFrameColor = clDefault;
  int FDetailFrameWidth = 1;
  TcxGridDetailTabsPosition FDetailTabsPosition = dtpNone;
};

enum : int { lsTab = 0, lsTabsBackground = 1 };

using TcxGridLevelGetTabStyleEvent =
    std::function<void(TcxGridLevel* Sender, TcxGridLevel* ATabLevel, TcxStyle*& AStyle)>;

// The look of the tabs of a level's child levels and of the strip they stand on.
class TcxGridLevelStyles : public TcxStyles {
  TRAVEL_CLASS(TcxGridLevelStyles, TcxStyles)
public:
  explicit TcxGridLevelStyles(TcxGridLevel* ALevel);
  TcxGridLevel* Level() const { return FLevel; }
  TcxStyle* Tab() const { return static_cast<TcxStyle*>(GetStyle(lsTab)); }
  void SetTab(TcxStyle* Value) { SetStyle(lsTab, Value); }
  TcxStyle* TabsBackground() const { return static_cast<TcxStyle*>(GetStyle(lsTabsBackground)); }
  void SetTabsBackground(TcxStyle* Value) { SetStyle(lsTabsBackground, Value); }
  void GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) override;
  // The tab of ATabLevel: the event's style over the Tab style over the defaults.
  virtual void GetTabParams(TcxGridLevel* ATabLevel, TcxViewParams& AParams);
  TcxGridLevelGetTabStyleEvent OnGetTabStyle;

protected:
  void Changed(int Index) override;

private:
  TcxGridLevel* FLevel;
};

using TcxGridLevelGetGridViewEvent =
    std::function<void(TcxGridLevel* Sender, TcxCustomGridRecord* AMasterRecord, TcxCustomGridView*& AGridView)>;

class TcxGridLevel : public TComponent {
  TRAVEL_CLASS(TcxGridLevel, TComponent)
public:
  explicit TcxGridLevel(TComponent* AOwner = nullptr);
  ~TcxGridLevel() override;

  // Appends a child level of GetLevelClass (owned by the grid's owner, like the grid's other
  // parts made in code).
  TcxGridLevel* Add();
  // The class of the child levels Add makes; a level of a kind of its own may make children
  // of another kind.
  virtual TClass GetLevelClass() const { return TcxGridLevel::StaticClass(); }
  int Count() const { return int(FItems.size()); }
  TcxGridLevel* Items(int Index) const { return FItems.at(size_t(Index)); }
  int VisibleCount() const { return int(FVisibleItems.size()); }
  TcxGridLevel* VisibleItems(int Index) const;
  bool HasVisibleItems() const { return !FVisibleItems.empty(); }
  TcxGridLevel* GetFirstVisibleItem() const;
  int Index() const;
  int VisibleIndex() const;
  TcxGridLevel* Parent() const { return FParent; }
  void SetParent(TcxGridLevel* Value);
  // The grid's own hidden root level; a level not added anywhere yet is no root, and its
  // children are details, not tabs.
  bool IsRoot() const;
  // A tab of the grid: a child of its root level.
  bool IsTop() const { return FParent != nullptr && FParent->IsRoot(); }
  TcxCustomGrid* Control() const { return FControl; }
  void SetControl(TcxCustomGrid* Value);
  // The level's relation in the data controller of the parent level's view; none while the
  // parent level has no view.
  TcxCustomDataRelation* DataRelation() const { return FDataRelation; }

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TcxCustomGridView* GridView() const { return FGridView; }
  void SetGridView(TcxCustomGridView* Value);
  int MaxDetailHeight() const { return FMaxDetailHeight; }
  void SetMaxDetailHeight(int Value);
  TcxGridLevelOptions* Options() const { return FOptions.get(); }
  TcxGridLevelStyles* Styles() const;
  void SetStyles(TcxGridLevelStyles* Value) { Styles()->Assign(Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Visible, active when a top level, and the parent shown.
  bool IsShown() const;
  // This level and all its ancestors are visible.
  bool IsVisibleChain() const;
  // The grid's active tab: only a top level can be one (never the root, nor a detail).
  bool Active() const;
  bool IsActive() const { return Active(); }
  void SetActive(bool Value);
  // Below 0 becomes 0; above a MaxDetailHeight that is not 0 becomes MaxDetailHeight.
  virtual void CheckHeight(int& AHeight);
  // The clone of the pattern view that shows the details of one master record; none when
  // the level is hidden or has no view (OnGetGridView may choose another pattern).
  virtual TcxCustomGridView* CreateLinkedView(TcxCustomDataRelation* ARelation, int AMasterRecordIndex);

  TcxGridLevelGetGridViewEvent OnGetGridView;
  // Never called: a designer lists the styles' events under it.
  TNotifyEvent StylesEvents;

  // In a component stream a level is a child of its grid (a top level) or of its parent
  // level, and writes its child levels.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  void Changed(bool AHardChange);

protected:
  virtual std::unique_ptr<TcxGridLevelStyles> CreateStyles();
  virtual void VisibleItemsChanged(TcxGridLevel* ALevel);

private:
  void RemoveItem(TcxGridLevel* AItem);
  void RebuildVisibleItems();
  void LinkItem(TcxGridLevel* AItem);
  void UnlinkItem(TcxGridLevel* AItem);
  void AttachDataController();
  String FCaption;
  TcxCustomGrid* FControl = nullptr;
  TcxCustomDataRelation* FDataRelation = nullptr;
  TcxCustomGridView* FGridView = nullptr;
  std::vector<TcxGridLevel*> FItems;
  std::vector<TcxGridLevel*> FVisibleItems;
  int FMaxDetailHeight = 0;
  std::unique_ptr<TcxGridLevelOptions> FOptions;
  mutable std::unique_ptr<TcxGridLevelStyles> FStyles;
  TcxGridLevel* FParent = nullptr;
  bool FVisible = true;
};

TRAVEL_DECLARE_TYPEINFO(TcxGridDetailTabsPosition);
