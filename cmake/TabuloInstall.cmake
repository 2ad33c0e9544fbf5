# Installed like a Linux program: the binary in bin/, the help page in
# share/tabulo/help/, a desktop entry, the icon (scalable and 48 px) and the
# AppStream metadata. An installed program keeps its settings and work table
# in the user's folders (see ProgramPaths.h).
include(GNUInstallDirs)
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tabulo)
install(TARGETS tabulo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/help/help.html DESTINATION ${CMAKE_INSTALL_DATADIR}/tabulo/help)
install(FILES ${PROJECT_SOURCE_DIR}/dist/de.kavlor.Tabulo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/de.kavlor.Tabulo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/dist/de.kavlor.Tabulo.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
install(FILES ${PROJECT_SOURCE_DIR}/dist/de.kavlor.Tabulo.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The changelog and the manual page go in compressed, as Debian keeps them.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/dist)
foreach(doc changelog tabulo.1)
  execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/dist/${doc}
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/dist/${doc}.gz COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/dist/${doc})
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/dist/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/dist/tabulo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME tabulo)
set(CPACK_PACKAGE_VENDOR Kavlor)
set(CPACK_PACKAGE_CONTACT "Kavlor <tabulo@kavlor.de>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Der universelle Editor für CSV Dateien")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tabulo opens delimited text files (CSV), shows their lines as an editable\ntable and saves them as text or as an HTML page.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kavlor.de/tabulo")
include(CPack)
