#pragma once
// The password's stored form. It is one of three texts: the empty text (no
// password), the hashed form
//   PBKDF2-SHA256:<iterations>:<32 hex digits of salt>:<64 hex digits of key>
// or any other text, a password that an older store kept as plain text.
// Nothing here logs, prints or keeps a password.
#include <string>

// The stored form of `text`: the empty text for the empty password,
// otherwise the hashed form with a fresh salt and 600000 iterations.
// Throws when the secure random source fails.
std::string HashPassword(const std::string& text);

// Whether `typed` is the password that `stored` holds. A hashed form is
// tested with its own salt and iteration count; any other stored text must
// equal `typed` exactly.
bool CheckPassword(const std::string& typed, const std::string& stored);

// Whether `text` is exactly the four well-formed fields of the hashed form.
bool IsHashedForm(const std::string& text);
