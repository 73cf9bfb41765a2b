// The shared password hashing: SHA-256 itself, the older salted, iterated hashes that depend on
// every input and are compared without early exit, and the memory-hard hashes that carry their
// algorithm and parameters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

// The cost in a hash text: "m=<KiB>,t=<passes>".
std::string CostOf(const std::string& encoded) {
  size_t m = encoded.find("m=");
  return encoded.substr(m, encoded.find(",p=") - m);
}

// Sets the cost variable for one scope, as it was afterwards.
class CostSetting {
 public:
  explicit CostSetting(const char* value) {
    const char* old = std::getenv(compat::kPasswordCostVariable);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) setenv(compat::kPasswordCostVariable, value, 1);
    else unsetenv(compat::kPasswordCostVariable);
  }
  ~CostSetting() {
    if (had_) setenv(compat::kPasswordCostVariable, old_.c_str(), 1);
    else unsetenv(compat::kPasswordCostVariable);
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(PasswordHash, TheDefaultCostIsTheSoundOne) {
  CostSetting setting(nullptr);
  std::string hash;
  ASSERT_TRUE(compat::MakePasswordHash("口令-1", hash));
  EXPECT_EQ(0u, hash.rfind("$argon2id$v=19$", 0)) << hash;
  EXPECT_EQ("m=65536,t=2", CostOf(hash)) << "64 MiB, 2 passes";
  CostSetting cheap("minimum");
  EXPECT_TRUE(compat::VerifyPasswordHash(hash, "口令-1")) << "checked with the cost stored in the hash";
}

TEST(PasswordHash, MemoryHardHashesCarryAlgorithmCostAndSalt) {
  CostSetting setting("minimum");
  std::string a, b;
  ASSERT_TRUE(compat::MakePasswordHash("口令-1", a));
  ASSERT_TRUE(compat::MakePasswordHash("口令-1", b));
  EXPECT_EQ(0u, a.rfind("$argon2id$v=19$", 0)) << a;
  EXPECT_EQ("m=8,t=1", CostOf(a));
  EXPECT_TRUE(compat::IsPasswordHash(a));
  EXPECT_NE(a, b) << "a fresh salt each time";
  EXPECT_EQ(std::string::npos, a.find("口令"));
  EXPECT_TRUE(compat::VerifyPasswordHash(a, "口令-1"));
  EXPECT_TRUE(compat::VerifyPasswordHash(b, "口令-1"));
  EXPECT_FALSE(compat::VerifyPasswordHash(a, "口令-2"));
  EXPECT_FALSE(compat::VerifyPasswordHash(a, "口令-1 "));
  EXPECT_FALSE(compat::VerifyPasswordHash(a, ""));
}

TEST(PasswordHash, HashTextsOutsideTheBoundsAreNotChecked) {
  CostSetting setting("minimum");
  std::string good;
  ASSERT_TRUE(compat::MakePasswordHash("x", good));
  std::string tail = good.substr(good.find(",p=1$") + 4);
  const std::string cases[] = {
      "",
      "$argon2i$v=19$m=8,t=1,p=1" + tail,          // another algorithm
      "$argon2id$v=19$m=2097152,t=1,p=1" + tail,   // 2 GiB
      "$argon2id$v=19$m=8,t=100,p=1" + tail,       // too many passes
      "$argon2id$v=19$m=8,t=1,p=4" + tail,         // lanes
      "$argon2id$v=19$m=8,t=1,p=1$$" + tail,       // no salt
      good + " ",
      good.substr(0, good.size() - 4),            // a cut hash
      good.substr(0, good.size() - 3) + "#;=",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(compat::IsPasswordHash(text));
    EXPECT_FALSE(compat::VerifyPasswordHash(text, "x"));
  }
  EXPECT_TRUE(compat::VerifyPasswordHash(good, "x"));
}

TEST(PasswordHash, RememberedChecksFollowTheStoredHash) {
  CostSetting setting("minimum");
  std::string first, second;
  ASSERT_TRUE(compat::MakePasswordHash("pw-1", first));
  ASSERT_TRUE(compat::MakePasswordHash("pw-2", second));
  EXPECT_TRUE(compat::VerifyPasswordHashRemembered("acct", first, "pw-1"));
  EXPECT_TRUE(compat::VerifyPasswordHashRemembered("acct", first, "pw-1"));
  EXPECT_FALSE(compat::VerifyPasswordHashRemembered("acct", first, "pw-2"));
  // The account's hash changed: the old password no longer opens it.
  EXPECT_FALSE(compat::VerifyPasswordHashRemembered("acct", second, "pw-1"));
  EXPECT_TRUE(compat::VerifyPasswordHashRemembered("acct", second, "pw-2"));
  EXPECT_FALSE(compat::VerifyPasswordHashRemembered("other", second, "pw-1"));
}

}  // namespace
