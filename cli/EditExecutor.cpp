/*
 * Maps each operation word to its runner through a fixed table and runs the matching one. The
 * result object starts with "op" holding the operation's original text, and the runner adds what
 * it did. Some words share a runner, which receives the whole operation, word included. A word
 * missing from the table is a usage error.
 */
#include "cli/EditExecutor.h"

#include "cli/CliErrors.h"
#include "cli/CliText.h"
#include "cli/EditOperationWords.h"

namespace qor::cli {

namespace {

using OperationRunner = void (*)(EditContext&, const EditOperation&, JsonValue&);

struct OperationWord {
    const wchar_t* word;
    OperationRunner run;
};

const OperationWord kOperationWords[] = {
    {L"add", RunAddOperation},
    {L"remove", RunRemoveOperation},
    {L"remove-near", RunRemoveNearOperation},
    {L"move", RunMoveOperation},
    {L"set", RunSetOperation},
    {L"ground", RunGroundOperation},
    {L"rotate-random", RunRotateRandomOperation},
    {L"raise", RunRaiseOrLowerOperation},
    {L"lower", RunRaiseOrLowerOperation},
    {L"flatten", RunFlattenOperation},
    {L"smooth", RunSmoothOperation},
    {L"noise", RunNoiseOperation},
    {L"paint", RunPaintOperation},
    {L"texture-add", RunTextureAddOrReplaceOperation},
    {L"texture-replace", RunTextureAddOrReplaceOperation},
    {L"texture-remove", RunTextureRemoveOperation},
    {L"attr", RunAttrOperation},
    {L"attr-reset", RunAttrResetOperation},
    {L"water", RunWaterOperation},
    {L"water-erase", RunWaterOperation},
    {L"environment", RunEnvironmentOperation},
};

}  // namespace

JsonValue ExecuteEditOperation(EditContext& context, const EditOperation& operation) {
    JsonValue result = JsonValue::MakeObject();
    result.Set("op", JsonValue::FromText(Utf8FromWide(operation.text)));
    for (const OperationWord& entry : kOperationWords) {
        // The match is exact and case-sensitive, which works because ParseEditOperation has
        // already lower-cased the word.
        if (operation.word == entry.word) {
            entry.run(context, operation, result);
            return result;
        }
    }
    ThrowCliError("unknown operation '" + Utf8FromWide(operation.word) + "' (see DivozeCli help)", kExitUsage);
}

}  // namespace qor::cli
