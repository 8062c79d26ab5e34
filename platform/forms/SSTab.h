#pragma once

#include "platform/forms/Control.h"

#include <QTabBar>
#include <memory>
#include <vector>

namespace platform {

// A tabbed dialog control: one page per tab and a strip of tab captions
// along its bottom edge. A control put on a page is placed relative to the
// tab control's own top-left corner, whichever page it is on; only the
// current tab's page shows. Clicking a tab, or Ctrl+Tab and Ctrl+Shift+Tab
// from a control on a page, switches pages.
class SSTab : public Control<QWidget> {
    Q_OBJECT
public:
    explicit SSTab(QWidget* container = nullptr, int tabs = 3);
    ~SSTab() override;

    int Tabs() const { return int(pages_.size()); }
    void setTabs(int count);
    // The current tab.
    int Tab() const { return strip_.currentIndex(); }
    void setTab(int tab);
    QString TabCaption(int tab) const { return strip_.tabText(tab); }
    void setTabCaption(int tab, const QString& caption) { strip_.setTabText(tab, caption); }

    // The container of the controls on one tab.
    QWidget& page(int tab) { return *pages_.at(std::size_t(tab)); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Tabs of one width that share the strip, as on a tabbed dialog.
    class Strip : public QTabBar {
    public:
        using QTabBar::QTabBar;

    protected:
        QSize tabSizeHint(int index) const override;
    };

    void showCurrentPage();
    QRect pageRect() const;

    Strip strip_{this};
    std::vector<std::unique_ptr<QWidget>> pages_;
};

} // namespace platform
