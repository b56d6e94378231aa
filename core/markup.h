// Help markup: a small bracket tag language ("[b]", "[eol]", "[font:o,10]", ...) and its
// translation to a Rich Text document. Text is 8-bit, code page 1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One colour the markup understands: its name (compared without regard to letter case) and
// the entry it writes into the document's colour table, such as ";\red0\green0\blue255".
struct ColorEntry {
    std::string Name;
    std::string Entry;
};

// The known colours, indexed from 0. Empty until first use; AddColor and MarkupToRtf fill it
// with the sixteen built-in colours. When two entries carry the same name the lower index wins.
extern std::vector<ColorEntry> ColorTable;

// Creates ColorTable with the built-in colours if it does not exist yet, then appends the
// colour (name, red, green, blue) unless the name is empty. Values and names are not checked.
void AddColor(const std::string& name, std::int32_t red, std::int32_t green, std::int32_t blue);

// Replaces every occurrence of `search` in `text` by `replacement`, comparing exactly, left to
// right, without overlap and without scanning the inserted text again. An empty `search`
// leaves the text unchanged.
std::string ReplaceAll(const std::string& text, const std::string& search,
                       const std::string& replacement);

// Translates help markup into a complete RTF document. Never fails; unknown tags are copied.
std::string MarkupToRtf(const std::string& markup);

// The same RTF document in 7-bit text: every byte from 0x80 up written as the escape \'xx, which
// the document's code page (1252) gives back. A 7-bit document reaches a rich-text control
// unchanged whatever code page the system converts window texts through.
std::string SevenBitRtf(const std::string& rtf);
