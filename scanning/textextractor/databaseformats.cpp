// Databases: Access files through mdbtools, dBase tables and Navy DIF
// tables by readers of their record layouts.
// glib first: the library header includes it inside its C linkage block.
#include <glib.h>
#include <mdbtools.h>

#include <cstring>
#include <memory>
#include <vector>

#include "scanning/extraction/textprotocol.h"
#include "scanning/textextractor/viewerformats.h"

namespace ondo::extractor {
namespace {

// The explicit count of 2 makes the zero byte part of the set; as a plain C string it would hold
// the space alone. Blanks and zeros go at both ends, inner ones stay, and a value of nothing else
// becomes empty. The result points into the caller's bytes.
std::string_view Trimmed(std::string_view value) {
  const std::size_t start = value.find_first_not_of(" \0", 0, 2);
  if (start == std::string_view::npos) return {};
  const std::size_t end = value.find_last_not_of(" \0", std::string_view::npos, 2);
  return value.substr(start, end - start + 1);
}

// One column as the header describes it. The length is in bytes within a record: up to 65535 for
// type 'C', up to 255 for the others.
struct DbaseField {
  std::string name;
  char type;
  std::size_t length;
};

// The layout of a dBase table: its fields, the header's and a record's size
// and the record count; nothing when the bytes are no such table.
struct DbaseLayout {
  std::vector<DbaseField> fields;
  std::size_t headerSize = 0, recordSize = 0, records = 0;
};

// A version byte alone would match many other files, so the date, the sizes and finally the sum of
// the field widths must agree too. The least size of 65 is the 32-byte header, one 32-byte field
// description and the end mark.
std::optional<DbaseLayout> ReadDbaseLayout(const std::string& bytes) {
  static constexpr unsigned char kVersions[] = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43,
                                                0x63, 0x83, 0x8B, 0x8E, 0xCB, 0xF5, 0xFB};
  if (bytes.size() < 65) return std::nullopt;
  const auto version = static_cast<unsigned char>(bytes[0]);
  if (std::find(std::begin(kVersions), std::end(kVersions), version) == std::end(kVersions)) return std::nullopt;
  const int month = static_cast<unsigned char>(bytes[2]), day = static_cast<unsigned char>(bytes[3]);
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  DbaseLayout layout;
  layout.records = ReadLe32(bytes, 4);
  layout.headerSize = ReadLe16(bytes, 8);
  layout.recordSize = ReadLe16(bytes, 10);
  // A header size within the bytes is what keeps the field loop below inside the buffer.
  if (layout.headerSize < 65 || layout.headerSize > bytes.size() || layout.recordSize < 2) return std::nullopt;
  std::size_t width = 1;  // the deletion mark
  for (std::size_t at = 32; at + 32 <= layout.headerSize && bytes[at] != '\x0D'; at += 32) {
    DbaseField field;
    // The name slot is 11 bytes and may be filled without a closing zero, hence the bounded
    // length.
    field.name = std::string(Trimmed(std::string_view(bytes.data() + at, strnlen(bytes.data() + at, 11))));
    field.type = bytes[at + 11];
    field.length = static_cast<unsigned char>(bytes[at + 16]);
    // Character fields use a second length byte: 0x2C and 0x01 give 44 + 256 = 300.
    if (field.type == 'C') field.length += static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 17])) << 8;
    width += field.length;
    layout.fields.push_back(std::move(field));
  }
  // Fields of 10 and 8 bytes need a record size of 19, the mark included. DbaseText relies on this
  // equality to stay inside a record.
  if (layout.fields.empty() || width != layout.recordSize) return std::nullopt;
  return layout;
}

// Takes off one outer pair of quotes; a lone quote character is left alone.
std::string_view Unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

// The caller sets first to true at the start of a line, so tabs stand between cells and not before
// the first, even when that one is empty.
void AppendCell(std::string& raw, std::string_view value, bool& first) {
  if (!first) raw.push_back('\t');
  first = false;
  raw.append(value);
}

// ---- Access ----------------------------------------------------------------

struct MdbClose {
  void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};

// The table is freed when AppendTable returns, while AccessText still holds the database open.
struct TableFree {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

// The rows of one table, a line each, cells apart by tabs; false once the
// text is full.
bool AppendTable(std::string& out, MdbCatalogEntry* entry) {
  std::unique_ptr<MdbTableDef, TableFree> table(mdb_read_table(entry));
  // True here means go on: an unreadable table is passed over and the next one is tried.
  if (!table) return true;
  if (!mdb_read_columns(table.get())) return true;
  mdb_rewind_table(table.get());
  const unsigned columns = table->num_cols;
  // mdbtools keeps the bound addresses and writes every fetched row into them, so neither these
  // buffers nor the lengths may be resized before the last fetch.
  std::vector<std::vector<char>> values(columns, std::vector<char>(MDB_BIND_SIZE));
  std::vector<int> lengths(columns, 0);
  std::vector<bool> text(columns, false);
  std::string line = std::string(entry->object_name) + "\n";
  for (unsigned c = 0; c < columns; ++c) {
    auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
    // Binary columns keep their name and an empty cell, so the others stay aligned under the
    // heading.
    text[c] = column->col_type != MDB_OLE && column->col_type != MDB_BINARY;
    // The library numbers columns from 1.
    mdb_bind_column(table.get(), static_cast<int>(c + 1), values[c].data(), &lengths[c]);
    line += (c ? "\t" : "") + std::string(column->name);
  }
  if (!AppendText(out, line + "\n")) return false;
  while (mdb_fetch_row(table.get())) {
    line.clear();
    for (unsigned c = 0; c < columns; ++c) {
      if (c) line.push_back('\t');
      if (text[c] && lengths[c] > 0) line.append(values[c].data(), strnlen(values[c].data(), values[c].size()));
    }
    line.push_back('\n');
    if (!AppendText(out, line)) return false;
  }
  return AppendText(out, "\n");
}

}  // namespace

