#include "platform/forms/Services.h"

#include "platform/help/HelpLauncher.h"

#include <QMessageBox>

namespace platform {
namespace {

int showMessageBox(const MsgBoxCall& call) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (call.buttons & 0x70) {
    case 16:
        icon = QMessageBox::Critical;
        break;
    case 32:
        icon = QMessageBox::Question;
        break;
    case 48:
        icon = QMessageBox::Warning;
        break;
    case 64:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    // A carriage return alone breaks the line, as it always has in a box.
    QString text = call.prompt;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(icon, call.title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 1;
}

// The local time, to the second. Turning the system clock into local time
// looks up the time zone on every call, and the main window's clock asks a
// thousand times a second; within one second the answer is the same.
class SecondClock {
public:
    QDateTime operator()() {
        const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
        if (second != second_) {
            second_ = second;
            now_ = QDateTime::fromSecsSinceEpoch(second);
        }
        return now_;
    }

private:
    qint64 second_ = -1;
    QDateTime now_;
};

} // namespace

Services desktopServices() {
    Services s;
    s.msgBox = showMessageBox;
    s.now = SecondClock();
    s.winHelp = HelpLauncher{};
    return s;
}

} // namespace platform
