# Compiler flags shared by every target, native and wasm.
add_library(tarmac_flags INTERFACE)
target_compile_features(tarmac_flags INTERFACE cxx_std_20)
target_compile_definitions(tarmac_flags INTERFACE TARMAC_EDITOR=$<BOOL:${TARMAC_EDITOR}>)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(tarmac_flags INTERFACE -Wall -Wextra -Wno-unused-parameter)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports false overlaps inside std::string at -O3; from a precompiled header it also
    # reports false sizes and bounds there (it no longer treats that code as the system's). The
    # other builds keep those two warnings.
    target_compile_options(tarmac_flags INTERFACE -Wno-restrict)
    if(CMAKE_BUILD_TYPE STREQUAL "Release")
      target_compile_options(tarmac_flags INTERFACE -Wno-stringop-overflow -Wno-array-bounds)
    endif()
  endif()
endif()

if(EMSCRIPTEN)
  # The optimiser run at link time needs Debian's node modules.
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  # Every target (GoogleTest too) must agree on the exception model.
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
  target_compile_options(tarmac_flags INTERFACE -Wno-deprecated-experimental-coroutine)
  # nlohmann-json lives in /usr/include; passing that folder to em++ lets glibc headers leak in,
  # so em++ sees it through a folder of its own that only links the library.
  set(TARMAC_JSON_SHIM ${CMAKE_BINARY_DIR}/json-include)
  file(MAKE_DIRECTORY ${TARMAC_JSON_SHIM})
  if(NOT EXISTS ${TARMAC_JSON_SHIM}/nlohmann)
    file(CREATE_LINK /usr/include/nlohmann ${TARMAC_JSON_SHIM}/nlohmann SYMBOLIC)
  endif()
  add_library(tarmac_json INTERFACE)
  target_include_directories(tarmac_json SYSTEM INTERFACE ${TARMAC_JSON_SHIM})
else()
  find_package(nlohmann_json 3 REQUIRED)
  add_library(tarmac_json INTERFACE)
  target_link_libraries(tarmac_json INTERFACE nlohmann_json::nlohmann_json)
endif()

if(TARMAC_SANITIZE)
  target_compile_options(tarmac_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(tarmac_flags INTERFACE -fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang 14 cannot emit its function-type check for coroutine frames under coverage
    # instrumentation ("Cannot represent a difference across sections").
    target_compile_options(tarmac_flags INTERFACE -fno-sanitize=function)
  endif()
endif()
