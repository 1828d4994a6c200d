// pelmo-cli's core in-process: the command line, and files
// whose names are not plain ASCII.
#include "cli.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <iterator>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>  // mkfifo
#endif

namespace pelmo::cli {
namespace {

namespace fs = std::filesystem;

TEST(PelmoCli, CommandLine) {
  struct Case {
    std::vector<std::u16string> args;
    int exit;
  };
  const std::vector<Case> cases = {
      {{}, kExitUsage},
      {{u"--help"}, kExitOk},
      {{u"-h"}, kExitOk},
      {{u"macro"}, kExitUsage},
      {{u"macro", u"list", u"x.Mac"}, kExitUsage},
      {{u"profile", u"show"}, kExitUsage},
      {{u"profile", u"show", u"a", u"b"}, kExitUsage},
      {{u"unknown", u"show", u"x"}, kExitUsage},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(cli::Run(c.args, out, err), c.exit);
    if (c.exit == kExitOk) {
      EXPECT_NE(out.str().find("pelmo-cli profile show"), std::string::npos);
      EXPECT_TRUE(err.str().empty());
    } else {
      EXPECT_TRUE(out.str().empty());
      EXPECT_NE(err.str().find("Usage"), std::string::npos);
    }
  }
}

TEST(PelmoCli, NamesBeyondAscii) {
  std::mt19937_64 rng(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  const fs::path folder = fs::temp_directory_path() / ("pelmo-cli-" + std::to_string(rng()));
  fs::create_directories(folder);
  const fs::path source = fs::path(PELMO_CLI_FIXTURES) / "Fire.Mac";
  const fs::path renamed = folder / u"Feu\u00E9.Mac";
  fs::copy_file(source, renamed);
  std::ostringstream out, err;
  EXPECT_EQ(cli::Run({u"macro", u"show", renamed.u16string()}, out, err), kExitOk);
  EXPECT_NE(out.str().find("macro file: Feu\xC3\xA9.Mac\n"), std::string::npos);
  EXPECT_TRUE(err.str().empty());

  std::ostringstream out2, err2;
  EXPECT_EQ(cli::Run({u"profile", u"show", (folder / u"\u00C9t\u00E9.PF").u16string()}, out2, err2), kExitBadFile);
  EXPECT_EQ(err2.str(), "pelmo-cli: \xC3\x89t\xC3\xA9.PF: cannot open the file\n");
  std::error_code ec;
  fs::remove_all(folder, ec);
}

TEST(PelmoCli, ProfileLongerThanTheFormatSaysSo) {
  // The loader reads the first 12322 bytes and ignores the rest; the report
  // must not claim the file is 12322 bytes long.
  std::mt19937_64 rng(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  const fs::path folder = fs::temp_directory_path() / ("pelmo-cli-" + std::to_string(rng()));
  fs::create_directories(folder);
  const fs::path longer = folder / "Longer.PF";
  fs::copy_file(fs::path(PELMO_CLI_FIXTURES) / "Full.PF", longer);
  {
    std::ofstream tail(longer, std::ios::binary | std::ios::app);
    tail << "trailing bytes";
  }
  std::ostringstream out, err;
  EXPECT_EQ(cli::Run({u"profile", u"show", longer.u16string()}, out, err), kExitOk);
  EXPECT_EQ(out.str().find("  size: 12322 bytes\n"), std::string::npos);
  EXPECT_NE(out.str().find("  size: more than 12322 bytes"), std::string::npos);
  EXPECT_NE(out.str().find("name: \"Full\""), std::string::npos);
  EXPECT_TRUE(err.str().empty());
  std::error_code ec;
  fs::remove_all(folder, ec);
}

// A fresh folder that goes away with the test.
class CliFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937_64 rng(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    folder_ = fs::temp_directory_path() / ("pelmo-cli-" + std::to_string(rng()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  fs::path folder_;
};

// The command line judges a profile file by the window's own rule: a file
// the window refuses for a bad macro block is shown with that verdict.
TEST_F(CliFolder, AProfileTheWindowRefusesIsSaidToBeRefused) {
  const fs::path full = fs::path(PELMO_CLI_FIXTURES) / "Full.PF";
  std::ostringstream out, err;
  ASSERT_EQ(cli::Run({u"profile", u"show", full.u16string()}, out, err), kExitOk);
  EXPECT_EQ(out.str().find("refuses"), std::string::npos);

  std::vector<char> bytes;
  {
    std::ifstream in(full, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Macro block 2 (at 134 + 256 * 2) declares a script longer than its field.
  const size_t block = 134 + 256 * 2;
  ASSERT_GT(bytes.size(), block + 8);
  bytes[block + 3] = static_cast<char>(0xFF);
  bytes[block + 4] = static_cast<char>(0xFF);
  const fs::path bad = folder_ / "Bad.PF";
  std::ofstream(bad, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::ostringstream out2, err2;
  EXPECT_EQ(cli::Run({u"profile", u"show", bad.u16string()}, out2, err2), kExitOk);
  EXPECT_NE(out2.str().find("Pelmo refuses this file: a macro block fails its checks"), std::string::npos)
      << out2.str().substr(0, 400);
}

TEST_F(CliFolder, MacroLongerThanTheFormatSaysSo) {
  const fs::path longer = folder_ / "Long.Mac";
  fs::copy_file(fs::path(PELMO_CLI_FIXTURES) / "Fire.Mac", longer);
  fs::resize_file(longer, 1024 * 1024);
  std::ostringstream out, err;
  EXPECT_EQ(cli::Run({u"macro", u"show", longer.u16string()}, out, err), kExitOk);
  EXPECT_NE(out.str().find("  size: 1048576 bytes (the bytes after 265 are ignored)\n"), std::string::npos);

  // A file of the format's own size gets no such line.
  std::ostringstream plain, err2;
  EXPECT_EQ(cli::Run({u"macro", u"show", (fs::path(PELMO_CLI_FIXTURES) / "Fire.Mac").u16string()}, plain, err2),
            kExitOk);
  EXPECT_EQ(plain.str().find("  size:"), std::string::npos);
}

TEST_F(CliFolder, OnlyRegularFilesAreRead) {
  std::vector<fs::path> notFiles = {folder_};
#ifndef _WIN32
  // Opening a FIFO without a writer blocks for ever.
  const fs::path fifo = folder_ / "pipe.PF";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  notFiles.push_back(fifo);
#endif
  for (const fs::path& path : notFiles) {
    for (const char16_t* kind : {u"macro", u"profile"}) {
      SCOPED_TRACE(path.string());
      std::ostringstream out, err;
      EXPECT_EQ(cli::Run({kind, u"show", path.u16string()}, out, err), kExitBadFile);
      EXPECT_NE(err.str().find(": not a regular file\n"), std::string::npos) << err.str();
      EXPECT_TRUE(out.str().empty());
    }
  }
}

#ifndef _WIN32
TEST_F(CliFolder, NativeFileNameThatIsNotUtf8) {
  // Such names exist on Linux file systems; the bytes must reach the open.
  const fs::path odd = folder_ / std::string("Feu\xE9.Mac");  // Latin-1 e-acute
  fs::copy_file(fs::path(PELMO_CLI_FIXTURES) / "Fire.Mac", odd);
  const std::vector<std::u16string> args = {u"macro", u"show", Utf16(odd.string())};
  const std::vector<fs::path> native = {"macro", "show", odd};
  std::ostringstream out, err;
  EXPECT_EQ(cli::Run(args, out, err, &native), kExitOk) << err.str();
  EXPECT_NE(out.str().find("macro file: Feu\xEF\xBF\xBD.Mac\n"), std::string::npos) << out.str();
}
#endif

}  // namespace
}  // namespace pelmo::cli
