/*
 * Turns the bytes of a binary glTF file into a Model, or refuses with a message what it cannot
 * draw or what passes a size limit. loadGlb lets tinygltf parse the bytes, during which loadImage
 * decodes the images into an ImageSink, and then runs a Builder that converts materials, nodes,
 * meshes and animations in that order. Builder takes vertex, index and key data through Reader,
 * which checks an accessor against its buffer before handing out a pointer. Geometry, node poses
 * and animation keys are converted to the engine's mirrored x axis on the way, so code added here
 * has to do the same.
 */
#include "platform/render/model_loader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/assets/png_file.h"
#include "platform/render/tiny_gltf_setup.h"

namespace platform {

namespace {

namespace gl = tinygltf;

// Where decoded images go while the library parses: it hands each image's bytes to the
// loader callback, which checks them against the buffer they come from before reading.
struct ImageSink {
  // The model the library is still filling; loadImage relies on its buffers and buffer views being
  // there before the images.
  const gl::Model* model = nullptr;
  std::vector<Bitmap> images;
};

// Called by tinygltf for an image during the parse; returning false makes the parse fail with the
// text in err. The decoded pixels go into the sink at the image's own index, not into the
// library's image.
bool loadImage(gl::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void* user) {
  auto* sink = static_cast<ImageSink*>(user);
  auto fail = [&](const std::string& why) {
    if (err) *err = "image " + std::to_string(index) + " " + why;
    return false;
  };
  // Checked before the sink is resized, so a huge index cannot make it grow without bound.
  if (index < 0 || static_cast<std::size_t>(index) >= kMaxModelImages)
    return fail("is past the limit of " + std::to_string(kMaxModelImages) + " images");
  // An image given by a uri has no buffer view and is refused here; Builder::run tests for the
  // same thing after the parse.
  if (image->bufferView < 0) return fail("is not inside the model");
  // The library takes the image's bytes from its buffer view without checking the view
  // against the buffer: check here, before anything reads them.
  const gl::Model& m = *sink->model;
  const auto view = static_cast<std::size_t>(image->bufferView);
  if (view >= m.bufferViews.size()) return fail("names a missing buffer view");
  const gl::BufferView& bv = m.bufferViews[view];
  if (bv.buffer < 0 || static_cast<std::size_t>(bv.buffer) >= m.buffers.size())
    return fail("names a missing buffer");
  const auto& data = m.buffers[static_cast<std::size_t>(bv.buffer)].data;
  // The length is compared with what remains after the offset, because adding the two could wrap:
  // in a 100-byte buffer with offset 90, a length of 11 is refused. The last two tests make sure
  // that the pointer and size passed in describe exactly this view.
  if (size < 0 || bv.byteOffset > data.size() || bv.byteLength > data.size() - bv.byteOffset ||
      static_cast<std::size_t>(size) != bv.byteLength || bytes != data.data() + bv.byteOffset)
    return fail("lies outside its buffer");
  std::string why;
  auto bitmap = decodePng({bytes, static_cast<std::size_t>(size)}, kMaxModelTextureSide, why);
  if (!bitmap) return fail(why);
  // Grows only as far as this index. A gap left before it holds empty bitmaps, which Builder::run
  // reports as images that were not read.
  if (sink->images.size() <= static_cast<std::size_t>(index))
    sink->images.resize(static_cast<std::size_t>(index) + 1);
  sink->images[static_cast<std::size_t>(index)] = std::move(*bitmap);
  return true;
}

// Matrix types give 0, which matches none of the counts callers ask for, so Reader::view refuses
// them.
int componentCount(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
      return 4;
    default:
      return 0;
  }
}

// Types without a case give 0. That never reaches the stride arithmetic, since the lists of
// accepted types passed to Reader::view name only the four handled here.
int componentBytes(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

// Typed access to the accessors of a parsed model. view makes all the range checks once; component
// and index then read without any, so they need a View that view has filled and an element number
// below its count.
class Reader {
 public:
  Reader(const gl::Model& m, std::string& error) : m_(m), error_(error) {}

  // Returns false so that a check can store its message and leave in one statement.
  bool fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  // The bytes of accessor `index`: its element count, byte stride and first element, all
  // checked to lie inside its buffer. `components` is the count the caller reads (1..4);
  // `types` the component types it accepts.
  struct View {
    const std::uint8_t* first = nullptr;
    std::size_t count = 0;
    std::size_t stride = 0;
    int componentType = 0;
  };
  // Writes out only after the last check has passed, so a false return leaves it untouched. `what`
  // names the data in the error message.
  bool view(int index, int components, std::initializer_list<int> types, const char* what,
            View& out) {
    const std::string name = std::string(what) + " (accessor " + std::to_string(index) + ")";
    if (index < 0 || static_cast<std::size_t>(index) >= m_.accessors.size())
      return fail(name + " is missing");
    const gl::Accessor& a = m_.accessors[static_cast<std::size_t>(index)];
    // A sparse accessor keeps replacement values in a second place; reading just the base data
    // would give wrong numbers.
    if (a.sparse.isSparse) return fail(name + " is sparse, which is not read");
    if (componentCount(a.type) != components)
      return fail(name + " has " + std::to_string(componentCount(a.type)) +
                  " components, expected " + std::to_string(components));
    // The normalized flag has a meaning only for integers, so a float accessor that carries it is
    // refused as malformed.
    if (std::find(types.begin(), types.end(), a.componentType) == types.end() ||
        (a.normalized && a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT))
      return fail(name + " has a component type that is not read here");
    // Zero has to be refused here because the span below uses count - 1, which would wrap.
    if (a.count == 0 || a.count > kMaxAccessorElements)
      return fail(name + " has " + std::to_string(a.count) + " elements (1 to " +
                  std::to_string(kMaxAccessorElements) + " are read)");
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m_.bufferViews.size())
      return fail(name + " has no buffer view");
    const gl::BufferView& bv = m_.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (bv.buffer < 0 || static_cast<std::size_t>(bv.buffer) >= m_.buffers.size())
      return fail(name + " names a missing buffer");
    const auto& data = m_.buffers[static_cast<std::size_t>(bv.buffer)].data;
    const std::size_t element = static_cast<std::size_t>(components) *
                                static_cast<std::size_t>(componentBytes(a.componentType));
    // A stride of 0 means tightly packed: three floats per element give 12 bytes.
    const std::size_t stride = bv.byteStride ? bv.byteStride : element;
    // A stride below the element size would make elements overlap; 252 is the largest that glTF
    // allows.
    if (stride < element || stride > 252) return fail(name + " has a bad byte stride");
    // Every quantity is below 2^32 once checked, so the sums below cannot wrap.
    constexpr std::size_t kLimit = std::size_t{1} << 32;
    if (bv.byteOffset >= kLimit || bv.byteLength >= kLimit || a.byteOffset >= kLimit ||
        bv.byteOffset + bv.byteLength > data.size())
      return fail(name + ": its buffer view lies outside its buffer");
    // The last element needs only its own bytes, not a full stride. Ten 12-byte elements at stride
    // 32 and offset 0 need 32 * 9 + 12 = 300 bytes, not 320, so interleaved data that ends right
    // after its last element is accepted.
    const std::size_t span = a.byteOffset + stride * (a.count - 1) + element;
    if (span > bv.byteLength) return fail(name + " runs past the end of its buffer view");
    out.first = data.data() + bv.byteOffset + a.byteOffset;
    out.count = a.count;
    out.stride = stride;
    out.componentType = a.componentType;
    return true;
  }

  // Element `i`, component `c` as a float (normalised integers map to 0..1).
  static float component(const View& v, std::size_t i, int c) {
    const std::uint8_t* p = v.first + i * v.stride;
    switch (v.componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f = 0;
        // Copied instead of cast because no check covers alignment. The bytes are taken in the
        // machine's own order, so it has to be little-endian like glTF data.
        std::memcpy(&f, p + 4 * c, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        // Maps the full integer range onto 0..1: 255 gives 1.0 and 51 gives 0.2.
        return static_cast<float>(p[c]) / 255.0f;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t s = 0;
        std::memcpy(&s, p + 2 * c, 2);
        return static_cast<float>(s) / 65535.0f;
      }
      default:
        return 0.0f;
    }
  }
  // Widens any of the three accepted index types to 32 bits. The value is not compared with the
  // vertex count here; primitivesOf does that.
  static std::uint32_t index(const View& v, std::size_t i) {
    const std::uint8_t* p = v.first + i * v.stride;
    switch (v.componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return p[0];
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t s = 0;
        std::memcpy(&s, p, 2);
        return s;
      }
      // Unsigned int is the one type left, given the list primitivesOf passes to view. A caller
      // that accepts another type needs a case of its own.
      default: {
        std::uint32_t u = 0;
        std::memcpy(&u, p, 4);
        return u;
      }
    }
  }

