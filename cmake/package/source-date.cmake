# The one time that the shipped files carry (the manual page's date, the
# files' times in the packages, the link time in coordentry.exe) is
# SOURCE_DATE_EPOCH, taken at configure time, from the first of:
#   the environment's SOURCE_DATE_EPOCH;
#   the time of the last commit, where the sources are a git checkout of
#   their own (not a folder inside another checkout);
#   the file commit-time beside this one, which the source package carries
#   in place of git (cmake/package/staged-files.cmake writes it);
#   the time of the changelog's top entry.
# Two builds of one commit, or of its source package, then give the same
# bytes. Configuring says which it used.
set(COORDENTRY_COMMIT_TIME_FILE ${CMAKE_CURRENT_LIST_DIR}/commit-time)
set(COORDENTRY_SOURCE_DATE_EPOCH "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(COORDENTRY_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
  set(from "the environment's SOURCE_DATE_EPOCH")
endif()
if(COORDENTRY_SOURCE_DATE_EPOCH STREQUAL "")
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE no_git)
  if(NOT no_git)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" source)
  endif()
  if(NOT no_git AND top STREQUAL source)
    execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE COORDENTRY_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET)
    set(from "the last commit")
  endif()
endif()
if(COORDENTRY_SOURCE_DATE_EPOCH STREQUAL "" AND EXISTS ${COORDENTRY_COMMIT_TIME_FILE})
  file(STRINGS ${COORDENTRY_COMMIT_TIME_FILE} COORDENTRY_SOURCE_DATE_EPOCH LIMIT_COUNT 1)
  set(from "cmake/package/commit-time, the time of the commit the sources were packed from")
endif()
if(COORDENTRY_SOURCE_DATE_EPOCH STREQUAL "")
  execute_process(
    COMMAND dpkg-parsechangelog -l ${CMAKE_CURRENT_LIST_DIR}/changelog -S Timestamp
    OUTPUT_VARIABLE COORDENTRY_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  set(from "the top entry of cmake/package/changelog")
endif()
if(NOT COORDENTRY_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No time for the shipped files: '${COORDENTRY_SOURCE_DATE_EPOCH}' from "
    "${from} is no count of seconds (set SOURCE_DATE_EPOCH, or install dpkg-dev for "
    "dpkg-parsechangelog)")
endif()

# string(TIMESTAMP) reads it from the environment.
set(ENV{SOURCE_DATE_EPOCH} ${COORDENTRY_SOURCE_DATE_EPOCH})
string(TIMESTAMP COORDENTRY_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP shown "%Y-%m-%d %H:%M:%S UTC" UTC)
message(STATUS "The shipped files' time: ${COORDENTRY_SOURCE_DATE_EPOCH} (${shown}), from ${from}")

# The MinGW linker stamps the executable with it; make runs the link with the
# environment of whoever started the build.
if(WIN32)
  set_property(TARGET coordentry PROPERTY CXX_LINKER_LAUNCHER
    ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${COORDENTRY_SOURCE_DATE_EPOCH})
endif()
# cpack stamps the packages' files with it (cmake/package/cpack-time.cmake),
# and writes it into the source package (cmake/package/staged-files.cmake).
set(CPACK_COORDENTRY_SOURCE_DATE_EPOCH ${COORDENTRY_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-time.cmake)
