/*
 * Checks a scenario report's text against an ordered list of key specs made by small factory
 * functions and refined by chained modifiers. The text is split into lines, each either
 * "key=value" or free. Lines written when capture mode answers for the user are taken out first
 * and counted against the expected answers. The remaining lines are matched in order, each spec
 * taking between its least and most matching lines and checking their values by kind. Faults pile
 * up as indented lines, and ExpectReportKeys turns any of them into a test failure that shows the
 * whole report.
 */
#include "tests/editor/capture/ReportKeys.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

#include "tests/editor/capture/ScenarioRun.h"

namespace qor::test {

// The order here becomes the order of per-language keys built in loops, and CheckReportKeys
// expects keys in sequence, so reordering changes what the report must look like.
const std::vector<std::string> kReportLanguages = {"en", "de", "tr", "ro", "pl", "pt", "es", "fr"};

namespace {

// The keys capture mode writes when it answers in place of the user.
const std::set<std::string> kAnswerKeys = {"capture_question",     "capture_folder_dialog", "capture_colour_dialog",
                                           "capture_save_dialog",  "capture_open_dialog",   "capture_popup_menu",
                                           "capture_modal_window"};

// What a key is made of: words joined by "_", or a file name.
constexpr char kKeyCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.";

// A free line has an empty key and value; text keeps the whole line, without a trailing carriage
// return, for fault messages.
struct Line {
    int number = 0;  // 1-based, in the file
    bool free = false;
    std::string key;
    std::string value;
    std::string text;
};

// A number must fill the whole value: "12.5" passes, while "12 " (blank), "12x" (left over),
// "1e999" (strtod sets ERANGE) and "inf" (not finite) all fail.
bool IsNumber(const std::string& value, double& number) {
    if (value.empty() || value.find_first_of(" \t") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    number = std::strtod(value.c_str(), &end);
    return errno == 0 && end == value.c_str() + value.size() && std::isfinite(number);
}

// A free-line spec matches any free line that starts with its key, and an empty key matches every
// free line. A key ending in '*' matches by prefix, so "size_*" matches "size_w"; anything else
// must be equal.
bool KeyMatches(const ReportKey& spec, const Line& line) {
    if (spec.value == ReportValue::FreeLine) return line.free && line.text.compare(0, spec.key.size(), spec.key) == 0;
    if (line.free) return false;
    if (!spec.key.empty() && spec.key.back() == '*') {
        return line.key.compare(0, spec.key.size() - 1, spec.key, 0, spec.key.size() - 1) == 0;
    }
    return line.key == spec.key;
}

// What is wrong with the value of a line whose key matched; empty when nothing.
std::string ValueFault(const ReportKey& spec, const Line& line) {
    if (spec.value == ReportValue::FreeLine) return {};
    // An exact value set by Is replaces the per-kind checks below.
    if (spec.exact) return line.value == spec.exactly ? std::string() : "should be " + spec.exactly;
    switch (spec.value) {
        case ReportValue::Flag:
            if (line.value == "1") return {};
            // A "0" flag passes only when MayBeZero gave it a reason.
            if (line.value == "0" && !spec.zeroReason.empty()) return {};
            return line.value == "0" ? "flag not set" : "not a flag";
        case ReportValue::Number: {
            double number = 0;
            if (!IsNumber(line.value, number)) return "not a number";
            if (spec.numberCheck && !spec.numberCheck(number)) return "should be " + spec.checkWhat;
            return {};
        }
        case ReportValue::Text:
            if (spec.textCheck && !spec.textCheck(line.value)) return "should be " + spec.checkWhat;
            return {};
        default: return {};
    }
}

// Splits on '\n' and drops one trailing '\r', so CRLF reports read the same. A final newline adds
// no empty line because the loop stops at the end, but a blank line in the middle becomes a free
// line.
std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        Line entry;
        entry.number = ++number;
        entry.text = line;
        // A free line may hold "=" further on ("total: 5; passed=1"): a key is one word.
        const std::size_t equals = line.find('=');
        // For "total: 5; passed=1" the space at position 5 comes before the '=' at 15, so the line
        // is free; "=x" is free because its key would be empty.
        entry.free = equals == std::string::npos || equals == 0 ||
                     line.find_first_not_of(kKeyCharacters) < equals;
        if (!entry.free) {
            entry.key = line.substr(0, equals);
            entry.value = line.substr(equals + 1);
        }
        lines.push_back(std::move(entry));
    }
    return lines;
}

ReportKey MakeKey(std::string key, ReportValue value) {
    ReportKey spec;
    spec.key = std::move(key);
    spec.value = value;
    return spec;
}

std::string Where(const Line& line) { return "line " + std::to_string(line.number) + " \"" + line.text + "\""; }

std::string KeyName(const ReportKey& spec) {
    return spec.value == ReportValue::FreeLine ? "free line \"" + spec.key + "...\"" : spec.key;
}

}  // namespace

