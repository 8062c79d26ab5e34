/*
 * Reads the asking window's rectangle from text and picks a corner for the viewer next to it. The
 * two steps share no state, but the bounds checked in the first keep the owner's coordinates small
 * enough for the second's plain int sums.
 */
#include "Placement.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace yrnehelp {
namespace {

// Far beyond any screen: the place is only a wish, and a wild one is dropped.
constexpr int farthest = 1 << 16;

} // namespace

std::optional<QRect> parseRect(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        bool ok = false;
        v[i] = parts[qsizetype(i)].trimmed().toInt(&ok);
        if (!ok || v[i] < -farthest || v[i] > farthest)
            return std::nullopt;
    }
    if (v[2] <= 0 || v[3] <= 0)
        return std::nullopt;
    return QRect(v[0], v[1], v[2], v[3]);
}

QPoint besideOwner(const QRect& owner, const QSize& size, const QRect& screen) {
    struct Side {
        QPoint at;
        int room;
        int need;
    };
    // In order of preference. QRect's right() and bottom() are the last pixels inside, hence the +
    // 1.
    const std::array<Side, 4> sides{{
        {{owner.right() + 1, owner.top()}, screen.right() - owner.right(), size.width()},
        {{owner.left() - size.width(), owner.top()}, owner.left() - screen.left(), size.width()},
        {{owner.left(), owner.bottom() + 1}, screen.bottom() - owner.bottom(), size.height()},
        {{owner.left(), owner.top() - size.height()}, owner.top() - screen.top(), size.height()},
    }};
    const auto fits =
        std::find_if(sides.begin(), sides.end(), [](const Side& s) { return s.room >= s.need; });
    // Owner 100,100,300,200, size 760 x 520, screen 0,0,800,600: room less need is -360, -660,
    // -220 and -420, so below wins at (100, 300), which the clamps turn into (40, 80).
    const Side& side =
        fits != sides.end()
            ? *fits
            : *std::max_element(sides.begin(), sides.end(), [](const Side& a, const Side& b) {
                  return a.room - a.need < b.room - b.need;
              });
    // std::clamp needs its upper bound no lower than its lower one; std::max ensures that, and a
    // window larger than the screen starts at the left or top edge.
    return {std::clamp(side.at.x(), screen.left(),
                       std::max(screen.left(), screen.right() + 1 - size.width())),
            std::clamp(side.at.y(), screen.top(),
                       std::max(screen.top(), screen.bottom() + 1 - size.height()))};
}

} // namespace yrnehelp
