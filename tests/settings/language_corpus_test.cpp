// The fuzzer's seed corpus, run through the same checks as a plain test: seeds
// named ok-* load, every other seed is refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "language_fuzz_target.h"
#include "language_test_util.h"

namespace pelmo {
namespace {

TEST(LanguageCorpus, SeedsLoadOrAreRefusedAsNamed) {
  const auto dir = test::SourceDir() / "tests" / "settings" / "language_corpus";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const auto bytes = test::ReadBytes(entry.path());
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const LanguageLoadResult result = test::CheckLanguageInput(bytes.data(), bytes.size());
    EXPECT_EQ(result == LanguageLoadResult::kOk, name.rfind("ok-", 0) == 0);
    ++seeds;
  }
  EXPECT_GT(seeds, 0) << "no seeds in " << dir.string();
}

}  // namespace
}  // namespace pelmo
