// Frame stepping, combo texts and the small decisions of the picture buttons.
#include <gtest/gtest.h>

#include "skin/animation_frames.h"
#include "skin/button_logic.h"
#include "skin/combo_texts.h"

namespace pelmo {
namespace {

// Calls Step n times and records `current` after each call, so the returned list starts with the
// frame after the one shown before the call, never with the frame shown before.
std::vector<int> Steps(AnimationFrames& f, int n) {
  std::vector<int> seen;
  for (int i = 0; i < n; ++i) {
    f.Step();
    seen.push_back(f.current);
  }
  return seen;
}

TEST(AnimationFrames, PlainAnimationRestartsAtTheStartFrame) {
  AnimationFrames f;
  f.count = 6;
  f.start = 3;
  f.current = f.Shown(f.start);
  // With 6 frames and start 3, only frames 3 to 5 ever show: stepping past 5 goes back to the
  // start frame, not to 0.
  EXPECT_EQ(Steps(f, 6), (std::vector<int>{4, 5, 3, 4, 5, 3}));
}

// With hover mode, 12 frames split into two halves of 6. The plain half is 0 to 5 and the hovered
// half is 6 to 11, and each frame is its plain number plus 6.
TEST(AnimationFrames, HoverModeUsesTheHalves) {
  // The battery indicator: 12 frames, start frame 2.
  AnimationFrames f;
  f.count = 12;
  f.hoverMode = true;
  // SetStart accepts 2 here. The calls below show that 12 and -1 are refused and leave the start
  // unchanged.
  ASSERT_TRUE(f.SetStart(2));
  f.current = f.Shown(f.start);
  EXPECT_EQ(f.current, 2);
  EXPECT_EQ(Steps(f, 5), (std::vector<int>{3, 4, 5, 2, 3}));
  f.hovered = true;  // pointer enters: same animation in the second half
  // The position carries over when `hovered` changes. The last plain frame was 3, so the next step
  // is position 4, shown as 4 + 6 = 10. Stepping past 11 wraps to the start 2 + 6 = 8.
  EXPECT_EQ(Steps(f, 5), (std::vector<int>{10, 11, 8, 9, 10}));
  f.hovered = false;
  // Back in the plain half, stepping goes on from position 4 (shown as 10) to 5, then wraps to the
  // start frame 2.
  EXPECT_EQ(Steps(f, 2), (std::vector<int>{5, 2}));
  // ShowStill(4) while hovered shows frame 10.
  f.hovered = true;
  // Shown adds the half size 6 while hovered: 4 becomes 10.
  EXPECT_EQ(f.Shown(4), 10);
  EXPECT_FALSE(f.SetStart(12));
  EXPECT_FALSE(f.SetStart(-1));
  EXPECT_EQ(f.start, 2);
}

TEST(AnimationFrames, NoFramesNoSteps) {
  // A default object has no frames. A Step on it must leave `current` at -1 rather than pick a
  // frame.
  AnimationFrames f;
  f.Step();
  EXPECT_EQ(f.current, -1);
}

TEST(ComboTexts, HoldsFiftyCaseSensitiveCopies) {
  ComboTexts t;
  // The texts are itemA0 to itemZ0, then itemA1 to itemX1. Together, i % 26 and i / 26 keep all 50
  // texts distinct, and Add must return each one's index in order.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(t.Add(u"item" + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'0' + i / 26)), i);
  EXPECT_EQ(t.Add(u"one too many"), -1);
  EXPECT_EQ(t.Count(), 50);
  EXPECT_EQ(t.Find(u"itemC0"), 2);
  // Find matches case-sensitively: "itemc0" is not "itemC0". An empty text is never found.
  EXPECT_EQ(t.Find(u"itemc0"), -1);
  EXPECT_EQ(t.Find(u""), -1);
  EXPECT_TRUE(t.Remove(0));
  EXPECT_EQ(t.Find(u"itemC0"), 1);  // later texts move down
  // After one removal, 49 texts remain at indices 0 to 48, so index 49 is out of range for both
  // Remove and At. The next Add fills index 49 again.
  EXPECT_FALSE(t.Remove(49));
  EXPECT_FALSE(t.Remove(-1));
  EXPECT_EQ(t.At(49), nullptr);
  EXPECT_EQ(t.Add(u"again"), 49);
  t.Clear();
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.Find(u"again"), -1);
}

TEST(ComboTexts, AnUnlimitedListKeepsEveryText) {
  ComboTexts t(ComboTexts::kUnlimited);
  ASSERT_EQ(t.Add(u"first"), 0);
  for (int i = 1; i < 300; ++i) ASSERT_EQ(t.Add(u"file" + std::u16string(1, char16_t(u'A' + i % 26))), i);
  EXPECT_EQ(t.Count(), 300);
  EXPECT_EQ(*t.At(0), u"first");
  // Each of "fileA" to "fileZ" was added more than once, because i % 26 repeats. The first "fileZ"
  // was added at i = 25, so Find returns the earliest match.
  EXPECT_EQ(t.Find(u"fileZ"), 25);
}

TEST(ButtonLogic, KindFromResourceStyle) {
  // Only the low bits of the style decide the kind. The last case, 0x50010009, has other bits set
  // and still gives the same kind as plain 0x09.
  EXPECT_EQ(SkinButtonKindFromStyle(0x0B), SkinButtonKind::kCheckBox);  // BS_OWNERDRAW
  EXPECT_EQ(SkinButtonKindFromStyle(0x03), SkinButtonKind::kCheckBox);  // BS_AUTOCHECKBOX
  EXPECT_EQ(SkinButtonKindFromStyle(0x09), SkinButtonKind::kRadio);     // BS_AUTORADIOBUTTON
  EXPECT_EQ(SkinButtonKindFromStyle(0x00), SkinButtonKind::kPush);      // BS_PUSHBUTTON
  EXPECT_EQ(SkinButtonKindFromStyle(0x01), SkinButtonKind::kPush);      // BS_DEFPUSHBUTTON
  EXPECT_EQ(SkinButtonKindFromStyle(0x50010009), SkinButtonKind::kRadio);
}

TEST(ButtonLogic, FrameOrderPressedHoveredEnabledDisabled) {
  // The first argument wins over the second, and the second over the third. When all three are
  // false, the result is the disabled frame.
  EXPECT_EQ(ChooseHoverFrame(true, true, false), kFramePressed);
  EXPECT_EQ(ChooseHoverFrame(false, true, false), kFrameHovered);
  EXPECT_EQ(ChooseHoverFrame(false, false, true), kFrameNormal);
  EXPECT_EQ(ChooseHoverFrame(false, false, false), kFrameDisabled);
}

TEST(ButtonLogic, RelaysOnlyStateChangesAndNeverRelays) {
  // A relay happens only when the first two arguments differ. The third argument is 0 in the plain
  // cases; 288 and 291 block the relay while 287 does not, which pins the boundary.
  EXPECT_TRUE(ShouldRelayHover(true, false, 0));
  EXPECT_FALSE(ShouldRelayHover(true, true, 0));
  EXPECT_TRUE(ShouldRelayHover(false, true, 0));
  EXPECT_FALSE(ShouldRelayHover(false, false, 0));
  EXPECT_FALSE(ShouldRelayHover(true, false, 288));
  EXPECT_FALSE(ShouldRelayHover(false, true, 291));
  EXPECT_TRUE(ShouldRelayHover(true, false, 287));
}

}  // namespace
}  // namespace pelmo
