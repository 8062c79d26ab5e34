/*
 * Keeps one round of stereo float frames in an anonymous mapping and takes it through a cycle of
 * states: Empty, Recording, Kept, perhaps Fading, Dropped, then Empty again. The sound's thread
 * makes each step but the last, which giveBack() makes on the commands' thread. The two steps that
 * hand the pages over store the state with release and are met by an acquire load on the other
 * side; steps within the sound's own thread are relaxed.
 */
#include "platform/mci/KeptRound.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sys/mman.h>

namespace platform::mci {
namespace {

constexpr std::uint64_t DEFAULT_MIB = 64;
constexpr std::uint64_t MIB = 1024 * 1024;
constexpr std::uint64_t FRAME_BYTES = 2 * sizeof(float);

} // namespace

std::uint64_t KeptRound::capBytes() {
    const char* env = std::getenv("YRNE_KEPT_ROUND_MIB");
    if (!env || !*env)
        return DEFAULT_MIB * MIB;
    char* end = nullptr;
    // strtoull leaves errno alone on success, so an older error would otherwise pass for an
    // overflow.
    errno = 0;
    const unsigned long long mib = std::strtoull(env, &end, 10);
    // Anything but a plain number of MiB leaves the default.
    if (*end || errno || *env == '-' || mib > std::numeric_limits<std::uint64_t>::max() / MIB)
        return DEFAULT_MIB * MIB;
    return mib * MIB;
}

KeptRound::KeptRound(std::uint64_t frames) : frames_(frames) {
    // Dividing the cap avoids an overflow in frames * FRAME_BYTES. At 64 MiB and 8 bytes a frame,
    // 8388608 frames fit; one more leaves room_ null, and startRecording() then refuses.
    if (frames == 0 || frames > capBytes() / FRAME_BYTES ||
        frames > std::numeric_limits<std::size_t>::max() / FRAME_BYTES)
        return;
    bytes_ = std::size_t(frames * FRAME_BYTES);
    // Anonymous pages are made as they are first written.
    void* room = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        bytes_ = 0;
        return;
    }
    room_ = static_cast<float*>(room);
}

KeptRound::~KeptRound() {
    if (room_)
        munmap(room_, bytes_);
}

void KeptRound::honourDrop() {
    // A fade under way ends first.
    if (state_.load(std::memory_order_relaxed) == State::Fading)
        return;
    // The exchange takes the request and clears it in one step, so one made just after it waits
    // for the next call.
    if (dropAsked_.exchange(false, std::memory_order_relaxed))
        drop();
}

bool KeptRound::kept() {
    honourDrop();
    return state_.load(std::memory_order_relaxed) == State::Kept;
}

bool KeptRound::startRecording() {
    honourDrop();
    // Empty only once the pages given back are gone.
    if (!room_ || state_.load(std::memory_order_acquire) != State::Empty)
        return false;
    recorded_ = 0;
    state_.store(State::Recording, std::memory_order_relaxed);
    return true;
}

void KeptRound::record(const float* sound, std::size_t frames) {
    if (!recording())
        return;
    // Clipped to what the round still lacks: with 900 of 1000 frames recorded, a block of 256
    // gives 100 and the round is kept.
    const auto n = std::size_t(std::min<std::uint64_t>(frames, frames_ - recorded_));
    std::copy_n(sound, 2 * n, room_ + 2 * recorded_);
    recorded_ += n;
    if (recorded_ == frames_)
        state_.store(State::Kept, std::memory_order_relaxed);
}

// Checks neither state nor range: the round must be kept, and from + frames must not pass its end.
void KeptRound::play(float* out, std::uint64_t from, std::size_t frames) const {
    const float* kept = room_ + 2 * from;
    for (std::size_t i = 0; i < 2 * frames; ++i)
        out[i] += kept[i];
}

void KeptRound::drop() {
    const State s = state_.load(std::memory_order_relaxed);
    if (s == State::Recording || s == State::Kept || s == State::Fading)
        state_.store(State::Dropped, std::memory_order_release);
}

void KeptRound::dropFading(std::uint64_t from) {
    if (state_.load(std::memory_order_relaxed) != State::Kept)
        return;
    fadeAt_ = from;
    fadeDone_ = 0;
    state_.store(State::Fading, std::memory_order_relaxed);
}

void KeptRound::fade(float* out, std::size_t frames) {
    if (state_.load(std::memory_order_relaxed) != State::Fading)
        return;
    // The fade also ends at the round's last frame, so it never reads past the room.
    const std::uint64_t left = std::min<std::uint64_t>(FADE - fadeDone_, frames_ - fadeAt_);
    const auto n = std::size_t(std::min<std::uint64_t>(frames, left));
    const float* kept = room_ + 2 * fadeAt_;
    for (std::size_t f = 0; f < n; ++f) {
        // Counted from fadeDone_, the gain carries on from block to block: 480 frames in, it is
        // 0.5.
        const float gain = 1.0f - float(fadeDone_ + f) / float(FADE);
        out[2 * f] += gain * kept[2 * f];
        out[2 * f + 1] += gain * kept[2 * f + 1];
    }
    fadeAt_ += n;
    fadeDone_ += n;
    if (n == left)
        state_.store(State::Dropped, std::memory_order_release);
}

void KeptRound::giveBack() {
    if (state_.load(std::memory_order_acquire) != State::Dropped)
        return;
    // The mapping stays and its pages go, so the next recording needs no new mmap. This comes
    // before Empty is stored, as from then on the sound's thread may write here.
    madvise(room_, bytes_, MADV_DONTNEED);
    state_.store(State::Empty, std::memory_order_release);
}

} // namespace platform::mci
