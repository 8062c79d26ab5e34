#include "HelpWindow.h"

#include "Placement.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace yrnehelp {
namespace {

const QString viewerTitle = QStringLiteral("ヘルプ");

// Longer lines are cut into lines of this many characters.
constexpr qsizetype maxLineLength = 200;

// The page: its title as a heading, then its text as plain text, each line
// a paragraph of its own and none longer than maxLineLength. Laying out one
// paragraph costs more than linear time in its length: a file of one long
// line (or of one long word) would hold the viewer for a minute.
void fillPage(QTextBrowser& view, const QString& title, const QString& body) {
    view.clear();
    QTextCursor cursor(view.document());
    cursor.insertHtml(QStringLiteral("<h2>%1</h2>").arg(title.toHtmlEscaped()));
    for (QStringView line : QStringView(body).split(QLatin1Char('\n'))) {
        do {
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            cursor.insertText(line.left(maxLineLength).toString());
            line = line.mid(qMin(maxLineLength, line.size()));
        } while (!line.isEmpty());
    }
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QMainWindow(parent), contents_(new QTreeWidget), page_(new QTextBrowser),
      contentsLabel_(new QLabel(QStringLiteral("目次(&C)"))) {
    contents_->setObjectName(QStringLiteral("contents"));
    contents_->setHeaderHidden(true);
    contents_->header()->setStretchLastSection(true);
    contentsLabel_->setBuddy(contents_);
    page_->setObjectName(QStringLiteral("page"));
    page_->setOpenLinks(false);

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 0, 0);
    leftLayout->addWidget(contentsLabel_);
    leftLayout->addWidget(contents_);
    auto* split = new QSplitter;
    split->addWidget(left);
    split->addWidget(page_);
    split->setStretchFactor(1, 1);
    split->setSizes({270, 490});
    setCentralWidget(split);
    setWindowTitle(viewerTitle);
    resize(760, 520);

    connect(contents_, &QTreeWidget::currentItemChanged, this, &HelpWindow::showPage);
}

void HelpWindow::placeBeside(const QRect& owner) {
    const QScreen* screen = QGuiApplication::screenAt(owner.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame is not known before the window manager has framed the
    // window; the client's size stands for the outer one.
    move(besideOwner(owner, size(), screen->availableGeometry()));
}

void HelpWindow::showTopics(const QString& helpFile) {
    const HelpLoad load = loadHelpFile(helpFile);
    if (load.document)
        fillContents(*load.document);
    else
        showError(helpFile, load.error);
    bringToFront();
}

void HelpWindow::fillContents(const HelpDocument& doc) {
    doc_ = doc;
    contents_->clear();
    QTreeWidgetItem* chapter = nullptr;
    for (qsizetype i = 0; i < doc_.topics.size(); ++i) {
        const HelpTopic& topic = doc_.topics[i];
        auto* item = topic.level == 2 && chapter ? new QTreeWidgetItem(chapter)
                                                 : new QTreeWidgetItem(contents_);
        if (item->parent() == nullptr)
            chapter = item;
        item->setText(0, topic.title);
        item->setData(0, Qt::UserRole, qlonglong(i));
    }
    contents_->expandAll();
    setWindowTitle(doc_.title.isEmpty() ? viewerTitle : doc_.title);
    contents_->setCurrentItem(contents_->topLevelItem(0));
    showPage();
    contents_->setFocus();
}

void HelpWindow::showError(const QString& helpFile, const QString& reason) {
    doc_ = {};
    contents_->clear();
    setWindowTitle(viewerTitle);
    fillPage(*page_, QStringLiteral("ヘルプファイルを開けません"),
             helpFile + QStringLiteral("\n\n") + reason);
}

void HelpWindow::showPage() {
    const QTreeWidgetItem* item = contents_->currentItem();
    if (!item)
        return;
    const HelpTopic& topic = doc_.topics.at(item->data(0, Qt::UserRole).toLongLong());
    QString body = topic.body;
    // A chapter without text of its own lists its pages.
    if (body.isEmpty())
        for (int i = 0; i < item->childCount(); ++i)
            body += QStringLiteral("・") + item->child(i)->text(0) + QLatin1Char('\n');
    fillPage(*page_, topic.title, body);
}

void HelpWindow::bringToFront() {
    show();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

} // namespace yrnehelp
