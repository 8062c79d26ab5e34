/*
 * Gives the open-file dialog's host its caption, size and, on load, position.
 */
#include "forms/frmOpen.h"

#include "forms/modFrom.h"

frmOpen::frmOpen() {
    setCaption(QStringLiteral("File Open"));
    setDesignClientSize(3000, 705);
}

void frmOpen::Form_Load() {
    modFrom::LoadFormPosition(QStringLiteral("Open"));
}
