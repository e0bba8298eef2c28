# Installation layout: program files in <prefix>/lib/ondo, a link
# <prefix>/bin/ondo, the installation's registry roots in <prefix>/etc/ondo.
install(TARGETS ondo RUNTIME DESTINATION lib/ondo)
install(CODE [[
  set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  file(MAKE_DIRECTORY "${prefix}/bin" "${prefix}/etc/ondo")
  file(CREATE_LINK "../lib/ondo/ondo" "${prefix}/bin/ondo" SYMBOLIC)
]])

# Data files the program reads from its own folder: copied next to the built
# program (so the build folder runs like an installation) and installed.
set(ONDO_PROGRAM_DATA_FILES
  "${CMAKE_SOURCE_DIR}/core/data/charsetmap.txt"
  # the translation table and its language list
  "${CMAKE_SOURCE_DIR}/core/data/translations.sil"
  "${CMAKE_SOURCE_DIR}/core/data/languages.ini")
foreach(data_file ${ONDO_PROGRAM_DATA_FILES})
  get_filename_component(data_name "${data_file}" NAME)
  configure_file("${data_file}" "${CMAKE_BINARY_DIR}/lib/ondo/${data_name}" COPYONLY)
endforeach()
install(FILES ${ONDO_PROGRAM_DATA_FILES} DESTINATION lib/ondo)

# The saved-search file type for the desktop: its MIME type and the
# program's desktop entry, which opens such files with the installed link.
install(FILES "${CMAKE_SOURCE_DIR}/store/data/ondo-saved-search.xml" DESTINATION share/mime/packages)
install(CODE "set(ondo_desktop_entry \"${CMAKE_SOURCE_DIR}/store/data/ondo.desktop\")")
install(CODE [[
  set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  file(READ "${ondo_desktop_entry}" entry)
  string(REPLACE "@ONDO_PROGRAM@" "${CMAKE_INSTALL_PREFIX}/bin/ondo" entry "${entry}")
  file(MAKE_DIRECTORY "${prefix}/share/applications")
  file(WRITE "${prefix}/share/applications/ondo.desktop" "${entry}")
  message(STATUS "Installing: ${prefix}/share/applications/ondo.desktop")
]])
