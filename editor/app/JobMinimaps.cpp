// The job's "minimaps" step: the map images into the folder the job names, or beside the map.

#include <string>
#include <vector>

#include "core/FileIo.h"
#include "core/Translation.h"
#include "editor/app/EditorApp.h"
#include "editor/app/JobFile.h"

namespace qor {

void EditorApp::RunJobMinimapsStep(JobRunState& state, const std::wstring& value) {
    const std::vector<std::wstring> fields = SplitJobValue(value);
    JsonValue step;
    BeginJobStep(step, "minimaps");
    // Only for this step: the user's own output folder comes back afterwards.
    const std::wstring keptFolder = MinimapDirectory;
    MinimapDirectory = fields.empty() ? std::wstring() : fields[0];
    step.Set("folder", JsonWideText(MinimapDirectory.empty() ? Document.folderPath
                                                             : JoinPath(MinimapDirectory, Document.mapName)));
    ExportMapImages(JobFieldWhole(fields, 1, 0), false);
    MinimapDirectory = keptFolder;
    FinishJobStep(state, step, StatusText == Translate(L"Atlas and sector minimaps exported."), StatusText);
}

}  // namespace qor
