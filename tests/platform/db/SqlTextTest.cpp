/*
 * Checks how SQL text written with named parameters and bracketed names is turned into the form
 * each engine takes. A table of statements feeds one parameterized test, which runs TranslateSql
 * for the row's engine and compares the resulting text. Two separate tests check
 * ParseSqlParamNames, which lists parameter names without regard to an engine.
 */
#include <gtest/gtest.h>

#include "platform/db/SqlText.h"

namespace {

struct TTranslateCase {
  const char* Sql;
  TSqlEngine Engine;
  const char* Expected;
};

class TranslateSqlTest : public ::testing::TestWithParam<TTranslateCase> {};

// Only Text of the result is compared, and exactly, so a changed space or letter case fails the
// row.
TEST_P(TranslateSqlTest, RewritesDialectForms) {
  const auto& c = GetParam();
  EXPECT_EQ(TranslateSql(c.Sql, c.Engine).Text, c.Expected);
}

// Names match without regard to case: in the first row :Id takes 1, :Name takes 2 and the later
// :id takes 1 again. A leading top 5 moves to the end as limit 5, and the closing semicolon is
// dropped. The rows are told apart by index in the test names, so one added in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateSqlTest,
    ::testing::Values(
        TTranslateCase{"select * from t where Id=:Id and Name=:Name or Id=:id", TSqlEngine::SQLite,
                       "select * from t where Id=?1 and Name=?2 or Id=?1"},
        TTranslateCase{"select * from t where Id=:Id and Name=:Name", TSqlEngine::PostgreSQL,
                       "select * from t where Id=$1 and Name=$2"},
        // Quoted texts and comments keep their colons; casts are no placeholders.
        TTranslateCase{"select ':x', \":y\" -- :z\n from t where a=b::int", TSqlEngine::PostgreSQL,
                       "select ':x', \":y\" -- :z\n from t where a=b::int"},
        TTranslateCase{"select 'it''s :no' from t where a=:a", TSqlEngine::SQLite, "select 'it''s :no' from t where a=?1"},
        TTranslateCase{"select * from t where d >= #2013-01-19#", TSqlEngine::SQLite, "select * from t where d >= '2013-01-19'"},
        TTranslateCase{"select top 1 v.* from xianlu v where v.Id>:Id order by v.Id", TSqlEngine::SQLite,
                       "select v.* from xianlu v where v.Id>?1 order by v.Id limit 1"},
        TTranslateCase{"select top 5 * from t;", TSqlEngine::PostgreSQL, "select * from t limit 5"},
        // Only the statement's own top, not one in a subquery.
        TTranslateCase{"select a from t where x in (select top 1 b from u)", TSqlEngine::SQLite,
                       "select a from t where x in (select top 1 b from u)"},
        TTranslateCase{"update operator set [Password]=:Password where LoginId=:LoginId", TSqlEngine::PostgreSQL,
                       "update operator set \"password\"=$1 where LoginId=$2"},
        TTranslateCase{"select [Key] from options", TSqlEngine::SQLite, "select [Key] from options"},
        // A colon inside a bracketed name is part of the name on both engines.
        TTranslateCase{"select [a:b] from t where x=:x", TSqlEngine::SQLite, "select [a:b] from t where x=?1"},
        TTranslateCase{"select [a:b] from t where x=:x", TSqlEngine::PostgreSQL, "select \"a:b\" from t where x=$1"},
        TTranslateCase{"select * from t where Name like :p and Month(ShengRi)=5", TSqlEngine::PostgreSQL,
                       "select * from t where Name ILIKE $1 and extract(month from ShengRi)=5"},
        TTranslateCase{"select * from t where Name like 'a%'", TSqlEngine::SQLite, "select * from t where Name like 'a%'"}));

// The colon in [Note:x] must yield no name, or x would come ahead of v.
TEST(ParseSqlParamNames, NoneInsideBracketedNames) {
  EXPECT_EQ(ParseSqlParamNames("update t set [Note:x]=:v where [Id]=:id"), (std::vector<String>{"v", "id"}));
}

// :B and :b count as one parameter under its first spelling, and :c in the comment adds none.
TEST(ParseSqlParamNames, DistinctInOrderOfFirstUse) {
  auto names = ParseSqlParamNames("insert into t(a,b,c) values(:B, :a, :b) -- :c");
  // Stops the test on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "B");
  EXPECT_EQ(names[1], "a");
}

}  // namespace
