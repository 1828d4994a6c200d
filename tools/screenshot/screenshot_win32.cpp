// pelmo_screenshot: renders a skinned window to a PNG.
//
//   pelmo_screenshot --gallery NAME OUT.png      a gallery of the controls (NAME: controls,
//                                                power, macro-list, osd) drawn with the real artwork
//   pelmo_screenshot --dialog ID [--shape BMP] OUT.png
//                                                a dialog template of Pelmo's resources, laid out at
//                                                96 DPI and optionally shaped from a picture
//   pelmo_screenshot --title TEXT OUT.png        an open window of another program, by its title
//   --hover X,Y                                  rest the pointer on that client point first
//
// The window is brought to the front of the X screen and its pixels read
// back from the screen; pixels cut out of a shaped window become transparent.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "art/art_layout.h"
#include "bitmap_ids.h"
#include "dialogs/layout_win32.h"
#include "osd/osd_progress.h"
#include "osd/osd_progress_win32.h"
#include "platform/window_win32.h"
#include "png_writer.h"
#include "skin/animate_button_win32.h"
#include "skin/bitmap_slider_win32.h"
#include "skin/color_combo_win32.h"
#include "skin/edit_ex_win32.h"
#include "skin/hover_button_win32.h"
#include "skin/region_win32.h"
#include "skin/skin_button_win32.h"
#include "skin/skin_list_win32.h"

namespace pelmo {
namespace {

// ---- pumping and capture ----

void Pump(int ms) {
  // Runs this thread's message loop for about ms milliseconds, dispatching everything queued and
  // sleeping up to 10 ms at a time for new input. The unsigned tick difference keeps the elapsed
  // time right across a GetTickCount wrap.
  DWORD start = GetTickCount();
  while (int(GetTickCount() - start) < ms) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// Absolute SendInput coordinates run 0..65535 across the primary screen, so the pixel is scaled
// and rounded up: on a 1024-wide screen x = 512 gives (512 * 65536 + 1023) / 1024 = 32768.
void MovePointer(POINT p) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = static_cast<LONG>((p.x * 65536LL + w - 1) / w);
  in.mi.dy = static_cast<LONG>((p.y * 65536LL + h - 1) / h);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
}

// Reads the window's outer rectangle back from the screen, so anything covering it would show;
// callers make the target topmost first. Returns false for an empty rectangle, a failed bitmap or
// a failed PNG write.
bool Capture(HWND window, const std::wstring& out) {
  RECT r;
  GetWindowRect(window, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // A negative height makes the DIB top-down, so row 0 is the top row that EncodePng expects.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib || !bits) {
    // A window too large for one picture: nothing to read the pixels into.
    if (dib) DeleteObject(dib);
    ReleaseDC(nullptr, screen);
    return false;
  }
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, dib);
  // CAPTUREBLT includes layered windows drawn over the area; GdiFlush then makes sure the blit has
  // reached the bits before they are read.
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
  GdiFlush();
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn reports ERROR when the window has no region, and then every pixel stays opaque.
  // The region is in window coordinates with the origin at the top-left corner, the same as x and
  // y here.
  bool shaped = GetWindowRgn(window, region) != ERROR;
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  const auto* px = static_cast<const uint32_t*>(bits);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = px[size_t(y) * size_t(w) + size_t(x)];
      uint8_t* o = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      // A 32-bit DIB pixel holds blue in the low byte, green next and red above it, so the bytes
      // are reordered into R, G, B.
      o[0] = uint8_t(p >> 16);
      o[1] = uint8_t(p >> 8);
      o[2] = uint8_t(p);
      o[3] = !shaped || PtInRegion(region, x, y) ? 255 : 0;
    }
  DeleteObject(region);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(dib);
  ReleaseDC(nullptr, screen);
  return WritePng(out, rgba, w, h);
}

// ---- the gallery window ----

struct Label {
  int x, y;
  std::wstring text;
  bool title;
};

