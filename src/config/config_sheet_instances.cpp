// The one place where the row readers of the loaded sheets are compiled (see config_rows.h).
#include "config/config_rows.h"

#define HM_INSTANTIATE_SHEET(id, name, Row) \
    template class ConfigSheet<Row>;        \
    template game::SheetReader game::MakeSheetReader<ConfigSheet<Row>, Row>();
HM_LOADED_CONFIG_SHEETS(HM_INSTANTIATE_SHEET)
#undef HM_INSTANTIATE_SHEET
