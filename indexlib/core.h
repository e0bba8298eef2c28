#pragma once
// The core object: the databases of this core by id, the item-number
// objects, the commit slice and the access lock.
#include <map>

#include "indexlib/corestate.h"
#include "indexlib/database.h"
#include "indexlib/ondolib.h"

namespace ondo::indexlib {

class Core : public platform::ComObject<IOndo> {
 public:
  Core();
  ~Core() override;

  HRESULT CommitStep(bool* done) override;
  HRESULT WorkStep(bool* idle) override;
  HRESULT CreateDatabase(int32_t id, std::string_view caption, std::string_view name, int32_t reserved,
                         std::string_view folder, std::string_view legacyName, IOndoDatabase** database) override;
  HRESULT Command(std::string_view command, std::string_view argument) override;
  HRESULT MayWork(double localDateTime, bool* may) override;
  HRESULT ReportActivity(bool libraryBusy, bool appActiveOrPolite, int32_t reserved) override;
  HRESULT SetEventListener(IOndoEventListener* listener) override;
  HRESULT UserInterfaceStarted() override;
  HRESULT CreateItemNum(IOndoItemNum** itemNum) override;
  HRESULT SetUIAccess(bool lock) override;

 private:
  CoreStatePtr state_;
  std::map<int32_t, platform::ComPtr<Database>> databases_;
  bool sliceAsked_ = false;  // a commit answered not done: work it left is due
};

}  // namespace ondo::indexlib
