# The sanitizers' run-time options, written once: in the environment of the
# sanitize test preset (CMakePresets.json), where the sanitized suites get
# them. Sets COORDENTRY_ASAN_OPTIONS and COORDENTRY_UBSAN_OPTIONS from there
# for the builds that compile them in.
include_guard(GLOBAL)

set(presetsFile ${PROJECT_SOURCE_DIR}/CMakePresets.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${presetsFile})
file(READ ${presetsFile} presets)
string(JSON testPresets LENGTH "${presets}" testPresets)
math(EXPR lastPreset "${testPresets} - 1")
foreach(i RANGE ${lastPreset})
  string(JSON name GET "${presets}" testPresets ${i} name)
  if(name STREQUAL "sanitize")
    string(JSON COORDENTRY_ASAN_OPTIONS GET "${presets}" testPresets ${i} environment ASAN_OPTIONS)
    string(JSON COORDENTRY_UBSAN_OPTIONS GET "${presets}" testPresets ${i} environment
      UBSAN_OPTIONS)
  endif()
endforeach()
if(NOT COORDENTRY_ASAN_OPTIONS OR NOT COORDENTRY_UBSAN_OPTIONS)
  message(FATAL_ERROR "${presetsFile}: no sanitizer options in the sanitize test preset")
endif()
