# What a desktop needs to know of the viewer, installed under the prefix: the .desktop file,
# the AppStream metainfo (its release taken from the project version), the icon as SVG and
# as 48, 128 and 256 pixel PNGs made from it at build.
include(GNUInstallDirs)
set(desktop_dir ${PROJECT_SOURCE_DIR}/src/app)
set(desktop_out ${CMAKE_BINARY_DIR}/desktop)
file(MAKE_DIRECTORY ${desktop_out})

install(FILES ${desktop_dir}/rovana-viewer.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Installed under its component id, as AppStream wants.
configure_file(${desktop_dir}/rovana-viewer.metainfo.xml
               ${desktop_out}/io.github.rovana.RovanaViewer.metainfo.xml @ONLY)
install(FILES ${desktop_out}/io.github.rovana.RovanaViewer.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${desktop_dir}/rovana-viewer.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_pngs)
foreach(size 48 128 256)
  set(png ${desktop_out}/icons/${size}x${size}/rovana-viewer.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop_out}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${desktop_dir}/rovana-viewer.svg -o ${png}
    DEPENDS ${desktop_dir}/rovana-viewer.svg
    VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(rovana-viewer-icons ALL DEPENDS ${icon_pngs})

# Manual pages made from each program's --help and --version, compressed as Debian wants.
find_program(HELP2MAN help2man REQUIRED)
function(rovana_man_page target summary)
  set(page ${desktop_out}/man/${target}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop_out}/man
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            ${HELP2MAN} --no-info --section=1 --name=${summary} --output=${page}
            $<TARGET_FILE:${target}>
    COMMAND gzip -9nf ${page}
    DEPENDS ${target}
    VERBATIM)
  add_custom_target(${target}-man ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
rovana_man_page(rovana-viewer "play car recorder clips with their route and G-sensor graph")
rovana_man_page(rovana "read car recorder clips and cards from the command line")
