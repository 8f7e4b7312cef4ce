# rovana_module(NAME [DEPS targets...])
# A subsystem library made of every .cpp/.h in the calling folder, so adding a file to a
# subsystem needs no build change.
function(rovana_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    # A subsystem with headers only (or none yet).
    add_library(rovana_${name} INTERFACE)
    target_include_directories(rovana_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_compile_definitions(rovana_${name} INTERFACE ROVANA_VERSION_TEXT="${PROJECT_VERSION}")
    if(ARG_DEPS)
      target_link_libraries(rovana_${name} INTERFACE ${ARG_DEPS})
    endif()
    return()
  endif()
  add_library(rovana_${name} STATIC ${sources})
  target_include_directories(rovana_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(rovana_${name} PUBLIC
    ROVANA_VERSION_TEXT="${PROJECT_VERSION}")
  target_compile_options(rovana_${name} PRIVATE -Wall -Wextra)
  if(ARG_DEPS)
    target_link_libraries(rovana_${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# rovana_test(NAME [QT] SOURCES... DEPS targets... [LABELS labels...])
# One GoogleTest executable; its cases are registered with CTest one by one. QT gives it a
# main that creates a QApplication (offscreen unless the environment names a platform).
function(rovana_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    set(main rovana_test_main_qt)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} rovana_test_support GTest::gtest GTest::gmock ${main})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    ROVANA_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    ROVANA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Test mains pick their own defaults (offscreen windows, no sound device); scripts/test
  # exports the rest, since gtest_discover_tests keeps only one ENVIRONMENT entry.
  set(props TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
    PROPERTIES ${props})
endfunction()
