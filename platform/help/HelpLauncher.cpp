/*
 * Answers a help request by first offering the file to a viewer listening on the channel, and
 * starts a new viewer only when that fails. A failed start shows a message box and returns 0;
 * commands other than HELP_FINDER return 0 at once.
 */
#include "platform/help/HelpLauncher.h"

#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"
#include "platform/help/HelpChannel.h"
#include "platform/win32/Win32.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform {

int HelpLauncher::operator()(Form* owner, const QString& helpFile, quint32 command,
                             quintptr) const {
    if (command != HELP_FINDER)
        return 0;
    // The viewer is a separate process whose current folder may differ, so a relative name could
    // lead elsewhere there.
    const QString file = QFileInfo(helpFile).absoluteFilePath();
    if (help::sendToViewer(channel.isEmpty() ? help::channelName() : channel, file))
        return 1;
    const QString program =
        viewer.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/yrne-help")
                         : viewer;
    QStringList words{program, QStringLiteral("--topics")};
    // The viewer opens beside the window help was asked from.
    if (owner && owner->isVisible()) {
        const QRect r = owner->frameGeometry();
        words << QStringLiteral("--beside")
              << QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    words << QStringLiteral("--") << file;
    // The optional itself is tested, not the number in it.
    if (start(words))
        return 1;
    MsgBox(QStringLiteral("ヘルプビューアー「%1」を起動できません。").arg(program), vbExclamation);
    return 0;
}

} // namespace platform
