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
    : Device(decoder->frames()), decoder_(std::move(decoder)) {
    headFrames_ = std::min(HEAD_FRAMES, length());
    head_.resize(2 * std::size_t(headFrames_));
    decoder_->read(head_.data(), std::size_t(headFrames_));
    if (headFrames_ < length()) {
        ringFrames_ = RING_FRAMES;
        ring_.resize(2 * ringFrames_);
        ringStart_ = headFrames_;
        thread_ = std::thread([this] { decodeLoop(); });
    }
}

WaveDevice::~WaveDevice() {
    if (!thread_.joinable())
        return;
    {
        std::scoped_lock lock(ringMutex_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void WaveDevice::moveTo(std::uint64_t frame) {
    if (!thread_.joinable())
        return;
    {
        std::scoped_lock lock(ringMutex_);
        ++generation_;
        readAt_ = count_ = 0;
        debt_ = 0;
        ended_ = false;
        ringStart_ = std::max(frame, headFrames_);
    }
    wake_.notify_one();
}

void WaveDevice::placeDecoder(std::uint64_t frame) {
    if (frame != headFrames_) {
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

void WaveDevice::decodeLoop() {
    std::vector<float> block(2 * DECODE_BLOCK);
    std::unique_lock lock(ringMutex_);
    std::uint64_t generation = generation_;
    for (;;) {
        wake_.wait(lock, [&] {
            return quit_ || generation_ != generation || (!ended_ && space() >= DECODE_BLOCK);
        });
        if (quit_)
            return;
        if (generation_ != generation) {
            generation = generation_;
            const std::uint64_t start = ringStart_;
            lock.unlock();
            placeDecoder(start);
            lock.lock();
            continue;
        }
        lock.unlock();
        const std::size_t got = decoder_->read(block.data(), DECODE_BLOCK);
        lock.lock();
        if (generation_ != generation)
            continue;
        const auto skip = std::size_t(std::min<std::uint64_t>(debt_, got));
        debt_ -= skip;
        for (std::size_t f = skip; f < got; ++f) {
            const std::size_t at = (readAt_ + count_) % ringFrames_;
            ring_[2 * at] = block[2 * f];
            ring_[2 * at + 1] = block[2 * f + 1];
            ++count_;
        }
        if (got < DECODE_BLOCK)
            ended_ = true;
    }
}

void WaveDevice::renderSound(float* out, std::size_t frames, bool playing) {
    if (!playing)
        return;
    const std::uint64_t pos = position();
    std::size_t done = 0;
    if (pos < headFrames_) {
        done = std::size_t(std::min<std::uint64_t>(frames, headFrames_ - pos));
        const float* from = head_.data() + 2 * pos;
        for (std::size_t i = 0; i < 2 * done; ++i)
            out[i] += from[i];
    }
    if (done == frames)
        return;
    bool wantMore = false;
    {
        std::scoped_lock lock(ringMutex_);
        const std::size_t want = frames - done;
        const std::size_t take = std::min(want, count_);
        for (std::size_t f = 0; f < take; ++f) {
            const std::size_t at = (readAt_ + f) % ringFrames_;
            out[2 * (done + f)] += ring_[2 * at];
            out[2 * (done + f) + 1] += ring_[2 * at + 1];
        }
        readAt_ = (readAt_ + take) % ringFrames_;
        count_ -= take;
        // An underrun plays silence and keeps time: the missing frames are
        // skipped when they arrive.
        debt_ += want - take;
        wantMore = !ended_ && space() >= DECODE_BLOCK;
    }
    if (wantMore)
        wake_.notify_one();
}

} // namespace platform::mci
