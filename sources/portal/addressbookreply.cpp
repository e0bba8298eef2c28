#include "sources/portal/addressbookreply.h"

#include <QXmlStreamReader>

#include "core/text/asciitext.h"

namespace ondo {

namespace {

std::int64_t Number(const std::string& text) {
  if (text.empty()) return 0;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || value > (INT64_MAX - 9) / 10) return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

TXmlAttributes AttributesOf(const QXmlStreamReader& reader) {
  TXmlAttributes list;
  for (const QXmlStreamAttribute& attribute : reader.attributes()) {
    list.emplace_back(attribute.name().toString().toStdString(), attribute.value().toString().toStdString());
  }
  return list;
}

std::string Attribute(const QXmlStreamReader& reader, const char* name) {
  return reader.attributes().value(QLatin1String(name)).toString().toStdString();
}

}  // namespace

bool TAddressBookReply::GoodFor(const std::string& id) const {
  return parsed && hasRoot && (status == "OK" || status == "NO-CHANGE") && EqualsNoCase(key, id);
}

std::int64_t TAddressBookReply::Count() const { return Number(countText); }
std::int64_t TAddressBookReply::Stamp() const { return Number(stampText); }

TAddressBookReply ParseAddressBookReply(const std::string& xml) {
  TAddressBookReply reply;
  if (xml.size() > kMaxAddressBookReplyBytes) {
    reply.error = "reply too large";
    return reply;
  }
  QXmlStreamReader reader(QByteArray::fromRawData(xml.data(), static_cast<qsizetype>(xml.size())));
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        reply.error = "document type declarations are not read";
        return reply;
      case QXmlStreamReader::StartElement: {
        const QStringView name = reader.name();
        if (name == QLatin1String("ab") && !reply.hasRoot) {
          reply.hasRoot = true;
          reply.status = Attribute(reader, "rs");
          reply.key = Attribute(reader, "k");
          reply.countText = Attribute(reader, "cc");
          reply.stampText = Attribute(reader, "lm");
        } else if (name == QLatin1String("ct")) {
          reply.contacts.push_back(AttributesOf(reader));
        } else if (name == QLatin1String("cl")) {
          reply.categories.push_back({Attribute(reader, "cz"), Attribute(reader, "cc")});
        }
        break;
      }
      default:
        break;
    }
  }
  if (reader.hasError()) {
    reply.error = reader.errorString().toStdString();
    reply.contacts.clear();
    return reply;
  }
  reply.parsed = true;
  return reply;
}

}  // namespace ondo
