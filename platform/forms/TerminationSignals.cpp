/*
 * Turns termination signals into an orderly exit from the event loop. The handler only writes a
 * byte to a pipe; the notifier on its read end wakes the loop, drain empties the pipe, and request
 * closes modal windows one by one, with a timer between attempts, before it runs the exit command.
 */
#include "platform/forms/TerminationSignals.h"

#include "platform/forms/Form.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// The pipe's write end, for the handler; a handler can reach nothing else.
volatile std::sig_atomic_t signalPipe = -1;

extern "C" void onTerminationSignal(int number) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    // The pipe does not block: when it is full the byte is dropped, and those already waiting
    // still wake the loop.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe, &byte, 1);
    errno = saved;
}

constexpr int maxRetries = 100;

int loopLevel() {
    return QThread::currentThread()->loopLevel();
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> exitCommand)
    : exit_(std::move(exitCommand)) {
    Q_ASSERT(signalPipe == -1);
    retry_.setSingleShot(true);
    retry_.setInterval(10);
    connect(&retry_, &QTimer::timeout, this, &TerminationSignals::request);
    if (::pipe2(pipe_.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // The pipe end must be known before the handlers are installed, as a signal may come right
    // after.
    signalPipe = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);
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
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void TerminationSignals::drain() {
    // Signals that arrived together are read together and make one request.
    unsigned char bytes[64];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    request();
}

void TerminationSignals::request() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // A closed modal window's loop still has to return to its caller. If it ran at level 2,
        // the exit waits until the level is 1, or until the retries run out after about a second.
        modalLevel_ = loopLevel();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else if (auto* window = qobject_cast<Form*>(modal))
            window->Hide();
        else
            modal->hide();
        retry_.start();
        return;
    }
    // A window shown modal without a loop of its own never lets the level
    // drop: the wait is bounded.
    if (modalLevel_ > 0 && loopLevel() >= modalLevel_ && ++retries_ < maxRetries) {
        retry_.start();
        return;
    }
    modalLevel_ = 0;
    retries_ = 0;
    exit_();
}

} // namespace platform
