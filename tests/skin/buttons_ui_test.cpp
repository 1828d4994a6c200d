// Picture buttons, hover relays, radio groups, the Enter report, the
// coloured combo box and the animated picture, with real input.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "platform/ui_driver_win32.h"
#include "skin/animate_button_win32.h"
#include "skin/color_combo_win32.h"
#include "skin/edit_ex_win32.h"
#include "skin/hover_button_win32.h"
#include "skin/skin_button_faces_win32.h"
#include "skin/skin_button_win32.h"
#include "skin/skin_test_ids.h"

namespace pelmo {
namespace {

using namespace test;

// Every pixel check below compares against one of these exactly, so they have to match the flat
// colours of the test pictures bit for bit, one per button state.
const COLORREF kNormalColour = RGB(40, 40, 160);
const COLORREF kPressedColour = RGB(160, 40, 40);
const COLORREF kHoverColour = RGB(40, 160, 40);
const COLORREF kDisabledColour = RGB(120, 120, 120);

// Reads what is currently drawn through the window's client DC; drawing can land later than the
// call that caused it, so most callers poll this inside WaitFor instead of reading once.
COLORREF PixelOf(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}

// Each test starts with the pointer parked at (480, 330) of the host, clear of the children placed
// here, so no control begins hovered; TearDown releases the left button so a test stopped
// mid-press cannot leave it held for the next one.
class ButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(MoveMouseTo(host.Handle(), 480, 330)); }
  void TearDown() override {
    LeftButton(false);
    SharedHost();
  }
  // A 30 x 20 owner-drawn BUTTON at (x, y) of the host with the given control id; extra adds
  // styles such as WS_TABSTOP for the keyboard tests.
  HWND OwnerDrawn(int id, int x, int y, DWORD extra = 0) {
    return host.AddChild(L"BUTTON", BS_OWNERDRAW | extra, x, y, 30, 20, id);
  }
  // Two clicks as fast as the input queue takes them: a double click.
  void DoubleClick(HWND w) {
    ASSERT_TRUE(MoveMouseTo(w, 10, 10));
    // Zeroed inputs carry no MOUSEEVENTF_MOVE and no coordinates, so all four land where the
    // pointer was just moved; odd indices are releases, giving down, up, down, up.
    INPUT in[4] = {};
    for (int i = 0; i < 4; ++i) {
      in[i].type = INPUT_MOUSE;
      in[i].mi.dwFlags = i % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
    }
    // One SendInput call queues the four events together, so the second press falls within the
    // double-click time and distance of the first.
    SendInput(4, in, sizeof in[0]);
  }
  // Moves the pointer to the parking spot and lets 100 ms of messages run, so leave handling and
  // repaints can happen before the next check.
  void AwayAndSettle() {
    ASSERT_TRUE(MoveMouseTo(host.Handle(), 480, 330));
    Observe(100, host.Handle());
  }

  // The one host dialog shared by every test in this fixture; each test adds its own children to
  // it.
  HostDialog& host = SharedHost();
};

