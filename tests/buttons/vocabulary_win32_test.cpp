/*
 * Checks that the Windows layer takes its key layout from the system's default language, and that
 * the generic Shift, Control and Alt virtual keys become left- or right-hand codes according to
 * the thread's keyboard state.
 */
#include "buttons/vocabulary_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "buttons/vocabulary.h"

namespace pelmo {
namespace {

TEST(VocabularyWin32Test, LayoutComesFromTheSystemDefaultLanguage) {
  // Another layout is selected first, so the check cannot pass just because the system layout was
  // already current.
  SelectLayout(static_cast<uint16_t>(0x0413));  // something else first
  SelectSystemLayout();
  const KeyLayout expected = LayoutFromLanguageId(GetSystemDefaultLangID());
  EXPECT_EQ(CurrentLayout().layoutCode, expected.layoutCode);
  EXPECT_EQ(CurrentLayout().layoutSubCode, expected.layoutSubCode);
  EXPECT_EQ(CurrentLayout().altGrLayout, expected.altGrLayout);
  // The layout code must equal the low ten bits of the language ID, its primary-language part,
  // with the sublanguage bits above dropped.
  EXPECT_EQ(CurrentLayout().layoutCode, GetSystemDefaultLangID() & 0x3FF);
}

// The thread's key state decides between the left- and right-hand codes.
TEST(VocabularyWin32Test, GenericModifiersFollowTheThreadKeyState) {
  SelectLayout(static_cast<uint16_t>(0x0409));
  UseSystemKeyState();
  struct Case {
    BYTE generic;
    BYTE right;
    uint8_t leftCode;
    uint8_t rightCode;
  };
  const Case cases[] = {{VK_SHIFT, VK_RSHIFT, 0xE1, 0xE5},
                        {VK_CONTROL, VK_RCONTROL, 0xE0, 0xE4},
                        {VK_MENU, VK_RMENU, 0xE2, 0xE6}};
  for (const Case& c : cases) {
    BYTE state[256] = {};
    ASSERT_TRUE(SetKeyboardState(state));
    EXPECT_EQ(VirtualKeyToKeyCode(c.generic), c.leftCode);
    // The high bit of a key's byte marks it down in a keyboard state array; only the right-hand
    // key is set, and the generic key stays up.
    state[c.right] = 0x80;
    ASSERT_TRUE(SetKeyboardState(state));
    EXPECT_EQ(VirtualKeyToKeyCode(c.generic), c.rightCode);
    // The explicit left key is not affected by the right key's state.
    EXPECT_EQ(VirtualKeyToKeyCode(static_cast<VirtualKey>(c.right - 1)), c.leftCode);
  }
  // All keys are released at the end so this thread's key state does not carry into later tests.
  BYTE clear[256] = {};
  SetKeyboardState(clear);
  SetRightKeyDownQuery(nullptr);
}

}  // namespace
}  // namespace pelmo
