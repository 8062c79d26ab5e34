#pragma once
// Ends the program when the system asks it to: SIGTERM (logout, kill),
// SIGINT (Ctrl+C in its terminal) and SIGHUP (its terminal gone). The
// handlers are installed first thing in main. Until the application object
// watches the pipe (watch()), a signal ends the program at once with code 0:
// nothing has been shown or written yet, and the start may be waiting for a
// display or for the copy that runs to take its file. From then on the
// handler only writes the signal's number into a pipe; the exit command runs
// from the event loop, wherever the program waits for events, the repeat
// loop's pump included. Open modal windows are closed first, innermost
// first, each as its own cancel closes it, and the exit waits until the code
// that opened each has had its answer. Until the program is up (arm()), the
// exit is held: boxes are still answered, and start-up goes on to its end.

#include <QObject>
#include <QTimer>
#include <array>
#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<int, 3> handled{SIGTERM, SIGINT, SIGHUP};

    // One at a time: the signal handler writes to this object's pipe.
    TerminationSignals();
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Once there is an application object: a signal runs exitCommand from
    // the event loop, one that came before included.
    void watch(std::function<void()> exitCommand);
    // The program is up: a held signal, and every later one, ends it.
    void arm();

private:
    void drain();
    void request();

    std::function<void()> exit_;
    std::array<int, 2> pipe_{-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::array<struct sigaction, handled.size()> previous_{};
    QTimer retry_;
    bool armed_ = false;
    bool held_ = false;
};

} // namespace platform
