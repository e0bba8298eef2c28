/*
 * Builds, places, shows and fills the label pairs above the preview. The steps build on each
 * other: labels are made hidden, laying out moves them and stamps them with the tab's id, showing
 * reveals just the stamped ones, and filling writes to value labels that are not hidden. The state
 * between steps lives in the labels themselves, as position, hidden flag and tag, so steps taken
 * out of order leave fields unseen or blank.
 */
#include "panes/preview/previewheadermanage.h"

#include <QFile>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <optional>

#include "core/settings/memini.h"
#include "core/text/dates.h"
#include "platform/folders.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/tabs/tabdata.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

constexpr const char* kTagProperty = "tabId";
constexpr int32_t kDateField = 4;

QLabel* Label(const std::shared_ptr<QObject>& object) { return qobject_cast<QLabel*>(object.get()); }

// A label that was never placed has no tag. Without the isValid test its toInt would give 0 and
// match a tab with id 0.
bool TaggedFor(const QLabel* label, const TTabInfo& tab) {
  const QVariant tag = label->property(kTagProperty);
  return tag.isValid() && tag.toInt() == tab.TabId;
}

// Missing, non-numeric and too large values give the default, so a damaged entry does not stop the
// layout.
int32_t ReadInt(const TMemIniFile& ini, const std::string& section, const std::string& key, int32_t def) {
  const auto value = ini.Value(section, key);
  if (!value) return def;
  try {
    return std::stoi(*value);
  } catch (const std::exception&) {
    return def;
  }
}

// Asks for both labels, because PlaceRows uses them without a null check; a column lacking one is
// passed over.
TColumnInfo* ColumnOfField(TTabInfo& tab, int32_t field) {
  for (TColumnInfo& column : tab.Columns)
    if (column.FieldId == field && Label(column.NameLabel) && Label(column.ValueLabel)) return &column;
  return nullptr;
}

TColumnInfo* ColumnAt(TTabInfo& tab, int32_t position) {
  if (position < 0 || position >= tab.ColumnCount()) return nullptr;
  TColumnInfo& column = tab.Columns[static_cast<size_t>(position)];
  return Label(column.NameLabel) && Label(column.ValueLabel) ? &column : nullptr;
}

// Places one header column's rows: values at the widest name + 5.
void PlaceRows(TTabInfo& tab, const std::vector<TColumnInfo*>& rows, int32_t nameX) {
  // The widest name must be known before the first value is placed, hence two passes. With nameX
  // 10 and names 40 and 60 wide and 16 high, the values start at x 75 and the rows at y 4 and 22.
  int32_t width = 0;
  for (TColumnInfo* column : rows) {
    QLabel* name = Label(column->NameLabel);
    name->adjustSize();
    width = std::max(width, name->width());
  }
  int32_t y = 4;
  for (TColumnInfo* column : rows) {
    QLabel* name = Label(column->NameLabel);
    QLabel* value = Label(column->ValueLabel);
    name->move(nameX, y);
    value->move(nameX + width + 5, y);
    value->resize(std::max(value->width(), 1), name->height());
    name->setProperty(kTagProperty, tab.TabId);
    value->setProperty(kTagProperty, tab.TabId);
    y += name->height() + 2;
  }
}

// The record's hold on a label of the panel: the label goes with the panel
// or, when the record goes first, later on its own.
std::shared_ptr<QObject> LabelHandle(QLabel* label) {
  // The panel owns the label as its Qt parent while the column holds this pointer. QPointer turns
  // null when the panel deletes the label first, so the deleter then does nothing; a plain delete
  // would free it twice.
  return std::shared_ptr<QObject>(label, [guard = QPointer<QObject>(label)](QObject*) {
    if (guard) guard->deleteLater();
  });
}

}  // namespace

