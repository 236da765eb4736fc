// The kinds of message box, as plain data: logic that composes a message
// names its kind here, and the screens show it through msgbox.
#pragma once

namespace msgbox {

enum class Style { OkOnly, Information, Exclamation, Critical, YesNo, YesNoQuestion, OkCancel, YesNoCancelQuestion };

// Titles and texts the screens' boxes share.
inline constexpr char kAppTitle[] = "Tarvoni!";          // the application's title
inline constexpr char kSystemError[] = "システムエラー";   // a failure of the system
inline constexpr char kOperationError[] = "操作エラー";    // an operation in the wrong order
inline constexpr char kInputError[] = "入力エラー";        // a value that cannot be taken

} // namespace msgbox
