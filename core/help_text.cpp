/*
 * Builds the program's three pieces of user-facing text from string literals and two constants:
 * the help window's text, the command-line summary and the version line. The help text carries
 * bracketed tags of the kind MarkupToRtf turns into RTF, while the other two are plain text whose
 * lines end in CR LF and whose brackets are literal. The functions share no mutable state and
 * don't call one another, so they can be called in any order. Facts given in both long texts, such
 * as the threshold range and the _1bpp suffix, are spelled out separately in each, so a change has
 * to be made in both.
 */
#include "core/help_text.h"

#include "core/controls.h"

// Appends the pieces in reading order and returns the whole string. Nothing is inserted between
// pieces, so each one must end with its own space or [eol], or its last word runs into the next
// piece. MarkupToRtf doubles backslashes but passes braces through as RTF groups, so this text
// must hold no { or }. Any non-ASCII character would have to be a single code page 1252 byte.
std::string HelpMarkup() {
    std::string markup;
    // Sets the starting state for the whole text, since colour and font last until another tag
    // changes them. [black] becomes \cf0, the control's automatic text colour rather than a fixed
    // black. [font:o,10] becomes \f5 \fs20: the letter o picks Open Sans, and RTF counts sizes in
    // half-points, so 10 is written as 20.
    markup += "[black][font:o,10]";
    markup += "[b]Duskmoor[/b] is a Windows utility to convert any colored image to a 1 "
              "bit-per-pixel (aka true black & white, no grayscale) bitmap image. ";
    markup += "This program can be used in 3 different modes:[eol]";
    // The piece before already ended its line, so this second [eol] leaves an empty line between
    // paragraphs. The same pattern separates the later sections.
    markup += "[eol]";
    // Each tag is replaced on its own, without any matching of pairs. The closing [/b] is what
    // emits \b0, and without it bold would run on through the text that follows.
    markup += "[b]1. normal Win32 mode:[/b][eol]";
    markup += "Double-click on the program, then click the top left button \"[i]Load image[/i]\" "
              "(or paste an image previously copied to the clipboard), ";
    markup += "adjust the black & white threshold with the horizontal scrollbar and when you're "
              "happy with the result click \"[i]Save as bitmap[/i]\", easy! ";
    markup += "You can also drag and drop an image on the program to open it directly[eol]";
    markup += "[eol]";
    markup += "[b]2. Win32 batch mode:[/b][eol]";
    markup += "Drag and drop multiple images on the program, adjust the threshold (for all "
              "images), then click \"[i]Save N bitmaps[/i]\", ";
    // Colours don't nest or restore the previous one: [blue] becomes \cf12, its index in the
    // built-in table, and the text goes back to normal only through an explicit [black].
    markup +=
        "the bitmaps will be saved near the originals, with a trailing \"[blue]_1bpp[black]\" "
        "string appended before the extension. ";
    markup += "Right-click \"[i]Save N bitmaps[/i]\" (or press Ctrl+Shift+S) to write them in "
              "another format, or into a folder of your choice.[eol]";
    markup += "[eol]";
    markup += "[b]3. console (DOS) mode:[/b][eol]";
    // The brackets around the target name are meant to be seen, marking it as optional. They
    // survive because no translation pass looks for a bracket followed by a quote. A bracketed
    // word that equals a tag or a colour name, such as [c] or [red], would be replaced instead of
    // shown.
    markup += "From inside a console type:[eol][blue]Duskmoor \"origin_img.ext\" -128 "
              "[\"target_img.bmp\"][black][eol]";
    markup += "where [blue]-128[black] is the black & white threshold (between 0 and 255). The "
              "target image is optional. ";
    markup += "The result of the conversion to 1-bpp bitmap will be printed back to the console, "
              "without any UI appearing.[eol]";
    // The asterisk stands between two colour tags and not in brackets of its own, because
    // MarkupToRtf replaces the sequence [*] with a control character and a blank before any other
    // tag.
    markup += "A picture name holding [blue]*[black] or [blue]?[black] stands for the matching "
              "files of its folder, in name order (a console run's source must match one "
              "file). [blue]Duskmoor --help[black] prints a summary of the command line, "
              "[blue]Duskmoor --version[black] the version.[eol]";
    markup += "[eol]";
    // This is a selection of the console options; UsageText holds the longer list, including
    // --rotate, --size and --out. The bracketed colour names here are tags, while the quoted
    // option words are literal text.
    markup += "Options after the threshold: [blue]--dither=floyd-steinberg[black] (or "
              "[blue]atkinson[black], [blue]ordered[black], [blue]none[black]) renders grey "
              "tones as dots, [blue]--invert[black] swaps black and white, [blue]--auto[black] "
              "finds the threshold from the picture, [blue]--layout=pages[black] lays a C "
              "header's bytes out in 8-row pages. A target ending in [blue].xbm[black], "
              "[blue].pbm[black] or [blue].h[black] (a C header for firmware) is written in "
              "that format.[eol]";
    markup += "[eol]";
    markup += "In Win32 modes (1. and 2.) you can use the following shortcuts: [b]Ctrl+O[/b] to "
              "open an image, [b]Ctrl+V[/b] to paste an image from clipboard, ";
    markup += "[b]Ctrl+S[/b] to save the 1-bpp bitmap, and [b]Ctrl+C[/b] to copy it to "
              "clipboard.[eol]";
    markup += "[eol]";
    markup += "Right-click the 1-bpp picture or the threshold label (or press [b]Shift+F10[/b]) "
              "for the black & white choices: the dithering (None, Floyd-Steinberg, Atkinson, "
              "Ordered; [b]Ctrl+1[/b] to [b]Ctrl+4[/b]), [b]Ctrl+I[/b] to invert, and "
              "[b]Ctrl+T[/b] for the automatic threshold, which each new picture then starts "
              "at. Moving the threshold by hand (dragging, the slider's keys, a click on its "
              "label) turns the automatic threshold off. ";
    markup += "The preview, saving, copying and batches follow them.[eol]";
    markup += "[eol]";
    // The sizes and zoom steps are typed out here, not generated. They have to be kept in step
    // with the IDM_SIZE_ commands and with kZoomLevels (1, 2, 3, 4, 8) by hand.
    markup += "The same menu prepares the picture for a display: [i]Size[/i] offers 128 x 64, "
              "128 x 32, 296 x 128, 250 x 122, 400 x 300 and 384 wide, and [i]Other...[/i] any "
              "width and height with a fit and a background; [i]Rotate and flip[/i] turns and "
              "mirrors it, [b]Ctrl+R[/b] turning it 90 degrees clockwise; [i]Tone...[/i] "
              "([b]Ctrl+B[/b]) opens sliders for brightness, contrast and gamma with a "
              "[i]Reset[/i] button, the preview following each step. [b]Ctrl+=[/b] zooms both "
              "views in, [b]Ctrl+-[/b] out and [b]Ctrl+0[/b] back to 1:1 (1x, 2x, 3x, 4x, "
              "8x).[eol]";
    markup += "[eol]";
    markup += "The save dialog's types are BMP, XBM, PBM, a C header for firmware (rows, rows "
              "LSB first, pages, pages MSB on top) and an LVGL 9 or LVGL 8 image. The typed "
              "extension ([blue].bmp[black], [blue].xbm[black], [blue].pbm[black], "
              "[blue].h[black], [blue].c[black]) chooses the format and the selected type a "
              "header's layout or the LVGL version; a name without one of them takes the "
              "selected type's.[eol]";
    markup += "[eol]";
    markup += "[b]Duskmoor[/b] is freeware written by the Duskmoor developers, released in "
              "December 2026, mainly made for handheld game devices with monochrome screens.[eol]";
    markup += "[eol]";
    // The first literal is made a std::string because two character arrays can't be joined with +.
    // The address goes through the same translation as the rest, so it must hold no tags or
    // braces. [eol][eop] then ends the line and closes the last paragraph with \par.
    markup += std::string("Find more at ") + kDuskmoorHomePage + "[eol][eop]";
    return markup;
}

