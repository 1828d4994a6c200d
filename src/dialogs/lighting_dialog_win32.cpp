/*
 * Draws the lighting dialog over its skin picture and routes its input to LightingDialogCore,
 * which holds the colours. OnInit lets the core read the colours, builds the colour square from
 * the hue strip under the slider and copies the picture's zone pixels. Slider moves rebuild the
 * square through TakeHue, and square clicks go to the core, then redraw the marker, swatches and
 * buttons. ShowZoneButtons and TintMousePicture bring the buttons and tinted picture in line with
 * the working colours, and PaintOver composes everything on each paint.
 */
#include "dialogs/lighting_dialog_win32.h"

#include <string>
#include <vector>

#include "bitmap_ids.h"
#include "dialogs/lighting_ids.h"
#include "dialogs/label_words_win32.h"
#include "platform/text.h"
#include "settings/ui_texts.h"
#include "settings/notify_win32.h"
#include "settings/registry_names.h"
#include "skin/skin_messages.h"

namespace pelmo {
namespace {

namespace la = art::lighting;
using Core = LightingDialogCore;

// The white leader line from each zone button down to its zone on the mouse
// picture: a vertical run and a horizontal run.
struct Leader {
  // A leader runs down from (x, top) to (x, bottom), then across to (endX, bottom).
  int x, top, bottom, endX;
};
constexpr Leader kLeaders[2] = {{85, 92, 170, 115}, {252, 92, 197, 181}};
constexpr COLORREF kLeaderColour = RGB(255, 255, 255);
constexpr COLORREF kMarkerColour = RGB(255, 255, 255);
// The zone numbers on the mouse picture: the skin's dark plate, a quiet ring
// and its light text.
constexpr COLORREF kBadgeFill = RGB(24, 25, 28);
constexpr COLORREF kBadgeRing = RGB(96, 101, 110);
constexpr COLORREF kBadgeText = RGB(232, 234, 237);
// The left swatch shows the colour the last click replaced, the right one the selected zone's
// working colour; they meet at x 478.
constexpr RECT kSwatchOld{328, 355, 478, 393};
constexpr RECT kSwatchNew{478, 355, 627, 393};
constexpr int kHueMarginTop = 2;
constexpr int kHueMarginBottom = -3;

COLORREF Ref(const Colour& c) { return RGB(c.red, c.green, c.blue); }

RECT LeaderRect(int zone) {
  const Leader& l = kLeaders[zone];
  // The box around both runs is grown by one pixel left and top and two right and bottom, since
  // RECT's right and bottom are exclusive; zone 0 gives {84, 91, 117, 172}.
  return RECT{std::min(l.x, l.endX) - 1, l.top - 1, std::max(l.x, l.endX) + 2, l.bottom + 2};
}

}  // namespace

CSkinLedDlg::CSkinLedDlg(int profile, const SettingsDialogDeps& deps, CRegistryStore& store)
    : CSettingsDialogWin32(IDD_LIGHTING, IDB_LIGHTING_BG), core_(profile, deps), store_(store) {}

std::vector<PlacedText> CSkinLedDlg::BackgroundWords() const { return WordsFor(LabelSurface::kLighting, UiTexts()); }

bool CSkinLedDlg::OnInit() {
  // The core reads the colours first, because ShowZoneButtons below paints the buttons and the
  // picture from them.
  core_.Init();
  HWND hwnd = Handle();
  SetUpWindow(ToWide(UiTexts().Label(UiLabel::kLightTitle)).c_str());
  SetUpButton(apply_, IDC_LIGHT_APPLY, IDB_BTN_APPLY, la::kApply);
  SetUpButton(cancel_, IDCANCEL, IDB_BTN_CANCEL, la::kCancel);
  SetUpButton(ok_, IDOK, IDB_BTN_OK, la::kOK);
  // Apply stays disabled until a click picks a colour.
  EnableWindow(Item(IDC_LIGHT_APPLY), FALSE);
  const art::PixelRect zoneRects[2] = {la::kZone0, la::kZone1};
  for (int z = 0; z < 2; ++z) {
    CPelmoHoverButton& b = zones_[z];
    SetUpButton(b, IDC_LIGHT_ZONE0 + z, IDB_ZONE, zoneRects[z]);
    b.index = z;
    b.partners[0] = hwnd;
    b.swatchOn = true;
  }
  Place(IDC_LIGHT_HUE, la::kHueSlider);
  if (hue_.AttachItem(hwnd, IDC_LIGHT_HUE)) {
    hue_.vertical = true;
    hue_.SetChannelBitmaps(IDB_SLIDER_HUE, IDB_SLIDER_HUE);
    hue_.SetThumbBitmaps(IDB_THUMB_HUE, IDB_THUMB_HUE, kThumbKeyFromCorner);
    hue_.minimum = 0;
    hue_.maximum = Core::kHueMax;
    hue_.marginTop = kHueMarginTop;
    hue_.marginBottom = kHueMarginBottom;
    hue_.drawFocusRect = false;
    hue_.SetPosition(Core::kHueStart);
  }
  // The square is built from the starting hue even when the slider could not be attached.
  TakeHue(Core::kHueStart);
  // The picture's own pixels where the zones light up, read once: the tints
  // are made from them each time a colour changes.
  for (size_t i = 0; i < kZoneAreaCount; ++i) {
    const lighting_picture::ZoneArea& a = lighting_picture::kZoneAreas[i];
    zonePicture_[i].clear();
    for (int y = a.y; y < a.y + a.h; ++y) {
      for (int x = a.x; x < a.x + a.w; ++x) {
        const COLORREF p = BackgroundPixel(x, y);
        // A pixel that cannot be read is kept as black, so every area still holds w × h entries.
        zonePicture_[i].push_back(p == CLR_INVALID ? Colour{} : Colour{GetRValue(p), GetGValue(p), GetBValue(p)});
      }
    }
  }
  LOGFONTW lf{};
  HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  if (!dialogFont || !GetObjectW(dialogFont, sizeof lf, &lf)) GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  // A negative height asks for a character height of 10 logical units; a width of 0 lets the font
  // mapper choose.
  lf.lfHeight = -10;
  lf.lfWidth = 0;
  lf.lfWeight = FW_BOLD;
  badgeFont_.Reset(CreateFontIndirectW(&lf));
  ShowZoneButtons();
  // The handle stays published until the core's OK or Cancel unpublishes it.
  PublishWindow(store_, kLedEditHandle, hwnd);
  return false;
}

void CSkinLedDlg::TakeHue(int position) {
  // The hue strip is part of the background picture; its pixel under the
  // slider's centre row is the hue.
  const COLORREF pixel = BackgroundPixel(Core::kHueX, position + Core::kSquareY);
  // An unreadable pixel leaves the hue and the square as they were.
  if (pixel == CLR_INVALID) return;
  core_.SetHue(Colour{GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
  BuildSquare();
  RedrawArea(la::kSquare);
}

void CSkinLedDlg::BuildSquare() {
  constexpr int n = Core::kSquareSize;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = n;
  info.bmiHeader.biHeight = -n;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  Bitmap square(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // On failure the previous square stays in square_.
  if (!square || !bits) return;
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const Colour c = Core::SquarePixel(core_.hue(), x, y);
      // A 32-bit BI_RGB pixel is 0x00RRGGBB, so red goes in bits 16..23 and blue in the low byte.
      pixels[y * n + x] = uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
    }
  }
  // GdiFlush sits between writing the section's memory directly and handing the bitmap to GDI for
  // painting.
  GdiFlush();
  square_ = std::move(square);
}

void CSkinLedDlg::ShowZoneButtons() {
  for (int z = 0; z < 2; ++z) {
    // The selected zone gets the other frame, and each button's swatch shows its working colour.
    zones_[z].SetFrameBitmap(z == core_.selectedZone() ? IDB_ZONE_SEL : IDB_ZONE);
    zones_[z].swatchColour = Ref(core_.working(z));
    zones_[z].Redraw();
  }
  TintMousePicture();
}

void CSkinLedDlg::TintMousePicture() {
  const std::array<Colour, 2> colours{core_.working(0), core_.working(1)};
  // Nothing is rebuilt or redrawn while the working colours match those of the last tint.
  if (tinted_ && colours == tintedWith_) return;
  for (size_t i = 0; i < kZoneAreaCount; ++i) {
    const lighting_picture::ZoneArea& a = lighting_picture::kZoneAreas[i];
    // An area whose copied pixels do not fill w × h is skipped.
    if (zonePicture_[i].size() != static_cast<size_t>(a.w) * a.h) continue;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = a.w;
    info.bmiHeader.biHeight = -a.h;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    Bitmap tint(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!tint || !bits) continue;
    auto* pixels = static_cast<uint32_t*>(bits);
    for (size_t k = 0; k < zonePicture_[i].size(); ++k) {
      // Each area takes the working colour of its own zone.
      const Colour c = lighting_picture::TintPixel(zonePicture_[i][k], colours[a.zone]);
      pixels[k] = uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
    }
    GdiFlush();
    zoneTint_[i] = std::move(tint);
    RedrawArea(RECT{a.x, a.y, a.x + a.w, a.y + a.h});
  }
  tintedWith_ = colours;
  tinted_ = true;
}

void CSkinLedDlg::PaintMousePicture(HDC dc) {
  for (size_t i = 0; i < kZoneAreaCount; ++i) {
    // Areas without a tint bitmap leave the background picture showing.
    if (!zoneTint_[i]) continue;
    const lighting_picture::ZoneArea& a = lighting_picture::kZoneAreas[i];
    MemoryDC source(dc);
    SelectInto select(source.Get(), zoneTint_[i].Get());
    BitBlt(dc, a.x, a.y, a.w, a.h, source.Get(), 0, 0, SRCCOPY);
  }
  // Each lit part carries its zone's number, as the zone buttons do.
  Brush fill(CreateSolidBrush(kBadgeFill));
  Pen ring(CreatePen(PS_SOLID, 1, kBadgeRing));
  SelectInto brush(dc, fill.Get());
  SelectInto pen(dc, ring.Get());
  SelectInto font(dc, badgeFont_ ? badgeFont_.Get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF textColour = SetTextColor(dc, kBadgeText);
  for (const lighting_picture::Badge& b : lighting_picture::kBadges) {
    const int r = lighting_picture::kBadgeRadius;
    // Ellipse's right and bottom are exclusive, so the +1 makes each badge 2r + 1 = 15 pixels
    // across, centred on (b.x, b.y).
    Ellipse(dc, b.x - r, b.y - r, b.x + r + 1, b.y + r + 1);
    const std::wstring number = std::to_wstring(b.zone + 1);
    RECT box{b.x - r, b.y - r, b.x + r + 1, b.y + r + 1};
    DrawTextW(dc, number.c_str(), static_cast<int>(number.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The text colour and background mode go back to their former values for whatever is drawn next.
  SetTextColor(dc, textColour);
  SetBkMode(dc, mode);
}

void CSkinLedDlg::RedrawLeader(int zone) {
  // -1 (no zone selected or hovered) redraws nothing.
  if (zone == 0 || zone == 1) RedrawArea(LeaderRect(zone));
}

void CSkinLedDlg::SelectZone(int zone) {
  // The old zone is read before the core changes it, so its leader can be erased.
  const int old = core_.selectedZone();
  if (!core_.SelectZone(zone)) return;
  ShowZoneButtons();
  RedrawLeader(old);
  RedrawLeader(zone);
  // One rectangle spans both swatches, x 328..627.
  RedrawArea(RECT{kSwatchOld.left, kSwatchOld.top, kSwatchNew.right, kSwatchNew.bottom});
}

void CSkinLedDlg::PaintOver(HDC dc) {
  // The marker, leaders and swatches are drawn after the square and the picture so they stay on
  // top.
  if (square_) {
    MemoryDC source(dc);
    SelectInto select(source.Get(), square_.Get());
    BitBlt(dc, Core::kSquareX, Core::kSquareY, Core::kSquareSize, Core::kSquareSize, source.Get(), 0, 0, SRCCOPY);
  }
  PaintMousePicture(dc);
  Pen white(CreatePen(PS_SOLID, 1, kMarkerColour));
  SelectInto pen(dc, white.Get());
  if (core_.hasMarker()) {
    // A hollow brush keeps the square visible inside the marker ring.
    SelectInto hollow(dc, GetStockObject(NULL_BRUSH));
    const int r = Core::kMarkerRadius;
    Ellipse(dc, core_.markerX() - r, core_.markerY() - r, core_.markerX() + r + 1, core_.markerY() + r + 1);
  }
  for (int z = 0; z < 2; ++z) {
    // A leader is drawn for the selected zone and for the hovered one.
    if (!LeaderShown(z)) continue;
    const Leader& l = kLeaders[z];
    MoveToEx(dc, l.x, l.top, nullptr);
    LineTo(dc, l.x, l.bottom);
    LineTo(dc, l.endX, l.bottom);
  }
  const int zone = core_.selectedZone();
  // Swatches appear only while a zone is selected, so Apply's deselect removes them.
  if (zone >= 0) {
    Brush before(CreateSolidBrush(Ref(core_.previous(zone))));
    Brush after(CreateSolidBrush(Ref(core_.working(zone))));
    FillRect(dc, &kSwatchOld, before.Get());
    FillRect(dc, &kSwatchNew, after.Get());
  }
}

bool CSkinLedDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case IDC_LIGHT_ZONE0:
    // The alternate ids give the same zone commands.
    case IDC_LIGHT_ZONE0_ALT:
      if (code == BN_CLICKED) SelectZone(0);
      return true;
    case IDC_LIGHT_ZONE1:
    case IDC_LIGHT_ZONE1_ALT:
      if (code == BN_CLICKED) SelectZone(1);
      return true;
    case IDC_LIGHT_APPLY: {
      // The zone is read before Apply deselects it, so its leader can be erased.
      const int zone = core_.selectedZone();
      core_.Apply();
      apply_.Redraw();
      EnableWindow(Item(IDC_LIGHT_APPLY), FALSE);
      // Repaints both buttons with the unselected frame.
      ShowZoneButtons();
      RedrawLeader(zone);
      return true;
    }
    default:
      return false;
  }
}

void CSkinLedDlg::OnOK() {
  core_.OK();
  End(IDOK);
}

void CSkinLedDlg::OnCancel() {
  core_.Cancel();
  End(IDCANCEL);
}

INT_PTR CSkinLedDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kWmSliderMoving:
    case kWmSliderChanged:
      // wParam carries the slider's id and lParam its position; both slider messages rebuild the
      // square.
      if (static_cast<int>(wParam) == IDC_LIGHT_HUE) TakeHue(static_cast<int>(lParam));
      return TRUE;
    case WM_LBUTTONDOWN: {
      // Shift or Ctrl clicks go to the base class.
      if (wParam & (MK_SHIFT | MK_CONTROL)) break;
      // The short casts keep coordinates left of or above the client area negative.
      const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
      const bool hadMarker = core_.hasMarker();
      // The old marker place is kept before the click moves it, so that spot can be redrawn.
      const int oldX = core_.markerX(), oldY = core_.markerY();
      if (!core_.OnSquareClick(x, y)) break;
      // changed_ is false whenever no zone is selected, so a click taken without a zone redraws
      // nothing.
      if (core_.changed()) {
        // The box is one pixel wider than the marker on each side, with the +1 for the exclusive
        // right and bottom.
        const int r = Core::kMarkerRadius + 1;
        if (hadMarker) RedrawArea(RECT{oldX - r, oldY - r, oldX + r + 1, oldY + r + 1});
        RedrawArea(RECT{core_.markerX() - r, core_.markerY() - r, core_.markerX() + r + 1, core_.markerY() + r + 1});
        RedrawArea(RECT{kSwatchOld.left, kSwatchOld.top, kSwatchNew.right, kSwatchNew.bottom});
        ShowZoneButtons();
        EnableWindow(Item(IDC_LIGHT_APPLY), TRUE);
      }
      return TRUE;
    }
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE: {
      // The hover id minus kHoverRelayBase is the zone; any other value is taken and ignored.
      const int zone = static_cast<int>(wParam) - static_cast<int>(kHoverRelayBase);
      if (zone != 0 && zone != 1) return TRUE;
      const int before = hoveredZone_;
      if (msg == WM_MOUSEHOVER) {
        hoveredZone_ = zone;
      } else if (hoveredZone_ == zone) {
        hoveredZone_ = -1;
      }
      // Both leaders are repainted only when the hovered zone actually changed.
      if (before != hoveredZone_) {
        RedrawLeader(before);
        RedrawLeader(zone);
      }
      return TRUE;
    }
    case WM_UI_NOTIFY:
      if (core_.OnUiNotify(static_cast<uint32_t>(wParam), static_cast<intptr_t>(lParam))) ShowZoneButtons();
      return TRUE;
    default:
      break;
  }
  return CSettingsDialogWin32::OnMessage(msg, wParam, lParam);
}

}  // namespace pelmo
