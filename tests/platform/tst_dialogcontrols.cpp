// The controls of the setup dialog: the tab control and its pages, the
// captioned frame, option buttons, the spin button and both kinds of combo
// box, driven as a user drives them.

#include "forms/Forms.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/SSFrame.h"
#include "platform/forms/SSOption.h"
#include "platform/forms/SSTab.h"
#include "platform/forms/SpinButton.h"
#include "support/TestApp.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace {

// Builds the setup dialog's controls on an empty host form, operates them with clicks and keys,
// and checks which page, item, text or event results. Containers matter in several tests: pages
// and frames are the parents of other controls, which affects both where these land and which
// option buttons exclude each other. Tests of places and clicks give positions in twips, 15 to a
// pixel, and compare them in pixels. The form is shown before events are sent and before
// visibility is checked.
struct frmHost : platform::Form {
    frmHost() { setDesignClientSize(6000, 3000); }
};

} // namespace

class tst_dialogcontrols : public QObject {
    Q_OBJECT
private slots:
    void tabsSwitchPagesByClick();
    void tabsSwitchPagesByKeys_data();
    void tabsSwitchPagesByKeys();
    void tabPagesPlaceFromTheTabControlsCorner();
    void frameHoldsItsControls();
    void optionButtonsExcludeEachOtherInOneContainer();
    void spinButtonRaisesItsEvents_data();
    void spinButtonRaisesItsEvents();
    void addingItemsKeepsTextAndSelection_data();
    void addingItemsKeepsTextAndSelection();
    void textSelectsAnItem_data();
    void textSelectsAnItem();
    void typingNeverAddsAnItem();
    void clearEmptiesListAndText();
    void rightJustifiedLabelGrowsToItsLeft();
};

void tst_dialogcontrols::tabsSwitchPagesByClick() {
    TestApp t;
    frmHost& f = form<frmHost>();
    platform::SSTab tab(&f, 5);
    tab.Move(60, 60, 5010, 2085);
    for (int i = 0; i < 5; ++i)
        tab.setTabCaption(i, QStringLiteral("頁%1").arg(i));
    // Chosen before the form is shown, so the first page must not appear in its place.
    tab.setTab(1);
    f.Show();
    QCOMPARE(tab.Tabs(), 5);
    QCOMPARE(tab.TabCaption(4), QStringLiteral("頁4"));
    QCOMPARE(tab.Tab(), 1);
    QVERIFY(tab.page(1).isVisible() && !tab.page(0).isVisible() && !tab.page(4).isVisible());

    QTabBar& strip = *tab.findChild<QTabBar*>();
    QVERIFY(strip.isVisible());
    // QRect::bottom() is the last row inside the rectangle, so for a height of 2085 / 15 = 139 the
    // strip has to end at row 138.
    QCOMPARE(strip.geometry().bottom(), tab.height() - 1); // along the bottom edge
    for (int i = 1; i < 5; ++i)                            // tabs of one width
        QCOMPARE(strip.tabRect(i).width(), strip.tabRect(0).width());
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(4).center());
    QCOMPARE(tab.Tab(), 4);
    QVERIFY(tab.page(4).isVisible() && !tab.page(1).isVisible());

    // Five tabs have the indexes 0 to 4; a request outside that range leaves the current tab in
    // place.
    tab.setTab(7); // no such tab
    QCOMPARE(tab.Tab(), 4);
}

void tst_dialogcontrols::tabsSwitchPagesByKeys_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("Ctrl+Tab: next") << 1 << int(Qt::Key_Tab) << 2;
    // The order is a ring: with three tabs, the step on from 2 gives 0, and the step back from 0
    // gives 2.
    QTest::newRow("Ctrl+Tab from the last: first") << 2 << int(Qt::Key_Tab) << 0;
    // Qt reports Tab with Shift held as Key_Backtab, so the backward rows use that key.
    QTest::newRow("Ctrl+Shift+Tab: previous") << 1 << int(Qt::Key_Backtab) << 0;
    QTest::newRow("Ctrl+Shift+Tab from the first: last") << 0 << int(Qt::Key_Backtab) << 2;
}

