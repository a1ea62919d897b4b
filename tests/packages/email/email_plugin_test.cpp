/*
 * Checks that a feedback request made through the native bridge ends as an exactly encoded mailto
 * address among the URLs the application records as opened. The fixture registers the plugin with
 * an application; a test then gets the plugin object through its static instance call and invokes
 * sendEmail on it by name. parseMailto and percentDecode take an address apart with code of their
 * own, so the encoder isn't checked against itself.
 */
#include "platform/packages/email/email_plugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/errors.h"
#include "platform/core/log.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/engine.h"

namespace platform::email {
namespace {

// Splits a mailto: address into its address part and decoded fields, as a mail
// client would read it.
struct Parsed {
  std::string to;
  std::vector<std::pair<std::string, std::string>> fields;
};

std::string percentDecode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Decodes only where both digits are present: in %20 the index 0 + 2 is below the length 3,
    // while a cut-off %2 is copied as it stands.
    if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

Parsed parseMailto(const std::string& address) {
  EXPECT_EQ(address.rfind("mailto:", 0), 0u) << address;
  const std::string rest = address.substr(7);
  const std::size_t q = rest.find('?');
  Parsed p;
  p.to = percentDecode(rest.substr(0, q));
  if (q == std::string::npos) return p;
  std::string query = rest.substr(q + 1);
  std::size_t start = 0;
  // Splits the raw query at & before decoding, so a %26 inside a value stays part of it. Using <=
  // lets a trailing & show up as an empty field, which fails the check for =; after the last real
  // field start is past the end and the loop stops.
  while (start <= query.size()) {
    std::size_t amp = query.find('&', start);
    if (amp == std::string::npos) amp = query.size();
    const std::string field = query.substr(start, amp - start);
    const std::size_t eq = field.find('=');
    EXPECT_NE(eq, std::string::npos) << field;
    p.fields.push_back({field.substr(0, eq), percentDecode(field.substr(eq + 1))});
    start = amp + 1;
  }
  return p;
}

class EmailPluginTest : public ::testing::Test {
 protected:
  EmailPluginTest() : app_(log_) {
    log_.setSink({});
    log_.setCapture(true);
    registerEmailPlugin(app_);
  }
  // What the feedback operation does through the bridge.
  void sendThroughBridge(const NativeArgs& args) {
    NativeBridge& bridge = app_.nativeBridge();
    const NativeObject plugin = bridge.findClass(kPluginClass).callStatic("instance");
    bridge.callMethod(plugin, "sendEmail", args);
  }
  // Declared before app_, which is built from it and so must be destroyed first.
  Log log_;
  Application app_;
};

TEST_F(EmailPluginTest, SendEmailOpensAnExactlyEncodedMailtoAddress) {
  sendThroughBridge({"Robo City", "com.robocity.game", "1.0", "help@example.org"});
  ASSERT_EQ(app_.openedUrls().size(), 1u);
  EXPECT_EQ(app_.openedUrls()[0],
            "mailto:help@example.org"
            "?subject=Robo%20City%20feedback%20%28version%201.0%29"
            "&body=%0D%0A%0D%0A----%0D%0AProduct%3A%20Robo%20City%0D%0APackage%3A%20com.robocity."
            "game%0D%0AVersion%3A%201.0%0D%0A");

  // The shipped build passes an empty product name and recipient.
  sendThroughBridge({"", "com.robocity.game", "1.0", ""});
  ASSERT_EQ(app_.openedUrls().size(), 2u);
  const Parsed p = parseMailto(app_.openedUrls()[1]);
  EXPECT_EQ(p.to, "");
  ASSERT_EQ(p.fields.size(), 2u);
  EXPECT_EQ(p.fields[0],
            (std::pair<std::string, std::string>{"subject", "Feedback (version 1.0)"}));
  EXPECT_NE(p.fields[1].second.find("Package: com.robocity.game\r\n"), std::string::npos);
}

TEST_F(EmailPluginTest, InstanceIsOnePluginObjectAndMembersAreExact) {
  const NativeClass cls = app_.nativeBridge().findClass(kPluginClass);
  const NativeObject a = cls.callStatic("instance");
  const NativeObject b = cls.callStatic("instance");
  ASSERT_TRUE(a);
  EXPECT_EQ(a.as<EmailPlugin>(), b.as<EmailPlugin>());
  EXPECT_EQ(a.className(), kPluginClass);
  // Three arguments where sendEmail takes four: the call has to throw, and no address may be
  // opened.
  EXPECT_THROW(app_.nativeBridge().callMethod(a, "sendEmail", {"a", "b", "c"}), NativeBridgeError);
  EXPECT_TRUE(app_.openedUrls().empty());
}

TEST(MailtoAddress, ReservedCharactersSurviveTheRoundTrip) {
  struct Case {
    FeedbackMail mail;
    std::string expectedTo;  // the address part as written
    std::string expectedBody;
  };
  // In the address part @ and the comma between recipients stay as they are, while characters such
  // as ? and & that would end or split it are escaped. In the body each kind of line end becomes
  // one CR LF, and a CR LF that is already there isn't doubled.
  const Case cases[] = {
      {{"a&b%c/d?e#f=g;h@example.org", "A&B=C+D #1 ?", "x"},
       "a%26b%25c%2Fd%3Fe%23f%3Dg%3Bh@example.org",
       "x"},
      {{"one@example.org,two@example.org", "caf\xC3\xA9 [100%]", "l1\nl2\r\nl3\rl4"},
       "one@example.org,two@example.org",
       "l1\r\nl2\r\nl3\r\nl4"},
      {{"o'neil+tag@example.org", "", "only body & more"},
       "o'neil+tag@example.org",
       "only body & more"},
  };
  for (const Case& c : cases) {
    const std::string address = mailtoAddress(c.mail);
    SCOPED_TRACE(address);
    EXPECT_EQ(address.substr(7, c.expectedTo.size()), c.expectedTo);
    // Nothing outside the characters a mailto URI may carry literally.
    for (char ch : address) {
      // As a signed char a raw UTF-8 byte would be negative; unsigned, 0xC3 is 195 and fails the
      // upper limit of 0x7f.
      const auto u = static_cast<unsigned char>(ch);
      EXPECT_TRUE(u > 0x20 && u < 0x7f && ch != ' ' && ch != '"' && ch != '<' && ch != '>' &&
                  ch != '\\' && ch != '^' && ch != '`' && ch != '{' && ch != '|' && ch != '}')
          << "raw character " << int(u);
    }
    const Parsed p = parseMailto(address);
    EXPECT_EQ(p.to, c.mail.recipient);
    std::vector<std::pair<std::string, std::string>> fields;
    // A mail without a subject must leave the whole field out, not send the key with nothing after
    // it.
    if (!c.mail.subject.empty()) fields.push_back({"subject", c.mail.subject});
    fields.push_back({"body", c.expectedBody});
    EXPECT_EQ(p.fields, fields);
  }
  EXPECT_EQ(mailtoAddress({"a@example.org", "", ""}), "mailto:a@example.org");
}

TEST(EmailPluginInstall, NeedsTheApplicationServices) {
  TypeRegistry types;
  Engine engine(types);
  engine.log().setSink({});
  // Nothing has put an application on this engine yet, so installing has to fail with an error;
  // after installApplication the same call succeeds.
  EXPECT_THROW(installEmailPlugin(engine), PlatformError);
  Application& app = installApplication(engine);
  installEmailPlugin(engine);
  EXPECT_TRUE(app.nativeBridge().hasClass(kPluginClass));
}

}  // namespace
}  // namespace platform::email
