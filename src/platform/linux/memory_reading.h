// Linux: the decoders' one way to read the interrupted program's memory (its
// instructions, mostly), and to ask whether it holds code: a fault's context
// may name an address that is not mapped, as a fetch fault's pc is, and a
// read of it inside the handler would fault again.
#pragma once

#include <cstddef>
#include <cstdint>

namespace coordentry::platform {

// Copies `length` bytes (at most a pipe's atomic write) from `address` into
// `into`, or returns false where any of them cannot be read. It needs no
// free descriptor, except under an emulator without process_vm_readv.
bool ReadMemory(std::uintptr_t address, void* into, std::size_t length);

// Whether the mapping that holds `address` may run code, as /proc/self/maps
// lists it: false where no mapping holds it, true where /proc cannot tell.
bool MayExecute(std::uintptr_t address);

}  // namespace coordentry::platform
