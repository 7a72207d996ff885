# GNU MPFR (Debian: libmpfr-dev), which the reference oracle and the fuzz
# targets compare the program's reals with: where it is installed, the
# library coordentry_mpfr_model, the program's reals modelled with it
# (tests/oracle).
include_guard(GLOBAL)

find_path(MPFR_INCLUDE_DIR mpfr.h)
find_library(MPFR_LIBRARY mpfr)
find_library(GMP_LIBRARY gmp)
if(NOT MPFR_INCLUDE_DIR OR NOT MPFR_LIBRARY OR NOT GMP_LIBRARY)
  return()
endif()

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH sourceDir)
set(oracleDir ${sourceDir}/tests/oracle)
add_library(coordentry_mpfr_model STATIC
  ${oracleDir}/mpfr_model.cpp
  ${oracleDir}/real_comparison.cpp)
target_include_directories(coordentry_mpfr_model PUBLIC
  ${oracleDir} ${sourceDir}/tests ${MPFR_INCLUDE_DIR})
target_link_libraries(coordentry_mpfr_model PUBLIC coordentry_core ${MPFR_LIBRARY} ${GMP_LIBRARY})
