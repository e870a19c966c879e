# The layer graph of src/ is the build graph. Every room of the engine (src/platform/<room>) and
# every game layer (src/<layer>) is an object library that links exactly the layers it uses;
# the table below is the one statement of who may use whom (tools/check-includes.mjs reads it
# too, so the include check and the build cannot disagree).
#
# Each library sees only the headers of what it links: its headers are reached through an
# include root of its own (build/<preset>/roots/<name>/, a link to its folder), so an include
# of a layer that is not linked fails to build. `REACHES engine` lets the sources (never the
# headers) of a room below the engine call the engine that runs them.
#
# CMake passes on the object files of directly linked object libraries only, so executables
# link layers with tarmac_link_layers(target layer...), which adds the objects of everything
# the layers use.
# Every registration made at static-initialisation time (components, channels) is linked.

set(TARMAC_ROOTS ${CMAKE_BINARY_DIR}/roots)

# The standard headers nearly every source reads, compiled once per preset and shared by every
# layer as a precompiled header. It saves parsing them in each source; what a file may include
# is still up to the table below.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/std_pch.cpp CONTENT "// The precompiled standard headers' own unit.\n")
add_library(tarmac_std_pch OBJECT ${CMAKE_BINARY_DIR}/std_pch.cpp)
target_link_libraries(tarmac_std_pch PRIVATE tarmac_flags)
target_precompile_headers(tarmac_std_pch PRIVATE <algorithm> <array> <cmath> <cstdint> <cstring> <functional>
                          <map> <memory> <optional> <string> <string_view> <type_traits> <unordered_map>
                          <utility> <vector>)

# tarmac_layer(<name> <folder under src/, or - for a group> [USES <layer>...] [REACHES <layer>...])
function(tarmac_layer name dir)
  cmake_parse_arguments(L "" "" "USES;REACHES" ${ARGN})
  set(target tarmac_${name})
  set(root ${TARMAC_ROOTS}/${name})
  set(srcs)
  if(NOT dir STREQUAL "-")
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${dir})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${dir} ${root}/${dir} SYMBOLIC)
    endif()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
  endif()
  set(uses)
  foreach(u ${L_USES})
    list(APPEND uses tarmac_${u})
  endforeach()
  if(srcs)
    add_library(${target} OBJECT ${srcs})
    target_precompile_headers(${target} REUSE_FROM tarmac_std_pch)
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC tarmac_flags ${uses})
  else()
    add_library(${target} INTERFACE)
    if(NOT dir STREQUAL "-")
      target_include_directories(${target} INTERFACE ${root})
    endif()
    target_link_libraries(${target} INTERFACE tarmac_flags ${uses})
  endif()

  # Everything this layer brings into a link: itself and, transitively, what it uses.
  set(closure ${name})
  foreach(u ${L_USES})
    get_property(c GLOBAL PROPERTY TARMAC_CLOSURE_${u})
    list(APPEND closure ${c})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_property(GLOBAL PROPERTY TARMAC_CLOSURE_${name} ${closure})
  set_property(GLOBAL PROPERTY TARMAC_HAS_OBJECTS_${name} ${srcs})
  set_property(GLOBAL APPEND PROPERTY TARMAC_LAYERS ${name})
  set_property(GLOBAL PROPERTY TARMAC_REACHES_${name} ${L_REACHES})
endfunction()

# Links the layers (their headers and the objects of their closures) into an executable.
function(tarmac_link_layers target)
  set(closure)
  foreach(l ${ARGN})
    get_property(c GLOBAL PROPERTY TARMAC_CLOSURE_${l})
    if(NOT c)
      message(FATAL_ERROR "tarmac_link_layers(${target}): no layer named '${l}'")
    endif()
    list(APPEND closure ${c})
    target_link_libraries(${target} PRIVATE tarmac_${l})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  list(REMOVE_ITEM closure ${ARGN})  # the objects of a directly linked object library come with it
  foreach(l ${closure})
    get_property(has GLOBAL PROPERTY TARMAC_HAS_OBJECTS_${l})
    if(has)
      target_link_libraries(${target} PRIVATE $<TARGET_OBJECTS:tarmac_${l}>)
    endif()
  endforeach()
endfunction()

# The engine, room by room, from the bottom up.
tarmac_layer(math     platform/math)
tarmac_layer(format   platform/format)
tarmac_layer(core     platform/core     USES math                             REACHES engine)
tarmac_layer(tween    platform/tween    USES core math                        REACHES engine)
tarmac_layer(input    platform/input    USES math)
tarmac_layer(physics  platform/physics  USES core math                        REACHES engine)
tarmac_layer(render   platform/render   USES core math                        REACHES engine)
tarmac_layer(save     platform/save     USES core)
tarmac_layer(ui       platform/ui       USES core math input format           REACHES engine)
tarmac_layer(engine   platform/engine   USES core tween input physics render ui)
tarmac_layer(content  platform/content  USES core engine format)
tarmac_layer(view     platform/view     USES core engine render ui format)
# What game code sees: the whole engine.
tarmac_layer(platform -    USES math format core tween input physics render save ui engine content view)

# The games, on top of the engine.
tarmac_layer(foundation foundation USES platform)
tarmac_layer(progress   progress   USES foundation platform)
tarmac_layer(airport    airport    USES progress foundation platform)
tarmac_layer(club       club       USES progress foundation platform)
tarmac_layer(runner     runner     USES foundation platform)
tarmac_layer(samples    samples    USES foundation platform)

# The content loader reads JSON.
target_link_libraries(tarmac_content PRIVATE tarmac_json)

# Sources that reach the engine see its headers (and what those include), privately.
get_property(_layers GLOBAL PROPERTY TARMAC_LAYERS)
foreach(l ${_layers})
  get_property(reaches GLOBAL PROPERTY TARMAC_REACHES_${l})
  foreach(r ${reaches})
    get_property(c GLOBAL PROPERTY TARMAC_CLOSURE_${r})
    foreach(x ${c})
      target_include_directories(tarmac_${l} PRIVATE ${TARMAC_ROOTS}/${x})
    endforeach()
  endforeach()
endforeach()

# Everything: the engine and every game, for the tool, the web build and the benchmarks.
set(TARMAC_ALL_LAYERS airport club runner samples)
