/*
 * Checks a Wave file, then turns it block by block into endless stereo at the output rate. read()
 * pulls: when no mixed frames are pending it calls refill(), which reads a block, wraps at the
 * file's end and folds the channels into stereo_; the converter, if there is one, then consumes
 * that at its own pace. seek() resets the reader, the pending frames and the converter together,
 * since all three hold a position in the stream. RoundEnds works out in whole numbers where each
 * repetition ends. Nothing here locks, so one thread at a time may use a decoder.
 */
#include "platform/mci/wave/WaveDecoder.h"

#include "platform/mci/output/Mixer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sndfile.h>
#include <soxr.h>
#include <string_view>
#include <unistd.h>

namespace platform::mci {
namespace {

constexpr std::size_t SOURCE_BLOCK = 1024;
constexpr int MAX_CHANNELS = 64;
constexpr int MIN_RATE = 1;
constexpr int MAX_RATE = 768000;
// Keeps the 64-bit products below from overflowing: 2 * 2^40 * 48000 is about 1.1e17, and the
// limit about 1.8e19.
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
        // Of four channels, 2 and 3 take roles 4 and 5, back left and back right, instead of
        // centre and LFE.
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
    // Left's sum serves both sides: left gets the even roles, which come first, so right never
    // sums to more, and full-scale input stays within [-1, 1]. With six channels the sum is 1 +
    // 0.707 + 1 = 2.707, giving front and back 0.369 and centre 0.261.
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

// What is wrong with the header every Wave file begins with, if anything.
MediaFault badHeader(int fd) {
    char head[12] = {};
    // pread leaves the descriptor's offset alone, so that sf_open_fd still finds the header where
    // it stood.
    if (::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head))
        return {FaultKind::Malformed, "shorter than a RIFF header", 0};
    const std::string_view riff(head, 4), wave(head + 8, 4);
    if (riff != "RIFF" && riff != "RIFX" && riff != "RF64" && riff != "BW64")
        return {FaultKind::Malformed, "no RIFF header", 0};
    if (wave != "WAVE")
        return {FaultKind::Malformed, "a RIFF file that is not WAVE", 8};
    return {};
}

// What makes a file libsndfile reads no playable Wave file, if anything.
MediaFault unplayable(const SF_INFO& info) {
    if (!isWave(info.format))
        return {FaultKind::Malformed, "not a Wave file"};
    if (info.channels < 1 || info.channels > MAX_CHANNELS)
        return {FaultKind::Malformed, "a channel count outside 1 to 64"};
    if (info.samplerate < MIN_RATE || info.samplerate > MAX_RATE)
        return {FaultKind::Malformed, "a rate outside 1 Hz to 768 kHz"};
    if (info.frames < 1)
        return {FaultKind::TooShort, "no sound in it"};
    if (info.frames > MAX_FRAMES)
        return {FaultKind::TooLong, "more frames than can be played"};
    return {};
}

} // namespace

// Numerator and divisor are doubled so that the half used for rounding is a whole number at odd
// rates too.
RoundEnds::RoundEnds(std::uint64_t frames, int rate)
    : step_(2 * frames * std::uint64_t(SAMPLE_RATE)), divisor_(2 * std::uint64_t(rate)) {
    restart();
}

void RoundEnds::restart() {
    rest_ = divisor_ / 2; // rounds half up
}

// Carries the remainder from round to round, so that rounding errors never add up. For 3 frames at
// 44100 Hz, step_ is 288000 and divisor_ 88200: the first sum, 332100, gives 3 and leaves 67500;
// the next, 355500, gives 4 and leaves 2700.
std::uint64_t RoundEnds::next() {
    const std::uint64_t sum = rest_ + step_;
    rest_ = sum % divisor_;
    return std::max<std::uint64_t>(sum / divisor_, 1);
}

// Must agree with what next() returns after restart(), but leaves the running remainder untouched.
std::uint64_t RoundEnds::first() const {
    return std::max<std::uint64_t>((divisor_ / 2 + step_) / divisor_, 1);
}

// Closes the reader but not the descriptor, which fd_ owns. WaveDecoder declares codec_ after fd_,
// so this goes first, while the descriptor is still open.
struct WaveDecoder::Codec {
    SNDFILE* file = nullptr;
    soxr_t converter = nullptr; // none at the output rate
    ~Codec() {
        if (converter)
            soxr_delete(converter);
        if (file)
            sf_close(file);
    }
};

WaveDecoder::WaveDecoder() : codec_(std::make_unique<Codec>()) {}

WaveDecoder::~WaveDecoder() = default;

