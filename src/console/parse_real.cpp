// Portable: ParseReal in the program's own arithmetic.
#include "console/number_parsing.h"
#include "console/real_conversion.h"

namespace coordentry {

Extended ParseReal(const unsigned char* token, std::size_t length, std::size_t readable,
                   bool& wellFormed) {
  return real_conversion::ConvertReal<ExtendedArithmetic>(token, length, readable, wellFormed);
}

}  // namespace coordentry
