#pragma once
// TScanProgress: the one percentage a scanner shows. The counts a source
// reports (items to scan, items done) and the database's build and merge
// progress are smoothed into a value that only moves forward and nears 100
// slowly, so the bar never jumps back nor reaches 100 before the scan ends.
//
// Modes: ordinary (a known total), open-ended (no total: each item adds a
// tiny share of what remains), build and merge (on while the database builds
// or merges; the ordinary counters are then left alone).
//
// Written on the scanner thread; the progress bar reads the percentage from
// the user-interface thread without a lock, hence the atomic.
#include <atomic>
#include <cstdint>

namespace ondo {

class TScanProgress {
 public:
  TScanProgress() = default;

  // Open-ended, building and merging off, percentage and last position 0;
  // the totals and the build position stay.
  void Reset();

  std::uint64_t GetTotal() const { return total_; }
  // In build or merge mode the build total (totals of the database fit 32
  // bits), else the total.
  void SetTotal(std::uint64_t value);

  bool IsOpenEnded() const { return openEnded_; }
  void SetOpenEnded(bool flag);
  bool IsBuilding() const { return building_; }
  bool IsMerging() const { return merging_; }
  // On a change the flag is stored and the build position goes back to 0.
  void SetBuilding(bool flag);
  void SetMerging(bool flag);

  double GetPercent() const { return percent_.load(); }
  // Clamped to 0..100.
  void SetPercent(double value);

  // One smoothing step to position `value`; a position behind the last one
  // changes nothing.
  void SetPosition(std::uint64_t value);

  // Whether the progress bar may show this progress (and it is saved at
  // shutdown).
  bool Shown() const { return shown_; }
  void SetShown(bool flag) { shown_ = flag; }

  std::uint64_t LastPosition() const { return lastPosition_; }
  std::uint32_t BuildTotal() const { return buildTotal_; }
  std::uint32_t BuildPosition() const { return buildPosition_; }

 private:
  bool BuildOrMerge() const { return building_ || merging_; }

  std::uint64_t total_ = 0;
  std::uint64_t lastPosition_ = 0;
  std::uint32_t buildTotal_ = 0;
  std::uint32_t buildPosition_ = 0;
  std::atomic<double> percent_{0};
  bool openEnded_ = false;
  bool building_ = false;
  bool merging_ = false;
  bool shown_ = false;
};

}  // namespace ondo
