#pragma once
// What the four PIM tables (tasks, calendar, journal, notes; store/pim/pimtables.h)
// share: a table's fixed field list, the index item that holds one value per
// field, the table database with its preview frame, and the key and UID
// functions. Each table is a folder database of its own (not the All
// database) with the field ids of its own list.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/dates.h"
#include "store/folderdatabase.h"
#include "store/indexitem.h"

namespace ondo {

// What an item keeps for a field and how its text is written.
enum class TPimValue : uint8_t {
  Text,        // as stored
  DateTime,    // a date-time, general floating-point text
  Fraction,    // 0.5 = 50%, general floating-point text
  Minutes,     // a whole number of minutes, decimal
  Unsigned,    // an unsigned 32-bit number, decimal
  FolderName,  // the last path element of the table's "folder" field
  Columns,     // the column block ("cols"): always empty
};

struct TPimFieldDef {
  const char* name;
  int32_t dataType;    // 0 the column block, 1 text, 2 date, 3 number, 4 percent, 6 unsigned id
  int32_t fieldClass;  // 0 column, 2 key or bookkeeping, 3 the column block
  TPimValue value;
  int32_t format;      // the TColumnKind of the item's formatted text; -1 none
};

struct TPimTableDef {
  int32_t id;          // database id (= tab id)
  const char* name;    // database name
  std::span<const TPimFieldDef> fields;  // position = field id; "cols" last
  int32_t folderField; // "folder"
  int32_t eidField;    // "eid"; "eid2" and "eid3" follow it
};

// The position of the field named `name` in the table; -1 when none.
int32_t PimFieldId(const TPimTableDef& table, std::string_view name);

// One task, calendar item, journal entry or note. Filled on the scanner
// thread; the index library reads it by the table's field ids.
class TPimItem : public TIndexItem {
 public:
  explicit TPimItem(const TPimTableDef& table);

  // A field's value: SetText for text fields, SetNumber for the others (a
  // date-time, fraction, count of minutes or unsigned number). A value set
  // through the other setter, or for a field id outside the table, is not
  // part of the item's texts.
  void SetText(int32_t field, std::string text);
  void SetNumber(int32_t field, double value);
  const std::string& Text(int32_t field) const;
  double Number(int32_t field) const;
  const TPimTableDef& Table() const { return table_; }

  // TIndexItem: texts as TPimValue says ("cols" and unknown ids empty);
  // the formatted texts by the field's format (FormatFieldValue); the body
  // limit is the "MaxWordBytes" setting; Clear empties every field.
  std::string GetFieldText(int32_t field) override;
  bool HasFormattedText(int32_t field) override;
  std::string GetFormattedText(int32_t field) override;
  int32_t MaxBodySize() override;
  void Clear() override;

 private:
  bool Known(int32_t field) const;

  const TPimTableDef& table_;
  std::vector<std::string> texts_;
  std::vector<double> numbers_;
};

// One line of a built preview: caption (with its colon), field and the
// TColumnKind of the value (-1: as stored).
struct TPimPreviewLine {
  const char* caption;
  int32_t field;
  int32_t format;
};

// A PIM table: a folder database with the table's fields. Its preview runs
// on the user-interface thread under the UI database access lock: a table
// that is not loaded gives "<html><body></body></html>"; otherwise the
// table's BuildPreview.
class TPimDatabase : public TFolderDatabase {
 public:
  TPimDatabase(const TPimTableDef& table, const std::string& caption, const std::string& folder);
  std::string GetPreviewHtml(int32_t item, const std::string& kind) final;
  const TPimTableDef& Table() const { return table_; }

 protected:
  // Under the lock, with the table loaded.
  virtual std::string BuildPreview(int32_t item) = 0;
  // "<HTML><BODY><CODE>", each line's bold caption, a blank, its value and
  // "<br>", then "<b>Notes:</b> " and the notes with their line breaks made
  // "<br>", then "</CODE></BODY></HTML>". Values are the stored texts,
  // HTML-escaped; a formatted value that is no number shows as stored.
  std::string BuiltPreview(int32_t item, std::span<const TPimPreviewLine> lines, int32_t notesField);

 private:
  const TPimTableDef& table_;
};

// The table's "eid", "eid2" and "eid3" fields of a row joined (under the UI
// database access lock); empty without the table.
std::string GetPimSourceKey(const TPimTableDef& table, int32_t row);

// The xor of the CRC-32 values of K1, K2, K3 + K4 joined, K5, K6, K7, K8
// and K9, as 8 upper-case hexadecimal digits ("00000000" for 0).
std::string ComputePimUid(const std::string& k1, const std::string& k2, const std::string& k3,
                          const std::string& k4, const std::string& k5, const std::string& k6,
                          const std::string& k7, const std::string& k8, const std::string& k9);

}  // namespace ondo
