// The exporter where the build has no libxlsxwriter: the cards are written
// as CSV, and a workbook is refused with a message.
#include "export/cards_xlsx.h"
#include "platform/utf8_literal.h"

WorkbookInfo schemeWorkbookInfo(const std::string& title, const std::string&) {
    return {title, "", 0};
}

int16_t cardsWorkbook(const std::vector<CardSheet>&, const WorkbookInfo&, std::string& out,
                      std::string& error) {
    out.clear();
    error = u8s(u8"книга xlsx в этой сборке не пишется (нет libxlsxwriter); CSV пишется");
    return 0;
}
