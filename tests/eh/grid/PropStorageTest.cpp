/*
 * Checks how stored form and grid settings are written back through interceptor objects. A class
 * is looked up in a registry, an interceptor is made for the target, and stored values are
 * assigned to it by property name. Form placement is held in the interceptor until ApplyValues
 * scales it and moves the form, while column order and width take effect on assignment. The
 * registry and the screen's resolution outlive a single test, so the tests that change them put
 * them back.
 */
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "eh/grid/PropStorageEh.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WinApi.h"

namespace {

using gridtest::TGridFixture;

class PropStorageTest : public ::testing::Test, public TGridFixture {};

TEST(PropertyInterceptors, RegistrationsAndReplacement) {
  EXPECT_EQ(ReadPropertyInterceptorClass(TCustomForm::StaticClass()), TFormStoragePropertyInterceptor::StaticClass());
  EXPECT_EQ(ReadPropertyInterceptorClass(TColumnEh::StaticClass()), TColumnEhPropertyInterceptor::StaticClass());
  EXPECT_EQ(ReadPropertyInterceptorClass(TDBGridColumnsEh::StaticClass()), TColumnsEhPropertyInterceptor::StaticClass());
  EXPECT_EQ(ReadPropertyInterceptorClass(TForm::StaticClass()), nullptr);  // exact classes only
  AddReadPropertyInterceptor(TCustomForm::StaticClass(), TStoragePropertyInterceptor::StaticClass());
  EXPECT_EQ(ReadPropertyInterceptorClass(TCustomForm::StaticClass()), TStoragePropertyInterceptor::StaticClass());
  // Removal needs the class that is registered now. Here the form interceptor has already been
  // replaced, so asking to remove it leaves the newer entry in place.
  RemoveReadPropertyInterceptor(TCustomForm::StaticClass(), TFormStoragePropertyInterceptor::StaticClass());
  EXPECT_EQ(ReadPropertyInterceptorClass(TCustomForm::StaticClass()), TStoragePropertyInterceptor::StaticClass());
  RemoveReadPropertyInterceptor(TCustomForm::StaticClass(), TStoragePropertyInterceptor::StaticClass());
  EXPECT_EQ(ReadPropertyInterceptorClass(TCustomForm::StaticClass()), nullptr);
  // Puts back the entry found at the start, because the next test looks up the interceptor for
  // TCustomForm in this same registry.
  AddReadPropertyInterceptor(TCustomForm::StaticClass(), TFormStoragePropertyInterceptor::StaticClass());
}

TEST_F(PropStorageTest, FormPlacementIsScaledToTheScreen) {
  Form->SetPosition(poScreenCenter);
  std::unique_ptr<TStoragePropertyInterceptor> i(
      CreateAs<TStoragePropertyInterceptor>(ReadPropertyInterceptorClass(TCustomForm::StaticClass()), Form.get()));
  ASSERT_TRUE(i->WantsValues());
  // The stored values, as a reader assigns them by name: written at 120 pixels per inch.
  SetOrdProp(i.get(), "PixelsPerInch", 120);
  SetOrdProp(i.get(), "Left", 125);
  SetOrdProp(i.get(), "Top", 50);
  SetOrdProp(i.get(), "Width", 500);
  SetOrdProp(i.get(), "Height", 250);
  EXPECT_EQ(GetOrdProp(i.get(), "Left"), 0);  // reading gives the form's own placement
  // Until this call the numbers are only held. Each is scaled by 96/120, so Left 125 becomes 100
  // and Width 500 becomes 400. Position also leaves poScreenCenter, since centring would override
  // the stored place.
  i->ApplyValues();
  EXPECT_EQ(Form->Left(), 100);
  EXPECT_EQ(Form->Top(), 40);
  EXPECT_EQ(Form->Width(), 400);
  EXPECT_EQ(Form->Height(), 200);
  EXPECT_EQ(Form->Position(), poDesigned);
}

// A placement stored without its resolution was taken on this screen: on a 120-pixels-per-inch
// screen it is applied as it stands, while one stored at 96 is scaled up.
TEST_F(PropStorageTest, PlacementWithoutAStoredResolutionIsTakenAtTheScreens) {
  HDC screen = GetDC(0);
  ASSERT_NE(screen, nullptr);
  const int was = screen->PixelsPerInch();
  screen->SetPixelsPerInch(120);
  ReleaseDC(0, screen);
  // Runs on any exit from the test, so a failure or exception cannot leave 120 pixels per inch
  // behind for later tests.
  auto restore = ScopeExit([was] {
    HDC dc = GetDC(0);
    dc->SetPixelsPerInch(was);
    ReleaseDC(0, dc);
  });
  struct Case {
    int StoredPixelsPerInch;  // 0: none stored
    int Left, Width;
  };
  // Row 96 gives 100 * 120 / 96 = 125 and 400 * 120 / 96 = 500. A new interceptor per row keeps
  // one row's resolution from reaching the next.
  for (const Case& c : {Case{0, 100, 400}, Case{96, 125, 500}, Case{120, 100, 400}}) {
    TFormStoragePropertyInterceptor i(Form.get());
    if (c.StoredPixelsPerInch != 0) SetOrdProp(&i, "PixelsPerInch", c.StoredPixelsPerInch);
    SetOrdProp(&i, "Left", 100);
    SetOrdProp(&i, "Top", 20);
    SetOrdProp(&i, "Width", 400);
    SetOrdProp(&i, "Height", 200);
    i.ApplyValues();
    EXPECT_EQ(Form->Left(), c.Left) << c.StoredPixelsPerInch;
    EXPECT_EQ(Form->Width(), c.Width) << c.StoredPixelsPerInch;
  }
}

TEST_F(PropStorageTest, ColumnOrderAndWidthGoThroughTheGrid) {
  TDBGridColumnsEh* cols = Grid->Columns();
  cols->Clear();
  for (const char* name : {"Id", "Name", "Price", "Seats", "Rating"}) cols->Add()->SetFieldName(name);
  TColumnsEhPropertyInterceptor order(cols);
  EXPECT_EQ(order.ColumnsIndex(), "\"Id\",\"Name\",\"Price\",\"Seats\",\"Rating\"");
  // An unknown name still uses up its position. Rating goes to 0, Nope would be 1, and Name goes
  // to 2, which leaves Id at 1.
  SetStrProp(&order, "ColumnsIndex", "Rating,\"Nope\",Name");
  std::vector<String> names;
  for (int i = 0; i < cols->Count(); ++i) names.push_back(cols->ColumnAt(i)->FieldName());
  EXPECT_EQ(names, (std::vector<String>{"Rating", "Id", "Name", "Price", "Seats"}));
  TColumnEhPropertyInterceptor width(cols->ColumnAt(0));
  SetOrdProp(&width, "Width", 77);
  EXPECT_EQ(cols->ColumnAt(0)->Width(), 77);
  Grid->SetAutoFitColWidths(true);
  // With auto-fit on, the stored width goes to AutoFitWidth and the 77 set before stays in Width.
  SetOrdProp(&width, "Width", 120);
  EXPECT_EQ(cols->ColumnAt(0)->AutoFitWidth(), 120);
  EXPECT_EQ(cols->ColumnAt(0)->Width(), 77);
}

TEST_F(PropStorageTest, DefaultColumnsAreOrderedThroughTheirFields) {
  TDBGridColumnsEh* cols = Grid->Columns();
  ASSERT_FALSE(cols->IsCustomized());
  TColumnsEhPropertyInterceptor order(cols);
  // The columns are not customized, so the order is applied to the data set's fields and the
  // columns follow. Unlisted fields keep their relative order, and the columns must still count as
  // default ones afterwards.
  SetStrProp(&order, "ColumnsIndex", "Seats,Id");
  std::vector<String> names, fields;
  for (int i = 0; i < cols->Count(); ++i) names.push_back(cols->ColumnAt(i)->FieldName());
  for (int i = 0; i < Tours->FieldCount(); ++i) fields.push_back(Tours->Fields().Fields(i)->FieldName());
  EXPECT_EQ(names, (std::vector<String>{"Seats", "Id", "Name", "Price", "Rating"}));
  EXPECT_EQ(fields, names);
  EXPECT_FALSE(cols->IsCustomized());
}

}  // namespace
