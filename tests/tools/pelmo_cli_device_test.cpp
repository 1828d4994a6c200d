// pelmo-cli's device commands in-process, against the virtual mouse on both
// connection kinds: backup and restore byte for byte, the checks that refuse
// a damaged backup before the mouse is touched, an unplug at every transfer
// of a restore, profile switches, `device show --json`, and the refusal while
// Pelmo runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "backup_file.h"
#include "cli.h"
#include "device/clock.h"
#include "json_reader.h"
#include "progress.h"
#include "sim/virtual_mouse.h"

namespace pelmo::cli {
namespace {

namespace fs = std::filesystem;

// Numbers of the design, pinned here rather than taken from the code.
constexpr uint16_t kVid = 0x264A;
// Together with kVid, these are the ids the virtual mouse reports and the backup header records.
// kPrimary and kFallback are the two versions that select the connection kind.
constexpr uint16_t kPid = 0x1002;
constexpr uint16_t kPrimary = 0x2601;
constexpr uint16_t kFallback = 0xD001;
constexpr size_t kHeaderBytes = 32;
// A 32-byte header plus a 0x4000-byte image, 16416 bytes in all.
constexpr size_t kFileBytes = kHeaderBytes + 0x4000;
// The high nibble of this cell is the number of profiles and the low nibble is the 0-based active
// one. For example, 0x52 means five profiles with the third active.
constexpr int kActiveCell = 0x0019;
constexpr int kOptionsCell = 0x0001;
// Each profile area is 0x80 bytes, and p is 0-based: profile 5 (p = 4) starts at 0x300.
int Base(int p) { return 0x100 + 0x80 * p; }
// Blocks are 0x100 bytes long and 12 belong to each profile, so 60 blocks fill the image up to
// 0x4000. Block 59 starts at 0x3F00, and its byte 46 is at 0x3F2E.
int Block(int n) { return 0x400 + 0x100 * n; }

using pelmo::testing::Json;
using pelmo::testing::JsonReader;

// ---------------------------------------------------------------- fixtures

// A mouse that holds something of everything: another active profile, the
// vertical-first option, a renamed profile, a profile name of the full 23
// characters the readers accept, changed settings, macros (one in a slot no
// button uses) and an erased block.
VirtualMemory LivedInMemory() {
  VirtualMemory m = VirtualMouse::FactoryMemory();
  m[kActiveCell] = 0x52;
  m[kOptionsCell] = 0x04;
  const std::u16string raid = u"Raid night";
  // The name length is counted in bytes: 10 characters give 20, which the backup test checks.
  m[static_cast<size_t>(Base(1) + 0x51)] = static_cast<uint8_t>(2 * raid.size());
  for (size_t i = 0; i < 23; ++i) {
    // The name is 23 UTF-16 units, low byte first, padded with zeros after the text.
    const char16_t c = i < raid.size() ? raid[i] : 0;
    m[static_cast<size_t>(Base(1) + 0x52) + 2 * i] = static_cast<uint8_t>(c & 0xFF);
    m[static_cast<size_t>(Base(1) + 0x53) + 2 * i] = static_cast<uint8_t>(c >> 8);
  }
  // 46 bytes is the full 23 characters, filled with 'A' to 'W'.
  m[static_cast<size_t>(Base(4) + 0x51)] = 46;
  for (size_t i = 0; i < 23; ++i) m[static_cast<size_t>(Base(4) + 0x52) + 2 * i] = static_cast<uint8_t>('A' + i);
  m[static_cast<size_t>(Base(2) + 0x02)] = 0x31;            // three levels, level 1
  m[static_cast<size_t>(Base(2) + 0x05)] = 0x30;            // level 1 value
  m[static_cast<size_t>(Base(3) + 0x0C)] = 0x12;            // zone 0 red
  m[static_cast<size_t>(Base(0) + 0x13 + 5 * 3)] = 0x05;    // button 3: another type
  m[static_cast<size_t>(Base(0) + 0x4F)] = 0x08;            // power-saving delay
  // Byte 3 is the script length (5) and byte 5 is the name length in bytes (8, for "Fire"). The
  // name starts at byte 6 and the script at byte 46.
  const uint8_t fire[] = {0x05, 0xFF, 0x01, 0x05, 0x00, 0x08, 'F', 0, 'i', 0, 'r', 0, 'e', 0};
  std::copy(std::begin(fire), std::end(fire), m.begin() + Block(7));
  const uint8_t script[] = {0x04, 0x01, 0x64, 0x00, 0x84};
  std::copy(std::begin(script), std::end(script), m.begin() + Block(7) + 46);
  // Block 59 is profile 5's slot 11, which is not a button's slot. It gets a script of one byte.
  m[static_cast<size_t>(Block(59))] = 0x07;
  m[static_cast<size_t>(Block(59) + 3)] = 0x01;
  m[static_cast<size_t>(Block(59) + 46)] = 0x2A;
  // Block 20 is profile 2's slot 8, which is left erased: all 0xFF.
  std::fill_n(m.begin() + Block(20), 0x100, uint8_t{0xFF});
  return m;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  // The last byte is widened to 32 bits before the shift by 24, so a byte of 0x80 or more does not
  // overflow a signed int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
// The checksum a damaged file gets so that a later check is the one that fails.
void Reseal(std::vector<uint8_t>& b) {
  // The checksum field is zeroed and covered by its own CRC, then stored low byte first. This is
  // the same rule the backup test checks.
  std::fill_n(b.begin() + 24, 4, uint8_t{0});
  const uint32_t crc = Crc32(b);
  for (int i = 0; i < 4; ++i) b[24 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
}

std::string Utf8Args(const std::vector<std::u16string>& args) {
  std::string s;
  // Narrows each UTF-16 unit to a char. The result is used only to label traces of the mostly
  // ASCII arguments.
  for (const auto& a : args) s += std::string(a.begin(), a.end()) + " ";
  return s;
}

struct Outcome {
  int code;
  std::string out, err;
};

class CliDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // A random name seeded from the clock gives each test its own folder, so runs that overlap do
    // not share files.
    std::mt19937_64 rng(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    folder_ = fs::temp_directory_path() / ("pelmo-cli-device-" + std::to_string(rng()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The virtual backend is dropped before its memory file is removed. Errors during removal are
    // ignored.
    backend_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  fs::path MemoryFile() const { return folder_ / "mouse.bin"; }

  // A mouse whose stored memory is `committed`, kept in MemoryFile(); a
  // missing memory means a factory-fresh mouse.
  void Plug(uint16_t version, const VirtualMemory* committed,
            uint16_t vid = kVid, uint16_t pid = kPid) {
    // The old backend goes first, then the old memory file. Without a file, the new mouse starts
    // with factory memory.
    backend_.reset();
    std::error_code ec;
    fs::remove(MemoryFile(), ec);
    if (committed) WriteBytes(MemoryFile(), std::vector<uint8_t>(committed->begin(), committed->end()));
    // Each Plug makes a new backend, so traces, faults and commit counts start from zero.
    backend_ = std::make_unique<VirtualHidBackend>();
    VirtualMouse::Config config;
    config.identity.version = version;
    config.identity.vendorId = vid;
    config.identity.productId = pid;
    config.memoryFile = MemoryFile();
    mouse_ = backend_->AddMouse(config);
  }
  void NoMouse() {
    // A backend with no mouse added, so every command finds none.
    backend_ = std::make_unique<VirtualHidBackend>();
    mouse_.reset();
  }

  Outcome Cli(std::vector<std::u16string> args, bool pelmoRunning = false) {
    // Each call runs the whole command in-process with the test's backend and clock. Whether Pelmo
    // runs and whether stderr is a terminal are answered by the lambdas.
    DeviceEnv env;
    env.hid = backend_.get();
    env.clock = &clock_;
    env.pelmoRunning = [pelmoRunning] { return pelmoRunning; };
    // `terminal_` is read when the command asks, so a change made before a call takes effect on
    // that call.
    env.errIsTerminal = [this] { return terminal_; };
    std::ostringstream out, err;
    const int code = cli::Run(args, out, err, nullptr, env);
    return {code, out.str(), err.str()};
  }
  Outcome Backup(const fs::path& file) { return Cli({u"device", u"backup", file.u16string()}); }
  Outcome Restore(const fs::path& file) { return Cli({u"device", u"restore", file.u16string()}); }

  // Write transfers the restore sent: memory writes, block writes, commits.
  static bool IsWrite(const VirtualTransfer& t) {
    // Only outgoing reports count. On the block interface every Set is a write. On the command
    // interface the command byte is bytes[1], and reports shorter than 5 bytes are ignored.
    if (t.direction != VirtualTransfer::Direction::Set) return false;
    if (t.iface == VirtualInterface::Block) return true;
    if (t.bytes.size() < 5) return false;
    const uint8_t command = t.bytes[1];
    return command == 0xDC || command == 0xDE || (command == 0xC4 && t.bytes[2] == 0x00);
  }
  static bool IsCommit(const VirtualTransfer& t) {
    // Command 0xC4 counts as a commit only with 0x00 after it. The profile switch test blocks 0xC4
    // followed by 0x07, which is not counted here.
    return t.direction == VirtualTransfer::Direction::Set && t.iface == VirtualInterface::Command &&
           t.bytes.size() >= 3 && t.bytes[1] == 0xC4 && t.bytes[2] == 0x00;
  }

  fs::path folder_;
  bool terminal_ = false;
  // One clock serves all calls in a test, so time spent in waits adds up and can be measured
  // across a call.
  FakeClock clock_;
  std::unique_ptr<VirtualHidBackend> backend_;
  // Shared with the backend, so the test can still inspect the mouse after a command has closed
  // it.
  std::shared_ptr<VirtualMouse> mouse_;
};

// The parameter is the version the mouse reports, and the CLI chooses the connection kind from it.
// Each parameterized test therefore runs once per kind.
class CliDeviceKinds : public CliDevice, public ::testing::WithParamInterface<uint16_t> {};

INSTANTIATE_TEST_SUITE_P(BothConnections, CliDeviceKinds, ::testing::Values(kPrimary, kFallback),
                         [](const auto& info) { return info.param == kPrimary ? "Primary" : "Fallback"; });

// ---------------------------------------------------------------- checksum

TEST(BackupChecksum, IsTheCrc32OfZipAndPng) {
  const std::string check = "123456789";
  // "123456789" is the standard check input for CRC-32. The CRC of empty input is 0.
  EXPECT_EQ(Crc32(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(check.data()), check.size())),
            0xCBF43926u);
  EXPECT_EQ(Crc32(std::span<const uint8_t>()), 0u);
}

// ---------------------------------------------------------------- backup, factory reset, restore

TEST_P(CliDeviceKinds, BackupFactoryResetRestoreGivesTheSameStoredMemory) {
  const VirtualMemory lived = LivedInMemory();
  Plug(GetParam(), &lived);
  const fs::path file = folder_ / "mouse.backup";
  const Outcome backup = Backup(file);
  ASSERT_EQ(backup.code, kExitOk) << backup.err;
  // 0x52 in the active cell gives active profile index 2, which is reported as profile 3.
  EXPECT_NE(backup.out.find("active profile 3"), std::string::npos) << backup.out;

  // The header names the mouse and the format.
  const std::vector<uint8_t> bytes = ReadBytes(file);
  // 32 header bytes plus 0x4000 image bytes.
  ASSERT_EQ(bytes.size(), kFileBytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "PELMOBAK");
  // Format 1. Byte 10 holds the header size, and bytes 20 to 23 hold the image size.
  EXPECT_EQ(Le16(bytes, 8), 1);
  EXPECT_EQ(Le16(bytes, 10), kHeaderBytes);
  EXPECT_EQ(Le16(bytes, 12), kVid);
  EXPECT_EQ(Le16(bytes, 14), kPid);
  EXPECT_EQ(Le16(bytes, 16), GetParam());
  EXPECT_EQ(Le32(bytes, 20), 0x4000u);
  std::vector<uint8_t> unsealed = bytes;
  std::fill_n(unsealed.begin() + 24, 4, uint8_t{0});
  // The checksum is recomputed with its own four bytes zeroed.
  EXPECT_EQ(Le32(bytes, 24), Crc32(unsealed));
  // The image is the memory, address for address.
  EXPECT_EQ(bytes[kHeaderBytes + kActiveCell], 0x52);
  // The length byte of "Raid night": 2 × 10 = 20.
  EXPECT_EQ(bytes[kHeaderBytes + Base(1) + 0x51], 20);
  EXPECT_EQ(bytes[kHeaderBytes + Block(7) + 46], 0x04);
  EXPECT_EQ(bytes[kHeaderBytes + Block(20)], 0xFF);

  // Without a memory file the new mouse starts with factory memory, which stands for a factory
  // reset.
  Plug(GetParam(), nullptr);  // factory reset
  ASSERT_NE(mouse_->CommittedMemory(), lived);
  const Outcome restore = Restore(file);
  ASSERT_EQ(restore.code, kExitOk) << restore.err;
  EXPECT_EQ(mouse_->CommittedMemory(), lived);
  EXPECT_EQ(ReadBytes(MemoryFile()), std::vector<uint8_t>(lived.begin(), lived.end()));
  // A restore must commit once, however many blocks it writes.
  EXPECT_EQ(mouse_->commitCount(), 1);
  // The controller runs the restored active profile.
  EXPECT_EQ(mouse_->Running().profile, 2);
}

TEST_P(CliDeviceKinds, RestoreWritesOnlyWhatDiffers) {
  const VirtualMemory lived = LivedInMemory();
  Plug(GetParam(), &lived);
  const fs::path file = folder_ / "mouse.backup";
  ASSERT_EQ(Backup(file).code, kExitOk);

  // The same memory: nothing to write, no commit.
  mouse_->ClearTrace();
  const Outcome same = Restore(file);
  EXPECT_EQ(same.code, kExitOk) << same.err;
  EXPECT_NE(same.out.find("nothing written"), std::string::npos);
  for (const VirtualTransfer& t : mouse_->Trace()) EXPECT_FALSE(IsWrite(t));
  EXPECT_EQ(mouse_->commitCount(), 0);

  // One settings byte of profile 3 and one macro byte differ.
  VirtualMemory changed = lived;
  // Base(2) is profile 3's settings area. Block(7) is profile 1's slot 7.
  changed[static_cast<size_t>(Base(2) + 0x10)] ^= 0x40;
  changed[static_cast<size_t>(Block(7) + 50)] = 0x33;
  Plug(GetParam(), &changed);
  const Outcome restore = Restore(file);
  ASSERT_EQ(restore.code, kExitOk) << restore.err;
  EXPECT_EQ(mouse_->CommittedMemory(), lived);
  std::vector<VirtualTransfer> writes;
  for (const VirtualTransfer& t : mouse_->Trace()) {
    if (IsWrite(t)) writes.push_back(t);
  }
  ASSERT_FALSE(writes.empty());
  EXPECT_TRUE(IsCommit(writes.back()));
  // On the primary connection, report 5 carries a profile's settings with the 0-based profile
  // number in bytes[2], and report 4 carries a macro block with its block number there. The third
  // write is the commit.
  if (GetParam() == kPrimary) {
    // The settings block of profile 3 and macro block 7, in block reports.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].reportId, 5);
    EXPECT_EQ(writes[0].bytes[2], 2);
    EXPECT_EQ(writes[1].reportId, 4);
    EXPECT_EQ(writes[1].bytes[2], 7);
  } else {
    // The two four-byte groups that hold the changed cells.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].bytes[1], 0xDC);
    // Groups are aligned to 4 bytes. Base(2) + 0x10 = 0x210 is already aligned, while Block(7) +
    // 50 falls in the group that starts at Block(7) + 48.
    EXPECT_EQ(writes[0].bytes[2] | (writes[0].bytes[3] << 8), Base(2) + 0x10);
    EXPECT_EQ(writes[1].bytes[1], 0xDC);
    EXPECT_EQ(writes[1].bytes[2] | (writes[1].bytes[3] << 8), Block(7) + 48);
  }
}

// ---------------------------------------------------------------- damaged files

TEST_F(CliDevice, ADamagedBackupChangesNothingAndSaysWhy) {
  const VirtualMemory lived = LivedInMemory();
  Plug(kPrimary, &lived);
  const fs::path good = folder_ / "good.backup";
  ASSERT_EQ(Backup(good).code, kExitOk);
  const std::vector<uint8_t> original = ReadBytes(good);

  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* reason;
  };
  // Cases with Reseal get a valid checksum, so the check named in `reason` is the one that fails.
  // Cases without it show which checks come before the checksum: the size check does, and the id
  // check comes after it.
  const std::vector<Case> cases = {
      {"empty", [](auto& b) { b.clear(); }, "not a backup file"},
      {"cut in the header", [](auto& b) { b.resize(20); }, "not a backup file"},
      {"other signature", [](auto& b) { b[0] = 'X'; Reseal(b); }, "not a backup file"},
      {"profile file", [](auto& b) { b = {0x6D, 0x26, 0x03, 0x80, 0x09, 0x00}; }, "not a backup file"},
      {"version 2", [](auto& b) { b[8] = 2; Reseal(b); }, "format this program does not know"},
      {"header size", [](auto& b) { b[10] = 16; Reseal(b); }, "size fields"},
      {"image size", [](auto& b) { b[21] = 0x20; Reseal(b); }, "size fields"},
      {"one byte short", [](auto& b) { b.pop_back(); }, "size fields"},
      {"one byte longer", [](auto& b) { b.push_back(0); }, "size fields"},
      {"image byte changed", [](auto& b) { b[kHeaderBytes + Base(0) + 3] ^= 1; }, "checksum does not match"},
      {"header id changed", [](auto& b) { b[12] ^= 1; }, "checksum does not match"},
      {"checksum changed", [](auto& b) { b[27] ^= 0x80; }, "checksum does not match"},
      {"unsupported ids", [](auto& b) { b[12] = 0x34; b[13] = 0x12; Reseal(b); }, "does not support"},
      {"script too long",
       [](auto& b) { b[kHeaderBytes + Block(31) + 3] = 211; Reseal(b); },
       "macro block 31 (profile 3, button slot 7)"},
      {"name too long",
       [](auto& b) { b[kHeaderBytes + Block(0) + 5] = 41; Reseal(b); },
       "macro block 0 (profile 1, button slot 0)"},
      {"filler that is not all 0xFF",
       [](auto& b) { b[kHeaderBytes + Block(20) + 255] = 0xFE; Reseal(b); },
       "macro block 20"},
  };
  // A factory mouse, so any write would show up as a difference from `before`.
  Plug(kPrimary, nullptr);
  const VirtualMemory before = mouse_->CommittedMemory();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = original;
    c.damage(bytes);
    const fs::path bad = folder_ / "bad.backup";
    WriteBytes(bad, bytes);
    mouse_->ClearTrace();
    const Outcome restore = Restore(bad);
    EXPECT_EQ(restore.code, kExitBadFile);
    EXPECT_NE(restore.err.find(c.reason), std::string::npos) << restore.err;
    EXPECT_NE(restore.err.find("the mouse was not touched"), std::string::npos) << restore.err;
    // Every check happens before the first transfer: a refused file must not even cause a read.
    EXPECT_EQ(mouse_->TraceSize(), 0u);
    EXPECT_EQ(mouse_->CommittedMemory(), before);
    EXPECT_TRUE(restore.out.empty());
  }
  const Outcome missing = Restore(folder_ / "missing.backup");
  EXPECT_EQ(missing.code, kExitBadFile);
  EXPECT_NE(missing.err.find("cannot open the file"), std::string::npos);
  // A folder in place of a file is also refused as a bad file.
  EXPECT_EQ(Restore(folder_).code, kExitBadFile);

  // The undamaged file still restores, so the cases above failed for their damage.
  EXPECT_EQ(Restore(good).code, kExitOk);
  EXPECT_EQ(mouse_->CommittedMemory(), lived);
}

TEST_F(CliDevice, ABackupOfAnotherMouseModelIsRefusedBeforeAnyWrite) {
  const VirtualMemory lived = LivedInMemory();
  Plug(kPrimary, &lived);
  const fs::path file = folder_ / "mouse.backup";
  ASSERT_EQ(Backup(file).code, kExitOk);
  // A mouse of another model, so the ids in the header no longer match the mouse.
  Plug(kPrimary, nullptr, 0x12CF, 0x0219);  // the other supported model
  const Outcome restore = Restore(file);
  EXPECT_EQ(restore.code, kExitBadFile);
  // The ids are printed as uppercase hex in vendor:product order, the backup's first and then this
  // mouse's.
  EXPECT_NE(restore.err.find("a backup of another mouse (0x264A:0x1002, this one is 0x12CF:0x0219)"),
            std::string::npos)
      << restore.err;
  for (const VirtualTransfer& t : mouse_->Trace()) EXPECT_FALSE(IsWrite(t));
  // Nothing was written, so the committed memory is still factory.
  EXPECT_EQ(mouse_->CommittedMemory(), VirtualMouse::FactoryMemory());
}

TEST_F(CliDevice, ABackupRestoreWouldRefuseIsNotWritten) {
  VirtualMemory odd = VirtualMouse::FactoryMemory();
  // Byte 3 of block 3 is the script length. 255 is more than a block holds, so restore would
  // refuse such a backup.
  odd[static_cast<size_t>(Block(3) + 3)] = 0xFF;  // script length 0x00FF
  Plug(kPrimary, &odd);
  const fs::path file = folder_ / "mouse.backup";
  const Outcome backup = Backup(file);
  EXPECT_EQ(backup.code, kExitBadFile);
  EXPECT_NE(backup.err.find("macro block 3"), std::string::npos) << backup.err;
  // The backup is checked before it is written: no partial or unusable file is left behind.
  EXPECT_FALSE(fs::exists(file));

  Plug(kPrimary, nullptr);
  // A path in a missing folder makes the write fail, which is reported as a bad file.
  const Outcome unwritable = Backup(folder_ / "no such folder" / "mouse.backup");
  EXPECT_EQ(unwritable.code, kExitBadFile);
  EXPECT_NE(unwritable.err.find("cannot write the file"), std::string::npos);
}

// ---------------------------------------------------------------- faults during a restore

TEST_F(CliDevice, AFailedWriteLeavesTheStoredMemoryAndSaysSo) {
  const VirtualMemory lived = LivedInMemory();
  Plug(kPrimary, &lived);
  const fs::path file = folder_ / "mouse.backup";
  ASSERT_EQ(Backup(file).code, kExitOk);
  Plug(kPrimary, nullptr);
  // Every macro block write is refused.
  VirtualFault fault;
  fault.op = VirtualOp::SetFeature;
  fault.iface = VirtualInterface::Block;
  fault.count = -1;
  // Report 4 is the macro block report, so the settings writes go through while every block write
  // fails.
  fault.match = [](const uint8_t* bytes, size_t) { return bytes[0] == 4; };
  mouse_->AddFault(fault);
  const Outcome restore = Restore(file);
  // Exit code 5 means the failure came before any commit, so the mouse keeps its stored memory.
  EXPECT_EQ(restore.code, kExitMouseUnchanged);
  EXPECT_NE(restore.err.find("nothing was committed"), std::string::npos) << restore.err;
  EXPECT_EQ(mouse_->commitCount(), 0);
  EXPECT_EQ(mouse_->CommittedMemory(), VirtualMouse::FactoryMemory());
}

// An unplug after each transfer of a restore, the mouse plugged in again
// with power loss: its stored memory is the old or the new one, as the exit
// code says, never a mixture.
TEST_P(CliDeviceKinds, AnUnplugAtAnyTransferLeavesOldOrNewAsTheExitCodeSays) {
  const VirtualMemory lived = LivedInMemory();
  const VirtualMemory factory = VirtualMouse::FactoryMemory();
  Plug(GetParam(), &lived);
  const fs::path file = folder_ / "mouse.backup";
  ASSERT_EQ(Backup(file).code, kExitOk);

  Plug(GetParam(), &factory);
  // A clean run gives the full trace. The unplug points below are chosen from its length and from
  // the positions of its first write and its commit.
  ASSERT_EQ(Restore(file).code, kExitOk);
  const std::vector<VirtualTransfer> trace = mouse_->Trace();
  const int total = static_cast<int>(trace.size());
  int firstWrite = -1, commit = -1;
  for (int i = 0; i < total; ++i) {
    // `firstWrite` keeps the first write and `commit` keeps the last commit in the trace.
    if (firstWrite < 0 && IsWrite(trace[static_cast<size_t>(i)])) firstWrite = i;
    if (IsCommit(trace[static_cast<size_t>(i)])) commit = i;
  }
  // A write at index 0 would mean no read came first. The commit must come after the writes.
  ASSERT_GT(firstWrite, 0);
  ASSERT_GT(commit, firstWrite);

  // Every transfer of the connect, around the first write and around the
  // commit, and every 11th elsewhere (first read, writes, read back).
  std::vector<int> points;
  // n runs up to total + 1, so the last point lets the whole restore finish without an unplug.
  for (int n = 1; n <= total + 1; ++n) {
    if (n <= 6 || std::abs(n - firstWrite) <= 3 || (n >= commit - 12 && n <= commit + 30) || n % 11 == 0 ||
        n >= total - 1) {
      points.push_back(n);
    }
  }
  std::map<int, int> seen;
  for (int n : points) {
    SCOPED_TRACE("unplug after transfer " + std::to_string(n) + " of " + std::to_string(total));
    // A fresh factory mouse for every point, so each run starts from the same stored memory.
    Plug(GetParam(), &factory);
    mouse_->UnplugAfter(n);
    const Outcome restore = Restore(file);
    // The mouse is plugged in again with power loss, so only what was committed survives and is
    // compared.
    backend_->Replug(0, true);
    const VirtualMemory stored = mouse_->CommittedMemory();
    ++seen[restore.code];
    // Codes 3 and 5 promise the old memory, 0 and 7 promise the new, and 6 allows either. Any
    // other code fails the test.
    switch (restore.code) {
      case kExitNoMouse:
      case kExitMouseUnchanged:
        EXPECT_EQ(stored, factory) << restore.err;
        break;
      case kExitOk:
      case kExitNotVerified:
        EXPECT_EQ(stored, lived) << restore.err;
        break;
      case kExitCommitUnconfirmed:
        EXPECT_TRUE(stored == factory || stored == lived);
        break;
      default:
        ADD_FAILURE() << "exit code " << restore.code << ": " << restore.err;
    }
  }
  // The sweep crossed the connect, the writes, the commit and the read back.
  EXPECT_GT(seen[kExitNoMouse], 0);
  EXPECT_GT(seen[kExitMouseUnchanged], 0);
  EXPECT_GT(seen[kExitCommitUnconfirmed], 0);
  EXPECT_GT(seen[kExitNotVerified], 0);
  EXPECT_GT(seen[kExitOk], 0);
}

// The mouse commits, then loses a byte of its working memory before it is
// read back (it drops off and comes back without losing power).
TEST_F(CliDevice, AMouseThatReadsBackOtherContentsIsReported) {
  const VirtualMemory lived = LivedInMemory();
  Plug(kPrimary, &lived);
  const fs::path file = folder_ / "mouse.backup";
  ASSERT_EQ(Backup(file).code, kExitOk);
  Plug(kPrimary, nullptr);
  ASSERT_EQ(Restore(file).code, kExitOk);
  // A clean restore is run once to find where the commit falls in the trace.
  int commit = -1;
  const std::vector<VirtualTransfer> trace = mouse_->Trace();
  for (size_t i = 0; i < trace.size(); ++i) {
    if (IsCommit(trace[i])) commit = static_cast<int>(i);
  }
  ASSERT_GT(commit, 0);

  Plug(kPrimary, nullptr);
  VirtualMouse* mouse = mouse_.get();
  // On removal, the callback changes one working byte and plugs the mouse back in without power
  // loss. The read-back then finds 0x55 where the backup has 0x2A.
  backend_->SetNotifyCallback([mouse](uintptr_t, bool arrival, InterfaceClass, const std::u16string&) {
    if (arrival || mouse->plugged()) return;
    mouse->Poke(static_cast<uint16_t>(Block(59) + 46), 0x55);
    mouse->SetPlugged(true, false);
  });
  // The callback only fires after the backend has a registration for HID notifications.
  backend_->RegisterNotify(0x1234, InterfaceClass::Hid);
  // Ten transfers after the commit falls during the read-back.
  mouse_->UnplugAfter(commit + 10);
  const Outcome restore = Restore(file);
  EXPECT_EQ(restore.code, kExitReadBackDiffers) << restore.err;
  // 0x3F2E is Block(59) + 46: 0x400 + 59 × 0x100 + 46.
  EXPECT_NE(restore.err.find("first at macro block 59 at 0x3F2E"), std::string::npos) << restore.err;
}

// ---------------------------------------------------------------- Pelmo, no mouse

TEST_F(CliDevice, EveryDeviceCommandLeavesTheMouseAloneWhilePelmoRuns) {
  const VirtualMemory lived = LivedInMemory();
  Plug(kPrimary, &lived);
  const fs::path file = folder_ / "mouse.backup";
  ASSERT_EQ(Backup(file).code, kExitOk);
  Plug(kPrimary, nullptr);
  // The profile commands also talk to the mouse, so they must be refused too.
  const std::vector<std::vector<std::u16string>> commands = {
      {u"device", u"show"},
      {u"device", u"show", u"--json"},
      {u"device", u"backup", (folder_ / "other.backup").u16string()},
      {u"device", u"restore", file.u16string()},
      {u"profile", u"switch", u"2"},
      {u"profile", u"export", u"2", (folder_ / "other.PF").u16string()},
      {u"profile", u"import", u"2", (fs::path(PELMO_CLI_FIXTURES) / "Full.PF").u16string()},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(Utf8Args(args));
    const Outcome o = Cli(args, true);
    EXPECT_EQ(o.code, kExitPelmoRunning);
    EXPECT_NE(o.err.find("Pelmo is running"), std::string::npos) << o.err;
    EXPECT_EQ(mouse_->TraceSize(), 0u);
    // The refusal comes before the device is even opened.
    EXPECT_EQ(mouse_->openCount(), 0);
  }
  EXPECT_FALSE(fs::exists(folder_ / "other.backup"));
  EXPECT_FALSE(fs::exists(folder_ / "other.PF"));
  EXPECT_EQ(mouse_->CommittedMemory(), VirtualMouse::FactoryMemory());
}

TEST_F(CliDevice, WithoutAMouseEveryDeviceCommandSaysSo) {
  const VirtualMemory lived = LivedInMemory();
  Plug(kPrimary, &lived);
  const fs::path file = folder_ / "mouse.backup";
  ASSERT_EQ(Backup(file).code, kExitOk);
  NoMouse();
  // `device show --json` is left out here. It has its own test without a mouse, which also exits
  // with code 3.
  for (const auto& args : std::vector<std::vector<std::u16string>>{
           {u"device", u"show"},
           {u"device", u"backup", (folder_ / "other.backup").u16string()},
           {u"device", u"restore", file.u16string()},
           {u"profile", u"switch", u"2"},
           {u"profile", u"export", u"2", (folder_ / "other.PF").u16string()},
           {u"profile", u"import", u"2", (fs::path(PELMO_CLI_FIXTURES) / "Full.PF").u16string()}}) {
    SCOPED_TRACE(Utf8Args(args));
    EXPECT_EQ(Cli(args).code, kExitNoMouse);
  }
  EXPECT_FALSE(fs::exists(folder_ / "other.backup"));
  EXPECT_FALSE(fs::exists(folder_ / "other.PF"));
}

// ---------------------------------------------------------------- profile switch

TEST_P(CliDeviceKinds, ProfileSwitchMakesTheMouseRunTheProfile) {
  Plug(GetParam(), nullptr);
  for (int n : {3, 5, 1, 2, 4}) {
    SCOPED_TRACE(n);
    // n is a single digit here, so one UTF-16 unit is enough.
    const Outcome o = Cli({u"profile", u"switch", std::u16string(1, static_cast<char16_t>(u'0' + n))});
    ASSERT_EQ(o.code, kExitOk) << o.err;
    EXPECT_EQ(o.out, "The mouse runs profile " + std::to_string(n) + " of 5.\n");
    EXPECT_EQ(mouse_->Running().profile, n - 1);
    // Five profiles give a high nibble of 5. The low nibble is the 0-based profile.
    EXPECT_EQ(mouse_->Peek(kActiveCell), 0x50 + n - 1);
  }
}

TEST_F(CliDevice, ProfileSwitchRefusesWhatTheMouseCannotRun) {
  VirtualMemory three = VirtualMouse::FactoryMemory();
  // The high nibble 3 is the number of profiles and the low nibble 1 is the active index, so
  // profile 2 runs.
  three[kActiveCell] = 0x31;  // three profiles, the second active
  Plug(kPrimary, &three);
  const Outcome beyond = Cli({u"profile", u"switch", u"4"});
  // Profile 4 does not exist on this mouse. The refusal comes with exit code 5, and the cell is
  // left alone.
  EXPECT_EQ(beyond.code, kExitMouseUnchanged);
  EXPECT_NE(beyond.err.find("the mouse holds 3 profiles"), std::string::npos) << beyond.err;
  EXPECT_EQ(mouse_->Peek(kActiveCell), 0x31);
  EXPECT_EQ(mouse_->Running().profile, 1);

  // "0" and "6" are outside 1 to 5, and "x", "12" and "" are not a single digit: each is a usage
  // error.
  for (const char16_t* bad : {u"0", u"6", u"x", u"12", u""}) {
    const Outcome o = Cli({u"profile", u"switch", bad});
    EXPECT_EQ(o.code, kExitUsage);
  }
  EXPECT_EQ(Cli({u"profile", u"switch"}).code, kExitUsage);

  // The switch command is lost: the cell goes back to the profile in force.
  mouse_->ClearTrace();
  VirtualFault lost;
  lost.op = VirtualOp::SetFeature;
  lost.iface = VirtualInterface::Command;
  lost.count = -1;
  // Command 0xC4 followed by 0x07 is the switch command, which is dropped each time it is sent.
  lost.match = [](const uint8_t* b, size_t) { return b[1] == 0xC4 && b[2] == 0x07; };
  mouse_->AddFault(lost);
  const Outcome o = Cli({u"profile", u"switch", u"3"});
  EXPECT_EQ(o.code, kExitMouseUnchanged) << o.err;
  EXPECT_EQ(mouse_->Peek(kActiveCell), 0x31);
  EXPECT_EQ(mouse_->Running().profile, 1);
}

// ---------------------------------------------------------------- device show --json

TEST_P(CliDeviceKinds, DeviceShowJsonIsOneObjectScriptsCanRead) {
  VirtualMemory m = VirtualMouse::FactoryMemory();
  // 0x53 makes the fourth profile active, and that profile's area holds the name below.
  m[kActiveCell] = 0x53;
  const std::u16string name = u"Quote \" and \\ slash";
  m[static_cast<size_t>(Base(3) + 0x51)] = static_cast<uint8_t>(2 * name.size());
  for (size_t i = 0; i < 23; ++i) {
    const char16_t c = i < name.size() ? name[i] : 0;
    // The name is plain ASCII, so each high byte is zero.
    m[static_cast<size_t>(Base(3) + 0x52) + 2 * i] = static_cast<uint8_t>(c);
    m[static_cast<size_t>(Base(3) + 0x53) + 2 * i] = 0;
  }
  Plug(GetParam(), &m);
  const Outcome o = Cli({u"device", u"show", u"--json"});
  ASSERT_EQ(o.code, kExitOk) << o.err;
  // A reparse throws on any malformed output. The quote and backslash in the name therefore have
  // to be escaped correctly.
  const Json j = JsonReader(o.out).Parse();
  // The 8 keys are identification, mice, connected, failedStep, deviceKind, profileCount,
  // activeProfile and profileName.
  EXPECT_EQ(j.Keys(), 8u);
  EXPECT_EQ(j["identification"].String(), GetParam() == kPrimary ? "primary" : "fallback");
  ASSERT_EQ(j["mice"].Array().size(), 1u);
  const Json& mouse = j["mice"].Array()[0];
  EXPECT_EQ(mouse["index"].Number(), 0);
  EXPECT_EQ(mouse["vendorId"].Number(), kVid);
  EXPECT_EQ(mouse["productId"].Number(), kPid);
  EXPECT_EQ(mouse["version"].Number(), GetParam());
  EXPECT_EQ(mouse["product"].String(), "Wireless Korvo Gaming Mouse");
  EXPECT_EQ(mouse["manufacturer"].String(), "Zentra");
  EXPECT_NE(mouse["path"].String().find("vid_264a&pid_1002"), std::string::npos);
  EXPECT_TRUE(j["connected"].Bool());
  EXPECT_TRUE(j["failedStep"].IsNull());
  EXPECT_EQ(j["deviceKind"].Number(), GetParam());
  EXPECT_EQ(j["profileCount"].Number(), 5);
  // activeProfile is 1-based: the active index 3 in the cell is shown as 4.
  EXPECT_EQ(j["activeProfile"].Number(), 4);
  EXPECT_EQ(j["profileName"].String(), "Quote \" and \\ slash");
}

TEST_F(CliDevice, DeviceShowJsonWithoutAMouse) {
  NoMouse();
  const Outcome o = Cli({u"device", u"show", u"--json"});
  EXPECT_EQ(o.code, kExitNoMouse);
  // Even without a mouse, stdout is one valid object, with nulls where there is nothing to report.
  const Json j = JsonReader(o.out).Parse();
  EXPECT_TRUE(j["identification"].IsNull());
  EXPECT_TRUE(j["mice"].Array().empty());
  EXPECT_FALSE(j["connected"].Bool());
  EXPECT_TRUE(j["activeProfile"].IsNull());
  EXPECT_TRUE(j["profileName"].IsNull());
}

TEST_F(CliDevice, DeviceShowJsonWhenTheControllerCheckFails) {
  Plug(kPrimary, nullptr);
  // Every read of the controller id is lost.
  mouse_->FailNext(VirtualOp::GetFeature, -1, VirtualInterface::Command);
  const Outcome o = Cli({u"device", u"show", u"--json"});
  EXPECT_EQ(o.code, kExitNoMouse);
  const Json j = JsonReader(o.out).Parse();
  EXPECT_EQ(j["mice"].Array().size(), 1u);
  EXPECT_FALSE(j["connected"].Bool());
  // The mouse is listed, but connecting stops at the controller check, and that step is named.
  EXPECT_EQ(j["failedStep"].String(), "controller check (chip id)");
  EXPECT_TRUE(j["deviceKind"].IsNull());
}

// ---------------------------------------------------------------- profile export and import

// Profile file offsets of the design: the profile area at 6, the nine
// macro blocks from 134, 12322 bytes in all.
constexpr size_t kPfArea = 6;
constexpr size_t kPfBlocks = 134;
// 6 + 128 gives the start of the blocks at 134. The block length is 128 + 9 × 256 = 2432, and the
// rest up to 12322 bytes is zero padding.
constexpr size_t kPfBytes = 12322;

// Profile p of `m` changed everywhere a profile file reaches: a settings
// byte, the name, a button macro block and an empty one.
VirtualMemory ChangeProfile(VirtualMemory m, int p) {
  m[static_cast<size_t>(Base(p) + 0x10)] ^= 0x40;
  // A name length of 4 bytes, "ZZ", with the low bytes at 0x52 and 0x54.
  m[static_cast<size_t>(Base(p) + 0x51)] = 4;
  m[static_cast<size_t>(Base(p) + 0x52)] = 'Z';
  m[static_cast<size_t>(Base(p) + 0x54)] = 'Z';
  m[static_cast<size_t>(Block(12 * p + 7) + 46)] = 0x05;
  // Slot 2 of profile p gets a one-byte script, so a block the file holds in another state also
  // changes.
  m[static_cast<size_t>(Block(12 * p + 2) + 3)] = 0x01;
  m[static_cast<size_t>(Block(12 * p + 2) + 46)] = 0x2B;
  return m;
}

TEST_P(CliDeviceKinds, ExportChangeImportGivesTheSameStoredMemory) {
  const VirtualMemory lived = LivedInMemory();
  Plug(GetParam(), &lived);
  const fs::path file = folder_ / "Raid.PF";
  const Outcome exported = Cli({u"profile", u"export", u"1", file.u16string()});
  ASSERT_EQ(exported.code, kExitOk) << exported.err;
  // A profile with no name of its own is reported under the default name seen here.
  EXPECT_NE(exported.out.find("Profile 1 (\"Profile#1\") written to Raid.PF"), std::string::npos) << exported.out;

  // The window's layout: magic, block length 2432, the 128 cells of the
  // profile, the nine button blocks, and nothing of the computer's.
  const std::vector<uint8_t> bytes = ReadBytes(file);
  ASSERT_EQ(bytes.size(), kPfBytes);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6),
            (std::vector<uint8_t>{0x6D, 0x26, 0x03, 0x80, 0x09, 0x00}));
  // The file's profile area is a copy of profile 1's 128 cells, and its blocks are profile 1's
  // first nine.
  EXPECT_TRUE(std::equal(bytes.begin() + kPfArea, bytes.begin() + kPfArea + 128, lived.begin() + Base(0)));
  EXPECT_TRUE(std::equal(bytes.begin() + kPfBlocks, bytes.begin() + kPfBlocks + 9 * 256, lived.begin() + Block(0)));
  EXPECT_TRUE(std::all_of(bytes.begin() + kPfBlocks + 9 * 256, bytes.end(), [](uint8_t b) { return b == 0; }));

