// On Windows the application runs on the system's HID stack, and the virtual
// mouse's arrival and removal notices reach registered windows the way the
// system's do: as WM_DEVICECHANGE.
#include <windows.h>
#include <dbt.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "backend/hid_backend_select.h"
#include "device/hid_backend_win32.h"
#include "sim/control_channel_win32.h"
#include "sim/virtual_mouse.h"

namespace pelmo {

HidBackend& PlatformHidBackend() { return Win32HidBackend(); }

namespace {

// WM_DEVICECHANGE with DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE counts as
// a message carrying a pointer, so the system refuses to post it
// (ERROR_MESSAGE_SYNC_ONLY); it can only be sent. The notice may come from a
// worker thread in the middle of a transfer that the window's thread waits
// for, so it is not sent from there: one relay thread sends the notices in
// order, and whoever plugs or unplugs only queues them.
class NoticeRelay {
 public:
  void Queue(HWND window, WPARAM event, InterfaceClass cls) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({window, event, cls});
    if (!started_) {
      started_ = true;
      std::thread([this] { Run(); }).detach();
    }
    wake_.notify_one();
  }

 private:
  struct Notice {
    HWND window;
    WPARAM event;
    InterfaceClass cls;
  };
  void Run() {
    for (;;) {
      Notice notice;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return !queue_.empty(); });
        notice = queue_.front();
        queue_.pop_front();
      }
      // The record the system sends with a device-interface notice: the
      // window tells the mouse's interfaces from other devices by its class.
      DEV_BROADCAST_DEVICEINTERFACE_W record{};
      record.dbcc_size = sizeof record;
      record.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
      record.dbcc_classguid = InterfaceClassGuid(notice.cls);
      SendMessageW(notice.window, WM_DEVICECHANGE, notice.event, reinterpret_cast<LPARAM>(&record));
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Notice> queue_;
  bool started_ = false;
};

}  // namespace

void ConnectVirtualNotices(VirtualHidBackend& backend) {
  // Lives as long as the process, like the backend.
  static NoticeRelay* const relay = new NoticeRelay;
  backend.SetNotifyCallback([](uintptr_t window, bool arrival, InterfaceClass cls, const std::u16string&) {
    relay->Queue(reinterpret_cast<HWND>(window), arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, cls);
  });
  // More mice (PELMO_VIRTUAL_MICE) and the control channel through which tests
  // in other processes unplug, replug and read the mouse.
  StartVirtualMouseControl(backend, ChooseHidBackend(VirtualMouseSetting()).memoryFile);
}

}  // namespace pelmo
