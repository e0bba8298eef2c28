#include "store/tabs/tabdata.h"

#include <QThread>
#include <QTimer>

namespace ondo {
namespace {

TabDataStarter& Starter() {
  static TabDataStarter starter;
  return starter;
}

}  // namespace

TTabData::TTabData(int32_t tabId, int32_t databaseId, bool disableScanner, std::string dataFile)
    : TTabRowData(tabId, databaseId), DataFile(std::move(dataFile)), DisableScanner(disableScanner) {}

TTabData::~TTabData() {
  {
    std::lock_guard guard(Lock);
    Source.reset();
    Clear();
  }
  for (std::unique_ptr<QTimer>& timer : ScanTimers) {
    if (timer && timer->thread() != QThread::currentThread()) timer.release()->deleteLater();
  }
}

void SetTabDataStarter(TabDataStarter starter) { Starter() = std::move(starter); }

TabDataPtr CreateTabData(int32_t tabId, int32_t databaseId, bool disableScanner, std::string dataFile) {
  auto data = std::make_shared<TTabData>(tabId, databaseId, disableScanner, std::move(dataFile));
  if (Starter()) Starter()(data);
  return data;
}

std::string TTabRowData::GetFieldText(int32_t field) {
  if (field >= 0 && static_cast<size_t>(field) == RowValues.size()) {
    std::string all;
    for (const std::string& value : RowValues) {
      if (value.empty()) continue;
      if (!all.empty()) all += ' ';
      all += value;
    }
    return all;
  }
  if (field < 0 || static_cast<size_t>(field) >= RowValues.size()) return {};
  return RowValues[static_cast<size_t>(field)];
}

void TTabRowData::Clear() {
  for (std::string& value : RowValues) value.clear();
}

}  // namespace ondo
