# The compile and link flags of every build, in one place: warnings are
# errors; the hardening of a Debian package on Linux; the sanitizer and fuzz
# builds instrument the whole program.
add_compile_options(-Wall -Wextra -Wpedantic -Werror)

# A fault's address is the return point of the call that raised it, so a
# call must never be turned into a jump.
add_compile_options(-fno-optimize-sibling-calls)

if(COORDENTRY_FUZZ)
  # The fuzz targets link the fuzzer's main; the rest is only traced.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(COORDENTRY_SANITIZE OR (COORDENTRY_FUZZ AND COORDENTRY_FUZZ_SANITIZERS))
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC warns falsely of uninitialized values in sanitized library code.
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # Hardened as Debian builds its packages (dpkg-buildflags): a canary in
  # every frame that holds an array or takes an address, and a large frame
  # probed page by page, so that it meets the guard page rather than jumping
  # it; on x86 also the marks of indirect branch targets and shadow stacks.
  add_compile_options(-fstack-protector-strong -fstack-clash-protection)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86|x86)$")
    add_compile_options(-fcf-protection)
  endif()
endif()

# The checked variants of the C library's string and memory functions, as
# Debian builds its packages; glibc has them only in optimized code, and the
# sanitizers check the same calls their own way.
if(NOT WIN32 AND NOT COORDENTRY_SANITIZE AND NOT COORDENTRY_FUZZ)
  add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
endif()

if(NOT WIN32)
  # A fault may be reported with the stack all but spent: the loader binds
  # every symbol at start-up, never on a call made while reporting.
  add_link_options(-Wl,-z,now -Wl,-z,relro)
  # The program needs next to nothing of the C++ runtime, while loading it as
  # a shared library (with libm and libgcc_s) doubled the start of a run,
  # 0.8 ms more than the least a process takes. The Windows toolchain links
  # it statically as well. The program alone: the suites link as they are.
  set(program "$<STREQUAL:$<TARGET_PROPERTY:NAME>,coordentry>")
  add_link_options("$<${program}:-static-libstdc++>" "$<${program}:-static-libgcc>")
endif()