// Owns a popup window, its fonts, the edit brush, an optional background picture and the wrapper
// objects of its controls. Open must come before Add, Keep and Text, since Add uses the label font
// that Open creates; Show comes after the controls are built. Labels are drawn during background
// erasing, not in WM_PAINT.
class Gallery {
 public:
  // A top-level window of the given size at (20, 20), with a dark body or a
  // picture shaped by its cut-out colour.
  bool Open(int width, int height, int backgroundId = 0) {
    // The class is registered once per process; if that fails, every later Open also returns
    // false.
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = Procedure;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      wc.lpszClassName = L"PelmoGallery";
      return RegisterClassW(&wc) != 0;
    }();
    if (!registered) return false;
    // this travels as the creation parameter and is stored in the window's user data at
    // WM_NCCREATE for Procedure to find.
    hwnd_ = CreateWindowExW(0, L"PelmoGallery", L"Pelmo gallery", WS_POPUP, 20, 20, width, height,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) return false;
    if (backgroundId) {
      // With a background, the window takes the picture's size only through width and height, and
      // its shape comes from the picture's cut-out colour.
      background_.Reset(LoadSkinBitmap(backgroundId));
      ShapeWindowFromBitmap(hwnd_, backgroundId, kDialogKeyColour);
    }
    // A negative height asks for a 12-pixel character height rather than cell height.
    labelFont_.Reset(CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0,
                                 L"Tahoma"));
    titleFont_.Reset(CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0,
                                 L"Tahoma"));
    return true;
  }
  void Show() {
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    UpdateWindow(hwnd_);
  }
  HWND Handle() const { return hwnd_; }
  // For a child window the HMENU slot carries the control id; every child gets the label font.
  HWND Add(const wchar_t* cls, DWORD style, int x, int y, int w, int h, int id, const wchar_t* text = L"") {
    HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_.Get()), FALSE);
    return c;
  }
  void Text(int x, int y, const wchar_t* text, bool title = false) { labels_.push_back({x, y, text, title}); }
  HFONT LabelFont() const { return labelFont_.Get(); }
  // Where the pointer rests for the picture (client point; none: off the window).
  POINT hover{-1, -1};
  // Keeps a control object alive with the window.
  template <typename T>
  T& Keep(std::unique_ptr<T> control) {
    T& ref = *control;
    controls_.push_back(std::unique_ptr<SubclassedWindow>(control.release()));
    return ref;
  }

 private:
  // Messages before WM_NCCREATE see a null self and go only through reflection and default
  // handling. ReflectToChild gets each message first; when it reports handling, its result is
  // returned.
  static LRESULT CALLBACK Procedure(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
      SetWindowLongPtrW(w, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<Gallery*>(GetWindowLongPtrW(w, GWLP_USERDATA));
    LRESULT reflected = 0;
    if (ReflectToChild(w, msg, wp, lp, &reflected)) return reflected;
    // All of the window's drawing happens here; returning TRUE tells Windows the background is
    // erased.
    if (self && msg == WM_ERASEBKGND) return self->Paint(reinterpret_cast<HDC>(wp)), TRUE;
    if (self && msg == WM_CTLCOLOREDIT) {
      // The profile name edit's editable look (black on light grey).
      SetTextColor(reinterpret_cast<HDC>(wp), RGB(0, 0, 0));
      SetBkColor(reinterpret_cast<HDC>(wp), RGB(191, 191, 191));
      return reinterpret_cast<LRESULT>(self->editBrush_.Get());
    }
    // Begin and end paint only validate the update region so WM_PAINT stops arriving; the picture
    // was already drawn at erase time.
    if (msg == WM_PAINT) {
      PAINTSTRUCT ps;
      BeginPaint(w, &ps);
      EndPaint(w, &ps);
      return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
  }
  // Copies the background picture from its top-left corner over the client area, or fills it dark,
  // then draws the labels in the order they were added.
  void Paint(HDC dc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    if (background_) {
      MemoryDC source(dc);
      SelectInto select(source.Get(), background_.Get());
      BitBlt(dc, 0, 0, r.right, r.bottom, source.Get(), 0, 0, SRCCOPY);
    } else {
      Brush body(CreateSolidBrush(RGB(28, 29, 33)));
      FillRect(dc, &r, body.Get());
    }
    SetBkMode(dc, TRANSPARENT);
    for (const Label& l : labels_) {
      SelectInto font(dc, l.title ? titleFont_.Get() : labelFont_.Get());
      SetTextColor(dc, l.title ? RGB(230, 230, 235) : RGB(150, 152, 160));
      TextOutW(dc, l.x, l.y, l.text.c_str(), int(l.text.size()));
    }
  }

  HWND hwnd_ = nullptr;
  // The same light grey as the edit's SetBkColor, so the text cells and the rest of the edit
  // match.
  Brush editBrush_{CreateSolidBrush(RGB(191, 191, 191))};
  Bitmap background_;
  Font labelFont_, titleFont_;
  std::vector<Label> labels_;
  std::vector<std::unique_ptr<SubclassedWindow>> controls_;
};

// Creates an owner-drawn BUTTON child at 10 x 10, attaches a gallery-kept CHoverButtonEx4 to it
// and sets its frame picture; returns the base class for Hovered and Handle.
CHoverButtonEx& HoverButton(Gallery& g, int id, int picture, int x, int y) {
  auto& b = g.Keep(std::make_unique<CHoverButtonEx4>());
  b.Attach(g.Add(L"BUTTON", BS_OWNERDRAW, x, y, 10, 10, id));
  b.SetFrameBitmap(picture);
  return b;
}

// The four state pictures are consecutive ids from base; IDB_FILE_NEW_N + 4 * i gives the i-th
// file button its own group of four.
CUiKeyIndex& CommandButton(Gallery& g, int id, int base, int x, int y, int w, int h) {
  auto& b = g.Keep(std::make_unique<CUiKeyIndex>());
  b.Attach(g.Add(L"BUTTON", BS_OWNERDRAW, x, y, w, h, id));
  b.SetStateBitmaps(base, base + 1, base + 2, base + 3);
  return b;
}

// The slider sits on a STATIC child and uses one picture for both channel states. Its range and
// position are plain fields, so Redraw is called after setting them.
CBitmapSliderEx2& Slider(Gallery& g, int id, int channel, int thumb, int x, int y, int minimum, int maximum,
                         int position) {
  auto& s = g.Keep(std::make_unique<CBitmapSliderEx2>());
  s.Attach(g.Add(L"STATIC", 0, x, y, 10, 10, id));
  s.SetChannelBitmaps(channel, channel);
  s.SetThumbBitmaps(thumb, thumb, kThumbKeyFromCorner);
  s.minimum = minimum;
  s.maximum = maximum;
  s.position = position;
  s.Redraw();
  return s;
}

// Sending WM_MOUSEHOVER straight to the button shows the hover look without moving the pointer;
// BM_SETSTATE TRUE shows the pushed look.
void Hovered(CHoverButtonEx& b) { SendMessageW(b.Handle(), WM_MOUSEHOVER, 0, 0); }
void Pressed(HWND b) { SendMessageW(b, BM_SETSTATE, TRUE, 0); }

// Fills a report-view list with three columns and 15 sample macro rows, then applies the skin and
// selects the third row. Delays cycle through 10 + 15 * (i % 4): 10, 25, 40, 55 ms, then 10 again.
void FillList(CSkinListCtrl& list, HWND l, HFONT font) {
  struct Column {
    const wchar_t* name;
    int width;
  } columns[] = {{L"No.", 40}, {L"Instruction", 200}, {L"Delay", 80}};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.cx = columns[i].width;
    c.pszText = const_cast<wchar_t*>(columns[i].name);
    ListView_InsertColumn(l, i, &c);
  }
  const wchar_t* lines[] = {L"Key Down  Left Ctrl", L"Key Down  C", L"Key Up  C", L"Key Up  Left Ctrl",
                            L"Loop start  3 times", L"Mouse Down  Left", L"Mouse Up  Left", L"Wheel  1 step down",
                            L"Move  x 12, y -4", L"Loop end", L"Key Down  Enter", L"Key Up  Enter",
                            L"Key Down  F5", L"Key Up  F5", L"Stop"};
  for (int i = 0; i < int(std::size(lines)); ++i) {
    std::wstring number = std::to_wstring(i + 1);
    std::wstring delay = std::to_wstring(10 + 15 * (i % 4)) + L" ms";
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    // The number and delay strings live only for this iteration; the list view keeps its own copy
    // of item text.
    item.pszText = number.data();
    ListView_InsertItem(l, &item);
    ListView_SetItemText(l, i, 1, const_cast<wchar_t*>(lines[i]));
    ListView_SetItemText(l, i, 2, delay.data());
  }
  // The font and skin are applied after the items are in, and the selection after the skin.
  list.SetListFont(font);
  list.InitSkin();
  ListView_SetItemState(l, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// A 1000 x 720 plain dark window with one sample of each skinned control type, in rows under bold
// titles.
bool BuildControls(Gallery& g) {
  if (!g.Open(1000, 720)) return false;
  g.Text(20, 12, L"Hover buttons (CHoverButtonEx): normal, hovered, pressed, disabled", true);
  auto& apply = HoverButton(g, 1013, IDB_BTN_APPLY, 20, 36);
  auto& cancel = HoverButton(g, 1014, IDB_BTN_CANCEL, 150, 36);
  auto& ok = HoverButton(g, 1015, IDB_BTN_OK, 280, 36);
  auto& wide = HoverButton(g, 1016, IDB_BTN_OK_WIDE, 410, 36);
  (void)apply;
  Hovered(cancel);
  Pressed(ok.Handle());
  EnableWindow(wide.Handle(), FALSE);
  g.Text(20, 72, L"normal");
  g.Text(150, 72, L"hovered");
  g.Text(280, 72, L"pressed");
  g.Text(410, 72, L"disabled");

  g.Text(20, 96, L"Profile buttons (selected, normal, hovered) and switches", true);
  for (int p = 0; p < 5; ++p) {
    // Profile p uses picture base + 2p, except profile 0, which takes base + 1 to show the
    // selected look; profile 2 also shows hovered.
    auto& b = HoverButton(g, 1130 + p, IDB_PROFILE_BASE + 2 * p + (p == 0 ? 1 : 0), 20 + 112 * p, 120);
    if (p == 2) Hovered(b);
  }
  HoverButton(g, 1042, IDB_SWITCH_ON, 600, 126);
  HoverButton(g, 1043, IDB_SWITCH_OFF, 660, 126);
  g.Text(600, 152, L"on / off");

  g.Text(580, 12, L"Captions and swatches (Ex2, CPelmoHoverButton)", true);
  auto& drop = g.Keep(std::make_unique<CHoverButtonEx2>());
  drop.Attach(g.Add(L"BUTTON", BS_OWNERDRAW, 580, 36, 10, 10, 1785));
  drop.SetFrameBitmap(IDB_DROPDOWN);
  RECT captionRect{12, 0, 170, 26};
  drop.SetTextFormat(DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  drop.SetCaption(L"Default profile", RGB(235, 235, 235), g.LabelFont(), &captionRect);
  for (int z = 0; z < 2; ++z) {
    auto& zone = g.Keep(std::make_unique<CPelmoHoverButton>());
    zone.Attach(g.Add(L"BUTTON", BS_OWNERDRAW, 800 + 72 * z, 36, 10, 10, 1736 + z));
    zone.SetFrameBitmap(z ? IDB_ZONE_SEL : IDB_ZONE);
    zone.swatchColour = z ? RGB(0, 120, 255) : RGB(230, 0, 32);
    zone.swatchOn = true;
  }

  g.Text(20, 180, L"Command buttons (CUiKeyIndex): normal, pointer over, disabled; rates with one checked", true);
  CommandButton(g, 1009, IDB_SENSITIVITY_N, 20, 204, 200, 40);
  CommandButton(g, 1012, IDB_LIGHTING_N, 236, 204, 200, 40);
  // The centre of the Lighting button: 236 + 200 / 2 = 336 and 204 + 40 / 2 = 224. wmain moves the
  // real pointer there unless --hover is given.
  g.hover = POINT{336, 224};  // the pointer rests on Lighting
  auto& macros = CommandButton(g, 1011, IDB_MACROS_N, 452, 204, 200, 40);
  EnableWindow(macros.Handle(), FALSE);
  CommandButton(g, 1010, IDB_LINK_N, 668, 204, 200, 40);
  for (int i = 0; i < 5; ++i) CommandButton(g, 1115 + i, IDB_FILE_NEW_N + 4 * i, 20 + 36 * i, 256, 30, 28);
  for (int i = 0; i < 4; ++i) {
    auto& rate = CommandButton(g, 1094 + i, IDB_RATE_125_N + 4 * i, 220 + 48 * i, 259, 42, 22);
    // Checking the last rate shows the checked look beside three unchecked ones.
    if (i == 3) SendMessageW(rate.Handle(), BM_SETCHECK, BST_CHECKED, 0);
  }

  g.Text(20, 304, L"Bitmap sliders (CBitmapSliderEx2)", true);
  Slider(g, 1021, IDB_SLIDER_POWER, IDB_THUMB_POWER, 20, 330, 0, 9, 3);
  g.Text(290, 332, L"power, 0..9 at 3");
  Slider(g, 1806, IDB_SLIDER_XY, IDB_THUMB_XY, 20, 366, 1, 164, 60);
  g.Text(365, 366, L"sensitivity, 1..164 at 60");
  Slider(g, 1815, IDB_SLIDER_X, IDB_THUMB_X, 20, 400, 1, 164, 120);
  Slider(g, 1816, IDB_SLIDER_Y, IDB_THUMB_Y, 20, 409, 1, 164, 40);
  g.Text(375, 400, L"X and Y");
  // The tuning slider reuses the id 1043 of the off switch above.
  Slider(g, 1043, IDB_SLIDER_TUNING, IDB_THUMB_TUNING, 20, 434, 0, 31, 16);
  g.Text(180, 432, L"tuning, 0..31 at 16");

  g.Text(580, 304, L"Animated pictures (CAnimateHoverButton)", true);
  auto& battery = g.Keep(std::make_unique<CAnimateHoverButton>());
  battery.Attach(g.Add(L"STATIC", 0, 580, 330, 56, 24, 1746));
  battery.LoadFrames(IDB_BATTERY_FRAMES, 12, true, SW_SHOW);
  battery.ShowStill(3, true);
  auto& charging = g.Keep(std::make_unique<CAnimateHoverButton>());
  charging.Attach(g.Add(L"STATIC", 0, 650, 330, 56, 24, 1747));
  charging.LoadFrames(IDB_BATTERY_CHG_FRAMES, 12, true, SW_SHOW);
  charging.ShowStill(1, true);
  for (int i = 0; i < 3; ++i) {
    auto& power = g.Keep(std::make_unique<CAnimateHoverButton>());
    power.Attach(g.Add(L"STATIC", 0, 740 + 60 * i, 320, 49, 98, 1748 + i));
    power.LoadFrames(i == 2 ? IDB_POWER_CHARGING_FRAMES : IDB_POWER_BATTERY_FRAMES, 6, false, SW_SHOW);
    power.ShowStill(i == 0 ? 5 : 2, true);
  }

  g.Text(20, 470, L"Combo box (CColorCombox), name edit (CEditEx), skinned list with header and scroll bar", true);
  auto& combo = g.Keep(std::make_unique<CColorCombox>());
  // An owner-drawn drop-down list with room for a 200-pixel-high list.
  HWND hc = g.Add(L"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL, 20, 496, 176, 200, 1814);
  combo.Attach(hc);
  combo.UseDialogColours();
  for (const wchar_t* t : {L"Default", L"FPS Game", L"MOBA", L"Office"}) combo.AddText(t);
  // Selecting index 1 shows FPS Game, the same text as the name edit below.
  SendMessageW(hc, CB_SETCURSEL, 1, 0);
  auto& edit = g.Keep(std::make_unique<CEditEx>());
  edit.Attach(g.Add(L"EDIT", ES_AUTOHSCROLL, 20, 532, 176, 20, 1098, L"FPS Game"));

  auto& list = g.Keep(std::make_unique<CSkinListCtrl>());
  // The same list content as the macro-list gallery, on the plain body here.
  HWND l = g.Add(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, 220, 496, 340, 200, 1089);
  list.Attach(l);
  FillList(list, l, g.LabelFont());
  return true;
}

// A mock-up of a dialog on its background, with the controls where the
// picture expects them.
bool BuildPower(Gallery& g) {
  namespace a = art::power;
  // The window takes the size and shape of the power background, and each control goes at the
  // point the art::power layout gives for it.
  if (!g.Open(a::kWidth, a::kHeight, IDB_POWER_BG)) return false;
  Slider(g, 1021, IDB_SLIDER_POWER, IDB_THUMB_POWER, a::kDelay.x, a::kDelay.y, 0, 9, 3);
  Slider(g, 1022, IDB_SLIDER_POWER, IDB_THUMB_POWER, a::kLevel.x, a::kLevel.y, 0, 4, 2);
  auto& battery = g.Keep(std::make_unique<CAnimateHoverButton>());
  battery.Attach(g.Add(L"STATIC", 0, a::kBattery.x, a::kBattery.y, a::kBattery.w, a::kBattery.h, 1746));
  battery.LoadFrames(IDB_POWER_BATTERY_FRAMES, 6, false, SW_SHOW);
  battery.ShowStill(4, true);
  auto& applyButton = HoverButton(g, 1729, IDB_BTN_APPLY, a::kApply.x, a::kApply.y);
  // Apply disabled and OK hovered, so one picture shows three button states.
  EnableWindow(applyButton.Handle(), FALSE);
  HoverButton(g, IDCANCEL, IDB_BTN_CANCEL, a::kCancel.x, a::kCancel.y);
  auto& okButton = HoverButton(g, IDOK, IDB_BTN_OK, a::kOK.x, a::kOK.y);
  Hovered(okButton);
  return true;
}

bool BuildMacroList(Gallery& g) {
  namespace a = art::macro_editor;
  // Same approach as BuildPower, on the macro editor background with its list and editing buttons.
  if (!g.Open(a::kWidth, a::kHeight, IDB_MACRO_BG)) return false;
  auto& list = g.Keep(std::make_unique<CSkinListCtrl>());
  HWND l = g.Add(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, a::kList.x, a::kList.y, a::kList.w,
                 a::kList.h, 1089);
  list.Attach(l);
  FillList(list, l, g.LabelFont());
  HoverButton(g, 1113, IDB_MAC_REC, a::kRecord.x, a::kRecord.y);
  HoverButton(g, 1114, IDB_MAC_STOP, a::kStop.x, a::kStop.y);
  HoverButton(g, 1078, IDB_MAC_LINE_UP, a::kUp.x, a::kUp.y);
  HoverButton(g, 1079, IDB_MAC_LINE_DOWN, a::kDown.x, a::kDown.y);
  HoverButton(g, 1080, IDB_MAC_DEL_LINES, a::kDeleteLines.x, a::kDeleteLines.y);
  HoverButton(g, IDOK, IDB_BTN_OK, a::kOK.x, a::kOK.y);
  HoverButton(g, IDCANCEL, IDB_BTN_CANCEL, a::kCancel.x, a::kCancel.y);
  HoverButton(g, 1013, IDB_BTN_APPLY, a::kApply.x, a::kApply.y);
  return true;
}

// Prints the message and returns 1, so wmain can end with return Fail(...).
int Fail(const wchar_t* what) {
  fwprintf(stderr, L"pelmo_screenshot: %ls\n", what);
  return 1;
}

}  // namespace
}  // namespace pelmo

// Parses options, builds or finds the target window, places the pointer, lets the windows settle,
// then captures. The first argument not starting with a dash is the output file; a second one, an
// unknown option or an option missing its value prints the usage.
int wmain(int argc, wchar_t** argv) {
  using namespace pelmo;
  EnsureCommonControls();
  std::wstring gallery, title, out;
  int dialogId = 0, shapeId = 0;
  bool hover = false;
  POINT hoverAt{};
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    if (a == L"--gallery" && i + 1 < argc) {
      gallery = argv[++i];
    } else if (a == L"--dialog" && i + 1 < argc) {
      // _wtoi gives 0 for text that is not a number, and 0 means no dialog or no shape.
      dialogId = _wtoi(argv[++i]);
    } else if (a == L"--shape" && i + 1 < argc) {
      shapeId = _wtoi(argv[++i]);
    } else if (a == L"--title" && i + 1 < argc) {
      title = argv[++i];
    } else if (a == L"--hover" && i + 1 < argc) {
      // An X,Y that does not parse as two numbers leaves hover false, as if --hover were not
      // given.
      hover = swscanf(argv[++i], L"%ld,%ld", &hoverAt.x, &hoverAt.y) == 2;
    } else if (!a.empty() && a[0] != L'-' && out.empty()) {
      out = a;
    } else {
      return Fail(L"usage: --gallery NAME | --dialog ID [--shape BITMAP] | --title TEXT  [--hover X,Y] OUT.png");
    }
  }
  if (out.empty()) return Fail(L"no output file");

  Gallery g;
  std::unique_ptr<COsdProgress> osd;
  CDialogLayout layout;
  HWND target = nullptr;
  // A gallery wins over --dialog, and --dialog over --title.
  if (!gallery.empty()) {
    bool built = false;
    if (gallery == L"controls") built = BuildControls(g);
    else if (gallery == L"power") built = BuildPower(g);
    else if (gallery == L"macro-list") built = BuildMacroList(g);
    else if (gallery == L"osd") {
      // The OSD is its own window, not built inside the gallery, so target is set here and the
      // gallery is never shown.
      osd = std::make_unique<COsdProgress>();
      built = osd->Create(kOsdProgressFrames.data(), int(kOsdProgressFrames.size())) && osd->ShowCentred();
      if (built) {
        // A frame in the middle of the caption's animation.
        for (int i = 0; i < 6; ++i) SendMessageW(osd->Handle(), WM_TIMER, kOsdTimerId, 0);
        target = osd->Handle();
      }
    } else {
      return Fail(L"galleries: controls, power, macro-list, osd");
    }
    if (!built) return Fail(L"the gallery could not be built");
    // Only the three Gallery-built windows reach this with target still null.
    if (!target) {
      g.Show();
      target = g.Handle();
    }
  } else if (dialogId) {
    // A modeless dialog whose procedure returns FALSE for every message, leaving all handling to
    // the default dialog code.
    HWND d = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(dialogId), nullptr,
                                [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    if (!d) return Fail(L"no such dialog template");
    // Lays the dialog out at the fixed layout resolution, so the picture does not depend on the
    // screen's DPI.
    layout.ApplyLayout(GetModuleHandleW(nullptr), d, dialogId, kLayoutResolution);
    if (shapeId) ShapeWindowFromBitmap(d, shapeId, kDialogKeyColour);
    SetWindowPos(d, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    target = d;
  } else if (!title.empty()) {
    target = FindWindowW(nullptr, title.c_str());
    if (!target) return Fail(L"no window with that title");
    SetForegroundWindow(target);
  } else {
    return Fail(L"nothing to capture");
  }
  // Topmost without activating, so no other window covers the pixels Capture reads from the
  // screen.
  SetWindowPos(target, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // The gallery's own hover point applies only without --hover; g.hover stays at -1 for every
  // gallery but controls.
  if (!hover && !gallery.empty() && g.hover.x >= 0) {
    hover = true;
    hoverAt = g.hover;
  }
  if (hover) {
    POINT p = hoverAt;
    // Hover points are client coordinates of the target and become screen pixels for MovePointer.
    ClientToScreen(target, &p);
    MovePointer(p);
  } else {
    // Keep the pointer off the window so nothing shows a hover it was not asked for.
    MovePointer(POINT{GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2});
  }
  // The first pump lets hover and layout messages settle; the forced redraw of the window and all
  // its children then repaints it, and the second pump lets that painting reach the screen before
  // capture.
  Pump(800);
  RedrawWindow(target, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump(500);
  if (!Capture(target, out)) return Fail(L"the capture failed");
  // End without hiding: under Wine without a window manager hiding an
  // active window waits two seconds for nothing.
  ExitProcess(0);
}
