/*
 * Turns the scene's UI components into an ordered list of quad and text commands, and quads into
 * clipped triangles. UiDrawList::build visits the objects, writes each element's commands into
 * reused slots, then sorts the elements and records the drawing order as slot indices. addOverlays
 * appends to that order and must follow build, which clears it. Overlay callbacks write through
 * OverlayPainter, either into the same slots or into a plain vector. quadTriangles and
 * clipTriangles are separate steps that work on finished quads.
 */
#include "platform/render/ui_draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/modal_panel.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_widget.h"

namespace platform {

namespace {

// A disabled canvas gives null, with no search for another one further up, and build then skips
// the element.
const Canvas* canvasOf(const SceneObject& o) {
  const Canvas* c = o.getComponentInParent<Canvas>();
  return c && c->enabled() ? c : nullptr;
}

// The first state that applies wins: not interactable, then pressed, then pointer over it, then
// normal.
Vec4 buttonTint(const Button* b, std::optional<Vec2> pointer, const UiRect& r,
                const ButtonTints& tints) {
  if (!b || !b->enabled()) return Vec4(1.0f);
  if (!b->interactable) return tints.disabled;
  if (b->isPressed()) {
    // Scale and sprite swap show the press themselves.
    if (b->transition == Button::Transition::Scale) return tints.normal;
    // Without a pressed sprite there is nothing to swap to, so the press falls through to the
    // pressed tint.
    if (b->transition == Button::Transition::SpriteSwap && b->pressedSprite) return tints.normal;
    return tints.pressed;
  }
  if (pointer && r.contains(*pointer)) return tints.highlighted;
  return tints.normal;
}

// The z rotations of the object and its ancestors, each about its own pivot.
Affine2 turnOf(const SceneObject& o, const ScreenMetrics& m) {
  Affine2 t;
  for (const SceneObject* p = &o; p; p = p->parent()) {
    const ScreenRect* r = p->getComponent<ScreenRect>();
    if (!r) continue;
    const float z = glm::radians(p->transform().localEulerAngles().z);
    // Skipping a zero turn keeps the map exactly the identity for unturned elements, and a
    // non-finite angle would spoil every point it is applied to.
    if (z == 0.0f || !std::isfinite(z)) continue;
    const UiRect pr = uiRectOf(*p, m);
    // The pivot is a fraction of the rectangle: (0.5, 0.5) in one from (100, 100) to (300, 200) is
    // the point (200, 150).
    const Vec2 pivot = pr.min + pr.size() * r->pivot;
    // The ancestor's turn applies after the nearer ones.
    t = Affine2::rotation(z, pivot).after(t);
  }
  return t;
}

// A held Scale button above (or on) the object shrinks the object about its own centre.
struct Press {
  float scale = 1.0f;
  Vec2 centre{0.0f};
};

Press pressOf(const SceneObject& o, const ScreenMetrics& m) {
  const Button* b = o.getComponentInParent<Button>();
  // The default result has scale 1, which pressed() treats as no change.
  if (!b || !b->enabled() || !b->isPressed() || b->transition != Button::Transition::Scale)
    return {};
  // A pressedScale of 0.2 acts as 0.5 and one of 1.3 as 1, so a press never enlarges. The centre
  // is the button's, so everything on it closes in on one point.
  return {std::clamp(b->pressedScale, 0.5f, 1.0f), uiRectOf(b->sceneObject(), m).centre()};
}

UiRect pressed(const UiRect& r, const Press& p) {
  if (p.scale == 1.0f) return r;
  // With scale 0.9 about x = 100, an edge at x = 200 moves to 190.
  return {p.centre + (r.min - p.centre) * p.scale, p.centre + (r.max - p.centre) * p.scale};
}

using Sink = UiDrawList::Slots;

// A quad's command, or null when it shows nothing; its fan is empty.
UiDrawCommand* addQuad(Sink& out, const SceneObject* src, const UiRect& r, Vec4 color,
                       const Texture* texture = nullptr, Vec2 uv0 = Vec2(0.0f),
                       Vec2 uv1 = Vec2(1.0f), const Affine2& turn = {}) {
  // Rejected before a slot is taken, so callers must be ready for null and need not filter out
  // empty pieces themselves.
  if (color.a <= 0.0f || r.size().x <= 0.0f || r.size().y <= 0.0f) return nullptr;
  UiDrawCommand& c = out.next();
  c.kind = UiDrawCommand::Kind::Quad;
  c.quad.rect = r;
  c.quad.color = color;
  c.quad.texture = texture;
  c.quad.uvTopLeft = uv0;
  c.quad.uvBottomRight = uv1;
  c.quad.transform = turn;
  c.source = src;
  // Points into a vector that may move when it grows, so it must be used before the next command
  // is added.
  return &c;
}

// The point where a ray from the rectangle's centre at `angle` leaves it.
Vec2 edgePoint(const UiRect& r, float angle) {
  const Vec2 c = r.centre();
  const Vec2 half = r.size() * 0.5f;
  const Vec2 d(std::cos(angle), std::sin(angle));
  // The side reached first has the larger ratio, and dividing by it lands exactly there. With half
  // sizes 50 and 20 at 45 degrees, d is about (0.707, 0.707), k is 0.707 / 20, and the point is
  // the centre plus (20, 20). The rectangle must have an area, or this divides by zero.
  const float k = std::max(std::abs(d.x) / half.x, std::abs(d.y) / half.y);
  return c + d / k;
}

// A fan from the centre covering `fill` of a full turn from `origin`, into `fan`.
void radialFan(const UiRect& r, float fill, int origin, bool clockwise, std::vector<Vec2>& fan) {
  constexpr float kTurn = 6.28318530718f;
  // With y up these are the middles of the bottom, right, top and left sides, for origins 0 to 3;
  // other origins start at the bottom.
  const float starts[] = {-kTurn / 4, 0.0f, kTurn / 4, kTurn / 2};
  const float start = starts[origin >= 0 && origin < 4 ? origin : 0];
  // Angles grow counter-clockwise because y points up, so a clockwise sweep runs backwards.
  const float dir = clockwise ? -1.0f : 1.0f;
  const float sweep = fill * kTurn;
  // The corners lie at these angles from the centre; between two samples the edge is straight.
  const Vec2 half = r.size() * 0.5f;
  // The top-right corner's angle; the other three follow from it by symmetry.
  const float a = std::atan2(half.y, half.x);
  const float corners[] = {a, kTurn / 2 - a, kTurn / 2 + a, kTurn - a};
  float steps[6] = {0.0f, sweep};
  int count = 2;
  // On a square with fill 0.5, origin 0 and clockwise, the sweep is 180 degrees. The corners lie
  // 225, 135, 45 and 315 degrees along it, so the bottom-left one (45) and the top-left one (135)
  // are kept, and the sorted steps are 0, 45, 135 and 180.
  for (float corner : corners) {
    // How far along the sweep the corner is, in 0..turn.
    float along = std::fmod((corner - start) * dir, kTurn);
    if (along < 0.0f) along += kTurn;
    // A corner right at an end of the sweep is left out, since that end already gives its point.
    // Two ends and four corners fill the six places at most.
    if (along > 0.0f && along < sweep) steps[count++] = along;
  }
  // Six at most, sorted in place (std::sort here draws GCC 12's false -Warray-bounds at -O2,
  // its insertion sort's 16-element step being dead code it cannot prove dead).
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && steps[j] < steps[j - 1]; --j)
      std::swap(steps[j], steps[j - 1]);
  fan.clear();
  // The centre goes first because quadTriangles shares point 0 among all the triangles. The points
  // are not turned here; the quad's transform does that later.
  fan.push_back(r.centre());
  for (int i = 0; i < count; ++i)
    fan.push_back(edgePoint(r, start + dir * steps[i]));
}

// Draws the sprite as nine quads: the corners keep their border size while the edges and the
// middle stretch to fill the rest.
void addSliced(Sink& out, const SceneObject& o, const UiRect& r, Vec4 color, const Texture* tex,
               const Sprite& s, Vec2 uv0, Vec2 uv1, float pixelScale, const Affine2& turn) {
  const Vec4 b = s.border();  // left, bottom, right, top in texture pixels
  const PixelRect& pr = s.rect();
  // Screen sizes of the border, shrunk evenly when the rectangle is smaller than both sides.
  float left = b.x * pixelScale, right = b.z * pixelScale;
  float bottom = b.y * pixelScale, top = b.w * pixelScale;
  const Vec2 size = r.size();
  // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, which leaves the middle
  // column no width.
  if (left + right > size.x) {
    const float k = size.x / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > size.y) {
    const float k = size.y / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const float xs[] = {r.min.x, r.min.x + left, r.max.x - right, r.max.x};
  const float ys[] = {r.max.y, r.max.y - top, r.min.y + bottom, r.min.y};  // top to bottom
  // Texture coordinate per texture pixel. The insets below use the full border even when its
  // screen size was shrunk, so a tight rectangle squeezes the border's picture instead of cropping
  // it.
  const float du = (uv1.x - uv0.x) / static_cast<float>(pr.width);
  const float dv = (uv1.y - uv0.y) / static_cast<float>(pr.height);
  const float us[] = {uv0.x, uv0.x + b.x * du, uv1.x - b.z * du, uv1.x};
  const float vs[] = {uv0.y, uv0.y + b.w * dv, uv1.y - b.y * dv, uv1.y};
  // ys runs downwards, so a cell's lower edge is ys[row + 1] while its upper texture row is
  // vs[row]. addQuad drops cells without area, such as those of a zero border.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      addQuad(out, &o, UiRect{Vec2(xs[col], ys[row + 1]), Vec2(xs[col + 1], ys[row])}, color, tex,
              Vec2(us[col], vs[row]), Vec2(us[col + 1], vs[row + 1]), turn);
}

void addImage(Sink& out, const SceneObject& o, const Image& img, const Sprite* sprite,
              const UiRect& r, Vec4 tint, float pixelScale, const Affine2& turn) {
  Vec4 color = img.color * tint;
  const Texture* tex = nullptr;
  Vec2 uv0(0.0f), uv1(1.0f);
  if (sprite) {
    if (sprite->hasTexture()) {
      tex = sprite->texture();
      if (!tex) return;  // the texture is gone: nothing to show
      const PixelRect& pr = sprite->rect();
      const Vec2 size(static_cast<float>(tex->width()), static_cast<float>(tex->height()));
      // The sprite's pixels as fractions of the texture: x 64 and width 32 in a texture 256 wide
      // give u from 0.25 to 0.375.
      uv0 = Vec2(static_cast<float>(pr.x), static_cast<float>(pr.y)) / size;
      uv1 = Vec2(static_cast<float>(pr.x + pr.width), static_cast<float>(pr.y + pr.height)) / size;
    } else {
      color *= sprite->color();
    }
  }
  const float fill = img.fillAmount();
  // Slicing applies to full images only; a partial fill cuts the sprite as one plain quad.
  if (fill >= 1.0f) {
    if (tex && sprite->sliced())
      addSliced(out, o, r, color, tex, *sprite, uv0, uv1, pixelScale, turn);
    else
      addQuad(out, &o, r, color, tex, uv0, uv1, turn);
    return;
  }
  if (fill <= 0.0f) return;
  UiRect shown = r;
  Vec2 s0 = uv0, s1 = uv1;
  // Origin 1 fills from the right or from the top; other origins fill from the left or from the
  // bottom.
  const bool fromFar = img.fillOrigin == 1;
  switch (img.fillMethod) {
    case FillMethod::Horizontal:
      if (fromFar) {
        // The coordinates are cut together with the rectangle, so the picture stays in place and
        // is uncovered rather than squeezed. From x 100 to 300 with fill 0.25, the part shown
        // starts at 250 and u starts three quarters along.
        shown.min.x = r.max.x - r.size().x * fill;
        s0.x = uv1.x - (uv1.x - uv0.x) * fill;
      } else {
        shown.max.x = r.min.x + r.size().x * fill;
        s1.x = uv0.x + (uv1.x - uv0.x) * fill;
      }
      break;
    case FillMethod::Vertical:
      // v runs from the top row down.
      if (fromFar) {
        // Keeping the upper part moves the bottom edge and so the bottom-right coordinate; the
        // other branch moves the top edge and the top-left one.
        shown.min.y = r.max.y - r.size().y * fill;
        s1.y = uv0.y + (uv1.y - uv0.y) * fill;
      } else {
        shown.max.y = r.min.y + r.size().y * fill;
        s0.y = uv1.y - (uv1.y - uv0.y) * fill;
      }
      break;
    case FillMethod::Radial360:
      // The quad keeps its full rectangle and coordinates, because each fan point takes its
      // coordinate from its place in them. A null result also keeps radialFan away from a
      // rectangle without area.
      if (UiDrawCommand* c = addQuad(out, &o, r, color, tex, uv0, uv1, turn))
        radialFan(r, fill, img.fillOrigin, img.fillClockwise, c->quad.fan);
      return;
  }
  addQuad(out, &o, shown, color, tex, s0, s1, turn);
}

void addSlider(Sink& out, const SceneObject& o, const Slider& s, const UiRect& r, bool hasImage) {
  const float h = r.size().y;
  if (!hasImage) addQuad(out, &o, r, Vec4(0.1f, 0.1f, 0.12f, 0.7f));
  const float t = s.normalizedValue();
  UiRect fill = r;
  fill.max.x = r.min.x + r.size().x * t;
  // At value 0 this has no width and is dropped, while the handle is still drawn.
  addQuad(out, &o, fill, Vec4(0.95f, 0.78f, 0.2f, 1.0f));
  // A track 20 high gets a handle 24 high and 14.4 wide. It is centred on the end of the fill, so
  // it reaches past the track by half its width at both extremes.
  const float knob = std::max(h * 1.2f, 6.0f);
  const Vec2 c(fill.max.x, r.centre().y);
  addQuad(out, &o, UiRect{c - Vec2(knob * 0.3f, knob * 0.5f), c + Vec2(knob * 0.3f, knob * 0.5f)},
          Vec4(1.0f));
}

// Draws a widget's quads into the element's commands, turned with the element.
class WidgetPainter : public UiPainter {
 public:
  WidgetPainter(Sink& out, const SceneObject& source, const Affine2& turn, float pixelScale)
      : out_(out), source_(source), turn_(turn), pixelScale_(pixelScale) {}

