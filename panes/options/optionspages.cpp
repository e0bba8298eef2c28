// The pages of the options dialog: their controls (named as the
// administrator files name them) and the general pages' values.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/settings/buildidentity.h"
#include "core/text/translations.h"
#include "panes/options/optionsform.h"

namespace ondo {

namespace {

// Every text on these pages is looked up under this one form name, so changing it changes the
// translation context of all of them at once.
constexpr const char* kForm = "TOptionsForm2";

// Accepts message ids such as "IDS_19" as well as plain English texts; both go to Translate
// unchanged, so an English text here is also its own lookup key.
QString Tr(const std::string& text) { return QString::fromStdString(Translate(text, kForm)); }

// Returns the same pointer with its own type, so a widget can be created, named and added in one
// expression. The names are the keys that the Control lookups use later: renaming a control here
// means renaming it in the fill, read and wire methods too.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text) {
  return Named(new QCheckBox(Tr(text), parent), name);
}
// Wrapping is on so that the long notes break into lines instead of forcing the page wider.
QLabel* Label(QWidget* parent, const char* name, const std::string& text) {
  auto* label = Named(new QLabel(Tr(text), parent), name);
  label->setWordWrap(true);
  return label;
}
QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  return Named(new QPushButton(Tr(text), parent), name);
}
QGroupBox* Group(QWidget* parent, const char* name, const char* title) {
  return Named(new QGroupBox(Tr(title), parent), name);
}
// Passing the widget to the constructor installs the layout on it, which AddGroup depends on to
// find the parent. Top alignment keeps the controls packed together instead of spread over the
// height of the page.
QVBoxLayout* Column(QWidget* w) {
  auto* layout = new QVBoxLayout(w);
  layout->setAlignment(Qt::AlignTop);
  return layout;
}
// The row has no owner until addLayout hands it to the column, so it must be added before anything
// can return early. Widgets put in it still need an explicit parent from the caller.
QHBoxLayout* Row(QVBoxLayout* column) {
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  return row;
}

// A group box put next in the page's column; its own widgets go in a column
// of the box.
struct TGroup {
  // Parent for the group's widgets. It owns them, and radio buttons that share it exclude one
  // another.
  QGroupBox* box;
  QVBoxLayout* column;
};
// The parent comes from the layout, so pageColumn must already be installed on its page, as Column
// does. Callers unpack the result into two names, the box for parenting and the column for
// placing.
TGroup AddGroup(QVBoxLayout* pageColumn, const char* name, const char* title) {
  QGroupBox* box = Group(pageColumn->parentWidget(), name, title);
  pageColumn->addWidget(box);
  return {box, Column(box)};
}

// A spin box of 1 to 1440 minutes and its "minute(s)" label ending the row.
void AddMinutes(QHBoxLayout* row, QWidget* parent, const char* spinName, const char* labelName) {
  auto* spin = Named(new QSpinBox(parent), spinName);
  // The range also clamps values set from code: a stored 0 shows as 1 and 2000 shows as 1440,
  // which is 24 hours of 60 minutes.
  spin->setRange(1, 1440);
  row->addWidget(spin);
  row->addWidget(Label(parent, labelName, "minute(s)"));
  // The stretch takes the spare width, keeping the spin box and its label together at the left.
  row->addStretch(1);
}

}  // namespace

// Creates the pages in page-number order and appends them to Pages, which must be empty at this
// point so that stack index and page number agree. It has to run before the fill, read and wire
// methods, since they look up the controls created here.
void TOptionsForm2::BuildPages() {
  using Builder = QWidget* (TOptionsForm2::*)();
  // The position in this table is the page number: BuildBasicPage is 0, BuildSourcePage is 2 and
  // BuildMemoryPage is 11. Inserting or moving an entry therefore renumbers pages and must go
  // together with the page constants.
  const Builder builders[kPageCount] = {
      &TOptionsForm2::BuildBasicPage,   &TOptionsForm2::BuildIndexingPage, &TOptionsForm2::BuildSourcePage,
      &TOptionsForm2::BuildEmailPage,   nullptr,                           &TOptionsForm2::BuildDisplayPage,
      &TOptionsForm2::BuildShortcutsPage, &TOptionsForm2::BuildServerPage,  &TOptionsForm2::BuildContactsPage,
      &TOptionsForm2::BuildSearchingPage, &TOptionsForm2::BuildPortalPage,  &TOptionsForm2::BuildMemoryPage,
  };
  for (int p = 0; p < kPageCount; ++p) {
    // A null entry, as at index 4, still yields an empty widget, because skipping it would shift
    // each later page down by one.
    QWidget* page = builders[p] ? (this->*builders[p])() : Named(new QWidget, "DeveloperPage");
    // The number is kept on the widget too, so code that holds only the page can read which one it
    // is.
    page->setProperty("pageIndex", p);
    // The pages are created without a parent; the stack takes ownership of them here.
    Pages->addWidget(page);
  }
}

