# Makes the installer from a staged program folder (cmake -P):
#   STAGE          the staged <prefix>/lib/ondo
#   WORK           a scratch folder (emptied)
#   OUTPUT         the installer to write
#   APPEND_TOOL    ondo-append-payload
#   REGISTER_TOOL  ondo-register-install (writes the file list)
# Entries: the completeness marker first, the graphics module of the
# standard edition, the installer's texts, and "install.zip" with every other
# staged file and the file list.
foreach(var STAGE WORK OUTPUT APPEND_TOOL REGISTER_TOOL)
  if(NOT ${var})
    message(FATAL_ERROR "OndoInstaller.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND "${REGISTER_TOOL}" --file-list "${STAGE}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Could not write the file list of ${STAGE}")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/filetracker.txt" "ENDOFLASTFILEINEXE_VALIDATEME\r\n")

set(entries ondographics.rcc installtext.ini)
file(GLOB_RECURSE staged RELATIVE "${STAGE}" LIST_DIRECTORIES false "${STAGE}/*")
list(REMOVE_ITEM staged ondo ${entries})
list(SORT staged)
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${WORK}/install.zip" --format=zip -- ${staged}
  WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Could not pack ${WORK}/install.zip")
endif()

set(arguments "%%filetracker%%.txt=${WORK}/filetracker.txt")
foreach(entry ${entries})
  list(APPEND arguments "${entry}=${STAGE}/${entry}")
endforeach()
list(APPEND arguments "install.zip=${WORK}/install.zip")
execute_process(COMMAND "${APPEND_TOOL}" "${STAGE}/ondo" "${OUTPUT}" ${arguments} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Could not write ${OUTPUT}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "Installer: ${OUTPUT}")
