#include "platform/forms/Services.h"

#include "platform/forms/App.h"
#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"

#include <QMessageBox>

namespace platform {
namespace {

int showMessageBox(const MsgBoxCall& call) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (call.buttons & vbIconMask) {
    case vbCritical:
        icon = QMessageBox::Critical;
        break;
    case vbQuestion:
        icon = QMessageBox::Question;
        break;
    case vbExclamation:
        icon = QMessageBox::Warning;
        break;
    case vbInformation:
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
    return vbOK;
}

// No viewer is installed for the help file yet: say plainly that it cannot
// be opened, as a help system does for a file it cannot find.
int noHelpViewer(Form*, const QString& helpFile, quint32, quintptr) {
    MsgBoxCall call{QStringLiteral("ヘルプ ファイル %1 を開けません。").arg(helpFile),
                    vbExclamation, App().Title};
    App().services.msgBox(call);
    return 0;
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
    s.winHelp = noHelpViewer;
    return s;
}

} // namespace platform