// Works only because BuildPages added the pages in number order. A number outside the stack gives
// null.
QWidget* TOptionsForm2::Page(int page) const { return Pages->widget(page); }

// The boxes are created unchecked and get their values in FillGeneralPages, which also hides the
// whole "Logging" group through its object name.
QWidget* TOptionsForm2::BuildBasicPage() {
  auto* page = Named(new QWidget, "BasicPage");
  auto* column = Column(page);
  // Both halves are needed for each control: the box as its parent and the column for its
  // position. A widget given only the parent would sit unplaced in the corner of the box.
  auto [general, g] = AddGroup(column, "GeneralGroup", "General");
  g->addWidget(Check(general, "LoadStartupCheck", "Load Ondo at startup"));
  g->addWidget(Check(general, "IconInSystemTrayCheck", "Show Ondo icon in system tray"));
  g->addWidget(Label(general, "Label12", "(required for keyboard shortcuts)"));
  g->addWidget(Check(general, "ShowSplashScreenCheck", "Show splash screen"));
  g->addWidget(Check(general, "VersionCheckCheck", "Check for new version at startup"));
  g->addWidget(Check(general, "DisableHTMLImagesCheck", "Don't download pictures or other content in HTML Email"));
  auto [logging, loggingColumn] = AddGroup(column, "Logging", "Logging");
  loggingColumn->addWidget(Check(logging, "UploadUsageCheck", "Upload daily usage statistics"));
  // This button belongs to the page and not to a group. The row with its stretch keeps it at its
  // natural width, where the column alone would let it stretch across the page.
  auto* row = Row(column);
  row->addWidget(Button(page, "SetVisibleTabsButton", "Set Visible Tabs"));
  row->addStretch(1);
  return page;
}

// FillGeneralPages and ReadGeneralPages deal only with the two check boxes of the first group; the
// storage and priority controls are not part of the values they exchange.
QWidget* TOptionsForm2::BuildIndexingPage() {
  auto* page = Named(new QWidget, "IndexingPage");
  auto* column = Column(page);
  auto [general, g] = AddGroup(column, "IndexingGroup", "Indexing");
  g->addWidget(Check(general, "IndexMinimizedCheck", "Allow indexing when minimized"));
  g->addWidget(Check(general, "IndexBatteryCheck", "Allow indexing when on battery power"));
  auto [store, s] = AddGroup(column, "StoreLocationGroup", "Index Storage Location");
  s->addWidget(Label(store, "StoreLocationLabel", ""));
  auto* srow = Row(s);
  srow->addWidget(Button(store, "StoreLocationButton", "Change Location..."));
  srow->addWidget(Button(store, "ClearIndexesButton", "Clear Index Files..."));
  srow->addStretch(1);
  // The three radio buttons share this box as parent, which is what makes them exclusive. That one
  // of them sits in a nested row makes no difference, as exclusion follows the parent and not the
  // layout.
  auto [priority, p] = AddGroup(column, "IndexPriorityGroup", "Indexing Priority");
  p->addWidget(Named(new QRadioButton(Tr("Never delay indexing if PC is in use (most aggressive)"), priority),
                     "NeverDelayRadioButton"));
  auto* delay = Row(p);
  delay->addWidget(Named(new QRadioButton(Tr("Delay indexing up to "), priority), "DelayUntilRadioButton"));
  auto* minutes = Named(new QComboBox(priority), "ScanPostponeComboBox");
  // These are the same texts that PostponeEntryFor can return, 15 to 120 and then 240 for anything
  // longer. Change both lists together, or a returned entry will have no match here.
  minutes->addItems({"15", "30", "60", "90", "120", "240"});
  delay->addWidget(minutes);
  delay->addWidget(Label(priority, "ScanPostponeMinutesLabel", "minute(s) if PC is in use"));
  delay->addStretch(1);
  p->addWidget(Label(priority, "ScanPostponeNoteLabel", "(after which perform indexing even if the PC is in use)"));
  p->addWidget(Named(new QRadioButton(Tr("Always delay indexing if PC is in use (least aggressive)"), priority),
                     "AlwaysDelayRadioButton"));
  p->addWidget(Label(priority, "PostponeNoteLabel",
                     "Note: \"PC is in use\" is determined by keyboard and mouse activity on the computer. "
                     "Indexing will resume after 20 seconds of inactivity."));
  return page;
}

