#include "dialogs/layout_win32.h"

#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace pelmo {
namespace {

bool LoadTemplate(HINSTANCE module, int templateId, DialogTemplateInfo* info) {
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
  if (!resource) return false;
  HGLOBAL handle = LoadResource(module, resource);
  DWORD size = SizeofResource(module, resource);
  const void* bytes = handle ? LockResource(handle) : nullptr;
  if (!bytes || size == 0) return false;
  return ParseDialogTemplate(static_cast<const uint8_t*>(bytes), size, info);
}

// True when `child` already covers `place` in the client area of `parent`.
bool IsPlacedAt(HWND parent, HWND child, const RECT& place) {
  RECT r{};
  if (!GetWindowRect(child, &r)) return false;
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return EqualRect(&r, &place) != FALSE;
}

// The dialog units of the template's font at `resolution`: measured once per
// font, since every opening of a dialog lays it out with the same one.
LayoutUnits MeasureUnits(const DialogTemplateInfo& info, int resolution, HFONT font) {
  using Key = std::tuple<std::u16string, int, int, bool, int>;
  static std::mutex mutex;
  static std::map<Key, LayoutUnits> measured;
  const Key key{info.face, info.pointSize, info.weight, info.italic, resolution};
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (const auto found = measured.find(key); found != measured.end()) return found->second;
  }
  // A memory DC measures as the screen does, without a window's DC.
  MemoryDC dc;
  SelectInto select(dc.Get(), font);
  SIZE extent{};
  GetTextExtentPoint32W(dc.Get(), reinterpret_cast<const wchar_t*>(kLayoutAlphabet), 52, &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.Get(), &metrics);
  const LayoutUnits units = LayoutUnitsFromFont(extent.cx, metrics.tmHeight);
  std::lock_guard<std::mutex> lock(mutex);
  measured.emplace(key, units);
  return units;
}

}  // namespace

template <typename Visit>
void CDialogLayout::ForEachControl(Visit&& visit) {
  HWND from = nullptr;  // search from the first child
  for (const TemplateControl& control : template_.controls) {
    HWND child = from ? GetWindow(from, GW_HWNDNEXT) : GetWindow(window_, GW_CHILD);
    while (child && static_cast<uint32_t>(GetDlgCtrlID(child)) != (control.id & 0xFFFF) &&
           static_cast<uint32_t>(GetDlgCtrlID(child)) != control.id)
      child = GetWindow(child, GW_HWNDNEXT);
    if (!child) return;
    visit(child, control);
    from = child;
  }
}

bool CDialogLayout::ApplyLayout(HINSTANCE module, HWND window, int templateId, int resolution,
                                ControlPlacement placement) {
  if (window_) RestoreLayout();
  if (!window || resolution <= 0) return false;
  DialogTemplateInfo info;
  if (!LoadTemplate(module, templateId, &info)) return false;

  const auto* face = reinterpret_cast<const wchar_t*>(info.face.c_str());
  Font font(CreateFontW(LayoutFontHeight(info.pointSize, resolution), 0, 0, 0, info.weight, info.italic ? TRUE : FALSE,
                        FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, face));
  if (!font) return false;

  templateId_ = templateId;
  window_ = window;
  module_ = module;
  template_ = std::move(info);
  font_ = std::move(font);
  previousFont_ = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);

  units_ = MeasureUnits(template_, resolution, font_.Get());

  RECT frame{0, 0, ScaleX(template_.cx, units_), ScaleY(template_.cy, units_)};
  AdjustWindowRectEx(&frame, template_.style, template_.hasMenu ? TRUE : FALSE, template_.exStyle);
  RECT now{};
  GetWindowRect(window, &now);
  if (now.right - now.left != frame.right - frame.left || now.bottom - now.top != frame.bottom - frame.top)
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  ForEachControl([&](HWND child, const TemplateControl& c) {
    if (placement == ControlPlacement::kFromTemplate) {
      const RECT place{ScaleX(c.x, units_), ScaleY(c.y, units_), ScaleX(c.x, units_) + ScaleX(c.cx, units_),
                       ScaleY(c.y, units_) + ScaleY(c.cy, units_)};
      // The system's own layout of the template often lands every control
      // where this one would: moving a control to where it is costs a call
      // to the window server and a round of messages all the same.
      if (!IsPlacedAt(window, child, place))
        SetWindowPos(child, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  });
  return true;
}

void CDialogLayout::RestoreLayout() {
  if (!window_) return;
  if (IsWindow(window_)) {
    ForEachControl([&](HWND child, const TemplateControl&) {
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(previousFont_), FALSE);
    });
    // The window keeps no handle to a font that is about to go.
    if (reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0)) == font_.Get())
      SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(previousFont_), FALSE);
  }
  font_.Reset();
  window_ = nullptr;
  previousFont_ = nullptr;
}

}  // namespace pelmo
