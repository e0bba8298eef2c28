# Installation layout: program files in <prefix>/lib/ondo, a link
# <prefix>/bin/ondo, the installation's registry roots in <prefix>/etc/ondo.
install(TARGETS ondo RUNTIME DESTINATION lib/ondo)
install(CODE [[
  set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  file(MAKE_DIRECTORY "${prefix}/bin" "${prefix}/etc/ondo")
  file(CREATE_LINK "../lib/ondo/ondo" "${prefix}/bin/ondo" SYMBOLIC)
]])
