// The command line and FileList: names each followed by ListSeparator (CR), with the
// special content "CLIPBOARD" for a pending paste.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr char ListSeparator = '\r';
constexpr char ContainedSeparator = '\n';

// Splits a UTF-16 command line into its arguments after the program's own name:
// blanks separate; a leading quote runs to the next quote (an empty pair is skipped,
// a missing closing quote runs to the end); a quote inside an unquoted argument is
// an ordinary character; there is no escape character.
std::vector<std::u16string> SplitCommandLine(const std::u16string& commandLine);

// FileList from the arguments, each followed by ListSeparator. An argument is one name
// whatever it holds: a ListSeparator inside it is carried as ContainedSeparator (a line
// feed), a control character like itself, so that the name stays one and can neither be
// loaded nor written (NameCarriedWhole).
std::string BuildFileList(const std::vector<std::string>& arguments);

// Number of names: the number of separators.
int CountNames(const std::string& fileList);

// Name n (1-based) of FileList, or empty text past the last one.
std::string NameAt(const std::string& fileList, int n);

// FileList without its trailing separators.
std::string StripTrailingSeparators(const std::string& fileList);

// A separator immediately followed by "-": a console run was asked for.
bool AsksForConsoleRun(const std::string& fileList);

// A lone --help, -h or /? asks for the usage text, a lone --version for the version line:
// that text, or empty text for any other command line (these words with other arguments
// are names, as any argument is).
std::string InformationAskedFor(const std::vector<std::u16string>& arguments);

// The use a command line asks for, decided from FileList: a console run when a name after the
// first begins with "-" (a threshold or an option: "logo.png --auto logo.h" is one), else
// nothing, a paste, one picture or a batch ("a.png 2.png" and "in.png 128 out.bmp" are
// batches). The start decides by it whether a window is made at all; the main window by it
// what it does once it runs.
enum class StartAction { Nothing, Paste, LoadOne, Batch, ConsoleRun };
StartAction ChooseStartAction(const std::string& fileList);

// The console threshold: the number the text begins with (leading blanks, optional sign,
// digits with optional fraction and exponent; no number reads as 0), its absolute value
// rounded half to even from the digits as written. Values beyond any threshold are held
// at a large bound.
int64_t ReadConsoleThreshold(const std::string& text);

// The threshold a slider of range 0..255 applies for a requested value.
int ClampThreshold(int64_t value);
