// What the designer ships for the report library's own objects: the component editors
// (double click, context-menu switches), the property editors the inspector uses for
// positions, paper sizes, data sets, fields, texts and formats, and the start-up that
// registers them with the palette entries of the basic objects and the hidden properties.
#pragma once

#include <functional>

#include "report/designer/frxDsgnIntf.h"

class TfrxCustomMemoView;

// --- component editors ---

class TfrxViewEditor : public TfrxComponentEditor {
  TRAVEL_CLASS(TfrxViewEditor, TfrxComponentEditor)
public:
  void FillContextMenu() override;
  bool ApplyMenuItem(int Tag, bool Checked) override;
};

class TfrxCustomMemoEditor : public TfrxViewEditor {
  TRAVEL_CLASS(TfrxCustomMemoEditor, TfrxViewEditor)
public:
  void FillContextMenu() override;
  bool ApplyMenuItem(int Tag, bool Checked) override;
};

class TfrxMemoEditor : public TfrxCustomMemoEditor {
  TRAVEL_CLASS(TfrxMemoEditor, TfrxCustomMemoEditor)
public:
  bool Edit() override;
  bool HasEditor() override { return true; }
};

class TfrxSysMemoEditor : public TfrxCustomMemoEditor {
  TRAVEL_CLASS(TfrxSysMemoEditor, TfrxCustomMemoEditor)
public:
  bool Edit() override;
  bool HasEditor() override { return true; }
};

class TfrxLineEditor : public TfrxViewEditor {
  TRAVEL_CLASS(TfrxLineEditor, TfrxViewEditor)
public:
  void FillContextMenu() override;
  bool ApplyMenuItem(int Tag, bool Checked) override;
};

class TfrxPictureEditor : public TfrxViewEditor {
  TRAVEL_CLASS(TfrxPictureEditor, TfrxViewEditor)
public:
  bool Edit() override;
  bool HasEditor() override { return true; }
  void FillContextMenu() override;
  bool ApplyMenuItem(int Tag, bool Checked) override;
};

class TfrxPageEditor : public TfrxComponentEditor {
  TRAVEL_CLASS(TfrxPageEditor, TfrxComponentEditor)
public:
  // The page options of a report page that is not a subreport's.
  bool Edit() override;
  bool HasEditor() override { return true; }
};

class TfrxBandEditor : public TfrxComponentEditor {
  TRAVEL_CLASS(TfrxBandEditor, TfrxComponentEditor)
public:
  void FillContextMenu() override;
  bool ApplyMenuItem(int Tag, bool Checked) override;

protected:
  // At most one object selected: the band's own items are offered.
  bool SingleSelection();
  // The first selected object when it may be modified, else none.
  TfrxComponent* Target();
};

class TfrxDataBandEditor : public TfrxBandEditor {
  TRAVEL_CLASS(TfrxDataBandEditor, TfrxBandEditor)
public:
  bool Edit() override;
  bool HasEditor() override { return true; }
  void FillContextMenu() override;
  bool ApplyMenuItem(int Tag, bool Checked) override;
};

class TfrxHeaderEditor : public TfrxBandEditor {
  TRAVEL_CLASS(TfrxHeaderEditor, TfrxBandEditor)
public:
  void FillContextMenu() override;
  bool ApplyMenuItem(int Tag, bool Checked) override;
};

class TfrxPageHeaderEditor : public TfrxBandEditor {
  TRAVEL_CLASS(TfrxPageHeaderEditor, TfrxBandEditor)
public:
  void FillContextMenu() override;
  bool ApplyMenuItem(int Tag, bool Checked) override;
};

// The page footer offers only its first- and last-page switches.
class TfrxPageFooterEditor : public TfrxComponentEditor {
  TRAVEL_CLASS(TfrxPageFooterEditor, TfrxComponentEditor)
public:
  void FillContextMenu() override;
  bool ApplyMenuItem(int Tag, bool Checked) override;
};