  void quad(const UiRect& r, Vec4 color, const Sprite* sprite, float radians, Vec2 pivot) override {
    const Texture* tex = nullptr;
    Vec2 uv0(0.0f), uv1(1.0f);
    if (sprite) {
      if (sprite->hasTexture()) {
        tex = sprite->texture();
        if (!tex) return;
        const PixelRect& pr = sprite->rect();
        const Vec2 size(static_cast<float>(tex->width()), static_cast<float>(tex->height()));
        uv0 = Vec2(static_cast<float>(pr.x), static_cast<float>(pr.y)) / size;
        uv1 =
            Vec2(static_cast<float>(pr.x + pr.width), static_cast<float>(pr.y + pr.height)) / size;
      } else {
        color *= sprite->color();
      }
    }
    // The widget's own turn comes first, about a pivot given in unturned coordinates, and the
    // element's turn is applied to the result.
    const Affine2 turn = radians == 0.0f ? turn_ : turn_.after(Affine2::rotation(radians, pivot));
    if (UiDrawCommand* c = addQuad(out_, &source_, r, color, tex, uv0, uv1, turn); c && clip_)
      c->clip = clip_;
  }
  // Holds for the quads painted after it until another call replaces it; build later narrows it to
  // the scrolling view, if there is one.
  void clipTo(const UiRect& r) override { clip_ = r; }
  float pixelScale() const override { return pixelScale_; }

