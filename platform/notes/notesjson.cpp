#include "platform/notes/notesjson.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "platform/notes/notesapi.h"
#include "platform/notes/notesdatabase.h"
#include "platform/registry.h"

namespace ondo::platform::notes {

namespace {

// Runs one statement with its values bound by `bind`; raises on failure.
void Run(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  bind(stmt);
  const int rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

void Text(sqlite3_stmt* stmt, int at, const QString& value) {
  const QByteArray bytes = value.toUtf8();
  sqlite3_bind_text(stmt, at, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

QString SummaryText(const QJsonObject& summary) {
  QString text;
  for (auto it = summary.begin(); it != summary.end(); ++it) text += it.key() + "=" + it.value().toString() + "\n";
  return text;
}

void ImportNote(sqlite3* db, const QJsonObject& note) {
  const qint64 id = note.value("id").toInteger();
  if (id <= 0 || id > 0x7FFFFFFF) throw std::runtime_error("a note needs an id above 0");
  QString unid = note.value("unid").toString().toUpper();
  if (unid.isEmpty()) unid = QString("%1").arg(id, 32, 16, QChar('0')).toUpper();
  Run(db, "INSERT OR REPLACE INTO notes(id, unid, modified, deleted) VALUES(?, ?, ?, ?)", [&](sqlite3_stmt* s) {
    sqlite3_bind_int64(s, 1, id);
    Text(s, 2, unid);
    sqlite3_bind_double(s, 3, note.value("modified").toDouble());
    sqlite3_bind_int(s, 4, note.value("deleted").toBool() ? 1 : 0);
  });
  Run(db, "DELETE FROM items WHERE note = ?", [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, id); });
  const QJsonObject items = note.value("items").toObject();
  for (auto it = items.begin(); it != items.end(); ++it) {
    const QJsonValue value = it.value();
    Run(db, "INSERT INTO items(note, name, type, text, number, time, list) VALUES(?, ?, ?, ?, ?, ?, ?)",
        [&](sqlite3_stmt* s) {
          sqlite3_bind_int64(s, 1, id);
          Text(s, 2, it.key());
          if (value.isDouble()) {
            sqlite3_bind_int(s, 3, kTypeNumber);
            sqlite3_bind_double(s, 5, value.toDouble());
          } else if (value.isArray()) {
            QStringList entries;
            for (const QJsonValue& entry : value.toArray()) entries << entry.toString();
            sqlite3_bind_int(s, 3, kTypeTextList);
            Text(s, 7, entries.join('\n'));
          } else if (value.isObject()) {
            sqlite3_bind_int(s, 3, kTypeTime);
            sqlite3_bind_double(s, 6, value.toObject().value("time").toDouble());
          } else {
            sqlite3_bind_int(s, 3, kTypeText);
            Text(s, 4, value.toString());
          }
        });
  }
  Run(db, "DELETE FROM attachments WHERE note = ?", [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, id); });
  for (const QJsonValue& entry : note.value("attachments").toArray()) {
    const QJsonObject attachment = entry.toObject();
    const QByteArray data = attachment.contains("data_base64")
                                ? QByteArray::fromBase64(attachment.value("data_base64").toString().toLatin1())
                                : attachment.value("text").toString().toUtf8();
    Run(db, "INSERT INTO attachments(note, name, data) VALUES(?, ?, ?)", [&](sqlite3_stmt* s) {
      sqlite3_bind_int64(s, 1, id);
      Text(s, 2, attachment.value("name").toString());
      sqlite3_bind_blob(s, 3, data.constData(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
    });
  }
  Run(db, note.value("unread").toBool() ? "INSERT OR IGNORE INTO unread(note) VALUES(?)" : "DELETE FROM unread WHERE note = ?",
      [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, id); });
}

void ImportView(sqlite3* db, const QJsonObject& view) {
  const QString title = view.value("title").toString();
  if (title.isEmpty()) throw std::runtime_error("a view needs a title");
  Run(db, "INSERT OR IGNORE INTO views(title) VALUES(?)", [&](sqlite3_stmt* s) { Text(s, 1, title); });
  Run(db, "DELETE FROM entries WHERE view = ?", [&](sqlite3_stmt* s) { Text(s, 1, title); });
  int position = 0;
  for (const QJsonValue& value : view.value("entries").toArray()) {
    const QJsonObject entry = value.toObject();
    Run(db, "INSERT INTO entries(view, position, note, summary) VALUES(?, ?, ?, ?)", [&](sqlite3_stmt* s) {
      Text(s, 1, title);
      sqlite3_bind_int(s, 2, position++);
      sqlite3_bind_int64(s, 3, entry.value("note").toInteger());
      Text(s, 4, SummaryText(entry.value("summary").toObject()));
    });
  }
}

}  // namespace

bool ImportNotesJson(const std::string& file, const std::string& json, std::string* error) {
  QJsonParseError parse;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parse);
  if (!document.isObject()) {
    if (error) *error = "not a JSON object: " + parse.errorString().toStdString();
    return false;
  }
  try {
    CreateNotesDatabaseFile(file);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    if (error) *error = "cannot open " + file;
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, 5000);
  try {
    Run(db, "BEGIN IMMEDIATE", [](sqlite3_stmt*) {});
    for (const QJsonValue& note : document.object().value("notes").toArray()) ImportNote(db, note.toObject());
    for (const QJsonValue& view : document.object().value("views").toArray()) ImportView(db, view.toObject());
    Run(db, "COMMIT", [](sqlite3_stmt*) {});
  } catch (const std::exception& e) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (error) *error = e.what();
    return false;
  }
  sqlite3_close(db);
  return true;
}

bool RegisterNotesFolder(const std::string& folder, std::string* error) {
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    if (!registry.OpenKey("\\Notes.Link\\CLSID", true)) throw ERegistryException("cannot open Notes.Link\\CLSID");
    registry.WriteString("", kNotesLinkClassId);
    registry.CloseKey();
    if (!registry.OpenKey(std::string("\\CLSID\\") + kNotesLinkClassId + "\\LocalServer32", true))
      throw ERegistryException("cannot open the class's LocalServer32 key");
    registry.WriteString("", folder + "/notes");
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

void UnregisterNotesFolder() {
  TRegistry registry;
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  registry.DeleteKey("\\Notes.Link");
  registry.DeleteKey(std::string("\\CLSID\\") + kNotesLinkClassId);
}

}  // namespace ondo::platform::notes