  // Profile 1 changes everywhere, and profile 3 changes too: the import
  // puts profile 1 back and leaves profile 3 as it is now.
  VirtualMemory changed = ChangeProfile(lived, 0);
  // Block(25) is profile 3's slot 1. Neither change is within the file's reach, so the import must
  // leave both in place.
  changed[static_cast<size_t>(Base(2) + 0x20)] ^= 0x01;
  changed[static_cast<size_t>(Block(12 * 2 + 1) + 46)] = 0x77;
  Plug(GetParam(), &changed);
  const Outcome imported = Cli({u"profile", u"import", u"1", file.u16string()});
  ASSERT_EQ(imported.code, kExitOk) << imported.err;
  EXPECT_NE(imported.out.find("Imported Raid.PF into profile 1"), std::string::npos) << imported.out;
  VirtualMemory expected = lived;
  expected[static_cast<size_t>(Base(2) + 0x20)] ^= 0x01;
  expected[static_cast<size_t>(Block(12 * 2 + 1) + 46)] = 0x77;
  EXPECT_EQ(mouse_->CommittedMemory(), expected);
  // One commit for the import.
  EXPECT_EQ(mouse_->commitCount(), 1);

  // Once more: the mouse holds the file already.
  const Outcome again = Cli({u"profile", u"import", u"1", file.u16string()});
  EXPECT_EQ(again.code, kExitOk) << again.err;
  // The second import finds no difference: nothing is written and the commit count stays 1.
  EXPECT_NE(again.out.find("nothing written"), std::string::npos) << again.out;
  EXPECT_EQ(mouse_->commitCount(), 1);
}

TEST_P(CliDeviceKinds, AProfileMovesToAnotherNumber) {
  const VirtualMemory lived = LivedInMemory();
  Plug(GetParam(), &lived);
  const fs::path file = folder_ / "Raid.PF";
  ASSERT_EQ(Cli({u"profile", u"export", u"2", file.u16string()}).code, kExitOk);
  // Profile 2 (Base(1), blocks 12 to 23) is moved into profile 5 (Base(4), blocks 48 to 59).
  const Outcome imported = Cli({u"profile", u"import", u"5", file.u16string()});
  ASSERT_EQ(imported.code, kExitOk) << imported.err;
  // Profile 2's block of slot 8 is erased: it travels as such and leaves
  // the block of profile 5's slot 8 alone.
  EXPECT_NE(imported.out.find("(\"Raid night\", 8 macro blocks)"), std::string::npos) << imported.out;
  const VirtualMemory stored = mouse_->CommittedMemory();
  EXPECT_TRUE(std::equal(stored.begin() + Base(4), stored.begin() + Base(4) + 128, lived.begin() + Base(1)));
  EXPECT_TRUE(std::equal(stored.begin() + Block(48), stored.begin() + Block(48) + 8 * 256, lived.begin() + Block(12)));
  // Slot 8 kept its block; slots 9..11 are no button's and not in the file.
  EXPECT_TRUE(std::equal(stored.begin() + Block(56), stored.end(), lived.begin() + Block(56)));
  // Everything before profile 5's area must be left alone.
  EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + Base(4), lived.begin()));
}