void tst_dialogcontrols::tabsSwitchPagesByKeys() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    TestApp t;
    frmHost& f = form<frmHost>();
    platform::SSTab tab(&f, 3);
    tab.Move(0, 0, 4000, 2000);
    // The box sits on the starting page, so the key arrives at a control inside the page and not
    // at the tab strip. The tab control has to react to it even though a child has the focus.
    platform::ComboBox box(&tab.page(from));
    box.Move(300, 300, 2000, 300);
    // The box's page must be the current one, since a control on a hidden page cannot take the
    // focus.
    tab.setTab(from);
    f.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    box.setFocus();
    const Qt::KeyboardModifiers mods =
        key == Qt::Key_Backtab ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    // An editable combo box passes the focus to its inner field, so the key goes there as it would
    // from a keyboard.
    QTest::keyClick(box.lineEdit(), Qt::Key(key), mods);
    QCOMPARE(tab.Tab(), to);
}

void tst_dialogcontrols::tabPagesPlaceFromTheTabControlsCorner() {
    TestApp t;
    frmHost& f = form<frmHost>();
    platform::SSTab tab(&f, 2);
    tab.Move(60, 60, 5010, 2085);
    platform::SSFrame onFirst(&tab.page(0));
    onFirst.Move(300, 120, 3255, 1275);
    // Its lower edge is 120 + 1515 = 1635 twips, pixel 109, and this is the limit the tab strip
    // must stay below.
    platform::SSFrame onSecond(&tab.page(1));
    onSecond.Move(300, 120, 4395, 1515);
    f.Show();
    // Left() gives back the twips that were set, not a pixel value.
    QCOMPARE(onFirst.Left(), 300.f);
    // The expected point is 300 / 15 = 20 and 120 / 15 = 8. Mapping to the tab control includes
    // any offset of the page itself, so a shifted page would fail. The second frame is checked
    // while its page is hidden.
    for (QWidget* w : {static_cast<QWidget*>(&onFirst), static_cast<QWidget*>(&onSecond)})
        QCOMPARE(w->parentWidget()->mapTo(&tab, w->pos()), QPoint(20, 8));
    // Page contents down to 1635 twips lie clear of the strip.
    QVERIFY(tab.findChild<QTabBar*>()->geometry().top() >= 1635 / 15);
}

void tst_dialogcontrols::frameHoldsItsControls() {
    TestApp t;
    frmHost& f = form<frmHost>();
    platform::SSFrame frame(&f);
    frame.Move(300, 120, 3255, 1275);
    frame.setCaption(QStringLiteral("再生ﾌｧｲﾙの表示方法"));
    platform::SSOption inside(&frame);
    inside.Move(240, 240, 2415, 255);
    f.Show();
    QCOMPARE(frame.Caption(), QStringLiteral("再生ﾌｧｲﾙの表示方法"));
    // 240 / 15 = 16 in both directions, counted from the frame's outer corner; the caption and
    // border add no offset.
    QCOMPARE(inside.geometry().topLeft(), QPoint(16, 16));
    QVERIFY(inside.isVisible());
}

void tst_dialogcontrols::optionButtonsExcludeEachOtherInOneContainer() {
    TestApp t;
    frmHost& f = form<frmHost>();
    platform::SSFrame frame(&f);
    frame.Move(0, 0, 3000, 1500);
    // The array builds its buttons without a parent, so each gets the frame below, before it is
    // placed. Declared after the frame, the buttons are also destroyed before it.
    std::array<platform::SSOption, 2> inFrame;
    for (int i = 0; i < 2; ++i) {
        inFrame[std::size_t(i)].setParent(&frame);
        inFrame[std::size_t(i)].Move(240, 240 + 660 * i, 2415, 255);
        inFrame[std::size_t(i)].setCaption(QStringLiteral("選択%1").arg(i));
    }
    platform::SSOption outside(&f);
    outside.Move(3240, 240, 2415, 255);
    inFrame[0].setValue(true);
    // Must not clear the first button in the frame, although the frame lies on the same form.
    outside.setValue(true);
    f.Show();
    QVERIFY(inFrame[0].Value() && !inFrame[1].Value() && outside.Value());
    // The click goes near the left edge, onto the button's mark, since the middle of a wide button
    // may lie beyond its caption.
    QTest::mouseClick(&inFrame[1], Qt::LeftButton, {}, QPoint(6, inFrame[1].height() / 2));
    QVERIFY(!inFrame[0].Value() && inFrame[1].Value());
    QVERIFY(outside.Value()); // another container, another group
}

