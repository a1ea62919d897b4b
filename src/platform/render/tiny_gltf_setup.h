#pragma once

// The glTF library as the model loader uses it: no file system access, no image decoding of
// its own (images go through our bounded PNG reader) and no image writing. Every file that
// includes the library includes it through here, so all of them see the same settings.
#define TINYGLTF_NO_FS
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
