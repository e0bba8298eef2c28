#include "scanning/mail/emailbodyextractor.h"

#include <map>
#include <mutex>

#include "core/text/strings.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/mail/emailbody.h"
#include "store/mail/emailpreview.h"
#include "store/mail/mimecodecs.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

std::mutex& TableMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, BodyExtractorFactory>& Factories() {
  static std::map<std::string, BodyExtractorFactory> factories;
  return factories;
}

std::map<std::string, EmailFileWriter>& FileWriters() {
  static std::map<std::string, EmailFileWriter> writers;
  return writers;
}

template <typename T>
void SetEntry(std::map<std::string, T>& table, const std::string& name, T entry) {
  std::lock_guard lock(TableMutex());
  if (entry)
    table[name] = std::move(entry);
  else
    table.erase(name);
}

template <typename T>
T GetEntry(std::map<std::string, T>& table, const std::string& name) {
  std::lock_guard lock(TableMutex());
  auto it = table.find(name);
  return it == table.end() ? T() : it->second;
}

}  // namespace

bool TEmailBodyExtractor::Step() {
  switch (State()) {
    case kStart: Start(); break;
    case kLocate: Locate(); break;
    case kFound:
      found_ = true;
      Finish();
      break;
    case kDone: finished_ = true; break;
    default: break;
  }
  return finished_;
}

void TEmailBodyExtractor::Finish() {
  SetState(kDone);
  // A client knows whether the body is HTML once it has read it.
  const std::string text = GetBodyText();
  bodyHtml_ = EmailBodyToHtml(text, IsBodyHtml());
  finished_ = true;
}

void SetBodyExtractorFactory(const std::string& clientName, BodyExtractorFactory factory) {
  SetEntry(Factories(), clientName, std::move(factory));
}

std::unique_ptr<TEmailBodyExtractor> CreateBodyExtractor(std::int32_t row, const std::string& clientName) {
  BodyExtractorFactory factory = GetEntry(Factories(), clientName);
  return factory ? factory(row) : nullptr;
}

void GetEmailBodyHtml(std::int32_t row, bool withHeader, std::string& html) {
  const bool stored = GetScannerVarConduit(false)->GetStoreEmailBodies();
  std::string client;
  html.clear();
  {
    TDBAccessGuard guard;
    TDatabase* all = FindDatabase(kAllDatabaseIdValue);
    if (all) {
      client = all->GetFieldText(8, row);
      if (stored) html = all->GetFieldText(6, row);
    }
  }
  if (!stored) {
    if (std::unique_ptr<TEmailBodyExtractor> extractor = CreateBodyExtractor(row, client)) {
      extractor->RunToEnd();
      html = extractor->BodyHtml();
    }
  }
  if (!withHeader) return;
  const std::string block = BuildEmailHeaderBlock(row, true);
  if (html.empty())
    html = "<html><body>" + block + "</body></html>";
  else if (!InsertAfterBodyTag(block, html))
    html = block + html;
}

void SetEmailFileWriter(const std::string& upperClientName, EmailFileWriter writer) {
  SetEntry(FileWriters(), upperClientName, std::move(writer));
}

void GetEmailFileForRow(std::int32_t tabIndex, std::int32_t row, std::string& path) {
  path.clear();
  std::string client;
  std::string subject;
  {
    TDBAccessGuard guard;
    const TabInfoPtr tab = TabInfoAt(0, tabIndex);
    TDatabase* database = tab ? FindDatabase(tab->DatabaseId) : nullptr;
    if (!database) return;
    client = database->GetFieldText(8, row);
    subject = database->GetFieldText(14, row);
  }
  for (char& c : client) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  EmailFileWriter writer = GetEntry(FileWriters(), client);
  if (!writer) return;
  path = writer(row, SafeMailFileName(UnderscoreInvalidFileChars(subject)));
}

}  // namespace ondo
