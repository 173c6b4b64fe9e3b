// Documents used on several threads at once, each document by one thread.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "dom_test_support.h"

using namespace MSXML2;
using dom_test::u8;

// Each thread owns its stylesheet and its entries, so the one thing the threads share here is the
// failure count. Terms carry the thread and round numbers, which makes a result that strayed from
// another thread differ from the expected text.
TEST(ThreadsTest, DocumentsOnDifferentThreadsParseSelectAndTransformAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The loop variable t is copied because it changes while the thread runs. The counter is
        // taken by reference and outlives the threads, since they are joined before the test
        // returns.
        threads.emplace_back([t, &failures] {
            try {
                IXMLDOMDocument2Ptr sheet = CreateDOMDocument();
                // Binds the xsl prefix for the selectSingleNode call in the loop. The property is
                // set before loadXML, so the check also relies on it surviving the load.
                sheet->setProperty(u"SelectionNamespaces", _variant_t(dom_test::kXslNamespaces));
                sheet->loadXML(
                    u"<xsl:stylesheet version='1.0' "
                    u"xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                    u"<xsl:output method='text'/><xsl:template match='/'>"
                    u"<xsl:value-of select='//term'/></xsl:template></xsl:stylesheet>");
                for (int round = 0; round < kRounds; ++round) {
                    // Thread 2 in round 17 builds "t2_17", a text no other thread or round
                    // produces.
                    const std::string term = std::string("t")
                                                 .append(std::to_string(t))
                                                 .append("_")
                                                 .append(std::to_string(round));
                    IXMLDOMDocument2Ptr entry = CreateDOMDocument();
                    entry->loadXML(_bstr_t(("<e><term>" + term + "</term></e>").c_str()));
                    // The stylesheet writes plain text, so the result must equal the bare term,
                    // with no declaration or markup around it.
                    if (u8(entry->transformNode(sheet)) != term)
                        ++failures;
                    // Queries the stylesheet document between transformations: using it as a
                    // stylesheet must leave its own tree searchable.
                    if (!sheet->GetdocumentElement()->selectSingleNode(u"xsl:template"))
                        ++failures;
                    // A bad query and a bad text on this thread report only their own errors.
                    try {
                        // The predicate is left open, so this call has to raise. Reaching the
                        // increment below means that the bad query was accepted.
                        entry->selectNodes(u"e[");
                        ++failures;
                    } catch (const _com_error&) {
                    }
                    // A text that does not parse is reported through the return value, not as an
                    // exception, so it is compared here rather than caught.
                    if (entry->loadXML(u"<e>") != VARIANT_FALSE)
                        ++failures;
                }
            } catch (const _com_error&) {
                // An exception leaving a thread function would end the whole process. Caught here,
                // it counts as one failure and ends the remaining rounds of this thread.
                ++failures;
            }
        });
    }
    // Joining comes before the count is read, and before the vector is destroyed: destroying a
    // std::thread that is still joinable terminates the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

namespace {

// Doubles a string 34 times: without a stop it would need tens of gigabytes and minutes.
const char16_t* kRunawayStylesheet =
    u"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    u"<xsl:template match='/'><xsl:call-template name='double'>"
    u"<xsl:with-param name='s' select=\"'ab'\"/><xsl:with-param name='n' select='34'/>"
    u"</xsl:call-template></xsl:template>"
    u"<xsl:template name='double'><xsl:param name='s'/><xsl:param name='n'/><xsl:choose>"
    u"<xsl:when test='$n = 0'><xsl:value-of select='string-length($s)'/></xsl:when>"
    u"<xsl:otherwise><xsl:call-template name='double'>"
    u"<xsl:with-param name='s' select='concat($s, $s)'/>"
    u"<xsl:with-param name='n' select='$n - 1'/></xsl:call-template></xsl:otherwise>"
    u"</xsl:choose></xsl:template></xsl:stylesheet>";

// Its result is "done" whatever the source holds, so the tests can use it to tell whether a
// transformation was let through.
const char16_t* kQuickStylesheet =
    u"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    u"<xsl:output method='text'/><xsl:template match='/'>done</xsl:template></xsl:stylesheet>";

}  // namespace

// The worker starts a transformation that would have to build 2 * 2^34 = 34,359,738,368
// characters, and the main thread cancels it. hr and description are plain variables: the worker
// writes them, and join makes them visible to the checks afterwards.
TEST(ThreadsTest, CancelFromAnotherThreadStopsARunawayTransformation) {
    TransformCancellation token;
    std::atomic<bool> started{false};
    HRESULT hr = S_OK;
    std::string description;
    std::thread worker([&] {
        // Ties the token to this thread for as long as the scope lives, so it has to enclose the
        // transformNode call.
        TransformCancelScope scope(token);
        IXMLDOMDocument2Ptr sheet = dom_test::load(kRunawayStylesheet);
        IXMLDOMDocument2Ptr source = dom_test::load(u"<r/>");
        // Set after both documents are loaded, so the wait in the main thread does not include
        // parsing.
        started = true;
        try {
            source->transformNode(sheet);
        } catch (const _com_error& error) {
            hr = error.Error();
            description = u8(error.Description());
        }
    });
    while (!started)
        std::this_thread::yield();
    // The flag is raised just before transformNode, so this pause gives the transformation time to
    // get under way and be stopped in mid-run.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    token.Cancel();
    worker.join();
    EXPECT_EQ(hr, E_ABORT);
    EXPECT_EQ(description, "The transformation was cancelled.");
}