  // Reads `components` floats per element; false (and the error) for a value that is not
  // finite.
  bool floats(int accessor, int components, const char* what, std::vector<float>& out,
              std::initializer_list<int> types = {TINYGLTF_COMPONENT_TYPE_FLOAT}) {
    View v;
    if (!view(accessor, components, types, what, v)) return false;
    // Elements are packed without gaps whatever the source stride was: with three components,
    // element 2 starts at float 6.
    out.resize(v.count * static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < v.count; ++i)
      for (int c = 0; c < components; ++c) {
        const float f = component(v, i, c);
        // Stops at the first bad value and leaves out partly filled; the callers then give up on
        // the whole model.
        if (!std::isfinite(f)) return fail(std::string(what) + " holds a value that is not finite");
        out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = f;
      }
    return true;
  }

 private:
  const gl::Model& m_;
  std::string& error_;
};

// glTF's axes to the engine's: mirror x.
Vec3 mirrored(Vec3 v) {
  return {-v.x, v.y, v.z};
}
// Mirroring x keeps a turn about x and reverses turns about y and z. A 90 degree turn about y, w
// 0.707 and y 0.707, becomes y -0.707, which is -90 degrees.
Quat mirrored(Quat q) {
  return Quat(q.w, q.x, -q.y, -q.z);
}

