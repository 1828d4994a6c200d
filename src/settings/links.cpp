/*
 * Reads and writes each profile's linked program and its switch through the settings store, and
 * turns a launch index into a profile, a slot and that slot's stored path before handing it to a
 * run function. Every store access first checks that the profile is within 0..kProfileCount-1, and
 * a stored empty path counts as none.
 */
#include "settings/links.h"

#include "device/memory_map.h"
#include "settings/registry_names.h"
#include "settings/registry_store.h"

namespace pelmo {
namespace {

bool ValidProfile(int profile) { return profile >= 0 && profile < kProfileCount; }

}  // namespace

bool ReadLinkSwitch(CRegistryStore& store, int profile) {
  if (!ValidProfile(profile)) return false;
  return IsFlagOn(store.ReadNumber(LinkSwitchName(profile)));
}

bool StoreLinkSwitch(CRegistryStore& store, int profile, bool on) {
  if (!ValidProfile(profile)) return false;
  return store.WriteNumber(LinkSwitchName(profile), on ? 1 : 0);
}

std::optional<std::u16string> ReadLinkedProgram(CRegistryStore& store, int profile) {
  if (!ValidProfile(profile)) return std::nullopt;
  // The limit passed is in bytes: 1024 units of 2 bytes, 2048.
  auto path = store.ReadText(LinkPathName(profile), kLaunchPathUnits * sizeof(char16_t));
  if (!path || path->empty()) return std::nullopt;
  return path;
}

bool StoreLinkedProgram(CRegistryStore& store, int profile, std::u16string_view path) {
  if (!ValidProfile(profile) || path.empty()) return false;
  return store.WriteText(LinkPathName(profile), path);
}

ProgramChooserStart ChooserStartFor(std::u16string_view startPath) {
  ProgramChooserStart start;
  const size_t cut = startPath.rfind(u'\\');
  // With no backslash, as in "run.exe", the default start is returned and the chooser opens in
  // program files; "C:\Games\a.exe" gives folder "C:\Games\" (trailing backslash kept) and name
  // "a.exe".
  if (startPath.empty() || cut == std::u16string_view::npos) return start;
  start.folder.assign(startPath.substr(0, cut + 1));
  start.initialName.assign(startPath.substr(cut + 1));
  return start;
}

std::u16string ProgramDisplayName(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"\\/");
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  // The dot is searched in the file name only, so "C:\v1.2\run" keeps "run", and dot > 0 keeps a
  // name such as ".cfg" whole.
  if (dot != std::u16string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::u16string(name);
}

std::optional<LaunchTarget> LaunchTargetForIndex(uintptr_t launchIndex) {
  // Only the low 7 bits count, so 0x85 reads as 5. With 12 slots per profile, 30 gives profile 2,
  // slot index 6, slot 7; 21 gives slot index 9, past the started slots, so nullopt.
  const int index = static_cast<int>(launchIndex & 0x7F);
  const int profile = index / kLaunchSlotsPerProfile;
  const int slotIndex = index % kLaunchSlotsPerProfile;
  if (profile >= kProfileCount || slotIndex >= kLaunchSlotsStarted) return std::nullopt;
  return LaunchTarget{profile, slotIndex + 1};
}

std::optional<std::u16string> LaunchPathForIndex(CRegistryStore& store, uintptr_t launchIndex) {
  const auto target = LaunchTargetForIndex(launchIndex);
  if (!target) return std::nullopt;
  auto path = store.ReadText(LaunchPathName(target->profile, target->slot),
                             kLaunchPathUnits * sizeof(char16_t));
  if (!path || path->empty()) return std::nullopt;
  return path;
}

bool LaunchProgramForIndex(CRegistryStore& store, uintptr_t launchIndex,
                           bool (*run)(std::u16string_view path)) {
  const auto path = LaunchPathForIndex(store, launchIndex);
  // A null run function starts nothing and answers false, as does a slot with no readable path.
  if (!path || !run) return false;
  return run(*path);
}

}  // namespace pelmo
