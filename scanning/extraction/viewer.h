#pragma once
// The document viewer's state: whether the text-extraction process is
// installed (ondo-textextractor in the program folder, and it starts),
// whether it is switched on (General "UseStellent", and installed), and
// whether it can be used (both). Each is decided once and cached; InstallViewerServices makes
// them the answers of the file source's viewer services.
#include <string>

namespace ondo {

// Whether the extractor in `folder` is there and starts; the usage-log line
// of the outcome ("Stellent: okay" or the cause) in *logLine.
bool ExtractorStarts(const std::string& folder, std::string* logLine);

// Cached: the extractor of the program folder, with the outcome in
// "usage.log".
bool ViewerInstalledCheck();
// Cached: General "UseStellent" (default true; an older "UseStellant" value
// is moved over once); false in the file-open run mode.
bool ViewerEnabledSetting();
// The setting, and only while the extractor is installed.
bool ViewerEnabledNow();
bool ViewerUsableNow();

// Installs the three as the file source's viewer services (the others are
// kept).
void InstallViewerServices();
// Forgets the cached answers (tests).
void ForgetViewerState();

}  // namespace ondo
