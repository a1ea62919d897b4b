#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/texture.h"
#include "platform/core/math.h"
#include "platform/scene/service.h"
#include "platform/ui/screen_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/text_anchor.h"

namespace platform {

class Engine;
class SceneObject;

/// A 2D affine map of screen points: p' = origin + x * p.x + y * p.y.
struct Affine2 {
  Vec2 x{1.0f, 0.0f};
  Vec2 y{0.0f, 1.0f};
  Vec2 origin{0.0f};
  Vec2 apply(Vec2 p) const { return origin + x * p.x + y * p.y; }
  /// This map after `first`.
  Affine2 after(const Affine2& first) const {
    return {x * first.x.x + y * first.x.y, x * first.y.x + y * first.y.y, apply(first.origin)};
  }
  /// A turn by `radians` (counter-clockwise on screen) about `pivot`.
  static Affine2 rotation(float radians, Vec2 pivot);
  bool identity() const {
    return x == Vec2(1.0f, 0.0f) && y == Vec2(0.0f, 1.0f) && origin == Vec2(0.0f);
  }
};

/// A filled rectangle, or a part of it, in screen pixels (origin bottom-left, y up).
struct DrawQuad {
  UiRect rect;
  /// When not empty, a fan of points inside `rect` (the first is shared by
  /// every triangle) drawn instead of the whole rectangle; each point takes
  /// the texture coordinate of its place in the rectangle.
  std::vector<Vec2> fan;
  /// Where the rectangle (or fan) is turned to on the screen.
  Affine2 transform;
  /// RGBA 0..1, multiplied with the texture.
  Vec4 color{1.0f};
  /// Absent: a plain rectangle of `color`.
  const Texture* texture = nullptr;
  /// Texture coordinates (0..1, v = 0 at the texture's top row) of the rectangle's top-left
  /// corner and of its bottom-right corner.
  Vec2 uvTopLeft{0.0f};
  Vec2 uvBottomRight{1.0f};
};

/// A corner of a triangle a quad is drawn with.
struct UiPoint {
  Vec2 position;
  Vec2 uv;
};

/// The triangles that draw `quad` (the rectangle or its fan, turned), three points each,
/// appended to `out`.
void quadTriangles(const DrawQuad& quad, std::vector<UiPoint>& out);

/// The parts of triangles `in` (three points each) inside `clip`, as triangles appended to
/// `out`; texture coordinates are interpolated along the cut edges. Drawn, they cover the
/// pixels a scissor test of `clip` would let through (its sides on whole pixels), so clipped
/// quads need no scissor and batch with the rest.
void clipTriangles(const std::vector<UiPoint>& in, const UiRect& clip, std::vector<UiPoint>& out);

/// Text laid out inside a rectangle: lines are wrapped to its width, each aligned and the
/// block placed as `anchor` says.
struct DrawText {
  UiRect rect;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  /// The runs to draw; a run without its own colour takes `color`.
  std::vector<TextRun> runs;
  Vec4 color{1.0f};
  /// Screen pixels per reference pixel: run sizes are in reference pixels.
  float scale = 1.0f;
};

/// One thing to draw, in order.
struct UiDrawCommand {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  DrawQuad quad;
  DrawText text;
  /// The object it comes from; null for overlays.
  const SceneObject* source = nullptr;
  /// When set, only the part inside this rectangle (screen pixels) shows: the view of the
  /// scrolling list the element lies in.
  std::optional<UiRect> clip;
};

/// Colour multipliers of a button's image by state.
struct ButtonTints {
  Vec4 normal{1.0f, 1.0f, 1.0f, 1.0f};
  /// The pointer is over it.
  Vec4 highlighted{0.96f, 0.96f, 0.96f, 1.0f};
  /// A pointer is held on it.
  Vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
  /// Not interactable.
  Vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

/// Builds what the UI shows, back to front: the elements of every enabled
/// canvas, canvases in sorting order (equal orders in scene order), elements
/// in scene order with open modal panels in front of the rest of their canvas
/// (the later opened in front); per element its images, then its slider, then
/// its widget (UiWidget, drawn by itself), then its text. Elements inside a clipping scrolling list
/// carry its view as their clip, and those wholly outside it are left out. Images show the part
/// their fill amount and method say, nine-sliced when their sprite has a border, turned by their
/// objects' z rotations. A button shows its state (`pointer`, in screen pixels, is where the mouse
/// is, if anywhere): a tint of the images on its own object, a held Scale button shrinks with
/// everything on it, a held SpriteSwap button shows its pressed sprite. Labels with best fit are
/// drawn at their fitted size (with the Ui service's font). A slider draws its track (unless its
/// object has an image of its own), the part up to its value and a handle. Inactive objects,
/// disabled components and elements without a canvas draw nothing.
std::vector<UiDrawCommand> buildUiDrawList(const Engine& engine, const ScreenMetrics& metrics,
                                           std::optional<Vec2> pointer = std::nullopt,
                                           const ButtonTints& tints = {});

class UiOverlays;
class Ui;

/// The UI's draw list kept from frame to frame: build() fills it again in the room the
/// frames before left (each command's slot keeps its lists, a label's slot the runs it was
/// parsed into and its fitted size while its text, sizes and rectangle stay the same), so a
/// frame of a screen that has been drawn before allocates nothing. What it holds is what
/// buildUiDrawList returns.
class UiDrawList {
 public:
  /// The commands' room: a command's slot is reused by the command built at its place.
  class Slots {
   public:
    /// The next command, cleared but for the room of its lists.
    UiDrawCommand& next();
    /// Takes back the last next().
    void drop() { --used_; }
    /// The runs of `text` in `c` (a slot of this list), parsed again only when what they
    /// depend on changed; `drawnSize` is its fitted font size (Ui::drawnFontSize).
    const std::vector<TextRun>& runsOf(UiDrawCommand& c, const Text& text, const UiRect& laid,
                                       float scale, const Ui* ui, int& drawnSize);
    /// The runs of rich text `text` at `size` in `c`, parsed again only when it changed.
    const std::vector<TextRun>& runsOf(UiDrawCommand& c, std::string_view text, int size);

