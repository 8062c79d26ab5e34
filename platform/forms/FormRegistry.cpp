#include "platform/forms/FormRegistry.h"

#include "platform/forms/Form.h"

#include <algorithm>

namespace platform {

FormRegistry::FormRegistry(std::function<void()> onLastUnloaded)
    : onLastUnloaded_(std::move(onLastUnloaded)) {}

FormRegistry::~FormRegistry() {
    clear();
}

Form* FormRegistry::find(std::type_index type) const {
    const auto it = forms_.find(type);
    return it == forms_.end() ? nullptr : it->second.get();
}

void FormRegistry::load(std::type_index type, std::unique_ptr<Form> form) {
    Form& f = *form;
    // Registered before the load handler runs, so that the handler's own
    // references reach this window instead of loading a second one.
    forms_.emplace(type, std::move(form));
    order_.push_back(&f);
    f.runLoad();
}

void FormRegistry::unload(Form& form) {
    if (form.unloading_)
        return;
    const auto it = std::find_if(forms_.begin(), forms_.end(),
                                 [&](const auto& entry) { return entry.second.get() == &form; });
    if (it == forms_.end())
        return;
    form.unloading_ = true;
    if (!form.runUnload()) {
        form.unloading_ = false;
        return;
    }
    // The window may be unloaded from inside one of its own handlers, so it
    // is destroyed once control is back in the event loop. Until then it
    // takes no input: a key or click still queued for it runs nothing.
    Form* gone = it->second.release();
    forms_.erase(it);
    std::erase(order_, gone);
    gone->setEnabled(false);
    gone->hide();
    gone->deleteLater();
    emit gone->unloaded();
    if (forms_.empty() && onLastUnloaded_)
        onLastUnloaded_();
}

void FormRegistry::clear() {
    order_.clear();
    forms_.clear();
}

Form* FormRegistry::firstShown(const QWidget* except) const {
    for (Form* f : order_)
        if (f != except && f->isVisible() && !f->isMinimized())
            return f;
    return nullptr;
}

} // namespace platform
