// The tree of levels of a grid: a hidden root whose children are the top levels (one tab
// each); each level shows at most one view.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/Component.h"

class TcxCustomGrid;
class TcxCustomGridView;

enum TcxGridDetailTabsPosition { dtpNone, dtpLeft, dtpTop };

class TcxGridLevelOptions {
public:
  int DetailFrameWidth = 1;
  TcxGridDetailTabsPosition DetailTabsPosition = dtpNone;
};

class TcxGridLevel : public TComponent {
  TRAVEL_CLASS(TcxGridLevel, TComponent)
public:
  explicit TcxGridLevel(TComponent* AOwner = nullptr);
  ~TcxGridLevel() override;

  // Appends a child level of this level's class (owned by the grid's owner, like the grid's
  // other parts made in code).
  TcxGridLevel* Add();
  int Count() const { return int(FItems.size()); }
  TcxGridLevel* Items(int Index) const { return FItems.at(size_t(Index)); }
  int VisibleCount() const;
  TcxGridLevel* VisibleItems(int Index) const;
  int Index() const;
  TcxGridLevel* Parent() const { return FParent; }
  void SetParent(TcxGridLevel* Value);
  bool IsRoot() const { return FParent == nullptr; }
  bool IsTop() const { return FParent != nullptr && FParent->IsRoot(); }
  TcxCustomGrid* Control() const { return FControl; }
  void SetControl(TcxCustomGrid* Value);

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TcxCustomGridView* GridView() const { return FGridView; }
  void SetGridView(TcxCustomGridView* Value);
  int MaxDetailHeight() const { return FMaxDetailHeight; }
  void SetMaxDetailHeight(int Value);
  TcxGridLevelOptions& Options() { return FOptions; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // This level and all its ancestors are visible.
  bool IsShown() const;
  bool Active() const;
  void SetActive(bool Value);

  std::function<void(TcxGridLevel* Sender)> OnChanged;

protected:
  void Changed(bool AHardChange);

private:
  void RemoveItem(TcxGridLevel* AItem);
  String FCaption;
  TcxCustomGrid* FControl = nullptr;
  TcxCustomGridView* FGridView = nullptr;
  std::vector<TcxGridLevel*> FItems;
  int FMaxDetailHeight = 0;
  TcxGridLevelOptions FOptions;
  TcxGridLevel* FParent = nullptr;
  bool FVisible = true;
};