 private:
  Sink& out_;
  const SceneObject& source_;
  Affine2 turn_;
  float pixelScale_;
  std::optional<UiRect> clip_;
};

}  // namespace

Affine2 Affine2::rotation(float radians, Vec2 pivot) {
  const float c = std::cos(radians), s = std::sin(radians);
  Affine2 a;
  a.x = Vec2(c, s);
  a.y = Vec2(-s, c);
  // Chosen so that the pivot maps to itself. A quarter turn about (10, 0) has origin (10, -10) and
  // takes (20, 0) to (10, 10).
  a.origin = pivot - a.x * pivot.x - a.y * pivot.y;
  return a;
}

void quadTriangles(const DrawQuad& q, std::vector<UiPoint>& out) {
  const UiRect& r = q.rect;
  const Vec2 size = r.size();
  // Written as negated comparisons so that NaN sizes are rejected too.
  if (!(size.x > 0.0f) || !(size.y > 0.0f)) return;
  // The texture coordinate comes from the point before its turn, so the picture turns with the
  // quad.
  auto point = [&](Vec2 p) {
    const float fx = (p.x - r.min.x) / size.x;
    const float fy = (r.max.y - p.y) / size.y;  // v grows downwards
    return UiPoint{q.transform.apply(p),
                   Vec2(q.uvTopLeft.x + (q.uvBottomRight.x - q.uvTopLeft.x) * fx,
                        q.uvTopLeft.y + (q.uvBottomRight.y - q.uvTopLeft.y) * fy)};
  };
  if (q.fan.empty()) {
    const UiPoint bl = point(r.min), br = point(Vec2(r.max.x, r.min.y)), tr = point(r.max),
                  tl = point(Vec2(r.min.x, r.max.y));
    // Two counter-clockwise triangles sharing the diagonal from bottom-left to top-right.
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
    return;
  }
  // A fan of n points gives n - 2 triangles, and one with fewer than three points gives none.
  for (std::size_t i = 1; i + 1 < q.fan.size(); ++i)
    out.insert(out.end(), {point(q.fan[0]), point(q.fan[i]), point(q.fan[i + 1])});
}

