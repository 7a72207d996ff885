# Installing and packaging: coordentry into bin/ and the README into the
# documentation folder; on Linux also what a Debian package holds beside them
# (copyright, changelog, manual page); a Debian package on Linux, a zip on
# Windows.
include(GNUInstallDirs)

set(package_dir ${CMAKE_CURRENT_LIST_DIR}/package)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS coordentry RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The README's first paragraph says what the program does: it is the long
# description of the package and of the manual page.
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
string(REGEX MATCH "\n\n[^\n]+(\n[^\n]+)*" COORDENTRY_ABOUT "${readme}")
string(STRIP "${COORDENTRY_ABOUT}" COORDENTRY_ABOUT)

# Debian keeps changelogs and manual pages compressed, with no timestamp.
function(install_compressed source destination)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${name}.gz
    COMMAND gzip -9n -c ${source} > ${name}.gz
    DEPENDS ${source})
  add_custom_target(compressed_${name} ALL DEPENDS ${name}.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz DESTINATION ${destination})
endfunction()

if(NOT WIN32)
  if(COORDENTRY_DEB_ARCHITECTURE)
    # A cross build's program is linked statically on purpose (see
    # cmake/linux-cross.cmake): lintian is told so.
    install(FILES ${package_dir}/lintian-overrides-static
      DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME coordentry)
  endif()
  install(FILES ${package_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install_compressed(${package_dir}/changelog ${CMAKE_INSTALL_DOCDIR})
  configure_file(${package_dir}/coordentry.1.in coordentry.1 @ONLY)
  install_compressed(${CMAKE_CURRENT_BINARY_DIR}/coordentry.1 ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_CONTACT
  "coordentry maintainers <maintainers@users.noreply.c-seed-8c6f6882.example>")
set(CPACK_PACKAGE_DESCRIPTION "${COORDENTRY_ABOUT}")
set(CPACK_STRIP_FILES ON)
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
include(CPack)
