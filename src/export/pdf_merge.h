#pragma once
// Joins PDF documents that Cairo wrote into one, so that the sheets of an
// album can be drawn side by side in several processes.
#include <cstdint>
#include <string>
#include <vector>

// A link from a rectangle of one page to another page. Pages count from 1
// through the joined document; the rectangle is in PDF points, from the
// page's lower left corner.
struct PdfLink {
    int fromPage;
    double left, bottom, right, top;
    int toPage;
};

struct PdfBookmark {
    std::string title;  // UTF-8
    int page;
};

// The joined document's information, UTF-8; `date` a PDF date
// (D:YYYYMMDDHHmmSS+HH'mm'), left out when empty.
struct PdfDocumentInfo {
    std::string title, subject, author, creator, date;
};

// The pages of `parts` in order, as one document with the links, the
// bookmarks (shown when it opens) and `info`. Links and bookmarks show the
// whole page they lead to. Each part is a whole file as Cairo writes it.
// 1, or 0 with a message.
int16_t joinPdfs(const std::vector<std::string>& parts, const std::vector<PdfLink>& links,
                 const std::vector<PdfBookmark>& bookmarks, const PdfDocumentInfo& info,
                 std::string& out, std::string& error);