// An empty list passes, so a property the file leaves out is not an error here; callers test the
// length separately.
bool finite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

// Converts one parsed model into an engine Model. It is good for a single run: the images are
// moved out, and the index tables and running totals build up in its members. After a failure the
// output is half filled and has to be discarded, as loadGlb does.
class Builder {
 public:
  Builder(const gl::Model& src, std::vector<Bitmap>& images, Model& out, std::string& error)
      : src_(src), images_(images), out_(out), error_(error), read_(src, error) {}

  bool run() {
    for (const gl::Buffer& b : src_.buffers)
      if (!b.uri.empty()) return fail("a buffer refers to data outside the model");
    // With every image known to sit in a buffer view, none can depend on a file beside the model.
    for (std::size_t i = 0; i < src_.images.size(); ++i)
      if (!src_.images[i].uri.empty() || src_.images[i].bufferView < 0)
        return fail("image " + std::to_string(i) + " is not inside the model");
    if (!src_.skins.empty()) return fail("the model has skins, which are not drawn");
    if (!src_.extensionsRequired.empty())
      return fail("the model requires the extension " + src_.extensionsRequired.front() +
                  ", which is not read");
    if (src_.images.size() > kMaxModelImages)
      return fail("the model has more than " + std::to_string(kMaxModelImages) + " images");
    // The sink reaches only as far as the last image decoded. Padding it to the model's count
    // makes a skipped image show up as one without pixels in the loop below.
    images_.resize(src_.images.size());
    for (std::size_t i = 0; i < images_.size(); ++i)
      if (images_[i].pixels.empty()) return fail("image " + std::to_string(i) + " was not read");
    // Has to come before materials(), which checks texture sources against out_.images.
    out_.images = std::move(images_);
    // The chain stops at the first step that fails, with its message in error_. meshes() checks
    // indices into the finished materials and walks the placed nodes; animations() needs the node
    // numbering made by nodes().
    return materials() && nodes() && meshes() && animations();
  }

 private:
  bool fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  bool materials() {
    if (src_.materials.size() > 256) return fail("the model has more than 256 materials");
    for (std::size_t i = 0; i < src_.materials.size(); ++i) {
      const gl::Material& s = src_.materials[i];
      const std::string name = "material " + std::to_string(i);
      ModelMaterial m;
      const auto& base = s.pbrMetallicRoughness.baseColorFactor;
      // Four finite numbers are taken, an empty list keeps the default white, and anything else is
      // refused. The emissive colour below follows the same pattern with three numbers and a
      // default of black.
      if (base.size() == 4 && finite(base))
        m.baseColor = Vec4(static_cast<float>(base[0]), static_cast<float>(base[1]),
                           static_cast<float>(base[2]), static_cast<float>(base[3]));
      else if (!base.empty())
        return fail(name + " has a bad base colour");
      if (s.emissiveFactor.size() == 3 && finite(s.emissiveFactor))
        m.emissive =
            Vec3(static_cast<float>(s.emissiveFactor[0]), static_cast<float>(s.emissiveFactor[1]),
                 static_cast<float>(s.emissiveFactor[2]));
      else if (!s.emissiveFactor.empty())
        return fail(name + " has a bad emissive colour");
      // Values outside the range are pulled in, not refused: an emissive of 2.5 becomes 1.
      m.baseColor = glm::clamp(m.baseColor, Vec4(0.0f), Vec4(1.0f));
      m.emissive = glm::clamp(m.emissive, Vec3(0.0f), Vec3(1.0f));
      const int tex = s.pbrMetallicRoughness.baseColorTexture.index;
      if (tex >= 0) {
        if (static_cast<std::size_t>(tex) >= src_.textures.size())
          return fail(name + " names a missing texture");
        // A MeshVertex has room for one uv, which primitivesOf fills from TEXCOORD_0, so a texture
        // mapped by another set could not be placed.
        if (s.pbrMetallicRoughness.baseColorTexture.texCoord != 0)
          return fail(name + " maps its texture by a second set of coordinates");
        const int source = src_.textures[static_cast<std::size_t>(tex)].source;
        if (source < 0 || static_cast<std::size_t>(source) >= out_.images.size())
          return fail(name + "'s texture has no image");
        // The material skips glTF's texture object and stores the image index directly; images
        // keep their order from the file, so the number carries over.
        m.baseColorTexture = source;
        if (!sampling(src_.textures[static_cast<std::size_t>(tex)].sampler, name,
                      m.baseColorSampling))
          return false;
      }
      // Every other mode, MASK included, is drawn opaque.
      m.blend = s.alphaMode == "BLEND";
      m.doubleSided = s.doubleSided;
      out_.materials.push_back(m);
    }
    return true;
  }

