# Installation layout: program files in <prefix>/lib/ondo, a link
# <prefix>/bin/ondo, the installation's registry roots in <prefix>/etc/ondo.
install(TARGETS ondo RUNTIME DESTINATION lib/ondo)
install(CODE [[
  set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  file(MAKE_DIRECTORY "${prefix}/bin" "${prefix}/etc/ondo")
  file(CREATE_LINK "../lib/ondo/ondo" "${prefix}/bin/ondo" SYMBOLIC)
]])

# The translation table and its language list, shipped next to the program.
set(ONDO_TRANSLATION_FILES
  "${CMAKE_SOURCE_DIR}/core/data/translations.sil"
  "${CMAKE_SOURCE_DIR}/core/data/languages.ini")
foreach(file ${ONDO_TRANSLATION_FILES})
  get_filename_component(name "${file}" NAME)
  configure_file("${file}" "${CMAKE_BINARY_DIR}/lib/ondo/${name}" COPYONLY)
endforeach()
install(FILES ${ONDO_TRANSLATION_FILES} DESTINATION lib/ondo)
