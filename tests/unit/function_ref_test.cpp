// Portable. A callable reference copied from another refers to what that one
// referred to then, not to the other reference: rebinding the source later
// leaves the copy where it was.
#include <gtest/gtest.h>

#include "base/function_ref.h"

namespace coordentry {
namespace {

TEST(FunctionRef, ACopyKeepsItsTargetWhenTheSourceIsRebound) {
  int first = 0;
  int second = 0;
  auto addToFirst = [&first](int amount) { first += amount; };
  auto addToSecond = [&second](int amount) { second += amount; };

  FunctionRef<void(int)> source = addToFirst;
  FunctionRef<void(int)> copied = source;
  source = addToSecond;

  copied(1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  source(100);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 100);
}

}  // namespace
}  // namespace coordentry
