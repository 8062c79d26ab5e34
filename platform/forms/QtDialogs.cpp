#include "platform/forms/QtDialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QSettings>
#include <QTranslator>
#include <QTreeView>

namespace platform {
namespace {

// Qt names a folder's type in words its translation lacks; the shared MIME
// database names it, as it names every file's, in the locale's language.
class TypesInLocale : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (!info.isDir())
            return QFileIconProvider::type(info);
        const QMimeType folder = QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory"));
        return folder.comment().isEmpty() ? QFileIconProvider::type(info) : folder.comment();
    }
};

// Owned by the dialog, made after its file list, so the list (and its
// thread that asks for types) goes first.
struct OwnedTypes : QObject {
    using QObject::QObject;
    TypesInLocale types;
};

} // namespace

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

void prepareOpenDialog(QFileDialog& dialog) {
    dialog.setIconProvider(&(new OwnedTypes(&dialog))->types);
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView* header = view->header();
    // The name keeps the room the dialog gives it; the details never elide.
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

} // namespace platform
