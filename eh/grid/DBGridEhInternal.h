// What the grid's source files share and nothing outside them needs.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "eh/grid/DBGridEh.h"
#include "platform/ui/WinApi.h"

// The key of a lookup field: its key fields in the record's data set, or the matching key
// fields of a list it looks up in. A key of one field is that field's value, a key of
// several fields an array of their values in the order the names list them.
class TLookupKeyEh {
public:
  // The record's key fields of the lookup field.
  static TLookupKeyEh OfRecord(TField* LookupField);
  // The fields of the list that the record's key fields are looked up by.
  static TLookupKeyEh OfList(TField* LookupField, TDataSet* List);
  // The fields a cell's value is written to: a lookup field's key fields, else the field.
  static TLookupKeyEh OfCell(TField* Field);
  // Whether the key has fields and every name was found.
  bool Complete() const;
  // Whether the key is complete and every field can be written.
  bool Modifiable() const;
  // Null for a missing field; Null for a key without fields.
  Variant Value() const;
  // One field takes the value; several take the array's items (Null when it is none).
  void SetValue(const Variant& Value) const;
  void Clear() const;
  // nullptr entries for names not found.
  const std::vector<TField*>& Fields() const { return FFields; }

private:
  TLookupKeyEh(TDataSet* DataSet, const String& Names);
  explicit TLookupKeyEh(std::vector<TField*> Fields) : FFields(std::move(Fields)) {}
  std::vector<TField*> FFields;
};

// The grid window's timers: the auto-scroll while dragging outside the data area, and the
// end of a typed search.
inline constexpr std::uintptr_t kAutoScrollTimer = 1;
inline constexpr std::uintptr_t kSearchTimer = 2;

// The titles' sort markers are 10 by 9 pixels.
inline constexpr int kSortMarkerWidth = 10;
inline constexpr int kSortMarkerHeight = 9;

// The grid's canvas for measuring text; while the grid has no window the screen's device
// context is lent to it.
class TMeasureCanvas {
public:
  explicit TMeasureCanvas(TCustomDBGridEh* Grid) : FCanvas(Grid->Canvas()) {
    if (!FCanvas->HandleAllocated()) {
      FDC = GetDC(0);
      FCanvas->SetHandle(FDC);
    }
  }
  ~TMeasureCanvas() {
    if (FDC != nullptr) {
      FCanvas->SetHandle(nullptr);
      ReleaseDC(0, FDC);
    }
  }
  TCanvas* operator->() const { return FCanvas; }

private:
  TCanvas* FCanvas;
  HDC FDC = nullptr;
};
