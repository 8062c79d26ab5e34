// The controls of the windows beyond the main one: the picture button, the
// check box and the text box, driven as a user drives them.

#include "forms/Forms.h"
#include "platform/forms/Form.h"
#include "platform/forms/SSCheck.h"
#include "platform/forms/SSCommand.h"
#include "platform/forms/TextBox.h"
#include "support/TestApp.h"

#include <QSignalSpy>
#include <QTest>

namespace {

struct frmHost : platform::Form {
    frmHost() { setDesignClientSize(4000, 2000); }
};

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
};

void tst_controls::pictureButtonShowsItsPictureAndClicks() {
    TestApp t;
    frmHost& f = form<frmHost>();
    platform::SSCommand b(&f);
    b.Move(720, 0, 330, 330);
    b.setPicture(square(Qt::blue));
    b.setToolTipText(QStringLiteral("再生"));
    f.Show();
    QCOMPARE(b.geometry(), QRect(48, 0, 22, 22));
    QCOMPARE(b.iconSize(), QSize(16, 16)); // drawn at its own size, not stretched
    QVERIFY(b.Caption().isEmpty());
    QCOMPARE(b.Picture().toImage().pixelColor(8, 8), QColor(Qt::blue));
    QCOMPARE(b.ToolTipText(), QStringLiteral("再生"));
    QSignalSpy clicks(&b, &QPushButton::clicked);
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);
    b.setCaption(QStringLiteral("標準(&N)")); // a captioned button keeps its access key
    QCOMPARE(b.Caption(), QStringLiteral("標準(&N)"));
    QVERIFY(!b.autoDefault()); // Enter elsewhere in the window does not press it
}

void tst_controls::checkValueIsATruthValue_data() {
    QTest::addColumn<qint16>("set");
    QTest::addColumn<qint16>("value");
    QTest::newRow("true") << qint16(-1) << qint16(-1);
    QTest::newRow("false") << qint16(0) << qint16(0);
    QTest::newRow("one") << qint16(1) << qint16(-1);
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
    c.setValue(-1); // by the program
    QCOMPARE(clicks.size(), 1);
    c.setValue(-1); // no change, no click
    QCOMPARE(clicks.size(), 1);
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
    QCOMPARE(box.cursorPosition(), 0); // the start of a long path is what shows
    QCOMPARE(box.ToolTipText(), QStringLiteral("フォルダ名を入力してください。"));

    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClicks(&box, QStringLiteral("a.mid"));
    QCOMPARE(box.Text(), path + QStringLiteral("a.mid"));

    box.setEnabled(false);
    QVERIFY(!box.Enabled());
    QTest::keyClicks(&box, QStringLiteral("zz"));
    QCOMPARE(box.Text(), path + QStringLiteral("a.mid")); // a disabled box takes no typing
    box.setText(QStringLiteral("<b>x</b>&amp;"));         // plain text, never markup
    QCOMPARE(box.displayText(), QStringLiteral("<b>x</b>&amp;"));
}

QTEST_MAIN(tst_controls)
#include "tst_controls.moc"
