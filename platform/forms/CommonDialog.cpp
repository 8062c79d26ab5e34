#include "platform/forms/CommonDialog.h"

#include "platform/forms/App.h"
#include "platform/runtime/VbError.h"

#include <QFileInfo>

namespace platform {

QStringList CommonDialog::nameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // A description left without its patterns is no filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the last parentheses and hides them, so
        // the description shows as it stands, its own parentheses included.
        filters << parts[i] + QLatin1Char('(') + patterns.simplified() + QLatin1Char(')');
    }
    return filters;
}

void CommonDialog::ShowOpen() {
    OpenFileCall call;
    call.filters = nameFilters(Filter);
    call.filterIndex = FilterIndex > 0 && FilterIndex <= call.filters.size() ? FilterIndex - 1 : 0;
    call.folder = folder_;
    call.fileName = QFileInfo(FileName).fileName();
    call.mustExist = (Flags & cdlOFNFileMustExist) != 0;
    const std::optional<OpenFileChoice> choice = App().services.openFile(call);
    if (!choice) {
        if (CancelError)
            throw VbError(cdlCancel);
        return;
    }
    FileName = choice->fileName;
    FilterIndex = qint16(choice->filterIndex + 1);
    folder_ = QFileInfo(FileName).absolutePath();
}

} // namespace platform
