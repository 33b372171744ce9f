// What takes each step's snapshot: the terminal view of --show, the
// recording of --record, or a test's own.
#pragma once

#include <cstddef>

#include "snapshot.h"

namespace listview {

// `step` is called once per step with the snapshot, its marks set against
// the previous one; `finish`, when set, once when the process ends normally.
// `outOfMemory`, when set, once when the consumer is switched off because
// memory ran out while a step was taken or handed to it: it gives back what
// it holds and says so; it must not allocate.
struct Consumer {
  void (*step)(const Snapshot& snapshot);
  void (*finish)();
  void (*outOfMemory)();
};

// The most consumers on at once (the terminal view, a recording, a test's).
inline constexpr std::size_t mostConsumers = 4;

}  // namespace listview
