/*
 * Shows the stamp's refusal over the form, if there is one, and reports whether the write may go
 * ahead.
 */
#include "shared/FolderGuard.h"

#include "platform/msgbox.h"

namespace datafolder {

bool WriteAllowed(const FolderStamp& stamp, QWidget* form)
{
    const std::optional<Refusal> refused = stamp.refusal();
    if (!refused)
        return true;
    msgbox::show(refused->text, refused->style, refused->title, form);
    return false;
}

} // namespace datafolder
