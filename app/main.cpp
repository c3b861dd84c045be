#include "engine/Log.h"

int main() {
    engine::Log::Info("#Vorlo: starting");
    return 0;
}
