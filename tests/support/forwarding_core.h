#pragma once
// An index core that passes every call to a real one: the base of the tests'
// cores that change one or two answers (override those) and leave the rest to
// the library. Holds a reference on the real core for its lifetime.
#include <utility>

#include "indexlib/ondolib.h"

namespace ondo::test {

class ForwardingCore : public platform::ComObject<IOndo> {
 public:
  explicit ForwardingCore(platform::ComPtr<IOndo> real) : real_(std::move(real)) {}

  platform::HRESULT CommitStep(bool* done) override { return real_->CommitStep(done); }
  platform::HRESULT WorkStep(bool* idle) override { return real_->WorkStep(idle); }
  platform::HRESULT CreateDatabase(int32_t id, std::string_view caption, std::string_view name, int32_t reserved,
                                   std::string_view folder, std::string_view legacyName,
                                   IOndoDatabase** database) override {
    return real_->CreateDatabase(id, caption, name, reserved, folder, legacyName, database);
  }
  platform::HRESULT Command(std::string_view command, std::string_view argument) override {
    return real_->Command(command, argument);
  }
  platform::HRESULT MayWork(double localDateTime, bool* may) override { return real_->MayWork(localDateTime, may); }
  platform::HRESULT ReportActivity(bool libraryBusy, bool appActiveOrPolite, int32_t reserved) override {
    return real_->ReportActivity(libraryBusy, appActiveOrPolite, reserved);
  }
  platform::HRESULT SetEventListener(IOndoEventListener* listener) override {
    return real_->SetEventListener(listener);
  }
  platform::HRESULT UserInterfaceStarted() override { return real_->UserInterfaceStarted(); }
  platform::HRESULT CreateItemNum(IOndoItemNum** itemNum) override { return real_->CreateItemNum(itemNum); }
  platform::HRESULT SetUIAccess(bool lock) override { return real_->SetUIAccess(lock); }

 protected:
  IOndo& Real() const { return *real_; }

 private:
  platform::ComPtr<IOndo> real_;
};

}  // namespace ondo::test
