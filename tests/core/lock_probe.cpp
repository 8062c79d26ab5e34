// Takes the single-copy lock as a starting copy would, reports whether it got
// it, and keeps it a moment so that rivals started with it overlap.

#include "platform/win32/InstanceLock.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const platform::InstanceLock lock;
    std::puts(lock.held() ? "first" : lock.heldElsewhere() ? "second" : "unknown");
    std::fflush(stdout);
    QThread::msleep(500);
    return 0;
}
