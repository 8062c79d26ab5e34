/*
 * Keeps a strip of tabs and a vector of pages in step, index for index. The strip holds the
 * current tab, and its currentChanged signal leads to showCurrentPage(), so clicks, setTab and
 * Ctrl+Tab all switch pages the same way.
 */
#include "platform/forms/SSTab.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>

namespace platform {

QSize SSTab::Strip::tabSizeHint(int index) const {
    QSize hint = QTabBar::tabSizeHint(index);
    // Integer division: 3 tabs in 200 pixels get 66 each, and 2 pixels stay free.
    if (count() > 0)
        hint.setWidth(width() / count());
    return hint;
}

SSTab::SSTab(QWidget* container, int tabs) : Control<QWidget>(container) {
    strip_.setShape(QTabBar::RoundedSouth);
    strip_.setDrawBase(false);
    strip_.setExpanding(false);
    strip_.setUsesScrollButtons(false);
    strip_.setElideMode(Qt::ElideRight);
    connect(&strip_, &QTabBar::currentChanged, this, [this] { showCurrentPage(); });
    setTabs(tabs);
}

// Members go before the QWidget base, so each page leaves the parent's child list before Qt could
// delete it a second time.
SSTab::~SSTab() = default;

void SSTab::setTabs(int count) {
    count = std::max(count, 1);
    while (Tabs() < count) {
        auto page = std::make_unique<QWidget>(this);
        page->setGeometry(pageRect());
        // Tabs() counts pages, so with the page added first the caption numbers start at "Tab 0".
        pages_.push_back(std::move(page));
        strip_.addTab(QStringLiteral("Tab %1").arg(Tabs() - 1));
    }
    while (Tabs() > count) {
        // The tab goes before its page, while Tabs() - 1 is still its index.
        strip_.removeTab(Tabs() - 1);
        pages_.pop_back();
    }
    // The strip overlaps the pages' lower edge and takes the clicks there.
    strip_.raise();
    showCurrentPage();
}

void SSTab::setTab(int tab) {
    if (tab >= 0 && tab < Tabs())
        strip_.setCurrentIndex(tab);
}

void SSTab::showCurrentPage() {
    for (int i = 0; i < Tabs(); ++i)
        pages_[std::size_t(i)]->setVisible(i == Tab());
}

QRect SSTab::pageRect() const {
    // At a height of 200 with a strip of 30, a page is 172 high and reaches 2 pixels under the
    // strip.
    return {0, 0, width(), std::max(0, height() - strip_.sizeHint().height() + 2)};
}

void SSTab::resizeEvent(QResizeEvent* event) {
    Control<QWidget>::resizeEvent(event);
    const int stripHeight = strip_.sizeHint().height();
    strip_.setGeometry(0, height() - stripHeight, width(), stripHeight);
    for (const auto& page : pages_)
        page->setGeometry(pageRect());
}

void SSTab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = pageRect();
    frame.shape = QTabBar::RoundedSouth;
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
}

void SSTab::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        // Going back adds Tabs() - 1 so the index never turns negative: with 3 tabs, tab 0 leads
        // to (0 + 2) % 3 = 2.
        const int step = event->key() == Qt::Key_Tab ? 1 : Tabs() - 1;
        setTab((Tab() + step) % Tabs());
        return;
    }
    Control<QWidget>::keyPressEvent(event);
}

} // namespace platform
