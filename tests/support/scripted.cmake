# The scripted operating system that the unit tests and the fuzz targets run
# on, included by both; the program knows nothing of it.
include_guard(GLOBAL)
add_library(coordentry_scripted STATIC ${CMAKE_CURRENT_LIST_DIR}/scripted.cpp)
target_include_directories(coordentry_scripted PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(coordentry_scripted PUBLIC coordentry_core)
