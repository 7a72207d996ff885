// Windows: modules, which module holds an address, where it was loaded, and
// the executable's own path; the path separators.
#include "platform/native.h"
#include "platform/windows/windows_api.h"

namespace coordentry::platform {

const char kPathSeparators[] = "\\";
const char kModuleNameSeparators[] = "\\:";
namespace {

bool ModulePath(HMODULE module, char* path, std::size_t capacity) {
  DWORD length = GetModuleFileNameA(module, path, static_cast<DWORD>(capacity));
  if (length == 0) return false;
  path[capacity - 1] = '\0';  // older systems leave a cut path unterminated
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
