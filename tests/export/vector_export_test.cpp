#include "export/vector_export.h"

#include <algorithm>
#include <cstdio>

#include "export/export_fixture.h"
#include "export/export_text.h"

#ifdef EXPORT_TESTS_HAVE_LIBXML
#include <libxml/parser.h>
#include <libxml/tree.h>
#endif

namespace {

#ifdef EXPORT_TESTS_HAVE_LIBXML
void collectTexts(xmlNode* node, std::vector<std::string>& texts) {
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "text") == 0) {
            xmlChar* content = xmlNodeGetContent(node);
            texts.emplace_back(reinterpret_cast<const char*>(content));
            xmlFree(content);
        }
        collectTexts(node->children, texts);
    }
}
#endif

}  // namespace

class VectorExportTest : public ExportTest {
  protected:
    void SetUp() override {
        ExportTest::SetUp();
        buildSubstation();
        addSchemeLabel(0, 14, 50, 3, "<&\"'>");  // the characters XML must escape
    }
    PictureGeometry prepare(bool labels) {
        PictureGeometry g{};
        std::string error;
        EXPECT_EQ(preparePicture(VGA, 2, labels, g, error), 1) << error;
        return g;
    }
};

TEST_F(VectorExportTest, SvgIsXmlAndNamesEveryLabel) {
#ifndef EXPORT_TESTS_HAVE_LIBXML
    GTEST_SKIP() << "libxml2 development files are missing";
#else
    std::string svg, error;
    ASSERT_EQ(renderSvg(prepare(true), ExportPalette::Screen, svg, error), 1) << error;
    xmlDoc* doc =
        xmlReadMemory(svg.data(), int(svg.size()), "scheme.svg", "UTF-8", XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    xmlNode* root = xmlDocGetRootElement(doc);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(root->name)), "svg");
    std::vector<std::string> texts;
    collectTexts(root, texts);
    xmlFreeDoc(doc);

    std::vector<std::string> expected;
    for (int i = 0; i < scheme.labelCount; ++i)
        expected.push_back(shownTextUtf8(labelText(scheme.labels[i].text)));
    EXPECT_EQ(texts, expected);  // in table order, the order in which they are drawn
    const std::string first = u8s(u8"1 с.ш. 10 кВ");
    EXPECT_NE(std::find(texts.begin(), texts.end(), first), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "<&\"'>"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "0123456789ABCDEFGHIJ"), texts.end());
    EXPECT_EQ(svg.find("width=\"1136px\""), svg.find("width=\"")) << "71 columns of 16 pixels";
#endif
}

TEST_F(VectorExportTest, SvgWithoutLabelsHasNoText) {
    std::string svg, error;
    ASSERT_EQ(renderSvg(prepare(false), ExportPalette::Screen, svg, error), 1) << error;
    EXPECT_EQ(svg.find("<text"), std::string::npos);
}

// The print palette paints the page white and draws white strokes black.
TEST_F(VectorExportTest, PrintPaletteDrawsDarkOnWhite) {
    std::string screen, print, error;
    ASSERT_EQ(renderSvg(prepare(true), ExportPalette::Screen, screen, error), 1);
    ASSERT_EQ(renderSvg(prepare(true), ExportPalette::Print, print, error), 1);
    const std::string white = "rgb(100%,100%,100%)";
    const std::string black = "rgb(0%,0%,0%)";
    EXPECT_LT(print.find(white), print.find("<path"));  // the first thing painted
    EXPECT_LT(screen.find(black), screen.find("<path"));
    EXPECT_NE(print.find("fill=\"#000000\">1 "), std::string::npos);  // a white label
    EXPECT_NE(screen.find("fill=\"#FFFFFF\">1 "), std::string::npos);
}

TEST_F(VectorExportTest, PdfIsAWholeDocumentWithSearchableText) {
    std::string pdf, error;
    ASSERT_EQ(renderPdf(prepare(true), ExportPalette::Print, pdf, error), 1) << error;
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);
    EXPECT_NE(pdf.find("/ToUnicode"), std::string::npos);  // text that can be copied out
    // 71 x 46 cells of 16 pixels, at 0.75 points a pixel.
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 852 552 ]"), std::string::npos);
}

TEST_F(VectorExportTest, PdfRendersInAViewer) {
    std::string pdf, error;
    ASSERT_EQ(renderPdf(prepare(true), ExportPalette::Screen, pdf, error), 1) << error;
    writeFile("scheme.pdf", pdf);
    // poppler's renderer where it is installed, else Ghostscript's.
    if (std::system("command -v pdftoppm >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system("pdftoppm -r 24 -png scheme.pdf page >/dev/null 2>&1"), 0);
        EXPECT_TRUE(fileExists("page-1.png"));
    } else if (std::system("command -v gs >/dev/null 2>&1") == 0) {
        EXPECT_EQ(
            std::system(
                "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r24 -sOutputFile=page-1.png "
                "scheme.pdf >/dev/null 2>&1"),
            0);
        EXPECT_EQ(readFile("page-1.png").substr(0, 4), "\x89PNG");
    } else {
        GTEST_SKIP() << "neither pdftoppm (poppler-utils) nor gs is installed";
    }
}