TEST_F(ButtonsTest, HoverButtonShowsItsFourFrames) {
  CHoverButtonEx button;
  // Created as an ordinary 100 x 50 push button: attaching and loading the strip must turn it
  // owner-drawn and shrink it to one 40 x 20 frame.
  HWND b = host.AddChild(L"BUTTON", BS_PUSHBUTTON, 20, 20, 100, 50, 1047);
  ASSERT_TRUE(button.Attach(b));
  ASSERT_TRUE(button.SetFrameBitmap(IDB_TEST_HOVER_STRIP));
  RECT r;
  GetWindowRect(b, &r);
  EXPECT_EQ(r.right - r.left, 40);  // one frame, not moved
  EXPECT_EQ(r.bottom - r.top, 20);
  // Masking with BS_TYPEMASK isolates the button type from the WS_ bits in the same style word.
  EXPECT_EQ(GetWindowLongW(b, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  UpdateWindow(b);
  // (20, 10) is the middle of the 40 x 20 frame; at rest it shows the normal frame.
  EXPECT_TRUE(WaitFor([&] { return PixelOf(b, 20, 10) == kNormalColour; }, 3000, host.Handle()));

  // Set before the pointer arrives, so a tip exists to pop up on the first hover.
  button.SetTipText(L"Apply the changes");
  ASSERT_TRUE(MoveMouseTo(b, 20, 10));
  ASSERT_TRUE(WaitFor([&] { return button.IsHovered(); }, 5000, host.Handle()));
  EXPECT_TRUE(WaitFor([&] { return PixelOf(b, 20, 10) == kHoverColour; }, 3000, host.Handle()));
  // The hover pops the tip up at once (not after its 2-second delay), from
  // a fresh tooltip control.
  EXPECT_TRUE(WaitFor([&] { return button.TooltipHandle() && IsWindowVisible(button.TooltipHandle()); }, 1000,
                      host.Handle()));
  // Pressing while hovered switches to the pressed frame, and releasing over the button sends
  // exactly one BN_CLICKED to the host.
  LeftButton(true);
  EXPECT_TRUE(WaitFor([&] { return PixelOf(b, 20, 10) == kPressedColour; }, 3000, host.Handle()));
  LeftButton(false);
  ASSERT_TRUE(WaitFor([&] { return host.Commands(1047, BN_CLICKED) == 1; }, 3000, host.Handle()));

  // Once the pointer leaves, the hover flag clears and the normal frame returns; disabling then
  // shows the disabled frame with no pointer involved.
  AwayAndSettle();
  ASSERT_TRUE(WaitFor([&] { return !button.IsHovered(); }, 3000, host.Handle()));
  EXPECT_TRUE(WaitFor([&] { return PixelOf(b, 20, 10) == kNormalColour; }, 3000, host.Handle()));
  EnableWindow(b, FALSE);
  EXPECT_TRUE(WaitFor([&] { return PixelOf(b, 20, 10) == kDisabledColour; }, 3000, host.Handle()));
}

// Captions drawn onto the pictures as they load: the test strip's frames are
// 40 x 20, each with a caption box of (2, 2)-(38, 18).
const wchar_t* gCaption = L"";
// Ignores the picture id and size and returns four placements, one per face: face k gets the box
// (2, 2 + 20k)-(38, 18 + 20k), so face 2 gets (2, 42)-(38, 58). Each wchar_t is copied as one
// UTF-16 unit, which is exact where wchar_t is 16 bits, as on Windows.
std::vector<PlacedText> TestCaptions(int bitmapId, int width, int height) {
  std::vector<PlacedText> out;
  for (int face = 0; face < 4; ++face) {
    PlacedText t;
    t.text = std::u16string(gCaption, gCaption + wcslen(gCaption));
    t.box = RECT{2, 2 + face * 20, 38, 18 + face * 20};
    t.size = 12;
    t.bold = true;
    t.align = TextAlign::kCentre;
    t.colour = RGB(255, 255, 255);
    out.push_back(std::move(t));
  }
  return out;
}
// Returned by the source's generation callback; the loop below bumps it once per case so the
// captions of one case are not reused for the next.
uint32_t gCaptionGeneration = 0;

// A caption that fits is drawn whole inside its box and the tooltip is the
// button's own; one too long for its face ends in an ellipsis and shows whole
// in front of the button's tip.
TEST_F(ButtonsTest, CaptionsAreDrawnOnTheFacesAndACutOneShowsWholeInTheTooltip) {
  // Captions apply only to the hover strip, come from TestCaptions with the current gCaption and
  // are set in Tahoma; the source is global, so it is cleared with an empty one at the end of the
  // test.
  FaceCaptionSource source;
  source.captioned = [](int id) { return id == IDB_TEST_HOVER_STRIP; };
  source.captions = TestCaptions;
  source.face = [] { return std::u16string(u"Tahoma"); };
  source.generation = [] { return gCaptionGeneration; };
  SetFaceCaptionSource(source);
  // Each case pairs a caption with the tooltip expected while hovering: the short one leaves the
  // tip as set, the long one puts the whole caption and a colon in front of it.
  const struct {
    const wchar_t* caption;
    const wchar_t* tip;
  } cases[] = {
      {L"I", L"Apply the changes"},
      {L"A CAPTION FAR TOO LONG FOR THIS FACE", L"A CAPTION FAR TOO LONG FOR THIS FACE: Apply the changes"},
  };
  // The id also places each case's button 40 pixels below the previous one.
  int id = 1200;
  for (const auto& c : cases) {
    // The trace narrows each wide character to one char, which is enough for these ASCII captions.
    SCOPED_TRACE(testing::Message() << "caption " << std::string(c.caption, c.caption + wcslen(c.caption)));
    gCaption = c.caption;
    ++gCaptionGeneration;  // another language: the pictures are drawn again
    CHoverButtonEx button;
    HWND b = host.AddChild(L"BUTTON", BS_PUSHBUTTON, 20, 20 + (id - 1200) * 40, 100, 50, id);
    ASSERT_TRUE(button.Attach(b));
    ASSERT_TRUE(button.SetFrameBitmap(IDB_TEST_HOVER_STRIP));
    button.SetTipText(L"Apply the changes");
    UpdateWindow(b);
    // White ink inside the box only; the frame's colour all round it.
    auto ink = [&](bool inside) {
      int n = 0;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
          // Box edges are exclusive on the right and bottom, matching face 0's caption box (2,
          // 2)-(38, 18).
          const bool inBox = x >= 2 && x < 38 && y >= 2 && y < 18;
          if (inBox == inside && PixelOf(b, x, y) != kNormalColour) ++n;
        }
      return n;
    };
    // Any pixel not in the normal frame colour counts as ink, so the outside count also catches an
    // ellipsis or text spilling past the box.
    EXPECT_TRUE(WaitFor([&] { return ink(true) > 0; }, 3000, host.Handle())) << "no caption drawn";
    EXPECT_EQ(ink(false), 0) << "ink outside the caption's box";

    ASSERT_TRUE(MoveMouseTo(b, 20, 10));
    ASSERT_TRUE(WaitFor([&] { return button.IsHovered(); }, 5000, host.Handle()));
    ASSERT_TRUE(WaitFor([&] { return button.TooltipHandle() && IsWindowVisible(button.TooltipHandle()); }, 3000,
                        host.Handle()));
    // The longer expected tip is 55 characters, well inside this 128-character buffer.
    wchar_t shown[128] = {};
    GetWindowTextW(button.TooltipHandle(), shown, 128);
    EXPECT_STREQ(shown, c.tip);
    AwayAndSettle();
    ASSERT_TRUE(WaitFor([&] { return !button.IsHovered(); }, 3000, host.Handle()));
    // Removes this case's window so the next case attaches a fresh button.
    DestroyWindow(b);
    ++id;
  }
  SetFaceCaptionSource({});
}

TEST_F(ButtonsTest, HoverButtonWithoutPictureIsAPlainButtonAgain) {
  CHoverButtonEx button;
  HWND b = host.AddChild(L"BUTTON", BS_PUSHBUTTON, 20, 20, 100, 30, 1048, L"Plain");
  ASSERT_TRUE(button.Attach(b));
  EXPECT_FALSE(button.SetFrameBitmap(4242));  // no such picture
  UpdateWindow(b);
  // Loading no picture must leave the BUTTON with the push-button type, so the system draws it
  // with its own "Plain" text.
  EXPECT_TRUE(WaitFor([&] { return (GetWindowLongW(b, GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON; }, 3000,
                      host.Handle()));
}

TEST_F(ButtonsTest, SwatchWithCutCornersAndCaptionAreDrawnOverTheFrame) {
  // The strip's frames are 40 x 20; the swatch rectangles reach (59, 33), so
  // the button is stretched to 60 x 35 after the frame is set.
  CPelmoHoverButton zone;
  // Created at 10 x 10; the picture load sizes it to one frame, so the stretch to 60 x 35 has to
  // come after SetFrameBitmap or it would be undone.
  HWND hz = host.AddChild(L"BUTTON", BS_OWNERDRAW, 20, 20, 10, 10, 1736);
  ASSERT_TRUE(zone.Attach(hz));
  ASSERT_TRUE(zone.SetFrameBitmap(IDB_TEST_HOVER_STRIP));
  // SWP_NOMOVE and SWP_NOZORDER make the zero position arguments ignored, so only the size
  // changes.
  SetWindowPos(hz, nullptr, 0, 0, 60, 35, SWP_NOMOVE | SWP_NOZORDER);
  // Both the colour and swatchOn are set before Redraw; (30, 17) lies inside the swatch.
  zone.swatchColour = RGB(250, 200, 0);
  zone.swatchOn = true;
  zone.Redraw();
  UpdateWindow(hz);
  EXPECT_TRUE(WaitFor([&] { return PixelOf(hz, 30, 17) == RGB(250, 200, 0); }, 3000, host.Handle()));
  // (2, 3) is swatch but (2, 2) is frame: the swatch's corner pixel is left out, and (0, 0) lies
  // outside the swatch altogether.
  EXPECT_EQ(PixelOf(hz, 2, 3), RGB(250, 200, 0));
  EXPECT_EQ(PixelOf(hz, 2, 2), kNormalColour);  // a cut corner
  EXPECT_EQ(PixelOf(hz, 0, 0), kNormalColour);
  // Colour 0 draws no swatch.
  zone.swatchColour = 0;
  zone.Redraw();
  UpdateWindow(hz);
  // Black, RGB(0, 0, 0), counts as no swatch even with swatchOn still true, so the frame shows at
  // (30, 17) again.
  EXPECT_TRUE(WaitFor([&] { return PixelOf(hz, 30, 17) == kNormalColour; }, 3000, host.Handle()));

  // A caption in its colour inside its rectangle, and nothing once it is off.
  CHoverButtonEx2 captioned;
  HWND hc = host.AddChild(L"BUTTON", BS_OWNERDRAW, 120, 20, 10, 10, 1047);
  ASSERT_TRUE(captioned.Attach(hc));
  ASSERT_TRUE(captioned.SetFrameBitmap(IDB_TEST_HOVER_STRIP));
  // Stretched to 200 x 56 after the load, as above, to make room for the caption rectangle (55,
  // 27)-(195, 52).
  SetWindowPos(hc, nullptr, 0, 0, 200, 56, SWP_NOMOVE | SWP_NOZORDER);
  // A 24-pixel heavy Tahoma without antialiasing, so every caption pixel is exactly kCaption and
  // the scan sees no blended edge colours; it is deleted only after the button's window is
  // destroyed.
  HFONT bold = CreateFontW(-24, 0, 0, 0, FW_HEAVY, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                           L"Tahoma");
  const COLORREF kCaption = RGB(255, 255, 0);
  captioned.SetCaption(L"IIII WWW", kCaption, bold);
  EXPECT_TRUE(captioned.HasCaption());
  // Scans all 200 x 56 pixels one GetPixel at a time and fails the test for any caption-coloured
  // pixel outside the caption rectangle.
  auto captionPixels = [&] {
    int n = 0;
    for (int y = 0; y < 56; ++y)
      for (int x = 0; x < 200; x += 1)
        if (PixelOf(hc, x, y) == kCaption) {
          ++n;
          // Only inside the caption rectangle (55, 27)-(195, 52).
          EXPECT_TRUE(x >= 55 && x < 195 && y >= 27 && y < 52) << x << "," << y;
        }
    return n;
  };
  UpdateWindow(hc);
  // More than 20 matching pixels shows that text was drawn, not a stray pixel.
  EXPECT_TRUE(WaitFor([&] { return captionPixels() > 20; }, 3000, host.Handle()));
  // A null caption clears it and HasCaption turns false; the next scan must then find no caption
  // colour anywhere.
  captioned.SetCaption(nullptr);
  EXPECT_FALSE(captioned.HasCaption());
  UpdateWindow(hc);
  EXPECT_TRUE(WaitFor([&] { return captionPixels() == 0; }, 3000, host.Handle()));
  // A caption longer than 31 characters is cut, not overrun.
  captioned.SetCaption(L"0123456789012345678901234567890123456789");
  // The stored caption keeps the first 31 of the 40 characters.
  EXPECT_EQ(std::wstring(captioned.Caption()), L"0123456789012345678901234567890");
  DestroyWindow(hc);
  DeleteObject(bold);
}

TEST_F(ButtonsTest, HoverRelaysReachThePartnersOnce) {
  // Both buttons relay with index 3 to the host and to each other, so a hover on either could
  // reach both the host and its partner.
  CHoverButtonEx4 a, partner;
  HWND ha = host.AddChild(L"BUTTON", BS_OWNERDRAW, 20, 20, 40, 20, 1050);
  HWND hb = host.AddChild(L"BUTTON", BS_OWNERDRAW, 100, 20, 40, 20, 1743);
  ASSERT_TRUE(a.Attach(ha));
  ASSERT_TRUE(partner.Attach(hb));
  a.SetFrameBitmap(IDB_TEST_HOVER_STRIP);
  partner.SetFrameBitmap(IDB_TEST_HOVER_STRIP);
  a.index = 3;
  a.partners[0] = host.Handle();
  a.partners[1] = hb;
  partner.index = 3;
  partner.partners[0] = host.Handle();
  partner.partners[1] = ha;

  ASSERT_TRUE(MoveMouseTo(ha, 20, 10));
  // A hover on the first button alone must make both hovered, the partner through the relay; the
  // long wait allows for the hover delay.
  ASSERT_TRUE(WaitFor([&] { return a.IsHovered() && partner.IsHovered(); }, 5000, host.Handle()));
  // Lets any further relays arrive before counting, so a loop between the partners would show as
  // extra messages.
  Observe(100, host.Handle());
  auto hovers = host.Of(WM_MOUSEHOVER);
  ASSERT_EQ(hovers.size(), 1u);  // the partner shows its hover frame but relays nothing
  // The single message the host records carries 291 in wParam and the hovered button's handle in
  // lParam.
  EXPECT_EQ(hovers[0].wParam, WPARAM(291));
  EXPECT_EQ(hovers[0].lParam, reinterpret_cast<LPARAM>(ha));
  EXPECT_TRUE(WaitFor([&] { return PixelOf(hb, 20, 10) == kHoverColour; }, 3000, host.Handle()));

  // Leaving follows the same rule: both lose hover, and the host gets a single WM_MOUSELEAVE with
  // the same values.
  AwayAndSettle();
  ASSERT_TRUE(WaitFor([&] { return !a.IsHovered() && !partner.IsHovered(); }, 5000, host.Handle()));
  Observe(100, host.Handle());
  auto leaves = host.Of(WM_MOUSELEAVE);
  ASSERT_EQ(leaves.size(), 1u);
  EXPECT_EQ(leaves[0].wParam, WPARAM(291));
  EXPECT_EQ(leaves[0].lParam, reinterpret_cast<LPARAM>(ha));
}

TEST_F(ButtonsTest, DoubleClickGivesTwoPressesOnASkinnedButtonAndOneOnTheCommandButton) {
  // Both are attached to identical owner-drawn buttons with the same three pictures, so only the
  // class differs.
  CxSkinButton plain;
  CUiKeyIndex command;
  HWND hp = OwnerDrawn(1115, 20, 20);
  HWND hc = OwnerDrawn(1116, 100, 20);
  ASSERT_TRUE(plain.Attach(hp));
  ASSERT_TRUE(command.Attach(hc));
  plain.SetStateBitmaps(IDB_TEST_BUTTON_NORMAL, IDB_TEST_BUTTON_PRESSED, IDB_TEST_BUTTON_OVER);
  command.SetStateBitmaps(IDB_TEST_BUTTON_NORMAL, IDB_TEST_BUTTON_PRESSED, IDB_TEST_BUTTON_OVER);

  DoubleClick(hp);
  // The skinned button turns the second press of the double click into a second BN_CLICKED.
  ASSERT_TRUE(WaitFor([&] { return host.Commands(1115, BN_CLICKED) == 2; }, 3000, host.Handle()));
  DoubleClick(hc);
  ASSERT_TRUE(WaitFor([&] { return host.Commands(1116, BN_CLICKED) >= 1; }, 3000, host.Handle()));
  // After the first BN_CLICKED from the command button, half a second more gives a late second
  // click time to show up before the counts are checked.
  Observe(500, host.Handle());
  EXPECT_EQ(host.Commands(1116, BN_CLICKED), 1);
  EXPECT_EQ(host.Commands(1116, BN_DOUBLECLICKED), 0);
  EXPECT_EQ(host.Commands(1115, BN_CLICKED), 2);
}

TEST_F(ButtonsTest, CommandButtonActivatesOnHoverButLeavesTheFocusWhereItWas) {
  CUiKeyIndex command;
  HWND hc = OwnerDrawn(1009, 20, 20);
  HWND edit = host.AddChild(L"EDIT", WS_BORDER | WS_TABSTOP, 20, 80, 120, 22, 1098, L"name");
  ASSERT_TRUE(command.Attach(hc));
  command.SetStateBitmaps(IDB_TEST_BUTTON_NORMAL, IDB_TEST_BUTTON_PRESSED, IDB_TEST_BUTTON_OVER);
  // Another window of the program is active first.
  static HWND other = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 700, 500, 80,
                                      40, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Makes the popup created above the active window, so the check below can tell that the hover
  // itself activated the host.
  SetActiveWindow(other);
  ASSERT_TRUE(WaitFor([&] { return GetActiveWindow() == other; }, 3000, host.Handle()));

  ASSERT_TRUE(MoveMouseTo(hc, 10, 10));
  ASSERT_TRUE(WaitFor([&] { return command.IsHovered(); }, 5000, host.Handle()));
  // The hover brings the host dialog back as the active window, yet the keyboard focus must not
  // move onto the button.
  EXPECT_EQ(GetActiveWindow(), host.Handle());
  EXPECT_NE(GetFocus(), hc) << "the hover took the keyboard focus";
  // IsOver follows the pointer like IsHovered: true over the button, false once it has left.
  EXPECT_TRUE(command.IsOver());
  EXPECT_TRUE(WaitFor([&] { return PixelOf(hc, 15, 10) == kHoverColour; }, 3000, host.Handle()));
  AwayAndSettle();
  ASSERT_TRUE(WaitFor([&] { return !command.IsHovered(); }, 5000, host.Handle()));
  EXPECT_FALSE(command.IsOver());

  // The user's focus survives a pass of the pointer over the button.
  SetFocus(edit);
  // With the edit focused, a full pass over the button and away again must leave the focus on the
  // edit.
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == edit; }, 3000, host.Handle()));
  ASSERT_TRUE(MoveMouseTo(hc, 10, 10));
  ASSERT_TRUE(WaitFor([&] { return command.IsHovered(); }, 5000, host.Handle()));
  AwayAndSettle();
  ASSERT_TRUE(WaitFor([&] { return !command.IsHovered(); }, 5000, host.Handle()));
  EXPECT_EQ(GetFocus(), edit);
}