class TfrxGroupHeaderEditor : public TfrxBandEditor {
  TRAVEL_CLASS(TfrxGroupHeaderEditor, TfrxBandEditor)
public:
  bool Edit() override;
  bool HasEditor() override { return true; }
  void FillContextMenu() override;
  bool ApplyMenuItem(int Tag, bool Checked) override;
};

class TfrxSubreportEditor : public TfrxComponentEditor {
  TRAVEL_CLASS(TfrxSubreportEditor, TfrxComponentEditor)
public:
  // Enters the subreport's page; never a change.
  bool Edit() override;
  bool HasEditor() override { return true; }
  void FillContextMenu() override;
  bool ApplyMenuItem(int Tag, bool Checked) override;
};

// --- property editors ---

class TfrxMemoProperty : public TfrxClassProperty {
  TRAVEL_CLASS(TfrxMemoProperty, TfrxClassProperty)
public:
  using TfrxClassProperty::TfrxClassProperty;
  TfrxPropertyAttributes Attributes() override;
  bool Edit() override;
};

class TfrxFrameProperty : public TfrxClassProperty {
  TRAVEL_CLASS(TfrxFrameProperty, TfrxClassProperty)
public:
  using TfrxClassProperty::TfrxClassProperty;
  TfrxPropertyAttributes Attributes() override;
  bool Edit() override;
};

class TfrxPictureProperty : public TfrxClassProperty {
  TRAVEL_CLASS(TfrxPictureProperty, TfrxClassProperty)
public:
  using TfrxClassProperty::TfrxClassProperty;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  bool Edit() override;
};

class TfrxBitmapProperty : public TfrxClassProperty {
  TRAVEL_CLASS(TfrxBitmapProperty, TfrxClassProperty)
public:
  using TfrxClassProperty::TfrxClassProperty;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  bool Edit() override;
};

class TfrxStringsProperty : public TfrxClassProperty {
  TRAVEL_CLASS(TfrxStringsProperty, TfrxClassProperty)
public:
  using TfrxClassProperty::TfrxClassProperty;
  TfrxPropertyAttributes Attributes() override;
  bool Edit() override;
};

class TfrxDataSetProperty : public TfrxPropertyEditor {
  TRAVEL_CLASS(TfrxDataSetProperty, TfrxPropertyEditor)
public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  void FillValues() override;
  void SetValueText(const String& Value) override;
};

class TfrxDataFieldProperty : public TfrxPropertyEditor {
  TRAVEL_CLASS(TfrxDataFieldProperty, TfrxPropertyEditor)
public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  TfrxPropertyAttributes Attributes() override;
  String ValueText() override;
  void FillValues() override;
  void SetValueText(const String& Value) override;
};

// Positions and sizes, kept in pixels, shown in the designer's unit.
class TfrxLocSizeXProperty : public TfrxFloatProperty {
  TRAVEL_CLASS(TfrxLocSizeXProperty, TfrxFloatProperty)
public:
  explicit TfrxLocSizeXProperty(TfrxCustomDesigner* ADesigner) : TfrxFloatProperty(ADesigner) {}
  String ValueText() override;
  void SetValueText(const String& Value) override;
  // Pixels per character cell.
  double CharRatio = 9.6;
};

class TfrxLocSizeYProperty : public TfrxLocSizeXProperty {
  TRAVEL_CLASS(TfrxLocSizeYProperty, TfrxLocSizeXProperty)
public:
  explicit TfrxLocSizeYProperty(TfrxCustomDesigner* ADesigner) : TfrxLocSizeXProperty(ADesigner) { CharRatio = 17; }
};

// Paper sizes and margins, kept in millimetres, shown in the designer's unit.
class TfrxPaperXProperty : public TfrxFloatProperty {
  TRAVEL_CLASS(TfrxPaperXProperty, TfrxFloatProperty)
public:
  explicit TfrxPaperXProperty(TfrxCustomDesigner* ADesigner) : TfrxFloatProperty(ADesigner) {}
  String ValueText() override;
  void SetValueText(const String& Value) override;
  double CharRatio = 9.6;
};

