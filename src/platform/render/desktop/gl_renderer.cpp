/*
 * Draws a whole frame: the scene through its cameras, then the UI. drawFrame() gathers the
 * renderers into pieces, lets the settled geometry sort them, puts the loose ones in the palette,
 * draws the shadow maps, and only then runs the views, which share all of that. UI commands become
 * triangles in one vertex list, sent off when the texture changes or the frame ends. Impl holds
 * the GL objects and the lists reused between frames, so the context must be current from
 * construction to destruction.
 */
#include "platform/render/desktop/gl_renderer.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/errors.h"
#include "platform/particles/particles.h"
#include "platform/render/camera.h"
#include "platform/render/desktop/gl_mesh_pass.h"
#include "platform/render/desktop/gl_models.h"
#include "platform/render/desktop/gl_palette.h"
#include "platform/render/desktop/gl_particles.h"
#include "platform/render/desktop/gl_program.h"
#include "platform/render/desktop/gl_settled.h"
#include "platform/render/desktop/gl_shadow.h"
#include "platform/render/desktop/gl_sky.h"
#include "platform/render/desktop/gl_ui_atlas.h"
#include "platform/render/desktop/text_cache.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

namespace platform {

namespace {

// Takes pixels with the origin at the bottom left to clip space: on a screen 1280 wide, x = 320
// becomes 320 / 1280 * 2 - 1 = -0.5.
const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

// The texture is multiplied by the vertex colour, so a white texel shows the colour itself.
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTex, vUv);
})";

// Eight floats with no gaps; the constructor's attribute offsets (0, 2 and 4 floats) depend on
// this order.
struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

}  // namespace

// Members are built in the order they are declared. The atlas has to stay ahead of the text cache,
// which is constructed with a reference to it.
struct GlRenderer::Impl {
  Engine& engine;
  GLuint uiProgram = 0;
  GLint uScreen = -1, uUiTex = -1;
  std::unique_ptr<MeshPass> pass;
  std::unique_ptr<GlModels> models;
  GlSky sky;
  ShadowMaps shadows;
  SettledGeometry settled;
  PiecePalette palette;
  // Keeps an overfull palette from logging an error every frame.
  bool paletteFullLogged = false;
  // The shapes' meshes, and the CPU copies merged from.
  MeshData shapeData[5];
  // Indexed by the value of PrimitiveShape, as shapeData is. The capsule's entry is not used by
  // meshFor(), which builds capsules to measure.
  GpuMesh shapes[5];
  // Capsules by proportion (radius and height in hundredths of the width).
  std::map<std::pair<int, int>, std::pair<MeshData, GpuMesh>> capsules;
  GLuint white = 0;
  // Filled on first use and kept until the renderer is destroyed.
  std::unordered_map<const Texture*, GLuint> textures;
  GLuint uiVao = 0, uiVbo = 0;
  std::vector<UiVertex> uiVerts;
  // The texture that the vertices waiting in uiVerts are to be drawn with.
  GLuint uiTexture = 0;
  // Every image the UI samples (sprites, text pieces, plain white), shared between quads.
  GlUiAtlas atlas;
  TextCache text;
  std::vector<PlacedText> placed;
  std::vector<UiPoint> points, clipped;
  // Points at the owner's stats_; drawFrame() sets it before anything counts.
  RenderStats* stats = nullptr;
  ParticleWorld& particleWorld;
  GlParticles particles;
  // Gathered every frame into the room of the frames before.
  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> meshes;
  UiDrawList uiList;

  Impl(Engine& e, std::filesystem::path font)
      : engine(e), text(std::move(font), e.log(), atlas), particleWorld(installParticles(e)) {}

  // A null texture becomes the white texel, so untextured pieces go through the same shader and
  // keep their plain colour.
  GLuint textureFor(const Texture* t) {
    if (!t) return white;
    auto it = textures.find(t);
    if (it != textures.end()) return it->second;
    const GLuint id = uploadRgbaTexture(t->width(), t->height(), t->pixels().data());
    textures[t] = id;
    return id;
  }

