#pragma once
// The portal password line of older installations: the password's bytes,
// each combined by exclusive or with the next byte of a keyword and of the
// user's ID (both cycled) and offset by a fixed amount modulo 256. It is
// only read: the settings store the password sealed (scanning/credentials.h)
// at their next save.
#include <string>

namespace ondo {

// The older form of a password (for tests and for reading).
std::string ScrambleCredential(const std::string& text, const std::string& id);
std::string UnscrambleCredential(const std::string& text, const std::string& id);

// The password of a portal line: sealed, else the older form; empty when
// neither (or without an ID).
std::string ReadPortalCredentialLine(const std::string& line, const std::string& id);

}  // namespace ondo
