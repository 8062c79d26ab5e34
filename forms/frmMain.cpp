/*
 * Builds the main window in code and routes its buttons, keys, clock and dropped files to the
 * commands in modInKey, modFrom and modMain. The constructor lays out the controls first and then
 * connects them; the window keeps no player state of its own. A button and its letter key lead to
 * the same command with the tag "Main", so a change to one belongs in the other too. Captions set
 * here are starting values that the commands overwrite, such as the file name, the play time and
 * the Start button's text.
 */
#include "forms/frmMain.h"

#include "core/modInKey.h"
#include "core/modMain.h"
#include "forms/HandedFile.h"
#include "forms/modFrom.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/SysColor.h"
#include "platform/runtime/Conversions.h"

#include <utility>

using namespace platform;

namespace {

// A fixed colour, unlike the GetSysColor values used elsewhere, so the surfaces painted with it do
// not follow the desktop's colours.
const QColor grey(192, 192, 192);

// back and fore are system colour indexes such as COLOR_HIGHLIGHT, not colours; GetSysColor turns
// them into colours here. The parent is not set, so panels held in arrays get theirs in design().
void panel(SSPanel& p, float left, float top, float width, float height, const QString& caption,
           int back, int fore, const QString& tip = {}) {
    p.Move(left, top, width, height);
    p.setCaption(caption);
    p.setBackColor(GetSysColor(back));
    p.setForeColor(GetSysColor(fore));
    p.setFont(VbFont(QStringLiteral("ＭＳ ゴシック"), 9));
    p.setToolTipText(tip);
}

// The height is the same 375 for every button placed through here, so a row needs only a common
// top.
void button(CommandButton& b, float left, float top, float width, const QString& caption,
            const QString& tip = {}) {
    b.Move(left, top, width, 375);
    b.setCaption(caption);
    b.setToolTipText(tip);
}

// Left edge and width are fixed, which lines up the folder and file labels; only top differs
// between them.
void valueLabel(Label& l, float top, const QString& caption, const QString& tip) {
    l.Move(720, top, 3675, 255);
    l.setCaption(caption);
    l.setBorderStyle(1);
    l.setBackColor(GetSysColor(COLOR_HIGHLIGHT));
    l.setForeColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    l.setAlignment(vbLeftJustify);
    l.setToolTipText(tip);
}

} // namespace

frmMain::frmMain() {
    design();
    wire();
}

