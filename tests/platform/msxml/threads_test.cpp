// Documents used on several threads at once, each document by one thread.
#include <atomic>
#include <thread>
#include <vector>

#include "dom_test_support.h"

using namespace MSXML2;
using dom_test::u8;

TEST(ThreadsTest, DocumentsOnDifferentThreadsParseSelectAndTransformAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            try {
                IXMLDOMDocument2Ptr sheet = CreateDOMDocument();
                sheet->setProperty(u"SelectionNamespaces", _variant_t(dom_test::kXslNamespaces));
                sheet->loadXML(
                    u"<xsl:stylesheet version='1.0' "
                    u"xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                    u"<xsl:output method='text'/><xsl:template match='/'>"
                    u"<xsl:value-of select='//term'/></xsl:template></xsl:stylesheet>");
                for (int round = 0; round < kRounds; ++round) {
                    const std::string term = std::string("t")
                                                 .append(std::to_string(t))
                                                 .append("_")
                                                 .append(std::to_string(round));
                    IXMLDOMDocument2Ptr entry = CreateDOMDocument();
                    entry->loadXML(_bstr_t(("<e><term>" + term + "</term></e>").c_str()));
                    if (u8(entry->transformNode(sheet)) != term)
                        ++failures;
                    if (!sheet->GetdocumentElement()->selectSingleNode(u"xsl:template"))
                        ++failures;
                    // A bad query and a bad text on this thread report only their own errors.
                    try {
                        entry->selectNodes(u"e[");
                        ++failures;
                    } catch (const _com_error&) {
                    }
                    if (entry->loadXML(u"<e>") != VARIANT_FALSE)
                        ++failures;
                }
            } catch (const _com_error&) {
                ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}