void tst_dialogcontrols::spinButtonRaisesItsEvents_data() {
    QTest::addColumn<bool>("upper");
    QTest::newRow("upper arrow: SpinUp") << true;
    QTest::newRow("lower arrow: SpinDown") << false;
}

void tst_dialogcontrols::spinButtonRaisesItsEvents() {
    QFETCH(bool, upper);
    TestApp t;
    frmHost& f = form<frmHost>();
    platform::SpinButton spin(&f);
    spin.Move(2760, 540, 195, 255);
    f.Show();
    QCOMPARE(spin.size(), QSize(13, 17));
    QSignalSpy up(&spin, &platform::SpinButton::SpinUp);
    QSignalSpy down(&spin, &platform::SpinButton::SpinDown);
    // The spin button is 13 by 17 pixels, so the points lie at y = 3 for the upper arrow and y =
    // 14 for the lower.
    const QPoint at(spin.width() / 2, upper ? 3 : spin.height() - 3);
    // The arrows are child widgets. The event has to go to the child under the point, with the
    // point converted to that child's coordinates.
    QWidget* arrow = spin.childAt(at);
    QVERIFY(arrow);
    QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->mapFrom(&spin, at));
    // Both counts are checked, so an arrow that raised the wrong event, or both, would fail.
    QCOMPARE(up.size(), upper ? 1 : 0);
    QCOMPARE(down.size(), upper ? 0 : 1);
}

void tst_dialogcontrols::addingItemsKeepsTextAndSelection_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("textAfter");
    QTest::newRow("editable: the design text stays")
        << platform::vbComboDropdown << QStringLiteral("cbbxFile");
    // A list can only show one of its items, so a text set while it is empty leaves nothing.
    QTest::newRow("list: nothing selected") << platform::vbComboDropdownList << QString();
}

void tst_dialogcontrols::addingItemsKeepsTextAndSelection() {
    QFETCH(int, style);
    QFETCH(QString, textAfter);
    TestApp t;
    platform::ComboBox box(&form<frmHost>());
    box.setStyle(style);
    QCOMPARE(box.Style(), style);
    box.setText(QStringLiteral("cbbxFile"));
    box.AddItem(QStringLiteral("/m/a.mid"));
    box.AddItem(QStringLiteral("/m/a.mid")); // the same text twice is two items
    QCOMPARE(box.ListCount(), 2);
    QCOMPARE(box.List(1), QStringLiteral("/m/a.mid"));
    // A plain QComboBox that cannot be edited selects the first item added to it; here adding must
    // leave the selection at none.
    QCOMPARE(box.ListIndex(), -1);
    QCOMPARE(box.Text(), textAfter);
}

void tst_dialogcontrols::textSelectsAnItem_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    const int edit = platform::vbComboDropdown, list = platform::vbComboDropdownList;
    QTest::newRow("list: an item") << list << "Wave Mapper" << 1 << "Wave Mapper";
    // The match is case-sensitive. The test starts with item 0 selected, so "unchanged" shows as
    // index 0 and its text.
    QTest::newRow("list: no item, unchanged") << list << "wave mapper" << 0 << "MIDI Mapper";
    QTest::newRow("list: empty, unchanged") << list << "" << 0 << "MIDI Mapper";
    QTest::newRow("editable: an item") << edit << "Wave Mapper" << 1 << "Wave Mapper";
    // The editable style takes any text, and one that matches no item sets the index to -1.
    QTest::newRow("editable: any text") << edit << "/音楽/夜.mid" << -1 << "/音楽/夜.mid";
    QTest::newRow("editable: empty") << edit << "" << -1 << "";
}

