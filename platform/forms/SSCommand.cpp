/*
 * Sets the icon size along with the icon, since Qt would otherwise shrink a larger picture to the
 * style's default size.
 */
#include "platform/forms/SSCommand.h"

#include <QIcon>

namespace platform {

SSCommand::SSCommand(QWidget* container) : Control<QPushButton>(container) {
    setAutoDefault(false);
}

void SSCommand::setPicture(const QPixmap& picture) {
    picture_ = picture;
    setIcon(QIcon(picture));
    setIconSize(picture.deviceIndependentSize().toSize());
}

} // namespace platform
