#include "platform/render/ui_draw_list.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace platform {

namespace {

struct Element {
  int order = 0;
  std::size_t sequence = 0;
  std::size_t first = 0;  // commands [first, last) of the scratch list
  std::size_t last = 0;
};

const Canvas* canvasOf(const SceneObject& o) {
  const Canvas* c = o.getComponentInParent<Canvas>();
  return c && c->enabled() ? c : nullptr;
}

Vec4 buttonTint(const SceneObject& o, std::optional<Vec2> pointer, const UiRect& r,
                const ButtonTints& tints) {
  const Button* b = o.getComponent<Button>();
  if (!b || !b->enabled()) return Vec4(1.0f);
  if (!b->interactable) return tints.disabled;
  if (b->isPressed()) return tints.pressed;
  if (pointer && r.contains(*pointer)) return tints.highlighted;
  return tints.normal;
}

void addQuad(std::vector<UiDrawCommand>& out, const SceneObject* src, const UiRect& r, Vec4 color,
             const Texture* texture = nullptr, Vec2 uv0 = Vec2(0.0f), Vec2 uv1 = Vec2(1.0f)) {
  if (color.a <= 0.0f || r.size().x <= 0.0f || r.size().y <= 0.0f) return;
  UiDrawCommand c;
  c.kind = UiDrawCommand::Kind::Quad;
  c.quad.rect = r;
  c.quad.color = color;
  c.quad.texture = texture;
  c.quad.uvTopLeft = uv0;
  c.quad.uvBottomRight = uv1;
  c.source = src;
  out.push_back(std::move(c));
}

void addImage(std::vector<UiDrawCommand>& out, const SceneObject& o, const Image& img,
              const UiRect& r, Vec4 tint) {
  Vec4 color = img.color * tint;
  const Texture* tex = nullptr;
  Vec2 uv0(0.0f), uv1(1.0f);
  if (const Sprite* s = img.sprite.get()) {
    if (s->hasTexture()) {
      tex = s->texture();
      if (!tex) return;  // the texture is gone: nothing to show
      const PixelRect& pr = s->rect();
      const Vec2 size(static_cast<float>(tex->width()), static_cast<float>(tex->height()));
      uv0 = Vec2(static_cast<float>(pr.x), static_cast<float>(pr.y)) / size;
      uv1 = Vec2(static_cast<float>(pr.x + pr.width), static_cast<float>(pr.y + pr.height)) / size;
    } else {
      color *= s->color();
    }
  }
  UiRect shown = r;
  const float fill = img.fillAmount();
  if (fill < 1.0f) {
    shown.max.x = r.min.x + r.size().x * fill;
    uv1.x = uv0.x + (uv1.x - uv0.x) * fill;
  }
  addQuad(out, &o, shown, color, tex, uv0, uv1);
}

void addSlider(std::vector<UiDrawCommand>& out, const SceneObject& o, const Slider& s,
               const UiRect& r, bool hasImage) {
  const float h = r.size().y;
  if (!hasImage) addQuad(out, &o, r, Vec4(0.1f, 0.1f, 0.12f, 0.7f));
  const float t = s.normalizedValue();
  UiRect fill = r;
  fill.max.x = r.min.x + r.size().x * t;
  addQuad(out, &o, fill, Vec4(0.95f, 0.78f, 0.2f, 1.0f));
  const float knob = std::max(h * 1.2f, 6.0f);
  const Vec2 c(fill.max.x, r.centre().y);
  addQuad(out, &o, UiRect{c - Vec2(knob * 0.3f, knob * 0.5f), c + Vec2(knob * 0.3f, knob * 0.5f)},
          Vec4(1.0f));
}

}  // namespace

std::vector<UiDrawCommand> buildUiDrawList(const Engine& engine, const ScreenMetrics& metrics,
                                           std::optional<Vec2> pointer, const ButtonTints& tints) {
  std::vector<UiDrawCommand> scratch;
  std::vector<Element> elements;
  std::size_t sequence = 0;
  engine.forEachObject([&](SceneObject& o) {
    const auto images = o.getComponents<Image>();
    const Slider* slider = o.getComponent<Slider>();
    const Text* text = o.getComponent<Text>();
    if (images.empty() && !slider && !text) return true;
    const Canvas* canvas = canvasOf(o);
    if (!canvas) return true;
    const UiRect r = uiRectOf(o, metrics);
    Element e;
    e.order = canvas->sortingOrder;
    e.sequence = sequence++;
    e.first = scratch.size();
    const Vec4 tint = buttonTint(o, pointer, r, tints);
    bool hasImage = false;
    for (const Image* img : images) {
      if (!img->enabled()) continue;
      hasImage = true;
      addImage(scratch, o, *img, r, tint);
    }
    if (slider && slider->enabled()) addSlider(scratch, o, *slider, r, hasImage);
    if (text && text->enabled()) {
      UiDrawCommand c;
      c.kind = UiDrawCommand::Kind::Text;
      c.text.rect = r;
      c.text.runs = text->runs();
      c.text.color = text->color;
      c.text.scale = metrics.scaleFactor() * std::abs(o.transform().localScale().y);
      c.source = &o;
      if (!c.text.runs.empty() && text->color.a > 0.0f) scratch.push_back(std::move(c));
    }
    e.last = scratch.size();
    if (e.last > e.first) elements.push_back(e);
    return true;
  });
  std::stable_sort(elements.begin(), elements.end(),
                   [](const Element& a, const Element& b) { return a.order < b.order; });
  std::vector<UiDrawCommand> out;
  out.reserve(scratch.size());
  for (const Element& e : elements)
    for (std::size_t i = e.first; i < e.last; ++i)
      out.push_back(std::move(scratch[i]));
  return out;
}

void OverlayPainter::rect(const UiRect& r, Vec4 color) {
  addQuad(out_, nullptr, r, color);
}

void OverlayPainter::frame(const UiRect& r, Vec4 color, float t) {
  rect({r.min, {r.max.x, r.min.y + t}}, color);
  rect({{r.min.x, r.max.y - t}, r.max}, color);
  rect({{r.min.x, r.min.y + t}, {r.min.x + t, r.max.y - t}}, color);
  rect({{r.max.x - t, r.min.y + t}, {r.max.x, r.max.y - t}}, color);
}

void OverlayPainter::text(const UiRect& r, std::string_view text, float sizePx, Vec4 color) {
  UiDrawCommand c;
  c.kind = UiDrawCommand::Kind::Text;
  c.text.rect = r;
  // Runs are in reference pixels times scale: lay the text out at 100 units and scale it.
  c.text.runs = parseRichText(text, 100);
  c.text.color = color;
  c.text.scale = sizePx / 100.0f;
  if (!c.text.runs.empty()) out_.push_back(std::move(c));
}

std::uint64_t UiOverlays::add(Callback callback) {
  const std::uint64_t id = next_++;
  hooks_.emplace_back(id, std::move(callback));
  return id;
}

void UiOverlays::remove(std::uint64_t id) {
  std::erase_if(hooks_, [id](const auto& h) { return h.first == id; });
}

void UiOverlays::drawOverlays(std::vector<UiDrawCommand>& out, Vec2 screenSize) const {
  OverlayPainter painter(out, screenSize);
  // Callbacks only draw, so the list cannot change under the loop.
  for (const auto& [id, fn] : hooks_)
    if (fn) fn(painter);
}

UiOverlays& installUiOverlays(Engine& engine) {
  if (UiOverlays* o = engine.service<UiOverlays>()) return *o;
  return engine.addService<UiOverlays>();
}

}  // namespace platform
