// libFuzzer entry: language files are outside input.
#include "language_fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pelmo::test::CheckLanguageInput(data, size);
  return 0;
}