// One page serves ten rows of DefaultOptionRows, among them files, the mail clients, contacts and
// the messenger. That is why it carries the controls of several kinds of source side by side.
QWidget* TOptionsForm2::BuildSourcePage() {
  auto* page = Named(new QWidget, "SourcePage");
  auto* column = Column(page);
  auto [status, st] = AddGroup(column, "GroupBox5", "Index Status");
  st->addWidget(Label(status, "LastUpdateLabel", ""));
  st->addWidget(Label(status, "NextUpdateLabel", ""));
  auto* srow = Row(st);
  srow->addWidget(Button(status, "ManualIndexButton", "Index now"));
  srow->addStretch(1);
  // All three schedule choices are parented to this box, not to their rows, so that choosing one
  // clears the other two.
  auto [schedule, sc] = AddGroup(column, "IndexScheduleGroup", "Schedule Indexing");
  sc->addWidget(Named(new QRadioButton(Tr("IDS_19"), schedule), "ScanManualRadio"));
  auto* every = Row(sc);
  every->addWidget(Named(new QRadioButton(Tr("Every"), schedule), "ScanMinutesRadio"));
  // The interval shares the 1 to 1440 limit, so a repeating scan can be set to at most one day
  // apart.
  AddMinutes(every, schedule, "ScanMinutesUpDown", "ScanMinutesLabel");
  auto* daily = Row(sc);
  daily->addWidget(Named(new QRadioButton(Tr("Every day at"), schedule), "ScanDailyRadio"));
  auto* time = Named(new QTimeEdit(schedule), "ScanTimePicker");
  // Shows a 12-hour clock without a leading zero, so 14:05 reads as 2:05 PM.
  time->setDisplayFormat("h:mm AP");
  daily->addWidget(time);
  daily->addStretch(1);
  auto* buttons = Row(column);
  buttons->addWidget(Button(page, "SelectFoldersButton", "IDS_21"));
  buttons->addWidget(Button(page, "SetLotusPasswordButton", "Set password..."));
  buttons->addStretch(1);
  auto [outlook, outlookColumn] = AddGroup(column, "OutlookOptionsGroup", "Outlook Options");
  outlookColumn->addWidget(
      Check(outlook, "IgnorePublicCheckBox", "Ignore Public Folders and additional mailboxes"));
  auto [files, filesColumn] = AddGroup(column, "FileOptionsGroup", "File Options");
  filesColumn->addWidget(Check(files, "RealTimeCheckBox", "Index files as they change"));
  auto* lotus = Named(new QLineEdit(page), "LotusTxt");
  // A read-only line edit serves as a note here: its text can be selected and copied but not typed
  // over.
  lotus->setReadOnly(true);
  lotus->setText(Tr("The Notes client must be installed to index Lotus Notes databases."));
  column->addWidget(lotus);
  auto [messenger, m] = AddGroup(column, "MessengerGroup", "Tellan! Messenger");
  m->addWidget(Label(messenger, "TellanArchivingLabel", ""));
  m->addWidget(Button(messenger, "TellanArchivingStatusButton", "IDS_29"));
  return page;
}

// The check box is filled from the loaded options in FillGeneralPages along with the other general
// values.
QWidget* TOptionsForm2::BuildEmailPage() {
  auto* page = Named(new QWidget, "EmailPage");
  auto* column = Column(page);
  column->addWidget(Label(page, "EmailLabel", "Select email client in the list to set individual indexing options"));
  auto [group, g] = AddGroup(column, "EmailOptionsGroup", "Email Options");
  g->addWidget(Check(group, "StoreEmailBodiesCheck", "Keep copies of email in index"));
  g->addWidget(Label(group, "StoreEmailBodiesWarningLabel",
                     "Note: Enabling this option improves the performance of previewing email messages, but "
                     "requires additional disk space because a copy of all your email messages is stored in the "
                     "index. Security conscious users should not turn this option on."));
  return page;
}

