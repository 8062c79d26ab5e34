/*
 * Passes D-Bus property reads and method calls on to the MprisPlayer given at construction. The
 * player is also the adaptors' QObject parent, so player_ stays valid while they live. Nothing is
 * cached here: each read asks the player afresh, and playback requests return before they are
 * carried out because the player queues them.
 */
#include "platform/mpris/MprisAdaptors.h"

#include "platform/mpris/MprisPlayer.h"

namespace platform {

MprisRootAdaptor::MprisRootAdaptor(MprisPlayer* player)
    : QDBusAbstractAdaptor(player), player_(player) {}

QString MprisRootAdaptor::identity() const {
    return player_->host().identity;
}

QString MprisRootAdaptor::desktopEntry() const {
    return player_->host().desktopEntry;
}

QStringList MprisRootAdaptor::mimeTypes() const {
    return playableMimeTypes();
}

void MprisRootAdaptor::Raise() {
    player_->raise();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisPlayer* player)
    : QDBusAbstractAdaptor(player), player_(player) {
    // Adaptors export their own signals, so the player's seeked has to be chained to Seeked to
    // reach the bus.
    connect(player, &MprisPlayer::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const {
    return player_->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return player_->metadata();
}

double MprisPlayerAdaptor::volume() const {
    return player_->volume();
}

void MprisPlayerAdaptor::setVolume(double volume) {
    player_->setVolume(volume);
}

qlonglong MprisPlayerAdaptor::position() const {
    return player_->position();
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri) {
    player_->openUri(Uri);
}

void MprisPlayerAdaptor::Play() {
    player_->play();
}

void MprisPlayerAdaptor::Pause() {
    player_->pause();
}

void MprisPlayerAdaptor::PlayPause() {
    player_->playPause();
}

void MprisPlayerAdaptor::Stop() {
    player_->stop();
}

} // namespace platform
