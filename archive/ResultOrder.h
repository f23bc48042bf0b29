#pragma once
// The order of the archive store: newest first, and within one second the
// higher measurement number first. (datetime, Num) is a result's identity.
#include <cstdint>

#include "archive/Tarn2Records.h"

namespace tarn2 {

// Both fields folded into one unsigned key: a greater key stands first.
inline uint64_t ResultKey(const TBaseResult& r) { return (uint64_t(r.datetime) << 16) | r.Num; }

inline bool ResultBefore(const TBaseResult& a, const TBaseResult& b) { return ResultKey(a) > ResultKey(b); }

}  // namespace tarn2