// The window's own profile file (launch programs, link and all): its erased
// blocks leave the buttons' macros alone, its other blocks replace them.
TEST_P(CliDeviceKinds, ImportOfTheWindowsFileKeepsTheMacrosOfErasedBlocks) {
  const VirtualMemory lived = LivedInMemory();
  Plug(GetParam(), &lived);
  const fs::path full = fs::path(PELMO_CLI_FIXTURES) / "Full.PF";
  const std::vector<uint8_t> file = ReadBytes(full);
  ASSERT_EQ(file.size(), kPfBytes);
  const Outcome imported = Cli({u"profile", u"import", u"1", full.u16string()});
  ASSERT_EQ(imported.code, kExitOk) << imported.err;
  // The window's Full.PF has blocks only in slots 2, 7 and 8. Its other slots are erased and must
  // leave the mouse's macros alone.
  EXPECT_NE(imported.out.find("(\"Full\", 3 macro blocks)"), std::string::npos) << imported.out;
  VirtualMemory expected = lived;
  std::copy_n(file.begin() + kPfArea, 128, expected.begin() + Base(0));
  // Only those three blocks replace the mouse's. The other six keep lived's content.
  for (int k : {2, 7, 8}) std::copy_n(file.begin() + kPfBlocks + 256 * k, 256, expected.begin() + Block(k));
  EXPECT_EQ(mouse_->CommittedMemory(), expected);
}

