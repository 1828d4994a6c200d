#pragma once
#include <cstddef>
#include <cstdint>

#include "settings/language.h"

namespace pelmo::test {
// Runs one input through the language-file parser and checks what must hold
// for any input; aborts when it does not. The closing name is "English.txt".
LanguageLoadResult CheckLanguageInput(const uint8_t* data, size_t size);
}  // namespace pelmo::test
