// What the designer offers and how it edits properties: the registries that the report
// library's units fill when they start (palette objects, component editors, property
// editors, wizards; the export filters' registry lives with the report model), the
// property editors with the property lists the object inspector shows, and the bases of
// component editors and wizards.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/GdiTypes.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Set.h"
#include "report/model/frxCustomBases.h"

class TBitmap;
class TCanvas;
class TStringList;
class TfrxComponent;
class TfrxCustomDesigner;
class TfrxReport;
class TPopupMenu;
class TMenuItem;
class TListBox;

// The type descriptors of the names the editors are chosen by.
PTypeInfo TypeInfoTModalResult();     // an Integer
PTypeInfo TypeInfoTShortCut();        // an Integer

// --- property editors ---

enum TfrxPropertyAttribute {
  paValueList,       // a drop-down of FillValues
  paSortedValues,    // the drop-down is sorted
  paHasDialog,       // an ellipsis button; Enter and double click call Edit
  paMultiSelect,     // the row stays when several objects are selected
  paSubProperties,   // the row expands
  paReadOnlyText,    // the value text cannot be typed
  paOwnerDrawn       // value and list items are drawn by the editor
};
using TfrxPropertyAttributes = TSet<TfrxPropertyAttribute, 7>;

// One property row's knowledge of its value: text, values, dialog, drawing. Acts on every
// inspected object: reads the first, writes all.
class TfrxPropertyEditor : public TObject {
  TRAVEL_CLASS(TfrxPropertyEditor, TObject)
public:
  using TCreateArg = TfrxCustomDesigner*;
  explicit TfrxPropertyEditor(TfrxCustomDesigner* ADesigner);
  ~TfrxPropertyEditor() override;

  // Steps to the next of the Values (after the last the first); true when there were any.
  virtual bool Edit();
  virtual TfrxPropertyAttributes Attributes();
  virtual String DisplayName();
  // Extra width of an owner-drawn drop-down.
  virtual int ExtraListWidth();
  virtual String ValueText();
  virtual void FillValues();
  // Raises with the text of "prInvProp" (or a conversion error) for text that does not
  // fit; then nothing is written.
  virtual void SetValueText(const String& Value);
  virtual void DrawListItem(TListBox* Control, int Index, const TRect& ARect);
  virtual void DrawValue(TCanvas* Canvas, const TRect& ARect);

  TfrxCustomDesigner* Designer() const { return FDesigner; }
  TObject* Component() const { return FComponents.empty() ? nullptr : FComponents[0]; }
  TfrxComponent* ReportComponent() const;
  PPropInfo PropertyInfo() const { return FPropList.empty() ? nullptr : FPropList[0]; }
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value) { FItemHeight = Value; }
  TStringList* Values() const { return FValues.get(); }
  // The inspected objects with their descriptors of this property.
  void AddObject(TObject* Obj, PPropInfo Info);
  int ObjectCount() const { return static_cast<int>(FComponents.size()); }
  TObject* Objects(int Index) const { return FComponents.at(static_cast<size_t>(Index)); }

  double FloatValue();
  Int64 OrdValue();
  String StrValue();
  void SetFloatValue(double Value);
  void SetOrdValue(Int64 Value);
  void SetStrValue(const String& Value);
  void AddValue(const String& Value);

private:
  TfrxCustomDesigner* FDesigner;
  std::vector<TObject*> FComponents;
  std::vector<PPropInfo> FPropList;
  int FItemHeight = 0;
  std::unique_ptr<TStringList> FValues;
};
using TfrxPropertyEditorClass = TClass;

class TfrxIntegerProperty : public TfrxPropertyEditor {
  TRAVEL_CLASS(TfrxIntegerProperty, TfrxPropertyEditor)
public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  void SetValueText(const String& Value) override;
};

class TfrxFloatProperty : public TfrxPropertyEditor {
  TRAVEL_CLASS(TfrxFloatProperty, TfrxPropertyEditor)
public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  void SetValueText(const String& Value) override;
};

class TfrxCharProperty : public TfrxPropertyEditor {
  TRAVEL_CLASS(TfrxCharProperty, TfrxPropertyEditor)
public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  void SetValueText(const String& Value) override;
};