TEST_F(ButtonsTest, SpaceOnACommandButtonClicksOnceAndNeverStaysDrawnPressed) {
  CUiKeyIndex command;
  HWND hc = OwnerDrawn(1011, 20, 20, WS_TABSTOP);
  HWND edit = host.AddChild(L"EDIT", WS_BORDER | WS_TABSTOP, 20, 80, 120, 22, 1098, L"name");
  ASSERT_TRUE(command.Attach(hc));
  command.SetStateBitmaps(IDB_TEST_BUTTON_NORMAL, IDB_TEST_BUTTON_PRESSED, IDB_TEST_BUTTON_OVER);
  // BM_GETSTATE's BST_PUSHED bit shows whether the button is currently held down.
  auto pushed = [&] { return (SendMessageW(hc, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; };
  SetFocus(hc);
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == hc; }, 3000, host.Handle()));
  Tap(VK_SPACE);
  ASSERT_TRUE(WaitFor([&] { return host.Commands(1011, BN_CLICKED) == 1; }, 3000, host.Handle()));
  // After a full tap the button must not stay pushed.
  EXPECT_FALSE(pushed());
  // Space held while the focus moves away: the pressed look goes with it.
  Key(VK_SPACE, true);
  ASSERT_TRUE(WaitFor(pushed, 3000, host.Handle()));
  SetFocus(edit);
  // Moving the focus while Space is still down must clear the pushed state.
  ASSERT_TRUE(WaitFor([&] { return !pushed(); }, 3000, host.Handle())) << "left drawn pressed";
  // The key-up now goes to the focused edit, so no second BN_CLICKED may arrive and the count
  // stays at one.
  Key(VK_SPACE, false);
  Observe(200, host.Handle());
  EXPECT_FALSE(pushed());
  EXPECT_EQ(host.Commands(1011, BN_CLICKED), 1);
}

