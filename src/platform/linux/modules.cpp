// Linux: modules, which loaded module holds an address, where it was loaded,
// and the executable's own path (the dynamic loader's list of modules, /proc
// and the auxiliary vector); the path separators.
#include <cstring>
#include <link.h>
#include <sys/auxv.h>
#include <unistd.h>

#include "platform/module_path.h"
#include "platform/native.h"

namespace coordentry::platform {

const char kPathSeparators[] = "/";
const char kModuleNameSeparators[] = "/";
namespace {

struct ModuleSearch {
  std::uintptr_t address;
  bool found;
  std::uintptr_t base;
  const char* name;
};

// Where the module's first loaded page lies: its allocation base. For a
// position-independent module that is its load address; an executable built
// at a fixed address starts at its lowest segment's page.
std::uintptr_t LoadBase(const dl_phdr_info& info) {
  std::uintptr_t lowest = ~std::uintptr_t{0};
  for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info.dlpi_phdr[i];
    if (segment.p_type == PT_LOAD && segment.p_vaddr < lowest) lowest = segment.p_vaddr;
  }
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  return info.dlpi_addr + (lowest & ~(page - 1));
}

int MatchModule(dl_phdr_info* info, std::size_t, void* data) {
  auto* search = static_cast<ModuleSearch*>(data);
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    if (search->address >= start && search->address - start < segment.p_memsz) {
      search->found = true;
      search->base = LoadBase(*info);
      search->name = info->dlpi_name;
      return 1;
    }
  }
  return 0;
}

// The mark /proc adds after the path of an executable deleted or replaced.
constexpr char kGone[] = " (deleted)";
constexpr std::size_t kGoneLength = sizeof kGone - 1;

// Room for the longest path the kernel shows in /proc, with the mark: a
// page. Not on the stack: a fault may be reported with little of it left.
char gShown[4096];

}  // namespace

// The executable's path as /proc shows it, without that mark; where /proc
// is missing, or the path does not fit its room, the path the program was
// started by, which the kernel hands every process. The mark is taken off
// before the name is taken, so that no part of it stays behind.
bool native::ExecutablePath(char* path, std::size_t capacity) {
  const ssize_t length = readlink("/proc/self/exe", gShown, sizeof gShown);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof gShown) {
    auto end = static_cast<std::size_t>(length);
    gShown[end] = '\0';
    if (end > kGoneLength && std::strcmp(gShown + end - kGoneLength, kGone) == 0) {
      gShown[end - kGoneLength] = '\0';
    }
    KeepModulePath(path, capacity, gShown);
    return true;
  }
  // The auxiliary vector hands the pointer as an integer.
  const char* started =
      reinterpret_cast<const char*>(getauxval(AT_EXECFN));  // NOLINT(performance-no-int-to-ptr)
  if (started == nullptr) return false;
  KeepModulePath(path, capacity, started);
  return true;
}

bool native::FindModule(std::uintptr_t address, ModuleInfo* module) {
  ModuleSearch search{address, false, 0, nullptr};
  dl_iterate_phdr(MatchModule, &search);
  if (!search.found) return false;
  module->base = search.base;
  // The executable itself is listed without a name.
  if (search.name == nullptr || search.name[0] == '\0') {
    return ExecutablePath(module->path, sizeof module->path);
  }
  KeepModulePath(module->path, sizeof module->path, search.name);
  return true;
}

}  // namespace coordentry::platform
