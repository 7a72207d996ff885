# Run by cpack once it has made its packages, before SHA256SUMS: a Debian
# package is an ar archive whose headers give each member's mode as cpack's
# scratch file had it, that is by the umask of whoever packs. Each member is
# given 0644, as dpkg-deb gives it.
# An ar archive: "!<arch>\n", then per member a 60-byte text header (name 16,
# time 12, owner 6, group 6, mode 8 at 40, size 10 at 48, "`\n") and its
# bytes, padded to an even length.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE ${package} end)
  set(mode ${package}.mode)
  file(WRITE ${mode} "100644  ")
  set(header 8)
  while(header LESS end)
    math(EXPR sizeAt "${header} + 48")
    math(EXPR modeAt "${header} + 40")
    file(READ ${package} size OFFSET ${sizeAt} LIMIT 10)
    string(STRIP "${size}" size)
    if(NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${header}")
    endif()
    execute_process(COMMAND dd of=${package} bs=1 seek=${modeAt} conv=notrunc status=none
      INPUT_FILE ${mode} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${package}: could not set the mode of a member")
    endif()
    math(EXPR header "${header} + 60 + ${size} + ${size} % 2")
  endwhile()
  file(REMOVE ${mode})
endforeach()
