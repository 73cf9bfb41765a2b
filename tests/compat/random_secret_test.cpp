// Secrets made for the workstation's programs: random, hashed with a fast keyed hash whose text
// says what it is, checked without memory-hard work, and never a way in for a chosen password.
#include <gtest/gtest.h>

#include <string>

#include "compat/password_hash.h"
#include "compat/random_secret.h"

namespace {

TEST(RandomSecret, EachSecretIsFreshAndItsHashOpensOnlyIt) {
  std::string secret, hash, other, otherHash;
  ASSERT_TRUE(compat::MakeRandomSecret(secret, hash));
  ASSERT_TRUE(compat::MakeRandomSecret(other, otherHash));
  EXPECT_TRUE(compat::IsHexText(secret, 16)) << "128 random bits";
  EXPECT_NE(secret, other);
  EXPECT_EQ(0u, hash.rfind("$random-secret$blake2b$", 0)) << hash;
  EXPECT_EQ(std::string::npos, hash.find(secret));
  EXPECT_LE(hash.size(), compat::kMaxPasswordHashText);
  EXPECT_EQ(std::string::npos, hash.find_first_of(" ;#=\t")) << "fits an ini value";
  EXPECT_TRUE(compat::IsRandomSecretHash(hash));
  EXPECT_FALSE(compat::IsPasswordHash(hash)) << "not taken for a memory-hard hash";

  const compat::PasswordWork before = compat::PasswordWorkDone();
  EXPECT_TRUE(compat::VerifyRandomSecretHash(hash, secret));
  EXPECT_FALSE(compat::VerifyRandomSecretHash(hash, other));
  EXPECT_FALSE(compat::VerifyRandomSecretHash(otherHash, secret));
  EXPECT_FALSE(compat::VerifyRandomSecretHash(hash, secret.substr(1)));
  EXPECT_FALSE(compat::VerifyRandomSecretHash(hash, ""));
  EXPECT_EQ(before.hashes, compat::PasswordWorkDone().hashes) << "no memory-hard work";
}

TEST(RandomSecret, DamagedOrForeignTextsAreNoSecretHash) {
  std::string secret, hash;
  ASSERT_TRUE(compat::MakeRandomSecret(secret, hash));
  const size_t split = hash.rfind('$');
  const std::string cases[] = {
      "",
      "$random-secret$sha256$" + hash.substr(23),        // another algorithm
      hash.substr(0, hash.size() - 1),                   // a cut digest
      hash + "A",                                         // one character too many
      hash.substr(0, split) + "$" + hash.substr(split + 2) + "#",
      hash.substr(0, split),                              // no digest
      "$argon2id$v=19$m=8,t=1,p=1$Qi2uvH8E0gRWL7f8Awo6Tw$hjaXaYFP2iwL2P28d11vPgKs3ArucL+golvGfaQUfuY",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(compat::IsRandomSecretHash(text));
    EXPECT_FALSE(compat::VerifyRandomSecretHash(text, secret));
  }
}

}  // namespace
