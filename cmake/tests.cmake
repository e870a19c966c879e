# One test binary per folder of tests/ (tests/platform -> platform_tests, ...), each linking its
# own layer and what that uses (cmake/layers.cmake), so a test sees only the headers its layer
# may see. Every binary is one ctest entry; ctest runs them in parallel.
set(TARMAC_TEST_LAYERS_crash platform)                     # the save store killed mid-write
set(TARMAC_TEST_LAYERS_app ${TARMAC_ALL_LAYERS})           # everything the tool and web build ship
if(EMSCRIPTEN)
  # GoogleTest built from Debian's sources with em++.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  # Natively, Debian's prebuilt libraries.
  find_package(GTest REQUIRED CONFIG)
endif()

# What every test binary shares: the precompiled headers every test reads (built once per
# preset, here) and the helpers under tests/.
file(GLOB _support_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.cpp)
add_library(tarmac_test_support OBJECT ${_support_srcs})
target_link_libraries(tarmac_test_support PUBLIC tarmac_platform GTest::gtest GTest::gmock)
target_include_directories(tarmac_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(tarmac_test_support PUBLIC
  TARMAC_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TARMAC_TESTS_DIR="${PROJECT_SOURCE_DIR}/tests")
target_precompile_headers(tarmac_test_support PRIVATE <gtest/gtest.h> <gmock/gmock.h> <memory> <string> <vector>
                          <functional> "${PROJECT_SOURCE_DIR}/tests/test_support.h")
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  target_compile_options(tarmac_test_support PUBLIC -O1)  # test code is optimised lightly
endif()
# Tests read and edit JSON through tests/content_edit.h: its source is the only test code that
# compiles the JSON library (no test links it; tools/check-includes.mjs holds the rule).
# (Natively it is in the compiler's own include path; em++ sees it through its own folder.)
if(EMSCRIPTEN)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/content_edit.cpp PROPERTIES
    INCLUDE_DIRECTORIES "${TARMAC_JSON_SHIM}")
endif()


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
  # Test files are compiled a few at a time in one unit (unity batches), which halves the cost of
  # the tests: helpers in a test file's anonymous namespace need names of their own within the
  # binary, and shared ones live in the folder's helper header.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  tarmac_link_layers(${target} ${layers})
  target_link_libraries(${target} PRIVATE tarmac_test_support GTest::gtest_main)
  target_precompile_headers(${target} REUSE_FROM tarmac_test_support)
  if(EMSCRIPTEN)
    # Tests read fixture files from the source tree through node's file system; the optimiser
    # run at link time is kept light.
    target_link_options(${target} PRIVATE -O1 -sNODERAWFS=1 -sENVIRONMENT=node -sSINGLE_FILE=1 -sTOTAL_STACK=1048576)
  endif()
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "TARMAC_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endforeach()
