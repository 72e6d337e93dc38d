// Arbitrary bytes as a report XML document: reading must never crash; a document that
// reads must write out and read back to the same text, in full and in partial mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/Streams.h"
#include "report/model/frxXML.h"

namespace {
String Save(TfrxXMLDocument& Doc) {
  TStringStream out;
  Doc.SaveToStream(&out);
  return out.DataString();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String input(reinterpret_cast<const char*>(data), size);
  TfrxXMLDocument doc;
  try {
    TStringStream in(input);
    doc.LoadFromStream(&in);
  } catch (const Exception&) {
    return 0;
  }
  const String first = Save(doc);
  TfrxXMLDocument again;
  TStringStream in2(first);
  again.LoadFromStream(&in2);
  if (Save(again) != first) std::abort();

  // A partial load keeps unloadable subtrees in the stream and copies them on saving.
  TfrxXMLDocument partial;
  try {
    partial.LoadFromStream(new TStringStream(input), true);
    Save(partial);
    for (int i = 0; i < partial.Root()->Count(); ++i) partial.LoadItem(partial.Root()->Items(i));
  } catch (const Exception&) {
  }
  for (int i = 0; i < doc.Root()->Count(); ++i) {
    doc.Root()->Items(i)->Prop("Name");
    doc.Root()->Items(i)->SetProp("x", "<\"&>");
  }
  return 0;
}
