#include "platform/signals/TerminationSignals.h"

#include "platform/forms/ModalSession.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// The pipe's write end, for the handler; a handler can reach nothing else.
volatile std::sig_atomic_t signalPipe = -1;
// Whether the event loop reads the pipe.
volatile std::sig_atomic_t signalWatched = 0;

extern "C" void onTerminationSignal(int number) {
    if (!signalWatched)
        ::_exit(0);
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe, &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals() {
    Q_ASSERT(signalPipe == -1);
    if (::pipe2(pipe_.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    signalPipe = pipe_[1];
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < handled.size(); ++i)
        ::sigaction(handled[i], &action, &previous_[i]);
}

TerminationSignals::~TerminationSignals() {
    if (pipe_[1] < 0)
        return;
    for (std::size_t i = 0; i < handled.size(); ++i)
        ::sigaction(handled[i], &previous_[i], nullptr);
    signalPipe = -1;
    signalWatched = 0;
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void TerminationSignals::watch(std::function<void()> exitCommand) {
    exit_ = std::move(exitCommand);
    retry_.setSingleShot(true);
    retry_.setInterval(10);
    connect(&retry_, &QTimer::timeout, this, &TerminationSignals::request);
    if (pipe_[0] < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);
    signalWatched = 1;
}

void TerminationSignals::drain() {
    unsigned char bytes[64];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    request();
}

void TerminationSignals::arm() {
    armed_ = true;
    if (held_)
        request();
}

void TerminationSignals::request() {
    // The innermost box first, start-up's own included (a second copy's
    // notices); the next look comes once the code that opened it has had its
    // answer and the loop is back.
    if (ModalSession* modal = ModalSession::innermost()) {
        modal->cancel();
        retry_.start();
        return;
    }
    if (!armed_) {
        held_ = true;
        return;
    }
    exit_();
}

} // namespace platform
