#pragma once
// The application's questions and notices. Every window asks through this one
// entry point, so all of them get the same skinned box and the same rules
// (caption, on top, owner disabled while it runs).

#include <windows.h>

#include <string_view>

namespace pelmo {

enum class MessageForm {
  kInformation,  // one OK button
  kQuestion,     // OK and Cancel; Cancel is the negative answer
};

// Shows text under the message caption of the current language. Returns true
// when the user chose OK (for information, once the box is closed).
bool ShowSkinnedMessage(HWND owner, MessageForm form, std::u16string_view text);

// The picture of a message form (or of a main window page made like one)
// with the message caption of the current language drawn into its title
// band. The caller owns the bitmap returned; the drawn picture is kept, one
// per picture and language, so a box opened again copies it.
HBITMAP MessagePicture(int pictureId);

}  // namespace pelmo
