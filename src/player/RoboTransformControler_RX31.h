#pragma once

#include <limits>

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

// The player rig of a mission scene: five alternative bodies (robot, car, bike,
// helicopter, plane) of which one is active, with their cameras, overlays,
// buttons, effects and labels. It sets the rig up for the chosen mission and
// feeds the health bar from the active body.
class RoboTransformControler_RX31 : public platform::Component {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;

  bool check = false;
  ObjectRef Child;
  ObjectRef TorkParent;
  ObjectRef RobotParent;
  ObjectRef torkCamera;
  ObjectRef robotTransform;
  ObjectRef UnlockHeliplane_text;
  // 0 robot, 1 car, 2 bike, 3 helicopter, 4 plane.
  std::vector<ObjectRef> players;
  // 0 the robot's follow target, 1 the transformation view target.
  std::vector<ObjectRef> playercams;
  // 0 the car's driving controls, 1 the bike's riding controls.
  std::vector<ObjectRef> playercanvas;
  std::vector<ObjectRef> transformeffects;
  // 0 take-off, 1 landing.
  std::vector<ObjectRef> flyuibtns;
  // One root per mission, by mission index.
  std::vector<ObjectRef> levels;
  ObjectRef map;
  ObjectRef p_joystick;
  ObjectRef carBt;
  ObjectRef roboBt;
  ObjectRef fireBt;
  ObjectRef fireBtCar;
  platform::Ref<platform::Image> healthBar;
  // Shows the active body's hit points beside the bar (unset: none).
  platform::Ref<platform::Text> healthText;
  ObjectRef current_obj;
  bool flymode = false;
  int carshitcount = 0;
  platform::Vec3 resetpositon{0.0f};
  platform::Vec3 resetrotation{0.0f};
  platform::Ref<platform::Text> TotalCarstext;
  platform::Ref<platform::Text> leveltext;
  platform::Ref<platform::Text> totalstatementtext;
  int totalcarhit = 0;
  int maxHealth = 0;
  // The hit points healthText shows now (INT_MIN: nothing written yet).
  int shownHealth = std::numeric_limits<int>::min();
  platform::Ref<platform::AudioSource> audio;
  platform::Ref<platform::AudioClip> transformsound;
  std::vector<int> health{700, 800, 800, 700, 1900, 1900, 2200, 2400, 2700, 3000};
  std::vector<int> totalEnemy{3, 4, 4, 5, 5, 5, 5, 5, 5, 5};

  // The rig of the loaded mission scene; absent once that rig is destroyed.
  static platform::Ref<RoboTransformControler_RX31> instance;

  void onCreated() override;
  void onFirstRun() override;
  void onFrame() override;

  void levelselection();
  void settext();
  platform::SceneObject* getcurrent_objplayer();
  void offplayertorkcanvas();

  // Firing and the hit counter (RoboTransformControler_RX31_Fire.cpp).
  void onfire();
  void onfirewithweaponsystem();
  void updatecarhittext();
  void CallSuccess();
  static void describeFire(platform::TypeInfo<RoboTransformControler_RX31>& t);

  // The body at `index` of `players`, or null.
  platform::SceneObject* player(std::size_t index) const;

  // Flight: take-off and landing, the end of the climb, forward flight
  // (RoboTransformControler_RX31_Flight.cpp).
  void onflymode(bool flybool);
  void off_alltranslate();
  void off_playeruptranslate();
  void off_playertranslate();
  void curr_P_flysetting();
  void curr_P_nonflysetting();

  // Changes of body (RoboTransformControler_RX31_Transform.cpp).
  void start_transformationto_Obj(const std::string& setobj);
  void transform_robotoobj(const std::string& setobj);
  void transform_objto_obj(const std::string& setobj);
  platform::Sequence starttransformation(std::string setobj);
  platform::Sequence starttransformation2(std::string setobj);
  void playtransformsound();
  void off_heliplanetext();
  void start_transformto_Robo();
  // True from the start of a change until its new body stands ready.
  bool changing() const { return changing_; }

  static void resetFlags();
  static void describe(platform::TypeInfo<RoboTransformControler_RX31>& t);

 private:
  // Marks a change as running for as long as its sequence lives, so a sequence
  // that ends early (its object deactivated) cannot leave the rig locked.
  struct ChangeGuard {
    explicit ChangeGuard(RoboTransformControler_RX31& rig);
    ~ChangeGuard();
    ChangeGuard(const ChangeGuard&) = delete;
    ChangeGuard& operator=(const ChangeGuard&) = delete;
    platform::Ref<RoboTransformControler_RX31> rig;
  };

  // Which camera draws: the car's camera rig `torkCamera` (on; the follow camera and the
  // main camera's drawing camera off) or the main camera (off; the rig hidden).
  void useCarCamera(bool on);
  // False (with a log line) when a change into `setobj` may not begin now.
  bool mayBeginChange(const std::string& setobj);
  static void describeFlight(platform::TypeInfo<RoboTransformControler_RX31>& t);
  static void describeTransform(platform::TypeInfo<RoboTransformControler_RX31>& t);

  bool changing_ = false;
};

// Sets an object active or inactive when the reference is set.
void setActive(const platform::Ref<platform::SceneObject>& object, bool on);

}  // namespace game
