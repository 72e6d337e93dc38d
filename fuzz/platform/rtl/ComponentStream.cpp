// Arbitrary bytes as a component stream: reading must never crash nor allocate more than
// the stream holds, and whatever was read must write and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"

// Reads the input into a TFuzzBox, writes that box, reads the result into a second box and traps
// if writing that one gives other bytes. TFuzzBox publishes properties of many kinds, among them a
// nested font, a collection of TFuzzItem and a link to another box, and adds two more items
// through DefineProperties. Child boxes met in the stream are kept in their parent's list, from
// which the writer gets them back.
enum TFuzzKind { fkOne, fkTwo, fkThree };
using TFuzzKinds = TSet<TFuzzKind, 8>;
TRAVEL_DECLARE_TYPEINFO(TFuzzKind);
TRAVEL_DECLARE_TYPEINFO(TFuzzKinds);
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TFuzzKind, "fkOne", "fkTwo", "fkThree")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TFuzzKinds, TFuzzKind)

namespace {

class TFuzzFont : public TPersistent {
  TRAVEL_CLASS(TFuzzFont, TPersistent)
public:
  int Size = 9;
  String Name;
};
TRAVEL_IMPLEMENT_CLASS(TFuzzFont, TPersistent)
TRAVEL_PUBLISHED(TFuzzFont) {
  // The default repeats the member's initial value; change both together, since a writer may leave
  // out a value equal to its default.
  P.Property("Size", &TFuzzFont::Size, &TFuzzFont::Size).Default(9);
  P.Property("Name", &TFuzzFont::Name, &TFuzzFont::Name);
}

class TFuzzItem : public TCollectionItem {
  TRAVEL_CLASS(TFuzzItem, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  String Text;
  Variant Value;
};
TRAVEL_IMPLEMENT_CLASS(TFuzzItem, TCollectionItem)
TRAVEL_PUBLISHED(TFuzzItem) {
  P.Property("Text", &TFuzzItem::Text, &TFuzzItem::Text);
  P.Property("Value", &TFuzzItem::Value, &TFuzzItem::Value);
}

class TFuzzBox : public TComponent {
  TRAVEL_CLASS(TFuzzBox, TComponent)
public:
  explicit TFuzzBox(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  int Number = 0;
  Int64 Big = 0;
  bool Flag = false;
  char Letter = 'a';
  TFuzzKind Kind = fkOne;
  TFuzzKinds Kinds;
  double Real = 0;
  String Text;
  Variant Value;
  TFuzzBox* Link = nullptr;
  String Blob;
  String Note;
  TFuzzFont* Font() const { return FFont.get(); }
  TCollection* Items() const { return FItems.get(); }

  // Enters this box in its parent's list, which GetChildren walks. Null, a parent of another class
  // and the box itself are ignored; a box listed under itself would make that walk endless.
  void SetParentComponent(TComponent* Value) override {
    if (auto* box = dynamic_cast<TFuzzBox*>(Value); box != nullptr && box != this) box->FChildren.emplace_back(this);
  }
  void GetChildren(const TGetChildProc& Proc, TComponent*) override {
    for (const TObjectRef& child : FChildren)
      if (auto* c = child.As<TComponent>()) Proc(c);
  }

protected:
  // Note and Blob are not published, so they reach the stream only here, as a string and as raw
  // bytes. Leaving out an empty one loses nothing, because a new box starts with both empty.
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty(
        "Note", [this](TReader* R) { Note = R->ReadString(); }, [this](TWriter* W) { W->WriteString(Note); },
        !Note.empty());
    Filer->DefineBinaryProperty(
        "Blob", [this](TStream* S) { Blob = S->ReadToEnd(); }, [this](TStream* S) { S->WriteString(Blob); },
        !Blob.empty());
  }

private:
  std::unique_ptr<TFuzzFont> FFont = std::make_unique<TFuzzFont>();
  std::unique_ptr<TCollection> FItems = std::make_unique<TCollection>(TFuzzItem::StaticClass());
  std::vector<TObjectRef> FChildren;
};
TRAVEL_IMPLEMENT_CLASS(TFuzzBox, TComponent)
TRAVEL_PUBLISHED(TFuzzBox) {
  P.Property("Number", &TFuzzBox::Number, &TFuzzBox::Number).Default(0);
  P.Property("Big", &TFuzzBox::Big, &TFuzzBox::Big).Default(0);
  P.Property("Flag", &TFuzzBox::Flag, &TFuzzBox::Flag).Default(false);
  P.Property("Letter", &TFuzzBox::Letter, &TFuzzBox::Letter).Default('a');
  P.Property("Kind", &TFuzzBox::Kind, &TFuzzBox::Kind).Default(fkOne);
  P.Property("Kinds", &TFuzzBox::Kinds, &TFuzzBox::Kinds).Default(TFuzzKinds{});
  P.Property("Real", &TFuzzBox::Real, &TFuzzBox::Real);
  P.Property("Text", &TFuzzBox::Text, &TFuzzBox::Text);
  P.Property("Value", &TFuzzBox::Value, &TFuzzBox::Value);
  P.Property("Font", &TFuzzBox::Font);
  P.Property("Items", &TFuzzBox::Items);
  P.Property("Link", &TFuzzBox::Link, &TFuzzBox::Link);
}

String Write(TComponent* C) {
  TStringStream stream;
  stream.WriteComponent(C);
  return stream.DataString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Registered once per process, so that the reader can create child boxes from the class name in
  // the stream.
  static const bool registered = [] {
    RegisterClass(TFuzzBox::StaticClass());
    return true;
  }();
  (void)registered;
  TFuzzBox box;
  try {
    TStringStream stream(String(reinterpret_cast<const char*>(data), size));
    stream.ReadComponent(&box);
  } catch (const Exception&) {
    return 0;  // a damaged stream: refused with a message
  }
  String first;
  try {
    first = Write(&box);
  } catch (const EWriteError&) {
    return 0;  // a value the stream form cannot hold (a list with Null ...)
  }
  // A new box, so that no value left from the first reading can hide a loss. Nothing is caught
  // from here on: failing to read the writer's own output ends the run.
  TFuzzBox again;
  TStringStream stream(first);
  stream.ReadComponent(&again);
  // The two writings are compared, not the input, which may encode the same box differently.
  if (Write(&again) != first) __builtin_trap();
  return 0;
}
