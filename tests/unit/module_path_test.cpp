// A module's path kept in the room of a module's path: whole where it fits,
// else the part after its last separator, cut to the room.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/module_path.h"

namespace coordentry::platform {
namespace {

TEST(ModulePath, WholeWhereItFitsElseTheNameAfterTheLastSeparator) {
  const std::string separator(1, kPathSeparators[0]);
  // A folder path of `length` characters, its last one a separator.
  const auto folder = [&](std::size_t length) { return std::string(length - 1, 'd') + separator; };
  const std::string name = "coordentry";
  struct Case {
    const char* what;
    std::string path;
    std::string kept;
  };
  const Case cases[] = {
      {"a short path", folder(4) + name, folder(4) + name},
      {"260 characters, the most that fit", folder(250) + name, folder(250) + name},
      {"261 characters", folder(251) + name, name},
      {"one folder more past the room", folder(300) + folder(5) + name, name},
      {"4,096 characters", folder(4086) + name, name},
      {"a separator at the end", folder(300), ""},
      {"a name longer than the room", folder(5) + std::string(300, 'n'), std::string(260, 'n')},
      {"no separator, longer than the room", std::string(300, 'n'), std::string(260, 'n')},
  };
  for (const Case& c : cases) {
    char room[kPathCapacity];
    std::memset(room, 'x', sizeof room);
    KeepModulePath(room, sizeof room, c.path.c_str());
    EXPECT_EQ(std::string(room), c.kept) << c.what;
  }
}

}  // namespace
}  // namespace coordentry::platform