  // The local-to-world matrix a primitive is drawn at.
  static glm::mat4 drawnMatrix(const MeshRenderer& r) {
    glm::mat4 model = r.shapeMatrix();
    if (r.shape == PrimitiveShape::Capsule) {
      // The capsule mesh is built 1 wide at its proportions: scale evenly by its width.
      const float w = std::max(std::min(r.size.x, r.size.z), 1e-4f);
      // Dividing by the size takes out the stretch already in the shape's matrix, and w puts an
      // even one in its place. For size (0.5, 2, 0.8), w is 0.5 and the factors are 1, 0.25 and
      // 0.625, which leave 0.5 on each axis.
      model = glm::scale(model, Vec3(1.0f) / r.size * w);
    }
    return model;
  }

  // Adds this frame's pieces to the settled geometry and settles it; returns how many
  // renderers draw.
  int gatherPieces(double now) {
    // The settled geometry is filled between begin() and settle(), by primitives here and by the
    // models below. Its loose pieces and moving casters are read only after that.
    settled.begin();
    int drawn = 0;
    for (MeshRenderer* r : meshes) {
      // Disabled and fully transparent renderers add no piece and are not counted.
      if (!r->enabled() || r->color.a <= 0.0f) continue;
      DrawPiece piece;
      // The piece keeps these pointers. They stay good while more capsules are added, because
      // std::map does not move its entries.
      const auto [source, mesh] = meshFor(*r);
      piece.source = source;
      piece.mesh = mesh;
      const Sprite* s = r->sprite.get();
      piece.texture = textureFor(s && s->hasTexture() ? s->texture() : nullptr);
      // A plane has one side: it shows from both, and casts nothing.
      piece.blend = r->color.a < 1.0f;
      piece.cull = r->shape != PrimitiveShape::Plane;
      // See-through pieces, with alpha below 1, cast nothing either.
      piece.casts = !piece.blend && r->shape != PrimitiveShape::Plane;
      piece.instance = {drawnMatrix(*r), r->drawnColor(now), Vec3(0.0f),
                        Vec2(r->textureOffset.x, r->textureOffset.y)};
      // The pose is made from the vertex array as well as the matrix, so it covers a change of
      // mesh as well as a move.
      settled.touch(r->shadow, casterPose(piece.instance.model, mesh->vao));
      settled.add(&r->shadow, piece);
      ++drawn;
    }
    drawn += models->addPieces(settled, white, now);
    settled.settle();
    return drawn;
  }

  // The light's shadows around what the first camera looks at.
  void castShadows(const Camera& cam, const LightingSetup& light, int width, int height) {
    // The centre lies a quarter of the shadow extent ahead along the ground, because more of what
    // is seen lies in front of the camera: with an extent of 40 it would be 10 units. Looking
    // straight up or down leaves no level direction, so the centre stays at the camera instead of
    // normalizing a zero vector.
    const Transform& t = cam.transform();
    Vec3 ahead = t.forward();
    ahead.y = 0.0f;
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : Vec3(0.0f);
    shadows.begin(light, t.position() + ahead * (ShadowMaps::kShadowExtent * 0.25f));
    shadows.render(settled, palette, width, height, *stats);
  }

