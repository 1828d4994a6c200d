// pelmo-cli's device commands that change or save the mouse: backup,
// restore and profile switch. Each refuses while Pelmo runs, connects with
// the main window's sequence, and says in its exit code what the mouse
// stores afterwards.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "backup_file.h"
#include "cli.h"
#include "backend/hid_backend_select.h"
#include "device/trevi_reports.h"
#include "device_session.h"
#include "macros/file_access.h"
#include "mouse_image.h"
#include "pelmo_presence.h"
#include "progress.h"
#include "platform/text.h"

namespace pelmo::cli {

namespace fs = std::filesystem;

namespace {

// Pads to four uppercase hex digits after "0x": 0x46D prints as "0x046D".
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// Only the file name is shown, as UTF-8; if the UTF-16 conversion throws, the narrow name is
// converted through Utf16 instead.
std::string Label(const fs::path& path) {
  try {
    return Utf8(path.filename().u16string());
  } catch (...) {
    return Utf8(Utf16(path.filename().string()));
  }
}

// Turns a read-back mismatch address into words. Profiles count from 1: kProfileAreaBase + 2 *
// kProfileBlockSize + 5 gives "profile 3". Any address not matched before is taken as a macro
// block, counted from 0 from kMacroAreaBase.
std::string Where(int address) {
  if (address == kCellOptions) return "the options cell " + Hex4(static_cast<unsigned>(address));
  if (address == kCellActiveProfile) return "the active-profile cell " + Hex4(static_cast<unsigned>(address));
  if (address >= kProfileAreaBase && address < kProfileAreaBase + kProfileCount * kProfileBlockSize) {
    return "profile " + std::to_string((address - kProfileAreaBase) / kProfileBlockSize + 1) + " at " +
           Hex4(static_cast<unsigned>(address));
  }
  return "macro block " + std::to_string((address - kMacroAreaBase) / kMacroBlockSize) + " at " +
         Hex4(static_cast<unsigned>(address));
}

}  // namespace

// ---------------------------------------------------------------- session

DeviceSession::DeviceSession(const DeviceEnv& env)
    : hid_(env.hid ? *env.hid : ApplicationHidBackend()),
      clock_(env.clock ? *env.clock : DefaultClock()),
      pelmoRunning_(env.pelmoRunning ? env.pelmoRunning : std::function<bool()>(PelmoIsRunning)),
      errIsTerminal_(env.errIsTerminal ? env.errIsTerminal() : StandardErrorIsTerminal()),
      client_(hid_, clock_),
      trevi_(std::make_unique<CIcTrevi>(hid_, clock_)) {}

// The injected predicate, or PelmoIsRunning when the environment gave none.
bool DeviceSession::PelmoRunning() const { return pelmoRunning_(); }

// Returns before any HID access, so nothing reaches the mouse.
int RefusePelmoRunning(std::ostream& err) {
  err << "pelmo-cli: Pelmo is running and owns the mouse; quit Pelmo first (the mouse was not touched)\n";
  return kExitPelmoRunning;
}

// The presence check comes before any search, so no HID traffic starts while Pelmo holds the
// mouse. FindMice fills search_, whose fallback flag every later read and write of this session
// uses.
int DeviceSession::Open(std::ostream& err) {
  if (PelmoRunning()) return RefusePelmoRunning(err);
  search_ = FindMice(client_);
  if (!search_.found) {
    err << "pelmo-cli: no mouse found\n";
    return kExitNoMouse;
  }
  // Index 0, the first mouse found; VendorId and ProductId also ask index 0.
  const ConnectStep step = ConnectMouse(client_, *trevi_, 0, search_.fallback);
  if (step != ConnectStep::kConnected) {
    err << "pelmo-cli: connection to the mouse failed: " << ConnectStepText(step) << "\n";
    return kExitNoMouse;
  }
  return kExitOk;
}

// The read before the write matters: WriteMouseImage compares target with the shadow image that
// this read fills, for this scope.
int DeviceSession::WriteCommitVerify(const MemoryImage& target, const ImageScope& scope, const std::string& label,
                                     WriteReport& report, std::ostream& err) {
  CIcTrevi& trevi = Trevi();
  Clock& clock = TheClock();
  MemoryImage current{};
  // `current` is not used afterwards; the read is needed for the shadow cells it leaves in trevi.
  if (!ReadMouseImage(trevi, Fallback(), clock, current, scope)) {
    err << "pelmo-cli: reading the mouse failed; the mouse was not changed\n";
    return kExitMouseUnchanged;
  }
  FallbackProgress progress(clock, err, errIsTerminal_);
  report = WriteMouseImage(trevi, Fallback(), clock, target, scope, progress.Callbacks());
  // Called for every outcome, before any message below is written to err.
  progress.Finish();
  switch (report.outcome) {
    case WriteOutcome::kNothingToWrite:
      // No read-back; the caller tells this case from a commit by report.outcome.
      return kExitOk;
    case WriteOutcome::kWriteFailed:
      err << "pelmo-cli: writing to the mouse failed; nothing was committed: the mouse keeps what it "
             "stored before\n";
      return kExitMouseUnchanged;
    case WriteOutcome::kCommitUnconfirmed:
      err << "pelmo-cli: the mouse did not confirm the commit: it stores either what it held before or all "
             "of "
          << label << "; run the command again\n";
      return kExitCommitUnconfirmed;
    case WriteOutcome::kCommitted:
      break;
  }
  MemoryImage readBack{};
  // A second read after the commit, then a comparison over the writable cells of the scope only,
  // so the controller id and cells outside the scope never count as a difference.
  if (!ReadMouseImage(trevi, Fallback(), clock, readBack, scope)) {
    err << "pelmo-cli: the mouse committed " << label
        << " but reading it back failed: it stores the contents of " << label << ", not verified\n";
    return kExitNotVerified;
  }
  if (const int at = FirstDifference(readBack, target, scope); at >= 0) {
    err << "pelmo-cli: the mouse committed, but reads back other contents than " << label << " (first at "
        << Where(at) << ")\n";
    return kExitReadBackDiffers;
  }
  return kExitOk;
}

// ---------------------------------------------------------------- backup

int BackupDevice(const DeviceEnv& env, const fs::path& file, std::ostream& out, std::ostream& err) {
  // The session stays open for the whole command; every step below uses its connection.
  DeviceSession session(env);
  if (const int code = session.Open(err); code != kExitOk) return code;
  Backup backup;
  backup.vendorId = session.VendorId();
  backup.productId = session.ProductId();
  backup.deviceKind = static_cast<uint16_t>(session.Trevi().deviceKind());
  // Default scope, so every backup cell is read.
  if (!ReadMouseImage(session.Trevi(), session.Fallback(), session.TheClock(), backup.image)) {
    err << "pelmo-cli: reading the mouse failed; no file written\n";
    return kExitMouseUnchanged;
  }
  const std::vector<uint8_t> bytes = EncodeBackup(backup);
  // A backup that restore would refuse is no backup: say so now.
  Backup check;
  // Decoding the freshly encoded bytes applies the same checks restore will apply to the file.
  const BackupVerdict verdict = DecodeBackup(bytes, check);
  if (verdict.check != BackupCheck::kOk) {
    err << "pelmo-cli: the mouse holds what a backup cannot restore: " << BackupCheckText(verdict)
        << "; no file written\n";
    return kExitBadFile;
  }
  if (ReplaceFile(DefaultFileAccess(), file, bytes) != WriteStatus::kWritten) {
    err << "pelmo-cli: " << Label(file) << ": cannot write the file\n";
    return kExitBadFile;
  }
  // A negative result means the cell names no valid profile; otherwise it is shown counted from 1.
  const int active = DecodeActiveProfile(backup.image[kCellActiveProfile]);
  out << "Backup of the mouse (" << Hex4(backup.vendorId) << ":" << Hex4(backup.productId) << ", kind "
      << Hex4(backup.deviceKind) << ") written to " << Label(file) << ": " << kProfileCount << " profiles, "
      << kMacroBlockCount << " macro blocks, active profile ";
  if (active >= 0) out << active + 1 << "\n";
  else out << "none valid\n";
  return kExitOk;
}

// ---------------------------------------------------------------- restore

int RestoreDevice(const DeviceEnv& env, const fs::path& file, std::ostream& out, std::ostream& err) {
  const std::string label = Label(file);
  std::error_code ec;
  // The file is judged before any session opens, so a missing or bad file never touches the mouse;
  // the error_code overload reports failure without throwing.
  if (!fs::is_regular_file(file, ec)) {
    err << "pelmo-cli: " << label << ": cannot open the file (the mouse was not touched)\n";
    return kExitBadFile;
  }
  std::vector<uint8_t> bytes;
  // One byte more than the format tells a longer file from a complete one.
  if (DefaultFileAccess().Read(file, kBackupFileSize + 1, bytes) < 0) {
    err << "pelmo-cli: " << label << ": cannot open the file (the mouse was not touched)\n";
    return kExitBadFile;
  }
  Backup backup;
  // Only a kOk verdict goes on to the device.
  const BackupVerdict verdict = DecodeBackup(bytes, backup);
  if (verdict.check != BackupCheck::kOk) {
    err << "pelmo-cli: " << label << ": " << BackupCheckText(verdict) << " (the mouse was not touched)\n";
    return kExitBadFile;
  }

  DeviceSession session(env);
  if (const int code = session.Open(err); code != kExitOk) return code;
  // Only vendor and product ids are compared, and before any write.
  if (session.VendorId() != backup.vendorId || session.ProductId() != backup.productId) {
    err << "pelmo-cli: " << label << ": a backup of another mouse (" << Hex4(backup.vendorId) << ":"
        << Hex4(backup.productId) << ", this one is " << Hex4(session.VendorId()) << ":"
        << Hex4(session.ProductId()) << "); the mouse was not changed\n";
    return kExitBadFile;
  }
  WriteReport report;
  // The whole backup is in scope.
  const int code = session.WriteCommitVerify(backup.image, ImageScope::Everything(), label, report, err);
  if (code != kExitOk) return code;
  if (report.outcome == WriteOutcome::kNothingToWrite) {
    out << "The mouse already holds " << label << "; nothing written.\n";
    return kExitOk;
  }
  out << "Restored " << label << ": " << report.cellsChanged << " cells changed (" << report.profileBlocks
      << " profile blocks, " << report.macroBlocks << " macro blocks), committed and read back.\n";
  return kExitOk;
}

// ---------------------------------------------------------------- profile switch

int SwitchProfile(const DeviceEnv& env, int profileNumber, std::ostream& out, std::ostream& err) {
  DeviceSession session(env);
  if (const int code = session.Open(err); code != kExitOk) return code;
  CIcTrevi& trevi = session.Trevi();
  uint8_t cell = 0;
  // The active-profile cell is read straight from the mouse, with no full image read first.
  if (!trevi.ReadByte(kCellActiveProfile, cell)) {
    err << "pelmo-cli: reading the active profile failed; the mouse was not changed\n";
    return kExitMouseUnchanged;
  }
  // Records the value in the shadow image as the mouse's current content before it is changed.
  trevi.StoreRead(kCellActiveProfile, cell);
  const int profile = profileNumber - 1;
  // The high nibble holds the profile count: cell 0x52 gives 5 profiles, with index 2 in the low
  // nibble.
  const int count = cell >> 4;
  if (profile >= count) {
    err << "pelmo-cli: the mouse holds " << count << " profiles; profile " << profileNumber
        << " does not exist (the mouse was not changed)\n";
    return kExitMouseUnchanged;
  }
  // As the profile buttons switch: the cell, then the controller is told.
  const uint8_t value = static_cast<uint8_t>((cell & 0xF0) | profile);
  if (!trevi.FlushCellByte(kCellActiveProfile, value)) {
    err << "pelmo-cli: the mouse did not take the switch; it runs profile "
        << (DecodeActiveProfile(cell) >= 0 ? std::to_string(DecodeActiveProfile(cell) + 1) : "?") << "\n";
    return kExitMouseUnchanged;
  }
  if (!trevi.SendControl(kCtlSelectProfile, static_cast<uint8_t>(profile), 0x00)) {
    // The cell goes back, so it names the profile the mouse runs.
    trevi.FlushCellByte(kCellActiveProfile, cell);
    err << "pelmo-cli: the mouse did not take the switch\n";
    return kExitMouseUnchanged;
  }
  uint8_t after = 0;
  if (!trevi.ReadByte(kCellActiveProfile, after)) {
    err << "pelmo-cli: switched to profile " << profileNumber << ", but reading it back failed\n";
    return kExitNotVerified;
  }
  // Compared with the whole byte written, count nibble included.
  if (after != value) {
    err << "pelmo-cli: the mouse reads back another active profile after the switch\n";
    return kExitReadBackDiffers;
  }
  out << "The mouse runs profile " << profileNumber << " of " << count << ".\n";
  return kExitOk;
}

}  // namespace pelmo::cli