void MakePreviewHeaderLabels(TTabInfo& tab, QWidget* panel) {
  if (tab.TabId >= kFirstUserTabId || tab.TabId == 2 || tab.TabId == 6) return;
  for (TColumnInfo& column : tab.Columns) {
    if (!column.NameLabel) {
      auto* name = new QLabel(QString::fromStdString(column.Caption + ":"), panel);
      QFont font = name->font();
      font.setBold(true);
      name->setFont(font);
      name->setTextFormat(Qt::PlainText);
      name->hide();
      column.NameLabel = LabelHandle(name);
    }
    if (!column.ValueLabel) {
      auto* value = new QLabel(panel);
      value->setTextFormat(Qt::PlainText);
      value->hide();
      column.ValueLabel = LabelHandle(value);
    }
  }
}

void LayoutPreviewHeader(TTabInfo& tab, const std::string& iniPath) {
  QFile file(QString::fromStdString(iniPath.empty() ? platform::JoinPath(platform::ProgramFolder(), "previewheader.ini")
                                                    : iniPath));
  // This comes before the server-search branch, so even that fixed layout needs a readable file.
  if (!file.open(QIODevice::ReadOnly)) return;
  TMemIniFile ini;
  ini.Parse(file.readAll().toStdString());
  const std::string prefix = "Tab" + std::to_string(tab.TabId);
  if (tab.Kind == kServerSearchTab && tab.TabData && tab.TabData->Flags[1] == 1) {
    std::vector<TColumnInfo*> rows;
    for (TColumnInfo* column : {ColumnAt(tab, tab.NameField), ColumnAt(tab, tab.PathField)})
      if (column) rows.push_back(column);
    PlaceRows(tab, rows, 20);
    return;
  }
  for (int c = 0; c < 2; ++c) {
    const std::string general = prefix + "General";
    const std::string column = "Column" + std::to_string(c);
    const int32_t count = ReadInt(ini, general, "NumRowsInColumn" + std::to_string(c), 0);
    const int32_t nameX = ReadInt(ini, general, column + "NameXPos", 10);
    std::vector<TColumnInfo*> rows;
    for (int32_t r = 0; r < count; ++r) {
      const int32_t field = ReadInt(ini, prefix + column + "Row" + std::to_string(r), "FieldNum", -1);
      if (TColumnInfo* found = ColumnOfField(tab, field)) rows.push_back(found);
    }
    PlaceRows(tab, rows, nameX);
  }
}

int32_t ShowPreviewHeaderFields(TTabInfo& tab) {
  int32_t height = 0;
  for (TColumnInfo& column : tab.Columns) {
    if (QLabel* name = Label(column.NameLabel); name && TaggedFor(name, tab)) {
      name->show();
      // With the lowest name at y 22 and 16 high the result is 38.
      height = std::max(height, name->y() + name->height());
    }
    if (QLabel* value = Label(column.ValueLabel); value && TaggedFor(value, tab)) {
      value->show();
      value->clear();
    }
  }
  return height;
}

std::string PreviewHeaderValueText(int32_t databaseId, int32_t field, const std::string& text) {
  if (databaseId == kAllDatabaseId && field == kDateField) return FormatDateValue(text, "yyyy-mm-dd h:nn AM/PM", false);
  return text;
}

void FillPreviewHeader(TTabInfo& tab, int32_t item) {
  TDatabase* db = item >= 0 ? FindDatabase(tab.DatabaseId) : nullptr;
  std::optional<TDBAccessGuard> guard;
  // One hold of the database lock covers the reads of all columns. With a negative item no
  // database is looked up and no lock is taken.
  if (db) guard.emplace();
  for (TColumnInfo& column : tab.Columns) {
    QLabel* value = Label(column.ValueLabel);
    // isHidden looks at the label's own flag and not at its parents, so values are filled even
    // while the panel around them is not on screen.
    if (!value || value->isHidden()) continue;
    std::string text;
    if (item >= 0 && db) text = PreviewHeaderValueText(tab.DatabaseId, column.FieldId, db->GetFieldText(column.FieldId, item));
    value->setText(QString::fromStdString(text));
    value->adjustSize();
  }
}

}  // namespace ondo