TEST_F(ButtonsTest, CommandButtonDraggedOffBeforeReleaseDoesNotClick) {
  CUiKeyIndex command;
  // The button is 30 pixels wide, so x = 60 below is off it and x = 12 back on it.
  HWND hc = OwnerDrawn(1010, 20, 20);
  ASSERT_TRUE(command.Attach(hc));
  command.SetStateBitmaps(IDB_TEST_BUTTON_NORMAL, IDB_TEST_BUTTON_PRESSED, IDB_TEST_BUTTON_OVER);
  auto pushed = [&] { return (SendMessageW(hc, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; };
  ASSERT_TRUE(MoveMouseTo(hc, 10, 10));
  LeftButton(true);
  ASSERT_TRUE(WaitFor(pushed, 3000, host.Handle()));
  // Dragging off while the button is held drops the pushed state.
  ASSERT_TRUE(MoveMouseTo(hc, 60, 10));
  ASSERT_TRUE(WaitFor([&] { return !pushed(); }, 3000, host.Handle()));
  ASSERT_TRUE(MoveMouseTo(hc, 12, 10));
  ASSERT_TRUE(WaitFor(pushed, 3000, host.Handle()));  // the pressed look comes back
  ASSERT_TRUE(MoveMouseTo(hc, 60, 10));
  ASSERT_TRUE(WaitFor([&] { return !pushed(); }, 3000, host.Handle()));
  // Released off the button: the press is cancelled, and 300 ms with no BN_CLICKED shows it.
  LeftButton(false);
  Observe(300, host.Handle());
  EXPECT_EQ(host.Commands(1010, BN_CLICKED), 0);
}

TEST_F(ButtonsTest, CheckingARadioButtonClearsOnlyItsGroup) {
  CxSkinButton r[4];
  HWND h[4];
  // WS_GROUP on the first and fourth buttons splits them into two groups: 1130 to 1132, and 1133
  // alone.
  h[0] = host.AddChild(L"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 20, 20, 30, 20, 1130);
  h[1] = host.AddChild(L"BUTTON", BS_AUTORADIOBUTTON, 60, 20, 30, 20, 1131);
  h[2] = host.AddChild(L"BUTTON", BS_AUTORADIOBUTTON, 100, 20, 30, 20, 1132);
  h[3] = host.AddChild(L"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 140, 20, 30, 20, 1133);
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(r[i].Attach(h[i]));
    // Attach must report the radio kind for each BS_AUTORADIOBUTTON window.
    EXPECT_EQ(r[i].Kind(), SkinButtonKind::kRadio);
    r[i].SetStateBitmaps(IDB_TEST_BUTTON_NORMAL, IDB_TEST_BUTTON_PRESSED);
  }
  // One button is checked in each group before the click.
  SendMessageW(h[1], BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(h[3], BM_SETCHECK, BST_CHECKED, 0);
  Observe(50, host.Handle());
  ASSERT_TRUE(r[1].IsChecked() && r[3].IsChecked());
  // A click on the first checks it; the others of its group are cleared.
  Click(h[0], 10, 10);
  ASSERT_TRUE(WaitFor([&] { return r[0].IsChecked() && !r[1].IsChecked(); }, 3000, host.Handle()));
  Observe(100, host.Handle());
  // The third radio of the group was never checked and stays clear.
  EXPECT_FALSE(r[2].IsChecked());
  EXPECT_TRUE(r[3].IsChecked());  // another group
  // The check also shows in the window's own BM_GETCHECK, not only in the skin's IsChecked.
  EXPECT_EQ(SendMessageW(h[0], BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ButtonsTest, OwnerDrawnSkinnedButtonTogglesAsACheckBoxAndPushButtonsNever) {
  // An owner-drawn BUTTON is taken as a check box and a BS_PUSHBUTTON as a push button.
  CxSkinButton box, push;
  HWND hb = OwnerDrawn(1119, 20, 20);
  HWND hp = host.AddChild(L"BUTTON", BS_PUSHBUTTON, 60, 20, 30, 20, 1120);
  ASSERT_TRUE(box.Attach(hb));
  ASSERT_TRUE(push.Attach(hp));
  EXPECT_EQ(box.Kind(), SkinButtonKind::kCheckBox);
  EXPECT_EQ(push.Kind(), SkinButtonKind::kPush);
  // A click on the check box both sends BN_CLICKED and checks it.
  Click(hb, 10, 10);
  ASSERT_TRUE(WaitFor([&] { return host.Commands(1119, BN_CLICKED) == 1; }, 3000, host.Handle()));
  EXPECT_TRUE(box.IsChecked());
  // BM_SETCHECK on a push button leaves the skin unchecked.
  SendMessageW(hp, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_FALSE(push.IsChecked());
}

TEST_F(ButtonsTest, SpaceTogglesACheckBoxAndChecksARadioButton) {
  CxSkinButton box, radio;
  // Both take WS_TABSTOP so each can hold the focus for the Space taps.
  HWND hb = OwnerDrawn(1817, 20, 20, WS_TABSTOP);
  HWND hr = host.AddChild(L"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 60, 20, 30, 20, 1818);
  ASSERT_TRUE(box.Attach(hb));
  ASSERT_TRUE(radio.Attach(hr));
  SetFocus(hb);
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == hb; }, 3000, host.Handle()));
  Tap(VK_SPACE);
  ASSERT_TRUE(WaitFor([&] { return box.IsChecked(); }, 3000, host.Handle()));
  // A second Space clears the check box again.
  Tap(VK_SPACE);
  ASSERT_TRUE(WaitFor([&] { return !box.IsChecked(); }, 3000, host.Handle()));
  SetFocus(hr);
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == hr; }, 3000, host.Handle()));
  Tap(VK_SPACE);
  ASSERT_TRUE(WaitFor([&] { return radio.IsChecked(); }, 3000, host.Handle()));
  // A second Space on a checked radio leaves it checked, still so 150 ms later.
  Tap(VK_SPACE);
  Observe(150, host.Handle());
  EXPECT_TRUE(radio.IsChecked());  // a radio button stays checked
}

TEST_F(ButtonsTest, MaskShapesTheSkinnedButton) {
  CxSkinButton masked;
  HWND hm = host.AddChild(L"BUTTON", BS_OWNERDRAW, 20, 20, 80, 60, 1131);
  ASSERT_TRUE(masked.Attach(hm));
  // The zeros leave the third and fourth pictures unset; the last argument is the mask, whose size
  // the window takes and whose white parts fall outside the window region.
  ASSERT_TRUE(masked.SetStateBitmaps(IDB_TEST_BUTTON_NORMAL, IDB_TEST_BUTTON_PRESSED, 0, 0, IDB_TEST_BUTTON_MASK));
  RECT r;
  GetWindowRect(hm, &r);
  EXPECT_EQ(r.right - r.left, 30);  // the mask's size
  EXPECT_EQ(r.bottom - r.top, 20);
  // GetWindowRgn copies into an existing region, so an empty one is made first; ERROR means the
  // window has no region.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(hm, region), ERROR);
  // Region points are relative to the window's top-left corner, so these test the 30 x 20 mask
  // directly.
  EXPECT_FALSE(PtInRegion(region, 1, 1));    // white corner of the mask
  EXPECT_FALSE(PtInRegion(region, 28, 18));  // the other white corner
  EXPECT_TRUE(PtInRegion(region, 15, 10));
  EXPECT_TRUE(PtInRegion(region, 5, 1));
  DeleteObject(region);
}

TEST_F(ButtonsTest, EditReportsAReleasedEnterToItsParent) {
  CEditEx edit;
  HWND he = host.AddChild(L"EDIT", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 20, 20, 150, 22, 1098, L"Profile");
  ASSERT_TRUE(edit.Attach(he));
  SetFocus(he);
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == he; }, 3000, host.Handle()));
  // Waiting for the first WM_KEYUP, then 100 ms more, checks that one Enter tap gives exactly one
  // report.
  Tap(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return host.Count(WM_KEYUP) >= 1; }, 3000, host.Handle()));
  Observe(100, host.Handle());
  auto ups = host.Of(WM_KEYUP);
  ASSERT_EQ(ups.size(), 1u);
  // The report carries no key code or flags: both wParam and lParam are zero.
  EXPECT_EQ(ups[0].wParam, 0u);
  EXPECT_EQ(ups[0].lParam, 0);
  // Other keys report nothing.
  Tap('A');
  // A letter key only types into the edit; the host's count stays at one.
  Observe(200, host.Handle());
  EXPECT_EQ(host.Count(WM_KEYUP), 1);
}

