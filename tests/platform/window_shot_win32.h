#pragma once
// Pictures for the UI tests: the pixels of a window as they stand on the
// screen, saved as PNG into the folder that PELMO_SCREENSHOTS names (a
// Windows path); nothing is saved when it is not set.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../tools/screenshot/png_writer.h"

namespace pelmo::test {

// The screen's pixels in a rectangle, row by row, as 0x00RRGGBB.
inline std::vector<uint32_t> ScreenPixels(const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<uint32_t> pixels;
  if (w <= 0 || h <= 0) return pixels;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  if (HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    const auto* p = static_cast<const uint32_t*>(bits);
    pixels.assign(p, p + static_cast<size_t>(w) * h);
    for (uint32_t& px : pixels) px &= 0x00FFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// How many of the screen's pixels under a window are exactly one colour
// (0x00RRGGBB).
inline int CountWindowPixels(HWND window, uint32_t rgb) {
  RECT r{};
  GetWindowRect(window, &r);
  int n = 0;
  for (uint32_t p : ScreenPixels(r)) n += p == rgb;
  return n;
}

// The system's highlight colour as 0x00RRGGBB: the blue of a plain list's
// chosen line and of a plain focused field.
inline uint32_t SystemHighlightRgb() {
  const COLORREF c = GetSysColor(COLOR_HIGHLIGHT);
  return uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c);
}

// The screen in a rectangle: a window with what hangs out of it (a dropped
// list below its box).
inline void SaveScreenShot(const RECT& r, const wchar_t* fileName) {
  wchar_t folder[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"PELMO_SCREENSHOTS", folder, MAX_PATH)) return;
  Sleep(400);  // the last drawing reaches the X screen
  const std::vector<uint32_t> pixels = ScreenPixels(r);
  if (pixels.empty()) return;
  std::vector<uint8_t> rgba(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgba[4 * i] = static_cast<uint8_t>(pixels[i] >> 16);
    rgba[4 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgba[4 * i + 2] = static_cast<uint8_t>(pixels[i]);
    rgba[4 * i + 3] = 255;
  }
  WritePng(std::wstring(folder) + L"\\" + fileName, rgba, r.right - r.left, r.bottom - r.top);
}

inline void SaveWindowShot(HWND window, const wchar_t* fileName) {
  if (!window) return;
  RECT r{};
  GetWindowRect(window, &r);
  SaveScreenShot(r, fileName);
}

}  // namespace pelmo::test
