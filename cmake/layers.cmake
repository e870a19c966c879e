# One object library per layer of src/ (see README "Layout"). New .cpp files are picked up
# automatically; re-run the configure step (make does) after adding one.
function(tarmac_layer name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_library(${name} OBJECT ${srcs})
  target_link_libraries(${name} PUBLIC tarmac_flags ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TARMAC_LAYERS ${name})
endfunction()

tarmac_layer(tarmac_platform platform tarmac_json)
tarmac_layer(tarmac_foundation foundation tarmac_platform)
tarmac_layer(tarmac_progress progress tarmac_foundation tarmac_platform)
tarmac_layer(tarmac_airport airport tarmac_foundation tarmac_platform)
tarmac_layer(tarmac_club club tarmac_foundation tarmac_platform)
tarmac_layer(tarmac_runner runner tarmac_foundation tarmac_platform)
tarmac_layer(tarmac_samples samples tarmac_foundation tarmac_platform)

# Everything: the engine and every game, for the tool, the web build and the integration tests.
get_property(_layers GLOBAL PROPERTY TARMAC_LAYERS)
add_library(tarmac_all INTERFACE)
foreach(l ${_layers})
  target_link_libraries(tarmac_all INTERFACE ${l} $<TARGET_OBJECTS:${l}>)
endforeach()
