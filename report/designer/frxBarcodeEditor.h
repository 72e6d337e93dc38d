// What the designer offers for the barcode object: its palette entry and the
// context-menu switches for the checksum and the text under the bars.
#pragma once

#include "report/designer/frxDsgnIntf.h"

class TfrxBarcodeEditor : public TfrxComponentEditor {
  TRAVEL_CLASS(TfrxBarcodeEditor, TfrxComponentEditor)
public:
  // "bcCalcChecksum" (tag 1) and "bcShowText" (tag 2), ticked as the object is.
  void FillContextMenu() override;
  // Sets the switch on every selected barcode that may be modified; true when one changed.
  bool ApplyMenuItem(int Tag, bool Checked) override;
};

// Enters the barcode object into the palette and its editor into the component editors.
void frxRegisterBarcodeDesign(TfrxObjectCollection* Objects, TfrxComponentEditorCollection* Editors,
                              TfrxPropertyEditorCollection* PropertyEditors);
