# What `cmake --install` puts where, the Debian package made by `cpack -G DEB`,
# and the test that installs into a scratch prefix and runs what it installed.
include(GNUInstallDirs)

install(TARGETS podium bullview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/doc/podium.1 ${CMAKE_SOURCE_DIR}/doc/bullview.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The demo BBS's configuration and header files, for a SysOp to start from.
file(GLOB podium_demo_files LIST_DIRECTORIES false CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/examples/demo/*)
if(podium_demo_files)
  install(FILES ${podium_demo_files} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME podium)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Podium developers")
set(CPACK_PACKAGE_CONTACT "Podium developers <podium@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Podium developers <podium@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "top-callers bulletins for a PCBoard BBS")
set(CPACK_PACKAGE_DESCRIPTION
    "Podium reads the USERS and USERS.INF files of a PCBoard bulletin-board system, \
never writing to them, ranks the users in seven statistics and writes a combined \
bulletin and four topic bulletins for the callers to read. Run it from the nightly \
maintenance batch while every node is down. bullview shows a bulletin with its colour \
codes on the terminal or as an HTML page.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
find_program(PODIUM_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PODIUM_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()
include(CPack)

add_test(NAME install
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install_test.sh
                 ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/install-test-prefix)
