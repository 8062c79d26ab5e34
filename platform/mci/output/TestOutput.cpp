/*
 * Plays an audio device for tests, stepped by hand or reading on its own thread. pull() and run()
 * both go through readOnce(), which picks the read's size, sleeps if it is to be late, reads, then
 * publishes the result. The count, the kept sound and quit_ are shared under mutex_; turn_ has no
 * lock, as it belongs to whoever reads.
 */
#include "platform/mci/output/TestOutput.h"

#include "platform/runtime/ThreadStart.h"

namespace platform::mci {

// The hand-stepped output: the lookahead, read under the claim.
class TestOutput::Stepped final : public Source {
public:
    explicit Stepped(Mixer& mixer) : mixer_(mixer), lookahead_(mixer) {
        const auto rendering = mixer_.claimRendering();
        RENDER_THREAD.play();
        lookahead_.prime();
    }
    void read(float* out, std::size_t frames) override {
        const auto rendering = mixer_.claimRendering();
        RENDER_THREAD.play();
        lookahead_.read(out, frames);
    }
    std::size_t periodsAhead() const {
        const auto rendering = mixer_.claimRendering();
        RENDER_THREAD.play();
        return lookahead_.periodsAhead();
    }

private:
    Mixer& mixer_;
    Lookahead lookahead_;
};

TestOutput::TestOutput(Mixer& mixer, TestOutputOptions options)
    : options_(std::move(options)), stepped_(std::make_unique<Stepped>(mixer)) {}

TestOutput::TestOutput(TestOutputOptions options) : options_(std::move(options)) {}

TestOutput::~TestOutput() {
    // Joins the reading thread while the members it uses still exist.
    stop();
}

std::vector<float> TestOutput::pull() {
    std::vector<float> out;
    readOnce(*stepped_, out);
    return out;
}

std::size_t TestOutput::periodsAhead() const {
    return stepped_->periodsAhead();
}

void TestOutput::readOnce(Source& source, std::vector<float>& out) {
    // With periods {100, 300}, reads take 100, 300, 100 frames and so on; the list must not be
    // empty, as its size divides.
    const std::size_t frames = options_.periods[turn_ % options_.periods.size()];
    ++turn_;
    // turn_ already counts this read: with lateEvery at 3, the third and sixth sleep.
    if (options_.lateEvery != 0 && turn_ % options_.lateEvery == 0)
        std::this_thread::sleep_for(options_.lateBy);
    out.resize(OUTPUT_CHANNELS * frames);
    source.read(out.data(), frames);
    {
        // Locked only after the read, so that reads() and heard() need not wait out a slow one.
        const std::scoped_lock lock(mutex_);
        ++reads_;
        if (options_.keep)
            heard_.insert(heard_.end(), out.begin(), out.end());
    }
    changed_.notify_all();
}

std::uint64_t TestOutput::reads() const {
    const std::scoped_lock lock(mutex_);
    return reads_;
}

bool TestOutput::waitForReads(std::uint64_t n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return reads_ >= n; });
}

std::vector<float> TestOutput::heard() const {
    const std::scoped_lock lock(mutex_);
    return heard_;
}

bool TestOutput::start(Source& source) {
    // Assigning to a std::thread that is still joinable would end the program.
    stop();
    if (options_.refuseStart)
        return false;
    {
        const std::scoped_lock lock(mutex_);
        quit_ = false;
    }
    return startThreadOr([&] { thread_ = std::thread([this, &source] { run(source); }); }, [] {});
}

void TestOutput::stop() {
    if (!thread_.joinable())
        return;
    {
        const std::scoped_lock lock(mutex_);
        quit_ = true;
    }
    // Joined without mutex_, which run() needs to see quit_; a read under way finishes first.
    thread_.join();
}

void TestOutput::run(Source& source) {
    std::vector<float> period;
    while (true) {
        {
            const std::scoped_lock lock(mutex_);
            if (quit_)
                return;
        }
        readOnce(source, period);
    }
}

} // namespace platform::mci
