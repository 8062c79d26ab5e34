#pragma once
// The common dialog component, as its open-file display: a filter text of
// description and pattern pairs joined by "|", flags, the selected filter,
// the cancel error and the chosen file name. One component remembers the
// folder of its last choice and opens there the next time, offering the
// file name it holds.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform {

inline constexpr qint32 cdlOFNHideReadOnly = 0x4;
inline constexpr qint32 cdlOFNFileMustExist = 0x1000;
// The error raised by a cancelled display while CancelError is set.
inline constexpr int cdlCancel = 32755;

class CommonDialog {
public:
    qint32 Flags = 0;
    QString Filter;
    // From 1; the filter selected at first, and after a choice the one used.
    qint16 FilterIndex = 0;
    bool CancelError = false;
    QString FileName;

    // Shows the modal open-file dialog. Throws VbError(cdlCancel) when the
    // user cancels while CancelError is set; otherwise a cancel leaves
    // FileName as it was.
    void ShowOpen();

    // The filter text's pairs in Qt's form: each description exactly as
    // written, followed by its patterns in parentheses.
    static QStringList nameFilters(const QString& filter);

private:
    QString folder_;
};

} // namespace platform