  // The filters of sampler `index` (-1: none, the defaults). A filter the file leaves out is
  // the default's; one outside glTF's values is refused.
  bool sampling(int index, const std::string& name, TextureSampling& out) {
    // Leaving out as it came keeps the defaults that TextureSampling starts with.
    if (index < 0) return true;
    if (static_cast<std::size_t>(index) >= src_.samplers.size())
      return fail(name + "'s texture names a missing sampler");
    const gl::Sampler& s = src_.samplers[static_cast<std::size_t>(index)];
    switch (s.magFilter) {
      // The library gives -1 for a filter the file leaves out.
      case -1:
        break;
      case TINYGLTF_TEXTURE_FILTER_NEAREST:
        out.magnify = TextureFilter::Nearest;
        break;
      case TINYGLTF_TEXTURE_FILTER_LINEAR:
        out.magnify = TextureFilter::Linear;
        break;
      default:
        return fail(name + "'s texture has an unknown magnification filter");
    }
    // A glTF minification value packs two choices into one number: the filter within a mipmap
    // level and how levels are combined. LINEAR_MIPMAP_NEAREST, for example, becomes Linear within
    // a level and Nearest between levels.
    struct Min {
      int gl;
      TextureFilter filter;
      MipmapMode mipmaps;
    };
    static constexpr Min kMin[] = {
        {TINYGLTF_TEXTURE_FILTER_NEAREST, TextureFilter::Nearest, MipmapMode::None},
        {TINYGLTF_TEXTURE_FILTER_LINEAR, TextureFilter::Linear, MipmapMode::None},
        {TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST, TextureFilter::Nearest,
         MipmapMode::Nearest},
        {TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST, TextureFilter::Linear, MipmapMode::Nearest},
        {TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR, TextureFilter::Nearest, MipmapMode::Linear},
        {TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR, TextureFilter::Linear, MipmapMode::Linear},
    };
    // Must come before the search: -1 is not in the table and would be reported as an unknown
    // filter.
    if (s.minFilter == -1) return true;
    for (const Min& m : kMin) {
      if (m.gl != s.minFilter) continue;
      out.minify = m.filter;
      out.mipmaps = m.mipmaps;
      return true;
    }
    return fail(name + "'s texture has an unknown minification filter");
  }

  // The nodes of the scene shown, parents before children.
  bool nodes() {
    if (src_.nodes.size() > kMaxModelNodes)
      return fail("the model has more than " + std::to_string(kMaxModelNodes) + " nodes");
    std::vector<int> roots;
    if (!src_.scenes.empty()) {
      // Without a default scene the first one is shown. A file with no scenes at all has no roots
      // and gives a model without nodes.
      const int scene = src_.defaultScene >= 0 ? src_.defaultScene : 0;
      if (static_cast<std::size_t>(scene) >= src_.scenes.size())
        return fail("the default scene is missing");
      roots = src_.scenes[static_cast<std::size_t>(scene)].nodes;
    }
    // -1 marks a node not reached yet, so this table serves both as the renumbering and as the
    // walk's record of visited nodes.
    newIndex_.assign(src_.nodes.size(), -1);
    // node is the number in the file, while parent is already the number in out_.nodes.
    struct Pending {
      int node, parent;
    };
    std::vector<Pending> queue;
    for (int r : roots)
      queue.push_back({r, -1});
    // Breadth first: a node's parent is placed before it. A node reached twice (shared, or a
    // cycle) is an error, so the walk ends.
    for (std::size_t q = 0; q < queue.size(); ++q) {
      // Copied out of the queue, not referenced: the push_back for the children may move its
      // storage. The loop counts by index for the same reason.
      const auto [index, parent] = queue[q];
      if (index < 0 || static_cast<std::size_t>(index) >= src_.nodes.size())
        return fail("a scene or node names a missing node");
      // If node 0 has children 1 and 2, and node 1 also lists 2, then 2 is queued twice and its
      // second visit stops here.
      if (newIndex_[static_cast<std::size_t>(index)] >= 0)
        return fail("node " + std::to_string(index) + " has more than one parent");
      const gl::Node& s = src_.nodes[static_cast<std::size_t>(index)];
      // The current size is the position that the push_back below will give this node.
      newIndex_[static_cast<std::size_t>(index)] = static_cast<int>(out_.nodes.size());
      ModelNode n;
      n.name = s.name;
      n.parent = parent;
      if (!role(s, n)) return false;
      if (!pose(s, n.rest)) return fail("node " + std::to_string(index) + " has a bad transform");
      out_.nodes.push_back(std::move(n));
      // Grows in step with out_.nodes, so meshes() can get from a placed node back to its source.
      sourceOf_.push_back(index);
      // size() - 1 is the node just added, which becomes the parent of these children.
      for (int c : s.children)
        queue.push_back({c, static_cast<int>(out_.nodes.size()) - 1});
    }
    return true;
  }

