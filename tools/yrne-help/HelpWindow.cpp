#include "HelpWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace yrnehelp {
namespace {

const QString viewerTitle = QStringLiteral("ヘルプ");

QString pageHtml(const QString& title, const QString& body) {
    return QStringLiteral("<h2>%1</h2><p style=\"white-space: pre-wrap\">%2</p>")
        .arg(title.toHtmlEscaped(), body.toHtmlEscaped());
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
    page_->setHtml(pageHtml(QStringLiteral("ヘルプ ファイルを開けません"),
                            helpFile + QStringLiteral("\n\n") + reason));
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
    page_->setHtml(pageHtml(topic.title, body));
}

void HelpWindow::bringToFront() {
    show();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

} // namespace yrnehelp
