// ParseReal and the narrowing to double, bit for bit against the MPFR model.
//
// The comparison runs where nothing traps. With overflow masked, the x87
// gives infinity for a product beyond the extended range and sets the
// overflow flag in its status word, at the very instruction where the
// program's environment would trap; the software arithmetic signals the
// overflow to its sink, which here only notes it. So the flag or the note,
// read right after the call, stands for the fault. The infinity alone would
// not do: a total exponent of 5120 or more gives infinity too, and must not
// count as an overflow.
#pragma once

#include <string>

namespace coordentry::oracle {

// What differs between ParseReal (and the dialogue's store of its result) and
// the model for one token of 1 to 64 token bytes; empty when they agree.
std::string RealDifference(const std::string& token);

}  // namespace coordentry::oracle
