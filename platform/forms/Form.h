#pragma once
// A top-level window as the program's windows expect one: geometry in twips
// for the outer rectangle, a caption, a window state, a mouse pointer, key
// preview, modal and modeless display, and load/unload/resize/key handlers.

#include <QAbstractButton>
#include <QMargins>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <initializer_list>
#include <vector>

namespace platform {

inline constexpr int vbModeless = 0;
inline constexpr int vbModal = 1;

inline constexpr int vbNormal = 0;
inline constexpr int vbMinimized = 1;
inline constexpr int vbMaximized = 2;

inline constexpr int vbDefault = 0;
inline constexpr int vbHourglass = 11;
inline constexpr int vbArrowHourglass = 13;

inline constexpr int vbBSNone = 0;
inline constexpr int vbFixedSingle = 1;
inline constexpr int vbSizable = 2;
inline constexpr int vbFixedDialog = 3;

inline constexpr int vbStartUpManual = 0;
inline constexpr int vbStartUpScreen = 2;

class Form : public QWidget {
    Q_OBJECT
public:
    Form();
    ~Form() override;

    float Left() const { return float(twips_.x()); }
    float Top() const { return float(twips_.y()); }
    float Width() const { return float(twips_.width()); }
    float Height() const { return float(twips_.height()); }
    void setLeft(float v);
    void setTop(float v);
    void setWidth(float v);
    void setHeight(float v);

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& text);

    int WindowState() const;
    void setWindowState(int state);

    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);

    void Show(int modal = vbModeless);
    void Hide();
    // Paints the window now.
    void Refresh();

    // The window's key handler sees every character before its controls.
    bool KeyPreview = false;

    // Design properties, set by a window's constructor.
    void setBorderStyle(int style);
    void setMinButton(bool on);
    void setMaxButton(bool on);
    void setControlBox(bool on);
    void setShowInTaskbar(bool on);
    // The button that Esc clicks.
    void setCancelButton(QAbstractButton* button) { cancelButton_ = button; }
    // The client area at design; the outer size follows from the border.
    void setDesignClientSize(float width, float height);
    // The icon in the title bar and the task list; unset, the program's.
    void setIcon(const QImage& picture);
    // Where the window starts: where Left and Top say, or centred on the
    // screen (kept as the design size changes).
    void setStartUpPosition(int position);
    // The order Tab moves the focus in; the first that can take the focus
    // has it when the window is first shown.
    void setTabOrder(std::initializer_list<QWidget*> order);

    // The least outer size that shows the whole title bar with its boxes,
    // and the height of the title bar with the frame above it, in twips.
    QSizeF minimumFramedSize() const;
    float titleBarHeight() const;
    // The outer size on this desktop, in twips: Width and Height grown by as
    // much as the window manager's frame is thicker than the thin one the
    // client area was laid out in, so that no frame cuts the design.
    // Centring and placing beside another window measure with it.
    QSizeF outerSize() const;
    // Centres the outer rectangle on the screen, and keeps it centred once
    // the window manager's real frame is known; Left or Top set later ends
    // that on its axis.
    void centreOnScreen();
    // The part of the client area that the window shows, in pixels: its
    // outer size less the frame its sizes were designed with. Anything the
    // window holds beyond it is covered, whatever frame the window manager
    // draws.
    QSize shownClientSize() const;
    // The control lies, at least in part, in the client area shown.
    bool showsControl(const QWidget& control) const;

    // Removes the Close item: no close button, and a close request from the
    // window manager is refused.
    void removeCloseItem();
    bool hasCloseItem() const { return controlBox_ && !closeRemoved_; }

    // Runs the key handler for one character as key preview does; returns
    // the character the focused control is to receive (0: none).
    qint16 previewKey(qint16 keyAscii);
    // Does what Esc does: the key handler sees it, then the cancel button
    // is clicked.
    void escape();

signals:
    void unloaded();
    void hidden();

protected:
    virtual void Form_Load() {}
    virtual void Form_Unload(qint16& cancel) { Q_UNUSED(cancel) }
    virtual void Form_Resize() {}
    virtual void Form_KeyPress(qint16& keyAscii) { Q_UNUSED(keyAscii) }

    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class FormRegistry;
    void runLoad();
    bool runUnload();
    void applyGeometry();
    void updateFlags();
    void applyMotifHints();
    void refuseState();
    // The window manager's frame in device pixels.
    QMargins frameMargins() const;
    QSize logicalFrame(QSize device) const;
    bool hasTitleBar() const;
    bool framed() const;
    void coverBeyondDesign();
    // The outer size in pixels as Width and Height have it: the client with
    // the part of the frame it was laid out in.
    QSize outerPixels() const;

    QRectF twips_;
    // The frame as Qt saw it when the geometry was last applied; of its
    // width and height in pixels, the part within the reference frame and
    // the part beyond it.
    QMargins framedAs_;
    QSize countedFrame_;
    QSize excess_;
    bool centredX_ = false;
    bool centredY_ = false;
    QPointer<QAbstractButton> cancelButton_;
    std::vector<QPointer<QWidget>> tabOrder_;
    QWidget beyondDesign_{this};
    QSize resizedOuter_;
    int mousePointer_ = vbDefault;
    int borderStyle_ = vbFixedSingle;
    bool minButton_ = true;
    bool maxButton_ = true;
    bool controlBox_ = true;
    bool closeRemoved_ = false;
    bool showInTaskbar_ = true;
    bool modal_ = false;
    int startUpPosition_ = vbStartUpManual;
    bool unloading_ = false;
    bool applying_ = false;
    bool shownOnce_ = false;
};

} // namespace platform