class TfrxPaperYProperty : public TfrxPaperXProperty {
  TRAVEL_CLASS(TfrxPaperYProperty, TfrxPaperXProperty)
public:
  explicit TfrxPaperYProperty(TfrxCustomDesigner* ADesigner) : TfrxPaperXProperty(ADesigner) { CharRatio = 17; }
};

class TfrxBrushProperty : public TfrxEnumProperty {
  TRAVEL_CLASS(TfrxBrushProperty, TfrxEnumProperty)
public:
  using TfrxEnumProperty::TfrxEnumProperty;
  TfrxPropertyAttributes Attributes() override;
  void DrawListItem(TListBox* Control, int Index, const TRect& ARect) override;
  void DrawValue(TCanvas* Canvas, const TRect& ARect) override;
};

class TfrxFrameStyleProperty : public TfrxEnumProperty {
  TRAVEL_CLASS(TfrxFrameStyleProperty, TfrxEnumProperty)
public:
  using TfrxEnumProperty::TfrxEnumProperty;
  TfrxPropertyAttributes Attributes() override;
  int ExtraListWidth() override { return 36; }
  void DrawListItem(TListBox* Control, int Index, const TRect& ARect) override;
  void DrawValue(TCanvas* Canvas, const TRect& ARect) override;
};

class TfrxBooleanProperty : public TfrxEnumProperty {
  TRAVEL_CLASS(TfrxBooleanProperty, TfrxEnumProperty)
public:
  using TfrxEnumProperty::TfrxEnumProperty;
  TfrxPropertyAttributes Attributes() override;
  void DrawListItem(TListBox* Control, int Index, const TRect& ARect) override;
  void DrawValue(TCanvas* Canvas, const TRect& ARect) override;
};

// An event of a report object: the handler's name, chosen among the script's fitting
// procedures; its editing (a double click) opens the handler on the code page, making it
// when it is new.
class TfrxEventProperty : public TfrxStringProperty {
  TRAVEL_CLASS(TfrxEventProperty, TfrxStringProperty)
public:
  using TfrxStringProperty::TfrxStringProperty;
  TfrxPropertyAttributes Attributes() override;
  void FillValues() override;
  bool Edit() override;
};

// A dialog control's editor opens (or makes) its OnClick handler.
class TfrxDialogControlEditor : public TfrxComponentEditor {
  TRAVEL_CLASS(TfrxDialogControlEditor, TfrxComponentEditor)
public:
  bool Edit() override;
  bool HasEditor() override { return true; }
};

class TfrxDisplayFormatProperty : public TfrxStringProperty {
  TRAVEL_CLASS(TfrxDisplayFormatProperty, TfrxStringProperty)
public:
  using TfrxStringProperty::TfrxStringProperty;
  TfrxPropertyAttributes Attributes() override;
  // The format string.
  String ValueText() override;
  bool Edit() override;
};

// --- the designer's unit ---

enum TfrxDesignerUnits { duCM, duInches, duPixels, duChars };
// The designer window answers which unit it shows. Until one has said, positions and
// sizes show in pixels and paper sizes in millimetres, as they are kept.
using TfrxDesignerUnitsGetter = std::function<TfrxDesignerUnits(TfrxCustomDesigner* Designer)>;
// Answers the getter it replaces, so that a caller can put it back.
TfrxDesignerUnitsGetter frxSetDesignerUnitsGetter(TfrxDesignerUnitsGetter Getter);
TfrxDesignerUnits frxDesignerUnits(TfrxCustomDesigner* Designer);
// Millimetres in a unit and back; a character cell is 9.6 pixels wide and 17 high.
double frxMmToUnits(double Mm, TfrxDesignerUnits Units, bool Horizontal = true);
double frxUnitsToMm(double Value, TfrxDesignerUnits Units, bool Horizontal = true);

// The palette entries, component editors, property editors and hidden properties of the
// basic objects; once per process.
void frxRegisterCustomEditors(TfrxObjectCollection* Objects, TfrxComponentEditorCollection* Editors,
                              TfrxPropertyEditorCollection* PropertyEditors);
