// The kinds of message box, as plain data: logic that composes a message
// names its kind here, and the screens show it through msgbox.
#pragma once

namespace msgbox {

enum class Style { OkOnly, Information, Exclamation, Critical, YesNo, YesNoQuestion, OkCancel, YesNoCancelQuestion };

} // namespace msgbox