TEST_F(ButtonsTest, ColourComboKeepsFiftyTextsInStepWithTheBox) {
  CColorCombox combo;
  HWND hc = host.AddChild(L"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL, 20, 20, 120, 200, 1814);
  ASSERT_TRUE(combo.Attach(hc));
  combo.UseDialogColours();
  // AddText returns the index each text lands at, 0 to 49 in the order added.
  for (int i = 0; i < 50; ++i) {
    std::wstring text = L"Profile " + std::to_wstring(i);
    ASSERT_EQ(combo.AddText(text.c_str()), i);
  }
  // The fifty-first text is refused with -1 and the box keeps 50 items.
  EXPECT_EQ(combo.AddText(L"one too many"), -1);
  EXPECT_EQ(SendMessageW(hc, CB_GETCOUNT, 0, 0), 50);
  EXPECT_EQ(combo.FindText(L"Profile 7"), 7);
  // FindText matches case-sensitively: a lower-case p finds nothing.
  EXPECT_EQ(combo.FindText(L"profile 7"), -1);
  // DeleteText returns 0 for an index outside 0..49, such as 50 or -1, and 1 once it removes an
  // item.
  EXPECT_EQ(combo.DeleteText(50), 0);
  EXPECT_EQ(combo.DeleteText(-1), 0);
  ASSERT_EQ(combo.DeleteText(3), 1);
  EXPECT_EQ(SendMessageW(hc, CB_GETCOUNT, 0, 0), 49);
  EXPECT_EQ(combo.Count(), 49);
  EXPECT_EQ(combo.FindText(L"Profile 4"), 3);  // later texts moved down
  // Selecting index 3, now "Profile 4", and forcing a repaint puts the selection into the closed
  // box.
  SendMessageW(hc, CB_SETCURSEL, 3, 0);
  InvalidateRect(hc, nullptr, TRUE);
  UpdateWindow(hc);
  // The box shows the selection in the dialogs' colours.
  EXPECT_TRUE(WaitFor([&] { return PixelOf(hc, 8, 4) == RGB(75, 75, 75); }, 3000, host.Handle()));
  combo.ClearTexts();
  EXPECT_EQ(combo.Count(), 0);
  EXPECT_EQ(SendMessageW(hc, CB_GETCOUNT, 0, 0), 0);
  // After ClearTexts the limit counts from zero again and the next text lands at index 0.
  EXPECT_EQ(combo.AddText(L"again"), 0);
}

TEST_F(ButtonsTest, AnimatedPictureLoadAndReloadRules) {
  CAnimateHoverButton picture;
  HWND hs = host.AddChild(L"STATIC", 0, 20, 20, 30, 30, 1746);
  ASSERT_TRUE(picture.Attach(hs));
  // The arguments are the first picture id, the frame count, hover mode and a ShowWindow command.
  picture.LoadFrames(IDB_TEST_ANIM_FIRST, 0, false, SW_SHOW);  // nothing for no frames
  EXPECT_EQ(picture.FrameCount(), 0);
  EXPECT_EQ(picture.CurrentFrame(), -1);
  picture.StartAnimation(50, true);  // nothing to animate
  EXPECT_FALSE(picture.IsAnimating());
  // Six frames without hover mode; valid frames are 0 to 5, so ShowStill(6) below changes nothing.
  picture.LoadFrames(IDB_TEST_ANIM_FIRST, 6, false, SW_SHOW);
  EXPECT_EQ(picture.FrameCount(), 6);
  picture.ShowStill(3, true);
  picture.ShowStill(6, true);  // outside: ignored
  EXPECT_EQ(picture.CurrentFrame(), 3);
  // A first picture of 0 is refused: the call returns 0 and the six frames stay.
  EXPECT_EQ(picture.ReloadFrames(0, 12), 0);
  EXPECT_EQ(picture.FrameCount(), 6);
  // Reloading from another first picture keeps the frame shown.
  EXPECT_EQ(picture.ReloadFrames(IDB_TEST_ANIM_FIRST + 6, 0), 1);
  // Passing 0 as the count here keeps the six frames already loaded.
  EXPECT_EQ(picture.FrameCount(), 6);
  EXPECT_EQ(picture.CurrentFrame(), 3);
  UpdateWindow(hs);
  int v = 10 + 20 * 9;  // picture 9100 + 6 + 3
  // The grey level rises by 20 per picture: frame 3 of a set starting six pictures later lies 9
  // pictures after IDB_TEST_ANIM_FIRST, so 10 + 20 * 9 = 190, read at the middle of the 30 x 30
  // window.
  EXPECT_TRUE(WaitFor([&] { return PixelOf(hs, 15, 15) == RGB(v, v, v); }, 3000, host.Handle()));
  // Without hover mode the pointer changes nothing.
  ASSERT_TRUE(MoveMouseTo(hs, 15, 15));
  // With hover mode off, 300 ms over the picture leaves it unhovered and still on frame 3.
  Observe(300, host.Handle());
  EXPECT_FALSE(picture.IsHovered());
  EXPECT_EQ(picture.CurrentFrame(), 3);
}

TEST_F(ButtonsTest, AnimatedPictureRunsItsHalvesWithTheHover) {
  CAnimateHoverButton picture;
  // Created with SS_CENTERIMAGE, which loading must clear from the STATIC's style.
  HWND hs = host.AddChild(L"STATIC", SS_CENTERIMAGE, 20, 20, 30, 30, 1746);
  ASSERT_TRUE(picture.Attach(hs));
  // Twelve frames in hover mode split into two halves of six: 0 to 5 when not hovered and 6 to 11
  // when hovered.
  picture.LoadFrames(IDB_TEST_ANIM_FIRST, 12, true, SW_SHOW);
  EXPECT_EQ(GetWindowLongW(hs, GWL_STYLE) & SS_CENTERIMAGE, 0);
  picture.SetStartFrame(2);
  // One step every 30 ms, starting on the start frame itself.
  picture.StartAnimation(30, true);
  EXPECT_EQ(picture.CurrentFrame(), 2);
  // Not hovered: 2, 3, 4, 5, 2, ...
  bool seen[12] = {};
  // The wait's result is not asserted; the loop below reports which frames were and were not seen.
  WaitFor([&] {
    seen[picture.CurrentFrame()] = true;
    return seen[2] && seen[3] && seen[4] && seen[5];
  }, 3000, host.Handle());
  // Only 2 to 5 may appear: the cycle runs from the start frame to the end of the first half.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(seen[i], i >= 2 && i <= 5) << i;
  // The frame is drawn centred: grey level 10 + 20 * frame.
  // Hovered: 8, 9, 10, 11, 8, ...
  ASSERT_TRUE(MoveMouseTo(hs, 15, 15));
  ASSERT_TRUE(WaitFor([&] { return picture.IsHovered(); }, 5000, host.Handle()));
  bool hovered[12] = {};
  WaitFor([&] {
    hovered[picture.CurrentFrame()] = true;
    return hovered[8] && hovered[9] && hovered[10] && hovered[11];
  }, 3000, host.Handle());
  // The hovered cycle is the same run moved up by six: 8 to 11.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(hovered[i], i >= 8) << i;
  // ShowStill takes an index within the half: 4 while hovered shows frame 10 and stops the
  // animation.
  picture.ShowStill(4, true);
  EXPECT_EQ(picture.CurrentFrame(), 10);
  EXPECT_FALSE(picture.IsAnimating());
  int v = 10 + 20 * 10;
  // Frame 10 is drawn in grey 10 + 20 * 10 = 210.
  EXPECT_TRUE(WaitFor([&] { return PixelOf(hs, 15, 15) == RGB(v, v, v); }, 3000, host.Handle()));
  AwayAndSettle();
  ASSERT_TRUE(WaitFor([&] { return !picture.IsHovered(); }, 5000, host.Handle()));
  // After the pointer leaves, the still picture moves back to the first half: frame 4.
  EXPECT_EQ(picture.CurrentFrame(), 4);
}

}  // namespace
}  // namespace pelmo
