// What the program's own file holds at an offset of a report: the
// instruction and the function there, read with binutils (objdump and nm,
// which come with the compiler), for the Linux and the Windows file alike.
#pragma once

#include <cstdint>
#include <string>

namespace coordentry::e2e {

// Whether objdump and nm are there to read the program's file.
bool ProgramImageReadable();

// The instruction at the module offset given in hexadecimal, as objdump
// shows it ("fmulp  %st,%st(1)"); empty when there is none.
std::string InstructionAt(const std::string& offset);

// The function that holds the offset by the symbol table, demangled
// ("coordentry::SizeTriangleTable()"); empty when none does. Where the table
// gives no sizes (a Windows file), a function reaches up to the next one.
std::string FunctionAt(const std::string& offset);

// Whether objdump shows an instruction as one of those that fill the space
// between two functions.
bool IsPadding(const std::string& instruction);

}  // namespace coordentry::e2e
