/*
 * Opens the library with dlopen and looks up entry points with dlsym; m_error keeps the first
 * failure, a loader error or the first missing name, which later lookups never overwrite.
 */
#include "platform/lazylib.h"

#include <dlfcn.h>

namespace lazylib {

Library::Library(const char* soname) : m_soname(QString::fromLatin1(soname))
{
    m_handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = ::dlerror();
        m_error = why ? QString::fromLocal8Bit(why) : m_soname + ": cannot be loaded";
    }
}

void* Library::symbol(const char* name)
{
    if (!m_handle)
        return nullptr;
    void* entry = ::dlsym(m_handle, name);
    if (!entry && m_error.isEmpty())
        m_error = m_soname + " has no entry point " + QString::fromLatin1(name);
    return entry;
}

} // namespace lazylib
