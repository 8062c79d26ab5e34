// The controls of the windows beyond the main one: the picture button, the
// check box and the text box, driven as a user drives them.

#include "forms/Forms.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Form.h"
#include "platform/forms/SSCheck.h"
#include "platform/forms/SSCommand.h"
#include "platform/forms/TextBox.h"
#include "platform/runtime/VbError.h"
#include "support/TestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>

#include <QSignalSpy>
#include <QTest>

namespace {

// Puts single controls on an otherwise empty host form, sends them mouse and key events, and
// compares their properties and signal counts with the expected values. Most tests first build a
// TestApp, then fetch the form and create the control as its child. The dialog tests work at two
// levels: one answers CommonDialog through the onOpen hook and reads the recorded calls, the other
// operates Qt's own file dialog from a timer. Positions are given in twips, 15 to a pixel.
struct frmHost : platform::Form {
    frmHost() { setDesignClientSize(4000, 2000); }
};

// A QPixmap needs a running GUI application, so call this from inside a test and not from a static
// initializer.
QPixmap square(QColor colour) {
    QPixmap p(16, 16);
    p.fill(colour);
    return p;
}

} // namespace

class tst_controls : public QObject {
    Q_OBJECT
private slots:
    void pictureButtonShowsItsPictureAndClicks();
    void checkValueIsATruthValue_data();
    void checkValueIsATruthValue();
    void checkClickFollowsEveryChange();
    void textBoxShowsTextFromItsStartAndObeysEnabled();
    void filterPairs_data();
    void filterPairs();
    void openDialogRemembersItsFolderAndCancels();
    void desktopOpenDialogShowsTheFiltersAsWritten();
};

namespace {

// Descriptions and patterns alternate, separated by "|", with ";" between the patterns of one
// entry. The literals join into one string of three pairs, so each pair but the last has to end in
// "|".
const QString playable = QStringLiteral("YRN ﾌｧｲﾙ(*.mid,*.rmi,*.wav)|*.mid;*.rmi;*.wav|"
                                        "MIDI ﾌｧｲﾙ(*.mid,*.rmi)|*.mid;*.rmi|"
                                        "Wave ﾌｧｲﾙ(*.wav)|*.wav");

} // namespace

void tst_controls::pictureButtonShowsItsPictureAndClicks() {
    TestApp t;
    frmHost& f = form<frmHost>();
    // Declared after t, so the button is destroyed first, and as a child it removes itself from
    // its parent on the way.
    platform::SSCommand b(&f);
    b.Move(720, 0, 330, 330);
    b.setPicture(square(Qt::blue));
    b.setToolTipText(QStringLiteral("再生"));
    f.Show();
    // 720 / 15 = 48 and 330 / 15 = 22.
    QCOMPARE(b.geometry(), QRect(48, 0, 22, 22));
    QCOMPARE(b.iconSize(), QSize(16, 16)); // drawn at its own size, not stretched
    QVERIFY(b.Caption().isEmpty());
    QCOMPARE(b.Picture().toImage().pixelColor(8, 8), QColor(Qt::blue));
    QCOMPARE(b.ToolTipText(), QStringLiteral("再生"));
    // The spy counts from here on, so nothing done during the setup is included.
    QSignalSpy clicks(&b, &QPushButton::clicked);
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);
    b.setCaption(QStringLiteral("標準(&N)")); // a captioned button keeps its access key
    // The ampersand that marks the access key has to come back as part of the caption.
    QCOMPARE(b.Caption(), QStringLiteral("標準(&N)"));
    QVERIFY(!b.autoDefault()); // Enter elsewhere in the window does not press it
}

void tst_controls::checkValueIsATruthValue_data() {
    QTest::addColumn<qint16>("set");
    QTest::addColumn<qint16>("value");
    // True is -1 here, not 1; the later rows show other non-zero values read back as -1.
    QTest::newRow("true") << qint16(-1) << qint16(-1);
    QTest::newRow("false") << qint16(0) << qint16(0);
    QTest::newRow("one") << qint16(1) << qint16(-1);
    // The lowest qint16, so neither sign nor size decides, only being non-zero.
    QTest::newRow("any non-zero") << qint16(-32768) << qint16(-1);
}

void tst_controls::checkValueIsATruthValue() {
    QFETCH(qint16, set);
    QFETCH(qint16, value);
    TestApp t;
    platform::SSCheck c(&form<frmHost>());
    c.setValue(set);
    QCOMPARE(c.Value(), value);
    QCOMPARE(c.isChecked(), value != 0);
}

