# Run by the test ReadmeListsEveryLinuxPort (cmake -P): README.md names each
# Linux port that a processor folder's manifest declares in each of its lists
# of the ports. TARGETS: the manifests' targets, comma-separated; README: the
# file. A port's preset is its target's name after "linux-".
file(READ "${README}" text)
set(failures "")

# The text from the first `start` on to the `end` after it.
function(readme_span start end result)
  string(FIND "${text}" "${start}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md no longer says '${start}'")
  endif()
  string(SUBSTRING "${text}" ${at} -1 rest)
  string(FIND "${rest}" "${end}" length)
  if(length EQUAL -1)
    message(FATAL_ERROR "README.md has no '${end}' after '${start}'")
  endif()
  string(SUBSTRING "${rest}" 0 ${length} span)
  set(${result} "${span}" PARENT_SCOPE)
endfunction()

readme_span("the processor-fault test on the 32-bit x86 Linux build" "with their packages" tested)
readme_span("makes a package, for" "and `win32`." packaged)
readme_span("them on every Linux build:" "and on the" suites)
string(REPLACE "\n" " " suites "${suites}")
string(REPLACE "," " " suites "${suites}")

# Adds to `failures` that `text` does not name `name`, the port's `what`.
function(expect_named text name what)
  string(FIND "${text}" "${name}" at)
  if(at EQUAL -1)
    set(failures "${failures}  ${preset}: ${what}\n" PARENT_SCOPE)
  endif()
endfunction()

string(REPLACE "," ";" targets "${TARGETS}")
foreach(target IN LISTS targets)
  if(NOT target MATCHES "^linux-(.+)$")
    continue()  # the build machine's own
  endif()
  set(preset ${CMAKE_MATCH_1})
  expect_named("${text}" "\n| `${preset}` | `build-${preset}/` |" "no row in the table of presets")
  expect_named("${tested}" "`${preset}`" "not among the ports the test command runs")
  expect_named("${packaged}" "`${preset}`" "not among the presets that make a package")
  expect_named("${suites}" " ${preset} " "not among the builds whose suites hold the bits")
endforeach()
if(failures)
  message(FATAL_ERROR "README.md leaves out ports of the processor manifests:\n${failures}")
endif()
