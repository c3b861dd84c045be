#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

// A parameter of the tests that look at every screen in each of the game's languages on the three phones its
// layout is made for (16:9 at two densities, and a tall one): the language code and the screen's pixels.
using LanguageAndPhone = std::tuple<const char*, std::pair<int, int>>;

inline auto LanguagesAndPhones() {
    return ::testing::Combine(::testing::Values("en", "tr", "es"),
                              ::testing::Values(std::pair{1080, 1920}, std::pair{720, 1280}, std::pair{1080, 2340}));
}

// "tr_720x1280".
std::string LanguageAndPhoneName(const ::testing::TestParamInfo<LanguageAndPhone>& info);