Extracted AccessText(const std::string& bytes) {
  // The size test comes first because compare throws when its start lies beyond the end.
  if (bytes.size() < 4096 || (bytes.compare(4, 15, "Standard Jet DB") != 0 && bytes.compare(4, 15, "Standard ACE DB") != 0)) {
    return {{}, kExtractBadFile};
  }
  // The library reads the buffer only (the handle is opened read-only).
  std::unique_ptr<MdbHandle, MdbClose> mdb(
      mdb_open_buffer(const_cast<char*>(bytes.data()), bytes.size(), MDB_NOFLAGS));
  if (!mdb || !mdb_read_catalog(mdb.get(), MDB_TABLE)) return {{}, kExtractBadFile};
  std::string out;
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    // The catalog also lists the database's own system tables, which hold no user text.
    if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) continue;
    // A false result means the text is full; what was gathered is still returned as a success.
    if (!AppendTable(out, entry)) break;
  }
  return {TextToUtf8(out), 0};
}

bool IsDbase(const std::string& bytes) { return ReadDbaseLayout(bytes).has_value(); }

Extracted DbaseText(const std::string& bytes) {
  const std::optional<DbaseLayout> layout = ReadDbaseLayout(bytes);
  if (!layout) return {{}, kExtractBadFile};
  std::string raw;
  bool first = true;
  for (const DbaseField& field : layout->fields) AppendCell(raw, field.name, first);
  raw.push_back('\n');
  // A record cut short ends the table: what came before is kept.
  for (std::size_t r = 0; r < layout->records && raw.size() < kMaxPlainInputBytes; ++r) {
    // With a header of 97 bytes and records of 19, record 2 starts at 97 + 38 = 135.
    const std::size_t at = layout->headerSize + r * layout->recordSize;
    if (at + layout->recordSize > bytes.size()) break;
    if (bytes[at] == '*') continue;  // deleted
    std::size_t offset = at + 1;
    first = true;
    for (const DbaseField& field : layout->fields) {
      const std::string_view value(bytes.data() + offset, field.length);
      // Moves on before the type is tested, so a field that is not written still shifts the next
      // one to its right place.
      offset += field.length;
      if (field.type == 'C' || field.type == 'N' || field.type == 'F' || field.type == 'D' || field.type == 'L') {
        AppendCell(raw, Trimmed(value), first);
      }
    }
    raw.push_back('\n');
  }
  return {TextToUtf8(raw), 0};
}

// Runs in two phases: header items until DATA, then pairs of lines that each describe a cell or a
// mark. The pairs "-1,0" BOT, "1,0" "Ann" and "0,42" V give a new line with Ann, a tab and 42.
Extracted DifText(const std::string& bytes) {
  // Header items and values are pairs of lines: "type,number" then a string.
  const std::vector<std::string_view> lines = SplitLines(bytes, kMaxPlainInputBytes / 2);
  if (lines.size() < 3 || lines[0] != "TABLE") return {{}, kExtractBadFile};
  std::string raw;
  bool data = false, firstCell = true;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string_view head = lines[i], value = lines[i + 1];
    if (!data) {
      if (head == "DATA") data = true;
      else if (head == "TABLE" && i + 2 < lines.size()) AppendCell(raw, Unquoted(Trimmed(lines[i + 2])), firstCell);
      if (head == "TABLE" || head == "VECTORS" || head == "TUPLES" || head == "DATA" || head == "LABEL" ||
          head == "COMMENT" || head == "SIZE" || head == "PERIODICITY" || head == "MAJORSTART" ||
          head == "MINORSTART" || head == "TRUELENGTH" || head == "UNITS" || head == "DISPLAYUNITS") {
        // Together with the loop's step of 2 this moves three lines: TABLE at 0 is followed by the
        // next item at 3. For DATA it puts i on the first data pair.
        ++i;  // the header item's third line, its string
      }
      continue;
    }
    if (head.starts_with("-1,")) {
      // Lines after the end mark are ignored; a file without the mark simply ends with its last
      // pair.
      if (value == "EOD") break;
      if (value == "BOT") {
        raw.push_back('\n');
        // Also ends the title's line, so the first cell of the first row gets no tab in front.
        firstCell = true;
      }
    } else if (head.starts_with("0,")) {
      // A number stands in the first line of its pair, after the "0,"; the second line says
      // whether it is valid.
      if (value == "V") AppendCell(raw, head.substr(2), firstCell);
    } else if (head.starts_with("1,")) {
      AppendCell(raw, Unquoted(value), firstCell);
    } else {
      // An unknown pair type rejects the whole file, including the rows already read.
      return {{}, kExtractBadFile};
    }
  }
  if (!data) return {{}, kExtractBadFile};
  raw.push_back('\n');
  return {TextToUtf8(raw), 0};
}

}  // namespace ondo::extractor
