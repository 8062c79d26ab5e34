#pragma once
// A control's place and size in twips, as the window designer wrote them.

#include "platform/forms/Label.h"

#include <QRectF>

template <class C> QRectF twips(const C& c) {
    return {c.Left(), c.Top(), c.Width(), c.Height()};
}

// Where a label that sizes itself to its text stands, given its design box:
// its top and the edge its text is aligned to stay, its size is the text's.
inline QRectF sizedToText(const platform::Label& l, const QRectF& design) {
    QRectF at(design.topLeft(), QSizeF(l.Width(), l.Height()));
    const Qt::Alignment h = l.alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignRight)
        at.moveRight(design.right());
    else if (h & Qt::AlignHCenter)
        at.moveLeft(design.center().x() - at.width() / 2);
    return at;
}
