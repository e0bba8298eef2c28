#include "scanning/oldcredential.h"

#include "scanning/credentials.h"

namespace ondo {

namespace {

constexpr char kKeyword[] = "Qv3dLine";
constexpr unsigned kOffset = 0x2B;

}  // namespace

std::string ScrambleCredential(const std::string& text, const std::string& id) {
  if (text.empty() || id.empty()) return {};
  std::string out = text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned mixed = static_cast<unsigned char>(text[i]) ^ static_cast<unsigned char>(kKeyword[i % 8]) ^
                           static_cast<unsigned char>(id[i % id.size()]);
    out[i] = static_cast<char>((mixed + kOffset) & 0xFF);
  }
  return out;
}

std::string UnscrambleCredential(const std::string& text, const std::string& id) {
  if (text.empty() || id.empty()) return {};
  std::string out = text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned shifted = (static_cast<unsigned char>(text[i]) + 256u - kOffset) & 0xFF;
    out[i] = static_cast<char>(shifted ^ static_cast<unsigned char>(kKeyword[i % 8]) ^
                               static_cast<unsigned char>(id[i % id.size()]));
  }
  return out;
}

std::string ReadPortalCredentialLine(const std::string& line, const std::string& id) {
  if (line.empty() || id.empty()) return {};
  if (IsSealedCredentialLine(line)) return UnprotectCredential(TCredentialKind::Portal, line, id);
  return UnscrambleCredential(line, id);
}

}  // namespace ondo
