// Secrets one program makes for others of the workstation (the passwords of the real-time
// database's accounts that rtdb create makes): 16 random bytes as 32 hex digits. Guessing one is
// hopeless however fast each guess is, so its account keeps a fast salted keyed hash of it instead
// of a memory-hard one, marked as such in the stored text:
//   "$random-secret$blake2b$<salt>$<hash>"
// (BLAKE2b-256 of the secret keyed with a 32-byte random salt, both in unpadded base64). Only a
// secret made here gets that form; a password a person chooses always gets the memory-hard one
// (compat/password_hash.h).
#pragma once

#include <string>
#include <string_view>

namespace compat {

// A new secret and its stored hash; false when the system has no random bytes.
bool MakeRandomSecret(std::string& secret, std::string& encoded);
// True when text is a well-formed hash of that form.
bool IsRandomSecretHash(std::string_view text);
// True when encoded is such a hash of secret. A secret shorter than the ones made here never
// matches, so no chosen password is ever accepted through the fast form.
bool VerifyRandomSecretHash(std::string_view encoded, std::string_view secret);

}  // namespace compat