   private:
    friend class UiDrawList;
    struct TextKey {
      const Text* text = nullptr;
      std::string content;
      int fontSize = 0, minSize = 0, maxSize = 0, drawnSize = 0;
      bool richText = false, bestFit = false, overlay = false;
      UiRect laid;
      float scale = 0.0f;
      const Ui* ui = nullptr;
    };
    std::vector<UiDrawCommand> slots_;
    std::vector<TextKey> keys_;
    std::size_t used_ = 0;
  };

  /// Builds the list again (see buildUiDrawList).
  void build(const Engine& engine, const ScreenMetrics& metrics,
             std::optional<Vec2> pointer = std::nullopt, const ButtonTints& tints = {});
  /// Adds what `overlays` draw after the built commands.
  void addOverlays(const UiOverlays& overlays, Vec2 screenSize);
  /// The commands, in drawing order.
  std::size_t size() const { return order_.size(); }
  const UiDrawCommand& operator[](std::size_t i) const { return slots_.slots_[order_[i]]; }

 private:
  struct Element {
    int order = 0;
    std::uint64_t rank = 0;
    std::size_t sequence = 0;
    std::size_t first = 0;  // commands [first, last) of the slots
    std::size_t last = 0;
  };
  Slots slots_;
  std::vector<Element> elements_;
  std::vector<std::size_t> order_;
};

/// The simple 2D drawing interface overlays draw with. Coordinates are screen
/// pixels, origin at the bottom-left corner, y up (the same as UiRect).
class OverlayPainter {
 public:
  explicit OverlayPainter(std::vector<UiDrawCommand>& out, Vec2 screenSize)
      : out_(&out), screen_(screenSize) {}
  /// Draws into a kept draw list's room.
  OverlayPainter(UiDrawList::Slots& slots, Vec2 screenSize) : slots_(&slots), screen_(screenSize) {}
  /// Screen width and height in pixels.
  Vec2 screenSize() const { return screen_; }
  /// A filled rectangle of `color` (RGBA 0..1).
  void rect(const UiRect& r, Vec4 color);
  /// An outline `thickness` pixels wide, inside `r`.
  void frame(const UiRect& r, Vec4 color, float thickness = 2.0f);
  /// `text` (rich-text tags understood) centred in `r`, `sizePx` pixels high, wrapped to
  /// the rectangle's width.
  void text(const UiRect& r, std::string_view text, float sizePx, Vec4 color);

 private:
  UiDrawCommand* next();
  void drop();
  std::vector<UiDrawCommand>* out_ = nullptr;
  UiDrawList::Slots* slots_ = nullptr;
  Vec2 screen_;
};

/// Drawing hooks over the UI, for things that are not scene objects (advert
/// placeholders, debug panels). Each frame, after every canvas, the window
/// calls the registered callbacks in registration order with a painter; what
/// they draw lies over the whole UI. Headless runs have the service too, so
/// code registers the same way everywhere and tests can call drawOverlays to see
/// what would be drawn. Callbacks only draw: they must not change the scene.
///
/// Usage:
///   auto& overlays = platform::installUiOverlays(engine);
///   const auto id = overlays.add([](platform::OverlayPainter& p) {
///     p.rect({{0, 0}, {p.screenSize().x, 90}}, {0, 0, 0, 0.8f});
///     p.text({{0, 0}, {p.screenSize().x, 90}}, "Advert", 32, {1, 1, 1, 1});
///   });
///   ...
///   overlays.remove(id);  // e.g. in the owner's onDestroyed
class UiOverlays : public Service {
 public:
  using Callback = std::function<void(OverlayPainter&)>;
  /// Adds a callback; returns its id (never 0), for remove().
  std::uint64_t add(Callback callback);
  /// Removes a callback; an unknown id is ignored.
  void remove(std::uint64_t id);
  /// Callbacks registered now.
  std::size_t count() const { return hooks_.size(); }
  /// Runs every callback, appending what they draw to `out`.
  void drawOverlays(std::vector<UiDrawCommand>& out, Vec2 screenSize) const;
  /// Runs every callback with `painter`.
  void drawOverlays(OverlayPainter& painter) const;

 private:
  std::vector<std::pair<std::uint64_t, Callback>> hooks_;
  std::uint64_t next_ = 1;
};

/// Adds the overlay service to `engine` (or returns the one it has).
UiOverlays& installUiOverlays(Engine& engine);

}  // namespace platform
