// Shared checks of the business table tests.
#pragma once

#include <gtest/gtest.h>

#include "app/data/TableSet.h"
#include "platform/rtl/DateTime.h"

// Every master table saves a row through its own statements and reads it back.
template <class TSet, class TWhere, class R>
void SaveAndReadBack(const TTableDesc<R>& desc) {
  SCOPED_TRACE(desc.TableName);
  TSet set;
  TWhere where;
  set.Query(where);
  set.Query()->Append();
  int n = 0;
  for (const auto& c : desc.Columns) {
    TField* f = set.Field(c.Name);
    ++n;
    switch (c.Kind) {
      case ckInteger: f->SetAsInteger(n); break;
      case ckMoney: f->SetAsFloat(n + 0.5); break;
      case ckDateTime: f->SetAsDateTime(EncodeDate(2013, 1, 19) + n); break;
      case ckTime: f->SetAsDateTime(0.5); break;
      default: f->SetAsString(String(c.Caption) + "'" + std::to_string(n)); break;
    }
  }
  ASSERT_TRUE(set.SaveCurrent());
  set.PostRecord();
  int id = set.IdField->AsInteger();
  EXPECT_EQ(id, 1);
  if constexpr (requires(R r) { TSet::Navigate(1, 0, r); }) {
    R rec;
    ASSERT_TRUE(TSet::Navigate(id, 0, rec));
  }
  TSet again;
  where.IdFld()->SetAsInteger(id);
  ASSERT_EQ(again.Query(where), 1);
  for (const auto& c : desc.Columns)
    EXPECT_EQ(again.Field(c.Name)->AsString(), set.Field(c.Name)->AsString()) << c.Name;
  // An update through the table's own statement.
  again.Query()->Edit();
  again.Field(desc.Columns[0].Name)->Clear();
  ASSERT_TRUE(again.SaveCurrent());
  again.PostRecord();
  TSet third;
  third.Query(where);
  EXPECT_TRUE(third.Field(desc.Columns[0].Name)->IsNull());
}
