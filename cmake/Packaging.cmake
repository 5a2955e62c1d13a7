# The Debian package (scripts/package): `cpack -G DEB` in a build folder packs what
# `cmake --install` puts under /usr. The libraries the programs link are found by
# dpkg-shlibdeps; what Qt loads at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sebestoy)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Себестой")
set(CPACK_PACKAGE_CONTACT "${SEBESTOY_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cost of dishes in public catering")
# Lines of at most 79 characters: dpkg shows them on an 80-column terminal.
set(CPACK_PACKAGE_DESCRIPTION
  "Sebestoy (Себестой) computes the cost of dishes for canteens and other
catering kitchens. It keeps a product base with delivery prices, suppliers
and the mark-ups of every point of sale, composes menus for a date from
recipe bases, and writes the costing card of each dish and the menu into
spreadsheet workbooks (.xlsx) ready to print.

The package holds the desktop program sebestoy and the command line
sebestoy-cli, which creates new or demonstration data roots, imports the
databases of the old Access program and composes and exports menus in
batch. The user interface is in Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SEBESTOY_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt, not linked: the SQLite driver and the window-system plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins")
# Qt's own buttons in Russian; the desktop's opener for the written workbooks and a program for them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-calc")
include(CPack)