QWidget* TOptionsForm2::BuildDisplayPage() {
  auto* page = Named(new QWidget, "DisplayPage");
  auto* column = Column(page);
  auto [group, g] = AddGroup(column, "DisplayGroup", "Display");
  g->addWidget(Check(group, "AutoPlayCheckBox", "Automatically play media files in preview pane"));
  g->addWidget(Check(group, "ShowBannerCheck", "Show banner"));
  return page;
}

// Both key combos are created without entries, so nothing can be chosen until they are filled.
QWidget* TOptionsForm2::BuildShortcutsPage() {
  auto* page = Named(new QWidget, "ShortcutsPage");
  auto* column = Column(page);
  auto [launch, l] = AddGroup(column, "QuickLaunchGroup", "Quick Launch Shortcuts");
  l->addWidget(Label(launch, "Label4", "Keyboard shortcut for launching Ondo from the desktop:"));
  auto* lrow = Row(l);
  lrow->addWidget(Label(launch, "Label2", "Ctrl + Alt +"));
  lrow->addWidget(Named(new QComboBox(launch), "LaunchOndoHotKeyCombo"));
  lrow->addStretch(1);
  auto [saved, s] = AddGroup(column, "SavedSearchGroup", "Saved Search Shortcuts");
  s->addWidget(Label(saved, "Label5", "(only available from within Ondo application)"));
  auto* tree = Named(new QTreeWidget(saved), "SearchesTree");
  tree->setHeaderHidden(true);
  // With one column and no header the tree looks like a plain list of searches.
  tree->setColumnCount(1);
  s->addWidget(tree);
  auto* forRow = Row(s);
  forRow->addWidget(Label(saved, "Label6", "Keyboard shortcut for:"));
  // The stretch factor gives this label all the spare width of the row, so a long search name has
  // room before it wraps.
  forRow->addWidget(Label(saved, "SelectedSearchLabel", ""), 1);
  auto* keyRow = Row(s);
  keyRow->addWidget(Label(saved, "Label7", "Ctrl + Shift +"));
  keyRow->addWidget(Named(new QComboBox(saved), "SearchHotKeyCombo"));
  keyRow->addStretch(1);
  return page;
}

// Port, access and priority are general values handled by FillGeneralPages and ReadGeneralPages.
// The status row and the toggle button are outside that exchange.
QWidget* TOptionsForm2::BuildServerPage() {
  auto* page = Named(new QWidget, "ServerPage");
  auto* column = Column(page);
  auto [group, g] = AddGroup(column, "ServerGroup", "Server");
  auto* statusRow = Row(g);
  // Created directly and not through Label, since it has no text to translate or wrap.
  statusRow->addWidget(Named(new QLabel(group), "ServerImage"));
  statusRow->addWidget(Label(group, "ServerStatusLabel", ""), 1);
  auto* toggleRow = Row(g);
  toggleRow->addWidget(Button(group, "ToggleServer", "EnableServer"));
  toggleRow->addStretch(1);
  auto* portRow = Row(g);
  portRow->addWidget(Label(group, "ServerPortText", "Port to listen on:"));
  // Any text can be typed here. The limit on the port is applied when ReadGeneralPages parses the
  // text, not while typing.
  portRow->addWidget(Named(new QLineEdit(group), "ServerPortEdit"));
  portRow->addStretch(1);
  g->addWidget(Check(group, "ServerAllowAccessCheck",
                     "Allow other users and computers on the network to access your index (not recommended)"));
  auto* prioRow = Row(g);
  prioRow->addWidget(Label(group, "ServerProcessPriorityLabel1", "Run server at"));
  // Empty until FillGeneralPages adds the entries, whose order matters because the selected index
  // is the stored value.
  prioRow->addWidget(Named(new QComboBox(group), "ServerProcessPriorityCombo"));
  prioRow->addWidget(Label(group, "ServerProcessPriorityLabel2", "process priority."));
  prioRow->addStretch(1);
  return page;
}

