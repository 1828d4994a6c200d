#pragma once
// Start-up of the texts on Windows: the system language, the executable's
// folder and the settings store's `Path` value.

#include <cstdint>
#include <string>

#include "settings/language.h"

namespace pelmo {

class CRegistryStore;

// The folder of the running executable, with no trailing separator.
std::u16string ModuleFolder();
uint16_t SystemLanguageId();

// Chooses the language by the system language and fills the process-wide
// tables (the language file, else the defaults).
LanguageSetup SetUpUiTexts(CRegistryStore& store);

}  // namespace pelmo
