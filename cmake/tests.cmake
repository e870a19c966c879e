# One test binary per folder of tests/ (tests/platform -> platform_tests, ...), each linking
# the whole core. Every binary is one ctest entry; ctest runs them in parallel.
set(gtest_disable_pthreads ${EMSCRIPTEN} CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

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
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE tarmac_all tarmac_json GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    TARMAC_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TARMAC_TESTS_DIR="${PROJECT_SOURCE_DIR}/tests")
  if(EMSCRIPTEN)
    # Tests read fixture files from the source tree through node's file system.
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sSINGLE_FILE=1 -sTOTAL_STACK=1048576)
  endif()
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "TARMAC_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endforeach()
