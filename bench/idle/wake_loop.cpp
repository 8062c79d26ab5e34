// A program that does nothing but wake every N milliseconds: the floor that
// any timer-driven idle program stands on.
#include <cstdlib>
#include <poll.h>

int main(int argc, char** argv) {
    const int ms = argc > 1 ? std::atoi(argv[1]) : 1;
    for (;;)
        poll(nullptr, 0, ms);
}
