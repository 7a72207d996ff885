# Installing and packaging: coordentry into bin/, the README and the
# copyright into the documentation folder; on Linux also the changelog and
# the manual page; a Debian package on Linux, a zip on Windows, a source
# package on both, and SHA256SUMS beside them.
include(GNUInstallDirs)
# Every install rule is of one component, the one cpack installs: its
# install then writes install_manifest_coordentry.txt, and the
# install_manifest.txt of a `cmake --install` stays that install's own.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME coordentry)
set(CPACK_INSTALL_CMAKE_PROJECTS ${CMAKE_BINARY_DIR} ${PROJECT_NAME} coordentry /)

set(package_dir ${CMAKE_CURRENT_LIST_DIR}/package)
include(${package_dir}/source-date.cmake)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(NOT WIN32)
  # The compilers' names and versions in .comment are of no use to the program.
  add_custom_command(TARGET coordentry POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:coordentry>)
endif()
install(TARGETS coordentry RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md ${package_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The README's first paragraph says what the program does: it is the long
# description of the package and of the manual page.
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
string(REGEX MATCH "\n\n[^\n]+(\n[^\n]+)*" COORDENTRY_ABOUT "${readme}")
string(STRIP "${COORDENTRY_ABOUT}" COORDENTRY_ABOUT)

# The copyright file names the holder of the rights and whom to write to.
file(STRINGS ${package_dir}/copyright COORDENTRY_COPYRIGHT REGEX "^Copyright: ")
string(REGEX REPLACE "^Copyright: " "Copyright " COORDENTRY_COPYRIGHT "${COORDENTRY_COPYRIGHT}")
file(STRINGS ${package_dir}/copyright contact REGEX "^Upstream-Contact: ")
string(REGEX REPLACE "^Upstream-Contact: " "" CPACK_PACKAGE_CONTACT "${contact}")

# Debian keeps changelogs and manual pages compressed, with no timestamp.
function(install_compressed source destination)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${name}.gz
    COMMAND gzip -9n -c ${source} > ${name}.gz
    DEPENDS ${source})
  add_custom_target(compressed_${name} ALL DEPENDS ${name}.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz DESTINATION ${destination})
endfunction()

if(WIN32)
  # The version resource of coordentry.exe: its version, name and copyright.
  enable_language(RC)
  string(REPLACE "." "," COORDENTRY_VERSION_COMMAS "${PROJECT_VERSION}")
  configure_file(${package_dir}/coordentry.rc.in coordentry.rc @ONLY)
  target_sources(coordentry PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/coordentry.rc)
else()
  if(COORDENTRY_DEB_ARCHITECTURE)
    # A cross build's program is linked statically on purpose (see
    # cmake/linux-cross.cmake): lintian is told so.
    install(FILES ${package_dir}/lintian-overrides-static
      DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME coordentry)
  endif()
  install_compressed(${package_dir}/changelog ${CMAKE_INSTALL_DOCDIR})
  configure_file(${package_dir}/coordentry.1.in coordentry.1 @ONLY)
  install_compressed(${CMAKE_CURRENT_BINARY_DIR}/coordentry.1 ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_DESCRIPTION "${COORDENTRY_ABOUT}")
set(CPACK_STRIP_FILES ON)
# Packages go into the build folder, wherever cpack is started.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_POST_BUILD_SCRIPTS ${package_dir}/deb-member-modes.cmake ${package_dir}/checksums.cmake)
# The packages' folders and files bear the same permissions whoever packs
# them, the source package's included.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PRE_BUILD_SCRIPTS ${package_dir}/staged-files.cmake)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  if(COORDENTRY_DEB_ARCHITECTURE)
    # A cross build for another processor, linked statically: it depends on
    # no library, and dpkg's own architecture is not its.
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${COORDENTRY_DEB_ARCHITECTURE})
  else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
endif()

# The source package: the tree as checked out, without the build folders
# (build*/ and this one, wherever it is) or git's own files.
set(CPACK_SOURCE_GENERATOR TGZ)
string(REPLACE "." "\\." source_root "${PROJECT_SOURCE_DIR}")
string(REPLACE "." "\\." binary_root "${CMAKE_BINARY_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "^${source_root}/build[^/]*/" "^${binary_root}/" "/\\.git(/|$)")
# The values above reach cpack as they are written here, regular expressions
# and all.
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
