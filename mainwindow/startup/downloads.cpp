/*
 * Sorts a finished download by its file name: an installer is handed over or deleted depending on
 * its signature, a filter pack goes to the viewer's callback, and anything else is left alone. The
 * decisions are in HandleDownloadedFile, while the actions come in as callbacks that
 * ProgramDownloadHandling fills in for the running program.
 */
#include "mainwindow/startup/downloads.h"

#include <sodium.h>

#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/logs/usagelog.h"
#include "core/mainwindowhandlers.h"
#include "core/settings/productregistry.h"
#include "core/startmodes.h"
#include "platform/winbus.h"
#include "scanning/files/filesourceservices.h"

namespace ondo {

namespace {

// An empty file reads successfully and gives no bytes; only a failed open or a read error returns
// false.
bool ReadWhole(const std::string& path, std::vector<unsigned char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool HexKey(const std::string& text, unsigned char (&key)[crypto_sign_PUBLICKEYBYTES]) {
  std::size_t length = 0;
  // Decoding fails on any character that is not a hexadecimal digit and on text too long for the
  // key. The length test catches text that is too short, such as 62 digits giving 31 bytes.
  return sodium_hex2bin(key, sizeof key, text.data(), text.size(), nullptr, &length, nullptr) == 0 &&
         length == sizeof key;
}

}  // namespace

bool DownloadSignatureValid(const std::string& file, const std::string& publicKeyHex) {
  if (sodium_init() < 0) return false;
  unsigned char key[crypto_sign_PUBLICKEYBYTES];
  if (!HexKey(publicKeyHex, key)) return false;
  std::vector<unsigned char> signature;
  std::vector<unsigned char> content;
  // The size must be checked here, because the verify call takes the signature without a length
  // and reads crypto_sign_BYTES from it.
  if (!ReadWhole(file + ".sig", signature) || signature.size() != crypto_sign_BYTES) return false;
  if (!ReadWhole(file, content)) return false;
  return crypto_sign_verify_detached(signature.data(), content.data(), content.size(), key) == 0;
}

std::string HandleDownloadedFile(const std::string& path, const TDownloadHandling& handling) {
  // Runs before anything else, so the progress dialog also closes when the download failed, which
  // an empty path stands for.
  if (handling.closeProgress) handling.closeProgress(!path.empty());
  if (path.empty()) return {};
  const QFileInfo info(QString::fromStdString(path));
  const QString name = info.fileName().toUpper();
  const QString extension = info.suffix().toUpper();
  // "OndoSetup.exe" is treated as an installer, "ondo.do" is not.
  if (name.contains("ONDO") && extension != "DO") {
    const std::string key = handling.signingKey ? handling.signingKey() : std::string();
    if (!key.empty() && DownloadSignatureValid(path, key)) {
      if (handling.handOver) handling.handOver(path);
      return "handed over";
    }
    // A log that cannot be written must not keep the refused file from being deleted.
    try {
      WriteLogLine("Downloaded installer refused (no valid signature): " + info.fileName().toStdString());
    } catch (const std::exception&) {
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(path + ".sig", ignored);
    return "refused";
  }
  if (name.contains("FILTS") && !(handling.viewerInstalled && handling.viewerInstalled())) {
    if (handling.installFilterPack) handling.installFilterPack(path);
    return "filter pack";
  }
  return {};
}

TDownloadHandling ProgramDownloadHandling(std::function<void(const std::string& path)> setHandOverPath) {
  TDownloadHandling handling;
  handling.handOver = [setHandOverPath = std::move(setHandOverPath)](const std::string& path) {
    if (setHandOverPath) setHandOverPath(path);
    // The path and this flag are set before the close message is posted, so both are in place when
    // the window handles it.
    StartValues().handOverRequested = true;
    PostToDesktopMainWindow(platform::WM_CLOSE, 0, 0);
  };
  handling.viewerInstalled = [] { return ViewerInstalled(); };
  // The viewer's filter-pack installer takes it over once it exists.
  handling.installFilterPack = [](const std::string&) {};
  handling.signingKey = [] {
    try {
      return ReadProductRegString("UpgradeSigningKey", "", false);
    } catch (const std::exception&) {
      // An unreadable value counts as no key, so the installer is refused.
      return std::string();
    }
  };
  return handling;
}

}  // namespace ondo
