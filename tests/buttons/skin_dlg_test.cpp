// The assignment dialog's rules and its Apply, OK and Cancel against the
// virtual mouse: which commands reach the mouse, which cells and settings
// values change, and what the dialog shows.
#include "buttons/skin_dlg.h"

#include <gtest/gtest.h>

#include "buttons/skin_dlg_ids.h"

#include <map>

#include "device/clock.h"
#include "device/ic_trevi.h"
#include "device/memory_map.h"
#include "settings/registry_backend.h"
#include "settings/registry_names.h"
#include "settings/registry_store.h"
#include "sim/virtual_mouse.h"

namespace pelmo {
namespace {

using Bytes8 = std::array<uint8_t, 8>;
// The profile whose cells the fixture copies from the mouse and which every Request names in byte
// 7.
constexpr int kProfile = 1;

// Bytes 1..8 of every command report sent.
std::vector<Bytes8> Commands(const VirtualMouse& mouse) {
  std::vector<Bytes8> out;
  for (const VirtualTransfer& t : mouse.Trace()) {
    // Only Set transfers on the command interface that carry at least nine bytes count, so feature
    // reads and traffic on other interfaces never appear in the lists the tests compare; byte 0 is
    // dropped and the next eight kept.
    if (t.direction != VirtualTransfer::Direction::Set || t.iface != VirtualInterface::Command || t.bytes.size() < 9)
      continue;
    Bytes8 b{};
    std::copy_n(t.bytes.begin() + 1, 8, b.begin());
    out.push_back(b);
  }
  return out;
}

// An in-memory macro block with a preset state (name "Old", mode 7, count 255, flags 1). Setters
// change that state, and Write only logs the current mode and count, so tests can see what each
// Apply or Cancel wrote.
class FakeMacros : public ButtonMacroAccess {
 public:
  // Returns the loadable flag, which a test can clear to make the block fail to load.
  bool LoadBlock(int) override { return loadable; }
  bool LoadFile(int, std::u16string_view name) override {
    // Any other name fails and leaves the block as it was; MacroRunModeAndFile relies on "Missing"
    // keeping "Old".
    if (name != u"Burst") return false;
    blockName = u"Burst";
    mode = 5;
    count = 0;
    flags = 3;
    return true;
  }
  bool Name(int, std::u16string& name) override {
    name = blockName;
    return true;
  }
  bool Header(int, uint8_t& m, uint8_t& c, uint8_t& f) override {
    m = mode, c = count, f = flags;
    return true;
  }
  bool SetName(int, std::u16string_view name) override {
    blockName = name;
    changed = true;
    return true;
  }
  bool SetHeader(int, uint8_t m, uint8_t c, uint8_t f) override {
    mode = m, count = c, flags = f;
    changed = true;
    return true;
  }
  // The pair logged is the header as it stands at the call, e.g. {5, 255} after run mode 0 and {7,
  // 255} after the saved mode is put back.
  bool Write(int) override {
    writes.push_back({mode, count});
    return true;
  }
  std::vector<std::u16string> FileNames() override { return {u"Burst"}; }

  bool loadable = true;
  std::u16string blockName = u"Old";
  uint8_t mode = 7, count = 255, flags = 1;
  bool changed = false;
  std::vector<std::pair<int, int>> writes;
};

// Answers the dialog's questions with preset values: warnings counts each click warning shown, and
// an empty optional means the box was closed without an answer.
class ScriptedHost : public SkinDlgHost {
 public:
  bool ShowWarning() override {
    ++warnings;
    return warningAnswer;
  }
  std::optional<uint8_t> AskRepeatCount(uint8_t) override { return repeatAnswer; }
  std::optional<bool> RunLevelsEditor() override { return levelsAnswer; }
  // Keeps the start path the dialog passes in, so a test can check that the chooser opens at the
  // stored launch path.
  std::optional<std::u16string> ChooseProgram(std::u16string_view start) override {
    chooserStart = start;
    return program;
  }
  int warnings = 0;
  bool warningAnswer = true;  // OK
  std::optional<uint8_t> repeatAnswer;
  std::optional<bool> levelsAnswer;
  std::optional<std::u16string> program;
  std::u16string chooserStart;
};

// Sleeps without sleeping; each pause is noted after the commands sent so far.
class TraceClock : public Clock {
 public:
  // Records how many command reports had been sent when the pause was asked for. With the expected
  // {1, 10} to {8, 10}, a pause must follow each of the first eight commands and none the ninth.
  void SleepMs(uint32_t ms) override { sleeps.push_back({mouse ? Commands(*mouse).size() : 0, ms}); }
  // Time never moves, so only the recorded pauses show the waits.
  uint64_t NowMs() override { return 0; }
  // The signal is waited on in real time, up to five seconds, so work that finishes on another
  // thread still reaches the dialog.
  bool WaitFor(DoneSignal& done, uint32_t) override { return done.WaitReal(std::chrono::seconds(5)); }
  struct Sleep {
    size_t afterCommands;
    uint32_t ms;
    // The defaulted equality lets EXPECT_EQ compare whole vectors of pauses.
    bool operator==(const Sleep&) const = default;
  };
  std::vector<Sleep> sleeps;
  // Left null, every pause is recorded as coming after zero commands.
  const VirtualMouse* mouse = nullptr;
};

// Builds one virtual mouse, opens CIcTrevi on it, loads the profile image, and gives each test an
// in-memory registry store plus the macro and host fakes.
class SkinDlgTest : public ::testing::Test {
 protected:
  SkinDlgTest() : trevi(hid, clock), store(registry) {
    VirtualMouse::Config config;
    // The same value is given to the mouse identity and to trevi's device kind, so the two agree.
    config.identity.version = 0x2601;
    mouse = hid.AddMouse(config);
    trevi.SetDeviceKind(0x2601);
    // EXPECT rather than ASSERT: a failed open is reported, but the fixture is still built.
    EXPECT_TRUE(trevi.OpenDevice(hid.CommandPath(0)));
    // The image as a load leaves it: every cell of the profile and the globals.
    for (int a = 0; a < 0x20; ++a) trevi.StoreRead(a, mouse->Peek(static_cast<uint16_t>(a)));
    // StoreRead sets a cell without marking it dirty (LevelsEditorApplyOkAndCancel checks base + 3
    // stays clean), so the dialog sees these values as loaded, not as changes.
    for (int i = 0; i < kProfileBlockSize; ++i)
      trevi.StoreRead(ProfileBase(kProfile) + i, mouse->Peek(static_cast<uint16_t>(ProfileBase(kProfile) + i)));
    // The open and the peeks are cleared from the trace, so tests that expect no commands start
    // from empty.
    mouse->ClearTrace();
  }
  // Releases whatever the mouse holds hung, then waits up to ten seconds for CIcTrevi's workers,
  // so none of them runs after the backend and the mouse are destroyed.
  ~SkinDlgTest() override {
    mouse->ReleaseHung();
    CIcTrevi::WaitForWorkers(std::chrono::seconds(10));
  }

