#pragma once

// Names each row of a table-driven test after the row's `name` field, so a failure reads as
// what the row shows:  INSTANTIATE_TEST_SUITE_P(, Suite, testing::ValuesIn(rows), rowName);

#include <gtest/gtest.h>

#include <string>

inline constexpr auto rowName = [](const auto &info) { return std::string(info.param.name); };
