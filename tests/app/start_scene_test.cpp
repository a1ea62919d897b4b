/*
 * Checks that app::loadStartScene takes a scene by name or by build index, and that a scene it
 * cannot load gives false and a short, printable error.
 */
#include "app/start_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "app_fixture.h"
#include "platform/scene/engine.h"

namespace {

using namespace std::string_literals;

TEST(StartScene, ByNameOrBuildIndex) {
  for (const char* scene : {"1", "MainMenu3"}) {
    SCOPED_TRACE(scene);
    AppFixture f;
    ASSERT_TRUE(f.install());
    std::string error;
    ASSERT_TRUE(app::loadStartScene(*f.engine, scene, error)) << error;
    EXPECT_EQ(f.engine->scenes().activeName(), "MainMenu3");
  }
}

// What the player typed comes back in the error short and printable, however long or odd.
TEST(StartScene, AnUnknownSceneIsAClearShortError) {
  AppFixture f;
  ASSERT_TRUE(f.install());
  // 10 MiB of text, so that neither the error nor a log line may grow with the input.
  const std::string huge(10u << 20, 'x');
  const struct {
    std::string scene, error;
  } cases[] = {
      {"99999999999999999999", "there is no scene at build index 99999999999999999999"},
      {"2147483648", "there is no scene at build index 2147483648"},
      {"10", "there is no scene at build index 10"},
      {"1" + std::string(59, '0'),
       "there is no scene at build index 1" + std::string(39, '0') + "..."},
      {"NoSuch", "the scene \"NoSuch\" cannot be loaded"},
      {"No\0Such\xef\xbb\xbf\n"s, "the scene \"No?Such??\" cannot be loaded"},
      {huge, "the scene \"" + std::string(200, 'x') + "...\" cannot be loaded"},
  };
  // An index is cut after 40 characters, a name after 200. The s suffix keeps the text after the
  // embedded NUL; NUL, the three-byte BOM and the newline each come out as one question mark.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene.substr(0, 60));
    std::string error;
    EXPECT_FALSE(app::loadStartScene(*f.engine, c.scene, error));
    EXPECT_EQ(error, c.error);
  }
  for (const auto& line : f.engine->log().lines())
    EXPECT_LT(line.text.size(), 400u) << line.text.substr(0, 100);
}

}  // namespace