void frmMain::design() {
    setBorderStyle(vbFixedSingle);
    setMinButton(true);
    setMaxButton(false);
    // Lets the form see key presses before the control that has the focus, which Form_KeyPress
    // relies on for its letter commands.
    KeyPreview = true;
    setCaption(QStringLiteral("Main"));
    setFont(VbFont(QStringLiteral("ＭＳ ゴシック"), 9));
    setDesignClientSize(5850, 2685);

    L.Move(60, 60, 4995, 1380);
    L.setBorderStyle(1);
    L.setBackColor(GetSysColor(COLOR_BACKGROUND));
    Panel.Move(180, 180, 4755, 1095);
    Panel.setBackColor(grey);
    Panel.setForeColor(GetSysColor(COLOR_BTNTEXT));

    const int name = COLOR_ACTIVECAPTION, nameText = COLOR_CAPTIONTEXT;
    const int value = COLOR_HIGHLIGHT, valueText = COLOR_HIGHLIGHTTEXT;
    panel(pnlDIRName, 120, 120, 555, 255, QStringLiteral("DIR"), name, nameText);
    // The tip is also read back further down as the screen reader's description of the name panel,
    // so it has to be set before that loop runs.
    valueLabel(lblDIR, 120, QStringLiteral("DIR"), QStringLiteral("ディレクトリ名"));
    panel(pnlFileName, 120, 420, 555, 255, QStringLiteral("File"), name, nameText);
    valueLabel(lblFile, 420, QStringLiteral("FileName"), QStringLiteral("ﾌｧｲﾙ名"));
    const std::array<QString, 2> dirCaptions{QStringLiteral("&D"), QStringLiteral("&F")};
    // Array elements get their parent and Index here. The tops are 60 + 300 * i, so D stands at 60
    // and F at 360, beside the folder and file rows.
    for (qint16 i = 0; i < 2; ++i) {
        cbtDIR[i].setParent(&Panel);
        cbtDIR[i].Index = i;
        cbtDIR[i].Move(4380, 60 + 300 * i, 255, 315);
        cbtDIR[i].setCaption(dirCaptions[i]);
    }
    panel(pnlTimeName, 120, 720, 555, 255, QStringLiteral("Time"), name, nameText);
    // TakeFile puts this panel back to zero whenever a file is chosen; element 1 is not touched
    // there.
    panel(pnlTime[0], 720, 720, 915, 255, QStringLiteral("00:00:00"), value, valueText,
          QStringLiteral("このファイルの総再生時間"));
    panel(pnlTime[1], 1680, 720, 915, 255, QStringLiteral("00:00:00"), value, valueText,
          QStringLiteral("YRNを起動してからの総再生時間"));
    panel(pnlNumberName[0], 2700, 720, 615, 255, QStringLiteral("全曲数"), name, nameText);
    panel(pnlNumber[0], 3360, 720, 315, 255, QStringLiteral("1"), value, valueText,
          QStringLiteral("全曲数"));
    panel(pnlNumber[1], 3780, 720, 315, 255, QStringLiteral("1"), value, valueText);
    panel(pnlNumberName[1], 4140, 720, 510, 255, QStringLiteral("曲目"), name, nameText);
    // For a screen reader: a name panel is described as what it names, and
    // D and F as the dialog they open.
    for (const auto& [named, by] : {std::pair<QWidget*, QWidget*>{&pnlDIRName, &lblDIR},
                                    {&pnlFileName, &lblFile},
                                    {&pnlTimeName, &pnlTime[0]},
                                    {&pnlNumberName[0], &pnlNumber[0]}})
        named->setAccessibleDescription(by->toolTip());
    // The number panel was given no tip, so the caption of its name panel describes both.
    for (SSPanel* p : {&pnlNumberName[1], &pnlNumber[1]})
        p->setAccessibleDescription(pnlNumberName[1].Caption());
    for (CommandButton& b : cbtDIR)
        b.setAccessibleDescription(QStringLiteral("ﾌｧｲﾙ名を入力してください"));
    // Gives the paired panels their parent and Index in one pass. The three arrays must each have
    // at least two elements.
    for (qint16 i = 0; i < 2; ++i) {
        for (SSPanel* p : {&pnlTime[i], &pnlNumberName[i], &pnlNumber[i]}) {
            p->setParent(&Panel);
            p->Index = i;
        }
    }

    // Neighbouring buttons overlap by 15 units so that their borders meet: this one ends at 60 +
    // 975 = 1035 and the next starts at 1020. A changed width therefore means moving the buttons
    // to its right.
    button(cbtOpen, 60, 1500, 975, QStringLiteral("&Open"), QStringLiteral("ファイルを開く"));
    button(cbtStart, 1020, 1500, 975, QStringLiteral("&Start"),
           QStringLiteral("ファイルの再生／停止"));
    button(cbtSetup, 1980, 1500, 975, QStringLiteral("s&Etup"), QStringLiteral("動作設定"));
    button(cbtAbout, 2940, 1500, 1155, QStringLiteral("&Abuut"), QStringLiteral("Version情報"));
    button(cbtHelp, 4080, 1500, 975, QStringLiteral("Help(&C)"), QStringLiteral("ヘルプ"));
    button(cbtMini, 60, 1860, 975, QStringLiteral("&Mini"), QStringLiteral("最小化"));
    button(cbtList, 1020, 1860, 975, QStringLiteral("&List"),
           QStringLiteral("再生するファイルのリストを表示"));
    button(cbtExit, 1980, 1860, 975, QStringLiteral("e&Xit"), QStringLiteral("終了"));

    panel(pnlDayTime, 3060, 1980, 1995, 255, QStringLiteral("97/09/24 00:41:37"), COLOR_BTNFACE,
          COLOR_BTNTEXT, QStringLiteral("現在の時刻"));
    // Replaces the button-face colour that panel() has just set, so it must come after that call.
    pnlDayTime.setBackColor(grey);
    tmpL.Move(2220, 2340, 540, 180);
    tmpL.setAlignment(vbCenter);
    tmpL.setBackStyle(0);
    tmpL.setCaption(QStringLiteral("Label1"));
    tmpL.setAutoSize(true);
    tmrDay.setInterval(1);
}

