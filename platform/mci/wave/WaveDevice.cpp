#include "platform/mci/wave/WaveDevice.h"

#include "platform/mci/output/Mixer.h"

#include <algorithm>

namespace platform::mci {
namespace {

constexpr std::uint64_t HEAD_FRAMES = SAMPLE_RATE;
constexpr std::size_t RING_FRAMES = SAMPLE_RATE / 2;
constexpr std::size_t DECODE_BLOCK = 1024;

} // namespace

WaveDevice::WaveDevice(std::unique_ptr<WaveDecoder> decoder)
    : Device(decoder->frames()), decoder_(std::move(decoder)), rounds_(decoder_->rounds()),
      kept_(decoder_->wholeConvertedRound()) {
    // The first round wholly past the head.
    const std::uint64_t round = length();
    keepFrom_ = std::max<std::uint64_t>(1, (HEAD_FRAMES + round - 1) / round) * round;
    head_.resize(2 * std::size_t(HEAD_FRAMES));
    decoder_->read(head_.data(), std::size_t(HEAD_FRAMES));
    ringFrames_ = RING_FRAMES;
    ring_.resize(2 * ringFrames_);
    startFrame_ = HEAD_FRAMES;
    thread_ = std::thread([this] { decodeLoop(); });
}

WaveDevice::~WaveDevice() {
    quit_ = true;
    wake_.release();
    thread_.join();
}

void WaveDevice::moveTo(std::uint64_t frame) {
    const bool carryOn = frame == 0 && atSeam_;
    atSeam_ = false;
    if (carryOn) {
        setRoundLength(rounds_.next());
        return;
    }
    rounds_.restart();
    setRoundLength(rounds_.next());
    stream_ = frame;
    startFrame_.store(std::max(frame, HEAD_FRAMES), std::memory_order_relaxed);
    wantGen_.store(wantGen_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    debt_ = 0;
    wake_.release();
}

void WaveDevice::placeDecoder(std::uint64_t frame) {
    if (frame != HEAD_FRAMES) {
        decoder_->seek(frame);
        return;
    }
    // Decoding the head again, rather than seeking, makes the ring carry on
    // from the head without a seam.
    decoder_->seek(0);
    std::vector<float> skipped(2 * DECODE_BLOCK);
    for (std::uint64_t left = frame; left > 0;) {
        const auto n = std::size_t(std::min<std::uint64_t>(left, DECODE_BLOCK));
        decoder_->read(skipped.data(), n);
        left -= n;
    }
}

void WaveDevice::afterTell(Op op) {
    if (op == Op::Stop) {
        kept_.askDrop();
        wake_.release();
    }
}

void WaveDevice::decode(float* out, std::uint64_t at, bool fromStart) {
    const std::uint64_t round = length();
    if (fromStart && at >= keepFrom_ + round && kept_.kept()) {
        copying_ = true;
        std::fill(out, out + 2 * DECODE_BLOCK, 0.0f);
        for (std::size_t done = 0; done < DECODE_BLOCK;) {
            const std::uint64_t from = (at + done - keepFrom_) % round;
            const auto n = std::size_t(std::min<std::uint64_t>(DECODE_BLOCK - done, round - from));
            kept_.play(out + 2 * done, from, n);
            done += n;
        }
        return;
    }
    decoder_->read(out, DECODE_BLOCK);
    if (!fromStart || at + DECODE_BLOCK <= keepFrom_)
        return;
    if (at > keepFrom_)
        kept_.record(out, DECODE_BLOCK);
    else if (kept_.startRecording())
        kept_.record(out + 2 * (keepFrom_ - at), std::size_t(at + DECODE_BLOCK - keepFrom_));
}

void WaveDevice::decodeLoop() {
    std::vector<float> block(2 * DECODE_BLOCK);
    std::uint64_t gen = 0;
    std::size_t start = 0;      // ring index where gen begins
    std::uint64_t streamAt = 0; // the stream frame decoded next
    bool fromStart = false;
    for (;;) {
        if (quit_)
            return;
        // After a stop the kept round goes, and the converter takes over
        // where the copy had come.
        if (copying_ && !kept_.kept()) {
            decoder_->seek(streamAt % length());
            copying_ = false;
        }
        kept_.honourDrop();
        kept_.giveBack();
        if (const std::uint64_t want = wantGen_.load(std::memory_order_acquire); want != gen) {
            gen = want;
            streamAt = startFrame_.load(std::memory_order_relaxed);
            placeDecoder(streamAt);
            fromStart = streamAt == HEAD_FRAMES;
            copying_ = false;
            if (kept_.recording())
                kept_.drop(); // left before it was whole
            start = write_.load(std::memory_order_relaxed);
            genStart_.store(start, std::memory_order_relaxed);
            haveGen_.store(gen, std::memory_order_release);
            continue;
        }
        const std::size_t w = write_.load(std::memory_order_relaxed);
        // Once a move is made, the audio thread reads nothing of an earlier
        // stream again: its frames are room.
        auto full = [&] {
            return ringFrames_ - (w - std::max(read_.load(), start)) < DECODE_BLOCK;
        };
        if (full()) {
            // Said before the last look, so that a read after it wakes us.
            waiting_ = true;
            if (full())
                wake_.acquire();
            waiting_ = false;
            continue;
        }
        decode(block.data(), streamAt, fromStart);
        streamAt += DECODE_BLOCK;
        for (std::size_t f = 0; f < DECODE_BLOCK; ++f) {
            const std::size_t at = (w + f) % ringFrames_;
            ring_[2 * at] = block[2 * f];
            ring_[2 * at + 1] = block[2 * f + 1];
        }
        write_.store(w + DECODE_BLOCK, std::memory_order_release);
    }
}

bool WaveDevice::followGeneration() {
    const std::uint64_t want = wantGen_.load(std::memory_order_relaxed);
    if (readGen_ == want)
        return true;
    if (haveGen_.load(std::memory_order_acquire) != want)
        return false;
    // What stands before the new stream's start is dropped, and the decoder
    // gets the room at once.
    readGen_ = want;
    read_.store(genStart_.load(std::memory_order_relaxed));
    if (waiting_.exchange(false))
        wake_.release();
    return true;
}

void WaveDevice::takeFromRing(float* out, std::size_t want) {
    // Until the decoder has begun the stream of the last move, what the ring
    // holds belongs to an earlier one.
    if (!followGeneration()) {
        debt_ += want;
        return;
    }
    std::size_t r = read_.load(std::memory_order_relaxed);
    const std::size_t held = write_.load(std::memory_order_acquire) - r;
    // An underrun plays silence and keeps time: the missing frames are
    // skipped when they arrive.
    const auto skip = std::size_t(std::min<std::uint64_t>(debt_, held));
    debt_ -= skip;
    r += skip;
    const std::size_t take = std::min(want, held - skip);
    for (std::size_t f = 0; f < take; ++f) {
        const std::size_t at = (r + f) % ringFrames_;
        out[2 * f] += ring_[2 * at];
        out[2 * f + 1] += ring_[2 * at + 1];
    }
    debt_ += want - take;
    read_.store(r + take);
    if (waiting_.exchange(false))
        wake_.release();
}

void WaveDevice::renderSound(float* out, std::size_t frames, bool playing) {
    followGeneration();
    if (!playing) {
        // Time has passed since the round's end: the stream cannot carry on.
        atSeam_ = atSeam_ && frames == 0;
        return;
    }
    std::size_t done = 0;
    if (stream_ < HEAD_FRAMES) {
        done = std::size_t(std::min<std::uint64_t>(frames, HEAD_FRAMES - stream_));
        const float* from = head_.data() + 2 * stream_;
        for (std::size_t i = 0; i < 2 * done; ++i)
            out[i] += from[i];
    }
    if (done < frames)
        takeFromRing(out + 2 * done, frames - done);
    stream_ += frames;
    atSeam_ = renderPosition() + frames == roundLength();
}

} // namespace platform::mci
