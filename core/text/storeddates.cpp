#include "core/text/storeddates.h"

#include <QString>
#include <charconv>
#include <cmath>

namespace ondo {
namespace {

const char kDateFormat[] = "M/d/yyyy";
const char kTimeFormat[] = "h:mm:ss AP";

const char* const kTimeFormats[] = {"h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm", "H:mm:ss.zzz"};

QString Trimmed(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).simplified();
}

std::optional<QTime> ParseTime(const QString& text) {
  for (const char* format : kTimeFormats) {
    QTime time = QTime::fromString(text, QString::fromLatin1(format));
    if (time.isValid()) return time;
  }
  return std::nullopt;
}

std::optional<QDate> ParseDate(const QString& text) {
  QDate date = QDate::fromString(text, QString::fromLatin1(kDateFormat));
  if (!date.isValid()) date = QDate::fromString(text, Qt::ISODate);
  if (date.isValid()) return date;
  return std::nullopt;
}

}  // namespace

std::string FormatStoredDate(const QDate& date) {
  return date.toString(QString::fromLatin1(kDateFormat)).toStdString();
}

std::string FormatStoredTime(const QTime& time) {
  return time.toString(QString::fromLatin1(kTimeFormat)).toStdString();
}

std::string FormatStoredDateTime(const QDateTime& dateTime) {
  return FormatStoredDate(dateTime.date()) + " " + FormatStoredTime(dateTime.time());
}

std::string FormatStoredFloat(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::optional<QDate> ParseStoredDate(std::string_view text) { return ParseDate(Trimmed(text)); }

std::optional<QTime> ParseStoredTime(std::string_view text) { return ParseTime(Trimmed(text)); }

std::optional<QDateTime> ParseStoredDateTime(std::string_view text) {
  QString s = Trimmed(text);
  QDateTime iso = QDateTime::fromString(s, Qt::ISODate);
  if (iso.isValid()) return iso;
  qsizetype blank = s.indexOf(QLatin1Char(' '));
  std::optional<QDate> date = ParseDate(blank < 0 ? s : s.left(blank));
  if (!date) return std::nullopt;
  if (blank < 0) return QDateTime(*date, QTime(0, 0));
  std::optional<QTime> time = ParseTime(s.mid(blank + 1));
  if (!time) return std::nullopt;
  return QDateTime(*date, *time);
}

std::optional<double> ParseStoredFloat(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace ondo
