#pragma once
// What a preview browser asks of the program as its host: which downloads a
// shown page may make, and the key under which the browser keeps its display
// options (black text on white whatever the desktop's colours).
#include <cstdint>
#include <string>

namespace ondo {

inline constexpr uint32_t kDownloadPictures = 0x10;
inline constexpr uint32_t kDownloadVideos = 0x20;
inline constexpr uint32_t kDownloadSounds = 0x40;
inline constexpr uint32_t kNoScripts = 0x80;
inline constexpr uint32_t kNoJava = 0x100;
inline constexpr uint32_t kNoActiveXRun = 0x200;
inline constexpr uint32_t kNoActiveXDownload = 0x400;
inline constexpr uint32_t kForcedOffline = 0x10000000;
inline constexpr uint32_t kNoCache = 0x4000;

// The download-control answer: 0x70 (pictures, videos, background sounds)
// when downloads are allowed or were never set, else 0x10004400 (forced
// offline, no cache, no ActiveX download); plus 0x300 (no Java, no ActiveX
// run) when active content is blocked.
uint32_t DownloadControlFlags(bool allowDownloadsSet, bool allowDownloads, bool blockActiveContent);

// The browser option key: the product key + "\Internet Explorer" under the
// current user. When it does not exist yet it is made with "\Main"
// "Use_DlgBox_Colors" = "no" and "\Settings" "Background Color" =
// "255,255,255" and "Text Color" = "0,0,0"; an existing key is left as it
// is. Returns the key path without its leading "\"; empty when the registry
// cannot be written.
std::string PrepareBrowserOptionKey();

// The display options kept under the option key (read each call).
struct TBrowserColours {
  bool useDialogColours = false;
  uint32_t background = 0xFFFFFF;  // 0xRRGGBB
  uint32_t text = 0x000000;
};
TBrowserColours ReadBrowserColours();

// The navigation click sound of the desktop's sound scheme (the default value
// of "\AppEvents\Schemes\Apps\Explorer\Navigating\.Current" under the
// current user; normally absent). Mute saves a non-empty value and empties
// it; an empty value found means the program leaves it alone for the run.
// Restore writes the saved value back when it is still empty. Program-wide;
// user-interface thread.
void MuteNavigationSound();
void RestoreNavigationSound();
// Forgets the saved sound and the run's decisions (tests).
void ResetNavigationSound();

}  // namespace ondo
