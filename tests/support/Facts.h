#pragma once
// Made by `make facts` (scripts/facts) from resources/facts/facts.txt: the
// facts the documents state, for the test that holds them against the
// program.

// clang-format off
namespace facts {

inline constexpr char Version[] = "0.50 (build 1018)";
inline constexpr char MainKeys[] = "ACDEFLMOSX";
inline constexpr char StripKeys[] = "AFMOSX";

struct Setting {
    const char* section;
    const char* key;
    const char* byDefault; // nullptr: none
};
inline constexpr Setting Settings[] = {
    {"Position", "MainWith", "5190"},
    {"Position", "MainHeight", "2660"},
    {"Position", "MainLeft", nullptr},
    {"Position", "MainTop", nullptr},
    {"Position", "SubMainWidth", "2220"},
    {"Position", "SubMainHeight", "720"},
    {"Position", "SubMainLeft", nullptr},
    {"Position", "SubMainTop", nullptr},
    {"Position", "SetupWidth", "5235"},
    {"Position", "SetupHeight", "3075"},
    {"Position", "SetupLeft", nullptr},
    {"Position", "SetupTop", nullptr},
    {"MusicFile", "PlayFile", nullptr},
    {"Sound", "SoundFont", nullptr},
    {"Setup", "chkFullName", "False"},
};

struct Option {
    const char* form;
    bool takesValue;
};
inline constexpr Option Options[] = {
    {"--soundfont", true},
    {"-h", false},
    {"--help", false},
    {"-V", false},
    {"--version", false},
};

} // namespace facts
// clang-format on