  // The mesh a primitive is drawn with, and its CPU copy.
  std::pair<const MeshData*, const GpuMesh*> meshFor(const MeshRenderer& r) {
    // Other shapes use the shared unit mesh, and their size comes from the matrix alone.
    if (r.shape != PrimitiveShape::Capsule) {
      const int s = static_cast<int>(r.shape);
      return {&shapeData[s], &shapes[s]};
    }
    // A capsule's caps stay round: build it in proportion to its size, then scale by width.
    const float w = std::max(std::min(r.size.x, r.size.z), 1e-4f);
    // The height in hundredths of the width: size (0.5, 1.2, 0.8) has w = 0.5 and h = 240, so the
    // mesh is 2.4 high and drawnMatrix() scales it by 0.5 back to 1.2. Capsules of equal rounded
    // proportion share one mesh. The floor on w prevents a division by zero and must match the one
    // in drawnMatrix().
    const int h = static_cast<int>(std::lround(std::max(r.size.y, 0.0f) / w * 100.0f));
    auto it = capsules.find({100, h});
    if (it == capsules.end()) {
      MeshData data = buildPrimitive(PrimitiveShape::Capsule, 0.5f, static_cast<float>(h) / 100.0f);
      // The map entry owns the GPU mesh until the destructor releases it.
      GpuMesh gpu = uploadMesh(data);
      it = capsules.emplace(std::pair{100, h}, std::pair{std::move(data), gpu}).first;
    }
    return {&it->second.first, &it->second.second};
  }

