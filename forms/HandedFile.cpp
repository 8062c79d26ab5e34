/*
 * Takes files from outside the program and plays them in place of the current one. Drops do not
 * open at once but are posted as commands, since Open can stay inside StartPlay for as long as the
 * file repeats. If a modal window is up, Open leaves a WhenClosed behind and returns; that object
 * posts the same path again later, and all the checks are made anew.
 */
#include "forms/HandedFile.h"

#include "core/modInKey.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmMain.h"
#include "forms/frmSubMain.h"
#include "platform/desktop/FileDrop.h"
#include "platform/mci/HeldCommands.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>
#include <utility>

namespace HandedFile {
namespace {

// Runs the open again once the modal window it waits for is hidden or
// destroyed: it then looks afresh for a modal window.
class WhenClosed : public QObject {
public:
    // Owned by the application and not by the modal window, so it outlives that window's
    // destruction.
    WhenClosed(QWidget& modal, QString path) : QObject(qApp), path_(std::move(path)) {
        modal.installEventFilter(this);
        connect(&modal, &QObject::destroyed, this, &WhenClosed::openNow);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide)
            openNow();
        return false;
    }

private:
    void openNow() {
        // A window that is hidden and then destroyed reports twice; only the first report posts
        // the file.
        if (std::exchange(done_, true))
            return;
        platform::postCommand([path = path_] { Open(path); });
        deleteLater();
    }

    QString path_;
    bool done_ = false;
};

} // namespace

bool Playable(const QString& path) {
    const QFileInfo file(path);
    const QString type = file.suffix().toLower();
    return file.isFile() && (type == QLatin1String("mid") || type == QLatin1String("rmi") ||
                             type == QLatin1String("wav"));
}

void AcceptDrops(QWidget& window) {
    new platform::FileDrop(window, Playable, [](const QString& path) {
        platform::postCommand([path] { Open(path); });
    });
}

void Open(const QString& path) {
    if (modMain::QuitFlag != 0 || !isLoaded<frmMain>())
        return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        new WhenClosed(*modal, path);
        return;
    }
    // The tag is chosen before stopping, so that stop and start update the same window's buttons.
    const QString tag = isLoaded<frmSubMain>() ? QStringLiteral("SubMain") : QStringLiteral("Main");
    if (modMain::PlayFlag == -1)
        modMain::StopPlay(tag);
    modInKey::TakeFile(path);
    modMain::StartPlay(tag);
}

} // namespace HandedFile
