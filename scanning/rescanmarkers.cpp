/*
 * Decides whether a tab is due for a rescan by comparing a stored version text with the build its
 * index format needs, and stores that text after a scan. Both calls first map the tab to a marker
 * name, and an empty name ends either of them before the product values are touched. The two
 * mappings differ for the attachments tab, so reading and writing must not be merged into one.
 */
#include "scanning/rescanmarkers.h"

#include <exception>

#include "core/settings/buildidentity.h"
#include "core/settings/productregistry.h"
#include "core/text/versiontexts.h"
#include "store/columnsets.h"
#include "store/tabtable.h"

namespace ondo {

namespace {

// A registered tab's name wins over the built-in table; a tab found in neither gives "", which
// callers take as having no marker.
std::string TabName(std::int32_t tab) {
  if (const TabInfoPtr info = LookupTabInfo(0, tab)) return info->Name;
  for (const TBuiltInTabDef& def : BuiltInTabs())
    if (def.tabId == tab) return def.name;
  return {};
}

const char* IndexBuild(std::int32_t tab) {
  switch (tab) {
    case kFilesTabId:
    case kEmailTabId:
    case kAttachmentTabId:
    case kContactTabId:
    case kIMTabId:
      return "1847";
    default:
      return "1503";
  }
}

std::string MarkerValue(const std::string& name) { return "Scanned" + name + "AtVer"; }

}  // namespace

std::string MarkerNameForRescan(std::int32_t tab) {
  if (tab == kWebTabId || tab < 0) return {};
  if (tab == kContactTabId) return "Contacts";
  if (tab == kAttachmentTabId || tab == kEmailTabId) return "Email";
  if (tab == kFilesTabId) return "Files";
  if (tab < 12) return TabName(tab);
  return std::to_string(tab);
}

// Marking the attachments tab writes its own marker, while its rescan check reads "Email"; only
// marking the e-mail tab changes that check's outcome.
std::string MarkerNameForMark(std::int32_t tab) {
  if (tab == kWebTabId || tab < 0) return {};
  if (tab == kFilesTabId) return "Files";
  if (tab == kEmailTabId) return "Email";
  if (tab == kContactTabId) return "Contacts";
  if (tab == kAttachmentTabId || (tab >= kCalendarTabId && tab <= kIMTabId)) return TabName(tab);
  return std::to_string(tab);
}

bool RescanNeededForVersion(std::int32_t tab) {
  const std::string name = MarkerNameForRescan(tab);
  if (name.empty()) return false;
  // Ids from 12 up must still be registered, or their bare number would count as a marker name.
  if (tab >= 12 && !LookupTabInfo(0, tab)) return false;
  try {
    const std::string installed = ReadProductRegString("Ver", "", false);
    if (!installed.empty() && CompareVersionTexts(installed, VersionText()) > 0) return true;
    // A missing marker reads as "0", below both index builds, so a tab never marked is due.
    return CompareVersionTexts(ReadProductRegString(MarkerValue(name), "0", true), IndexBuild(tab)) < 0;
  } catch (const std::exception&) {
    return false;  // no product key to read: nothing to compare with
  }
}

void MarkScannedAtVersion(std::int32_t tab) {
  const std::string name = MarkerNameForMark(tab);
  if (name.empty()) return;
  WriteProductRegString(MarkerValue(name), VersionText(), true);
}

}  // namespace ondo