class TfrxStringProperty : public TfrxPropertyEditor {
  TRAVEL_CLASS(TfrxStringProperty, TfrxPropertyEditor)
public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  void SetValueText(const String& Value) override;
};

class TfrxEnumProperty : public TfrxPropertyEditor {
  TRAVEL_CLASS(TfrxEnumProperty, TfrxPropertyEditor)
public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  void FillValues() override;
  void SetValueText(const String& Value) override;
};

class TfrxSetProperty : public TfrxPropertyEditor {
  TRAVEL_CLASS(TfrxSetProperty, TfrxPropertyEditor)
public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
};

// The row of one element of a set property.
class TfrxSetElementProperty : public TfrxPropertyEditor {
  TRAVEL_CLASS(TfrxSetElementProperty, TfrxPropertyEditor)
public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  TfrxPropertyAttributes Attributes() override;
  String DisplayName() override;
  String ValueText() override;
  void FillValues() override;
  void SetValueText(const String& Value) override;
  int Element() const { return FElement; }
  void SetElement(int Value) { FElement = Value; }

private:
  int FElement = 0;
};

class TfrxClassProperty : public TfrxPropertyEditor {
  TRAVEL_CLASS(TfrxClassProperty, TfrxPropertyEditor)
public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
};

// A reference to another report object, chosen by name.
class TfrxComponentProperty : public TfrxPropertyEditor {
  TRAVEL_CLASS(TfrxComponentProperty, TfrxPropertyEditor)
public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  void FillValues() override;
  void SetValueText(const String& Value) override;
};

class TfrxNameProperty : public TfrxStringProperty {
  TRAVEL_CLASS(TfrxNameProperty, TfrxStringProperty)
public:
  using TfrxStringProperty::TfrxStringProperty;
  TfrxPropertyAttributes Attributes() override;
};

class TfrxColorProperty : public TfrxIntegerProperty {
  TRAVEL_CLASS(TfrxColorProperty, TfrxIntegerProperty)
public:
  using TfrxIntegerProperty::TfrxIntegerProperty;
  bool Edit() override;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  void FillValues() override;
  void SetValueText(const String& Value) override;
  void DrawListItem(TListBox* Control, int Index, const TRect& ARect) override;
  void DrawValue(TCanvas* Canvas, const TRect& ARect) override;
};

class TfrxFontProperty : public TfrxClassProperty {
  TRAVEL_CLASS(TfrxFontProperty, TfrxClassProperty)
public:
  using TfrxClassProperty::TfrxClassProperty;
  bool Edit() override;
  TfrxPropertyAttributes Attributes() override;
};

class TfrxFontNameProperty : public TfrxStringProperty {
  TRAVEL_CLASS(TfrxFontNameProperty, TfrxStringProperty)
public:
  using TfrxStringProperty::TfrxStringProperty;
  TfrxPropertyAttributes Attributes() override;
  void FillValues() override;
};

class TfrxFontCharsetProperty : public TfrxIntegerProperty {
  TRAVEL_CLASS(TfrxFontCharsetProperty, TfrxIntegerProperty)
public:
  using TfrxIntegerProperty::TfrxIntegerProperty;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  void FillValues() override;
  void SetValueText(const String& Value) override;
};

class TfrxModalResultProperty : public TfrxIntegerProperty {
  TRAVEL_CLASS(TfrxModalResultProperty, TfrxIntegerProperty)
public:
  using TfrxIntegerProperty::TfrxIntegerProperty;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  void FillValues() override;
  void SetValueText(const String& Value) override;
};

class TfrxShortCutProperty : public TfrxPropertyEditor {
  TRAVEL_CLASS(TfrxShortCutProperty, TfrxPropertyEditor)
public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  void FillValues() override;
  void SetValueText(const String& Value) override;
};

class TfrxCursorProperty : public TfrxIntegerProperty {
  TRAVEL_CLASS(TfrxCursorProperty, TfrxIntegerProperty)
public:
  using TfrxIntegerProperty::TfrxIntegerProperty;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  void FillValues() override;
  void SetValueText(const String& Value) override;
};

// The names the colour, cursor and charset editors offer.
void frxGetColorValues(TStrings* List);
void frxGetCursorValues(TStrings* List);
void frxGetCharsetValues(TStrings* List);

