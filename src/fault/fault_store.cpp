// Portable: the fault slots and the one out-of-memory fault.
#include "fault/fault_store.h"

namespace coordentry {
namespace {

constexpr std::size_t kFaultSlots = 4;

alignas(std::max_align_t) unsigned char gSlots[kFaultSlots][kFaultSlotSize];
std::size_t gNextSlot = 0;

EOutOfMemory gOutOfMemory("Out of memory");

}  // namespace

void* NextFaultSlot() {
  void* slot = gSlots[gNextSlot];
  gNextSlot = (gNextSlot + 1) % kFaultSlots;
  return slot;
}

EOutOfMemory& OutOfMemoryFault() { return gOutOfMemory; }

void ResetFaultStore() { gNextSlot = 0; }

}  // namespace coordentry
