// The shared password hashing: SHA-256 itself, the older salted, iterated hashes that depend on
// every input and are compared without early exit, and the memory-hard hashes that carry their
// algorithm and parameters, made at the policy's cost only, and the work each check does.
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

// A hash of "x" at the library's least cost (8 KiB, one pass), as a store made before the policy
// could hold one. Tests ask for it this way; no program can make one.
constexpr char kCheapHashOfX[] = "$argon2id$v=19$m=8,t=1,p=1$Qi2uvH8E0gRWL7f8Awo6Tw$hjaXaYFP2iwL2P28d11vPgKs3ArucL+golvGfaQUfuY";

// The cost in a hash text: "m=<KiB>,t=<passes>".
std::string CostOf(const std::string& encoded) {
  size_t m = encoded.find("m=");
  return encoded.substr(m, encoded.find(",p=") - m);
}

// The work a call does, as the process counts it.
template <typename Call>
compat::PasswordWork WorkOf(Call call) {
  const compat::PasswordWork before = compat::PasswordWorkDone();
  call();
  const compat::PasswordWork after = compat::PasswordWorkDone();
  return {after.hashes - before.hashes, after.cost - before.cost};
}

TEST(PasswordHash, RoundsChainTheDigestWithSaltAndPassword) {
  // Round n hashes round n-1's 32-byte digest followed by the salt and the password.
  compat::Sha256Digest d = compat::Sha256("00ff" "口令");
  for (int round = 2; round <= 3; ++round) {
    d = compat::Sha256(std::string(reinterpret_cast<const char*>(d.data()), d.size()) + "00ff" "口令");
  }
  EXPECT_EQ(compat::ToHex(d.data(), d.size()), compat::HashPassword("00ff", "口令", 3));
}

TEST(PasswordHash, NewHashesHaveThePolicysCostWhateverTheEnvironmentSays) {
  // What the tests once set to make cheap hashes: no program is told so any more.
  setenv("COMPAT_PASSWORD_COST", "minimum", 1);
  std::string a, b;
  ASSERT_TRUE(compat::MakePasswordHash("口令-1", a));
  unsetenv("COMPAT_PASSWORD_COST");
  ASSERT_TRUE(compat::MakePasswordHash("口令-1", b));
  for (const std::string& hash : {a, b}) {
    EXPECT_EQ(0u, hash.rfind("$argon2id$v=19$", 0)) << hash;
    EXPECT_EQ("m=65536,t=2", CostOf(hash)) << "64 MiB, 2 passes";
    EXPECT_TRUE(compat::IsPasswordHash(hash));
    EXPECT_FALSE(compat::IsBelowPasswordPolicy(hash));
    EXPECT_EQ(std::string::npos, hash.find("口令"));
  }
  EXPECT_NE(a, b) << "a fresh salt each time";
  EXPECT_TRUE(compat::VerifyPasswordHash(a, "口令-1"));
  EXPECT_FALSE(compat::VerifyPasswordHash(a, "口令-2"));
  EXPECT_FALSE(compat::VerifyPasswordHash(a, "口令-1 "));
  EXPECT_FALSE(compat::VerifyPasswordHash(a, ""));
}

TEST(PasswordHash, ATestMayAskForTheLeastCostInItsOwnProcess) {
  compat::UseLeastPasswordCostInThisProcess(true);
  std::string cheap;
  ASSERT_TRUE(compat::MakePasswordHash("x", cheap));
  const compat::PasswordWork spent = WorkOf([] { compat::SpendPasswordCheck("x"); });
  const bool below = compat::IsBelowPasswordPolicy(kCheapHashOfX);
  compat::UseLeastPasswordCostInThisProcess(false);
  EXPECT_EQ("m=8,t=1", CostOf(cheap));
  EXPECT_EQ(8u, spent.cost);
  EXPECT_FALSE(below) << "nothing is renewed while the test asks for the least";
  EXPECT_TRUE(compat::IsBelowPasswordPolicy(kCheapHashOfX));
  EXPECT_TRUE(compat::VerifyPasswordHash(cheap, "x"));
}

