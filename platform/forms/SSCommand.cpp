/*
 * Keeps a push button's caption, icon and accessible name in step; a new caption and a changed
 * tooltip both end in nameButton.
 */
#include "platform/forms/SSCommand.h"

#include "platform/forms/Accessible.h"

#include <QEvent>
#include <QIcon>

namespace platform {

SSCommand::SSCommand(QWidget* container) : Control<QPushButton>(container) {
    setAutoDefault(false);
}

void SSCommand::setCaption(const QString& caption) {
    setText(caption);
    nameButton(*this);
}

bool SSCommand::event(QEvent* event) {
    // A picture button is named by its tooltip.
    if (event->type() == QEvent::ToolTipChange)
        nameButton(*this);
    return Control<QPushButton>::event(event);
}

void SSCommand::setPicture(const QPixmap& picture) {
    picture_ = picture;
    setIcon(QIcon(picture));
    // In device-independent pixels: a 48 by 48 pixmap with a ratio of 2 gives an icon size of 24
    // by 24.
    setIconSize(picture.deviceIndependentSize().toSize());
}

} // namespace platform
