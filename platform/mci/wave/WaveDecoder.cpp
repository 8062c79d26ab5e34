#include "platform/mci/wave/WaveDecoder.h"

#include "platform/mci/mciErrors.h"
#include "platform/mci/output/Mixer.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <sndfile.h>

namespace platform::mci {
namespace {

constexpr std::size_t SOURCE_BLOCK = 1024;
constexpr int MAX_CHANNELS = 64;
constexpr int MIN_RATE = 1000;
constexpr int MAX_RATE = 768000;
constexpr sf_count_t MAX_FRAMES = sf_count_t(1) << 40;

// Gains that fold channel c of n into left and right: the Wave channel order
// (front left, front right, centre, LFE, back left, back right, ...), with
// four channels taken as quadraphonic. The low-frequency channel is left out.
void mixDownGains(int n, std::vector<float>& left, std::vector<float>& right) {
    left.assign(std::size_t(n), 0.0f);
    right.assign(std::size_t(n), 0.0f);
    if (n == 1) {
        left[0] = right[0] = 1.0f;
        return;
    }
    const float half = float(M_SQRT1_2);
    for (int c = 0; c < n; ++c) {
        const auto i = std::size_t(c);
        const int role = (n == 4 && c >= 2) ? c + 2 : c;
        if (role == 2) {
            left[i] = right[i] = half;
        } else if (role == 3) {
            continue;
        } else if (role % 2 == 0) {
            left[i] = 1.0f;
        } else {
            right[i] = 1.0f;
        }
    }
    float sum = 0;
    for (float g : left)
        sum += g;
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] /= sum;
        right[i] /= sum;
    }
}

bool isWave(int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

} // namespace

struct WaveDecoder::Codec {
    SNDFILE* file = nullptr;
    SDL_AudioStream* stream = nullptr;
    ~Codec() {
        if (stream)
            SDL_FreeAudioStream(stream);
        if (file)
            sf_close(file);
    }
};

WaveDecoder::WaveDecoder() : codec_(std::make_unique<Codec>()) {}

WaveDecoder::~WaveDecoder() = default;

std::unique_ptr<WaveDecoder> WaveDecoder::open(UniqueFd fd, quint32& error) {
    std::unique_ptr<WaveDecoder> d(new WaveDecoder);
    d->fd_ = std::move(fd);
    SF_INFO info{};
    d->codec_->file = sf_open_fd(d->fd_.get(), SFM_READ, &info, SF_FALSE);
    error = MCIERR_INVALID_FILE;
    if (!d->codec_->file || !isWave(info.format) || info.channels < 1 ||
        info.channels > MAX_CHANNELS || info.samplerate < MIN_RATE || info.samplerate > MAX_RATE ||
        info.frames < 1 || info.frames > MAX_FRAMES)
        return nullptr;
    // Integer formats are read as floats in [-1, 1].
    sf_command(d->codec_->file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    d->channels_ = info.channels;
    d->rate_ = info.samplerate;
    d->frames_ = (std::uint64_t(info.frames) * SAMPLE_RATE + std::uint64_t(d->rate_) - 1) /
                 std::uint64_t(d->rate_);
    d->codec_->stream = SDL_NewAudioStream(AUDIO_F32SYS, 2, d->rate_, AUDIO_F32SYS, 2, SAMPLE_RATE);
    if (!d->codec_->stream)
        return nullptr;
    mixDownGains(d->channels_, d->left_, d->right_);
    d->source_.resize(SOURCE_BLOCK * std::size_t(d->channels_));
    d->stereo_.resize(SOURCE_BLOCK * 2);
    error = 0;
    return d;
}

bool WaveDecoder::refill() {
    if (drained_)
        return false;
    const sf_count_t got = sf_readf_float(codec_->file, source_.data(), sf_count_t(SOURCE_BLOCK));
    if (got <= 0) {
        SDL_AudioStreamFlush(codec_->stream);
        drained_ = true;
        return true;
    }
    const auto n = std::size_t(got);
    const auto ch = std::size_t(channels_);
    for (std::size_t f = 0; f < n; ++f) {
        float l = 0, r = 0;
        for (std::size_t c = 0; c < ch; ++c) {
            const float s = source_[f * ch + c];
            l += left_[c] * s;
            r += right_[c] * s;
        }
        stereo_[2 * f] = l;
        stereo_[2 * f + 1] = r;
    }
    return SDL_AudioStreamPut(codec_->stream, stereo_.data(), int(n * 2 * sizeof(float))) == 0;
}

std::size_t WaveDecoder::read(float* out, std::size_t frames) {
    constexpr int FRAME_BYTES = 2 * sizeof(float);
    frames = std::size_t(std::min<std::uint64_t>(frames, frames_ - produced_));
    std::size_t done = 0;
    while (done < frames) {
        const int want = int((frames - done) * FRAME_BYTES);
        const int got = SDL_AudioStreamGet(codec_->stream, out + 2 * done, want);
        if (got > 0) {
            done += std::size_t(got / FRAME_BYTES);
            continue;
        }
        if (!refill()) {
            // The converter may give a few frames fewer than the nominal length.
            std::fill(out + 2 * done, out + 2 * frames, 0.0f);
            done = frames;
        }
    }
    produced_ += done;
    return done;
}

void WaveDecoder::seek(std::uint64_t frame) {
    frame = std::min(frame, frames_);
    sf_seek(codec_->file, sf_count_t(frame * std::uint64_t(rate_) / SAMPLE_RATE), SEEK_SET);
    SDL_AudioStreamClear(codec_->stream);
    produced_ = frame;
    drained_ = false;
}

} // namespace platform::mci
