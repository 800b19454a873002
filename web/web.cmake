# The web build's libraries (configured by scripts/build-web with Emscripten's toolchain). SDL2,
# Bullet and SQLite come from the prefix scripts/build-web fills from Debian's sources; the
# header-only libraries are Debian's own headers, reached through a folder of links so that the
# rest of /usr/include (the host's C library) stays out of the compile.
if(NOT SB_WEB_PREFIX)
  message(FATAL_ERROR "the web build is configured by scripts/build-web (SB_WEB_PREFIX is not set)")
endif()

set(sb_web_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${sb_web_headers})
foreach(dir glm nlohmann fmt CLI stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/bootstrap installs its -dev package)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${sb_web_headers}/${dir} SYMBOLIC)
endforeach()
# tinygltf's header sits in /usr/include itself: a folder of its own holds the link.
if(NOT EXISTS /usr/include/tiny_gltf.h)
  message(FATAL_ERROR "/usr/include/tiny_gltf.h is missing (scripts/bootstrap installs libtinygltf-dev)")
endif()
file(MAKE_DIRECTORY ${sb_web_headers}/tinygltf)
file(CREATE_LINK /usr/include/tiny_gltf.h ${sb_web_headers}/tinygltf/tiny_gltf.h SYMBOLIC)

function(sb_web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()
sb_web_interface(glm::glm ${sb_web_headers})
sb_web_interface(nlohmann_json::nlohmann_json ${sb_web_headers})
sb_web_interface(fmt::fmt ${sb_web_headers})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
# stb and CLI11 are included by path from /usr/include on the desktop; the same folder serves here.
include_directories(SYSTEM ${sb_web_headers})
# Standard headers Emscripten's C++ library has under other names.
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/include)

sb_web_interface(SQLite::SQLite3 ${SB_WEB_PREFIX}/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${SB_WEB_PREFIX}/lib/libsqlite3.a)
sb_web_interface(SDL2::SDL2 ${SB_WEB_PREFIX}/include)
target_link_libraries(SDL2::SDL2 INTERFACE ${SB_WEB_PREFIX}/lib/libSDL2.a)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

set(BULLET_INCLUDE_DIRS ${SB_WEB_PREFIX}/include/bullet)
set(BULLET_LIBRARIES ${SB_WEB_PREFIX}/lib/libBulletDynamics.a ${SB_WEB_PREFIX}/lib/libBulletCollision.a
    ${SB_WEB_PREFIX}/lib/libLinearMath.a)

# The program's files: the content folder and the fonts, at the paths the native build reads.
set(SB_WEB_CONTENT_DIR /content)

# Exceptions are part of the game's error handling: WebAssembly's own, which cost nothing until
# one is thrown.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The engine's routines are C++ coroutines, whose hand-over from one to the next is a tail call.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# The compiler's coroutine support still lives under std::experimental here (see include/coroutine).
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The glTF reader: header-only here, its implementation compiled once. The options that change
# what the header declares are the interface's, so every file that includes it agrees.
add_library(sb_web_tinygltf STATIC ${CMAKE_CURRENT_LIST_DIR}/tiny_gltf.cpp)
target_include_directories(sb_web_tinygltf SYSTEM PUBLIC ${sb_web_headers}/tinygltf)
target_compile_definitions(sb_web_tinygltf PUBLIC TINYGLTF_NO_STB_IMAGE TINYGLTF_NO_STB_IMAGE_WRITE)
target_link_libraries(sb_web_tinygltf PUBLIC nlohmann_json::nlohmann_json)
add_library(TinyGLTF::TinyGLTF ALIAS sb_web_tinygltf)
