#pragma once
// The two window messages between the processes on the desktop, their codes,
// and the helpers that post them to a handle published in the settings store.
// Handles are looked up immediately before each post; 0 and -1 both mean that
// there is no window, and then nothing is posted. Posts are never sent
// synchronously and their result is not acted upon.

#include <cstdint>
#include <string_view>

#include "settings/desktop_contract.h"

namespace pelmo {

class CRegistryStore;

// Handles travel through the store as 32-bit numbers; the platform's window
// handles fit in 32 bits and are sign-extended back.
using WindowValue = int32_t;

// Delivers a posted message to a window named by its stored number.
class WindowPoster {
 public:
  virtual ~WindowPoster() = default;
  virtual bool Post(WindowValue window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
  // Whether a stored number names a live window that one of our programs
  // published. The platform's poster checks the window; elsewhere there are
  // no windows to check and every published number counts.
  virtual bool IsOurWindow(WindowValue window) { return IsPublishedWindow(window); }

  // The platform's check behind IsOurWindow.
  static bool IsPublishedWindow(WindowValue window);
};

// The platform's poster (PostMessage on Windows; elsewhere one that posts
// nothing and reports failure).
WindowPoster& PlatformPoster();

// Publishing: a window writes its handle under its value name when it
// initialises and -1 when it closes. Never deleted. Publishing also marks the
// window as ours (kPublishedWindowProperty), which readers check before they
// trust the number.
bool PublishWindow(CRegistryStore& store, std::u16string_view handleName, WindowValue window);
// The platform's mark behind PublishWindow (nothing where there are no windows).
void MarkWindowPublished(WindowValue window);
bool UnpublishWindow(CRegistryStore& store, std::u16string_view handleName);

// Reads handleName and, when it names a live window of ours, posts (message,
// code, lParam) to it. Returns true when a post was made (whatever its
// result), false when no such window is published.
bool PostToPublished(CRegistryStore& store, std::u16string_view handleName, uint32_t message,
                     uintptr_t code, intptr_t lParam, WindowPoster& poster = PlatformPoster());

// WM_OSD_NOTIFY to the window published as `OSD Handle`.
bool PostOsdNotify(CRegistryStore& store, uint32_t code, intptr_t lParam,
                   WindowPoster& poster = PlatformPoster());

// WM_UI_NOTIFY to the application window published under handleName.
bool PostUiNotify(CRegistryStore& store, std::u16string_view handleName, uint32_t code,
                  intptr_t lParam, WindowPoster& poster = PlatformPoster());

}  // namespace pelmo
