/*
 * Turns reported item counts into one percentage by moving it forward a share of what is left.
 * SetPosition keeps each position between the last one and the total, takes the difference as the
 * step and passes the result to SetPercent. The mode flags choose both the counters and the step
 * size, so a mode has to be set before its total.
 */
#include "scanning/scanprogress.h"

#include <algorithm>

namespace ondo {

void TScanProgress::Reset() {
  openEnded_ = false;
  building_ = false;
  merging_ = false;
  percent_.store(0);
  lastPosition_ = 0;
}

void TScanProgress::SetTotal(std::uint64_t value) {
  if (BuildOrMerge()) {
    buildTotal_ = static_cast<std::uint32_t>(value);
  } else {
    total_ = value;
  }
}

void TScanProgress::SetOpenEnded(bool flag) {
  openEnded_ = flag;
  lastPosition_ = 0;
}

void TScanProgress::SetBuilding(bool flag) {
  if (building_ == flag) return;
  building_ = flag;
  buildPosition_ = 0;
}

void TScanProgress::SetMerging(bool flag) {
  if (merging_ == flag) return;
  merging_ = flag;
  buildPosition_ = 0;
}

void TScanProgress::SetPercent(double value) { percent_.store(std::clamp(value, 0.0, 100.0)); }

void TScanProgress::SetPosition(std::uint64_t value) {
  double remaining = 0;
  double delta = 0;
  if (BuildOrMerge()) {
    const std::uint64_t p = std::max<std::uint64_t>(std::min<std::uint64_t>(value, buildTotal_), buildPosition_);
    remaining = static_cast<double>(buildTotal_) - buildPosition_;
    delta = static_cast<double>(p - buildPosition_);
    buildPosition_ = static_cast<std::uint32_t>(p);
  } else {
    remaining = total_ >= lastPosition_ ? static_cast<double>(total_ - lastPosition_) : 0;
    std::uint64_t p = value;
    if (!openEnded_) p = std::min(p, total_);
    p = std::max(p, lastPosition_);
    delta = static_cast<double>(p - lastPosition_);
    lastPosition_ = p;
  }
  if (delta == 0) return;
  double percent = percent_.load();
  const double rest = 100 - percent;
  if (BuildOrMerge()) {
    if (remaining > 0) {
      if (rest > 10) {
        percent += delta / buildTotal_ * (building_ ? 0.05 : 0.25);
      } else {
        percent += delta / remaining * (building_ ? rest / 100 : rest / 20);
      }
    }
  } else if (openEnded_) {
    percent += delta * rest / 2000000;
  } else if (remaining > 0) {
    // With more than 10 points left the step aims 5 short of 100: from 0 with a total of 200,
    // position 50 gives 50 / 200 * 95 = 23.75, and position 200 then gives 95. Nearer the end a
    // step takes at most half of the rest.
    percent += rest > 10 ? delta / remaining * (rest - 5) : delta / remaining * rest / 2;
  }
  SetPercent(percent);
}

}  // namespace ondo
