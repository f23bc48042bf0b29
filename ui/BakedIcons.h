#pragma once
// The icons pre-rendered at build time (tarn2-iconbake), at the sizes the
// window draws them: square images of premultiplied 0xAARRGGBB pixels.
#include <cstddef>
#include <cstdint>

namespace tarn2 {

struct TBakedImage {
  const char* file;  // the icon's file name, e.g. "open.svg"
  int size;          // width and height in pixels
  const uint32_t* pixels;
};

extern const TBakedImage kBakedImages[];
extern const size_t kBakedImageCount;

}  // namespace tarn2
