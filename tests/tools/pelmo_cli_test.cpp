// pelmo-cli's core in-process: the command line, and files
// whose names are not plain ASCII.
#include "cli.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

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

}  // namespace
}  // namespace pelmo::cli
