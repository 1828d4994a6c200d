// Writes the macro and profile files that pelmo-cli's golden tests read, with
// the application's own writers: make_cli_fixtures FOLDER. The committed
// fixtures are its output; a test checks they still are.
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "device/memory_map.h"
#include "macros/macro_file.h"
#include "macros/macro_list.h"
#include "macros/macro_text.h"
#include "app/profile_files.h"
#include "settings/profile_file_test_support.h"
#include "settings/registry_names.h"

namespace {

using namespace pelmo;
namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives an empty vector, not an error. Later indexing into it must
  // therefore only happen after a successful save.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
  // `trunc` replaces any earlier fixture completely. The returned state reflects both the open and
  // the write.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A macro with one instruction of most kinds, delays short and long.
void FillFire(MacroList& list) {
  // Each AppendLine adds one instruction: a code alone or a code with up to two values. The delays
  // of 100 and 1500 cover a short and a long one.
  list.AppendLine(0x04);                   // A down
  list.AppendLine(kOpDelay, 100);
  list.AppendLine(0x84);                   // A up
  list.AppendLine(kOpLoopStart, 3);
  list.AppendLine(0x05);                   // B down
  list.AppendLine(0x85);
  list.AppendLine(kOpDelay, 1500);
  list.AppendLine(kOpLoopEnd, 7);          // back to B down, at script offset 7
  list.AppendLine(kOpConsumer, 0xE9);      // volume up
  list.AppendLine(kOpMotion, 10, -5);
  list.AppendLine(kOpLButton);
  list.AppendLine(kOpLButton | kReleaseBit);
  // The extended instructions are inserted after the plain lines have been appended.
  list.InsertExtended(kExtIfLocks, 1, 0);  // IF ... GOTO line 1
  list.InsertExtended(kExtSet, 5, 7);
  list.InsertExtended(kExtGoto, 0, 0);
}

MacroBlock BlockOf(const fs::path& file) {
  MacroFileContents contents;
  LoadMacroFileImage(DefaultFileAccess(), file, u"", contents);
  return contents.block;
}

}  // namespace