  // Writes the five record bytes straight into the image, as a load would, without sending
  // anything to the mouse.
  void SetImageRecord(int slot, const ButtonRecord& r) {
    const int at = ButtonRecordAddress(kProfile, slot);
    const uint8_t b[5] = {r.type, r.b1, r.b2, r.b3, r.b4};
    for (int i = 0; i < 5; ++i) trevi.StoreRead(at + i, b[i]);
  }
  // The eight-byte request the dialog edits in place: bytes 0 to 4 are the record from the image,
  // 5 and 6 the slot, 7 the profile. After SetImageRecord(3, {1, 8, 0, 0, 0}), Request(3) is {1,
  // 8, 0, 0, 0, 3, 3, 1}.
  AssignmentRequest Request(int slot) {
    AssignmentRequest r{};
    const int at = ButtonRecordAddress(kProfile, slot);
    for (int i = 0; i < 5; ++i) r[i] = static_cast<uint8_t>(trevi.CellValue(at + i));
    r[5] = r[6] = static_cast<uint8_t>(slot);
    r[7] = kProfile;
    return r;
  }
  // With withDevice false the device is null; the store, macros and clock are always set, so only
  // the mouse side is missing.
  SkinDlgContext Context(bool withDevice = true) {
    SkinDlgContext c;
    c.device = withDevice ? &trevi : nullptr;
    c.store = &store;
    c.macros = &macros;
    c.clock = &clock;
    return c;
  }

