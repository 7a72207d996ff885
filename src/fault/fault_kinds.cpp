#include "fault/fault_kinds.h"

#include <cstring>

namespace coordentry {

Exception::Exception(const char* message) {
  std::size_t length = std::strlen(message);
  if (length >= kMessageCapacity) length = kMessageCapacity - 1;
  std::memcpy(message_, message, length);
  message_[length] = '\0';
}

}  // namespace coordentry
