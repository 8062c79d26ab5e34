#include "platform/forms/Form.h"

#include "platform/forms/App.h"
#include "platform/forms/ModalSession.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Twips.h"
#include "platform/forms/WindowManagerHints.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace platform {
namespace {

// The classic frame that design sizes are measured with: at 96 DPI a
// 3-pixel border all round and a 19-pixel caption. It grows with the DPI,
// so in twips it stays the same.
constexpr double designBorderTwips = 45;
constexpr double designCaptionTwips = 285;
// The narrowest window that still shows its icon, some of its caption and
// its boxes: 112 pixels at 96 DPI, as the classic desktop allowed.
constexpr double minimumFramedWidthTwips = 1680;
// The frame the client areas were laid out in, in device pixels across and
// down: openbox's, 1 at the sides and below and 20 above, and below a
// sizeable window a 5-pixel handle. A thicker frame grows the outer
// rectangle by the difference instead of taking it from the client area.
constexpr QSize referenceFrame(2, 21);
constexpr QSize sizeableReferenceFrame(2, 25);

} // namespace

Form::Form() : QWidget(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    beyondDesign_.setAutoFillBackground(true);
    beyondDesign_.hide();
    updateFlags();
}

Form::~Form() = default;

void Form::setLeft(float v) {
    centredX_ = false;
    twips_.moveLeft(v);
    applyGeometry();
}

void Form::setTop(float v) {
    centredY_ = false;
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

bool Form::framed() const {
    return !(windowFlags() & Qt::FramelessWindowHint);
}

QMargins Form::frameMargins() const {
    if (!framed())
        return {};
    if (const QWindow* w = windowHandle(); w && isVisible()) {
        if (const std::optional<QMargins> m = frameExtents(*this))
            return *m;
        if (const QMargins m = w->frameMargins(); !m.isNull())
            return m * devicePixelRatioF();
    }
    return App().Forms.frameEstimate();
}

// Qt rounds each edge of the frame to whole logical pixels on its own (a
// 1-pixel border is a whole one at 2x, both sides): the client is sized with
// the frame's width and height in device pixels, rounded once.
QSize Form::logicalFrame(QSize device) const {
    const double ratio = devicePixelRatioF();
    return {qRound(device.width() / ratio), qRound(device.height() / ratio)};
}

void Form::applyGeometry() {
    const Application& app = App();
    QWindow* handle = isVisible() ? windowHandle() : nullptr;
    framedAs_ = handle ? handle->frameMargins() : QMargins();
    const QMargins m = frameMargins();
    const QSize device(m.left() + m.right(), m.top() + m.bottom());
    // The client keeps what it has inside the reference frame.
    countedFrame_ = logicalFrame(
        device.boundedTo(borderStyle_ == vbSizable ? sizeableReferenceFrame : referenceFrame));
    excess_ = logicalFrame(device) - countedFrame_;
    const QSizeF outer = outerSize();
    if (centredX_)
        twips_.moveLeft(float((app.ScreenWidth() - outer.width()) / 2));
    if (centredY_)
        twips_.moveTop(float((app.ScreenHeight() - outer.height()) / 2));
    const QRect px = twipsToPixels(twips_, app.TwipsPerPixelX(), app.TwipsPerPixelY());
    const QSize client(std::max(1, px.width() - countedFrame_.width()),
                       std::max(1, px.height() - countedFrame_.height()));
    applying_ = true;
    if (borderStyle_ == vbSizable) {
        setMinimumSize(1, 1);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(client);
    } else {
        setFixedSize(client);
    }
    if (handle)
        handle->setFramePosition(px.topLeft());
    else
        move(px.topLeft());
    applying_ = false;
    coverBeyondDesign();
}

QSizeF Form::outerSize() const {
    const Application& app = App();
    return twips_.size() +
           QSizeF(excess_.width() * app.TwipsPerPixelX(), excess_.height() * app.TwipsPerPixelY());
}

QSizeF Form::minimumFramedSize() const {
    const Application& app = App();
    if (!framed())
        return {app.TwipsPerPixelX(), app.TwipsPerPixelY()};
    return {minimumFramedWidthTwips, 2 * designBorderTwips + designCaptionTwips};
}

float Form::titleBarHeight() const {
    return framed() ? float(designBorderTwips + designCaptionTwips) : 0.f;
}

QSize Form::shownClientSize() const {
    const Application& app = App();
    const double bx = framed() ? 2 * designBorderTwips : 0;
    const double by = framed() ? 2 * designBorderTwips + designCaptionTwips : 0;
    const QRect px = twipsToPixels(
        QRectF(0, 0, std::max(0.0, twips_.width() - bx), std::max(0.0, twips_.height() - by)),
        app.TwipsPerPixelX(), app.TwipsPerPixelY());
    return px.size();
}

bool Form::showsControl(const QWidget& control) const {
    return &control != &beyondDesign_ &&
           control.geometry().intersects(QRect(QPoint(0, 0), shownClientSize()));
}

void Form::coverBeyondDesign() {
    const QRegion beyond = QRegion(rect()) - QRegion(QRect(QPoint(0, 0), shownClientSize()));
    if (beyond.isEmpty()) {
        beyondDesign_.hide();
        return;
    }
    beyondDesign_.setGeometry(rect());
    beyondDesign_.setMask(beyond);
    beyondDesign_.raise();
    beyondDesign_.show();
}

void Form::setCaption(const QString& text) {
    const bool titled = hasTitleBar();
    setWindowTitle(text);
    if (hasTitleBar() != titled)
        updateFlags();
}

QSize Form::outerPixels() const {
    return size() + countedFrame_;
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
    applyMousePointer(*this, pointer);
}

void Form::Show(int modal) {
    if (modal == vbModeless) {
        show();
        raise();
        return;
    }
    QPointer<Form> self(this);
    // A dialog while it is modal, so that it belongs to the window the user
    // was in.
    modal_ = true;
    updateFlags();
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &Form::hidden, &loop, &QEventLoop::quit);
    connect(this, &Form::unloaded, &loop, &QEventLoop::quit);
    {
        const ModalSession session(*this, [this] { escape(); });
        show();
        loop.exec();
    }
    if (self) {
        self->setWindowModality(Qt::NonModal);
        self->modal_ = false;
        self->updateFlags();
    }
}

