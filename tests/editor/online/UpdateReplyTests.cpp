// The update server's reply is read strictly: every rule broken refuses the whole reply.

#include <gtest/gtest.h>

#include <array>
#include <cwchar>
#include <string>

#include "editor/online/UpdateReply.h"
#include "editor/online/UpdateServer.h"

namespace qor {
namespace {

std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

const std::string kSite = Narrow(SiteBaseUrl());
const std::string kRecord1 = "0.5.20\tzip\t1234\tx\tNew tools";
const std::string kRecord2 = "0.5.20\t" + kSite + "\tNew tools";

TEST(UpdateReply, ReadsRecordsAndRefusesEveryBrokenRule) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        std::wstring version;
        std::wstring notice;
    };
    const std::string notice3000(3000, 'n');
    std::string euros;  // 1000 three-byte characters: 3000 bytes
    for (int i = 0; i < 1000; ++i) euros += "\xE2\x82\xAC";
    const Case cases[] = {
        // markers
        {"marker 1 alone", "PELLWICK_UPDATE 1", true, L"", L""},
        {"marker 2 alone", "PELLWICK_UPDATE 2", true, L"", L""},
        {"marker and LF", "PELLWICK_UPDATE 1\n", true, L"", L""},
        {"empty record line and empty lines", "PELLWICK_UPDATE 2\n\n\n", true, L"", L""},
        {"empty record line then text", "PELLWICK_UPDATE 1\n\nx", false, L"", L""},
        {"empty reply", "", false, L"", L""},
        {"marker 3", "PELLWICK_UPDATE 3", false, L"", L""},
        {"marker with a blank after", "PELLWICK_UPDATE 1 ", false, L"", L""},
        {"marker with a blank before", " PELLWICK_UPDATE 1", false, L"", L""},
        {"marker in lower case", "pellwick_update 1", false, L"", L""},
        {"CR LF after the marker", "PELLWICK_UPDATE 1\r\n", false, L"", L""},
        {"CR LF after the marker and a record", "PELLWICK_UPDATE 1\r\n" + kRecord1, false, L"", L""},
        // records and their TAB counts
        {"marker 1 record", "PELLWICK_UPDATE 1\n" + kRecord1, true, L"0.5.20", L"New tools"},
        {"marker 1 record, unexamined fields empty", "PELLWICK_UPDATE 1\n0.5.20\t\t\t\tNew tools", true, L"0.5.20",
         L"New tools"},
        {"marker 2 record", "PELLWICK_UPDATE 2\n" + kRecord2, true, L"0.5.20", L"New tools"},
        {"marker 1, 3 fields", "PELLWICK_UPDATE 1\n0.5.20\tx\tNew tools", false, L"", L""},
        {"marker 1, 4 fields", "PELLWICK_UPDATE 1\n0.5.20\tzip\t1234\tNew tools", false, L"", L""},
        {"marker 1, 6 fields", "PELLWICK_UPDATE 1\n" + kRecord1 + "\tmore", false, L"", L""},
        {"marker 2, 5 fields", "PELLWICK_UPDATE 2\n" + kRecord1, false, L"", L""},
        {"marker 2, 2 fields", "PELLWICK_UPDATE 2\n0.5.20\tNew tools", false, L"", L""},
        {"marker 2, 4 fields", "PELLWICK_UPDATE 2\n" + kRecord2 + "\t", false, L"", L""},
        {"marker 2, site without its slash",
         "PELLWICK_UPDATE 2\n0.5.20\t" + kSite.substr(0, kSite.size() - 1) + "\tNew tools", false, L"", L""},
        {"marker 2, site in upper case", "PELLWICK_UPDATE 2\n0.5.20\tHTTPS://" + kSite.substr(8) + "\tNew tools", false,
         L"", L""},
        {"marker 2, another site", "PELLWICK_UPDATE 2\n0.5.20\thttps://elsewhere.example/\tNew tools", false, L"", L""},
        // lines after the record
        {"record and LF", "PELLWICK_UPDATE 1\n" + kRecord1 + "\n", true, L"0.5.20", L"New tools"},
        {"record and empty lines", "PELLWICK_UPDATE 1\n" + kRecord1 + "\n\n\n", true, L"0.5.20", L"New tools"},
        {"record and one more line", "PELLWICK_UPDATE 1\n" + kRecord1 + "\nmore", false, L"", L""},
        {"record, empty line, one more line", "PELLWICK_UPDATE 1\n" + kRecord1 + "\n\nmore", false, L"", L""},
        {"record with CR LF", "PELLWICK_UPDATE 1\n" + kRecord1 + "\r\n", false, L"", L""},
        {"CR line after the record", "PELLWICK_UPDATE 1\n" + kRecord1 + "\n\r", false, L"", L""},
        // versions
        {"version with a leading zero", "PELLWICK_UPDATE 1\n00.5.19\ta\tb\tc\tn", false, L"", L""},
        {"version of two numbers", "PELLWICK_UPDATE 1\n0.5\ta\tb\tc\tn", false, L"", L""},
        {"version of four numbers", "PELLWICK_UPDATE 1\n0.5.19.1\ta\tb\tc\tn", false, L"", L""},
        {"version above 65535", "PELLWICK_UPDATE 1\n0.70000.0\ta\tb\tc\tn", false, L"", L""},
        {"empty version", "PELLWICK_UPDATE 1\n\ta\tb\tc\tn", false, L"", L""},
        // notices
        {"notice of 0 bytes", "PELLWICK_UPDATE 1\n0.5.20\ta\tb\tc\t", false, L"", L""},
        {"notice of 1 byte", "PELLWICK_UPDATE 1\n0.5.20\ta\tb\tc\tn", true, L"0.5.20", L"n"},
        {"notice of 3000 bytes", "PELLWICK_UPDATE 1\n0.5.20\ta\tb\tc\t" + notice3000, true, L"0.5.20",
         std::wstring(3000, L'n')},
        {"notice of 3000 bytes in 1000 characters", "PELLWICK_UPDATE 1\n0.5.20\ta\tb\tc\t" + euros, true, L"0.5.20",
         std::wstring(1000, L'\u20AC')},
        {"notice of 3001 bytes", "PELLWICK_UPDATE 1\n0.5.20\ta\tb\tc\t" + notice3000 + "n", false, L"", L""},
        {"notice in UTF-8",
         "PELLWICK_UPDATE 1\n0.5.20\ta\tb\tc\tGr\xC3\xBC\xC3\x9F"
         "e \xF0\x9F\x98\x80",
         true, L"0.5.20", L"Gr\u00FC\u00DFe \U0001F600"},
        {"notice with a broken sequence", "PELLWICK_UPDATE 1\n0.5.20\ta\tb\tc\tbad \xC3\x28", false, L"", L""},
        {"notice with an overlong slash", "PELLWICK_UPDATE 1\n0.5.20\ta\tb\tc\t\xC0\xAF", false, L"", L""},
        {"notice with a surrogate", "PELLWICK_UPDATE 1\n0.5.20\ta\tb\tc\t\xED\xA0\x80", false, L"", L""},
        {"notice cut inside a character", "PELLWICK_UPDATE 1\n0.5.20\ta\tb\tc\tcut \xE2\x82", false, L"", L""},
        {"notice with a CR", "PELLWICK_UPDATE 1\n0.5.20\ta\tb\tc\tone\rtwo", false, L"", L""},
        // NUL bytes and size
        {"NUL in the notice", std::string("PELLWICK_UPDATE 1\n0.5.20\ta\tb\tc\tno\0te", 36), false, L"", L""},
        {"NUL in a trailing line", std::string("PELLWICK_UPDATE 1\n\n\0", 20), false, L"", L""},
        {"16384 bytes", "PELLWICK_UPDATE 1\n" + kRecord1 + std::string(16384 - 18 - kRecord1.size(), '\n'), true,
         L"0.5.20", L"New tools"},
        {"16385 bytes", "PELLWICK_UPDATE 1\n" + kRecord1 + std::string(16385 - 18 - kRecord1.size(), '\n'), false, L"",
         L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateReply reply;
        reply.version = L"stale";
        reply.notice = L"stale";
        EXPECT_EQ(ParseUpdateReply(c.bytes, reply), c.ok);
        EXPECT_EQ(reply.version, c.version);  // a refused reply leaves nothing behind
        EXPECT_EQ(reply.notice, c.notice);
    }
}

TEST(UpdateReply, VersionTriples) {
    struct Case {
        const wchar_t* text;
        bool ok;
        std::array<unsigned, 3> numbers;
    };
    const Case cases[] = {
        {L"0.5.19", true, {0, 5, 19}},
        {L"0.0.0", true, {0, 0, 0}},
        {L"65535.65535.65535", true, {65535, 65535, 65535}},
        {L"10.200.3000", true, {10, 200, 3000}},
        {L"65536.0.0", false, {}},
        {L"0.99999.0", false, {}},   // five digits, above 65535
        {L"0.100000.0", false, {}},  // six digits
        {L"00.5.19", false, {}},
        {L"0.05.19", false, {}},
        {L"0.5.019", false, {}},
        {L"0.5", false, {}},
        {L"0.5.19.1", false, {}},
        {L"0..19", false, {}},
        {L" 0.5.19", false, {}},
        {L"0.5.19 ", false, {}},
        {L"0.5.19\n", false, {}},
        {L"v0.5.19", false, {}},
        {L"0,5,19", false, {}},
        {L"-1.0.0", false, {}},
        {L"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        std::array<unsigned, 3> numbers{7, 7, 7};
        EXPECT_EQ(ParseVersionTriple(c.text, numbers), c.ok);
        if (c.ok) {
            EXPECT_EQ(numbers, c.numbers);
        }
    }
}

TEST(UpdateReply, OnlyAHigherVersionIsAnUpdate) {
    struct Case {
        const wchar_t* version;
        int state;
    };
    const Case cases[] = {
        {L"0.5.20", 3}, {L"0.6.0", 3},  {L"1.0.0", 3},     {L"0.5.100", 3}, {L"0.5.19", 2},
        {L"0.4.99", 2}, {L"0.5.18", 2}, {L"0.0.65535", 2}, {L"", 2},        {L"00.5.20", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version, c.version + std::wcslen(c.version)));
        UpdateReply reply;
        reply.version = c.version;
        EXPECT_EQ(UpdateStateForReply(reply), c.state);
    }
}

}  // namespace
}  // namespace qor
