#pragma once

// For windows of which one at most is open at a time: `Window::instance()` is
// the open one, or null. The window derives from SingleInstance<Window> as well
// as from its widget class; the mark is set while the window is built and
// cleared before its child windows go.
template <class Window> class SingleInstance {
public:
    static Window* instance() { return s_open ? static_cast<Window*>(s_open) : nullptr; }

protected:
    SingleInstance() { s_open = this; }
    ~SingleInstance() {
        if (s_open == this)
            s_open = nullptr;
    }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

private:
    static inline SingleInstance* s_open = nullptr;
};
