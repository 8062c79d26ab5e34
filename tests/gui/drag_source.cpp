// Another program to drag files from, as a file manager does: a window
// titled "drag source" at the top-left corner of the screen; a press on it
// starts a real XDND drag of the file named on the command line, and each
// drag's outcome is printed ("dropped copy" or "dropped none").
// --frees-early: the data goes as soon as the drop is sent, before the
// target has fetched it, as in a program whose drag object lives only as
// long as the press that started it.
//   drag_source [--frees-early] FILE

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace {

class Source : public QWidget {
public:
    Source(QUrl file, bool freesEarly) : file_(std::move(file)), freesEarly_(freesEarly) {
        setWindowTitle(QStringLiteral("drag source"));
        setFixedSize(120, 80);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        // Owned by this window, the drag outlives exec(): the target
        // fetches the data after the drop.
        auto* drag = new QDrag(this);
        std::unique_ptr<QDrag> early(freesEarly_ ? drag : nullptr);
        auto* mime = new QMimeData; // the drag owns it
        mime->setUrls({file_});
        drag->setMimeData(mime);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("dropped %s\n", done == Qt::CopyAction ? "copy" : "none");
        std::fflush(stdout);
    }

private:
    QUrl file_;
    bool freesEarly_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool freesEarly = argc == 3 && !std::strcmp(argv[1], "--frees-early");
    if (argc != 2 && !freesEarly) {
        std::fprintf(stderr, "usage: drag_source [--frees-early] FILE\n");
        return 2;
    }
    Source source(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[argc - 1])), freesEarly);
    source.move(0, 0);
    source.show();
    return QApplication::exec();
}
