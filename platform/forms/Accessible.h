#pragma once
// What a screen reader (AT-SPI, through Qt) reads of the toolkit's own
// controls: panels and labels as text, a label with no text as a rule, a
// picture as a graphic, and a window's tree without what it does not show.

#include <QString>

class QAbstractButton;

namespace platform {

// Installs the accessible interfaces; once, before any window is shown.
void installAccessibleControls();
// A button's accessible name: its caption without the access key, which is
// its shortcut ("再生(&S)" is "再生", "&Open" "Open"); a button with no
// caption is named by its tooltip.
QString buttonName(const QString& caption, const QString& tip);
// Names the button so from its caption and tooltip as they stand.
void nameButton(QAbstractButton& button);

} // namespace platform
