// The list windows' grid columns as the app tests name them: by the field each one shows.
#pragma once

#include "platform/rtl/Strings.h"
#include "suite/grid/cxGridDBTableView.h"

// The first column of the view bound to that field, the name compared without regard to
// case; null when no column shows it.
inline TcxGridDBColumn* ColumnOfField(const TcxGridDBTableView* AView, const String& AFieldName) {
  for (int I = 0; I < AView->ColumnCount(); ++I)
    if (SameText(AView->Columns(I)->DataBinding()->FieldName(), AFieldName)) return AView->Columns(I);
  return nullptr;
}
