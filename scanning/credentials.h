#pragma once
// The saved passwords of the portal and Notes sign-ons. A password is never
// stored in the clear: it is sealed with XChaCha20-Poly1305 under a random
// per-user key kept outside the data folder ($XDG_CONFIG_HOME/ondo/
// credentials.key, 0600), bound to its kind and its user name, and stored
// as one line "ondo1:" + base64(nonce + sealed text) in the data folder:
// "qvd.dat" (portal) and "plo.dat" (Notes). A line that does not open with
// the key, the kind and the user name (another user name, a lost key, a
// changed file) gives an empty password.
#include <string>

namespace ondo {

enum class TCredentialKind { Portal, Notes };

std::string CredentialKeyPath();

// The protected line of a password for a user name; empty when no key can be
// had (nothing is stored then).
std::string ProtectCredential(TCredentialKind kind, const std::string& password, const std::string& userName);
// The password of a protected line; empty when the line does not open.
std::string UnprotectCredential(TCredentialKind kind, const std::string& line, const std::string& userName);
// The line has the sealed form (whether or not it opens): any other
// non-empty line is a kind's older form.
bool IsSealedCredentialLine(const std::string& line);

// "plo.dat": an empty password is stored as an empty line; any other as the
// sealed line above.
std::string ProtectLotusPassword(const std::string& password, const std::string& userName);
// The password of a "plo.dat" line: an empty line gives none; a sealed line
// ("ondo1:") gives its password, or none when it does not open; a line
// without the sealed mark is the older form (ScrambleLotusPassword). The
// next save writes the sealed form.
std::string UnprotectLotusPassword(const std::string& line, const std::string& userName);
// The older form of "plo.dat", its own inverse: each byte is combined by
// exclusive-or with 1 + (7 * p) mod 31, p its 1-based position, so that
// printable text stays printable and on one line. The user name has no
// effect.
std::string ScrambleLotusPassword(const std::string& text, const std::string& userName);

// The first line of the kind's file in the data folder; empty when missing.
std::string LoadCredentialLine(TCredentialKind kind);
// Replaces the kind's file with the one line (0600); failures are logged.
void SaveCredentialLine(TCredentialKind kind, const std::string& line);

}  // namespace ondo