std::unique_ptr<WaveDecoder> WaveDecoder::open(UniqueFd fd, MediaFault& fault) {
    std::unique_ptr<WaveDecoder> d(new WaveDecoder);
    d->fd_ = std::move(fd);
    if ((fault = badHeader(d->fd_.get())))
        return nullptr;
    SF_INFO info{};
    // SF_FALSE keeps sf_close from closing the descriptor, which moveReaderTo() needs to open the
    // file again.
    d->codec_->file = sf_open_fd(d->fd_.get(), SFM_READ, &info, SF_FALSE);
    // Past the header, libsndfile's own words say what it could not read.
    fault = d->codec_->file ? unplayable(info)
                            : MediaFault(FaultKind::Malformed, sf_error_number(sf_error(nullptr)));
    if (fault)
        return nullptr;
    // Integer formats are read as floats in [-1, 1].
    sf_command(d->codec_->file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    d->channels_ = info.channels;
    d->rate_ = info.samplerate;
    d->sourceFrames_ = std::uint64_t(info.frames);
    if (d->rate_ != SAMPLE_RATE) {
        // One thread: the decoder thread is the converter's.
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
        soxr_error_t failed = nullptr;
        // Two channels whatever the file has, because refill() mixes down before the conversion.
        d->codec_->converter =
            soxr_create(d->rate_, SAMPLE_RATE, 2, &failed, &io, &quality, &runtime);
        if (failed || !d->codec_->converter) {
            fault = {FaultKind::NoMemory, "no memory for the rate converter"};
            return nullptr;
        }
    }
    mixDownGains(d->channels_, d->left_, d->right_);
    d->source_.resize(SOURCE_BLOCK * std::size_t(d->channels_));
    d->stereo_.resize(SOURCE_BLOCK * 2);
    return d;
}

void WaveDecoder::refill() {
    if (sourceAt_ >= sourceFrames_) {
        moveReaderTo(0);
        sourceAt_ = 0;
    }
    // A block stops at the file's end and never spans it: 2500 frames come as 1024, 1024 and 452,
    // then the reader goes back to 0. The converter is not told of the wrap, so it filters
    // straight across it.
    const auto n = std::size_t(std::min<std::uint64_t>(SOURCE_BLOCK, sourceFrames_ - sourceAt_));
    const sf_count_t got = sf_readf_float(codec_->file, source_.data(), sf_count_t(n));
    const auto ch = std::size_t(channels_);
    // What a damaged file does not hold is silence, so that the rounds keep their length.
    const auto have = std::size_t(std::max<sf_count_t>(got, 0));
    std::fill(source_.begin() + long(have * ch), source_.begin() + long(n * ch), 0.0f);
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
    // Counts the frames asked for, not those got, in step with the silence filled in.
    sourceAt_ += n;
    pendingAt_ = 0;
    pending_ = n;
}

void WaveDecoder::moveReaderTo(std::uint64_t at) {
    if (sf_seek(codec_->file, sf_count_t(at), SEEK_SET) == sf_count_t(at))
        return;
    // The file was read whole once, so it opens again as it did.
    sf_close(codec_->file);
    SF_INFO info{};
    // sf_open_fd starts at the descriptor's current offset, which earlier reading has moved.
    codec_->file = lseek(fd_.get(), 0, SEEK_SET) == 0
                       ? sf_open_fd(fd_.get(), SFM_READ, &info, SF_FALSE)
                       : nullptr;
    if (!codec_->file)
        return; // what cannot be read plays as silence
    sf_command(codec_->file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    const auto block = sf_count_t(source_.size() / std::size_t(channels_));
    // Decodes up to the target and throws it away, with source_ as scratch: refill() overwrites
    // what it uses of it.
    for (auto left = sf_count_t(at); left > 0;) {
        const sf_count_t got = sf_readf_float(codec_->file, source_.data(), std::min(left, block));
        if (got <= 0)
            return;
        left -= got;
    }
}

void WaveDecoder::read(float* out, std::size_t frames) {
    while (frames > 0) {
        if (pending_ == 0)
            refill();
        const float* in = stereo_.data() + 2 * pendingAt_;
        // The converter may take input and make nothing yet, or fill out with input to spare. The
        // loop goes on until out is full, and spare input stays pending for the next call.
        std::size_t used = 0, made = 0;
        if (!codec_->converter) {
            used = made = std::min(frames, pending_);
            std::copy_n(in, 2 * made, out);
        } else if (soxr_process(codec_->converter, in, pending_, &used, out, frames, &made)) {
            // An error silences the rest of this call only; the pending input stays for the next.
            std::fill_n(out, 2 * frames, 0.0f);
            return;
        }
        pendingAt_ += used;
        pending_ -= used;
        out += 2 * made;
        frames -= made;
    }
}

// For 441 frames at 44100 Hz this gives 480; 442 frames would make 481.09, so 0.
std::uint64_t WaveDecoder::wholeConvertedRound() const {
    const std::uint64_t product = sourceFrames_ * std::uint64_t(SAMPLE_RATE);
    if (rate_ == SAMPLE_RATE || product % std::uint64_t(rate_) != 0)
        return 0;
    return product / std::uint64_t(rate_);
}

void WaveDecoder::seek(std::uint64_t frame) {
    // Starts where a file frame and an output frame fall together, at or
    // before the frame asked for, and drops what comes before it.
    const auto common = std::uint64_t(std::gcd(rate_, SAMPLE_RATE));
    // At 44100 Hz the grids meet every 147 file frames and 160 output frames. Frame 1000 lies at
    // file frame 918, so 6 steps: reading starts at file frame 882, output frame 960, and 40
    // frames are dropped. At the output rate both steps are 1 and nothing is dropped.
    const std::uint64_t inStep = std::uint64_t(rate_) / common;
    const std::uint64_t outStep = std::uint64_t(SAMPLE_RATE) / common;
    const std::uint64_t steps = frame * std::uint64_t(rate_) / SAMPLE_RATE / inStep;
    sourceAt_ = std::min(steps * inStep, sourceFrames_);
    moveReaderTo(sourceAt_);
    // Mixed frames from the old position must go before the read() below, which would otherwise
    // play them first.
    pending_ = 0;
    if (codec_->converter)
        soxr_clear(codec_->converter);
    std::vector<float> dropped(2 * SOURCE_BLOCK);
    for (std::uint64_t left = frame - std::min(frame, steps * outStep); left > 0;) {
        const auto n = std::size_t(std::min<std::uint64_t>(left, SOURCE_BLOCK));
        read(dropped.data(), n);
        left -= n;
    }
}

} // namespace platform::mci
