// The shared password hashing: SHA-256 itself, and salted, iterated hashes that depend on every
// input and are compared without early exit.
#include <gtest/gtest.h>

#include "compat/password_hash.h"

namespace {

std::string HexDigest(const std::string& s) {
  compat::Sha256Digest d = compat::Sha256(s);
  return compat::ToHex(d.data(), d.size());
}

TEST(PasswordHash, Sha256KnownDigests) {
  EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", HexDigest(""));
  EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", HexDigest("abc"));
  EXPECT_EQ("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
            HexDigest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"));
  EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0", HexDigest(std::string(1000000, 'a')));
}

TEST(PasswordHash, OneRoundIsTheDigestOfSaltAndPassword) {
  EXPECT_EQ(HexDigest("00ff" "secret"), compat::HashPassword("00ff", "secret", 1));
}

TEST(PasswordHash, EveryInputChangesTheHash) {
  std::string base = compat::HashPassword("0011", "口令", 10);
  EXPECT_EQ(64u, base.size());
  EXPECT_EQ(base, compat::HashPassword("0011", "口令", 10));
  EXPECT_NE(base, compat::HashPassword("0012", "口令", 10));
  EXPECT_NE(base, compat::HashPassword("0011", "口今", 10));
  EXPECT_NE(base, compat::HashPassword("0011", "口令", 11));
}

TEST(PasswordHash, SaltsAreFreshHex) {
  std::string a, b;
  ASSERT_TRUE(compat::NewPasswordSalt(a));
  ASSERT_TRUE(compat::NewPasswordSalt(b));
  EXPECT_TRUE(compat::IsHexText(a, 16));
  EXPECT_NE(a, b);
  EXPECT_FALSE(compat::IsHexText("0g", 1));
  EXPECT_FALSE(compat::IsHexText("00", 2));
}

TEST(PasswordHash, SameHashComparesWholeTexts) {
  EXPECT_TRUE(compat::SameHash("abcd", "abcd"));
  EXPECT_FALSE(compat::SameHash("abcd", "abce"));
  EXPECT_FALSE(compat::SameHash("abcd", "abc"));
  EXPECT_FALSE(compat::SameHash("", "a"));
}

}  // namespace
