#pragma once
// A WindowPoster that records what would be posted instead of delivering it.
// Every window number stands for a live window of ours, but those listed in
// `foreign` (a stale value left in the key).

#include <cstdint>
#include <set>
#include <vector>

#include "settings/notify.h"

namespace pelmo {

struct Posted {
  WindowValue window;
  uint32_t message;
  uintptr_t code;  // wParam: the notification code
  intptr_t lParam;
  bool operator==(const Posted&) const = default;
};

class RecordingPoster : public WindowPoster {
 public:
  bool Post(WindowValue window, uint32_t message, uintptr_t code, intptr_t lParam) override {
    posts.push_back({window, message, code, lParam});
    return true;
  }
  bool IsOurWindow(WindowValue window) override { return foreign.count(window) == 0; }

  // The lParams posted to `window` as `message` with `code`, in order.
  std::vector<intptr_t> LParams(WindowValue window, uint32_t message, uintptr_t code) const {
    std::vector<intptr_t> out;
    for (const Posted& p : posts) {
      if (p.window == window && p.message == message && p.code == code) out.push_back(p.lParam);
    }
    return out;
  }

  std::set<WindowValue> foreign;
  std::vector<Posted> posts;
};

}  // namespace pelmo