  // The node's role from its extras: {"role": "wheel", "radius": R, "steer": bool} or
  // {"role": "rotor", "axis": "x"|"y"|"z"}. Other extras are the file's own business.
  bool role(const gl::Node& s, ModelNode& n) {
    // Extras that are not an object, or that name no role, are not an error. A role other than
    // "wheel" and "rotor" is also let through and leaves the node at None.
    if (!s.extras.IsObject() || !s.extras.Has("role")) return true;
    const gl::Value& r = s.extras.Get("role");
    const std::string what = "node '" + s.name + "'";
    if (!r.IsString()) return fail(what + ": its role is not a name");
    const std::string name = r.Get<std::string>();
    if (name == "wheel") {
      n.role = NodeRole::Wheel;
      // Without a radius wheelRadius stays 0, which tells meshes() to use half the height of the
      // node's geometry.
      if (s.extras.Has("radius")) {
        const gl::Value& v = s.extras.Get("radius");
        // A value that is not a number becomes -1, so the range test below refuses it along with
        // zero and negative radii.
        const double d = v.IsNumber() ? v.GetNumberAsDouble() : -1.0;
        if (!std::isfinite(d) || d <= 0.0 || d > 1000.0)
          return fail(what + ": a wheel's radius must be a positive number");
        n.wheelRadius = static_cast<float>(d);
      }
      if (s.extras.Has("steer")) {
        const gl::Value& v = s.extras.Get("steer");
        if (!v.IsBool()) return fail(what + ": 'steer' must be true or false");
        n.steers = v.Get<bool>();
      }
    } else if (name == "rotor") {
      n.role = NodeRole::Rotor;
      // Without an axis the rotor keeps the default of ModelNode, 1 for y.
      if (s.extras.Has("axis")) {
        const gl::Value& v = s.extras.Get("axis");
        const std::string axis = v.IsString() ? v.Get<std::string>() : "";
        if (axis == "x")
          n.axis = 0;
        else if (axis == "y")
          n.axis = 1;
        else if (axis == "z")
          n.axis = 2;
        else
          return fail(what + ": a rotor's axis is \"x\", \"y\" or \"z\"");
      }
    }
    return true;
  }

  // Fills p from the node's matrix or its separate parts, working in glTF's axes and mirroring
  // once at the end. Parts the file leaves out keep the defaults of NodePose. A list of the wrong
  // length or a value that is not finite gives false, and nodes() adds the message.
  static bool pose(const gl::Node& s, NodePose& p) {
    if (!finite(s.matrix) || !finite(s.translation) || !finite(s.rotation) || !finite(s.scale))
      return false;
    if (s.matrix.size() == 16) {
      glm::mat4 m(1.0f);
      // glTF and glm both store columns one after the other, so numbers 12 to 14 land in m[3] as
      // the translation.
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
          m[c][r] = static_cast<float>(s.matrix[static_cast<std::size_t>(c * 4 + r)]);
      Vec3 skew;
      Vec4 perspective;
      Quat rotation;
      // Fails for a matrix that cannot be split into parts. Skew and perspective have no place in
      // a NodePose and are dropped.
      if (!glm::decompose(m, p.scale, rotation, p.translation, skew, perspective)) return false;
      p.rotation = glm::normalize(rotation);
    } else if (!s.matrix.empty()) {
      return false;
    }
    if (s.translation.size() == 3)
      p.translation =
          Vec3(static_cast<float>(s.translation[0]), static_cast<float>(s.translation[1]),
               static_cast<float>(s.translation[2]));
    else if (!s.translation.empty())
      return false;
    if (s.rotation.size() == 4) {
      // glTF writes x, y, z, w but the constructor takes w first: [0, 0, 0, 1] in the file is the
      // identity.
      const Quat q(static_cast<float>(s.rotation[3]), static_cast<float>(s.rotation[0]),
                   static_cast<float>(s.rotation[1]), static_cast<float>(s.rotation[2]));
      // A quaternion this short has no usable direction, and normalising one of length 0 would
      // divide by zero.
      if (glm::length(q) < 1e-6f) return false;
      p.rotation = glm::normalize(q);
    } else if (!s.rotation.empty()) {
      return false;
    }
    if (s.scale.size() == 3)
      p.scale = Vec3(static_cast<float>(s.scale[0]), static_cast<float>(s.scale[1]),
                     static_cast<float>(s.scale[2]));
    else if (!s.scale.empty())
      return false;
    // Scale needs no change: mirroring x before and after a scale along the axes cancels out.
    p.translation = mirrored(p.translation);
    p.rotation = mirrored(p.rotation);
    return true;
  }

