# The Debian package, made by CPack from the install rules: scripts/package.sh builds
# build/kovanta_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kovanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kovanta")
set(CPACK_PACKAGE_CONTACT "Kovanta developers <kovanta@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "put photos into printable frames and write captions on them")
# CPack puts the summary on the first line of the description, this text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Kovanta puts every photo of a folder into a printable frame design (a BMP or
TGA frame image with a see-through window) and writes up to three captions on
it, with smoothed edges, in Japanese or any other script.
.
The package holds the Japanese desktop program kovanta and kovanta-batch,
which does the same for a whole folder from a terminal.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# What the programs need besides their libraries: the Japanese faces the captions and the
# window use (the IPA faces, and the free faces that stand in for today's Windows faces and
# supply the characters the IPA faces lack), Qt's platform plugins, without which no window
# opens, Qt's SVG plugins, without which the buttons have no pictures (a plugin, so
# shlibdeps cannot see it), and Qt's own Japanese texts, without which the standard buttons
# and the file dialogs speak English.
set(kovanta_runtime_packages "fonts-ipafont-gothic, fonts-ipafont-mincho, \
fonts-ipaexfont-gothic, fonts-ipaexfont-mincho, fonts-morisawa-bizud-gothic, \
fonts-morisawa-bizud-mincho, fonts-klee, fonts-motoya-l-maruberi, fonts-noto-cjk, \
qt6-qpa-plugins, libqt6svg6, qt6-translations-l10n")
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  # The libraries' packages as the executables link them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${kovanta_runtime_packages}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), \
libjpeg62-turbo (>= 1.3.1), libfreetype6 (>= 2.6), libfontconfig1 (>= 2.12.6), \
libharfbuzz0b (>= 6.0), libicu72 (>= 72.1), \
liblcms2-2 (>= 2.12), libexiv2-27 (>= 0.27), libxxhash0 (>= 0.8), \
libstdc++6 (>= 12), libc6 (>= 2.36), ${kovanta_runtime_packages}")
endif()

include(CPack)
