#pragma once
// The answers capture mode gives in place of a message box.

#include <windows.h>

#include <ostream>

namespace qor {

class EditorApp;

// Makes `report` the running report, into which capture mode writes what it answered, while a
// scenario writes into it; the earlier one comes back at the end.
class RunningReport {
public:
    RunningReport(EditorApp& app, std::ostream& report);
    ~RunningReport();
    RunningReport(const RunningReport&) = delete;
    RunningReport& operator=(const RunningReport&) = delete;

private:
    EditorApp& app_;
    std::ostream* previous_;
};

// The answer of a message box of `type` that loses nothing: OK where OK is all there is, else
// Cancel, No or Abort; `word` gets its name for the report ("ok", "cancel", "no", "abort").
int CaptureMessageBoxAnswer(UINT type, const char*& word);

}  // namespace qor