  bool meshes() {
    std::vector<std::vector<int>> built(src_.meshes.size());
    std::vector<bool> done(src_.meshes.size(), false);
    // Goes by the placed nodes, so a mesh that no shown node uses is neither read nor counted, and
    // its errors do not surface.
    for (std::size_t n = 0; n < out_.nodes.size(); ++n) {
      const int mesh = src_.nodes[static_cast<std::size_t>(sourceOf_[n])].mesh;
      if (mesh < 0) continue;
      if (static_cast<std::size_t>(mesh) >= src_.meshes.size())
        return fail("node '" + out_.nodes[n].name + "' names a missing mesh");
      // Nodes that share a mesh share its primitives.
      if (!done[static_cast<std::size_t>(mesh)]) {
        if (!primitivesOf(static_cast<std::size_t>(mesh), built[static_cast<std::size_t>(mesh)]))
          return false;
        done[static_cast<std::size_t>(mesh)] = true;
      }
      out_.nodes[n].primitives = built[static_cast<std::size_t>(mesh)];
      // Added for every node, shared mesh or not, to limit what is drawn: 50 nodes sharing a mesh
      // of 1000 triangles count as 50000.
      triangles_ += trianglesOf(out_.nodes[n].primitives);
      if (triangles_ > kMaxModelTriangles)
        return fail("the model has more than " + std::to_string(kMaxModelTriangles) + " triangles");
      // Starting from opposite extremes lets the first vertex set both ends. With no vertices high
      // stays below low and the radius becomes 0; y from -0.4 to 0.4 gives 0.4. The node's own
      // scale is not included.
      float low = std::numeric_limits<float>::max(), high = -low;
      for (int p : out_.nodes[n].primitives)
        for (const MeshVertex& v : out_.primitives[static_cast<std::size_t>(p)].mesh.vertices) {
          low = std::min(low, v.position.y);
          high = std::max(high, v.position.y);
        }
      out_.nodes[n].radius = high > low ? (high - low) * 0.5f : 0.0f;
      // A radius from the extras wins. The field is filled for every node with a mesh, not only
      // for wheels.
      if (out_.nodes[n].wheelRadius <= 0.0f) out_.nodes[n].wheelRadius = out_.nodes[n].radius;
    }
    return true;
  }

  std::size_t trianglesOf(const std::vector<int>& prims) const {
    std::size_t t = 0;
    for (int p : prims)
      t += out_.primitives[static_cast<std::size_t>(p)].mesh.indices.size() / 3;
    return t;
  }

