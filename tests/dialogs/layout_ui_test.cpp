// The fixed-resolution layout applied to real windows made from templates.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/layout_win32.h"
#include "platform/dialog_win32.h"

namespace pelmo {
namespace {

// The font a template should yield, used to measure the dialog units independently of the layout
// code.
struct Expected {
  const wchar_t* face;
  int points;
  int weight;
  bool italic;
};

// The units the layout must arrive at, measured independently.
LayoutUnits Measure(const Expected& e, int resolution) {
  // The height comes from LayoutFontHeight, so only the text measurement differs from the layout's
  // own path.
  HFONT font = CreateFontW(LayoutFontHeight(e.points, resolution), 0, 0, 0, e.weight, e.italic, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, e.face);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  // The 52 letters match the 52 that LayoutUnitsFromFont divides by 26.
  GetTextExtentPoint32W(dc, L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 52, &size);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // The previous font is put back before the DC is released and the new font deleted.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return LayoutUnitsFromFont(size.cx, tm.tmHeight);
}

// The two points of the rectangle are mapped from screen coordinates into the dialog's client
// coordinates.
RECT ChildRect(HWND dialog, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Position and size are each compared after scaling the dialog-unit values with the measured
// units.
void ExpectControlAt(HWND dialog, HWND child, const LayoutUnits& u, int x, int y, int cx, int cy) {
  RECT r = ChildRect(dialog, child);
  EXPECT_EQ(r.left, ScaleX(x, u));
  EXPECT_EQ(r.top, ScaleY(y, u));
  EXPECT_EQ(r.right - r.left, ScaleX(cx, u));
  EXPECT_EQ(r.bottom - r.top, ScaleY(cy, u));
}

TEST(DialogLayout, ExtendedTemplateWithFontIsLaidOutAtNinetySixDpi) {
  Dialog d(300);
  ASSERT_TRUE(d.Create(nullptr));  // never shown
  HWND w = d.Handle();
  // The control's font before the layout, which RestoreLayout must hand back.
  HFONT before = reinterpret_cast<HFONT>(SendMessageW(d.Item(1013), WM_GETFONT, 0, 0));
  CDialogLayout layout;
  ASSERT_TRUE(layout.ApplyLayout(GetModuleHandleW(nullptr), w, 300, 96));
  EXPECT_TRUE(layout.IsApplied());

  LOGFONTW lf{};
  ASSERT_TRUE(GetObjectW(layout.LayoutFont(), sizeof lf, &lf));
  EXPECT_EQ(lf.lfHeight, -12);  // 9 * 96 / 72 + 0.5
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_TRUE(lf.lfItalic);
  EXPECT_STREQ(lf.lfFaceName, L"Verdana");

  LayoutUnits u = Measure({L"Verdana", 9, 700, true}, 96);
  EXPECT_EQ(layout.Units().horizontal, u.horizontal);
  EXPECT_EQ(layout.Units().vertical, u.vertical);
  RECT client;
  GetClientRect(w, &client);
  // The template's client area is 240 by 150 dialog units.
  EXPECT_EQ(client.right, ScaleX(240, u));
  EXPECT_EQ(client.bottom, ScaleY(150, u));
  ExpectControlAt(w, d.Item(1013), u, 10, 120, 50, 14);
  ExpectControlAt(w, d.Item(1098), u, 70, 20, 60, 12);
  ExpectControlAt(w, d.Item(IDOK), u, 180, 120, 50, 14);
  // The two statics share the id -1: each is found after the one before.
  HWND first = GetWindow(d.Item(1098), GW_HWNDNEXT);
  HWND second = GetWindow(first, GW_HWNDNEXT);
  ExpectControlAt(w, first, u, 10, 40, 80, 8);
  ExpectControlAt(w, second, u, 100, 40, 80, 8);
  for (HWND c : {d.Item(1013), d.Item(1098), first, second, d.Item(IDOK)})
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)), layout.LayoutFont());

  // RestoreLayout puts every control's previous font back and drops the layout font.
  layout.RestoreLayout();
  EXPECT_FALSE(layout.IsApplied());
  EXPECT_EQ(layout.LayoutFont(), nullptr);
  for (HWND c : {d.Item(1013), d.Item(1098), first, second, d.Item(IDOK)})
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)), before);
}

