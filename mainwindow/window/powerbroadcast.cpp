#include "mainwindow/window/powerbroadcast.h"

#include <exception>
#include <functional>
#include <string>

#include "core/logs/usagelog.h"
#include "core/processstate.h"
#include "mainwindow/startup/mailclientlink.h"
#include "scanning/scanlog.h"
#include "scanning/scannerevents.h"
#include "scanning/varconduit.h"

namespace ondo {

namespace {

void PostOutlookEvent(const std::string& line, std::function<void()> work) {
  try {
    WriteStampedLogLine(line);
  } catch (const std::exception&) {
    // A usage log that cannot be written does not keep the event back.
  }
  LogEmailScan(line);
  GetScannerVarConduit(true)->QueueScannerThreadEvent(TScannerThreadEvent(std::move(work)));
}

}  // namespace

void WMPowerBroadcast(platform::PowerNotice notice) {
  switch (notice) {
    case platform::PowerNotice::Suspend:
      PostOutlookEvent("Posting OutlookRelease event", [] { MailClientLink().OutlookRelease(); });
      break;
    case platform::PowerNotice::Resume:
      PostOutlookEvent("Posting OutlookRestart event", [] { MailClientLink().OutlookRestart(); });
      break;
    case platform::PowerNotice::PowerSourceChange:
      GetScannerVarConduit(true)->SetOnBattery(OnBatteryPower());
      break;
  }
}

}  // namespace ondo
