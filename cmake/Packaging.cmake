# Desktop integration and the Debian package.
set(PIANO_APP_ID org.example.Piano)
install(FILES ${PROJECT_SOURCE_DIR}/data/${PIANO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${PIANO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/piano.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PIANO_APP_ID}.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME piano)
set(CPACK_PACKAGE_VENDOR "The Piano developers")
set(CPACK_PACKAGE_CONTACT "The Piano developers <piano@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "48-key virtual piano with recording, tone files and a serial device link")
set(CPACK_PACKAGE_DESCRIPTION "A desktop virtual piano: strike 48 keys with the mouse or the keyboard,
record what you play, replay it at three tempi, keep it in .mtf tone files and
send it to a small device over a serial port. Includes the piano-tones
command-line companion and a device emulator.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY piano)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://piano.example.org/")
# Runtime libraries are read off the binaries by dpkg-shlibdeps; the Qt plugins that are
# loaded at run time (SVG icons, the X11 platform) are not linked, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")
set(CPACK_STRIP_FILES ON)
include(CPack)
