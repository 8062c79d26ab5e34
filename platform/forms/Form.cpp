#include "platform/forms/Form.h"

#include "platform/forms/App.h"
#include "platform/forms/Twips.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

namespace platform {
namespace {

// The classic frame that design sizes are measured with: a 3-pixel border
// all round and a 19-pixel caption.
constexpr int designBorderPx = 3;
constexpr int designCaptionPx = 19;

} // namespace

Form::Form() : QWidget(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    updateFlags();
}

Form::~Form() = default;

void Form::setLeft(float v) {
    twips_.moveLeft(v);
    applyGeometry();
}

void Form::setTop(float v) {
    twips_.moveTop(v);
    applyGeometry();
}

void Form::setWidth(float v) {
    twips_.setWidth(v);
    applyGeometry();
}

void Form::setHeight(float v) {
    twips_.setHeight(v);
    applyGeometry();
}

QMargins Form::frameMargins() const {
    if (windowFlags() & Qt::FramelessWindowHint)
        return {};
    if (const QWindow* w = windowHandle(); w && isVisible()) {
        const QMargins m = w->frameMargins();
        if (!m.isNull())
            return m;
    }
    return App().Forms.frameEstimate();
}

void Form::applyGeometry() {
    const Application& app = App();
    const QRect px = twipsToPixels(twips_, app.TwipsPerPixelX(), app.TwipsPerPixelY());
    const QMargins m = frameMargins();
    appliedMargins_ = m;
    const QSize client(std::max(1, px.width() - m.left() - m.right()),
                       std::max(1, px.height() - m.top() - m.bottom()));
    applying_ = true;
    if (borderStyle_ == vbSizable) {
        setMinimumSize(1, 1);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(client);
    } else {
        setFixedSize(client);
    }
    if (QWindow* w = windowHandle(); w && isVisible())
        w->setFramePosition(px.topLeft());
    else
        move(px.topLeft());
    applying_ = false;
}

void Form::setCaption(const QString& text) {
    const bool titled = hasTitleBar();
    setWindowTitle(text);
    if (hasTitleBar() != titled)
        updateFlags();
}

int Form::WindowState() const {
    const Qt::WindowStates s = windowState();
    if (s & Qt::WindowMinimized)
        return vbMinimized;
    if (s & Qt::WindowMaximized)
        return vbMaximized;
    return vbNormal;
}

void Form::setWindowState(int state) {
    Qt::WindowStates s = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == vbMinimized)
        s |= Qt::WindowMinimized;
    else if (state == vbMaximized)
        s |= Qt::WindowMaximized;
    QWidget::setWindowState(s);
}

void Form::setMousePointer(int pointer) {
    mousePointer_ = pointer;
    switch (pointer) {
    case vbHourglass:
        setCursor(Qt::WaitCursor);
        break;
    case vbArrowHourglass:
        setCursor(Qt::BusyCursor);
        break;
    default:
        unsetCursor();
        break;
    }
}

void Form::Show(int modal) {
    if (modal == vbModeless) {
        show();
        raise();
        return;
    }
    QPointer<Form> self(this);
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    connect(this, &Form::hidden, &loop, &QEventLoop::quit);
    connect(this, &Form::unloaded, &loop, &QEventLoop::quit);
    loop.exec();
    if (self)
        self->setWindowModality(Qt::NonModal);
}

void Form::Hide() {
    hide();
}

void Form::Refresh() {
    repaint();
}

void Form::setBorderStyle(int style) {
    borderStyle_ = style;
    updateFlags();
}

void Form::setMinButton(bool on) {
    minButton_ = on;
    updateFlags();
}

void Form::setMaxButton(bool on) {
    maxButton_ = on;
    updateFlags();
}

void Form::setControlBox(bool on) {
    controlBox_ = on;
    updateFlags();
}

void Form::setShowInTaskbar(bool on) {
    showInTaskbar_ = on;
    updateFlags();
}

void Form::removeCloseItem() {
    closeRemoved_ = true;
    updateFlags();
}

void Form::setDesignClientSize(float width, float height) {
    const Application& app = App();
    const bool framed = !(windowFlags() & Qt::FramelessWindowHint);
    const double bx = framed ? 2 * designBorderPx * app.TwipsPerPixelX() : 0;
    const double by = framed ? 2 * designBorderPx + designCaptionPx : 0;
    twips_.setSize({width + bx, height + by * app.TwipsPerPixelY()});
    applyGeometry();
}

// Without a border, or without a system menu, title-bar buttons and caption,
// a window has no title bar at all.
bool Form::hasTitleBar() const {
    return borderStyle_ != vbBSNone &&
           (controlBox_ || minButton_ || maxButton_ || !windowTitle().isEmpty());
}

void Form::updateFlags() {
    const bool wasVisible = isVisible();
    Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint;
    if (!hasTitleBar()) {
        f |= Qt::FramelessWindowHint;
    } else if (!controlBox_) {
        f |= Qt::WindowTitleHint;
    } else {
        f |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
        if (minButton_)
            f |= Qt::WindowMinimizeButtonHint;
        if (maxButton_)
            f |= Qt::WindowMaximizeButtonHint;
        if (!closeRemoved_)
            f |= Qt::WindowCloseButtonHint;
    }
    if (!showInTaskbar_)
        f |= Qt::Tool;
    setWindowFlags(f);
    if (wasVisible)
        show();
}

qint16 Form::previewKey(qint16 keyAscii) {
    Form_KeyPress(keyAscii);
    return keyAscii;
}

void Form::runLoad() {
    Form_Load();
}

bool Form::runUnload() {
    qint16 cancel = 0;
    Form_Unload(cancel);
    return cancel == 0;
}

void Form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resized by the user through a sizeable border: the size follows,
    // measured with the frame the size was applied with.
    if (borderStyle_ == vbSizable && !applying_ && isVisible()) {
        const Application& app = App();
        const QMargins& m = appliedMargins_;
        twips_.setSize({(width() + m.left() + m.right()) * app.TwipsPerPixelX(),
                        (height() + m.top() + m.bottom()) * app.TwipsPerPixelY()});
    }
    if (isVisible() && shownOnce_)
        Form_Resize();
}

void Form::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (applying_ || !isVisible())
        return;
    // The real frame is known once the window manager has framed the window:
    // size the client so that the outer rectangle is what was asked for.
    if (const QWindow* w = windowHandle();
        w && w->frameMargins() != appliedMargins_ && !w->frameMargins().isNull()) {
        App().Forms.setFrameEstimate(w->frameMargins());
        applyGeometry();
        return;
    }
    // Moved by the user: the place follows.
    const Application& app = App();
    const QPoint at = frameGeometry().topLeft();
    const QRect px = twipsToPixels(twips_, app.TwipsPerPixelX(), app.TwipsPerPixelY());
    if (at != px.topLeft())
        twips_.moveTopLeft({at.x() * app.TwipsPerPixelX(), at.y() * app.TwipsPerPixelY()});
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous() || shownOnce_)
        return;
    shownOnce_ = true;
    Form_Resize();
}

void Form::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        emit hidden();
}

void Form::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && cancelButton_ &&
        cancelButton_->isVisible() && cancelButton_->isEnabled()) {
        cancelButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent* event) {
    // Windows close only through the program's own unloading; a close
    // request from the window manager is one only while Close is offered.
    event->ignore();
    if (hasCloseItem())
        App().Forms.unload(*this);
}

} // namespace platform
