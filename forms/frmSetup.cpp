/*
 * Builds the setup dialog, five tab pages above a row of three buttons, and handles that row. Each
 * option belongs to its page or to a frame on it, so it appears and disappears with the page, and
 * its coordinates count from that parent. modFrom::InitSetupForm runs on load, after the
 * constructor has placed everything, and modFrom::CloseSetupForm ends the dialog.
 */
#include "forms/frmSetup.h"

#include "forms/modFrom.h"
#include "platform/forms/Fonts.h"

using namespace platform;

namespace {

// A label that sizes itself to its text.
void autoLabel(Label& l, float left, float top, float width, float height, const QString& caption) {
    l.Move(left, top, width, height);
    l.setCaption(caption);
    l.setAutoSize(true);
}

// A template because check boxes, frames, options and buttons are placed alike; any type with Move
// and setCaption will do.
template <class C>
void control(C& c, float left, float top, float width, float height, const QString& caption) {
    c.Move(left, top, width, height);
    c.setCaption(caption);
}

} // namespace

frmSetup::frmSetup() {
    design();
    wire();
}

void frmSetup::design() {
    setBorderStyle(vbFixedSingle);
    setMinButton(false);
    setMaxButton(false);
    setCaption(QStringLiteral("Setup"));
    setFont(VbFont(QStringLiteral("ＭＳ ゴシック"), 9));
    setDesignClientSize(5145, 2700);

    tbSetup.Move(60, 60, 5010, 2085);
    const std::array<QString, 5> tabs{QStringLiteral("設定"), QStringLiteral("ﾌｧｲﾙ"),
                                      QStringLiteral("\"ばぁ\""), QStringLiteral("画面"),
                                      QStringLiteral("その他")};
    // The count has to match the 5 pages that tbSetup is constructed with.
    for (int i = 0; i < 5; ++i)
        tbSetup.setTabCaption(i, tabs[std::size_t(i)]);
    // Tabs count from 0, so this selects the second one, ﾌｧｲﾙ.
    tbSetup.setTab(1);

    lblMIDI.setBackStyle(0);
    autoLabel(lblMIDI, 300, 240, 630, 180, QStringLiteral("lblMIDI"));
    cbbxMIDI.Move(240, 480, 2115, 300);
    cbbxMIDI.setStyle(vbComboDropdownList);
    autoLabel(lblWave, 300, 900, 630, 180, QStringLiteral("lblWave"));
    cbbxWave.Move(240, 1140, 2115, 300);
    cbbxWave.setStyle(vbComboDropdownList);
    control(chkPlay, 2760, 480, 2115, 270, QStringLiteral("chkPlay"));
    control(chkSubMain, 2760, 1080, 2115, 270, QStringLiteral("chkSubMain"));

    lblFileName.setFont(VbFont(QStringLiteral("ＭＳ ゴシック"), 9.75));
    autoLabel(lblFileName, 240, 300, 1155, 195, QStringLiteral("lblFileName"));
    cbbxFile.Move(240, 660, 4515, 300);
    // Unlike the drop-down lists on the first page, this style also lets the user type text.
    cbbxFile.setStyle(vbComboDropdown);
    cbbxFile.setText(QStringLiteral("cbbxFile"));
    const std::array<QString, 3> fileNames{QStringLiteral("cbtFileName(&N)"),
                                           QStringLiteral("cbtFileName(&D)"),
                                           QStringLiteral("cbtFileName(&O)")};
    for (qint16 i = 0; i < 3; ++i) {
        cbtFileName[i].setParent(&tbSetup.page(1));
        cbtFileName[i].Index = i;
        // The lefts are 240, 1740 and 3240; with a width of 1515 neighbours overlap by 15 and
        // leave no gap.
        control(cbtFileName[i], 240 + 1500 * i, 1080, 1515, 375, fileNames[std::size_t(i)]);
    }

    control(frInd, 300, 120, 3255, 1275, QStringLiteral("frInd"));
    const std::array<QString, 2> options{QStringLiteral("Yes"), QStringLiteral("No")};
    for (qint16 i = 0; i < 2; ++i) {
        // Both options have to share frInd, because options exclude each other within one
        // container.
        opInd[i].setParent(&frInd);
        opInd[i].Index = i;
        control(opInd[i], 240, 240 + 660 * i, 2415, 255, options[std::size_t(i)]);
    }
    opInd[0].setValue(true);
    lblInd.setFont(VbFont(QStringLiteral("ＭＳ 明朝"), 9.75));
    lblInd.setAlignment(vbRightJustify);
    lblInd.setBackStyle(0);
    autoLabel(lblInd, 1815, 600, 315, 195, QStringLiteral("Bar"));
    txtInd.Move(2220, 540, 495, 270);
    txtInd.setText(QStringLiteral("3"));
    spnBer.Move(2760, 540, 195, 255);
    control(cbtTest, 3720, 420, 1035, 315, QStringLiteral("&Test"));
    control(cbtReturn, 3720, 960, 1035, 315, QStringLiteral("&Return"));

    control(frDiskPlay, 300, 120, 4395, 1515, QStringLiteral("frDiskPlay"));
    control(chkMain, 600, 240, 2775, 375, QStringLiteral("chkMain"));
    control(chkSetup, 600, 660, 2775, 375, QStringLiteral("chkSetup"));
    control(chkMini, 600, 1080, 2775, 375, QStringLiteral("chkMini"));

    const std::array<QString, 3> oks{QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ"),
                                     QStringLiteral("更新")};
    for (qint16 i = 0; i < 3; ++i) {
        cbtOK[i].setParent(this);
        cbtOK[i].Index = i;
        control(cbtOK[i], 60 + 1680 * i, 2280, 1695, 375, oks[std::size_t(i)]);
    }
}

void frmSetup::wire() {
    // The captured b is the array element itself, which lives as long as the form, and Index is
    // read at the click, so one handler can serve the whole row.
    for (SSCommand& b : cbtOK)
        connect(&b, &QPushButton::clicked, this, [this, &b] { cbtOK_Click(b.Index); });
}

void frmSetup::Form_Load() {
    modFrom::InitSetupForm();
}

void frmSetup::cbtOK_Click(qint16 Index) {
    // Index 1 is ｷｬﾝｾﾙ. It goes through modFrom instead of a bare Unload because the main window
    // is hidden meanwhile and has to come back.
    if (Index == 1)
        modFrom::CloseSetupForm();
}
