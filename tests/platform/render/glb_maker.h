/*
 * Assembles a glTF document piece by piece and packs it into GLB bytes. Each adding method appends
 * to the JSON document, the shared binary buffer or both, and returns the index of the new entry
 * for a later call to refer to. So things are made before what uses them: texture, material, mesh,
 * node, then scene. The document stays open for tests to alter by hand, and build() packs it as it
 * stands, without checking it.
 */
#pragma once

// Builds small binary glTF files for tests: a JSON document and one binary buffer, written
// in the GLB layout (header, JSON chunk, BIN chunk).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct GlbMaker {
  // Arrays such as "meshes" need no setup: indexing a missing key makes a null value, and the
  // first push_back turns that into an array.
  nlohmann::json doc = {{"asset", {{"version", "2.0"}}}};
  std::vector<std::uint8_t> bin;

  // Appends bytes (4-aligned) as a buffer view; returns its index.
  int view(const void* data, std::size_t bytes) {
    // The padding belongs to no view: after a view of 5 bytes the next starts at offset 8, while
    // the first keeps byteLength 5.
    while (bin.size() % 4)
      bin.push_back(0);
    const std::size_t offset = bin.size();
    const auto* p = static_cast<const std::uint8_t*>(data);
    bin.insert(bin.end(), p, p + bytes);
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
    return static_cast<int>(doc["bufferViews"].size()) - 1;
  }
  // The count is not checked against the view's length, so a test can describe an accessor that
  // runs past its data.
  int accessor(int bufferView, int componentType, std::size_t count, const std::string& type) {
    doc["accessors"].push_back({{"bufferView", bufferView},
                                {"componentType", componentType},
                                {"count", count},
                                {"type", type}});
    return static_cast<int>(doc["accessors"].size()) - 1;
  }
  // The count is in elements, not floats: 24 elements of VEC3 take 72 floats, or 288 bytes.
  int floats(const std::vector<float>& v, std::size_t count, const std::string& type) {
    return accessor(view(v.data(), v.size() * 4), 5126, count, type);
  }

  // A box of `size` centred on the origin: 24 vertices, 12 triangles, normals and uvs.
  int boxMesh(float size, int material = -1) {
    std::vector<float> pos, nrm, uv;
    std::vector<std::uint16_t> idx;
    const float h = size / 2;
    // Each face is its normal, its right and its up, with right cross up equal to the normal. That
    // keeps the corner order below counter-clockwise seen from outside; swapping two vectors would
    // turn the face inwards.
    const float faces[6][3][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (const auto& f : faces) {
      // Taken before the face's corners are added, so it runs 0, 4, 8 up to 20. Faces share no
      // corners because each needs its own normal.
      const auto base = static_cast<std::uint16_t>(pos.size() / 3);
      const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (const auto& c : corners) {
        for (int k = 0; k < 3; ++k) {
          // For size 1, the first face's corner (-1, -1) gives 0.5 * (1, -1, 1), that is (0.5,
          // -0.5, 0.5).
          pos.push_back(h * (f[0][k] + c[0] * f[1][k] + c[1] * f[2][k]));
          nrm.push_back(f[0][k]);
        }
        uv.push_back((c[0] + 1) / 2);
        // v runs downwards in glTF, so the lower left corner gets uv (0, 1) and the upper right
        // (1, 0).
        uv.push_back((1 - c[1]) / 2);
      }
      for (int k : {0, 1, 2, 0, 2, 3})
        idx.push_back(static_cast<std::uint16_t>(base + k));
    }
    nlohmann::json prim = {
        {"attributes",
         {{"POSITION", floats(pos, 24, "VEC3")},
          {"NORMAL", floats(nrm, 24, "VEC3")},
          {"TEXCOORD_0", floats(uv, 24, "VEC2")}}},
        {"indices", accessor(view(idx.data(), idx.size() * 2), 5123, idx.size(), "SCALAR")}};
    // The validator wants bounds on positions.
    doc["accessors"][prim["attributes"]["POSITION"].get<int>()]["min"] = {-h, -h, -h};
    doc["accessors"][prim["attributes"]["POSITION"].get<int>()]["max"] = {h, h, h};
    // Index 0 is a valid material, hence -1 for none; the key is then left out altogether.
    if (material >= 0) prim["material"] = material;
    doc["meshes"].push_back({{"primitives", {prim}}});
    return static_cast<int>(doc["meshes"].size()) - 1;
  }
  int material(std::vector<float> rgba, int texture = -1) {
    nlohmann::json m = {{"pbrMetallicRoughness", {{"baseColorFactor", rgba}}}};
    if (texture >= 0) m["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", texture}};
    doc["materials"].push_back(m);
    return static_cast<int>(doc["materials"].size()) - 1;
  }
  // A PNG (its bytes) as the image of a new texture; returns the texture's index.
  int pngTexture(const std::vector<std::uint8_t>& png) {
    doc["images"].push_back(
        {{"bufferView", view(png.data(), png.size())}, {"mimeType", "image/png"}});
    // Points at the image just added. No sampler is named, so tests can add one themselves.
    doc["textures"].push_back({{"source", static_cast<int>(doc["images"].size()) - 1}});
    return static_cast<int>(doc["textures"].size()) - 1;
  }
  // Children are named by index, so a child has to be added before its parent.
  int node(nlohmann::json n) {
    doc["nodes"].push_back(std::move(n));
    return static_cast<int>(doc["nodes"].size()) - 1;
  }
  void scene(std::vector<int> roots) {
    // Unlike the other methods this replaces what was there, so a file has one scene and the last
    // call wins.
    doc["scenes"] = nlohmann::json::array({{{"nodes", roots}}});
    doc["scene"] = 0;
  }
  // An animation of one channel: `path` of node `node`, keys at `times` with `values`
  // (3 or 4 floats each).
  void animation(const std::string& name, int node, const std::string& path,
                 const std::string& interpolation, const std::vector<float>& times,
                 const std::vector<float>& values) {
    // The times must be ascending and not empty: the first and last are written as the accessor's
    // bounds.
    const int in = floats(times, times.size(), "SCALAR");
    doc["accessors"][in]["min"] = {times.front()};
    doc["accessors"][in]["max"] = {times.back()};
    const bool rot = path == "rotation";
    // The values are counted by keys, so they must hold exactly 4 floats per time for a rotation
    // and 3 for other paths.
    const int out = floats(values, times.size(), rot ? "VEC4" : "VEC3");
    doc["animations"].push_back(
        {{"name", name},
         {"samplers", {{{"input", in}, {"output", out}, {"interpolation", interpolation}}}},
         {"channels", {{{"sampler", 0}, {"target", {{"node", node}, {"path", path}}}}}}});
  }

  std::vector<std::uint8_t> build() const {
    // Works on copies, so the maker can be altered and built again.
    nlohmann::json d = doc;
    // A "buffers" entry set by a test is kept, which lets it describe buffers that do not match
    // the bytes.
    if (!bin.empty() && !d.contains("buffers")) d["buffers"] = {{{"byteLength", bin.size()}}};
    std::string json = d.dump();
    // Chunks are padded to 4 bytes, JSON with spaces so that it still parses. The chunk lengths
    // below include the padding, while the buffer's byteLength does not.
    while (json.size() % 4)
      json.push_back(' ');
    std::vector<std::uint8_t> body = bin;
    while (body.size() % 4)
      body.push_back(0);
    std::vector<std::uint8_t> out;
    auto u32 = [&out](std::uint32_t v) {
      // Lowest byte first whatever the host's order: 2 is written as 02 00 00 00.
      for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    // The header holds the whole file's length, so it is worked out before writing: JSON of 100
    // bytes and a body of 40 give 12 + 8 + 100 + 8 + 40 = 168.
    const std::size_t total = 12 + 8 + json.size() + (body.empty() ? 0 : 8 + body.size());
    out.reserve(total);
    u32(0x46546C67);  // "glTF"
    u32(2);
    u32(static_cast<std::uint32_t>(total));
    u32(static_cast<std::uint32_t>(json.size()));
    u32(0x4E4F534A);
    out.insert(out.end(), json.begin(), json.end());
    // With no binary data the chunk is left out, not written empty.
    if (!body.empty()) {
      u32(static_cast<std::uint32_t>(body.size()));
      u32(0x004E4942);
      out.insert(out.end(), body.begin(), body.end());
    }
    return out;
  }
};

// A model of one red box of 1 m at a root node named "body".
inline GlbMaker redBox() {
  GlbMaker g;
  const int mesh = g.boxMesh(1.0f, g.material({1, 0, 0, 1}));
  g.scene({g.node({{"name", "body"}, {"mesh", mesh}})});
  return g;
}