// --- property lists ---

class TfrxPropertyList;

class TfrxPropertyItem : public TCollectionItem {
  TRAVEL_CLASS(TfrxPropertyItem, TCollectionItem)
public:
  using TCreateArg = TCollection*;
  explicit TfrxPropertyItem(TCollection* ACollection);
  ~TfrxPropertyItem() override;
  TfrxPropertyEditor* Editor() const { return FEditor.get(); }
  void SetEditor(TfrxPropertyEditor* Value) { FEditor.reset(Value); }
  bool Expanded = false;
  TfrxPropertyList* SubProperty() const { return FSubProperty.get(); }
  void SetSubProperty(TfrxPropertyList* Value);

private:
  std::unique_ptr<TfrxPropertyEditor> FEditor;
  std::unique_ptr<TfrxPropertyList> FSubProperty;
};

// The rows of one object's published properties, sorted by name, each with its editor.
class TfrxPropertyList : public TCollection {
  TRAVEL_CLASS(TfrxPropertyList, TCollection)
public:
  explicit TfrxPropertyList(TfrxCustomDesigner* ADesigner);
  TfrxPropertyItem* Items(int Index) const { return static_cast<TfrxPropertyItem*>(TCollection::Items(Index)); }
  TfrxPropertyItem* Add() { return static_cast<TfrxPropertyItem*>(TCollection::Add()); }
  TObject* Component() const { return FComponent; }
  // Stores the object and fills the list from its properties (nothing for none).
  void SetComponent(TObject* Value);
  TfrxCustomDesigner* Designer() const { return FDesigner; }
  TfrxPropertyList* Parent() const { return FParent; }
  void SetParent(TfrxPropertyList* Value) { FParent = Value; }

private:
  void FillProperties(TObject* AClass);
  TObject* FComponent = nullptr;
  TfrxCustomDesigner* FDesigner;
  TfrxPropertyList* FParent = nullptr;
};

// One list whose editors act on every object: the rows all of them share by kind and
// name (only MultiSelect rows when there are several). None for no objects.
std::unique_ptr<TfrxPropertyList> MergeSelectionProperties(const std::vector<TObject*>& Objects,
                                                        TfrxCustomDesigner* Designer);

// --- component editors ---

// What a report object adds to the designer: a double-click editor and context-menu items.
class TfrxComponentEditor : public TObject {
  TRAVEL_CLASS(TfrxComponentEditor, TObject)
public:
  TfrxComponentEditor() = default;
  virtual bool Edit() { return false; }
  virtual bool HasEditor() { return false; }
  virtual void FillContextMenu() {}
  // Applies a chosen item; true when it changed the object.
  virtual bool ApplyMenuItem(int Tag, bool Checked) {
    (void)Tag;
    (void)Checked;
    return false;
  }

  TfrxComponent* Component() const { return FComponent; }
  TfrxCustomDesigner* Designer() const { return FDesigner; }
  TPopupMenu* Menu() const { return FMenu; }
  // A menu item owned by the menu, appended to its items.
  TMenuItem* AddMenuItem(const String& Caption, int Tag, bool Checked);

private:
  friend class TfrxComponentEditorCollection;
  TfrxComponent* FComponent = nullptr;
  TfrxCustomDesigner* FDesigner = nullptr;
  TPopupMenu* FMenu = nullptr;
};
using TfrxComponentEditorClass = TClass;

// --- wizards ---

class TfrxCustomWizard : public TComponent {
  TRAVEL_CLASS(TfrxCustomWizard, TComponent)
public:
  // Takes the designer (the owner) and its report.
  explicit TfrxCustomWizard(TComponent* AOwner);
  virtual String GetDescription() { return String(); }
  // True when the report was changed.
  virtual bool Execute() { return false; }
  TfrxCustomDesigner* Designer() const { return FDesigner; }
  TfrxReport* Report() const { return FReport; }

private:
  TfrxCustomDesigner* FDesigner = nullptr;
  TfrxReport* FReport = nullptr;
};

// --- registries ---

