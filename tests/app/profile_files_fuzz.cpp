// Any bytes as a profile file: loading either refuses and changes nothing, or
// puts exactly the file's profile area and macro blocks into the profile;
// saving over any file it accepted gives a complete file that loads again.
#include <cstdlib>
#include <cstring>

#include "device/memory_map.h"
#include "macros/macro_file.h"
#include "app/profile_files.h"
#include "settings/profile_file_test_support.h"
#include "settings/registry_names.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

using namespace pelmo;

constexpr int kProfile = 3;

std::string StoreState(MemoryRegistryBackend& registry) {
  std::string s;
  for (int t = 1; t <= 12; ++t) {
    for (auto name : {LaunchPathName(kProfile, t), LaunchDisplayName(kProfile, t)}) {
      MemoryRegistryBackend::Value v;
      s += registry.GetValue(name, v) ? v.bytes : std::string("-");
      s += '|';
    }
  }
  for (auto name : {XYSwitchName(kProfile), LinkSwitchName(kProfile), LinkPathName(kProfile)}) {
    MemoryRegistryBackend::Value v;
    s += registry.GetValue(name, v) ? v.bytes : std::string("-");
    s += '|';
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing::MouseRig rig(0x2601, false);
  testing::MemoryFiles files;
  testing::RecordingSink sink;
  MemoryRegistryBackend registry;
  CRegistryStore store(registry);
  MacroSlotBank bank;
  CProfileFiles pf(files, rig.trevi, store, bank, sink);
  const std::filesystem::path folder("data");
  pf.SetDataFolder(folder);
  pf.SetProfile(kProfile);
  const std::filesystem::path path = *pf.ProfileFilePath(u"Fuzz");
  files.Put(path, std::vector<uint8_t>(data, data + size));

  // Known state before the load: values a loaded file replaces or deletes.
  store.WriteText(LaunchPathName(kProfile, 1), u"C:\\before.exe");
  store.WriteNumber(XYSwitchName(kProfile), 1);
  const int base = ProfileBase(kProfile);
  for (int i = 0; i < kProfileBlockSize; ++i) rig.trevi.StoreRead(base + i, 0x5A);
  const std::string storeBefore = StoreState(registry);

  const int loaded = pf.LoadProfileFile(u"Fuzz");
  const bool acceptable = size >= 6 + 2432 && data[0] == 0x6D && data[1] == 0x26 && data[2] == 0x03 &&
                          data[3] == 0x80 && data[4] == 0x09;
  // A readable file is taken whole (1) or, for a bad macro block, refused (-1).
  Check(acceptable ? (loaded == 1 || loaded == -1) : loaded == 0);
  if (loaded != 1) {
    Check(StoreState(registry) == storeBefore);
    for (int i = 0; i < kProfileBlockSize; ++i) Check(rig.trevi.CellValue(base + i) == 0x5A);
    for (int k = 0; k < 9; ++k) Check(bank.State(k) == kSlotNotLoaded && bank.Block(k) == nullptr);
  } else {
    for (int i = 0; i < kProfileBlockSize; ++i) Check(rig.trevi.CellValue(base + i) == data[6 + i]);
    for (int k = 0; k < 9; ++k) {
      // A block that fails the macro-file checks is refused; its slot stays.
      MacroBlock fromFile;
      std::memcpy(fromFile.Bytes().data(), data + 134 + 256 * k, 256);
      Check(IsStorableMacroBlock(fromFile));
      Check(bank.State(k) == kSlotChanged);
      Check(std::memcmp(bank.Block(k)->Bytes().data(), data + 134 + 256 * k, 256) == 0);
    }
  }

  const int saved = pf.SaveProfileFile(u"Fuzz");
  const bool saveable = size >= 6 && data[0] == 0x6D && data[1] == 0x26 && data[2] == 0x03;
  Check(saved == (saveable ? 1 : 0));
  const std::vector<uint8_t>& after = *files.File(path);
  if (saved) {
    Check(after.size() == ProfileFileImage::kSize);
    Check(pf.LoadProfileFile(u"Fuzz") != 0);  // readable: taken, or refused for a block it carried
  } else {
    Check(after == std::vector<uint8_t>(data, data + size));
  }
  Check(files.files.size() == 1);
  return 0;
}
