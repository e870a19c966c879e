# One test binary per folder of tests/ (tests/platform -> platform_tests, ...), each linking its
# own layer and what that uses (cmake/layers.cmake), so a test sees only the headers its layer
# may see. Every binary is one ctest entry; ctest runs them in parallel.
set(TARMAC_TEST_LAYERS_crash platform)                     # the save store killed mid-write
set(TARMAC_TEST_LAYERS_app ${TARMAC_ALL_LAYERS})           # everything the tool and web build ship
set(gtest_disable_pthreads ${EMSCRIPTEN} CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# What the suites share, compiled once per preset: reading and editing JSON (tests/content_edit.h),
# the only test code that compiles the JSON library.
add_library(tarmac_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/content_edit.cpp)
target_link_libraries(tarmac_test_support PUBLIC tarmac_flags GTest::gtest PRIVATE tarmac_json)
target_include_directories(tarmac_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)

file(GLOB _test_dirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/*)
foreach(dir ${_test_dirs})
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  get_filename_component(area ${dir} NAME)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp ${dir}/*_fixture.cpp)
  if(NOT srcs)
    continue()
  endif()
  set(target ${area}_tests)
  set(layers ${area})
  if(DEFINED TARMAC_TEST_LAYERS_${area})
    set(layers ${TARMAC_TEST_LAYERS_${area}})
  endif()
  add_executable(${target} ${srcs})
  tarmac_link_layers(${target} ${layers})
  target_link_libraries(${target} PRIVATE tarmac_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    TARMAC_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TARMAC_TESTS_DIR="${PROJECT_SOURCE_DIR}/tests")
  # Test code is compiled for build speed: the headers every test reads are precompiled once per
  # binary, and test files are optimised lightly (the engine they test keeps the preset's level).
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <memory> <string> <vector>
                            <functional> "${PROJECT_SOURCE_DIR}/tests/test_support.h")
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${target} PRIVATE -O1)
  endif()
  if(EMSCRIPTEN)
    # Tests read fixture files from the source tree through node's file system; the optimiser
    # run at link time is kept light.
    target_link_options(${target} PRIVATE -O1 -sNODERAWFS=1 -sENVIRONMENT=node -sSINGLE_FILE=1 -sTOTAL_STACK=1048576)
  endif()
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "TARMAC_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endforeach()
