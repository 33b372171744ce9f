// The steps handed to every consumer switched on.
#include "view.h"

#include <cstdlib>
#include <new>

#include "console.h"
#include "history.h"
#include "observe.h"

namespace listview {

namespace {

// A fixed array: switching a consumer on needs no memory.
Consumer consumers[mostConsumers];
std::size_t consumerCount = 0;
History history;  // what the steps so far saw of the list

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
    forget(history);
  }
}

void switchAllOff() {
  while (consumerCount > 0) {
    switchOff(consumerCount - 1);
  }
}

extern "C" void finishConsumers() {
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
  forget(history);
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
}

bool active() { return consumerCount > 0; }

void stepWalk(const char* caption, const ListWalk& list, std::span<const NamedAddress> links) {
  Snapshot snapshot;
  try {
    // The consumers draw the step before the program goes on, so the texts
    // of the nodes they draw are read then.
    snapshot = capture(list, links, history, FieldCopies::whenDrawn);
    snapshot.caption = caption == nullptr ? "" : caption;
  } catch (const std::bad_alloc&) {
    switchAllOff();
    forget(history);  // left half-made
    return;
  }
  for (std::size_t i = 0; i < consumerCount;) {
    try {
      consumers[i].step(snapshot);
      ++i;
    } catch (const std::bad_alloc&) {
      switchOff(i);
    }
  }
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
