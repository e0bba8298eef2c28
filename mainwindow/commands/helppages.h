#pragma once
// The Help menu's pages and files, without widgets: which help file F1
// opens, the About and Release Notes pages prepared from the program
// folder's templates into the data folder, and the maker's addresses, which
// are settings of the build.
#include <functional>
#include <string>

namespace ondo {

// The maker's web host, its forum and the portal's help page (build
// settings).
std::string MakerWebHost();
std::string MakerForumUrl();
std::string PortalHelpUrl();

// The file F1 opens: [Options] "AlternateHelpFile" of the program folder's
// "adminoptions.ini" taken inside the program folder (a value that leaves
// it, absolute or through "..", is ignored); else "help.chm" of the program
// folder when it exists, else "help.html" there.
std::string HelpFileToOpen(const std::string& programFolder);

// Reads source, replaces every "<!--Ver-->" (any case) by the version text
// and writes target. False (target unchanged) when the source is missing or
// either file fails.
bool PreparePage(const std::string& source, const std::string& target, const std::string& version);

// When the page links the maker's customer-service contact page
// ("/contact_us/customer"), every link (any case) to "/contact_us/features",
// "/contact_us/bugs" and "/contact_us/customer" of the maker's host becomes
// the contact address of kind 3000, 2000 and 1000. False when nothing
// changed.
bool ReplaceContactLinks(std::string& page, const std::string& makerHost,
                         const std::function<std::string(int kind)>& contactUrl);

}  // namespace ondo