  // Converts the primitives of one mesh, appending each to out_.primitives and its index to out.
  // meshes() calls it once per mesh, which is why vertices_ counts a shared mesh a single time.
  bool primitivesOf(std::size_t meshIndex, std::vector<int>& out) {
    const gl::Mesh& mesh = src_.meshes[meshIndex];
    const std::string name = "mesh '" + mesh.name + "'";
    for (const gl::Primitive& p : mesh.primitives) {
      // -1 is a mode left unset, and triangles are glTF's default.
      if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
        return fail(name + " has a primitive that is not triangles");
      if (!p.targets.empty()) return fail(name + " has morph targets, which are not drawn");
      if (p.material >= 0 && static_cast<std::size_t>(p.material) >= out_.materials.size())
        return fail(name + " names a missing material");
      const auto pos = p.attributes.find("POSITION");
      if (pos == p.attributes.end()) return fail(name + " has a primitive without positions");
      ModelPrimitive prim;
      prim.material = p.material;
      std::vector<float> xyz, normals, uvs;
      if (!read_.floats(pos->second, 3, "positions", xyz)) return false;
      const std::size_t count = xyz.size() / 3;
      // The total runs over the whole model, so many small primitives reach the limit just as one
      // large one does.
      vertices_ += count;
      if (vertices_ > kMaxModelVertices)
        return fail("the model has more than " + std::to_string(kMaxModelVertices) + " vertices");
      if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) {
        if (!read_.floats(it->second, 3, "normals", normals)) return false;
        // The fill loop below uses one index for both arrays, so a shorter list would be read past
        // its end.
        if (normals.size() != xyz.size())
          return fail(name + ": normals and positions differ in count");
      }
      if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end()) {
        if (!read_.floats(it->second, 2, "texture coordinates", uvs,
                          {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}))
          return false;
        if (uvs.size() / 2 != count)
          return fail(name + ": texture coordinates and positions differ in count");
      }
      prim.mesh.vertices.resize(count);
      for (std::size_t i = 0; i < count; ++i) {
        MeshVertex& v = prim.mesh.vertices[i];
        v.position = mirrored(Vec3(xyz[i * 3], xyz[i * 3 + 1], xyz[i * 3 + 2]));
        if (!normals.empty()) {
          const Vec3 n = mirrored(Vec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]));
          // A normal of almost no length cannot be normalised and becomes straight up.
          v.normal = glm::length(n) > 1e-6f ? glm::normalize(n) : Vec3(0, 1, 0);
        }
        if (!uvs.empty()) v.uv = Vec2(uvs[i * 2], uvs[i * 2 + 1]);
      }
      std::vector<std::uint32_t>& idx = prim.mesh.indices;
      if (p.indices >= 0) {
        Reader::View v;
        if (!read_.view(
                p.indices, 1,
                {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                 TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                "indices", v))
          return false;
        idx.resize(v.count);
        for (std::size_t i = 0; i < v.count; ++i) {
          idx[i] = Reader::index(v, i);
          // Because each index is checked here, smoothNormals can use them without testing again.
          if (idx[i] >= count) return fail(name + " has an index past its vertices");
        }
      } else {
        // Without indices the vertices are taken in order, three to a triangle, so the rest of the
        // function treats both cases alike.
        idx.resize(count);
        for (std::size_t i = 0; i < count; ++i)
          idx[i] = static_cast<std::uint32_t>(i);
      }
      if (idx.size() % 3 != 0) return fail(name + " has a primitive with a partial triangle");
      if (idx.size() / 3 > kMaxModelTriangles)
        return fail(name + " has more than " + std::to_string(kMaxModelTriangles) + " triangles");
      // Mirroring x turns the winding over: swap two corners of every triangle, so the front
      // faces stay the ones seen from outside.
      for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
        std::swap(idx[t + 1], idx[t + 2]);
      // Has to follow the corner swap, since a face normal takes its side from the winding. The
      // corners (0,0,0), (1,0,0), (0,1,0) face +z; with x mirrored alone their cross product
      // points to -z, and the swap brings it back to +z.
      if (normals.empty()) smoothNormals(prim.mesh);
      // Taken before the push_back, when the size is still the index the new primitive will get.
      out.push_back(static_cast<int>(out_.primitives.size()));
      out_.primitives.push_back(std::move(prim));
    }
    return true;
  }

  // Normals for a primitive that has none: the area-weighted average of the faces around
  // each vertex (faces that share no vertex stay flat).
  static void smoothNormals(MeshData& m) {
    std::vector<Vec3> sum(m.vertices.size(), Vec3(0.0f));
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                 c = m.vertices[m.indices[t + 2]].position;
      // Left unnormalised on purpose of the weighting: its length is twice the triangle's area, so
      // larger faces count for more. Legs of 2 and 2 at a right angle give length 4 for an area of
      // 2.
      const Vec3 n = glm::cross(b - a, c - a);
      for (int k = 0; k < 3; ++k)
        sum[m.indices[t + static_cast<std::size_t>(k)]] += n;
    }
    // A vertex that no triangle uses, or whose faces cancel out, has a zero sum and gets straight
    // up.
    for (std::size_t i = 0; i < sum.size(); ++i)
      m.vertices[i].normal = glm::length(sum[i]) > 0.0f ? glm::normalize(sum[i]) : Vec3(0, 1, 0);
  }

  bool animations() {
    // Counts keys over all clips together, once per channel, even where channels share a sampler.
    std::size_t keys = 0;
    for (const gl::Animation& a : src_.animations) {
      AnimationClip clip;
      clip.name = a.name;
      const std::string name = "animation '" + a.name + "'";
      for (const gl::AnimationChannel& ch : a.channels) {
        if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= a.samplers.size())
          return fail(name + " names a missing sampler");
        if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= src_.nodes.size())
          return fail(name + " animates a missing node");
        const int node = newIndex_[static_cast<std::size_t>(ch.target_node)];
        // Such a channel is skipped before its sampler is read. A clip that loses all its channels
        // this way is still kept, with duration 0.
        if (node < 0) continue;  // a node outside the scene shown
        AnimationChannel out;
        out.node = node;
        int components = 3;
        if (ch.target_path == "translation")
          out.target = ChannelTarget::Translation;
        else if (ch.target_path == "rotation")
          out.target = ChannelTarget::Rotation, components = 4;
        else if (ch.target_path == "scale")
          out.target = ChannelTarget::Scale;
        else
          return fail(name + " animates '" + ch.target_path + "', which is not played");
        const gl::AnimationSampler& s = a.samplers[static_cast<std::size_t>(ch.sampler)];
        // Cubic splines are refused because they store three values per key, which would break the
        // match of one value to one time tested below.
        if (s.interpolation == "LINEAR")
          out.interpolation = KeyInterpolation::Linear;
        else if (s.interpolation == "STEP")
          out.interpolation = KeyInterpolation::Step;
        else
          return fail(name + " uses " + s.interpolation +
                      " interpolation (LINEAR and STEP are played)");
        std::vector<float> values;
        if (!read_.floats(s.input, 1, "key times", out.times) ||
            !read_.floats(s.output, components, "key values", values))
          return false;
        if (values.size() / static_cast<std::size_t>(components) != out.times.size())
          return fail(name + " has key times and values of different counts");
        // Equal times are refused too, so no two neighbouring keys are zero seconds apart: 0, 0.5,
        // 0.5 fails at the third key.
        for (std::size_t k = 0; k < out.times.size(); ++k)
          if (out.times[k] < 0.0f || (k > 0 && out.times[k] <= out.times[k - 1]))
            return fail(name + "'s key times do not rise from 0 or later");
        keys += out.times.size();
        if (keys > kMaxAnimationKeys)
          return fail("the model has more than " + std::to_string(kMaxAnimationKeys) +
                      " animation keys");
        out.values.resize(out.times.size());
        for (std::size_t k = 0; k < out.times.size(); ++k) {
          // Values lie packed, so key 2 of a rotation starts at float 8 and key 2 of a translation
          // at float 6.
          const float* v = values.data() + k * static_cast<std::size_t>(components);
          if (out.target == ChannelTarget::Rotation) {
            // Reordered for the constructor, which takes w first; the result goes back into x, y,
            // z, w order below.
            Quat q(v[3], v[0], v[1], v[2]);
            if (glm::length(q) < 1e-6f) return fail(name + " has a rotation key of length 0");
            q = mirrored(glm::normalize(q));
            out.values[k] = Vec4(q.x, q.y, q.z, q.w);
          } else {
            // Translations are mirrored and scales are not, matching pose(), so that a key can
            // stand in for the node's rest value.
            const Vec3 p = out.target == ChannelTarget::Translation
                               ? mirrored(Vec3(v[0], v[1], v[2]))
                               : Vec3(v[0], v[1], v[2]);
            out.values[k] = Vec4(p, 0.0f);
          }
        }
        // back() is valid because Reader::view refuses an accessor without elements. Channels
        // ending at 1.0 and 2.5 s give a clip of 2.5 s.
        clip.duration = std::max(clip.duration, out.times.back());
        clip.channels.push_back(std::move(out));
      }
      out_.clips.push_back(std::move(clip));
    }
    return true;
  }

  const gl::Model& src_;
  // The sink's images, owned by loadGlb; run() moves them into the model.
  std::vector<Bitmap>& images_;
  Model& out_;
  std::string& error_;
  // Writes to the same error string as Builder, so a failed read needs no message of its own and
  // callers just return false.
  Reader read_;
  // Node number in the file to number in out_.nodes, -1 for a node outside the scene shown.
  std::vector<int> newIndex_;
  // The reverse of newIndex_: one source number for each node in out_.nodes.
  std::vector<int> sourceOf_;
  std::size_t triangles_ = 0;
  std::size_t vertices_ = 0;
};

}  // namespace