  // Members are built in declaration order, and trevi takes hid and clock while store takes
  // registry, so those must stay declared above the members that use them.
  VirtualHidBackend hid;
  std::shared_ptr<VirtualMouse> mouse;
  FakeClock clock;
  CIcTrevi trevi;
  MemoryRegistryBackend registry;
  CRegistryStore store;
  FakeMacros macros;
  ScriptedHost host;
};

// ---- Rules on values ----

TEST(SkinDlgRules, CategoryOfEveryRecordType) {
  // Every type from 0 to 255 is tried; any type not in the map must give -1.
  const std::map<int, int> expected = {{0, 2},  {1, 2},  {2, 2},  {3, 2},  {4, 2},  {6, 1},  {9, 3},  {10, 3},
                                       {11, 3}, {12, 3}, {16, 3}, {21, 3}, {15, 4}, {255, 5}};
  for (int type = 0; type < 256; ++type) {
    const auto it = expected.find(type);
    EXPECT_EQ(CategoryOfType(static_cast<uint8_t>(type)), it == expected.end() ? -1 : it->second) << type;
  }
}

TEST(SkinDlgRules, StandardFunctionsBothWays) {
  for (int entry = 0; entry < 10; ++entry)
    EXPECT_EQ(StandardFunctionIndex(FunctionRecord(StandardFunctionRow(entry))), entry) << entry;
  struct Case {
    ButtonRecord record;
    int entry;
  } cases[] = {
      {{4, 1, 2, 6, 2}, 3},   {{3, 0xE9, 0, 0, 0}, 8}, {{3, 0xE9, 1, 0, 0}, -1}, {{1, 3, 0, 0, 0}, -1},
      {{2, 0, 4, 0, 0}, -1},  {{0, 1, 0, 0, 0}, 7},    {{6, 0, 0, 0, 0}, -1},
  };
  // The whole record is matched: {3, 0xE9, 0, 0, 0} is entry 8, but the same with byte 2 set to 1
  // is no entry.
  for (const Case& c : cases) EXPECT_EQ(StandardFunctionIndex(c.record), c.entry) << int(c.record.type);
  // Rows outside 0 to 9 give -1 in both directions.
  EXPECT_EQ(StandardFunctionRow(10), -1);
  EXPECT_EQ(StandardFunctionRow(-1), -1);
}

TEST(SkinDlgRules, SensitivityKindsAndRunModes) {
  const uint8_t types[] = {16, 9, 10, 21, 11};
  for (int i = 0; i < 5; ++i) {
    // Kinds 0 to 4 map to types 16, 9, 10, 21 and 11 and back; type 12 is a sensitivity category
    // (3) but no kind.
    EXPECT_EQ(SensitivityKindType(i), types[i]);
    EXPECT_EQ(SensitivityKindIndex(types[i]), i);
  }
  EXPECT_EQ(SensitivityKindIndex(12), -1);
  EXPECT_EQ(SensitivityPage(16), kPageTemporary);
  EXPECT_EQ(SensitivityPage(21), kPagePlain);
  EXPECT_EQ(SensitivityPage(12), kPageLevel);
  // The count decides mode 4: count 255 gives index 3, count 4 gives index 1; mode 6 matches no
  // run mode.
  EXPECT_EQ(RunModeIndex(4, 255), 3);
  EXPECT_EQ(RunModeIndex(4, 4), 1);
  EXPECT_EQ(RunModeIndex(5, 255), 0);
  EXPECT_EQ(RunModeIndex(7, 0), 2);
  EXPECT_EQ(RunModeIndex(6, 0), -1);
}

TEST(SkinDlgRules, FilterNumberEdit) {
  struct Case {
    std::u16string text;
    int max;
    std::u16string kept;
  } cases[] = {
      {u"300", 256, u"256"}, {u"256", 256, u"256"}, {u"0", 256, u"0"},   {u"", 256, u""},
      {u"012", 256, u"01"},  {u"12a", 256, u"12"},  {u"a", 256, u""},   {u"9000", 8200, u"8200"},
      {u"8200", 8200, u"8200"}, {u"00", 8200, u"0"}, {u"123456789", 8200, u"8200"},
  };
  for (const Case& c : cases) {
    // Per the cases, text is cut at the first non-digit ("12a" to "12"), and values above max
    // become max ("9000" and "123456789" to "8200"); "012" keeps "01" and "00" keeps "0".
    EXPECT_EQ(FilterNumberEdit(c.text, c.max), c.kept) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(SkinDlgRules, MessageTextSplit) {
  const std::u16string exact(104, u'a');
  // Exactly 104 units: the whole text stays on the first line, and the second line is shown but
  // empty.
  MessageLines lines = SplitMessageText(exact);
  EXPECT_EQ(lines.first, exact);
  EXPECT_TRUE(lines.secondShown);
  EXPECT_TRUE(lines.second.empty());

  lines = SplitMessageText(u"short");
  EXPECT_EQ(lines.first, u"short");
  EXPECT_FALSE(lines.secondShown);

  // 110 units and then a space: the first line ends at that space, and the second line starts
  // after it, without the space.
  lines = SplitMessageText(std::u16string(110, u'b') + u" rest of it");
  EXPECT_EQ(lines.first, std::u16string(110, u'b'));
  EXPECT_EQ(lines.second, u"rest of it");

  const std::u16string noSpace(150, u'c');
  // With no space to cut at, all 150 units stay on the first line.
  lines = SplitMessageText(noSpace);
  EXPECT_EQ(lines.first, noSpace);
  EXPECT_TRUE(lines.second.empty());

  lines = SplitMessageText(u"");
  EXPECT_FALSE(lines.firstShown);
  EXPECT_FALSE(lines.secondShown);
  // Longer than the dialog's buffer: cut at 199 units.
  EXPECT_EQ(SplitMessageText(std::u16string(300, u'd')).first.size(), 199u);
}

TEST(SkinDlgRules, KeyCapture) {
  struct Case {
    KeyMessage message;
    VirtualKey vk;
    bool consumed;
    uint8_t b1, b2;
    std::u16string name;
  } cases[] = {
      {KeyMessage::kDown, 0xA3, true, 0x10, 0x00, u""},      // right Ctrl
      {KeyMessage::kDown, 0xA2, true, 0x01, 0x00, u""},      // left Ctrl
      {KeyMessage::kDown, 'A', true, 0x00, 0x04, u"A"},
      {KeyMessage::kDown, 0x74, true, 0x00, 0x3E, u"F5"},
      {KeyMessage::kSysDown, 0xA5, true, 0x40, 0x00, u""},   // right Alt
      {KeyMessage::kDown, 0x5D, true, 0x00, 0x65, u"Apps"},
      {KeyMessage::kUp, 0x2C, true, 0x00, 0x46, u"Prt SC"},
      {KeyMessage::kUp, 'A', false, 0, 0, u""},
      {KeyMessage::kDown, 0x100, false, 0, 0, u""},
      {KeyMessage::kOther, 'A', false, 0, 0, u""},
  };
  // Every consumed key must get a name; the exact name is checked only where a case gives one, so
  // the modifier keys' names are not checked.
  for (const Case& c : cases) {
    const std::optional<CapturedKey> key = CaptureKey(c.message, c.vk);
    // ASSERT stops the loop at the first case consumed when it should not be, or not consumed when
    // it should be, before the optional is read.
    ASSERT_EQ(key.has_value(), c.consumed) << c.vk;
    if (!key) continue;
    EXPECT_EQ(key->b1, c.b1) << c.vk;
    EXPECT_EQ(key->b2, c.b2) << c.vk;
    EXPECT_FALSE(key->name.empty());
    if (!c.name.empty()) {
      EXPECT_EQ(key->name, c.name) << c.vk;
    }
  }
  // The held key's name: a modifier bit names its key, else the key code.
  EXPECT_EQ(KeyRecordName({2, 0, 0x3E, 0, 0}), u"F5");
  EXPECT_FALSE(KeyRecordName({2, 0x10, 0, 0, 0}).empty());
  EXPECT_TRUE(KeyRecordName({2, 0x03, 0, 0, 0}).empty());  // two modifiers, no key
  EXPECT_TRUE(KeyRecordName({2, 0, 0x01, 0, 0}).empty());
}

// The value text over a slider starts at x = p * 335 / 164 + 76, the same
// place the sensitivity dialog puts its own, for each of the three sliders.
TEST(SkinDlgRules, SliderValueTextStartsWhereTheFormulaSays) {
  // Worked: p = 40 gives 40 * 335 / 164 = 81 in integer division, + 76 = 157; p = 164 gives 335 +
  // 76 = 411.
  const std::pair<int, int> cases[] = {{1, 78}, {2, 80}, {40, 157}, {82, 243}, {163, 408}, {164, 411}};
  for (int slider : {IDC_SKIN_SLIDER_X, IDC_SKIN_SLIDER_Y, IDC_SKIN_SLIDER_XY}) {
    for (auto [value, x] : cases) {
      const art::PixelRect r = SliderValueTextRect(slider, value);
      EXPECT_EQ(r.x, x) << slider << " " << value;
      EXPECT_GT(r.w, 0);
    }
  }
  // Horizontal and common values above their channels, the vertical one below.
  EXPECT_LT(SliderValueTextRect(IDC_SKIN_SLIDER_X, 40).y + SliderValueTextRect(IDC_SKIN_SLIDER_X, 40).h, 228);
  EXPECT_LT(SliderValueTextRect(IDC_SKIN_SLIDER_XY, 40).y + SliderValueTextRect(IDC_SKIN_SLIDER_XY, 40).h, 228);
  EXPECT_GT(SliderValueTextRect(IDC_SKIN_SLIDER_Y, 40).y, 237 + 8);
}

TEST(SkinDlgRules, LevelsArithmeticAndPictures) {
  // The cases fit cpi / 50 kept within 1 to 164: 125 gives 2, 8199 gives 163, and 9000 stops at
  // 164.
  const std::pair<int, int> cpi[] = {{0, 1}, {49, 1}, {50, 1}, {125, 2}, {8199, 163}, {8200, 164}, {9000, 164}};
  for (auto [in, out] : cpi) EXPECT_EQ(LevelValueFromCpi(in), out) << in;
  // Values 1 to 164 pass through; anything outside them (-1, 0, 165) becomes 2.
  const std::pair<int, int> slider[] = {{-1, 2}, {0, 2}, {1, 1}, {40, 40}, {164, 164}, {165, 2}};
  for (auto [in, out] : slider) EXPECT_EQ(SliderValue(in), out) << in;
  EXPECT_EQ(SliderTextX(0), 76);
  EXPECT_EQ(SliderTextX(164), 411);
  EXPECT_EQ(SliderTextX(40), 40 * 335 / 164 + 76);
  struct Pic {
    int levels, selected;
    bool xy;
    int picture;
  } pics[] = {{4, 0, false, 196}, {4, 3, false, 199}, {1, 0, false, 196}, {3, 2, false, 202},
              {2, 1, false, 204}, {4, 1, true, 207},  {3, 0, true, 210},  {2, 1, true, 214}};
  // With four levels on one axis the picture number follows the selected level (196 for level 0,
  // 199 for level 3); a single level shares 196.
  for (const Pic& p : pics) EXPECT_EQ(LevelsPicture(p.levels, p.selected, p.xy), p.picture);
}

TEST(SkinDlgRules, RepeatCountAndLaunchName) {
  // The text shows count + 1, capped at 256, and RepeatCountFromText undoes it: "5" gives 4, the
  // filtered "256" gives 255, and "0" and "" both give 0.
  EXPECT_EQ(RepeatCountText(4), u"5");
  EXPECT_EQ(RepeatCountText(300), u"256");
  EXPECT_EQ(RepeatCountFromText(FilterNumberEdit(u"300", kRepeatMax)), 255);
  EXPECT_EQ(RepeatCountFromText(u"0"), 0);
  EXPECT_EQ(RepeatCountFromText(u"5"), 4);
  EXPECT_EQ(RepeatCountFromText(u""), 0);
  // The display name is the file name up to its first dot, cut to 63 units.
  EXPECT_EQ(LaunchDisplayNameOf(u"C:\\Games\\Run.me.exe"), u"Run");
  EXPECT_EQ(LaunchDisplayNameOf(u"C:\\" + std::u16string(70, u'x') + u".exe"), std::u16string(63, u'x'));
}

// ---- The editor against the virtual mouse ----

TEST_F(SkinDlgTest, SingleKeyF5AppliesExactlyOneLiveButtonCommand) {
  SetImageRecord(3, {1, 8, 0, 0, 0});
  AssignmentRequest request = Request(3);
  CSkinDlgCore dlg(kModeAssign, Context(), host);
  dlg.LoadAssignment(&request);
  dlg.ShowCategoryOfRecord();
  EXPECT_EQ(dlg.page(), kPageSingleKey);
  // A record of type 1 opens on the mouse side with Apply disabled; the key must go to the key
  // side, because on the mouse side OnKey passes keys on.
  EXPECT_FALSE(dlg.keySide());
  EXPECT_FALSE(dlg.applyEnabled());
  EXPECT_EQ(dlg.ListCaption(), kFunctionTable[kFunctionBackward].name.String());
  dlg.ChooseKeySide();
  EXPECT_TRUE(dlg.OnKey(KeyMessage::kDown, 0x74));
  EXPECT_EQ(dlg.pressedKeyName(), u"F5");
  EXPECT_TRUE(dlg.applyEnabled());
  dlg.Apply();
  EXPECT_FALSE(dlg.applyEnabled());
  // Worked: 0xC4 0x0E, then slot 3, then the new record {2, 0, 0x3E, 0, 0} for F5; one Apply gives
  // one command.
  const std::vector<Bytes8> expected{{0xC4, 0x0E, 0x03, 0x02, 0x00, 0x3E, 0x00, 0x00}};
  EXPECT_EQ(Commands(*mouse), expected);
  dlg.Ok();
  // OK writes the captured record into the caller's request and keeps slot and profile.
  EXPECT_EQ((AssignmentRequest{2, 0, 0x3E, 0, 0, 3, 3, kProfile}), request);
  EXPECT_EQ(Commands(*mouse).size(), 1u) << "OK sends nothing more";
}

TEST_F(SkinDlgTest, KeyCaptureKeepsTheLastKeyOnlyOnTheKeySide) {
  SetImageRecord(2, {2, 0, 0x04, 0, 0});
  AssignmentRequest request = Request(2);
  CSkinDlgCore dlg(kModeAssign, Context(), host);
  dlg.LoadAssignment(&request);
  dlg.ShowCategoryOfRecord();
  ASSERT_TRUE(dlg.keySide());
  EXPECT_EQ(dlg.heldKeyName(), u"A");
  // Each key replaces the last one: Ctrl and then A leaves only A (b1 0, b2 0x04), and right Ctrl
  // afterwards leaves only 0x10 in b1.
  dlg.OnKey(KeyMessage::kDown, 0xA2);  // Ctrl, then A
  dlg.OnKey(KeyMessage::kDown, 'A');
  EXPECT_EQ(request[1], 0);
  EXPECT_EQ(request[2], 0x04);
  dlg.OnKey(KeyMessage::kDown, 0xA3);
  EXPECT_EQ(request[1], 0x10);
  EXPECT_EQ(request[2], 0);
  // On the mouse side keys go on to the window unchanged.
  dlg.ChooseMouseSide();
  // Choosing the mouse side sets type 1 in the request at once, but sends nothing.
  EXPECT_EQ(request[0], 1);
  EXPECT_FALSE(dlg.OnKey(KeyMessage::kDown, 'B'));
  EXPECT_TRUE(Commands(*mouse).empty());
}

TEST_F(SkinDlgTest, TheOnlyClickButtonKeepsClickUntilASecondOneExists) {
  // Slot 0 holds the only {1, 1, 0, 0, 0} record among slots 0 to 8; each try to leave it shows
  // one more warning and keeps the record.
  for (int s = 0; s < 9; ++s) SetImageRecord(s, s == 0 ? ButtonRecord{1, 1, 0, 0, 0} : ButtonRecord{1, 2, 0, 0, 0});
  AssignmentRequest request = Request(0);
  {
    CSkinDlgCore dlg(kModeAssign, Context(), host);
    dlg.LoadAssignment(&request);
    dlg.ShowCategoryOfRecord();
    dlg.ChooseCategory(kCategoryMacro);
    EXPECT_EQ(host.warnings, 1);
    EXPECT_EQ(dlg.category(), kCategorySingleKey);
    EXPECT_EQ(request[0], 1);
    EXPECT_EQ(request[1], 1);
    dlg.ChooseKeySide();
    EXPECT_EQ(host.warnings, 2);
    EXPECT_FALSE(dlg.keySide());
    dlg.ChooseStandardFunction(1);  // RIGHT BUTTON becomes CLICK again
    EXPECT_EQ(host.warnings, 3);
    EXPECT_EQ(request[1], 1);
  }
  // The second {1, 1} record goes only into the image of slot 4, while the request still comes
  // from slot 0; the check looks at the other slots in the image, so the macro choice now goes
  // through without a warning and sets type 6.
  SetImageRecord(4, {1, 1, 0, 0, 0});
  CSkinDlgCore dlg(kModeAssign, Context(), host);
  dlg.LoadAssignment(&request);
  dlg.ShowCategoryOfRecord();
  dlg.ChooseCategory(kCategoryMacro);
  EXPECT_EQ(host.warnings, 3);
  EXPECT_EQ(dlg.page(), kPageMacro);
  EXPECT_EQ(request[0], 6);
}

// The warning keeps CLICK: after OK the page is Single Key (the record still
// CLICK) and Apply is enabled as after any choice; a warning closed any other
// way leaves the dialog as it was, Apply still disabled.
TEST_F(SkinDlgTest, TheWarningsAnswerDecidesWhetherTheChoiceGoesOn) {
  for (int s = 0; s < 9; ++s) SetImageRecord(s, s == 0 ? ButtonRecord{1, 1, 0, 0, 0} : ButtonRecord{1, 2, 0, 0, 0});
  struct Case {
    const char* name;
    std::function<void(CSkinDlgCore&)> choose;
  };
  const Case cases[] = {
      {"another category", [](CSkinDlgCore& d) { d.ChooseCategory(kCategoryLaunch); }},
      {"the default category", [](CSkinDlgCore& d) { d.ChooseCategory(kCategoryDefault); }},
      {"another standard function", [](CSkinDlgCore& d) { d.ChooseStandardFunction(2); }},
  };
  for (const Case& c : cases) {
    for (const bool ok : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (ok ? ", OK" : ", closed"));
      // The counter and the answer are reset each round because host is shared by all six rounds.
      host.warnings = 0;
      host.warningAnswer = ok;
      AssignmentRequest request = Request(0);
      const AssignmentRequest before = request;
      CSkinDlgCore dlg(kModeAssign, Context(), host);
      dlg.LoadAssignment(&request);
      dlg.ShowCategoryOfRecord();
      ASSERT_FALSE(dlg.applyEnabled());
      c.choose(dlg);
      EXPECT_EQ(host.warnings, 1);
      EXPECT_EQ(request, before) << "the button keeps CLICK";
      EXPECT_EQ(dlg.category(), kCategorySingleKey);
      EXPECT_EQ(dlg.page(), kPageSingleKey);
      // Apply is enabled only when the warning was answered with OK, even though the record did
      // not change.
      EXPECT_EQ(dlg.applyEnabled(), ok);
    }
  }
}

// Page Temporary with the vertical value first in each pair (bit 2 of cell
// 0x0001): slider 1815 (horizontal) sets record byte 1 + xIndex = b2, slider
// 1816 (vertical) byte 1 + yIndex = b1; without the bit the other way round.
TEST_F(SkinDlgTest, TemporarySlidersFollowTheAxisOrder) {
  for (const bool verticalFirst : {true, false}) {
    SCOPED_TRACE(verticalFirst ? "vertical first" : "horizontal first");
    const uint8_t options = static_cast<uint8_t>(trevi.CellValue(kCellOptions));
    // The vertical-first bit is set or cleared in the image cell, so each round starts from the
    // options as loaded and changes only that bit.
    trevi.StoreRead(kCellOptions,
                    verticalFirst ? (options | kOptionVerticalFirst) : (options & ~kOptionVerticalFirst));
    // Value 1 is the one LevelsEditorApplyOkAndCancel shows giving separateXY true.
    store.WriteNumber(XYSwitchName(kProfile), 1);
    SetImageRecord(6, {16, 40, 60, 0, 0});
    AssignmentRequest request = Request(6);
    CSkinDlgCore dlg(kModeAssign, Context(), host);
    dlg.LoadAssignment(&request);
    dlg.ShowCategoryOfRecord();
    ASSERT_EQ(dlg.page(), kPageTemporary);
    dlg.MoveTemporarySlider(1815, 100);
    // Worked, vertical first: 1815 writes byte 2 (100) and byte 1 keeps 40; horizontal first: 1815
    // writes byte 1 and byte 2 keeps 60.
    EXPECT_EQ(request[verticalFirst ? 2 : 1], 100);
    EXPECT_EQ(request[verticalFirst ? 1 : 2], verticalFirst ? 40 : 60);
    dlg.MoveTemporarySlider(1816, 120);
    EXPECT_EQ(request[verticalFirst ? 1 : 2], 120);
    EXPECT_EQ(request[verticalFirst ? 2 : 1], 100);
    EXPECT_EQ(request[0], 16);
  }
}

// The launch path that Apply wrote is put back by a Cancel on page Launch
// only; on any other page it stays.
TEST_F(SkinDlgTest, CancelPutsTheLaunchPathBackOnlyOnPageLaunch) {
  // The name takes 8 while the request is for slot 7; the asserts show this is where the dialog
  // writes the path for that request.
  const std::u16string name = std::u16string(LaunchPathName(kProfile, 8));
  store.WriteText(name, u"C:\\Old\\old.exe");
  AssignmentRequest request = Request(7);
  host.program = u"C:\\New\\new.exe";
  CSkinDlgCore dlg(kModeAssign, Context(), host);
  dlg.LoadAssignment(&request);
  dlg.ChooseCategory(kCategoryLaunch);
  // OnPageButton asks the host for a program and takes host.program as the new path.
  dlg.OnPageButton();
  dlg.Apply();
  ASSERT_EQ(store.ReadText(name, 1024).value_or(u""), u"C:\\New\\new.exe");
  dlg.ChooseCategory(kCategoryDisable);
  dlg.Cancel();
  // Cancel restores the path only when the dialog is on page Launch; after moving to Disable the
  // applied path stays.
  EXPECT_EQ(store.ReadText(name, 1024).value_or(u""), u"C:\\New\\new.exe");
}

TEST_F(SkinDlgTest, CancelSendsTheSavedRecordOnlyAfterApply) {
  SetImageRecord(5, {9, 0, 0, 0, 0});
  AssignmentRequest request = Request(5);
  {
    CSkinDlgCore dlg(kModeAssign, Context(), host);
    dlg.LoadAssignment(&request);
    dlg.ShowCategoryOfRecord();
    dlg.ChooseCategory(kCategoryDisable);
    dlg.Cancel();
    // Without Apply, Cancel has nothing to restore on the mouse and sends nothing.
    EXPECT_TRUE(Commands(*mouse).empty());
  }
  request = Request(5);
  CSkinDlgCore dlg(kModeAssign, Context(), host);
  dlg.LoadAssignment(&request);
  dlg.ShowCategoryOfRecord();
  dlg.ChooseCategory(kCategoryDisable);
  dlg.Apply();
  dlg.Cancel();
  // Worked: Apply sends the disabled record (type 0xFF) to slot 5, and Cancel then sends the saved
  // type-9 record back.
  const std::vector<Bytes8> expected{{0xC4, 0x0E, 5, 0xFF, 0, 0, 0, 0}, {0xC4, 0x0E, 5, 9, 0, 0, 0, 0}};
  EXPECT_EQ(Commands(*mouse), expected);
}

// A Cancel whose restoring record does not reach the mouse says so: the
// mouse may still run the tried assignment. One that gets through does not.
TEST_F(SkinDlgTest, ACancelThatCannotRestoreTheMouseSaysSo) {
  for (const bool reachable : {true, false}) {
    SCOPED_TRACE(reachable ? "the mouse answers" : "every send fails");
    SetImageRecord(5, {9, 0, 0, 0, 0});
    AssignmentRequest request = Request(5);
    CSkinDlgCore dlg(kModeAssign, Context(), host);
    dlg.LoadAssignment(&request);
    dlg.ShowCategoryOfRecord();
    dlg.ChooseCategory(kCategoryDisable);
    dlg.Apply();
    // Fails the next 1000 command writes, enough to cover every retry of the restore; ClearFaults
    // below keeps the failures out of the next round.
    if (!reachable) mouse->FailNext(VirtualOp::SetFeature, 1000, VirtualInterface::Command);
    dlg.Cancel();
    EXPECT_EQ(dlg.RestoreFailed(), !reachable);
    mouse->ClearFaults();
  }
}

TEST_F(SkinDlgTest, PagesGiveTheirRecords) {
  SetImageRecord(6, {16, 200, 0, 0, 0});
  AssignmentRequest request = Request(6);
  CSkinDlgCore dlg(kModeAssign, Context(), host);
  dlg.LoadAssignment(&request);
  dlg.ShowCategoryOfRecord();
  // Temporary with values out of range: b1 becomes 2.
  EXPECT_EQ(dlg.page(), kPageTemporary);
  // 200 is outside 1 to 164, so loading turns b1 into 2, and moving slider 1806 to 0 leaves it at
  // 2.
  EXPECT_EQ(request[1], 2);
  dlg.MoveTemporarySlider(1806, 0);
  EXPECT_EQ(request[1], 2);
  dlg.MoveTemporarySlider(1806, 80);
  // Slider 1806 moves both values together, so 80 goes into bytes 1 and 2.
  EXPECT_EQ(request[1], 80);
  EXPECT_EQ(request[2], 80);
  dlg.ChooseSensitivityKind(0);  // Temporary again: 2, 2, 0
  EXPECT_EQ((std::array<uint8_t, 4>{request[0], request[1], request[2], request[3]}),
            (std::array<uint8_t, 4>{16, 2, 2, 0}));
  dlg.ChooseSensitivityKind(3);
  EXPECT_EQ(request[0], 21);
  EXPECT_EQ(dlg.page(), kPagePlain);
  dlg.ChooseSensitivityKind(4);
  EXPECT_EQ(dlg.page(), kPageLevel);
  dlg.ChooseCategory(kCategoryDefault);
  // The default category loads kDefaultButtons for this slot (6).
  EXPECT_EQ((std::array<uint8_t, 5>{request[0], request[1], request[2], request[3], request[4]}),
            kDefaultButtons[6]);
  dlg.ChooseCategory(kCategoryLaunch);
  EXPECT_EQ(request[0], 15);
  EXPECT_EQ(dlg.page(), kPageLaunch);
  dlg.ChooseCategory(kCategorySingleKey);
  EXPECT_EQ(dlg.page(), kPageSingleKey);
  dlg.ChooseStandardFunction(3);
  EXPECT_EQ((std::array<uint8_t, 5>{request[0], request[1], request[2], request[3], request[4]}),
            (std::array<uint8_t, 5>{4, 1, 2, 6, 2}));
  EXPECT_EQ(dlg.ListCaption(), u"DOUBLE CLICK");
  // Every choice so far changed only the request; nothing reaches the mouse before Apply.
  EXPECT_TRUE(Commands(*mouse).empty());
}

// Switch 1084: the mouse side of page Single Key (picture 361 when chosen,
// 362 when the key side is), shown disabled with picture 362 on every
// sensitivity page, hidden on the other pages.
TEST_F(SkinDlgTest, MouseSideSwitchPerPage) {
  struct Case {
    const char* what;
    ButtonRecord record;
    int page;
    SwitchLook look;
  };
  // An empty look {} marks the pages where the switch is hidden, as the check on shown further
  // down confirms for Disable.
  const Case cases[] = {
      {"temporary", {16, 40, 40, 0, 0}, kPageTemporary, {true, false, 362}},
      {"level up", {9, 0, 0, 0, 0}, kPageLevel, {true, false, 362}},
      {"rotate", {11, 0, 0, 0, 0}, kPageLevel, {true, false, 362}},
      {"on the fly", {21, 0, 0, 0, 0}, kPagePlain, {true, false, 362}},
      {"mouse side", {1, 2, 0, 0, 0}, kPageSingleKey, {true, true, 361}},
      {"key side", {2, 0, 0x3E, 0, 0}, kPageSingleKey, {true, true, 362}},
      {"disable", {255, 0, 0, 0, 0}, kPagePlain, {}},
      {"launch", {15, 0, 0, 0, 0}, kPageLaunch, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetImageRecord(6, c.record);
    AssignmentRequest request = Request(6);
    CSkinDlgCore dlg(kModeAssign, Context(), host);
    dlg.LoadAssignment(&request);
    dlg.ShowCategoryOfRecord();
    ASSERT_EQ(dlg.page(), c.page);
    EXPECT_EQ(dlg.MouseSideSwitch(), c.look);
  }
  // Changing the kind keeps the sensitivity look; leaving the category for
  // one without the switch hides it; the levels editor has none of its own.
  SetImageRecord(6, {16, 40, 40, 0, 0});
  AssignmentRequest request = Request(6);
  CSkinDlgCore dlg(kModeAssign, Context(), host);
  dlg.LoadAssignment(&request);
  dlg.ShowCategoryOfRecord();
  dlg.ChooseSensitivityKind(3);
  EXPECT_EQ(dlg.page(), kPagePlain);
  EXPECT_EQ(dlg.MouseSideSwitch(), (SwitchLook{true, false, 362}));
  dlg.ChooseCategory(kCategoryDisable);
  EXPECT_FALSE(dlg.MouseSideSwitch().shown);
  dlg.ChooseCategory(kCategorySingleKey);
  EXPECT_EQ(dlg.MouseSideSwitch(), (SwitchLook{true, true, 361}));
  // The levels editor loads the same request but never shows the switch.
  CSkinDlgCore levels(kModeLevels, Context(), host);
  levels.LoadAssignment(&request);
  EXPECT_FALSE(levels.MouseSideSwitch().shown);
}

TEST_F(SkinDlgTest, LaunchProgramWritesPathAndNameOnOkAndPutsThePathBackOnCancel) {
  const std::u16string name = std::u16string(LaunchPathName(kProfile, 8));
  store.WriteText(name, u"C:\\Old\\old.exe");
  AssignmentRequest request = Request(7);
  host.program = u"C:\\Games\\Rocket League.exe";
  {
    CSkinDlgCore dlg(kModeAssign, Context(), host);
    dlg.LoadAssignment(&request);
    dlg.ChooseCategory(kCategoryLaunch);
    dlg.OnPageButton();
    // The chooser opens at the path already stored for this button.
    EXPECT_EQ(host.chooserStart, u"C:\\Old\\old.exe");
    EXPECT_TRUE(dlg.HasChanges());
    dlg.Apply();
    EXPECT_EQ(store.ReadText(name, 1024).value_or(u""), u"C:\\Games\\Rocket League.exe");
    dlg.Cancel();
    // Cancel after Apply puts the old path back on page Launch.
    EXPECT_EQ(store.ReadText(name, 1024).value_or(u""), u"C:\\Old\\old.exe");
  }
  CSkinDlgCore dlg(kModeAssign, Context(), host);
  dlg.LoadAssignment(&request);
  dlg.ChooseCategory(kCategoryLaunch);
  dlg.OnPageButton();
  dlg.Ok();
  EXPECT_EQ(store.ReadText(name, 1024).value_or(u""), u"C:\\Games\\Rocket League.exe");
  // OK also stores the display name made by the LaunchDisplayNameOf rule: "Rocket League" from
  // "Rocket League.exe".
  EXPECT_EQ(store.ReadText(LaunchDisplayName(kProfile, 8), 1024).value_or(u""), u"Rocket League");
  EXPECT_EQ(request[0], 15);
}

TEST_F(SkinDlgTest, MacroRunModeAndFile) {
  SetImageRecord(6, {6, 0, 0, 0, 0});
  AssignmentRequest request = Request(6);
  CSkinDlgCore dlg(kModeAssign, Context(), host);
  dlg.LoadAssignment(&request);
  dlg.ShowCategoryOfRecord();
  ASSERT_TRUE(dlg.macroLoaded());
  EXPECT_EQ(dlg.macroName(), u"Old");
  // The loaded block has mode 7 and count 255, which is run mode index 2.
  EXPECT_EQ(dlg.ListCaption(), u"While held down");
  EXPECT_FALSE(dlg.ChooseMacroFile(u"Missing"));
  EXPECT_EQ(dlg.macroName(), u"Old");
  ASSERT_TRUE(dlg.ChooseMacroFile(u"Burst"));
  // Burst loads mode 5 and count 0, which is run mode index 0.
  EXPECT_EQ(dlg.ListCaption(), u"Once");
  host.repeatAnswer = 4;  // five repetitions
  dlg.ChooseRunMode(1);
  EXPECT_EQ(dlg.runMode(), 4);
  EXPECT_EQ(dlg.repeatCount(), 4);
  EXPECT_EQ(dlg.ListCaption(), u"Multiple Times");
  EXPECT_TRUE(dlg.HasChanges());
  dlg.Ok();
  // OK writes the header into the block (mode 4, count 4, flags 3 from Burst) but calls no Write.
  EXPECT_EQ(macros.mode, 4);
  EXPECT_EQ(macros.count, 4);
  EXPECT_EQ(macros.flags, 3);
  EXPECT_EQ(macros.blockName, u"Burst");
  EXPECT_TRUE(macros.writes.empty()) << "OK leaves the writing to the main window's Apply";
  // Cancelled count box: the mode still becomes 4, the count stays.
  host.repeatAnswer.reset();
  // Run mode 3 sets mode 4 with count 255 first, so the count box closed without an answer leaves
  // 255 rather than the earlier 4.
  dlg.ChooseRunMode(3);
  dlg.ChooseRunMode(1);
  EXPECT_EQ(dlg.runMode(), 4);
  EXPECT_EQ(dlg.repeatCount(), 255);
}

TEST_F(SkinDlgTest, MacroApplyWritesTheBlockAndCancelPutsTheSavedModeBack) {
  SetImageRecord(6, {6, 0, 0, 0, 0});
  AssignmentRequest request = Request(6);
  CSkinDlgCore dlg(kModeAssign, Context(), host);
  dlg.LoadAssignment(&request);
  dlg.ShowCategoryOfRecord();
  dlg.ChooseRunMode(0);
  dlg.Apply();
  dlg.Cancel();
  // Apply wrote mode 5 with the loaded count 255; Cancel wrote the saved mode 7 back.
  const std::vector<std::pair<int, int>> writes{{5, 255}, {7, 255}};
  EXPECT_EQ(macros.writes, writes);
}

TEST_F(SkinDlgTest, LevelsEditorApplyOkAndCancelWithTheVerticalByteFirst) {
  trevi.StoreRead(kCellOptions, static_cast<uint8_t>(trevi.CellValue(kCellOptions) | kOptionVerticalFirst));
  // Cell 0x0019 names profile 1 as the one in force, the same profile the request names.
  trevi.StoreRead(kCellActiveProfile, 0x50 | kProfile);
  const int base = ProfileBase(kProfile);
  const uint8_t read[8] = {10, 20, 30, 40, 50, 60, 70, 80};
  trevi.StoreRead(base + 2, 0x31);  // three levels, level 1 selected
  for (int i = 0; i < 8; ++i) trevi.StoreRead(base + 3 + i, read[i]);
  store.WriteNumber(XYSwitchName(kProfile), 1);
  AssignmentRequest request = Request(5);

  // A Cancel sends the eight bytes as read to offsets 3 to 10, then the selection command {0x0F,
  // 0x01, 0x01} for level 1, whether or not Apply ran before it.
  auto expectCancel = [&](const std::vector<Bytes8>& sent) {
    ASSERT_EQ(sent.size(), 9u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(sent[i], (Bytes8{0xC4, 0x0F, 0x00, uint8_t(3 + i), read[i], 0, 0, 0})) << i;
    EXPECT_EQ(sent[8], (Bytes8{0xC4, 0x0F, 0x01, 0x01, 0, 0, 0, 0}));
  };
  {
    CSkinDlgCore dlg(kModeLevels, Context(), host);
    dlg.LoadAssignment(&request);
    EXPECT_EQ(dlg.levels(), 3);
    EXPECT_EQ(dlg.selectedLevel(), 1);
    EXPECT_TRUE(dlg.separateXY());
    // Horizontal byte of pair 1 is the second one.
    EXPECT_EQ(dlg.LevelByte(1, 0), 40);
    EXPECT_EQ(dlg.LevelByte(1, 1), 30);
    // Worked: 125 cpi gives level value 2 for the horizontal byte of pair 1, which Apply sends as
    // the fourth command to offset 6.
    dlg.SetLevelFromEdit(1, 0, 125);
    dlg.SetLevelFromEdit(0, 0, 500);  // not the selected level: ignored
    dlg.SelectLevel(3);               // no fourth level
    EXPECT_EQ(dlg.selectedLevel(), 1);
    dlg.ToggleSeparateXY();
    dlg.Apply();
    std::vector<Bytes8> sent = Commands(*mouse);
    ASSERT_EQ(sent.size(), 9u);
    EXPECT_EQ(sent[3], (Bytes8{0xC4, 0x0F, 0x00, 6, 2, 0, 0, 0}));
    // Apply stores the toggled X-Y switch as 0, and Cancel puts back 1.
    EXPECT_EQ(store.ReadNumber(XYSwitchName(kProfile)), 0);
    mouse->ClearTrace();
    dlg.Cancel();
    expectCancel(Commands(*mouse));
    EXPECT_EQ(store.ReadNumber(XYSwitchName(kProfile)), 1);
    // Apply and Cancel each send eight level bytes, so 16 pauses of 10 ms make at least 160 ms on
    // the fake clock.
    EXPECT_GE(clock.sleptMs(), 160u) << "10 ms after each live byte";
  }
  mouse->ClearTrace();
  {
    CSkinDlgCore dlg(kModeLevels, Context(), host);
    dlg.LoadAssignment(&request);
    dlg.Cancel();  // without Apply too
    expectCancel(Commands(*mouse));
  }
  mouse->ClearTrace();
  CSkinDlgCore dlg(kModeLevels, Context(), host);
  dlg.LoadAssignment(&request);
  dlg.ToggleSeparateXY();
  // The X-Y switch alone is no change; a slider move is.
  EXPECT_FALSE(dlg.HasChanges()) << "the X-Y switch alone is no change";
  dlg.MoveLevelSlider(1806, 100);
  EXPECT_TRUE(dlg.HasChanges());
  dlg.Ok();
  EXPECT_TRUE(Commands(*mouse).empty());
  // OK sends nothing; slider 1806 puts 100 in both bytes of the selected pair in the image and
  // marks them dirty, while bytes it did not touch stay clean.
  EXPECT_EQ(trevi.CellValue(base + 5), 100);
  EXPECT_EQ(trevi.CellValue(base + 6), 100);
  EXPECT_TRUE(trevi.Cell(base + 5).dirty);
  EXPECT_FALSE(trevi.Cell(base + 3).dirty);
}

// Each live byte of the levels editor is followed by a pause of 10 ms before
// the next command; the level selection needs none.
TEST_F(SkinDlgTest, LevelsEditorPausesTenMillisecondsAfterEachLiveByte) {
  TraceClock traced;
  traced.mouse = mouse.get();
  SkinDlgContext context = Context();
  context.clock = &traced;
  AssignmentRequest request = Request(5);
  std::vector<TraceClock::Sleep> expected;
  // One pause of 10 ms after each of commands 1 to 8; none after the ninth, the level selection.
  for (size_t i = 1; i <= 8; ++i) expected.push_back({i, 10});
  for (const bool apply : {true, false}) {
    SCOPED_TRACE(apply ? "Apply" : "Cancel");
    mouse->ClearTrace();
    traced.sleeps.clear();
    CSkinDlgCore dlg(kModeLevels, context, host);
    dlg.LoadAssignment(&request);
    if (apply) dlg.Apply();
    else dlg.Cancel();
    const std::vector<Bytes8> sent = Commands(*mouse);
    ASSERT_EQ(sent.size(), 9u);
    EXPECT_EQ(sent[8][1], 0x0F);
    EXPECT_EQ(sent[8][2], 0x01);
    EXPECT_EQ(traced.sleeps, expected);
  }
}

// OK of the levels editor stores into the profile in force (the low nibble
// of cell 0x0019), which the main window keeps equal to the profile it
// edits; with no profile in force (5 or more) it stores nothing.
TEST_F(SkinDlgTest, LevelsEditorOkStoresIntoTheProfileInForce) {
  for (const int active : {3, 5}) {
    SCOPED_TRACE(active);
    trevi.StoreRead(kCellActiveProfile, static_cast<uint8_t>(0x50 | active));
    for (int p = 0; p < kProfileCount; ++p) {
      // Every profile gets the same eleven cells, so a write into the wrong profile shows as a
      // changed 0x21.
      for (int i = 0; i < 11; ++i) trevi.StoreRead(ProfileBase(p) + i, static_cast<uint8_t>(0x21));
    }
    AssignmentRequest request = Request(5);  // the request names profile 1
    ASSERT_EQ(request[7], kProfile);
    CSkinDlgCore dlg(kModeLevels, Context(), host);
    dlg.LoadAssignment(&request);
    // Level 0 is pair offsets 3 and 4, which slider 1806 sets together to 90.
    dlg.SelectLevel(0);
    dlg.MoveLevelSlider(1806, 90);
    dlg.Ok();
    for (int p = 0; p < kProfileCount; ++p) {
      const bool target = p == active;
      // Only the profile in force changes, though the request names profile 1; with 5 in force
      // none does.
      EXPECT_EQ(trevi.CellValue(ProfileBase(p) + 3), target ? 90 : 0x21) << p;
      EXPECT_EQ(trevi.CellValue(ProfileBase(p) + 4), target ? 90 : 0x21) << p;
      EXPECT_EQ(trevi.Cell(ProfileBase(p) + 3).dirty != 0, target) << p;
      EXPECT_FALSE(trevi.Cell(ProfileBase(p) + 5).dirty) << p;
    }
    EXPECT_TRUE(Commands(*mouse).empty());
  }
}

TEST_F(SkinDlgTest, WithoutAMouseNothingIsSentOrWritten) {
  // The value is written first so that the key already exists and HasValue sees only what the
  // dialog writes.
  store.WriteNumber(u"Other", 1);  // the key exists, so reads create nothing
  AssignmentRequest request = Request(7);
  host.program = u"C:\\x.exe";
  // Context(false) gives the dialog no device: Apply, OK and Cancel, in both modes, must send
  // nothing and write no launch path or X-Y switch.
  CSkinDlgCore dlg(kModeAssign, Context(false), host);
  dlg.LoadAssignment(&request);
  dlg.ChooseCategory(kCategoryLaunch);
  dlg.OnPageButton();
  dlg.Apply();
  dlg.Ok();
  dlg.Cancel();
  CSkinDlgCore levels(kModeLevels, Context(false), host);
  levels.LoadAssignment(&request);
  levels.Apply();
  levels.Ok();
  levels.Cancel();
  EXPECT_TRUE(mouse->Trace().empty());
  EXPECT_FALSE(registry.HasValue(LaunchPathName(kProfile, 8)));
  EXPECT_FALSE(registry.HasValue(XYSwitchName(kProfile)));
}

}  // namespace
}  // namespace pelmo