namespace {

// The part of convex polygon `in` (n points) where `axis` lies on the kept side of `bound`,
// into `out`; returns its point count. Cut points lie exactly on the bound.
int clipPolygon(const UiPoint* in, int n, UiPoint* out, int axis, float bound, bool keepBelow) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const UiPoint& a = in[i];
    const UiPoint& b = in[(i + 1) % n];
    // Distances to the bound, zero or more on the kept side, so a point exactly on it is kept.
    const float da = keepBelow ? bound - a.position[axis] : a.position[axis] - bound;
    const float db = keepBelow ? bound - b.position[axis] : b.position[axis] - bound;
    if (da >= 0.0f) out[m++] = a;
    if ((da >= 0.0f) != (db >= 0.0f)) {
      // The two ends lie on different sides, so the divisor is not zero. Keeping below 4 on an
      // edge from 0 to 10 gives da = 4, db = -6, t = 0.4 and a cut at 4.
      const float t = da / (da - db);
      UiPoint cut{a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t};
      cut.position[axis] = bound;
      out[m++] = cut;
    }
  }
  return m;
}

}  // namespace

// Takes triangles already turned to the screen, since the clip is upright there. `in` and `out`
// must be different vectors, or the loop would go on through its own output.
void clipTriangles(const std::vector<UiPoint>& in, const UiRect& clip, std::vector<UiPoint>& out) {
  // Rounded outwards: a clip from 10.3 to 20.2 covers pixels 10 to 21. The maximum below turns an
  // inverted clip into an empty one.
  const float x0 = std::floor(clip.min.x), y0 = std::floor(clip.min.y);
  const float x1 = std::max(x0, std::ceil(clip.max.x)), y1 = std::max(y0, std::ceil(clip.max.y));
  for (std::size_t i = 0; i + 2 < in.size(); i += 3) {
    // A triangle cut by four sides has at most seven points.
    UiPoint a[8], b[8];
    int n = 3;
    std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(i), 3, a);
    // The passes alternate between the two buffers, and the fourth leaves its result in `a`, where
    // the loop below reads it.
    n = clipPolygon(a, n, b, 0, x0, false);
    n = clipPolygon(b, n, a, 0, x1, true);
    n = clipPolygon(a, n, b, 1, y0, false);
    n = clipPolygon(b, n, a, 1, y1, true);
    // The pieces are convex, so a fan from the first point covers them; a triangle wholly outside
    // has no points left and adds nothing.
    for (int k = 1; k + 1 < n; ++k)
      out.insert(out.end(), {a[0], a[k], a[k + 1]});
  }
}

