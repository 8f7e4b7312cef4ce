# `cpack -G DEB` from the build folder: one package of the installed tree, its library
# dependencies found by dpkg-shlibdeps; the tools it runs by name are added by hand.
set(CPACK_PACKAGE_NAME rovana-viewer)
set(CPACK_PACKAGE_VENDOR "Rovana")
set(CPACK_PACKAGE_CONTACT "Rovana Viewer developers <rovana-viewer@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "car recorder clip viewer with route map and G-sensor graph")
set(CPACK_PACKAGE_DESCRIPTION "Rovana Viewer plays the clips of a two-camera car recorder from its SD
card, with the speed, position, compass, route map and G-sensor graph;
rovana reads the same data from the command line.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ffmpeg runs the exports; the platform plugins let Qt open a window on X11 and Wayland.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-disk-utility")
set(CPACK_STRIP_FILES ON)
include(CPack)
