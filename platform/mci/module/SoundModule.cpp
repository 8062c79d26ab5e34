// The sound engine as a module of its own: the program loads it once its main
// window is up, so that starting the program never waits for FluidSynth, SDL
// and libsndfile to be linked in.
#include "platform/mci/CommandService.h"

extern "C" Q_DECL_EXPORT std::uint32_t yrne_sound_revision() {
    return platform::mci::SOUND_MODULE_REVISION;
}

extern "C" Q_DECL_EXPORT platform::mci::CommandService* yrne_sound_service() {
    return &platform::mci::realService();
}
