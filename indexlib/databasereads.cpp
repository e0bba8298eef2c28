// The index database's reads: finding items by field, reading stored
// fields and texts, matching full-text queries, the items' order.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "indexlib/database.h"
#include "indexlib/databaseparts.h"
#include "indexlib/positions.h"
#include "indexlib/results.h"
#include "indexlib/tokenizer.h"

namespace ondo::indexlib {

namespace {

// The least text above every text that begins with `prefix`; none when
// there is no such bound.
std::optional<std::string> PrefixEnd(std::string_view prefix) {
  // Drops trailing 0xFF bytes, which have no byte above them, and raises the last one left: "ab"
  // gives "ac", and "a" followed by 0xFF gives "b".
  std::string end(prefix);
  while (!end.empty() && static_cast<unsigned char>(end.back()) == 0xFF) end.pop_back();
  // An empty prefix, or one made of 0xFF bytes alone, ends here; FindByField then searches without
  // an upper bound.
  if (end.empty()) return std::nullopt;
  end.back() = static_cast<char>(static_cast<unsigned char>(end.back()) + 1);
  return end;
}

// Puts item numbers read from a query in ascending order (the tables mostly
// give them so already).
void InOrder(std::vector<int32_t>& items) {
  if (!std::is_sorted(items.begin(), items.end())) std::sort(items.begin(), items.end());
}

}  // namespace

// ---- Reads ------------------------------------------------------------------------------

std::vector<int32_t> Database::Select(Statement& query) {
  StatementScope scope(query);
  std::vector<int32_t> items;
  while (query.Step()) items.push_back(static_cast<int32_t>(query.Int(0)));
  InOrder(items);
  return items;
}

HRESULT Database::FindByField(int32_t mode, std::string_view value, int32_t field, IOndoItemResult** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (mode != kFindAll && mode != kFindPrefix && mode != kFindExact) return E_INVALIDARG;
  return Guarded("FindByField", [&] {
    // The field matters in the prefix and exact modes alone. It is checked before EnsureUsable, so
    // a wrong field answers E_INVALIDARG even when the database cannot be used.
    if (mode != kFindAll && !schema_.IsLookup(field)) return E_INVALIDARG;
    EnsureUsable();
    std::vector<int32_t> items;
    // State 1 is kItemDeleted, so items still open for text are found as well.
    const std::string all = "SELECT num FROM items WHERE state <> 1";
    // Every value begins with an empty prefix. A range from the empty text would miss the rows
    // whose column is NULL, so this case reads all items instead.
    if (mode == kFindAll || (mode == kFindPrefix && value.empty())) {
      items = Select(Sql(all));
    } else {
      MakeLookupIndex(field);
      const std::string column = RowColumn(field);
      if (mode == kFindExact && value.empty()) {
        // An empty value is looked up as NULL. Deleted items have lost their stored values too, so
        // the state test must stay here; the comparisons below need none, because a comparison
        // with NULL is never true in SQL.
        items = Select(Sql(all + " AND " + column + " IS NULL"));
      } else if (mode == kFindExact) {
        Statement& q = Sql("SELECT num FROM items WHERE " + column + " = ?1");
        q.Bind(1, value);
        items = Select(q);
      } else if (const std::optional<std::string> end = PrefixEnd(value)) {
        // The range is half open: the prefix "ab" reads from "ab" up to but not including "ac".
        Statement& q = Sql("SELECT num FROM items WHERE " + column + " >= ?1 AND " + column + " < ?2");
        q.Bind(1, value).Bind(2, *end);
        items = Select(q);
      } else {
        // With a prefix of 0xFF bytes alone, every text at or above it also begins with it, so the
        // lower bound is enough.
        Statement& q = Sql("SELECT num FROM items WHERE " + column + " >= ?1");
        q.Bind(1, value);
        items = Select(q);
      }
    }
    *result = MakeCom<ItemResult>(ComPtr<Database>(this), std::move(items)).Detach();
    return S_OK;
  });
}

// Every field is cut into words by the same tokenizer, so the field does not
// change where a term is found.
HRESULT Database::FindHitPositions(int32_t termKind, std::string_view termText, int32_t, std::string_view text,
                                   IOndoPositionResult** positions) {
  return FindTextPositions(termKind, termText, text, positions);
}

// Looks in up to three places: the item's row, then bigvalues, then the field's full-text column.
// No value means that nothing is stored; a field that is neither in the row nor big is not looked
// for further.
std::optional<std::string> Database::StoredText(int32_t field, int32_t item) {
  if (schema_.IsStoredInRow(field)) {
    Statement& q = Sql("SELECT " + RowColumn(field) + " FROM items WHERE num = ?1");
    StatementScope scope(q);
    q.Bind(1, item);
    if (q.Step() && !q.IsNull(0)) return q.Text(0);
    return std::nullopt;
  }
  if (!schema_.Has(field) || !schema_.Field(field).big) return std::nullopt;
  {
    // A row here wins over the full-text column, even when its text is empty. The inner block ends
    // this statement's scope before the next one starts.
    Statement& q = Sql("SELECT value FROM bigvalues WHERE item = ?1 AND field = ?2");
    StatementScope scope(q);
    q.Bind(1, item).Bind(2, field);
    if (q.Step()) return q.Text(0);
  }
  Statement& q = Sql("SELECT " + FullTextColumn(field) + " FROM fts WHERE rowid = ?1");
  StatementScope scope(q);
  q.Bind(1, item);
  if (q.Step() && !q.IsNull(0)) return q.Text(0);
  return std::nullopt;
}

// Gives an empty text for an undefined field and for a missing value alike. The parts of a
// composite field are joined with no separator, so "ab" and "c" give "abc"; they are read by
// StoredText, so composites are not unfolded within composites.
std::string Database::FieldText(int32_t field, int32_t item) {
  std::string text;
  if (!schema_.Has(field)) return text;
  const FieldDef& def = schema_.Field(field);
  if (def.composite) {
    for (int32_t part : def.parts) {
      if (std::optional<std::string> value = StoredText(part, item)) text += *value;
    }
  } else if (std::optional<std::string> value = StoredText(field, item)) {
    text = std::move(*value);
  }
  return text;
}

HRESULT Database::GetFieldText(int32_t field, int32_t item, std::string* text) {
  if (!text) return E_POINTER;
  text->clear();
  // Answered without taking the lock or needing a usable database.
  if (field == -1 && item == -1) return S_OK;
  return Guarded("GetFieldText", [&] {
    EnsureUsable();
    // next_ is the first number not yet given: when it is 5, items 0 to 4 pass, deleted ones
    // included.
    if (item < 0 || item >= next_) return E_INVALIDARG;
    *text = FieldText(field, item);
    return S_OK;
  });
}

// The row fields of many items: the items in number order, and items lying
// close together read in one range scan of the items table (a statement
// step per row instead of a lookup per item).
void Database::ReadRowFields(const int32_t* items, int32_t itemCount, const std::string& columns,
                             const std::vector<size_t>& inRow, size_t width, std::vector<std::string>& out) {
  // Each item number is paired with its index in the caller's list, so that texts read in number
  // order still land in the caller's order and an item asked for twice is filled twice.
  std::vector<std::pair<int32_t, size_t>> order;
  order.reserve(static_cast<size_t>(itemCount));
  for (size_t i = 0; i < static_cast<size_t>(itemCount); ++i) order.emplace_back(items[i], i);
  std::sort(order.begin(), order.end());
  Statement& range = Sql("SELECT num, " + columns + " FROM items WHERE num >= ?1 AND num <= ?2 ORDER BY num");
  size_t k = 0;
  while (k < order.size()) {
    // A run: its span at most four rows per item asked for (and 64 more).
    size_t e = k + 1;
    // Starting at item 10, a second item joins the run up to number 82 (4 * 2 + 64 = 72 above it),
    // a third up to 86. The 64-bit arithmetic keeps the difference and the limit from overflowing.
    while (e < order.size() &&
           static_cast<int64_t>(order[e].first) - order[k].first <= 4 * static_cast<int64_t>(e - k + 1) + 64)
      ++e;
    StatementScope scope(range);
    range.Bind(1, static_cast<int64_t>(order[k].first)).Bind(2, static_cast<int64_t>(order[e - 1].first));
    size_t next = k;
    // Walks two ascending sequences side by side, which is why the query needs its ORDER BY. Rows
    // nobody asked for are stepped over, and items without a row are passed by, their texts left
    // empty.
    while (next < e && range.Step()) {
      const int64_t num = range.Int(0);
      while (next < e && order[next].first < num) ++next;
      for (; next < e && order[next].first == num; ++next) {
        std::string* itemTexts = &out[order[next].second * width];
        for (size_t c = 0; c < inRow.size(); ++c) {
          // Column 0 is the item number, so the stored fields start at column 1; inRow gives each
          // one's place among the caller's fields. A NULL leaves the text empty.
          if (!range.IsNull(static_cast<int>(c + 1))) itemTexts[inRow[c]] = range.TextView(static_cast<int>(c + 1));
        }
      }
    }
    k = e;
  }
}

HRESULT Database::GetFieldTexts(const int32_t* items, int32_t itemCount, const int32_t* fields, int32_t fieldCount,
                                std::vector<std::string>* texts) {
  if (!texts || (itemCount > 0 && !items) || (fieldCount > 0 && !fields)) return E_POINTER;
  texts->clear();
  // Must come before the counts are turned into size_t, where a negative one would become huge.
  if (itemCount < 0 || fieldCount < 0) return E_INVALIDARG;
  return Guarded("GetFieldTexts", [&] {
    EnsureUsable();
    const size_t width = static_cast<size_t>(fieldCount);
    std::vector<std::string> out(static_cast<size_t>(itemCount) * width);
    // The fields kept in the row come from one read of it per item.
    std::vector<size_t> inRow;
    // columns and inRow grow in step: for fields 5, 9 and 7 with 9 not kept in the row, they
    // become "f5, f7" and {0, 2}.
    std::string columns;
    for (size_t j = 0; j < width; ++j) {
      if (!schema_.IsStoredInRow(fields[j])) continue;
      columns += (inRow.empty() ? "" : ", ") + RowColumn(fields[j]);
      inRow.push_back(j);
    }
    // All numbers are checked before anything is read, so one bad number fails the call with texts
    // left empty.
    for (size_t i = 0; i < static_cast<size_t>(itemCount); ++i) {
      if (items[i] < 0 || items[i] >= next_) return E_INVALIDARG;
    }
    if (!inRow.empty()) ReadRowFields(items, itemCount, columns, inRow, width, out);
    for (size_t i = 0; i < static_cast<size_t>(itemCount); ++i) {
      std::string* itemTexts = &out[i * width];
      for (size_t j = 0; j < width; ++j) {
        if (!schema_.IsStoredInRow(fields[j])) itemTexts[j] = FieldText(fields[j], items[i]);
      }
    }
    *texts = std::move(out);
    return S_OK;
  });
}

// Keeps the order and the repeats of items, dropping those that are deleted or have no row. live
// must be another vector than items, since it is cleared before items is walked, and it counts
// only when the answer is S_OK.
HRESULT Database::LiveItems(const std::vector<int32_t>& items, std::vector<int32_t>* live) {
  return Guarded("Derive", [&] {
    EnsureUsable();
    Statement& q = Sql("SELECT state FROM items WHERE num = ?1");
    live->clear();
    for (int32_t item : items) {
      StatementScope scope(q);
      q.Bind(1, item);
      if (q.Step() && q.Int(0) != kItemDeleted) live->push_back(item);
    }
    return S_OK;
  });
}

void Database::LoadSortColumn(int32_t field, SortColumn& column) {
  const std::string name = RowColumn(field);
  Statement& q = Sql("SELECT num, " + name + " FROM items WHERE " + name + " IS NOT NULL");
  StatementScope scope(q);
  while (q.Step()) column.Set(static_cast<int32_t>(q.Int(0)), q.TextView(1));
}

HRESULT Database::SortItems(std::vector<int32_t> items, const std::vector<SortKey>& keys,
                            std::unique_ptr<SortOrder>* order) {
  return Guarded("Sort", [&] {
    // This short way relies on items arriving in ascending order: it reverses them at most and
    // never sorts. It needs no usable database.
    const bool byNumber = keys.empty() || (keys.size() == 1 && keys[0].field < 0);
    if (byNumber) {
      if (!keys.empty() && keys[0].descending) std::reverse(items.begin(), items.end());
      *order = std::make_unique<SortOrder>(std::move(items));
      return S_OK;
    }
    EnsureUsable();
    std::vector<std::shared_ptr<const SortColumn>> columns;
    for (const SortKey& key : keys) {
      if (key.field < 0) {
        // The null entry keeps columns parallel to keys: the keys "field 3, item number" give one
        // column and one null.
        columns.push_back(nullptr);
        continue;
      }
      // A composite field is sorted by its key field, so the test that follows concerns that
      // field, not the composite one.
      const int32_t field = schema_.SortField(key.field);
      if (!schema_.IsStoredInRow(field)) return E_INVALIDARG;
      columns.push_back(sortKeys_.Column(field, schema_.SortsNumerically(field),
                                         [this](int32_t f, SortColumn& c) { LoadSortColumn(f, c); }));
    }
    *order = std::make_unique<SortOrder>(std::move(items), keys, std::move(columns));
    return S_OK;
  });
}

// The expression is bound as a value, yet the full-text engine still parses it as a query. An
// interrupted search also answers S_OK, with the items found so far, so the caller must look at
// the flag. A null interrupted runs the query to its end.
HRESULT Database::MatchFullText(const std::string& expression, std::vector<int32_t>* items, bool* interrupted) {
  return Guarded("Search", [&] {
    EnsureUsable();
    Statement& q = Sql("SELECT rowid FROM fts WHERE fts MATCH ?1");
    q.Bind(1, expression);
    *items = interrupted ? SelectInterruptible(q, interrupted) : Select(q);
    return S_OK;
  });
}

namespace {

// How many virtual-machine steps of a query run between two questions to the
// interruptor.
constexpr int kStepsPerInterruptCheck = 1000;

struct InterruptCheck {
  IOndoInterruptor* interruptor;
  bool stop = false;
};

// A result other than 0 makes SQLite end the running statement with SQLITE_INTERRUPT. Once a stop
// is wanted the interruptor is not asked again, and a failed question counts as "go on".
int AskInterruptor(void* context) {
  auto* check = static_cast<InterruptCheck*>(context);
  bool stop = false;
  if (!check->stop && platform::Succeeded(check->interruptor->ShouldInterrupt(&stop))) check->stop = stop;
  return check->stop ? 1 : 0;
}

}  // namespace

std::vector<int32_t> Database::SelectInterruptible(Statement& query, bool* interrupted) {
  *interrupted = false;
  if (!interruptor_) return Select(query);
  InterruptCheck check{interruptor_.Get()};
  sqlite3* db = connection_->Handle();
  sqlite3_progress_handler(db, kStepsPerInterruptCheck, &AskInterruptor, &check);
  // The handler belongs to the connection and points at the local check, so it must be taken off
  // on every way out, exceptions included. off is declared after check and is therefore destroyed
  // before it.
  struct HandlerOff {
    sqlite3* db;
    ~HandlerOff() { sqlite3_progress_handler(db, 0, nullptr, nullptr); }
  } off{db};
  StatementScope scope(query);
  std::vector<int32_t> items;
  try {
    while (query.Step()) items.push_back(static_cast<int32_t>(query.Int(0)));
  } catch (const SqliteError& error) {
    // Only an interrupt that the interruptor asked for counts as a normal end; other errors go on
    // to Guarded.
    if (error.Code() != SQLITE_INTERRUPT || !check.stop) throw;
    *interrupted = true;
  }
  InOrder(items);
  return items;
}

}  // namespace ondo::indexlib