// Each modifier returns a changed copy, so a spec such as Flag("x") can be refined in place in a
// list without touching the one it came from.
ReportKey ReportKey::Between(int low, int high) const {
    ReportKey copy = *this;
    copy.least = low;
    copy.most = high;
    return copy;
}

ReportKey ReportKey::MayBeZero(std::string reason) const {
    ReportKey copy = *this;
    copy.zeroReason = std::move(reason);
    return copy;
}

ReportKey ReportKey::Is(std::string value) const {
    ReportKey copy = *this;
    copy.exact = true;
    copy.exactly = std::move(value);
    return copy;
}

// Both bounds are inclusive; the fault text shows them in to_string's six-decimal form, such as
// "0.000000 .. 1.000000".
ReportKey ReportKey::Within(double low, double high) const {
    return Where([low, high](double value) { return value >= low && value <= high; },
                 std::to_string(low) + " .. " + std::to_string(high));
}

ReportKey ReportKey::Where(std::function<bool(double)> check, std::string what) const {
    ReportKey copy = *this;
    copy.numberCheck = std::move(check);
    copy.checkWhat = std::move(what);
    return copy;
}

ReportKey ReportKey::Where(std::function<bool(const std::string&)> check, std::string what) const {
    ReportKey copy = *this;
    copy.textCheck = std::move(check);
    copy.checkWhat = std::move(what);
    return copy;
}

ReportKey Flag(std::string key) { return MakeKey(std::move(key), ReportValue::Flag); }
ReportKey Number(std::string key) { return MakeKey(std::move(key), ReportValue::Number); }
ReportKey Text(std::string key) { return MakeKey(std::move(key), ReportValue::Text); }

// Any text at all, at least least lines of it; 1 << 30 serves as an upper count no report reaches.
ReportKey FreeLines(int least) {
    return MakeKey(std::string(), ReportValue::FreeLine).Between(least, 1 << 30);
}

ReportKey FreeLine(std::string beginning) {
    return MakeKey(std::move(beginning), ReportValue::FreeLine);
}

// The value must read "1 <countName>=<n>" with n a whole number of zero or more: with "items", "1
// items=3" passes, but "1 items=2.5" and "0 items=3" fail.
ReportKey FlagWithCount(std::string key, const std::string& countName) {
    const std::string head = "1 " + countName + "=";
    return Text(std::move(key)).Where(
        [head](const std::string& value) {
            double count = 0;
            return value.compare(0, head.size(), head) == 0 && IsNumber(value.substr(head.size()), count) &&
                   count >= 0 && count == std::floor(count);
        },
        head + "<count>");
}

ReportKeys Flags(std::initializer_list<const char*> keys) {
    ReportKeys flags;
    for (const char* key : keys) flags.push_back(Flag(key));
    return flags;
}

