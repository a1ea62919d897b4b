#pragma once

#include <string>

#include "platform/assets/sprite.h"
#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace game {

// A second loader of the privacy text, with the splash image: its one operation
// is bound in the scene. On Android it requests the text by address and loads no
// image; elsewhere it reads and deciphers the text at once, then loads the splash
// image into `G_loadingsplash`.
class PrivacyTextGetter : public platform::Component {
 public:
  // The deciphered privacy text.
  static std::string privacy_Content;
  // Path of "UserContent.txt".
  std::string filePath;
  // Address of "UserSplash.jpg".
  std::string imagePath;
  // Receives the splash image.
  platform::Ref<platform::SceneObject> G_loadingsplash;
  // The splash sprite last created.
  platform::Ref<platform::Sprite> tempaddsprite;

  void onloadprivacycontent();

  static void resetFlags();
  static void describe(platform::TypeInfo<PrivacyTextGetter>& t);
};

}  // namespace game
