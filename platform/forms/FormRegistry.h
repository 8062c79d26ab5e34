#pragma once
// The loaded windows. A window exists at most once: referring to one that is
// not loaded loads it (its load handler runs, it is not shown); unloading
// runs its unload handler and destroys it, and the next reference loads a
// fresh one in its design state.

#include <QMargins>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class QWidget;

namespace platform {

class Form;
class ModalSession;

class FormRegistry {
public:
    explicit FormRegistry(std::function<void()> onLastUnloaded);
    ~FormRegistry();
    FormRegistry(const FormRegistry&) = delete;
    FormRegistry& operator=(const FormRegistry&) = delete;

    template <class F> F& get() {
        if (Form* f = find(typeid(F)))
            return static_cast<F&>(*f);
        auto owned = std::make_unique<F>();
        F& f = *owned;
        load(typeid(F), std::move(owned));
        return f;
    }
    template <class F> bool isLoaded() const { return find(typeid(F)) != nullptr; }
    template <class F> void unload() {
        if (Form* f = find(typeid(F)))
            unload(*f);
    }

    void unload(Form& form);
    int count() const { return int(forms_.size()); }
    // Destroys every window still loaded (end of the program).
    void clear();

    // The window manager's frame in device pixels, as last seen on a framed
    // window; used to size windows before they are first framed.
    QMargins frameEstimate() const { return frameEstimate_; }
    void setFrameEstimate(QMargins m) { frameEstimate_ = m; }

    // The first loaded window still on the screen, other than the one given.
    Form* firstShown(const QWidget* except) const;

    // The windows shown modal, innermost last.
    std::vector<ModalSession*>& modalSessions() { return modal_; }

private:
    Form* find(std::type_index type) const;
    void load(std::type_index type, std::unique_ptr<Form> form);

    std::unordered_map<std::type_index, std::unique_ptr<Form>> forms_;
    // The loaded windows in the order they were loaded.
    std::vector<Form*> order_;
    std::vector<ModalSession*> modal_;
    std::function<void()> onLastUnloaded_;
    QMargins frameEstimate_;
};

} // namespace platform
