#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/ui/text.h"

namespace game {

// Fills privacy text labels. The enciphered text is read and deciphered at most
// once per process: in the first scene only while consent is missing, otherwise
// by the first panel that runs in a later scene; every later panel shows the kept
// `result`. On Android the file is requested by address and a panel that runs
// while that request is under way shows the result available then.
class Privacy_PolicyUIText : public platform::Component {
 public:
  // Labels that receive the privacy text.
  std::vector<platform::Ref<platform::Text>> privacyUI;
  // Path of "UserContent.txt" (set by the load).
  std::string filePath;

  // The deciphered privacy text, kept for the whole process.
  static std::string result;
  // True once a load has been started in this process.
  static bool check;

  void onFirstRun() override;

  // Loads the text and shows it.
  void onloadprivacycontent();
  // Shows `result` in every label of privacyUI.
  void loadtext_to_ui();
  // Bound to a button: writes "PrivacyEnd".
  void PrivacyEnd();
  // Bound to a button: no effect.
  void OnPrivacyClick();

  static void resetFlags();
  static void describe(platform::TypeInfo<Privacy_PolicyUIText>& t);
};

}  // namespace game
