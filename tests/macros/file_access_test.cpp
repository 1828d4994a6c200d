// Replacing a file on disk: the whole image or the old file, and no leftovers
// of earlier saves that were killed before their rename.
#include "macros/file_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace pelmo {
namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937_64 rng(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    folder_ = fs::temp_directory_path() / ("pelmo-replace-" + std::to_string(rng()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  void Touch(const char* name, const std::string& content = {}) {
    std::ofstream(folder_ / name, std::ios::binary) << content;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Content(const char* name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path folder_;
};

TEST_F(ReplaceFileTest, WritesTheWholeImageAndRemovesStaleTemporaryFilesOfItsKind) {
  Touch("Profile#1.PF", "old");
  Touch("Profile#2.PF.tmp");           // a killed save of another profile
  Touch("Profile#3.pf.TMP", "half");   // names compare without case, as on Windows
  Touch("Fire.Mac.tmp");               // another kind: a macro save may still need it
  Touch("notes.tmp", "the user's");    // not ours at all
  Touch(".PF.tmp", "x");               // the bare suffix names no file of ours

  const std::vector<uint8_t> image = {'n', 'e', 'w', 0, 0xFF};
  ASSERT_EQ(ReplaceFile(DefaultFileAccess(), folder_ / "Profile#1.PF", image), WriteStatus::kWritten);

  EXPECT_EQ(Content("Profile#1.PF"), std::string("new\0\xFF", 5));
  EXPECT_EQ(Names(), (std::vector<std::string>{".PF.tmp", "Fire.Mac.tmp", "Profile#1.PF", "notes.tmp"}));
}

TEST_F(ReplaceFileTest, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
  Touch("Profile#1.PF", "old");
  Touch("Profile#2.PF.tmp");
  // The temporary file's name is taken by a folder: it cannot be created.
  fs::create_directory(folder_ / "Profile#1.PF.tmp");

  EXPECT_NE(ReplaceFile(DefaultFileAccess(), folder_ / "Profile#1.PF", std::vector<uint8_t>{'n'}),
            WriteStatus::kWritten);
  EXPECT_EQ(Content("Profile#1.PF"), "old");
  // Nothing else is touched when the save itself failed.
  EXPECT_TRUE(fs::exists(folder_ / "Profile#2.PF.tmp"));
}

TEST_F(ReplaceFileTest, EmptyImageIsAnEmptyFile) {
  ASSERT_EQ(ReplaceFile(DefaultFileAccess(), folder_ / "Empty.Mac", {}), WriteStatus::kWritten);
  EXPECT_EQ(fs::file_size(folder_ / "Empty.Mac"), 0u);
  EXPECT_EQ(Names(), std::vector<std::string>{"Empty.Mac"});
}

}  // namespace
}  // namespace pelmo