QWidget* TOptionsForm2::BuildContactsPage() {
  auto* page = Named(new QWidget, "ContactsPage");
  Column(page)->addWidget(
      Label(page, "ContactsLabel", "Select email client in the list to set individual indexing options"));
  return page;
}

// The combo sits between two labels so that the row reads as one sentence, "when ... clicking on a
// search."; a change to either label has to fit with the choices in the combo.
QWidget* TOptionsForm2::BuildSearchingPage() {
  auto* page = Named(new QWidget, "SearchingPage");
  auto* column = Column(page);
  auto [group, g] = AddGroup(column, "SearchingGroup", "Searching");
  g->addWidget(Check(group, "HighlightCheck", "Highlight search terms"));
  g->addWidget(Check(group, "AutoScrollCheck", "Auto-scroll to first match"));
  g->addWidget(Check(group, "CarryOverCheck", "Carry search terms over between searches"));
  auto* row = Row(g);
  row->addWidget(Label(group, "CarryOverLabel1", "when"));
  row->addWidget(Named(new QComboBox(group), "CarryOverClickTypeCombo"));
  row->addWidget(Label(group, "CarryOverLabel2", "clicking on a search."));
  row->addStretch(1);
  g->addWidget(Label(group, "CarryOverLabel3",
                     "(search terms typed in the search box are kept when you click another search)"));
  return page;
}

// The states set here suit an empty ID. FillPortalFields later loads the real values, and
// PortalFieldsChanged decides from then on which fields are enabled.
QWidget* TOptionsForm2::BuildPortalPage() {
  auto* page = Named(new QWidget, "PortalPage");
  auto* column = Column(page);
  column->addWidget(Label(page, "TellanIntroLabel",
                          "Enter your Tellan! ID below to allow your Tellan! Messenger archives and Tellan! Address "
                          "Book contacts to be indexed."));
  auto [newUser, newUserColumn] = AddGroup(column, "TellanNewUserGroup", "New User?");
  newUserColumn->addWidget(Button(newUser, "TellanGetIDButton", "Get a &Tellan! ID"));
  auto [existing, e] = AddGroup(column, "TellanExistingGroup", "Already have a Tellan! ID?");
  e->addWidget(Label(existing, "TellanUserNameLabel", "Tellan! &ID:"));
  e->addWidget(Named(new QLineEdit(existing), "TellanUserNameEdit"));
  e->addWidget(Label(existing, "TellanPasswordLabel", "&Password:"));
  auto* password = Named(new QLineEdit(existing), "TellanPasswordEdit");
  // Only the display is masked; text() still returns what was typed, which PortalFieldsChanged
  // needs to tell whether the field is empty.
  password->setEchoMode(QLineEdit::Password);
  // Disabled because the ID field starts empty, the same rule that PortalFieldsChanged applies.
  password->setEnabled(false);
  e->addWidget(password);
  auto* remember = Check(existing, "TellanRememberIDCheck", "&Remember my Password");
  auto* autoSignIn = Check(existing, "TellanAutoSignInCheck", "&Automatically sign in for Tellan! web actions");
  // Both boxes start on but locked, as there is no password yet for them to act on.
  for (auto* box : {remember, autoSignIn}) {
    box->setChecked(true);
    box->setEnabled(false);
    e->addWidget(box);
  }
  return page;
}

QWidget* TOptionsForm2::BuildMemoryPage() {
  auto* page = Named(new QWidget, "MemoryPage");
  auto* column = Column(page);
  auto [group, g] = AddGroup(column, "MemoryGroup", "Memory");
  g->addWidget(Check(group, "MemoryMinimizeCheckBox", "Minimize after the following period of inactivity:"));
  // The row goes under the check box that governs it: FillGeneralPages and the toggled handler
  // enable the spin box and its label only while that box is checked.
  AddMinutes(Row(g), group, "MemoryMinutesUpDown", "MemoryMinutesLabel");
  return page;
}

