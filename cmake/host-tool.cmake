# A tool of this project that the build itself runs (the sample library's importer, the help
# writer). The native build runs the target it builds; the cross build cannot run its own
# Windows program here, so it builds a copy for this machine from the same sources.
#   zelmo_host_tool(TARGET SUBFOLDER TOOL_VAR DEPENDS_VAR)
# sets TOOL_VAR to the program to run and DEPENDS_VAR to the target a rule depends on;
# SUBFOLDER is where the target's CMakeLists.txt lies.
include(ExternalProject)

function(zelmo_host_tool target subfolder tool_var depends_var)
  if(CMAKE_CROSSCOMPILING)
    set(host_dir ${CMAKE_BINARY_DIR}/host-${target})
    ExternalProject_Add(host_${target}
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${host_dir}
      CMAKE_ARGS -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release
                 -DBUILD_TESTING=OFF -DZELMO_BENCHMARKS=OFF -DZELMO_FUZZ=OFF -DZELMO_SANITIZE=OFF
      BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target ${target}
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON
      BUILD_BYPRODUCTS ${host_dir}/${subfolder}/${target})
    set(${tool_var} ${host_dir}/${subfolder}/${target} PARENT_SCOPE)
    set(${depends_var} host_${target} PARENT_SCOPE)
  else()
    set(${tool_var} $<TARGET_FILE:${target}> PARENT_SCOPE)
    set(${depends_var} ${target} PARENT_SCOPE)
  endif()
endfunction()
