#pragma once
// TOptionsForm2 ("Options"): the options dialog. A tree of pages on the
// left (OptionsTree), a banner (picture, page title, page description) on
// top, the selected row's page on the right (Pages) and OK, Cancel, &Apply.
// The rows, the general settings, the schedules, the administrator files and
// the hot keys are kept apart from the widgets (panes/options/optionsrows.h,
// optionsmodel.h, optionsschedule.h, adminoptions.h, hotkeyoptions.h).
//
// Opening: the opener makes the dialog with the start-page code (low 16
// bits, see StartNodeForCode), the calling window's index (0 desktop, 1
// embedded) and whether the main window was hidden, shows it modally and
// frees it. While it exists it is the one instance FindOptionsWindow
// answers. Controls carry their names as objectName (the administrator files
// key on them); an administrator mark is a small label named after its
// control + "AdminCheck". Apply writes the changed values and disables
// itself; Cancel writes nothing more; buttons that act at once (clear
// indexes, the server toggle, the e-mail copies switch, folder selection)
// are not undone. Main thread only.
#include <QDialog>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panes/options/adminoptions.h"
#include "panes/options/optionsmodel.h"
#include "panes/options/optionsrows.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace ondo {

class TOptionsForm2 : public QDialog {
 public:
  TOptionsForm2(std::uint32_t startCode, int windowIndex, bool openedWhileHidden, bool adminMode = AdminModeOn(),
                QWidget* parent = nullptr);
  ~TOptionsForm2() override;

  // Node selection by row; the selected row.
  bool SelectRow(int row);
  int SelectedRow() const { return selectedRow_; }
  QTreeWidgetItem* NodeItem(int row) const;
  bool AdminMode() const { return adminMode_; }

  void ControlChanged();
  void ApplyClick();
  void OKClick();
  // The search server changed a scanner's settings for a client.
  void ScannerSettingsChanged(int tabKind, int databaseId, int source);
  // The source page's 500 ms refresh, also run once when it is shown.
  void ButtonUpdateTimerTimer();
  // The administrator pass over the visible page.
  void ApplyAdminLocks();
  // Administrator mode: a click on a mark cycles its state.
  void AdminMarkClicked(QLabel* mark);
  // Administrator mode: a node's state picture (hidden 4, visible 3).
  int NodeAdminState(int row) const;
  void ToggleNodeAdminState(int row);

  // The data-folder button with the folder the browser returned ("" when
  // cancelled); the browser itself is asked when `chosen` is empty.
  void StoreLocationButtonClick(std::optional<std::string> chosen = std::nullopt);
  // The clear-index confirmation and its erase; true when confirmed.
  bool ClearIndexesClick();
  // The folder button of the source page (tests give a filler of their own
  // through the selection dialog's hook below).
  void SelectFoldersButtonClick();
  static inline std::function<void(QDialog& dialog)> beforeSubDialog;  // tests: act on a sub-dialog

  // Banner and buttons.
  QTreeWidget* OptionsTree = nullptr;
  QStackedWidget* Pages = nullptr;
  QLabel* BannerImage = nullptr;
  QLabel* BannerTitle = nullptr;
  QLabel* BannerDescription = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* ApplyButton = nullptr;
  QTimer* ButtonUpdateTimer = nullptr;

  // Any named control of any page.
  template <typename T>
  T* Control(const char* name) const {
    return findChild<T*>(QString::fromLatin1(name));
  }
  QWidget* Page(int page) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Pages (optionspages.cpp).
  void BuildPages();
  QWidget* BuildBasicPage();
  QWidget* BuildIndexingPage();
  QWidget* BuildSourcePage();
  QWidget* BuildEmailPage();
  QWidget* BuildDisplayPage();
  QWidget* BuildShortcutsPage();
  QWidget* BuildServerPage();
  QWidget* BuildContactsPage();
  QWidget* BuildSearchingPage();
  QWidget* BuildPortalPage();
  QWidget* BuildMemoryPage();
  void FillGeneralPages();
  TGeneralOptions ReadGeneralPages() const;
  void WireGeneralPages();

  // The tree (optionsform.cpp).
  // The portal edition: its product name for the product word of the texts.
  void ReplaceProductWord();
  void BuildTree();
  void TreeSelectionChanged(QTreeWidgetItem* item);
  void SetupServerPage();
  void ToggleServerClick();

  // The source page and the indexing priority (optionssourcepage.cpp).
  void PrepareSourcePage(int row);
  void ShowPostponeValues();
  void EnablePostponeControls(bool on);
  void EnableUnlessLocked(QWidget* control, bool on);
  void ScanRadioClick(int type);
  void ManualIndexButtonClick();
  void WireSourcePage();

  // The portal sign-in page (optionsportal.cpp).
  void FillPortalFields();
  // Whether the selected row may go on: the portal rows need a portal ID
  // (asked for through the portal services); other rows always may.
  bool EnsurePortalID(bool indexNow);
  void PortalFieldsChanged();
  void WirePortalPage();

  // The keyboard shortcuts (optionsshortcuts.cpp).
  void SetupShortcutsPage();
  void SearchesTreeSelectionChanged(QTreeWidgetItem* previous, QTreeWidgetItem* current);
  void SearchHotKeyComboChange();
  void LaunchOndoHotKeyComboChange();
  void UpdateSearchTreeNodeName(QTreeWidgetItem* item);

  // The administrator locks (optionsadmin.cpp).
  void LoadAdminOptions();
  void CreateAdminMarks();
  void LoadAdminSetupFile();
  void ShowRowAdminStates();
  void SaveAdminSetupFile();
  // Administrator mode: the node's menu with "&Visible".
  void OptionsTreeContextPopup(const QPoint& pos);
  void AdminWalk(QWidget* parent, bool hidden, bool readOnly, const TNodeSettings& row);
  void AdminApply(QWidget* control, bool hidden, bool readOnly, const TNodeSettings& row);
  bool NodeDependent(QWidget* control) const;
  void HideWithAdminMark(QWidget* control);
  void ShowWithAdminMark(QWidget* control);
  QWidget* FindOnPage(QWidget* page, const std::string& name) const;

  std::uint32_t startCode_;
  int windowIndex_;
  bool openedWhileHidden_;
  bool adminMode_;
  bool updating_ = false;
  bool inTimer_ = false;
  bool serverPageInUse_ = false;
  int selectedRow_ = -1;
  int tabKind_ = -1;
  int databaseId_ = -1;
  int source_ = -1;
  std::string pendingDataFolder_;
  bool revertDataFolder_ = false;
  TGeneralOptions loaded_;
  std::array<QTreeWidgetItem*, kOptionNodeCount> nodeItems_{};
  std::array<int, kOptionNodeCount> nodeAdminStates_{};
  std::map<QWidget*, QLabel*> marks_;        // control -> its mark
  // Controls the administrator pass changed, with how they were before.
  struct TPassMark {
    QWidget* control;
    bool wasEnabled;
    bool wasVisible;
  };
  std::vector<TPassMark> adminMarked_;
  void NoteAdminChange(QWidget* control);
  void UndoAdminPass();
  bool AdminMarked(QWidget* control) const;
  std::unique_ptr<TAdminOptionsFile> adminFile_;  // normal mode, when present
  std::map<std::string, QTreeWidgetItem*> searchItems_;
};

// The open options dialog, or null.
TOptionsForm2* FindOptionsWindow();

}  // namespace ondo