// Copies loaded_ into the controls, which BuildPages must have created. Once WireGeneralPages has
// run, a value set here that differs from the one shown emits the same signal as a click, and so
// reaches ControlChanged too.
void TOptionsForm2::FillGeneralPages() {
  const TGeneralOptions& o = loaded_;
  auto check = [this](const char* name, bool on) { Control<QCheckBox>(name)->setChecked(on); };
  check("LoadStartupCheck", o.loadAtStartup);
  check("IconInSystemTrayCheck", o.iconInSystemTray);
  check("ShowSplashScreenCheck", o.showSplashScreen);
  check("VersionCheckCheck", o.versionCheck);
  // Hiding the box leaves its checked state alone, so ReadGeneralPages still returns the loaded
  // value when the user cannot see it.
  Control<QCheckBox>("VersionCheckCheck")->setVisible(o.versionCheckEnabled);
  check("DisableHTMLImagesCheck", o.disableHtmlImages);
  check("UploadUsageCheck", o.uploadUsage);
  // A locked setting stays visible with its value but cannot be clicked.
  Control<QCheckBox>("UploadUsageCheck")->setEnabled(!o.uploadUsageLocked);
  // The group shows only when neither build flag is set; either one is enough to hide it.
  Control<QGroupBox>("Logging")->setVisible(!NoNetBuild() && !BetaBuild());
  check("AutoPlayCheckBox", o.autoPlay);
  check("ShowBannerCheck", o.showBanner);
  // Only the standard edition offers the choice. In other editions the hidden box carries the
  // loaded value through.
  Control<QCheckBox>("ShowBannerCheck")->setVisible(Edition() == kEditionStandard);
  check("IndexMinimizedCheck", o.indexMinimized);
  check("IndexBatteryCheck", o.indexBattery);
  check("StoreEmailBodiesCheck", o.storeEmailBodies);
  check("HighlightCheck", o.highlight);
  check("AutoScrollCheck", o.autoScroll);
  check("CarryOverCheck", o.carryOver);
  auto* clickType = Control<QComboBox>("CarryOverClickTypeCombo");
  // The method may run more than once, and without this each run would append the two choices
  // again.
  clickType->clear();
  // The index of an entry is the stored value: 0 for the empty entry, 1 for IDS_1012.
  clickType->addItems({"", Tr("IDS_1012")});
  // A stored value out of range lands on the nearest entry, so 5 selects 1 and -1 selects 0.
  // Unclamped, it would leave the combo with no selection.
  clickType->setCurrentIndex(std::clamp(o.carryOverClickType, 0, 1));
  // Set explicitly because the toggled handler runs only on a change: if the box already had this
  // state, the combo would keep its old one.
  clickType->setEnabled(o.carryOver);
  check("MemoryMinimizeCheckBox", o.memoryMinimize);
  // The spin box clamps the value to its 1 to 1440 range, so a stored value outside it reads back
  // changed.
  Control<QSpinBox>("MemoryMinutesUpDown")->setValue(o.memoryMinutes);
  Control<QSpinBox>("MemoryMinutesUpDown")->setEnabled(o.memoryMinimize);
  Control<QLabel>("MemoryMinutesLabel")->setEnabled(o.memoryMinimize);
  // The portal edition has no memory settings to show, so the whole group is hidden there.
  Control<QGroupBox>("MemoryGroup")->setVisible(Edition() != kEditionPortal);
  auto* priority = Control<QComboBox>("ServerProcessPriorityCombo");
  priority->clear();
  // The order defines the stored numbers, from 0 for PP_HIGH through 2 for PP_NORMAL to 4 for
  // PP_LOW. Reordering the list would change the meaning of saved settings.
  for (const char* id : {"PP_HIGH", "PP_ABOVE_NORMAL", "PP_NORMAL", "PP_BELOW_NORMAL", "PP_LOW"}) {
    priority->addItem(Tr(id));
  }
  // Values past either end take the nearest priority: 7 becomes 4 and -3 becomes 0.
  priority->setCurrentIndex(std::clamp(o.serverPriority, 0, 4));
  // setText does not emit textEdited, so filling the port does not count as a change by the user.
  Control<QLineEdit>("ServerPortEdit")->setText(QString::number(o.serverPort));
  check("ServerAllowAccessCheck", o.serverAllowAccess);
}

