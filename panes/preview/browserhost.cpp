/*
 * Works out a page's download flags, keeps the browser's display options in the current user's
 * registry, and silences and restores the navigation click. Reading the colours first runs the
 * step that creates a missing option key, so even a read can write the defaults. Mute and restore
 * share one program-wide state and take turns: after a successful mute, further mutes do nothing
 * until a restore has written the sound back.
 */
#include "panes/preview/browserhost.h"

#include <QString>
#include <QStringList>

#include "core/settings/productregistry.h"
#include "platform/registry.h"

namespace ondo {

namespace {

constexpr const char* kSoundKey = "\\AppEvents\\Schemes\\Apps\\Explorer\\Navigating\\.Current";

// mayMute is false from a successful mute to a successful restore. leaveAlone, once set, turns
// both calls into no-ops until the state is reset.
struct TSoundState {
  std::string saved;
  bool mayMute = true;
  bool leaveAlone = false;
};

TSoundState& Sound() {
  static TSoundState state;
  return state;
}

// Packs "r,g,b" into 0xRRGGBB, shifting the earlier parts up by 8 bits each time: "255,128,0"
// gives 0xFF8000. A wrong number of parts, or one part that is no number in 0..255, yields the
// whole fallback, never a mix.
uint32_t ParseColour(const std::string& text, uint32_t fallback) {
  const QStringList parts = QString::fromStdString(text).split(',');
  if (parts.size() != 3) return fallback;
  uint32_t rgb = 0;
  for (const QString& part : parts) {
    bool ok = false;
    const int value = part.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > 255) return fallback;
    rgb = (rgb << 8) | static_cast<uint32_t>(value);
  }
  return rgb;
}

std::string OptionKey() { return ProductKeyPath() + "\\Internet Explorer"; }

}  // namespace

// Example: downloads never set and active content blocked gives 0x70 | 0x300 = 0x370; downloads
// set but refused, with the same block, gives 0x10004700.
uint32_t DownloadControlFlags(bool allowDownloadsSet, bool allowDownloads, bool blockActiveContent) {
  const bool allowed = !allowDownloadsSet || allowDownloads;
  uint32_t flags = allowed ? (kDownloadPictures | kDownloadVideos | kDownloadSounds)
                           : (kForcedOffline | kNoCache | kNoActiveXDownload);
  if (blockActiveContent) flags |= kNoJava | kNoActiveXRun;
  return flags;
}

std::string PrepareBrowserOptionKey() {
  const std::string key = OptionKey();
  try {
    platform::TRegistry registry;
    registry.SetRootKey(platform::HKEY_CURRENT_USER);
    if (!registry.KeyExists(key)) {
      if (!registry.OpenKey(key + "\\Main", true)) return {};
      registry.WriteString("Use_DlgBox_Colors", "no");
      registry.CloseKey();
      if (!registry.OpenKey(key + "\\Settings", true)) return {};
      registry.WriteString("Background Color", "255,255,255");
      registry.WriteString("Text Color", "0,0,0");
    }
  } catch (const platform::ERegistryException&) {
    return {};
  }
  // ReadBrowserColours puts the dropped leading backslash back before it opens the subkeys.
  return key.substr(1);
}

TBrowserColours ReadBrowserColours() {
  TBrowserColours colours;
  const std::string path = PrepareBrowserOptionKey();
  if (path.empty()) return colours;
  try {
    platform::TRegistry registry(platform::KEY_READ);
    registry.SetRootKey(platform::HKEY_CURRENT_USER);
    if (registry.OpenKeyReadOnly("\\" + path + "\\Main"))
      colours.useDialogColours = registry.ReadString("Use_DlgBox_Colors") == "yes";
    registry.CloseKey();
    if (registry.OpenKeyReadOnly("\\" + path + "\\Settings")) {
      colours.background = ParseColour(registry.ReadString("Background Color"), colours.background);
      colours.text = ParseColour(registry.ReadString("Text Color"), colours.text);
    }
  } catch (const platform::ERegistryException&) {
    // The defaults stand.
  }
  return colours;
}

void MuteNavigationSound() {
  TSoundState& state = Sound();
  // Without the mayMute test a second mute would read back the emptied value, set leaveAlone and
  // so keep the restore from ever running.
  if (!state.mayMute || state.leaveAlone) return;
  try {
    platform::TRegistry registry;
    registry.SetRootKey(platform::HKEY_CURRENT_USER);
    if (!registry.OpenKey(kSoundKey, false) || !registry.ValueExists("")) return;
    const std::string value = registry.ReadString("");
    if (value.empty()) {
      state.leaveAlone = true;
      return;
    }
    state.saved = value;
    registry.WriteExpandString("", "");
    // Cleared only after the write went through; if the write throws, the state still says nothing
    // was muted and a restore does nothing.
    state.mayMute = false;
  } catch (const platform::ERegistryException&) {
    // The sound stays as it is.
  }
}

void RestoreNavigationSound() {
  TSoundState& state = Sound();
  if (state.mayMute || state.leaveAlone || state.saved.empty()) return;
  try {
    platform::TRegistry registry;
    registry.SetRootKey(platform::HKEY_CURRENT_USER);
    if (!registry.OpenKey(kSoundKey, false) || !registry.ValueExists("")) return;
    // A sound that was set in the meantime wins over the saved one. mayMute then stays false, so
    // later mutes do nothing either.
    if (!registry.ReadString("").empty()) return;
    registry.WriteExpandString("", state.saved);
    state.mayMute = true;
  } catch (const platform::ERegistryException&) {
    // Tried again at the next restore.
  }
}

void ResetNavigationSound() { Sound() = TSoundState{}; }

}  // namespace ondo
