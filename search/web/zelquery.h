#pragma once
// The contextual query of the portal edition, as text: its settings (section
// Zel), the query template filled with the context around a preview
// selection, the pop-up's transparency and which links of an answer page may
// leave for the default browser. The pop-up itself is panes/preview/zelform.h.
// User-interface thread.
#include <cstdint>
#include <functional>
#include <string>

namespace ondo {

inline constexpr const char* kZelTemplateFile = "zeltemplate.html";
inline constexpr const char* kZelOfflineFile = "zeloffline.html";
inline constexpr const char* kZelHelpFile = "zelhelp.html";
inline constexpr const char* kZelUnavailableFile = "zelunavailable.html";
inline constexpr const char* kZelFormName = "submitform";

struct TZelSettings {
  int32_t timeoutSecs = 15;
  std::string sourceOrder = "s,a,img,i,y,m";
  std::string siteContext;
  int32_t maxTextLength = 200;
  int32_t minPTerms = 5;
};

// Section Zel through the administrator-aware reads; the defaults without
// a settings store.
TZelSettings ReadZelSettings();

// The context cut to MaxTextLength characters and trimmed; a context of at
// most MinPTerms words (blanks + 1) goes as "p" with an empty context. Every
// value is HTML-escaped before it replaces its placeholder
// (<!--CONTEXTHERE-->, <!--SOURCEORDERHERE-->, <!--PHERE-->,
// <!--SITECONTEXTHERE-->): the context is outside text.
std::string FillQueryTemplate(const std::string& templateText, const std::string& context,
                              const TZelSettings& settings);

// The window's opacity for a transparency percent: below 100 percent x 255
// / 100 (integer) of 255, else opaque (255).
int32_t ZelAlpha(int32_t percent);

// Only http and https links leave for the default browser.
bool ZelLinkMayOpen(const std::string& url);

// Whether the portal connection reports the computer offline; a stand-in
// that the portal's sources replace. Not offline unless set.
bool PortalIsOffline();
void SetPortalOfflineCheck(std::function<bool()> check);

}  // namespace ondo