void tst_controls::checkClickFollowsEveryChange() {
    TestApp t;
    frmHost& f = form<frmHost>();
    platform::SSCheck c(&f);
    c.Move(180, 960, 3000, 255);
    c.setCaption(QStringLiteral("フルパスで指定"));
    f.Show();
    QSignalSpy clicks(&c, &platform::SSCheck::Click);
    // The count follows changes of the value, whoever makes them: this takes it from 0 to 1, the
    // repeat leaves it at 1, the mouse makes it 2 and the space bar 3.
    c.setValue(-1); // by the program
    QCOMPARE(clicks.size(), 1);
    c.setValue(-1); // no change, no click
    QCOMPARE(clicks.size(), 1);
    // The box is 3000 / 15 = 200 pixels wide, so its centre may lie beyond the caption; 6 pixels
    // from the left edge hits the check mark's side.
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(6, c.height() / 2)); // by the user
    QCOMPARE(clicks.size(), 2);
    QCOMPARE(c.Value(), qint16(0));
    c.setFocus();
    QTest::keyClick(&c, Qt::Key_Space);
    QCOMPARE(clicks.size(), 3);
    QCOMPARE(c.Value(), qint16(-1));
}

void tst_controls::textBoxShowsTextFromItsStartAndObeysEnabled() {
    TestApp t;
    frmHost& f = form<frmHost>();
    platform::TextBox box(&f);
    box.Move(780, 60, 1500, 270);
    box.setToolTipText(QStringLiteral("フォルダ名を入力してください。"));
    const QString path = QStringLiteral("/home/ゆらね/とても長いフォルダの名前/その下のフォルダ/");
    box.setText(path);
    f.Show();
    QCOMPARE(box.Text(), path);
    // QLineEdit's own setText leaves the cursor at the end, which would scroll a path wider than
    // this 100 pixel box to its tail.
    QCOMPARE(box.cursorPosition(), 0); // the start of a long path is what shows
    QCOMPARE(box.ToolTipText(), QStringLiteral("フォルダ名を入力してください。"));

    box.setFocus();
    // The cursor stands at 0, so without End the typed name would land in front of the path.
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClicks(&box, QStringLiteral("a.mid"));
    QCOMPARE(box.Text(), path + QStringLiteral("a.mid"));

    box.setEnabled(false);
    QVERIFY(!box.Enabled());
    QTest::keyClicks(&box, QStringLiteral("zz"));
    QCOMPARE(box.Text(), path + QStringLiteral("a.mid")); // a disabled box takes no typing
    // Being disabled stops the user only; the program can still set the text.
    box.setText(QStringLiteral("<b>x</b>&amp;"));         // plain text, never markup
    QCOMPARE(box.displayText(), QStringLiteral("<b>x</b>&amp;"));
}

void tst_controls::filterPairs_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qt");
    // The description keeps its own parentheses, and the patterns follow in a second pair,
    // separated by blanks: "*.mid;*.rmi" becomes "(*.mid *.rmi)".
    QTest::newRow("three pairs")
        << playable
        << QStringList{QStringLiteral("YRN ﾌｧｲﾙ(*.mid,*.rmi,*.wav)(*.mid *.rmi *.wav)"),
                       QStringLiteral("MIDI ﾌｧｲﾙ(*.mid,*.rmi)(*.mid *.rmi)"),
                       QStringLiteral("Wave ﾌｧｲﾙ(*.wav)(*.wav)")};
    // "Half" has no pattern after it, so it is dropped and the complete pair before it remains.
    QTest::newRow("description without patterns")
        << QStringLiteral("All|*.*|Half") << QStringList{QStringLiteral("All(*.*)")};
    QTest::newRow("empty") << QString() << QStringList{};
}

void tst_controls::filterPairs() {
    QFETCH(QString, filter);
    QFETCH(QStringList, qt);
    QCOMPARE(platform::CommonDialog::nameFilters(filter), qt);
}

