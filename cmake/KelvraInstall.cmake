# What `cmake --install` lays out. Without a component it is the portable folder: everything in
# one place, as build/suite has it. The component "package" is the system layout of the Debian
# package (programs in lib/kelvra-tester, read-only data in share/kelvra-tester); it is left out
# of a plain install and only CPack asks for it.
set(KELVRA_PACKAGE_COMPONENT package)
set(KELVRA_PACKAGE_PROGRAM_DIR lib/kelvra-tester)
set(KELVRA_PACKAGE_DATA_DIR share/kelvra-tester)

# A program: beside the others in the portable folder, in the package's program folder.
function(kelvra_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION .)
  install(TARGETS ${target} RUNTIME DESTINATION ${KELVRA_PACKAGE_PROGRAM_DIR}
    COMPONENT ${KELVRA_PACKAGE_COMPONENT} EXCLUDE_FROM_ALL)
endfunction()

# Read-only data the programs find with layout::findDataFile (Languages/, Manual/, ...):
#   kelvra_install_data(FILES|DIRECTORY <paths...> DESTINATION <folder relative to the suite>)
# The same relative place in the portable folder and in the package's data folder.
function(kelvra_install_data kind)
  cmake_parse_arguments(ARG "" "DESTINATION" "" ${ARGN})
  set(destination ${ARG_DESTINATION})
  if(NOT destination)
    set(destination .)
  endif()
  install(${kind} ${ARG_UNPARSED_ARGUMENTS} DESTINATION ${destination})
  install(${kind} ${ARG_UNPARSED_ARGUMENTS} DESTINATION ${KELVRA_PACKAGE_DATA_DIR}/${destination}
    COMPONENT ${KELVRA_PACKAGE_COMPONENT} EXCLUDE_FROM_ALL)
endfunction()

# Files only the package has (desktop entries, icons, the demo sources its set-up script uses).
function(kelvra_install_package_files kind)
  cmake_parse_arguments(ARG "" "DESTINATION" "" ${ARGN})
  install(${kind} ${ARG_UNPARSED_ARGUMENTS} DESTINATION ${ARG_DESTINATION}
    COMPONENT ${KELVRA_PACKAGE_COMPONENT} EXCLUDE_FROM_ALL)
endfunction()
