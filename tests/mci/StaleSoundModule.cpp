// A sound module left from another revision of the program: the revision it
// gives differs, and its entry must never be called.
#include "platform/mci/CommandService.h"

#include <cstdio>
#include <cstdlib>

extern "C" Q_DECL_EXPORT std::uint32_t yrne_sound_revision() {
    return platform::mci::SOUND_MODULE_REVISION + 1;
}

extern "C" Q_DECL_EXPORT void* yrne_sound_service() {
    std::fputs("the stale module was used\n", stderr);
    std::abort();
}
