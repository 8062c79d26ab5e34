// Files dropped on the main window and on the strip: the first file of a
// drop becomes the current file, as a choice in the open dialog makes it,
// and plays (a file that plays is stopped first); a folder or a file of
// another type is refused while it is dragged over and when it is dropped.

#include "core/modInKey.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmMain.h"
#include "forms/frmSubMain.h"
#include "platform/mci/WorkAside.h"
#include "support/ScriptedMci.h"
#include "support/TestApp.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <future>

using modMain::CurrentFile;
using modMain::PlayFlag;

// Drives the drop handling with hand-made drag events sent straight to a window, then lets the
// event loop carry out the play that a drop sets off. The folder of sample files lasts for the
// whole run, while the program and the scripted MCI are made anew for each test. A play is ended
// from inside: the scripted MCI calls onStatus when the player asks for its status, and that
// callback queues the stop.
class tst_filedrop : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The order counts: mci is made after t and goes before it, in cleanup() and, as members are
    // destroyed in reverse, here too.
    std::unique_ptr<TestApp> t;
    std::unique_ptr<ScriptedMci> mci;

    QString at(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // Drags the items over window, then drops them: whether each was taken.
    QPair<bool, bool> dragAndDrop(QWidget& window, const QStringList& names) {
        // The events hold only a pointer to data, so both must be delivered before it goes out of
        // scope; sendEvent does that, postEvent would not.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& n : names)
            urls << QUrl::fromLocalFile(at(n));
        data.setUrls(urls);
        const QPoint middle = window.rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        // Sent even if the enter was refused, which a real drag would not do, so that the drop's
        // own check is tested apart from the one while dragging.
        QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
        return {enter.isAccepted(), drop.isAccepted()};
    }

    // Once the dropped file plays, the user stops it.
    void stopOncePlaying(const QString& name) {
        // name is captured by value, since the callback runs long after this call has returned.
        // Status queries for another file are passed over, so a play that the drop replaces is not
        // stopped from here.
        mci->onStatus = [this, name](int) {
            if (CurrentFile == at(name))
                QMetaObject::invokeMethod(
                    qApp, [] { modInKey::CmdStart(QStringLiteral("Main")); }, Qt::QueuedConnection);
        };
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theFirstFileOfADropPlays_data();
    void theFirstFileOfADropPlays();
    void aDropWhilePlayingStopsTheOldFileFirst();
    void aDropDuringAnOpenWaitsForIt();
    void onTheStripTheButtonsShowIt();
    void refused_data();
    void refused();
    void aSourceThatFreesItsDataEarly();
};

void tst_filedrop::initTestCase() {
    QVERIFY(dir.isValid());
    // The files stay empty: with a scripted MCI only their names and their being there count.
    for (const char* name : {"a.mid", "b.WAV", "夜の 曲.rmi", "notes.txt"}) {
        QFile f(at(QString::fromUtf8(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A folder named like a MIDI file, so that a check of the extension alone would let it
    // through.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("songs.mid")));
}

void tst_filedrop::init() {
    t = std::make_unique<TestApp>();
    mci = std::make_unique<ScriptedMci>();
    form<frmMain>().Show();
    // A path outside the test folder, so that a taken drop shows as a change and a refused one as
    // none.
    CurrentFile = QStringLiteral("/m/old.mid");
}

// The reset can't be left to init(): an assignment from make_unique builds the new object before
// it destroys the old one, and two programs would exist at once.
void tst_filedrop::cleanup() {
    mci.reset();
    t.reset();
}

void tst_filedrop::theFirstFileOfADropPlays_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("plays");
    QTest::addColumn<QString>("type");
    QTest::newRow("one MIDI file") << QStringList{"a.mid"} << "a.mid"
                                   << "sequencer";
    QTest::newRow("Wave, upper-case name") << QStringList{"b.WAV"} << "b.WAV"
                                           << "waveaudio";
    QTest::newRow("blank and Japanese") << QStringList{"夜の 曲.rmi"} << "夜の 曲.rmi"
                                        << "sequencer";
    QTest::newRow("two files: the first") << QStringList{"b.WAV", "a.mid"} << "b.WAV"
                                          << "waveaudio";
}

void tst_filedrop::theFirstFileOfADropPlays() {
    QFETCH(QStringList, names);
    QFETCH(QString, plays);
    QFETCH(QString, type);
    frmMain& main = form<frmMain>();
    // A time left over from an earlier play, so that the zeros checked below prove a reset.
    main.pnlTime[0].setCaption(QStringLiteral("01:02:03"));
    stopOncePlaying(plays);
    QCOMPARE(dragAndDrop(main, names), qMakePair(true, true));
    // PlayFlag is 0 before a play as well as after it, so waiting for 0 alone could pass before
    // the file had started.
    QTRY_VERIFY(mci->statusQueries > 0);
    QTRY_COMPARE(PlayFlag, qint16(0));
    QCOMPARE(CurrentFile, at(plays));
    QCOMPARE(main.lblFile.Caption(), plays);
    QCOMPARE(main.lblDIR.Caption(), dir.path() + QLatin1Char('/'));
    QCOMPARE(main.pnlTime[0].Caption(), QStringLiteral("00:00:00   "));
    const QStringList opens = mci->commands.filter(QStringLiteral("open "));
    QCOMPARE(opens.size(), 1);
    QVERIFY2(opens[0].startsWith(QStringLiteral("open \"%1\" type %2").arg(at(plays), type)),
             qPrintable(opens[0]));
}

void tst_filedrop::aDropWhilePlayingStopsTheOldFileFirst() {
    CurrentFile = at(QStringLiteral("b.WAV"));
    // The call with 1 comes while the Wave file plays and queues the drop. Later calls stop the
    // play only when the MIDI file is both current and open, so the stop can't hit the Wave file.
    mci->onStatus = [this](int n) {
        if (n == 1)
            QMetaObject::invokeMethod(
                qApp, [this] { dragAndDrop(form<frmMain>(), {QStringLiteral("a.mid")}); },
                Qt::QueuedConnection);
        else if (CurrentFile == at(QStringLiteral("a.mid")) &&
                 mci->isOpen(QStringLiteral("midifile")))
            QMetaObject::invokeMethod(
                qApp, [] { modInKey::CmdStart(QStringLiteral("Main")); }, Qt::QueuedConnection);
    };
    modInKey::CmdStart(QStringLiteral("Main"));
    QTRY_COMPARE(PlayFlag, qint16(0));
    // The Wave file closes before the MIDI file opens; one start each.
    const QStringList opensAndCloses = mci->commands.filter(QRegularExpression("^(open|close) "));
    // indexOf matches a pattern against the whole string, hence the closing ".*"; filter above is
    // content with a match anywhere.
    const qsizetype waveOpened = opensAndCloses.indexOf(QRegularExpression("^open .*b\\.WAV.*"));
    // The search starts at the Wave file's open, so a close sent before it doesn't count. The
    // order wanted is, for example, open at 0, close at 1, MIDI open at 2.
    const qsizetype waveClosed =
        opensAndCloses.indexOf(QStringLiteral("close wavefile"), waveOpened);
    const qsizetype midiOpened = opensAndCloses.indexOf(QRegularExpression("^open .*a\\.mid.*"));
    QVERIFY2(waveOpened >= 0 && waveClosed > waveOpened && midiOpened > waveClosed,
             qPrintable(opensAndCloses.join('\n')));
    QCOMPARE(mci->commands.filter(QStringLiteral("open ")).size(), 2);
}

// A slow open waits in the event loop, where a dropped file would be
// played: it plays once the open has returned.
void tst_filedrop::aDropDuringAnOpenWaitsForIt() {
    // Stays -1 if the hook never runs or its QCOMPARE fails, which returns from the lambda only;
    // the comparison with 0 below then fails too.
    qsizetype sentDuringOpen = -1;
    mci->duringOpen = [&] {
        const qsizetype before = mci->commands.size();
        QCOMPARE(dragAndDrop(form<frmMain>(), {QStringLiteral("a.mid")}), qMakePair(true, true));
        // Queued after the drop's own turn of the event loop.
        std::promise<void> dropped;
        std::future<void> done = dropped.get_future();
        QTimer::singleShot(0, [&] { dropped.set_value(); });
        // The wait must be off this thread: the timer that ends it fires in this thread's event
        // loop, which runAside keeps turning. Since the timer was queued after the drop, the loop
        // has had its chance to play the file by then, and a count of 0 commands means something.
        platform::mci::runAside([&] {
            done.wait();
            return 0U;
        });
        sentDuringOpen = mci->commands.size() - before;
    };
    stopOncePlaying(QStringLiteral("a.mid"));
    modInKey::CmdStart(QStringLiteral("Main"));
    QTRY_COMPARE(PlayFlag, qint16(0));
    QCOMPARE(sentDuringOpen, 0);
    const QStringList opens = mci->commands.filter(QStringLiteral("open "));
    QCOMPARE(opens.size(), 2);
    QVERIFY2(opens[0].contains(QStringLiteral("old.mid")), qPrintable(opens[0]));
    QVERIFY2(opens[1].contains(at(QStringLiteral("a.mid"))), qPrintable(opens[1]));
}

void tst_filedrop::onTheStripTheButtonsShowIt() {
    modInKey::CmdMini(QStringLiteral("Main"));
    frmSubMain& strip = form<frmSubMain>();
    QPair<float, float> topsWhilePlaying;
    mci->onStatus = [&](int) {
        if (CurrentFile != at(QStringLiteral("a.mid")))
            return;
        // Read during the play, as the stop moves the buttons back. The pair starts as 0 and 0, so
        // the wait for 600 and 0 can't pass before a play has set it.
        topsWhilePlaying = {strip.cbtPlay[0].Top(), strip.cbtPlay[1].Top()};
        QMetaObject::invokeMethod(
            qApp, [] { modInKey::CmdStart(QStringLiteral("SubMain")); }, Qt::QueuedConnection);
    };
    QCOMPARE(dragAndDrop(strip, {QStringLiteral("a.mid")}), qMakePair(true, true));
    QTRY_COMPARE(topsWhilePlaying, qMakePair(600.0f, 0.0f));
    QTRY_COMPARE(PlayFlag, qint16(0));
    // Playing from the strip must not bring the main window back.
    QCOMPARE(form<frmMain>().WindowState(), platform::vbMinimized);
}

void tst_filedrop::refused_data() {
    QTest::addColumn<QStringList>("names");
    QTest::newRow("a folder") << QStringList{"songs.mid"};
    QTest::newRow("another type") << QStringList{"notes.txt"};
    // The first item decides alone: a good file behind it is not looked for.
    QTest::newRow("a folder, then a file") << QStringList{"songs.mid", "a.mid"};
    QTest::newRow("a missing file") << QStringList{"gone.mid"};
}

void tst_filedrop::refused() {
    QFETCH(QStringList, names);
    for (QWidget* window :
         {static_cast<QWidget*>(&form<frmMain>()), static_cast<QWidget*>(&form<frmSubMain>())})
        QCOMPARE(dragAndDrop(*window, names), qMakePair(false, false));
    // Nothing signals that a play did not start, so a wrongly queued one gets 50 ms to show
    // itself.
    QTest::qWait(50);
    QCOMPARE(CurrentFile, QStringLiteral("/m/old.mid"));
    QVERIFY(mci->commands.isEmpty());
    QCOMPARE(PlayFlag, qint16(0));
}

// A source whose data is gone once it has sent the drop still announces a
// file list, an empty one: the file it offered while dragging is taken.
// With nothing offered before, such a drop is refused.
void tst_filedrop::aSourceThatFreesItsDataEarly() {
    frmMain& main = form<frmMain>();
    const QPoint middle = main.rect().center();
    QMimeData offered, gone;
    offered.setUrls({QUrl::fromLocalFile(at(QStringLiteral("a.mid")))});
    // An empty list under the URL type: hasUrls() goes by the type and says true, while urls()
    // gives nothing.
    gone.setData(QStringLiteral("text/uri-list"), {});
    QVERIFY(gone.hasUrls() && gone.urls().isEmpty());
    // This drop has to come before the drag enter below; afterwards the window would have an
    // offered file to fall back on, and the refusal could not be tested.
    QDropEvent early(QPointF(middle), Qt::CopyAction, &gone, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &early);
    QVERIFY(!early.isAccepted());
    stopOncePlaying(QStringLiteral("a.mid"));
    QDragEnterEvent enter(middle, Qt::CopyAction, &offered, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &gone, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &drop);
    QVERIFY(drop.isAccepted());
    QTRY_COMPARE(CurrentFile, at(QStringLiteral("a.mid")));
}

QTEST_MAIN(tst_filedrop)
#include "tst_filedrop.moc"
