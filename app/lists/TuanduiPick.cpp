/*
 * Keeps one replaceable picker function and forwards each request for a tour group to it once one
 * is installed.
 */
#include "app/lists/TuanduiPick.h"

#include "app/shell/ListWindows.h"

namespace {
TTourGroupPicker& Slot() {
  static TTourGroupPicker picker;
  return picker;
}
}  // namespace

void SetTourGroupPicker(TTourGroupPicker Picker) { Slot() = std::move(Picker); }

bool SelectTourGroup(TTourGroupPickEvent OnPick) {
  if (!Slot()) {
    ShowInfo(MissingWindowText("选择团队"));
    return false;
  }
  return Slot()(std::move(OnPick));
}
