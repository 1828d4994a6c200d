// The setup script must repeat a few facts of the programs it stops and
// writes for (it cannot include a C++ header): each copy equals the one in
// the contract header.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "settings/desktop_contract.h"

namespace pelmo {
namespace {

std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// `!define NAME value` lines of the script, quotes removed.
std::map<std::string, std::string> Defines() {
  std::ifstream in(PELMO_SETUP_SCRIPT);
  std::map<std::string, std::string> defines;
  const std::regex line(R"re(^\s*!define\s+(\w+)\s+"?([^"]*)"?\s*$)re");
  std::string text;
  while (std::getline(in, text)) {
    std::smatch m;
    if (std::regex_match(text, m, line)) defines[m[1]] = m[2];
  }
  return defines;
}

TEST(SetupScript, RepeatsTheContractExactly) {
  const auto defines = Defines();
  ASSERT_FALSE(defines.empty()) << "no script at " << PELMO_SETUP_SCRIPT;
  const std::pair<const char*, std::string> expected[] = {
      {"PELMO_TRAY_WINDOW_CLASS", Narrow(kCompanionWindowClass)},
      {"PELMO_WINDOW_CLASS", Narrow(kDialogWindowClass)},
      {"PELMO_WINDOW_TITLE", Narrow(kMainWindowTitle)},
      {"PELMO_CMD_EXIT", std::to_string(kCmdExit)},
      {"PELMO_WINDOW_PROPERTY", Narrow(kPublishedWindowProperty)},
      {"SETTINGS_KEY", PELMO_SETTINGS_KEY},
      {"PRODUCT", Narrow(kProductName)},
  };
  for (const auto& [name, value] : expected) {
    const auto it = defines.find(name);
    ASSERT_NE(it, defines.end()) << name;
    EXPECT_EQ(it->second, value) << name;
  }
}

// The script finds the programs by class only: it must not read a window
// handle from the settings key (after a crash it may name another program).
TEST(SetupScript, ReadsNoWindowHandleFromTheSettingsKey) {
  std::ifstream in(PELMO_SETUP_SCRIPT);
  std::stringstream text;
  text << in.rdbuf();
  for (std::u16string_view handle : {kOsdHandle, kProcessHandle}) {
    EXPECT_EQ(text.str().find(Narrow(handle)), std::string::npos) << Narrow(handle);
  }
}

}  // namespace
}  // namespace pelmo
