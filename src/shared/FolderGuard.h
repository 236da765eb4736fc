// The check a form makes before it writes the rows it read: the write goes
// ahead only while the counter still works in the data folder the rows came
// from (datafolder::FolderStamp); else the refusal is shown over the form and
// nothing is written.
#pragma once

#include "shared/FolderStamp.h"

class QWidget;

namespace datafolder {

// Whether the write may go ahead; else the stamp's refusal is told over form
// and false.
bool WriteAllowed(const FolderStamp& stamp, QWidget* form);

} // namespace datafolder
