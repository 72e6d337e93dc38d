// What report scripts see of the barcode object: its type enumeration and the class,
// whose published properties the script reaches through the class's type information.
#include "report/export/frxBarcode.h"
#include "report/model/frxClassRTTI.h"
#include "script/fs_iinterpreter.h"

namespace {

struct TBarcodeFunctions {
  TBarcodeFunctions() {
    // The report classes first, so that the ancestor is known.
    frxRegisterScriptClasses();
    TfsScript* s = GlobalScriptUnit();
    if (s == nullptr) return;
    const void* saved = s->OwnerTag;
    s->OwnerTag = this;
    s->DeclareEnum("TfrxBarcodeType",
                   "bcCode_2_5_interleaved, bcCode_2_5_industrial,bcCode_2_5_matrix, bcCode39, bcCode39Extended, "
                   "bcCode128A, bcCode128B,bcCode128C, bcCode93, bcCode93Extended, bcCodeMSI, bcCodePostNet,"
                   "bcCodeCodabar, bcCodeEAN8, bcCodeEAN13, bcCodeUPC_A, bcCodeUPC_E0,bcCodeUPC_E1, "
                   "bcCodeUPC_Supp2, bcCodeUPC_Supp5, bcCodeEAN128A,bcCodeEAN128B, bcCodeEAN128C");
    s->DeclareClass(TfrxBarCodeView::StaticClass(), "TfrxView");
    s->OwnerTag = saved;
  }
  ~TBarcodeFunctions() {
    if (TfsScript* s = GlobalScriptUnit()) s->RemoveItemsOf(this);
  }
};

}  // namespace

void frxRegisterBarcodeScriptClasses() { static TBarcodeFunctions functions; }
