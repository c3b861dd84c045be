/*
 * Resets the C++ global locale first, then every C category.
 */
#include "state/FixCultureRuntime.h"

#include <clocale>
#include <locale>

void FixCultureRuntime::FixCulture() {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
}
