// The steps handed to every consumer switched on.
#include "view.h"

#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>

#include "console.h"
#include "heap.h"
#include "held.h"
#include "history.h"
#include "move_log.h"
#include "observe.h"

namespace listview {

namespace {

// A fixed array: switching a consumer on needs no memory.
Consumer consumers[mostConsumers];
std::size_t consumerCount = 0;
History history;  // what the steps so far saw of the list
Held held;        // what the program holds that the list does not reach

WatchedLink watched{};
const void* lastSeen = nullptr;  // the node the watched link held at the last look

// Takes a step when the watched link has moved since the last look.
void lookAtWatched() {
  const void* now = watched.target(watched.place);
  if (now == lastSeen || !active()) {  // no consumer left: nothing to take
    return;
  }
  lastSeen = now;
  ListWalk walk = watched.walk;
  walk.first = now;
  const NamedAddress named[] = {{watched.name, reinterpret_cast<Address>(now)}};
  stepWalk(watched.caption, walk, named);
}

// Forgets what the steps saw, the program's blocks included.
void forgetAll() {
  forget(history);
  forget(held);
  heap::forget();
  moves::forget();
}

// Switches consumer `which` off after memory ran out in it; the snapshot
// kept for the next step goes too once no consumer is left.
void switchOff(std::size_t which) {
  const Consumer consumer = consumers[which];
  for (std::size_t i = which + 1; i < consumerCount; ++i) {
    consumers[i - 1] = consumers[i];
  }
  --consumerCount;
  if (consumer.outOfMemory != nullptr) {
    consumer.outOfMemory();
  }
  if (consumerCount == 0) {
    forgetAll();
  }
}

void switchAllOff() {
  while (consumerCount > 0) {
    switchOff(consumerCount - 1);
  }
}

// Hands every consumer one snapshot; a consumer in which memory runs out is
// switched off.
void handOn(const Snapshot& snapshot) {
  for (std::size_t i = 0; i < consumerCount;) {
    try {
      consumers[i].step(snapshot);
      ++i;
    } catch (const std::bad_alloc&) {
      switchOff(i);
    }
  }
}

extern "C" void finishConsumers() {
  // The last drawing: what the program never released.
  if (consumerCount > 0 && !heap::ranOut()) {
    Snapshot left;
    bool made = true;
    try {
      left = leftAtExit(history, held);
    } catch (const std::bad_alloc&) {
      made = false;
      switchAllOff();
    }
    if (made) {
      handOn(left);
    }
  }
  for (std::size_t i = 0; i < consumerCount;) {
    try {
      if (consumers[i].finish != nullptr) {
        consumers[i].finish();
      }
      ++i;
    } catch (const std::bad_alloc&) {
      switchOff(i);
    }
  }
  // No step comes after the end: what the steps saw goes now, as the end
  // may not run the destructors of statics (a status set on the way out).
  forgetAll();
}

}  // namespace

void addConsumer(Consumer consumer) {
  if (consumerCount == mostConsumers) {
    return;
  }
  static bool finishing = false;
  if (!finishing) {
    finishing = std::atexit(finishConsumers) == 0;
  }
  consumers[consumerCount++] = consumer;
  heap::start();
}

bool active() { return consumerCount > 0; }

void stepWalk(const char* caption, const ListWalk& list, std::span<const NamedAddress> links) {
  if (heap::ranOut() || moves::ranOut()) {
    switchAllOff();  // what the program did is no longer known whole
    return;
  }
  Snapshot snapshot;
  try {
    // The nodes the moves name that the step may take out of the list are
    // named as the view knew them before it.
    std::unordered_map<Address, std::string> labels;
    if (moves::on) {
      labels = moves::labelsBefore(history);
    }
    // The consumers draw the step before the program goes on, so the texts
    // of the nodes they draw are read then.
    snapshot = capture(list, links, history, FieldCopies::whenDrawn);
    snapshot.caption = caption == nullptr ? "" : caption;
    sortOut(snapshot, list, history, held);
    if (moves::on) {
      moves::resolve(snapshot, history, labels);
    }
  } catch (const std::bad_alloc&) {
    switchAllOff();
    forgetAll();  // left half-made
    return;
  }
  handOn(snapshot);
  endStep(history);
}

void watchWalk(const WatchedLink& link) {
  watched = link;
  lastSeen = link.target(link.place);
  console::beforeRead(lookAtWatched);
}

void unwatch() {
  if (watched.place == nullptr) {
    return;
  }
  lookAtWatched();
  console::beforeRead(nullptr);
  watched = WatchedLink{};
}

}  // namespace listview