TEST(PasswordHash, AStoredHashIsCheckedAtItsOwnCostAndOneBelowThePolicyIsToldApart) {
  EXPECT_TRUE(compat::VerifyPasswordHash(kCheapHashOfX, "x"));
  EXPECT_FALSE(compat::VerifyPasswordHash(kCheapHashOfX, "y"));
  const std::string tail = std::string(kCheapHashOfX).substr(std::string(kCheapHashOfX).find(",p=1$"));
  const struct {
    const char* cost;
    bool below;
  } cases[] = {
      {"m=8,t=1", true},         {"m=65536,t=1", true},  {"m=32768,t=8", true},  // less memory, however many passes
      {"m=65536,t=2", false},    {"m=131072,t=1", false}, {"m=1048576,t=3", false},
  };
  for (const auto& c : cases) {
    const std::string text = "$argon2id$v=19$" + std::string(c.cost) + tail;
    SCOPED_TRACE(text);
    ASSERT_TRUE(compat::IsPasswordHash(text));
    EXPECT_EQ(c.below, compat::IsBelowPasswordPolicy(text));
  }
  EXPECT_FALSE(compat::IsBelowPasswordPolicy("0123456789abcdef0123456789abcdef")) << "not a memory-hard hash";
}

TEST(PasswordHash, TheUnknownUsersCheckDoesTheWorkOfOneCheckOfAPolicyHash) {
  std::string hash;
  ASSERT_TRUE(compat::MakePasswordHash("pw-1", hash));
  const compat::PasswordWork check = WorkOf([&] { EXPECT_FALSE(compat::VerifyPasswordHash(hash, "pw-2")); });
  const compat::PasswordWork spent = WorkOf([] { compat::SpendPasswordCheck("pw-2"); });
  const compat::PasswordWork again = WorkOf([] { compat::SpendPasswordCheck("pw-3"); });
  EXPECT_EQ(1, check.hashes);
  EXPECT_EQ(compat::kPolicyMemoryKiB * compat::kPolicyPasses, check.cost);
  for (const compat::PasswordWork& w : {spent, again}) {
    EXPECT_EQ(check.hashes, w.hashes) << "nothing made first, on the first call or any other";
    EXPECT_EQ(check.cost, w.cost);
  }
}

TEST(PasswordHash, HashTextsOutsideTheBoundsAreNotChecked) {
  const std::string good = kCheapHashOfX;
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
    EXPECT_FALSE(compat::IsBelowPasswordPolicy(text));
    EXPECT_FALSE(compat::VerifyPasswordHash(text, "x"));
  }
  EXPECT_TRUE(compat::VerifyPasswordHash(good, "x"));
}

TEST(PasswordHash, RememberedChecksFollowTheStoredHash) {
  std::string first, second;
  ASSERT_TRUE(compat::MakePasswordHash("pw-1", first));
  ASSERT_TRUE(compat::MakePasswordHash("pw-2", second));
  EXPECT_TRUE(compat::VerifyPasswordHashRemembered("acct", first, "pw-1"));
  EXPECT_EQ(0, WorkOf([&] { EXPECT_TRUE(compat::VerifyPasswordHashRemembered("acct", first, "pw-1")); }).hashes);
  EXPECT_FALSE(compat::VerifyPasswordHashRemembered("acct", first, "pw-2"));
  // The account's hash changed: the old password no longer opens it.
  EXPECT_FALSE(compat::VerifyPasswordHashRemembered("acct", second, "pw-1"));
  EXPECT_TRUE(compat::VerifyPasswordHashRemembered("acct", second, "pw-2"));
  EXPECT_FALSE(compat::VerifyPasswordHashRemembered("other", second, "pw-1"));
}

}  // namespace