TEST_P(CliDeviceKinds, ADamagedProfileFileIsRefusedWithoutTouchingTheMouse) {
  const VirtualMemory lived = LivedInMemory();
  Plug(GetParam(), &lived);
  const fs::path good = folder_ / "Good.PF";
  ASSERT_EQ(Cli({u"profile", u"export", u"2", good.u16string()}).code, kExitOk);
  const std::vector<uint8_t> original = ReadBytes(good);

  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* reason;
  };
  // None of these cases has a checksum to repair. Each damage alone decides which check fails.
  const std::vector<Case> cases = {
      {"empty", [](auto& b) { b.clear(); }, "not a profile file"},
      {"cut in the header", [](auto& b) { b.resize(4); }, "not a profile file"},
      {"macro file magic", [](auto& b) { b[2] = 0x01; }, "not a profile file"},
      {"other block length", [](auto& b) { b[3] = 0x81; }, "declared block length 2433, expected 2432"},
      {"ends in the last macro block", [](auto& b) { b.resize(6 + 2432 - 1); },
       "the file ends before its profile block does (2437 bytes)"},
      {"script of 211 bytes", [](auto& b) { b[kPfBlocks + 256 * 4 + 3] = 211; },
       "the macro block of button slot 4 fails"},
      {"name of 41 bytes", [](auto& b) { b[kPfBlocks + 256 * 8 + 5] = 41; }, "the macro block of button slot 8 fails"},
      {"filler that is not all 0xFF", [](auto& b) {
         // Block 0 is made erased, then its last byte breaks the all-0xFF filler.
         std::fill_n(b.begin() + kPfBlocks, 256, uint8_t{0xFF});
         b[kPfBlocks + 255] = 0xFE;
       }, "the macro block of button slot 0 fails"},
  };
  // Profile 2 is changed first, so a good import would be visible as a difference.
  VirtualMemory before = ChangeProfile(lived, 1);
  Plug(GetParam(), &before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = original;
    c.damage(bytes);
    const fs::path bad = folder_ / "Bad.PF";
    WriteBytes(bad, bytes);
    mouse_->ClearTrace();
    const Outcome o = Cli({u"profile", u"import", u"2", bad.u16string()});
    EXPECT_EQ(o.code, kExitBadFile);
    EXPECT_NE(o.err.find("Bad.PF: " + std::string(c.reason)), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("the mouse was not touched"), std::string::npos) << o.err;
    EXPECT_EQ(mouse_->TraceSize(), 0u);
    // The file is checked before the mouse is even opened.
    EXPECT_EQ(mouse_->openCount(), 0);
    EXPECT_EQ(mouse_->CommittedMemory(), before);
    EXPECT_TRUE(o.out.empty());
  }
  const Outcome missing = Cli({u"profile", u"import", u"2", (folder_ / "Missing.PF").u16string()});
  EXPECT_EQ(missing.code, kExitBadFile);
  EXPECT_NE(missing.err.find("Missing.PF: cannot open the file"), std::string::npos) << missing.err;
  EXPECT_EQ(Cli({u"profile", u"import", u"2", folder_.u16string()}).code, kExitBadFile);
  EXPECT_EQ(mouse_->TraceSize(), 0u);

  // Longer than the format is what the window reads too: taken.
  std::vector<uint8_t> longer = original;
  longer.push_back(0x42);
  WriteBytes(folder_ / "Longer.PF", longer);
  // Bytes past the 12322 the format defines are ignored rather than refused.
  EXPECT_EQ(Cli({u"profile", u"import", u"2", (folder_ / "Longer.PF").u16string()}).code, kExitOk);
  // The undamaged file imports, so the cases above failed for their damage.
  EXPECT_EQ(Cli({u"profile", u"import", u"2", good.u16string()}).code, kExitOk);
  // The good import undoes ChangeProfile's changes to profile 2, which brings back lived exactly.
  EXPECT_EQ(mouse_->CommittedMemory(), lived);
}

