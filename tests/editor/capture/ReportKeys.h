#pragma once
// What a scenario report must hold: its keys in the order the scenario writes them, each a flag
// (1, unless the test says why it may be 0 here), a number or a text, and the questions and
// dialogs that capture mode answered on the way, which a test must expect by name.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qor::test {

struct ScenarioReport;

enum class ReportValue { Flag, Number, Text, FreeLine };

// One key of the report, or free lines (lines that are no "key=value", with `key` their
// beginning). A key that ends in "*" stands for every key with that beginning (lines per item
// whose names the test cannot know).
struct ReportKey {
    std::string key;
    ReportValue value = ReportValue::Flag;
    int least = 1;  // lines of this key in a row
    int most = 1;
    std::string zeroReason;  // a flag that may be 0: why
    std::string exactly;     // the value must be this (with `exact`)
    bool exact = false;
    std::function<bool(double)> numberCheck;
    std::function<bool(const std::string&)> textCheck;
    std::string checkWhat;

    ReportKey Times(int count) const { return Between(count, count); }
    ReportKey Between(int low, int high) const;
    ReportKey Optional() const { return Between(0, most); }
    // A flag that may be 0 here, with the reason (what this platform or fixture cannot give).
    ReportKey MayBeZero(std::string reason) const;
    // The value must be exactly this text (a flag that must be 0, a known count).
    ReportKey Is(std::string value) const;
    // Numbers: low <= value <= high.
    ReportKey Within(double low, double high) const;
    ReportKey Where(std::function<bool(double)> check, std::string what) const;
    ReportKey Where(std::function<bool(const std::string&)> check, std::string what) const;
};

ReportKey Flag(std::string key);
ReportKey Number(std::string key);
ReportKey Text(std::string key);
// Free lines, as many as there are (at least `least`).
ReportKey FreeLines(int least = 0);
// One free line that begins with `beginning`.
ReportKey FreeLine(std::string beginning);
// A flag followed by a count in the same value: "1 <countName>=<whole number>".
ReportKey FlagWithCount(std::string key, const std::string& countName);

using ReportKeys = std::vector<ReportKey>;

// The editor's language codes in the order the scenarios walk them. Defined once: as an inline
// variable the 32-bit linker met copies of two sizes.
extern const std::vector<std::string> kReportLanguages;

// Flags of these names, in order.
ReportKeys Flags(std::initializer_list<const char*> keys);
// Joins key lists in order.
ReportKeys Keys(std::initializer_list<ReportKeys> parts);
// The same keys with `prefix` before each name.
ReportKeys Prefixed(const std::string& prefix, const ReportKeys& keys);

// An answer that capture mode wrote in place of a question, dialog, menu or modal window
// ("capture_question=no Caption: text"): its key and a piece of the rest of its line.
struct ExpectedAnswer {
    std::string key;
    std::string contains;
    int least = 1;
    int most = 1000;
};
using ExpectedAnswers = std::vector<ExpectedAnswer>;

// The report against its keys and answers: empty when it fits, else one line per fault (a key
// missing, unexpected or out of order, a flag that is not 1, a value of the wrong kind, an
// answer not expected or not given).
std::string CheckReportKeys(const ScenarioReport& report, const ReportKeys& keys, const ExpectedAnswers& answers = {});

// The same as a test failure that prints the report.
void ExpectReportKeys(const ScenarioReport& report, const ReportKeys& keys, const ExpectedAnswers& answers = {});

}  // namespace qor::test
