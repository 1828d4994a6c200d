/*
 * Publishes a window's handle as a number in the settings store and posts messages to whatever
 * window a name holds at that moment, through a replaceable poster.
 */
#include "settings/notify.h"

#include "settings/registry_names.h"
#include "settings/registry_store.h"

namespace pelmo {

bool PublishWindow(CRegistryStore& store, std::u16string_view handleName, WindowValue window) {
  // The window is marked before its number is stored, so a reader that finds the number can
  // already confirm it.
  MarkWindowPublished(window);
  return store.WriteNumber(handleName, window);
}

bool UnpublishWindow(CRegistryStore& store, std::u16string_view handleName) {
  return store.WriteNumber(handleName, -1);
}

bool PostToPublished(CRegistryStore& store, std::u16string_view handleName, uint32_t message,
                     uintptr_t code, intptr_t lParam, WindowPoster& poster) {
  if (handleName.empty()) return false;
  // Read right before posting: the receiver may have closed or restarted.
  const int32_t window = store.ReadNumber(handleName);
  // A post needs a number that counts as published and a window the poster accepts as ours; the
  // post's own result is then ignored.
  if (!IsPublishedHandle(window) || !poster.IsOurWindow(window)) return false;
  poster.Post(window, message, code, lParam);
  return true;
}

bool PostOsdNotify(CRegistryStore& store, uint32_t code, intptr_t lParam, WindowPoster& poster) {
  return PostToPublished(store, kOsdHandle, WM_OSD_NOTIFY, code, lParam, poster);
}

bool PostUiNotify(CRegistryStore& store, std::u16string_view handleName, uint32_t code,
                  intptr_t lParam, WindowPoster& poster) {
  return PostToPublished(store, handleName, WM_UI_NOTIFY, code, lParam, poster);
}

}  // namespace pelmo
