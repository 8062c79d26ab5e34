/*
 * Builds the strip of picture buttons that stands in for the minimised main window, and turns its
 * clicks and keys into commands. The constructor places the buttons and then connects them;
 * modFrom::InitSubMainForm follows on load. Open, start, minimise and the file display carry the
 * tag "SubMain", which lets the shared functions tell this window from the main one.
 */
#include "forms/frmSubMain.h"

#include "core/modInKey.h"
#include "forms/HandedFile.h"
#include "forms/modFrom.h"
#include "pictures/about.h"
#include "pictures/exit.h"
#include "pictures/file.h"
#include "pictures/mini.h"
#include "pictures/open.h"
#include "pictures/play.h"
#include "pictures/stop.h"
#include "pictures/submain.h"
#include "platform/forms/Fonts.h"
#include "platform/runtime/Conversions.h"

using namespace platform;

namespace {

// Buttons are 330 wide and the columns 360 apart, which leaves a gap of 30 between neighbours.
void button(SSCommand& b, float left, float top, const QImage& picture, const QString& tip) {
    b.Move(left, top, 330, 330);
    b.setPicture(QPixmap::fromImage(picture));
    b.setToolTipText(tip);
}

} // namespace

frmSubMain::frmSubMain() {
    design();
    wire();
}

void frmSubMain::design() {
    setBorderStyle(vbFixedSingle);
    setMinButton(false);
    setMaxButton(false);
    // Without this the button with the focus would get the letter keys and Form_KeyPress would not
    // see them.
    KeyPreview = true;
    setCaption(QStringLiteral("Sub Main"));
    setFont(VbFont(QStringLiteral("ＭＳ ゴシック"), 9));
    setIcon(pictures::submain());
    setStartUpPosition(vbStartUpScreen);
    setDesignClientSize(2790, 1215);

    button(cbtAbout, 0, 0, pictures::about(), QStringLiteral("Version 情報"));
    button(cbtOpen, 360, 0, pictures::open(), QStringLiteral("ファイルを開く"));
    for (qint16 i = 0; i < 2; ++i) {
        cbtPlay[i].setParent(this);
        cbtPlay[i].Index = i;
    }
    // Play and stop share the column at 720 but are placed in different rows, at 0 and 720.
    button(cbtPlay[0], 720, 0, pictures::play(), QStringLiteral("再生"));
    button(cbtPlay[1], 720, 720, pictures::stop(), QStringLiteral("停止"));
    button(cbtFile, 1080, 0, pictures::file(), QStringLiteral("再生ファイル表示"));
    button(cbtMini, 1440, 0, pictures::mini(), QStringLiteral("\"ico menu\"aを閉じる"));
    button(cbtExit, 1800, 0, pictures::exit(), QStringLiteral("終了"));
}

void frmSubMain::wire() {
    using namespace modInKey;
    connect(&cbtAbout, &QPushButton::clicked, this, [] { CmdAbout(); });
    connect(&cbtOpen, &QPushButton::clicked, this, [] { CmdOpen(QStringLiteral("SubMain")); });
    // Both buttons send the same command, as the main window's single start/stop button does, so
    // which one was pressed makes no difference.
    for (SSCommand& b : cbtPlay)
        connect(&b, &QPushButton::clicked, this, [] { CmdStart(QStringLiteral("SubMain")); });
    connect(&cbtFile, &QPushButton::clicked, this,
            [] { modFrom::ShowIndiction(QStringLiteral("SubMain")); });
    connect(&cbtMini, &QPushButton::clicked, this, [] { CmdMini(QStringLiteral("SubMain")); });
    connect(&cbtExit, &QPushButton::clicked, this, [] { CmdExit(); });
    HandedFile::AcceptDrops(*this);
}

void frmSubMain::Form_Load() {
    modFrom::InitSubMainForm();
}

void frmSubMain::Form_KeyPress(qint16& keyAscii) {
    using namespace modInKey;
    // Upper-cases the key so that the cases need only capitals; the caller gets the changed value
    // back through the reference.
    keyAscii = UpperKey(keyAscii);
    switch (keyAscii) {
    case 'A':
        CmdAbout();
        break;
    // F shows the current file here, whereas in the main window it opens the folder-and-file
    // dialog.
    case 'F':
        modFrom::ShowIndiction(QStringLiteral("SubMain"));
        break;
    case 'M':
        CmdMini(QStringLiteral("SubMain"));
        break;
    case 'O':
        CmdOpen(QStringLiteral("SubMain"));
        break;
    case 'S':
        CmdStart(QStringLiteral("SubMain"));
        break;
    case 'X':
        CmdExit();
        break;
    default:
        break;
    }
}
