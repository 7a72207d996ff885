// Portable: a module's path as the table of operations hands it (ModuleInfo,
// the executable's path), from a path of any length: the whole path where it
// fits, else the module's name alone, the part after its last separator.
// Either way the report's module name, which it takes after the last
// separator, is the module's name; no memory is obtained. The separators are
// the system's (platform.h).
#pragma once

#include <cstddef>
#include <cstring>

#include "base/copy_text.h"
#include "platform/platform.h"

namespace coordentry::platform {

// Puts `path` into `room` of `capacity` bytes (at least 1); a name longer
// than the room is cut to fit.
inline void KeepModulePath(char* room, std::size_t capacity, const char* path) {
  const char* kept = path;
  if (std::strlen(path) >= capacity) {
    for (const char* p = path; *p != '\0'; ++p) {
      if (std::strchr(kPathSeparators, *p) != nullptr) kept = p + 1;
    }
  }
  CopyText(room, capacity, kept);
}

}  // namespace coordentry::platform
