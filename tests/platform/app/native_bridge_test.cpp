#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/app/native_bridge.h"
#include "platform/core/log.h"

using namespace platform;

namespace {

constexpr const char* kMailClass = "com.qvl.emailcompose.EmailActivity";

// A stand-in shaped like the mail plugin: a static "instance" giving the one
// object, and "sendEmail" with four strings.
struct MailStandIn {
  // One entry for each sendEmail call that got through, in call order.
  std::vector<NativeArgs> sent;
};

void registerMail(NativeBridge& bridge, std::shared_ptr<MailStandIn> mail) {
  bridge.registerClass(kMailClass)
      .staticMethod("instance", 0,
                    [mail](const NativeArgs&) { return NativeObject::wrap(kMailClass, mail); })
      .method("sendEmail", 4, [](const NativeObject& self, const NativeArgs& args) {
        // Works on the object passed in, not on a captured one, so this also checks that the
        // bridge hands over the right self.
        self.as<MailStandIn>()->sent.push_back(args);
      });
}

// Returns the error text, or a fixed phrase that contains none of the fragments the tests look
// for, so a call that raises nothing fails them too. Other exception types are not caught here and
// fail the test by escaping.
std::string bridgeError(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const NativeBridgeError& e) {
    return e.what();
  }
  return "(nothing raised)";
}

}  // namespace

TEST(NativeBridge, CallsARegisteredStandIn) {
  Log log;
  Application app(log);
  auto mail = std::make_shared<MailStandIn>();
  registerMail(app.nativeBridge(), mail);

  NativeClass cls = app.nativeBridge().findClass(kMailClass);
  EXPECT_EQ(cls.name(), kMailClass);
  NativeObject plugin = cls.callStatic("instance");
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin.className(), kMailClass);
  app.nativeBridge().callMethod(plugin, "sendEmail", {"", "com.robocity.game", "1.0", ""});
  ASSERT_EQ(mail->sent.size(), 1u);
  // Empty strings are real arguments: they keep their places and count towards the four that the
  // method expects.
  EXPECT_EQ(mail->sent[0], (NativeArgs{"", "com.robocity.game", "1.0", ""}));
  EXPECT_EQ(plugin.as<int>(), nullptr) << "a typed view of another type is refused";
}

TEST(NativeBridge, MissingClassesAndMembersRaiseNamingThem) {
  NativeBridge bridge;
  auto mail = std::make_shared<MailStandIn>();
  registerMail(bridge, mail);
  // A valid object obtained up front, so the method cases below fail for the method or its
  // arguments and not for the object.
  NativeObject plugin = bridge.findClass(kMailClass).callStatic("instance");

  struct Case {
    const char* name;
    std::function<void()> call;
    std::vector<std::string> mentions;
  };
  // Each call breaks one thing and lists the fragments its message must contain. For a wrong
  // argument count, that is the number passed: "instance" takes none and gets 1, "sendEmail" takes
  // four and gets 3.
  const Case cases[] = {
      {"missing class",
       [&] { bridge.findClass("com.qvl.emailcompose.Missing"); },
       {"com.qvl.emailcompose.Missing", "not found"}},
      {"missing static method",
       [&] { bridge.findClass(kMailClass).callStatic("getInstance"); },
       {kMailClass, "getInstance"}},
      {"static with wrong arguments",
       [&] { bridge.findClass(kMailClass).callStatic("instance", {"x"}); },
       {kMailClass, "instance", "1 argument"}},
      {"missing method",
       [&] {
         bridge.callMethod(plugin, "sendMail", {"a", "b", "c", "d"});
       },
       {kMailClass, "sendMail"}},
      {"method with too few arguments",
       [&] {
         bridge.callMethod(plugin, "sendEmail", {"a", "b", "c"});
       },
       {kMailClass, "sendEmail", "3 arguments"}},
      {"null object",
       [&] {
         bridge.callMethod(NativeObject(), "sendEmail", {"a", "b", "c", "d"});
       },
       {"sendEmail", "null"}},
  };
  for (const Case& c : cases) {
    const std::string what = bridgeError(c.call);
    for (const std::string& m : c.mentions)
      EXPECT_NE(what.find(m), std::string::npos) << c.name << ": " << what;
  }
  EXPECT_TRUE(mail->sent.empty());
  // Callers that only know platform errors still catch it.
  EXPECT_THROW(bridge.findClass("com.example.Foo"), PlatformError);
}

TEST(NativeBridge, AFailingStandInRaisesABridgeError) {
  NativeBridge bridge;
  bridge.registerClass("com.example.Flaky")
      .staticMethod("instance", 0, [](const NativeArgs&) -> NativeObject {
        throw std::runtime_error("no activity");
      });
  const std::string what =
      bridgeError([&] { bridge.findClass("com.example.Flaky").callStatic("instance"); });
  // The plain runtime_error must come out as a bridge error that adds the class and method while
  // keeping the original reason. Unconverted, it would pass straight through bridgeError.
  EXPECT_NE(what.find("com.example.Flaky.instance"), std::string::npos) << what;
  EXPECT_NE(what.find("no activity"), std::string::npos) << what;
}
