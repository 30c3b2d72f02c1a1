/*
 * Declarations only. Every handler shares one signature, so a caller can pick one by operation
 * word and pass it the shared EditContext, the parsed EditOperation and the result object to fill.
 * The terrain handlers defined in EditTerrainWords.cpp check the operation's shape before they
 * touch the document, and report counts such as changed_points or changed_cells. A bad argument
 * throws a command-line error with an exit code instead of returning.
 */
#pragma once
// The operation words of the edit language, one function each, called by ExecuteEditOperation
// with the result object that already holds "op".

#include "cli/EditContext.h"
#include "cli/EditOperation.h"
#include "core/Json.h"

namespace qor::cli {

// Objects (EditObjectWords.cpp).
void RunAddOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
void RunRemoveOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
void RunRemoveNearOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
void RunMoveOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
void RunSetOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
void RunGroundOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
void RunRotateRandomOperation(EditContext& context, const EditOperation& operation, JsonValue& result);

// Terrain, textures, attributes, water and environment (EditTerrainWords.cpp).
void RunRaiseOrLowerOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
void RunFlattenOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
void RunSmoothOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
void RunNoiseOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
void RunPaintOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
// Handles texture-add, which takes one value (the file, appended as a new slot), and a second
// word, which takes a texture number and then the file.
void RunTextureAddOrReplaceOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
void RunTextureRemoveOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
void RunAttrOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
void RunAttrResetOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
// Handles water-erase and the painting word; only the painting word accepts level= or above=.
void RunWaterOperation(EditContext& context, const EditOperation& operation, JsonValue& result);
void RunEnvironmentOperation(EditContext& context, const EditOperation& operation, JsonValue& result);

}  // namespace qor::cli
