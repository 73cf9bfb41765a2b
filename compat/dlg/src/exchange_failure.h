// What CDataExchange::Fail throws and UpdateData catches.
#pragma once

namespace compat::dlg {

struct ExchangeFailure {};

}  // namespace compat::dlg
