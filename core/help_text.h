// The help window's text, written in the help markup (code page 1252).
#pragma once

#include <string>

// The program's home page, named in the help text's closing line; the help window shows it as
// the text's one link.
inline constexpr char kDuskmoorHomePage[] = "https://duskmoor.example.org/";

// The help text in the help markup, built anew on each call.
std::string HelpMarkup();

// The command line's summary that --help, -h and /? print: plain text, each line ended by
// CR LF.
std::string UsageText();

// The line --version prints: the program's name and version, ended by CR LF.
std::string VersionLine();
