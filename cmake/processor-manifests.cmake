# The manifests of a kernel's processor folders: each folder's processor.cmake
# holds one coordentry_target() for each target the folder serves, and
# nothing outside the folder repeats what they say. The build compiles the
# folder whose manifest names its CMAKE_SYSTEM_PROCESSOR; the tests read every
# manifest into their table of targets (tests/support/target_expectations.*),
# by which the host's suites judge each port's program.
#
# coordentry_target(NAME
#   PROCESSORS value...      the CMAKE_SYSTEM_PROCESSOR values of its builds
#   TRAP_SIGNAL SIGNAL       the signal of the compiler's trap instruction
#   [UNTRAPPED fault...]     the faults of tests/faults/provoke_fault.cpp that
#                            the processor does not trap
#   [X87]                    the x87 computes its reals
#   [READ_SYSTEM_CALL n]     the number by which /proc shows a read (SYS_read
#                            of the build machine unless given)
#   [STACK_LIMIT_NOTE text]  why a stack limit reaches its emulator rather
#                            than the program, where it does
#   [ADDRESS_SPACE_NOTE text] the same for an address space limit
#   [EMULATOR_DIVIDE_SIGNAL SIGNAL] the signal by which its emulator, unlike
#                            the kernel (SIGFPE), delivers an integer division
#                            by zero)
# NAME is the target's name in COORDENTRY_TARGET: linux-<preset>, or linux for
# the build machine's own.
#
# coordentry_processor_tests(file...): the folder's own unit tests of its
# context (paths under tests/), built into the unit tests of a build that
# compiles the folder.

# Qemu's own code runs on the program's stack.
set(COORDENTRY_QEMU_STACK_NOTE "a small stack limit ends qemu's own code before the program's")

# The fields of an entry, in the order of the generated rows.
set(COORDENTRY_TARGET_FIELDS PROCESSORS TRAP_SIGNAL UNTRAPPED X87 READ_SYSTEM_CALL
  STACK_LIMIT_NOTE ADDRESS_SPACE_NOTE EMULATOR_DIVIDE_SIGNAL FOLDER)

function(coordentry_target name)
  cmake_parse_arguments(PARSE_ARGV 1 entry "X87"
    "TRAP_SIGNAL;READ_SYSTEM_CALL;STACK_LIMIT_NOTE;ADDRESS_SPACE_NOTE;EMULATOR_DIVIDE_SIGNAL" "PROCESSORS;UNTRAPPED")
  set(where "${CMAKE_CURRENT_LIST_FILE}")
  if(entry_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${where}: the target ${name} takes no '${entry_UNPARSED_ARGUMENTS}'")
  endif()
  if(NOT entry_PROCESSORS OR NOT entry_TRAP_SIGNAL)
    message(FATAL_ERROR "${where}: the target ${name} needs PROCESSORS and TRAP_SIGNAL")
  endif()
  get_property(targets GLOBAL PROPERTY COORDENTRY_TARGETS)
  if(name IN_LIST targets)
    get_property(other GLOBAL PROPERTY COORDENTRY_TARGET_${name}_MANIFEST)
    message(FATAL_ERROR "${where}: the target ${name} is claimed by ${other} too")
  endif()
  foreach(processor IN LISTS entry_PROCESSORS)
    get_property(claimant GLOBAL PROPERTY COORDENTRY_PROCESSOR_${processor})
    if(claimant)
      message(FATAL_ERROR "${where}: the processor ${processor} of ${name} is claimed by "
        "${claimant} too")
    endif()
    set_property(GLOBAL PROPERTY COORDENTRY_PROCESSOR_${processor} ${name})
  endforeach()
  if(NOT DEFINED entry_READ_SYSTEM_CALL)
    set(entry_READ_SYSTEM_CALL SYS_read)
  endif()
  if(NOT DEFINED entry_EMULATOR_DIVIDE_SIGNAL)
    set(entry_EMULATOR_DIVIDE_SIGNAL SIGFPE)
  endif()
  get_filename_component(entry_FOLDER "${where}" DIRECTORY)
  set_property(GLOBAL APPEND PROPERTY COORDENTRY_TARGETS ${name})
  set_property(GLOBAL PROPERTY COORDENTRY_TARGET_${name}_MANIFEST "${where}")
  foreach(field IN LISTS COORDENTRY_TARGET_FIELDS)
    set_property(GLOBAL PROPERTY COORDENTRY_TARGET_${name}_${field} "${entry_${field}}")
  endforeach()
endfunction()

function(coordentry_processor_tests)
  get_filename_component(folder "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
  set_property(GLOBAL PROPERTY COORDENTRY_FOLDER_TESTS_${folder} ${ARGN})
endfunction()

# Reads the manifests of kernelFolder's processor folders, once.
function(coordentry_read_manifests kernelFolder)
  get_property(read GLOBAL PROPERTY COORDENTRY_MANIFESTS_READ)
  if(kernelFolder IN_LIST read)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY COORDENTRY_MANIFESTS_READ ${kernelFolder})
  file(GLOB manifests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${kernelFolder}/*/processor.cmake)
  foreach(manifest IN LISTS manifests)
    include(${manifest})
  endforeach()
endfunction()

# The folder whose manifest names the build's processor, into `result`.
function(coordentry_find_processor_folder kernelFolder result)
  coordentry_read_manifests(${kernelFolder})
  get_property(target GLOBAL PROPERTY COORDENTRY_PROCESSOR_${CMAKE_SYSTEM_PROCESSOR})
  if(NOT target)
    message(FATAL_ERROR "No processor folder's manifest names the processor "
      "'${CMAKE_SYSTEM_PROCESSOR}': name it in the entry of the folder that serves it, or write "
      "${kernelFolder}/<processor>/ with its processor.cmake (see src/README.md, Porting)")
  endif()
  get_property(folder GLOBAL PROPERTY COORDENTRY_TARGET_${target}_FOLDER)
  set(${result} ${folder} PARENT_SCOPE)
endfunction()
