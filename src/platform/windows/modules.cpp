// Windows: modules, which module holds an address, where it was loaded, and
// the executable's own path; the path separators.
#include "platform/module_path.h"
#include "platform/native.h"
#include "platform/windows/windows_api.h"

namespace coordentry::platform {

const char kPathSeparators[] = "\\";
const char kModuleNameSeparators[] = "\\:";
namespace {

// Room for the longest path Windows has (32,767 characters and the zero),
// for a path too long for the caller's. Not on the stack: a fault may be
// reported with little of it left.
char gLongPath[32768];

bool ModulePath(HMODULE module, char* path, std::size_t capacity) {
  const DWORD length = GetModuleFileNameA(module, path, static_cast<DWORD>(capacity));
  if (length == 0) return false;
  // A path that fills the room has been cut (older systems leave it
  // unterminated): it is read again whole, and its name kept.
  if (length < capacity) return true;
  const DWORD whole = GetModuleFileNameA(module, gLongPath, sizeof gLongPath);
  if (whole == 0 || whole >= sizeof gLongPath) {
    path[0] = '\0';
    return false;
  }
  KeepModulePath(path, capacity, gLongPath);
  return true;
}

}  // namespace

bool native::FindModule(std::uintptr_t address, ModuleInfo* module) {
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(reinterpret_cast<LPCVOID>(address), &region, sizeof region) == 0) {
    return false;
  }
  if (region.State != MEM_COMMIT) return false;
  if (!ModulePath(static_cast<HMODULE>(region.AllocationBase), module->path, sizeof module->path)) {
    return false;
  }
  module->base = reinterpret_cast<std::uintptr_t>(region.AllocationBase);
  return true;
}

bool native::ExecutablePath(char* path, std::size_t capacity) {
  return ModulePath(nullptr, path, capacity);
}

}  // namespace coordentry::platform