TEST_F(CliDevice, ProfileExportAndImportRefuseWhatTheyCannotCarry) {
  VirtualMemory odd = VirtualMouse::FactoryMemory();
  // Block(17) is profile 2's slot 5. Its script length 0xFF is more than a block holds.
  odd[static_cast<size_t>(Block(12 + 5) + 3)] = 0xFF;  // profile 2, slot 5: script length 0x00FF
  Plug(kPrimary, &odd);
  const fs::path file = folder_ / "Odd.PF";
  const Outcome o = Cli({u"profile", u"export", u"2", file.u16string()});
  EXPECT_EQ(o.code, kExitBadFile);
  EXPECT_NE(o.err.find("button slot 5 of profile 2"), std::string::npos) << o.err;
  // A refused export leaves no file behind.
  EXPECT_FALSE(fs::exists(file));
  // The other profiles export.
  EXPECT_EQ(Cli({u"profile", u"export", u"1", file.u16string()}).code, kExitOk);
  const Outcome unwritable = Cli({u"profile", u"export", u"1", (folder_ / "no such folder" / "x.PF").u16string()});
  EXPECT_EQ(unwritable.code, kExitBadFile);
  EXPECT_NE(unwritable.err.find("cannot write the file"), std::string::npos);

  for (const char16_t* bad : {u"0", u"6", u"x", u"12", u""}) {
    // The same profile number rules as `profile switch`, for both export and import.
    EXPECT_EQ(Cli({u"profile", u"export", bad, file.u16string()}).code, kExitUsage);
    EXPECT_EQ(Cli({u"profile", u"import", bad, file.u16string()}).code, kExitUsage);
  }
  EXPECT_EQ(Cli({u"profile", u"import", u"1"}).code, kExitUsage);
}

