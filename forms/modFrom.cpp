#include "forms/modFrom.h"

#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmAbout.h"
#include "forms/frmDIRFile.h"
#include "forms/frmIndiction.h"
#include "forms/frmMain.h"
#include "forms/frmSetup.h"
#include "forms/frmSubMain.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/VbError.h"
#include "platform/win32/Win32.h"

#include <algorithm>
#include <cmath>

namespace modFrom {
namespace {

QString setting(const QString& section, const QString& key, const QString& fallback = {}) {
    return platform::App().Settings.value(section, key, fallback);
}

// A stored size that is no number, or one the window cannot take (more than
// the screen can show, or too little for its title bar), gives way to the
// default: a mistyped setting must neither take the machine's memory nor
// leave a window that cannot be seen.
float storedSize(const QString& key, int fallback, double least, double most) {
    try {
        const float v =
            platform::CSng(setting(QStringLiteral("Position"), key, QString::number(fallback)));
        // Both limits are themselves accepted. A NaN fails the comparisons and so gives the
        // default too. With a least width of 1000, a stored "200" for the main window gives 5190.
        // The default is returned without a range check.
        return v >= least && v <= most ? v : float(fallback);
    } catch (const platform::VbError&) {
        return float(fallback);
    }
}

// A stored truth value; a text that is neither a truth value nor a number
// counts as false.
qint16 storedTruth(const QString& section, const QString& key) {
    try {
        // A missing key reads as the text of false and gives 0. True is -1, so callers should test
        // against 0 rather than compare with 1.
        return platform::CBool(setting(section, key, platform::CStr(false))) ? -1 : 0;
    } catch (const platform::VbError&) {
        return 0;
    }
}

// The 0 asks for the window's own system menu to change rather than resetting it to the standard
// one. MF_BYCOMMAND finds the entry by its command, wherever it stands in the menu.
void removeCloseItem(platform::Form& f) {
    platform::DeleteMenu(platform::GetSystemMenu(&f, 0), platform::SC_CLOSE,
                         platform::MF_BYCOMMAND);
}

// Passes no default, so a missing key reaches CSng as empty text. Errors go up to placeLeftTop,
// and a number outside the screen is left for keepOnScreen to correct.
float storedPlace(const QString& key) {
    return platform::CSng(setting(QStringLiteral("Position"), key));
}

// The settings keys and default sizes for one tag. Places have no default number, only the rule in
// the last field.
struct Placement {
    QString widthKey;
    int widthDefault;
    QString heightKey;
    int heightDefault;
    QString leftKey;
    QString topKey;
    // What a place that is missing or no number leads to.
    bool centreWhenMissing;
};

// The entries are static, so the returned pointer stays valid for the rest of the run. An unknown
// tag gives null, which PlaceWindow takes as nothing to do.
const Placement* placementOf(const QString& FormTag) {
    static const Placement main{QStringLiteral("MainWith"),
                                5190,
                                QStringLiteral("MainHeight"),
                                2660,
                                QStringLiteral("MainLeft"),
                                QStringLiteral("MainTop"),
                                true};
    static const Placement subMain{QStringLiteral("SubMainWidth"),
                                   2220,
                                   QStringLiteral("SubMainHeight"),
                                   720,
                                   QStringLiteral("SubMainLeft"),
                                   QStringLiteral("SubMainTop"),
                                   true};
    // False here because PlaceWindow has already put the dialog beside the main window. A missing
    // place must leave it there instead of centring it.
    static const Placement setup{QStringLiteral("SetupWidth"),
                                 5235,
                                 QStringLiteral("SetupHeight"),
                                 3075,
                                 QStringLiteral("SetupLeft"),
                                 QStringLiteral("SetupTop"),
                                 false};
    if (FormTag == QLatin1String("Main"))
        return &main;
    if (FormTag == QLatin1String("SubMain"))
        return &subMain;
    if (FormTag == QLatin1String("Setup"))
        return &setup;
    return nullptr;
}

// A place where the window's title bar is not wholly on the screen, such as
// one stored for a monitor no longer attached, gives way to the nearest
// place where the whole window is, without a message: a window off the
// screen could not even be closed.
void keepOnScreen(platform::Form& f) {
    const platform::Application& app = platform::App();
    const float sw = app.ScreenWidth(), sh = app.ScreenHeight();
    const QSizeF outer = f.outerSize();
    if (f.Left() >= 0 && f.Top() >= 0 && f.Left() + outer.width() <= sw &&
        f.Top() + f.titleBarHeight() <= sh)
        return;
    f.setLeft(std::clamp(f.Left(), 0.f, std::max(0.f, sw - float(outer.width()))));
    f.setTop(std::clamp(f.Top(), 0.f, std::max(0.f, sh - float(outer.height()))));
}

// Left and Top are trapped one by one: a missing or non-numeric place is
// recovered and the next step runs; any other failure is reported and ends
// the placement.
void placeLeftTop(platform::Form& f, const Placement& p) {
    const std::pair<QString, void (platform::Form::*)(float)> steps[] = {
        {p.leftKey, &platform::Form::setLeft}, {p.topKey, &platform::Form::setTop}};
    for (const auto& [key, set] : steps) {
        try {
            (f.*set)(storedPlace(key));
        } catch (const platform::VbError& e) {
            if (e.Number() != platform::vbErrTypeMismatch) {
                platform::MsgBox(QStringLiteral("言迷のエラー発動 !!"), platform::vbExclamation,
                                 QStringLiteral("エラー"));
                return;
            }
            if (p.centreWhenMissing)
                f.centreOnScreen();
        }
    }
}

// Size comes first, because centring and the screen check both use the width and height set here.
// The lower limits come from the window itself, the upper ones from the screen.
void place(platform::Form& f, const Placement& p) {
    const platform::Application& app = platform::App();
    const QSizeF least = f.minimumFramedSize();
    f.setWidth(storedSize(p.widthKey, p.widthDefault, least.width(), app.ScreenWidth()));
    f.setHeight(storedSize(p.heightKey, p.heightDefault, least.height(), app.ScreenHeight()));
    placeLeftTop(f, p);
    keepOnScreen(f);
}

// The setup dialog's first place: its right and bottom edges on the main
// window's, from both windows' sizes as they stand.
void placeBesideMain(platform::Form& f) {
    const platform::Form& main = form<frmMain>();
    const QSizeF mainOuter = main.outerSize(), outer = f.outerSize();
    f.setLeft(main.Left() + float(std::nearbyint(mainOuter.width() - outer.width())));
    f.setTop(main.Top() + float(std::nearbyint(mainOuter.height() - outer.height())));
}

} // namespace

void InitMainForm() {
    frmMain& f = form<frmMain>();
    removeCloseItem(f);
    f.setCaption(platform::App().ProductName);
    LoadFormPosition(QStringLiteral("Main"));
    f.cbtOpen.setCaption(QStringLiteral("開く(&O)"));
    f.cbtStart.setCaption(QStringLiteral("再生(&S)"));
    f.cbtSetup.setCaption(QStringLiteral("設定(&E)"));
    f.cbtAbout.setCaption(QStringLiteral("ﾊﾞｰｼﾞｮﾝ(&A)"));
    f.cbtHelp.setCaption(QStringLiteral("ﾍﾙﾌﾟ(&C)"));
    f.cbtMini.setCaption(QStringLiteral("最小化(&M)"));
    f.cbtList.setCaption(QStringLiteral("順番(&L)"));
    f.cbtExit.setCaption(QStringLiteral("終了(&X)"));
    // Sets the current path as well as showing it, so the setup dialog, which lists that path,
    // relies on this having run.
    LoadPlayFile();
    f.pnlDIRName.setCaption(QStringLiteral("ﾌｫﾙﾀﾞ"));
    f.pnlFileName.setCaption(QStringLiteral("ﾌｧｲﾙ"));
    f.pnlTimeName.setCaption(QStringLiteral("時間"));
    f.pnlDayTime.setCaption(platform::App().services.now());
}

void InitSetupForm() {
    frmSetup& f = form<frmSetup>();
    removeCloseItem(f);
    f.setCaption(platform::App().Title + QStringLiteral("の設定"));
    LoadFormPosition(QStringLiteral("Setup"));
    // The box's text is read back from entry 0, so the entry has to be added first; the two device
    // boxes below work the same way. Running this twice on one loaded dialog would add the entries
    // again.
    f.cbbxFile.AddItem(modMain::CurrentFile);
    f.cbbxFile.setText(f.cbbxFile.List(0));
    f.lblMIDI.setCaption(QStringLiteral("MIDI 出力 ﾃﾞﾊﾞｲｽ"));
    f.lblWave.setCaption(QStringLiteral("Wave 出力 ﾃﾞﾊﾞｲｽ"));
    f.cbbxMIDI.AddItem(QStringLiteral("MIDI Mapper"));
    f.cbbxWave.AddItem(QStringLiteral("Wave Mapper"));
    f.cbbxMIDI.setText(f.cbbxMIDI.List(0));
    f.cbbxWave.setText(f.cbbxWave.List(0));
    f.chkPlay.setCaption(QStringLiteral("連続で再生する"));
    f.chkSubMain.setCaption(QStringLiteral("\"Ico Menu\"を使う"));
    f.lblFileName.setCaption(QStringLiteral("ﾌｧｲﾙ名"));
    f.cbtFileName[0].setCaption(QStringLiteral("標準(&N)"));
    f.cbtFileName[1].setCaption(QStringLiteral("削除(&D)"));
    f.cbtFileName[2].setCaption(QStringLiteral("追加(&O)"));
    f.frInd.setCaption(QStringLiteral("再生ﾌｧｲﾙの表示方法"));
    f.opInd[0].setCaption(QStringLiteral("一定の時間だけ表示"));
    f.opInd[1].setCaption(QStringLiteral("ずっと表示しておく"));
    f.lblInd.setCaption(QStringLiteral("表示時間(s)"));
    f.cbtTest.setCaption(QStringLiteral("テスト(&T)"));
    f.cbtReturn.setCaption(QStringLiteral("標準値(&R)"));
    f.frDiskPlay.setCaption(QStringLiteral("画面の表示位置の保存"));
    f.chkMain.setCaption(QStringLiteral("メインの画面…………保存する"));
    f.chkMini.setCaption(QStringLiteral("\"ico menu\"の画面……保存する"));
    f.chkSetup.setCaption(QStringLiteral("設定の画面……………保存する"));
}

// The now-playing window is closed along with the dialog. References to either form taken earlier
// must not be used after this.
void CloseSetupForm() {
    Unload<frmSetup>();
    Unload<frmIndiction>();
    form<frmMain>().Show();
}

void InitSubMainForm() {
    frmSubMain& f = form<frmSubMain>();
    removeCloseItem(f);
    f.setCaption(QStringLiteral("Ico Menu"));
    LoadFormPosition(QStringLiteral("SubMain"));
}

void InitDirFileForm() {
    frmDIRFile& f = form<frmDIRFile>();
    f.setCaption(QStringLiteral("ﾌｧｲﾙ名を入力してください"));
    f.cbtCancel.setCaption(QStringLiteral("ｷｬﾝｾﾙ"));
    f.cbtOpen.setCaption(QStringLiteral("開く"));
    f.pnlFileName[0].setCaption(QStringLiteral("ﾌｫﾙﾀﾞ"));
    f.pnlFileName[1].setCaption(QStringLiteral("ﾌｧｲﾙ"));
    f.pnlFileName[2].setCaption(QStringLiteral("ﾌﾙﾊﾟｽ"));
    f.chkFullName.setCaption(
        QStringLiteral("フルパスで指定 (例:\"A:\\Windows\\Media\\Canyon.mid\")"));
    // Sets only the check mark here; SetFullNameMode turns it into enabled and disabled boxes.
    f.chkFullName.setValue(storedTruth(QStringLiteral("Setup"), QStringLiteral("chkFullName")));
    const frmMain& main = form<frmMain>();
    f.txtDIR[0].setText(main.lblDIR.Caption());
    f.txtDIR[1].setText(main.lblFile.Caption());
    // The two texts are joined with nothing between them, so the folder label has to end in its
    // own separator to give a usable path.
    f.txtDIR[2].setText(f.txtDIR[0].Text() + f.txtDIR[1].Text());
}

void InitIndictionForm(const QString& FormTag) {
    frmIndiction& f = form<frmIndiction>();
    removeCloseItem(f);
    // For other tags only the close item is removed; caption, path and width stay as they were.
    if (FormTag != QLatin1String("SubMain"))
        return;
    f.setCaption(QStringLiteral("現在再生中のファイル"));
    f.lblFileName.setCaption(modMain::CurrentFile);
    // As wide as the path, but never wider than the screen can show.
    f.setWidth(std::min(f.lblFileName.Width() + 320, platform::App().ScreenWidth()));
    LoadFormPosition(QStringLiteral("Ind"));
}

void InitAboutForm() {
    frmAbout& f = form<frmAbout>();
    removeCloseItem(f);
    f.setCaption(QStringLiteral("Version 情報"));
    const platform::Application& app = platform::App();
    f.lblVersion[1].setCaption(QLatin1Char('(') + app.VersionText() + QLatin1Char(')'));
    f.lblCopyright.setCaption(app.LegalCopyright);
    // The picture is the program's icon: a screen reader names it so.
    f.imgYRN.setAccessibleName(app.ProductName);
}

// The window is fetched inside the matching branch, so a tag never loads the other windows as a
// side effect, apart from "Setup", which also measures the main window.
void LoadFormPosition(const QString& FormTag) {
    if (FormTag == QLatin1String("Main"))
        PlaceWindow(form<frmMain>(), FormTag);
    else if (FormTag == QLatin1String("SubMain"))
        PlaceWindow(form<frmSubMain>(), FormTag);
    else if (FormTag == QLatin1String("Setup"))
        PlaceWindow(form<frmSetup>(), FormTag);
}

void PlaceWindow(platform::Form& window, const QString& FormTag) {
    const Placement* p = placementOf(FormTag);
    if (!p)
        return;
    // Must come before place, which overwrites this position only where a stored one can be read.
    if (FormTag == QLatin1String("Setup"))
        placeBesideMain(window);
    place(window, *p);
}

void SwitchMiniWindow(const QString& FormTag) {
    if (FormTag != QLatin1String("Main"))
        return;
    // Only the normal and minimised states matter; a maximised main window leaves the strip as it
    // is.
    switch (form<frmMain>().WindowState()) {
    case platform::vbNormal:
        // Loads the strip hidden, when it is not open, and so places it.
        form<frmSubMain>().setWindowState(platform::vbMinimized);
        Unload<frmSubMain>();
        break;
    case platform::vbMinimized: {
        // Has to be read before the next line, since fetching the strip loads it and the answer
        // would then be false every time. A strip that was already open keeps its buttons as they
        // are.
        const bool opening = !isLoaded<frmSubMain>();
        form<frmSubMain>().Show();
        // Opened during playback, the strip shows its stop button.
        if (opening && modMain::PlayFlag == -1)
            modMain::SyncPlayButtons(QStringLiteral("SubMain"));
        break;
    }
    default:
        break;
    }
}

void OpenDirFileForm() {
    // Called for its effect alone: the dialog is loaded before its boxes are switched. They must
    // be switched before ShowDirFile, because the modal Show returns only once the dialog is
    // closed.
    form<frmDIRFile>();
    SetFullNameMode();
    ShowDirFile();
}

void SetFullNameMode() {
    frmDIRFile& f = form<frmDIRFile>();
    // Any value but 0 counts as checked, including the -1 that storedTruth gives.
    const bool full = f.chkFullName.Value() != 0;
    f.txtDIR[0].setEnabled(!full);
    f.txtDIR[1].setEnabled(!full);
    f.txtDIR[2].setEnabled(full);
}

void ShowDirFile() {
    form<frmDIRFile>().Show(platform::vbModal);
}

void ShowIndiction(const QString& FormTag) {
    frmIndiction& f = form<frmIndiction>();
    // Runs before Show, so the window appears with its path and width already set.
    InitIndictionForm(FormTag);
    f.Show();
}

void LoadPlayFile() {
    // A missing key and an empty one are treated alike, and both lead to the sample file under the
    // Windows directory. Whether the chosen file exists is not checked here.
    const QString stored = setting(QStringLiteral("MusicFile"), QStringLiteral("PlayFile"));
    modMain::CurrentFile =
        stored.isEmpty() ? modMain::GetWindowsDir() + QStringLiteral("/MEDIA/Canyon.mid") : stored;
    modMain::ShowFileName();
}

} // namespace modFrom
