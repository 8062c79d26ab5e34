#pragma once
// The viewer's window: the contents of a help file on the left, the page of
// the chosen topic on the right.

#include "HelpDocument.h"

#include <QMainWindow>

class QLabel;
class QTextBrowser;
class QTreeWidget;

namespace yrnehelp {

class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Reads the help file afresh and shows its contents, first topic chosen,
    // in front of the other windows; a file that cannot be read is reported
    // in the window.
    void showTopics(const QString& helpFile);
    // Opens beside the window with that outer rectangle, on its screen.
    void placeBeside(const QRect& owner);

    QTreeWidget* contents() const { return contents_; }
    QTextBrowser* page() const { return page_; }

private:
    void fillContents(const HelpDocument& doc);
    void showError(const QString& helpFile, const QString& reason);
    void showPage();
    void bringToFront();

    QTreeWidget* contents_;
    QTextBrowser* page_;
    QLabel* contentsLabel_;
    HelpDocument doc_;
};

} // namespace yrnehelp
