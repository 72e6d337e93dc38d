// Styles: reusable descriptions of how parts of a control look (background colour and
// bitmap, font, text colour), style repositories that hold them, styles collections that
// map a control's numbered slots to styles, and style sheets that many controls share.
// TcxStyles::GetViewParams resolves a slot value by value: an explicit style first, then
// the slot's own style or the style sheet's, then the owner's defaults.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxGraphics.h"

enum TcxStyleValue { svBitmap, svColor, svFont, svTextColor };
using TcxStyleValues = TSet<TcxStyleValue, 4>;

class TcxCustomStyles;
class TcxStyleRepository;

class TcxCustomStyle : public TComponent {
  TRAVEL_CLASS(TcxCustomStyle, TComponent)
public:
  explicit TcxCustomStyle(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TcxCustomStyle() override;
  virtual void Changed();
  virtual void AddListener(TcxCustomStyles* AListener);
  virtual void RemoveListener(TcxCustomStyles* AListener);
  virtual void RestoreDefaults() {}
  TcxStyleRepository* StyleRepository() const { return FStyleRepository; }
  void SetStyleRepository(TcxStyleRepository* Value);
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FStyleRepository != nullptr; }
  // Read back from a component stream, the style rejoins the repository it was written in.
  void SetParentComponent(TComponent* Value) override;
  int ListenerCount() const { return int(FListeners.size()); }

private:
  std::vector<TcxCustomStyles*> FListeners;
  TcxStyleRepository* FStyleRepository = nullptr;
};

