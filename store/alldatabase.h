#pragma once
// The All database (id 100, caption "All", name "all"): every file, e-mail,
// attachment, contact and conversation, with its fixed list of 83 fields, one
// composite field (14 = "refwd" + "subj", keyed by "subj"), its preview
// dispatch by kind and the extra file its reset removes. Also the source
// kinds 1 to 13 with their names, the source-id computation and the kind
// tests.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "store/folderdatabase.h"

namespace ondo {

inline constexpr int32_t kAllDatabaseIdValue = 100;
inline constexpr int32_t kAllFieldCount = 83;

struct TAllFieldDef {
  const char* name;
  int32_t dataType;
  int32_t fieldClass;
  bool fullText, column, big;
  int32_t limit;
};
extern const std::array<TAllFieldDef, kAllFieldCount> kAllFields;

// Display and key names of the source kinds, index = kind - 1.
extern const std::array<const char*, 13> kSourceKindNames;
extern const std::array<const char*, 13> kSourceKindKeys;

// The writers of the preview pages the All database dispatches to (the e-mail,
// contact and messenger pages); empty ones write nothing.
struct AllPreviewWriters {
  std::function<void(int32_t item)> email;
  std::function<void(int32_t item)> contact;
  std::function<void(int32_t item)> im;
};
void SetAllPreviewWriters(AllPreviewWriters writers);
AllPreviewWriters CurrentAllPreviewWriters();

class TAllDatabase : public TFolderDatabase {
 public:
  TAllDatabase(int32_t id, const std::string& caption, const std::string& name, const std::string& folder);
  std::string GetPreviewHtml(int32_t item, const std::string& kind) override;
  void OnReset() override;
};

// The xor of the three texts' CRC-32 values; 1 (with "ERROR: Source ID = 0"
// in the e-mail scan log) when that is 0.
uint32_t ComputeSourceId(const std::string& a, const std::string& b, const std::string& c);
// Where ComputeSourceId's error line goes (the e-mail scan log at level 1);
// until set, the usage log.
void SetEmailScanLogWriter(std::function<void(int level, const std::string& line)> writer);
// A line for the e-mail scan log through that writer; never raises.
void WriteEmailScanLine(int level, const std::string& line);

bool IsEmailScannerKind(int32_t kind);
bool IsContactScannerKind(int32_t kind);
bool IsOutlookScannerKind(int32_t kind);

}  // namespace ondo
