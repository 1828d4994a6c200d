// The recorder as the editor's hooks drive it, with time from a FakeClock.
#include "macros/macro_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/macro_editor_controls.h"
#include "macros/recorder_keys.h"

namespace pelmo {
namespace {

using key_flags::Make;
// Release flag with no scan code, for events the hook library forwards without one, as in the
// Alt+Tab and Print Screen cases.
constexpr uint32_t kUp = key_flags::kRelease;

// A key as the keyboard hook reports it.
struct Key {
  uint32_t vk;
  uint8_t scan;
  bool extended = false;
};
constexpr Key kA{0x41, 0x1E}, kB{0x42, 0x30}, kE{0x45, 0x12};
// Right Alt carries the extended flag, so it is told apart from the left Alt key that shares its
// scan code.
constexpr Key kLeftControl{0x11, 0x1D}, kRightAlt{0x12, 0x38, true};

// One recorded line reduced to its code and its delay in milliseconds, so whole lists compare with
// a single EXPECT_EQ.
struct Line {
  uint8_t code;
  uint32_t delayMs;
  bool operator==(const Line&) const = default;
};
// Lets gtest print a Line in failure messages, with the code in hex and the delay in decimal.
void PrintTo(const Line& l, std::ostream* os) { *os << std::hex << "{0x" << int(l.code) << ", " << std::dec << l.delayMs << "}"; }

class RecorderTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so clock exists before time reads it and list and time
  // exist before recorder takes them. The recorder's clock starts at day 17, 10:00:00.000.
  RecorderTest() : time(clock, RecorderTime{17, 10, 0, 0, 0}), recorder(list, time) {}

  // The fake clock advances before the event, so the recorder sees the event afterMs after the
  // previous one; every recorded delay comes from these gaps.
  MacroRecorder::Result Press(Key k, uint64_t afterMs = 0) {
    clock.Advance(afterMs);
    return recorder.OnKey(k.vk, Make(k.scan, k.extended));
  }
  MacroRecorder::Result Release(Key k, uint64_t afterMs = 0) {
    clock.Advance(afterMs);
    return recorder.OnKey(k.vk, Make(k.scan, k.extended, true));
  }
  MacroRecorder::Result Mouse(uint8_t code, uint64_t afterMs = 0) {
    clock.Advance(afterMs);
    return recorder.OnMouse(code);
  }
  void StopAfter(uint64_t ms) {
    clock.Advance(ms);
    recorder.Stop();
  }
  std::vector<Line> Lines() const {
    std::vector<Line> lines;
    // A line with no delay holds delayUnits 1, so subtracting one gives the delay in milliseconds,
    // with 0 for none.
    for (const MacroLine& l : list.Lines()) lines.push_back({l.code, l.delayUnits - 1});
    return lines;
  }
  // A five-line list A, B, C, D, E without delays.
  void FiveLines() {
    // Codes 0x04 to 0x08 are the key codes the list shows as A to E.
    for (uint8_t c = 0x04; c <= 0x08; ++c) list.AppendLine(c);
  }

