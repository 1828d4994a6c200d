#pragma once
// Owning holders for kernel handles, registry keys, icons, menus, image
// lists and loaded modules, in the manner of gdi_win32.h: each releases what
// it holds exactly once, and moving hands the ownership on.

#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace pelmo {

template <typename H, typename Traits>
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(H h) : h_(h) {}
  ~OwnedHandle() { Reset(); }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  OwnedHandle(OwnedHandle&& other) noexcept : h_(std::exchange(other.h_, H{})) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.h_, H{}));
    return *this;
  }
  void Reset(H h = H{}) {
    if (Traits::Valid(h_) && h_ != h) Traits::Close(h_);
    h_ = h;
  }
  H Release() { return std::exchange(h_, H{}); }
  H Get() const { return h_; }
  // For functions that hand a new handle out through a pointer.
  H* Receive() {
    Reset();
    return &h_;
  }
  explicit operator bool() const { return Traits::Valid(h_); }

 private:
  H h_{};
};

struct KernelHandleTraits {
  static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
struct RegKeyTraits {
  static bool Valid(HKEY h) { return h != nullptr; }
  static void Close(HKEY h) { RegCloseKey(h); }
};
struct IconTraits {
  static bool Valid(HICON h) { return h != nullptr; }
  static void Close(HICON h) { DestroyIcon(h); }
};
struct MenuTraits {
  static bool Valid(HMENU h) { return h != nullptr; }
  static void Close(HMENU h) { DestroyMenu(h); }
};

struct ImageListTraits {
  static bool Valid(HIMAGELIST h) { return h != nullptr; }
  static void Close(HIMAGELIST h) { ImageList_Destroy(h); }
};
struct LoadedLibraryTraits {
  static bool Valid(HMODULE h) { return h != nullptr; }
  static void Close(HMODULE h) { FreeLibrary(h); }
};

using KernelHandle = OwnedHandle<HANDLE, KernelHandleTraits>;
using RegKey = OwnedHandle<HKEY, RegKeyTraits>;
using Icon = OwnedHandle<HICON, IconTraits>;
using Menu = OwnedHandle<HMENU, MenuTraits>;
using ImageList = OwnedHandle<HIMAGELIST, ImageListTraits>;
// A library from LoadLibrary, freed with FreeLibrary.
using LoadedLibrary = OwnedHandle<HMODULE, LoadedLibraryTraits>;

}  // namespace pelmo