// An unplug after each transfer of an import, the mouse plugged in again
// with power loss: the profile is the old or the new one, as the exit code
// says.
TEST_P(CliDeviceKinds, AnUnplugDuringAnImportLeavesOldOrNewAsTheExitCodeSays) {
  const VirtualMemory lived = LivedInMemory();
  Plug(GetParam(), &lived);
  const fs::path file = folder_ / "Raid.PF";
  ASSERT_EQ(Cli({u"profile", u"export", u"1", file.u16string()}).code, kExitOk);
  const VirtualMemory changed = ChangeProfile(lived, 0);
  Plug(GetParam(), &changed);
  ASSERT_EQ(Cli({u"profile", u"import", u"1", file.u16string()}).code, kExitOk);
  // Every unplug point from 1 to total + 1 is tried, since an import has fewer transfers than a
  // restore.
  const int total = static_cast<int>(mouse_->Trace().size());
  std::map<int, int> seen;
  for (int n = 1; n <= total + 1; ++n) {
    SCOPED_TRACE("unplug after transfer " + std::to_string(n) + " of " + std::to_string(total));
    // Each run starts from `changed`, so the import has something to write.
    Plug(GetParam(), &changed);
    mouse_->UnplugAfter(n);
    const Outcome o = Cli({u"profile", u"import", u"1", file.u16string()});
    backend_->Replug(0, true);
    const VirtualMemory stored = mouse_->CommittedMemory();
    ++seen[o.code];
    switch (o.code) {
      case kExitNoMouse:
      case kExitMouseUnchanged:
        EXPECT_EQ(stored, changed) << o.err;
        break;
      case kExitOk:
      case kExitNotVerified:
        EXPECT_EQ(stored, lived) << o.err;
        break;
      case kExitCommitUnconfirmed:
        EXPECT_TRUE(stored == changed || stored == lived);
        break;
      default:
        ADD_FAILURE() << "exit code " << o.code << ": " << o.err;
    }
  }
  // No case without a mouse is required here, unlike the restore sweep.
  EXPECT_GT(seen[kExitMouseUnchanged], 0);
  EXPECT_GT(seen[kExitNotVerified], 0);
  EXPECT_GT(seen[kExitOk], 0);
}

