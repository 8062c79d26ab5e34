#include "platform/forms/Accessible.h"

#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/SSPanel.h"
#include "platform/forms/SSTab.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeySequence>
#include <QRegularExpression>

namespace platform {
namespace {

// A window lists only the controls it shows: one that lies wholly beyond
// its design (tmpL below the main window's buttons, the strip's second play
// button) is covered, and is no more there for a screen reader than for the
// eye.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(Form* f) : QAccessibleWidget(f, QAccessible::Window) {}

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> c = shown();
        return index >= 0 && index < c.size() ? QAccessible::queryAccessibleInterface(c[index])
                                              : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(shown().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QList<QWidget*> shown() const {
        const auto* f = static_cast<const Form*>(widget());
        QList<QWidget*> c;
        for (QObject* o : f->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && f->showsControl(*w))
                c << w;
        return c;
    }
};

// A panel's caption as it shows, read as text; the tooltip describes it.
// A panel with no caption only holds other controls.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(SSPanel* p) : QAccessibleWidget(p) {}
    QAccessible::Role role() const override {
        return static_cast<const SSPanel*>(widget())->Caption().isEmpty() ? QAccessible::Pane
                                                                          : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const SSPanel*>(widget())->Text();
        return QAccessibleWidget::text(t);
    }
};

// A label is text; one with no text is a rule or a frame, with no name.
class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(Label* l) : QAccessibleWidget(l) {}
    QAccessible::Role role() const override {
        return caption().isEmpty() ? QAccessible::Separator : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return caption();
        return QAccessibleWidget::text(t);
    }

private:
    QString caption() const { return static_cast<const Label*>(widget())->Caption(); }
};

class ImageAccessible : public QAccessibleWidget {
public:
    explicit ImageAccessible(Image* i) : QAccessibleWidget(i, QAccessible::Graphic) {}
};

// A push button, pressed through its action as by a click, with its
// access key as the action's key. A window below a modal one takes no
// input, from a screen reader neither: its buttons do nothing then, as a
// click on them does nothing (a command run beneath the box would run in
// its loop, and the box could not end until the command had).
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(QAbstractButton* b) : QAccessibleWidget(b, QAccessible::Button) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        const QWidget* modal = QApplication::activeModalWidget();
        // Shown pressed, and clicked once the screen reader has its answer:
        // the command may run a loop of its own.
        if (button()->isEnabled() && (!modal || modal == button()->window()))
            button()->animateClick();
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action != pressAction())
            return QAccessibleWidget::keyBindingsForAction(action);
        const QKeySequence key = QKeySequence::mnemonic(button()->text());
        return key.isEmpty() ? QStringList() : QStringList{key.toString(QKeySequence::NativeText)};
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A tab control's page is named by its tab.
class PageAccessible : public QAccessibleWidget {
public:
    PageAccessible(QWidget* page, const SSTab* tabs)
        : QAccessibleWidget(page, QAccessible::PropertyPage), tabs_(tabs) {}
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        for (int i = 0; i < tabs_->Tabs(); ++i)
            if (&const_cast<SSTab*>(tabs_)->page(i) == widget())
                return tabs_->TabCaption(i);
        return {};
    }

private:
    const SSTab* tabs_;
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("platform::Form"))
        return new FormAccessible(static_cast<Form*>(object));
    if (className == QLatin1String("platform::SSPanel"))
        return new PanelAccessible(static_cast<SSPanel*>(object));
    if (className == QLatin1String("platform::Label"))
        return new LabelAccessible(static_cast<Label*>(object));
    if (className == QLatin1String("platform::CommandButton") ||
        className == QLatin1String("platform::SSCommand"))
        return new ButtonAccessible(static_cast<QAbstractButton*>(object));
    if (className == QLatin1String("platform::Image"))
        return new ImageAccessible(static_cast<Image*>(object));
    // Only holding other controls.
    if (className == QLatin1String("platform::SSTab") ||
        className == QLatin1String("platform::SpinButton"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
    if (className == QLatin1String("QWidget"))
        if (const auto* tabs = qobject_cast<const SSTab*>(object->parent()))
            return new PageAccessible(static_cast<QWidget*>(object), tabs);
    return nullptr;
}

} // namespace

void installAccessibleControls() {
    QAccessible::installFactory(factory);
}

QString buttonName(const QString& caption, const QString& tip) {
    static const QRegularExpression accessKey(QStringLiteral("\\(&[^&]\\)$|&(?!&)"));
    QString name = caption;
    name.remove(accessKey);
    return name.isEmpty() ? tip : name;
}

void nameButton(QAbstractButton& button) {
    button.setAccessibleName(buttonName(button.text(), button.toolTip()));
}

} // namespace platform
