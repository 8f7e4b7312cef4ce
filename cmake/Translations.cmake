# rovana_add_translation(TARGET TS_FILE SCAN_DIR)
# Compiles TS_FILE with lrelease and embeds the .qm in TARGET under :/i18n/. Before that,
# the build lets lupdate bring a scratch copy of TS_FILE up to date with the texts under
# SCAN_DIR and stops when any text has no finished translation, so a new tr() text cannot
# reach a build without its translation.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

function(rovana_add_translation target ts_file scan_dir)
  get_filename_component(name ${ts_file} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/i18n)
  file(MAKE_DIRECTORY ${out})
  file(GLOB_RECURSE scanned CONFIGURE_DEPENDS ${scan_dir}/*.cpp ${scan_dir}/*.h)

  add_custom_command(
    OUTPUT ${out}/${name}.checked
    COMMAND ${CMAKE_COMMAND} -E copy ${ts_file} ${out}/${name}.scratch.ts
    COMMAND Qt6::lupdate -silent -locations none -no-obsolete -recursive ${scan_dir}
            -ts ${out}/${name}.scratch.ts
    COMMAND ${CMAKE_COMMAND} -DTS_FILE=${out}/${name}.scratch.ts -DSOURCE_TS=${ts_file}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckTranslation.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${out}/${name}.checked
    DEPENDS ${ts_file} ${scanned} ${PROJECT_SOURCE_DIR}/cmake/CheckTranslation.cmake
    COMMENT "Checking that every text has a translation in ${name}.ts"
    VERBATIM)

  add_custom_command(
    OUTPUT ${out}/${name}.qm
    COMMAND Qt6::lrelease -silent ${ts_file} -qm ${out}/${name}.qm
    DEPENDS ${ts_file} ${out}/${name}.checked
    VERBATIM)

  set_source_files_properties(${out}/${name}.qm PROPERTIES GENERATED TRUE)
  qt_add_resources(${target} "${name}_translation" PREFIX "/i18n" BASE ${out}
                   FILES ${out}/${name}.qm)
endfunction()