// ---------------------------------------------------------------- progress on the fallback connection

// A whole macro block on the fallback connection: 64 four-byte writes, each
// followed by the 50 ms pause of the slow pacing and the window's 10 ms
// between inline writes.
TEST_F(CliDevice, TheFallbackConnectionSaysHowLongItsWritesTakeAndCountsThemOnATerminal) {
  VirtualMemory full = VirtualMouse::FactoryMemory();
  uint8_t* block = full.data() + Block(3);
  block[0] = 0x05;
  block[1] = 0xFF;
  // The same first three head bytes as the Fire block in LivedInMemory.
  block[2] = 0x01;
  // 210 script bytes from offset 46 end exactly at 256, and 40 name bytes hold 20 characters, so
  // the whole block is in use.
  block[3] = 210;
  block[5] = 40;
  for (int i = 0; i < 20; ++i) block[6 + 2 * i] = static_cast<uint8_t>('A' + i);
  // 105 press and release pairs fill the 210 script bytes.
  for (int i = 0; i < 210; i += 2) {
    block[46 + i] = 0x04;        // press A
    block[46 + i + 1] = 0x84;    // release A
  }
  Plug(kFallback, &full);
  const fs::path file = folder_ / "Full.PF";
  ASSERT_EQ(Cli({u"profile", u"export", u"1", file.u16string()}).code, kExitOk);

  struct Case {
    bool terminal;
    bool counted;
  };
  // A pipe gets the estimate only, while a terminal also gets the counting lines, each rewritten
  // after a "\r".
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.terminal ? "terminal" : "pipe");
    Plug(kFallback, nullptr);
    terminal_ = c.terminal;
    // The fake clock advances by the waits, so the time a run takes can be measured.
    const uint64_t before = clock_.NowMs();
    const Outcome o = Cli({u"profile", u"import", u"1", file.u16string()});
    ASSERT_EQ(o.code, kExitOk) << o.err;
    EXPECT_EQ(mouse_->CommittedMemory(), full);
    EXPECT_NE(o.err.find("pelmo-cli: the fallback connection writes 64 four-byte groups one at a time: about 4 s\n"),
              std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("written 64 of 64 groups") != std::string::npos, c.counted) << o.err;
    // After 1 group, 63 × 60 ms = 3780 ms remain, shown as about 4 s. After 32 groups, 32 × 60 ms
    // = 1920 ms remain, shown as about 2 s.
    EXPECT_EQ(o.err.find("\rpelmo-cli: written 1 of 64 groups, about 4 s left") != std::string::npos, c.counted)
        << o.err;
    EXPECT_EQ(o.err.find("\rpelmo-cli: written 32 of 64 groups, about 2 s left") != std::string::npos, c.counted)
        << o.err;
    // The counting line is ended with a newline, so later output starts on a fresh line.
    if (c.counted) EXPECT_EQ(o.err.back(), '\n');
    // The estimate is the time the writes took.
    EXPECT_GE(clock_.NowMs() - before, 64u * 60u);
  }
  // The primary connection sends the block in one report: nothing to count.
  Plug(kPrimary, nullptr);
  // The terminal flag is on here too, so an empty stderr really means nothing was counted.
  terminal_ = true;
  const Outcome primary = Cli({u"profile", u"import", u"1", file.u16string()});
  ASSERT_EQ(primary.code, kExitOk) << primary.err;
  EXPECT_TRUE(primary.err.empty()) << primary.err;
}

