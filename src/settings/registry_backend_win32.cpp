#include "settings/registry_backend_win32.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/handle_win32.h"
#include "platform/platform_guard.h"
#include "platform/text.h"

namespace pelmo {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "registry names are UTF-16");

// Value names arrive as views without a terminator; names with an embedded
// zero would silently name another value, so they are refused.
std::optional<std::wstring> ToName(std::u16string_view name) {
  if (name.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  return ToWide(name);
}

HKEY AsHkey(RegKeyId key) { return reinterpret_cast<HKEY>(key); }

}  // namespace

Win32RegistryBackend::Win32RegistryBackend(std::wstring subKey) : subKey_(std::move(subKey)) {}

long Win32RegistryBackend::OpenKey(RegKeyId& key) {
  key = 0;
  RegKey holder;
  const LONG e = RegOpenKeyExW(HKEY_CURRENT_USER, subKey_.c_str(), 0, KEY_ALL_ACCESS, holder.Receive());
  if (e != ERROR_SUCCESS) return e;
  key = reinterpret_cast<RegKeyId>(holder.Release());
  return ERROR_SUCCESS;
}

long Win32RegistryBackend::CreateKey(RegKeyId& key) {
  key = 0;
  RegKey holder;
  const LONG e = RegCreateKeyExW(HKEY_CURRENT_USER, subKey_.c_str(), 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, holder.Receive(),
                                 nullptr);
  if (e != ERROR_SUCCESS) return e;
  key = reinterpret_cast<RegKeyId>(holder.Release());
  return ERROR_SUCCESS;
}

long Win32RegistryBackend::QueryValue(RegKeyId key, std::u16string_view name, RegValueType& type,
                                      void* data, uint32_t& size) {
  if (key == 0) return ERROR_INVALID_HANDLE;
  const auto wname = ToName(name);
  if (!wname) return ERROR_INVALID_PARAMETER;
  DWORD t = REG_NONE;
  DWORD s = size;
  const LONG e = RegQueryValueExW(AsHkey(key), wname->c_str(), nullptr, &t,
                                  static_cast<BYTE*>(data), &s);
  type = static_cast<RegValueType>(t);
  size = s;
  return e;
}

long Win32RegistryBackend::SetValue(RegKeyId key, std::u16string_view name, RegValueType type,
                                    const void* data, uint32_t size) {
  if (key == 0) return ERROR_INVALID_HANDLE;
  const auto wname = ToName(name);
  if (!wname) return ERROR_INVALID_PARAMETER;
  // An empty text still needs a valid data pointer.
  static const BYTE kEmpty = 0;
  const BYTE* bytes = size != 0 ? static_cast<const BYTE*>(data) : &kEmpty;
  if (type == RegValueType::kText && size != 0) {
    // For string types the registry looks at the character just after the
    // data and, when it is zero, stores it too as a "forgotten" terminator.
    // Texts are stored without one, so the data is followed by a non-zero
    // guard character (which also keeps that look from reading past the
    // caller's buffer).
    std::vector<BYTE> guarded(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    guarded.resize(size + 2 + (size & 1), 0xFF);
    return RegSetValueExW(AsHkey(key), wname->c_str(), 0, REG_SZ, guarded.data(), size);
  }
  return RegSetValueExW(AsHkey(key), wname->c_str(), 0, static_cast<DWORD>(type), bytes, size);
}

long Win32RegistryBackend::DeleteValue(RegKeyId key, std::u16string_view name) {
  if (key == 0) return ERROR_INVALID_HANDLE;
  const auto wname = ToName(name);
  if (!wname) return ERROR_INVALID_PARAMETER;
  return RegDeleteValueW(AsHkey(key), wname->c_str());
}

void Win32RegistryBackend::CloseKey(RegKeyId key) {
  if (key != 0) RegCloseKey(AsHkey(key));
}

long Win32RegistryBackend::DeleteKey() {
  const LONG e = RegDeleteTreeW(HKEY_CURRENT_USER, subKey_.c_str());
  if (e != ERROR_SUCCESS) return e;
  return RegDeleteKeyW(HKEY_CURRENT_USER, subKey_.c_str());
}

RegistryBackend& PlatformRegistry() {
  // A unit test that reaches for the real key gets a key of its own instead.
  static MemoryRegistryBackend quarantine;
  if (PlatformServiceForbidden("per-user registry key")) return quarantine;
  static Win32RegistryBackend backend;
  return backend;
}

}  // namespace pelmo
