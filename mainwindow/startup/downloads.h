#pragma once
// What the desktop window does with a finished download
// (HandleDownloadedFile), and the check that guards the hand-over of a
// downloaded installer.
//
// An installer (a name that holds "ONDO", upper-cased, and whose extension
// is not ".DO") is handed over (started after the program has ended) only
// when its detached Ed25519 signature "<file>.sig" (64 bytes) verifies
// against the public key of the local-machine product value
// "UpgradeSigningKey" (64 hexadecimal digits; empty by default, and then
// nothing is ever handed over). An installer that fails the check gets one
// usage.log line and is deleted. A filter pack ("FILTS") is offered to the
// viewer only while the viewer is not installed; installing it is the
// viewer's (nothing installs it yet).
//
// User-interface thread.
#include <functional>
#include <string>

namespace ondo {

// Whether `file` carries a valid signature `file` + ".sig" by the key
// (hexadecimal text of 32 bytes). False for a missing or malformed key,
// signature or file.
bool DownloadSignatureValid(const std::string& file, const std::string& publicKeyHex);

struct TDownloadHandling {
  // The upgrade progress dialog, when open: closed with OK (true) or Cancel.
  std::function<void(bool ok)> closeProgress;
  // Hand-over: the path to start after exit, then the window closes.
  std::function<void(const std::string& path)> handOver;
  std::function<bool()> viewerInstalled;
  std::function<void(const std::string& path)> installFilterPack;
  std::function<std::string()> signingKey;
};

// The program's: the hand-over flag and path of the start values with
// WM_CLOSE to the desktop window, the viewer's state, the machine key.
TDownloadHandling ProgramDownloadHandling(std::function<void(const std::string& path)> setHandOverPath);

// Returns what was done: "handed over", "refused", "filter pack", "" for
// nothing.
std::string HandleDownloadedFile(const std::string& path, const TDownloadHandling& handling);

}  // namespace ondo
