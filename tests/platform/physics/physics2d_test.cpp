/*
 * Checks that 2D contacts are reported once when touching begins, to both sides, and again only
 * after a collider has been switched off and on. Each test builds its objects through the shared
 * fixture, advances the world with steps(), then reads the contacts its recorder components
 * gathered. Those records accumulate over a whole test, so later expectations include the earlier
 * entries. The remaining cases cover falling, resting and drifting bodies, a concave outline and
 * an outline without area.
 */
#include <cmath>

#include "physics_fixture.h"

using namespace platform;
using physics_test::Contacts;
using physics_test::PhysicsTest;

namespace {

// Keeps the order of arrival, so one comparison checks which contacts came, how many and in what
// order. It reads through each recorded object, which must therefore still exist.
std::vector<std::string> tags(const Contacts& seen) {
  std::vector<std::string> out;
  for (const Collision2D& c : seen.contacts2D)
    out.push_back(c.object->tag);
  return out;
}

struct Physics2DTest : PhysicsTest {
  // A wheel in the XY plane: four quarter sectors as children, pointer above it.
  SceneObject* wheel = nullptr;
  SceneObject* pointer = nullptr;
  // Index i is the sector built at i * 90 degrees, so 0 is Top and 3 is Right; the index stays
  // with the collider when the wheel turns.
  std::vector<PolygonCollider2D*> sectors;
  Contacts* pointerSeen = nullptr;

  void buildWheel() {
    wheel = &object("wheel", {0, 0, 0});
    const char* names[] = {"Top", "Left", "Bottom", "Right"};
    for (int i = 0; i < 4; ++i) {
      SceneObject& s = object(names[i], {0, 0, 0}, names[i], wheel);
      auto& poly = s.addComponent<PolygonCollider2D>();
      // A wedge from the centre around the direction i * 90 degrees from +Y.
      poly.points.clear();
      poly.points.push_back({0, 0, 0});
      // Five arc points, 22.5 degrees apart, span 90 degrees: sector 0 runs from -45 to 45 and
      // sector 1 starts at 45, so neighbours share an edge.
      for (int k = 0; k <= 4; ++k) {
        const float a =
            glm::radians(90.0f * static_cast<float>(i) - 45.0f + 22.5f * static_cast<float>(k));
        // The minus sign makes angles grow anticlockwise: 0 gives (0, 2), the top, and 90 gives
        // (-2, 0), the left.
        poly.points.push_back({-2.0f * std::sin(a), 2.0f * std::cos(a), 0});
      }
      sectors.push_back(&poly);
    }
    // The box is 0.4 high, so it reaches from 2.3 down to 1.9 and overlaps the rim at radius 2 by
    // 0.1.
    pointer = &object("pointer", {0, 2.1f, 0}, "Pointer");
    auto& rb = pointer->addComponent<Rigidbody2D>();
    rb.bodyType = RigidbodyType2D::Kinematic;
    auto& c = pointer->addComponent<BoxCollider2D>();
    c.size = {0.2f, 0.4f, 0};
    pointerSeen = &pointer->addComponent<Contacts>();
  }

