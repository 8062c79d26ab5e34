#include "platform/mci/HeldCommands.h"

#include <QCoreApplication>
#include <QTimer>
#include <deque>
#include <utility>

namespace platform {
namespace {

struct Held {
    std::deque<std::function<void()>> commands;
    int inProgress = 0;
    bool posted = false;
};

Held& held() {
    static Held h;
    return h;
}

void runNext();

void postRunNext() {
    Held& h = held();
    if (h.posted || h.commands.empty() || !QCoreApplication::instance())
        return;
    h.posted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), runNext);
}

void runNext() {
    Held& h = held();
    h.posted = false;
    // Reached from inside a command's wait: the end of the command posts
    // this again.
    if (h.inProgress > 0 || h.commands.empty())
        return;
    const std::function<void()> command = std::move(h.commands.front());
    h.commands.pop_front();
    // The rest follow from the event loop, that of this command's own
    // repeat loop or box included: a play returns only when it stops.
    postRunNext();
    command();
}

} // namespace

void postCommand(std::function<void()> command) {
    held().commands.push_back(std::move(command));
    postRunNext();
}

MciCommandScope::MciCommandScope() {
    ++held().inProgress;
}

MciCommandScope::~MciCommandScope() {
    if (--held().inProgress == 0)
        postRunNext();
}

} // namespace platform
