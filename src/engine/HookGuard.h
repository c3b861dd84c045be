#pragma once
#include <exception>
#include <string>
#include <typeinfo>

#include "engine/Log.h"

namespace engine {

// Runs one hook of a component; whatever it throws is logged with the hook's and the class's names and goes
// no further: errors never cross a component boundary.
template <typename Owner, typename Call>
void GuardHook(const char* hookName, const Owner* owner, Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string("#Engine: ") + hookName + " of " + typeid(*owner).name() + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string("#Engine: ") + hookName + " of " + typeid(*owner).name() + " failed");
    }
}

}  // namespace engine
