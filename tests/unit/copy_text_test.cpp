// Portable. The bounded text copy into a buffer with a guard byte behind
// it: the program's buffers have padding behind them, so a zero written one
// past the end would reach no sanitizer there.
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/copy_text.h"

namespace coordentry {
namespace {

constexpr char kGuard = '#';
constexpr char kUnwritten = '~';

// The text copied, what the buffer then holds up to its zero, and whether
// the guard and the bytes after the zero stayed as they were.
TEST(CopyText, FitsUpToOneLessThanTheCapacityAndNeverWritesPastIt) {
  for (const std::size_t capacity : {1u, 2u, 8u}) {
    for (const std::size_t length :
         {std::size_t{0}, capacity - 1, capacity, capacity + 1, 3 * capacity}) {
      const std::string text(length, 'a');
      std::vector<char> buffer(capacity + 1, kUnwritten);
      buffer[capacity] = kGuard;
      const std::size_t kept = length < capacity ? length : capacity - 1;

      EXPECT_EQ(CopyText(buffer.data(), capacity, text.c_str()), kept)
          << length << " characters into " << capacity;
      EXPECT_EQ(std::string(buffer.data(), kept), text.substr(0, kept))
          << length << " characters into " << capacity;
      EXPECT_EQ(buffer[kept], '\0') << length << " characters into " << capacity;
      for (std::size_t i = kept + 1; i < capacity; ++i) {
        EXPECT_EQ(buffer[i], kUnwritten) << "byte " << i << " of " << capacity;
      }
      EXPECT_EQ(buffer[capacity], kGuard) << length << " characters into " << capacity;
    }
  }
}

}  // namespace
}  // namespace coordentry
