// Burning a size change into large effect scripts: every number of a position list is
// rewritten. The one-pass application of the edits against applying them one after the
// other from the end (as first described), on a 256 KiB script, and the whole patch of a
// 16 MiB script, the largest the editor reads. Run by hand; prints medians.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "editor/effects/MseDocument.h"

namespace {

using qor::bench::Clock;
using qor::bench::Median;
using qor::bench::MsSince;

// A particle group whose position list fills the script to about `bytes`.
std::string Script(std::size_t bytes) {
    std::string text = "Group Particle\r\n{\r\n    List TimeEventPosition\r\n    {\r\n";
    const std::string line = "        0.5 0 1.25 -2.5 3.75 0.125 0.25 0.5\r\n";
    while (text.size() + line.size() + 16 < bytes) text += line;
    return text + "    }\r\n}\r\n";
}

std::vector<qor::TextEdit> SizeEdits(const std::string& text, float factor) {
    std::vector<qor::TextEdit> edits;
    for (const qor::MseLine& line : qor::TokenizeMse(text)) {
        for (std::size_t i = 2; line.tokens.size() >= 5 && i < line.tokens.size(); ++i) {
            qor::ScaleNumberToken(edits, line.tokens[i], factor);
        }
    }
    return edits;
}

std::string OneAfterTheOther(const std::string& text, std::vector<qor::TextEdit> edits) {
    std::stable_sort(edits.begin(), edits.end(),
                     [](const qor::TextEdit& a, const qor::TextEdit& b) { return a.position > b.position; });
    std::string patched = text;
    for (const qor::TextEdit& edit : edits) patched.replace(edit.position, edit.length, edit.replacement);
    return patched;
}

}  // namespace

int wmain() {
    const std::string small = Script(256 * 1024);
    const std::vector<qor::TextEdit> edits = SizeEdits(small, 2.0f);
    std::vector<double> onePass;
    std::vector<double> sequential;
    bool same = true;
    for (int round = 0; round < 5; ++round) {
        Clock::time_point start = Clock::now();
        const std::string a = qor::ApplyTextEdits(small, edits);
        onePass.push_back(MsSince(start));
        start = Clock::now();
        const std::string b = OneAfterTheOther(small, edits);
        sequential.push_back(MsSince(start));
        same = same && a == b;
    }
    std::printf("script_256k_edits=%zu\n", edits.size());
    std::printf("script_256k_one_pass_ms=%.3f\n", Median(onePass));
    std::printf("script_256k_one_after_the_other_ms=%.3f\n", Median(sequential));
    std::printf("script_256k_same_text=%d\n", same ? 1 : 0);

    qor::MseDocument document;
    std::wstring message;
    if (!document.SetText(Script(static_cast<std::size_t>(qor::kMseMaxFileBytes)), message)) return 1;
    qor::EffectAdjustment adjustment;
    adjustment.size = 2.0f;
    std::vector<double> whole;
    std::size_t patchedBytes = 0;
    for (int round = 0; round < 5; ++round) {
        const Clock::time_point start = Clock::now();
        patchedBytes = document.ApplyAdjustment(adjustment).size();
        whole.push_back(MsSince(start));
    }
    std::printf("script_16m_bytes=%zu\n", document.text.size());
    std::printf("script_16m_patched_bytes=%zu\n", patchedBytes);
    std::printf("script_16m_apply_adjustment_ms=%.3f\n", Median(whole));
    return 0;
}
