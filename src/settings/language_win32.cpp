/*
 * Gathers the Windows start-up inputs for the texts (the executable's folder, the system language
 * id and the store's roots) and hands them to SetUpLanguage, which fills the process-wide tables.
 */
#include "settings/language_win32.h"

#include <windows.h>

#include <vector>

#include "settings/registry_store.h"

namespace pelmo {

std::u16string ModuleFolder() {
  // Grow the buffer until the whole path fits; long paths exceed MAX_PATH.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return u"";
    // A count equal to the buffer size means the path was cut short, so only a smaller count is a
    // whole path.
    if (n < buffer.size()) {
      std::u16string path(buffer.data(), buffer.data() + n);
      const size_t slash = path.find_last_of(u"\\/");
      return slash == std::u16string::npos ? u"" : path.substr(0, slash);
    }
    // Sizes run 260, 520, ... 33280; a path that does not fit even then gives an empty folder.
    if (buffer.size() >= 32768) return u"";
    buffer.resize(buffer.size() * 2);
  }
}

uint16_t SystemLanguageId() { return GetSystemDefaultLangID(); }

LanguageSetup SetUpUiTexts(CRegistryStore& store) {
  return SetUpLanguage(UiTexts(), SystemLanguageId(), MakeFileRoots(store, ModuleFolder()));
}

}  // namespace pelmo
