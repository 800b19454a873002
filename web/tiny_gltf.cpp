// The glTF reader's implementation for the web build. On the desktop it is Debian's libtinygltf;
// here its one header is compiled in. The game decodes images itself (platform/media/model.cpp
// sets the image loader), so the reader's own stb use stays out (web/web.cmake).
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
