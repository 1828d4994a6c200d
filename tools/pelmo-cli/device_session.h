// The connection of one device command: the application's backend and
// clock unless the caller gives others, the check that Pelmo does not run,
// and the main window's connection sequence onto the first mouse found.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "cli.h"
#include "device/clock.h"
#include "device/connect.h"
#include "device/hid_client.h"
#include "device/ic_trevi.h"
#include "mouse_image.h"

namespace pelmo::cli {

class DeviceSession {
 public:
  explicit DeviceSession(const DeviceEnv& env);

  HidBackend& Hid() { return hid_; }
  Clock& TheClock() { return clock_; }
  bool PelmoRunning() const;

  // Refuses while Pelmo runs, then finds the mice and connects to the first
  // one. kExitOk, or the exit code with the reason written to `err`.
  int Open(std::ostream& err);

  CHidClient& Client() { return client_; }
  CIcTrevi& Trevi() { return *trevi_; }
  const MouseSearch& Search() const { return search_; }
  bool Fallback() const { return search_.fallback; }
  uint16_t VendorId() const { return client_.GetDeviceVID(0); }
  uint16_t ProductId() const { return client_.GetDevicePID(0); }
  uint16_t Version() const { return client_.GetDeviceVer(0); }

  // The write of restore and import, by Apply's rule: reads the cells of
  // `scope`, writes those of `target` that differ, commits only when every
  // write went through, reads back and compares. kExitOk (with
  // report.outcome kNothingToWrite or kCommitted) or the exit code that says
  // what the mouse stores, the reason written to `err` with `label` naming
  // the file.
  int WriteCommitVerify(const MemoryImage& target, const ImageScope& scope, const std::string& label,
                        WriteReport& report, std::ostream& err);

 private:
  HidBackend& hid_;
  Clock& clock_;
  std::function<bool()> pelmoRunning_;
  bool errIsTerminal_;
  CHidClient client_;
  std::unique_ptr<CIcTrevi> trevi_;
  MouseSearch search_;
};

// "pelmo-cli: Pelmo is running ..." and kExitPelmoRunning.
int RefusePelmoRunning(std::ostream& err);

}  // namespace pelmo::cli
