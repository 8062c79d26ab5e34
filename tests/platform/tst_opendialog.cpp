// Qt's open dialog as the program shows it, run under each locale and under a
// dark desktop theme: its words in one language, its detail columns wide
// enough, the program's classic palette, and no file written.

#include "platform/forms/CommonDialog.h"
#include "platform/forms/SysColor.h"
#include "support/TestApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

const QString playable = QStringLiteral("YRN ﾌｧｲﾙ(*.mid,*.rmi,*.wav)|*.mid;*.rmi;*.wav|MIDI "
                                        "ﾌｧｲﾙ(*.mid,*.rmi)|*.mid;*.rmi|Wave ﾌｧｲﾙ(*.wav)|*.wav");

// Shows the desktop's open dialog on folder, runs look on it once its folder
// is listed, and cancels it.
void withDialog(const QString& folder, const std::function<void(QFileDialog&)>& look) {
    platform::OpenFileCall call;
    call.filters = platform::CommonDialog::nameFilters(playable);
    call.folder = folder;
    bool looked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (view && !folder.isEmpty())
            (void)QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; });
        look(*dialog);
        looked = true;
        dialog->reject();
    });
    QVERIFY(!platform::desktopServices().openFile(call));
    QVERIFY(looked);
}

// The words a person reads in the dialog: title, labels, buttons, column
// heads, the tool buttons' tips and the types listed (the file types to
// choose from are the program's own).
QStringList wordsOf(QFileDialog& dialog) {
    QStringList words{dialog.windowTitle()};
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        if (!l->text().isEmpty())
            words << l->text();
    for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
        if (!b->text().isEmpty())
            words << b->text();
        if (!b->toolTip().isEmpty())
            words << b->toolTip();
    }
    const QTreeView* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    for (int c = 0; view && c < view->header()->count(); ++c)
        words << view->model()->headerData(c, Qt::Horizontal).toString();
    for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row)
        words << view->model()->index(row, 2, view->rootIndex()).data().toString();
    return words;
}

bool japanese(const QString& word) {
    for (QChar c : word)
        if (c.script() == QChar::Script_Han || c.script() == QChar::Script_Hiragana ||
            c.script() == QChar::Script_Katakana)
            return true;
    return false;
}

QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace

class tst_opendialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wordsInOneLanguage();
    void detailColumnsFitTheirContents();
    void classicPaletteUnderAnyTheme();
    void writesNoFile(); // last: no dialog of the whole run wrote

private:
    QStringList homeAndSettings() const;
    QStringList before_;
};

// The home, and the settings folder the test support gives the program.
QStringList tst_opendialog::homeAndSettings() const {
    return filesUnder(qEnvironmentVariable("HOME")) +
           filesUnder(qEnvironmentVariable("XDG_CONFIG_HOME"));
}

void tst_opendialog::initTestCase() {
    before_ = homeAndSettings();
}

void tst_opendialog::wordsInOneLanguage() {
    TestApp t;
    const bool inJapanese = QLocale().language() == QLocale::Japanese;
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QFile tune(dir.filePath(QStringLiteral("tune.mid")));
    QVERIFY(tune.open(QIODevice::WriteOnly));
    QStringList words;
    withDialog(dir.path(), [&](QFileDialog& d) { words = wordsOf(d); });
    QVERIFY(words.size() > 10);
    QCOMPARE(words.front(), inJapanese ? QStringLiteral("開く") : QStringLiteral("Open"));
    for (const QString& w : words)
        if (japanese(w) != inJapanese)
            QFAIL(qPrintable(QStringLiteral("\"%1\" among %2").arg(w, words.join(u'|'))));
}

void tst_opendialog::detailColumnsFitTheirContents() {
    TestApp t;
    QTemporaryDir dir;
    const struct {
        const char* name;
        qint64 size;
    } files[] = {{"Canyon.mid", 21 * 1024},
                 {"長い名前の曲.wav", 3 * 1024 * 1024 + 5},
                 {"x.rmi", 7},
                 {"readme.txt", 123'456'789}};
    for (const auto& f : files) {
        QFile file(dir.filePath(QString::fromUtf8(f.name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(f.size));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("フォルダ")));
    withDialog(dir.path(), [&](QFileDialog& d) {
        QCOMPARE(d.viewMode(), QFileDialog::Detail);
        auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QHeaderView* header = view->header();
        const QModelIndex root = view->rootIndex();
        QVERIFY(view->model()->rowCount(root) >= 3);
        // The item's text margins, as the style lays out a view's item.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        const QFontMetrics fm(view->font());
        // The names are listed first, then each one's details (size, type,
        // date) are gathered: the last column of every row is waited for.
        const auto detailed = [&] {
            const int last = header->count() - 1;
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                if (view->model()->index(row, last, root).data().toString().isEmpty())
                    return false;
            return true;
        };
        QTRY_VERIFY(detailed());
        // The first text that does not fit; the columns are fitted to new
        // details in a layout pass of their own, waited for.
        const auto unfit = [&]() -> QString {
            for (int column = 1; column < header->count(); ++column)
                for (int row = 0; row < view->model()->rowCount(root); ++row) {
                    const QString text = view->model()->index(row, column, root).data().toString();
                    if (header->sectionSize(column) < fm.horizontalAdvance(text) + margins)
                        return QStringLiteral("\"%1\" in %2 px")
                            .arg(text)
                            .arg(header->sectionSize(column));
                }
            return {};
        };
        QTRY_VERIFY2(unfit().isEmpty(), qPrintable(unfit()));
    });
}

void tst_opendialog::classicPaletteUnderAnyTheme() {
    TestApp t;
    const QPalette classic = platform::ClassicPalette();
    withDialog(QDir::tempPath(), [&](QFileDialog& d) {
        QList<QWidget*> widgets{&d};
        for (QWidget* w : d.findChildren<QWidget*>())
            if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                qobject_cast<QLineEdit*>(w) || qobject_cast<QHeaderView*>(w) ||
                qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w))
                widgets << w;
        for (const QWidget* w : widgets)
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base,
                                             QPalette::Text, QPalette::Button, QPalette::ButtonText,
                                             QPalette::Highlight, QPalette::HighlightedText})
                QVERIFY2(w->palette().color(QPalette::Active, role) ==
                             classic.color(QPalette::Active, role),
                         qPrintable(QStringLiteral("%1 %2 role %3")
                                        .arg(QString::fromLatin1(w->metaObject()->className()),
                                             w->objectName())
                                        .arg(int(role))));
    });
}

void tst_opendialog::writesNoFile() {
    TestApp t;
    for (int i = 0; i < 2; ++i)
        withDialog(QDir::tempPath(), [](QFileDialog&) {});
    QCOMPARE(homeAndSettings(), before_);
}

int main(int argc, char** argv) {
    // A home of its own, where Qt would keep its dialog's settings (the test
    // support gives it a settings folder elsewhere).
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        qunsetenv(var);
    QApplication app(argc, argv);
    // Under a dark desktop theme, be sure the theme is in force.
    if (qEnvironmentVariable("GTK_THEME").endsWith(QStringLiteral(":dark")) &&
        QApplication::palette().color(QPalette::Window).lightness() >= 128)
        qFatal("the dark theme is not in force");
    tst_opendialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_opendialog.moc"