// With ControlPlacement::kByWindow, ApplyLayout changes fonts and the dialog size but leaves each
// child's rectangle as the window's code set it.
TEST(DialogLayout, AWindowThatPlacesItsControlsGetsTheFontAndSizeButNoMoves) {
  Dialog d(300);
  ASSERT_TRUE(d.Create(nullptr));
  HWND w = d.Handle();
  // Where the window's own code put a control stays where it is.
  SetWindowPos(d.Item(1013), nullptr, 7, 9, 33, 21, SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT before = ChildRect(w, d.Item(1013));
  CDialogLayout layout;
  ASSERT_TRUE(layout.ApplyLayout(GetModuleHandleW(nullptr), w, 300, 96, ControlPlacement::kByWindow));
  const RECT after = ChildRect(w, d.Item(1013));
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(d.Item(1013), WM_GETFONT, 0, 0)), layout.LayoutFont());
  LayoutUnits u = Measure({L"Verdana", 9, 700, true}, 96);
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, ScaleX(240, u));
  EXPECT_EQ(client.bottom, ScaleY(150, u));
}

TEST(DialogLayout, TemplateWithoutFontUsesEightPointTahoma) {
  Dialog d(301);
  ASSERT_TRUE(d.Create(nullptr));
  CDialogLayout layout;
  ASSERT_TRUE(layout.ApplyLayout(GetModuleHandleW(nullptr), d.Handle(), 301, 96));
  LOGFONTW lf{};
  ASSERT_TRUE(GetObjectW(layout.LayoutFont(), sizeof lf, &lf));
  EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_EQ(lf.lfWeight, 400);
  EXPECT_FALSE(lf.lfItalic);
  LayoutUnits u = Measure({L"Tahoma", 8, 400, false}, 96);
  ExpectControlAt(d.Handle(), d.Item(1013), u, 10, 70, 50, 14);
  ExpectControlAt(d.Handle(), d.Item(1098), u, 70, 20, 60, 12);
}

// Template 302 is classic: 10-point Arial with no weight, so Measure asks for weight 0. 10 * 96 /
// 72 + 0.5 truncates to 13.
TEST(DialogLayout, ClassicTemplateFontAndAgainReplacesTheFirstLayout) {
  Dialog d(302);
  ASSERT_TRUE(d.Create(nullptr));
  CDialogLayout layout;
  ASSERT_TRUE(layout.ApplyLayout(GetModuleHandleW(nullptr), d.Handle(), 302, 96));
  LOGFONTW lf{};
  ASSERT_TRUE(GetObjectW(layout.LayoutFont(), sizeof lf, &lf));
  EXPECT_STREQ(lf.lfFaceName, L"Arial");
  EXPECT_EQ(lf.lfHeight, -13);
  HFONT first = layout.LayoutFont();
  // The resolution is the caller's: 120 gives a larger font and layout.
  ASSERT_TRUE(layout.ApplyLayout(GetModuleHandleW(nullptr), d.Handle(), 302, 120));
  EXPECT_NE(layout.LayoutFont(), first);
  ASSERT_TRUE(GetObjectW(layout.LayoutFont(), sizeof lf, &lf));
  EXPECT_EQ(lf.lfHeight, -17);  // 10 * 120 / 72 + 0.5
  LayoutUnits u = Measure({L"Arial", 10, 0, false}, 120);
  ExpectControlAt(d.Handle(), d.Item(1013), u, 10, 70, 50, 14);
}

// No template 399 exists, so ApplyLayout fails before touching any control and IsApplied stays
// false.
TEST(DialogLayout, MissingTemplateLeavesTheWindowAlone) {
  Dialog d(301);
  ASSERT_TRUE(d.Create(nullptr));
  RECT before = ChildRect(d.Handle(), d.Item(1013));
  CDialogLayout layout;
  EXPECT_FALSE(layout.ApplyLayout(GetModuleHandleW(nullptr), d.Handle(), 399, 96));
  EXPECT_FALSE(layout.IsApplied());
  RECT after = ChildRect(d.Handle(), d.Item(1013));
  EXPECT_TRUE(EqualRect(&before, &after));
}

}  // namespace
}  // namespace pelmo
