#pragma once
// Reaching the program's windows by class: a reference loads a window that
// is not loaded.

#include "platform/forms/App.h"

template <class F> F& form() {
    return platform::App().Forms.get<F>();
}

template <class F> bool isLoaded() {
    return platform::App().Forms.isLoaded<F>();
}

template <class F> void Unload() {
    platform::App().Forms.unload<F>();
}
