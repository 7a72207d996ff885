// Portable: where faults live. Making a fault obtains no memory: each is built
// in one of a few fixed slots, used in turn. A run makes at most three faults
// (one that ends the dialogue, one raised while reporting it, and the one that
// replaces it), so no slot is used twice in a run.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "fault/fault_kinds.h"

namespace coordentry {

inline constexpr std::size_t kFaultSlotSize = 512;

void* NextFaultSlot();

template <class Kind, class... Arguments>
Kind& MakeFault(Arguments&&... arguments) {
  static_assert(sizeof(Kind) <= kFaultSlotSize && alignof(Kind) <= alignof(std::max_align_t));
  return *new (NextFaultSlot()) Kind(std::forward<Arguments>(arguments)...);
}

// The one out-of-memory fault, made before the dialogue starts, so that
// running out of memory needs none to be reported.
EOutOfMemory& OutOfMemoryFault();

// Starts the slots over, as in a new process.
void ResetFaultStore();

}  // namespace coordentry
