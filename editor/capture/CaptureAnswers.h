#pragma once
// The answers capture mode gives in place of a message box.

#include <windows.h>

namespace qor {

// The answer of a message box of `type` that loses nothing: OK where OK is all there is, else
// Cancel, No or Abort; `word` gets its name for the report ("ok", "cancel", "no", "abort").
int CaptureMessageBoxAnswer(UINT type, const char*& word);

}  // namespace qor