class TcxStyle : public TcxCustomStyle {
  TRAVEL_CLASS(TcxStyle, TcxCustomStyle)
public:
  explicit TcxStyle(TComponent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  TcxStyleValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(const TcxStyleValues& Value);
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value) { FBitmap->Assign(Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);

private:
  TcxStyleValues FAssignedValues;
  std::unique_ptr<TBitmap> FBitmap;
  TColor FColor = clDefault;
  std::unique_ptr<TFont> FFont;
  TColor FTextColor = clDefault;
  void SetColorValue(TColor& Field, TColor Value, TcxStyleValue Kind);
};

class TcxCustomStyleSheet;

// Home of styles and style sheets at design time; creates them for an owner.
class TcxStyleRepository : public TComponent {
  TRAVEL_CLASS(TcxStyleRepository, TComponent)
public:
  explicit TcxStyleRepository(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TcxStyleRepository() override;
  virtual TcxCustomStyle* CreateStyle(TClass AStyleClass) { return CreateStyleFor(AStyleClass, this); }
  virtual TcxCustomStyle* CreateStyleFor(TClass AStyleClass, TComponent* AOwner);
  virtual TcxCustomStyleSheet* CreateStyleSheet(TClass ASheetClass) { return CreateStyleSheetFor(ASheetClass, this); }
  virtual TcxCustomStyleSheet* CreateStyleSheetFor(TClass ASheetClass, TComponent* AOwner);
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  int StyleCount() const { return int(FStyles.size()); }
  TcxCustomStyle* Styles(int Index) const { return FStyles.at(size_t(Index)); }
  int StyleSheetCount() const { return int(FStyleSheets.size()); }
  TcxCustomStyleSheet* StyleSheets(int Index) const { return FStyleSheets.at(size_t(Index)); }

  // The list an item of that kind is kept in.
  std::vector<TcxCustomStyle*>& ListOf(TcxCustomStyle*) { return FStyles; }
  std::vector<TcxCustomStyleSheet*>& ListOf(TcxCustomStyleSheet*) { return FStyleSheets; }

private:
  std::vector<TcxCustomStyle*> FStyles;
  std::vector<TcxCustomStyleSheet*> FStyleSheets;
};

// Maps numbered slots of a control or view to styles, sorted by slot.
class TcxCustomStyles : public TcxInterfacedPersistent {
  TRAVEL_CLASS(TcxCustomStyles, TcxInterfacedPersistent)
public:
  explicit TcxCustomStyles(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {}
  ~TcxCustomStyles() override;
  void Assign(TPersistent* Source) override;

  TcxCustomStyle* GetStyleByIndex(int Index) const;
  void SetStyleByIndex(int Index, TcxCustomStyle* Value);
  TcxCustomStyleSheet* StyleSheet() const { return FStyleSheet; }
  void SetStyleSheet(TcxCustomStyleSheet* Value);
  bool CanAssignStyleSheet(TcxCustomStyleSheet* Value) const;
  TcxCustomStyleSheet* OwnerStyleSheet() const { return FOwnerStyleSheet; }
  int Count() const { return int(FItems.size()); }
  int ItemIndex(int Position) const { return FItems.at(size_t(Position)).first; }

  virtual void NotifyChanged(int Index);
  void StyleChanged(TcxCustomStyle* AStyle);
  void StyleRemoved(TcxCustomStyle* AStyle);
  void ClearItems();

protected:
  // Descendants repaint or re-layout.
  virtual void Changed(int Index) { (void)Index; }
  bool FindItem(int Index, int& APosition) const;
  void DeleteItem(int APosition);

private:
  friend class TcxCustomStyleSheet;
  bool FDestroying = false;
  std::vector<std::pair<int, TcxCustomStyle*>> FItems;
  TcxCustomStyleSheet* FStyleSheet = nullptr;
  TcxCustomStyleSheet* FOwnerStyleSheet = nullptr;
  void CollectIndexes(TcxCustomStyleSheet* ASheet, std::vector<int>& AList) const;
};

class TcxStyles : public TcxCustomStyles {
  TRAVEL_CLASS(TcxStyles, TcxCustomStyles)
public:
  explicit TcxStyles(TPersistent* AOwner) : TcxCustomStyles(AOwner) {}
  TcxCustomStyle* GetStyle(int Index) const { return GetStyleByIndex(Index); }
  void SetStyle(int Index, TcxCustomStyle* Value) { SetStyleByIndex(Index, Value); }
  void GetViewParams(int Index, const void* AData, TcxCustomStyle* AStyle, TcxViewParams& AParams);
  virtual void GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams);
  virtual bool UsesDefaultFont(int Index) const;
  TBitmap* GetSlotBitmap(int Index) const;
  // An owner's default font changed: slots that use it report a change.
  void FontChanged(TObject* Sender, TFont* AFont);
  int MaxDefaultViewParamsIndex() const { return FMaxDefaultViewParamsIndex; }
  bool UseStyleBitmaps() const { return FUseStyleBitmaps; }

protected:
  bool FUseStyleBitmaps = false;

private:
  int FMaxDefaultViewParamsIndex = 0;
};

class TcxCustomStyleSheet : public TcxComponent {
  TRAVEL_CLASS(TcxCustomStyleSheet, TcxComponent)
public:
  explicit TcxCustomStyleSheet(TComponent* AOwner = nullptr);
  ~TcxCustomStyleSheet() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  // The caption, or the component name when none is stored.
  String Caption() const { return FCaption.empty() ? Name() : FCaption; }
  void SetCaption(const String& Value);
  bool IsCaptionStored() const { return !FCaption.empty(); }
  bool BuiltIn() const { return FBuiltIn; }
  TcxCustomStyles* Styles() const { return FStyles.get(); }
  void SetStyles(TcxCustomStyles* Value) { FStyles->Assign(Value); }
  virtual TClass StylesClassType() const { return TcxCustomStyles::StaticClass(); }
  TcxStyleRepository* StyleRepository() const { return FStyleRepository; }
  void SetStyleRepository(TcxStyleRepository* Value);
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FStyleRepository != nullptr; }
  void SetParentComponent(TComponent* Value) override;
  void AttachStyles(TcxCustomStyles* AStyles);
  void DetachStyles(TcxCustomStyles* AStyles);
  void NotifyStyleChanged(int Index);
  int UserCount() const { return int(FUsers.size()); }

protected:
  void GetFakeComponentLinks(std::vector<TComponent*>& AList) override;
  // BuiltIn is kept in component streams by the sheet itself, always written.
  void DefineProperties(TFiler* Filer) override;

private:
  String FCaption;
  bool FBuiltIn = false;
  std::unique_ptr<TcxCustomStyles> FStyles;
  std::vector<TcxCustomStyles*> FUsers;
  TcxStyleRepository* FStyleRepository = nullptr;
};
