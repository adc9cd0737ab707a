# What `cmake --install` puts where, the Debian package made by `cpack -G DEB`,
# and the test that installs into a scratch prefix and runs what it installed.
include(GNUInstallDirs)

# Who the Debian package names as its maintainer: a packager sets their own.
set(PODIUM_MAINTAINER "The Podium Developers <podium@example.org>"
    CACHE STRING "Maintainer field of the Debian package: Name <address>")
set(PODIUM_DEB_RELEASE 1)
set(PODIUM_DEB_VERSION ${PROJECT_VERSION}-${PODIUM_DEB_RELEASE})

# Man pages and the package changelog gzipped as Debian's policy has them;
# -n leaves out the name and time, so the same sources give the same bytes.
find_program(PODIUM_GZIP gzip REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.Debian.in
               ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
set(podium_gzipped)
foreach(source ${CMAKE_SOURCE_DIR}/doc/podium.1 ${CMAKE_SOURCE_DIR}/doc/bullview.1
               ${CMAKE_BINARY_DIR}/packaging/changelog.Debian)
  get_filename_component(name ${source} NAME)
  set(gzipped ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${gzipped}
                     COMMAND ${PODIUM_GZIP} -9 -n -c ${source} > ${gzipped}
                     DEPENDS ${source} VERBATIM)
  list(APPEND podium_gzipped ${gzipped})
endforeach()
add_custom_target(podium_gzipped_docs ALL DEPENDS ${podium_gzipped})

install(TARGETS podium bullview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/packaging/podium.1.gz ${CMAKE_BINARY_DIR}/packaging/bullview.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
              ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The demo BBS's configuration and header files, for a SysOp to start from,
# and the nightly run's systemd service and timer and cron file, which nothing
# installs or enables.
file(GLOB podium_demo_files LIST_DIRECTORIES false CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/examples/demo/* ${CMAKE_SOURCE_DIR}/examples/batch/*)
if(podium_demo_files)
  install(FILES ${podium_demo_files} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME podium)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Podium Developers")
set(CPACK_PACKAGE_CONTACT "${PODIUM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PODIUM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PODIUM_DEB_RELEASE})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "top-callers bulletins for a PCBoard BBS")
# Lines of at most 80 characters, as the package's description shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "Podium reads the USERS and USERS.INF files of a PCBoard bulletin-board\n\
system, never writing to them, ranks the users in seven statistics and\n\
writes a combined bulletin and four topic bulletins for the callers to\n\
read. Run it from the nightly maintenance batch while every node is down.\n\
bullview shows a bulletin with its colour codes on the terminal or as an\n\
HTML page.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
find_program(PODIUM_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PODIUM_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()
include(CPack)

if(PODIUM_BUILD_TESTS)
  add_test(NAME install
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install_test.sh
                   ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/install-test-prefix)
endif()