  void switchSectors(bool on) {
    for (auto* s : sectors)
      s->setEnabled(on);
  }
};

TEST_F(Physics2DTest, SectorUnderThePointerReportsWhenSwitchedBackOn) {
  buildWheel();
  steps(2);
  EXPECT_EQ(tags(*pointerSeen), (std::vector<std::string>{"Top"}));
  // Added after the first contact has begun, so it starts empty and would only record a new one.
  auto& topSeen = sectors[0]->sceneObject().addComponent<Contacts>();

  // The spin: colliders off, the wheel turns a quarter, nothing touches meanwhile.
  switchSectors(false);
  for (int i = 0; i < 9; ++i) {
    wheel->transform().rotate(Vec3(0, 0, 10));
    steps(1);
  }
  EXPECT_EQ(pointerSeen->contacts2D.size(), 1u);
  // A quarter turn anticlockwise brings the right-hand sector to the top.
  switchSectors(true);
  steps(1);
  EXPECT_EQ(tags(*pointerSeen), (std::vector<std::string>{"Top", "Right"}));
  const Collision2D& last = pointerSeen->contacts2D.back();
  EXPECT_EQ(last.collider.get(), sectors[3]);
  EXPECT_FALSE(last.rigidbody);
  EXPECT_EQ(last.thisCollider.get(), pointer->getComponent<BoxCollider2D>());
  steps(10);  // still touching: no repeat
  EXPECT_EQ(pointerSeen->contacts2D.size(), 2u);
  EXPECT_TRUE(topSeen.contacts2D.empty());

  // The sector sees the pointer too, with the pointer's body.
  auto& rightSeen = sectors[3]->sceneObject().addComponent<Contacts>();
  // The pointer already touches this sector, so the new recorder needs a fresh beginning to have
  // anything to record.
  switchSectors(false);
  steps(1);
  switchSectors(true);
  steps(1);
  ASSERT_EQ(tags(rightSeen), (std::vector<std::string>{"Pointer"}));
  EXPECT_EQ(rightSeen.contacts2D[0].rigidbody.get(), pointer->getComponent<Rigidbody2D>());

  // A destroyed pointer receives nothing more and the world carries on.
  Ref<Contacts> gone(pointerSeen);
  // pointer and pointerSeen dangle once the object is gone; only the Ref above can still be asked.
  engine.destroy(*pointer);
  steps(1);
  EXPECT_FALSE(gone);
  switchSectors(false);
  steps(1);
  switchSectors(true);
  steps(2);
  // Only the count is read here, since the recorded contact refers to the destroyed pointer.
  EXPECT_EQ(rightSeen.contacts2D.size(), 1u);
}

TEST_F(PhysicsTest, DynamicBodyFallsAndLandsOnce) {
  SceneObject& floor = object("floor", {0, -0.5f, 0}, "Floor");
  floor.addComponent<BoxCollider2D>().size = {20, 1, 0};
  // Depth 5 against the floor's 0: the two still meet, because 2D contacts ignore z.
  SceneObject& crate = object("crate", {0, 2, 5}, "Crate");
  auto& rb = crate.addComponent<Rigidbody2D>();
  crate.addComponent<BoxCollider2D>();
  auto& seen = crate.addComponent<Contacts>();
  SceneObject& balloon = object("balloon", {5, 2, 0});
  auto& b = balloon.addComponent<Rigidbody2D>();
  b.gravityScale = 0.0f;
  balloon.addComponent<BoxCollider2D>();

  steps(100);
  EXPECT_EQ(tags(seen), (std::vector<std::string>{"Floor"}));
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
  EXPECT_EQ(crate.transform().position().z, 5.0f);  // the plane's depth is kept
  EXPECT_NEAR(rb.velocity().y, 0.0f, 0.05f);
  EXPECT_EQ(balloon.transform().position().y, 2.0f);

  // The floor switched off and on under the resting crate: a new contact begins.
  floor.getComponent<BoxCollider2D>()->setEnabled(false);
  steps(1);
  EXPECT_EQ(seen.contacts2D.size(), 1u);
  floor.getComponent<BoxCollider2D>()->setEnabled(true);
  steps(1);
  EXPECT_EQ(tags(seen), (std::vector<std::string>{"Floor", "Floor"}));

  b.setVelocity({1, 0});
  steps(10);
  // 1 unit per second for 10 steps of 0.02 s adds 0.2 to the starting 5.
  EXPECT_NEAR(balloon.transform().position().x, 5.2f, 1e-3f);
}

TEST_F(PhysicsTest, ConcavePolygonCollidesOnlyWhereItHasArea) {
  // An L: the notch at the top right is empty.
  SceneObject& ell = object("ell", {0, 0, 0}, "L");
  auto& poly = ell.addComponent<PolygonCollider2D>();
  poly.points = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 4, 0}, {0, 4, 0}};
  struct Case {
    Vec3 at;
    bool touches;
  };
  // The probe at (2, 2) lies in the notch but inside the convex hull, whose slanted edge is x + y
  // = 5, so it would touch if the outline were filled out to its hull.
  const Case cases[] = {
      {{3, 0.5f, 0}, true}, {{0.5f, 3, 0}, true}, {{3, 3, 0}, false}, {{2, 2, 0}, false}};
  std::vector<Contacts*> seen;
  for (const Case& c : cases) {
    SceneObject& probe = object("probe", c.at);
    probe.addComponent<Rigidbody2D>().bodyType = RigidbodyType2D::Kinematic;
    probe.addComponent<BoxCollider2D>().size = {0.2f, 0.2f, 0};
    seen.push_back(&probe.addComponent<Contacts>());
  }
  steps(1);
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i]->contacts2D.size(), cases[i].touches ? 1u : 0u) << "case " << i;
}

TEST_F(PhysicsTest, PolygonWithoutAreaIsReportedAndCollidesWithNothing) {
  SceneObject& line = object("line", {0, 0, 0});
  // All three points lie on y = x, and the probe is centred on the middle one, so a collider made
  // from this line would be touched.
  line.addComponent<PolygonCollider2D>().points = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}};
  SceneObject& probe = object("probe", {1, 1, 0});
  probe.addComponent<Rigidbody2D>().bodyType = RigidbodyType2D::Kinematic;
  probe.addComponent<BoxCollider2D>();
  auto& seen = probe.addComponent<Contacts>();
  steps(2);
  EXPECT_TRUE(seen.contacts2D.empty());
  EXPECT_TRUE(engine.log().contains("2D collider on 'line': the outline has no area"));
}

}  // namespace