UiDrawCommand& UiDrawList::Slots::next() {
  // Both vectors grow together, so a command's index also finds its text key. Growing may move the
  // commands, which ends the use of references from earlier calls.
  if (used_ == slots_.size()) {
    slots_.emplace_back();
    keys_.emplace_back();
  }
  UiDrawCommand& c = slots_[used_++];
  // Everything but the room of its lists, which the next command of this slot fills again.
  c.kind = UiDrawCommand::Kind::Quad;
  // Moved aside because assigning a fresh DrawQuad would throw away the list's capacity.
  std::vector<Vec2> fan = std::move(c.quad.fan);
  c.quad = DrawQuad{};
  c.quad.fan = std::move(fan);
  c.quad.fan.clear();
  // The runs are left uncleared on purpose: when the slot's key still matches, runsOf returns them
  // as they are.
  c.text.rect = {};
  c.text.anchor = TextAnchor::MiddleCenter;
  c.text.color = Vec4(1.0f);
  c.text.scale = 1.0f;
  c.source = nullptr;
  c.clip.reset();
  return c;
}

const std::vector<TextRun>& UiDrawList::Slots::runsOf(UiDrawCommand& c, const Text& text,
                                                      const UiRect& laid, float scale, const Ui* ui,
                                                      int& drawnSize) {
  // The index comes from the command's address, so `c` must lie in this list's slots.
  TextKey& k = keys_[static_cast<std::size_t>(&c - slots_.data())];
  // What the runs and the fitted size depend on.
  const bool same = k.text == &text && k.content == text.text && k.fontSize == text.fontSize &&
                    k.richText == text.richText && k.bestFit == text.bestFit &&
                    k.minSize == text.minSize && k.maxSize == text.maxSize && k.laid == laid &&
                    k.scale == scale && k.ui == ui;
  if (!same) {
    c.text.runs = text.runs();
    // Without the Ui service nothing is fitted and the text's own size stands.
    k.drawnSize = ui ? ui->drawnFontSize(text, laid) : text.fontSize;
    k.text = &text;
    k.content = text.text;
    k.fontSize = text.fontSize;
    k.richText = text.richText;
    k.bestFit = text.bestFit;
    k.minSize = text.minSize;
    k.maxSize = text.maxSize;
    k.laid = laid;
    k.scale = scale;
    // The overlay flag may stay set from an earlier use, which does no harm: the overlay version
    // of runsOf rejects any key with a text address.
    k.ui = ui;
  }
  drawnSize = k.drawnSize;
  return c.text.runs;
}

