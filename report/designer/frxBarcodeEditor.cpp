#include "report/designer/frxBarcodeEditor.h"

#include "report/export/frxBarcode.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxRes.h"

TRAVEL_IMPLEMENT_CLASS(TfrxBarcodeEditor, TfrxComponentEditor)

void TfrxBarcodeEditor::FillContextMenu() {
  auto* view = dynamic_cast<TfrxBarCodeView*>(Component());
  if (view == nullptr) return;
  AddMenuItem(frxResString("bcCalcChecksum"), 1, view->CalcCheckSum());
  AddMenuItem(frxResString("bcShowText"), 2, view->ShowText());
}

bool TfrxBarcodeEditor::ApplyMenuItem(int Tag, bool Checked) {
  if (Designer() == nullptr || (Tag != 1 && Tag != 2)) return false;
  bool changed = false;
  for (TfrxComponent* c : Designer()->SelectedObjects()) {
    auto* view = dynamic_cast<TfrxBarCodeView*>(c);
    if (view == nullptr || view->Restrictions().Contains(rfDontModify)) continue;
    if (Tag == 1) view->SetCalcCheckSum(Checked);
    else view->SetShowText(Checked);
    changed = true;
  }
  return changed;
}

void frxRegisterBarcodeDesign(TfrxObjectCollection* Objects, TfrxComponentEditorCollection* Editors,
                              TfrxPropertyEditorCollection* PropertyEditors) {
  Objects->RegisterObject(TfrxBarCodeView::StaticClass(), nullptr, String(), "Other", 0, 23);
  Editors->Register(TfrxBarCodeView::StaticClass(), TfrxBarcodeEditor::StaticClass());
  // The barcode publishes its colour as a plain number; it is a colour all the same.
  PropertyEditors->Register(TypeInfo<int>(), TfrxBarCodeView::StaticClass(), "Color",
                            TfrxColorProperty::StaticClass());
}
