#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"

namespace game {

// The in-game dialog controller on the main camera object: story panel start,
// pause and resume, the result panels, the offers and the buttons that leave
// the mission. It records progress when a mission is won and reports each
// moment to analytics.
class GameDialogs_QN : public platform::Component {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;

  ObjectRef storyPanel;
  ObjectRef DirectionPanal;
  ObjectRef DialogMission;
  ObjectRef success;
  ObjectRef DiagetHealth;
  ObjectRef GetMoreNitros;
  ObjectRef failed;
  ObjectRef timesup;
  ObjectRef gameover;
  ObjectRef paused;
  ObjectRef timebg;
  ObjectRef GameControls;
  ObjectRef torkcanvas;
  ObjectRef btn_Paused;
  platform::Ref<platform::AudioClip> lvlComplete;
  platform::Ref<platform::AudioClip> lvlfail;
  platform::Ref<platform::AudioClip> buttonSound;
  bool diaCalled = false;
  ObjectRef zoomSprite;

  // The controller on the object tagged "MainCamera", or null.
  static GameDialogs_QN* onMainCamera(platform::Engine& engine);

  void onFirstRun() override;
  void onFrame() override;

  void ClearUI();
  void ShowUI();
  void PlayNow();
  void PlayGame();
  void ShowAdd();
  void Dia_Paused(bool a);
  void Btn_Resume();
  void Dia_Success();
  void Dia_Failed();
  void Dia_TimesUp();
  void Dia_GameOver();
  void GameResume();
  void cross();
  void Nitrocross();
  void Btn_Main();
  void Btn_Restart();
  void Btn_Next();
  void spinWheel();
  platform::Sequence TimeNormilization(float delay);
  // Starts TimeNormilization; bindable, as nothing in the game starts it.
  void StartTimeNormilization(float delay);

  static void describe(platform::TypeInfo<GameDialogs_QN>& t);

 private:
  void play(const platform::Ref<platform::AudioClip>& clip);
  void report(std::string_view name);
};

}  // namespace game