const std::vector<TextRun>& UiDrawList::Slots::runsOf(UiDrawCommand& c, std::string_view text,
                                                      int size) {
  TextKey& k = keys_[static_cast<std::size_t>(&c - slots_.data())];
  // The overlay flag tells a key filled here from a fresh or reset one.
  if (k.text != nullptr || k.fontSize != size || k.content != text || k.ui != nullptr ||
      !k.overlay) {
    c.text.runs = parseRichText(text, size);
    // Resetting also drops a label's address, so a label that gets this slot later is parsed
    // again.
    k = TextKey{};
    k.overlay = true;
    k.content = text;
    k.fontSize = size;
  }
  return c.text.runs;
}

void UiDrawList::build(const Engine& engine, const ScreenMetrics& metrics,
                       std::optional<Vec2> pointer, const ButtonTints& tints) {
  // Only the count goes back to zero; the slots and text keys stay, which is what lets an
  // unchanged label skip parsing in the next frame.
  slots_.used_ = 0;
  elements_.clear();
  order_.clear();
  // The visit's state in one place, so the callback holds one reference and needs no room.
  struct Visit {
    UiDrawList& list;
    const Ui* ui;
    const ScreenMetrics& metrics;
    std::optional<Vec2> pointer;
    const ButtonTints& tints;
    std::size_t sequence = 0;
  } v{*this, engine.service<Ui>(), metrics, pointer, tints};
  engine.forEachObject([&v](SceneObject& o) {
    Slots& out = v.list.slots_;
    const Image* firstImage = o.getComponent<Image>();
    const Slider* slider = o.getComponent<Slider>();
    const Text* text = o.getComponent<Text>();
    const UiWidget* widget = o.getComponent<UiWidget>();
    if (!firstImage && !slider && !text && !widget) return true;
    const Canvas* canvas = canvasOf(o);
    if (!canvas) return true;
    const ScreenMetrics& metrics = v.metrics;
    const float pixelScale = metrics.scaleFactor();
    const Press press = pressOf(o, metrics);
    const UiRect laid = uiRectOf(o, metrics);
    // The shrunk rectangle is only for drawing. The pointer test, the clip test and the text key
    // use the laid out one, so holding a Scale button neither refits its label nor parses it
    // again.
    const UiRect r = pressed(laid, press);
    const Affine2 turn = turnOf(o, metrics);
    const std::optional<UiRect> clip = clipRectOf(o, metrics);
    if (clip) {
      const UiRect shown = intersect(laid, *clip);
      // Elements out of view leave here, before they take a sequence number or a slot. The negated
      // form also drops NaN rectangles.
      if (!(shown.min.x < shown.max.x) || !(shown.min.y < shown.max.y)) return true;
    }
    Element e;
    e.order = canvas->sortingOrder;
    e.rank = modalRankOf(o);
    e.sequence = v.sequence++;
    // All of an element's commands are added during its own visit, so one range of slots describes
    // them.
    e.first = out.used_;
    const Button* button = o.getComponent<Button>();
    const Vec4 tint = buttonTint(button, v.pointer, laid, v.tints);
    // The same condition as in buttonTint, which then leaves the tint normal so that the swapped
    // sprite is not darkened as well.
    const bool swap = button && button->enabled() && button->isPressed() &&
                      button->transition == Button::Transition::SpriteSwap && button->pressedSprite;
    bool hasImage = false;
    // An object may have several images, and a held button swaps the sprite of each. Disabled ones
    // do not count as an image, so a slider then draws its own track.
    o.forEachComponent<Image>([&](const Image* img) {
      if (!img->enabled()) return;
      hasImage = true;
      addImage(out, o, *img, swap ? button->pressedSprite.get() : img->sprite.get(), r, tint,
               pixelScale * press.scale, turn);
    });
    if (slider && slider->enabled()) addSlider(out, o, *slider, r, hasImage);
    if (widget && widget->enabled()) {
      // The press scale is passed on so that sizes a widget derives from pixelScale() shrink along
      // with its rectangle.
      WidgetPainter painter(out, o, turn, pixelScale * press.scale);
      widget->paint(painter, r);
    }
    if (text && text->enabled() && text->color.a > 0.0f) {
      // This reference holds only until the next call of next(), so the text is finished before
      // anything else is added.
      UiDrawCommand& c = out.next();
      c.kind = UiDrawCommand::Kind::Text;
      c.text.rect = r;
      c.text.anchor = text->alignment;
      c.text.color = text->color;
      // The absolute value keeps the text size positive on an object flipped vertically.
      const float scale = metrics.scaleFactor() * std::abs(o.transform().localScale().y);
      int drawn = text->fontSize;
      const std::vector<TextRun>& runs = out.runsOf(c, *text, laid, scale, v.ui, drawn);
      // The runs keep the sizes they were parsed with, and the fit scales them all alike: a label
      // of size 40 drawn at 30 gets 0.75. The check for a positive size avoids dividing by zero.
      const float fit = text->fontSize > 0 && drawn != text->fontSize
                            ? static_cast<float>(drawn) / static_cast<float>(text->fontSize)
                            : 1.0f;
      c.text.scale = scale * fit * press.scale;
      c.source = &o;
      // drop() takes back the last command only, which is still this one.
      if (runs.empty()) out.drop();
    }
    e.last = out.used_;
    // A clip set by a widget is narrowed to the scrolling view; commands without one simply take
    // the view.
    if (clip)
      for (std::size_t i = e.first; i < e.last; ++i)
        out.slots_[i].clip = out.slots_[i].clip ? intersect(*out.slots_[i].clip, *clip) : *clip;
    // An element that added no commands needs no place in the sort.
    if (e.last > e.first) v.list.elements_.push_back(e);
    return true;
  });
  // Canvases by sorting order, then modal rank, then scene order (std::sort with the scene
  // order as the last key: stable without the buffer std::stable_sort takes).
  std::sort(elements_.begin(), elements_.end(), [](const Element& a, const Element& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.sequence < b.sequence;
  });
  // Commands stay where the visit put them and only their indices are ordered, so a change of
  // sorting order alone does not move a label away from the slot holding its runs.
  for (const Element& e : elements_)
    for (std::size_t i = e.first; i < e.last; ++i)
      order_.push_back(i);
}