// Cancellation is a state of the token that stays until Reset, and it acts through the scope
// current on the calling thread. The steps try a cancelled token, a nested one, no scope at all,
// and the same token after Reset.
TEST(ThreadsTest, CancelledTokenRefusesTransformationsOnItsThreadsUntilReset) {
    IXMLDOMDocument2Ptr sheet = dom_test::load(kQuickStylesheet);
    IXMLDOMDocument2Ptr source = dom_test::load(u"<r/>");
    TransformCancellation token;
    // Cancelled while no scope refers to it: the token has to remember this for the scope opened
    // afterwards.
    token.Cancel();
    {
        TransformCancelScope scope(token);
        EXPECT_EQ(dom_test::error_of([&] { source->transformNode(sheet); }), E_ABORT);
        // Declared before its scope, so that it is destroyed after it. Both end ahead of the outer
        // scope at the closing brace.
        TransformCancellation other;
        TransformCancelScope inner(other);  // the innermost scope counts
        EXPECT_EQ(u8(source->transformNode(sheet)), "done");
    }
    EXPECT_EQ(u8(source->transformNode(sheet)), "done");  // no token on this thread now
    token.Reset();
    TransformCancelScope scope(token);
    EXPECT_EQ(u8(source->transformNode(sheet)), "done");
}

namespace {

// Six nested loops over the source's fifty elements: it runs until it is cancelled, without
// growing.
const char16_t* kEndlessStylesheet =
    u"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    u"<xsl:output method='text'/><xsl:template match='/'>"
    u"<xsl:for-each select='//x'><xsl:for-each select='//x'><xsl:for-each select='//x'>"
    u"<xsl:for-each select='//x'><xsl:for-each select='//x'><xsl:for-each select='//x'>"
    u"<xsl:value-of select='substring(., 2)'/>"
    u"</xsl:for-each></xsl:for-each></xsl:for-each></xsl:for-each></xsl:for-each></xsl:for-each>"
    u"</xsl:template></xsl:stylesheet>";

// Compiles, but stops itself when run. That gives E_FAIL, which the test can tell from the E_ABORT
// of a cancelled transformation.
const char16_t* kTerminatingStylesheet =
    u"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    u"<xsl:template match='/'><xsl:message terminate='yes'>stop</xsl:message></xsl:template>"
    u"</xsl:stylesheet>";

}  // namespace

// One thread is kept busy while twelve others run 20 rounds each, 240 transformations in all, half
// of them failing on purpose. Places that were not given back would run out, and the joins would
// then wait for threads that cannot go on.
TEST(ThreadsTest, TransformationsThatFailOrRunLongLeaveTheOtherThreadsTransforming) {
    // Only a few transformations run at once in the process: one that runs long holds its place
    // only while it runs, and one that fails or is cancelled gives its place back.
    TransformCancellation token;
    std::atomic<bool> started{false};
    HRESULT hrEndless = S_OK;
    std::thread endless([&] {
        TransformCancelScope scope(token);
        IXMLDOMDocument2Ptr sheet = dom_test::load(kEndlessStylesheet);
        std::u16string source = u"<r>";
        // Six loops over 50 elements make 50^6 = 15,625,000,000 steps. Each x holds the single
        // character "1", so substring(., 2) is empty and the output stays empty too.
        for (int i = 0; i < 50; ++i) {
            source += u"<x>1</x>";
        }
        source += u"</r>";
        IXMLDOMDocument2Ptr entry = dom_test::load(source.c_str());
        started = true;
        // S_OK here would mean that the transformation reached its end by itself, which the last
        // check rejects.
        hrEndless = dom_test::error_of([&] { entry->transformNode(sheet); });
    });
    while (!started)
        std::this_thread::yield();

    constexpr int kThreads = 12;
    constexpr int kRounds = 20;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            // A token for each thread: cancelling it must touch neither the other quick threads
            // nor the endless one, which runs under a different token.
            TransformCancellation own;
            TransformCancelScope scope(own);
            IXMLDOMDocument2Ptr quick = dom_test::load(kQuickStylesheet);
            IXMLDOMDocument2Ptr failing = dom_test::load(kTerminatingStylesheet);
            IXMLDOMDocument2Ptr source = dom_test::load(u"<r/>");
            for (int round = 0; round < kRounds; ++round) {
                // Half of the rounds take the failing stylesheet. Thread 0 fails in the even
                // rounds, is cancelled in rounds 5 and 15, and expects "done" in the other eight.
                // Odd t shifts this by one, so threads differ in what they do in the same round.
                if ((round + t) % 2 == 0) {
                    if (dom_test::error_of([&] { source->transformNode(failing); }) != E_FAIL)
                        ++failures;
                } else if (round % 5 == 0) {
                    own.Cancel();
                    if (dom_test::error_of([&] { source->transformNode(quick); }) != E_ABORT)
                        ++failures;
                    // Without the reset, the later rounds of this thread would be refused as well,
                    // and round 7 of thread 0 could not give "done".
                    own.Reset();
                } else if (u8(source->transformNode(quick)) != "done") {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Cancelled after the other threads are joined, so that the long transformation competes with
    // them for their whole run.
    token.Cancel();
    endless.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(hrEndless, E_ABORT);
}