// Joins a table of lines into one string, adding the line ends in a single place so that the
// entries carry none. The brackets and bars are ordinary usage notation here, since this text is
// plain and not help markup.
std::string UsageText() {
    // One entry is one output line, and an empty entry gives a blank line. Entries stay under 80
    // characters so that they don't wrap in a console of that width, and the option descriptions
    // are aligned with spaces, which relies on a fixed-width font. The loop below takes the
    // array's own size, so lines can be added or removed without a count or end marker.
    const char* const lines[] = {
        "Duskmoor turns a colour picture into a black-and-white 1-bpp BMP.",
        "",
        "  duskmoor [PICTURE | CLIPBOARD]        the window, empty or with the picture",
        "  duskmoor PICTURE PICTURE...           a batch in the window, each result",
        "                                        saved as NAME_1bpp.bmp beside it",
        "  duskmoor PICTURE -THRESHOLD [TARGET] [OPTION...]",
        "                                        a console run, with no window",
        "  duskmoor PICTURE... -THRESHOLD --out=DIR [OPTION...]",
        "                                        many pictures at once into DIR",
        "  duskmoor --help | -h | /?             this text",
        "  duskmoor --version                    the version",
        "",
        "THRESHOLD is 0..255 (the window starts at 128): a pixel whose luminance",
        "0.299 R + 0.587 G + 0.114 B reaches it is white, any other black. TARGET is",
        "PICTURE's name with _1bpp.bmp in place of its extension when it is not given.",
        "A PICTURE holding * or ? stands for the matching files of its folder, in name",
        "order; a console run's PICTURE must match one file, unless with --out or a",
        "TARGET ending in .h or .c, which then holds every picture it matches.",
        "",
        "In a console run every word after PICTURE that begins with -- is an option,",
        "wherever it stands. Of the other words the first is THRESHOLD when it begins",
        "with - or a digit, and the next TARGET; with --auto THRESHOLD may be left out",
        "(duskmoor logo.png --auto logo.h). Later words are ignored.",
        "  --dither=none|floyd-steinberg|atkinson|ordered   how grey tones are rendered",
        "  --invert             every pixel's colour swapped",
        "  --auto               the threshold found from the picture (Otsu) in place of",
        "                       THRESHOLD",
        "  --background=window|white|black|#RRGGBB   what clear pixels are blended over",
        "                       (window, or white with --size)",
        "  --rotate=0|90|180|270                     turned clockwise",
        "  --flip=none|horizontal|vertical|both      mirrored after the turn",
        "  --size=WxH|Wx|xH     the size written, each side 1..32767",
        "  --fit=contain|cover|stretch|none          how the picture meets --size",
        "  --brightness=-255..255  --contrast=-100..100  --gamma=0.10..10.00",
        "                       the tone of the luminance (defaults 0, 0, 1)",
        "  --layout=rows|rows-lsb|pages|pages-msb    a C header's bytes",
        "  --lvgl=9|8           the LVGL version of a .c image",
        "  --out=DIR            every PICTURE before the first word beginning with -",
        "                       written into DIR, with no TARGET",
        "  --format=bmp|xbm|pbm|h|c                  the format of --out's files",
        "TARGET's extension chooses the format: .xbm, .pbm, .h (a C header), .c (an",
        "LVGL image), any other a 1-bpp BMP.",
        "",
        "A console run prints one line, without a line end, and ends with its status:",
        "  0  Successfully created TARGET with threshold N",
        "     (TARGET (WxH) with --size, --rotate=90 or --rotate=270)",
        "  1  Error loading PICTURE",
        "  2  Error converting PICTURE",
        "  3  (on standard error) an option unknown or with a bad value, or no",
        "     THRESHOLD; nothing written",
        "  0xC000013A  interrupted (Ctrl+C, Ctrl+Break, the console closed), no line",
        "With --out or a set in one TARGET, a line for each picture, each ended by",
        "CR LF. --out: status 0 when all were written, else 1 when any failed to load,",
        "else 2; an interrupt ends it after the pictures in work, status 0xC000013A.",
        "A set is written only when every picture converted, else the first failure's.",
        "A window that cannot start (no display) says why on standard error, status 2.",
    };
    std::string text;
    // The pointer is turned into a std::string before the line end is added, as + doesn't join two
    // C strings. The last line gets its CR LF too, so the caller needn't add one.
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

// Puts the name, a blank and kVersion on one line. Starting from a std::string makes each + a
// string join, and the line end is already included, as in UsageText.
std::string VersionLine() {
    return std::string("Duskmoor ") + kVersion + "\r\n";
}
