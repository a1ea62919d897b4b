#pragma once

#include <string>
#include <string_view>

namespace platform {
class Application;
class Engine;
}  // namespace platform

namespace platform::email {

/// Full name of the native e-mail plugin class.
inline constexpr const char* kPluginClass = "com.qvl.emailcompose.EmailActivity";

/// The message the plugin hands to the mail composer.
struct FeedbackMail {
  std::string recipient;
  std::string subject;
  std::string body;
};

/// The feedback message built from the plugin's four strings: the subject
/// names the product and version, the body leaves room for the player's text
/// above the product, package and version details.
FeedbackMail composeFeedbackMail(std::string_view productName, std::string_view packageName,
                                 std::string_view emailVersion, std::string_view recipient);

/// A mailto: address (RFC 6068) for `mail`: the recipient list (commas
/// separate addresses) and the subject and body fields percent-encoded as
/// UTF-8, line breaks in the body sent as CRLF. An empty recipient leaves the
/// address part empty for the player to fill in.
std::string mailtoAddress(const FeedbackMail& mail);

/// The desktop stand-in of the plugin: its object opens the composer through
/// the application's address opener.
class EmailPlugin {
 public:
  explicit EmailPlugin(Application& app) : app_(app) {}
  /// Opens the mail composer for a feedback mail from the four strings.
  void sendEmail(std::string_view productName, std::string_view packageName,
                 std::string_view emailVersion, std::string_view recipient);

 private:
  Application& app_;
};

/// Registers the stand-in class with the application's native bridge: static
/// "instance" (no arguments) returns the plugin object, the same one each
/// time; "sendEmail" takes the four strings.
void registerEmailPlugin(Application& app);

/// Registers the stand-in with the engine's application services; raises
/// PlatformError when they are not installed.
void installEmailPlugin(Engine& engine);

}  // namespace platform::email
