/*
 * Catches a key press on its way to a form's focused widget, passes the character to previewKey,
 * and lets the key through, replaces it or swallows it according to the result. Returning true is
 * what stops the original event.
 */
#include "platform/forms/KeyPreview.h"

#include "platform/forms/Form.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace platform {

bool KeyPreviewFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || forwarding_ || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    auto* form = qobject_cast<Form*>(widget->window());
    auto* key = static_cast<QKeyEvent*>(event);
    if (!form || !form->KeyPreview || !form->isEnabled() || key->text().size() != 1)
        return false;
    // Previewed once, at its first receiver: a key that travels on from a
    // child to its parents is the same key.
    const QWidget* focus = form->focusWidget();
    if (widget != (focus ? focus : form))
        return false;
    const QChar typed = key->text().front();
    // The code is passed on as a qint16, so characters above 0x7fff, which would turn negative,
    // skip the preview.
    if (typed.unicode() > 0x7fff)
        return false;
    // If the handler destroys the widget, this pointer turns null and nothing is sent.
    QPointer<QWidget> target(widget);
    const qint16 result = form->previewKey(qint16(typed.unicode()));
    if (result == typed.unicode())
        return false;
    if (result != 0 && target) {
        const QChar c{char16_t(result)};
        // A result of 'b' (0x62) becomes 0x42, which is Qt::Key_B.
        const int code = c.toUpper().unicode();
        const Qt::Key k = (code >= 0x20 && code < 0x7f) ? Qt::Key(code) : Qt::Key_unknown;
        QKeyEvent changed(QEvent::KeyPress, k, key->modifiers(), QString(c), key->isAutoRepeat(),
                          key->count());
        // sendEvent comes back through this filter; the flag keeps the replacement from being
        // previewed again.
        forwarding_ = true;
        QCoreApplication::sendEvent(target, &changed);
        forwarding_ = false;
    }
    return true;
}

} // namespace platform