TEST(FallbackProgressText, RoundsToTheSecondAndSaysAtLeastOne) {
  // Half a second rounds up: 1500 ms gives 2 s and 59 500 ms gives 60 s, shown as 1 min 0 s. 499
  // ms would round to 0 but is shown as 1 s.
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "about 1 s"},          {499, "about 1 s"},          {1500, "about 2 s"},
      {3840, "about 4 s"},       {59'400, "about 59 s"},      {59'500, "about 1 min 0 s"},
      {125'000, "about 2 min 5 s"},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(AboutDuration(ms), text) << ms;
}

// ---------------------------------------------------------------- help

TEST(PelmoCliHelp, ListsEveryExitCode) {
  std::ostringstream out, err;
  // Help needs no device, so the overload without an environment is used.
  ASSERT_EQ(cli::Run({u"--help"}, out, err), kExitOk);
  const std::string help = out.str();
  const std::pair<int, const char*> codes[] = {
      {0, "done"},
      {1, "refused; the mouse was not changed"},
      {2, "not understood"},
      {3, "no mouse found"},
      {4, "Pelmo is running"},
      {5, "before any commit: the mouse keeps what it stored"},
      {6, "commit was not confirmed"},
      {7, "reading back failed"},
      {8, "reads back other contents"},
  };
  for (const auto& [code, words] : codes) {
    // Each exit code sits on its own line, indented by two spaces with two spaces after the
    // number.
    const std::string line = "\n  " + std::to_string(code) + "  ";
    const size_t at = help.find(line);
    ASSERT_NE(at, std::string::npos) << code;
    // The words are searched only in that code's line, from its start to the next newline.
    EXPECT_NE(help.substr(at, help.find('\n', at + 1) - at).find(words), std::string::npos) << code;
  }
  // The values are pinned as numbers, so renumbering the constants breaks the test even if the
  // help text changes with them.
  EXPECT_EQ(kExitOk, 0);
  EXPECT_EQ(kExitBadFile, 1);
  EXPECT_EQ(kExitUsage, 2);
  EXPECT_EQ(kExitNoMouse, 3);
  EXPECT_EQ(kExitPelmoRunning, 4);
  EXPECT_EQ(kExitMouseUnchanged, 5);
  EXPECT_EQ(kExitCommitUnconfirmed, 6);
  EXPECT_EQ(kExitNotVerified, 7);
  EXPECT_EQ(kExitReadBackDiffers, 8);
}

}  // namespace
}  // namespace pelmo::cli
