#pragma once
// Pictures for the UI tests: the pixels of a window as they stand on the
// screen, saved as PNG into the folder that PELMO_SCREENSHOTS names (a
// Windows path); nothing is saved when it is not set.
#include <windows.h>

#include <string>
#include <vector>

#include "../../tools/screenshot/png_writer.h"

namespace pelmo::test {

inline void SaveWindowShot(HWND window, const wchar_t* fileName) {
  wchar_t folder[MAX_PATH] = {};
  if (!window || !GetEnvironmentVariableW(L"PELMO_SCREENSHOTS", folder, MAX_PATH)) return;
  Sleep(400);  // the last drawing reaches the X screen
  RECT r{};
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    const auto* bgra = static_cast<const uint8_t*>(bits);
    for (size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = bgra[i + 2], rgba[i + 1] = bgra[i + 1], rgba[i + 2] = bgra[i], rgba[i + 3] = 255;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    WritePng(std::wstring(folder) + L"\\" + fileName, rgba, w, h);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

}  // namespace pelmo::test
