#include "platform/packages/email/email_plugin.h"

#include <memory>

#include "platform/app/application.h"
#include "platform/core/errors.h"
#include "platform/scene/engine.h"

namespace platform::email {

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Keeps unreserved characters and `keep`; everything else goes out as %XX of
// its UTF-8 bytes.
std::string percentEncode(std::string_view text, std::string_view keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c) || keep.find(ch) != std::string_view::npos) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

// Mail bodies separate lines with CRLF; lone CR or LF from the caller count as one break.
std::string crlfLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

FeedbackMail composeFeedbackMail(std::string_view productName, std::string_view packageName,
                                 std::string_view emailVersion, std::string_view recipient) {
  FeedbackMail mail;
  mail.recipient = recipient;
  mail.subject = productName.empty() ? "Feedback" : std::string(productName) + " feedback";
  if (!emailVersion.empty()) mail.subject += " (version " + std::string(emailVersion) + ")";
  mail.body = "\n\n----\nProduct: " + std::string(productName) +
              "\nPackage: " + std::string(packageName) + "\nVersion: " + std::string(emailVersion) +
              "\n";
  return mail;
}

std::string mailtoAddress(const FeedbackMail& mail) {
  // In the address part "@" and "," (between addresses) stay as they are, and
  // the sub-delimiters that cannot confuse the field list; "%", "/", "?", "#",
  // "[", "]", "&", ";" and "=" are encoded. Field values keep only unreserved
  // characters, so "&", "=", "+" and "#" can never end a field early.
  std::string out = "mailto:" + percentEncode(mail.recipient, "!$'()*+,:@");
  char sep = '?';
  if (!mail.subject.empty()) {
    out += sep + std::string("subject=") + percentEncode(mail.subject, "");
    sep = '&';
  }
  if (!mail.body.empty())
    out += sep + std::string("body=") + percentEncode(crlfLines(mail.body), "");
  return out;
}

void EmailPlugin::sendEmail(std::string_view productName, std::string_view packageName,
                            std::string_view emailVersion, std::string_view recipient) {
  const std::string address =
      mailtoAddress(composeFeedbackMail(productName, packageName, emailVersion, recipient));
  // Whether any mail application takes the address is the platform's concern;
  // the caller is not told (the opener logs what it refuses).
  app_.openUrl(address);
}

void registerEmailPlugin(Application& app) {
  auto plugin = std::make_shared<EmailPlugin>(app);
  app.nativeBridge()
      .registerClass(kPluginClass)
      .staticMethod(
          "instance", 0,
          [plugin](const NativeArgs&) { return NativeObject::wrap(kPluginClass, plugin); })
      .method("sendEmail", 4, [](const NativeObject& self, const NativeArgs& args) {
        EmailPlugin* p = self.as<EmailPlugin>();
        if (!p)
          throw NativeBridgeError(std::string(kPluginClass) + ".sendEmail: not a plugin object");
        p->sendEmail(args[0], args[1], args[2], args[3]);
      });
}

void installEmailPlugin(Engine& engine) {
  Application* app = engine.service<Application>();
  if (!app)
    throw PlatformError(std::string(kPluginClass) + ": the application services are not installed");
  registerEmailPlugin(*app);
}

}  // namespace platform::email
