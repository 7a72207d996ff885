// Linux + processor: what an A64 instruction's encoding says, for the 64-bit
// ARM decoder (signal_decoder.cpp) and its test.
#pragma once

#include <cstdint>

namespace coordentry::platform::a64 {

// Whether the instruction writes memory, for a fault whose context holds no
// syndrome.
bool WritesMemory(std::uint32_t instruction);

// Whether it is a system instruction (MSR, MRS, SYS and kin).
bool IsSystemInstruction(std::uint32_t instruction);

}  // namespace coordentry::platform::a64
