# The one time that the shipped files carry (the manual page's date, the
# files' times in the packages, the link time in coordentry.exe) is
# SOURCE_DATE_EPOCH, taken at configure time: from the environment when set,
# else the time of the last commit. Two builds of one commit then give the
# same bytes. Outside a git checkout, with no SOURCE_DATE_EPOCH, each build
# stamps its own time.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(COORDENTRY_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE COORDENTRY_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET RESULT_VARIABLE no_commit)
  if(no_commit OR NOT COORDENTRY_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    set(COORDENTRY_SOURCE_DATE_EPOCH "")
  endif()
endif()

if(NOT COORDENTRY_SOURCE_DATE_EPOCH STREQUAL "")
  # string(TIMESTAMP) reads it from the environment.
  set(ENV{SOURCE_DATE_EPOCH} ${COORDENTRY_SOURCE_DATE_EPOCH})
  # The MinGW linker stamps the executable with it; make runs the link
  # with the environment of whoever started the build.
  if(WIN32)
    set_property(TARGET coordentry PROPERTY CXX_LINKER_LAUNCHER
      ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${COORDENTRY_SOURCE_DATE_EPOCH})
  endif()
  # cpack stamps the packages' files with it (cmake/package/cpack-time.cmake).
  set(CPACK_COORDENTRY_SOURCE_DATE_EPOCH ${COORDENTRY_SOURCE_DATE_EPOCH})
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-time.cmake)
endif()
string(TIMESTAMP COORDENTRY_DATE "%Y-%m-%d" UTC)
