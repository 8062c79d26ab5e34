#pragma once
// Which of the toolkit's display platforms the program runs on. It places
// its windows itself, which only X11 allows: with DISPLAY set it asks for
// X11 (XWayland on a Wayland desktop), unless -platform or QT_QPA_PLATFORM
// says otherwise. A choice of its own ends in the minimal platform, so that
// a start where no display opens is told apart from Qt's abort.

#include <QByteArray>
#include <vector>

namespace platform {

class DisplayChoice {
public:
    DisplayChoice(int argc, char** argv);
    DisplayChoice(const DisplayChoice&) = delete;
    DisplayChoice& operator=(const DisplayChoice&) = delete;

    // The arguments for QApplication, which must outlive it.
    int& argc() { return argc_; }
    char** argv() { return argv_.data(); }

    // The program chose the platform; the toolkit's complaints about each
    // one it tries are then better left out (QuietPlatformMessages).
    bool chosen() const { return chosen_; }
    // After QApplication: no display could be opened.
    bool noDisplay() const;
    // One line for stderr that says why.
    static QByteArray noDisplayMessage();

private:
    bool chosen_;
    std::vector<QByteArray> added_;
    std::vector<char*> argv_;
    int argc_ = 0;
};

// Keeps the toolkit's platform messages off stderr while it lives.
class QuietPlatformMessages {
public:
    QuietPlatformMessages();
    ~QuietPlatformMessages();
    QuietPlatformMessages(const QuietPlatformMessages&) = delete;
    QuietPlatformMessages& operator=(const QuietPlatformMessages&) = delete;
};

} // namespace platform
