#include "platform/mci/output/AlsaMessages.h"
#include "platform/mci/output/Mixer.h"
#include "platform/mci/output/RealtimeOutput.h"

#include <SDL.h>

namespace platform::mci {
namespace {

// The SDL device, asked for the output's rate, channels and period in float
// (SDL converts when the hardware differs). Opened for playing, closed when
// quiet, so that nothing runs while nothing plays.
class SdlSink final : public Sink {
public:
    ~SdlSink() override {
        stop();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool start(Source& source) override {
        SDL_AudioSpec want{};
        want.freq = SAMPLE_RATE;
        want.format = AUDIO_F32SYS;
        want.channels = OUTPUT_CHANNELS;
        want.samples = Uint16(OUTPUT_PERIOD);
        want.callback = pull;
        want.userdata = &source;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0)
            return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }
    void stop() override {
        if (device_ != 0)
            SDL_CloseAudioDevice(device_);
        device_ = 0;
    }

private:
    static void pull(void* source, Uint8* stream, int bytes) {
        const auto frames = std::size_t(bytes) / (OUTPUT_CHANNELS * sizeof(float));
        static_cast<Source*>(source)->read(reinterpret_cast<float*>(stream), frames);
    }

    SDL_AudioDeviceID device_ = 0;
};

} // namespace

std::unique_ptr<Output> openSdlOutput(Mixer& mixer) {
    // The program handles the signals that end it; SDL would take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    quietAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    return std::make_unique<RealtimeOutput>(mixer, std::make_unique<SdlSink>());
}

} // namespace platform::mci
