#pragma once
// TBarModel: the main window's bars without widgets. An item is a command
// or menu entry known by its name ("OpenMailButton", "Options1"...) with a
// caption, a category (0..23, see BarCategoryNames) and a shortcut text; a
// bar is a named, ordered list of links to items, each link with its own
// group start, user caption, paint style, visibility and position.
//
// The design table (DesignBars) holds every bar as built: the tab toolbars
// ("Email Toolbar", "Files Toolbar"... hidden, the templates the Actions
// toolbar mirrors), the three pane and search bars, the empty "Generic
// Toolbar", the run-time "Actions Toolbar" and "Actions Menu", and the five item menus kept as
// hidden bars ("FilePopupMenu"...). ResetBar puts one bar back to its design.
//
// Stored layout, "barsettings.ini" in the data folder (ours): a section per
// bar named like the bar, keys "Caption", "Visible", "Row", "Border",
// "Float", "Links" (the count) and "Link<n>" =
// item|group|user caption|paint style|visible|position (group and visible
// 0/1; "|" and "\" in the caption escaped with "\"). Loading replaces the
// links of the bars it names; links to unknown items and sections of unknown
// bars are skipped. Saving writes every bar, atomically (the old file stays
// when the write fails).
//
// Link changes made through the model (CopyBarLinks, RemoveLink, AddLink,
// MoveLink, SetBeginGroup) are told to the link-change callback with the
// bar's name. User-interface thread only; no locks.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ondo {

inline constexpr int kBarCategoryCount = 24;
// The category names in order; those offered in the customise dialog are
// 1..16.
const std::array<const char*, kBarCategoryCount>& BarCategoryNames();
bool CategoryOffered(int category);

struct TBarItem {
  std::string name;
  std::string caption;
  int category = 0;
  std::string shortcut;  // a QKeySequence text ("Ctrl+O"), or empty
};

struct TBarLink {
  std::string item;
  bool beginGroup = false;
  std::string userCaption;  // empty: the item's caption
  int paintStyle = 0;       // 0 the default, 1 caption and glyph
  bool visible = true;
  int position = 0;
  bool operator==(const TBarLink&) const = default;
};

struct TBar {
  std::string name;
  std::string caption;
  std::vector<TBarLink> links;
  bool visible = false;
  int row = 0;
  bool border = true;
  bool canFloat = true;
  bool mainMenu = false;
  bool operator==(const TBar&) const = default;
};

inline constexpr const char* kActionsToolbar = "Actions Toolbar";
// The links the Actions menu shows while it is open (a run-time bar, empty
// between two openings).
inline constexpr const char* kActionsMenu = "Actions Menu";
inline constexpr const char* kMenuToolbar = "Menu Toolbar";
inline constexpr const char* kBarSettingsFile = "barsettings.ini";

// Every item of the window's bars, menus and pop-ups.
const std::vector<TBarItem>& BarItems();
const TBarItem* FindBarItem(const std::string& name);
// The bars as designed.
const std::vector<TBar>& DesignBars();

// The tab toolbar of a tab id ("Files Toolbar" for 0 ... "Generic Toolbar"
// for any other id).
std::string TabToolbarName(int tabId);
// The item menus kept as bars: (menu name, bar name).
const std::vector<std::pair<std::string, std::string>>& ItemMenuBars();

class TBarModel {
 public:
  TBarModel();

  std::vector<TBar>& Bars() { return bars_; }
  const std::vector<TBar>& Bars() const { return bars_; }
  TBar* FindBar(const std::string& name);
  const TBar* FindBar(const std::string& name) const;

  void SetLinkChanged(std::function<void(const std::string& bar)> changed) { linkChanged_ = std::move(changed); }

  // Target's links become copies of source's (the same item, group start,
  // user caption, paint style, position and visibility). False when either
  // bar is missing.
  bool CopyBarLinks(const std::string& source, const std::string& target);
  bool RemoveLink(const std::string& bar, int index);
  // Adds a link to a known item at index (past the end: appended).
  bool AddLink(const std::string& bar, const std::string& item, int index);
  bool MoveLink(const std::string& bar, int from, int to);
  bool SetBeginGroup(const std::string& bar, int index, bool on);
  // The bar's design back (links, caption, visibility, placement); false
  // for a bar without a design.
  bool ResetBar(const std::string& name);
  // The six bars the Actions toolbar's reset brings back, those that exist.
  void ResetActionsTemplates();

  // Locked: every bar but "SearchPane Toolbar", "Saved Searches Toolbar" and
  // "Search Toolbar" has no border; floating is forbidden when locked and
  // always for the main menu.
  void SetLocked(bool locked);
  // The menu bar has no border.
  bool Locked() const;

  // The short captions of the tab toolbars' and the search bar's links.
  void ApplyShortCaptions(bool portal);

  // The stored layout (see above). Load: false when the file is missing or
  // unreadable (nothing changes); Save: false with the reason when the file
  // could not be replaced.
  bool Load(const std::string& path);
  bool Save(const std::string& path, std::string* error = nullptr) const;
  std::string SaveText() const;
  void LoadText(const std::string& text);

  // A link's caption as shown: its user caption, else the item's.
  static std::string LinkCaption(const TBarLink& link);

 private:
  void Changed(const std::string& bar);
  std::vector<TBar> bars_;
  std::function<void(const std::string&)> linkChanged_;
};

// The preview header's top in the preview panel: the preview dock's height,
// or 26 pixels per docked bar row when that height is 0 and bars are docked
// there; plus the drag buffer's height while the buffer shows.
int PreviewHeaderTop(int dockHeight, int dockedRows, bool bufferShown, int bufferHeight);

}  // namespace ondo
