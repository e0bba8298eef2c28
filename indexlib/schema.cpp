/*
 * Keeps the field definitions of a database and derives from them what indexing, sorting and
 * searching need. Define and DefineComposite write into fields_ and mark the derived lists stale;
 * the first call of ReadSteps, ColumnBlocks or BlockParts after that rebuilds all three in one
 * pass. SearchedFields draws on those lists, while Signature turns the definitions into one text.
 * SetCount has to come first, as a position outside the count is refused.
 */
#include "indexlib/schema.h"

#include <algorithm>
#include <utility>

namespace ondo::indexlib {

namespace {
// Raised whenever the layout of the file changes, so that files of an
// older layout are upgraded or started afresh. 2: words of unspaced
// scripts as character pairs; an open item's full-text row written when it
// closes. 3: a column block's column holds its own words only (the column
// fields' words are no longer copied into it; a search of the block reads
// their columns too).
constexpr char kFormat[] = "ondoidx 3";
constexpr char kFormatWithCopiedBlocks[] = "ondoidx 2";
}  // namespace

const char* Schema::FormatName() { return kFormat; }

const char* Schema::PreviousFormatName() { return kFormatWithCopiedBlocks; }

bool Schema::Define(int32_t position, FieldDef def) {
  if (!Has(position)) return false;
  def.defined = true;
  fields_[static_cast<size_t>(position)] = std::move(def);
  readStepsStale_ = true;
  return true;
}

// Checks everything before it writes, so a refused call leaves the old definition as it was. Name,
// type and the other settings already at the position stay.
bool Schema::DefineComposite(int32_t field, int32_t keyField, std::vector<int32_t> parts) {
  if (!Has(field) || !Has(keyField) || keyField == field) return false;
  for (int32_t part : parts) {
    if (!Has(part) || part == field) return false;
  }
  FieldDef& def = fields_[static_cast<size_t>(field)];
  def.defined = true;
  def.composite = true;
  def.keyField = keyField;
  def.parts = std::move(parts);
  readStepsStale_ = true;
  return true;
}

bool Schema::SortsNumerically(int32_t field) const {
  if (!Has(field)) return false;
  // A composite sorts by its key field, so the key's type decides and not its own.
  const int32_t type = Field(SortField(field)).type;
  return type == kTypeDate || type == kTypeNumber || type == kTypePercent || type == kTypeMultiPointNumber ||
         type == kTypeId;
}

int32_t Schema::SortField(int32_t field) const {
  if (Has(field) && Field(field).composite) return Field(field).keyField;
  return field;
}

int32_t Schema::DefaultTextField() const {
  int32_t firstIndexed = -1;
  for (int32_t f = 0; f < Count(); ++f) {
    if (!IsIndexed(f)) continue;
    if (Field(f).big) return f;
    if (firstIndexed < 0) firstIndexed = f;
  }
  return firstIndexed;
}

std::string Schema::Signature(const char* format) const {
  std::string s = format;
  s += "|" + std::to_string(Count());
  for (int32_t f = 0; f < Count(); ++f) {
    const FieldDef& d = Field(f);
    s += "|" + std::to_string(f) + ":";
    if (!d.defined) continue;
    // The name's length goes before it so that commas or bars in a name cannot look like other
    // settings. A single full-text field named Title, of type 1, class 0 and limit -1, gives
    // ondoidx 3|1|0:5:Title,1,0,F,-1.
    s += std::to_string(d.name.size()) + ":" + d.name + "," + std::to_string(d.type) + "," +
         std::to_string(d.fieldClass) + "," + (d.fullText ? "F" : "") + (d.column ? "C" : "") + (d.big ? "B" : "") +
         "," + std::to_string(d.limit);
    if (d.composite) {
      s += ",=" + std::to_string(d.keyField);
      for (int32_t p : d.parts) s += "+" + std::to_string(p);
    }
  }
  return s;
}

const std::vector<Schema::ReadStep>& Schema::ReadSteps() const {
  if (readStepsStale_) BuildReadSteps();
  return readSteps_;
}

const std::vector<int32_t>& Schema::ColumnBlocks() const {
  if (readStepsStale_) BuildReadSteps();
  return columnBlocks_;
}

const std::vector<int32_t>& Schema::BlockParts() const {
  if (readStepsStale_) BuildReadSteps();
  return blockParts_;
}

std::vector<int32_t> Schema::SearchedFields(int32_t field) const {
  std::vector<int32_t> fields;
  if (!Has(field)) return fields;
  const std::vector<int32_t> parts = Field(field).composite ? Field(field).parts : std::vector<int32_t>{field};
  for (const int32_t part : parts) {
    if (!IsIndexed(part)) continue;
    fields.push_back(part);
    if (IsColumnBlock(part)) fields.insert(fields.end(), BlockParts().begin(), BlockParts().end());
  }
  // A composite may name both a block and one of the block's parts, which puts a column in twice.
  // With block 7 standing for 3 and 5, the parts 7 and 3 give 7, 3, 5, 3 and end as 3, 5, 7.
  // Sorting comes first because unique only removes neighbours.
  std::sort(fields.begin(), fields.end());
  fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
  return fields;
}

void Schema::BuildReadSteps() const {
  readSteps_.clear();
  columnBlocks_.clear();
  blockParts_.clear();
  for (int32_t f = 0; f < Count(); ++f) {
    const FieldDef& def = Field(f);
    if (def.composite) continue;
    ReadStep step;
    step.field = f;
    step.stored = IsStoredInRow(f);
    step.indexed = IsIndexed(f);
    step.big = def.big;
    step.limit = def.limit;
    readSteps_.push_back(step);
    // Tested first, so a block that is flagged as a column itself is not listed among its own
    // parts.
    if (IsColumnBlock(f)) columnBlocks_.push_back(f);
    else if (step.indexed && def.column) blockParts_.push_back(f);
  }
  readStepsStale_ = false;
}

}  // namespace ondo::indexlib
