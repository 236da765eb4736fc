// A shared library the program loads when a feature first needs it instead
// of linking it: the start-up then neither maps nor relocates it, nor the
// libraries it brings along. The feature reaches the library through a
// table of the entry points it uses, bound by name; the library's own
// headers still give the types and constants.
#pragma once

#include <QString>

namespace lazylib {

class Library {
public:
    // Loads the library by its soname (resolving every symbol now, keeping
    // them out of the global scope); it stays loaded for the rest of the run.
    explicit Library(const char* soname);
    // Whether it was loaded and every bind so far found its entry point.
    bool ok() const { return m_handle && m_error.isEmpty(); }
    // Why not: the loader's words, or the first entry point not found.
    const QString& error() const { return m_error; }

    // Sets entry to the named entry point; false (and error()) when the
    // library was not loaded or has no such entry point.
    template <class Function>
    bool bind(Function& entry, const char* name)
    {
        entry = reinterpret_cast<Function>(symbol(name));
        return entry != nullptr;
    }

private:
    void* symbol(const char* name);

    void* m_handle = nullptr;
    QString m_soname;
    QString m_error;
};

} // namespace lazylib
