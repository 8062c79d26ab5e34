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

void MprisRootAdaptor::Raise() {
    player_->raise();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisPlayer* player)
    : QDBusAbstractAdaptor(player), player_(player) {}

QString MprisPlayerAdaptor::playbackStatus() const {
    return player_->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return player_->metadata();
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