  FakeClock clock;
  ClockTimeSource time;
  MacroList list;
  MacroRecorder recorder;
};

TEST_F(RecorderTest, TypingAtTheEndInTheThreeDelayModes) {
  struct Case {
    DelayMode mode;
    std::vector<Line> lines;
  };
  // Automatic mode halves each gap and caps it at 5000 ms. A is released 300 ms after its press,
  // giving 150; B follows 30000 ms later, capped to 5000; B's release comes 100 ms later, giving
  // 50; STOP follows 400 ms later, giving 200. The 7000 ms before the first press adds no delay.
  const Case cases[] = {
      // Each line: half the time to the next event; the last one half the
      // time until STOP; at most 5 s.
      {DelayMode::kAutomatic, {{0x04, 150}, {0x84, 5000}, {0x05, 50}, {0x85, 200}}},
      {DelayMode::kFixed, {{0x04, 25}, {0x84, 25}, {0x05, 25}, {0x85, 25}}},
      {DelayMode::kNone, {{0x04, 0}, {0x84, 0}, {0x05, 0}, {0x85, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // The fixture lives through every case, so each case clears the list left by the previous one.
    list.ClearLines();
    recorder.StartAtEnd(c.mode, 25);
    EXPECT_EQ(recorder.State(), MacroRecorder::kAtEnd);
    EXPECT_EQ(Press(kA, 7000), MacroRecorder::Result::kRecorded);
    Release(kA, 300);
    Press(kB, 30000);
    Release(kB, 100);
    StopAfter(400);
    EXPECT_EQ(recorder.State(), MacroRecorder::kIdle);
    EXPECT_EQ(Lines(), c.lines);
    // After recording at the end, the selection rests on the last recorded line.
    EXPECT_EQ(list.SelectedLine(), 3);
    EXPECT_TRUE(list.IsConsistent());
  }
}

TEST_F(RecorderTest, KeyRulesHeldKeysLoneReleasesPrintScreenAndParameters) {
  struct Event {
    uint32_t vk;
    uint32_t flags;
  };
  struct Case {
    const char* what;
    KeyLayout layout;
    std::vector<Event> events;
    std::vector<uint8_t> codes;
  };
  // The default layout; the Japanese one uses the same three fields that the AltGr test fills with
  // a layout id, a number and the AltGr flag.
  const KeyLayout us;
  const KeyLayout japanese{kLayoutJapanese, 1, false};
  // Each case lists raw hook events and the codes left in the list. A held key's repeated presses
  // collapse into one press, a release with no press first records the missing press, and each
  // Print Screen release from the hook records a full press and release pair.
  const Case cases[] = {
      {"a held key records one press",
       us, {{0x41, Make(0x1E)}, {0x41, Make(0x1E)}, {0x41, Make(0x1E)}, {0x41, Make(0x1E, false, true)}},
       {0x04, 0x84}},
      {"a release without its press records the press first",
       us, {{0x42, Make(0x30, false, true)}}, {0x05, 0x85}},
      {"a release whose key was released last gets a press again",
       us, {{0x41, Make(0x1E)}, {0x41, Make(0x1E, false, true)}, {0x41, Make(0x1E, false, true)}},
       {0x04, 0x84, 0x04, 0x84}},
      {"Print Screen from the keyboard hook: the press is always recorded",
       us, {{0x2C, Make(0x37, true, true)}, {0x2C, Make(0x37, true, true)}}, {0x46, 0xC6, 0x46, 0xC6}},
      {"Print Screen forwarded by the hook library after its press",
       us, {{0x2C, Make(0x37, true)}, {0x2C, kUp}}, {0x46, 0xC6}},
      {"a Left Control release stands alone",
       us, {{0x11, Make(0x1D, false, true)}}, {0xF0}},
      {"forwarded Alt+Tab",
       us, {{0xA4, 0}, {0x09, 0}, {0x09, kUp}, {0xA4, kUp}}, {0x72, 0x2B, 0xAB, 0xF2}},
      {"F20 and the yen key travel as parameters",
       japanese, {{0x83, Make(0x6E)}, {0x83, Make(0x6E, false, true)}, {0xDC, Make(0x7D)}},
       {0x6F, 0xEF, 0x6F}},
      {"the Japanese input method's keys",
       japanese, {{229, Make(0x70)}, {229, Make(0x79)}, {229, Make(0x7B, false, true)}, {229, Make(0x1E)}},
       {0x6F, 0x6F, 0xEF}},
      {"input method keys mean nothing elsewhere", us, {{229, Make(0x70)}}, {}},
      {"ignored keys", us, {{0x10, Make(0x00)}, {0xFF, Make(0x00)}, {0xDF, Make(0x0C)}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.ClearLines();
    recorder.SetLayout(c.layout);
    // No delays are recorded here, and only the codes are compared.
    recorder.StartAtEnd(DelayMode::kNone, 0);
    for (const Event& e : c.events) recorder.OnKey(e.vk, e.flags);
    recorder.Stop();
    std::vector<uint8_t> codes;
    for (const MacroLine& l : list.Lines()) codes.push_back(l.code);
    EXPECT_EQ(codes, c.codes);
  }
}

// With an AltGr layout, the Left Control press that comes with Right Alt is dropped, so only Right
// Alt's press and release wrap E, and repeated presses add nothing. Without AltGr, both modifiers
// are kept as pressed.
TEST_F(RecorderTest, AltGrBecomesRightAltOnlyInAnAltGrLayout) {
  const std::vector<uint8_t> withAltGr = {0x76, 0x08, 0x88, 0xF6};
  const std::vector<uint8_t> without = {0x70, 0x76, 0x08, 0x88, 0xF0, 0xF6};
  for (bool altGr : {true, false}) {
    SCOPED_TRACE(altGr);
    list.ClearLines();
    recorder.SetLayout(KeyLayout{kLayoutGerman, 1, altGr});
    recorder.StartAtEnd(DelayMode::kNone, 0);
    Press(kLeftControl);
    Press(kRightAlt);
    if (altGr) {
      Press(kLeftControl);  // AltGr's auto-repeat
      Press(kRightAlt);
    }
    Press(kE);
    Release(kE);
    Release(kLeftControl);
    Release(kRightAlt);
    recorder.Stop();
    std::vector<uint8_t> codes;
    for (const MacroLine& l : list.Lines()) codes.push_back(l.code);
    EXPECT_EQ(codes, altGr ? withAltGr : without);
    if (altGr) EXPECT_EQ(list.Lines()[0].text, list.Lines()[3].text);
  }
}

// 105 mouse down and up pairs record 210 one-byte lines and fill the 210-byte budget exactly. The
// next event returns kBufferFull, ends the recording and leaves the list unchanged.
TEST_F(RecorderTest, TheByteAfterTheBudgetStopsTheRecording) {
  recorder.StartAtEnd(DelayMode::kNone, 0);
  for (int i = 0; i < 105; ++i) {
    ASSERT_EQ(Mouse(kRecLeftDown), MacroRecorder::Result::kRecorded);
    ASSERT_EQ(Mouse(kRecLeftDown | 0x80), MacroRecorder::Result::kRecorded);
  }
  EXPECT_EQ(list.Used(), 210);
  EXPECT_EQ(Press(kA), MacroRecorder::Result::kBufferFull);
  EXPECT_FALSE(recorder.Recording());
  EXPECT_EQ(list.Count(), 210);

  // A delay that no longer fits stops it as well.
  list.ClearLines();
  for (int i = 0; i < 210; ++i) list.AppendLine(0x04);
  // With the list already full, the fixed 10 ms delay has no room, so the first press stops the
  // recording as well.
  recorder.StartAtEnd(DelayMode::kFixed, 10);
  EXPECT_EQ(Press(kB), MacroRecorder::Result::kBufferFull);
  EXPECT_FALSE(recorder.Recording());
  EXPECT_TRUE(list.IsConsistent());
}

TEST_F(RecorderTest, InsertingAfterALineKeepsTheOrderOfEvents) {
  FiveLines();
  list.Select(1);
  recorder.StartInsert(false, DelayMode::kAutomatic, 1);
  Press(kB);
  Mouse(kRecLeftDown, 200);
  Mouse(kRecLeftDown | 0x80, 100);
  Release(kB, 400);
  StopAfter(1000);
  EXPECT_EQ(Lines(), (std::vector<Line>{{0x04, 0}, {0x05, 0}, {0x05, 100}, {0x78, 50}, {0xF8, 200},
                                         {0x85, 500}, {0x06, 0}, {0x07, 0}, {0x08, 0}}));
  // The selection moves to the last inserted line, and TakeModified reports the change.
  EXPECT_EQ(list.SelectedLine(), 5);
  EXPECT_TRUE(recorder.TakeModified());
}

TEST_F(RecorderTest, InsertingBeforeALineLandsInFrontOfIt) {
  FiveLines();
  list.Select(2);
  recorder.StartInsert(true, DelayMode::kFixed, 40);
  Mouse(kRecRightDown);
  Mouse(kRecRightDown | 0x80);
  Mouse(kRecWheelTowardsUser);
  recorder.Stop();
  EXPECT_EQ(Lines(), (std::vector<Line>{{0x04, 0}, {0x05, 0}, {0x79, 40}, {0xF9, 40}, {0x7E, 40},
                                         {0x06, 0}, {0x07, 0}, {0x08, 0}}));
  // C has moved from index 2 to 5 and keeps its selection.
  EXPECT_EQ(list.SelectedLine(), 5);  // still the anchor
}

// With no selected line the insert has no anchor: the press is not reported as a full buffer, and
// the list keeps its five lines.
TEST_F(RecorderTest, InsertingWithoutASelectedLineRecordsNothing) {
  FiveLines();
  recorder.StartInsert(false, DelayMode::kNone, 0);
  EXPECT_NE(Press(kA), MacroRecorder::Result::kBufferFull);
  recorder.Stop();
  EXPECT_EQ(list.Count(), 5);
}

// Intervals go across midnight, and across a month end whether the old day was 31 or 28. They cap
// at 10000 ms, as the 10050 ms and 11000 ms cases show.
TEST(RecorderTime, IntervalsAcrossMidnightAndMonthsAndTheCap) {
  struct Case {
    RecorderTime previous, now;
    uint32_t interval;
  };
  const Case cases[] = {
      {{5, 10, 0, 0, 0}, {5, 10, 0, 1, 250}, 1250},
      {{5, 23, 59, 59, 900}, {6, 0, 0, 0, 100}, 200},     // midnight
      {{31, 23, 59, 59, 900}, {1, 0, 0, 0, 100}, 200},  // a new month after 31 days
      {{28, 23, 59, 59, 900}, {1, 0, 0, 0, 100}, 200},  // ... or after 28
      {{28, 23, 59, 59, 900}, {1, 0, 0, 9, 950}, 10000},
      {{5, 10, 0, 0, 0}, {5, 10, 0, 11, 0}, 10000},
      {{5, 10, 0, 0, 0}, {5, 10, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MeasureInterval(c.previous, c.now), c.interval);

  FakeClock clock;
  // Starting at day 31, 23:59:59.950, 100 ms later the time source rolls over to day 1, 00:00 and
  // 50 ms.
  ClockTimeSource time(clock, RecorderTime{31, 23, 59, 59, 950});
  clock.Advance(100);
  const RecorderTime t = time.Now();
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.millisecond, 50);
}

TEST(DelayEdits, NumberRuleAndEditRule) {
  struct Parse {
    std::u16string text;
    int32_t value;
  };
  // Per these cases, 0x or 0X starts a hex number, bare hex letters or a stray character give 0,
  // and after a space, comma or minus sign the last number wins. "123456789" gives 12345678, so
  // digits past the eighth are dropped.
  const Parse parses[] = {
      {u"", 0},     {u"250", 250},  {u"0x1F", 31},   {u"0X10", 16}, {u"1f", 0},
      {u"-5", -5},  {u"12-7", -7},  {u"12 34", 34},  {u"12, 5", 5}, {u" 7", 7},
      {u"9a", 0},   {u"123456789", 12345678},        {u"+8", 8},    {u"1x2", 0},
  };
  for (const Parse& p : parses) EXPECT_EQ(ParseDelayNumber(p.text), p.value) << std::string(p.text.begin(), p.text.end());

  struct Edit {
    std::u16string text;
    std::u16string shown;
  };
  // Zero, non-digit text or a leading zero is replaced by "1"; valid numbers and an empty box stay
  // as they are. The return value is true only when the text was replaced.
  const Edit edits[] = {{u"0", u"1"}, {u"abc", u"1"}, {u"12a", u"1"}, {u"012", u"1"},
                        {u"12345", u"12345"}, {u"9999", u"9999"}, {u"", u""}};
  for (const Edit& e : edits) {
    std::u16string text = e.text;
    const bool replaced = FixDelayEditText(text);
    EXPECT_EQ(replaced, e.shown != e.text);
    EXPECT_EQ(text, e.shown);
  }
}

TEST(MacroEditorControls, EnableRules) {
  using namespace macro_ids;
  // Baseline state: a macro with three lines and only the middle row selected, with no recording
  // in progress.
  MacroEditorState idle;
  idle.hasCurrentMacro = true;
  idle.lineCount = 3;
  idle.selectedRows = 1;
  idle.singleSelectedRow = 1;

  struct Case {
    const char* what;
    MacroEditorState state;
    std::vector<int> enabled;
    std::vector<int> disabled;
  };
  MacroEditorState none;
  MacroEditorState first = idle;
  first.singleSelectedRow = 0;
  MacroEditorState last = idle;
  last.singleSelectedRow = 2;
  MacroEditorState two = idle;
  two.selectedRows = 2;
  two.singleSelectedRow = -1;
  MacroEditorState cleared = idle;
  cleared.selectedRows = 0;
  cleared.singleSelectedRow = -1;
  MacroEditorState empty = cleared;
  empty.lineCount = 0;
  MacroEditorState fixed = idle;
  fixed.recordMode = DelayMode::kFixed;
  fixed.modified = true;
  MacroEditorState insertPage = idle;
  insertPage.insertPage = true;
  MacroEditorState recording = idle;
  recording.recordingState = MacroRecorder::kAtEnd;
  MacroEditorState recordingOnInsertPage = recording;
  recordingOnInsertPage.insertPage = true;
  MacroEditorState inserting = insertPage;
  inserting.recordingState = MacroRecorder::kInsertAfter;
  inserting.lastRecordingInserted = true;
  MacroEditorState afterInsert = insertPage;
  afterInsert.lastRecordingInserted = true;

  // Each case only names the controls it checks, so any control not listed in a case is left
  // unchecked there.
  const Case cases[] = {
      {"no macro", none, {kOK, kCancel, kMacroButton, kNameBox, kNew, kImport, kRecordAuto},
       {kApply, kDeleteMacro, kCopy, kExport, kRecord, kInsertPage, kDeleteLines, kMoveUp, kMoveDown,
        kStop, kInsertStop, kRecordDelayEdit}},
      {"middle line", idle, {kRecord, kInsertPage, kDeleteLines, kMoveUp, kMoveDown, kCopy},
       {kApply, kStop, kRecordDelayEdit, kInsertStart, kPositionButton}},
      {"first line", first, {kMoveDown}, {kMoveUp}},
      {"last line", last, {kMoveUp}, {kMoveDown}},
      {"two rows", two, {kDeleteLines}, {kInsertPage, kMoveUp, kMoveDown}},
      {"no row: delete offers to clear", cleared, {kDeleteLines}, {kInsertPage}},
      {"no line", empty, {kRecord}, {kDeleteLines, kInsertPage}},
      {"fixed and modified", fixed, {kRecordDelayEdit, kApply}, {}},
      {"insert page", insertPage,
       {kPositionButton, kInsertStart, kRecordPage, kInsertAuto, kInsertFixed, kInsertNone},
       {kRecordAuto, kInsertDelayEdit, kInsertStop, kStop}},
      {"recording", recording, {kStop}, {kOK, kCancel, kRecord, kNew, kNameBox, kInsertPage, kInsertStop}},
      {"recording, insert page shown", recordingOnInsertPage, {kStop, kInsertStop}, {kRecordPage}},
      {"inserting", inserting, {kInsertStop}, {kStop, kOK, kRecordPage}},
      {"idle after an insert", afterInsert, {kStop, kInsertStart}, {kInsertStop}},
  };
  // Each case builds the control table from its state; at() fails for any id missing from the
  // table, so every listed control must be present.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto controls = MacroEditorControls(c.state);
    for (int id : c.enabled) EXPECT_TRUE(controls.at(id).enabled) << id;
    for (int id : c.disabled) EXPECT_FALSE(controls.at(id).enabled) << id;
  }

  // The delay panel: keys before/after show the recording controls and
  // picture 373, a delay before/after the apply button and picture 374.
  MacroEditorState delayInsert = insertPage;
  // Switching the insert position to a delay swaps the recording controls for the apply-delay
  // button and changes the page picture.
  delayInsert.insertPosition = kInsertDelayAfter;
  const auto keys = MacroEditorControls(insertPage);
  const auto delay = MacroEditorControls(delayInsert);
  for (int id : {kInsertStart, kInsertStop, kInsertAuto, kInsertNone}) {
    EXPECT_TRUE(keys.at(id).visible) << id;
    EXPECT_FALSE(delay.at(id).visible) << id;
  }
  EXPECT_FALSE(keys.at(kApplyDelay).visible);
  EXPECT_TRUE(delay.at(kApplyDelay).visible && delay.at(kApplyDelay).enabled);
  EXPECT_TRUE(delay.at(kInsertFixed).visible);
  EXPECT_EQ(MacroPagePicture(insertPage), 373);
  EXPECT_EQ(MacroPagePicture(delayInsert), 374);
  // The fixed-delay control for inserts shows only on the insert page.
  EXPECT_FALSE(MacroEditorControls(idle).at(kInsertFixed).visible);
}

}  // namespace
}  // namespace pelmo
