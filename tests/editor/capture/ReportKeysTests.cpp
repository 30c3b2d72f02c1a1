// The check of a scenario report against its keys in order, on report texts made here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor/capture/ReportKeys.h"
#include "tests/editor/capture/ScenarioRun.h"

namespace qor::test {
namespace {

// The three value kinds in the order most cases write them; a case that needs other rules builds
// its own list.
const ReportKeys kThree = {Flag("alpha"), Number("count"), Text("name")};

// One row of the table: a report text, the keys and answers it is checked against, and what the
// check must say.
struct Case {
    const char* what;
    std::string text;
    ReportKeys keys;
    ExpectedAnswers answers;
    const char* fault;  // a piece of the fault text; empty: the report fits
};

// One table, one test process: each case is a report text, its keys, and the fault it must show.
TEST(ReportKeys, FindsEachFault) {
    // The cases cover one fault each, plus texts that must fit; e.g. "count=0" and "name=" pass
    // because only flags must read 1, and a key written twice fails as out of order at its second
    // line, not as unexpected, since the key is in the list.
    const Case cases[] = {
        Case{"fits, CR LF", "alpha=1\r\ncount=0\r\nname=x y\r\n", kThree, {}, ""},
        Case{"a number of 0 is no failed flag", "alpha=1\ncount=0\nname=\n", kThree, {}, ""},
        Case{"missing key", "alpha=1\nname=x\n", kThree, {}, "missing: count"},
        Case{"missing last key", "alpha=1\ncount=3\n", kThree, {}, "missing: name"},
        Case{"misordered keys", "count=3\nalpha=1\nname=x\n", kThree, {}, "out of order: line 1 \"count=3\""},
        Case{"unexpected key", "alpha=1\nextra=1\ncount=3\nname=x\n", kThree, {}, "unexpected: line 2 \"extra=1\""},
        Case{"unexpected key at the end", "alpha=1\ncount=3\nname=x\nextra=2\n", kThree, {}, "unexpected: line 4"},
        Case{"a key written twice", "alpha=1\ncount=3\ncount=3\nname=x\n", kThree, {}, "out of order: line 3"},
        Case{"flag not set", "alpha=0\ncount=3\nname=x\n", kThree, {}, "flag not set: line 1"},
        Case{"a flag that is no flag", "alpha=yes\ncount=3\nname=x\n", kThree, {}, "not a flag: line 1"},
        Case{"a flag 0 with its reason", "alpha=0\ncount=3\nname=x\n",
             {Flag("alpha").MayBeZero("no GPU timing here"), Number("count"), Text("name")}, {}, ""},
        Case{"not a number", "alpha=1\ncount=3 ms\nname=x\n", kThree, {}, "not a number: line 2"},
        Case{"an empty number", "alpha=1\ncount=\nname=x\n", kThree, {}, "not a number: line 2"},
        Case{"nan is no number", "alpha=1\ncount=nan\nname=x\n", kThree, {}, "not a number: line 2"},
        Case{"a number out of its range", "alpha=1\ncount=12.5\n", {Flag("alpha"), Number("count").Within(0, 10)}, {},
             "should be"},
        Case{"an exact value", "alpha=1\nmode=hidden\n", {Flag("alpha"), Text("mode").Is("shown")}, {},
             "should be shown: line 2"},
        Case{"repeated keys and free lines where written", "alpha=1\nalpha=1\nalpha=1\nsome words\nend=4\n",
             {Flag("alpha").Times(3), FreeLines(1), Number("end")}, {}, ""},
        Case{"a free line holding \"=\"", "alpha=1\ncount=3\nname=x\ntotal: 3; passed=1\n",
             {Flag("alpha"), Number("count"), Text("name"), FreeLine("total: ")}, {}, ""},
        Case{"too few repeats", "alpha=1\nalpha=1\nend=4\n", {Flag("alpha").Times(3), Number("end")}, {},
             "missing: alpha (2 of 3 lines)"},
        Case{"a free line not written by the scenario", "alpha=1\nsome words\ncount=3\nname=x\n", kThree, {},
             "unexpected: line 2 \"some words\""},
        Case{"an optional key left out", "alpha=1\nname=x\n", {Flag("alpha"), Number("count").Optional(), Text("name")},
             {}, ""},
        Case{"keys of a family", "item_a_triangles=4\nitem_b_triangles=6\ndone=1\n",
             {Number("item_*").Between(1, 100), Flag("done")}, {}, ""},
        Case{"a flag with its count", "water=1 vertices=24\n", {FlagWithCount("water", "vertices")}, {}, ""},
        Case{"a failed flag with its count", "water=0 vertices=24\n", {FlagWithCount("water", "vertices")}, {},
             "should be 1 vertices=<count>"},
        Case{"an unexpected question", "alpha=1\ncapture_question=no Karte: L\xc3\xb6schen?\ncount=3\nname=x\n", kThree,
             {}, "answered a question the test does not expect: line 2"},
        Case{"an expected question anywhere", "alpha=1\ncount=3\ncapture_modal_window=cancel Atlas\nname=x\n", kThree,
             {{"capture_modal_window", "Atlas"}}, ""},
        Case{"an expected question not asked", "alpha=1\ncount=3\nname=x\n", kThree,
             {{"capture_modal_window", "Atlas"}}, "expected answer capture_modal_window \"Atlas\" given 0 times"},
        Case{"another question than expected", "alpha=1\ncapture_question=ok Fehler: kaputt\ncount=3\nname=x\n",
             kThree, {{"capture_question", "Speichern"}}, "does not expect: line 2"},
    };
    for (const Case& c : cases) {
        // All cases share one test, so the trace names the case of each failing expectation.
        SCOPED_TRACE(c.what);
        // Parsing marks the text as an existing report, so these cases never reach the "no report"
        // fault.
        const std::string faults = CheckReportKeys(ParseScenarioReport(c.text), c.keys, c.answers);
        // An empty fault piece means the whole fault text must be empty: any fault at all fails
        // such a case.
        if (*c.fault == '\0') {
            EXPECT_EQ(faults, "");
        } else {
            // Otherwise only the given piece must occur somewhere in the faults; the full text is
            // printed when it does not.
            EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
        }
    }
}

// A report that was never read or parsed must give a fault that names "no report".
TEST(ReportKeys, AMissingReportFails) {
    ScenarioReport report;
    EXPECT_NE(CheckReportKeys(report, kThree).find("no report"), std::string::npos);
}

}  // namespace
}  // namespace qor::test
