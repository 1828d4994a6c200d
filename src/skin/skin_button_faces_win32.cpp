#include "skin/skin_button_faces_win32.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/gdi_win32.h"
#include "platform/window_win32.h"

namespace pelmo {
namespace {

// The drawn pictures of the captions in force, and the fonts they were drawn
// with: a window opened again, or a profile button redrawn as another
// profile is shown, copies the picture instead of drawing it again.
struct Faces {
  std::mutex mutex;
  FaceCaptionSource source;
  uint32_t generation = 0;
  std::u16string face;
  std::unique_ptr<CGdiTextMeasure> bold, regular;
  struct Drawn {
    Bitmap picture;
    std::wstring cutTip;  // the whole text of a caption cut with an ellipsis
  };
  std::map<std::pair<HINSTANCE, int>, Drawn> pictures;
};

Faces& TheFaces() {
  static Faces faces;
  return faces;
}

bool Complete(const FaceCaptionSource& s) { return s.captioned && s.captions && s.face && s.generation; }

HBITMAP Copy(HBITMAP picture) {
  return static_cast<HBITMAP>(CopyImage(picture, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

}  // namespace

void SetFaceCaptionSource(const FaceCaptionSource& source) {
  Faces& faces = TheFaces();
  const std::lock_guard<std::mutex> lock(faces.mutex);
  faces.source = Complete(source) ? source : FaceCaptionSource{};
  faces.pictures.clear();
  faces.bold.reset();
  faces.regular.reset();
}

namespace {

// The drawn picture bitmapId of module, drawn now if it is not yet; null for
// a picture without captions. With the faces' lock held.
const Faces::Drawn* DrawnFace(Faces& faces, int bitmapId, HINSTANCE module) {
  // Most pictures have no captions: refused before anything is loaded.
  if (!Complete(faces.source) || !faces.source.captioned(bitmapId)) return nullptr;
  const uint32_t generation = faces.source.generation();
  std::u16string face = faces.source.face();
  if (!faces.bold || generation != faces.generation || face != faces.face) {
    faces.pictures.clear();
    faces.generation = generation;
    faces.bold = std::make_unique<CGdiTextMeasure>(face, FW_BOLD);
    faces.regular = std::make_unique<CGdiTextMeasure>(face, FW_NORMAL);
    faces.face = std::move(face);
  }
  const auto key = std::make_pair(module, bitmapId);
  if (auto it = faces.pictures.find(key); it != faces.pictures.end()) return &it->second;

  Bitmap picture(static_cast<HBITMAP>(
      LoadImageW(module, MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!picture) return nullptr;
  const SIZE size = BitmapSize(picture.Get());
  MemoryDC dc;
  if (!dc) return nullptr;
  Faces::Drawn drawn;
  const HGDIOBJ old = SelectObject(dc.Get(), picture.Get());
  for (const PlacedText& t : faces.source.captions(bitmapId, size.cx, size.cy)) {
    const TextFit fit = DrawFittedText(dc.Get(), t.box, t.text, SizesFor(t.size),
                                       t.bold ? *faces.bold : *faces.regular, t.align, t.colour);
    if (fit.cut && drawn.cutTip.empty()) drawn.cutTip.assign(fit.tooltip.begin(), fit.tooltip.end());
  }
  SelectObject(dc.Get(), old);
  GdiFlush();
  drawn.picture = std::move(picture);
  return &faces.pictures.emplace(key, std::move(drawn)).first->second;
}

}  // namespace

HBITMAP LoadCaptionedFace(int bitmapId, HINSTANCE module) {
  if (!module) module = ResourceModule();
  Faces& faces = TheFaces();
  const std::lock_guard<std::mutex> lock(faces.mutex);
  const Faces::Drawn* drawn = DrawnFace(faces, bitmapId, module);
  return drawn ? Copy(drawn->picture.Get()) : nullptr;
}

std::wstring CutCaptionTip(int bitmapId) {
  Faces& faces = TheFaces();
  const std::lock_guard<std::mutex> lock(faces.mutex);
  const Faces::Drawn* drawn = DrawnFace(faces, bitmapId, ResourceModule());
  return drawn ? drawn->cutTip : std::wstring();
}

std::wstring TipWithCaption(const std::wstring& captionTip, const std::wstring& tip) {
  if (captionTip.empty()) return tip;
  if (tip.empty()) return captionTip;
  return captionTip + L": " + tip;
}

}  // namespace pelmo
