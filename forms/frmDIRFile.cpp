/*
 * Builds the folder-and-file dialog as three rows, each a caption panel beside a text box, with
 * the buttons on the right. The constructor places and connects the controls, and
 * modFrom::InitDirFileForm follows when the form loads. The check box and the Open button pass
 * straight on to modFrom and modInKey, so their effects are decided there.
 */
#include "forms/frmDIRFile.h"

#include "core/modInKey.h"
#include "forms/Forms.h"
#include "forms/modFrom.h"
#include "platform/forms/Fonts.h"

using namespace platform;

frmDIRFile::frmDIRFile() {
    design();
    wire();
}

void frmDIRFile::design() {
    setBorderStyle(vbFixedSingle);
    // Without a control box the title bar has no close button, which makes Cancel the visible way
    // out.
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setCaption(QStringLiteral("DIR & File"));
    setFont(VbFont(QStringLiteral("ＭＳ ゴシック"), 9));
    setStartUpPosition(vbStartUpScreen);
    setDesignClientSize(5790, 1230);

    const std::array<QString, 3> panels{QStringLiteral("DIR"), QStringLiteral("File"),
                                        QStringLiteral("Full")};
    const std::array<QString, 3> boxes{QStringLiteral("DIR"), QStringLiteral("File"),
                                       QStringLiteral("DIR & File")};
    const std::array<QString, 3> tips{
        QStringLiteral("フォルダ名を入力してください。"),
        QStringLiteral("ファイル名を入力してください。"),
        QStringLiteral("フォルダ名と、ファイル名を入力してください。")};
    for (qint16 i = 0; i < 3; ++i) {
        // Array elements have no parent until now. Rows are 300 apart: for i = 2 both panel and
        // box start at 60 + 600 = 660.
        pnlFileName[i].setParent(this);
        pnlFileName[i].Index = i;
        pnlFileName[i].Move(60, 60 + 300 * i, 615, 255);
        pnlFileName[i].setCaption(panels[i]);
        txtDIR[i].setParent(this);
        txtDIR[i].Index = i;
        txtDIR[i].Move(780, 60 + 300 * i, 4095, 270);
        txtDIR[i].setText(boxes[i]);
        txtDIR[i].setToolTipText(tips[i]);
    }
    // Box 2 is for the full path; it starts disabled while the folder and name boxes accept input.
    txtDIR[2].setEnabled(false);
    chkFullName.Move(180, 960, 4755, 255);
    chkFullName.setCaption(QStringLiteral("chkFullName"));
    cbtOK.Move(4980, 60, 735, 315);
    cbtOK.setCaption(QStringLiteral("OK"));
    cbtOK.setDefault(true);
    cbtCancel.Move(4980, 360, 735, 315);
    cbtCancel.setCaption(QStringLiteral("&Cancel"));
    setCancelButton(&cbtCancel);
    cbtOpen.Move(4980, 660, 735, 315);
    cbtOpen.setCaption(QStringLiteral("&Open"));
    // The boxes come first, as the dialog was laid out, though they joined
    // the window after the buttons.
    setTabOrder({&txtDIR[0], &txtDIR[1], &txtDIR[2], &chkFullName, &cbtOK, &cbtCancel, &cbtOpen});
}

void frmDIRFile::wire() {
    connect(&chkFullName, &SSCheck::Click, this, [] { modFrom::SetFullNameMode(); });
    connect(&cbtCancel, &QPushButton::clicked, this, [] { Unload<frmDIRFile>(); });
    // The tag tells CmdOpen that the request comes from this dialog and not from another window.
    connect(&cbtOpen, &QPushButton::clicked, this,
            [] { modInKey::CmdOpen(QStringLiteral("DIRFile")); });
}

void frmDIRFile::Form_Load() {
    modFrom::InitDirFileForm();
}
