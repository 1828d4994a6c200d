// pelmo-cli's core in-process: the command line, and files
// whose names are not plain ASCII.
#include "cli.h"
#include "json_reader.h"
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

// Each argument list is paired with the exit code it must produce. Exit codes that mean failure
// are all expected to come with usage text on standard error.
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
      {{u"profile", u"show", u"x.PF", u"--xml"}, kExitUsage},
      {{u"macro", u"show", u"x.Mac", u"--json", u"more"}, kExitUsage},
      {{u"profile", u"export", u"1"}, kExitUsage},
      {{u"profile", u"import", u"9", u"x.PF"}, kExitUsage},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(cli::Run(c.args, out, err), c.exit);
    // Help goes to standard output and must include the profile-show synopsis. Every refused
    // command line must instead leave standard output empty and print usage text on standard
    // error.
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
  // Seeding from the clock gives each run its own folder name, so repeated or concurrent runs do
  // not collide in the temp directory.
  std::mt19937_64 rng(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  const fs::path folder = fs::temp_directory_path() / ("pelmo-cli-" + std::to_string(rng()));
  fs::create_directories(folder);
  const fs::path source = fs::path(PELMO_CLI_FIXTURES) / "Fire.Mac";
  // The copy gets a name with U+00E9, so a path that is not ASCII goes through Run as UTF-16.
  const fs::path renamed = folder / u"Feu\u00E9.Mac";
  fs::copy_file(source, renamed);
  std::ostringstream out, err;
  EXPECT_EQ(cli::Run({u"macro", u"show", renamed.u16string()}, out, err), kExitOk);
  // The report names only the base name, encoded as UTF-8: é becomes C3 A9.
  EXPECT_NE(out.str().find("macro file: Feu\xC3\xA9.Mac\n"), std::string::npos);
  EXPECT_TRUE(err.str().empty());

  std::ostringstream out2, err2;
  // This file is never created, so opening it fails. The error line still has to spell the
  // non-ASCII name correctly in UTF-8.
  EXPECT_EQ(cli::Run({u"profile", u"show", (folder / u"\u00C9t\u00E9.PF").u16string()}, out2, err2), kExitBadFile);
  EXPECT_EQ(err2.str(), "pelmo-cli: \xC3\x89t\xC3\xA9.PF: cannot open the file\n");
  std::error_code ec;
  // The error_code overload keeps a failed cleanup from throwing out of the test.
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
  // The exact-size line must be missing, while the longer-file wording must be present and the
  // profile still parsed.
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
  // Each test gets a newly made folder under the temp directory, named with a clock-seeded random
  // number.
  void SetUp() override {
    std::mt19937_64 rng(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    folder_ = fs::temp_directory_path() / ("pelmo-cli-" + std::to_string(rng()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    // Errors are swallowed so that cleanup never fails a test that already passed.
    fs::remove_all(folder_, ec);
  }
  fs::path folder_;
};

// The command line judges a profile file by the window's own rule: a file
// the window refuses for a bad macro block is shown with that verdict.
TEST_F(CliFolder, AProfileTheWindowRefusesIsSaidToBeRefused) {
  // Baseline: the unmodified fixture must not carry the refusal text, so the match below can only
  // come from the changed bytes.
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
  // Makes sure the bytes about to be overwritten lie inside the file read in.
  ASSERT_GT(bytes.size(), block + 8);
  // Setting both bytes to 0xFF makes the block's declared script length larger than its field.
  bytes[block + 3] = static_cast<char>(0xFF);
  bytes[block + 4] = static_cast<char>(0xFF);
  const fs::path bad = folder_ / "Bad.PF";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // Run opens it.
  std::ofstream(bad, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::ostringstream out2, err2;
  // The exit code stays kExitOk: a block the window would refuse is reported in the output instead
  // of failing the command.
  EXPECT_EQ(cli::Run({u"profile", u"show", bad.u16string()}, out2, err2), kExitOk);
  EXPECT_NE(out2.str().find("Pelmo refuses this file: a macro block fails its checks"), std::string::npos)
      << out2.str().substr(0, 400);
}

TEST_F(CliFolder, MacroLongerThanTheFormatSaysSo) {
  const fs::path longer = folder_ / "Long.Mac";
  fs::copy_file(fs::path(PELMO_CLI_FIXTURES) / "Fire.Mac", longer);
  // Extends the copy with zero bytes to 1024 * 1024 = 1048576 bytes, well past the format's 265.
  fs::resize_file(longer, 1024 * 1024);
  std::ostringstream out, err;
  EXPECT_EQ(cli::Run({u"macro", u"show", longer.u16string()}, out, err), kExitOk);
  EXPECT_NE(out.str().find("  size: 1048576 bytes (the bytes after 265 are ignored)\n"), std::string::npos);

  // A file of the format's own size gets no such line.
  std::ostringstream plain, err2;
  EXPECT_EQ(cli::Run({u"macro", u"show", (fs::path(PELMO_CLI_FIXTURES) / "Fire.Mac").u16string()}, plain, err2),
            kExitOk);
  // An exact-length file prints no size line at all.
  EXPECT_EQ(plain.str().find("  size:"), std::string::npos);
}

TEST_F(CliFolder, OnlyRegularFilesAreRead) {
  // Every path in this list must be refused before it is opened: the folder itself, plus a FIFO
  // where mkfifo exists.
  std::vector<fs::path> notFiles = {folder_};
#ifndef _WIN32
  // Opening a FIFO without a writer blocks for ever.
  const fs::path fifo = folder_ / "pipe.PF";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  notFiles.push_back(fifo);
#endif
  for (const fs::path& path : notFiles) {
    // Both show commands have to apply the regular-file check.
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
  // The UTF-16 argument comes from a name that is not valid UTF-8, while `native` keeps the raw
  // bytes. Run must open the file through the native path.
  const std::vector<std::u16string> args = {u"macro", u"show", Utf16(odd.string())};
  const std::vector<fs::path> native = {"macro", "show", odd};
  std::ostringstream out, err;
  EXPECT_EQ(cli::Run(args, out, err, &native), kExitOk) << err.str();
  // The byte 0xE9 that is not UTF-8 is shown as EF BF BD, the UTF-8 form of the replacement
  // character U+FFFD.
  EXPECT_NE(out.str().find("macro file: Feu\xEF\xBF\xBD.Mac\n"), std::string::npos) << out.str();
}
#endif

// ---------------------------------------------------------------- --json

using pelmo::testing::Json;
using pelmo::testing::JsonReader;

// The reader the tests below trust: it takes JSON and nothing else.
TEST(JsonReaderTest, TakesJsonAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool valid;
  };
  // The refused texts cover missing or extra commas, trailing commas, duplicate keys, leading
  // zeros, plus signs, hex, NaN, a raw tab inside a string, an unknown escape, a lone high
  // surrogate, trailing content and a cut-off literal.
  const Case cases[] = {
      {"{}", true},
      {" [1, -2.5e3, 0, true, false, null, \"a\\\"b\\u00e9\\ud83d\\ude00\"] ", true},
      {"{\"a\": {\"b\": []}}", true},
      {"", false},
      {"{", false},
      {"{\"a\" 1}", false},
      {"{\"a\": 1 \"b\": 2}", false},
      {"{\"a\": 1,}", false},
      {"[1 2]", false},
      {"[1,]", false},
      {"{\"a\": 1, \"a\": 2}", false},
      {"01", false},
      {"+1", false},
      {"1.", false},
      {"0x10", false},
      {"NaN", false},
      {"\"tab\there\"", false},
      {"\"\\x\"", false},
      {"\"\\ud83d\"", false},
      {"{} {}", false},
      {"nul", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bool parsed = true;
    // Parse reports invalid text by throwing, and any std::exception counts as a refusal.
    try {
      JsonReader(c.text).Parse();
    } catch (const std::exception&) {
      parsed = false;
    }
    EXPECT_EQ(parsed, c.valid);
  }
  const Json j = JsonReader("[\"\\u00e9\\ud83d\\ude00\", -2.5e3]").Parse();
  EXPECT_EQ(j.Array()[0].String(), "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(j.Array()[1].Number(), -2500);
}

struct Shown {
  int code;
  std::string out, err;
};
// Runs the command without native paths and keeps the exit code and both streams together for the
// checks.
Shown Show(std::vector<std::u16string> args) {
  std::ostringstream out, err;
  const int code = cli::Run(args, out, err);
  return {code, out.str(), err.str()};
}
std::u16string Fixture(const char* name) { return (fs::path(PELMO_CLI_FIXTURES) / name).u16string(); }

std::vector<double> Numbers(const Json& array) {
  std::vector<double> values;
  for (const Json& v : array.Array()) values.push_back(v.Number());
  return values;
}

// The same macro is checked here as a whole file and, in ProfileShow, as profile block 2, so both
// reports must describe it the same way.
void ExpectFireMacro(const Json& m) {
  EXPECT_EQ(m.Keys(), 8u);
  EXPECT_EQ(m["runMode"].Number(), 5);
  EXPECT_EQ(m["runModeName"].String(), "Once");
  EXPECT_EQ(m["repeatCount"].Number(), 255);
  EXPECT_EQ(m["flag"].Number(), 1);
  EXPECT_EQ(m["scriptLength"].Number(), 39);
  EXPECT_EQ(m["name"].String(), "Fire");
  EXPECT_EQ(m["nameLength"].Number(), 8);
  const auto& lines = m["instructions"].Array();
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0]["event"].String(), "press");
  EXPECT_EQ(lines[0]["text"].String(), "A");
  EXPECT_EQ(lines[0]["delay"].String(), "100ms");
  EXPECT_EQ(lines[4]["event"].String(), "release");
  EXPECT_EQ(lines[4]["delay"].String(), "1.5sec");
  // A loop line has a null event; its meaning is carried only in its text.
  EXPECT_TRUE(lines[2]["event"].IsNull());
  EXPECT_EQ(lines[2]["text"].String(), "<Loop>: 3 Times");
  EXPECT_EQ(lines[10]["text"].String(), "IF (('NumLock' lock))  GOTO 1");
}

TEST(PelmoCliJson, MacroShow) {
  const Shown fire = Show({u"macro", u"show", Fixture("Fire.Mac"), u"--json"});
  ASSERT_EQ(fire.code, kExitOk) << fire.err;
  EXPECT_TRUE(fire.err.empty());
  const Json j = JsonReader(fire.out).Parse();
  EXPECT_EQ(j.Keys(), 8u);
  EXPECT_EQ(j["file"].String(), "Fire.Mac");
  EXPECT_EQ(j["size"].Number(), 265);
  EXPECT_EQ(j["version"].Number(), 0xA1);
  EXPECT_EQ(j["blockLength"].Number(), 256);
  EXPECT_EQ(j["recordDelayMode"].Number(), 1);
  EXPECT_EQ(j["recordDelayModeName"].String(), "fixed");
  EXPECT_EQ(j["recordFixedDelay"].Number(), 50);
  ExpectFireMacro(j["macro"]);

  const Json hold = JsonReader(Show({u"macro", u"show", Fixture("Hold.Mac"), u"--json"}).out).Parse();
  EXPECT_EQ(hold["macro"]["runModeName"].String(), "While held down");
  EXPECT_EQ(hold["recordDelayModeName"].String(), "automatic");
  EXPECT_EQ(hold["macro"]["instructions"].Array().size(), 4u);

  // A refused file: the reason on standard error, nothing on standard output.
  for (const char* bad : {"BadVersion.Mac", "Short.Mac", "Missing.Mac"}) {
    SCOPED_TRACE(bad);
    const Shown o = Show({u"macro", u"show", Fixture(bad), u"--json"});
    EXPECT_EQ(o.code, kExitBadFile);
    EXPECT_TRUE(o.out.empty());
    EXPECT_FALSE(o.err.empty());
  }
}

TEST(PelmoCliJson, ProfileShow) {
  const Shown full = Show({u"profile", u"show", Fixture("Full.PF"), u"--json"});
  ASSERT_EQ(full.code, kExitOk) << full.err;
  EXPECT_TRUE(full.err.empty());
  const Json j = JsonReader(full.out).Parse();
  EXPECT_EQ(j.Keys(), 19u);
  EXPECT_EQ(j["file"].String(), "Full.PF");
  EXPECT_EQ(j["size"].Number(), 12322);
  // At the exact format length, longer is false, and refusedMacroBlock is null because every block
  // passes.
  EXPECT_FALSE(j["longer"].Bool());
  EXPECT_TRUE(j["refusedMacroBlock"].IsNull());
  EXPECT_EQ(j["name"].String(), "Full");
  EXPECT_EQ(j["nameLength"].Number(), 8);
  EXPECT_EQ(j["reportInterval"]["code"].Number(), 2);
  EXPECT_EQ(j["reportInterval"]["ms"].Number(), 2);
  EXPECT_EQ(j["sensorTuning"].Number(), 21);
  EXPECT_EQ(j["levelsInUse"].Number(), 3);
  EXPECT_EQ(j["activeLevel"].Number(), 1);
  ASSERT_EQ(j["levels"].Array().size(), 4u);
  EXPECT_EQ(Numbers(j["levels"].Array()[0]), (std::vector<double>{0x12, 0x34}));
  EXPECT_EQ(Numbers(j["levels"].Array()[3]), (std::vector<double>{0x64, 0x64}));
  EXPECT_TRUE(j["lighting"]["battle"].Bool());
  EXPECT_EQ(j["lighting"]["modeA"].Number(), 0x07);
  EXPECT_EQ(j["lighting"]["modeB"].Number(), 0x0B);
  EXPECT_EQ(Numbers(j["lighting"]["zone0"]), (std::vector<double>{0xFF, 0, 0}));
  EXPECT_EQ(Numbers(j["lighting"]["zone1"]), (std::vector<double>{0x80, 0, 0}));
  EXPECT_EQ(j["power"]["savingDelay"].Number(), 6);
  EXPECT_EQ(j["power"]["level"].Number(), 0x32);
  EXPECT_EQ(j["reservedBytes"].Array().size(), 15u);
  EXPECT_EQ(j["reservedBytes"].Array()[0].Number(), 0x0D);
  EXPECT_EQ(j["reservedBytes"].Array()[11].Number(), 1);

  const auto& buttons = j["buttons"].Array();
  ASSERT_EQ(buttons.size(), 9u);
  EXPECT_EQ(buttons[0]["slot"].Number(), 0);
  EXPECT_EQ(buttons[0]["function"].String(), "CLICK");
  EXPECT_EQ(Numbers(buttons[6]["record"]), (std::vector<double>{4, 1, 2, 6, 2}));
  EXPECT_EQ(buttons[2]["function"].String(), "Fire");
  EXPECT_EQ(buttons[8]["function"].String(), "BUTTON OFF");

  const auto& blocks = j["macroBlocks"].Array();
  ASSERT_EQ(blocks.size(), 9u);
  // An erased block reports its single repeated byte and a null macro. A block that holds a macro
  // has a null uniformByte instead.
  EXPECT_EQ(blocks[0]["uniformByte"].Number(), 0xFF);
  EXPECT_TRUE(blocks[0]["macro"].IsNull());
  EXPECT_FALSE(blocks[0]["runByButton"].Bool());
  EXPECT_TRUE(blocks[2]["runByButton"].Bool());
  EXPECT_TRUE(blocks[2]["uniformByte"].IsNull());
  ExpectFireMacro(blocks[2]["macro"]);
  EXPECT_EQ(blocks[7]["macro"]["runModeName"].String(), "Multiple Times");
  EXPECT_EQ(blocks[8]["macro"]["name"].String(), "Empty");
  EXPECT_TRUE(blocks[8]["macro"]["instructions"].Array().empty());

  const auto& launch = j["launchSlots"].Array();
  ASSERT_EQ(launch.size(), 9u);
  // Launch slots are numbered from 1, while button slots start at 0.
  EXPECT_EQ(launch[0]["slot"].Number(), 1);
  EXPECT_EQ(launch[0]["name"].String(), "Notepad");
  EXPECT_EQ(launch[0]["path"].String(), "C:\\Windows\\notepad.exe");
  EXPECT_EQ(launch[1]["name"].String(), "");
  EXPECT_EQ(launch[4]["path"].String(), "C:\\Windows\\System32\\calc.exe");
  EXPECT_TRUE(j["separateXY"].Bool());
  EXPECT_TRUE(j["programLink"]["on"].Bool());
  EXPECT_EQ(j["programLink"]["path"].String(), "D:\\Games\\Shooter\\shooter.exe");

  // A file this short still loads. Fields past its end come out as an empty name and false.
  const Json truncated = JsonReader(Show({u"profile", u"show", Fixture("Truncated.PF"), u"--json"}).out).Parse();
  EXPECT_EQ(truncated["size"].Number(), 2438);
  EXPECT_EQ(truncated["launchSlots"].Array()[0]["name"].String(), "");
  EXPECT_FALSE(truncated["separateXY"].Bool());

  for (const char* bad : {"BadLength.PF", "NotAProfile.PF", "ShortBlock.PF"}) {
    SCOPED_TRACE(bad);
    const Shown o = Show({u"profile", u"show", Fixture(bad), u"--json"});
    EXPECT_EQ(o.code, kExitBadFile);
    EXPECT_TRUE(o.out.empty());
    EXPECT_FALSE(o.err.empty());
  }
}

TEST(PelmoCliJson, ProfileShowNamesTheBlockPelmoRefusesAndEscapesTexts) {
  std::mt19937_64 rng(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  const fs::path folder = fs::temp_directory_path() / ("pelmo-cli-" + std::to_string(rng()));
  fs::create_directories(folder);
  std::ifstream in(fs::path(PELMO_CLI_FIXTURES) / "Full.PF", std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(bytes.size(), 12322u);
  // Byte 3 of block 5 (134 + 1280 + 3 = 1417) set to 211 makes its script longer than the 210-byte
  // field.
  bytes[134 + 256 * 5 + 3] = static_cast<char>(211);  // block 5: a script longer than 210 bytes
  // The linked program: a quote, a backslash, a tab and a character beyond ASCII.
  const std::u16string link = u"a\"b\\c\td\u00E9";
  // Clears everything from offset 11802 to the end, so nothing from the old path is left after the
  // new link.
  std::fill(bytes.begin() + 11802, bytes.end(), 0);
  for (size_t i = 0; i < link.size(); ++i) {
    // The link is written as UTF-16LE, two bytes per code unit with the low byte first. Its 7
    // units fill 14 bytes.
    bytes[11802 + 2 * i] = static_cast<char>(link[i] & 0xFF);
    bytes[11803 + 2 * i] = static_cast<char>(link[i] >> 8);
  }
  // The file is now 12323 bytes. It is still reported with size 12322 and longer set to true.
  bytes.push_back(0);  // one byte more than the format
  const fs::path file = folder / "Odd.PF";
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  const Shown o = Show({u"profile", u"show", file.u16string(), u"--json"});
  ASSERT_EQ(o.code, kExitOk) << o.err;
  const Json j = JsonReader(o.out).Parse();
  EXPECT_EQ(j["refusedMacroBlock"].Number(), 5);
  EXPECT_TRUE(j["longer"].Bool());
  EXPECT_EQ(j["size"].Number(), 12322);
  // Once the reader decodes the JSON, the quote, backslash and tab come back unchanged, and é
  // arrives as UTF-8.
  EXPECT_EQ(j["programLink"]["path"].String(), "a\"b\\c\td\xC3\xA9");
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace pelmo::cli
