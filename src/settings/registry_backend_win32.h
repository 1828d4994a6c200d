#pragma once
// The settings store on the Windows registry: HKEY_CURRENT_USER\<subKey>,
// Software\Pelmo for the application. Tests point it at a key of their own.

#include <string>

#include "settings/registry_backend.h"
#include "settings/registry_names.h"

namespace pelmo {

constexpr wchar_t kPelmoKeyPath[] = L"" PELMO_SETTINGS_KEY;

class Win32RegistryBackend final : public RegistryBackend {
 public:
  explicit Win32RegistryBackend(std::wstring subKey = kPelmoKeyPath);

  long OpenKey(RegKeyId& key) override;
  long CreateKey(RegKeyId& key) override;
  long QueryValue(RegKeyId key, std::u16string_view name, RegValueType& type, void* data,
                  uint32_t& size) override;
  long SetValue(RegKeyId key, std::u16string_view name, RegValueType type, const void* data,
                uint32_t size) override;
  long DeleteValue(RegKeyId key, std::u16string_view name) override;
  void CloseKey(RegKeyId key) override;

  // Removes the key with all its values (tests and uninstall-like clean-up).
  long DeleteKey();
  const std::wstring& subKey() const { return subKey_; }

 private:
  std::wstring subKey_;
};

}  // namespace pelmo
