# The compile flags of every build, in one place: warnings are errors; the
# sanitizer and fuzz builds instrument the whole program.
add_compile_options(-Wall -Wextra -Wpedantic -Werror)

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

# The checked variants of the C library's string and memory functions, as
# Debian builds its packages; glibc has them only in optimized code, and the
# sanitizers check the same calls their own way.
if(NOT WIN32 AND NOT COORDENTRY_SANITIZE AND NOT COORDENTRY_FUZZ)
  add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
endif()
