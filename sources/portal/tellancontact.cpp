#include "sources/portal/tellancontact.h"

#include <cstdio>
#include <map>

#include "core/text/crc32.h"

namespace ondo {

namespace {

using TPart = std::string TTellanContact::*;
using TField = std::string TContactFields::*;

const std::map<std::string, TPart>& Parts() {
  static const std::map<std::string, TPart> parts = {
      {"fn", &TTellanContact::first},       {"mn", &TTellanContact::middle},      {"ln", &TTellanContact::last},
      {"wa", &TTellanContact::workStreet},  {"wc", &TTellanContact::workCity},    {"ws", &TTellanContact::workState},
      {"wz", &TTellanContact::workZip},     {"wn", &TTellanContact::workCountry}, {"ha", &TTellanContact::homeStreet},
      {"hc", &TTellanContact::homeCity},    {"hs", &TTellanContact::homeState},   {"hz", &TTellanContact::homeZip},
      {"hn", &TTellanContact::homeCountry}, {"bi", &TTellanContact::birthday},    {"an", &TTellanContact::anniversary},
      {"mt", &TTellanContact::modified}};
  return parts;
}

const std::map<std::string, TField>& Fields() {
  static const std::map<std::string, TField> fields = {
      {"id", &TContactFields::Eid1},        {"nn", &TContactFields::Nickname},  {"co", &TContactFields::Company},
      {"ti", &TContactFields::JobTitle},    {"e0", &TContactFields::Email},     {"e1", &TContactFields::Email2},
      {"e2", &TContactFields::Email3},      {"yi", &TContactFields::IMAddress}, {"hp", &TContactFields::HomePhone},
      {"wp", &TContactFields::WorkPhone},   {"mo", &TContactFields::MobilePhone}, {"fa", &TContactFields::WorkFax},
      {"wu", &TContactFields::WebPage},     {"pu", &TContactFields::PersonalWebPage},
      {"ca", &TContactFields::Categories},  {"cm", &TContactFields::Notes}};
  return fields;
}

// The parts joined by `separator`, leaving out empty ones.
std::string Joined(std::initializer_list<const std::string*> parts, const char* separator) {
  std::string out;
  for (const std::string* part : parts) {
    if (part->empty()) continue;
    if (!out.empty()) out += separator;
    out += *part;
  }
  return out;
}

std::string Address(const std::string& street, const std::string& city, const std::string& state,
                    const std::string& zip, const std::string& country) {
  std::string line = city;
  if (!state.empty()) line += (line.empty() ? "" : ", ") + state;
  if (!zip.empty()) line += (line.empty() ? "" : " ") + zip;
  return Joined({&street, &line, &country}, "\r\n");
}

}  // namespace

TDateTime ParsePortalDate(const std::string& text) {
  int month = 0;
  int day = 0;
  int year = 0;
  char slash1 = 0;
  char slash2 = 0;
  char rest = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c%d%c", &month, &slash1, &day, &slash2, &year, &rest) != 5 || slash1 != '/' ||
      slash2 != '/') {
    return 0;
  }
  TDateTime value = 0;
  return EncodeDateTime(year, month, day, 0, 0, 0, 0, value) ? value : 0;
}

void TTellanContact::SetAttribute(const std::string& name, const std::string& value) {
  if (name.size() == 1) {
    if (value != "1") return;
    if (name == "a") change = TContactChange::Added;
    if (name == "e") change = TContactChange::Edited;
    if (name == "d") change = TContactChange::Deleted;
    return;
  }
  if (name.size() != 2) return;
  if (const auto part = Parts().find(name); part != Parts().end()) {
    this->*(part->second) = value;
  } else if (const auto field = Fields().find(name); field != Fields().end()) {
    this->*(field->second) = value;
  } else if (name[0] == 'c' && name[1] >= '1' && name[1] <= '4') {
    custom[name[1] - '1'] = value;
  }
}

void TTellanContact::DeriveFields() {
  Uid = StringCrc32(Eid1 + " " + modified);
  FileAs = Joined({&first, &middle, &last}, " ");
  if (FileAs.empty()) {
    for (const std::string* fallback : {&Company, &Nickname, &Email, &IMAddress}) {
      if (!fallback->empty()) {
        FileAs = *fallback;
        break;
      }
    }
  }
  if (!first.empty()) {
    FullName = (!last.empty() || !middle.empty()) ? first + " " + (last.empty() ? middle : last) : first;
  } else {
    FullName = Joined({&last, &middle}, " ");
  }
  BusinessAddress = Address(workStreet, workCity, workState, workZip, workCountry);
  HomeAddress = Address(homeStreet, homeCity, homeState, homeZip, homeCountry);
  Birthday = ParsePortalDate(birthday);
  Anniversary = ParsePortalDate(anniversary);
  for (const std::string& line : custom) {
    if (!line.empty()) Notes += (Notes.empty() ? "" : "\r\n") + line;
  }
}

void TTellanContact::Clear() {
  TContact::Clear();
  ClientName = kTellanClient;
  SourceId = 0;
  change = TContactChange::None;
  for (std::string* part : {&first, &middle, &last, &workStreet, &workCity, &workState, &workZip, &workCountry,
                            &homeStreet, &homeCity, &homeState, &homeZip, &homeCountry, &birthday, &anniversary,
                            &modified, &custom[0], &custom[1], &custom[2], &custom[3]}) {
    part->clear();
  }
}

}  // namespace ondo
