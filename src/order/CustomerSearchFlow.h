// The order screen's customer search by its keys (kana, telephone, building),
// without the screen.
#pragma once

#include "customers/CustomerStore.h"

#include <optional>

namespace order {

class Questions;

// 検索 (or Enter in a key): the customers matching every key given
// (customers::SearchForPanel). None when no key is given (staff told to give
// one) or the search could not run (told: a failure is no "no match").
std::optional<customers::PanelSearchResult> SearchByKeys(Questions& staff, const customers::PanelSearchKeys& keys);

} // namespace order
