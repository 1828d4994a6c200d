#include "backend/hid_backend_select.h"

#include <cstdlib>

#include "platform/platform_guard.h"
#include "sim/virtual_mouse.h"

namespace pelmo {

HidBackendChoice ChooseHidBackend(const std::optional<std::filesystem::path::string_type>& setting) {
  HidBackendChoice choice;
  if (!setting || setting->empty()) return choice;
  choice.virtualMouse = true;
  const std::filesystem::path::string_type one(1, static_cast<std::filesystem::path::value_type>('1'));
  if (*setting != one) choice.memoryFile = std::filesystem::path(*setting);
  return choice;
}

std::optional<std::filesystem::path::string_type> VirtualMouseSetting() {
#ifdef _WIN32
  // The wide form, so a file name outside the ANSI code page survives.
  const wchar_t* value = _wgetenv(L"PELMO_VIRTUAL_MOUSE");
#else
  const char* value = std::getenv("PELMO_VIRTUAL_MOUSE");
#endif
  if (!value) return std::nullopt;
  return std::filesystem::path::string_type(value);
}

std::unique_ptr<VirtualHidBackend> MakeVirtualMouseBackend(const HidBackendChoice& choice) {
  auto backend = std::make_unique<VirtualHidBackend>();
  VirtualMouse::Config config;
  config.memoryFile = choice.memoryFile;
  backend->AddMouse(config);
  return backend;
}

HidBackend& ApplicationHidBackend() {
  // A unit test that reaches for the machine's HID stack gets an empty one.
  static EmptyHidBackend quarantine;
  if (PlatformServiceForbidden("application HID backend")) return quarantine;
  // Made once and never destroyed: worker threads of the device code may
  // still be inside it when the process ends.
  static HidBackend* const backend = []() -> HidBackend* {
    const HidBackendChoice choice = ChooseHidBackend(VirtualMouseSetting());
    if (!choice.virtualMouse) return &PlatformHidBackend();
    VirtualHidBackend* simulated = MakeVirtualMouseBackend(choice).release();
    ConnectVirtualNotices(*simulated);
    return simulated;
  }();
  return *backend;
}

}  // namespace pelmo
