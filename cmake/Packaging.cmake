# A Debian package from the install tree: `cpack -G DEB` in a build
# configured with CMAKE_INSTALL_PREFIX=/usr (scripts/package.sh does it all).
# No maintainer scripts: the desktop's own triggers (icon cache, desktop
# database, manual pages) pick the files up.

set(SIVRA_PACKAGE_MAINTAINER "SIVRA maintainers <maintainers@users.noreply.c-seed-977c749e.example>"
    CACHE STRING "Maintainer field of the Debian package")

# The documentation every Debian package carries: copyright and changelog,
# the changelog compressed without a timestamp so builds are reproducible.
set(package_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
    OUTPUT ${package_changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/debian/changelog
            ${CMAKE_BINARY_DIR}/packaging/changelog
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/changelog
    DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog
    VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${package_changelog})
install(FILES ${package_changelog} ${PROJECT_SOURCE_DIR}/data/linux/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sivra)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sivra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SIVRA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries from the binaries themselves; below, what they load or read at
# run time that no library names: the X11 platform plugin, fonts for IPA and
# Chinese, Tesseract's English data, the public suffix list, libsecret,
# which the keyring library loads to reach the Secret Service, and Qt's
# SQLite driver, which Qt SQL loads for the history.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-dejavu-core, fonts-noto-cjk | fonts-wqy-microhei, tesseract-ocr-eng, publicsuffix, libsecret-1-0, libqt6sql6-sqlite")
# The flite voices come with libflite1, which the speaking helper links; a
# sound server plays them. speech-dispatcher is a voice the user may choose.
# Translation keys are kept in the desktop's keyring (the Secret Service,
# through libsecret).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, speech-dispatcher, qt6-translations-l10n, gnome-keyring | kwalletmanager | keepassxc, qt6-wayland, xdg-desktop-portal")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pronunciation popup for selected English text")
# CPack writes the summary as the synopsis and this as the text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "SIVRA lives in the system tray. Select English text in any program and
press Ctrl+Shift+D: a small popup writes every word with its IPA
transcription above it, shows a Simplified Chinese translation below and
reads the text aloud. Text in Chinese, Japanese, Korean and some other
scripts is translated into English first.
.
Text can also come from an image (recognised by Tesseract) or a text file;
a result can be copied, kept as a favourite or saved as a poster. The
package also holds sivra-ipa, which writes the IPA of text on the command
line. Translation needs a service of the user's choice: a local model
server, LibreTranslate or a hosted function.")
include(CPack)
