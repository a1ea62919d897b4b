// The glTF library's code, compiled once with the settings of tiny_gltf_setup.h.
#include <fstream>  // its writers use file streams even without file system callbacks

#define TINYGLTF_IMPLEMENTATION
#include "platform/render/tiny_gltf_setup.h"
