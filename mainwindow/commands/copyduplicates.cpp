/*
 * Finds out whether an e-mail already lies in a folder, by a coarse filter followed by an exact
 * comparison. AlreadyInFolder walks through the filter's matches until one passes or the finder
 * runs out. It and AlreadyInFolderFilter both ask SubjectLeftOut, so the loop compares subjects
 * exactly when the filter could not.
 */
#include "mainwindow/commands/copyduplicates.h"

#include <QLocale>

namespace ondo {
namespace {

// TDateTime counts in days, so a minute is 1/1440.
constexpr TDateTime kOneMinute = 1.0 / 1440;

// In a quoted filter string a doubled apostrophe stands for one: Bob's becomes Bob''s, and the
// string does not end early.
std::string DoubledApostrophes(const std::string& text) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

bool SubjectLeftOut(const std::string& subject) {
  return subject.empty() || subject.front() == '\'' || subject.back() == '\'';
}

}  // namespace

bool LocaleShowsAmPm() {
  const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
  return format.contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

std::string OutlookFilterDate(TDateTime value, bool amPm) {
  if (amPm) return FormatDateTime("ddddd h:nn AMPM", value);
  DateTimeParts parts;
  const std::string text = FormatDateTime("ddddd h:nn ", value);
  return DecodeDateTime(value, parts) && parts.hour > 12 ? text + "PM" : text;
}

std::string AlreadyInFolderFilter(const TOutlookItemFacts& item, bool amPm) {
  const auto date = [amPm](TDateTime value) { return "\"" + OutlookFilterDate(value, amPm) + "\""; };
  const std::string times = "[LastModificationTime] >= " + date(item.modified) +
                            "  AND [LastModificationTime] <= " + date(item.modified + kOneMinute) +
                            "  AND [CreationTime] >= " + date(item.created) +
                            "  AND [CreationTime] <= " + date(item.created + kOneMinute) + " ";
  if (SubjectLeftOut(item.subject)) return times;
  return "[subject] = '" + DoubledApostrophes(item.subject) + "'  AND " + times;
}

bool AlreadyInFolder(const TOutlookItemFacts& item, IOutlookItemFinder& folder, bool amPm) {
  const bool bySubject = !SubjectLeftOut(item.subject);
  for (auto found = folder.FindFirst(AlreadyInFolderFilter(item, amPm)); found; found = folder.FindNext()) {
    // A miss goes on to the next match, since several mails can fall within the same minute.
    if (!found->mailItem || found->modified != item.modified || found->created != item.created) continue;
    if (bySubject || found->subject == item.subject) return true;
  }
  return false;
}

}  // namespace ondo
