#pragma once
// The field definitions of a database and what follows from them: which
// fields are stored, indexed, capped, composed, and how they sort.
#include <cstdint>
#include <string>
#include <vector>

namespace ondo::indexlib {

// Data types of DefineField.
enum FieldType : int32_t {
  kTypeFullTextOnly = 0,
  kTypeText = 1,
  kTypeDate = 2,
  kTypeNumber = 3,
  kTypePercent = 4,
  kTypeMultiPointNumber = 5,
  kTypeId = 6,
};

// The field class of the column block, which holds the words of every
// column field.
inline constexpr int32_t kClassColumnBlock = 3;

struct FieldDef {
  bool defined = false;
  std::string name;
  int32_t type = kTypeText;
  int32_t fieldClass = 0;
  bool fullText = false;
  bool column = false;
  bool big = false;
  int32_t limit = -1;
  // A composite field reads as its parts joined and sorts by its key.
  bool composite = false;
  int32_t keyField = -1;
  std::vector<int32_t> parts;
};

class Schema {
 public:
  int32_t Count() const { return static_cast<int32_t>(fields_.size()); }
  bool Has(int32_t field) const { return field >= 0 && field < Count(); }
  const FieldDef& Field(int32_t field) const { return fields_[static_cast<size_t>(field)]; }

  void SetCount(int32_t count) {
    fields_.resize(static_cast<size_t>(count));
    readStepsStale_ = true;
  }
  // False for a position outside the field count.
  bool Define(int32_t position, FieldDef def);
  bool DefineComposite(int32_t field, int32_t keyField, std::vector<int32_t> parts);

  // Kept in the items table (composite and big fields are not).
  bool IsStoredInRow(int32_t field) const { return Has(field) && !Field(field).composite && !Field(field).big; }
  // Its words are in the full-text index.
  bool IsIndexed(int32_t field) const {
    if (!Has(field)) return false;
    const FieldDef& def = Field(field);
    return def.defined && !def.composite && (def.fullText || def.column);
  }
  bool IsColumnBlock(int32_t field) const { return IsIndexed(field) && Field(field).fieldClass == kClassColumnBlock; }
  // Can be looked up by value with an index of the items table.
  bool IsLookup(int32_t field) const { return IsStoredInRow(field); }
  // Sorts by its numeric value.
  bool SortsNumerically(int32_t field) const;
  // The field whose values a sort by `field` uses.
  int32_t SortField(int32_t field) const;
  // The field that AddText with field -1 fills: the first big indexed
  // field, else the first indexed one; -1 when there is none.
  int32_t DefaultTextField() const;

  // One text that changes whenever anything that shapes the stored data
  // changes.
  std::string Signature() const { return Signature(FormatName()); }
  // The same for a file of the layout `format` (a format name below).
  std::string Signature(const char* format) const;
  // The layout this library writes, and the one before it, which it
  // upgrades on open.
  static const char* FormatName();
  static const char* PreviousFormatName();

  // What adding an item reads of one field, worked out once per set of
  // definitions: every field but the composite ones, in field order.
  struct ReadStep {
    int32_t field = 0;
    bool stored = false;     // IsStoredInRow
    bool indexed = false;    // IsIndexed
    bool big = false;
    int32_t limit = -1;
  };
  const std::vector<ReadStep>& ReadSteps() const;
  // The column-block fields (IsColumnBlock), in field order.
  const std::vector<int32_t>& ColumnBlocks() const;
  // The column fields whose words a search of a column block reads beside
  // the block's own words (indexed column fields other than the blocks), in
  // field order. Their words are indexed once, in their own columns.
  const std::vector<int32_t>& BlockParts() const;
  // The fields whose full-text columns a search scoped to `field` reads: a
  // composite field's indexed parts, a column block and its parts, or the
  // field itself when it is indexed; empty when it has no words.
  std::vector<int32_t> SearchedFields(int32_t field) const;

 private:
  void BuildReadSteps() const;

  std::vector<FieldDef> fields_;
  // Made again after any change of the definitions.
  mutable std::vector<ReadStep> readSteps_;
  mutable std::vector<int32_t> columnBlocks_;
  mutable std::vector<int32_t> blockParts_;
  mutable bool readStepsStale_ = true;
};

}  // namespace ondo::indexlib
