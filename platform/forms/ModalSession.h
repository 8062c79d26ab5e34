#pragma once
// A window shown modal, for as long as it is up. It is owned (transient) by
// the window the user was in, or by the first window still on the screen if
// that one goes; it is seen above any window put up without the window
// manager; and it can be closed from outside as its own cancel closes it.
// Sessions nest: the innermost is the last begun.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace platform {

class ModalSession : public QObject {
    Q_OBJECT
public:
    // cancel: what the window's own cancel does (Esc, ｷｬﾝｾﾙ, OK of a box).
    ModalSession(QWidget& window, std::function<void()> cancel);
    ~ModalSession() override;
    ModalSession(const ModalSession&) = delete;
    ModalSession& operator=(const ModalSession&) = delete;

    // Closes the window as its cancel does; asked again, it hides it.
    void cancel();

    // The innermost open session, or null.
    static ModalSession* innermost();

private:
    // Null: the first window still on the screen.
    void own(QWidget* owner);

    QPointer<QWidget> window_;
    std::function<void()> cancel_;
    QMetaObject::Connection ownerGone_;
    std::vector<QPointer<QWidget>> lowered_;
    bool cancelled_ = false;
};

} // namespace platform