void UiDrawList::addOverlays(const UiOverlays& overlays, Vec2 screenSize) {
  // The indices from here on are appended unsorted, which puts overlays after every element and in
  // the order they were drawn.
  const std::size_t first = slots_.used_;
  OverlayPainter painter(slots_, screenSize);
  overlays.drawOverlays(painter);
  for (std::size_t i = first; i < slots_.used_; ++i)
    order_.push_back(i);
}

std::vector<UiDrawCommand> buildUiDrawList(const Engine& engine, const ScreenMetrics& metrics,
                                           std::optional<Vec2> pointer, const ButtonTints& tints) {
  UiDrawList list;
  list.build(engine, metrics, pointer, tints);
  std::vector<UiDrawCommand> out;
  // The commands are copied because the slots belong to the local list, which ends with this call;
  // nothing is reused between calls.
  out.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    out.push_back(list[i]);
  return out;
}

UiDrawCommand* OverlayPainter::next() {
  // Each constructor sets exactly one of the two targets. Either may move its commands as it
  // grows, so the pointer is good only until the next call.
  if (slots_) return &slots_->next();
  return &out_->emplace_back();
}

void OverlayPainter::drop() {
  if (slots_)
    slots_->drop();
  else
    out_->pop_back();
}

void OverlayPainter::rect(const UiRect& r, Vec4 color) {
  if (color.a <= 0.0f || r.size().x <= 0.0f || r.size().y <= 0.0f) return;
  UiDrawCommand& c = *next();
  c.kind = UiDrawCommand::Kind::Quad;
  c.quad.rect = r;
  c.quad.color = color;
}

