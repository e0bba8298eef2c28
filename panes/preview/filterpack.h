#pragma once
// What the program knows of its document viewer kit: the version, whether it
// is current, the filter pack, the download status text, and the bookkeeping
// of the programs that share the kit (a value per program under
// "\Software\StellentClients" of the machine registry).
//
// The viewer here is our own: the text-extraction program of the program
// folder and Qt PDF. It ships with the program (the installation makes the
// viewer folder's "Filters" with "filterpack.ini" and writes "FilterPath" and
// the class key), so nothing is ever downloaded or run to install it: the
// installer is never complete, and the download does nothing.
#include <string>

namespace ondo {

inline constexpr const char* kViewerClientsKey = "\\Software\\StellentClients";
inline constexpr const char* kViewerFilterKey = "SOFTWARE\\Oix\\OutsideX";
inline constexpr const char* kViewerClassKey = "\\SOFTWARE\\Classes\\CLSID\\{071C268F-F571-11D1-A771-00A02474F207}\\Version";
inline constexpr int kViewerInstallerSize = 4947269;

// "800a" while the extraction program is in the program folder, else
// "fileError".
std::string ViewerVersion();
// The version is "800a", the class key exists, "FilterPath" is the viewer
// folder's "Filters" and that folder exists.
bool ViewerCurrent();
// Always false: no installer is fetched or run.
bool InstallerComplete();
// True with the portal features off; else `folder`/Filters/filterpack.ini
// must hold a non-empty [General] "FilterPackVersion". Kept for the run.
bool FilterPackInstalled(const std::string& folder);
// The status text of a download progress value (-3, -2, -1, or bytes).
std::string ViewerDownloadStatusText(long long progress);
// The download progress (-3 at start: nothing downloading).
long long ViewerDownloadProgress();

// At main-window creation: nothing (the kit ships with the program).
void StartViewerDownload();
// At main-window creation: registers this program as a client of the kit
// when the viewer is switched on.
void InstallViewerAtStart();
// Writes this program's value under the clients key when missing.
void RegisterViewerClient();
// Deletes this program's value; when no client is left, the kit's files and
// keys go (UninstallViewerFiles).
void RemoveViewerIfUnused();
// Deletes `viewerFolder`/Filters and the viewer folder, and the kit's
// registry values and keys that are left empty.
void UninstallViewerFiles(const std::string& viewerFolder);
// Deletes the older and current installers of the program folder, when present.
void DeleteViewerInstallers();

// Forgets the kept answers (tests).
void ForgetFilterPackState();

}  // namespace ondo
