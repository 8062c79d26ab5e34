// Takes the single-copy lock as a starting copy would, reports whether it got
// it, and keeps it until its standard input closes, so that every rival
// started with it overlaps it, however slowly the machine starts them.

#include "platform/desktop/InstanceLock.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const platform::InstanceLock lock;
    std::puts(lock.held() ? "first" : lock.heldElsewhere() ? "second" : "unknown");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