void Form::escape() {
    if (KeyPreview && previewKey(27) == 0)
        return;
    if (cancelButton_ && cancelButton_->isEnabled())
        cancelButton_->click();
}

void Form::Hide() {
    hide();
}

namespace {

// Ends a wait once the window it watches is on the screen.
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWindow& window, QEventLoop& loop) : window_(window), loop_(loop) {
        window_.installEventFilter(this);
    }
    ~ExposeWatch() override { window_.removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose)
            QTimer::singleShot(0, &loop_, [this] {
                if (window_.isExposed())
                    loop_.quit();
            });
        return false;
    }

private:
    QWindow& window_;
    QEventLoop& loop_;
};

// How long a window just shown may take to reach the screen before it is
// painted anyway; the display answers far sooner.
constexpr int exposeTimeoutMs = 200;

} // namespace

void Form::Refresh() {
    // A window just shown can only be drawn once the display has put it on
    // the screen: that takes a round trip to the window manager, no more.
    // Input waits meanwhile.
    if (QWindow* w = windowHandle(); w && isVisible() && !w->isExposed()) {
        QEventLoop loop;
        const ExposeWatch watch(*w, loop);
        QTimer::singleShot(exposeTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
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
    const double bx = framed() ? 2 * designBorderTwips : 0;
    const double by = framed() ? 2 * designBorderTwips + designCaptionTwips : 0;
    twips_.setSize({width + bx, height + by});
    applyGeometry();
    if (startUpPosition_ == vbStartUpScreen)
        centreOnScreen();
}

void Form::setIcon(const QImage& picture) {
    setWindowIcon(QIcon(QPixmap::fromImage(picture)));
}

void Form::setStartUpPosition(int position) {
    startUpPosition_ = position;
    if (position == vbStartUpScreen)
        centreOnScreen();
}

void Form::centreOnScreen() {
    centredX_ = centredY_ = true;
    applyGeometry();
}

void Form::setTabOrder(std::initializer_list<QWidget*> order) {
    tabOrder_.assign(order.begin(), order.end());
    for (std::size_t i = 0; i + 1 < tabOrder_.size(); ++i)
        QWidget::setTabOrder(tabOrder_[i], tabOrder_[i + 1]);
}

// Without a border, or without a system menu, title-bar buttons and caption,
// a window has no title bar at all.
bool Form::hasTitleBar() const {
    return borderStyle_ != vbBSNone &&
           (controlBox_ || minButton_ || maxButton_ || !windowTitle().isEmpty());
}

void Form::updateFlags() {
    const bool wasVisible = isVisible();
    Qt::WindowFlags f = Qt::CustomizeWindowHint | (modal_ ? Qt::Dialog : Qt::Window);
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
    // A window with no title bar that stays out of the task bar needs
    // nothing of the window manager: the display puts it up at once, where
    // the window says, and it stays above the managed ones.
    if (!hasTitleBar() && !showInTaskbar_)
        f |= Qt::X11BypassWindowManagerHint;
    setWindowFlags(f);
    if (testAttribute(Qt::WA_WState_Created))
        applyMotifHints();
    if (wasVisible)
        show();
}

// Qt tells a window manager of no title-bar box at all nothing about the
// frame, and the manager then draws every box: the boxes and commands go to
// it as the design has them.
void Form::applyMotifHints() {
    if (!hasTitleBar())
        return;
    quint32 functions = mwmFuncMove;
    quint32 decorations = mwmDecorBorder | mwmDecorTitle;
    if (borderStyle_ == vbSizable) {
        functions |= mwmFuncResize;
        decorations |= mwmDecorResizeH;
    }
    if (controlBox_) {
        decorations |= mwmDecorMenu;
        if (minButton_) {
            functions |= mwmFuncMinimize;
            decorations |= mwmDecorMinimize;
        }
        if (maxButton_) {
            functions |= mwmFuncMaximize;
            decorations |= mwmDecorMaximize;
        }
        if (!closeRemoved_)
            functions |= mwmFuncClose;
    }
    setMotifHints(*this, functions, decorations);
}

// A command of the window manager's that the window has no box for does
// nothing: it is undone at once. (A modal window is kept restored by its
// modal session.)
void Form::refuseState() {
    const Qt::WindowStates s = windowState();
    const bool minimiseRefused = (s & Qt::WindowMinimized) && !minButton_;
    const bool maximiseRefused = (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !maxButton_;
    if (minimiseRefused || maximiseRefused)
        QTimer::singleShot(0, this, [this] {
            if (!unloading_)
                showNormal();
        });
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
    if (event->type() == QEvent::WindowStateChange) {
        if (event->spontaneous())
            refuseState();
        Form_Resize();
    }
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resized by the user through a sizeable border: the size follows,
    // measured with the frame the size was applied with.
    if (borderStyle_ == vbSizable && !applying_ && isVisible()) {
        const Application& app = App();
        const QSize outer = outerPixels();
        twips_.setSize(
            {outer.width() * app.TwipsPerPixelX(), outer.height() * app.TwipsPerPixelY()});
    }
    coverBeyondDesign();
    // Fitting the client into the window manager's frame keeps the outer
    // size: that is no resize of the window.
    const QSize outer = outerPixels();
    if (isVisible() && shownOnce_ && outer != resizedOuter_) {
        resizedOuter_ = outer;
        Form_Resize();
    }
}

void Form::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (applying_ || !isVisible())
        return;
    // The real frame is known once the window manager has framed the window:
    // size the client so that the outer rectangle is what was asked for.
    if (const QWindow* w = windowHandle();
        w && w->frameMargins() != framedAs_ && !w->frameMargins().isNull()) {
        App().Forms.setFrameEstimate(frameMargins());
        applyGeometry();
        return;
    }
    // Moved by the user: the place follows.
    const Application& app = App();
    const QPoint at = frameGeometry().topLeft();
    const QRect px = twipsToPixels(twips_, app.TwipsPerPixelX(), app.TwipsPerPixelY());
    if (at != px.topLeft()) {
        centredX_ = centredY_ = false;
        twips_.moveTopLeft({at.x() * app.TwipsPerPixelX(), at.y() * app.TwipsPerPixelY()});
    }
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Above every control, also those made after the window itself.
    coverBeyondDesign();
    if (event->spontaneous())
        return;
    // Before the window is mapped: the window manager reads them then.
    applyMotifHints();
    if (!isMinimized())
        startNormal(*this);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    for (const QPointer<QWidget>& w : tabOrder_)
        if (w && w->isEnabled() && w->isVisibleTo(this) && w->focusPolicy() & Qt::TabFocus) {
            w->setFocus();
            break;
        }
    resizedOuter_ = outerPixels();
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