class TfrxObjectItem : public TCollectionItem {
  TRAVEL_CLASS(TfrxObjectItem, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  TClass ObjectClass = nullptr;  // the report object class; none for a category
  TBitmap* Bitmap = nullptr;     // not owned
  int ImageIndex = -1;
  String HintKey;                // resource key of the hint
  String Category;
  Word Kind = 0;                 // the subtype handed to the workspace on insertion
};

class TfrxObjectCollection : public TCollection {
  TRAVEL_CLASS(TfrxObjectCollection, TCollection)
public:
  TfrxObjectCollection();
  TfrxObjectItem* Items(int Index) const { return static_cast<TfrxObjectItem*>(TCollection::Items(Index)); }
  // Nothing when the class is there with the same kind; registers the class for files.
  void RegisterObject(TClass ObjectClass, TBitmap* Bitmap, const String& HintKey = String(),
                      const String& Category = String(), int Kind = 0, int ImageIndex = -1);
  void RegisterCategory(const String& Category, TBitmap* Bitmap, const String& HintKey, int ImageIndex = -1);
};

class TfrxComponentEditorItem : public TCollectionItem {
  TRAVEL_CLASS(TfrxComponentEditorItem, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  TClass ComponentClass = nullptr;
  TfrxComponentEditorClass EditorClass = nullptr;
};

class TfrxComponentEditorCollection : public TCollection {
  TRAVEL_CLASS(TfrxComponentEditorCollection, TCollection)
public:
  TfrxComponentEditorCollection();
  TfrxComponentEditorItem* Items(int Index) const {
    return static_cast<TfrxComponentEditorItem*>(TCollection::Items(Index));
  }
  void Register(TClass ComponentClass, TfrxComponentEditorClass EditorClass);
  // A new editor for the component (the caller owns it), or none.
  std::unique_ptr<TfrxComponentEditor> GetComponentEditor(TfrxComponent* Component, TfrxCustomDesigner* Designer,
                                                          TPopupMenu* Menu);
};

class TfrxPropertyEditorItem : public TCollectionItem {
  TRAVEL_CLASS(TfrxPropertyEditorItem, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  PTypeInfo PropertyType = nullptr;
  TClass ComponentClass = nullptr;
  String PropertyName;
  TfrxPropertyEditorClass EditorClass = nullptr;  // none hides the property
};

class TfrxPropertyEditorCollection : public TCollection {
  TRAVEL_CLASS(TfrxPropertyEditorCollection, TCollection)
public:
  TfrxPropertyEditorCollection();
  TfrxPropertyEditorItem* Items(int Index) const {
    return static_cast<TfrxPropertyEditorItem*>(TCollection::Items(Index));
  }
  void Register(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName,
                TfrxPropertyEditorClass EditorClass);
  void RegisterEventEditor(TfrxPropertyEditorClass EditorClass);
  // Hides the ";"-separated properties on the class and its descendants.
  void HidePropertiesOf(TClass ComponentClass, const String& Names);
  // The entry serving the property, -1 for none.
  int FindEditorIndex(PTypeInfo PropertyType, TObject* Instance, const String& PropertyName);
  int EventEditorIndex() const { return FEventEditorIndex; }

private:
  int FEventEditorIndex = -1;
};

class TfrxWizardItem : public TCollectionItem {
  TRAVEL_CLASS(TfrxWizardItem, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  TClass WizardClass = nullptr;
  TBitmap* Bitmap = nullptr;  // not owned
  int ImageIndex = -1;
  bool ShowOnToolbar = false;
};

class TfrxWizardCollection : public TCollection {
  TRAVEL_CLASS(TfrxWizardCollection, TCollection)
public:
  TfrxWizardCollection();
  TfrxWizardItem* Items(int Index) const { return static_cast<TfrxWizardItem*>(TCollection::Items(Index)); }
  // Nothing when the class is there.
  void Register(TClass WizardClass, TBitmap* Bitmap, bool ShowOnToolbar = false);
  void Unregister(TClass WizardClass);
};

// The process's registries, made on first use with the standard property editors
// registered; export filters are the report model's RegisteredExportFilters().
TfrxObjectCollection* RegisteredObjects();
TfrxComponentEditorCollection* RegisteredComponentEditors();
TfrxPropertyEditorCollection* RegisteredPropertyEditors();
TfrxWizardCollection* RegisteredWizards();
