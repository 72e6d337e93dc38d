// Arbitrary bytes as a filter file (.flt, the criteria node stream): reading must never crash
// and must fail only with the stream or variant errors; what was read must come back
// unchanged through writing and reading again.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/rtl/Streams.h"
#include "suite/data/cxFilter.h"

namespace {

class TField : public TObject {
public:
  explicit TField(int AId) : Id(AId) {}
  int Id;
};

class TItem : public TcxFilterCriteriaItem {
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  Variant GetRecordValue(int) override { return Variant("abc"); }
  String GetFieldCaption() override { return GetFieldName(); }
  String GetFieldName() override {
    return ItemLink() ? "F" + std::to_string(static_cast<TField*>(ItemLink())->Id) : String();
  }
};

class TCriteria : public TcxFilterCriteria {
public:
  std::map<int, std::unique_ptr<TField>>* Fields;

protected:
  int GetIDByItemLink(TObject* ALink) override { return ALink ? static_cast<TField*>(ALink)->Id : -1; }
  TObject* GetItemLinkByID(int AID) override {
    if (AID < 0 || AID > 100) return nullptr;
    auto& f = (*Fields)[AID];
    if (!f) f = std::make_unique<TField>(AID);
    return f.get();
  }
  TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* AParent, TObject* ALink,
                                    TcxFilterOperatorKind AKind, const Variant& AValue,
                                    const String& ADisplay) override {
    return new TItem(AParent, ALink, AKind, AValue, ADisplay);
  }
};

String TextOf(TCriteria& c) {
  try {
    return c.FilterCaption() + "|" + c.FilterText();
  } catch (const EVariantError&) {
    return "variant error";  // a range condition whose value is not a list
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::map<int, std::unique_ptr<TField>> fields;
  TCriteria first;
  first.Fields = &fields;
  TMemoryStream in;
  in.WriteBuffer(data, Int64(size));
  in.SetPosition(0);
  try {
    first.ReadData(&in);
  } catch (const EStreamError&) {
    return 0;
  } catch (const EVariantError&) {
    return 0;
  }
  for (int r = 0; r < 2; ++r) {
    try {
      first.EvaluateRecord(r);
    } catch (const EVariantError&) {
    }
  }
  TMemoryStream out;
  first.WriteData(&out);
  out.SetPosition(0);
  TCriteria second;
  second.Fields = &fields;
  second.ReadData(&out);
  if (TextOf(first) != TextOf(second)) __builtin_trap();
  return 0;
}