void tst_dialogcontrols::textSelectsAnItem() {
    QFETCH(int, style);
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, shown);
    TestApp t;
    platform::ComboBox box(&form<frmHost>());
    box.setStyle(style);
    box.AddItem(QStringLiteral("MIDI Mapper"));
    box.AddItem(QStringLiteral("Wave Mapper"));
    // Gives each row the same known start; without it, an ignored text could not be told from a
    // cleared selection.
    box.setListIndex(0);
    QCOMPARE(box.Text(), QStringLiteral("MIDI Mapper"));
    box.setText(text);
    QCOMPARE(box.ListIndex(), index);
    QCOMPARE(box.Text(), shown);
}

void tst_dialogcontrols::typingNeverAddsAnItem() {
    TestApp t;
    frmHost& f = form<frmHost>();
    platform::ComboBox box(&f);
    box.Move(240, 660, 4515, 300);
    box.AddItem(QStringLiteral("/m/a.mid"));
    // A text equal to an item selects that item, so the index starts at 0.
    box.setText(box.List(0));
    f.Show();
    QCOMPARE(box.ListIndex(), 0);
    box.lineEdit()->setFocus();
    // Puts the cursor behind the text, so that "x" makes "/m/a.midx", which is no longer an item.
    QTest::keyClick(box.lineEdit(), Qt::Key_End);
    QTest::keyClicks(box.lineEdit(), QStringLiteral("x"));
    QCOMPARE(box.ListIndex(), -1); // the field no longer holds the item
    // An editable QComboBox adds the typed text to its list on Return by default, so this would
    // make two items if that were left on.
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QTest::keyClicks(box.lineEdit(), QStringLiteral("/m/a")); // no completion either
    QCOMPARE(box.ListCount(), 1);
    // The start text, the "x" and the last typing joined: Return neither cleared nor selected the
    // text.
    QCOMPARE(box.Text(), QStringLiteral("/m/a.midx/m/a"));
}

void tst_dialogcontrols::clearEmptiesListAndText() {
    TestApp t;
    for (int style : {platform::vbComboDropdown, platform::vbComboDropdownList}) {
        platform::ComboBox box(&form<frmHost>());
        box.setStyle(style);
        box.AddItem(QStringLiteral("MIDI Mapper"));
        // Selects the item in both styles, so Clear has both a selection and a text to remove.
        box.setText(QStringLiteral("MIDI Mapper"));
        box.Clear();
        QCOMPARE(box.ListCount(), 0);
        QCOMPARE(box.ListIndex(), -1);
        QCOMPARE(box.Text(), QString());
    }
}

void tst_dialogcontrols::rightJustifiedLabelGrowsToItsLeft() {
    TestApp t;
    frmHost& f = form<frmHost>();
    platform::Label left(&f), right(&f);
    // Set before the caption, because the alignment decides which edge stays in place when the
    // label grows.
    right.setAlignment(platform::vbRightJustify);
    for (platform::Label* l : {&left, &right}) {
        l->Move(1815, 600, 315, 195);
        // Switched on before the caption is set, so the change of caption itself has to resize the
        // label.
        l->setAutoSize(true);
        l->setCaption(QStringLiteral("表示時間(s)"));
    }
    // The design width is 315 / 15 = 21; unless the caption needs more, the edge checks below
    // would show nothing about growing.
    QVERIFY(left.width() > 21);
    QCOMPARE(left.x(), 121);
    QCOMPARE(right.width(), left.width());
    // The left edge is 1815 / 15 = 121, so the last column of the design is 121 + 21 - 1 = 141. A
    // label grown to 60 pixels would therefore have to start at 82.
    QCOMPARE(right.geometry().right(), 121 + 21 - 1); // the design's right edge
}

QTEST_MAIN(tst_dialogcontrols)
#include "tst_dialogcontrols.moc"
