#pragma once
// A file handed to the program from outside: given on its command line,
// handed over by a second start or the desktop's media controls, or dropped
// on a window. It becomes the current file, as a choice in the open dialog
// does, and plays.

#include <QString>

class QWidget;

namespace HandedFile {

// A file the player can be handed: a local regular file named .mid, .rmi or
// .wav, in any letter case.
bool Playable(const QString& path);

// Files dropped on window open as Open does; a folder or a file of another
// type is refused.
void AcceptDrops(QWidget& window);

// Stops what plays, makes path the current file and plays it, with the
// strip's tag while the strip stands in for the main window. While a modal
// window waits for its answer this waits too, and runs once it closes; once
// exit has begun it does nothing. Run it from the event loop: it returns
// when playing stops.
void Open(const QString& path);

} // namespace HandedFile
