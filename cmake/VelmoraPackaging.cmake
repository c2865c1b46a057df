# Installation (cmake --install) and the Debian package (cpack -G DEB).
include(GNUInstallDirs)
set(packaging_dir "${PROJECT_SOURCE_DIR}/packaging")

install(TARGETS velmora-manager velmora-syscfg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES "${packaging_dir}/velmora-manager.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${packaging_dir}/velmora-manager.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES "${packaging_dir}/icons/${size}x${size}/velmora-manager.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Man pages go in compressed, as Debian's policy asks.
configure_file("${packaging_dir}/velmora-manager.1.in" "${PROJECT_BINARY_DIR}/man/velmora-manager.1" @ONLY)
set(man_pages "${PROJECT_BINARY_DIR}/man/velmora-manager.1" "${PROJECT_BINARY_DIR}/src/cli/velmora-syscfg.1")
set(compressed_man_pages)
foreach(page ${man_pages})
  get_filename_component(name "${page}" NAME)
  set(compressed "${PROJECT_BINARY_DIR}/man/${name}.gz")
  add_custom_command(OUTPUT "${compressed}"
    COMMAND gzip -9 -n -c "${page}" > "${compressed}"
    DEPENDS "${page}" velmora-syscfg-man)
  list(APPEND compressed_man_pages "${compressed}")
endforeach()
add_custom_target(velmora-man-pages ALL DEPENDS ${compressed_man_pages})
install(FILES ${compressed_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES "${packaging_dir}/velmora-syscfg.bash" RENAME velmora-syscfg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The user guide and the screenshots it shows, keeping its relative links.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/velmora-manager)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${packaging_dir}/copyright" DESTINATION ${doc_dir})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/screenshots" DESTINATION ${doc_dir}/docs)
# Our own changelog goes in as NEWS.md.gz, which Debian's tools do not parse;
# changelog.gz, which a native package must have in Debian's format, names
# the version and points to it. Its date honours SOURCE_DATE_EPOCH.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file("${packaging_dir}/changelog.Debian.in" "${PROJECT_BINARY_DIR}/changelog" @ONLY)
set(changelogs "${PROJECT_BINARY_DIR}/changelog.gz" "${PROJECT_BINARY_DIR}/NEWS.md.gz")
add_custom_command(OUTPUT ${changelogs}
  COMMAND gzip -9 -n -c "${PROJECT_BINARY_DIR}/changelog" > "${PROJECT_BINARY_DIR}/changelog.gz"
  COMMAND gzip -9 -n -c "${PROJECT_SOURCE_DIR}/CHANGELOG.md" > "${PROJECT_BINARY_DIR}/NEWS.md.gz"
  DEPENDS "${PROJECT_BINARY_DIR}/changelog" "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
add_custom_target(velmora-changelog ALL DEPENDS ${changelogs})
install(FILES ${changelogs} DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora-manager)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora Manager developers")
set(CPACK_PACKAGE_CONTACT "Velmora Manager developers <velmora-manager@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware settings tool for syscfg.yml and syscfg.h")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora Manager scans a project tree for syscfg.yml files, lets you mark\n\
files and settings and type override values, generates syscfg.h, and edits\n\
an existing syscfg.h. velmora-syscfg does the same jobs without a window\n\
for scripts and CI, printing JSON.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# Stated by hand rather than computed, so the package says what it needs
# beyond libraries too: the fonts for Chinese and emoji, Qt's own Chinese
# texts, and the platform plugins that draw the window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.36), libstdc++6 (>= 12), libgcc-s1, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), \
libqt6widgets6 (>= 6.4), libyaml-0-2 (>= 0.2.5), libpcre2-8-0 (>= 10.42), fonts-noto-cjk, \
fonts-noto-color-emoji, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
