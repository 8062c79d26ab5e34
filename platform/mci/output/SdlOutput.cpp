#include "platform/mci/output/Mixer.h"
#include "platform/mci/output/Output.h"

#include <SDL.h>

namespace platform::mci {
namespace {

constexpr Uint16 PERIOD = 256;

class SdlOutput final : public Output {
public:
    SdlOutput(SDL_AudioDeviceID device) : device_(device) {}
    ~SdlOutput() override {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

private:
    SDL_AudioDeviceID device_;
};

void pull(void* mixer, Uint8* stream, int bytes) {
    const auto frames = std::size_t(bytes) / (2 * sizeof(float));
    static_cast<Mixer*>(mixer)->fill(reinterpret_cast<float*>(stream), frames);
}

} // namespace

std::unique_ptr<Output> openSdlOutput(Mixer& mixer) {
    // The program handles the signals that end it; SDL would take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = PERIOD;
    want.callback = pull;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<SdlOutput>(device);
}

} // namespace platform::mci