// The counterpart of FillGeneralPages. It returns a new set of options and leaves loaded_
// untouched, so the caller can still compare the two.
TGeneralOptions TOptionsForm2::ReadGeneralPages() const {
  // Starting from the loaded values keeps the fields that have no control of their own, such as
  // versionCheckEnabled and uploadUsageLocked, as they were.
  TGeneralOptions o = loaded_;
  auto checked = [this](const char* name) { return Control<QCheckBox>(name)->isChecked(); };
  o.loadAtStartup = checked("LoadStartupCheck");
  o.iconInSystemTray = checked("IconInSystemTrayCheck");
  o.showSplashScreen = checked("ShowSplashScreenCheck");
  o.versionCheck = checked("VersionCheckCheck");
  o.disableHtmlImages = checked("DisableHTMLImagesCheck");
  o.uploadUsage = checked("UploadUsageCheck");
  o.autoPlay = checked("AutoPlayCheckBox");
  o.showBanner = checked("ShowBannerCheck");
  o.indexMinimized = checked("IndexMinimizedCheck");
  o.indexBattery = checked("IndexBatteryCheck");
  o.highlight = checked("HighlightCheck");
  o.autoScroll = checked("AutoScrollCheck");
  o.carryOver = checked("CarryOverCheck");
  // Gives 0 or 1 once the combo has been filled; before that it is empty and the index would be
  // -1.
  o.carryOverClickType = Control<QComboBox>("CarryOverClickTypeCombo")->currentIndex();
  o.memoryMinimize = checked("MemoryMinimizeCheckBox");
  // Read even while the spin box is disabled, so the period survives switching the option off.
  o.memoryMinutes = Control<QSpinBox>("MemoryMinutesUpDown")->value();
  // A port outside 1..65535 (or no number) is not written.
  o.serverPort = ParseServerPort(Control<QLineEdit>("ServerPortEdit")->text()).value_or(0);
  o.serverAllowAccess = checked("ServerAllowAccessCheck");
  // The index goes back as it is, matching the 0 to 4 order in which FillGeneralPages adds the
  // entries.
  o.serverPriority = Control<QComboBox>("ServerProcessPriorityCombo")->currentIndex();
  return o;
}

// Call it once, after BuildPages. A second call would add a second set of connections, and each
// change would then be reported twice.
void TOptionsForm2::WireGeneralPages() {
  // These boxes have no other control depending on them, so one shared handler will do. Boxes that
  // also enable something are connected separately below.
  for (const char* name :
       {"LoadStartupCheck", "IconInSystemTrayCheck", "ShowSplashScreenCheck", "VersionCheckCheck",
        "DisableHTMLImagesCheck", "UploadUsageCheck", "AutoPlayCheckBox", "ShowBannerCheck", "IndexMinimizedCheck",
        "IndexBatteryCheck", "HighlightCheck", "AutoScrollCheck", "ServerAllowAccessCheck"}) {
    // toggled fires for changes made in code as well as for clicks. Using this as the context
    // object ends the connection when the form is destroyed.
    connect(Control<QCheckBox>(name), &QCheckBox::toggled, this, [this] { ControlChanged(); });
  }
  // The dependent combo is enabled before the change is reported, so ControlChanged sees the
  // controls in their final state.
  connect(Control<QCheckBox>("CarryOverCheck"), &QCheckBox::toggled, this, [this](bool on) {
    Control<QComboBox>("CarryOverClickTypeCombo")->setEnabled(on);
    ControlChanged();
  });
  connect(Control<QComboBox>("CarryOverClickTypeCombo"), &QComboBox::currentIndexChanged, this,
          [this] { ControlChanged(); });
  connect(Control<QComboBox>("ServerProcessPriorityCombo"), &QComboBox::currentIndexChanged, this,
          [this] { ControlChanged(); });
  // textEdited reports typing only, unlike the combo signals above, which also fire when the
  // combos are refilled.
  connect(Control<QLineEdit>("ServerPortEdit"), &QLineEdit::textEdited, this, [this] { ControlChanged(); });
  // Keeps the minutes and their label in step with the box, by the same rule that FillGeneralPages
  // applies at load.
  connect(Control<QCheckBox>("MemoryMinimizeCheckBox"), &QCheckBox::toggled, this, [this](bool on) {
    Control<QSpinBox>("MemoryMinutesUpDown")->setEnabled(on);
    Control<QLabel>("MemoryMinutesLabel")->setEnabled(on);
    ControlChanged();
  });
  connect(Control<QSpinBox>("MemoryMinutesUpDown"), &QSpinBox::valueChanged, this, [this] { ControlChanged(); });
}

}  // namespace ondo
