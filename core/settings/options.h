#pragma once
// Three small pieces of configuration read at start-up: optional features,
// the folders of other programs' databases (publishers), and the highlight
// colours of search hits.
#include <cstdint>
#include <string>
#include <string_view>

namespace ondo {

// Optional features, off unless switched on in [OptionalFeatures] of
// "state.ini": the feature's own key = 1, or, without that key,
// "Master35Features" = 1. Names: "LargeCopies", "DragAndDrop", "CalendarTab",
// "JournalTab", "NotesTab", "TasksTab", "BCM".
void LoadOptionalFeatures();
bool ReadOptionalFeature(std::string_view name);
// The value loaded at start-up; any case of the name; false for other names.
bool OptionalFeatureOn(std::string_view name);

// The publisher path list: the product temp folder first, then every folder
// registered as string values of the key "Databases" of each publisher under
// "\Software\" + display name + "\Publishers" of the current user (or the
// local machine).
// A folder inside one already listed is not added; a folder that holds a
// listed one replaces it. Built once per run; later calls change nothing.
void LoadPublisherPaths(bool currentUser);
// Whether a listed folder holds the path (paths compared as they are).
bool IsPublisherPath(std::string_view path);
// Forgets the list, so that the next LoadPublisherPaths builds it again.
void ResetPublisherPaths();

// The highlight colour of hit `index` as a colour number in blue-green-red
// order: -1 is yellow; otherwise [Colors] "Highlight1".."Highlight5" for
// index mod 5, each "$" + hexadecimal digits. A value that is not a number,
// or no settings store yet, gives the key's default.
uint32_t HighlightColor(int index);
// The same in red-green-blue order (for HTML).
uint32_t HighlightColorRgb(int index);

}  // namespace ondo
