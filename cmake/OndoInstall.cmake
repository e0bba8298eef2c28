# Installation layout: program files in <prefix>/lib/ondo, a link
# <prefix>/bin/ondo, the installation's registry roots in <prefix>/etc/ondo.
install(TARGETS ondo ondo-textextractor ondo-authproxy ondo-systray ondo-mapi ondo-notesdb RUNTIME DESTINATION lib/ondo)
install(TARGETS ondo-htmlexport RUNTIME DESTINATION lib/ondo/Stellent/Filters)

# The graphics module: a Qt resource file loaded by full path from the
# program folder, under the edition's two names.
foreach(graphics_name ondographics murragraphics)
  qt_add_binary_resources(${graphics_name}_rcc "${CMAKE_SOURCE_DIR}/core/data/graphics/graphics.qrc"
    DESTINATION "${CMAKE_BINARY_DIR}/lib/ondo/${graphics_name}.rcc")
  add_dependencies(ondo ${graphics_name}_rcc)
  install(FILES "${CMAKE_BINARY_DIR}/lib/ondo/${graphics_name}.rcc" DESTINATION lib/ondo)
endforeach()

# Registers an installation (install/registerinstall.h): the uninstall entry
# that the start-up checks and the product values in its machine registry
# (merged into an existing one), the bin link and the file list. The
# installer runs the same routine itself.
add_executable(ondo-register-install "${CMAKE_SOURCE_DIR}/install/tools/register_install.cpp")
target_link_libraries(ondo-register-install PRIVATE ondo_install ondo_core ondo_platform Qt6::Core)
set_target_properties(ondo-register-install PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
add_dependencies(ondo ondo-register-install)

# Build tool: makes the installer by appending the payload entries behind the
# program file (not installed).
add_executable(ondo-append-payload "${CMAKE_SOURCE_DIR}/install/tools/append_payload.cpp")
target_link_libraries(ondo-append-payload PRIVATE ondo_install)
set_target_properties(ondo-append-payload PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")

# Data files the program reads from its own folder: copied next to the built
# program (so the build folder runs like an installation) and installed.
set(ONDO_PROGRAM_DATA_FILES
  "${CMAKE_SOURCE_DIR}/core/data/charsetmap.txt"
  # the installer's form texts
  "${CMAKE_SOURCE_DIR}/install/data/installtext.ini"
  # the translation table and its language list
  "${CMAKE_SOURCE_DIR}/core/data/translations.sil"
  "${CMAKE_SOURCE_DIR}/core/data/languages.ini"
  # the document formats whose content can be indexed
  "${CMAKE_SOURCE_DIR}/scanning/data/whitelist.xml"
  # the preview page templates of the Email, Contact and Calendar tabs
  "${CMAKE_SOURCE_DIR}/store/data/email_pane.html"
  "${CMAKE_SOURCE_DIR}/store/data/contacts_pane.html"
  "${CMAKE_SOURCE_DIR}/store/data/calendar_pane.html"
  # the first three icons of the searches trees
  "${CMAKE_SOURCE_DIR}/search/data/defaultFolder.ico"
  "${CMAKE_SOURCE_DIR}/search/data/defaultSearch.ico"
  "${CMAKE_SOURCE_DIR}/search/data/serverFolder.ico"
  # the pages of the contextual query pop-up
  "${CMAKE_SOURCE_DIR}/panes/data/zeltemplate.html"
  "${CMAKE_SOURCE_DIR}/panes/data/zeloffline.html"
  "${CMAKE_SOURCE_DIR}/panes/data/zelhelp.html"
  "${CMAKE_SOURCE_DIR}/panes/data/zelunavailable.html"
  # the search tab strip's grey templates
  "${CMAKE_SOURCE_DIR}/mainwindow/data/tabs/ActiveTabLeft.bmp"
  "${CMAKE_SOURCE_DIR}/mainwindow/data/tabs/ActiveTabMiddle.bmp"
  "${CMAKE_SOURCE_DIR}/mainwindow/data/tabs/ActiveTabRight.bmp"
  "${CMAKE_SOURCE_DIR}/mainwindow/data/tabs/InactiveTabLeft.bmp"
  "${CMAKE_SOURCE_DIR}/mainwindow/data/tabs/InactiveTabMiddle.bmp"
  "${CMAKE_SOURCE_DIR}/mainwindow/data/tabs/InactiveTabRight.bmp"
  "${CMAKE_SOURCE_DIR}/mainwindow/data/tabs/InactiveTabLeft2.bmp"
  "${CMAKE_SOURCE_DIR}/mainwindow/data/tabs/InactiveTabMiddle2.bmp"
  "${CMAKE_SOURCE_DIR}/mainwindow/data/tabs/InactiveTabRight2.bmp"
  # the fields of the preview header per tab
  "${CMAKE_SOURCE_DIR}/panes/data/previewheader.ini"
  # the file preview's pages: media, files the program itself uses, no preview
  "${CMAKE_SOURCE_DIR}/panes/data/mediatemplate.html"
  "${CMAKE_SOURCE_DIR}/panes/data/mediaDontView.html"
  "${CMAKE_SOURCE_DIR}/panes/data/dontshow.html"
  "${CMAKE_SOURCE_DIR}/panes/data/noviewer.html"
  "${CMAKE_SOURCE_DIR}/panes/data/needfilter.html"
  # the Help menu's pages
  "${CMAKE_SOURCE_DIR}/mainwindow/data/pages/about.html"
  "${CMAKE_SOURCE_DIR}/mainwindow/data/pages/whatsnew.html"
  "${CMAKE_SOURCE_DIR}/mainwindow/data/pages/help.html"
  "${CMAKE_SOURCE_DIR}/mainwindow/data/pages/emailhelp.html"
  # the preview's own pages: a missing folder, an archive member, errors
  "${CMAKE_SOURCE_DIR}/mainwindow/data/preview/doesntexist.html"
  "${CMAKE_SOURCE_DIR}/mainwindow/data/preview/file_archived.html"
  "${CMAKE_SOURCE_DIR}/mainwindow/data/preview/preview_error_template.html"
  # the Notes layer's password add-in
  "${CMAKE_SOURCE_DIR}/platform/notes/data/lnpass")
foreach(data_file ${ONDO_PROGRAM_DATA_FILES})
  get_filename_component(data_name "${data_file}" NAME)
  configure_file("${data_file}" "${CMAKE_BINARY_DIR}/lib/ondo/${data_name}" COPYONLY)
endforeach()
install(FILES ${ONDO_PROGRAM_DATA_FILES} DESTINATION lib/ondo)

# The document viewer ships with the program: its filter folder with the
# pack's version (the install entry tool writes "FilterPath" for it).
configure_file("${CMAKE_SOURCE_DIR}/panes/data/filterpack.ini" "${CMAKE_BINARY_DIR}/lib/ondo/Stellent/Filters/filterpack.ini" COPYONLY)
install(FILES "${CMAKE_SOURCE_DIR}/panes/data/filterpack.ini" DESTINATION lib/ondo/Stellent/Filters)

# The search server's static files: the "server" folder of the program.
file(GLOB ONDO_SERVER_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/search/data/server/*")
foreach(server_file ${ONDO_SERVER_FILES})
  get_filename_component(server_name "${server_file}" NAME)
  configure_file("${server_file}" "${CMAKE_BINARY_DIR}/lib/ondo/server/${server_name}" COPYONLY)
endforeach()
install(FILES ${ONDO_SERVER_FILES} DESTINATION lib/ondo/server)

# The program loads the index library at run time: build it with the program.
if(TARGET ondolib)
  add_dependencies(ondo ondolib)
endif()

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

# The factory searches: written into the program folder at build time by the
# saved-search writer, and installed with the program.
add_executable(ondo-factorysearches "${CMAKE_SOURCE_DIR}/search/tools/factorysearches.cpp")
target_link_libraries(ondo-factorysearches PRIVATE ondo_search)
set_target_properties(ondo-factorysearches PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
set(ONDO_FACTORY_SEARCHES All Attachments Contacts Documents Email IM Music Pictures)
set(factory_search_files)
foreach(name ${ONDO_FACTORY_SEARCHES})
  list(APPEND factory_search_files "${CMAKE_BINARY_DIR}/lib/ondo/${name}.Ondo")
endforeach()
add_custom_command(OUTPUT ${factory_search_files}
  COMMAND ondo-factorysearches "${CMAKE_BINARY_DIR}/lib/ondo"
  DEPENDS ondo-factorysearches
  COMMENT "Writing the factory searches"
  VERBATIM)
add_custom_target(ondo_factory_searches ALL DEPENDS ${factory_search_files})
add_dependencies(ondo ondo_factory_searches)
install(FILES ${factory_search_files} DESTINATION lib/ondo)

# Last of all, once every file is in place: the registration component.
install(CODE "set(ONDO_REGISTER_TOOL \"$<TARGET_FILE:ondo-register-install>\")" COMPONENT registration)
install(CODE [[
  set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  file(MAKE_DIRECTORY "${prefix}/bin" "${prefix}/etc/ondo")
  file(CREATE_LINK "../lib/ondo/ondo-mapi" "${prefix}/bin/ondo-mapi" SYMBOLIC)
  execute_process(
    COMMAND "${ONDO_REGISTER_TOOL}" "${prefix}/etc/ondo" "${CMAKE_INSTALL_PREFIX}/lib/ondo/ondo"
    RESULT_VARIABLE entry_result)
  if(NOT entry_result EQUAL 0)
    message(FATAL_ERROR "Could not register the installation in ${prefix}/etc/ondo")
  endif()
]] COMPONENT registration)

# The installer: the program files staged into <build>/stage (the "files"
# component only), then <build>/ondo-setup, the staged program with the
# payload appended (cmake/OndoInstaller.cmake).
add_custom_target(installer
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${CMAKE_BINARY_DIR}/stage"
  COMMAND "${CMAKE_COMMAND}" --install "${CMAKE_BINARY_DIR}" --prefix "${CMAKE_BINARY_DIR}/stage" --component files
  COMMAND "${CMAKE_COMMAND}" -DSTAGE=${CMAKE_BINARY_DIR}/stage/lib/ondo -DWORK=${CMAKE_BINARY_DIR}/installer-work
    -DOUTPUT=${CMAKE_BINARY_DIR}/ondo-setup -DAPPEND_TOOL=$<TARGET_FILE:ondo-append-payload>
    -DREGISTER_TOOL=$<TARGET_FILE:ondo-register-install> -P "${CMAKE_SOURCE_DIR}/cmake/OndoInstaller.cmake"
  COMMENT "Making the installer ${CMAKE_BINARY_DIR}/ondo-setup"
  VERBATIM)
add_dependencies(installer ondo ondo-append-payload ondo-register-install)
