#include "scanning/credentials.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <fstream>
#include <mutex>
#include <vector>

#include "core/atomicwrite.h"
#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "store/datafolder.h"

namespace ondo {
namespace {

constexpr const char* kLinePrefix = "ondo1:";
constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;

std::string FileName(TCredentialKind kind) { return kind == TCredentialKind::Portal ? "qvd.dat" : "plo.dat"; }

// What the sealed text is bound to: its kind and the user name.
std::string BoundData(TCredentialKind kind, const std::string& userName) {
  return std::string(kind == TCredentialKind::Portal ? "portal" : "notes") + '\0' + userName;
}

bool ReadKey(int fd, std::vector<unsigned char>& key) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      info.st_size != static_cast<off_t>(kKeyBytes)) {
    return false;
  }
  if ((info.st_mode & 077) != 0 && fchmod(fd, 0600) != 0) return false;
  key.resize(kKeyBytes);
  return read(fd, key.data(), kKeyBytes) == static_cast<ssize_t>(kKeyBytes);
}

// The per-user key, made on first use; false when it cannot be had.
bool CredentialKey(std::vector<unsigned char>& key) {
  static std::mutex mutex;
  std::lock_guard<std::mutex> guard(mutex);
  if (sodium_init() < 0) return false;
  const std::string folder = platform::JoinPath(platform::ConfigHome(), "ondo");
  if (!platform::EnsurePrivateFolder(folder)) return false;
  const std::string path = CredentialKeyPath();
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    const bool ok = ReadKey(fd, key);
    close(fd);
    if (!ok) WriteLogLine("Credentials: the key file " + path + " is not a private key file of this user");
    return ok;
  }
  const std::string temp = path + ".new";
  unlink(temp.c_str());
  fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  key.resize(kKeyBytes);
  randombytes_buf(key.data(), kKeyBytes);
  const bool written = write(fd, key.data(), kKeyBytes) == static_cast<ssize_t>(kKeyBytes) && fsync(fd) == 0;
  close(fd);
  // Linking fails when another process made the key first: use that one.
  if (!written || (link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST)) {
    unlink(temp.c_str());
    return false;
  }
  unlink(temp.c_str());
  fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  const bool ok = fd >= 0 && ReadKey(fd, key);
  if (fd >= 0) close(fd);
  return ok;
}

}  // namespace

std::string CredentialKeyPath() {
  return platform::JoinPath(platform::JoinPath(platform::ConfigHome(), "ondo"), "credentials.key");
}

std::string ProtectCredential(TCredentialKind kind, const std::string& password, const std::string& userName) {
  std::vector<unsigned char> key;
  if (!CredentialKey(key)) return {};
  const std::string bound = BoundData(kind, userName);
  std::vector<unsigned char> sealed(kNonceBytes + password.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
  randombytes_buf(sealed.data(), kNonceBytes);
  unsigned long long length = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      sealed.data() + kNonceBytes, &length, reinterpret_cast<const unsigned char*>(password.data()), password.size(),
      reinterpret_cast<const unsigned char*>(bound.data()), bound.size(), nullptr, sealed.data(), key.data());
  sodium_memzero(key.data(), key.size());
  const QByteArray bytes(reinterpret_cast<const char*>(sealed.data()), static_cast<qsizetype>(kNonceBytes + length));
  return kLinePrefix + bytes.toBase64().toStdString();
}

std::string UnprotectCredential(TCredentialKind kind, const std::string& line, const std::string& userName) {
  if (!IsSealedCredentialLine(line)) return {};
  const QByteArray sealed = QByteArray::fromBase64(QByteArray::fromStdString(line.substr(std::string(kLinePrefix).size())));
  if (static_cast<std::size_t>(sealed.size()) < kNonceBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES) return {};
  std::vector<unsigned char> key;
  if (!CredentialKey(key)) return {};
  const std::string bound = BoundData(kind, userName);
  const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.constData());
  std::string password(static_cast<std::size_t>(sealed.size()) - kNonceBytes, '\0');
  unsigned long long length = 0;
  const int result = crypto_aead_xchacha20poly1305_ietf_decrypt(
      reinterpret_cast<unsigned char*>(password.data()), &length, nullptr, bytes + kNonceBytes,
      static_cast<unsigned long long>(sealed.size()) - kNonceBytes, reinterpret_cast<const unsigned char*>(bound.data()),
      bound.size(), bytes, key.data());
  sodium_memzero(key.data(), key.size());
  if (result != 0) return {};
  password.resize(length);
  return password;
}

bool IsSealedCredentialLine(const std::string& line) { return line.rfind(kLinePrefix, 0) == 0; }

std::string ProtectLotusPassword(const std::string& password, const std::string& userName) {
  return password.empty() ? std::string() : ProtectCredential(TCredentialKind::Notes, password, userName);
}

std::string UnprotectLotusPassword(const std::string& line, const std::string& userName) {
  if (line.empty()) return {};
  if (IsSealedCredentialLine(line)) return UnprotectCredential(TCredentialKind::Notes, line, userName);
  return ScrambleLotusPassword(line, userName);
}

std::string ScrambleLotusPassword(const std::string& text, const std::string& /*userName*/) {
  std::string result = text;
  for (std::size_t i = 0; i < result.size(); ++i) {
    const unsigned value = 1 + (7 * (i + 1)) % 31;
    result[i] = static_cast<char>(static_cast<unsigned char>(result[i]) ^ value);
  }
  return result;
}

std::string LoadCredentialLine(TCredentialKind kind) {
  std::ifstream in(platform::JoinPath(StoreDataFolder(), FileName(kind)), std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void SaveCredentialLine(TCredentialKind kind, const std::string& line) {
  std::string error;
  const std::string path = platform::JoinPath(StoreDataFolder(), FileName(kind));
  if (!ReplaceFileAtomically(path, line + "\n", &error)) WriteLogLine("Credentials: cannot write " + path + ": " + error);
}

}  // namespace ondo
