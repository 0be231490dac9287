# A tool of this project that the build itself runs (the sample library's importer, the help
# writer). The native build runs the target it builds; the cross build cannot run its own
# Windows programs here, so it builds copies for this machine from the same sources: one
# configure of the tree for all of them, in host-tools, building just the tools asked for.
#   zelmo_host_tool(TARGET SUBFOLDER TOOL_VAR DEPENDS_VAR)
# sets TOOL_VAR to the program to run and DEPENDS_VAR to what a rule that runs it depends on;
# SUBFOLDER is where the target's CMakeLists.txt lies.
include_guard(GLOBAL)
include(ExternalProject)

# The one host build, made once every tool has been asked for: at the end of the top folder.
function(zelmo_add_host_build)
  get_property(targets GLOBAL PROPERTY ZELMO_HOST_TARGETS)
  get_property(tools GLOBAL PROPERTY ZELMO_HOST_TOOL_FILES)
  set(host_dir ${CMAKE_BINARY_DIR}/host-tools)
  ExternalProject_Add(host_tools
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${host_dir}
    CMAKE_ARGS -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release
               -DBUILD_TESTING=OFF -DZELMO_BENCHMARKS=OFF -DZELMO_FUZZ=OFF -DZELMO_SANITIZE=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target ${targets}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${tools})
endfunction()

function(zelmo_host_tool target subfolder tool_var depends_var)
  if(NOT CMAKE_CROSSCOMPILING)
    set(${tool_var} $<TARGET_FILE:${target}> PARENT_SCOPE)
    set(${depends_var} ${target} PARENT_SCOPE)
    return()
  endif()
  set(tool ${CMAKE_BINARY_DIR}/host-tools/${subfolder}/${target})
  get_property(targets GLOBAL PROPERTY ZELMO_HOST_TARGETS)
  if(NOT targets)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zelmo_add_host_build)
  endif()
  if(NOT target IN_LIST targets)
    set_property(GLOBAL APPEND PROPERTY ZELMO_HOST_TARGETS ${target})
    set_property(GLOBAL APPEND PROPERTY ZELMO_HOST_TOOL_FILES ${tool})
  endif()
  set(${tool_var} ${tool} PARENT_SCOPE)
  # The program as well as the build: a rule runs again when its tool has changed.
  set(${depends_var} host_tools ${tool} PARENT_SCOPE)
endfunction()
