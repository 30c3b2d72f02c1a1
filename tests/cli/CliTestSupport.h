#pragma once

#include <gtest/gtest.h>

#include "cli/CliErrors.h"

namespace qor::cli::test {

// The cli::Error a call throws; fails the test when it throws none.
template <typename Call>
Error ErrorOf(Call call) {
    try {
        call();
    } catch (const Error& error) {
        return error;
    }
    ADD_FAILURE() << "no cli::Error thrown";
    return {};
}

}  // namespace qor::cli::test
