#include "platform/forms/QtDialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <QTreeView>

namespace platform {
void prepareQtDialogs(QCoreApplication& app) {
    // Once for the process, however many application objects it makes.
    const QString name = QStringLiteral("yrne-qtbase");
    if (app.findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(name);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);

    // Qt's own dialogs, never the desktop's: a desktop dialog is made with
    // the dialog object, before any option of it could say otherwise, and
    // the GTK one makes folders of its own in the user's home.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);

    // Qt's dialogs keep their settings in the user's (and the system's)
    // folder for settings files. This one lies below a device, where no
    // folder can be made: nothing is read, and a write leaves not even an
    // empty file or folder; what the dialog remembers stays in memory.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
}

void fitDetailColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView* header = view->header();
    // The name keeps the room the dialog gives it; the details never elide.
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

} // namespace platform