ReportKeys Keys(std::initializer_list<ReportKeys> parts) {
    ReportKeys keys;
    for (const ReportKeys& part : parts) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

// Free-line specs are left as they are, because their key is matched against the start of the
// line's text, not against a key.
ReportKeys Prefixed(const std::string& prefix, const ReportKeys& keys) {
    ReportKeys prefixed = keys;
    for (ReportKey& key : prefixed) {
        if (key.value != ReportValue::FreeLine) key.key = prefix + key.key;
    }
    return prefixed;
}

std::string CheckReportKeys(const ScenarioReport& report, const ReportKeys& keys, const ExpectedAnswers& answers) {
    std::string faults;
    std::vector<Line> lines;
    std::vector<int> answered(answers.size(), 0);
    for (Line& line : SplitLines(report.text)) {
        // Only answer keys are taken out here; every other line goes on to the ordered walk. An
        // answer line is claimed by the first expected answer with the same key whose text appears
        // in the value.
        if (line.free || kAnswerKeys.count(line.key) == 0) {
            lines.push_back(std::move(line));
            continue;
        }
        bool expected = false;
        for (std::size_t a = 0; a < answers.size() && !expected; ++a) {
            if (answers[a].key == line.key && line.value.find(answers[a].contains) != std::string::npos) {
                expected = true;
                ++answered[a];
            }
        }
        if (!expected) faults += "  answered a question the test does not expect: " + Where(line) + "\n";
    }
    for (std::size_t a = 0; a < answers.size(); ++a) {
        // Each expected answer must have been claimed between its least and most times, so an
        // answer that never came counts as a fault too.
        if (answered[a] < answers[a].least || answered[a] > answers[a].most) {
            faults += "  expected answer " + answers[a].key + " \"" + answers[a].contains + "\" given " +
                      std::to_string(answered[a]) + " times\n";
        }
    }

    const auto expectedSomewhere = [&keys](const Line& line) {
        for (const ReportKey& spec : keys) {
            if (KeyMatches(spec, line)) return true;
        }
        return false;
    };
    const auto comesLater = [&lines](const ReportKey& spec, std::size_t from) {
        for (std::size_t j = from; j < lines.size(); ++j) {
            if (KeyMatches(spec, lines[j])) return true;
        }
        return false;
    };
    const auto unexpected = [&](const Line& line) {
        faults += expectedSomewhere(line) ? "  out of order: " + Where(line) + "\n"
                                          : "  unexpected: " + Where(line) + "\n";
    };

    // j is one cursor shared by all specs. Once a spec has its least, a line it doesn't match ends
    // it. Before that, a line no spec wants, or one blocking a match further on, is reported and
    // skipped; otherwise the spec gives up and the line stays for later specs. With specs a, b and
    // lines "b=1", "a=1": for a, "b=1" is skipped as out of order and "a=1" is taken, then b finds
    // nothing and is missing.
    std::size_t j = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ReportKey& spec = keys[i];
        int count = 0;
        while (j < lines.size() && count < spec.most) {
            if (KeyMatches(spec, lines[j])) {
                const std::string fault = ValueFault(spec, lines[j]);
                if (!fault.empty()) faults += "  " + fault + ": " + Where(lines[j]) + "\n";
                ++count;
                ++j;
            } else if (count >= spec.least) {
                break;
            } else if (!expectedSomewhere(lines[j]) || comesLater(spec, j + 1)) {
                // A line that has no place here while this key is still owed.
                unexpected(lines[j]);
                ++j;
            } else {
                break;
            }
        }
        if (count < spec.least) {
            faults += "  missing: " + KeyName(spec) + " (" + std::to_string(count) + " of " +
                      std::to_string(spec.least) + " lines)\n";
        }
    }
    // Lines left after the last spec are faults, marked out of order if some spec could have taken
    // them.
    for (; j < lines.size(); ++j) unexpected(lines[j]);
    // A missing report is named first, ahead of the missing-key faults its empty text leads to.
    if (!report.exists) faults = "  no report\n" + faults;
    return faults;
}

// Fails the current test without stopping it, so later checks in the same test still run.
void ExpectReportKeys(const ScenarioReport& report, const ReportKeys& keys, const ExpectedAnswers& answers) {
    const std::string faults = CheckReportKeys(report, keys, answers);
    if (!faults.empty()) ADD_FAILURE() << "the report does not fit its keys:\n" << faults << "the report:\n" << report.text;
}

}  // namespace qor::test
