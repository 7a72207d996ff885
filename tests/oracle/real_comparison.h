// ParseReal and the narrowing to double, bit for bit against the MPFR model.
//
// The comparison runs in the default floating-point environment, where
// overflow is masked: a product beyond the extended range then gives infinity
// and sets the overflow flag in the x87 status word, where the program's
// environment would trap at the same instruction. So the flag, read right
// after the call, stands for the trap. The infinity alone would not do: a
// total exponent of 5120 or more gives infinity too, and must not count as an
// overflow.
#pragma once

#include <string>

namespace coordentry::oracle {

// What differs between ParseReal (and the dialogue's store of its result) and
// the model for one token of 1 to 64 token bytes; empty when they agree.
std::string RealDifference(const std::string& token);

}  // namespace coordentry::oracle
