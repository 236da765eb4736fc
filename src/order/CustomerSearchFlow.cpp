/*
 * Runs the panel customer search on SYSTEM.dat once at least one of kana, telephone or building is
 * non-blank after trimming. A failing search is logged and reported to staff as a system error,
 * and it gives no result rather than an empty one.
 */
#include "order/CustomerSearchFlow.h"

#include "order/Questions.h"
#include "platform/log.h"
#include "shared/DataFiles.h"
#include "shared/Trim.h"

using msgbox::Style;

namespace order {

std::optional<customers::PanelSearchResult> SearchByKeys(Questions& staff, const customers::PanelSearchKeys& keys)
{
    if (Module1::Trim(keys.kana).isEmpty() && Module1::Trim(keys.tel).isEmpty()
        && Module1::Trim(keys.building).isEmpty()) {
        staff.tell("検索項目を入力した上で検索を行なって下さい。", Style::Exclamation, msgbox::kOperationError);
        return std::nullopt;
    }
    // busy is held until the function returns, so it also covers the failure message.
    const auto busy = staff.busy();
    try {
        return customers::SearchForPanel(Module1::DataFile("SYSTEM.dat"), keys);
    } catch (const std::exception& e) {
        logging::failure(e);
        staff.tell("データベースにエラーが発生しました。顧客情報を検索する事が出来ませんでした。", Style::Critical,
                   msgbox::kSystemError);
        return std::nullopt;
    }
}

} // namespace order