// Exit status 2 means wrong usage and 1 means at least one fixture failed. Each step ANDs its
// result into `ok`, so a failure does not stop the later fixtures from being written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_cli_fixtures FOLDER\n";
    return 2;
  }
  const fs::path folder(argv[1]);
  std::error_code ec;
  // An error here is not reported directly. It shows up as failed writes below.
  fs::create_directories(folder, ec);
  FileAccess& files = DefaultFileAccess();
  bool ok = true;

  // Macro files.
  ok &= CreateMacroFile(files, folder, u"Fire").result == 1;
  MacroList fire;
  FillFire(fire);
  // A result of 1 is taken as success. The saved Fire.Mac is then read back as raw bytes, to serve
  // as the base for the damaged copies.
  ok &= SaveMacroFile(files, folder, u"Fire", u"Fire", &fire, kRecordDelayFixed, 50).result == 1;
  const std::vector<uint8_t> fireBytes = ReadAll(folder / "Fire.Mac");

  ok &= CreateMacroFile(files, folder, u"Hold").result == 1;
  MacroList hold;
  hold.AppendLine(0x70);  // left Ctrl down
  hold.AppendLine(0x06);
  hold.AppendLine(kOpDelay, 20);
  hold.AppendLine(0x86);
  hold.AppendLine(0xF0);
  ok &= SaveMacroFile(files, folder, u"Hold", u"Hold", &hold, kRecordDelayAuto, 0).result == 1;
  std::vector<uint8_t> holdBytes = ReadAll(folder / "Hold.Mac");
  // These offsets are patched after the save because the writer itself always produces the current
  // format.
  holdBytes[2] = 0x01;                        // the older version byte
  holdBytes[9] = MacroBlock::kRunWhileHeld;   // run mode
  ok &= WriteAll(folder / "Hold.Mac", holdBytes);

  std::vector<uint8_t> bad = fireBytes;
  // The same version byte as Hold's, set to a value the readers must refuse.
  bad[2] = 0x02;
  ok &= WriteAll(folder / "BadVersion.Mac", bad);
  // The first 100 bytes of a valid macro file, so the reader meets a file that ends early.
  ok &= WriteAll(folder / "Short.Mac", std::vector<uint8_t>(fireBytes.begin(), fireBytes.begin() + 100));

  // Profile files, through the profile file writer.
  testing::MouseRig rig(0x2601, false);  // no mouse: unread macro blocks are 0xFF
  // The registry is held in memory, so writing the fixtures never touches the machine's own
  // settings.
  MemoryRegistryBackend registry;
  CRegistryStore store(registry);
  MacroSlotBank bank;
  testing::RecordingSink sink;
  CProfileFiles profiles(files, rig.trevi, store, bank, sink);
  profiles.SetDataFolder(folder);

  // The profile starts from its defaults, and only the cells listed below differ from them.
  ResetProfileToDefaults(rig.trevi, 0);
  const int base = ProfileBase(0);
  const std::vector<std::pair<int, int>> cells = {
      {kOffReportInterval, 0x02}, {kOffSensorTuning, 0x35}, {kOffLevels, 0x31},
      {kOffSensitivity + 0, 0x12}, {kOffSensitivity + 1, 0x34}, {kOffLightModeA, 0x07},
      {kOffLightModeB, 0x0B}, {kOffColour1, 0x80}, {kOffPowerDelay, 0x06}, {kOffPowerLevel, 0x32},
  };
  // Each offset is relative to profile 0's base, so the same table could fill another profile.
  for (auto [offset, value] : cells) rig.trevi.SetCell(base + offset, value);
  const std::vector<std::pair<int, std::array<int, 5>>> buttons = {
      {2, {6, 0, 0, 0, 0}},     // macro
      {3, {2, 0, 0x04, 0, 0}},  // the key A
      {4, {15, 0, 0, 0, 0}},    // launch
      {5, {3, 0xE9, 0, 0, 0}},  // volume up
      {6, {4, 1, 2, 6, 2}},     // double click
      {8, {255, 0, 0, 0, 0}},   // off
  };
  for (const auto& [slot, record] : buttons) {
    // A button record is 5 cells starting at ButtonRecordAddress(0, slot). Only the slots listed
    // get a record here.
    for (int i = 0; i < 5; ++i) rig.trevi.SetCell(ButtonRecordAddress(0, slot) + i, record[size_t(i)]);
  }
  *bank.Allocate(2) = BlockOf(folder / "Fire.Mac");
  // Slots 2, 7 and 8 get blocks in the bank and are marked changed, so the profile writer has
  // three macro blocks to take.
  bank.SetState(2, kSlotChanged);
  MacroBlock hold7 = BlockOf(folder / "Hold.Mac");
  // The block read from Hold.Mac has its run mode replaced, so Full.PF carries repeat with a count
  // of 2 rather than the mode patched into the file.
  hold7.runMode = MacroBlock::kRunRepeat;
  hold7.repeatCount = 2;
  *bank.Allocate(7) = hold7;
  bank.SetState(7, kSlotChanged);
  *bank.Allocate(8) = NewMacroBlock(u"Empty");
  bank.SetState(8, kSlotChanged);
  // Launch entries for buttons 1 and 5 of profile 0 go into the in-memory store, which the profile
  // writer reads.
  store.WriteText(LaunchDisplayName(0, 1), u"Notepad");
  store.WriteText(LaunchPathName(0, 1), u"C:\\Windows\\notepad.exe");
  store.WriteText(LaunchDisplayName(0, 5), u"Calculator");
  store.WriteText(LaunchPathName(0, 5), u"C:\\Windows\\System32\\calc.exe");
  store.WriteNumber(XYSwitchName(0), 1);
  store.WriteNumber(LinkSwitchName(0), 1);
  store.WriteText(LinkPathName(0), u"D:\\Games\\Shooter\\shooter.exe");
  // CreateProfileFile returns 1 on success. Full.PF is read back to provide the bytes for the
  // damaged profile files.
  ok &= profiles.CreateProfileFile(u"Full") == 1;
  const std::vector<uint8_t> full = ReadAll(folder / "Full.PF");

  // Another profile, as it is after a reset while no mouse answers.
  profiles.SetProfile(3);
  // Clears the changed marks set for Full, so Default is written as a profile right after a reset.
  bank.ResetStates();
  ResetProfileToDefaults(rig.trevi, 3);
  ok &= profiles.CreateProfileFile(u"Default") == 1;

  // The 6-byte header plus the declared 2432-byte block, with everything after it dropped.
  ok &= WriteAll(folder / "Truncated.PF", std::vector<uint8_t>(full.begin(), full.begin() + 6 + 2432));
  std::vector<uint8_t> badLength = full;
  // The block length sits at bytes 3 and 4, low byte first. Full has 0x80 0x09 there, which is
  // 2432, and this changes it to 0x07D0.
  badLength[3] = 0xD0;  // 2000
  badLength[4] = 0x07;
  ok &= WriteAll(folder / "BadLength.PF", badLength);
  // A macro file given a .PF name, so its magic bytes are wrong for a profile.
  ok &= WriteAll(folder / "NotAProfile.PF", fireBytes);
  // The header is intact, but the file ends inside the profile block.
  ok &= WriteAll(folder / "ShortBlock.PF", std::vector<uint8_t>(full.begin(), full.begin() + 1000));

  if (!ok) {
    std::cerr << "make_cli_fixtures: could not write every fixture\n";
    return 1;
  }
  return 0;
}
