// Text rules for file names: the short form shown to the user and the name of a result.
#pragma once
#include <cstddef>
#include <string>

// Longest file name the program writes or reads through its 260-byte buffers.
constexpr size_t kMaxPathChars = 259;

// Number of characters of a text; with utf8 a multi-byte sequence counts once.
size_t CharCount(const std::string& text, bool utf8);

// At most 70 characters unchanged; longer: the first 34, "..." and the last 34 characters,
// never splitting a UTF-8 sequence when utf8 is set.
std::string ShortenPath(const std::string& text, bool utf8 = true);

// The result name for a source: the text before the last "." of the file name (not of a
// folder name; "\" and "/" end folder names) followed by "_1bpp.bmp", or the whole
// source followed by "_1bpp.bmp" when the file name has no ".".
std::string TargetName(const std::string& source);

// The text with blanks (spaces) removed at both ends.
std::string TrimBlanks(const std::string& text);

// The name a result may be written under: the target without blanks at both ends, or
// empty text when that is longer than the program's buffers take (a result is never
// written under a cut name).
std::string WritableName(const std::string& target, bool utf8);
