/*
 * Checks the answers an editor gets from its database field, such as read-only state, bounds,
 * precision, length, mask and display format, against a real SQLite table. The fixture leaves the
 * query closed: a test creates its fields, usually binds one to a provider with SetField, then
 * opens the query, and many answers change at that step. The provider reads the field at the time
 * of the call, so later changes to the field show without a new SetField. Other tests cover the
 * blob and mask properties fed by a provider, the registry that picks an editor for a field, and a
 * field's own bounds check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

#include "platform/db/ADODB.h"
#include "platform/db/Fields.h"
#include "suite/editors-extra/cxBlobEdit.h"
#include "suite/editors-extra/cxDBEdit.h"

namespace {

// A fresh SQLite file with a tour table: name, notes, price, fee, days, guide id.
struct TourTable : ::testing::Test {
  // The process id keeps test programs running side by side apart. Tests within one process share
  // the path, so each has to start and end without the file.
  std::filesystem::path File = std::filesystem::temp_directory_path() /
                               ("extra2-dbedit-" + std::to_string(::getpid()) + ".db");
  // Declared before Query, which holds a pointer to it: members are destroyed in reverse order, so
  // the query goes first.
  TADOConnection Conn;
  TADOQuery Query;

  // Stops short of opening the query, because the tests create their fields first and several of
  // them look at the closed state.
  void SetUp() override {
    // A file left by an aborted run with the same process id would make the create table below
    // fail.
    std::filesystem::remove(File);
    Conn.SetConnectionString("Provider=SQLite;Data Source=" + File.string());
    Conn.Open();
    Conn.Execute("create table tour (Name varchar(30), Notes text, Price double, Fee double, Days integer, "
                 "GuideId integer)");
    Conn.Execute("insert into tour values ('桂林山水', 'river', 1200.5, 30, 5, 1)");
    Query.SetConnection(&Conn);
    Query.SQL()->SetText("select * from tour");
  }
  // Goes from the user to the used: the query, then its connection, and the file only once nothing
  // holds it open.
  void TearDown() override {
    Query.Close();
    Conn.Close();
    std::filesystem::remove(File);
  }
  // Creates a field of class T for the named column; call it before Query.Open(). The cast is
  // unchecked and relies on CreateField building the class it is given. Size matters for strings,
  // and the other types pass -1.
  template <class T>
  T* Make(const char* Name, int Size = -1) {
    return static_cast<T*>(Query.CreateField(T::StaticClass(), Name, Size));
  }
};

using DBEditDefaults = TourTable;

TEST_F(DBEditDefaults, AnswersFromTheFieldOnlyWhileTheDatasetIsOpen) {
  auto* Name = Make<TStringField>("Name", 30);
  auto* Notes = Make<TMemoField>("Notes");
  auto* Price = Make<TFloatField>("Price");
  // Both bounds carry more digits than the precision of 5, so the rounding shows once the query is
  // open.
  Price->SetMaxValue(1234.5678);
  Price->SetMinValue(-9.87654);
  Price->SetPrecision(5);
  Price->SetAlignment(taRightJustify);
  TcxCustomDBEditDefaultValuesProvider P;
  P.SetField(Price);
  // Closed: the no-data answers, but the precision is the field's all the same.
  EXPECT_FALSE(P.IsDataAvailable());
  EXPECT_TRUE(P.DefaultReadOnly());
  EXPECT_FALSE(P.DefaultCanModify());
  // The field is already right-justified here, so left is the provider's own answer for a closed
  // dataset.
  EXPECT_EQ(P.DefaultAlignment(), taLeftJustify);
  EXPECT_EQ(P.DefaultMaxValue(), 0);
  EXPECT_EQ(P.DefaultPrecision(), 5);
  EXPECT_FALSE(P.IsValidChar(U'1'));

  Query.Open();
  EXPECT_TRUE(P.IsDataAvailable());
  EXPECT_FALSE(P.DefaultReadOnly());
  EXPECT_TRUE(P.DefaultCanModify());
  EXPECT_EQ(P.DefaultAlignment(), taRightJustify);
  // Bounds come back rounded to the field's 5 significant digits: 1234.5678 gives 1234.6, and
  // below -9.87654 gives -9.8765.
  EXPECT_DOUBLE_EQ(P.DefaultMaxValue(), 1234.6);
  EXPECT_DOUBLE_EQ(P.DefaultMinValue(), -9.8765);
  EXPECT_TRUE(P.DefaultIsFloatValue());
  EXPECT_EQ(P.DefaultMaxLength(), 0);
  EXPECT_TRUE(P.IsValidChar(U'7'));
  EXPECT_FALSE(P.IsValidChar(U'x'));
  EXPECT_TRUE(P.IsDataStorage());

  // Binding another field while the dataset is open takes effect at once, with no reopening.
  P.SetField(Name);
  EXPECT_EQ(P.DefaultMaxLength(), 30);
  EXPECT_EQ(P.DefaultBlobKind(), 0);
  EXPECT_FALSE(P.IsBlob());
  EXPECT_TRUE(P.IsValidChar(U'桂'));
  // A string field has no precision of its own, so the provider falls back to 15.
  EXPECT_EQ(P.DefaultPrecision(), 15);
  P.SetField(Notes);
  EXPECT_EQ(P.DefaultMaxLength(), 0);
  EXPECT_EQ(P.DefaultBlobKind(), 3);
  EXPECT_TRUE(P.IsBlob());

  Name->SetReadOnly(true);
  Name->SetRequired(true);
  // The provider was last bound to Notes, so Name has to be bound again before its new flags can
  // be read.
  P.SetField(Name);
  EXPECT_TRUE(P.DefaultReadOnly());
  EXPECT_FALSE(P.DefaultCanModify());
  EXPECT_TRUE(P.DefaultRequired());
}

TEST_F(DBEditDefaults, DisplayFormatIsDefinedByCurrencyFormatOrTextCallback) {
  auto* Fee = Make<TCurrencyField>("Fee");
  auto* Days = Make<TIntegerField>("Days");
  Days->SetMaxValue(30);
  Days->SetMinValue(1);
  Query.Open();
  TcxCustomDBEditDefaultValuesProvider P;
  P.SetField(Fee);
  // The argument tells whether the caller accepts currency as a format. A currency field without a
  // format string counts only then, while a format string counts either way.
  EXPECT_TRUE(P.IsDisplayFormatDefined(true));
  EXPECT_FALSE(P.IsDisplayFormatDefined(false));
  Fee->SetDisplayFormat("¥0.00");
  EXPECT_TRUE(P.IsDisplayFormatDefined(false));
  EXPECT_EQ(P.DefaultDisplayFormat(), "¥0.00");

  P.SetField(Days);
  EXPECT_EQ(P.DefaultMaxValue(), 30);
  EXPECT_EQ(P.DefaultMinValue(), 1);
  EXPECT_FALSE(P.IsDisplayFormatDefined(true));
  EXPECT_FALSE(P.IsValidChar(U'.'));
  // Assigned after SetField and Open, yet the answers below change, because the provider asks the
  // field on each call.
  Days->OnGetText = [](TField*, String& Text, bool) { Text = "days"; };
  EXPECT_TRUE(P.IsOnGetTextAssigned());
  EXPECT_TRUE(P.IsDisplayFormatDefined(false));
  EXPECT_TRUE(P.IsValidChar(U'.'));  // the callback decides what the text means
}

TEST_F(DBEditDefaults, AggregatesAndTimeStampsDecideTheirOwnFormat) {
  Conn.Execute("create table visit (At timestamp, Fee double)");
  Conn.Execute("insert into visit values ('2013-01-19 14:30:00', 30)");
  // Replaces the fixture's query text while the query is still closed, so the fields below belong
  // to the visit table.
  Query.SQL()->SetText("select * from visit");
  auto* At = Make<TSQLTimeStampField>("At");
  // The returned pointer is not needed, but the total's expression SUM(Fee) refers to this field
  // by name.
  Make<TFloatField>("Fee");
  auto* Total = Make<TAggregateField>("Total");
  Total->SetExpression("SUM(Fee)");
  Total->SetActive(true);
  Total->SetPrecision(6);
  TcxCustomDBEditDefaultValuesProvider P;
  P.SetField(Total);
  // The precision belongs to the field, open or not.
  EXPECT_EQ(P.DefaultPrecision(), 6);
  EXPECT_FALSE(P.IsDisplayFormatDefined(true));
  Query.Open();
  EXPECT_EQ(P.DefaultPrecision(), 6);
  // The cases run in order and build on each other: an empty Change keeps the state left by the
  // case before. The third case thus still has the currency flag set by the second, and differs
  // only in CurrencyAccepted.
  struct {
    const char* What;
    TField* Field;
    std::function<void()> Change;
    bool CurrencyAccepted, Defined;
  } Cases[] = {
      {"plain total", Total, [] {}, true, false},
      {"total in currency", Total, [&] { Total->SetCurrency(true); }, true, true},
      {"total in currency, currency not accepted", Total, [] {}, false, false},
      {"total with a display format", Total, [&] {
         Total->SetCurrency(false);
         Total->SetDisplayFormat("0.00");
       }, false, true},
      {"plain time stamp", At, [] {}, true, false},
      {"time stamp with a display format", At, [&] { At->SetDisplayFormat("yyyy-mm-dd"); }, false, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    C.Change();
    P.SetField(C.Field);
    EXPECT_EQ(P.IsDisplayFormatDefined(C.CurrencyAccepted), C.Defined);
  }
  // The last case left the provider on the time stamp, which has no precision, so this is the
  // fallback and no longer the total's 6.
  EXPECT_EQ(P.DefaultPrecision(), 15);
}

// A lookup field is modifiable only if it names key fields, all of them exist and they can be
// modified themselves. One missing name among two is enough to refuse.
TEST_F(DBEditDefaults, LookupFieldIsModifiableThroughItsKeyFields) {
  Make<TStringField>("Name", 30);
  auto* GuideId = Make<TIntegerField>("GuideId");
  auto* Guide = Make<TStringField>("Guide", 20);
  Guide->SetFieldKind(fkLookup);
  Guide->SetKeyFields("GuideId");
  Query.Open();
  TcxCustomDBEditDefaultValuesProvider P;
  P.SetField(Guide);
  EXPECT_TRUE(P.DefaultCanModify());
  GuideId->SetReadOnly(true);
  EXPECT_FALSE(P.DefaultCanModify());
  // Makes the key writable again, so that the next refusal can come only from the missing field.
  GuideId->SetReadOnly(false);
  Guide->SetKeyFields("GuideId;Missing");
  EXPECT_FALSE(P.DefaultCanModify());
  Guide->SetKeyFields("");
  EXPECT_FALSE(P.DefaultCanModify());
}

// A BLOB editor bound to a memo field before its data set opens: the automatic kind waits for
// the open data set instead of settling on raw bytes for good.
TEST_F(DBEditDefaults, AutomaticBlobKindWaitsForTheOpenDataSet) {
  auto* Notes = Make<TMemoField>("Notes");
  TcxCustomDBEditDefaultValuesProvider P;
  P.SetField(Notes);
  auto Owned = TcxCustomEditProperties::Create(TcxBlobEditProperties::StaticClass(), nullptr);
  // A borrowed pointer: Owned keeps the properties alive until the end of the test.
  auto* Blob = static_cast<TcxBlobEditProperties*>(Owned.get());
  Blob->SetBlobPaintStyle(bpsDefault);
  Blob->SetDefaultValuesProvider(&P);
  const Variant River(String("river"));
  EXPECT_EQ(Blob->GetDisplayText(River), "BLOB") << "nothing known yet: shown as raw bytes";
  EXPECT_EQ(Blob->BlobEditKind(), bekAuto) << "but not decided";
  Query.Open();
  EXPECT_EQ(Blob->GetDisplayText(River), "(MEMO)");
  EXPECT_EQ(Blob->BlobEditKind(), bekMemo);
  // Closing takes the provider back to its no-data answers, which must not undo a kind already
  // decided.
  Query.Close();
  EXPECT_EQ(Blob->GetDisplayText(River), "(MEMO)") << "once decided, the kind stays";
  Blob->SetDefaultValuesProvider(nullptr);
}

TEST_F(DBEditDefaults, DestroyedFieldLeavesTheProviderUnbound) {
  auto* Name = Make<TStringField>("Name", 30);
  Query.Open();
  TcxCustomDBEditDefaultValuesProvider P;
  P.SetField(Name);
  EXPECT_EQ(P.DefaultMaxLength(), 30);
  // The dataset is closed before one of its fields is deleted. The provider must then drop its
  // pointer by itself, since the calls below would otherwise read a freed field.
  Query.Close();
  delete Name;
  EXPECT_EQ(P.Field(), nullptr);
  EXPECT_TRUE(P.DefaultReadOnly());
  EXPECT_EQ(P.DefaultMaxLength(), 0);
}

}  // namespace

#include "suite/editors-extra/cxEditRegisteredRepositoryItems.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxMaskEdit.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxTextEdit.h"

namespace {

using FieldEditors = TourTable;

// The editor kind each column of an opened table gets when nobody chose one.
TEST_F(FieldEditors, EveryColumnOfAnOpenedTableGetsTheEditorOfItsType) {
  Make<TStringField>("Name", 30);
  Make<TMemoField>("Notes");
  Make<TFloatField>("Price");
  auto* Fee = Make<TCurrencyField>("Fee");
  Make<TIntegerField>("Days");
  // The class of the field decides the editor, not the column type: GuideId is an integer column,
  // but made as a boolean field it gets a check box.
  Make<TBooleanField>("GuideId");
  Query.Open();
  auto* Registry = GetEditDBRegisteredRepositoryItems();
  auto KindOf = [&](const char* Name) {
    TcxEditRepositoryItem* Item = Registry->RepositoryItemForField(Query.FieldByName(Name));
    // A null item becomes a null class, so a field without an editor fails its comparison instead
    // of crashing the test.
    return Item ? Item->Properties()->ClassType() : nullptr;
  };
  EXPECT_EQ(KindOf("Name"), TcxMaskEditProperties::StaticClass());
  EXPECT_EQ(KindOf("Notes"), TcxMemoProperties::StaticClass());
  EXPECT_EQ(KindOf("Price"), TcxMaskEditProperties::StaticClass());
  EXPECT_EQ(KindOf("Days"), TcxMaskEditProperties::StaticClass());
  EXPECT_EQ(KindOf("GuideId"), TcxCheckBoxProperties::StaticClass());
  // A currency field gets the registry's currency item.
  EXPECT_EQ(Registry->RepositoryItemForField(Fee), Registry->CurrencyRepositoryItem());
  EXPECT_EQ(Registry->RepositoryItemForField(Fee)->Properties()->ClassType(), TcxCurrencyEditProperties::StaticClass());
}

}  // namespace

namespace {

// A mask editor bound to a field with no mask of its own types through the field's mask, and
// only while the field's data set is open.
TEST_F(DBEditDefaults, TheFieldsEditMaskReachesTheEditor) {
  auto* Name = Make<TStringField>("Name", 30);
  Name->SetEditMask("000-0000;1;_");
  TcxCustomDBEditDefaultValuesProvider P;
  P.SetField(Name);
  auto Owned = TcxCustomEditProperties::Create(TcxMaskEditProperties::StaticClass(), nullptr);
  auto* Mask = static_cast<TcxMaskEditProperties*>(Owned.get());
  Mask->SetDefaultValuesProvider(&P);
  // The mask is already set on the field, but a closed dataset hides it from the provider and so
  // from the editor.
  EXPECT_EQ(P.DefaultEditMask(), "");
  EXPECT_EQ(Mask->GetActiveEditMask(), "");
  Query.Open();
  EXPECT_EQ(P.DefaultEditMask(), "000-0000;1;_");
  EXPECT_EQ(Mask->GetActiveEditMask(), "000-0000;1;_");
  // A mask of the editor's own wins over the field's.
  Mask->SetEditMask("L0;1;_");
  EXPECT_EQ(Mask->GetActiveEditMask(), "L0;1;_");
  Mask->SetDefaultValuesProvider(nullptr);
}

// A fixed-point field with bounds refuses a value outside them with a notice and keeps the
// value it had; it never brings the value to the nearest bound. Without bounds anything goes.
TEST_F(DBEditDefaults, AFixedPointFieldRefusesValuesOutsideItsBounds) {
  auto* Price = Make<TBCDField>("Price");
  Price->SetMinValue(Currency::FromInt(0));
  Price->SetMaxValue(Currency::FromInt(5000));
  TcxCustomDBEditDefaultValuesProvider P;
  P.SetField(Price);
  Query.Open();
  EXPECT_DOUBLE_EQ(P.DefaultMaxValue(), 5000);
  EXPECT_DOUBLE_EQ(P.DefaultMinValue(), 0);
  // Each case writes through one setter, so that float, currency, text, variant and integer writes
  // all meet the same check. The bounds are inclusive: 5000 and 0 pass, while 5000.5 and -0.01 are
  // refused.
  struct Case {
    const char* How;
    std::function<void()> Write;
    bool Refused;
  } Cases[] = {
      {"float above", [&] { Price->SetAsFloat(5000.5); }, true},
      {"currency below", [&] { Price->SetAsCurrency(Currency::FromInt(-1)); }, true},
      {"text above", [&] { Price->SetAsString("9999"); }, true},
      {"variant below", [&] { Price->SetValue(Variant(-0.01)); }, true},
      {"integer above", [&] { Price->SetAsInteger(5001); }, true},
      {"the upper bound", [&] { Price->SetAsFloat(5000); }, false},
      {"the lower bound", [&] { Price->SetAsString("0"); }, false},
  };
  for (const Case& C : Cases) {
    Query.Edit();
    // Puts a known value within the bounds into the record, so that a refused write can be seen to
    // leave 1200.5 rather than 0 or 5000.
    Price->SetAsFloat(1200.5);
    if (C.Refused) {
      EXPECT_THROW(C.Write(), EDatabaseError) << C.How;
      EXPECT_DOUBLE_EQ(Price->AsFloat(), 1200.5) << C.How;
    } else {
      EXPECT_NO_THROW(C.Write()) << C.How;
    }
    // Drops the edit, so the next case starts from the stored record.
    Query.Cancel();
  }
  // Default values in both bounds turn the check off: 1e9, far above the former limit of 5000, is
  // then taken unchanged.
  Price->SetMinValue(Currency());
  Price->SetMaxValue(Currency());
  Query.Edit();
  EXPECT_NO_THROW(Price->SetAsFloat(1e9));
  EXPECT_DOUBLE_EQ(Price->AsFloat(), 1e9);
  Query.Cancel();
}

}  // namespace
