#pragma once
// The tints of a moisture reading judged against its goal: light under dark
// text, the same in every theme and on paper, so that each stays legible.
#include <QColor>

#include "archive/DryingGoals.h"

namespace tarn2 {

struct TVerdictColours {
  QColor background, foreground;
};

// None for a reading that is not judged.
inline TVerdictColours VerdictColours(TVerdict v) {
  switch (v) {
    case TVerdict::Within: return {QColor(0xd4, 0xef, 0xd4), QColor(0x14, 0x46, 0x14)};
    case TVerdict::Below: return {QColor(0xd6, 0xe6, 0xfa), QColor(0x10, 0x33, 0x66)};
    case TVerdict::Above: return {QColor(0xfb, 0xdc, 0xcf), QColor(0x6e, 0x1c, 0x00)};
    case TVerdict::None: break;
  }
  return {};
}

}  // namespace tarn2
