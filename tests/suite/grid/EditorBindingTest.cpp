// A column that names no editor of its own takes the one registered for its data: in a
// database view the editor of the field's kind (a memo field the memo editor, a date field
// the date editor, a money field the currency editor ...), in a view of its own values the
// editor of the value type. A memo column then shows its text, not "(MEMO)".
#include <gtest/gtest.h>

#include <memory>

#include "GridFixture.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxMaskEdit.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/editors-extra/cxBlobEdit.h"
#include "suite/editors-extra/cxDateEdit.h"
#include "suite/editors-extra/cxEditRegisteredRepositoryItems.h"
#include "suite/editors-extra/cxEditRepositoryItems.h"
#include "suite/editors-extra/cxTimeEdit.h"
#include "tests/suite/grid/GridOnForm.h"

namespace editorbinding {

using gridtest::GridFixture;

const char* const Schedule = "第一天：桂林接团，游象鼻山\r\n第二天：漓江游船至阳朔\r\n第三天：返程";

class EditorBindingTest : public GridFixture {
protected:
  void SetUp() override {
    MakeGrid(3);
    Form->SetBounds(20, 20, 900, 360);
    Grid->SetBounds(10, 10, 870, 300);
    Query->Close();
    for (const char* Column : {"Notes text", "Start datetime", "Day date", "Meet time", "Fee money", "Paid bit",
                               "Photo blob"})
      Conn->Execute(String("alter table tours add column ") + Column);
    Conn->Execute("update tours set Notes = '" + String(Schedule) +
                  "', Start = '2026-05-01 08:30:00', Day = '2026-05-01', Meet = '08:30:00', Fee = 3280.5, Paid = 1");
    for (const char* Name : {"Notes", "Start", "Day", "Meet", "Fee", "Paid", "Photo"})
      View->CreateColumn()->DataBinding()->SetFieldName(Name);
    View->Columns(4)->SetWidth(240);
    View->OptionsView()->SetCellAutoHeight(true);
    Query->Open();
    H.RunUntilIdle();
  }
  TcxGridDBColumn* ColumnOf(const char* AFieldName) {
    for (int I = 0; I < View->ColumnCount(); ++I)
      if (View->Columns(I)->DataBinding()->FieldName() == AFieldName) return View->Columns(I);
    ADD_FAILURE() << AFieldName;
    return nullptr;
  }
};

TEST_F(EditorBindingTest, EachFieldGetsTheEditorRegisteredForItsKind) {
  const struct {
    const char* Field;
    TClass Properties;
  } Expected[] = {
      {"Id", TcxMaskEditProperties::StaticClass()},         // the default for a number
      {"Name", TcxMaskEditProperties::StaticClass()},       // and for a text
      {"Notes", TcxMemoProperties::StaticClass()},          // a memo
      {"Start", TcxDateEditProperties::StaticClass()},      // a date and time
      {"Day", TcxDateEditProperties::StaticClass()},        // a date
      {"Meet", TcxTimeEditProperties::StaticClass()},       // a time
      {"Fee", TcxCurrencyEditProperties::StaticClass()},    // money
      {"Paid", TcxCheckBoxProperties::StaticClass()},       // yes or no
      {"Photo", TcxBlobEditProperties::StaticClass()},      // bytes
  };
  for (const auto& E : Expected) {
    TcxGridDBColumn* Column = ColumnOf(E.Field);
    ASSERT_NE(Column, nullptr);
    TcxCustomEditProperties* P = Column->GetProperties();
    ASSERT_NE(P, nullptr) << E.Field;
    EXPECT_EQ(P->ClassType(), E.Properties) << E.Field << " got " << P->ClassName();
    EXPECT_EQ(P, GetEditDBRegisteredRepositoryItems()->RepositoryItemForField(Column->DataBinding()->Field())->Properties())
        << E.Field;
  }
}

// The memo column's editor lays the whole schedule out in its cell, and that is the cell's
// text; the text the view gives for the record is its first line. The field's own text
// would say "(MEMO)".
TEST_F(EditorBindingTest, AMemoColumnShowsItsText) {
  TcxGridDBColumn* Notes = ColumnOf("Notes");
  ASSERT_NE(Notes, nullptr);
  EXPECT_EQ(Notes->DataBinding()->Field()->DisplayText(), "(MEMO)");
  const String Text = View->ViewData()->Records(0)->DisplayTexts(Notes->Index());
  EXPECT_EQ(Text, "第一天：桂林接团，游象鼻山");
  TcxCustomGridRowViewInfo* Row = RowOf(0);
  ASSERT_NE(Row, nullptr);
  TcxGridDataCellViewInfo* Cell = Row->FindCell(Notes);
  ASSERT_NE(Cell, nullptr);
  EXPECT_EQ(Cell->GetText(), Schedule);
  EXPECT_EQ(Cell->Text, Cell->GetText());
  SavePng("memo-column");
}

// What the column names itself wins over the registered editor: its repository item, then
// its own properties.
TEST_F(EditorBindingTest, AColumnsOwnEditorWinsOverTheRegisteredOne) {
  TcxGridDBColumn* Notes = ColumnOf("Notes");
  ASSERT_NE(Notes, nullptr);
  Notes->SetPropertiesClassName("TcxTextEditProperties");
  EXPECT_EQ(Notes->GetProperties(), Notes->Properties());
  std::unique_ptr<TcxEditRepositoryItem> Spin{
      cxDefaultEditRepository()->CreateItem(TcxEditRepositorySpinItem::StaticClass())};
  Notes->SetRepositoryItem(Spin.get());
  EXPECT_EQ(Notes->GetProperties(), Spin->Properties());
  Notes->SetRepositoryItem(nullptr);
  Notes->SetPropertiesClassName("");
  EXPECT_EQ(Notes->GetProperties()->ClassType(), TcxMemoProperties::StaticClass());
}

// A view of its own values asks the value-type registry. An editor registered while the
// column shows it and then destroyed leaves the column with the registry's default, never
// with the destroyed editor's properties.
TEST(EditorBindingByValueType, AColumnTakesTheEditorOfItsValueTypeAndFollowsItsRemoval) {
  THarness H;
  auto Form = MakeTestForm(Rect(20, 20, 420, 220));
  auto [Grid, Level, View] = gridtest::PlaceGrid(Form.get(), 10, 10, 380, 180);
  TcxCustomDataController* DC = View->DataController();
  const TcxValueTypeClass Types[] = {TcxStringValueType, TcxBooleanValueType, TcxCurrencyValueType,
                                     TcxDateTimeValueType, TcxIntegerValueType};
  for (int I = 0; I < 5; ++I) {
    View->CreateColumn();
    DC->ChangeValueTypeClass(I, Types[I]);
  }
  const TClass Expected[] = {TcxTextEditProperties::StaticClass(), TcxCheckBoxProperties::StaticClass(),
                             TcxCurrencyEditProperties::StaticClass(), TcxDateEditProperties::StaticClass(),
                             TcxTextEditProperties::StaticClass()};
  for (int I = 0; I < 5; ++I) EXPECT_EQ(View->Columns(I)->GetProperties()->ClassType(), Expected[I]) << I;

  TcxEditDataRegisteredRepositoryItems* Registry = GetEditDataRegisteredRepositoryItems();
  TcxEditRepositoryItem* Spin = cxDefaultEditRepository()->CreateItem(TcxEditRepositorySpinItem::StaticClass());
  Registry->RegisterForValueType(TcxIntegerValueType, 5, Spin);
  EXPECT_EQ(View->Columns(4)->GetProperties(), Spin->Properties());
  Form->Show();
  H.RunUntilIdle();
  delete Spin;
  H.RunUntilIdle();
  EXPECT_EQ(View->Columns(4)->GetProperties()->ClassType(), TcxTextEditProperties::StaticClass());
  EXPECT_EQ(Registry->RepositoryItemForValueType(TcxIntegerValueType), Registry->DefaultRepositoryItem());
  delete View;
  delete Level;
}

// With no editor registered for any value type (the registry emptied, as it is at the end of
// the run while a grid kept in a static may still show), a column still has an editor: a
// check box for Boolean values, the plain text editor for any other; the cells are drawn and
// edited with it.
TEST(EditorBindingByValueType, WithNothingRegisteredAColumnHasTheTextEditorOrACheckBox) {
  THarness H;
  auto Form = MakeTestForm(Rect(20, 20, 420, 220));
  auto Placed = gridtest::PlaceGrid(Form.get(), 10, 10, 380, 180);
  auto* Level = std::get<1>(Placed);
  auto* View = std::get<2>(Placed);  // a plain name: the lambdas below capture it
  TcxCustomDataController* DC = View->DataController();
  const struct {
    TcxValueTypeClass Type;
    Variant Value;
    TClass Editor;
  } Columns[] = {
      {TcxStringValueType, Variant(String("桂林")), TcxTextEditProperties::StaticClass()},
      {TcxBooleanValueType, Variant(false), TcxCheckBoxProperties::StaticClass()},
      {TcxIntegerValueType, Variant(std::int32_t(3)), TcxTextEditProperties::StaticClass()},
  };
  DC->SetRecordCount(2);
  for (int I = 0; I < 3; ++I) {
    View->CreateColumn()->SetWidth(100);
    DC->ChangeValueTypeClass(I, Columns[I].Type);
    for (int R = 0; R < 2; ++R) DC->SetValue(R, I, Columns[I].Value);
  }
  View->OptionsView()->SetGroupByBox(false);
  TcxEditDataRegisteredRepositoryItems* Registry = GetEditDataRegisteredRepositoryItems();
  ASSERT_NE(Registry, nullptr);
  Registry->ClearEntries();
  // The next test finds the registry as the program makes it.
  struct TRegistryBack {
    ~TRegistryBack() { FreeEditDataRegisteredRepositoryItems(); }
  } RegistryBack;
  ASSERT_EQ(Registry->RepositoryItemForValueType(TcxBooleanValueType), nullptr);
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    TcxCustomEditProperties* P = View->Columns(I)->GetProperties();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->ClassType(), Columns[I].Editor) << P->ClassName();
  }
  Form->Show();
  H.RunUntilIdle();
  auto CellOf = [&](int ARow, int AColumn) {
    TcxGridRowsViewInfo* Rows = View->ViewInfo()->RecordsViewInfo();
    return static_cast<TcxGridDataRowViewInfo*>(Rows->Items(ARow))->Cells(AColumn);
  };
  EXPECT_EQ(CellOf(0, 0)->GetText(), "桂林");
  EXPECT_EQ(CellOf(0, 2)->GetText(), "3");
  auto Centre = [&](int ARow, int AColumn) {
    const TRect B = CellOf(ARow, AColumn)->Bounds;
    return View->GetSite()->ClientToScreen({(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2});
  };
  TcxGridEditingController* EC = View->Controller()->EditingController();
  // A click on the Boolean cell of the second row checks its box.
  H.Advance(1000);
  H.Click(Centre(1, 1));
  H.RunUntilIdle();
  ASSERT_EQ(EC->EditingItem(), View->Columns(1));
  EXPECT_NE(dynamic_cast<TcxCustomCheckBox*>(EC->Edit()), nullptr);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(DC->GetValue(1, 1).AsBoolean(), true);
  EXPECT_EQ(DC->GetValue(0, 1).AsBoolean(), false);
  // Text typed into the text cell of the first row is its new value.
  H.Advance(1000);
  H.Click(Centre(0, 0));
  H.RunUntilIdle();
  H.Advance(1000);
  H.Click(Centre(0, 0));
  H.RunUntilIdle();
  ASSERT_EQ(EC->EditingItem(), View->Columns(0));
  EXPECT_NE(dynamic_cast<TcxCustomTextEdit*>(EC->Edit()), nullptr);
  H.Key('A', false, true);
  H.Type("阳朔");
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(DC->GetValue(0, 0).AsString(), "阳朔");
  delete View;
  delete Level;
}

}  // namespace editorbinding