void OverlayPainter::frame(const UiRect& r, Vec4 color, float t) {
  // The side strips fit between the bottom and top ones, so a translucent colour is not blended
  // twice in the corners. In a frame 50 high and 2 thick they are 46 high.
  rect({r.min, {r.max.x, r.min.y + t}}, color);
  rect({{r.min.x, r.max.y - t}, r.max}, color);
  rect({{r.min.x, r.min.y + t}, {r.min.x + t, r.max.y - t}}, color);
  rect({{r.max.x - t, r.min.y + t}, {r.max.x, r.max.y - t}}, color);
}

void OverlayPainter::text(const UiRect& r, std::string_view text, float sizePx, Vec4 color) {
  UiDrawCommand& c = *next();
  c.kind = UiDrawCommand::Kind::Text;
  c.text.rect = r;
  // Runs are in reference pixels times scale: lay the text out at 100 units and scale it.
  if (slots_)
    slots_->runsOf(c, text, 100);
  else
    c.text.runs = parseRichText(text, 100);
  c.text.color = color;
  // A size of 32 pixels gives 0.32. As the runs are always parsed at 100, changing only the size
  // does not parse them again.
  c.text.scale = sizePx / 100.0f;
  if (c.text.runs.empty()) drop();
}

std::uint64_t UiOverlays::add(Callback callback) {
  // Ids count up from 1 and are not handed out again, so an old id cannot remove a later callback.
  const std::uint64_t id = next_++;
  hooks_.emplace_back(id, std::move(callback));
  return id;
}

void UiOverlays::remove(std::uint64_t id) {
  // The remaining callbacks keep their order, which is also their drawing order.
  std::erase_if(hooks_, [id](const auto& h) { return h.first == id; });
}

void UiOverlays::drawOverlays(std::vector<UiDrawCommand>& out, Vec2 screenSize) const {
  OverlayPainter painter(out, screenSize);
  drawOverlays(painter);
}

// An empty callback is skipped, since calling it would throw.
void UiOverlays::drawOverlays(OverlayPainter& painter) const {
  // Callbacks only draw, so the list cannot change under the loop.
  for (const auto& [id, fn] : hooks_)
    if (fn) fn(painter);
}

UiOverlays& installUiOverlays(Engine& engine) {
  // Looking for an existing service first lets repeated calls share one set of callbacks.
  if (UiOverlays* o = engine.service<UiOverlays>()) return *o;
  return engine.addService<UiOverlays>();
}

}  // namespace platform
