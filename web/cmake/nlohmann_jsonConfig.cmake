# Debian's header-only nlohmann-json3-dev for the WebAssembly build, whose sysroot lacks it: a
# folder that holds only the library's headers, so that no other system header is seen.
if(NOT TARGET nlohmann_json::nlohmann_json)
    set(include_dir ${CMAKE_BINARY_DIR}/nlohmann-include)
    file(MAKE_DIRECTORY ${include_dir})
    file(CREATE_LINK /usr/include/nlohmann ${include_dir}/nlohmann SYMBOLIC)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${include_dir})
endif()
