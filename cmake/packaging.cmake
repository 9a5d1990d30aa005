# Installing (`make install`, `cmake --install`) and the Debian package (`make package`,
# `cpack -G DEB`). Both put in the same tree under their prefix: bin/druv, the manual page,
# the sample and a default DRUV.CFG in share/druv/, the copyright and the changelog in
# share/doc/druv/. The package installs under /usr.

# The manual page and the changelog go out as Debian wants them: gzip -9n, without name or
# time stamp, so that the same sources always give the same bytes.
find_program(DRUV_GZIP gzip REQUIRED)
set(DRUV_MANUAL_GZ ${CMAKE_BINARY_DIR}/druv.1.gz)
set(DRUV_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
foreach(pair "doc/druv.1;${DRUV_MANUAL_GZ}" "doc/changelog;${DRUV_CHANGELOG_GZ}")
  list(GET pair 0 source)
  list(GET pair 1 output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "${DRUV_GZIP} -9n -c \"$0\" > \"$1\"" ${CMAKE_CURRENT_SOURCE_DIR}/${source}
            ${output}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source} VERBATIM)
endforeach()
add_custom_target(druv_docs ALL DEPENDS ${DRUV_MANUAL_GZ} ${DRUV_CHANGELOG_GZ})

# The changelog's newest entry names the version being built.
file(STRINGS doc/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^druv \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "doc/changelog begins '${changelog_head}', not an entry for druv "
    "${PROJECT_VERSION}: add one at its top")
endif()

# The copyright file in Debian's machine-readable form, its licence text from LICENSE.
file(READ LICENSE license_text)
string(FIND "${license_text}" "Permission is hereby granted" grant)
if(grant LESS 0)
  message(FATAL_ERROR "LICENSE does not hold the MIT licence's text")
endif()
string(SUBSTRING "${license_text}" ${grant} -1 license_text)
string(STRIP "${license_text}" license_text)
string(REGEX REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REGEX REPLACE "\n" "\n " license_text "${license_text}")
set(DRUV_COPYRIGHT ${CMAKE_BINARY_DIR}/copyright)
file(WRITE ${DRUV_COPYRIGHT}.new
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: DRUV
Upstream-Contact: DRUV maintainers <druv@example.org>

Files: *
Copyright: 2026 The DRUV authors
License: Expat
 ${license_text}
")
configure_file(${DRUV_COPYRIGHT}.new ${DRUV_COPYRIGHT} COPYONLY)  # rewritten only when changed
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE doc/changelog)

# Components: `program` is the copy for installing, `package_program` the copy for the
# package (left out of a plain install), `data` the rest. The package takes its own copy
# and the data, so that it writes its own install manifests and never the
# install_manifest.txt that `make uninstall` reads.
install(TARGETS druv_for_install RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(TARGETS druv_for_package RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT package_program EXCLUDE_FROM_ALL)
# CPack strips the debug information; the compiler's notes go too, as Debian's tools do.
if(CMAKE_OBJCOPY)
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/druv\" COMMAND_ERROR_IS_FATAL ANY)"
    COMPONENT package_program EXCLUDE_FROM_ALL)
endif()
install(FILES ${DRUV_MANUAL_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT data)
install(FILES sample/MAIL.TXT sample/DRUV.CFG DESTINATION ${DRUV_INSTALL_DATA} COMPONENT data)
install(FILES ${DRUV_COPYRIGHT} ${DRUV_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT data)

# What `make program` builds: the program and everything installing or packaging it needs.
add_custom_target(program)
add_dependencies(program druv druv_for_install druv_for_package druv_docs)

set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};druv;package_program;/;${CMAKE_BINARY_DIR};druv;data;/")
set(CPACK_PACKAGE_NAME druv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "DRUV maintainers <druv@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sort recipes from mail by exchange format into QuikBook files")
# One paragraph, its lines kept short as Debian's control files want them.
set(CPACK_PACKAGE_DESCRIPTION
    "DRUV reads mail text files in which recipes of seven exchange formats
(QuikBook, CompuChef, Meal-Master, MRS, Stevens, Vittles and a generic kind)
stand among mail text, sorts them by format into sort files, and converts them
into QuikBook import files, on an 80x25 text screen. When standard input is not
a terminal it runs headless and writes its screens as text.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX ${DRUV_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)  # the debug information stays in the build tree
# Depends from the libraries the program links, as dpkg-shlibdeps finds them (CPack needs
# `file` for it too); by hand where those tools are missing.
find_program(DRUV_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(DRUV_FILE file)
if(DRUV_DPKG_SHLIBDEPS AND DRUV_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