  // Draws the waiting vertices as one call. It relies on drawFrame() having bound the UI program
  // and vertex array. clear() keeps the list's room for the next batch.
  void flushUi() {
    if (uiVerts.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts.size() * sizeof(UiVertex)),
                 uiVerts.data(), GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVerts.size()));
    ++stats->drawCalls;
    ++stats->uiDrawCalls;
    uiVerts.clear();
  }

  // Triangles `points` (texture coordinates 0..1 over their image, taken to where `image`
  // lies) of `colour`, cut to `clip`: clipped on the CPU, so a clip ends no batch.
  void triangles(const AtlasSlot& image, const std::optional<UiRect>& clip, Vec4 c) {
    const std::vector<UiPoint>* shown = &points;
    if (clip) {
      clipped.clear();
      clipTriangles(points, *clip, clipped);
      shown = &clipped;
    }
    // An image clipped away entirely leaves before the texture check, so it does not split a
    // batch.
    if (shown->empty()) return;
    // Waiting vertices belong to the old texture and must be drawn first, which also keeps the
    // painting order. Quads using textures A, A, B, A take three calls.
    if (image.texture != uiTexture) {
      flushUi();
      uiTexture = image.texture;
    }
    for (const UiPoint& p : *shown) {
      const Vec2 uv = image.map(p.uv);
      uiVerts.push_back({p.position.x, p.position.y, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
  }

  // A quad becomes triangles directly; a text is first laid out into placed pieces, each then
  // drawn like a quad. Both end in triangles(), so they can share a batch.
  void drawUi(const UiDrawCommand& c) {
    ++stats->uiCommands;
    if (c.kind == UiDrawCommand::Kind::Quad) {
      points.clear();
      quadTriangles(c.quad, points);
      // Plain quads take their white from the atlas rather than from the renderer's own white
      // texture, so they can join a batch with sprites and text.
      triangles(c.quad.texture ? atlas.sprite(*c.quad.texture) : atlas.white(), c.clip,
                c.quad.color);
      return;
    }
    placed.clear();
    text.layout(c.text, placed);
    for (const PlacedText& p : placed) {
      const UiRect& r = p.rect;
      // Positions run upwards but v runs downwards, since images are stored top row first: the
      // bottom corners get v = 1 and the top ones v = 0.
      const UiPoint bl{r.min, Vec2(0.0f, 1.0f)}, br{Vec2(r.max.x, r.min.y), Vec2(1.0f)},
          tr{r.max, Vec2(1.0f, 0.0f)}, tl{Vec2(r.min.x, r.max.y), Vec2(0.0f)};
      points.assign({bl, br, tr, bl, tr, tl});
      triangles({p.texture, p.uv0, p.uv1}, c.clip, p.color);
    }
  }
};

// Building Impl already makes GL objects, the particles' program among them, before this body
// runs.
GlRenderer::GlRenderer(Engine& engine, std::filesystem::path fontFile)
    : impl_(std::make_unique<Impl>(engine, std::move(fontFile))) {
  Impl& m = *impl_;
  m.pass = std::make_unique<MeshPass>();
  m.uiProgram = linkProgram(kUiVs, kUiFs);
  m.uScreen = glGetUniformLocation(m.uiProgram, "uScreen");
  m.uUiTex = glGetUniformLocation(m.uiProgram, "uTex");
  for (int s = 0; s < 5; ++s) {
    m.shapeData[s] = buildPrimitive(static_cast<PrimitiveShape>(s));
    m.shapes[s] = uploadMesh(m.shapeData[s]);
  }
  // The models take the box mesh, so the shapes must be uploaded first.
  m.models = std::make_unique<GlModels>(m.shapes[static_cast<int>(PrimitiveShape::Box)]);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &m.white);
  glBindTexture(GL_TEXTURE_2D, m.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenVertexArrays(1, &m.uiVao);
  glGenBuffers(1, &m.uiVbo);
  glBindVertexArray(m.uiVao);
  // The buffer has to be bound before the pointers are set: each glVertexAttribPointer records the
  // buffer bound at that moment in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  // GL keeps an error flag until it is read, so one check here catches a failure in the calls
  // above.
  if (glGetError() != GL_NO_ERROR) throw PlatformError("OpenGL refused the renderer's set-up");
}

GlRenderer::~GlRenderer() {
  Impl& m = *impl_;
  // The models were given the box mesh, so they go before the shapes are released. The members not
  // named here are destroyed with impl_ after this body, and still need the context.
  m.models.reset();
  for (GpuMesh& g : m.shapes)
    releaseMesh(g);
  for (auto& [k, g] : m.capsules)
    releaseMesh(g.second);
  for (auto& [t, id] : m.textures)
    glDeleteTextures(1, &id);
  glDeleteTextures(1, &m.white);
  glDeleteBuffers(1, &m.uiVbo);
  glDeleteVertexArrays(1, &m.uiVao);
  m.pass.reset();
  glDeleteProgram(m.uiProgram);
}

void GlRenderer::drawFrame(int width, int height, std::optional<Vec2> pointer,
                           const std::vector<UiDrawCommand>& extra) {
  Impl& m = *impl_;
  stats_ = {};
  m.stats = &stats_;
  // A minimized window can be 0 high, and the aspect ratio below divides by the height.
  width = std::max(width, 1);
  height = std::max(height, 1);
  glViewport(0, 0, width, height);
  // Closed shapes show only their outside. The view mirrors z (see Camera::viewMatrix), so
  // faces wound counter-clockwise in the scene's axes reach the screen clockwise.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  // The UI pass of the frame before leaves depth writes off, and glClear would then not clear the
  // depth.
  glDepthMask(GL_TRUE);

  // The 3D view of every drawing camera.
  std::vector<Camera*>& cameras = m.cameras;
  drawingCameras(m.engine, cameras);
  // With no camera no view clears the screen, so it is cleared to black for the UI.
  if (cameras.empty()) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  std::vector<MeshRenderer*>& meshes = m.meshes;
  m.engine.findObjectsOfType(meshes);
  m.models->gather(m.engine);
  const LightingSetup light = sceneLighting(m.engine);
  const double now = m.engine.time().time;
  const int drawn = m.gatherPieces(now);
  // build() reads the lists that gatherPieces() has just settled. upload() must follow before the
  // shadow maps or the views draw from the palette.
  if (!m.palette.build(m.settled.loose(), m.settled.movingCasters()) && !m.paletteFullLogged) {
    m.paletteFullLogged = true;
    m.engine.log().error(
        "Renderer: the frame's moving pieces exceed the driver's texture buffer; "
        "some are not drawn");
  }
  m.palette.upload();
  // One set of shadow maps, placed for the first camera, serves all the views.
  if (!cameras.empty()) m.castShadows(*cameras.front(), light, width, height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  bool first = true;
  for (const Camera* cam : cameras) {
    GLbitfield clear = GL_DEPTH_BUFFER_BIT;
    // The first camera clears the colour whatever its setting. A later one that does not is drawn
    // over the picture so far, with fresh depth.
    if (first || cam->clearsColor) {
      const Vec4 bg = cam->backgroundColor;
      glClearColor(bg.r, bg.g, bg.b, 1.0f);
      clear |= GL_COLOR_BUFFER_BIT;
    }
    const bool clearsColour = (clear & GL_COLOR_BUFFER_BIT) != 0;
    first = false;
    glClear(clear);
    const glm::mat4 view = cam->viewMatrix();
    const glm::mat4 projection = cam->projectionMatrix(static_cast<float>(width) / height);
    // The sky behind the view: a gradient from the background (horizon) colour up.
    if (clearsColour && cam->skyColor.a > 0.0f) {
      // Drawn only after a colour clear, or it would cover the views of the cameras before.
      m.sky.draw(view, projection, Vec3(cam->backgroundColor), Vec3(cam->skyColor));
      ++stats_.drawCalls;
    }
    // Fog fades to the background colour, which is also the sky's horizon, so distant things merge
    // into it.
    const ViewFog fog{cam->transform().position(), Vec3(cam->backgroundColor),
                      Vec2(cam->fogStart, cam->fogEnd)};
    m.pass->begin(projection * view, light, fog, m.shadows.view());
    m.pass->draw(m.settled, m.palette, stats_);
    stats_.meshes += drawn;
    // Particles come after the meshes, so they blend over them and are hidden by their depth.
    stats_.drawCalls += m.particles.draw(m.particleWorld, view, projection, fog);
  }

  // The UI over the view, then the overlays, then what the front end adds.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  // UI is layered by drawing order alone, so it neither tests nor writes depth.
  glDepthMask(GL_FALSE);
  glUseProgram(m.uiProgram);
  glUniform2f(m.uScreen, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(m.uUiTex, 0);
  glBindVertexArray(m.uiVao);
  // No texture has the name 0, so the first triangles always set the texture; the flush this
  // causes finds nothing waiting.
  m.uiTexture = 0;
  ScreenMetrics metrics;
  if (const Ui* ui = m.engine.service<Ui>()) metrics = ui->metrics();
  m.uiList.build(m.engine, metrics, pointer);
  if (const UiOverlays* o = m.engine.service<UiOverlays>())
    m.uiList.addOverlays(*o, Vec2(static_cast<float>(width), static_cast<float>(height)));
  for (std::size_t i = 0; i < m.uiList.size(); ++i)
    m.drawUi(m.uiList[i]);
  for (const UiDrawCommand& c : extra)
    m.drawUi(c);
  // The last batch has no texture change after it to send it off.
  m.flushUi();
  glBindVertexArray(0);
  // The text cache and the atlas end their frame only once no waiting vertex refers to a place in
  // the atlas.
  m.text.endFrame();
  m.atlas.endFrame();
}

// Reads the rows into a scratch buffer, then copies them in reverse: with a height of 3, output
// row 0 comes from GL row 2. Sizes below 1 are raised to 1, as in drawFrame().
Bitmap GlRenderer::readPixels(int width, int height) const {
  Bitmap b;
  b.width = std::max(width, 1);
  b.height = std::max(height, 1);
  const std::size_t row = static_cast<std::size_t>(b.width) * 4;
  std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(b.height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, b.width, b.height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  b.pixels.resize(flipped.size());
  // OpenGL's rows run bottom to top.
  for (int y = 0; y < b.height; ++y)
    std::copy_n(flipped.data() + static_cast<std::size_t>(b.height - 1 - y) * row, row,
                b.pixels.data() + static_cast<std::size_t>(y) * row);
  // Blending leaves varying alpha in the framebuffer; setting each fourth byte to 255 makes the
  // picture opaque.
  for (std::size_t i = 3; i < b.pixels.size(); i += 4)
    b.pixels[i] = 255;
  return b;
}

}  // namespace platform
