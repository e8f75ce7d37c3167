// A Cairo PDF is a header, numbered objects one after another, a classic
// cross-reference table and a trailer naming the catalogue. Joining them
// renumbers each part's objects after the previous part's, drops each part's
// catalogue, page tree and information dictionary, and writes one page tree
// over all their pages, with the outline and the link annotations added.
// Streams are copied as they are: only the dictionaries before them hold
// references.
#include "export/pdf_merge.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "platform/codepage.h"
#include "platform/utf8_literal.h"

namespace {

struct Part {
    const std::string* bytes;
    std::map<int, std::pair<size_t, size_t>> objects;  // number: [begin, end)
    int size = 0;                                      // the table's /Size
    int root = 0, info = 0, pages = 0;
    std::vector<int> kids;
};

// The number after `key` in text (e.g. "/Root 12 0 R"), or 0.
int numberAfter(const std::string& text, size_t from, size_t to, const char* key) {
    const size_t at = text.find(key, from);
    if (at == std::string::npos || at >= to) return 0;
    return std::atoi(text.c_str() + at + std::strlen(key));
}

// Where an object's dictionary ends: before its stream, or at its end.
size_t dictionaryEnd(const std::string& text, size_t begin, size_t end) {
    const size_t stream = text.find("\nstream", begin);
    return stream == std::string::npos || stream >= end ? end : stream;
}

bool parsePart(const std::string& bytes, Part& p, std::string& error) {
    p.bytes = &bytes;
    const size_t startxref = bytes.rfind("startxref");
    if (bytes.compare(0, 5, "%PDF-") != 0 || startxref == std::string::npos) {
        error = u8s(u8"нарисованная часть — не PDF");
        return false;
    }
    const size_t xref = size_t(std::atol(bytes.c_str() + startxref + 9));
    if (xref >= bytes.size() || bytes.compare(xref, 4, "xref") != 0) {
        error = u8s(u8"у нарисованной части нет таблицы ссылок");
        return false;
    }
    int first = 0, count = 0;
    size_t at = bytes.find('\n', xref) + 1;
    if (std::sscanf(bytes.c_str() + at, "%d %d", &first, &count) != 2 || first != 0 || count <= 0) {
        error = u8s(u8"у нарисованной части таблица ссылок другого вида");
        return false;
    }
    at = bytes.find('\n', at) + 1;
    std::vector<std::pair<size_t, int>> offsets;
    for (int i = 0; i < count; ++i, at += 20) {
        if (at + 20 > bytes.size()) {
            error = u8s(u8"таблица ссылок нарисованной части обрезана");
            return false;
        }
        if (bytes[at + 17] == 'n') offsets.push_back({size_t(std::atol(bytes.c_str() + at)), i});
    }
    std::sort(offsets.begin(), offsets.end());
    for (size_t i = 0; i < offsets.size(); ++i) {
        const size_t end = i + 1 < offsets.size() ? offsets[i + 1].first : xref;
        p.objects[offsets[i].second] = {offsets[i].first, end};
    }
    const size_t trailer = bytes.find("trailer", xref);
    p.size = count;
    p.root = numberAfter(bytes, trailer, bytes.size(), "/Root ");
    p.info = numberAfter(bytes, trailer, bytes.size(), "/Info ");
    if (!p.objects.count(p.root)) {
        error = u8s(u8"у нарисованной части нет каталога");
        return false;
    }
    const auto [rootBegin, rootEnd] = p.objects[p.root];
    p.pages = numberAfter(bytes, rootBegin, rootEnd, "/Pages ");
    if (!p.objects.count(p.pages)) {
        error = u8s(u8"у нарисованной части нет страниц");
        return false;
    }
    const auto [pagesBegin, pagesEnd] = p.objects[p.pages];
    const size_t kids = bytes.find("/Kids [", pagesBegin);
    const size_t close = bytes.find(']', kids);
    if (kids == std::string::npos || close >= pagesEnd) {
        error = u8s(u8"у нарисованной части нет списка страниц");
        return false;
    }
    std::istringstream list(bytes.substr(kids + 7, close - kids - 7));
    std::string object, generation, r;
    while (list >> object >> generation >> r) p.kids.push_back(std::atoi(object.c_str()));
    return true;
}

// The dictionary's text with every object number moved by `shift`.
std::string renumbered(const std::string& text, int shift) {
    std::string out;
    out.reserve(text.size() + 16);
    size_t i = 0;
    while (i < text.size()) {
        // A number, " 0 R" or " 0 obj" after it: a reference or the header.
        if (std::isdigit(static_cast<unsigned char>(text[i])) &&
            (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1]))) &&
            (i == 0 || text[i - 1] != '.')) {
            size_t j = i;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            if (text.compare(j, 4, " 0 R") == 0 || text.compare(j, 6, " 0 obj") == 0) {
                out += std::to_string(std::atoi(text.c_str() + i) + shift);
                i = j;
                continue;
            }
            out.append(text, i, j - i);
            i = j;
            continue;
        }
        out += text[i++];
    }
    return out;
}

