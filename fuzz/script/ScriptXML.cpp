// Reading any text as a script XML document.
#include <cstddef>
#include <cstdint>

#include "platform/rtl/Exceptions.h"
#include "script/fs_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TfsXMLDocument doc;
  try {
    doc.LoadFromString(std::string_view(reinterpret_cast<const char*>(Data), Size));
    doc.SaveToString();
    if (doc.Root()->Count() > 0) (void)doc.Root()->Items(0)->Prop("text");
  } catch (const Exception&) {
  }
  return 0;
}