void tst_controls::openDialogRemembersItsFolderAndCancels() {
    TestApp t;
    platform::CommonDialog cdl;
    cdl.Flags = platform::cdlOFNFileMustExist | platform::cdlOFNHideReadOnly;
    cdl.Filter = playable;
    // FilterIndex counts from 1, while the call and the choice count from 0: 2 goes out as 1, and
    // the 2 chosen below comes back as 3.
    cdl.FilterIndex = 2;
    cdl.CancelError = true;
    t.onOpen = [](const platform::OpenFileCall&) {
        return platform::OpenFileChoice{QStringLiteral("/music/夜曲/a.wav"), 2};
    };
    cdl.ShowOpen();
    QCOMPARE(cdl.FileName, QStringLiteral("/music/夜曲/a.wav"));
    QCOMPARE(cdl.FilterIndex, qint16(3)); // the filter the user ended with
    QCOMPARE(t.opens.size(), 1);
    QCOMPARE(t.opens[0].filterIndex, 1);
    QVERIFY(t.opens[0].mustExist);
    // FileName was still empty at the first call, so there was no folder to offer.
    QVERIFY(t.opens[0].folder.isEmpty());

    t.onOpen = nullptr; // the user cancels
    try {
        cdl.ShowOpen();
        // Reached only if ShowOpen returns normally; it fails the test and leaves the function.
        QFAIL("a cancel with CancelError set raises");
    } catch (const platform::VbError& e) {
        QCOMPARE(e.Number(), platform::cdlCancel);
    }
    // The next call gets the last FileName split at its final slash into folder and name.
    QCOMPARE(t.opens[1].folder, QStringLiteral("/music/夜曲")); // opens where it was left
    QCOMPARE(t.opens[1].fileName, QStringLiteral("a.wav"));
    QVERIFY(t.opens[0].fileName.isEmpty());
    // A cancel leaves FileName as it was, both when it raises and, further down, when it just
    // returns.
    QCOMPARE(cdl.FileName, QStringLiteral("/music/夜曲/a.wav"));

    cdl.CancelError = false;
    // Clearing the flags also drops the must-exist request, which the third recorded call shows.
    cdl.Flags = 0;
    cdl.ShowOpen(); // no error: the cancel just returns
    QVERIFY(!t.opens[2].mustExist);
    QCOMPARE(cdl.FileName, QStringLiteral("/music/夜曲/a.wav"));
}

// Qt's dialog itself, driven as a person would: what the list of file types
// shows, which files each type lists, and the file typed in.
void tst_controls::desktopOpenDialogShowsTheFiltersAsWritten() {
    TestApp t;
    QTemporaryDir dir;
    for (const char* name : {"a.mid", "b.rmi", "c.wav", "d.txt"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    platform::OpenFileCall call;
    call.filters = platform::CommonDialog::nameFilters(playable);
    call.folder = dir.path();
    call.fileName = QStringLiteral("c.wav");
    QStringList shown;
    QString offered;
    QList<int> listed;
    // openFile blocks until the dialog closes, so the steps are queued beforehand and run inside
    // the dialog's own event loop. They only collect values: a failing check would leave just this
    // lambda and keep the dialog open. The captured locals stay valid because openFile returns
    // before they go out of scope.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // These are the object names inside Qt's own widget dialog.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // Read before anything is selected or typed, so it holds the name the caller proposed.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            offered = name->text();
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        for (int i = 0; types && i < types->count(); ++i)
            shown << types->itemText(i);
        for (int i = 0; view && i < call.filters.size(); ++i) {
            dialog->selectNameFilter(call.filters[i]);
            // Of the four files the first type matches a.mid, b.rmi and c.wav, the second a.mid
            // and b.rmi, the third c.wav; d.txt matches none. The dialog fills its list in the
            // background, so the count is awaited. A timeout is ignored here, since the wrong
            // count goes into listed and fails the comparison later.
            const int expected = i == 0 ? 3 : i == 1 ? 2 : 1;
            (void)QTest::qWaitFor(
                [&] { return view->model()->rowCount(view->rootIndex()) == expected; });
            listed << view->model()->rowCount(view->rootIndex());
        }
        // The loop ended on the last type; going back to the second gives the index 1 expected in
        // the choice.
        dialog->selectNameFilter(call.filters[1]);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(QStringLiteral("d.txt")); // typed in full: another type, but it exists
        QTest::keyClick(name, Qt::Key_Return);
    });
    const std::optional<platform::OpenFileChoice> choice =
        platform::desktopServices().openFile(call);
    // The list shows the descriptions without the pattern group that nameFilters appended.
    QCOMPARE(shown, (QStringList{QStringLiteral("YRN ﾌｧｲﾙ(*.mid,*.rmi,*.wav)"),
                                 QStringLiteral("MIDI ﾌｧｲﾙ(*.mid,*.rmi)"),
                                 QStringLiteral("Wave ﾌｧｲﾙ(*.wav)")}));
    QCOMPARE(listed, (QList<int>{3, 2, 1}));
    QCOMPARE(offered, QStringLiteral("c.wav"));
    QVERIFY(choice);
    QCOMPARE(choice->fileName, dir.filePath(QStringLiteral("d.txt")));
    QCOMPARE(choice->filterIndex, 1);
}

QTEST_MAIN(tst_controls)
#include "tst_controls.moc"