// Returns null with error set when any stage fails. The bytes are needed only during the call,
// since the model gets its own copies.
std::unique_ptr<Model> loadGlb(std::string name, std::span<const std::uint8_t> bytes,
                               std::string& error) {
  if (bytes.size() > kMaxModelFileBytes) {
    error = "the model file is larger than " + std::to_string(kMaxModelFileBytes) + " bytes";
    return nullptr;
  }
  // The length is tested first so that memcmp has four bytes to read.
  if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0) {
    error = "not a binary glTF model";
    return nullptr;
  }
  gl::Model src;
  ImageSink sink;
  // src and sink are handed over by address, so both must stay in place until the parse is done.
  sink.model = &src;
  gl::TinyGLTF library;
  library.SetImageLoader(loadImage, &sink);
  std::string err, warn;
  if (!library.LoadBinaryFromMemory(&src, &err, &warn, bytes.data(),
                                    static_cast<unsigned int>(bytes.size()))) {
    // The library's messages may span lines: keep the first.
    if (auto nl = err.find('\n'); nl != std::string::npos) err.resize(nl);
    error = err.empty() ? "not a readable glTF model" : err;
    return nullptr;
  }
  auto model = std::make_unique<Model>(std::move(name));
  Builder b(src, sink.images, *model, error);
  // Builder has already set error through its reference; the half-built model is freed on return.
  if (!b.run()) return nullptr;
  return model;
}

}  // namespace platform