std::string hexTitle(const std::string& utf8) {
    std::string out = "<FEFF";
    char hex[16];
    for (char32_t c : decodeUtf8(utf8)) {
        if (c >= 0x10000) {
            const char32_t v = c - 0x10000;
            std::snprintf(hex, sizeof hex, "%04X%04X", unsigned(0xD800 + (v >> 10)),
                          unsigned(0xDC00 + (v & 0x3FF)));
        } else {
            std::snprintf(hex, sizeof hex, "%04X", unsigned(c));
        }
        out += hex;
    }
    return out + ">";
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

}  // namespace

int16_t joinPdfs(const std::vector<std::string>& parts, const std::vector<PdfLink>& links,
                 const std::vector<PdfBookmark>& bookmarks, const PdfDocumentInfo& documentInfo,
                 std::string& out, std::string& error) {
    std::vector<Part> parsed(parts.size());
    std::vector<int> shift(parts.size());
    int next = 1;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parsePart(parts[i], parsed[i], error)) return 0;
        shift[i] = next - 1;
        next += parsed[i].size;
    }
    std::vector<int> pageObjects;  // the joined document's pages, by number
    for (size_t i = 0; i < parts.size(); ++i)
        for (int kid : parsed[i].kids) pageObjects.push_back(kid + shift[i]);
    const int pageCount = int(pageObjects.size());
    const int pagesObject = next++;
    const int catalogue = next++;
    const int info = next++;
    const int outline = bookmarks.empty() ? 0 : next;
    if (!bookmarks.empty()) next += 1 + int(bookmarks.size());
    const int firstLink = next;
    next += int(links.size());

    std::map<int, std::string> annotations;  // page object: its /Annots entries
    for (size_t i = 0; i < links.size(); ++i) {
        const PdfLink& l = links[i];
        if (l.fromPage < 1 || l.fromPage > pageCount || l.toPage < 1 || l.toPage > pageCount) {
            error = u8s(u8"ссылка ведёт не на страницу");
            return 0;
        }
        std::string& entries = annotations[pageObjects[size_t(l.fromPage - 1)]];
        entries += ' ';
        entries += std::to_string(firstLink + int(i));
        entries += " 0 R";
    }

    std::vector<size_t> offsets(size_t(next), 0);
    out.clear();
    out += "%PDF-1.5\n%\xB5\xED\xAE\xFB\n";
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parsed[i];
        const std::set<int> dropped = {p.root, p.pages, p.info};
        const std::set<int> pages(p.kids.begin(), p.kids.end());
        for (const auto& [n, range] : p.objects) {
            if (dropped.count(n)) continue;
            const int renamed = n + shift[i];
            offsets[size_t(renamed)] = out.size();
            const size_t split = dictionaryEnd(*p.bytes, range.first, range.second);
            std::string dictionary =
                renumbered(p.bytes->substr(range.first, split - range.first), shift[i]);
            if (pages.count(n)) {
                const size_t parent = dictionary.find("/Parent ");
                if (parent != std::string::npos) {
                    const size_t end = dictionary.find(" R", parent);
                    dictionary.replace(parent, end + 2 - parent,
                                       "/Parent " + std::to_string(pagesObject) + " 0 R");
                }
                const auto a = annotations.find(renamed);
                if (a != annotations.end()) {
                    const size_t close = dictionary.rfind(">>");
                    dictionary.insert(close, "   /Annots [" + a->second + " ]\n");
                }
            }
            out += dictionary;
            out.append(*p.bytes, split, range.second - split);
        }
    }
    auto object = [&](int n, const std::string& body) {
        offsets[size_t(n)] = out.size();
        out += std::to_string(n) + " 0 obj\n" + body + "\nendobj\n";
    };
    std::string kids;
    for (int page : pageObjects) kids += " " + std::to_string(page) + " 0 R";
    object(pagesObject, "<< /Type /Pages\n   /Kids [" + kids + " ]\n   /Count " +
                            std::to_string(pageCount) + "\n>>");
    std::string infoBody = "<< /Title " + hexTitle(documentInfo.title);
    if (!documentInfo.subject.empty())
        infoBody += "\n   /Subject " + hexTitle(documentInfo.subject);
    if (!documentInfo.author.empty()) infoBody += "\n   /Author " + hexTitle(documentInfo.author);
    infoBody += "\n   /Creator " + hexTitle(documentInfo.creator);
    if (!documentInfo.date.empty())
        infoBody += "\n   /CreationDate (" + documentInfo.date + ")\n   /ModDate (" +
                    documentInfo.date + ")";
    object(info, infoBody + "\n>>");
    if (!bookmarks.empty()) {
        const int first = outline + 1, last = outline + int(bookmarks.size());
        object(outline, "<< /Type /Outlines /First " + std::to_string(first) + " 0 R /Last " +
                            std::to_string(last) + " 0 R /Count " +
                            std::to_string(bookmarks.size()) + " >>");
        for (size_t i = 0; i < bookmarks.size(); ++i) {
            const PdfBookmark& b = bookmarks[i];
            if (b.page < 1 || b.page > pageCount) {
                error = u8s(u8"закладка ведёт не на страницу");
                return 0;
            }
            const int n = outline + 1 + int(i);
            std::string body = "<< /Title " + hexTitle(b.title) + "\n   /Parent " +
                               std::to_string(outline) + " 0 R";
            if (i > 0) body += "\n   /Prev " + std::to_string(n - 1) + " 0 R";
            if (n < last) body += "\n   /Next " + std::to_string(n + 1) + " 0 R";
            body += "\n   /Dest [ " + std::to_string(pageObjects[size_t(b.page - 1)]) +
                    " 0 R /Fit ]\n>>";
            object(n, body);
        }
    }
    for (size_t i = 0; i < links.size(); ++i) {
        const PdfLink& l = links[i];
        object(firstLink + int(i), "<< /Type /Annot /Subtype /Link /Border [ 0 0 0 ]\n   /Rect [ " +
                                       number(l.left) + " " + number(l.bottom) + " " +
                                       number(l.right) + " " + number(l.top) + " ]\n   /Dest [ " +
                                       std::to_string(pageObjects[size_t(l.toPage - 1)]) +
                                       " 0 R /Fit ]\n>>");
    }
    object(catalogue, "<< /Type /Catalog\n   /Pages " + std::to_string(pagesObject) + " 0 R" +
                          (outline ? "\n   /Outlines " + std::to_string(outline) +
                                         " 0 R\n   /PageMode /UseOutlines"
                                   : "") +
                          "\n>>");
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(next) + "\n";
    char entry[40];
    for (int n = 0; n < next; ++n) {
        if (offsets[size_t(n)] == 0)
            std::snprintf(entry, sizeof entry, "%010d 65535 f \n", 0);
        else
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets[size_t(n)]);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(next) + "\n   /Root " + std::to_string(catalogue) +
           " 0 R\n   /Info " + std::to_string(info) + " 0 R\n>>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return 1;
}
