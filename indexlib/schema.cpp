#include "indexlib/schema.h"

#include <utility>

namespace ondo::indexlib {

namespace {
// Raised whenever the layout of the file changes, so that files of an
// older layout are started afresh. 2: words of unspaced scripts as
// character pairs; an open item's full-text row written when it closes.
constexpr char kFormat[] = "ondoidx 2";
}  // namespace

bool Schema::Define(int32_t position, FieldDef def) {
  if (!Has(position)) return false;
  def.defined = true;
  fields_[static_cast<size_t>(position)] = std::move(def);
  readStepsStale_ = true;
  return true;
}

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

std::string Schema::Signature() const {
  std::string s = kFormat;
  s += "|" + std::to_string(Count());
  for (int32_t f = 0; f < Count(); ++f) {
    const FieldDef& d = Field(f);
    s += "|" + std::to_string(f) + ":";
    if (!d.defined) continue;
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

void Schema::BuildReadSteps() const {
  readSteps_.clear();
  columnBlocks_.clear();
  for (int32_t f = 0; f < Count(); ++f) {
    const FieldDef& def = Field(f);
    if (def.composite) continue;
    ReadStep step;
    step.field = f;
    step.stored = IsStoredInRow(f);
    step.indexed = IsIndexed(f);
    step.blockPart = step.indexed && def.column && !IsColumnBlock(f);
    step.big = def.big;
    step.limit = def.limit;
    readSteps_.push_back(step);
    if (IsColumnBlock(f)) columnBlocks_.push_back(f);
  }
  readStepsStale_ = false;
}

}  // namespace ondo::indexlib
