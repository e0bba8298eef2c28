#pragma once
// The program's own memory use as the system counts it: the working set
// (resident memory, VmRSS of /proc/self/status) and the private bytes (the
// private pages of /proc/self/smaps_rollup).
#include <cstdint>
#include <string>

namespace ondo {

// The counter path for the program's own process when its name ends with
// `instanceSuffix` (compared without regard to case) and `object` has the
// counter ("Process" with "Working Set" or "Private Bytes"):
// "\Process(<name>)\<counter>"; empty otherwise.
std::string FindCounterPath(const std::string& object, const std::string& counter,
                            const std::string& instanceSuffix, const std::string& processName = "");

// Bytes; 0 on any failure or when the process is not the program's.
std::uint64_t ProcessWorkingSet();
std::uint64_t ProcessPrivateBytes();

// The readings themselves, from files in the form of /proc/self/status and
// /proc/self/smaps_rollup; 0 when the file or the fields are missing.
std::uint64_t ReadWorkingSetBytes(const std::string& statusPath = "/proc/self/status");
std::uint64_t ReadPrivateBytes(const std::string& smapsRollupPath = "/proc/self/smaps_rollup");

}  // namespace ondo
