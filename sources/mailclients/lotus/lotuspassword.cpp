#include "sources/mailclients/lotus/lotuspassword.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "scanning/varconduit.h"

namespace ondo {

namespace {

namespace notes = platform::notes;

std::mutex g_promptLock;
TLotusPasswordPrompt g_prompt;
std::atomic<bool> g_accepted{false};
std::atomic<bool> g_waiting{false};
std::mutex g_appliedLock;
std::vector<std::uint64_t> g_applied;

// Hands over with check and releases at once: whether Notes accepts it. An
// error counts as refused.
bool Accepted(const std::string& password) {
  if (password.empty()) return false;
  try {
    const std::uint64_t token = notes::NotesApi().HandOverPassword(password, true);
    if (token == 0) return false;
    notes::NotesApi().ReleasePassword(token);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

void SetLotusPasswordPrompt(TLotusPasswordPrompt prompt) {
  std::lock_guard<std::mutex> hold(g_promptLock);
  g_prompt = std::move(prompt);
}

std::string StoredLotusPassword() {
  IScannerVarConduit conduit = GetScannerVarConduit(true);
  return conduit ? conduit->GetLotusPassword() : std::string();
}

bool ShowLotusPasswordPrompt() {
  TLotusPasswordPrompt prompt;
  {
    std::lock_guard<std::mutex> hold(g_promptLock);
    prompt = g_prompt;
  }
  return prompt && prompt();
}

bool EnsureLotusPassword() {
  if (Accepted(StoredLotusPassword())) return true;
  (void)ShowLotusPasswordPrompt();
  return Accepted(StoredLotusPassword());
}

void PromptLotusPasswordForScan() {
  const bool accepted = EnsureLotusPassword();
  if (IScannerVarConduit conduit = GetScannerVarConduit(true))
    conduit->QueueScannerThreadEvent(TScannerThreadEvent([accepted] { ResumeLotusScans(accepted); }));
}

void ResumeLotusScans(bool accepted) {
  g_accepted = accepted;
  g_waiting = false;
}

bool LotusPasswordAccepted() { return g_accepted; }
bool WaitingForLotusPassword() { return g_waiting; }
void SetWaitingForLotusPassword(bool waiting) { g_waiting = waiting; }

void ApplyStoredLotusPassword() {
  const std::string password = StoredLotusPassword();
  if (password.empty()) return;
  try {
    const std::uint64_t token = notes::NotesApi().HandOverPassword(password, true);
    if (token == 0) return;
    std::lock_guard<std::mutex> hold(g_appliedLock);
    g_applied.push_back(token);
  } catch (...) {
  }
}

void ReleaseLotusPassword() {
  std::vector<std::uint64_t> tokens;
  {
    std::lock_guard<std::mutex> hold(g_appliedLock);
    tokens.swap(g_applied);
  }
  for (const std::uint64_t token : tokens) notes::NotesApi().ReleasePassword(token);
}

bool OpenDatabaseWithPassword(notes::INotesDatabase& database, const std::string& password, const std::string& server,
                              const std::string& path) {
  if (password.empty()) return false;
  std::uint64_t token = 0;
  try {
    token = notes::NotesApi().HandOverPassword(password, true);
  } catch (...) {
    return false;
  }
  if (token == 0) return false;
  try {
    database.Close();
    database.Open(server, path);
  } catch (...) {
    notes::NotesApi().ReleasePassword(token);
    throw;
  }
  notes::NotesApi().ReleasePassword(token);
  return true;
}

bool OpenDatabaseWithStoredPassword(notes::INotesDatabase& database, const std::string& server,
                                    const std::string& path) {
  return OpenDatabaseWithPassword(database, StoredLotusPassword(), server, path);
}

}  // namespace ondo
