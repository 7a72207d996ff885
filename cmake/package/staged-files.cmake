# Run by cpack once it has put a package's files into its staging folder,
# before it packs them. Every folder 0755, every file 0755 where its owner
# may run it and 0644 otherwise, whatever the umask of whoever checked out,
# built or packs the tree.
# The source package (the one made of installed folders, the tree) also
# gets the time its files carry, which stands in for git's where it is
# unpacked (cmake/package/source-date.cmake).
set(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
if(DEFINED CPACK_INSTALLED_DIRECTORIES)
  file(WRITE ${stage}/cmake/package/commit-time "${CPACK_COORDENTRY_SOURCE_DATE_EPOCH}\n")
endif()
foreach(rule
    "-type;d;-exec;chmod;0755;{};+"
    "-type;f;-perm;-u+x;-exec;chmod;0755;{};+"
    "-type;f;!;-perm;-u+x;-exec;chmod;0644;{};+")
  execute_process(COMMAND find ${stage} ${rule} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not set the permissions under ${stage}")
  endif()
endforeach()
