/*
 * Makes random secrets and the salted BLAKE2b texts by which they can later be recognised.
 * MakeRandomSecret draws a secret and a salt, and encodes the salt and digest as one text that
 * does not contain the secret. VerifyRandomSecretHash splits such a text, digests the offered
 * secret with the stored salt and compares. Both directions share SecretDigest and the Base64
 * helpers, so a change to either invalidates texts already made.
 */
#include "compat/random_secret.h"

#include <sodium.h>

#include "compat/password_hash.h"
#include "compat/secret_memory.h"

namespace compat {
namespace {

constexpr char kSecretPrefix[] = "$random-secret$blake2b$";
constexpr size_t kSecretBytes = 16;
constexpr size_t kSaltBytes = 32;
constexpr size_t kDigestBytes = 32;
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;

std::string SecretBase64(const unsigned char* bytes, size_t count) {
  // The encoded length counts a closing NUL, which the cut at the first NUL drops: 32 bytes give
  // 44, then 43 characters.
  std::string text(sodium_base64_ENCODED_LEN(count, kBase64), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, count, kBase64);
  text.resize(text.find('\0'));
  return text;
}

// Decodes exactly count bytes; false for any other text.
bool SecretFromBase64(std::string_view text, unsigned char* bytes, size_t count) {
  size_t decoded = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder stops at a foreign character and still succeeds, so the end
  // check is what rejects trailing characters, a further '$' included.
  return sodium_base642bin(bytes, count, text.data(), text.size(), nullptr, &decoded, &end, kBase64) == 0 &&
         decoded == count && end == text.data() + text.size();
}

void SecretDigest(const unsigned char salt[kSaltBytes], std::string_view secret, unsigned char digest[kDigestBytes]) {
  crypto_generichash(digest, kDigestBytes, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), salt,
                     kSaltBytes);
}

// The salt and digest of a well-formed text.
bool SplitSecretHash(std::string_view text, unsigned char salt[kSaltBytes], unsigned char digest[kDigestBytes]) {
  if (text.size() > kMaxPasswordHashText || text.compare(0, sizeof kSecretPrefix - 1, kSecretPrefix) != 0) return false;
  std::string_view rest = text.substr(sizeof kSecretPrefix - 1);
  size_t dollar = rest.find('$');
  return dollar != std::string_view::npos && SecretFromBase64(rest.substr(0, dollar), salt, kSaltBytes) &&
         SecretFromBase64(rest.substr(dollar + 1), digest, kDigestBytes);
}

}  // namespace

bool MakeRandomSecret(std::string& secret, std::string& encoded) {
  WipeText(secret);
  encoded.clear();
  if (sodium_init() < 0) return false;
  unsigned char bytes[kSecretBytes], salt[kSaltBytes], digest[kDigestBytes];
  randombytes_buf(bytes, sizeof bytes);
  randombytes_buf(salt, sizeof salt);
  // The hex text, not the raw bytes, is the secret that gets digested, so verification takes the
  // text as it was handed out.
  secret = ToHex(bytes, sizeof bytes);
  WipeMemory(bytes, sizeof bytes);
  SecretDigest(salt, secret, digest);
  encoded = kSecretPrefix + SecretBase64(salt, sizeof salt) + "$" + SecretBase64(digest, sizeof digest);
  return true;
}

bool IsRandomSecretHash(std::string_view text) {
  unsigned char salt[kSaltBytes], digest[kDigestBytes];
  return sodium_init() >= 0 && SplitSecretHash(text, salt, digest);
}

bool VerifyRandomSecretHash(std::string_view encoded, std::string_view secret) {
  unsigned char salt[kSaltBytes], stored[kDigestBytes], digest[kDigestBytes];
  // 16 random bytes make 32 hex digits; anything shorter cannot be a secret made here.
  if (secret.size() < 2 * kSecretBytes || sodium_init() < 0 || !SplitSecretHash(encoded, salt, stored)) return false;
  SecretDigest(salt, secret, digest);
  return sodium_memcmp(stored, digest, kDigestBytes) == 0;
}

}  // namespace compat
