# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --build build --target package`: a Debian package of what
# `cmake --install` installs, under /usr, its dependencies found from the
# programs' libraries by dpkg-shlibdeps.
set(ORVANE_PACKAGE_CONTACT "Orvane maintainers <maintainers@users.noreply.c-seed-37eed2cd.example>"
  CACHE STRING "The package's maintainer, as \"Name <address>\"")

# Debian's own files: the copyright and, the package being native, a
# changelog.gz beside it.
string(TIMESTAMP ORVANE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ORVANE_CHANGELOG "${CMAKE_BINARY_DIR}/desktop/debian/changelog")
configure_file(desktop/debian/changelog.in "${ORVANE_CHANGELOG}" @ONLY)
add_custom_command(
  OUTPUT "${ORVANE_CHANGELOG}.gz"
  COMMAND gzip -9nkf "${ORVANE_CHANGELOG}"
  DEPENDS "${ORVANE_CHANGELOG}"
  COMMENT "Compressing the package's changelog")
add_custom_target(package_changelog ALL DEPENDS "${ORVANE_CHANGELOG}.gz")
install(FILES desktop/debian/copyright "${ORVANE_CHANGELOG}.gz" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/orvane")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${ORVANE_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for Kingpin MDX models, their skins and PAK archives")
# One string: the lines of a list would be joined with ";".
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Orvane shows the animated character models of the game Kingpin (MDX, and\n"
  "Quake II's MD2) with their TGA and PCX skins, straight from the game's PAK\n"
  "archives or from disk: animations blended or stepped frame by frame, merged\n"
  "weapons, whole characters assembled from their parts. It writes MD2\n"
  "models, glTF 2.0 (GLB) and OBJ models for today's 3D tools, TGA and PNG\n"
  "pictures, AVI, MP4 and WebM videos and animated GIF, WebP and PNG (APNG)\n"
  "clips. orvane-tool does the same from the shell and draws the thumbnails\n"
  "file managers show for models.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0")
# Qt's platform plugin for Wayland sessions; without it the viewer runs
# through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
