// Text rules for file names: the short form shown to the user and the name of a result.
#pragma once
#include <cstddef>
#include <cstdint>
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

// The name a result may be written under: the target without blanks at both ends and
// without the dots and blanks that end it, as Windows makes of it (the same file; a "\\?\"
// name keeps them, as the file system does). Empty text when that leaves no file name, is
// longer than the program's buffers take or cannot reach the file system whole
// (NameCarriedWhole): a result is never written under a cut or altered name.
std::string WritableName(const std::string& target, bool utf8);

// Characters of a temporary file name: at least kTemporaryMinChars (enough names for a
// folder full of leftovers), otherwise as many as the target's own file name has, up to
// kTemporaryMaxChars.
constexpr size_t kTemporaryMinChars = 5;
constexpr size_t kTemporaryMaxChars = 12;

// The name of the temporary file a result is written to beside a target whose file name
// has targetNameChars characters (UTF-16 units, as the path limit counts them): "~" and
// base-36 digits of (start + attempt), so that the file name is no longer than the target's
// own where that leaves enough names. Consecutive attempts from one start give distinct
// names until every name of that length has been tried.
std::string TemporaryFileName(size_t targetNameChars, uint64_t start, uint64_t attempt);

// How many distinct names TemporaryFileName has for a target name of this length.
uint64_t TemporaryNameCount(size_t targetNameChars);

// The name a full Windows path has for the native file calls: "\??\" before a drive path,
// "\??\UNC\" in place of the "\\" of a share, and a "\\?\" or "\\.\" path with "\??\"
// in place of its prefix.
std::u16string NtPathOf(const std::u16string& fullPath);

// A name as the outcome line echoes it: every control character (C0, DEL and, with utf8,
// the C1 range U+0080..U+009F) shown as "?", so that the name cannot break or recolour
// the line.
std::string VisibleName(const std::string& name, bool utf8);
