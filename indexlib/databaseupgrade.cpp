// Upgrading a file of the previous layout, in which every column block's
// column held a copy of the column fields' words behind its own.
#include <optional>
#include <string>
#include <vector>

#include "indexlib/columnlists.h"
#include "indexlib/database.h"

namespace ondo::indexlib {

namespace {

// The copy an older file kept in a column block's column: each block part's
// words and a line end, in field order.
std::string CopiedBlock(const Schema& schema, const std::vector<std::optional<std::string>>& columns) {
  std::string block;
  for (const int32_t f : schema.BlockParts()) {
    const std::optional<std::string>& words = columns[static_cast<size_t>(f)];
    if (words && !words->empty()) block += *words + "\n";
  }
  return block;
}

// A column block's own words: the text before its copied block. A text that
// does not end in the copy (text added after the item) is kept whole; its
// extra words are words of the row, which a search of the block reads
// anyway.
std::optional<std::string> OwnWords(const std::string& text, const std::string& block) {
  if (block.empty() || text.size() < block.size() ||
      text.compare(text.size() - block.size(), block.size(), block) != 0) {
    return text;
  }
  if (text.size() == block.size()) return std::nullopt;
  std::string own = text.substr(0, text.size() - block.size());
  if (own.back() != '\n') return text;
  own.pop_back();
  if (own.empty()) return std::nullopt;
  return own;
}

}  // namespace

// The full-text rows are copied into a new table without the copies, which
// then takes the old one's place; the items table is left as it is. One
// transaction: a kill part way leaves the file of the older layout, which
// the next open upgrades again.
void Database::UpgradeCopiedBlocks() {
  const int32_t columns = std::max<int32_t>(schema_.Count(), 1);
  const std::vector<int32_t>& blocks = schema_.ColumnBlocks();
  int64_t rows = 0;
  connection_->Exec("BEGIN IMMEDIATE");
  try {
    if (!blocks.empty()) {
      CreateFullTextTable("fts_upgrade");
      Statement read(*connection_, "SELECT rowid, " + ColumnList("c", columns) + " FROM fts");
      Statement write(*connection_, "INSERT INTO fts_upgrade(rowid, " + ColumnList("c", columns) + ") VALUES(?1, " +
                                        ParameterList(2, columns) + ")");
      std::vector<std::optional<std::string>> row(static_cast<size_t>(columns));
      while (read.Step()) {
        for (int32_t c = 0; c < columns; ++c) {
          row[static_cast<size_t>(c)] = read.IsNull(1 + c) ? std::nullopt : std::optional(read.Text(1 + c));
        }
        const std::string block = CopiedBlock(schema_, row);
        for (const int32_t f : blocks) {
          std::optional<std::string>& words = row[static_cast<size_t>(f)];
          if (words) words = OwnWords(*words, block);
        }
        write.Bind(1, read.Int(0));
        for (int32_t c = 0; c < columns; ++c) write.BindOptional(2 + c, row[static_cast<size_t>(c)]);
        write.Run();
        ++rows;
      }
      read.Reset();
      connection_->Exec("DROP TABLE fts");
      connection_->Exec("ALTER TABLE fts_upgrade RENAME TO fts");
    }
    Statement meta(*connection_, "UPDATE meta SET value = ?1 WHERE key = 'schema'");
    meta.Bind(1, schema_.Signature()).Run();
    connection_->Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(connection_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  core_->Log("Index " + std::to_string(id_) + ": " + path_ + " upgraded to the layout \"" + Schema::FormatName() +
             "\" (" + std::to_string(rows) + " full-text rows)");
}

}  // namespace ondo::indexlib
