/*
 * Checks the base object model: class descriptors with names and parents, creation by class name,
 * Assign, sets, currency arithmetic and references that notice an object's destruction. TShapeA,
 * TShapeB and TOther form a small class tree in which TShapeB derives from TShapeA and TOther is
 * unrelated to both below TPersistent. The class registry is reached through free functions and
 * outlives a test, so the test that registers a class also unregisters it.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Currency.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Set.h"

namespace {

class TShapeA : public TPersistent {
  TRAVEL_CLASS(TShapeA, TPersistent)
public:
  int Size = 0;
  // The cast accepts derived sources too, so a TShapeB can be assigned to a TShapeA; another class
  // goes to the base method, which raises EConvertError.
  void Assign(TPersistent* Source) override {
    if (auto* s = dynamic_cast<TShapeA*>(Source)) {
      Size = s->Size;
      return;
    }
    TPersistent::Assign(Source);
  }
};
TRAVEL_IMPLEMENT_CLASS(TShapeA, TPersistent)

class TShapeB : public TShapeA {
  TRAVEL_CLASS(TShapeB, TShapeA)
};
TRAVEL_IMPLEMENT_CLASS(TShapeB, TShapeA)

class TOther : public TPersistent {
  TRAVEL_CLASS(TOther, TPersistent)
};
TRAVEL_IMPLEMENT_CLASS(TOther, TPersistent)

TEST(ObjectTest, ClassNamesParentsAndInheritance) {
  TShapeB b;
  EXPECT_EQ(b.ClassName(), "TShapeB");
  EXPECT_EQ(b.ClassParent(), TShapeA::StaticClass());
  EXPECT_TRUE(b.InheritsFrom(TPersistent::StaticClass()));
  EXPECT_TRUE(b.InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(b.InheritsFrom(TOther::StaticClass()));
}

TEST(ObjectTest, RegistryCreatesByNameCaseInsensitively) {
  RegisterClass(TShapeB::StaticClass());
  TClass c = FindClass("tshapeb");
  ASSERT_EQ(c, TShapeB::StaticClass());
  // Create returns a bare pointer, so the caller has to take care of freeing the object.
  std::unique_ptr<TObject> obj(c->Create());
  EXPECT_EQ(obj->ClassName(), "TShapeB");
  EXPECT_EQ(GetClass("TNoSuchThing"), nullptr);
  try {
    FindClass("TNoSuchThing");
    FAIL() << "FindClass must raise";
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TNoSuchThing not found");
  }
  UnRegisterClass(TShapeB::StaticClass());
  EXPECT_EQ(GetClass("TShapeB"), nullptr);
}

TEST(ObjectTest, AssignCopiesOrRaisesWithBothClassNames) {
  TShapeA a;
  TShapeB b;
  b.Size = 7;
  a.Assign(&b);
  EXPECT_EQ(a.Size, 7);
  TOther o;
  try {
    a.Assign(&o);
    FAIL() << "Assign must raise";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TOther to a TShapeA");
  }
}

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

TEST(SetTest, IncludeExcludeAndOperators) {
  TSet<TFontStyle> s{fsBold, fsUnderline};
  EXPECT_TRUE(s.Contains(fsBold));
  EXPECT_FALSE(s.Contains(fsItalic));
  // fsBold is bit 0 and fsUnderline bit 2, so the mask is 1 + 4 = 5.
  EXPECT_EQ(s.ToInt(), 0b0101u);
  s.Exclude(fsBold).Include(fsStrikeOut);
  EXPECT_EQ(s, (TSet<TFontStyle>{fsUnderline, fsStrikeOut}));
  TSet<TFontStyle> t{fsUnderline};
  EXPECT_TRUE(t <= s);
  EXPECT_FALSE(s <= t);
  EXPECT_EQ((s - t).ToInt(), 0b1000u);
  EXPECT_EQ((s * t), t);
  EXPECT_EQ(TSet<TFontStyle>::FromInt(0b0011), (TSet<TFontStyle>{fsBold, fsItalic}));
}

TEST(CurrencyTest, ArithmeticRoundsHalfToEven) {
  struct Case {
    double a, b;
    char op;
    // The result in units of 0.0001, so 3 becomes 30000. A tie goes to the even unit: 0.00005 is
    // half a unit and gives 0, while 0.00015 is one and a half and gives 2.
    std::int64_t scaled;
  } cases[] = {
      {1.5, 2, '*', 30000},
      {0.0001, 0.5, '*', 0},       // 0.00005 -> even 0
      {0.0003, 0.5, '*', 2},       // 0.00015 -> even 0.0002
      {10, 3, '/', 33333},
      {-10, 3, '/', -33333},
      {2, 3, '/', 6667},
      {1.25, 0.75, '+', 20000},
      {1.25, 0.75, '-', 5000},
  };
  for (const auto& c : cases) {
    Currency a = Currency::FromDouble(c.a), b = Currency::FromDouble(c.b), r;
    switch (c.op) {
      case '*': r = a * b; break;
      case '/': r = a / b; break;
      case '+': r = a + b; break;
      default: r = a - b; break;
    }
    EXPECT_EQ(r.Value, c.scaled) << c.a << c.op << c.b;
  }
  EXPECT_THROW(Currency::FromInt(1) / Currency{}, EZeroDivide);
  EXPECT_LT(Currency::FromInt(1), Currency::FromDouble(1.0001));
}

}  // namespace

namespace {
TEST(ObjectRefTest, ReadsNullAfterTheObjectIsDestroyed) {
  auto* a = new TShapeA;
  TObjectRef r1(a), r2(a);
  EXPECT_EQ(r1.Get(), a);
  EXPECT_EQ(r1.As<TShapeA>(), a);
  EXPECT_EQ(r1.As<TOther>(), nullptr);
  EXPECT_TRUE(r1 == r2);
  // Both references were taken from this object, and both must notice the deletion although
  // neither is touched here.
  delete a;
  EXPECT_EQ(r1.Get(), nullptr);
  EXPECT_FALSE(r2.Alive());
  TObjectRef empty;
  EXPECT_FALSE(empty);
}
}  // namespace
