// Password hashes: salted, verified, and told apart from clear text.
#include <gtest/gtest.h>

#include "platform/sys/Crypt.h"

// Hashes one password twice and checks that the two texts differ while both still verify, then
// offers stored values that are no hashes to the same functions, which must answer false.
TEST(Crypt, HashesAreSaltedAndVerify) {
  String a = HashPassword("secret");
  String b = HashPassword("secret");
  EXPECT_NE(a, b);  // each hash has its own salt
  EXPECT_NE(a.find("secret"), 0u);
  EXPECT_TRUE(IsPasswordHash(a));
  EXPECT_TRUE(VerifyPassword("secret", a));
  EXPECT_TRUE(VerifyPassword("secret", b));
  EXPECT_FALSE(VerifyPassword("Secret", a));
  EXPECT_FALSE(VerifyPassword("", a));
  String empty = HashPassword("");
  EXPECT_TRUE(VerifyPassword("", empty));
  EXPECT_FALSE(VerifyPassword("x", empty));
  String chinese = HashPassword("密码123");
  EXPECT_TRUE(VerifyPassword("密码123", chinese));
}

TEST(Crypt, ClearTextIsNotAHash) {
  // Each value is offered as its own password, so a check that fell back to comparing the texts
  // directly would be caught.
  for (const char* stored : {"", "secret", "$", "$y$", "$notamethod$abc$defghijklmnop", "12345678901234567890"}) {
    EXPECT_FALSE(IsPasswordHash(stored)) << stored;
    EXPECT_FALSE(VerifyPassword(stored, stored)) << stored;
  }
}
