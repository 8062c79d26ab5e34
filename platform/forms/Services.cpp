#include "platform/forms/Services.h"

#include "platform/forms/App.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalSession.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/QtDialogs.h"

#include <QFileDialog>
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
    const ModalSession session(box, [&box] { box.button(QMessageBox::Ok)->click(); });
    box.exec();
    return vbOK;
}

// Qt's own dialog, so that every filter shows its description exactly as
// the program wrote it (the patterns are Qt's details, hidden). It titles
// itself, in the locale's language as all its words. It has no
// parent window: one that closes while the dialog is up (the strip, when
// the main window is restored from the task bar) cannot take it along.
std::optional<OpenFileChoice> showOpenDialog(const OpenFileCall& call) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(call.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    prepareOpenDialog(dialog);
    if (!call.folder.isEmpty())
        dialog.setDirectory(call.folder);
    if (!call.fileName.isEmpty())
        dialog.selectFile(call.fileName);
    if (!call.filters.isEmpty()) {
        dialog.setNameFilters(call.filters);
        dialog.selectNameFilter(call.filters.value(call.filterIndex, call.filters.front()));
    }
    const ModalSession session(dialog, [&dialog] { dialog.reject(); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // With the details hidden, the selected filter reads as its description.
    const QString selected = dialog.selectedNameFilter();
    int index = 0;
    for (int i = 0; i < call.filters.size(); ++i) {
        const QString& f = call.filters[i];
        if (f == selected || f.left(f.lastIndexOf(QLatin1Char('('))) == selected)
            index = i;
    }
    return OpenFileChoice{dialog.selectedFiles().front(), index};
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
    s.openFile = showOpenDialog;
    return s;
}

} // namespace platform
