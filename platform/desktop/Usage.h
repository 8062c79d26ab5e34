/*
 * Holds the usage text in two languages, from which usageText picks one. It decodes the bytes with
 * fromUtf8, so the strings have to be compiled as UTF-8.
 */
#pragma once
// Made by `make facts` (scripts/facts) from resources/facts/facts.txt;
// change the text there.

namespace platform::usage {

// clang-format off
inline constexpr char English[] =
    "usage: yrne [--soundfont=PATH[;PATH…]] [FILE]\n"
    "       yrne -h | --help | -V | --version\n"
    "\n"
    "Plays one MIDI (.mid, .rmi) or Wave (.wav) file over and over.\n"
    "FILE, a path or a file:// URI, becomes the current file and plays;\n"
    "when ゆらね already runs, it plays there.\n"
    "\n"
    "  --soundfont=PATH[;PATH…]  play MIDI with these SoundFonts, the last on top; before the settings file's [Sound] SoundFont and YRNE_SOUNDFONT\n"
    "  -h, --help                show the usage and end\n"
    "  -V, --version             show the version and end\n";

// Full-width characters take two columns in a terminal: the heading before "yrne" fills eight, so
// the second line is indented by eight spaces where the English one has seven. The option lines
// keep the same indent in both languages.
inline constexpr char Japanese[] =
    "使い方：yrne [--soundfont=PATH[;PATH…]] [ファイル]\n"
    "        yrne -h | --help | -V | --version\n"
    "\n"
    "MIDIファイル（.mid、.rmi）かWaveファイル（.wav）を一つ、止めるまで繰り返し再生します。\n"
    "ファイルにはパスかfile:// URIを指定します。指定したファイルが現在のファイルになり、再生が始まります。\n"
    "ゆらねがすでに起動しているときは、そちらで再生します。\n"
    "\n"
    "  --soundfont=PATH[;PATH…]  MIDIの再生にこれらのSoundFontを使います。後のものが上に重なります。設定ファイルの[Sound]のSoundFontやYRNE_SOUNDFONTより優先します\n"
    "  -h, --help                使い方を表示して終了します\n"
    "  -V, --version             バージョンを表示して終了します\n";
// clang-format on

} // namespace platform::usage
