// What SDL's audio thread costs by itself: the output's device (rate,
// channels, period, float) opened the way the program opens it, its
// callback writing silence, until it is killed.
#include <SDL.h>

#include <cstring>

namespace {

void silence(void*, Uint8* stream, int bytes) {
    std::memset(stream, 0, std::size_t(bytes));
}

} // namespace

int main() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_AUDIO) != 0)
        return 1;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = silence;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0)
        return 1;
    SDL_PauseAudioDevice(device, 0);
    while (true)
        SDL_Delay(60000);
}
