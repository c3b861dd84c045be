/*
 * Turns a test parameter into a name made of letters, digits and underscores, as GoogleTest
 * requires.
 */
#include "support/LanguagesAndPhones.h"

std::string LanguageAndPhoneName(const ::testing::TestParamInfo<LanguageAndPhone>& info) {
    const auto& [language, size] = info.param;
    return std::string(language) + "_" + std::to_string(size.first) + "x" + std::to_string(size.second);
}
