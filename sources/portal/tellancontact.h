#pragma once
// One contact of the portal's address book as an index item of the All
// database: the reply's attributes (addressbookreply.h) put into the contact
// fields, the change kind of a changes-only reply, and the fields derived
// from the parts (the unique id, "file as", the name, the two addresses,
// the two dates and the notes). Scanner thread.
#include <cstdint>
#include <string>

#include "store/pim/contact.h"

namespace ondo {

enum class TContactChange : std::uint8_t { None = 0, Added = 1, Edited = 2, Deleted = 3 };

inline constexpr const char* kTellanClient = "Tellan!";

class TTellanContact : public TContact {
 public:
  TTellanContact() { Clear(); }

  // "a", "d", "e" with "1" set the change kind; the two-letter names of the
  // reply fill their field or part; other names are ignored.
  void SetAttribute(const std::string& name, const std::string& value);
  // Fields 68, 31, 2, 44, 45, 42, 43 and 57 from the parts.
  void DeriveFields();
  void Clear() override;

  TContactChange change = TContactChange::None;
  std::string first, middle, last;
  std::string workStreet, workCity, workState, workZip, workCountry;
  std::string homeStreet, homeCity, homeState, homeZip, homeCountry;
  std::string birthday, anniversary;  // "m/d/yyyy" as sent
  std::string modified;
  std::string custom[4];
};

// A "m/d/yyyy" text as a date (0 when it does not name a real day).
TDateTime ParsePortalDate(const std::string& text);

}  // namespace ondo