// The window is the context object of these connections, so they end when it is destroyed. The
// lambdas capture nothing and reach the windows through the commands.
void frmMain::wire() {
    using namespace modInKey;
    connect(&cbtOpen, &QPushButton::clicked, this, [] { CmdOpen(QStringLiteral("Main")); });
    connect(&cbtStart, &QPushButton::clicked, this, [] { CmdStart(QStringLiteral("Main")); });
    connect(&cbtSetup, &QPushButton::clicked, this, [] { CmdSetup(); });
    connect(&cbtAbout, &QPushButton::clicked, this, [] { CmdAbout(); });
    for (CommandButton& b : cbtDIR)
        connect(&b, &QPushButton::clicked, this, [] { modFrom::OpenDirFileForm(); });
    connect(&cbtHelp, &QPushButton::clicked, this, [] { CmdHelp(); });
    connect(&cbtMini, &QPushButton::clicked, this, [] { CmdMini(QStringLiteral("Main")); });
    connect(&cbtList, &QPushButton::clicked, this, [] { CmdList(); });
    connect(&cbtExit, &QPushButton::clicked, this, [] { CmdExit(); });
    // The tick does more than show the time: once QuitFlag is -1 it unloads this window, and so
    // completes an exit.
    connect(&tmrDay, &Timer::Tick, this, [] { modMain::ClockTick(); });
    HandedFile::AcceptDrops(*this);
}

void frmMain::Form_Load() {
    modFrom::InitMainForm();
}

// Closing the window itself takes the same way out as the exit button, so playing stops and the
// other windows are unloaded too.
void frmMain::Form_Unload(qint16&) {
    modInKey::CmdExit();
}

// Reports with the same tag that CmdMini uses after minimising, so SwitchMiniWindow can be reached
// from here as well as from the command.
void frmMain::Form_Resize() {
    modFrom::SwitchMiniWindow(QStringLiteral("Main"));
}

void frmMain::Form_KeyPress(qint16& keyAscii) {
    using namespace modInKey;
    // Folding to upper case lets one case label serve both forms of a letter: 's' (115) becomes
    // 'S' (83). The parameter is a reference, so the caller sees the folded value as well.
    keyAscii = UpperKey(keyAscii);
    switch (keyAscii) {
    case 'A':
        CmdAbout();
        break;
    // The letters are those marked with & in the button captions, which is why help answers to C
    // and setup to E.
    case 'C':
        CmdHelp();
        break;
    // Both letters open the same dialog, as the two buttons marked D and F do.
    case 'D':
    case 'F':
        modFrom::OpenDirFileForm();
        break;
    case 'E':
        CmdSetup();
        break;
    case 'L':
        CmdList();
        break;
    case 'M':
        CmdMini(QStringLiteral("Main"));
        break;
    case 'O':
        CmdOpen(QStringLiteral("Main"));
        break;
    case 'S':
        CmdStart(QStringLiteral("Main"));
        break;
    case 'X':
        CmdExit();
        break;
    default:
        break;
    }
}
