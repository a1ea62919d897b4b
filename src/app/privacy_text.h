#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

/// robocity privacy-text seal|open: enciphers a plain text read from `in` into the
/// privacy-text file format, or deciphers such a file back, writing to `out`.
/// `args` are the command-line arguments after the program name, starting with
/// "privacy-text". Returns the exit status: 0 done, 1 the input or the pass-phrase
/// file was refused (the reason on `err`), 2 a usage error.
int runPrivacyText(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

/// The privacy-text part of the --help text.
std::string privacyTextHelp();

}  // namespace app
