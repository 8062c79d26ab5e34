#include "platform/forms/ModalSession.h"

#include "platform/forms/App.h"
#include "platform/forms/Form.h"
#include "platform/forms/WindowManagerHints.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace platform {
namespace {

std::vector<ModalSession*>* sessions() {
    Application* app = AppIfAny();
    return app ? &app->Forms.modalSessions() : nullptr;
}

// Restores a modal window the window manager minimised: a minimised modal
// window would leave the program unable to take input.
class KeepRestored : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isMinimized())
                QTimer::singleShot(0, w, [w] {
                    if (w->isMinimized())
                        w->showNormal();
                });
        }
        return false;
    }
};

} // namespace

ModalSession::ModalSession(QWidget& window, std::function<void()> cancel)
    : window_(&window), cancel_(std::move(cancel)) {
    window.installEventFilter(new KeepRestored(this));
    QWidget* active = QApplication::activeWindow();
    own(active != &window && active && active->isVisible() ? active : nullptr);
    // A window put up without the window manager (the splash) stays above
    // every managed one: it goes below while the box is up.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &window && w->isVisible() && (w->windowFlags() & Qt::X11BypassWindowManagerHint)) {
            w->lower();
            lowered_.emplace_back(w);
        }
    if (auto* s = sessions())
        s->push_back(this);
}

ModalSession::~ModalSession() {
    if (auto* s = sessions())
        std::erase(*s, this);
    for (const QPointer<QWidget>& w : lowered_)
        if (w && w->isVisible())
            w->raise();
}

ModalSession* ModalSession::innermost() {
    auto* s = sessions();
    return s && !s->empty() ? s->back() : nullptr;
}

// The owner is the window the user was in; if that one goes while the box
// is up, the first window still on the screen.
void ModalSession::own(QWidget* owner) {
    if (!window_)
        return;
    QObject::disconnect(ownerGone_);
    if (!owner && AppIfAny())
        owner = App().Forms.firstShown(window_);
    setTransientOwner(*window_, owner);
    if (auto* f = qobject_cast<Form*>(owner))
        ownerGone_ = connect(f, &Form::hidden, this, [this] { own(nullptr); });
    else if (owner)
        ownerGone_ = connect(owner, &QObject::destroyed, this, [this] { own(nullptr); });
}

void ModalSession::cancel() {
    if (!window_)
        return;
    if (!cancelled_) {
        cancelled_ = true;
        cancel_();
        return;
    }
    if (auto* f = qobject_cast<Form*>(window_.data()))
        App().Forms.unload(*f);
    else
        window_->hide();
}

} // namespace platform
