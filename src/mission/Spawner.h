#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// An enemy spawner: an invisible marker that drops a copy of its template from
// above, scattered around it, whenever fewer active "Enemy" objects than its
// limit are in the scene and its interval has passed.
class Spawner : public platform::Component {
 public:
  platform::TemplateRef ObjectSpawn;
  // Game time of the last spawn. Game time counts from the start of the app,
  // not of the scene, so the first spawn waits until the app has run TimeSpawn.
  float timeSpawnTemp = 0.0f;
  // Seconds between two spawns.
  float TimeSpawn = 20.0f;
  // Spawns only while fewer active "Enemy" objects than this are in the scene.
  float ObjectCount = 0.0f;
  // Scatter radius: copies land within -Radiun..Radiun-1 on x and z; 0 or less
  // drops them right above the spawner.
  int Radiun = 0;

  static constexpr float kDropHeight = 20.0f;
  // Copies get a uniform scale in kMinScale..kMaxScale - 1.
  static constexpr int kMinScale = 5;
  static constexpr int kMaxScale = 20;

  void onFirstRun() override;
  void onFrame() override;

  static void describe(platform::TypeInfo<Spawner>& t);

 private:
  int scatter();
};

}  // namespace game
